#include "app/shell/frmMain.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/shell/ButtonBar.h"
#include "app/shell/OpenKasse.h"
#include "app/kit/WindowOpeners.h"
#include "app/shell/frmLogin.h"
#include "app/till/window/frmKasse.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <cmath>
#include <limits>

using vtr::ui::twips;

namespace {

QPointer<frmMain> &mainInstance()
{
    static QPointer<frmMain> p;
    return p;
}


struct BarItem {
    const char *caption;
    const char *key;
    const char *toolTip;
    QStyle::StandardPixmap icon;
};

// The bar's items in their order; the icon keys of the design ("Kasse",
// "Artikel", ..., "Abschluss", "Abrechnung", "Setup", "Logout") are drawn
// from the style's own pictures.
const BarItem kItems[] = {
    {"Kassenbetrieb", "Kasse", "Starten Sie den Kassenbetrieb", QStyle::SP_MediaPlay},
    {"Artikelverwaltung", "Artikel", "Artikelverwaltung", QStyle::SP_FileDialogDetailedView},
    {"Mitarbeiter", "Personal", "Verwalten Sie Ihre Mitarbeiter und vergeben Sie Systemrechte",
     QStyle::SP_DirHomeIcon},
    {"Kunden", "Kunden", "Verwalten Sie Ihre Kunden", QStyle::SP_FileDialogContentsView},
    {"Berichte", "Berichte", "Erstellen Sie individuelle Berichte für Ihr Unternehmen", QStyle::SP_FileIcon},
    {"Kassenabschlüsse", "KassenAbschluss", "", QStyle::SP_FileDialogListView},
    {"Kasse abrechnen", "KassenAbrechnung", "", QStyle::SP_DialogApplyButton},
    {"Konfiguration", "Setup", "Hier konfigurieren Sie Ihr Kassensystem", QStyle::SP_FileDialogInfoView},
    {"Abmelden", "Logout", "Meldet den aktuellen Benutzer vom System ab.", QStyle::SP_DialogCloseButton},
};

// The window's designed width.
constexpr int kWidthTwips = 2400;
// What the bar leaves of the window's outer height.
constexpr int kBarMarginTwips = 465;

} // namespace

frmMain::frmMain(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Schnellstart"));
    setAttribute(Qt::WA_DeleteOnClose);

    mainButtonBar = new ButtonBar(this);
    mainButtonBar->setObjectName(QStringLiteral("mainButtonBar"));
    for (const BarItem &i : kItems)
        mainButtonBar->addItem(QString::fromUtf8(i.key), QString::fromUtf8(i.caption), QString::fromUtf8(i.toolTip),
                               style()->standardIcon(i.icon));
    connect(mainButtonBar, &ButtonBar::ItemClick, this, &frmMain::mainButtonBar_ItemClick);

    // At the top right of the screen, as high as the screen less 400 twips.
    QRect screen(0, 0, 800, 600);
    if (QScreen *s = QGuiApplication::primaryScreen())
        screen = s->availableGeometry();
    const int width = twips(kWidthTwips);
    resize(width, screen.height() - twips(400));
    move(screen.x() + screen.width() - width, screen.y());

    mainButtonBar->setGroupCaption(G().BenutzerRecord.Vorname + QLatin1Char(' ') + G().BenutzerRecord.Name);
    if (G().OnlyKassenModus)
        mainButtonBar->removeItem(QStringLiteral("Kasse"));
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The bar refuses a negative height and keeps the one it has.
    const int h = frameGeometry().height() - twips(kBarMarginTwips);
    if (h >= 0)
        mainButtonBar->setGeometry(0, 0, width(), h);
    else
        mainButtonBar->resize(width(), mainButtonBar->height());
}

namespace {

// The rights the bar's items test.
struct BarRights {
    bool Artikel, Personal, Kunden, Berichte, Setup, KassenAbschluss;
};

// While the till is open, the back office acts with the rights of the person
// at the till: after a cashier change the new cashier's, after a logout that
// kept the till's order nobody's. Otherwise with those of the latest login.
BarRights currentRights()
{
    const frmKasse *till = frmKasse::Instance();
    if (till && till->isVisible()) {
        const SitzungRecordType &s = G().SitzungRecord;
        return {s.R_Artikel, s.R_Personal, s.R_Kunden, s.R_Berichte, s.R_Setup, s.R_KassenAbschluss};
    }
    const BenutzerRecordType &u = G().BenutzerRecord;
    return {u.R_Artikel, u.R_Personal, u.R_Kunden, u.R_Berichte, u.R_Setup, u.R_KassenAbschluss};
}

} // namespace

