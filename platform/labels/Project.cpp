#include "platform/labels/Project.h"

#include "platform/base/AppError.h"
#include "platform/text/FileUpdate.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace vtr::labels {

namespace {

const QString Source = QStringLiteral("Etikett");

QSizeF paperFor(const Media &m)
{
    switch (m.paperCode) {
    case PaperLetter:
        return {215.9, 279.4};
    case PaperUser:
        return {m.paperWidth, m.paperHeight};
    case PaperA4:
    default:
        return {210, 297};
    }
}

[[noreturn]] void badFormat(const QString &why)
{
    throw AppError(ErrBadFileFormat, Source, QStringLiteral("Ungültiges Dateiformat: %1").arg(why));
}

struct Names {
    const char *name;
    int value;
};

const Names KindNames[] = {{"text", int(ObjectKind::Text)},
                           {"barcode", int(ObjectKind::Barcode)},
                           {"line", int(ObjectKind::Line)},
                           {"frame", int(ObjectKind::Frame)},
                           {"picture", int(ObjectKind::Picture)}};
const Names SymbologyNames[] = {{"automatic", int(Symbology::Automatic)},
                                {"ean13", int(Symbology::Ean13)},
                                {"ean8", int(Symbology::Ean8)},
                                {"code128", int(Symbology::Code128)},
                                {"code39", int(Symbology::Code39)}};
const Names AlignNames[] = {{"left", int(Align::Left)}, {"centre", int(Align::Centre)}, {"right", int(Align::Right)}};

template <size_t N>
QString nameOf(const Names (&table)[N], int value)
{
    for (const Names &n : table)
        if (n.value == value)
            return QLatin1String(n.name);
    return {};
}

template <size_t N>
int valueOf(const Names (&table)[N], const QJsonValue &v, const char *what)
{
    for (const Names &n : table)
        if (v.toString() == QLatin1String(n.name))
            return n.value;
    badFormat(QStringLiteral("%1 \"%2\"").arg(QLatin1String(what), v.toString()));
}

// Readers that refuse a missing or mistyped member instead of defaulting it.
class Reader {
public:
    Reader(const QJsonObject &o, const char *where) : m_o(o), m_where(where) {}
    const QJsonValue &at(const char *key)
    {
        m_v = m_o.value(QLatin1String(key));
        if (m_v.isUndefined())
            badFormat(QStringLiteral("%1: \"%2\" fehlt").arg(QLatin1String(m_where), QLatin1String(key)));
        return m_v;
    }
    double number(const char *key, double min = 0, double max = 10000)
    {
        const QJsonValue &v = at(key);
        if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < min || v.toDouble() > max)
            badFormat(QStringLiteral("%1: \"%2\" ungültig").arg(QLatin1String(m_where), QLatin1String(key)));
        return v.toDouble();
    }
    int whole(const char *key, int min, int max)
    {
        const double d = number(key, min, max);
        if (d != std::floor(d))
            badFormat(QStringLiteral("%1: \"%2\" ungültig").arg(QLatin1String(m_where), QLatin1String(key)));
        return static_cast<int>(d);
    }
    QString text(const char *key)
    {
        const QJsonValue &v = at(key);
        if (!v.isString())
            badFormat(QStringLiteral("%1: \"%2\" ungültig").arg(QLatin1String(m_where), QLatin1String(key)));
        return v.toString();
    }
    bool yesNo(const char *key)
    {
        const QJsonValue &v = at(key);
        if (!v.isBool())
            badFormat(QStringLiteral("%1: \"%2\" ungültig").arg(QLatin1String(m_where), QLatin1String(key)));
        return v.toBool();
    }

private:
    QJsonObject m_o;
    const char *m_where;
    QJsonValue m_v;
};

QJsonArray rectJson(const QRectF &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

QRectF rectFrom(Reader &r, const char *key, bool allowNegativeSize)
{
    const QJsonValue v = r.at(key);
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 4)
        badFormat(QStringLiteral("Objekt: \"box\" ungültig"));
    double d[4];
    for (int i = 0; i < 4; ++i) {
        if (!a[i].isDouble() || !std::isfinite(a[i].toDouble()) || std::abs(a[i].toDouble()) > 10000)
            badFormat(QStringLiteral("Objekt: \"box\" ungültig"));
        d[i] = a[i].toDouble();
    }
    if (!allowNegativeSize && (d[2] < 0 || d[3] < 0))
        badFormat(QStringLiteral("Objekt: \"box\" ungültig"));
    return {d[0], d[1], d[2], d[3]};
}

