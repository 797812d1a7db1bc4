#pragma once
// Pieces the small article dialogs opened from the article window share:
// their header band, buttons, boxes and the wait cursor.
#include <QString>

class QDialog;
class QPushButton;
class QVBoxLayout;
class QWidget;
class WizardPane;

namespace artikelside {

// "Systemmeldung...", the title of every notice and question here.
QString title();
// The header band at the top of a dialog, added to its layout.
WizardPane *addHeader(QDialog *dialog, QVBoxLayout *layout, const QString &title, const QString &description);
// A button that Enter does not press unless it is the dialog's default.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption);
// A notice with the information icon and OK.
void notice(QWidget *owner, const QString &text);
// A question with Yes and No; true on any answer but No.
bool confirmed(QWidget *owner, const QString &text);
// The notice that a row shown is no longer in the table.
void vanishedRow(QWidget *owner);
// The notice that the article of a typed number was not found.
void articleNotFound(QWidget *owner);

// The wait cursor from construction to destruction (error paths too).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace artikelside

// Plugs the serial-number, promotional-price, linked-article and quick-key
// dialogs into the article window's tools.
void RegisterArtikelSideDialogs();
