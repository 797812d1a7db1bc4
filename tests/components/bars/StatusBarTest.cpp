/*
 * Checks the status bar and the title bar as single widgets: their default and stored properties,
 * their geometry and the pixels they paint. The status bar takes its clock as a function, so the
 * tests set the time and expect exact texts. Panels are reached by object name, which makes those
 * names part of what the tests depend on. Sizes are set in pixels and mostly checked in twips, 15
 * to the pixel. The last test puts both bars into one window and saves a picture of it.
 */
#include "platform/db/Database.h"
#include "components/bars/VTRNStatusBar.h"
#include "components/bars/VTRNTitleBar.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using vtr::controls::PropertyBag;
using vtr::controls::twipsGeometry;

namespace {
// Takes year, month, day, hour, minute, second, so at(2004, 1, 5, 14, 3, 9) is 5 January 2004,
// 14:03:09.
QDateTime at(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}
// Finds a child at any depth by its object name; null if there is none.
QWidget *part(const QWidget &w, const char *name)
{
    return w.findChild<QWidget *>(QLatin1String(name));
}
// The name must belong to an existing QLabel, as the result of the search is used at once.
std::string caption(const QWidget &w, const char *name)
{
    return w.findChild<QLabel *>(QLatin1String(name))->text().toStdString();
}
} // namespace

// The two dates cover the padding of day and hour to two digits ("05.", "09:") and a month with an
// umlaut.
TEST(VTRNStatusBar, ClockTextInGerman)
{
    EXPECT_EQ(VTRNStatusBar::clockText(at(2004, 1, 5, 14, 3, 9)).toStdString(), "Montag, 05.Januar 2004 14:03:09");
    EXPECT_EQ(VTRNStatusBar::clockText(at(2004, 3, 21, 9, 5, 0)).toStdString(), "Sonntag, 21.März 2004 09:05:00");
}

TEST(VTRNStatusBar, ClockPanelFollowsTheInjectedClock)
{
    // Captured by reference, so a later change of `now` reaches the bar at its next tick. It is
    // declared before the bar and therefore outlives it.
    QDateTime now = at(2004, 1, 5, 14, 3, 9);
    VTRNStatusBar bar(nullptr, [&] { return now; });
    // The caption is already right here, before any tick.
    EXPECT_EQ(caption(bar, "sspPanelDateTime"), "Montag, 05.Januar 2004 14:03:09");
    now = now.addSecs(1);
    // Called directly, so the test need not wait for the real timer.
    bar.tick();
    EXPECT_EQ(caption(bar, "sspPanelDateTime"), "Montag, 05.Januar 2004 14:03:10");

    // The timer that drives the ticks runs every second from the start.
    auto *timer = bar.findChild<QTimer *>(QStringLiteral("mainDateTimeTimer"));
    // ASSERT, because the next lines use the pointer.
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
}

TEST(VTRNStatusBar, DefaultsNameOurDatabaseEngine)
{
    VTRNStatusBar bar;
    EXPECT_EQ(bar.PanelMessage().toStdString(), "Bereit");
    EXPECT_EQ(bar.PanelUser().toStdString(), "");
    EXPECT_EQ(bar.PanelDatabase(), vtr::db::Database::engineVersion());
    // Only the start of the version is fixed; the rest may change with the library.
    EXPECT_TRUE(bar.PanelDatabase().startsWith(QStringLiteral("SQLCipher 3."))) << bar.PanelDatabase().toStdString();

    // Defaults are not stored; other texts are, and load back.
    EXPECT_TRUE(bar.writeProperties().isEmpty());
    // Must stand before the two setters to count their signals, one for each changed text.
    QSignalSpy notices(&bar, &VTRNStatusBar::propertyChanged);
    bar.setPanelUser(QStringLiteral("Kassierer 1"));
    bar.setPanelMessage(QStringLiteral("Bon gedruckt"));
    EXPECT_EQ(notices.count(), 2);
    const PropertyBag bag = bar.writeProperties();
    // The message comes first although the user was set first, so the order of the names does not
    // follow the calls. The database panel still has its default and is absent.
    EXPECT_EQ(bag.names().join(QLatin1Char(',')).toStdString(), "PanelMessage,PanelUser");
    VTRNStatusBar loaded;
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.PanelUser().toStdString(), "Kassierer 1");
    // A property the bag does not hold keeps its default after loading.
    EXPECT_EQ(loaded.PanelDatabase(), vtr::db::Database::engineVersion());
}

