#include "app/core/ErrorBox.h"

#include "platform/base/AppError.h"
#include "platform/db/ServerEncoding.h"
#include "platform/db/Types.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"

namespace {

// Why the layer refused the encrypted connection: the reason's key in
// brackets after the description's start, then the client library's text.
QString TlsRefusalReason(const QString &description)
{
    const qsizetype open = description.indexOf(u'(');
    const qsizetype close = open < 0 ? -1 : description.indexOf(u')', open);
    const QString key = close < 0 ? QString() : description.mid(open + 1, close - open - 1);
    static const struct {
        const char *key;
        const char *reason;
    } reasons[] = {
        {"no-binding",
         "Der Datenbankserver meldet diesen PC ohne Kanalbindung an (Anmeldung md5 oder password), so dass nicht "
         "geprüft ist, wer antwortet. Stellen Sie die Anmeldung in der pg_hba.conf des Servers auf scram-sha-256 um "
         "(und vergeben Sie das Kennwort danach neu) oder setzen Sie im Abschnitt [Datenbankserver] der konfig.ini "
         "TLS=verify-full und unter TLSZertifikat das Stammzertifikat des Servers."},
        {"binding-failed",
         "Die Gegenstelle ist nicht der Datenbankserver; die Anmeldung war an ein anderes Zertifikat gebunden, als der "
         "Server hat. Ein Gerät zwischen diesem PC und dem Datenbankserver gibt sich als Server aus. Lassen Sie das "
         "Netzwerk prüfen."},
        {"certificate",
         "Das Zertifikat des Datenbankservers ist nicht von dem Stammzertifikat unterschrieben, das TLSZertifikat in "
         "der konfig.ini nennt."},
        {"certificate-name",
         "Das Zertifikat des Datenbankservers nennt einen anderen Namen als die Adresse in der konfig.ini."},
        {"root-certificate",
         "Das Stammzertifikat, das TLSZertifikat in der konfig.ini nennt, fehlt oder kann nicht gelesen werden."},
        {"no-tls", "Der Datenbankserver bietet keine Verschlüsselung an (ssl = on in seiner postgresql.conf)."},
    };
    for (const auto &r : reasons)
        if (key == QLatin1String(r.key))
            return QString::fromUtf8(r.reason);
    const qsizetype colon = description.indexOf(QLatin1String("): "));
    return QStringLiteral("Fehler der Verschlüsselung (%1).")
        .arg(colon < 0 ? description : description.mid(colon + 3).trimmed());
}

} // namespace

QString DatabaseErrorText(int ErrNumber, const QString &ErrSource, const QString &ErrDescription)
{
    if (ErrSource != QLatin1String("vtr_db"))
        return {};
    // The name the engine's text ends with ("no such table: Kunden").
    auto named = [&] {
        const qsizetype colon = ErrDescription.lastIndexOf(u':');
        return colon < 0 ? QString() : ErrDescription.mid(colon + 1).trimmed();
    };
    const QString upgrade = QStringLiteral(" Starten Sie das Programm einmal mit /dbupdate, damit die "
                                           "Datenbankstruktur angepasst wird.");
    switch (ErrNumber) {
    case vtr::db::dberr::DiskError:
        if (ErrDescription.startsWith(QLatin1String("The encrypted connection to the database server could not be made")))
            return QStringLiteral("Die verschlüsselte Verbindung zum Datenbankserver kam nicht zustande: ")
                   + TlsRefusalReason(ErrDescription);
        // A lost server connection: the layer tells whether anything may
        // have been saved.
        if (ErrDescription.startsWith(QLatin1String("The connection to the database server was lost while")))
            return QStringLiteral("Die Verbindung zum Datenbankserver wurde unterbrochen, während eine Änderung "
                                  "gesendet wurde; ob sie gespeichert wurde, ist nicht bekannt. Prüfen Sie den "
                                  "Vorgang, bevor Sie ihn wiederholen.");
        if (ErrDescription.startsWith(QLatin1String("The connection to the database server was lost")))
            return QStringLiteral("Die Verbindung zum Datenbankserver wurde unterbrochen; der Vorgang wurde nicht "
                                  "gespeichert.");
        if (ErrDescription.contains(QLatin1String("database server")))
            return QStringLiteral("Die Datenbank auf dem Datenbankserver konnte nicht gelesen oder geschrieben "
                                  "werden (Datenträger- oder Netzwerkfehler); der Vorgang wurde nicht gespeichert. "
                                  "Prüfen Sie die Verbindung zum Datenbankserver und wiederholen Sie den Vorgang.");
        if (ErrDescription.startsWith(QLatin1String("Disk full")))
            return QStringLiteral("Der Datenträger der Datenbank ist voll; der Vorgang wurde nicht gespeichert. "
                                  "Schaffen Sie Platz auf dem Datenträger (zum Beispiel durch das Löschen alter "
                                  "Sicherungen) und wiederholen Sie den Vorgang.");
        return QStringLiteral("Die Datenbank konnte nicht gelesen oder geschrieben werden (Datenträger- oder "
                              "Netzwerkfehler); der Vorgang wurde nicht gespeichert. Prüfen Sie die Verbindung "
                              "zum Datenbankordner und wiederholen Sie den Vorgang.");
    case vtr::db::dberr::Locked:
        return QStringLiteral("Die Datenbank wird gerade von einer anderen Kasse bearbeitet. Warten Sie einen "
                              "Moment und wiederholen Sie den Vorgang.");
    case vtr::db::dberr::ObjectReadOnly:
        return QStringLiteral("Die Datenbank ist schreibgeschützt; der Vorgang wurde nicht gespeichert. Lassen "
                              "Sie die Schreibrechte auf die Datenbankdatei und ihren Ordner prüfen.");
    case vtr::db::dberr::UnrecognizedFormat:
        return QStringLiteral("Die Datenbankdatei ist beschädigt. Beenden Sie das Programm an allen Kassen und "
                              "stellen Sie die letzte Sicherung wieder her (TLRABackup).");
    case vtr::db::dberr::TableNotFound:
        return QStringLiteral("In der Datenbank fehlt eine Tabelle (%1).").arg(named()) + upgrade;
    case vtr::err::SqlSyntax:
        if (ErrDescription.contains(QLatin1String("no such column")))
            return QStringLiteral("In der Datenbank fehlt eine Spalte (%1).").arg(named()) + upgrade;
        return {};
    case vtr::db::dberr::UnusableDatabase: return ErrDescription; // German, with the command that mends it
    case vtr::db::dberr::FieldNotUpdatable: {
        // "Field 'Maschine' cannot be updated."
        const qsizetype open = ErrDescription.indexOf(u'\'');
        const qsizetype close = open < 0 ? -1 : ErrDescription.indexOf(u'\'', open + 1);
        const QString field = close < 0 ? QString() : ErrDescription.mid(open + 1, close - open - 1);
        return QStringLiteral("Das Feld '%1' kann nicht geändert werden: Seinen Wert vergibt oder berechnet die "
                              "Datenbank.")
            .arg(field);
    }
    case vtr::db::dberr::TransactionLost:
        return QStringLiteral("Nach einem Fehler der Datenbank wurde der ganze Vorgang zurückgenommen; es wurde "
                              "nichts davon gespeichert. Wiederholen Sie den Vorgang.");
    default: return {};
    }
}

