#pragma once
#include "platform/registry/Registry.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// The about box ("Info..."): the program's name, version and copyright and a
// button that starts the system-information program named in the registry.
// Opened modally from the help menus of the back-office windows.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QWidget *mainLogoPanel;
    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *lblCopyRight;
    QPushButton *cmdOK;
    QPushButton *cmdSysInfo;

    // Starts the system-information program, or tells that it is not
    // available.
    void StartSysInfo();
    // One text value of the registry; false, with `result` empty, when the
    // key or the value cannot be read.
    static bool GetKeyValue(vtr::registry::Root root, const QString &keyName, const QString &valueName,
                            QString &result);

    // How programs are started (tests replace it); true when the program
    // was started. The default starts it detached in a normal window.
    using ProgramStarter = std::function<bool(const QString &program)>;
    static void setProgramStarter(ProgramStarter starter);

    // The texts of the program's version information.
    static QString ProductName();
    static QString CompanyName();
    static QString CopyrightText();
    static QString VersionText(); // "Version 4.0.0"
};

// Opens the about box modally, owned by `owner`.
void ShowAboutBox(QWidget *owner);
