#include "components/wizard/sevText.h"

#include "platform/text/VbFormat.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QValidator>

using vtr::controls::dialogFont;
using vtr::controls::toQColor;
using vtr::controls::twips;

namespace {
constexpr int kCaptionHeight = 225; // twips

// Turns letters to upper case and refuses characters outside the allowed
// set, for typed and pasted text alike.
class CharacterRule : public QValidator {
public:
    CharacterRule(QObject *parent, bool upper, const QString &allowed)
        : QValidator(parent), m_upper(upper), m_allowed(allowed)
    {
    }
    State validate(QString &input, int &) const override
    {
        if (m_upper)
            input = input.toUpper();
        if (!m_allowed.isEmpty())
            for (const QChar c : input)
                if (!m_allowed.contains(c))
                    return Invalid;
        return Acceptable;
    }

private:
    bool m_upper;
    QString m_allowed;
};

// A German number as the box shows and stores it: digits, "." only as a
// thousands mark before the comma (after one to three digits, then in
// groups of three: "1.234,56"), one "," followed by at most the box's
// decimals (none in a box without decimals) and, in signed boxes, a
// leading "-". A text that can still become such a number ("1.23") is
// kept while typing; any other key is refused. The currency text behind
// the number may stand as it was written.
class NumberRule : public QValidator {
public:
    NumberRule(QObject *parent, bool sign, int decimals, const QString &suffix)
        : QValidator(parent), m_sign(sign), m_decimals(decimals), m_suffix(suffix)
    {
    }
    State validate(QString &input, int &) const override
    {
        QStringView number(input);
        if (!m_suffix.isEmpty() && number.endsWith(m_suffix))
            number.chop(m_suffix.size());
        const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
        qsizetype i = m_sign && number.startsWith(QLatin1Char('-')) ? 1 : 0;
        int group = 0;        // digits since the start or the last thousands mark
        bool grouped = false; // a thousands mark was typed
        for (; i < number.size(); ++i) {
            const QChar c = number[i];
            if (digit(c)) {
                if (++group > 3 && grouped)
                    return Invalid;
            } else if (c == QLatin1Char('.')) {
                if (group == 0 || (grouped ? group != 3 : group > 3))
                    return Invalid;
                grouped = true;
                group = 0;
            } else {
                break;
            }
        }
        const bool wholeDone = !grouped || group == 3;
        if (i == number.size())
            return wholeDone ? Acceptable : Intermediate;
        if (number[i] != QLatin1Char(',') || m_decimals <= 0 || !wholeDone)
            return Invalid;
        int decimals = 0;
        for (++i; i < number.size(); ++i)
            if (!digit(number[i]) || ++decimals > m_decimals)
                return Invalid;
        return Acceptable;
    }

private:
    bool m_sign;
    int m_decimals;
    QString m_suffix;
};

const QString CurrencySuffix = QStringLiteral(" \u20ac");
} // namespace

sevText::sevText(QWidget *parent, bool multiLine) : QWidget(parent)
{
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setFont(dialogFont(8.25, true));
    if (multiLine) {
        m_multi = new QPlainTextEdit(this);
        m_multi->setObjectName(QStringLiteral("txtText"));
        m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_multi->setFont(dialogFont(8.25));
    } else {
        m_line = new QLineEdit(this);
        m_line->setObjectName(QStringLiteral("txtText"));
        m_line->setFont(dialogFont(8.25));
    }
    restyle();
}

QWidget *sevText::field() const
{
    return m_multi ? static_cast<QWidget *>(m_multi) : static_cast<QWidget *>(m_line);
}

QString sevText::Text() const
{
    if (m_multi)
        return m_multi->toPlainText();
    if (m_mask.isEmpty())
        return m_line->text();
    const QString shown = m_line->displayText();
    bool filled = false;
    for (int i = 0; i < shown.size() && i < m_mask.size(); ++i)
        if ((m_mask.at(i) == QLatin1Char('#') || m_mask.at(i) == QLatin1Char('?')) && shown.at(i) != QLatin1Char(' '))
            filled = true;
    return filled ? shown : QString();
}

void sevText::setMaxLength(int length)
{
    if (m_line)
        m_line->setMaxLength(length);
}

void sevText::setUpperCase(bool upper)
{
    m_upper = upper;
    updateValidator();
}

void sevText::setAllowedCharacters(const QString &characters)
{
    m_allowed = characters;
    updateValidator();
}

void sevText::updateValidator()
{
    if (!m_line || !m_mask.isEmpty())
        return;
    m_line->setValidator(m_upper || !m_allowed.isEmpty() ? new CharacterRule(m_line, m_upper, m_allowed) : nullptr);
}

