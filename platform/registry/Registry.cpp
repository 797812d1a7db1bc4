#include "platform/registry/Registry.h"

#include "platform/text/FileUpdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>
#include <map>

namespace vtr::registry {

namespace {

struct Node {
    QString name;
    std::vector<Value> values;
    std::vector<Node> keys;
};

struct Tree {
    std::map<quint32, Node> roots;
};

const struct {
    Root root;
    const char *name;
} kRoots[] = {
    {Root::ClassesRoot, "HKEY_CLASSES_ROOT"},   {Root::CurrentUser, "HKEY_CURRENT_USER"},
    {Root::LocalMachine, "HKEY_LOCAL_MACHINE"}, {Root::Users, "HKEY_USERS"},
    {Root::PerformanceData, "HKEY_PERFORMANCE_DATA"}, {Root::CurrentConfig, "HKEY_CURRENT_CONFIG"},
    {Root::DynData, "HKEY_DYN_DATA"},
};

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QStringList splitPath(const QString &path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

Node nodeFromJson(const QJsonObject &o)
{
    Node n;
    n.name = o.value(QLatin1String("name")).toString();
    for (const QJsonValue &v : o.value(QLatin1String("values")).toArray()) {
        const QJsonObject vo = v.toObject();
        n.values.push_back({vo.value(QLatin1String("name")).toString(),
                            quint32(vo.value(QLatin1String("type")).toInteger()),
                            QByteArray::fromBase64(vo.value(QLatin1String("data")).toString().toLatin1())});
    }
    for (const QJsonValue &k : o.value(QLatin1String("keys")).toArray())
        n.keys.push_back(nodeFromJson(k.toObject()));
    return n;
}

QJsonObject nodeToJson(const Node &n)
{
    QJsonArray values;
    for (const Value &v : n.values)
        values.append(QJsonObject{{QLatin1String("name"), v.name},
                                  {QLatin1String("type"), qint64(v.type)},
                                  {QLatin1String("data"), QString::fromLatin1(v.data.toBase64())}});
    QJsonArray keys;
    for (const Node &k : n.keys)
        keys.append(nodeToJson(k));
    QJsonObject o{{QLatin1String("values"), values}, {QLatin1String("keys"), keys}};
    if (!n.name.isEmpty())
        o.insert(QLatin1String("name"), n.name);
    return o;
}

// nullopt when the file exists but cannot be understood: then nothing is
// read from it and nothing written over it.
std::optional<Tree> parse(const std::optional<QByteArray> &bytes)
{
    Tree tree;
    if (!bytes || bytes->trimmed().isEmpty())
        return tree;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject roots = doc.object().value(QLatin1String("roots")).toObject();
    for (const auto &r : kRoots) {
        const QJsonValue v = roots.value(QLatin1String(r.name));
        if (v.isObject())
            tree.roots[quint32(r.root)] = nodeFromJson(v.toObject());
    }
    return tree;
}

QByteArray serialize(const Tree &tree)
{
    QJsonObject roots;
    for (const auto &r : kRoots) {
        const auto it = tree.roots.find(quint32(r.root));
        if (it != tree.roots.end())
            roots.insert(QLatin1String(r.name), nodeToJson(it->second));
    }
    return QJsonDocument(QJsonObject{{QLatin1String("roots"), roots}}).toJson(QJsonDocument::Indented);
}

std::optional<Tree> load(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return Tree();
    return parse(f.readAll());
}

// The key below the root, or nullptr. Trees are the caller's own copies.
Node *findKey(Tree &tree, Root root, const QString &path)
{
    Node *node = &tree.roots[quint32(root)];
    for (const QString &part : splitPath(path)) {
        const auto child = std::find_if(node->keys.begin(), node->keys.end(),
                                        [&](const Node &k) { return sameName(k.name, part); });
        if (child == node->keys.end())
            return nullptr;
        node = &*child;
    }
    return node;
}

Node &makeKey(Tree &tree, Root root, const QString &path)
{
    Node *node = &tree.roots[quint32(root)];
    for (const QString &part : splitPath(path)) {
        auto child = std::find_if(node->keys.begin(), node->keys.end(),
                                  [&](const Node &k) { return sameName(k.name, part); });
        if (child == node->keys.end()) {
            node->keys.push_back({part, {}, {}});
            child = node->keys.end() - 1;
        }
        node = &*child;
    }
    return *node;
}

} // namespace

std::optional<Root> rootFromHandle(quint32 handle)
{
    for (const auto &r : kRoots)
        if (quint32(r.root) == handle)
            return r.root;
    return std::nullopt;
}

QString Store::defaultFile()
{
    const QString env = qEnvironmentVariable("VTRNTLRA_REGISTRY");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/VTRNTLRA/registry.json");
}

Store::Store(QString file) : m_file(std::move(file)) {}

bool Store::keyExists(Root root, const QString &path) const
{
    auto tree = load(m_file);
    return tree && findKey(*tree, root, path);
}

std::optional<QStringList> Store::subKeys(Root root, const QString &path) const
{
    auto tree = load(m_file);
    const Node *node = tree ? findKey(*tree, root, path) : nullptr;
    if (!node)
        return std::nullopt;
    QStringList names;
    for (const Node &k : node->keys)
        names << k.name;
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

std::optional<std::vector<Value>> Store::values(Root root, const QString &path) const
{
    auto tree = load(m_file);
    const Node *node = tree ? findKey(*tree, root, path) : nullptr;
    if (!node)
        return std::nullopt;
    return node->values;
}

std::optional<Value> Store::value(Root root, const QString &path, const QString &name) const
{
    const auto all = values(root, path);
    if (!all)
        return std::nullopt;
    for (const Value &v : *all)
        if (sameName(v.name, name))
            return v;
    return std::nullopt;
}

namespace {

// Applies `change` to the stored tree; the folder of the file is created
// on the first write, as the user's configuration folder may not exist yet.
bool change(const QString &file, const std::function<bool(Tree &)> &apply)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    bool understood = true;
    const bool written = bool(text::updateFile(file, [&](const std::optional<QByteArray> &current) {
        std::optional<Tree> tree = parse(current);
        if (!tree) {
            understood = false;
            return std::optional<QByteArray>();
        }
        if (!apply(*tree))
            return std::optional<QByteArray>();
        return std::optional<QByteArray>(serialize(*tree));
    }));
    return written && understood;
}

} // namespace

bool Store::createKey(Root root, const QString &path)
{
    return change(m_file, [&](Tree &tree) {
        makeKey(tree, root, path);
        return true;
    });
}

bool Store::setValue(Root root, const QString &path, const QString &name, quint32 type,
                     const QByteArray &data)
{
    return change(m_file, [&](Tree &tree) {
        Node &key = makeKey(tree, root, path);
        for (Value &v : key.values) {
            if (sameName(v.name, name)) {
                v.type = type;
                v.data = data;
                return true;
            }
        }
        key.values.push_back({name, type, data});
        return true;
    });
}

bool Store::deleteValue(Root root, const QString &path, const QString &name)
{
    return change(m_file, [&](Tree &tree) {
        Node *key = findKey(tree, root, path);
        if (!key)
            return false;
        const auto it = std::find_if(key->values.begin(), key->values.end(),
                                     [&](const Value &v) { return sameName(v.name, name); });
        if (it == key->values.end())
            return false;
        key->values.erase(it);
        return true;
    });
}

bool Store::deleteKey(Root root, const QString &path)
{
    QStringList parts = splitPath(path);
    if (parts.isEmpty())
        return false; // a root cannot be deleted
    const QString last = parts.takeLast();
    return change(m_file, [&](Tree &tree) {
        Node *parent = findKey(tree, root, parts.join(QLatin1Char('\\')));
        if (!parent)
            return false;
        const auto it = std::find_if(parent->keys.begin(), parent->keys.end(),
                                     [&](const Node &k) { return sameName(k.name, last); });
        if (it == parent->keys.end())
            return false;
        parent->keys.erase(it);
        return true;
    });
}

} // namespace vtr::registry
