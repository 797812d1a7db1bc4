#include "app/shell/BackOfficeWindow.h"

#include "app/core/GlobalData.h"
#include "app/shell/frmAbout.h"
#include "components/bars/VTRNStatusBar.h"
#include "platform/db/Database.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QString s(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

BackOfficeWindow::BackOfficeWindow(const QString &name, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    mainToolBar = new vtr::ui::ToolBar(this);
    mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
    frameLayout_ = new QVBoxLayout(this);
    frameLayout_->setContentsMargins(0, 0, 0, 0);
    frameLayout_->setSpacing(0);
    connect(mainToolBar, &vtr::ui::ToolBar::toolClick, this,
            [this](const vtr::ui::ToolClick &click) { onToolClick(click); });
}

BackOfficeWindow::~BackOfficeWindow() = default;

QString BackOfficeWindow::HelpFile()
{
    return G().AppPfad + QStringLiteral("VTRNTLRA40.chm");
}

void BackOfficeWindow::defineCommands(std::span<const BackOfficeCommand> commands)
{
    int id = 1;
    for (const BackOfficeCommand &c : commands)
        mainToolBar->defineTool(vtr::ui::Tool(s(c.key), s(c.caption), id++));
}

void BackOfficeWindow::addBand(const char *name, const char *caption, std::initializer_list<const char *> keys)
{
    mainToolBar->addBand(s(name), s(caption));
    for (const char *k : keys)
        mainToolBar->addToolToBand(s(name), s(k));
}

QMenuBar *BackOfficeWindow::addMenuBar(const QString &band, const QString &caption,
                                       std::span<const BackOfficeMenu> menus)
{
    menuBand_ = band;
    mainToolBar->addBand(band, caption, vtr::ui::BandKind::Menu);
    for (const BackOfficeMenu &m : menus) {
        vtr::ui::Tool tool(s(m.key), s(m.caption));
        tool.subBand = s(m.band);
        mainToolBar->addBandItem(band, tool);
    }
    QMenuBar *bar = mainToolBar->createMenuBar(band, this);
    frameLayout_->addWidget(bar);
    return bar;
}

QToolBar *BackOfficeWindow::addToolBar(const QString &name, std::span<const BackOfficeButton> buttons)
{
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(name);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const BackOfficeButton &b : buttons) {
        auto *action = new QAction(style()->standardIcon(b.icon), s(b.caption), toolBar_);
        action->setObjectName(s(b.key));
        action->setToolTip(s(b.tip));
        action->setEnabled(mainToolBar->toolEnabled(action->objectName()));
        const QString key = s(b.key);
        connect(action, &QAction::triggered, this, [this, key] { mainToolBar_ToolClick(key); });
        toolBar_->addAction(action);
    }
    frameLayout_->addWidget(toolBar_);
    return toolBar_;
}

void BackOfficeWindow::addWorkArea(Qt::Orientation orientation)
{
    sspBG = new QFrame(this);
    sspBG->setObjectName(QStringLiteral("sspBG"));
    frameLayout_->addWidget(sspBG, 1);
    mainSplitter = new QSplitter(orientation, sspBG);
    mainSplitter->setObjectName(QStringLiteral("mainSplitter"));
}

void BackOfficeWindow::addStatusBar(const QString &message)
{
    mainStatusBar = new VTRNStatusBar(this);
    mainStatusBar->setObjectName(QStringLiteral("mainStatusBar"));
    frameLayout_->addWidget(mainStatusBar);
    mainStatusBar->setPanelDatabase(QStringLiteral("Database: ") + vtr::db::Database::engineVersion());
    mainStatusBar->setPanelMessage(message);
    mainStatusBar->setPanelUser(G().BenutzerRecord.Vorname + QLatin1Char(' ') + G().BenutzerRecord.Name);
}

void BackOfficeWindow::setToolEnabled(const QString &key, bool enabled)
{
    mainToolBar->setToolEnabled(key, enabled);
    if (toolBar_)
        if (auto *action = toolBar_->findChild<QAction *>(key))
            action->setEnabled(enabled);
    toolStateChanged();
}

bool BackOfficeWindow::toolEnabled(const QString &key) const
{
    return mainToolBar->toolEnabled(key);
}

bool BackOfficeWindow::runHelpCommand(const QString &key)
{
    if (key == QLatin1String("HelpIndex"))
        vtr::shell::open(HelpFile());
    else if (key == QLatin1String("HelpWeb"))
        vtr::shell::open(G().DefaultUrl);
    else if (key == QLatin1String("HelpInfo"))
        ShowAboutBox(this);
    else
        return false;
    return true;
}

void BackOfficeWindow::onToolClick(const vtr::ui::ToolClick &click)
{
    if (click.bandItem && click.band == menuBand_)
        return;
    mainToolBar_ToolClick(click.key);
}

bool BackOfficeWindow::offerKeyToBar(QKeyEvent *event)
{
    return mainToolBar->offerKey(*event);
}

void BackOfficeWindow::keyPressEvent(QKeyEvent *event)
{
    if (offerKeyToBar(event))
        return;
    QWidget::keyPressEvent(event);
}

void BackOfficeWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    QWidget::changeEvent(event);
}
