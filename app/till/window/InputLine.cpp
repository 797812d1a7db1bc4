/*
 * Turns typed text, pad keys and raw key and focus events of the till's entry field into quantity
 * presets, count changes of the highlighted position and moves in the order list. Pad characters
 * are written into the field, so they pass through the same textChanged handler as typed ones; the
 * plus key alone goes straight to changeCount. That function reads the position's row through the
 * till, stores the new count and only then patches the list line and the total. Clearing the field
 * inside a rule runs the rules once more, with an empty text that matches none of them.
 */
#include "app/till/window/InputLine.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/till/sale/BookingPrice.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>

namespace {

const QString Voucher = QStringLiteral("401-Gutschein");

// Throwing form of InputWholeNumber for the "+" rule: the exception ends in the catch of
// applyRules, which empties the field and leaves the count alone.
int wholeNumberOf(const QString &text)
{
    const std::optional<int> n = InputWholeNumber(text);
    if (!n)
        throw vtr::AppError(vtr::err::TypeMismatch, QStringLiteral("frmKasse"), QStringLiteral("Typen unverträglich"));
    return *n;
}

} // namespace

std::optional<int> InputWholeNumber(const QString &text)
{
    const std::optional<double> v = vtr::text::parseGermanNumber(text);
    if (!v)
        return std::nullopt;
    const double whole = std::nearbyint(*v); // the default rounding mode: a half to the even number
    // The range is tested on the rounded double before the cast, because casting a value outside
    // int is undefined. Written as a negated "inside" test, it also turns NaN away.
    if (!(whole <= 2147483647.0 && whole >= -2147483648.0))
        return std::nullopt;
    return static_cast<int>(whole);
}

InputLine::InputLine(QLineEdit *txtInput, QLineEdit *txtMal, QTreeWidget *lvwBestellung, InputLineTill &till,
                     QObject *parent)
    : QObject(parent), m_input(txtInput), m_mal(txtMal), m_list(lvwBestellung), m_till(till)
{
    // The signal also fires for setText from code, so a text set by the program is subject to the
    // rules just like a typed one.
    connect(m_input, &QLineEdit::textChanged, this, &InputLine::applyRules);
    m_input->installEventFilter(this);
}

void InputLine::appendKey(QChar key)
{
    try {
        // setText runs applyRules before it returns, so the field may be empty again by the next
        // line; the cursor position is therefore taken from the text as it is then. With "12" in
        // the field, "*" moves 12 to the quantity field and leaves the cursor at 0.
        m_input->setText(m_input->text() + key);
        m_input->setCursorPosition(int(m_input->text().size()));
    } catch (const std::exception &) {
        // A digit, comma or "*" that cannot be taken is simply not there.
    }
}

void InputLine::minusKey()
{
    try {
        m_input->setText(m_input->text() + QLatin1Char('-'));
        m_input->setCursorPosition(int(m_input->text().size()));
    } catch (const std::exception &e) {
        ShowTillErrorMessage(m_till.owner(), e, QStringLiteral("frmKasse"));
    }
}

void InputLine::clearKey()
{
    m_input->clear();
    m_mal->clear();
}

void InputLine::plusKey()
{
    if (m_list->topLevelItemCount() == 0)
        return;
    try {
        // The PlusKey origin keeps a half-typed entry in the field while the count goes up by one.
        changeCount(1, Origin::PlusKey);
    } catch (const std::exception &e) {
        ShowTillErrorMessage(m_till.owner(), e, QStringLiteral("frmKasse"));
    }
}

void InputLine::applyRules(const QString &text)
{
    try {
        if (text.contains(QLatin1Char('*'))) {
            QString quantity = text;
            quantity.remove(QLatin1Char('*'));
            // With MinusBuchung on, "-3*" presets -3; with it off, the same text presets 3.
            if (!G().MinusBuchung)
                quantity.remove(QLatin1Char('-'));
            m_mal->setText(quantity);
            m_input->clear();
            return;
        }
        if (text.contains(QLatin1Char('+'))) {
            if (m_list->topLevelItemCount() == 0) {
                m_input->clear();
                return;
            }
            QString number = text;
            number.remove(QLatin1Char('+'));
            // "5+" adds 5 and "+" adds 1. The minus is kept here, so "-2+" gives -2 and meets the
            // same lower limit as "2-".
            changeCount(number.isEmpty() ? 1 : wholeNumberOf(number), Origin::Rules);
            return;
        }
        if (text.endsWith(QLatin1Char('-'))) {
            QString number = text;
            number.remove(QLatin1Char('-'));
            const std::optional<int> n = InputWholeNumber(number);
            // Without a number or a position the text stays in the field, unlike in the "+" rule,
            // so the cashier can go on typing.
            if (!n || m_list->topLevelItemCount() == 0)
                return;
            // "3-" on a count of 5 passes -3 and leaves 2. A text such as "-3" does not end in a
            // minus and never gets here.
            changeCount(-*n, Origin::CountDown);
        }
    } catch (const std::exception &) {
        // A count that cannot be changed stays as it was; the typed text goes.
        m_input->clear();
    }
}

