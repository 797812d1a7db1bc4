#pragma once
// What the visual controls of the wizard and bar libraries share: twips,
// colour values of the form run time, control-array indexes and the named
// settings a host saves with its design.
#include "platform/ui/Twips.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>
#include <optional>

class QWidget;

class QLabel;

namespace vtr::controls {

using vtr::ui::toTwips;
using vtr::ui::twips;

// A widget's geometry in twips, relative to its parent.
QRect twipsGeometry(const QWidget *w);
// Moves a widget to a place given in twips. A negative width or height is
// refused as the form run time refuses it: nothing moves, false returned.
bool moveTwips(QWidget *w, int left, int top, int width, int height);

// Colour values as the controls store them: 0x00BBGGRR, or 0x80000000 plus
// the index of a system colour.
using OleColor = quint32;
inline constexpr OleColor SysWindow = 0x80000005;
inline constexpr OleColor SysButtonFace = 0x8000000F;
inline constexpr OleColor SysButtonShadow = 0x80000010;
inline constexpr OleColor SysButtonText = 0x80000012;
inline constexpr OleColor SysButtonHighlight = 0x80000014;

// The colour a value stands for; system colours come from the application
// palette.
QColor toQColor(OleColor value);
// Background colour of a plain widget (fills itself).
void setBackground(QWidget *w, OleColor value);
// Text colour of a label or button.
void setTextColor(QWidget *w, OleColor value);

// The dialog font of the controls ("MS Sans Serif" in their design); where
// that family is missing the system's sans-serif face stands in.
QFont dialogFont(double pointSize, bool bold = false);

// Gives a label `font`, made smaller step by step (down to `minPointSize`)
// until its text fits the label's width, so that no digit is ever cut.
void fitLabelFont(QLabel *label, QFont font, double minPointSize = 6.0);

// Control arrays: members share one objectName and carry their index.
void setControlIndex(QWidget *w, int index);
std::optional<int> controlIndex(const QWidget *w);

// The named settings a host saves with the design of its window. Saving
// writes entries in order and leaves out a value equal to its default;
// reading takes the first entry of that name (letter case ignored) or the
// default. A name may occur more than once.
class PropertyBag {
public:
    void write(const QString &name, const QVariant &value, const QVariant &defaultValue);
    QVariant read(const QString &name, const QVariant &defaultValue) const;
    bool contains(const QString &name) const;
    QStringList names() const;
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QList<std::pair<QString, QVariant>> m_entries;
};

// Booleans of the form run time: True is -1. A stored Boolean reads as True
// only when it is true or -1.
bool isVbTrue(const QVariant &value);

} // namespace vtr::controls
