/*
 * Exercises the till window from loading to closing: which menu entries the switches allow, how
 * order rows and totals appear, how the panels follow the window size, and where keys and menu
 * clicks end up. A test first sets globals, tables or the card file, because Form_Load works from
 * them, and then inspects the window's controls. Where an entry would take a payment or open the
 * drawer, a subclass notes the call instead. Tests that open the till through OpenKasse or the
 * window openers share frmKasse::Instance() and send the deferred deletions themselves.
 */
#include "TillFixture.h"

#include "app/kit/WindowOpeners.h"
#include "app/till/window/frmKasse.h"
#include "components/bars/VTRNStatusBar.h"
#include "components/bars/VTRNTitleBar.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// A till that notes which operation a menu entry reached.
class RecordingKasse : public frmKasse {
public:
    // Holds the calls in the order they arrive. The overrides do not call the base class, so no
    // payment, drawer or closing runs, and comparing the whole list also catches a call too many.
    QStringList calls;
    void PayKarte(const QString &KartenTyp) override { calls << QStringLiteral("PayKarte:") + KartenTyp; }
    void OpenKassenLade() override { calls << QStringLiteral("OpenKassenLade"); }
    void DoKassenAbschluss() override { calls << QStringLiteral("DoKassenAbschluss"); }
    void Form_KeyUp(int KeyCode, int Shift) override
    {
        calls << QStringLiteral("KeyUp:%1:%2").arg(KeyCode).arg(Shift);
    }
};

QStringList rowTexts(const QTreeWidget *list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

} // namespace

class frmKasseTest : public TillFixture {};

