/*
 * Provides the common frame of the back-office windows: builders for lists, panels and search
 * fields, and a base window with commands, bars, a split work area and a status bar. The methods
 * that add bars and the work area append to one vertical layout, so their call order is the order
 * on screen. Commands from menus and tool bar meet in mainToolBar_ToolClick, and their enabled
 * state is kept in mainToolBar and mirrored to the tool bar's actions. The splitter is placed by
 * hand: resizes of the window and of watched panes run layoutPanes.
 */
#include "app/kit/BackOfficeWindow.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/frmAbout.h"
#include "components/bars/VTRNStatusBar.h"
#include "platform/db/Database.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Twips.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Runs `onResize` after each resize of a watched widget.
class ResizeWatch : public QObject {
public:
    ResizeWatch(QObject *parent, std::function<void()> onResize) : QObject(parent), m_onResize(std::move(onResize))
    {
    }

protected:
    // Returning false lets the event go on to the widget, so watching never swallows it.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_onResize();
        return false;
    }

private:
    std::function<void()> m_onResize;
};

QString s(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

QTreeWidget *makeReportList(QWidget *parent, const QString &name, const QStringList &captions,
                            const QList<int> &widthsTwips)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setColumnCount(captions.size());
    list->setHeaderLabels(captions);
    // With fewer widths than captions, the columns left over keep the header's default width.
    for (int i = 0; i < widthsTwips.size(); ++i)
        list->setColumnWidth(i, vtr::ui::twips(widthsTwips.at(i)));
    list->header()->setSectionsClickable(true);
    list->header()->setStretchLastSection(false);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    return list;
}

QLabel *makeTitlePanel(QWidget *parent, const QString &name, const QString &text)
{
    auto *title = new QLabel(text, parent);
    title->setObjectName(name);
    title->setFrameShape(QFrame::Panel);
    title->setFrameShadow(QFrame::Raised);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->resize(vtr::ui::twips(6000), vtr::ui::twips(400));
    return title;
}

PicturePanel makePicturePanel(QWidget *parent, const QString &titleName, const QString &title,
                              const QString &pictureName)
{
    PicturePanel p;
    p.frame = new QFrame(parent);
    p.frame->setObjectName(QStringLiteral("picArtBildBG"));
    auto *layout = new QVBoxLayout(p.frame);
    layout->setContentsMargins(0, 0, 0, 0);
    p.title = makeTitlePanel(p.frame, titleName, title);
    p.title->setFixedHeight(vtr::ui::twips(400));
    layout->addWidget(p.title);
    p.picture = new QLabel(p.frame);
    p.picture->setObjectName(pictureName);
    p.picture->setAlignment(Qt::AlignCenter);
    p.picture->setFrameShape(QFrame::StyledPanel);
    p.picture->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(p.picture, 1);
    return p;
}

SearchFields makeSearchFields(QWidget *pane, int fieldWidthTwips)
{
    using vtr::ui::twips;
    SearchFields f;
    f.caption = new QLabel(QStringLiteral("Suchbegriff (F3)"), pane);
    f.caption->setObjectName(QStringLiteral("lblBeschreibung"));
    // Positions are fixed, with no layout: the caption ends at 375 twips (120 + 255), the field
    // runs from 390 to 705 and the button starts at 750, so making one part taller means moving
    // those below it.
    f.caption->setGeometry(twips(60), twips(120), twips(2400), twips(255));
    f.field = new QLineEdit(pane);
    f.field->setObjectName(QStringLiteral("txtSearchText"));
    f.field->setGeometry(twips(60), twips(390), twips(fieldWidthTwips), twips(315));
    f.button = new QPushButton(QStringLiteral("Jetzt suchen"), pane);
    f.button->setObjectName(QStringLiteral("cmdSearch"));
    f.button->setGeometry(twips(60), twips(750), twips(1400), twips(315));
    return f;
}

void paintSearchColour(QWidget *w, std::initializer_list<QPalette::ColorRole> roles)
{
    QPalette pal = w->palette();
    for (QPalette::ColorRole role : roles)
        pal.setColor(role, SearchPageColour);
    w->setPalette(pal);
    // A child widget does not fill its own background by default, so without this line a changed
    // window colour would not show.
    w->setAutoFillBackground(true);
}

void LabelEditDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &) const
{
    // The edited text goes to m_done and is not written to the model here, so any change of the
    // label is up to the callback. An editor that is not a QLineEdit is ignored.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        m_done(line->text());
}

