// The closing report's tables by tax rate: deposits, withdrawals, cash sales,
// card sales by card type and sales on account.
#include "app/closing/ReportAbschnitte.h"

#include "app/closing/AbschlussDruck.h"

#include "platform/db/Recordset.h"

using vtr::Currency;
using namespace bericht;

namespace {

const QString Spalten = QStringLiteral(
    "SUM(VKPreis_Netto*Buchungs_Menge) AS Netto, SUM(VKPreis_Brutto*Buchungs_Menge) AS Brutto, "
    "SUM((VKPreis_Brutto-VKPreis_Netto)*Buchungs_Menge) AS Betrag ");
const QString Verbindung =
    QStringLiteral("FROM Rechnung INNER JOIN RechnungsDetail ON Rechnung.RechnungID = RechnungsDetail.RechnungID ");


QString bedingung(const BerichtKontext &k, const QString &zahlArt, const QString &zeilen, QVariantList &werte)
{
    const BerichtAuswahl a = Auswahl(k);
    werte = a.Werte;
    return QStringLiteral("WHERE ") + zahlArt + QStringLiteral(" AND ") + a.Bedingung + QStringLiteral(" AND ")
        + zeilen + QLatin1Char(' ');
}

// Adds one result row to the kind's totals.
void addiereZeile(SummenTripel &t, const vtr::db::Recordset &rs)
{
    t.Netto = Addiere(t.Netto, rs.value(QStringLiteral("Netto")));
    t.Brutto = Addiere(t.Brutto, rs.value(QStringLiteral("Brutto")));
    t.Steuer = Addiere(t.Steuer, rs.value(QStringLiteral("Betrag")));
}

QString zeilenBetraege(const BerichtKontext &k, const vtr::db::Recordset &rs)
{
    return BetragText(k, rs.value(QStringLiteral("Netto"))) + QLatin1Char('|')
        + BetragText(k, rs.value(QStringLiteral("Betrag"))) + QLatin1Char('|')
        + BetragText(k, rs.value(QStringLiteral("Brutto")));
}

void summenZeile(BerichtKontext &k, const SummenTripel &t)
{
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

    QVariantList werte;
    const QString sql = QStringLiteral("SELECT Rechnung.KartenTyp, RechnungsDetail.SteuerSatz, ") + Spalten
        + Verbindung + bedingung(k, QStringLiteral("Rechnung.ZahlArt = 'KARTE'"), KeineKassenBewegung(), werte)
        + QStringLiteral("GROUP BY Rechnung.KartenTyp, RechnungsDetail.SteuerSatz "
                         "ORDER BY Rechnung.KartenTyp, RechnungsDetail.SteuerSatz;");
    vtr::db::Recordset rs = k.db.openRecordset(sql, vtr::db::RecordsetType::Snapshot, werte);

    SummenTripel &t = k.Summen.Karte;
    t = SummenTripel{};
    const QString format = ZeilenFormat(k);
    for (; !rs.eof(); rs.moveNext()) {
        // A card sale without card type (empty, blanks or none at all) is
        // listed as another credit card; a stored type is printed as stored.
        const QString typ = rs.value(QStringLiteral("KartenTyp")).toString();
        const QString text = nurLeerzeichen(typ) ? QStringLiteral("Sonstige Kreditkarte") : typ;
        DatenZeile(k, titelFormat, text + QLatin1Char(':'));
        DatenZeile(k, format,
                   QStringLiteral("  ") + SatzText(rs.value(QStringLiteral("SteuerSatz"))) + QStringLiteral("%|")
                       + zeilenBetraege(k, rs));
        addiereZeile(t, rs);
    }
    summenZeile(k, t);
    LeerZeile(k);
}

} // namespace bericht

void PrintSteuerTabelle(BerichtKontext &k, SummenArt art, const QString &titel, const QString &zahlArtBedingung,
                        const QString &zeilenBedingung)
{
    TitelZeile(k, TitelFormat(k), titel);

    QVariantList werte;
    const QString sql = QStringLiteral("SELECT RechnungsDetail.SteuerSatz, ") + Spalten + Verbindung
        + bedingung(k, zahlArtBedingung, zeilenBedingung, werte)
        + QStringLiteral("GROUP BY RechnungsDetail.SteuerSatz ORDER BY RechnungsDetail.SteuerSatz;");
    vtr::db::Recordset rs = k.db.openRecordset(sql, vtr::db::RecordsetType::Snapshot, werte);

    SummenTripel &t = SummenVon(k.Summen, art);
    t = SummenTripel{};
    const QString format = ZeilenFormat(k);
    for (; !rs.eof(); rs.moveNext()) {
        DatenZeile(k, format,
                   SatzText(rs.value(QStringLiteral("SteuerSatz"))) + QStringLiteral("%|") + zeilenBetraege(k, rs));
        addiereZeile(t, rs);
    }
    summenZeile(k, t);
    LeerZeile(k);
}
