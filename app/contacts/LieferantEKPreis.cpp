/*
 * Turns a typed percentage into a price factor and applies it to one supplier's purchase prices
 * with a single UPDATE. Raising uses the percentage as parsed, lowering the whole number from
 * PreisUpdateProzentGanz; PreisUpdateFaktor makes the factor that the update binds.
 */
#include "app/contacts/LieferantEKPreis.h"

#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"

#include <cfenv>
#include <cmath>
#include <limits>

bool PreisUpdateProzent(const QString &text, double &prozent)
{
    const std::optional<double> p = vtr::text::parseGermanNumber(text);
    if (!p)
        return false;
    prozent = *p;
    return true;
}

qint16 PreisUpdateProzentGanz(double prozent)
{
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(prozent); // halves to even
    std::fesetround(mode);
    // Written as a negated range test so that NaN, which fails both comparisons, throws as well.
    // 32767.4 rounds to 32767 and passes, 32767.5 rounds to 32768 and throws.
    if (!(r >= std::numeric_limits<qint16>::min() && r <= std::numeric_limits<qint16>::max()))
        throw vtr::AppError(vtr::err::Overflow, QStringLiteral("frmLieferantPreisUpdate"), QStringLiteral("Überlauf"));
    return static_cast<qint16>(r);
}

double PreisUpdateFaktor(double prozent)
{
    return prozent / 100.0 + 1.0;
}

int UpdateLieferantEKPreise(vtr::db::Database &db, qint32 lieferantID, double faktor, bool anheben)
{
    // Dividing undoes a raise by the same factor: 100 * 1.1 is 110, and 110 / 1.1 is 100 again.
    const QString sql = anheben
        ? QStringLiteral("UPDATE ArtikelLieferanten SET EKPreis = EKPreis * ? "
                         "WHERE ArtikelLieferanten.LieferantID = ? AND ArtikelLieferanten.EKPreis > 0;")
        : QStringLiteral("UPDATE ArtikelLieferanten SET EKPreis = EKPreis / ? "
                         "WHERE ArtikelLieferanten.LieferantID = ? AND ArtikelLieferanten.EKPreis > 0;");
    return db.execute(sql, {faktor, lieferantID}, vtr::db::ExecuteMode::FailOnError);
}