BackOfficeWindow::BackOfficeWindow(const QString &name, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(name);
    // Closing deletes the window, so it must be created with new and not be used after it has
    // closed.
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
    // Numbers follow the table order from 1 and start again with each call, so a second call on
    // the same window would repeat them.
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
    // Remembered so that onToolClick can tell a menu title, which runs no command, from an entry
    // that does.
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
        // The key doubles as the object name, by which setToolEnabled finds this action again. The
        // enabled state is copied from mainToolBar, so a command disabled before the tool bar is
        // built starts disabled here too.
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
    // The splitter is a child of sspBG but in no layout, so it does not follow the frame's size
    // until placeSplitter is called.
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
    // A window may have no tool bar, or a command no button on it; mainToolBar then holds the only
    // state. toolStateChanged comes last, when both have been updated.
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
    // The result tells whether the key was a help command, so on false a caller can go on to its
    // own commands.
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

void BackOfficeWindow::openPlugged(const std::function<void(QWidget *owner)> &open)
{
    if (open)
        open(this);
    else
        ShowNotYetAvailable(this);
}

void BackOfficeWindow::onToolClick(const vtr::ui::ToolClick &click)
{
    if (click.bandItem && click.band == menuBand_)
        return;
    mainToolBar_ToolClick(click.key);
}

void BackOfficeWindow::sortListByColumn(QTreeWidget *list, int column, Qt::SortOrder &order)
{
    // The order flips before sorting, so a caller that starts with descending gets ascending on
    // the first click. The column plays no part in the flip: with one variable for all columns, a
    // click on another column reverses the order too.
    order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    list->sortItems(column, order);
    list->header()->setSortIndicatorShown(true);
    list->header()->setSortIndicator(column, order);
}

void BackOfficeWindow::runSearch(QPushButton *button, QTreeWidget *result, QLineEdit *field, const QString &notFound,
                                 const std::function<void()> &fill)
{
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    // Disabled before doEvents, which handles waiting input: a second click could otherwise start
    // another search inside this one.
    button->setEnabled(false);
    try {
        result->clear();
        vtr::ui::doEvents();
        fill();
        if (result->topLevelItemCount() == 0) {
            ShowNotice(this, notFound);
            field->setFocus();
        } else {
            result->setCurrentItem(result->topLevelItem(0));
            result->setFocus();
        }
    } catch (const std::exception &e) {
        // Button and pointer are restored before the message, so the window no longer looks busy
        // while it is shown. Rows added before the failure stay in the list.
        button->setEnabled(true);
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e, objectName());
        return;
    }
    button->setEnabled(true);
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);
}

void BackOfficeWindow::placeSplitter(int bottomTwips)
{
    // The 120 twips are the left and right margins of 60 each. bottomTwips covers the top margin
    // as well: 500 leaves 440 below the splitter. Without room, the old geometry stays.
    const int w = sspBG->width() - vtr::ui::twips(120);
    const int h = sspBG->height() - vtr::ui::twips(bottomTwips);
    if (w > 0 && h > 0)
        mainSplitter->setGeometry(vtr::ui::twips(60), vtr::ui::twips(60), w, h);
}

void BackOfficeWindow::placeTitled(QWidget *panel, QLabel *title, QWidget *body)
{
    title->setGeometry(0, 0, panel->width(), title->height());
    // The body starts at 450 twips whatever the title's height; a title of 400 twips, as
    // makeTitlePanel makes it, leaves a gap of 50.
    if (panel->height() > vtr::ui::twips(450))
        body->setGeometry(0, vtr::ui::twips(450), panel->width(), panel->height() - vtr::ui::twips(450));
}

void BackOfficeWindow::placeTabPages(QWidget *panel, QWidget *tabs, int tabsHeight,
                                     std::initializer_list<QWidget *> pages)
{
    const int w = panel->width();
    tabs->setGeometry(0, 0, w, tabsHeight);
    // All pages share one rectangle from 300 twips down. It does not depend on tabsHeight, which
    // is in pixels and is not converted.
    if (w > vtr::ui::twips(15) && panel->height() > vtr::ui::twips(300)) {
        const QRect page(vtr::ui::twips(15), vtr::ui::twips(300), w - vtr::ui::twips(15),
                         panel->height() - vtr::ui::twips(300));
        for (QWidget *p : pages)
            p->setGeometry(page);
    }
}

void BackOfficeWindow::placeHitList(QWidget *page, QTreeWidget *hits, int topTwips, bool firstColumnFills)
{
    using vtr::ui::twips;
    if (page->height() <= twips(topTwips))
        return;
    // The list sticks out 15 twips on both sides: on a page 6000 twips wide it runs from -15 to
    // 6015, so its side edges are clipped.
    hits->setGeometry(twips(-15), twips(topTwips), page->width() + twips(30), page->height() - twips(topTwips));
    if (!firstColumnFills)
        return;
    // The first column takes what the others leave: a list of 6030 twips whose other columns need
    // 2000 gives it 6030 - 330 - 2000 = 3700, apart from rounding. With nothing left, its old
    // width stays.
    int first = hits->width() - twips(330);
    for (int c = 1; c < hits->columnCount(); ++c)
        first -= hits->columnWidth(c);
    if (first > 0)
        hits->setColumnWidth(0, first);
}

void BackOfficeWindow::relayoutOnResize(std::initializer_list<QWidget *> panes)
{
    // The window owns the watcher, so the captured this stays valid. If layoutPanes resizes a
    // watched pane, it is called again from within; this ends once the sizes settle, because
    // setting an unchanged size sends no resize event.
    auto *watch = new ResizeWatch(this, [this] { layoutPanes(); });
    for (QWidget *pane : panes)
        pane->installEventFilter(watch);
}

void BackOfficeWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPanes();
}

bool BackOfficeWindow::offerKeyToBar(QKeyEvent *event)
{
    return mainToolBar->offerKey(*event);
}

void BackOfficeWindow::keyPressEvent(QKeyEvent *event)
{
    // The bar has the first go at a key, and one it takes never reaches the base class.
    if (offerKeyToBar(event))
        return;
    QWidget::keyPressEvent(event);
}

void BackOfficeWindow::changeEvent(QEvent *event)
{
    // The event also comes when the window loses activation, hence the second test: only becoming
    // active resets the pointer.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    QWidget::changeEvent(event);
}
