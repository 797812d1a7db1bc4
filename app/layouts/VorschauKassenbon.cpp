// The sample till receipt of the receipt layout, drawn as the receipt print
// lays out a sale, with fixed sample contents.
#include "app/core/Helpers.h"
#include "app/layouts/DruckSteuerung.h"
#include "app/layouts/Vorlagen.h"
#include "app/layouts/VorlagenDruck.h"
#include "app/layouts/Vorschau.h"
#include "platform/base/AppError.h"
#include "platform/base/Currency.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"

#include <QFont>
#include <QImage>

using vtr::proplist::PropertyList;
using vorlagendruck::wert;
using vorlagendruck::ja;
using vorlagendruck::ausrichten;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Turns a layout length into surface units. CmFaktor is a global that the caller sets before
// drawing: with 544, a length of 1.5 becomes 816.
double cm(const PropertyList &s, const char *key) { return vorlagendruck::laenge(s, key) * CmFaktor; }

// The opening the receipt and the voucher share: page, font, logo, company
// header, and the alignment back to the left.
void bonKopf(const PropertyList &s, vtr::print::PrintSurface &p, const VorschauDaten &d, bool &printerFont)
{
    // Written to the caller's variable before anything else, since the later steps here and in the
    // calling drawing function branch on it.
    printerFont = ja(s, "page_useprinterfont");
    p.setDevice(d.Drucker);
    p.setZoom(100);
    RichteVorlagenSeiteEin(p, s);
    p.startDoc();

    if (!printerFont) {
        // Puts the surface on the default font first, so a page_font of the wrong type does not
        // leave the font of an earlier drawing in place when the check below throws.
        p.setFont(QFont());
        const QVariant f = wert(s, "page_font");
        if (f.typeId() != QMetaType::QFont)
            throw vtr::AppError(vtr::err::TypeMismatch, QStringLiteral("frmFormularEdit"),
                                QStringLiteral("Typen unverträglich"));
        p.setFont(f.value<QFont>());
    } else {
        p.setFontName(wert(s, "page_fontname").toString());
        p.setFontSize(VorlageZahl(wert(s, "page_fontsize")));
    }

    if (!printerFont) {
        // The logo is optional: a value that is no image, or a null image, is skipped without an
        // error, unlike a wrong page_font. With a printer font no logo is drawn at all.
        const QVariant logo = wert(s, "kopfzeile_logo");
        if (logo.typeId() == QMetaType::QImage && !logo.value<QImage>().isNull())
            p.drawPicture(logo.value<QImage>(), cm(s, "kopfzeile_logo_left"), cm(s, "kopfzeile_logo_top"));
    }

    if (ja(s, "kopfzeile_visible")) {
        p.setCurrentY(cm(s, "kopfzeile_top"));
        p.text(QStringLiteral(" ") + CrLf);
        ausrichten(p, s, "kopfzeile_align");
        if (!printerFont)
            p.setFontBold(true);
        p.text(d.FirmaRecord.Kopf1 + CrLf);
        if (!printerFont)
            p.setFontBold(false);
        // Empty header lines are printed too, so the header has the same number of lines whatever
        // the company record holds. The loop goes over pointers to avoid copying the strings.
        for (const QString *zeile : {&d.FirmaRecord.Kopf2, &d.FirmaRecord.Kopf3, &d.FirmaRecord.Kopf4,
                                     &d.FirmaRecord.Kopf5})
            p.text(*zeile + CrLf);
    }
    p.setTextAlign(0);
}

// Draws one table, in practice a single row, so that neighbouring rows can differ in border and
// column format.
void tabelle(vtr::print::PrintSurface &p, int rand, const QString &format, const QString &body)
{
    p.startTable();
    p.setTableBorder(rand);
    p.addTable(format, QString(), body);
    p.endTable();
}

