// The sample closing report of the closing-report layout: title block,
// goods groups, the tax table of each payment kind and the cash count, with
// fixed sample figures.
#include "app/layouts/DruckSteuerung.h"
#include "app/layouts/Vorlagen.h"
#include "app/layouts/VorlagenDruck.h"
#include "app/layouts/Vorschau.h"
#include "platform/base/AppError.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"

#include <QFont>

using vtr::proplist::PropertyList;
using vorlagendruck::wert;

namespace {

const QString CrLf = QStringLiteral("\r\n");

} // namespace

// Column widths are read before the surface is touched; everything from the title to the last
// payment kind is then drawn between startDoc and endDoc. printerFont is the caller's variable: it
// is set first and decides both where the font comes from and whether bold is used.
void ZeichneKassenabschlussVorschau(const PropertyList &s, vtr::print::PrintSurface &p, const VorschauDaten &d,
                                    bool &printerFont)
{
    using vorschau::breite;
    using vorschau::summe;

    printerFont = VorlageJa(wert(s, "page_useprinterfont"));
    const int N = breite(s, "table_warengruppe_name");
    const int S = breite(s, "table_warengruppe_summe");
    const int T = breite(s, "table_steuer");
    const int E = breite(s, "table_netto");
    const int U = breite(s, "table_ust");
    const int B = breite(s, "table_brutto");
    const auto mm = [](int v) { return QString::number(v) + QStringLiteral("mm"); };
    const QString gruppenKopf = QStringLiteral("<") + mm(summe({N, S}));
    // In a format "<" aligns a column left, ">" aligns it right and "|" divides columns: widths of
    // 50 and 20 give "<50mm|>20mm". The heading format above has a single cell of both widths
    // together, so it spans the two columns.
    const QString gruppenZeile = QStringLiteral("<") + mm(N) + QStringLiteral("|>") + mm(S);
    const QString blockKopf = QStringLiteral("<") + mm(summe({T, E, U, B}));
    const QString steuerZeile = QStringLiteral("<") + mm(T) + QStringLiteral("|>") + mm(E) + QStringLiteral("|>")
        + mm(U) + QStringLiteral("|>") + mm(B);
    // Joins the four tax columns in pairs, which makes the cash count as wide as the tax tables
    // around it.
    const QString kassenZeile = QStringLiteral("<") + mm(summe({T, E})) + QStringLiteral("|>") + mm(summe({U, B}));

    p.setDevice(d.Drucker);
    p.setZoom(100);
    RichteVorlagenSeiteEin(p, s);
    p.startDoc();

    if (printerFont) {
        p.setFontName(wert(s, "page_fontname").toString());
        p.setFontSize(VorlageZahl(wert(s, "page_fontsize")));
    } else {
        const QVariant f = wert(s, "page_font");
        // The type is tested by hand because value<QFont>() reports no mismatch; it would quietly
        // hand back some other font.
        if (f.typeId() != QMetaType::QFont)
            throw vtr::AppError(vtr::err::TypeMismatch, QStringLiteral("frmFormularEdit"),
                                QStringLiteral("Typen unverträglich"));
        p.setFont(f.value<QFont>());
    }
    // With a printer font the weight is left alone, so callers can switch bold on and off without
    // asking.
    const auto fett = [&](bool an) {
        if (!printerFont)
            p.setFontBold(an);
    };
    // A row is a table of its own, which lets neighbouring rows have different borders.
    const auto tabelle = [&](int rand, const QString &format, const QString &body) {
        p.startTable();
        p.setTableBorder(rand);
        p.addTable(format, QString(), body);
        p.endTable();
    };
    const QString absatz = QStringLiteral(" ") + CrLf + CrLf;

    p.text(QStringLiteral(" ") + CrLf);
    const int align = VorlageAusrichtung(wert(s, "page_align"));
    // A negative value leaves the alignment of the surface as it is.
    if (align >= 0)
        p.setTextAlign(align);
    fett(true);
    p.text(QStringLiteral("Kassenabschluss") + CrLf);
    fett(false);
    p.text(QStringLiteral("Benutzername") + CrLf);
    p.text(d.Heute.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
           + d.Jetzt.toString(QStringLiteral("HH:mm")) + CrLf + CrLf);

    if (VorlageJa(wert(s, "table_warengruppe_visible"))) {
        fett(true);
        tabelle(1, gruppenKopf, QStringLiteral("Warengruppen:"));
        fett(false);
        tabelle(0, gruppenZeile, QStringLiteral("AfG|10,00 €"));
        tabelle(0, gruppenZeile, QStringLiteral("Backwaren|43,00 €"));
        p.text(absatz);
    }

    const auto zahlart = [&](const QString &titel) {
        fett(true);
        tabelle(1, blockKopf, titel);
        fett(false);
        tabelle(0, steuerZeile, QStringLiteral("7,0 %|12,30 €|1,23 €|13,63 €"));
        tabelle(0, steuerZeile, QStringLiteral("16,0 %|12,30 €|1,23 €|13,63 €"));
        fett(true);
        // The empty first cell keeps the totals under their columns, which add downwards: 12,30
        // and 12,30 give 24,60.
        tabelle(2, steuerZeile, QStringLiteral("|24,60 €|2,46 €|27,26 €"));
        fett(false);
        p.text(absatz);
    };
    zahlart(QStringLiteral("Gesamt BAR"));

    // The cash figures depend on each other: 227,26 less 100,00 change leaves the expected 127,26,
    // and an equal count gives the difference 0,00. They are plain text, so changing one means
    // changing the others by hand.
    tabelle(0, kassenZeile, QStringLiteral("Kassenbestand|227,26 €"));
    tabelle(1, kassenZeile, QStringLiteral("davon Wechselgeld|100,00 €"));
    tabelle(0, kassenZeile, QStringLiteral("Soll|127,26 €"));
    tabelle(1, kassenZeile, QStringLiteral("Ist|127,26 €"));
    fett(true);
    tabelle(1, kassenZeile, QStringLiteral("Differenz|0,00 €"));
    fett(false);
    p.text(absatz);

    zahlart(QStringLiteral("Gesamt KARTE"));
    zahlart(QStringLiteral("Gesamt Auf Rechnung"));
    p.endDoc();
}
