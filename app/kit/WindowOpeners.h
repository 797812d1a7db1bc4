#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

// The back-office areas and the till open through one table of openers, so
// that each window plugs itself in where it is built: the main window's
// button bar and the login ask this table, never the windows themselves.
// An area without an opener answers with a notice that it is not available
// yet and does nothing else.

enum class Area {
    Artikel,           // article window frmArtikel, modeless
    Personal,          // staff window frmPersonal, modeless
    Kunden,            // customer window frmKunden, modeless
    Berichte,          // query report window frmBerichte, modeless
    KassenAbschluesse, // closings browser frmKassenAbschluesse, modal
    Setup,             // settings dialog frmSetup, modal
    Kasse,             // till window frmKasse, modeless, without owner
};

struct WindowOpener {
    // Shows the area's window; `owner` is the asking window (the owner of a
    // modal one). A modeless window that is open already comes to the front.
    // A modal one returns when it has closed.
    std::function<void(QWidget *owner)> open;
    // Unloads the area's window when it is open (the main window's close);
    // may be empty. The window applies its own closing rules.
    std::function<void()> unload;
};

void setWindowOpener(Area area, WindowOpener opener);
bool hasWindowOpener(Area area);
// Removes every opener (tests).
void resetWindowOpeners();

// The till window's slot: the one call its window makes to plug in.
inline void setKasseOpener(WindowOpener opener) { setWindowOpener(Area::Kasse, std::move(opener)); }

// The settlement of one closing by its number (frmMain.PrintKassenAbrechnung):
// refuses unknown and settled closings with its own messages, prints, opens
// the drawer and marks the closing settled.
using KassenAbrechnungFunction = std::function<void(qint32 number, QWidget *owner)>;
void setKassenAbrechnung(KassenAbrechnungFunction function);

// Opens an area through its opener, or shows the "not yet available" notice
// (owned by `owner`) when the area has none.
void OpenAreaWindow(Area area, QWidget *owner);
// Unloads an area's window through its opener; nothing without one.
void UnloadAreaWindow(Area area);
// Runs the settlement of closing `number`, or the notice without one.
void RunKassenAbrechnung(qint32 number, QWidget *owner);

// The notice of an area that this build does not have yet.
QString NotYetAvailableText();
void ShowNotYetAvailable(QWidget *owner);

// The login window and the back-office main window enter themselves here
// while they exist, so that the till and the drawer reach them without
// knowing the shell: null when there is none.
void setLoginWindow(QWidget *window);
QWidget *LoginWindow();
void setMainWindow(QWidget *window);
QWidget *MainWindow();
