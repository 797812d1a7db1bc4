/*
 * Holds the shared print state and the cash drawer callback in function-local statics, which are
 * built on first use and keep their content between calls, and supplies a common amount text and
 * SQL condition.
 */
#include "app/closing/AbschlussDruck.h"
#include "app/core/PrintedSums.h"

#include "app/core/GlobalData.h"
#include "platform/text/VbFormat.h"

namespace {

std::function<void()> &kassenLade()
{
    static std::function<void()> f;
    return f;
}

} // namespace

AbschlussDruckSteuerung &KasseDruck()
{
    static AbschlussDruckSteuerung d;
    return d;
}

AbschlussDruckSteuerung &MainDruck()
{
    static AbschlussDruckSteuerung d;
    return d;
}

QString KeineKassenBewegung()
{
    // In SQL a comparison with NULL is never true, so the IS NULL test is needed to keep such
    // lines. The outer parentheses let callers join the condition with AND.
    return QStringLiteral("(RechnungsDetail.ArtikelNummer IS NULL OR (RechnungsDetail.ArtikelNummer <> '401-Einlage' "
                          "AND RechnungsDetail.ArtikelNummer <> '401-Entnahme'))");
}

QString AbschlussBetragText(vtr::Currency betrag)
{
    return vtr::text::vbFormat(betrag, vtr::AmountTextPattern()) + QLatin1Char(' ') + G().WaehrungsSymbol;
}

void setKassenLadeOeffner(std::function<void()> oeffner)
{
    kassenLade() = std::move(oeffner);
}

void OpenKassenLade()
{
    if (!kassenLade())
        return;
    try {
        kassenLade()();
    } catch (...) {
        // The drawer's own failures never stop the caller.
    }
}
