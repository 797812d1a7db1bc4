/*
 * Turns a delivery-note file into stock bookings. LieferDateiEinlesen asks for the file, reads its
 * bytes once, parses them into records and hands these to BucheLieferDatei. The same bytes feed
 * the parser and the checksum, so the row written by VermerkeLieferDatei describes exactly the
 * content that was booked. LieferDateiEingelesen has to run before that row is written, or the
 * file would find its own entry. A reason to refuse a file travels as LieferDateiAbgelehnt up to
 * LieferDateiEinlesen, leaving open transactions uncommitted on its way, and is shown there.
 */
#include "app/articles/LieferDateiImport.h"

#include "app/articles/ArtikelStore.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/articles/LieferDatei.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <cmath>

namespace {

// Indexed by field position from 0, so the order has to match the f[i] accesses in
// BucheLieferDatei: zahl(6) names Buchungs_Menge and zahl(11) VKPreis_Brutto in its message.
const char *const FeldNamen[] = {"ArtikelNummer", "ArtikelName", "LangText", "WarenGruppe", "Zusatz1",  "Zusatz2",
                                 "Buchungs_Menge", "Menge",      "Einheit",  "SteuerSatz",  "EKPreis", "VKPreis_Brutto"};
// Has to equal the number of FeldNamen entries; the size check against it is what makes f[0] to
// f[11] valid.
constexpr int FeldZahl = 12;

// Gives 64 lowercase hex digits. The import record and the later lookup both go through here, so
// the stored text and the searched text compare equal in SQL.
QString digest(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

// The whole file; a missing or unreadable file throws as the run-time did.
QByteArray readBytes(const QString &path, const QString &source)
{
    QFile file(path);
    // Tested before opening so that a missing file gets its own error number; a path that exists
    // but cannot be opened ends in error 75 below.
    if (!QFileInfo::exists(path))
        throw vtr::AppError(vtr::err::FileNotFoundVb, source, QStringLiteral("Datei nicht gefunden: ") + path);
    if (!file.open(QIODevice::ReadOnly))
        throw vtr::AppError(75, source, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei: ") + path);
    return file.readAll();
}

// A character no delivery note holds: a control character other than the
// tab and the line breaks a quoted long text may carry.
bool steuerzeichen(const QString &text)
{
    for (const QChar c : text)
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || c.unicode() == 0x7F)
            return true;
    return false;
}

// The name the last import chose, offered again by the next one.
QString &letzteDatei()
{
    // Lives as long as the process and is empty until a first file is chosen. The reference lets
    // the caller assign the new name directly.
    static QString name;
    return name;
}

} // namespace

// what() carries the bare reason, `meldung` the full sentence around it. The sentence adds the
// full stop itself, so `grund` is passed without one.
LieferDateiAbgelehnt::LieferDateiAbgelehnt(const QString &grund)
    : std::runtime_error(grund.toStdString()),
      meldung(QStringLiteral("Diese Lieferdatei kann nicht eingelesen werden: %1. Es wurde nichts gebucht.").arg(grund))
{
}

std::function<void()> &lieferDateiVorCommit()
{
    // Empty unless someone sets it, so the caller has to test it first: calling an empty
    // std::function throws.
    static std::function<void()> probe;
    return probe;
}

void BucheLieferDatei(vtr::db::Database &db, const std::vector<QStringList> &records)
{
    // Makes the booking whole when called on its own. Called from LieferDateiEinlesen, it opens
    // inside that function's transaction, which has to cover the file's record as well.
    vtr::db::Transaction tx(db);
    int position = 0;
    for (const QStringList &f : records) {
        ++position;
        const QString an = QStringLiteral("Position %1").arg(position);
        // Runs before the field count is tested, so a damaged line is reported for its control
        // character even when its number of fields is wrong too.
        for (const QString &feld : f)
            if (steuerzeichen(feld))
                throw LieferDateiAbgelehnt(an + QStringLiteral(" enthält ein Steuerzeichen"));
        if (f.size() != FeldZahl)
            throw LieferDateiAbgelehnt(an + QStringLiteral(" hat %1 Felder statt %2").arg(f.size()).arg(FeldZahl));
        // Turns field i into a number or refuses the file, for example with `Position 3: "abc" ist
        // keine gültige Zahl für Menge` for i = 7. The finite test matters for the limit below: a
        // NaN compares false with `>=` and would slip past it.
        const auto zahl = [&](int i) {
            const std::optional<double> v = LieferDateiZahl(f[i]);
            if (!v || !std::isfinite(*v))
                throw LieferDateiAbgelehnt(an + QStringLiteral(": \"%1\" ist keine gültige Zahl für %2")
                                                    .arg(f[i], QString::fromLatin1(FeldNamen[i])));
            return *v;
        };
        const QString &nummer = f[0];
        if (nummer.trimmed().isEmpty())
            throw LieferDateiAbgelehnt(an + QStringLiteral(" hat keine Artikelnummer"));
        // Parsed for known and new articles alike. The limit itself is already refused: 999999999
        // passes, 1000000000 and -1000000000 do not.
        const double menge = zahl(6);
        if (std::abs(menge) >= LieferMengeGrenze)
            throw LieferDateiAbgelehnt(an + QStringLiteral(": \"%1\" ist keine gültige Menge").arg(f[6]));
        // Asked anew for each line inside the transaction, so an article created by an earlier
        // line is found. A new article with quantity 5 followed by a line with 3 ends at a stock
        // of 8. For a known article the price and tax fields are not parsed, so bad text there
        // does not stop the file.
        if (ArtikelVorhanden(db, nummer)) {
            MoveStock(db, nummer, menge, StockRule::AnyArticle);
            continue;
        }
        ArtikelRecordType a;
        // The defaults come first because the assignments below overwrite them with the line's
        // values.
        ArtikelRecordDefaults(a, 0, f[3]);
        a.Nummer = nummer;
        a.Name = f[1];
        a.LangText = f[2];
        a.Zusatz1 = f[4];
        a.Zusatz2 = f[5];
        // A new article has no earlier stock to add to, so the booked quantity becomes the stock
        // itself. Menge comes from the next field and is a separate value.
        a.IstBestand = menge;
        a.Menge = zahl(7);
        a.Einheit = f[8];
        a.SteuerSatz = vtr::Currency::fromDouble(zahl(9));
        a.EKPreis = vtr::Currency::fromDouble(zahl(10));
        a.VKPreis = vtr::Currency::fromDouble(zahl(11));
        a.Rabatt = true;
        WriteArtikelRow(db, a, std::nullopt);
    }
    tx.commit();
}

std::optional<QDateTime> LieferDateiEingelesen(vtr::db::Database &db, const QString &name, const QByteArray &content)
{
    // Both checksum and name have to match, so a renamed copy of a file counts as not yet
    // imported.
    const QVariant when = db.scalar(QStringLiteral("SELECT Eingelesen FROM LieferDateien WHERE Pruefsumme = ? AND "
                                                   "DateiName = ? ORDER BY ID"),
                                    {digest(content), name});
    if (when.isNull())
        return std::nullopt;
    // The column may arrive as a date value or as text; text is read as a German date.
    if (when.typeId() == QMetaType::QDateTime)
        return when.toDateTime();
    return vtr::text::parseGermanDate(when.toString());
}

void VermerkeLieferDatei(vtr::db::Database &db, const QString &name, const QByteArray &content, const QDateTime &when)
{
    db.execute(QStringLiteral("INSERT INTO LieferDateien (Eingelesen, Pruefsumme, DateiName) VALUES (?, ?, ?)"),
               {when, digest(content), name}, vtr::db::ExecuteMode::FailOnError);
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
        // Cancelling the dialog also arrives as an AppError and ends without a message; other
        // errors are shown. Either way the remembered file name stays as it was.
        if (e.number() != vtr::err::DialogCancelled)
            ShowErrorMessage(owner, e);
        return;
    }
    // Remembered before the file is read, so a file that fails is offered again next time.
    letzteDatei() = path;
    try {
        QByteArray bytes;
        std::optional<std::vector<QStringList>> records;
        bool abgeschnitten = false;
        {
            vtr::ui::HourglassScope wait;
            bytes = readBytes(path, source);
            // An empty file holds no lines: nothing to book.
            records = bytes.isEmpty() ? std::vector<QStringList>() : ReadLieferDatei(bytes, &abgeschnitten);
        }
        // No value means the content was not recognised as a delivery file. That differs from an
        // empty list, which is a readable file without lines.
        if (!records) {
            ShowNotice(owner, QStringLiteral("Diese Datei kann nicht gelesen werden. Wahrscheinlich handelt es sich "
                                             "nicht um eine gültige Lieferdatei des Kassensystems."));
            return;
        }
        if (abgeschnitten)
            throw LieferDateiAbgelehnt(QStringLiteral("die Datei endet mitten in einem Feld, sie ist unvollständig"));
        // Without records the database is not touched, and the success notice below still appears.
        if (!records->empty()) {
            vtr::db::Database &db = *G().Datenbank;
            const QString name = QFileInfo(path).fileName();
            std::optional<QDateTime> first;
            {
                vtr::ui::HourglassScope wait;
                first = LieferDateiEingelesen(db, name, bytes);
            }
            // Asked before the transaction opens, so none stays open while the user decides. Any
            // answer but Yes leaves with nothing booked.
            if (first &&
                vtr::ui::msgBox(QStringLiteral("Die Lieferdatei \"%1\" wurde bereits am %2 eingelesen. Wenn Sie sie "
                                               "noch einmal einlesen, werden die Mengen ein zweites Mal zum "
                                               "Lagerbestand gebucht. Möchten Sie die Datei trotzdem einlesen?")
                                    .arg(name, first->toString(QStringLiteral("dd.MM.yyyy"))),
                                vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, SystemMessageTitle, 2,
                                owner) != vtr::ui::Answer::Yes)
                return;
            vtr::ui::HourglassScope wait;
            // The stock and the record of the file in one transaction: a file
            // is listed exactly when its quantities are booked.
            vtr::db::Transaction tx(db);
            BucheLieferDatei(db, *records);
            VermerkeLieferDatei(db, name, bytes, QDateTime::currentDateTime());
            // An exception thrown by the probe skips the commit, so stock and file record are both
            // dropped.
            if (lieferDateiVorCommit())
                lieferDateiVorCommit()();
            tx.commit();
        }
        ShowNotice(owner, QStringLiteral("Ihre Daten wurden ordnungsgemäß übernommen."));
    } catch (const LieferDateiAbgelehnt &e) {
        // This handler has to stand before the one for std::exception, its indirect base;
        // otherwise the user would not get the full sentence in `meldung`.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowNotice(owner, e.meldung);
    } catch (const std::exception &e) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(owner, e, source);
    }
}
