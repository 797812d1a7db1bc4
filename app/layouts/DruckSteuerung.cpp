/*
 * Passes print calls on to a print surface and turns a layout's page items into paper and margin
 * settings. The one-line functions keep no state of their own: what they set lives in the
 * PrintSurface handed in, so their order matters. Page settings come before StartDokument, table
 * rows between StartTabelle and EndTabelle, and EndDokument before PrintDokument.
 * RichteVorlagenSeiteEin reads the layout and calls the surface's setters directly, and its last
 * argument decides what an item without a value does.
 */
#include "app/layouts/DruckSteuerung.h"

#include "app/layouts/Vorlagen.h"
#include "platform/base/AppError.h"
#include "platform/ui/Events.h"

#include <QFont>
#include <optional>

using vtr::print::PrintSurface;

void SetDrucker(PrintSurface &p, const QString &geraet) { p.setDevice(geraet); }
void SetPapierFormat(PrintSurface &p, int code) { p.setPaperSize(code); }
void SetPapierBreite(PrintSurface &p, double breite) { p.setPaperWidth(breite); }
void SetPapierHoehe(PrintSurface &p, double hoehe) { p.setPaperHeight(hoehe); }
void SetRandLinks(PrintSurface &p, double rand) { p.setMarginLeft(rand); }
void SetRandOben(PrintSurface &p, double rand) { p.setMarginTop(rand); }
void SetRandRechts(PrintSurface &p, double rand) { p.setMarginRight(rand); }
void SetRandUnten(PrintSurface &p, double rand) { p.setMarginBottom(rand); }
void StartDokument(PrintSurface &p) { p.startDoc(); }
void SetSchriftName(PrintSurface &p, const QString &name) { p.setFontName(name); }
void SetSchriftGroesse(PrintSurface &p, float punkte) { p.setFontSize(punkte); }

void SetSchrift(PrintSurface &p, const QVariant &schrift)
{
    if (!schrift.isValid())
        return;
    // The type is compared exactly because QVariant::value would hand back a converted or default
    // font for another type, and the print would go on in the wrong font.
    if (schrift.metaType().id() != QMetaType::QFont)
        throw vtr::AppError(vtr::err::TypeMismatch, QStringLiteral("SetSchrift"),
                            QStringLiteral("Der Wert ist keine Schriftart."));
    p.setFont(schrift.value<QFont>());
}

void SetFett(PrintSurface &p, bool fett) { p.setFontBold(fett); }
void SetAusrichtung(PrintSurface &p, int ausrichtung) { p.setTextAlign(ausrichtung); }
void WriteText(PrintSurface &p, const QString &text) { p.text(text); }
void StartTabelle(PrintSurface &p) { p.startTable(); }
void SetTabellenRahmen(PrintSurface &p, int rahmen) { p.setTableBorder(rahmen); }

void AddTabelle(PrintSurface &p, const QString &format, const QString &kopf, const QString &inhalt)
{
    p.addTable(format, kopf, inhalt);
}

void EndTabelle(PrintSurface &p) { p.endTable(); }
void EndDokument(PrintSurface &p) { p.endDoc(); }
void PrintDokument(PrintSurface &p) { p.printDoc(); }

void RichteVorlagenSeiteEin(PrintSurface &p, const vtr::proplist::PropertyList &layout, OhneSeitenWert ohneWert)
{
    // Gives nothing just in the skipping mode, so that the setter behind each "if" below is not
    // called; in the other mode the empty value goes on to VorlageZahl.
    const auto zahl = [&](const char *key) -> std::optional<double> {
        const QVariant v = GetVorlageWert(layout, QString::fromLatin1(key));
        if (ohneWert == OhneSeitenWert::Ueberspringen && (!v.isValid() || v.isNull())) {
            vtr::ui::setPointer(vtr::ui::Pointer::Normal);
            return std::nullopt;
        }
        return VorlageZahl(v);
    };
    const QVariant size = GetVorlageWert(layout, QStringLiteral("page_size"));
    const bool sizeGiven = size.isValid() && !size.isNull();
    // The paper size is not read through zahl, so the pointer is turned normal here for a skipped
    // one.
    if (!sizeGiven && ohneWert == OhneSeitenWert::Ueberspringen)
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    const int code = sizeGiven ? VorlagePapierCode(size) : 0;
    if (code != 0)
        p.setPaperSize(code);
    // Width and height are looked up just for the user-defined size, so a layout with a fixed
    // paper size may lack both keys without raising an error.
    if (code == vtr::print::PaperUser) {
        if (const auto w = zahl("page_width"))
            p.setPaperWidth(*w * CmFaktorPapier);
        if (const auto h = zahl("page_height"))
            p.setPaperHeight(*h * CmFaktorPapier);
    }
    if (const auto v = zahl("page_margintop"))
        p.setMarginTop(*v * CmFaktor);
    if (const auto v = zahl("page_marginbottom"))
        p.setMarginBottom(*v * CmFaktor);
    if (const auto v = zahl("page_marginleft"))
        p.setMarginLeft(*v * CmFaktor);
    if (const auto v = zahl("page_marginright"))
        p.setMarginRight(*v * CmFaktor);
}
