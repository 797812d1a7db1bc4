#pragma once
#include "app/kit/WindowOpeners.h"
#include "platform/ui/Events.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <span>

// The kinds of control every back-office window holds; the windows' headers
// rely on these declarations.
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QVBoxLayout;
class VTRNStatusBar;
namespace vtr::ui {
class ToolBar;
struct ToolClick;
}

// The wait pointer for the length of an operation, also when it fails.
struct BusyPointer {
    BusyPointer() { vtr::ui::setPointer(vtr::ui::Pointer::Hourglass); }
    ~BusyPointer() { vtr::ui::setPointer(vtr::ui::Pointer::Normal); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// A command of a back-office window: its key and its menu caption.
struct BackOfficeCommand {
    const char *key;
    const char *caption;
};

// A button of a back-office window's tool bar.
struct BackOfficeButton {
    const char *key;
    const char *caption;
    const char *tip;
    QStyle::StandardPixmap icon;
};

// A menu of the menu bar: the entry's key, its caption and the band it opens.
struct BackOfficeMenu {
    const char *key;
    const char *caption;
    const char *band;
};

// A list of rows in columns as the back-office windows show them: no tree
// lines, whole rows selected, clickable headers, a context menu of the
// window's own; column widths in twips where given.
QTreeWidget *makeReportList(QWidget *parent, const QString &name, const QStringList &captions,
                            const QList<int> &widthsTwips = {});

// A raised title panel in bold (above a list or a picture).
QLabel *makeTitlePanel(QWidget *parent, const QString &name, const QString &text);

// The picture panel: a frame holding a title panel and, below it, the
// picture (or its caption text), with a context menu of the window's own.
struct PicturePanel {
    QFrame *frame;
    QLabel *title;
    QLabel *picture;
};
PicturePanel makePicturePanel(QWidget *parent, const QString &titleName, const QString &title,
                              const QString &pictureName);

// The term part of a window's search pane on `pane`: the caption
// "Suchbegriff (F3)" ("lblBeschreibung"), below it the field "txtSearchText"
// `fieldWidthTwips` wide, below that the button "Jetzt suchen" ("cmdSearch").
struct SearchFields {
    QLabel *caption;
    QLineEdit *field;
    QPushButton *button;
};
SearchFields makeSearchFields(QWidget *pane, int fieldWidthTwips);

// The light yellow of the search pages.
inline const QColor SearchPageColour{255, 255, 237};
// `w` in the search pages' yellow in each of `roles`, filling its background.
void paintSearchColour(QWidget *w, std::initializer_list<QPalette::ColorRole> roles);

// A tree's label edit ends in `done` with the typed text; the edit itself
// never writes the label (the window decides what the node shows).
class LabelEditDelegate : public QStyledItemDelegate {
public:
    LabelEditDelegate(std::function<void(const QString &)> done, QObject *parent)
        : QStyledItemDelegate(parent), m_done(std::move(done))
    {
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &) const override;

private:
    std::function<void(const QString &)> m_done;
};

// The frame every back-office window shares (staff, reports, articles,
// customers): one modeless top-level window with the menu bar and tool bar
// of one tool bar control whose commands arrive by key, a background panel
// holding the splitter of the work area, and the status bar with the
// database, program and user panels. Key strokes go to the bar first; the
// help commands open the help file and the support address through the
// desktop; the mouse pointer returns to normal when the window is activated.
class BackOfficeWindow : public QWidget {
    Q_OBJECT
public:
    ~BackOfficeWindow() override;

    vtr::ui::ToolBar *mainToolBar;
    QFrame *sspBG = nullptr;
    QSplitter *mainSplitter = nullptr;
    VTRNStatusBar *mainStatusBar = nullptr;

    // The one dispatcher of every command by its key.
    virtual void mainToolBar_ToolClick(const QString &key) = 0;

    // One state per key, in every band and on the tool bar.
    void setToolEnabled(const QString &key, bool enabled);
    bool toolEnabled(const QString &key) const;

    // The help file in the program folder.
    static QString HelpFile();

protected:
    BackOfficeWindow(const QString &name, QWidget *parent);

    // Defines the commands (ids from 1 in table order) and one band.
    void defineCommands(std::span<const BackOfficeCommand> commands);
    void addBand(const char *name, const char *caption, std::initializer_list<const char *> keys);
    // The menu bar band `band` with one entry per menu, added to the frame.
    QMenuBar *addMenuBar(const QString &band, const QString &caption, std::span<const BackOfficeMenu> menus);
    // The tool bar named `name`, its buttons sending their keys to the
    // dispatcher, added to the frame.
    QToolBar *addToolBar(const QString &name, std::span<const BackOfficeButton> buttons);
    // The background panel and its splitter, added to the frame.
    void addWorkArea(Qt::Orientation orientation);
    // The status bar, added to the frame; "Message" gets `message`.
    void addStatusBar(const QString &message);

    // HelpIndex, HelpWeb and HelpInfo; false for any other key.
    bool runHelpCommand(const QString &key);
    // Shows a dialog another part plugs in, owned by this window; the
    // not-available notice while none is plugged in.
    void openPlugged(const std::function<void(QWidget *owner)> &open);
    // A tool click: menu-bar titles only open their menus.
    virtual void onToolClick(const vtr::ui::ToolClick &click);
    // Called after a state change by key (for bands with entries of their own).
    virtual void toolStateChanged() {}

    // A header click: the list's one direction flips and the rows sort by
    // the shown texts of the column.
    static void sortListByColumn(QTreeWidget *list, int column, Qt::SortOrder &order);
    // A search of the search pane: wait pointer and `button` off while
    // `fill` adds the hits to the emptied `result`; then without hits the
    // message `notFound` and the focus back in `field`, else the first hit
    // selected and focused. An error shows the error box.
    void runSearch(QPushButton *button, QTreeWidget *result, QLineEdit *field, const QString &notFound,
                   const std::function<void()> &fill);

    // Pane placement (errors of a too small window are skipped): the
    // splitter 60 twips inside the background panel, `bottomTwips` less
    // high; a title panel over the full width of its panel with `body`
    // below it from 450 twips.
    void placeSplitter(int bottomTwips);
    static void placeTitled(QWidget *panel, QLabel *title, QWidget *body);
    // A tab strip over the full width of its panel, `tabsHeight` high, and
    // the pages it switches between from 300 twips down, 15 twips in from
    // the left (skipped while the panel is smaller).
    static void placeTabPages(QWidget *panel, QWidget *tabs, int tabsHeight, std::initializer_list<QWidget *> pages);
    // The hit list of a search page below its fields, from `topTwips` down
    // and 15 twips past either side (skipped while the page is no higher).
    // With `firstColumnFills` the first column takes what the other columns
    // leave of the list's width less 330 twips, when that is more than none.
    static void placeHitList(QWidget *page, QTreeWidget *hits, int topTwips, bool firstColumnFills);
    // Re-places the panes; run on every resize of the window and of the
    // panes named to relayoutOnResize.
    virtual void layoutPanes() {}
    void relayoutOnResize(std::initializer_list<QWidget *> panes);
    void resizeEvent(QResizeEvent *event) override;

    // Offers a key stroke to the bar: true when it clicked a tool.
    bool offerKeyToBar(QKeyEvent *event);
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

    QVBoxLayout *frameLayout_;
    QString menuBand_;
    QToolBar *toolBar_ = nullptr;
};

// The opener of a single-instance back-office window W (W::Instance()):
// brings the open one to the front or creates it, maximised, with the
// hourglass until its load and activation reset it; unloading closes it.
template <class W>
WindowOpener backOfficeOpener()
{
    return WindowOpener{[](QWidget *) {
                            if (W *open = W::Instance()) {
                                open->showMaximized();
                                open->raise();
                                open->activateWindow();
                                return;
                            }
                            vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
                            auto *w = new W(nullptr);
                            w->showMaximized();
                        },
                        [] {
                            if (W *open = W::Instance())
                                open->close();
                        }};
}