void sevText::setMask(const QString &mask)
{
    if (!m_line)
        return;
    m_mask = mask;
    // '#' a digit, '?' a letter or a digit; upper case throughout when asked.
    QString qtMask = m_upper ? QStringLiteral(">") : QString();
    for (const QChar c : mask) {
        if (c == QLatin1Char('#'))
            qtMask += QLatin1Char('0');
        else if (c == QLatin1Char('?'))
            qtMask += QLatin1Char('N');
        else {
            qtMask += QLatin1Char('\\');
            qtMask += c;
        }
    }
    m_line->setValidator(nullptr);
    m_line->setInputMask(mask.isEmpty() ? QString() : qtMask + QStringLiteral("; "));
}

void sevText::setDateMode(bool on)
{
    if (!m_line)
        return;
    if (on && !m_dateButton) {
        m_line->setMaxLength(10);
        m_dateButton = new QToolButton(this);
        m_dateButton->setObjectName(QStringLiteral("cmdDate"));
        m_dateButton->setText(QStringLiteral("..."));
        m_dateButton->setFocusPolicy(Qt::NoFocus);
        connect(m_dateButton, &QToolButton::clicked, this, [this] { openCalendar(); });
    } else if (!on && m_dateButton) {
        delete m_dateButton;
        m_dateButton = nullptr;
    }
    resizeEvent(nullptr);
}

void sevText::setNumberMode(int decimals, bool currencyText, bool sign)
{
    if (!m_line)
        return;
    m_number = true;
    m_decimals = decimals;
    m_currencyText = currencyText;
    m_mask.clear();
    m_line->setInputMask(QString());
    m_line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_line->setValidator(new NumberRule(m_line, sign, decimals, currencyText ? CurrencySuffix : QString()));
}

std::optional<double> sevText::Value() const
{
    if (!m_line)
        return std::nullopt;
    QString text = m_line->text().trimmed();
    if (m_currencyText && text.endsWith(CurrencySuffix.trimmed()))
        text = text.chopped(CurrencySuffix.trimmed().size()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return vtr::text::parseGermanNumber(text);
}

std::optional<QDate> sevText::DateValue() const
{
    if (!m_line)
        return std::nullopt;
    const QString text = m_line->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> date = vtr::text::parseGermanDate(text);
    if (!date || !date->date().isValid())
        return std::nullopt;
    return date->date();
}

void sevText::setValue(double value)
{
    QString text = QString::number(value, 'f', m_decimals).replace(QLatin1Char('.'), QLatin1Char(','));
    if (m_currencyText)
        text += CurrencySuffix;
    setText(text);
}

void sevText::SetFocus()
{
    field()->setFocus();
}

void sevText::openCalendar()
{
    auto *calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("calDate"));
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    const QDate shown = QDate::fromString(m_line->text(), QStringLiteral("dd.MM.yyyy"));
    if (shown.isValid())
        calendar->setSelectedDate(shown);
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](QDate date) {
        m_line->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
        calendar->close();
    });
    calendar->move(m_line->mapToGlobal(QPoint(0, m_line->height())));
    calendar->show();
}

void sevText::setText(const QString &text)
{
    if (m_multi)
        m_multi->setPlainText(text);
    else {
        m_line->setText(text);
        m_line->setCursorPosition(0);
    }
}

QString sevText::Caption() const
{
    return m_caption->text();
}

void sevText::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

void sevText::setLocked(bool locked)
{
    m_locked = locked;
    if (m_multi)
        m_multi->setReadOnly(locked);
    else
        m_line->setReadOnly(locked);
    restyle();
}

void sevText::resizeEvent(QResizeEvent *)
{
    const int captionHeight = twips(kCaptionHeight);
    m_caption->setGeometry(0, 0, width(), captionHeight);
    const int fieldHeight = qMax(0, height() - captionHeight);
    const int button = m_dateButton ? fieldHeight : 0;
    field()->setGeometry(0, captionHeight, qMax(0, width() - button), fieldHeight);
    if (m_dateButton)
        m_dateButton->setGeometry(width() - button, captionHeight, button, fieldHeight);
}

void sevText::restyle()
{
    const QColor back = toQColor(m_locked ? m_backReadOnly : m_back);
    const QColor fore = toQColor(m_locked ? m_foreReadOnly : m_fore);
    const QString border = m_borderStyle == 0 ? QStringLiteral("none")
                                              : QStringLiteral("1px solid %1").arg(toQColor(m_border).name());
    field()->setStyleSheet(QStringLiteral("background-color: %1; color: %2; border: %3;")
                               .arg(back.name(), fore.name(), border));
    m_caption->setStyleSheet(QStringLiteral("color: %1;").arg(toQColor(m_captionFore).name()));
}
