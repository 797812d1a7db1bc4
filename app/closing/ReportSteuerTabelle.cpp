// The closing report's tables by tax rate: deposits, withdrawals, cash sales,
// card sales by card type and sales on account.
#include "app/closing/ReportAbschnitte.h"

#include "app/closing/AbschlussDruck.h"

using vtr::Currency;
using namespace bericht;

namespace {

// The lines of the run: its payment kind, the report's receipt selection and
// its line condition, all three required.
BelegAuswahl belegAuswahl(const BerichtKontext &k, const QString &zahlArt, const QString &zeilen)
{
    const BerichtAuswahl a = Auswahl(k);
    return {zahlArt + QStringLiteral(" AND ") + a.Bedingung + QStringLiteral(" AND ") + zeilen, a.Werte};
}

QString zeilenBetraege(const BerichtKontext &k, const BelegSteuerZeile &z)
{
    return BetragText(k, z.Netto) + QLatin1Char('|') + BetragText(k, z.Steuer) + QLatin1Char('|')
        + BetragText(k, z.Brutto);
}

// The total line adds the printed rows, and becomes the kind's totals.
void summenZeile(BerichtKontext &k, SummenTripel &t, const std::vector<BelegSteuerZeile> &zeilen)
{
    t = BelegGesamt(zeilen);
    DatenZeile(k, ZeilenFormat(k),
               QLatin1Char('|') + BetragText(k, t.Netto) + QLatin1Char('|') + BetragText(k, t.Steuer)
                   + QLatin1Char('|') + BetragText(k, t.Brutto),
               2, true);
}

// Blanks only, as the card-type test trims them.
bool nurLeerzeichen(const QString &s)
{
    for (QChar c : s)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

} // namespace

namespace bericht {


void DruckeEinlagen(BerichtKontext &k)
{
    PrintSteuerTabelle(k, SummenArt::Einlage, QStringLiteral("Gesamt 401-Einlage"),
                       QStringLiteral("Rechnung.ZahlArt = 'EINLAGE'"),
                       QStringLiteral("RechnungsDetail.ArtikelNummer = '401-Einlage'"));
}

void DruckeEntnahmen(BerichtKontext &k)
{
    PrintSteuerTabelle(k, SummenArt::Entnahme, QStringLiteral("Gesamt 401-Entnahme"),
                       QStringLiteral("Rechnung.ZahlArt = 'ENTNAHME'"),
                       QStringLiteral("RechnungsDetail.ArtikelNummer = '401-Entnahme'"));
}

void DruckeBarBuchungen(BerichtKontext &k)
{
    PrintSteuerTabelle(k, SummenArt::Bar, QStringLiteral("Gesamt BAR Buchungen"),
                       QStringLiteral("(Rechnung.ZahlArt = 'BAR' OR Rechnung.ZahlArt = 'RUECKGABE')"),
                       KeineKassenBewegung());
}

void DruckeAufRechnung(BerichtKontext &k)
{
    PrintSteuerTabelle(k, SummenArt::Rechnung, QStringLiteral("Gesamt Auf Rechnung"),
                       QStringLiteral("(Rechnung.ZahlArt = 'RECHNUNG_OFFEN' OR Rechnung.ZahlArt = 'RECHNUNG')"),
                       KeineKassenBewegung());
}

void DruckeKarten(BerichtKontext &k)
{
    const QString titelFormat = TitelFormat(k);
    TitelZeile(k, titelFormat, QStringLiteral("Gesamt KARTE"));

    const std::vector<BelegSteuerZeile> zeilen = BelegSteuerZeilen(
        k.db, belegAuswahl(k, QStringLiteral("Rechnung.ZahlArt = 'KARTE'"), KeineKassenBewegung()), k.BetragStellen,
        true);
    const QString format = ZeilenFormat(k);
    for (const BelegSteuerZeile &z : zeilen) {
        // A card sale without card type (empty, blanks or none at all) is
        // listed as another credit card; a stored type is printed as stored.
        const QString typ = z.KartenTyp.toString();
        const QString text = nurLeerzeichen(typ) ? QStringLiteral("Sonstige Kreditkarte") : typ;
        DatenZeile(k, titelFormat, text + QLatin1Char(':'));
        DatenZeile(k, format, QStringLiteral("  ") + SatzText(z.SteuerSatz) + QStringLiteral("%|") + zeilenBetraege(k, z));
    }
    summenZeile(k, k.Summen.Karte, zeilen);
    LeerZeile(k);
}

} // namespace bericht

void PrintSteuerTabelle(BerichtKontext &k, SummenArt art, const QString &titel, const QString &zahlArtBedingung,
                        const QString &zeilenBedingung)
{
    TitelZeile(k, TitelFormat(k), titel);

    const std::vector<BelegSteuerZeile> zeilen =
        BelegSteuerZeilen(k.db, belegAuswahl(k, zahlArtBedingung, zeilenBedingung), k.BetragStellen);
    const QString format = ZeilenFormat(k);
    for (const BelegSteuerZeile &z : zeilen)
        DatenZeile(k, format, SatzText(z.SteuerSatz) + QStringLiteral("%|") + zeilenBetraege(k, z));
    summenZeile(k, SummenVon(k.Summen, art), zeilen);
    LeerZeile(k);
}
