#include "app/core/Helpers.h"

#include "app/core/GlobalData.h"

#include "platform/text/VbFormat.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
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

void SelectAllText(QWidget *Control)
{
    if (!Control)
        return;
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

namespace {

class SelectOnFocus : public QObject {
public:
    explicit SelectOnFocus(QWidget *field) : QObject(field) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto *field = static_cast<QWidget *>(watched);
            QTimer::singleShot(0, field, [field] { SelectAllText(field); });
        }
        return false;
    }
};

} // namespace

void SelectAllOnFocus(QWidget *field)
{
    if (field)
        field->installEventFilter(new SelectOnFocus(field));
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
