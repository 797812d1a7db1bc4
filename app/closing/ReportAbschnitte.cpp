#include "app/closing/ReportAbschnitte.h"

#include "app/layouts/DruckSteuerung.h"
#include "platform/base/AppError.h"
#include "platform/text/VbFormat.h"

#include <cmath>
#include <limits>

using vtr::AppError;
using vtr::Currency;

namespace {
const QString Quelle = QStringLiteral("AbschlussBericht");

[[noreturn]] void ueberlauf() { throw AppError(vtr::err::Overflow, Quelle, QStringLiteral("Überlauf")); }

QString mm(qint16 breite) { return QString::number(breite) + QStringLiteral("mm"); }
} // namespace

namespace bericht {

BerichtAuswahl Auswahl(const BerichtKontext &k)
{
    if (k.istZwischenbericht())
        return {QStringLiteral("Rechnung.Abschluss = 0 AND Rechnung.Maschine = ?"), {k.Maschine}};
    return {QStringLiteral("Rechnung.AbschlussID = ?"), {k.AbschlussID}};
}

QString BetragText(const BerichtKontext &k, const QVariant &wert)
{
    return vtr::text::vbFormat(wert, k.BetragFormat) + QLatin1Char(' ') + k.WaehrungsSymbol;
}

QString BetragText(const BerichtKontext &k, Currency wert)
{
    return vtr::text::vbFormat(wert, k.BetragFormat) + QLatin1Char(' ') + k.WaehrungsSymbol;
}

QString SatzText(const QVariant &satz) { return vtr::text::vbFormat(satz, QStringLiteral("0.0")); }

qint16 BreitenSumme(std::initializer_list<qint16> breiten)
{
    int summe = 0;
    for (qint16 b : breiten) {
        summe += b;
        if (summe > std::numeric_limits<qint16>::max() || summe < std::numeric_limits<qint16>::min())
            ueberlauf();
    }
    return static_cast<qint16>(summe);
}

QString WgTitelFormat(const BerichtKontext &k)
{
    return QLatin1Char('<') + mm(BreitenSumme({k.Werte.Breiten.WGN, k.Werte.Breiten.WGS}));
}

QString WgZeilenFormat(const BerichtKontext &k)
{
    return QLatin1Char('<') + mm(k.Werte.Breiten.WGN) + QStringLiteral("|>") + mm(k.Werte.Breiten.WGS);
}

QString TitelFormat(const BerichtKontext &k)
{
    const SpaltenBreiten &b = k.Werte.Breiten;
    return QLatin1Char('<') + mm(BreitenSumme({b.ST, b.NE, b.UST, b.BR}));
}

QString ZeilenFormat(const BerichtKontext &k)
{
    const SpaltenBreiten &b = k.Werte.Breiten;
    return QLatin1Char('<') + mm(b.ST) + QStringLiteral("|>") + mm(b.NE) + QStringLiteral("|>") + mm(b.UST)
        + QStringLiteral("|>") + mm(b.BR);
}

QString KassenFormat(const BerichtKontext &k)
{
    const SpaltenBreiten &b = k.Werte.Breiten;
    return QLatin1Char('<') + mm(BreitenSumme({b.ST, b.NE})) + QStringLiteral("|>") + mm(BreitenSumme({b.UST, b.BR}));
}

Currency Addiere(Currency summe, const QVariant &wert)
{
    if (wert.isNull())
        return summe;
    bool ok = false;
    const double v = wert.toDouble(&ok);
    if (!ok)
        throw AppError(vtr::err::TypeMismatch, Quelle, QStringLiteral("Typen unverträglich"));
    const double s = summe.toDouble() + v;
    // The Currency range: +-922,337,203,685,477.5807.
    if (!std::isfinite(s) || std::fabs(s) >= 922337203685477.0)
        ueberlauf();
    return Currency::fromDouble(s);
}

Currency Plus(Currency a, Currency b)
{
    std::int64_t r = 0;
    if (__builtin_add_overflow(a.raw(), b.raw(), &r))
        ueberlauf();
    return Currency::fromRaw(r);
}

Currency Minus(Currency a, Currency b)
{
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a.raw(), b.raw(), &r))
        ueberlauf();
    return Currency::fromRaw(r);
}

void TitelZeile(BerichtKontext &k, const QString &format, const QString &text)
{
    if (k.fett())
        SetFett(k.p, true);
    StartTabelle(k.p);
    SetTabellenRahmen(k.p, 1);
    AddTabelle(k.p, format, QString(), text);
    EndTabelle(k.p);
    if (k.fett())
        SetFett(k.p, false);
}

void DatenZeile(BerichtKontext &k, const QString &format, const QString &inhalt, int rahmen, bool fett)
{
    if (fett && k.fett())
        SetFett(k.p, true);
    StartTabelle(k.p);
    SetTabellenRahmen(k.p, rahmen);
    AddTabelle(k.p, format, QString(), inhalt);
    EndTabelle(k.p);
    if (fett && k.fett())
        SetFett(k.p, false);
}

void LeerZeile(BerichtKontext &k) { WriteText(k.p, QStringLiteral(" \r\n")); }

SummenTripel &SummenVon(AbschlussSummen &s, SummenArt art)
{
    switch (art) {
    case SummenArt::Bar: return s.Bar;
    case SummenArt::Karte: return s.Karte;
    case SummenArt::Rechnung: return s.Rechnung;
    case SummenArt::Einlage: return s.Einlage;
    case SummenArt::Entnahme: return s.Entnahme;
    }
    return s.Bar;
}

} // namespace bericht
