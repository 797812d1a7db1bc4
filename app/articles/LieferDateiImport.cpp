#include "app/articles/LieferDateiImport.h"

#include "app/articles/ArtikelStore.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/documents/LieferDatei.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/text/Codec.h"
#include "platform/text/FileUpdate.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace {

const char *const FeldNamen[] = {"ArtikelNummer", "ArtikelName", "LangText", "WarenGruppe", "Zusatz1",  "Zusatz2",
                                 "Buchungs_Menge", "Menge",      "Einheit",  "SteuerSatz",  "EKPreis", "VKPreis_Brutto"};


QByteArray digest(const QByteArray &content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

// The whole file; a missing or unreadable file throws as the run-time did.
QByteArray readBytes(const QString &path, const QString &source)
{
    QFile file(path);
    if (!QFileInfo::exists(path))
        throw vtr::AppError(vtr::err::FileNotFoundVb, source, QStringLiteral("Datei nicht gefunden: ") + path);
    if (!file.open(QIODevice::ReadOnly))
        throw vtr::AppError(75, source, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei: ") + path);
    return file.readAll();
}

void update(const QString &listPath,
            const std::function<std::optional<QByteArray>(const std::optional<QByteArray> &)> &change)
{
    if (const vtr::text::WriteResult written = vtr::text::updateFile(listPath, change); !written)
        throw vtr::AppError(written.error, QStringLiteral("Lieferdateien"),
                            QStringLiteral("Fehler beim Zugriff auf Pfad/Datei: ") + listPath);
}

// The name the last import chose, offered again by the next one.
QString &letzteDatei()
{
    static QString name;
    return name;
}

} // namespace

void BucheLieferDatei(vtr::db::Database &db, const std::vector<QStringList> &records, const QString &source)
{
    vtr::db::Transaction tx(db);
    int position = 0;
    for (const QStringList &f : records) {
        ++position;
        const auto fehlt = [&](const QString &was) {
            return vtr::AppError(9, source,
                                 QStringLiteral("Index außerhalb des gültigen Bereichs (Position %1 der Lieferdatei: %2)")
                                     .arg(position)
                                     .arg(was));
        };
        const auto feld = [&](int i) -> const QString & {
            if (i >= f.size())
                throw fehlt(QStringLiteral("Feld %1 fehlt").arg(QString::fromLatin1(FeldNamen[i])));
            return f[i];
        };
        const auto zahl = [&](int i) {
            const std::optional<double> v = LieferDateiZahl(feld(i));
            if (!v)
                throw vtr::AppError(vtr::err::TypeMismatch, source,
                                    QStringLiteral("Typen unverträglich: \"%1\" (Position %2 der Lieferdatei, Feld %3)")
                                        .arg(f[i])
                                        .arg(position)
                                        .arg(QString::fromLatin1(FeldNamen[i])));
            return *v;
        };
        const QString &nummer = feld(0);
        if (nummer.trimmed().isEmpty())
            throw fehlt(QStringLiteral("keine Artikelnummer"));
        const double menge = zahl(6);
        if (db.scalar(QStringLiteral("SELECT Count(*) FROM Artikel WHERE Nummer = ?"), {nummer}).toInt() > 0) {
            db.execute(QStringLiteral("UPDATE Artikel SET IstBestand = IstBestand + ? WHERE Nummer = ?"),
                       {menge, nummer}, vtr::db::ExecuteMode::FailOnError);
            continue;
        }
        ArtikelRecordType a;
        ArtikelRecordDefaults(a, 0, feld(3));
        a.Nummer = nummer;
        a.Name = feld(1);
        a.LangText = feld(2);
        a.Zusatz1 = feld(4);
        a.Zusatz2 = feld(5);
        a.IstBestand = menge;
        a.Menge = zahl(7);
        a.Einheit = feld(8);
        a.SteuerSatz = vtr::Currency::fromDouble(zahl(9));
        a.EKPreis = vtr::Currency::fromDouble(zahl(10));
        a.VKPreis = vtr::Currency::fromDouble(zahl(11));
        a.Rabatt = true;
        WriteArtikelRow(db, a, std::nullopt);
    }
    tx.commit();
}

QString LieferImportListe()
{
    return G().DBPfad + QStringLiteral("Lieferdateien.dat");
}

std::optional<QDateTime> LieferDateiEingelesen(const QString &listPath, const QString &name,
                                               const QByteArray &content)
{
    if (!QFileInfo::exists(listPath))
        return std::nullopt;
    const QString hash = QString::fromLatin1(digest(content));
    for (const QString &line : vtr::text::splitLines(vtr::text::decode(readBytes(listPath, QStringLiteral("Lieferdateien"))))) {
        // The name comes last, so a "|" in it does no harm.
        const qsizetype a = line.indexOf(QLatin1Char('|'));
        const qsizetype b = a < 0 ? -1 : line.indexOf(QLatin1Char('|'), a + 1);
        if (b < 0 || line.mid(a + 1, b - a - 1) != hash || line.mid(b + 1) != name)
            continue;
        const QDateTime when = QDateTime::fromString(line.left(a), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (when.isValid())
            return when;
    }
    return std::nullopt;
}

QByteArray VermerkeLieferDatei(const QString &listPath, const QString &name, const QByteArray &content,
                               const QDateTime &when)
{
    const QByteArray line = vtr::text::encode(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                                              QLatin1Char('|') + QString::fromLatin1(digest(content)) +
                                              QLatin1Char('|') + name + QStringLiteral("\r\n"));
    update(listPath, [&](const std::optional<QByteArray> &old) -> std::optional<QByteArray> {
        QByteArray bytes = old.value_or(QByteArray());
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            bytes += "\r\n";
        return bytes + line;
    });
    return line;
}

void StreicheLieferDatei(const QString &listPath, const QByteArray &line)
{
    update(listPath, [&](const std::optional<QByteArray> &old) -> std::optional<QByteArray> {
        const qsizetype at = old ? old->lastIndexOf(line) : -1;
        if (at < 0)
            return std::nullopt;
        return QByteArray(*old).remove(at, line.size());
    });
}

void LieferDateiEinlesen(QWidget *owner)
{
    const QString source = owner ? owner->objectName() : QStringLiteral("frmArtikelWarenEingang");
    vtr::ui::FileRequest request;
    request.mode = vtr::ui::FileDialogMode::Open;
    request.filter = QStringLiteral("CSV Datei    (*.csv)|*.csv");
    request.fileName = letzteDatei();
    request.owner = owner;
    QString path;
    try {
        path = vtr::ui::fileDialog(request);
    } catch (const vtr::AppError &e) {
        if (e.number() != vtr::err::DialogCancelled)
            ShowErrorMessage(owner, e);
        return;
    }
    letzteDatei() = path;
    try {
        QByteArray bytes;
        std::optional<std::vector<QStringList>> records;
        {
            vtr::ui::HourglassScope wait;
            bytes = readBytes(path, source);
            // An empty file holds no lines: nothing to book.
            records = bytes.isEmpty() ? std::vector<QStringList>() : ReadLieferDatei(bytes);
        }
        if (!records) {
            ShowNotice(owner, QStringLiteral("Diese Datei kann nicht gelesen werden. Wahrscheinlich handelt es sich "
                                             "nicht um eine gültige Lieferdatei des Kassensystems."));
            return;
        }
        if (!records->empty()) {
            const QString liste = LieferImportListe();
            const QString name = QFileInfo(path).fileName();
            std::optional<QDateTime> first;
            {
                vtr::ui::HourglassScope wait;
                first = LieferDateiEingelesen(liste, name, bytes);
            }
            if (first &&
                vtr::ui::msgBox(QStringLiteral("Die Lieferdatei \"%1\" wurde bereits am %2 eingelesen. Wenn Sie sie "
                                               "noch einmal einlesen, werden die Mengen ein zweites Mal zum "
                                               "Lagerbestand gebucht. Möchten Sie die Datei trotzdem einlesen?")
                                    .arg(name, first->toString(QStringLiteral("dd.MM.yyyy"))),
                                vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, SystemMessageTitle, 2,
                                owner) != vtr::ui::Answer::Yes)
                return;
            vtr::ui::HourglassScope wait;
            vtr::db::Database &db = *G().Datenbank;
            vtr::db::Transaction tx(db);
            BucheLieferDatei(db, *records, source);
            // Remembered before the commit and taken back when the commit
            // fails, so the list names exactly the files that were booked.
            const QByteArray line = VermerkeLieferDatei(liste, name, bytes, QDateTime::currentDateTime());
            try {
                tx.commit();
            } catch (...) {
                try {
                    StreicheLieferDatei(liste, line);
                } catch (...) {
                    // The commit's error is the one to report.
                }
                throw;
            }
        }
        ShowNotice(owner, QStringLiteral("Ihre Daten wurden ordnungsgemäß übernommen."));
    } catch (const std::exception &e) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(owner, e, source);
    }
}
