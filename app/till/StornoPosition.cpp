#include "app/till/StornoPosition.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/WindowOpeners.h"
#include "app/till/ParkedOrder.h"
#include "app/till/frmKasse.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"

#include <QTreeWidget>

using namespace vtr::ui;

namespace {

const QString GutscheinNummer = QStringLiteral("401-Gutschein");

vtr::db::Database &db()
{
    if (!G().Datenbank || !G().Datenbank->isOpen())
        throw vtr::AppError(91, QStringLiteral("frmKasse"),
                            QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
    return *G().Datenbank;
}

void reportUnexpected(QWidget *owner, const std::exception &e)
{
    ShowErrorMessage(owner, e, QStringLiteral("frmKasse"));
}

// Deletes the vouchers sold by the open order of this till.
void deleteGutscheineOfBestellung(vtr::db::Database &d, const QString &maschine)
{
    vtr::db::Recordset rows = d.openRecordset(
        QStringLiteral("SELECT SNNummer FROM Bestellung WHERE Maschine = ? AND ArtikelNummer = ?"),
        vtr::db::RecordsetType::Snapshot, {maschine, GutscheinNummer});
    while (!rows.eof()) {
        DeleteGutscheinOfPosition(d, rows.text(QStringLiteral("SNNummer")));
        rows.moveNext();
    }
    rows.close();
}

} // namespace

bool DeleteGutscheinOfPosition(vtr::db::Database &d, const QString &snNummer)
{
    // The voucher number comes from the position as text; a text that is no
    // number names no voucher.
    bool ok = false;
    const qlonglong id = snNummer.trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    return d.execute(QStringLiteral("DELETE FROM Gutscheine WHERE GutscheinID = ?"), {id}) > 0;
}

void WriteStornoRow(vtr::db::Database &d, const vtr::db::Recordset &position, const SitzungRecordType &sitzung)
{
    // Datum, Zeit, Abschluss and AbschlussID take their column defaults: the
    // row waits for the next till closing of this till.
    d.execute(QStringLiteral("INSERT INTO Stornos (Maschine, PersonalNummer, PersonalName, ArtikelNummer, "
                             "ArtikelName, WarenGruppe, Buchungs_Menge, Menge, Einheit) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {position.text(QStringLiteral("Maschine")), sitzung.PersonalID,
               sitzung.Vorname + QLatin1Char(' ') + sitzung.Name, position.text(QStringLiteral("ArtikelNummer")),
               position.text(QStringLiteral("ArtikelName")), position.text(QStringLiteral("WarenGruppe")),
               position.value(QStringLiteral("Buchungs_Menge")).toDouble(),
               position.value(QStringLiteral("Menge")).toDouble(), position.text(QStringLiteral("Einheit"))});
}

void StornoSelectedPosition(frmKasse &kasse)
{
    if (kasse.lvwBestellung->topLevelItemCount() == 0)
        return;
    try {
        // The highlighted line's stored row, re-found by its id.
        if (!kasse.SelectedPosition())
            return;
        vtr::db::Recordset &rs = kasse.rsBestellung;
        const int id = rs.value(QStringLiteral("ID")).toInt();
        const QString nummer = rs.text(QStringLiteral("ArtikelNummer"));
        const QString sn = rs.text(QStringLiteral("SNNummer"));
        vtr::db::Database &d = db();
        bool gutscheinGeloescht = false;
        {
            vtr::db::Transaction t(d);
            if (nummer == GutscheinNummer)
                gutscheinGeloescht = DeleteGutscheinOfPosition(d, sn);
            WriteStornoRow(d, rs, G().SitzungRecord);
            d.execute(QStringLiteral("DELETE FROM Bestellung WHERE ID = ?"), {id});
            t.commit();
        }
        // Told once the void stands: a failed void deletes no voucher.
        if (gutscheinGeloescht)
            ShowNotice(&kasse,
                       QStringLiteral("Der Gutschein mit der Nummer ") + sn + QStringLiteral(" wurde gelöscht."));
        rs.requery();
        kasse.LoadBestellungen();
    } catch (const std::exception &e) {
        reportUnexpected(&kasse, e);
    }
}

bool QueryCloseKasse(frmKasse &kasse)
{
    const QString maschine = G().SitzungRecord.Maschine;
    if (kasse.lvwBestellung->topLevelItemCount() > 0) {
        if (msgBox(QStringLiteral("Es sind noch nicht abgerechnete Buchungen vorhanden. Möchten Sie diese jetzt "
                                  "stornieren?"),
                   Buttons::YesNo, Icon::Question, SystemMessageTitle, 1, &kasse)
            != Answer::Yes)
            return false;
        try {
            vtr::db::Database &d = db();
            vtr::db::Transaction t(d);
            deleteGutscheineOfBestellung(d, maschine);
            vtr::db::Recordset rows = d.openRecordset(
                QStringLiteral("SELECT * FROM Bestellung WHERE Maschine = ? ORDER BY ID"),
                vtr::db::RecordsetType::Snapshot, {maschine});
            while (!rows.eof()) {
                WriteStornoRow(d, rows, G().SitzungRecord);
                rows.moveNext();
            }
            rows.close();
            d.execute(QStringLiteral("DELETE FROM Bestellung WHERE Maschine = ?"), {maschine});
            t.commit();
            kasse.rsBestellung.requery();
        } catch (const std::exception &e) {
            // Nothing of the void stands: the order stays, and so does the
            // till, so that no position leaves without its Stornos row.
            reportUnexpected(&kasse, e);
            return false;
        }
    }

    // The parked order of this till is offered next; the window closes
    // whatever the answer.
    return QueryCloseParkedBestellung(&kasse);
}

void FinishCloseKasse(frmKasse &kasse)
{
    try {
        if (kasse.mainCom.portOpen())
            kasse.mainCom.setPortOpen(false);
    } catch (const std::exception &) {
        // A port that will not close must not keep the till open.
    }
    if (G().OnlyKassenModus)
        if (QWidget *login = LoginWindow())
            login->show();
}
