#pragma once
#include "app/till/sale/OpenOrder.h"

#include <QObject>
#include <QString>
#include <optional>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// What the input line needs of the till window.
class InputLineTill {
public:
    virtual ~InputLineTill() = default;
    // The Enter key (the article entry).
    virtual void Enter() = 0;
    // The stored row of the highlighted list line, read again by its id;
    // none when there is none (the till has then told the cashier and
    // rebuilt its list).
    virtual std::optional<OpenOrderRow> currentPosition() = 0;
    // Stock line, picture and customer display of a line.
    virtual void ShowPositionInfo(QTreeWidgetItem *item) = 0;
    // The order total.
    virtual void UpdateSumme() = 0;
    virtual QWidget *owner() const = 0;
};

// The till's input line `txtInput` with the quantity field `txtMal` beside
// it and the order list `lvwBestellung` it acts on. On every change of its
// text the quantity rules run, the first that matches:
// - a "*" anywhere: the text without "*" (and without "-" unless
//   MinusBuchung is on) becomes the quantity of the next booking;
// - a "+" anywhere: the selected position's count rises by the number left
//   without "+" (1 when nothing is left);
// - a number followed by "-": the count falls by that number, down to 1 at
//   the least (a lower count is refused with a notice).
// A voucher position ("401-Gutschein") keeps its count. The Enter key runs
// the article entry and inserts nothing; arrow up and down move the list's
// selection; the line takes the focus back whenever it loses it to another
// control of the till, unless the quick keys have it (IsShortCutMode).
class InputLine : public QObject {
    Q_OBJECT
public:
    InputLine(QLineEdit *txtInput, QLineEdit *txtMal, QTreeWidget *lvwBestellung, InputLineTill &till,
              QObject *parent = nullptr);

    // Pad keys: a digit, "," or "*" appended at the end (failures ignored);
    // "-" appended (failures shown); "C" empties both fields; "+" raises the
    // selected position's count by one (failures shown).
    void appendKey(QChar key);
    void minusKey();
    void clearKey();
    void plusKey();

    // The quantity rules on `text`; run by every change of the line's text.
    void applyRules(const QString &text);

    bool IsShortCutMode = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Origin { Rules, CountDown, PlusKey };
    // Count change of the selected position by d; false when refused.
    void changeCount(int d, Origin origin);
    void moveSelection(int step);

    QLineEdit *m_input;
    QLineEdit *m_mal;
    QTreeWidget *m_list;
    InputLineTill &m_till;
};

// A whole number from a text of the input line: a decimal comma allowed,
// a half to the even number; no value when it is not a number or beyond 32
// bits.
std::optional<int> InputWholeNumber(const QString &text);
