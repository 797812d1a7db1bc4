/*
 * Routes requests for a window or the settlement to callbacks kept in one registry that lives
 * until the program ends. A request looks up its callback, copies it and runs the copy; a missing
 * opener or settlement leads to the notice, a missing unloader to nothing. The two shell windows
 * are held apart from the registry, so resetting the openers leaves them.
 */
#include "app/kit/WindowOpeners.h"

#include "app/core/ErrorBox.h"

#include <QPointer>
#include <QWidget>

#include <map>

namespace {

struct Registry {
    std::map<Area, WindowOpener> openers;
    KassenAbrechnungFunction abrechnung;
};

Registry &registry()
{
    static Registry r;
    return r;
}

QPointer<QWidget> &loginWindow()
{
    // QPointer turns null when the widget is destroyed, so the getter gives no dangling window
    // even if nobody clears the entry.
    static QPointer<QWidget> w;
    return w;
}

QPointer<QWidget> &mainWindow()
{
    static QPointer<QWidget> w;
    return w;
}

} // namespace

void setWindowOpener(Area area, WindowOpener opener)
{
    registry().openers[area] = std::move(opener);
}

bool hasWindowOpener(Area area)
{
    const auto it = registry().openers.find(area);
    // An entry that has only an unloader counts as no opener.
    return it != registry().openers.end() && it->second.open;
}

void resetWindowOpeners()
{
    registry() = Registry{};
}

void setKassenAbrechnung(KassenAbrechnungFunction function)
{
    registry().abrechnung = std::move(function);
}

void OpenAreaWindow(Area area, QWidget *owner)
{
    if (!hasWindowOpener(area)) {
        ShowNotYetAvailable(owner);
        return;
    }
    // A copy: the opener may replace itself while its window opens.
    const auto open = registry().openers[area].open;
    open(owner);
}

void UnloadAreaWindow(Area area)
{
    const auto it = registry().openers.find(area);
    if (it == registry().openers.end() || !it->second.unload)
        return;
    // Copied like the opener, so the callback may change the table while it runs.
    const auto unload = it->second.unload;
    unload();
}

void RunKassenAbrechnung(qint32 number, QWidget *owner)
{
    if (!registry().abrechnung) {
        ShowNotYetAvailable(owner);
        return;
    }
    const auto run = registry().abrechnung;
    run(number, owner);
}

QString NotYetAvailableText()
{
    return QStringLiteral("Dieser Bereich steht in dieser Version des Kassensystems noch nicht zur Verfügung.");
}

void ShowNotYetAvailable(QWidget *owner)
{
    ShowNotice(owner, NotYetAvailableText());
}

void setLoginWindow(QWidget *window) { loginWindow() = window; }
QWidget *LoginWindow() { return loginWindow().data(); }
void setMainWindow(QWidget *window) { mainWindow() = window; }
QWidget *MainWindow() { return mainWindow().data(); }
