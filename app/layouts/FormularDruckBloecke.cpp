// The page blocks of the A4 document printer, in the order they are drawn:
// letterhead and address, info field and title, positions, totals.
#include "app/core/Helpers.h"
#include "app/layouts/DruckSteuerung.h"
#include "app/layouts/FormularDruck.h"
#include "app/layouts/FormularDruckHilfe.h"
#include "platform/db/Database.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"

#include <QImage>

#include <algorithm>
#include <cmath>

using vtr::db::Recordset;
using vtr::db::RecordsetType;
using vtr::print::PrintSurface;
using vtr::proplist::PropertyList;
using vtr::text::vbFormat;

namespace formular {

// Used as a test throughout the blocks, but it has a side effect: a missing value also turns the
// mouse pointer back to normal.
bool vorhanden(const QVariant &v)
{
    if (v.isValid() && !v.isNull())
        return true;
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    return false;
}

// The value may be empty, so callers that need one check it with vorhanden; a key the layout lacks
// throws instead.
QVariant wert(const PropertyList &layout, const char *key)
{
    return GetVorlageWert(layout, QString::fromLatin1(key));
}

// Converts a layout length in centimetres to the print surface's unit. Nothing is returned for an
// empty item, so the caller can keep the current position instead of jumping to 0.
std::optional<double> cm(const PropertyList &layout, const char *key)
{
    const QVariant v = wert(layout, key);
    if (!vorhanden(v))
        return std::nullopt;
    return VorlageZahl(v) * CmFaktor;
}

bool ja(const PropertyList &layout, const char *key)
{
    return VorlageJa(wert(layout, key));
}

// A fixed locale keeps the width texts in the table formats the same whatever regional setting the
// machine has.
QLocale region()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

} // namespace formular

using namespace formular;

namespace {

// An item without a value leaves the position where the previous output ended; setzeY does the
// same for the vertical position.
void setzeX(PrintSurface &p, const PropertyList &layout, const char *key)
{
    if (const auto v = cm(layout, key))
        p.setCurrentX(*v);
}
void setzeY(PrintSurface &p, const PropertyList &layout, const char *key)
{
    if (const auto v = cm(layout, key))
        p.setCurrentY(*v);
}
// A text item printed as stored; an item without a value prints nothing.
void druckeWert(PrintSurface &p, const PropertyList &layout, const char *key)
{
    const QVariant v = wert(layout, key);
    if (vorhanden(v))
        p.text(v.toString());
}
QString textWert(const PropertyList &layout, const char *key)
{
    const QVariant v = wert(layout, key);
    return vorhanden(v) ? v.toString() : QString();
}

// One row of a table of its own: group, border, the row, group end.
void tabellenZeile(PrintSurface &p, int rahmen, const QString &format, const QString &inhalt)
{
    // A table for each row lets neighbouring rows differ in columns and border, as the totals do
    // with their two and three column formats.
    p.startTable();
    p.setTableBorder(rahmen);
    p.addTable(format, QString(), inhalt);
    p.endTable();
}

QString breite(float mm)
{
    return VorlageBreiteText(mm, region());
}

// A column of a line: Null counts as an empty text.
QString spalte(const Recordset &rs, const char *name)
{
    const QVariant v = rs.value(QString::fromLatin1(name));
    return v.isNull() ? QString() : v.toString();
}

// A money or number column as a double; nothing for Null.
std::optional<double> zahl(const Recordset &rs, const char *name)
{
    const QVariant v = rs.value(QString::fromLatin1(name));
    if (!vorhanden(v))
        return std::nullopt;
    return v.toDouble();
}

} // namespace

QString FormularBetrag(const FormularDruckSettings &s, const QVariant &betrag)
{
    return vbFormat(betrag, vtr::AmountPattern(s.VKPreisFormat, s.RoundDecimal)) + QStringLiteral(" ") + s.WaehrungsSymbol;
}

