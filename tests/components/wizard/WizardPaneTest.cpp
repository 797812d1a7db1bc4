#include "components/wizard/WizardCtl.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "tests/support/TestSupport.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

using vtr::controls::PropertyBag;
using vtr::controls::twipsGeometry;

namespace {
QLabel *label(const WizardPane &pane, const char *name)
{
    return pane.findChild<QLabel *>(QLatin1String(name));
}
QWidget *part(const WizardPane &pane, const char *name)
{
    return pane.findChild<QWidget *>(QLatin1String(name));
}
std::string text(const WizardPane &pane, const char *name)
{
    return label(pane, name)->text().toStdString();
}
} // namespace

TEST(WizardPane, NewInstanceShowsTheEmptyWelcomeView)
{
    for (auto build : {WizardPane::Build::Current, WizardPane::Build::Older}) {
        WizardPane pane(nullptr, build);
        EXPECT_TRUE(part(pane, "picHeader")->isHidden());
        EXPECT_TRUE(part(pane, "fraLine")->isHidden());
        EXPECT_FALSE(part(pane, "picWelcome")->isHidden());
        EXPECT_EQ(text(pane, "lblWelcomeTitle"), "");
        EXPECT_EQ(text(pane, "lblWelcomeDescription"), "");
        EXPECT_EQ(text(pane, "lblHeaderTitle"), "Seitentitel");
        EXPECT_EQ(pane.ForeColor(), 0u);
        // Only the older build's header carries a design picture.
        EXPECT_EQ(pane.HeaderPicture().isNull(), build == WizardPane::Build::Current);
    }
}

TEST(WizardPane, TextsGoToTheViewShown)
{
    WizardPane pane(nullptr, WizardPane::Build::Current);
    QSignalSpy notices(&pane, &WizardPane::propertyChanged);
    pane.setHeaderTitle(QStringLiteral("Artikel importieren"));
    pane.setHeaderDescription(QStringLiteral("Wählen Sie die Datei."));
    EXPECT_EQ(text(pane, "lblWelcomeTitle"), "Artikel importieren");
    EXPECT_EQ(text(pane, "lblHeaderTitle"), "Seitentitel");
    pane.setShowHeader(true);
    EXPECT_EQ(text(pane, "lblHeaderTitle"), "Artikel importieren");
    EXPECT_EQ(text(pane, "lblHeaderInfo"), "Wählen Sie die Datei.");
    EXPECT_FALSE(part(pane, "picHeader")->isHidden());
    EXPECT_TRUE(part(pane, "picWelcome")->isHidden());
    EXPECT_TRUE(label(pane, "lblWelcomeTitle")->isHidden());
    // The hidden view keeps its captions.
    pane.setHeaderTitle(QStringLiteral("Neu"));
    EXPECT_EQ(text(pane, "lblWelcomeTitle"), "Artikel importieren");
    ASSERT_EQ(notices.count(), 4);
    EXPECT_EQ(notices.at(2).at(0).toString(), QStringLiteral("ShowHeader"));
}

TEST(WizardPane, StoredShowHeaderOtherThanTrueGivesTheWelcomeView)
{
    const std::pair<QVariant, bool> cases[] = {{QVariant(1), false}, {QVariant(-1), true}, {QVariant(true), true}};
    for (const auto &[stored, header] : cases) {
        WizardPane pane(nullptr, WizardPane::Build::Current);
        PropertyBag bag;
        bag.write(QStringLiteral("ShowHeader"), stored, false);
        pane.readProperties(bag);
        EXPECT_EQ(pane.ShowHeader(), header) << stored.toString().toStdString();
        EXPECT_EQ(part(pane, "picWelcome")->isHidden(), pane.ShowHeader());
    }
}

