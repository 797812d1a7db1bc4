#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace vtr::ui {

namespace {
// Sub-bands nest; a band that opens itself again stops here.
constexpr int MaxDepth = 8;
}

ToolBar::ToolBar(QObject *parent) : QObject(parent) {}

ToolBar::~ToolBar()
{
    if (m_lastPopup)
        delete m_lastPopup.data();
}

void ToolBar::defineTool(const Tool &tool)
{
    for (Tool &t : m_tools) {
        if (t.key == tool.key) {
            t = tool;
            changed();
            return;
        }
    }
    m_tools.append(tool);
    changed();
}

bool ToolBar::hasTool(const QString &key) const
{
    return tool(key).has_value();
}

std::optional<Tool> ToolBar::tool(const QString &key) const
{
    for (const Tool &t : m_tools)
        if (t.key == key)
            return t;
    return std::nullopt;
}

void ToolBar::setToolEnabled(const QString &key, bool enabled)
{
    for (Tool &t : m_tools)
        if (t.key == key)
            t.enabled = enabled;
    changed();
}

void ToolBar::setToolVisible(const QString &key, bool visible)
{
    for (Tool &t : m_tools)
        if (t.key == key)
            t.visible = visible;
    changed();
}

void ToolBar::setToolCaption(const QString &key, const QString &caption)
{
    for (Tool &t : m_tools)
        if (t.key == key)
            t.caption = caption;
    changed();
}

void ToolBar::setToolChecked(const QString &key, bool checked)
{
    for (Tool &t : m_tools)
        if (t.key == key)
            t.checked = checked;
    changed();
}

bool ToolBar::toolVisible(const QString &key) const
{
    const auto t = tool(key);
    return t && t->visible;
}

bool ToolBar::toolEnabled(const QString &key) const
{
    const auto t = tool(key);
    return t && t->enabled;
}

void ToolBar::addBand(const QString &name, const QString &caption, BandKind kind)
{
    if (Band *b = findBand(name)) {
        b->caption = caption;
        b->kind = kind;
    } else {
        m_bands.append(Band{name, caption, kind, {}});
    }
    changed();
}

bool ToolBar::hasBand(const QString &name) const
{
    return findBand(name) != nullptr;
}

QString ToolBar::bandCaption(const QString &name) const
{
    const Band *b = findBand(name);
    return b ? b->caption : QString();
}

void ToolBar::addToolToBand(const QString &band, const QString &key)
{
    Band *b = findBand(band);
    if (!b || !hasTool(key))
        return;
    b->entries.append(Entry{key, false, {}});
    changed();
}

void ToolBar::addBandItem(const QString &band, const Tool &item)
{
    Band *b = findBand(band);
    if (!b)
        return;
    b->entries.append(Entry{item.key, true, item});
    changed();
}

void ToolBar::clearBandItems(const QString &band)
{
    Band *b = findBand(band);
    if (!b)
        return;
    b->entries.removeIf([](const Entry &e) { return e.own; });
    changed();
}

QStringList ToolBar::bandKeys(const QString &band) const
{
    QStringList keys;
    if (const Band *b = findBand(band))
        for (const Entry &e : b->entries)
            keys << e.key;
    return keys;
}

QStringList ToolBar::visibleCaptions(const QString &band) const
{
    QStringList captions;
    if (const Band *b = findBand(band))
        for (const Entry &e : b->entries)
            if (const Tool *t = entryTool(e); t && t->visible)
                captions << t->caption;
    return captions;
}

std::optional<Tool> ToolBar::bandEntry(const QString &band, const QString &key) const
{
    const Band *b = findBand(band);
    if (!b)
        return std::nullopt;
    for (const Entry &e : b->entries)
        if (e.own && e.key == key)
            return e.item;
    for (const Entry &e : b->entries)
        if (!e.own && e.key == key)
            if (const Tool *t = entryTool(e))
                return *t;
    return std::nullopt;
}

ToolBar::Band *ToolBar::findBand(const QString &name)
{
    for (Band &b : m_bands)
        if (b.name == name)
            return &b;
    return nullptr;
}

const ToolBar::Band *ToolBar::findBand(const QString &name) const
{
    for (const Band &b : m_bands)
        if (b.name == name)
            return &b;
    return nullptr;
}

const Tool *ToolBar::entryTool(const Entry &e) const
{
    if (e.own)
        return &e.item;
    for (const Tool &t : m_tools)
        if (t.key == e.key)
            return &t;
    return nullptr;
}