// Header lines, sender line and address window each hang on their own "_visible" item, while the
// logo is drawn whenever the layout holds a picture. The address comes from the session record, so
// the customer has to be read into it first.
void DruckeBriefkopf(FormularKopie &k)
{
    PrintSurface &p = k.p;
    const PropertyList &l = k.layout;
    const FirmaRecordType &firma = k.s.FirmaRecord;

    if (ja(l, "kopfzeile_visible")) {
        setzeX(p, l, "kopfzeile_left");
        setzeY(p, l, "kopfzeile_top");
        SetSchrift(p, wert(l, "kopfzeile_font1"));
        // Just the first header line has a doubled ampersand reduced to one: "Obst && Gemüse"
        // prints as "Obst & Gemüse".
        p.text(QString(firma.Kopf1).replace(QStringLiteral("&&"), QStringLiteral("&")) + CrLf);
        SetSchrift(p, wert(l, "kopfzeile_font"));
        for (const QString *zeile : {&firma.Kopf2, &firma.Kopf3, &firma.Kopf4, &firma.Kopf5}) {
            // Set again for each line, because the line break before it ends the indented line.
            setzeX(p, l, "kopfzeile_left");
            p.text(*zeile + CrLf);
        }
    }

    const QVariant logo = wert(l, "kopfzeile_logo");
    // A value of another type, or an empty picture, is passed over without an error.
    if (logo.metaType().id() == QMetaType::QImage && !logo.value<QImage>().isNull()) {
        const auto x = cm(l, "kopfzeile_logo_left");
        const auto y = cm(l, "kopfzeile_logo_top");
        // The logo is drawn only with both coordinates given; with one missing it is left out
        // rather than placed at 0.
        if (x && y)
            p.drawPicture(logo.value<QImage>(), *x, *y);
    }

    if (ja(l, "absenderzeile_visible")) {
        setzeX(p, l, "absenderzeile_left");
        setzeY(p, l, "absenderzeile_top");
        SetSchrift(p, wert(l, "absenderzeile_font"));
        const QVariant unterstrichen = wert(l, "absenderzeile_underline");
        // A number other than 0 turns underlining on, so 1 and -1 both count; an empty item leaves
        // the font's own setting.
        if (vorhanden(unterstrichen))
            p.setFontUnderline(VorlageZahl(unterstrichen) != 0);
        druckeWert(p, l, "absenderzeile_text");
    }

    if (ja(l, "adressfenster_visible")) {
        const SitzungRecordType &kunde = k.sitzung;
        setzeX(p, l, "adressfenster_left");
        setzeY(p, l, "adressfenster_top");
        SetSchrift(p, wert(l, "adressfenster_font"));
        p.text(kunde.Anrede + CrLf);
        setzeX(p, l, "adressfenster_left");
        p.text(kunde.Name_1 + CrLf);
        // The position is set before the test, so the street starts at the left edge whether or
        // not a second name line is printed. A blank Name_2 takes no line, which keeps the address
        // without a gap.
        setzeX(p, l, "adressfenster_left");
        if (!kunde.Name_2.trimmed().isEmpty()) {
            p.text(kunde.Name_2 + CrLf);
            setzeX(p, l, "adressfenster_left");
        }
        p.text(kunde.Strasse + CrLf);
        if (ja(l, "adressfenster_leerzeile"))
            p.text(CrLf);
        p.setFontBold(true);
        setzeX(p, l, "adressfenster_left");
        p.text(kunde.PLZ + QStringLiteral(" ") + kunde.Ort + CrLf);
        p.text(kunde.Land);
        // Turned off again because a following block whose font item is empty would go on in bold.
        p.setFontBold(false);
    }
}

