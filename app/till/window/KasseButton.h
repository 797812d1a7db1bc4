#pragma once
#include <QColor>
#include <QFont>
#include <QPushButton>
#include <utility>

// A button of the till: its caption wraps onto a second line where it is
// wider than the button, as the till's long function and article captions
// need.
class KasseButton : public QPushButton {
    Q_OBJECT
    // Whether the wrapped caption shows whole (for checks of the window's
    // texts, which cannot measure a caption drawn this way).
    Q_PROPERTY(bool captionWhole READ captionWhole)
public:
    explicit KasseButton(const QString &caption, QWidget *parent = nullptr);
    void setCaptionColors(const QColor &enabled, const QColor &disabled);
    bool captionWhole() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The caption's font in `area`: the button's, smaller (down to a
    // readable size) until the wrapped caption fits; whether it fits.
    std::pair<QFont, bool> captionFont(const QRect &area) const;
    QRect captionArea(int shift) const { return rect().adjusted(4 + shift, 2 + shift, -4 + shift, -2 + shift); }

    QColor m_enabled = Qt::black;
    QColor m_disabled = Qt::gray;
};