QJsonObject objectJson(const LabelObject &o)
{
    QJsonObject j;
    j.insert("kind", nameOf(KindNames, int(o.kind)));
    j.insert("box", rectJson(o.box));
    switch (o.kind) {
    case ObjectKind::Text:
        j.insert("template", o.textTemplate);
        j.insert("font", QJsonObject{{"face", o.fontFace}, {"size", o.fontSize}, {"bold", o.bold}, {"italic", o.italic}});
        j.insert("align", nameOf(AlignNames, int(o.align)));
        j.insert("wrap", o.wrap);
        break;
    case ObjectKind::Barcode:
        j.insert("variable", o.variable);
        j.insert("symbology", nameOf(SymbologyNames, int(o.symbology)));
        j.insert("humanReadable", o.humanReadable);
        j.insert("font", QJsonObject{{"face", o.fontFace}, {"size", o.fontSize}, {"bold", o.bold}, {"italic", o.italic}});
        break;
    case ObjectKind::Line:
    case ObjectKind::Frame:
        j.insert("lineWidth", o.lineWidth);
        break;
    case ObjectKind::Picture: {
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        if (!o.picture.isNull())
            o.picture.save(&buf, "PNG");
        j.insert("picture", QString::fromLatin1(png.toBase64()));
        break;
    }
    }
    return j;
}

void readFont(Reader &r, LabelObject &o)
{
    const QJsonValue v = r.at("font");
    if (!v.isObject())
        badFormat(QStringLiteral("Objekt: \"font\" ungültig"));
    Reader f(v.toObject(), "Schrift");
    o.fontFace = f.text("face");
    o.fontSize = f.number("size", 1, 500);
    o.bold = f.yesNo("bold");
    o.italic = f.yesNo("italic");
}

LabelObject objectFrom(const QJsonValue &v)
{
    if (!v.isObject())
        badFormat(QStringLiteral("Objekt ist kein JSON-Objekt"));
    Reader r(v.toObject(), "Objekt");
    LabelObject o;
    o.kind = ObjectKind(valueOf(KindNames, r.at("kind"), "Objektart"));
    o.box = rectFrom(r, "box", o.kind == ObjectKind::Line);
    switch (o.kind) {
    case ObjectKind::Text:
        o.textTemplate = r.text("template");
        readFont(r, o);
        o.align = Align(valueOf(AlignNames, r.at("align"), "Ausrichtung"));
        o.wrap = r.yesNo("wrap");
        break;
    case ObjectKind::Barcode:
        o.variable = r.text("variable");
        o.symbology = Symbology(valueOf(SymbologyNames, r.at("symbology"), "Barcodeart"));
        o.humanReadable = r.yesNo("humanReadable");
        readFont(r, o);
        break;
    case ObjectKind::Line:
    case ObjectKind::Frame:
        o.lineWidth = r.number("lineWidth", 0, 100);
        break;
    case ObjectKind::Picture: {
        const QByteArray png = QByteArray::fromBase64(r.text("picture").toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!png.isEmpty() && !o.picture.loadFromData(png, "PNG"))
            badFormat(QStringLiteral("Bild nicht lesbar"));
        break;
    }
    }
    return o;
}

} // namespace

QSizeF Media::paper() const
{
    return paperFor(*this);
}

QRectF Media::slot(int slot) const
{
    const int cols = std::max(1, columns);
    const int col = slot % cols;
    const int row = slot / cols;
    return {marginLeft + col * (labelWidth + gapX), marginTop + row * (labelHeight + gapY), labelWidth,
            labelHeight};
}

bool LabelObject::operator==(const LabelObject &o) const
{
    auto sameImage = [](const QImage &a, const QImage &b) {
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull();
        return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
    };
    return kind == o.kind && box == o.box && textTemplate == o.textTemplate && fontFace == o.fontFace
        && fontSize == o.fontSize && bold == o.bold && italic == o.italic && align == o.align && wrap == o.wrap
        && variable == o.variable && symbology == o.symbology && humanReadable == o.humanReadable
        && lineWidth == o.lineWidth && sameImage(picture, o.picture);
}

