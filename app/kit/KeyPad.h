#pragma once
#include "app/core/ErrorBox.h"
#include "platform/base/Currency.h"

#include <QDialog>
#include <QRect>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;

class QGridLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class WizardPane;

// The touch pads of the till: a header, one entry field and a keypad, in a
// fixed-size window without title bar. The pad sees every key before its
// field does (Escape cancels, Enter confirms), the field keeps the focus for
// the pad's whole life, and the pad's keys do not edit the text themselves:
// each sends its character to the field as a key stroke, so it lands at the
// caret, replaces a selection and passes the field's key filter like a typed
// key.
class KeyPad : public QDialog {
    Q_OBJECT
public:
    // Which typed characters the entry field's key filter lets through
    // besides the digits and backspace.
    struct KeyRules {
        bool comma = false;      // ","
        bool minus = false;      // "-"
        bool dotToComma = false; // "." becomes ","
    };

    WizardPane *wizPane; // the header pane; the pad's controls stand on it
    std::array<QPushButton *, 10> cmdNumber{}; // control array: the index is the digit
    QPushButton *cmdClear;
    QPushButton *cmdDecimal = nullptr; // where the pad has one
    QPushButton *cmdMinus = nullptr;   // where the pad has one

    QLineEdit *entryField() const { return m_field; }
    // Types one character into the entry field as a key stroke.
    void sendKey(QChar ch);

protected:
    // `enterName` is the objectName of the pad's Enter key.
    KeyPad(QWidget *parent, const QString &objectName, const QString &title,
           const QString &description, bool decimalKey, bool minusKey, const QString &enterName);

    // The pad's fields go here, above the keys.
    QGridLayout *fieldGrid() const { return m_fieldGrid; }
    // The keys stand in a grid of half rows: digits and "C" two rows high,
    // the Enter key in column 3 from row 2 to row 7.
    QGridLayout *keyGrid() const { return m_keyGrid; }
    QPushButton *enterKey() const { return m_enter; }
    QPushButton *addKey(const QString &objectName, const QString &caption);

    // The entry field, right-aligned, at that place of the field grid, with
    // the key filter and the focus kept on it.
    QLineEdit *addEntryField(const QString &objectName, KeyRules rules, int row = 0, int column = 0);
    // Colours the pad from the active scheme; `fields` take the pane colour.
    void colourPad(const QList<QWidget *> &fields);

    // Selects the whole entry and gives it the focus, so that the next key
    // replaces it.
    void selectEntry();
    // Refuses the entry with a notice ("Systemmeldung...", information icon,
    // OK) and selects the whole entry again; the pad stays open.
    void refuseEntry(const QString &text);
    // An amount above 9999 is asked once more (Yes/No, "Systemmeldung..."):
    // "Sind Sie sicher, dass Sie " + `what` + " über " + the amount in
    // `VKPreisFormat` + " " + `WaehrungsSymbol` + " " + `verb` + " möchten?".
    // No empties the entry and gives it the focus: false, the pad stays open.
    // 9999 itself is not asked.
    bool confirmLargeAmount(vtr::Currency amount, const QString &what, const QString &verb);
    // Runs a handler step; an unexpected error goes to the common error box
    // with the pad as owner and the pad stays open with its entry selected.
    void guarded(const std::function<void()> &step);

    virtual void Confirm() = 0; // Enter key or Enter in the field
    virtual void Cancel() = 0;  // Escape
    virtual void Clear();       // "C": empties the field

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool filterKey(QKeyEvent *event);
    void passKey(QChar ch);

    QGridLayout *m_fieldGrid;
    QGridLayout *m_keyGrid;
    QPushButton *m_enter;
    QLineEdit *m_field = nullptr;
    KeyRules m_rules;
    bool m_passing = false; // a key made by the filter itself goes through unchecked
};

// A pad that asks one amount for a field of an exchange record: the entry
// field "txtInput" starts with the amount, selected; Enter stores a typed
// amount with `ok` 1, an empty entry or Escape close with `ok` 0, an entry
// that is no amount is refused with a notice. The filter passes digits,
// ",", "-" and backspace and turns "." into ",".
class AmountPad : public KeyPad {
    Q_OBJECT
public:
    QLineEdit *txtInput;
    QPushButton *cmdEnter;

protected:
    AmountPad(QWidget *parent, const QString &objectName, const QString &title, const QString &description,
              bool minusKey, qint32 &ok, vtr::Currency &amount);

    // A last check of a typed amount before it is stored; false keeps the pad
    // open.
    virtual bool Check(vtr::Currency amount);

    void Confirm() override;
    void Cancel() override;

private:
    qint32 &m_ok;
    vtr::Currency &m_amount;
};

// The header pane of a till dialog, filling the whole window (objectName
// "wizPane"): the title band with title and description at the top, the
// dialog's controls below it on the pane. The window keeps the size its
// controls need.
WizardPane *MakeTillDialogPane(QDialog *dialog, const QString &title, const QString &description);
// Puts a till dialog in the middle of the till window it belongs to (of its
// screen when it has none) each time it is shown, with the size it has then,
// and never beyond the screen's edges.
void CentreTillDialog(QWidget *dialog);
// Controls of the till's data dialogs, placed in pixels: an editable list
// that inserts nothing by itself, and a caption.
QComboBox *MakeTillEditableList(QWidget *parent, const char *name, const QRect &at);
QLabel *MakeTillLabel(QWidget *parent, const QString &text, const QRect &at);
// Colours of the active scheme on a till dialog: the pane PBC, its title
// band TBC with the text colour FC, the keys PBC framed with TBC, entry
// fields and lists on PBC.
void ColourTillDialog(WizardPane *wizPane, const QList<QWidget *> &fields, const QList<QPushButton *> &keys);

// An amount typed into a pad, read as money by the German regional rules
// (decimal comma); no value when the text is not a number. A number beyond
// the range of the money type is AppError 6 (overflow).
std::optional<vtr::Currency> PadAmount(const QString &text);
// The same for a text that must hold a number: AppError 13 (type mismatch)
// when it does not.
vtr::Currency PadAmountOf(const QString &text);
// A whole number typed into a pad: the nearest whole number, a half to the
// even one; no value when the text is not a number; AppError 6 outside the
// 16-bit range.
std::optional<qint16> PadWholeNumber(const QString &text);
// An amount as the field of a pad shows it before editing: the plain number
// text, "0" for 0, "12,5" for 12.50.
QString PadPresetText(vtr::Currency amount);
