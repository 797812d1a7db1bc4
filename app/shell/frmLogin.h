#pragma once
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class WizardPane;

// The login window, the first window staff see. Start-up shows it modeless;
// the program lives on through it and ends when it is closed. A staff member
// picks their name from the unlocked staff, types their PIN and confirms;
// the window loads their data and rights into BenutzerRecord, hides itself
// and opens the main window or, in till-only mode, the till.
class frmLogin : public QWidget {
    Q_OBJECT
public:
    explicit frmLogin(QWidget *parent = nullptr);

    // Rebuilds the name list from the unlocked staff.
    void FillUserList();

    WizardPane *wizPane;
    QComboBox *cboUser;
    QLineEdit *txtPIN;
    QPushButton *cmdLogin;
    QPushButton *cmdMain;
    QPushButton *cmdCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Each time the window shows again (after a logout, after the till
    // closed in till-only mode) the list is read anew, so staff added or
    // locked meanwhile are listed as they are now.
    void showEvent(QShowEvent *event) override;

private:
    // Which button asked: cmdMain opens the main window in either mode.
    enum class Source { Login, Main };
    void login(Source source);
    void refuse(const QString &text);
    void selectTypedName(const QString &text);
    bool shownOnce_ = false;
};

// Connects start-up to the settings dialog, the terminal hint and the login
// window.
void RegisterStartupWindows();
// The login window while it is open, else nullptr.
frmLogin *frmLoginInstance();