TEST(WizardPane, LayoutFollowsTheControlSize)
{
    WizardPane pane(nullptr, WizardPane::Build::Current);
    QSignalSpy resized(&pane, &WizardPane::Resize);
    pane.setShowHeader(true);
    pane.show(); // the layout runs on the resize events of a shown control
    pane.resize(600, 400); // 9000 x 6000 twips
    EXPECT_EQ(twipsGeometry(part(pane, "fraLine")), QRect(-30, 900, 9060, 30));
    EXPECT_EQ(twipsGeometry(part(pane, "imgHeaderLogo")).topLeft(), QPoint(9000 - 660, 210));
    EXPECT_EQ(twipsGeometry(label(pane, "lblHeaderTitle")).width(), 9000 - 900);
    EXPECT_EQ(twipsGeometry(label(pane, "lblHeaderInfo")).width(), 9000 - 900 - 120);
    const QRect title = twipsGeometry(label(pane, "lblWelcomeTitle"));
    EXPECT_EQ(title, QRect(2700, 300, 9000 - 2910, 465));
    EXPECT_EQ(twipsGeometry(label(pane, "lblWelcomeDescription")), QRect(2700, 840, 9000 - 2910, 6000 - 840 - 120));
    const int afterFirst = resized.count();
    EXPECT_GE(afterFirst, 1);

    // Narrower than 2910 twips: the title keeps its width, Resize is still raised.
    pane.resize(150, 400);
    EXPECT_EQ(twipsGeometry(label(pane, "lblWelcomeTitle")), title);
    EXPECT_EQ(twipsGeometry(label(pane, "lblWelcomeDescription")).topLeft(), QPoint(2700, 840));
    EXPECT_EQ(resized.count(), afterFirst + 1);
}

TEST(WizardPane, ALongDescriptionGetsItsLinesAndTheControlsBelowMoveDown)
{
    // A pane of fixed size, as a dialog gives it, with a control of its host
    // below the band.
    WizardPane pane(nullptr, WizardPane::Build::Current);
    pane.setShowHeader(true);
    pane.setFixedSize(600, 400);
    auto *field = new QLineEdit(&pane);
    field->setGeometry(16, 80, 200, 20);
    pane.setHeaderDescription(QStringLiteral("Eine Zeile.\r\n\r\nNoch eine Zeile.\r\n\r\nUnd eine dritte Zeile."));
    pane.show();
    QLabel *info = label(pane, "lblHeaderInfo");
    const int grown = part(pane, "picHeader")->height() - 60;
    ASSERT_GT(grown, 0);
    EXPECT_GE(info->height(), info->heightForWidth(info->width())); // every line shows
    EXPECT_EQ(part(pane, "fraLine")->y(), 60 + grown);
    EXPECT_EQ(field->y(), 80 + grown);
    EXPECT_EQ(pane.height(), 400 + grown);
    EXPECT_TRUE(vtr::test::clippedTexts(pane).isEmpty());

    // A short description again: the band, the control and the pane as designed.
    pane.setHeaderDescription(QStringLiteral("Kurz."));
    EXPECT_EQ(part(pane, "picHeader")->height(), 60);
    EXPECT_EQ(field->y(), 80);
    EXPECT_EQ(pane.height(), 400);
}

TEST(WizardPane, WelcomePictureIsCentredAndSymbolsStack)
{
    WizardPane pane(nullptr, WizardPane::Build::Current);
    pane.resize(600, 400);
    pane.show();
    QPixmap picture(80, 40); // 1200 twips wide
    picture.fill(Qt::red);
    pane.setWelcomePicture(picture);
    EXPECT_EQ(twipsGeometry(part(pane, "imgWelcome")).topLeft(), QPoint(600, 750));
    pane.ShowWelcomeSymbol(WizardPane::pStop);
    pane.ShowWelcomeSymbol(WizardPane::pInfo);
    const QList<QLabel *> symbols = pane.findChildren<QLabel *>(QStringLiteral("imgWelcomeSymbol"));
    ASSERT_EQ(symbols.size(), 4);
    EXPECT_FALSE(symbols[0]->isHidden());
    EXPECT_FALSE(symbols[1]->isHidden());
    EXPECT_TRUE(symbols[2]->isHidden());
    EXPECT_EQ(symbols[1]->pos(), symbols[0]->pos());
    try {
        pane.ShowWelcomeSymbol(4);
        FAIL() << "no error";
    } catch (const vtr::AppError &e) {
        EXPECT_EQ(e.number(), 340);
    }

    WizardPane older(nullptr, WizardPane::Build::Older);
    EXPECT_THROW(older.ShowWelcomeSymbol(WizardPane::pStop), vtr::AppError);
}

