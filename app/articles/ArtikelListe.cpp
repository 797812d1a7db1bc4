/*
 * Turns an article into the 17 text cells of a list row and supplies the matching titles and
 * alignment. All of them share one column numbering, 0 to 16, so a column added or moved must be
 * changed in each place. One row builder reads a query row and skips Null columns, the other takes
 * a filled record; both send prices through `ArtikelPreisText` with the net switches and formats
 * from `G()`.
 */
#include "app/articles/ArtikelListe.h"

#include "platform/db/Recordset.h"
#include "platform/text/VbFormat.h"

namespace {

QString plain(double value)
{
    return vtr::text::vbFormat(QVariant(value));
}

} // namespace

QStringList ArtikelSpaltenTitel()
{
    const GlobalData &g = G();
    // The settings change titles only: columns 3 and 4 hold `Zusatz1` and `Zusatz2` under either
    // name.
    return {QStringLiteral("Artikel-Nr"),
            QStringLiteral("Warengruppe"),
            QStringLiteral("Artikelname"),
            g.PrintSpecialBon ? QStringLiteral("Größe") : QStringLiteral("Zusatz 1"),
            g.PrintSpecialBon ? QStringLiteral("Liefertermin") : QStringLiteral("Zusatz 2"),
            QStringLiteral("Freifeld"),
            QStringLiteral("Einheit"),
            QStringLiteral("Steuersatz"),
            g.Torvik ? QStringLiteral("Gebotspreis") : QStringLiteral("VK Preis 1"),
            QStringLiteral("VK Preis 2"),
            QStringLiteral("VK Preis 3"),
            QStringLiteral("Soll Bestand"),
            QStringLiteral("Ist Bestand"),
            QStringLiteral("Lieferant"),
            QStringLiteral("EK Preis"),
            g.Torvik ? QStringLiteral("Verkäufer-Nr") : QStringLiteral("Bestell-Nr"),
            QStringLiteral("Langtext")};
}

bool ArtikelSpalteRechts(int c)
{
    // Columns 6 to 12 are quantity, tax rate, three sales prices and two stock figures. 14 is the
    // purchase price, cut off from them by the supplier's name in 13.
    return (c >= 6 && c <= 12) || c == 14;
}

QString ArtikelPreisText(double gross, double steuerSatz, bool netto, const QString &format)
{
    if (!netto)
        return vtr::text::vbFormat(vtr::Currency::fromDouble(gross), format);
    // Takes the tax out of a gross price: 119 at a rate of 19 is divided by 1.19 and gives 100. A
    // rate of 0 divides by 1 and leaves the price as it is.
    return vtr::text::vbFormat(QVariant(gross / (steuerSatz / 100.0 + 1.0)), format);
}

ArtikelZeile ArtikelZeileAus(const vtr::db::Recordset &rs, LieferantSpalten lieferant, const QString &lieferantName)
{
    const GlobalData &g = G();
    ArtikelZeile z;
    auto has = [&rs](const char *f) { return !rs.isNull(QString::fromLatin1(f)); };
    auto text = [&rs](const char *f) { return rs.text(QString::fromLatin1(f)); };
    auto num = [&rs](const char *f) { return rs.value(QString::fromLatin1(f)).toDouble(); };
    z[0] = text("Nummer");
    z[1] = text("WarenGruppe");
    z[2] = text("Name");
    z[3] = text("Zusatz1");
    z[4] = text("Zusatz2");
    z[5] = text("FreiFeld");
    const QString einheit = text("Einheit");
    if (has("Menge"))
        z[6] = plain(num("Menge")) + QLatin1Char(' ') + einheit;
    // A Null rate reads as 0 in `steuer`, so this flag is what tells it from a real rate of 0.
    // Without a rate no net price can be worked out, and the price cells then stay empty; gross
    // prices are shown all the same.
    const bool rate = has("SteuerSatz");
    const double steuer = num("SteuerSatz");
    if (rate)
        z[7] = vtr::text::vbFormat(QVariant(steuer), QStringLiteral("0.0")) + QStringLiteral(" %");
    const char *vk[] = {"VKPreis", "VKPreis2", "VKPreis3"};
    for (int i = 0; i < 3; ++i)
        if (has(vk[i]) && (rate || !g.VKPreisNettoAngabe))
            z[8 + i] = ArtikelPreisText(num(vk[i]), steuer, g.VKPreisNettoAngabe, g.VKPreisFormat);
    if (has("SollBestand"))
        z[11] = plain(num("SollBestand")) + QLatin1Char(' ') + einheit;
    if (has("IstBestand"))
        z[12] = plain(num("IstBestand")) + QLatin1Char(' ') + einheit;
    // With a supplier the price comes from `LiefEKPreis`, so a query used in those modes must
    // supply that column.
    const char *ek = lieferant == LieferantSpalten::Keine ? "EKPreis" : "LiefEKPreis";
    if (has(ek) && (rate || !g.EKPreisNettoAngabe))
        z[14] = ArtikelPreisText(num(ek), steuer, g.EKPreisNettoAngabe, g.EKPreisFormat);
    // Only the mode without a supplier fills the long text in column 16. The supplier's name comes
    // from the argument in one mode and from the row itself in the other.
    switch (lieferant) {
    case LieferantSpalten::Keine:
        z[13] = z[15] = QStringLiteral("/");
        z[16] = text("LangText");
        break;
    case LieferantSpalten::Lieferant:
        z[13] = lieferantName;
        z[15] = text("BestellNummer");
        break;
    case LieferantSpalten::Bestellung:
        z[13] = text("Lieferant");
        z[15] = text("BestellNummer");
        break;
    }
    return z;
}

// Works without Null checks, so amounts and prices of 0 are printed as well, where the query
// version leaves a cell empty for Null.
ArtikelZeile ArtikelZeileAus(const ArtikelRecordType &a)
{
    const GlobalData &g = G();
    ArtikelZeile z;
    const double steuer = a.SteuerSatz.toDouble();
    z[0] = a.Nummer;
    z[1] = a.WarenGruppe;
    z[2] = a.Name;
    z[3] = a.Zusatz1;
    z[4] = a.Zusatz2;
    z[5] = a.FreiFeld;
    z[6] = plain(a.Menge) + QLatin1Char(' ') + a.Einheit;
    z[7] = vtr::text::vbFormat(QVariant(steuer), QStringLiteral("0.0")) + QStringLiteral(" %");
    const vtr::Currency vk[] = {a.VKPreis, a.VKPreis2, a.VKPreis3};
    for (int i = 0; i < 3; ++i)
        z[8 + i] = ArtikelPreisText(vk[i].toDouble(), steuer, g.VKPreisNettoAngabe, g.VKPreisFormat);
    z[11] = plain(a.SollBestand) + QLatin1Char(' ') + a.Einheit;
    z[12] = plain(a.IstBestand) + QLatin1Char(' ') + a.Einheit;
    // Matches the query version without a supplier, except that column 16 is not filled here.
    z[13] = z[15] = QStringLiteral("/");
    z[14] = ArtikelPreisText(a.EKPreis.toDouble(), steuer, g.EKPreisNettoAngabe, g.EKPreisFormat);
    return z;
}
