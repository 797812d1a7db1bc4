#include "platform/proplist/PldFormat.h"

#include "platform/text/AtomicFile.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <limits>

namespace vtr::proplist {

namespace {

// Layout files are small; anything far larger is not one of ours.
constexpr qint64 MaxFileSize = 32 * 1024 * 1024;

struct TypeName {
    ItemType type;
    const char *name;
};
constexpr TypeName TypeNames[] = {
    {ItemType::GroupHeader, "group"}, {ItemType::Text, "text"},   {ItemType::Number, "number"},
    {ItemType::YesNo, "yesno"},       {ItemType::Picture, "picture"}, {ItemType::Font, "font"},
    {ItemType::Choice, "choice"},
};

QString typeName(ItemType t)
{
    for (const auto &n : TypeNames)
        if (n.type == t)
            return QString::fromLatin1(n.name);
    return QStringLiteral("text");
}

std::optional<ItemType> typeFromName(const QString &s)
{
    for (const auto &n : TypeNames)
        if (s == QLatin1String(n.name))
            return n.type;
    return std::nullopt;
}

QJsonValue encodeValue(const Value &v)
{
    if (!v.isValid())
        return QJsonValue::Null;
    QJsonObject o;
    switch (v.metaType().id()) {
    case QMetaType::QString:
        o.insert("text", v.toString());
        break;
    case QMetaType::Double:
        o.insert("number", v.toDouble());
        break;
    case QMetaType::Bool:
        o.insert("yesno", v.toBool());
        break;
    case QMetaType::Int:
        o.insert("choice", v.toInt());
        break;
    case QMetaType::QFont: {
        const QFont f = v.value<QFont>();
        QJsonObject fo;
        fo.insert("name", f.family());
        fo.insert("size", f.pointSizeF());
        fo.insert("bold", f.bold());
        fo.insert("italic", f.italic());
        fo.insert("underline", f.underline());
        o.insert("font", fo);
        break;
    }
    case QMetaType::QImage: {
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        v.value<QImage>().save(&buf, "PNG");
        o.insert("picture", QString::fromLatin1(png.toBase64()));
        break;
    }
    default:
        // Any other variant is kept as its text.
        o.insert("text", v.toString());
        break;
    }
    return o;
}

// Decodes a typed value; false for anything malformed.
bool decodeValue(const QJsonValue &j, Value &out)
{
    if (j.isUndefined() || j.isNull()) {
        out = Value();
        return true;
    }
    if (!j.isObject())
        return false;
    const QJsonObject o = j.toObject();
    if (o.size() != 1)
        return false;
    const QString kind = o.begin().key();
    const QJsonValue x = o.begin().value();
    if (kind == "text" && x.isString()) {
        out = x.toString();
    } else if (kind == "number" && x.isDouble()) {
        out = x.toDouble();
    } else if (kind == "yesno" && x.isBool()) {
        out = x.toBool();
    } else if (kind == "choice" && x.isDouble()) {
        const double d = x.toDouble();
        if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(d);
    } else if (kind == "font" && x.isObject()) {
        const QJsonObject f = x.toObject();
        if (!f.value("name").isString() || !f.value("size").isDouble() || !f.value("bold").isBool()
            || !f.value("italic").isBool() || !f.value("underline").isBool())
            return false;
        const double size = f.value("size").toDouble();
        if (!(size > 0) || size > 1000)
            return false;
        QFont font(f.value("name").toString());
        font.setPointSizeF(size);
        font.setBold(f.value("bold").toBool());
        font.setItalic(f.value("italic").toBool());
        font.setUnderline(f.value("underline").toBool());
        out = font;
    } else if (kind == "picture" && x.isString()) {
        const QByteArray png = QByteArray::fromBase64(x.toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        QImage img;
        if (png.isEmpty() || !img.loadFromData(png, "PNG"))
            return false;
        out = img;
    } else {
        return false;
    }
    return true;
}

bool optionalString(const QJsonObject &o, const char *name, QString &out)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined()) {
        out.clear();
        return true;
    }
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

std::unique_ptr<Item> decodeItem(const QJsonValue &j)
{
    if (!j.isObject())
        return nullptr;
    const QJsonObject o = j.toObject();
    const QJsonValue key = o.value("key");
    const QJsonValue caption = o.value("caption");
    if (!key.isString() || key.toString().isEmpty() || !caption.isString())
        return nullptr;
    const auto type = typeFromName(o.value("type").toString());
    if (!type)
        return nullptr;
    auto item = std::make_unique<Item>(key.toString(), caption.toString(), *type);

    QString s;
    if (!optionalString(o, "description", s))
        return nullptr;
    item->setDescription(s);
    if (!optionalString(o, "format", s))
        return nullptr;
    item->setFormat(s);
    if (!optionalString(o, "id", s))
        return nullptr;
    item->setIdentifier(s);

    const QJsonValue visible = o.value("visible");
    if (!visible.isUndefined() && !visible.isBool())
        return nullptr;
    item->setVisible(visible.toBool(true));

    const QJsonValue choices = o.value("choices");
    if (!choices.isUndefined()) {
        if (!choices.isArray())
            return nullptr;
        for (const QJsonValue &c : choices.toArray()) {
            const QJsonObject co = c.toObject();
            Value v;
            if (!c.isObject() || !co.value("name").isString() || !decodeValue(co.value("value"), v))
                return nullptr;
            item->addChoice(co.value("name").toString(), v);
        }
    }

    Value value;
    Value def;
    if (!decodeValue(o.value("value"), value) || !decodeValue(o.value("default"), def))
        return nullptr;
    item->setValue(value);
    item->setDefaultValue(def);
    return item;
}

} // namespace

std::optional<PldFormat::Items> PldFormat::parse(const QByteArray &bytes)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    if (root.value("format").toString() != QLatin1String(FormatName))
        return std::nullopt;
    const QJsonValue version = root.value("version");
    if (!version.isDouble() || version.toDouble() != Version)
        return std::nullopt;
    const QJsonValue items = root.value("items");
    if (!items.isArray())
        return std::nullopt;

    Items out;
    QSet<QString> keys;
    for (const QJsonValue &j : items.toArray()) {
        auto item = decodeItem(j);
        if (!item || keys.contains(item->key()))
            return std::nullopt;
        keys.insert(item->key());
        out.push_back(std::move(item));
    }
    return out;
}

std::optional<PldFormat::Items> PldFormat::read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxFileSize)
        return std::nullopt;
    return parse(f.readAll());
}

QByteArray PldFormat::serialize(const Items &items)
{
    QJsonArray arr;
    for (const auto &i : items) {
        QJsonObject o;
        o.insert("key", i->key());
        o.insert("caption", i->caption());
        o.insert("type", typeName(i->type()));
        if (!i->description().isEmpty())
            o.insert("description", i->description());
        if (!i->format().isEmpty())
            o.insert("format", i->format());
        if (!i->choices().isEmpty()) {
            QJsonArray cs;
            for (const Choice &c : i->choices())
                cs.append(QJsonObject{{"name", c.name}, {"value", encodeValue(c.value)}});
            o.insert("choices", cs);
        }
        o.insert("value", encodeValue(i->value()));
        o.insert("default", encodeValue(i->defaultValue()));
        o.insert("visible", i->isVisible());
        o.insert("id", i->identifier());
        arr.append(o);
    }
    QJsonObject root;
    root.insert("format", QLatin1String(FormatName));
    root.insert("version", Version);
    root.insert("items", arr);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool PldFormat::write(const QString &path, const Items &items)
{
    return text::replaceFile(path, serialize(items));
}

} // namespace vtr::proplist
