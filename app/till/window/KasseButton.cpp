/*
 * Draws a push button in two layers: the style paints the frame without text, then the caption is
 * painted over it, wrapped and shrunk to fit. Painting and captionWhole both measure through
 * captionFont, so the property reports on the same fitting rule.
 */
#include "app/till/window/KasseButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

KasseButton::KasseButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}

void KasseButton::setCaptionColors(const QColor &enabled, const QColor &disabled)
{
    m_enabled = enabled;
    m_disabled = disabled;
    update();
}

void KasseButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    p.setPen(isEnabled() ? m_enabled : m_disabled);
    const QRect area = captionArea(isDown() ? 1 : 0);
    const QFont f = captionFont(area).first;
    p.setFont(f);
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text());
}

std::pair<QFont, bool> KasseButton::captionFont(const QRect &area) const
{
    QFont f = font();
    for (;;) {
        const QRect need = QFontMetrics(f).boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, text());
        const bool fits = need.height() <= area.height() && need.width() <= area.width();
        // Steps down by 0.25 points and stops at 6.5 or below even if the text still overflows. A
        // font sized in pixels reports -1 points and so is never shrunk.
        if (fits || f.pointSizeF() <= 6.5)
            return {f, fits};
        f.setPointSizeF(f.pointSizeF() - 0.25);
    }
}

bool KasseButton::captionWhole() const
{
    return captionFont(captionArea(0)).second;
}