// Draws the visible rows one below the other from infofeld_top, so a hidden row leaves no gap, and
// then places the document title at its own position.
void DruckeInfofeld(FormularKopie &k)
{
    PrintSurface &p = k.p;
    const PropertyList &l = k.layout;
    const SitzungRecordType &s = k.sitzung;

    setzeY(p, l, "infofeld_top");
    SetSchrift(p, wert(l, "infofeld_font"));
    p.setTextAlign(2);
    // The label column is fixed at 25 mm, aligned left, and the value column is aligned right. The
    // layout holds its width in centimetres, hence the factor 10: 4 gives "<25mm|>40mm".
    const QString format = QStringLiteral("<25mm|>")
        + VorlageBreiteText(VorlageZahl(wert(l, "infofeld_width")) * 10, region()) + QStringLiteral("mm");
    const auto zeile = [&](const QString &label, const QString &value) {
        tabellenZeile(p, 0, format, label + QStringLiteral("|") + value);
    };

    // The label is built from the document title, so a title "Angebot" gives "Angebot Nr:", and
    // changing the title changes this row as well.
    if (ja(l, "infofeld_auftragnr_visible"))
        zeile(textWert(l, "formulartitel_text") + QStringLiteral(" Nr:"), QString::number(k.ID));
    if (ja(l, "infofeld_kundennr_visible")) {
        zeile(QStringLiteral("Kunden Nr:"), s.KundenNummer);
        // Nested on purpose of the row above: the licence plate shows just when the customer
        // number is visible, and on invoices alone.
        if (k.s.ShowKundenKFZInfo && k.Kind == FormularRechnung)
            zeile(QStringLiteral("Amtl. Kennz.:"), s.Kennzeichen);
    }
    if (ja(l, "infofeld_kundenrabatt_visible"))
        zeile(QStringLiteral("Kd Rabatt:"), vbFormat(QVariant(s.Rabatt), QStringLiteral("0.0")) + QStringLiteral(" %"));
    // Vorname and Name are not among the fields leseKunde and leereKunde write, so they stay those
    // of the session whoever the customer is.
    if (ja(l, "infofeld_bearbeiter_visible"))
        zeile(QStringLiteral("Bearbeiter:"), s.Vorname + QStringLiteral(" ") + s.Name);
    if (ja(l, "infofeld_datum_visible"))
        zeile(QStringLiteral("Datum:"), vbFormat(k.Datum, QStringLiteral("dd.mm.yyyy")));
    if (ja(l, "infofeld_ust_visible"))
        zeile(textWert(l, "infofeld_ust_text"), k.s.FirmaRecord.USt);
    // Ends the right alignment of the rows before the title is placed by its left edge.
    p.setTextAlign(0);

    setzeX(p, l, "formulartitel_left");
    setzeY(p, l, "formulartitel_top");
    SetSchrift(p, wert(l, "formulartitel_font"));
    druckeWert(p, l, "formulartitel_text");
}

