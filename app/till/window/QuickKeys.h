#pragma once
#include <QString>
#include <vector>

class InputLine;
class QLineEdit;
class QPushButton;
class QWidget;
namespace vtr::db {
class Database;
}

// The quick keys of the till: five group buttons and twenty article buttons
// filled from tables ShortCutGroup and ShortCut, which the till only reads.
// Group button i shows the group with GroupNumber i; article button j the
// row of the chosen group with Number j, its Name as caption and its
// ArtikelNummer as the button's hidden tag.

// What the quick keys need of the till window: its buttons, the panel's
// title, the input line they book through and the owner of the error box.
class QuickKeyTill {
public:
    virtual ~QuickKeyTill() = default;
    // Group button `g` (0 to 4) and article button `j` (0 to 19).
    virtual QPushButton *groupButton(int g) = 0;
    virtual QPushButton *articleButton(int j) = 0;
    // The caption of the quick-key panel.
    virtual void setQuickKeyTitle(const QString &caption) = 0;
    // The input line's text field and its rules.
    virtual QLineEdit *inputField() = 0;
    virtual InputLine &entryLine() = 0;
    // Keyboard focus into the input line (when it shows).
    virtual void FocusInput() = 0;
    // The Enter key of the input line.
    virtual void Enter() = 0;
    virtual QWidget *owner() = 0;
};

// Makes the group buttons toggle buttons and lets the keyboard reach all
// quick keys by the usual focus keys (a click never takes the focus from the
// input line). Run once when the window is built.
void SetupQuickKeys(QuickKeyTill &till);

// The article number an article button books.
QString QuickKeyArtikelNummer(const QPushButton *button);

// Chooses group g: its button pressed, the others released, the panel's
// title naming it, its keys on the article buttons. Buttons the group has
// no row for keep what they showed. A failure shows the error box; the rows
// read before it stay on their buttons.
void QuickKeyGruppeClick(QuickKeyTill &till, int g);

// Books the article of button j as if its number had been typed and Enter
// pressed, with the quantity entered before; the input line takes the focus.
void QuickKeyArtikelClick(QuickKeyTill &till, int j);

// A group button got the keyboard focus: the "S" that Shift+S typed into the
// input line on the way is removed.
void QuickKeyGruppeGotFocus(QuickKeyTill &till, int g);

// Shift+S: keyboard focus from the input line to group button 0, or back.
void ToggleQuickKeyAccess(QuickKeyTill &till);

// The quick-key groups as stored (table ShortCutGroup), in the order the
// table gives them.
struct QuickKeyGroup {
    int Number = 0;
    QString Name;
};
std::vector<QuickKeyGroup> ReadQuickKeyGroups(vtr::db::Database &db);
