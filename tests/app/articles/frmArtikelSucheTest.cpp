// The article search dialog that hands an article back in the record.
#include "ArtikelFixture.h"
#include "SideDialogSupport.h"

#include "app/articles/frmArtikelSuche.h"

#include <QApplication>
#include <QPushButton>

using namespace articlestest;
using namespace sidetest;

// Tests the article search, which takes its term from the Name in the global article record and
// hands the chosen article back in that same record. SetUp stores three articles and marks two
// record fields the search must leave alone; start() sets the term before the dialog is built,
// since building it already runs the first search. Choosing a row is enough to copy it into the
// record, while the OK button, a double click or Enter sets the record's OK to 1 and closes. A
// caller therefore has to look at OK, not at the number, to know whether an article was taken.
class frmArtikelSucheTest : public ArtikelFixture {
protected:
    void SetUp() override
    {
        ArtikelFixture::SetUp();
        // Price 1,50, stock 3 and purchase price 0,80 are given here; article 12 gives no purchase
        // price, and the 0,50 listed for it below comes from addArtikel.
        addArtikel(QStringLiteral("4711"), QStringLiteral("Obst"), QStringLiteral("Kiwi"), 1.5, 3, 0.8);
        addArtikel(QStringLiteral("12"), QStringLiteral("Obst"), QStringLiteral("Apfel"), 2.25);
        addArtikel(QStringLiteral("13"), QStringLiteral("Obst"), QVariant()); // no name, no long text
        db.execute(QStringLiteral("UPDATE Artikel SET LangText = 'grüne Beere aus Neuseeland' WHERE Nummer = '4711'"));
        G().ArtikelRecord = ArtikelRecordType();
        G().ArtikelRecord.FreiFeld = QStringLiteral("vom Aufrufer");
        G().ArtikelRecord.Zusatz1 = QStringLiteral("bleibt");
    }
    void start(const QString &name)
    {
        G().ArtikelRecord.Name = name;
        G().ArtikelRecord.OK = 0;
    }
};

TEST_F(frmArtikelSucheTest, FindsByNameLongTextOrFullNumberAndCopiesTheChosenRow)
{
    start(QString());
    frmArtikelSuche d;
    EXPECT_EQ(d.windowTitle(), "Suchen");
    EXPECT_EQ(column(d.lvwArtikel, 0), (QStringList{"12", "4711"})); // by name; no name nor text: not listed
    EXPECT_EQ(column(d.lvwArtikel, 2), (QStringList{"0,50", "0,80"}));
    EXPECT_EQ(column(d.lvwArtikel, 3), (QStringList{"2,25", "1,50"}));
    // The item key is "ID_" plus the article number, so it can be only as unique as the number.
    EXPECT_EQ(d.lvwArtikel->topLevelItem(0)->data(0, Qt::UserRole).toString(), "ID_12");
    EXPECT_TRUE(d.cmdOK->isEnabled());
    EXPECT_EQ(G().ArtikelRecord.Nummer, "12"); // the first row is chosen at once
    EXPECT_EQ(G().ArtikelRecord.VKPreis, vtr::Currency::fromDouble(2.25));

    // A word of the long text, typed and run with Enter (the key goes no further).
    typeInto(d.txtSuchBegriff, QStringLiteral("NEUSEELAND"));
    QTest::keyClick(d.txtSuchBegriff, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(column(d.lvwArtikel, 0), QStringList{"4711"});
    // A hit moves the focus to the list, ready for Enter; a search without hits, further down,
    // sends it back to the search field.
    EXPECT_EQ(QApplication::focusWidget(), d.lvwArtikel);
    const ArtikelRecordType &a = G().ArtikelRecord;
    EXPECT_EQ(a.Nummer, "4711");
    EXPECT_EQ(a.Name, "Kiwi");
    EXPECT_EQ(a.LangText, "grüne Beere aus Neuseeland");
    EXPECT_EQ(a.EKPreis, vtr::Currency::fromDouble(0.8));
    EXPECT_EQ(a.IstBestand, 3);
    EXPECT_TRUE(a.LagerAktiv);
    EXPECT_EQ(a.FreiFeld, "vom Aufrufer");
    EXPECT_EQ(a.Zusatz1, "bleibt");

    // The full number, though no name holds it; then no hit at all.
    typeInto(d.txtSuchBegriff, QStringLiteral(" 12 "));
    press(d.cmdSuche);
    EXPECT_EQ(column(d.lvwArtikel, 0), QStringList{"12"});
    typeInto(d.txtSuchBegriff, QStringLiteral("Banane"));
    press(d.cmdSuche);
    EXPECT_EQ(d.lvwArtikel->topLevelItemCount(), 0);
    EXPECT_FALSE(d.cmdOK->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), d.txtSuchBegriff);
    QTest::keyClick(d.lvwArtikel, Qt::Key_Return); // nothing to take
    EXPECT_TRUE(d.isVisible());
    // An empty result does not clear the record; article 12 from the search before stays in it.
    EXPECT_EQ(G().ArtikelRecord.Nummer, "12");
    EXPECT_EQ(G().ArtikelRecord.OK, 0);

    // "&Beenden": OK 0, the record holds the row chosen last.
    press(d.cmdCancel);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(G().ArtikelRecord.OK, 0);
    EXPECT_EQ(G().ArtikelRecord.Nummer, "12");
    EXPECT_EQ(messageTexts(), QStringList{});
}

TEST_F(frmArtikelSucheTest, TakingByButtonDoubleClickOrEnter)
{
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        // Sets OK back to 0 each round, so the 1 checked below comes from this way of taking.
        start(QStringLiteral("i"));
        frmArtikelSuche d;
        showWindow(&d);
        ASSERT_EQ(column(d.lvwArtikel, 0), (QStringList{"4711"})); // "Kiwi"; "Apfel" has no "i"
        if (way == 0) {
            press(d.cmdOK);
        } else if (way == 1) {
            const QPoint p = d.lvwArtikel->visualItemRect(d.lvwArtikel->topLevelItem(0)).center();
            // A real double click arrives as press, release, double click, release; the events go
            // to the viewport because visualItemRect gives viewport coordinates.
            QTest::mousePress(d.lvwArtikel->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseRelease(d.lvwArtikel->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(d.lvwArtikel->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseRelease(d.lvwArtikel->viewport(), Qt::LeftButton, {}, p);
        } else {
            QTest::keyClick(d.lvwArtikel, Qt::Key_Enter);
        }
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(G().ArtikelRecord.OK, 1);
        EXPECT_EQ(G().ArtikelRecord.Nummer, "4711");
    }
}

TEST_F(frmArtikelSucheTest, ANumberFoundTwiceStopsTheFillWithTheErrorBox)
{
    // Both articles 12 match "Apfel" and lead to the same key "ID_12". The first row goes in, the
    // second raises the error, and the fill ends with one row and OK disabled.
    addArtikel(QStringLiteral("12"), QStringLiteral("Obst"), QStringLiteral("Apfel rot"));
    start(QStringLiteral("Apfel"));
    frmArtikelSuche d;
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages.at(0).title, "Unerwarteter Fehler...");
    EXPECT_TRUE(ui.ui().messages.at(0).text.contains(QLatin1String("35602")));
    EXPECT_EQ(d.lvwArtikel->topLevelItemCount(), 1);
    EXPECT_FALSE(d.cmdOK->isEnabled());
}