// Works in two passes. The first reads the lines, builds their texts and adds up the rates; the
// second prints. The split is needed because a rate's rounding difference is known only after its
// last line has been read, yet is printed in the middle of the table.
void DruckePositionen(FormularKopie &k)
{
    PrintSurface &p = k.p;
    const PropertyList &l = k.layout;
    const FormularDruckSettings &s = k.s;

    setzeY(p, l, "tabelle_top");
    SetSchrift(p, wert(l, "tabelle_font"));

    // An alias for the array in the copy, so the widths set here are the ones DruckeSummen uses to
    // line up its columns.
    float *b = k.Breite; // Bestell-Nr, Anz, Einheit, Artikelname, Einzelpreis, Steuer, Gesamtpreis
    // The one width whose key may be missing: a layout without it gets a 0 mm column instead of an
    // error, and the seven column positions stay the same.
    b[0] = l.contains(QStringLiteral("tabelle_bestellnummer_width")) ? VorlageBreiteMm(wert(l, "tabelle_bestellnummer_width"))
                                                                       : 0.0F;
    b[1] = VorlageBreiteMm(wert(l, "tabelle_anzahl_width"));
    b[2] = VorlageBreiteMm(wert(l, "tabelle_einheit_width"));
    b[4] = VorlageBreiteMm(wert(l, "tabelle_epreis_width"));
    b[5] = VorlageBreiteMm(wert(l, "tabelle_steuer_width"));
    b[6] = VorlageBreiteMm(wert(l, "tabelle_gpreis_width"));
    b[3] = VorlageBreiteMm(wert(l, "tabelle_artikelname_width"));
    // Seven columns, the first four aligned left and the last three right; each row text below has
    // to supply its cells in this order, parted by "|".
    const QString format = QStringLiteral("<") + breite(b[0]) + QStringLiteral("mm|<") + breite(b[1])
        + QStringLiteral("mm|<") + breite(b[2]) + QStringLiteral("mm|<") + breite(b[3]) + QStringLiteral("mm|>")
        + breite(b[4]) + QStringLiteral("mm|>") + breite(b[5]) + QStringLiteral("mm|>") + breite(b[6])
        + QStringLiteral("mm");

    p.setFontBold(true);
    tabellenZeile(p, 7, format,
                  QStringLiteral("Bestell-Nr|Anz|Einheit|Artikelname") + CrLf + QStringLiteral(" |Einzelpreis|")
                      + s.SteuerText + QStringLiteral("|Gesamtpreis"));
    p.setFontBold(false);

    // Lines with exactly this article number are treated as vouchers: their SNNummer gets another
    // label, and their LangText is printed whatever the layout says.
    const QString gutschein = QStringLiteral("401-Gutschein");
    // The same pattern FormularBetrag uses, so line totals and document totals show the same
    // decimals.
    const QString summenMuster = vtr::AmountPattern(s.VKPreisFormat, s.RoundDecimal);
    // Per rate the document's figures are the receipt's: gross the sum of
    // the booked line amounts (count x charged gross price, rounded to the
    // amount's decimals), net gross / (1 + rate) rounded, tax gross - net.
    // A net document prints each position's net unit price (its charged
    // gross price / (1 + rate), four decimals) and count x that; where a
    // rate's positions miss its net by rounding, a line of its own under the
    // rate's last position states the difference.
    const int dezimalen = vtr::AmountDecimals(s.DecimalStellen, s.RoundDecimal);
    const QString nettoPreisFormat = QStringLiteral("###0.0000");
    k.Summen = vtr::RateSums(dezimalen);

    struct Zeile {
        QString vorPreis; // order number, count, unit, article text
        QString preisText, summeText, satzText;
        double satz = 0;
        // Stays empty on a gross document and on a line without price or count.
        std::optional<vtr::Currency> netto; // the net position
    };
    struct Satz {
        double satz = 0;
        vtr::Currency netto; // its net positions
        // An index into zeilen, which the printing pass compares with its own counter.
        size_t letzte = 0;   // its last position
    };
    std::vector<Zeile> zeilen;
    std::vector<Satz> saetze;

    Recordset rs = k.db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE %2=?;").arg(k.DetailTabelle, k.IdSpalte),
                                      RecordsetType::Dynaset, {k.ID});
    while (!rs.eof()) {
        const QString bestellNummer = spalte(rs, "BestellNummer");
        const QString artikelNummer = spalte(rs, "ArtikelNummer");
        // Two quantities are in play: Buchungs_Menge multiplies the price, while Menge is printed
        // with the unit and serves the volume price.
        const auto anzahl = zahl(rs, "Buchungs_Menge");
        const auto brutto = zahl(rs, "VKPreis_Brutto");
        const auto satz = zahl(rs, "SteuerSatz");
        const auto menge = zahl(rs, "Menge");
        // A line without a tax rate is summed under 0 percent.
        const double rate = satz.value_or(0);
        QString artikel = spalte(rs, "ArtikelName");
        QString preisInfo = spalte(rs, "PreisInfo").trimmed();
        // A volume-priced line prints its quantity and the price per unit it
        // was charged at, net on a net document ("0,350 kg × 17,91 €/kg").
        std::optional<vtr::Currency> nettoStueck; // a net piece price told from it
        // A stored price info that is no volume price, a missing quantity or price, or a quantity
        // of 0 skips this block, and the text is printed as stored.
        if (const auto liste = vtr::ParseVolumePrice(preisInfo); liste && menge && brutto && *menge != 0) {
            // The column is tested first, so a line table that lacks it counts as an amount of 0
            // instead of raising an error.
            const auto geld = [&rs](const QString &spalte) {
                return rs.hasField(spalte) ? rs.currency(spalte) : vtr::Currency();
            };
            if (const auto preis = vtr::ChargedVolumePrice(*liste, *menge, vtr::Currency::fromDouble(*brutto),
                                                           geld(QStringLiteral("VKPreisOrg")), s.DecimalStellen,
                                                           vtr::VolumePieceDecimals(s.DecimalStellen, dezimalen),
                                                           geld(QStringLiteral("VKPreisEinheit")))) {
                if (s.PrintBruttoToFormular) {
                    preisInfo = vtr::VolumeLineText(*menge, *preis, *liste, s.VKPreisFormat, s.WaehrungsSymbol);
                } else {
                    const vtr::Currency proEinheit = vtr::NetOfGross(*preis, rate, 4);
                    preisInfo = vtr::VolumeLineText(*menge, proEinheit, *liste, nettoPreisFormat, s.WaehrungsSymbol);
                    // Computed from the rounded unit price that is printed, so a reader can
                    // recalculate the line. For 17.91 gross per kg at 7 percent, the net is
                    // 16.7383 per kg, and 0.350 kg of it gives 5.8584, with the price stated for
                    // one kg.
                    nettoStueck = vtr::VolumePiecePrice(*menge, proEinheit, liste->Basis, 4);
                }
            }
        }
        if (!preisInfo.isEmpty())
            artikel += CrLf + preisInfo;
        if (s.PrintSpecialBon)
            artikel += QStringLiteral(" ") + spalte(rs, "Zusatz1") + CrLf + QStringLiteral("ArtNr. ") + artikelNummer;
        if (s.Torvik)
            artikel += CrLf + QStringLiteral("Verkäufer Nr:") + bestellNummer;
        if (s.PrintZusatzInfo)
            artikel += QStringLiteral(" ") + spalte(rs, "Zusatz1") + QStringLiteral(" ") + spalte(rs, "Zusatz2");
        const QString sn = spalte(rs, "SNNummer");
        // Trimming serves just the test for an empty number; the number itself is printed as
        // stored.
        if (!sn.trimmed().isEmpty())
            artikel += CrLf + (artikelNummer == gutschein ? QStringLiteral("Gutschein Nr.: ") : QStringLiteral("SN: ")) + sn;
        const QString langText = spalte(rs, "LangText");
        if (artikelNummer == gutschein)
            artikel += CrLf + langText;
        // Vouchers are left out here because their text was added just above and would otherwise
        // appear twice.
        if (ja(l, "tabelle_printlangtext") && !langText.trimmed().isEmpty() && artikelNummer != gutschein)
            artikel += CrLf + langText;

        Zeile z;
        z.satz = rate;
        z.satzText = vbFormat(rs.value(QStringLiteral("SteuerSatz")), QStringLiteral("0.0"));
        // Holds the first four cells without a closing "|"; the printing pass adds that together
        // with the price cells.
        z.vorPreis = bestellNummer + QStringLiteral("|") + vbFormat(rs.value(QStringLiteral("Buchungs_Menge")))
            + QStringLiteral("|") + vbFormat(rs.value(QStringLiteral("Menge"))) + QStringLiteral(" ")
            + spalte(rs, "Einheit") + QStringLiteral("|") + artikel;
        // A line without a price adds nothing to the sums, and its two amount cells show just the
        // currency symbol.
        if (brutto) {
            const vtr::Currency bruttoPreis = vtr::Currency::fromDouble(*brutto);
            // The gross amount is summed on net documents too, since net and tax of a rate are
            // derived from its gross and not from the printed net positions.
            if (anzahl)
                k.Summen.addGross(rate, vtr::LineAmount(*anzahl, bruttoPreis, dezimalen));
            if (s.PrintBruttoToFormular) {
                z.preisText = vbFormat(bruttoPreis, s.VKPreisFormat);
                if (anzahl)
                    z.summeText = vbFormat(vtr::LineAmount(*anzahl, bruttoPreis, dezimalen), summenMuster);
            } else {
                const vtr::Currency nettoPreis = nettoStueck ? *nettoStueck : vtr::NetOfGross(bruttoPreis, rate, 4);
                z.preisText = vbFormat(nettoPreis, nettoPreisFormat);
                if (anzahl) {
                    // Multiplies the unit price already rounded to four decimals, so the printed
                    // figures agree: 3 pieces at 0.99 gross and 19 percent are 3 x 0.8319 =
                    // 2.4957, printed as 2.50.
                    z.netto = vtr::LineAmount(*anzahl, nettoPreis, dezimalen);
                    z.summeText = vbFormat(*z.netto, summenMuster);
                }
            }
        }
        // Rates are doubles, so they are matched within a small tolerance; the same tolerance is
        // used when the rows of RateSums are looked up below.
        auto it = std::find_if(saetze.begin(), saetze.end(),
                               [&](const Satz &x) { return std::fabs(x.satz - rate) < 1e-9; });
        if (it == saetze.end())
            it = saetze.insert(saetze.end(), Satz{rate, {}, 0});
        // Taken before push_back, so the size is this line's index. Later lines of the same rate
        // overwrite it, which leaves the index of the last one.
        it->letzte = zeilen.size();
        if (z.netto)
            it->netto += *z.netto;
        zeilen.push_back(std::move(z));
        rs.moveNext();
    }
    rs.close();

    // Read after the loop, when the rates have their full sums.
    const std::vector<vtr::RateRow> raten = k.Summen.rows();
    for (size_t i = 0; i < zeilen.size(); ++i) {
        const Zeile &z = zeilen[i];
        tabellenZeile(p, 7, format,
                      z.vorPreis + QStringLiteral("|") + z.preisText + QStringLiteral(" ") + s.WaehrungsSymbol
                          + QStringLiteral("|") + z.satzText + QStringLiteral(" %|") + z.summeText
                          + QStringLiteral(" ") + s.WaehrungsSymbol);
        // Gross documents have no net positions to compare, so they get no difference rows.
        if (s.PrintBruttoToFormular)
            continue;
        for (const Satz &x : saetze) {
            if (x.letzte != i)
                continue;
            // Example at 19 percent: three separate lines of one piece at 0.99 gross are printed
            // with 0.83 net each, together 2.49. The rate's gross 2.97 gives 2.50 net, so a row of
            // 0.01 follows the third line. When both nets are equal, no row is printed.
            for (const vtr::RateRow &r : raten)
                if (std::fabs(r.SteuerSatz - x.satz) < 1e-9 && r.Netto != x.netto)
                    tabellenZeile(p, 7, format,
                                  QStringLiteral("|||Rundungsdifferenz||") + z.satzText + QStringLiteral(" %|")
                                      + vbFormat(r.Netto - x.netto, summenMuster) + QStringLiteral(" ")
                                      + s.WaehrungsSymbol);
        }
    }
}