TEST_F(frmKasseTest, FunctionMenuAndButtonsFollowTheSwitches)
{
    struct Case {
        const char *what;
        bool all;
        bool parken;
        bool zvt;
        QStringList hidden;   // captions that must be missing
        int visibleCount;
    };
    // The counts hang together: with all switches on 20 entries show, parking off takes away its
    // two (18), and the terminal adds one (21). With all off only the closing entry remains, so
    // that row needs no list of hidden captions.
    const Case cases[] = {
        {"all off", false, false, false, {}, 1},
        {"all on, no terminal", true, true, false, {"EC Terminal Funktionen"}, 20},
        {"parking off", true, false, false, {"Bestellung parken", "geparkte Bestellung abrufen"}, 18},
        {"terminal in use", true, true, true, {}, 21},
    };
    for (const Case &c : cases) {
        // The two single settings follow allSwitches and so have the last word. Each row loads a
        // new till, because the menu and the buttons take up the switches while loading.
        allSwitches(c.all);
        G().BestellungParken = c.parken;
        G().ZVTEnabled = c.zvt;
        frmKasse kasse;
        ASSERT_TRUE(kasse.Form_Load()) << c.what;
        const QStringList shown = kasse.mainToolBar->visibleCaptions(QStringLiteral("popFunction"));
        EXPECT_EQ(shown.size(), c.visibleCount) << c.what << ": " << shown.join('|').toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Kasse abrechnen (Abschluss)"))) << c.what;
        for (const QString &h : c.hidden)
            EXPECT_FALSE(shown.contains(h)) << c.what << ": " << h.toStdString();
        // These buttons follow the general switches alone; the parking and terminal settings leave
        // them as they are.
        for (QPushButton *b : {kasse.cmdKunde, kasse.cmdRabatt, kasse.cmdAuftrag, kasse.cmdArtikelPreis})
            EXPECT_EQ(b->isEnabled(), c.all) << c.what << ": " << b->objectName().toStdString();
    }
    allSwitches(false);
    G().ZVTEnabled = false;
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    EXPECT_EQ(kasse.mainToolBar->visibleCaptions(QStringLiteral("popFunction")),
              QStringList{QStringLiteral("Kasse abrechnen (Abschluss)")});
    // The pop-up a cashier sees holds that one entry.
    kasse.cmdFunction_Click();
    QMenu *menu = kasse.mainToolBar->lastPopup();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Kasse abrechnen (Abschluss)"));
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(frmKasseTest, OpensForTheWalkInCustomerOnThisComputer)
{
    // A reference into the globals, so the values of a former customer are written here and the
    // same object is checked after loading. Customer 7 with a discount of 5 must become customer 0
    // with a discount of 0.
    SitzungRecordType &s = G().SitzungRecord;
    s.KundenID = 7;
    s.Anrede = QStringLiteral("Herr");
    s.Name_1 = QStringLiteral("Meier");
    s.Rabatt = 5;
    s.PreisGruppe = 2;
    s.EKPreis = true;
    // The two print modes differ, so a 2 after loading proves that the default replaced the
    // current value.
    G().DefaultDruckModus = 2;
    G().DruckModus = 0;

    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    EXPECT_EQ(kasse.Title_Bestellung->Caption(), QStringLiteral(" Standardkunde  -  Rabatt: 0/100"));
    EXPECT_EQ(s.KundenID, 0);
    EXPECT_EQ(s.KundenNummer, QStringLiteral("0"));
    EXPECT_EQ(s.PreisGruppe, 0);
    EXPECT_FALSE(s.EKPreis);
    EXPECT_TRUE(s.Anrede.isEmpty());
    EXPECT_EQ(s.Maschine, maschine);
    EXPECT_EQ(G().DruckModus, 2);
    EXPECT_EQ(kasse.windowTitle(), frmKasse::AppTitle());
    EXPECT_EQ(kasse.mainStatusBar->PanelUser(), QStringLiteral("Muster Erika"));
    EXPECT_TRUE(kasse.mainStatusBar->PanelDatabase().startsWith(QStringLiteral("DB SQLCipher")));
    // Group buttons named from the quick-key pages.
    EXPECT_FALSE(kasse.cmdGruppe[0]->text().isEmpty());
    EXPECT_EQ(frmKasse::Instance(), &kasse);
}

TEST_F(frmKasseTest, ListsOnlyThisTillsPositionsAndSelectsTheLast)
{
    addBestellung(maschine, QStringLiteral("1001"), QStringLiteral("Kaffee"), 1, 4.99);
    addBestellung(QStringLiteral("ANDERE-KASSE"), QStringLiteral("2002"), QStringLiteral("Tee"), 2, 2.5);
    addBestellung(maschine, QStringLiteral("1003"), QStringLiteral("Zucker"), 2, 1.2);

    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    EXPECT_EQ(rowTexts(kasse.lvwBestellung, 0), (QStringList{"1001", "1003"}));
    EXPECT_EQ(rowTexts(kasse.lvwBestellung, 3), (QStringList{"1 Stk", "1 Stk"}));
    // 4,99 plus 2 times 1,20 is 7,39; the other till's 2 times 2,50 stays out.
    EXPECT_EQ(kasse.lblGesamt->text(), QStringLiteral("7,39"));
    ASSERT_EQ(kasse.lvwBestellung->currentItem(), kasse.lvwBestellung->topLevelItem(1));
    ASSERT_TRUE(kasse.ShownPosition());
    EXPECT_EQ(kasse.ShownPosition()->ArtikelNummer, QStringLiteral("1003"));
    EXPECT_TRUE(kasse.lvwBestellung->topLevelItem(1)->data(0, Qt::UserRole).toString().startsWith("ID"));
}

TEST_F(frmKasseTest, LineTotalsAndTotalAreTheRoundedShownAmounts)
{
    struct Row {
        double count, price;
    };
    struct Case {
        const char *what;
        int decimals;
        std::vector<Row> rows;
        QStringList unit, line;
        QString total;
    };
    // At two places 0,333 shows as 0,33 and two lines add up to 0,66, where the raw sum 0,666
    // would show as 0,67. At four places 9,6903 is kept whole, so 100 pieces come to 969,0300.
    const Case cases[] = {
        {"three at 9.6903", 2, {{3, 9.6903}}, {"9,69"}, {"29,07"}, "29,07"},
        {"two lines of 0.333", 2, {{1, 0.333}, {1, 0.333}}, {"0,33", "0,33"}, {"0,33", "0,33"}, "0,66"},
        // Four places: the unrounded net price grossed up again, as at
        // booking, so the total never changes on a reload.
        {"four places", 4, {{100, 9.6903}}, {"9,6903"}, {"969,0300"}, "969,0300"},
    };
    for (const Case &c : cases) {
        // The rows of the previous case would otherwise be listed and added to the total.
        db().execute(QStringLiteral("DELETE FROM Bestellung"));
        // Places and format have to change together: 2 goes with ###0.00 and 4 with ###0.0000.
        G().DecimalStellen = static_cast<qint16>(c.decimals);
        G().VKPreisFormat = QStringLiteral("###0.") + QString(c.decimals, QLatin1Char('0'));
        for (const Row &r : c.rows)
            addBestellung(maschine, QStringLiteral("1001"), QStringLiteral("Ware"), r.count, r.price);
        frmKasse kasse;
        ASSERT_TRUE(kasse.Form_Load()) << c.what;
        EXPECT_EQ(rowTexts(kasse.lvwBestellung, 4), c.unit) << c.what;
        EXPECT_EQ(rowTexts(kasse.lvwBestellung, 5), c.line) << c.what;
        EXPECT_EQ(kasse.lblGesamt->text(), c.total) << c.what;
    }
}

TEST_F(frmKasseTest, EmptyOrderResetsTotalStockLineAndPicture)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    // Children of a window that is not shown report themselves as invisible, so without this the
    // check of lblBestand would prove nothing.
    kasse.show();
    // Stands in for the text of an earlier position, which reloading an empty order has to clear.
    kasse.sspArtBild->setText(QStringLiteral("alt"));
    kasse.LoadBestellungen();
    EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 0);
    EXPECT_EQ(kasse.lblGesamt->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(kasse.lblBestand->isVisible());
    EXPECT_TRUE(kasse.sspArtBild->text().isEmpty());
}