// The info field; the voucher has no customer rows.
void infofeld(const PropertyList &s, vtr::print::PrintSurface &p, const VorschauDaten &d, bool kundenZeilen)
{
    p.setCurrentY(cm(s, "infofeld_top"));
    ausrichten(p, s, "infofeld_align");
    // The layout width is multiplied by 10 to get millimetres, so 3.5 becomes 35. The label column
    // is fixed at 25 mm and does not count towards that width.
    const QString infoFormat = QStringLiteral("<25mm|>")
        + VorlageBreiteText(VorlageZahl(wert(s, "infofeld_width")) * 10) + QStringLiteral("mm");
    if (ja(s, "infofeld_auftragnr_visible"))
        tabelle(p, 3, infoFormat, wert(s, "formulartitel_text").toString() + QStringLiteral(" Nr:|12345"));
    // kundenZeilen is tested first, so for a voucher the layout is not even asked for the customer
    // keys.
    if (kundenZeilen && ja(s, "infofeld_kundennr_visible"))
        tabelle(p, 3, infoFormat, QStringLiteral("Kunden Nr:|12345"));
    if (kundenZeilen && ja(s, "infofeld_kundenrabatt_visible"))
        tabelle(p, 3, infoFormat, QStringLiteral("Kd Rabatt:|10,0 %"));
    if (ja(s, "infofeld_bearbeiter_visible"))
        tabelle(p, 3, infoFormat, QStringLiteral("Bearbeiter:|Erika Musterfrau"));
    if (ja(s, "infofeld_datum_visible"))
        tabelle(p, 3, infoFormat, QStringLiteral("Datum:|") + d.Heute.toString(QStringLiteral("dd.MM.yyyy")));
    if (ja(s, "infofeld_ust_visible"))
        tabelle(p, 3, infoFormat, wert(s, "infofeld_ust_text").toString() + QStringLiteral("|DE 1234567890"));
}

// The closing text with the sample amount, then the alignment back to the left.
void schlusstext(const PropertyList &s, vtr::print::PrintSurface &p, const VorschauDaten &d)
{
    ausrichten(p, s, "schlusstext_align");
    // The amount equals the "Summe" row of the sample receipt and has to be changed together with
    // it.
    p.text(ReplacePlaceholders(wert(s, "schlusstext_text").toString(), d.Heute, vtr::Currency::fromDouble(99.90),
                               d.WaehrungsSymbol));
    p.setTextAlign(0);
    // Ends the document that bonKopf started, so schlusstext has to be the last drawing step.
    p.endDoc();
}

} // namespace