TEST(VTRNStatusBar, HeightIsFixedAndPanelsKeepTheirPlaces)
{
    VTRNStatusBar bar;
    bar.show();
    bar.resize(1000, 100); // 15000 twips wide
    // 100 pixels were asked for, but the bar stays at 405 twips, which is 27 pixels.
    EXPECT_EQ(vtr::controls::toTwips(bar.height()), 405);
    // Panels are placed from the right: a margin of 60, the clock 3015, a gap of 30, the version
    // 1215, a gap of 30, the user 2085. At 15000 twips the left edges are 11925, 10680 and 8565.
    EXPECT_EQ(twipsGeometry(part(bar, "sspPanelDateTime")), QRect(15000 - 60 - 3015, 60, 3015, 315));
    EXPECT_EQ(twipsGeometry(part(bar, "sspPanelVersion")).left(), 15000 - 60 - 3015 - 30 - 1215);
    const int userLeft = 15000 - 60 - 3015 - 30 - 1215 - 30 - 2085;
    EXPECT_EQ(twipsGeometry(part(bar, "sspPanelUser")).left(), userLeft);
    const QRect message = twipsGeometry(part(bar, "sspPanelMessage"));
    EXPECT_EQ(message.left(), 60);
    // The message fills what is left between the margin of 60 and the gap of 30 before the user
    // panel: 8565 - 90 = 8475.
    EXPECT_EQ(message.width(), userLeft - 90);

    // Narrower than 6525 twips: the message panel keeps its width, the
    // right panels are still placed.
    bar.resize(400, 27); // 6000 twips
    // At 6000 twips the formula would give 6000 - 6525 = -525, so the earlier 8475 must stand.
    EXPECT_EQ(twipsGeometry(part(bar, "sspPanelMessage")).width(), message.width());
    // Comes to -435: the panel starts left of the bar's own edge.
    EXPECT_EQ(twipsGeometry(part(bar, "sspPanelUser")).left(), 6000 - 60 - 3015 - 30 - 1215 - 30 - 2085);
}

// The clock and database panels keep their design widths and show their
// longest texts whole (the clock's longest weekday and month together).
TEST(VTRNStatusBar, ClockAndDatabasePanelsShowTheirTextWhole)
{
    // Measures with the label's current font, so a panel that shrinks its font to fit passes too.
    auto fits = [](const QLabel *panel) {
        return QFontMetrics(panel->font()).horizontalAdvance(panel->text()) <= panel->contentsRect().width();
    };
    VTRNStatusBar bar(nullptr, [] { return at(2026, 9, 24, 23, 59, 59); });
    bar.resize(1024, 27);
    bar.show();
    const auto *clock = bar.findChild<QLabel *>(QStringLiteral("sspPanelDateTime"));
    const auto *database = bar.findChild<QLabel *>(QStringLiteral("sspPanelVersion"));
    EXPECT_EQ(clock->text(), QStringLiteral("Donnerstag, 24.September 2026 23:59:59"));
    EXPECT_TRUE(fits(clock)) << clock->font().pointSizeF();
    EXPECT_EQ(vtr::controls::toTwips(clock->width()), 3015);
    for (const QString &text : {vtr::db::Database::engineVersion(), QStringLiteral("PostgreSQL 15.10")}) {
        bar.setPanelDatabase(text);
        EXPECT_TRUE(fits(database)) << text.toStdString();
    }
    EXPECT_EQ(vtr::controls::toTwips(database->width()), 1215);
    // A text too long even at the smallest size widens its panel, which
    // still stands left of the clock.
    bar.setPanelDatabase(QStringLiteral("Database: SQLCipher 3.4.1"));
    EXPECT_TRUE(fits(database));
    EXPECT_GT(vtr::controls::toTwips(database->width()), 1215);
    EXPECT_LE(database->geometry().right(), clock->geometry().left());
    // A short text keeps the design font.
    bar.setClock([] { return at(2026, 5, 1, 9, 0, 0); });
    EXPECT_TRUE(fits(clock));
}

