#include "app/core/Helpers.h"

#include "app/core/GlobalData.h"

#include "platform/text/VbFormat.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// A whole number of the given range from a text in the system's number
// format (blanks around it allowed, the empty text is no number), a fraction
// rounded to the nearest whole number and a half to the even neighbour.
std::optional<std::int64_t> toWhole(const QString &text, std::int64_t min, std::int64_t max)
{
    const std::optional<double> value = vtr::text::parseGermanNumber(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    const double whole = std::nearbyint(*value); // default rounding: half to even
    if (whole < static_cast<double>(min) || whole > static_cast<double>(max))
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

} // namespace

std::optional<QString> ExpandDateAdd(const QString &Text, const QDate &Datum)
{
    static const QString dateAdd = QStringLiteral("DateAdd[");
    QString result = Text;

    const qsizetype start = result.indexOf(dateAdd, 0, Qt::CaseInsensitive);
    if (start < 0)
        return result;
    const qsizetype countStart = start + dateAdd.size();
    const qsizetype close = result.indexOf(QLatin1Char(']'), countStart);
    if (close < 0)
        return result;
    const QString countText = result.mid(countStart, close - countStart);
    if (!vtr::text::parseGermanNumber(countText))
        return result;
    const std::optional<std::int64_t> days = toWhole(countText, -32768, 32767);
    if (!days || !Datum.isValid())
        return std::nullopt;
    const QDate target = Datum.addDays(*days);
    if (!target.isValid() || target.year() < 100 || target.year() > 9999)
        return std::nullopt;
    const QString token = dateAdd + countText + QLatin1Char(']');
    result.replace(token, vtr::text::vbFormat(QVariant(target), QStringLiteral("Short Date")), Qt::CaseInsensitive);
    return result;
}

QString ReplacePlaceholders(const QString &Text, const QDate &Datum, vtr::Currency Summe,
                            const QString &waehrungsSymbol)
{
    std::optional<QString> result = ExpandDateAdd(Text, Datum);
    if (!result)
        return Text;
    result->replace(QStringLiteral("[SUMME]"),
                    vtr::text::vbFormat(Summe, QStringLiteral("###0.00")) + QLatin1Char(' ') + waehrungsSymbol,
                    Qt::CaseSensitive);
    return *result;
}

QString ReplacePlaceholders(const QString &Text, const QDate &Datum, vtr::Currency Summe)
{
    return ReplacePlaceholders(Text, Datum, Summe, G().WaehrungsSymbol);
}

QString GetPortString(int Port)
{
    if (Port >= 1 && Port <= 9)
        return QStringLiteral("COM%1:9600,n,8,1").arg(Port);
    if (Port == 10)
        return QStringLiteral("lpt1:");
    if (Port == 11)
        return QStringLiteral("lpt2:");
    return {};
}

int GetKeyID(const QString &Key, int PrefixLength)
{
    if (PrefixLength < 0)
        return 0;
    const std::optional<std::int64_t> id =
        toWhole(Key.mid(PrefixLength), std::numeric_limits<std::int32_t>::min(),
                std::numeric_limits<std::int32_t>::max());
    return id ? static_cast<int>(*id) : 0;
}

QString GetKeyText(const QString &Key, int PrefixLength)
{
    if (PrefixLength < 0 || Key.size() <= PrefixLength)
        return {};
    return Key.mid(PrefixLength);
}

namespace {

// Selects the whole text of a field when the focus arrives, at once, so that
// a key typed in the same moment (a scanner, a fast hand) already replaces
// it. The mouse press that gave the focus would put the caret where it
// landed: that press, and a press while the program has just selected the
// whole text, keep the selection instead; the next press places the caret
// as usual. An editable list takes the focus for itself and the press on its
// text part: both are watched.
class SelectOnFocus : public QObject {
public:
    SelectOnFocus(QWidget *field, QLineEdit *text) : QObject(field), m_field(field), m_text(text)
    {
        field->installEventFilter(this);
        if (text && text != field)
            text->installEventFilter(this);
    }
    // The whole text is selected: the next press keeps it so.
    void arm() { m_armed = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            SelectAllText(m_field);
            break;
        case QEvent::FocusOut:
            m_armed = false;
            break;
        case QEvent::MouseButtonPress:
            if (watched == m_text && m_armed && wholeSelected()
                && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                m_armed = false;
                m_holding = true;
                SelectAllText(m_field);
                return true;
            }
            m_armed = false;
            break;
        case QEvent::MouseMove:
            // No drag selection from the press that was kept.
            if (watched == m_text && m_holding)
                return true;
            break;
        case QEvent::MouseButtonRelease:
            if (watched == m_text && m_holding) {
                m_holding = false;
                return true;
            }
            break;
        case QEvent::KeyPress:
        case QEvent::InputMethod:
            m_armed = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Still as the focus or the program left it (a pad key types past the
    // key events).
    bool wholeSelected() const
    {
        return m_text->text().isEmpty()
               || (m_text->selectionStart() == 0 && m_text->selectedText().size() == m_text->text().size());
    }
    QWidget *m_field;
    QLineEdit *m_text;
    bool m_armed = false;
    bool m_holding = false;
};

// The watch SelectAllOnFocus gave `field`, if any (a class without its own
// meta object: found by its C++ type).
SelectOnFocus *watchOf(QWidget *field)
{
    for (QObject *child : field->children())
        if (auto *watch = dynamic_cast<SelectOnFocus *>(child))
            return watch;
    return nullptr;
}

QLineEdit *textPart(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->lineEdit();
    return nullptr;
}

} // namespace

void SelectAllText(QWidget *Control)
{
    if (!Control)
        return;
    if (SelectOnFocus *watch = watchOf(Control))
        watch->arm();
    if (auto *edit = qobject_cast<QLineEdit *>(Control)) {
        edit->setSelection(0, static_cast<int>(edit->text().size()));
    } else if (auto *combo = qobject_cast<QComboBox *>(Control)) {
        if (QLineEdit *edit = combo->lineEdit())
            edit->setSelection(0, static_cast<int>(edit->text().size()));
    } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(Control)) {
        spin->selectAll();
    } else if (auto *text = qobject_cast<QTextEdit *>(Control)) {
        text->selectAll();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(Control)) {
        plain->selectAll();
    }
}

void SelectAllOnFocus(QWidget *field)
{
    if (field && !watchOf(field))
        new SelectOnFocus(field, textPart(field));
}

QString TrimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString KasseAppTitle()
{
    return QStringLiteral("VTRNTLRA Kassensystem");
}