void ToolBar::fillMenu(QMenu *menu, const Band &band, int depth)
{
    menu->clear();
    menu->setTitle(band.caption);
    for (const Entry &e : band.entries) {
        const Tool *t = entryTool(e);
        if (!t || !t->visible)
            continue;
        if (t->beginGroup && !menu->isEmpty())
            menu->addSeparator();
        const Band *sub = t->subBand.isEmpty() ? nullptr : findBand(t->subBand);
        if (sub && depth < MaxDepth) {
            QMenu *subMenu = menu->addMenu(t->caption);
            subMenu->setObjectName(sub->name);
            subMenu->setEnabled(t->enabled);
            fillMenu(subMenu, *sub, depth + 1);
            // The entry that holds a sub-menu reports its own click too.
            const ToolClick click{band.name, e.key, t->caption, e.own};
            connect(subMenu->menuAction(), &QAction::triggered, this, [this, click] { emit toolClick(click); });
            continue;
        }
        QAction *action = menu->addAction(t->caption);
        action->setObjectName(e.key);
        action->setEnabled(t->enabled);
        if (t->checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        const ToolClick click{band.name, e.key, t->caption, e.own};
        connect(action, &QAction::triggered, this, [this, click] { emit toolClick(click); });
    }
}

QMenu *ToolBar::popupBand(const QString &band, const QPoint &globalPos, QWidget *parent)
{
    const Band *b = findBand(band);
    if (!b)
        return nullptr;
    if (m_lastPopup)
        m_lastPopup->deleteLater();
    auto *menu = new QMenu(parent);
    menu->setObjectName(band);
    fillMenu(menu, *b, 0);
    m_lastPopup = menu;
    menu->popup(globalPos);
    return menu;
}

QMenu *ToolBar::buildMenu(const QString &band, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(band);
    if (const Band *b = findBand(band))
        fillMenu(menu, *b, 0);
    m_views.append(View{menu, band, 0});
    return menu;
}

QMenuBar *ToolBar::createMenuBar(const QString &band, QWidget *parent)
{
    auto *bar = new QMenuBar(parent);
    bar->setObjectName(band);
    m_views.append(View{bar, band, 1});
    changed();
    return bar;
}

QToolBar *ToolBar::createToolBar(const QString &band, QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(band);
    m_views.append(View{bar, band, 2});
    changed();
    return bar;
}

void ToolBar::changed()
{
    m_views.removeIf([](const View &v) { return v.widget.isNull(); });
    for (const View &v : m_views) {
        const Band *b = findBand(v.band);
        if (!b)
            continue;
        if (v.kind == 0) {
            fillMenu(static_cast<QMenu *>(v.widget.data()), *b, 0);
        } else if (v.kind == 1) {
            auto *bar = static_cast<QMenuBar *>(v.widget.data());
            bar->clear();
            for (const Entry &e : b->entries) {
                const Tool *t = entryTool(e);
                if (!t || !t->visible)
                    continue;
                const Band *sub = findBand(t->subBand);
                if (!sub)
                    continue;
                QMenu *menu = bar->addMenu(t->caption);
                menu->setObjectName(sub->name);
                menu->setEnabled(t->enabled);
                fillMenu(menu, *sub, 1);
                menu->setTitle(t->caption); // the menu bar entry's caption, not the band's
            }
        } else {
            auto *bar = static_cast<QToolBar *>(v.widget.data());
            bar->clear();
            for (const Entry &e : b->entries) {
                const Tool *t = entryTool(e);
                if (!t || !t->visible)
                    continue;
                if (t->beginGroup)
                    bar->addSeparator();
                QAction *action = bar->addAction(t->caption);
                action->setObjectName(e.key);
                action->setEnabled(t->enabled);
                const ToolClick click{b->name, e.key, t->caption, e.own};
                connect(action, &QAction::triggered, this, [this, click] { emit toolClick(click); });
            }
        }
    }
}

bool ToolBar::click(const QString &band, const QString &key)
{
    const Band *b = findBand(band);
    if (!b)
        return false;
    // An own entry of the band comes first: it is what the user sees there.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Entry &e : b->entries) {
            if (e.key != key || e.own != (pass == 0))
                continue;
            const Tool *t = entryTool(e);
            if (!t || !t->visible || !t->enabled)
                return false;
            emit toolClick(ToolClick{band, e.key, t->caption, e.own});
            return true;
        }
    }
    return false;
}

bool ToolBar::offerKey(const QKeyEvent &event)
{
    const QKeySequence pressed(event.keyCombination());
    for (const Band &b : m_bands) {
        for (const Entry &e : b.entries) {
            const Tool *t = entryTool(e);
            if (!t || t->shortcut.isEmpty() || !t->visible || !t->enabled)
                continue;
            if (t->shortcut.matches(pressed) == QKeySequence::ExactMatch) {
                emit toolClick(ToolClick{b.name, e.key, t->caption, e.own});
                return true;
            }
        }
    }
    return false;
}

} // namespace vtr::ui
