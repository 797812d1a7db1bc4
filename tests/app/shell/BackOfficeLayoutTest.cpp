/*
 * Runs the placement helpers of the back-office windows on bare frames that get a size but are
 * never shown, and compares the resulting rectangles, column widths and palette colours with
 * figures worked out in the test. Page sizes are built with the same twips() as the expectations,
 * so the checks hold at whatever scale it yields. Each test also covers what has to stay as it
 * was: a list or page without room, the other columns, a colour role that was not named.
 */
#include "app/kit/BackOfficeWindow.h"
#include "platform/ui/Twips.h"

#include <QFrame>
#include <QTabBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

using vtr::ui::twips;

namespace {

// The pane placement of the back-office windows, reached without a window.
struct Panes : BackOfficeWindow {
    using BackOfficeWindow::placeHitList;
    using BackOfficeWindow::placeTabPages;
};

// Equals no rectangle the tests expect from a placement, so a list still standing here was not
// moved at all.
const QRect Untouched(1, 2, 30, 40);

} // namespace

TEST(BackOfficeLayout, HitListBelowTheSearchFieldsWithTheFirstColumnTakingTheRest)
{
    struct Case {
        const char *what;
        int pageHeight;
        int otherColumns; // width of each of the three other columns
        bool firstColumnFills;
        bool placed;
        bool firstWidened;
    };
    // Three columns of 80 take 240 of the list's 600 + twips(30) pixels and leave a rest for the
    // first; three of 400 take 1200, so the rest is negative and the first column keeps its 50.
    const Case cases[] = {
        {"tall page, contact list", twips(1110) + 200, 80, true, true, true},
        {"tall page, article list", twips(1110) + 200, 80, false, true, false},
        {"page no higher than the fields", twips(1110), 80, true, false, false},
        {"other columns take all the width", twips(1110) + 200, 400, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFrame page;
        page.setGeometry(0, 0, 600, c.pageHeight);
        QTreeWidget hits(&page);
        hits.setColumnCount(4);
        hits.setGeometry(Untouched);
        hits.setColumnWidth(0, 50);
        for (int col = 1; col < 4; ++col)
            hits.setColumnWidth(col, c.otherColumns);

        Panes::placeHitList(&page, &hits, 1110, c.firstColumnFills);

        const QRect placed(twips(-15), twips(1110), 600 + twips(30), c.pageHeight - twips(1110));
        EXPECT_EQ(hits.geometry(), c.placed ? placed : Untouched);
        const int rest = hits.width() - 3 * c.otherColumns - twips(330);
        EXPECT_EQ(hits.columnWidth(0), c.firstWidened ? rest : 50);
        for (int col = 1; col < 4; ++col)
            EXPECT_EQ(hits.columnWidth(col), c.otherColumns);
    }
}

TEST(BackOfficeLayout, TabPagesShareTheAreaBelowTheTabStrip)
{
    QFrame panel;
    QTabBar tabs(&panel);
    QFrame search(&panel), other(&panel);
    panel.setGeometry(0, 0, 500, twips(300) + 150);
    Panes::placeTabPages(&panel, &tabs, 25, {&search, &other});
    EXPECT_EQ(tabs.geometry(), QRect(0, 0, 500, 25));
    const QRect page(twips(15), twips(300), 500 - twips(15), 150);
    EXPECT_EQ(search.geometry(), page);
    EXPECT_EQ(other.geometry(), page);

    // A panel too low for the pages moves only the tab strip.
    panel.setGeometry(0, 0, 400, twips(300));
    // Both pages keep the rectangle of the first call, still worked out from a width of 500
    // although the panel is now 400 wide.
    Panes::placeTabPages(&panel, &tabs, 25, {&search, &other});
    EXPECT_EQ(tabs.geometry(), QRect(0, 0, 400, 25));
    EXPECT_EQ(search.geometry(), page);
    EXPECT_EQ(other.geometry(), page);
}

TEST(BackOfficeLayout, SearchColourInTheNamedRolesOnly)
{
    QFrame pane;
    const QColor button = pane.palette().color(QPalette::Button);
    paintSearchColour(&pane, {QPalette::Base, QPalette::Window});
    EXPECT_EQ(pane.palette().color(QPalette::Base), QColor(255, 255, 237));
    EXPECT_EQ(pane.palette().color(QPalette::Window), QColor(255, 255, 237));
    EXPECT_EQ(pane.palette().color(QPalette::Button), button);
    EXPECT_TRUE(pane.autoFillBackground());
}