TEST_F(frmKasseTest, LayoutFollowsTheWindowSize)
{
    for (bool tillOnly : {false, true}) {
        G().OnlyKassenModus = tillOnly;
        frmKasse kasse;
        ASSERT_TRUE(kasse.Form_Load());
        EXPECT_EQ(kasse.windowFlags().testFlag(Qt::FramelessWindowHint), tillOnly);
        EXPECT_EQ(kasse.windowTitle().isEmpty(), tillOnly);
        kasse.show();
        QApplication::processEvents();
        // The limit of 768 applies to the outer height, while resize() sets the height without the
        // frame. With a frame of 30 pixels, 767 outside means 737 inside.
        const int frameExtra = kasse.frameGeometry().height() - kasse.height();
        kasse.resize(1024, 767 - frameExtra);
        QApplication::processEvents();
        EXPECT_FALSE(kasse.sspBild_BG->isVisible()) << "767 pixels high";
        kasse.resize(1024, 768 - frameExtra);
        QApplication::processEvents();
        EXPECT_TRUE(kasse.sspBild_BG->isVisible()) << "768 pixels high";
        // Going below and above the limit once more shows that the panel can disappear and return
        // in the same window.
        kasse.resize(1024, 700);
        QApplication::processEvents();
        EXPECT_FALSE(kasse.sspBild_BG->isVisible());
        kasse.resize(1024, 800);
        QApplication::processEvents();
        EXPECT_TRUE(kasse.sspBild_BG->isVisible());

        // The number pad's bottom edge above the outer bottom edge: 540
        // twips in till-only mode, 960 with a caption.
        const int outerBottom = kasse.frameGeometry().height();
        const QRect pad = kasse.sspNumPad_BG->geometry();
        // At 15 twips to the pixel the gap is 36 pixels in till-only mode and 64 with a caption.
        // The sum of y() and height() is used because QRect::bottom() is one less.
        EXPECT_EQ(outerBottom - (pad.y() + pad.height()), (tillOnly ? 540 : 960) / 15) << tillOnly;
        // The picture panel's bottom lines up with the order panel's.
        const QRect order = kasse.sspBestellung_BG->geometry();
        const QRect bild = kasse.sspBild_BG->geometry();
        EXPECT_EQ(bild.bottom(), order.bottom());

        // Wider: the order panel, the quick keys and the name column grow,
        // the pad and the function panel keep their sizes at the right edge.
        const int orderWidth = order.width();
        const int nameWidth = kasse.lvwBestellung->columnWidth(1);
        const int numberWidth = kasse.lvwBestellung->columnWidth(0);
        const int keyWidth = kasse.cmdArtikel[0]->width();
        const QSize padSize = pad.size();
        kasse.resize(1280, 800);
        QApplication::processEvents();
        EXPECT_EQ(kasse.sspBestellung_BG->width(), orderWidth + 256);
        // At the first size the number column gave the name its header's
        // room; wider, it has its designed width again and the name the rest.
        EXPECT_EQ(kasse.lvwBestellung->columnWidth(1), nameWidth + numberWidth - 2250 / 15 + 256);
        EXPECT_GT(kasse.cmdArtikel[0]->width(), keyWidth);
        EXPECT_EQ(kasse.sspNumPad_BG->size(), padSize);
        // QRect::right() is the last pixel inside the panel, hence the extra 1. The gap to the
        // outer edge is 210 / 15 = 14 pixels.
        EXPECT_EQ(kasse.frameGeometry().width() - kasse.sspFunction_BG->geometry().right() - 1, 210 / 15);
        EXPECT_EQ(kasse.lvwBestellung->columnWidth(0), 2250 / 15);
    }
}

