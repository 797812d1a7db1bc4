#include "components/wizard/ControlDesign.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

namespace vtr::controls {

QRect twipsGeometry(const QWidget *w)
{
    const QRect g = w->geometry();
    return {toTwips(g.x()), toTwips(g.y()), toTwips(g.width()), toTwips(g.height())};
}

bool moveTwips(QWidget *w, int left, int top, int width, int height)
{
    if (!w || width < 0 || height < 0)
        return false;
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return true;
}

QColor toQColor(OleColor value)
{
    if (value & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (value & 0xFFu) {
        case 5: return pal.color(QPalette::Base);
        case 8: return pal.color(QPalette::WindowText);
        case 15: return pal.color(QPalette::Button);
        case 16: return pal.color(QPalette::Dark);
        case 18: return pal.color(QPalette::ButtonText);
        case 20: return pal.color(QPalette::Light);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void setBackground(QWidget *w, OleColor value)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, toQColor(value));
    pal.setColor(QPalette::Button, toQColor(value));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void setTextColor(QWidget *w, OleColor value)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, toQColor(value));
    pal.setColor(QPalette::ButtonText, toQColor(value));
    pal.setColor(QPalette::Text, toQColor(value));
    w->setPalette(pal);
}

QFont dialogFont(double pointSize, bool bold)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

void fitLabelFont(QLabel *label, QFont font, double minPointSize)
{
    const int room = label->contentsRect().width() - 2 * label->margin() - 2;
    while (font.pointSizeF() > minPointSize && QFontMetrics(font).horizontalAdvance(label->text()) > room)
        font.setPointSizeF(std::max(minPointSize, font.pointSizeF() - 0.5));
    label->setFont(font);
}

void setControlIndex(QWidget *w, int index)
{
    w->setProperty("Index", index);
}

std::optional<int> controlIndex(const QWidget *w)
{
    const QVariant v = w->property("Index");
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

namespace {
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.metaType() == QMetaType::fromType<QPixmap>() || b.metaType() == QMetaType::fromType<QPixmap>()) {
        const QPixmap pa = a.value<QPixmap>();
        const QPixmap pb = b.value<QPixmap>();
        if (pa.isNull() || pb.isNull())
            return pa.isNull() == pb.isNull();
        return pa.cacheKey() == pb.cacheKey();
    }
    return a == b;
}
} // namespace

void PropertyBag::write(const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    if (!sameValue(value, defaultValue))
        m_entries.append({name, value});
}

QVariant PropertyBag::read(const QString &name, const QVariant &defaultValue) const
{
    for (const auto &[n, v] : m_entries)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return defaultValue;
}

bool PropertyBag::contains(const QString &name) const
{
    for (const auto &entry : m_entries)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList PropertyBag::names() const
{
    QStringList out;
    for (const auto &entry : m_entries)
        out << entry.first;
    return out;
}

bool isVbTrue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool();
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok && n == -1;
}

} // namespace vtr::controls