// Draws the receipt from top to bottom: shared opening, info field, article table, totals, tax
// summary, closing text. Every table width derives from the same four article columns, so the
// blocks keep a common right edge when a width changes in the layout.
void ZeichneKassenbonVorschau(const PropertyList &s, vtr::print::PrintSurface &p, const VorschauDaten &d,
                              bool &printerFont)
{
    using vorschau::betrag;
    using vorschau::breite;
    using vorschau::summe;
    bonKopf(s, p, d, printerFont);
    infofeld(s, p, d, true);
    // Hides the function of the same name to save passing the surface; the leading "::" is needed,
    // or the lambda would name itself.
    auto tabelle = [&](int rand, const QString &format, const QString &body) { ::tabelle(p, rand, format, body); };

    // article table
    p.setCurrentY(cm(s, "tabelle_top"));
    const int A = breite(s, "tabelle_anzahl_width");
    const int S = breite(s, "tabelle_steuer_width");
    const int G = breite(s, "tabelle_gpreis_width");
    const int N = breite(s, "tabelle_artikelname_width");
    const auto mm = [](int v) { return QString::number(v) + QStringLiteral("mm"); };
    const QString spalten = QStringLiteral("<") + mm(A) + QStringLiteral("|<") + mm(N) + QStringLiteral("|>") + mm(S)
        + QStringLiteral("|>") + mm(G);
    tabelle(1, spalten, QStringLiteral("Anz|Artikelname|") + d.SteuerText + QStringLiteral("|G-Preis"));
    // The long text starts with CR LF inside the article-name cell, which puts it on a second line
    // there without adding a table row. When switched off, the cell holds the name alone.
    const QString lang = ja(s, "tabelle_printlangtext") ? CrLf + QStringLiteral("Langtext zum Musterartikel") : QString();
    tabelle(3, spalten, QStringLiteral("1|Musterartikel") + lang + QStringLiteral("|16,0|") + betrag(99.9));
    p.text(QStringLiteral(" ") + CrLf);

    // totals
    const QString zwei = QStringLiteral("<") + mm(summe({A, N})) + QStringLiteral("|>") + mm(summe({G, S}));
    if (!printerFont)
        p.setFontBold(true);
    tabelle(2, zwei, QStringLiteral("Summe|") + betrag(99.9));
    if (!printerFont)
        p.setFontBold(false);
    tabelle(3, zwei, QStringLiteral("Zahlart|") + betrag(100));
    // The change follows from the two rows above: 100,00 paid less 99,90 is 0,10.
    tabelle(3, zwei, QStringLiteral("Rückgeld|") + betrag(0.1));
    p.text(QStringLiteral(" ") + CrLf);

    // tax summary
    tabelle(1, QStringLiteral("<") + mm(summe({A, N, G, S})), QStringLiteral("Enthaltene ") + d.SteuerText);
    // The corrections -20, 12 and 8 cancel out, so three columns fill the width of four. Widths of
    // 10, 40, 12 and 18 give 30, 24 and 26, in both cases 80. The first two columns must together
    // exceed 20, or the first width is no longer positive.
    const QString drei = QStringLiteral("<") + mm(summe({A, N, -20})) + QStringLiteral("|>") + mm(summe({S, 12}))
        + QStringLiteral("|>") + mm(summe({G, 8}));
    // Tax and net add up to the total: 13,78 and 86,12 give 99,90, and 16 % of 86,12 is 13,78
    // rounded.
    tabelle(3, drei, QStringLiteral("16,0 %|") + betrag(13.78) + QStringLiteral("|") + betrag(86.12));
    // The empty middle cell keeps the net amount in the third column, below the one above.
    tabelle(3, drei, QStringLiteral("Netto||") + betrag(86.12));
    p.text(QStringLiteral(" ") + CrLf + CrLf);

    schlusstext(s, p, d);
}

// Shares opening, info field and closing text with the receipt, but draws a title and the voucher
// value in place of the tables.
void ZeichneGutscheinVorschau(const PropertyList &s, vtr::print::PrintSurface &p, const VorschauDaten &d,
                              bool &printerFont)
{
    bonKopf(s, p, d, printerFont);
    infofeld(s, p, d, false);
    p.setTextAlign(1);
    p.text(QStringLiteral(" ") + CrLf + CrLf);
    // Remembers the page font size, because title and voucher text each set their own and the
    // closing text needs the original back.
    const double groesse = p.fontSize();
    if (!printerFont) {
        p.setFontSize(VorlageZahl(wert(s, "formulartitel_fontsize")));
        p.setFontBold(true);
    }
    p.text(wert(s, "formulartitel_text").toString() + QStringLiteral(" - Nr.1") + CrLf + CrLf);
    if (!printerFont) {
        p.setFontSize(groesse);
        p.setFontBold(false);
        p.setFontSize(VorlageZahl(wert(s, "gutschein_fontsize")));
        p.setFontBold(true);
    }
    p.text(QStringLiteral("Warengutschein") + CrLf);
    p.text(QStringLiteral("im Wert von: 20,00 €"));
    p.text(QStringLiteral(" ") + CrLf + CrLf);
    // schlusstext sets no font itself, so weight and size have to be restored before it runs.
    if (!printerFont) {
        p.setFontBold(false);
        p.setFontSize(groesse);
    }
    schlusstext(s, p, d);
}