TEST_F(frmKasseTest, CardTypesBecomeCardEntriesAndNeverRunATool)
{
    allSwitches(true);
    // FileOpenLade is also the name of the drawer's tool in the function menu, so this card type
    // shows whether the two are kept apart. The file must be written before Form_Load reads it.
    writeKarten({"VISA", "FileOpenLade", "American Express"});
    RecordingKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    EXPECT_EQ(kasse.mainToolBar->visibleCaptions(QStringLiteral("popKarte")),
              (QStringList{"sonstige Kreditkarte", "VISA", "FileOpenLade", "American Express"}));
    // The first card from the file starts a group and is set off from the fixed entry above it; a
    // later card joins that group.
    EXPECT_TRUE(kasse.mainToolBar->bandEntry(QStringLiteral("popKarte"), QStringLiteral("VISA"))->beginGroup);
    EXPECT_FALSE(
        kasse.mainToolBar->bandEntry(QStringLiteral("popKarte"), QStringLiteral("American Express"))->beginGroup);

    // Through the menu the cashier opens with the card button.
    kasse.cmdKarte_Click();
    QMenu *menu = kasse.mainToolBar->lastPopup();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->objectName(), QStringLiteral("popKarte"));
    // Entries are picked by caption, which passes over separators. The fixed entry stands first in
    // the menu and therefore first in the calls.
    for (QAction *a : menu->actions())
        if (a->text() == QLatin1String("FileOpenLade") || a->text() == QLatin1String("sonstige Kreditkarte"))
            a->trigger();
    EXPECT_EQ(kasse.calls, (QStringList{"PayKarte:sonstige Kreditkarte", "PayKarte:FileOpenLade"}));

    // The tool of that name is still the drawer in the function menu.
    kasse.calls.clear();
    // click() names the band as well as the tool, so the same name reaches the drawer here and not
    // a card payment.
    kasse.mainToolBar->click(QStringLiteral("popFunction"), QStringLiteral("FileOpenLade"));
    kasse.mainToolBar->click(QStringLiteral("popFunction"), QStringLiteral("FileKassenAbschluss"));
    EXPECT_EQ(kasse.calls, (QStringList{"OpenKassenLade", "DoKassenAbschluss"}));
}

TEST_F(frmKasseTest, KeysReachTheWindowOnceWhicheverControlHasTheFocus)
{
    RecordingKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    kasse.show();
    QApplication::setActiveWindow(&kasse);
    kasse.txtInput->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), kasse.txtInput);
    // F5 passes the input line on to its parents; Ctrl+F4 too.
    QTest::keyClick(kasse.txtInput, Qt::Key_F5);
    QTest::keyClick(kasse.txtInput, Qt::Key_F4, Qt::ControlModifier);
    // Each keyClick is a press with its release and must give one entry. The last number is 0 for
    // the plain key and 2 with Ctrl held.
    EXPECT_EQ(kasse.calls, (QStringList{QStringLiteral("KeyUp:%1:0").arg(Qt::Key_F5),
                                        QStringLiteral("KeyUp:%1:2").arg(Qt::Key_F4)}));

    // A key acts when it is let go, once, and only when it went down here:
    // a held key repeats nothing, and a release without its press (the key
    // went down in a dialog that has closed meanwhile) does nothing.
    kasse.calls.clear();
    QTest::keyPress(kasse.txtInput, Qt::Key_F5);
    for (int i = 0; i < 5; ++i) {
        // The second argument tells a press from a release, and the last one marks an auto-repeat.
        // These five pairs imitate a held key and must add no call.
        QTest::simulateEvent(kasse.txtInput, false, Qt::Key_F5, Qt::NoModifier, QString(), true);
        QTest::simulateEvent(kasse.txtInput, true, Qt::Key_F5, Qt::NoModifier, QString(), true);
    }
    QTest::keyRelease(kasse.txtInput, Qt::Key_F5);
    // F3 did not go down here, so its release must be ignored; the one expected entry comes from
    // the real release of F5.
    QTest::keyRelease(kasse.txtInput, Qt::Key_F3);
    EXPECT_EQ(kasse.calls, QStringList{QStringLiteral("KeyUp:%1:0").arg(Qt::Key_F5)});
}

TEST_F(frmKasseTest, MissingCardFileIsReportedAndTheTillOpens)
{
    QFile::remove(folder + QStringLiteral("karten.txt"));
    frmKasse kasse;
    // Loading still succeeds: the error costs only the cards from the file, the fixed entry stays,
    // and the customer's title is set as usual.
    ASSERT_TRUE(kasse.Form_Load());
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Unerwarteter Fehler..."));
    EXPECT_EQ(kasse.mainToolBar->visibleCaptions(QStringLiteral("popKarte")),
              QStringList{QStringLiteral("sonstige Kreditkarte")});
    EXPECT_EQ(kasse.Title_Bestellung->Caption(), QStringLiteral(" Standardkunde  -  Rabatt: 0/100"));
}