void InputLine::changeCount(int d, Origin origin)
{
    const std::optional<OpenOrderRow> position = m_till.currentPosition();
    if (!position) {
        if (origin != Origin::PlusKey)
            m_input->clear();
        return;
    }
    // One voucher is never charged twice: its count stays, whichever way.
    if (position->ArtikelNummer == Voucher) {
        if (origin != Origin::PlusKey)
            m_input->clear();
        return;
    }
    const double count = position->Buchungs_Menge;
    // Lowering stops at 1, also through a negative number before "+":
    // removing a position is a void.
    if (d < 0 && count <= -double(d)) {
        ShowNotice(m_till.owner(), QStringLiteral("Die Anzahl konnte nicht veringert werden, da nur ")
                                       + vtr::text::vbFormat(QVariant(count)) + QStringLiteral(" Aritkel gebucht sind."));
        m_input->clear();
        return;
    }
    const double changed = count + d;
    // Keeps the cast to qint32 further down defined. Nothing has been stored yet when this throws;
    // the plus key shows the error, the text rules just empty the field.
    if (!(std::fabs(changed) <= 2147483647.0))
        throw vtr::AppError(vtr::err::Overflow, QStringLiteral("frmKasse"), QStringLiteral("Überlauf"));
    // Has to stay ahead of SetPositionCount, so that an exception from this check leaves the row,
    // the list line and the total as they were.
    CheckLineTotalFits(position->VKPreis_Rabatt, changed);
    SetPositionCount(*G().Datenbank, position->ID, changed);
    // currentPosition() has just re-found the highlighted line's row.
    if (QTreeWidgetItem *item = m_list->currentItem()) {
        const GlobalData &g = G();
        // Column 2 shows the count and column 5 the line total. They are patched in place, so the
        // list is not rebuilt and keeps its selection.
        item->setText(2, vtr::text::vbFormat(QVariant(changed)));
        item->setText(5, BookingLineTotalText(position->VKPreis_Rabatt, qint32(changed),
                                              g.VKPreisFormat, g.RoundDecimal));
        m_till.ShowPositionInfo(item);
    }
    m_till.UpdateSumme();
    if (origin != Origin::PlusKey)
        m_input->clear();
}

void InputLine::moveSelection(int step)
{
    QTreeWidgetItem *current = m_list->currentItem();
    if (!current)
        return;
    const int at = m_list->indexOfTopLevelItem(current);
    const int to = at + step;
    // The selection stops at both ends and does not wrap: with four lines, down on index 3 gives 4
    // and is ignored.
    if (to < 0 || to >= m_list->topLevelItemCount())
        return;
    QTreeWidgetItem *item = m_list->topLevelItem(to);
    {
        // Shown once, below, not again by the list's own signal.
        const QSignalBlocker quiet(m_list);
        m_list->setCurrentItem(item);
    }
    m_list->scrollToItem(item);
    m_till.ShowPositionInfo(item);
}

bool InputLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_input)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_till.Enter();
            return true; // the key itself goes nowhere: no character, no bell
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down)
            moveSelection(1);
        else if (key->key() == Qt::Key_Up)
            moveSelection(-1);
        break;
    }
    case QEvent::FocusOut: {
        // Only a control of the till itself takes the focus away; another
        // window (a pad, a message) keeps it while it is open.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (IsShortCutMode || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        // The zero timer lets the running focus change finish first. By then the quick keys may be
        // on or another window active, so the conditions are tested again; the QPointer covers a
        // field destroyed in between.
        QTimer::singleShot(0, this, [this, input = QPointer<QLineEdit>(m_input)] {
            if (input && !IsShortCutMode && input->isVisible() && input->window()->isActiveWindow())
                input->setFocus(Qt::OtherFocusReason);
        });
        break;
    }
    case QEvent::FocusIn:
        // Shift+S acts on release, so its press may already have typed an "S" here. Only a lone
        // "S" is dropped; a longer entry is kept.
        if (IsShortCutMode && m_input->text().trimmed() == QLatin1String("S"))
            m_input->clear();
        IsShortCutMode = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