TEST(WizardPane, HeaderBackColourAndTheOlderBuild)
{
    WizardPane current(nullptr, WizardPane::Build::Current);
    WizardPane older(nullptr, WizardPane::Build::Older);
    for (WizardPane *pane : {&current, &older})
        pane->setHeaderBackColor(0x00FF00);
    EXPECT_EQ(current.HeaderBackColor(), 0x00FF00u);
    EXPECT_EQ(part(current, "picWelcome")->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(part(older, "picWelcome")->palette().color(QPalette::Window), QColor(0, 0, 128));
}

TEST(WizardPane, StoredSettingsLeaveOutDefaults)
{
    WizardPane pane(nullptr, WizardPane::Build::Current);
    pane.setHeaderTitle(QString());
    pane.setPaneNumber(-5);
    PropertyBag bag = pane.writeProperties();
    // Empty title with the header label still at its design caption: no title entry at all.
    EXPECT_FALSE(bag.contains(QStringLiteral("HeaderTitle")));
    EXPECT_EQ(bag.names().join(QLatin1Char(',')).toStdString(), "ForeColor,PaneNumber");

    pane.setHeaderTitle(QStringLiteral("Kunde"));
    pane.setShowHeader(true);
    WizardPane loaded(nullptr, WizardPane::Build::Current);
    loaded.readProperties(pane.writeProperties());
    EXPECT_TRUE(loaded.ShowHeader());
    EXPECT_EQ(loaded.HeaderTitle().toStdString(), "Kunde");
    EXPECT_EQ(text(loaded, "lblHeaderTitle"), "Kunde");
    EXPECT_EQ(loaded.PaneNumber(), -5);
    EXPECT_EQ(loaded.BackColor(), vtr::controls::SysButtonFace);
}

// Renders the older build's wizard as the main program shows it: a page in
// the header view with a host control, inside the frame.
TEST(WizardPane, ScreenshotOfAWizardPage)
{
    QWidget window;
    window.resize(567, 386);
    auto *frame = new WizardCtl(&window, WizardCtl::Build::Older);
    frame->setObjectName(QStringLiteral("wizMain"));
    frame->setGeometry(window.rect());
    const char *titles[] = {"Datei auswählen", "Spalten zuordnen"};
    for (int i = 0; i < 2; ++i) {
        auto *page = new WizardPane(frame);
        page->setObjectName(QStringLiteral("wizPane"));
        vtr::controls::setControlIndex(page, i);
        page->setShowHeader(true);
        page->setHeaderTitle(QString::fromUtf8(titles[i]));
        page->setHeaderDescription(QStringLiteral("Wählen Sie die Textdatei mit den Artikeldaten aus, die "
                                                  "importiert werden soll."));
        auto *edit = new QLineEdit(QStringLiteral("/home/kasse/artikel.txt"), page);
        edit->setGeometry(vtr::controls::twips(600), vtr::controls::twips(1500), 300, 22);
    }
    frame->setPanes(2);
    frame->setPaneNumber(0);
    window.show();
    const QString path = vtr::test::reviewDir() + QStringLiteral("/wizard_page_older.png");
    const QImage older = window.grab().toImage();
    ASSERT_TRUE(older.save(path));
    EXPECT_TRUE(vtr::test::showsChild(window, older, QStringLiteral("wizPane")));
    EXPECT_TRUE(vtr::test::showsChild(window, older, QStringLiteral("cmdNext")));

    // The current build's welcome view with a symbol and the progress line.
    QWidget second;
    second.resize(567, 386);
    auto *current = new WizardCtl(&second, WizardCtl::Build::Current);
    current->setGeometry(second.rect());
    auto *welcome = new WizardPane(current, WizardPane::Build::Current);
    welcome->setObjectName(QStringLiteral("wizPane"));
    vtr::controls::setControlIndex(welcome, 0);
    welcome->setForeColor(0x000000);
    welcome->setHeaderTitle(QStringLiteral("Willkommen beim Import"));
    welcome->setHeaderDescription(QStringLiteral("Dieser Assistent führt Sie durch den Import."));
    welcome->ShowWelcomeSymbol(WizardPane::pInfo);
    current->setOtherVisible(false);
    current->setProgressVisible(true);
    current->setProgressMax(100);
    current->setProgressValue(40);
    current->setProgressInfo(QStringLiteral("Lese Zeile 40 von 100"));
    current->setPaneNumber(0);
    second.show();
    const QImage welcomePicture = second.grab().toImage();
    ASSERT_TRUE(welcomePicture.save(vtr::test::reviewDir() + QStringLiteral("/wizard_welcome_current.png")));
    EXPECT_TRUE(vtr::test::showsChild(second, welcomePicture, QStringLiteral("wizPane")));
}