QString ErrorMessageText(int ErrNumber, const QString &ErrSource, const QString &ErrDescription)
{
    const QString german = DatabaseErrorText(ErrNumber, ErrSource, ErrDescription);
    if (!german.isEmpty())
        return ErrorMessageText(ErrNumber, ErrSource == QLatin1String("vtr_db") ? QStringLiteral("Datenbank") : ErrSource, german);
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Bei der Programmausführung ist im Modul ") + ErrSource
        + QStringLiteral(" ein unerwarteter Fehler aufgetreten.") + crlf
        + QStringLiteral("Sollte dieses Problem weiterhin bestehen, wenden Sie sich bitte an Ihren Fachhändler.")
        + crlf + crlf + QString::number(ErrNumber) + QStringLiteral(" - ") + ErrDescription;
}

void ShowErrorMessage(QWidget *Owner, int ErrNumber, const QString &ErrSource,
                      const QString &ErrDescription)
{
    try {
        vtr::ui::msgBox(ErrorMessageText(ErrNumber, ErrSource, ErrDescription), vtr::ui::Buttons::OK,
                        vtr::ui::Icon::Critical, QStringLiteral("Unerwarteter Fehler..."), 1, Owner);
    } catch (...) {
        // The error box itself never reports an error.
    }
}

void ShowErrorMessage(QWidget *Owner, const vtr::AppError &error)
{
    ShowErrorMessage(Owner, error.number(), error.source(), error.description());
}

void ShowErrorMessage(QWidget *Owner, const std::exception &error, const QString &source)
{
    if (const auto *app = dynamic_cast<const vtr::AppError *>(&error))
        ShowErrorMessage(Owner, *app);
    else
        ShowErrorMessage(Owner, vtr::err::InvalidProcedureCall, source, QString::fromUtf8(error.what()));
}

void ShowTillErrorMessage(QWidget *Owner, const std::exception &error, const QString &source)
{
    if (const auto *app = dynamic_cast<const vtr::AppError *>(&error))
        ShowErrorMessage(Owner, *app);
    else
        ShowErrorMessage(Owner, 0, source, QString::fromLocal8Bit(error.what()));
}

bool ShowBusyPrompt(const QString &)
{
    return vtr::ui::msgBox(QStringLiteral("Die Datenbank wird gerade von einer anderen Kasse bearbeitet. Warten Sie "
                                          "einen Moment und wählen Sie \"Wiederholen\", oder brechen Sie den "
                                          "Vorgang mit \"Abbrechen\" ab."),
                           vtr::ui::Buttons::RetryCancel, vtr::ui::Icon::Exclamation,
                           SystemMessageTitle, 2) // Enter cancels: waiting on is chosen
           == vtr::ui::Answer::Retry;
}

void ShowReconnectNotice(int elapsedMs)
{
    static bool restoring = false;
    static vtr::ui::Pointer before = vtr::ui::Pointer::Normal;
    if (elapsedMs < 0) {
        if (restoring)
            vtr::ui::setPointer(before);
        vtr::ui::hideWaitNotice();
        restoring = false;
        return;
    }
    if (!restoring) {
        restoring = true;
        before = vtr::ui::pointer();
        vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    }
    if (elapsedMs >= 2000 && vtr::ui::waitNotice().isEmpty())
        vtr::ui::showWaitNotice(ReconnectNoticeText);
}

void ShowNotice(QWidget *owner, const QString &text)
{
    vtr::ui::msgBox(text, vtr::ui::Buttons::OK, vtr::ui::Icon::Information, SystemMessageTitle, 1, owner);
}
