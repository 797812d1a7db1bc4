/*
 * Builds three label projects in code and writes those a data folder lacks as project files.
 * StandardEtikett maps a file name to its builder, and the builders compose a Project from text
 * and barcode objects placed by the helpers text and barcode. InstallEtikettVorlagen walks the
 * names of EtikettVorlagenDateien and passes each missing one to StandardEtikett, so the list and
 * the mapping have to name the same files.
 */
#include "app/layouts/EtikettVorlagen.h"

#include "platform/base/AppError.h"
#include "platform/labels/Project.h"
#include "platform/labels/ProjectLookup.h"
#include "platform/labels/Variables.h"

namespace {

using vtr::labels::Align;
using vtr::labels::LabelObject;
using vtr::labels::ObjectKind;
using vtr::labels::placeholder;
using vtr::labels::Project;

// The box is left, top, width and height in millimetres from the label's corner: QRectF(3, 2, 64,
// 9) ends at 67, which leaves 3 mm on a 70 mm label.
LabelObject text(const QRectF &box, const QString &tmpl, double size, bool bold = false, Align align = Align::Left)
{
    LabelObject o;
    o.kind = ObjectKind::Text;
    o.box = box;
    o.textTemplate = tmpl;
    o.fontSize = size;
    o.bold = bold;
    o.align = align;
    return o;
}

// Takes the bare variable name, unlike text, whose template needs the name wrapped by placeholder.
LabelObject barcode(const QRectF &box, const QString &variable)
{
    LabelObject o;
    o.kind = ObjectKind::Barcode;
    o.box = box;
    o.variable = variable;
    o.fontSize = 8;
    return o;
}

// A shelf label of 70 x 37 mm, 3 x 8 on A4: the name, the price large on the
// right with the unit it is for, the article's EAN below.
Project warenetikett()
{
    // No media values are set here or in adressetikett, so the sheet comes from Project's
    // defaults; changing those would move these labels.
    Project p;
    p.objects.push_back(text(QRectF(3, 2, 64, 9), placeholder(QStringLiteral("Artikelname")), 10, true));
    p.objects.back().wrap = true;
    p.objects.push_back(text(QRectF(3, 12, 30, 5), QStringLiteral("Preis je ") + placeholder(QStringLiteral("Einheit")), 7));
    p.objects.push_back(text(QRectF(28, 11, 39, 8), placeholder(QStringLiteral("VKPreis1")) + QStringLiteral(" €"), 16,
                             true, Align::Right));
    p.objects.push_back(barcode(QRectF(3, 20, 64, 15), QStringLiteral("Barcode")));
    return p;
}

// A customer card of 85 x 54 mm (the size of a bank card), 2 x 5 on A4.
Project kundenkarte()
{
    Project p;
    p.media.labelWidth = 85;
    p.media.labelHeight = 54;
    p.media.columns = 2;
    p.media.rows = 5;
    // The margins centre the cards on A4: 2 x 85 = 170 leaves 40 of 210 mm, so 20 on the left; 5 x
    // 54 = 270 leaves 27 of 297 mm, so 13.5 at the top.
    p.media.marginLeft = 20;
    p.media.marginTop = 13.5;
    p.objects.push_back(text(QRectF(4, 3, 77, 7), QStringLiteral("Kundenkarte"), 12, true));
    p.objects.push_back(text(QRectF(4, 11, 77, 6), placeholder(QStringLiteral("Name_1")), 10, true));
    p.objects.push_back(text(QRectF(4, 17, 77, 5), QStringLiteral("Kunden-Nr. ") + placeholder(QStringLiteral("Kunden-Nr")), 9));
    p.objects.push_back(barcode(QRectF(4, 26, 77, 24), QStringLiteral("Barcode")));
    return p;
}

// An address label of 70 x 37 mm, 3 x 8 on A4.
Project adressetikett()
{
    Project p;
    // The five lines start at 4, 9.5, 15, 20.5 and 26 mm, and the last ends at 31, inside the 37
    // mm label. The positions are fixed, so the lines below an empty Name_2 do not move up.
    double y = 4;
    for (const QString &line : {placeholder(QStringLiteral("Anrede")), placeholder(QStringLiteral("Name_1")),
                                placeholder(QStringLiteral("Name_2")), placeholder(QStringLiteral("Strasse")),
                                placeholder(QStringLiteral("PLZ")) + QLatin1Char(' ') + placeholder(QStringLiteral("Ort"))}) {
        p.objects.push_back(text(QRectF(5, y, 60, 5), line, 10));
        y += 5.5;
    }
    return p;
}

} // namespace

QStringList EtikettVorlagenDateien()
{
    return {QStringLiteral("Warenetikett.lbl"), QStringLiteral("KundenKarte.lbl"), QStringLiteral("Adressetikett.lbl")};
}

Project StandardEtikett(const QString &datei)
{
    if (datei == QLatin1String("Warenetikett.lbl"))
        return warenetikett();
    if (datei == QLatin1String("KundenKarte.lbl"))
        return kundenkarte();
    if (datei == QLatin1String("Adressetikett.lbl"))
        return adressetikett();
    throw vtr::AppError(vtr::err::InvalidProcedureCall, QStringLiteral("Etikettvorlage"),
                        QStringLiteral("\"%1\" ist keine Etikettvorlage des Systems.").arg(datei));
}

QStringList InstallEtikettVorlagen(const QString &dbPfad)
{
    QStringList geschrieben;
    for (const QString &datei : EtikettVorlagenDateien()) {
        // A file already there is kept, so a label edited by the user survives and a second run
        // writes nothing.
        if (!vtr::labels::findProjectFile(dbPfad, datei).isEmpty())
            continue;
        // When a write throws, the files written before it stay; the next run skips them and goes
        // on with the rest.
        vtr::labels::ProjectFormat::write(dbPfad + datei, StandardEtikett(datei));
        geschrieben << datei;
    }
    return geschrieben;
}
