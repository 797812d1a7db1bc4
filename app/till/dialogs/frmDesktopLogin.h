#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class WizardPane;

// The cashier change at the till, made for a touch screen: the list of all
// staff, a PIN field that keeps the keyboard, and a number pad. It ends only
// with a successful login while the till's cashier change is running
// (BenutzerWechselAktiv); that login makes the chosen staff member the
// cashier in SitzungRecord (Status 1). Refused attempts change nothing but
// Status and may be repeated at once.
class frmDesktopLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmDesktopLogin(QWidget *owner = nullptr);

    // Rebuilds the list from every staff row, the current cashier selected.
    void FillUserList();
    // cmdLogin and Enter in the PIN field.
    void cmdLogin_Click();

    WizardPane *wizPane;
    QTreeWidget *lvwUsers;
    QLineEdit *txtPIN;
    QPushButton *cmdNumber[10];
    QPushButton *cmdClear;
    QPushButton *cmdLogin;
    QPushButton *cmdCancel;

public slots:
    // Closing without a login is refused while the till's change runs.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applyColors();
    void moveSelection(int step);
    void refuse(const QString &text);
};
