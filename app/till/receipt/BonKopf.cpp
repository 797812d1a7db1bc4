#include "app/till/receipt/BonKopf.h"

#include "app/layouts/DruckSteuerung.h"
#include "app/layouts/VorlagenDruck.h"

#include <QImage>

using vorlagendruck::ausrichten;
using vorlagendruck::ja;
using vorlagendruck::laenge;
using vorlagendruck::wert;

namespace {

const QString CrLf = QStringLiteral("\r\n");

} // namespace

void StarteBonDokument(vtr::print::PrintSurface &p, const vtr::proplist::PropertyList &layout,
                       const QString &drucker, const QString &name, bool usePrinterFont)
{
    p.setDevice(drucker);
    RichteVorlagenSeiteEin(p, layout);
    p.setDocumentName(name);
    p.startDoc();

    if (usePrinterFont) {
        p.setFontName(wert(layout, "page_fontname").toString());
        p.setFontSize(static_cast<float>(laenge(layout, "page_fontsize")));
        return;
    }
    SetSchrift(p, wert(layout, "page_font"));
    const QVariant logo = wert(layout, "kopfzeile_logo");
    if (logo.metaType().id() == QMetaType::QImage && !logo.value<QImage>().isNull())
        p.drawPicture(logo.value<QImage>(), laenge(layout, "kopfzeile_logo_left") * CmFaktor,
                      laenge(layout, "kopfzeile_logo_top") * CmFaktor);
}

void DruckeBonKopfzeile(vtr::print::PrintSurface &p, const vtr::proplist::PropertyList &layout,
                        bool usePrinterFont, const QString &erste, const QStringList &weitere)
{
    if (ja(layout, "kopfzeile_visible")) {
        p.setCurrentY(laenge(layout, "kopfzeile_top") * CmFaktor);
        p.text(QStringLiteral(" ") + CrLf);
        ausrichten(p, layout, "kopfzeile_align");
        if (!usePrinterFont)
            p.setFontBold(true);
        p.text(erste + CrLf);
        if (!usePrinterFont)
            p.setFontBold(false);
        for (const QString &zeile : weitere)
            p.text(zeile + CrLf);
    }
    p.setTextAlign(0);
}

QString BeginneBonInfofeld(vtr::print::PrintSurface &p, const vtr::proplist::PropertyList &layout)
{
    p.setCurrentY(laenge(layout, "infofeld_top") * CmFaktor);
    ausrichten(p, layout, "infofeld_align");
    return QStringLiteral("<25mm|>") + VorlageBreiteText(VorlageBreiteMm(wert(layout, "infofeld_width")))
        + QStringLiteral("mm");
}
