#pragma once
#include <QWidget>

class ButtonBar;

// The back office's start page ("Schnellstart"): one button bar whose items
// open the areas of the system after checking the right of the logged-in
// user or, while the till is open, of the person at the till,
// open the till, settle a closing by its number, or log out. Closing it
// unloads the back-office windows and the till and shows the login again.
// Unloaded when it closes; each login that leads to the back office loads a
// fresh one.
class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);

    ButtonBar *mainButtonBar;

    // The settlement of the closing with this number.
    void PrintKassenAbrechnung(qint32 number);
    // Dispatches a click on the bar's item with this key.
    void mainButtonBar_ItemClick(const QString &key);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool hasRight(bool right);
    void askKassenAbrechnung();
    void logout();
};

// Loads and shows the main window for the user of the latest login.
void ShowMainWindow();
// The main window while it is loaded, else nullptr.
frmMain *frmMainInstance();