TEST(VTRNTitleBar, DefaultsAndFixedHeight)
{
    VTRNTitleBar bar;
    EXPECT_EQ(bar.Caption().toStdString(), "Titel...");
    EXPECT_EQ(bar.ForeColor(), 0xFFFFFFu);
    EXPECT_EQ(bar.BackColor(), vtr::controls::SysButtonFace);
    EXPECT_EQ(bar.ShapeColor(), 0xFF0000u);
    EXPECT_TRUE(bar.Picture().isNull());
    EXPECT_TRUE(bar.writeProperties().isEmpty());
    bar.show();
    // 2000 twips are 133.3 pixels; the 133 whole ones make the 1995 expected below. The height
    // asked for gives way to the fixed 540, or 36 pixels.
    bar.resize(vtr::controls::twips(2000), vtr::controls::twips(1000));
    EXPECT_EQ(vtr::controls::toTwips(bar.height()), 540);
    EXPECT_EQ(vtr::controls::toTwips(part(bar, "mainShape")->width()), 1995); // 2000 twips in whole pixels
}

TEST(VTRNTitleBar, ShapeColourFillsAndBordersTheBand)
{
    VTRNTitleBar bar;
    bar.resize(200, 36);
    // Green reads the same in 0x00BBGGRR and in RGB order, so this test does not show the byte
    // order; the screenshot test does, with 0xAB5F4C.
    bar.setShapeColor(0x00FF00);
    EXPECT_EQ(bar.ShapeColor(), 0x00FF00u);
    bar.show();
    const QImage image = bar.grab().toImage();
    // Band border (left edge, below the rounded corner) and fill are both green.
    EXPECT_EQ(QColor(image.pixel(0, 33)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(image.pixel(100, 30)), QColor(0, 255, 0));
    // Above the band the background shows.
    EXPECT_EQ(QColor(image.pixel(100, 5)), vtr::controls::toQColor(vtr::controls::SysButtonFace));

    QPixmap pic(32, 32);
    pic.fill(Qt::red);
    bar.setPicture(pic);
    // A null picture must clear the icon, or the red one would stay.
    bar.setPicture(QPixmap());
    EXPECT_TRUE(bar.findChild<QLabel *>(QStringLiteral("sspIcon"))->pixmap().isNull());
}

// Renders a till-like window section: a title bar over an empty area and
// the status bar at the bottom.
TEST(VTRNStatusBar, ScreenshotOfTitleAndStatusBars)
{
    // Owns the layout and both bars as their parent, so nothing is deleted by hand.
    QWidget window;
    window.resize(760, 160);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new VTRNTitleBar(&window);
    title->setBackColor(0xFFF3EF);
    title->setShapeColor(0xAB5F4C);
    title->setCaption(QStringLiteral("Kunde: Barverkauf"));
    QPixmap icon(32, 32);
    icon.fill(QColor(255, 200, 0));
    title->setPicture(icon);
    layout->addWidget(title);
    // Takes up the free height and so pushes the status bar to the bottom.
    layout->addStretch();
    auto *status = new VTRNStatusBar(&window, [] { return at(2026, 9, 24, 23, 59, 59); });
    status->setPanelUser(QStringLiteral("Kassierer 1"));
    layout->addWidget(status);
    window.show();
    const QImage picture = window.grab().toImage();
    ASSERT_TRUE(picture.save(vtr::test::reviewDir() + QStringLiteral("/title_and_status_bar.png")));
    for (const char *panel : {"sspPanelMessage", "sspPanelUser", "sspPanelVersion", "sspPanelDateTime"})
        EXPECT_TRUE(vtr::test::showsChild(window, picture, QString::fromLatin1(panel)));
    // The band's shape colour 0xAB5F4C (0x00BBGGRR) stands in the title bar.
    const QRect band(title->mapTo(&window, QPoint(0, 0)), title->size());
    bool shape = false;
    // Searches the middle row until one pixel matches, since the icon or the caption may cover any
    // single point.
    for (int x = band.left(); x <= band.right() && !shape; ++x)
        shape = picture.pixelColor(x, band.center().y()) == QColor(0x4C, 0x5F, 0xAB);
    EXPECT_TRUE(shape);
}