Project defaultProject(const VariableSet &vars)
{
    Project p; // Media's defaults are the A4 sheet of 3 x 8 labels of 70 x 37 mm.
    const Variable *barcode = nullptr;
    std::vector<const Variable *> texts;
    for (const Variable &v : vars.all()) {
        if (v.type == VariableType::Barcode && !barcode)
            barcode = &v;
        else if (v.type == VariableType::Text && texts.size() < 2)
            texts.push_back(&v);
    }
    double y = 3;
    for (size_t i = 0; i < texts.size(); ++i) {
        LabelObject t;
        t.kind = ObjectKind::Text;
        t.box = QRectF(4, y, 62, 6);
        t.textTemplate = placeholder(texts[i]->name);
        t.fontSize = i == 0 ? 11 : 9;
        t.bold = i == 0;
        p.objects.push_back(t);
        y += 7;
    }
    if (barcode) {
        LabelObject b;
        b.kind = ObjectKind::Barcode;
        b.box = QRectF(4, y + 1, 62, 34 - y - 1);
        b.variable = barcode->name;
        b.fontSize = 8;
        p.objects.push_back(b);
    }
    return p;
}

Project ProjectFormat::parse(const QByteArray &bytes)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        badFormat(QStringLiteral("kein JSON"));
    Reader root(doc.object(), "Datei");
    if (root.text("format") != QLatin1String(FormatName))
        badFormat(QStringLiteral("keine Etikettvorlage"));
    const int version = root.whole("version", 1, 1000000);
    if (version > Version)
        badFormat(QStringLiteral("Version %1 ist neuer als %2").arg(version).arg(Version));

    Project p;
    const QJsonValue mv = root.at("media");
    if (!mv.isObject())
        badFormat(QStringLiteral("\"media\" ungültig"));
    Reader m(mv.toObject(), "Medium");
    p.media.paperCode = m.whole("paper", 1, 256);
    if (p.media.paperCode != PaperA4 && p.media.paperCode != PaperLetter && p.media.paperCode != PaperUser)
        badFormat(QStringLiteral("Papierformat %1").arg(p.media.paperCode));
    p.media.paperWidth = m.number("paperWidth", 1, 2000);
    p.media.paperHeight = m.number("paperHeight", 1, 2000);
    p.media.labelWidth = m.number("labelWidth", 1, 2000);
    p.media.labelHeight = m.number("labelHeight", 1, 2000);
    p.media.columns = m.whole("columns", 1, 100);
    p.media.rows = m.whole("rows", 1, 100);
    p.media.marginLeft = m.number("marginLeft", 0, 2000);
    p.media.marginTop = m.number("marginTop", 0, 2000);
    p.media.gapX = m.number("gapX", 0, 2000);
    p.media.gapY = m.number("gapY", 0, 2000);

    const QJsonValue ov = root.at("objects");
    if (!ov.isArray())
        badFormat(QStringLiteral("\"objects\" ungültig"));
    for (const QJsonValue &v : ov.toArray())
        p.objects.push_back(objectFrom(v));
    return p;
}

QByteArray ProjectFormat::serialize(const Project &p)
{
    QJsonObject media{{"paper", p.media.paperCode},
                      {"paperWidth", p.media.paperWidth},
                      {"paperHeight", p.media.paperHeight},
                      {"labelWidth", p.media.labelWidth},
                      {"labelHeight", p.media.labelHeight},
                      {"columns", p.media.columns},
                      {"rows", p.media.rows},
                      {"marginLeft", p.media.marginLeft},
                      {"marginTop", p.media.marginTop},
                      {"gapX", p.media.gapX},
                      {"gapY", p.media.gapY}};
    QJsonArray objects;
    for (const LabelObject &o : p.objects)
        objects.append(objectJson(o));
    QJsonObject root{{"format", QLatin1String(FormatName)}, {"version", Version}, {"media", media},
                     {"objects", objects}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Project ProjectFormat::read(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        throw AppError(ErrProjectNotFound, Source,
                       QStringLiteral("Die Etikettvorlage \"%1\" wurde nicht gefunden.").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(err::PermissionDenied, Source,
                       QStringLiteral("Die Etikettvorlage \"%1\" kann nicht gelesen werden.").arg(path));
    return parse(f.readAll());
}

void ProjectFormat::write(const QString &path, const Project &project)
{
    const QByteArray bytes = serialize(project);
    if (!text::updateFile(path, [&](const std::optional<QByteArray> &) { return std::optional(bytes); }))
        throw AppError(ErrProjectWrite, Source,
                       QStringLiteral("Die Etikettvorlage \"%1\" kann nicht geschrieben werden.").arg(path));
}

} // namespace vtr::labels
