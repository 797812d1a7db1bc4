/*
 * Turns the text of the till's two input fields into numbers and a sellable article. The helpers
 * read a count from the quantity text and a price out of fixed positions of a scanned code,
 * throwing AppError 13 for a bad character. PrepareArtikel uses them to fill the shared
 * ArtikelRecord from a found row, applies the day's promotion and runs the pads, which answer
 * through that same record. The result tells the caller whether to book or stop.
 */
#include "app/till/window/ArticleEntryTill.h"

#include "app/articles/ArtikelStore.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/till/dialogs/ArticleEntryDialogs.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/JetSql.h"
#include "platform/text/VbFormat.h"

#include <cmath>

namespace {

const QString Source = QStringLiteral("frmKasse");

[[noreturn]] void typeMismatch()
{
    throw vtr::AppError(vtr::err::TypeMismatch, Source, QStringLiteral("Typen unverträglich"));
}

// Whole units from `unitsFrom` (1-based) for `unitsLength` characters, then
// two characters of hundredths.
vtr::Currency codePrice(const QString &code, int unitsFrom, int unitsLength)
{
    // With 9 and 2 the code "4141234503500" gives units "03" and cents "50".
    const QString units = code.mid(unitsFrom - 1, unitsLength);
    const QString cents = code.mid(unitsFrom - 1 + unitsLength, 2);
    // mid() returns a shorter text when the code ends early, so a code that is too short ends as a
    // type mismatch instead of a smaller price.
    if (units.size() != unitsLength || cents.size() != 2)
        typeMismatch();
    std::int64_t raw = 0;
    for (const QChar ch : units + cents) {
        // Only the characters 0 to 9 pass, because the subtraction below is valid for no other
        // digit characters.
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            typeMismatch();
        raw = raw * 10 + (ch.unicode() - '0');
    }
    // raw counts hundredths while Currency counts ten-thousandths: "03" and "50" give 350, stored
    // as 35000, which is 3.50.
    return vtr::Currency::fromRaw(raw * 100);
}

// A null value gives an invalid date, which the promotion check in PrepareArtikel treats as no
// promotion.
QDate dateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

} // namespace

qint32 BuchungsMengeOf(const QString &quantityText)
{
    const QString text = quantityText.trimmed();
    if (text.isEmpty())
        return 1;
    const std::optional<double> value = vtr::text::parseGermanNumber(text);
    if (!value)
        typeMismatch();
    const double rounded = std::nearbyint(*value); // the default rounding mode: a half to the even number
    // Tested after rounding, since 2147483647.5 becomes 2147483648 and no longer fits. The negated
    // form also catches NaN, which fails both comparisons. The cast below is undefined for such
    // values.
    if (!(rounded <= 2147483647.0 && rounded >= -2147483648.0))
        throw vtr::AppError(vtr::err::Overflow, Source, QStringLiteral("Überlauf"));
    return static_cast<qint32>(rounded);
}

bool IsPressCode(const QString &code)
{
    return code.size() == 13 && (code.startsWith(QLatin1String("414")) || code.startsWith(QLatin1String("419")));
}

vtr::Currency PressCodePrice(const QString &code)
{
    return codePrice(code, 9, 2);
}

vtr::Currency PriceCodePrice(const QString &code)
{
    return codePrice(code, 8, 3);
}

namespace {
// Shared by the read ahead and the real read, so that both name the same statement.
const QString PromotionSql = QStringLiteral("SELECT AktionsPreis, Von, Bis FROM AktionsPreise WHERE ArtikelNummer = ?");
}

void ReadAheadPromotion(vtr::db::Database &db, const QString &nummer)
{
    db.readAhead(PromotionSql, vtr::db::RecordsetType::Snapshot, {nummer});
}

PrepareResult PrepareArtikel(vtr::db::Database &db, GlobalData &g, vtr::db::Recordset &row,
                             const QString &trimmedInput, ArticleEntryTill &till)
{
    // A press article keeps the price of its latest issue.
    if (g.AutoPresseUpdate && IsPressCode(trimmedInput)) {
        const vtr::Currency price = PressCodePrice(trimmedInput);
        // An unchanged price causes no write to the article row.
        if (row.currency(QStringLiteral("VKPreis")) != price) {
            row.edit();
            try {
                row.setValue(QStringLiteral("VKPreis"), price);
                row.update();
            } catch (...) {
                // Ends the pending edit before the error travels on, so the caller gets the row
                // back without a half-made change.
                row.cancelUpdate();
                throw;
            }
        }
    }

    ArtikelRecordType &a = g.ArtikelRecord;
    // Read after the price was stored: a quantity that is no number throws here, yet the new price
    // stays.
    a.Buchungs_Menge = BuchungsMengeOf(till.quantityText());
    ReadArtikelRecord(row, a);

    // Kept before a promotion overwrites VKPreis, because PreisInfoPreis below reports the regular
    // price.
    const vtr::Currency listPrice = a.VKPreis;
    vtr::db::Recordset promotion = db.openRecordset(PromotionSql, vtr::db::RecordsetType::Snapshot, {a.Nummer});
    // Only the first row is looked at; a second promotion for the same article has no effect.
    if (!promotion.eof()) {
        const QDate today = vtr::db::currentDateTime().date();
        const QDate von = dateOf(promotion.value(QStringLiteral("Von")));
        const QDate bis = dateOf(promotion.value(QStringLiteral("Bis")));
        if (von.isValid() && bis.isValid() && von <= today && bis >= today)
            a.VKPreis = promotion.currency(QStringLiteral("AktionsPreis"));
    }
    promotion.close();

    a.SNNummer.clear();
    a.PreisInfoMenge = a.Menge;
    a.PreisInfoPreis = listPrice;

    if (!a.Aktiv) {
        ShowNotice(till.owner(), QStringLiteral("Der von Ihnen gewünschte Artikel wurde als nicht Aktiv markiert und "
                                                "kann zur Zeit nicht verkauft werden."));
        till.emptyBoth();
        return PrepareResult::Cancelled;
    }

    struct Pad {
        bool wanted;
        void (*run)(QWidget *);
    };
    // The three flags are copied into the list before the first pad opens, so a pad that changes
    // the record does not alter which pads follow.
    for (const Pad &pad : {Pad{a.PreisAngabe, &RunPreisAngabePad}, Pad{a.VolumenAngabe, &RunVolumenAngabePad},
                           Pad{a.SNAngabe, &RunSNAngabePad}}) {
        if (!pad.wanted)
            continue;
        // The pads receive only the owner window and report back through OK. Starting from 0 makes
        // a pad closed without confirming count as cancelled.
        a.OK = 0;
        pad.run(till.owner());
        till.moveMousePointerAway();
        if (a.OK == 0) {
            till.emptyBoth();
            return PrepareResult::Cancelled;
        }
        // Takes back the confirmation so that it does not remain in the shared record after the
        // last pad.
        a.OK = 0;
    }
    return PrepareResult::Book;
}
