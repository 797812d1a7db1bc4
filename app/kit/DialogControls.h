#pragma once
#include <QString>
#include <QVariantList>
#include <initializer_list>

// What the back office's dialogs share in building their controls: the
// header band above the body, fields, lists, boxes and buttons made with
// their control names, choice lists filled from the database, and the
// button row at the foot.

class QCheckBox;
class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
class WizardPane;

namespace vtr::db {
class Database;
}

// The header band ("wizPane", 960 twips high) at the top of the dialog's own
// vertical layout (returned; 120 twips free at the bottom), with its title
// and description.
QVBoxLayout *AddDialogHeader(QDialog *dialog, const QString &title, const QString &description,
                             WizardPane **pane);

// A text field of at most `maxLength` characters (0: the field's own
// limit), right-aligned where `right` is set.
QLineEdit *makeField(QWidget *parent, const char *name, int maxLength = 0, bool right = false);
// How an amount or quantity field takes typed characters.
enum class AmountKeys {
    Any,      // every character; the dialog's check refuses what is no number
    Unsigned, // digits and ","; a typed "." becomes ","
    Signed,   // the same and "-"
};
// Makes `field` (a text field, or an editable list such as a tax rate's) an
// amount, price, percentage or quantity field: what is typed
// replaces the value it shows, however the focus came (SelectAllOnFocus), and
// it takes Ctrl+A and the other shortcuts whatever its key filter; typed
// characters as `keys` says. Enter and Escape pass to the dialog. Every such
// field of a window or dialog is made here; the field carries the property
// `kAmountFieldProperty` (true).
void MakeAmountField(QWidget *field, AmountKeys keys);
inline constexpr char kAmountFieldProperty[] = "vtrAmountField";

// A list with free text that inserts nothing by itself.
QComboBox *makeEditableList(QWidget *parent, const char *name);
QCheckBox *makeBox(QWidget *parent, const char *name, const QString &caption);
// A button that Enter presses only where it is made the dialog's default.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption);

// Adds to `box` the values of the first column of what `sql` selects, in
// their order; Null and blank values are left out. Where `format` is given,
// each value is shown in that Format pattern.
void AddChoices(QComboBox *box, vtr::db::Database &db, const QString &sql, const QString &format = QString());
// The same for values a store has read.
void AddChoices(QComboBox *box, const QVariantList &values, const QString &format = QString());

// Adds a row under what `layout` holds so far: the buttons side by side in
// their order at its right end, 240 twips in from either side.
void AddDialogFoot(QVBoxLayout *layout, std::initializer_list<QPushButton *> buttons);