TEST_F(frmKasseTest, ATillThatFailsWhileLoadingClosesWithTheErrorBox)
{
    db().execute(QStringLiteral("INSERT INTO ShortCutGroup (GroupNumber, GroupName) VALUES (7, 'Zuviel')"));
    addBestellung(maschine, QStringLiteral("1001"), QStringLiteral("Kaffee"), 1, 4.99);
    // The group with number 7 makes loading fail. OpenKasse() then has to return null and leave no
    // instance behind, after one error box.
    frmKasse *kasse = frmKasse::OpenKasse();
    EXPECT_EQ(kasse, nullptr);
    EXPECT_EQ(frmKasse::Instance(), nullptr);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Unerwarteter Fehler..."));
    EXPECT_TRUE(ui.ui().messages[0].text.contains(QStringLiteral("340")));
    // Deferred deletions wait for the event loop, which does not run here. Sending them destroys a
    // window already due for deletion, and Instance() must be null before and after.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmKasse::Instance(), nullptr);
}

TEST_F(frmKasseTest, Screenshots)
{
    allSwitches(true);
    addArtikel(QStringLiteral("4006381333931"), QStringLiteral("Kugelschreiber blau"), 1.49, 120, 20, true);
    addArtikel(QStringLiteral("4001686301265"), QStringLiteral("Haribo Goldbären 200 g"), 0.99, 8, 10, true);
    addArtikel(QStringLiteral("4000417025005"), QStringLiteral("Kaffee Crema 1 kg"), 12.99, 30, 5, true);
    addArtikel(QStringLiteral("100"), QStringLiteral("Tragetasche"), 0.10);
    QImage picture(300, 220, QImage::Format_RGB32);
    picture.fill(QColor(250, 245, 235));
    {
        // The block ends the painter's life, and with it the drawing, before the picture is saved.
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(120, 72, 40));
        p.drawRoundedRect(70, 40, 160, 150, 18, 18);
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("Sans"), 16, QFont::Bold));
        p.drawText(QRect(70, 40, 160, 150), Qt::AlignCenter, QStringLiteral("Kaffee\nCrema"));
    }
    picture.save(folder + QStringLiteral("artimg_4000417025005.bmp"), "BMP");

    for (const QSize size : {QSize(1024, 768), QSize(1280, 1024)}) {
        // Both sizes book the same four articles; without this the second till would load the
        // first one's rows and show eight.
        db().execute(QStringLiteral("DELETE FROM Bestellung"));
        frmKasse kasse;
        ASSERT_TRUE(kasse.Form_Load());
        kasse.resize(size);
        kasse.show();
        // An empty quantity books one piece, so the total is 1,49 + 2,97 + 0,20 + 12,99 = 17,65.
        for (const auto &[qty, nr] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"", "4006381333931"}, {"3", "4001686301265"}, {"2", "100"}, {"", "4000417025005"}}) {
            kasse.txtMal->setText(QString::fromLatin1(qty));
            kasse.txtInput->setText(QString::fromLatin1(nr));
            kasse.cmdEnter_Click();
        }
        QApplication::processEvents();
        EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 4);
        EXPECT_EQ(kasse.lblGesamt->text(), QStringLiteral("17,65"));
        EXPECT_TRUE(ui.ui().messages.empty());
        const QString file = vtr::test::reviewDir() + QStringLiteral("/frmKasse_%1x%2.png").arg(size.width()).arg(
                                                                                               size.height());
        EXPECT_TRUE(kasse.grab().save(file));
    }
}


TEST_F(frmKasseTest, OpensThroughTheWindowOpeners)
{
    // The registration outlives a single test, so it is reset before and after. The till must be
    // registered before OpenAreaWindow can open it.
    resetWindowOpeners();
    RegisterKasseWindow();
    OpenAreaWindow(Area::Kasse, nullptr);
    frmKasse *first = frmKasse::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    OpenAreaWindow(Area::Kasse, nullptr);
    // The second call has to find the open till; a new window would give a different pointer.
    EXPECT_EQ(frmKasse::Instance(), first) << "one till window";
    UnloadAreaWindow(Area::Kasse);
    // The deletions are sent first, because Instance() is expected to be null only once the
    // unloaded window has been destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmKasse::Instance(), nullptr);
    resetWindowOpeners();
    EXPECT_TRUE(ui.ui().messages.empty());
}