bool frmMain::hasRight(bool right)
{
    if (!right)
        vtr::ui::msgBox(QStringLiteral("Sie haben nicht die nötigen Rechte um diese Aktion auszuführen."),
                        vtr::ui::Buttons::OK, vtr::ui::Icon::Critical, SystemMessageTitle, 1, this);
    return right;
}

void frmMain::mainButtonBar_ItemClick(const QString &key)
{
    const BarRights user = currentRights();
    if (key == QLatin1String("Kasse")) {
        vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
        OpenKasse(this, OpenKasseCaller::Main);
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    } else if (key == QLatin1String("Artikel")) {
        if (!hasRight(user.Artikel))
            return;
        // The article window sets the pointer back once it has loaded.
        if (hasWindowOpener(Area::Artikel))
            vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
        OpenAreaWindow(Area::Artikel, this);
    } else if (key == QLatin1String("Personal")) {
        if (hasRight(user.Personal))
            OpenAreaWindow(Area::Personal, this);
    } else if (key == QLatin1String("Kunden")) {
        if (hasRight(user.Kunden))
            OpenAreaWindow(Area::Kunden, this);
    } else if (key == QLatin1String("Berichte")) {
        if (hasRight(user.Berichte))
            OpenAreaWindow(Area::Berichte, this);
    } else if (key == QLatin1String("KassenAbschluss")) {
        if (hasRight(user.Berichte))
            OpenAreaWindow(Area::KassenAbschluesse, this);
    } else if (key == QLatin1String("KassenAbrechnung")) {
        if (!user.KassenAbschluss) {
            ShowNotice(this, QStringLiteral("Sie besitzen nicht die nötigen Rechte um diese Aktion auszuführen."));
            return;
        }
        askKassenAbrechnung();
    } else if (key == QLatin1String("Setup")) {
        if (!hasRight(user.Setup))
            return;
        G().NeustartNoetig = 0;
        OpenAreaWindow(Area::Setup, this);
        if (G().NeustartNoetig == 1)
            ShowNotice(this,
                       QStringLiteral("Diese Einstellung werden erst nach einem Neustart der Kassensoftware aktiv."));
    } else if (key == QLatin1String("Logout")) {
        logout();
    }
}

void frmMain::askKassenAbrechnung()
{
    const QString answer = vtr::ui::inputBox(QStringLiteral("Bitte geben Sie die Kassenabschluss Beleg-Nr. ein."),
                                             QStringLiteral("Kasse abrechnen."), QString(), this)
                               .trimmed();
    if (answer.isEmpty())
        return;
    const auto value = vtr::text::parseGermanNumber(answer);
    // A number beyond the range of closing numbers names no closing; it is
    // refused like a text that is no number.
    const double rounded = value ? std::nearbyint(*value) : 0.0;
    if (!value || !std::isfinite(rounded) || rounded < std::numeric_limits<qint32>::min()
        || rounded > std::numeric_limits<qint32>::max()) {
        ShowNotice(this, QStringLiteral("Sie haben eine ungültige Kassenabschluss Beleg-Nr. eingegeben. Das System "
                                        "kann den Kassenabschlussdialog nicht starten."));
        return;
    }
    PrintKassenAbrechnung(static_cast<qint32>(rounded));
}

void frmMain::PrintKassenAbrechnung(qint32 number)
{
    RunKassenAbrechnung(number, this);
}

void frmMain::logout()
{
    hide();
    vtr::ui::doEvents();
    close();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The login is shown before the back-office windows close: were the last
    // of them closed while nothing else is visible, the program would end.
    if (frmLogin *login = frmLoginInstance())
        login->show();
    for (Area area : {Area::Artikel, Area::Personal, Area::Kunden, Area::Berichte, Area::Kasse}) {
        try {
            UnloadAreaWindow(area);
        } catch (...) {
            // Closing the start page never fails on a window it closes.
        }
    }
    vtr::ui::doEvents();
}

void ShowMainWindow()
{
    if (frmMain *old = mainInstance().data())
        delete old;
    auto *w = new frmMain;
    mainInstance() = w;
    setMainWindow(w);
    w->show();
}

frmMain *frmMainInstance()
{
    return mainInstance().data();
}