// Needs the sums and widths of DruckePositionen from the same copy. Besides drawing, it settles
// the closing text, which may open a dialog and end the print.
bool DruckeSummen(FormularKopie &k)
{
    PrintSurface &p = k.p;
    const PropertyList &l = k.layout;
    const FormularDruckSettings &s = k.s;
    const float *b = k.Breite;

    // Adds up the widths of the positions table so that the amounts stand under its last column.
    // With widths of 20, 10, 15, 80, 25, 15 and 25 mm this format is 165 and 25 mm, and the
    // three-column one is 125, 40 and 25 mm.
    const QString zweiSpalten = QStringLiteral("<") + breite(b[0] + b[1] + b[3] + b[2] + b[4] + b[5])
        + QStringLiteral("mm|>") + breite(b[6]) + QStringLiteral("mm");
    const QString dreiSpalten = QStringLiteral("<") + breite(b[0] + b[1] + b[3] + b[2]) + QStringLiteral("mm|>")
        + breite(b[4] + b[5]) + QStringLiteral("mm|>") + breite(b[6]) + QStringLiteral("mm");
    // Per rate net plus tax is the rate's gross, the rates' gross add up to
    // the grand total and their nets to the net total (vtr::RateSums). The
    // grand total, gross or net document, is the total stored with it,
    // which its writer made the sum of these lines.
    const vtr::RateSums &summen = k.Summen;
    const QString netto = FormularBetrag(s, QVariant::fromValue(summen.netto()));

    if (s.PrintBruttoToFormular)
        tabellenZeile(p, 7, zweiSpalten,
                      QStringLiteral(" ") + CrLf + QStringLiteral("Zwischensumme Brutto|") + CrLf
                          + FormularBetrag(s, QVariant::fromValue(summen.brutto())));
    else
        tabellenZeile(p, 7, zweiSpalten,
                      QStringLiteral(" ") + CrLf + QStringLiteral("Zwischensumme Netto|") + CrLf + netto);
    tabellenZeile(p, 7, zweiSpalten,
                  QStringLiteral("Gesamt Netto") + CrLf + QStringLiteral(" |") + netto + CrLf + QStringLiteral(" "));

    for (const vtr::RateRow &row : summen.rows()) {
        // A rate of 0 percent gets a tax row just when PrintSteuerNull is on; its net is part of
        // the net total either way.
        if (row.SteuerSatz != 0 || s.PrintSteuerNull)
            tabellenZeile(p, 7, dreiSpalten,
                          QStringLiteral("zzgl. ") + vbFormat(QVariant(row.SteuerSatz), QStringLiteral("0.0"))
                              + QStringLiteral(" % ") + s.SteuerText + QStringLiteral(" auf|")
                              + FormularBetrag(s, QVariant::fromValue(row.Netto)) + QStringLiteral("|")
                              + FormularBetrag(s, QVariant::fromValue(row.Steuer)));
    }

    const QVariant gesamt = k.Betrag_Gesamt;
    p.setFontBold(true);
    // Without a stored total the row is left out; the sum of the lines is not printed in its
    // place.
    if (vorhanden(gesamt))
        tabellenZeile(p, 7, zweiSpalten,
                      QStringLiteral(" ") + CrLf + QStringLiteral("Gesamtbetrag| ") + CrLf + FormularBetrag(s, gesamt));
    p.setFontBold(false);

    p.text(QStringLiteral(" ") + CrLf + CrLf);

    SetSchrift(p, wert(l, "schlusstext_font"));
    const int ausrichtung = VorlageAusrichtung(wert(l, "schlusstext_align"));
    // A negative result means the layout sets no alignment, and the current one stays.
    if (ausrichtung >= 0)
        p.setTextAlign(ausrichtung);

    QString schluss;
    if (k.Kind == FormularRechnung) {
        // The invoice's own additional text goes above the closing text and is printed
        // independently of the dialog's answer.
        const QString zusatz = k.Zusatz.isNull() ? QString() : k.Zusatz.toString();
        if (!zusatz.trimmed().isEmpty())
            p.text(zusatz + CrLf + CrLf);
    }
    if (k.Kind == FormularRechnung && s.AskSchlussText) {
        // The dialog waits for the user, so the pointer is normal while it is open and an
        // hourglass again afterwards.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        // Starts with choice 1, so without a dialog the layout's closing text is printed.
        RechnungsVorlageRecordType wahl{1, QString()};
        if (s.SchlussTextDialog)
            wahl = s.SchlussTextDialog(k.owner);
        vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
        if (wahl.Auswahl == 0) {
            // The job is dropped here, not in the caller, which just stops on false.
            p.abortDoc();
            vtr::ui::setPointer(vtr::ui::Pointer::Normal);
            return false;
        }
        // A choice other than 0 and 1 takes the text from the dialog, even an empty one.
        schluss = wahl.Auswahl == 1 ? textWert(l, "schlusstext_text") : wahl.Text;
    } else {
        schluss = textWert(l, "schlusstext_text");
    }
    const QDate datum = k.Datum.toDate();
    // A missing total counts as 0 in the placeholders, although the total row above is then left
    // out.
    const vtr::Currency summe = gesamt.isValid() ? gesamt.value<vtr::Currency>() : vtr::Currency();
    // Placeholders are replaced in the dialog's text as well as in the layout's.
    p.text(ReplacePlaceholders(schluss, datum, summe, s.WaehrungsSymbol));
    return true;
}
