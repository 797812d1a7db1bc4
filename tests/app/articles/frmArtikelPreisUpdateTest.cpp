// The bulk price update: its statements, and the dialog as staff use it.
#include "ArtikelFixture.h"

#include "app/articles/frmArtikelPreisUpdate.h"
#include "platform/ui/ToolBar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace articlestest;

// Checks the bulk price update at two levels. UpdateArtikelPreise is called directly with a filled
// PreisUpdate, on both kinds of database, and the stored prices are read back. The dialog is then
// opened from the article window's toolbar and used with mouse and keys, where a percentage has to
// pass the dialog's own check before any price changes. The helpers here add an article and read
// one of its prices, so every check looks at the table and not at the dialog.
class frmArtikelPreisUpdateTest : public ArtikelFixture {
protected:
    void add(const char *n, const char *gruppe, double ek, double vk)
    {
        // The number also serves as the name. The sale price goes before the purchase price in
        // this call, the other way round than in add's own parameters.
        addArtikel(QString::fromLatin1(n), QString::fromUtf8(gruppe), QString::fromLatin1(n), vk, 0, ek);
    }
    double price(const char *column, const char *n)
    {
        // A column name cannot be a bound parameter, so it is put into the text. It must be one of
        // the fixed names used in these tests; the article number is bound.
        const QVariant v = cell(QStringLiteral("SELECT %1 FROM Artikel WHERE Nummer = ?").arg(QString::fromLatin1(column)),
                                {QString::fromLatin1(n)});
        EXPECT_FALSE(v.isNull()) << column << " of " << n << " is Null";
        return v.toDouble();
    }
};

// On a server too, where an article linked to the supplier twice must not
// give the price its two links.
class frmArtikelPreisUpdateOnBoth : public vtr::test::OnBothBackends<frmArtikelPreisUpdateTest> {};
// Bool() runs each test of the suite twice, once per kind of database.
INSTANTIATE_TEST_SUITE_P(Backends, frmArtikelPreisUpdateOnBoth, ::testing::Bool(), vtr::test::BackendName);

TEST_P(frmArtikelPreisUpdateOnBoth, UpdateCases)
{
    struct Expect {
        const char *nummer;
        double ek, vk;
    };
    // By group, each price is scaled from its own value: 2.35 * 1.1 = 2.585, and article 9 stays
    // because it is in another group. By supplier, the purchase price is replaced by the link's
    // price times the factor, so even 0 % turns 2.35 into 1.5. The sale price has no link price
    // and scales from itself. A negative purchase price stays at -1, while a negative sale price
    // is scaled from -2 to -2.2.
    const struct {
        const char *what;
        bool nachLieferant, ek;
        double prozent;
        std::vector<Expect> after;
    } cases[] = {
        {"10 % EK of a group", false, true, 10, {{"1", 2.585, 1}, {"2", 0, 1}, {"3", -1, -2}, {"9", 5, 5}}},
        {"10 % VK of a group", false, false, 10, {{"1", 2.35, 1.1}, {"2", 0, 1.1}, {"3", -1, -2.2}, {"9", 5, 5}}},
        {"-20 % VK", false, false, -20, {{"1", 2.35, 0.8}, {"3", -1, -1.6}}},
        {"-100 % EK", false, true, -100, {{"1", 0, 1}, {"3", -1, -2}}},
        {"0 % EK by supplier", true, true, 0, {{"1", 1.5, 1}, {"2", 0, 1}, {"3", -1, -2}, {"9", 0.7, 5}, {"4", 2, 4}, {"5", 2.5, 3}}},
        // One link (9); two links, both with a price (1: the first) or the
        // first without (4: the second); a link without a price only (2, 5:
        // the price stays); a link to another supplier only (3).
        {"10 % EK by supplier", true, true, 10,
         {{"1", 1.65, 1}, {"2", 0, 1}, {"3", -1, -2}, {"9", 0.77, 5}, {"4", 2.2, 4}, {"5", 2.5, 3}}},
        {"10 % VK by supplier", true, false, 10,
         {{"1", 2.35, 1.1}, {"2", 0, 1.1}, {"3", -1, -2}, {"9", 5, 5.5}, {"4", 3, 4.4}, {"5", 2.5, 3.3}}},
    };
    for (const auto &c : cases) {
        // Each case changes prices, so the articles and links are built anew. The suppliers are
        // not deleted, which is why the links and the update use the id taken in this round.
        db.execute(QStringLiteral("DELETE FROM Artikel;"), vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("DELETE FROM ArtikelLieferanten;"), vtr::db::ExecuteMode::FailOnError);
        add("1", "Obst", 2.35, 1);
        add("2", "Obst", 0, 1);
        add("3", "Obst", -1, -2);
        add("9", "Gemüse", 5, 5);
        add("4", "Obst", 3, 4);
        add("5", "Obst", 2.5, 3);
        const int id = addLieferant(QStringLiteral("Grosso"));
        link(QStringLiteral("1"), id, QStringLiteral("a"), 1.5);
        link(QStringLiteral("1"), id, QStringLiteral("b"), 1.8); // a second link: the first counts, once
        link(QStringLiteral("2"), id, QStringLiteral("c"), 0);   // no price: EK stays
        link(QStringLiteral("9"), id, QStringLiteral("d"), 0.7);
        link(QStringLiteral("4"), id, QStringLiteral("f"), 0); // the first link has no price: the second counts
        link(QStringLiteral("4"), id, QStringLiteral("g"), 2);
        link(QStringLiteral("5"), id, QStringLiteral("h"), 0);
        link(QStringLiteral("3"), addLieferant(QStringLiteral("Andere")), QStringLiteral("e"), 3);
        PreisUpdate u;
        // Group and supplier are both filled in below; this flag decides which of them selects the
        // articles.
        u.nachLieferant = c.nachLieferant;
        u.ekPreis = c.ek;
        u.warenGruppe = QStringLiteral("Obst");
        u.lieferantID = id;
        // 10 gives 1.1, -20 gives 0.8 and -100 gives 0, which sets the price to nothing. The
        // function carries that out; it is the dialog that refuses such a cut.
        u.factor = c.prozent / 100 + 1;
        UpdateArtikelPreise(db, u);
        for (const Expect &e : c.after) {
            // Both prices are compared in every case, so a change to the one that was not chosen
            // shows up too. The tolerance is there because the factor is a binary fraction.
            EXPECT_NEAR(price("EKPreis", e.nummer), e.ek, 1e-9) << c.what << " " << e.nummer;
            EXPECT_NEAR(price("VKPreis", e.nummer), e.vk, 1e-9) << c.what << " " << e.nummer;
        }
    }
}

TEST_F(frmArtikelPreisUpdateTest, DialogListsByChoiceRefusesLettersAndReportsThePercentage)
{
    add("1", "Obst", 2, 2);
    add("2", "Gemüse", 2, 2);
    addLieferant(QStringLiteral("Zeta"));
    const int alpha = addLieferant(QStringLiteral("Alpha"));
    link(QStringLiteral("1"), alpha, QStringLiteral("a"), 1);
    frmArtikel w;
    // The handler runs inside the toolbar click further down, while the dialog is open.
    dialogs.on(QStringLiteral("frmArtikelPreisUpdate"), [&](QDialog &d) {
        auto &f = static_cast<frmArtikelPreisUpdate &>(d);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        EXPECT_EQ(f.windowTitle(), "Preisupdate");
        EXPECT_TRUE(f.optWahl[0]->isChecked());
        EXPECT_TRUE(f.optPreis[1]->isChecked());
        EXPECT_EQ(f.lblBezeichnung->text(), "Warengruppe");
        EXPECT_EQ(f.cboListe->count(), 2);
        // The groups are sorted and the first one is selected, although "Obst" was added first.
        EXPECT_EQ(f.cboListe->currentText(), "Gemüse");

        // On its indicator: a radio button takes clicks on its mark and caption only.
        QTest::mouseClick(f.optWahl[1], Qt::LeftButton, {}, QPoint(8, f.optWahl[1]->height() / 2));
        // The other choice changes the caption and refills the same list, now with the suppliers
        // sorted by name: Zeta was added first but comes second.
        EXPECT_EQ(f.lblBezeichnung->text(), "Lieferant");
        EXPECT_EQ(f.cboListe->itemText(0), "Alpha");
        EXPECT_EQ(f.cboListe->itemText(1), "Zeta");
        EXPECT_EQ(f.cboListe->currentIndex(), 0);

        // Not a number, or a cut of all the price or more.
        for (const char *text : {"", "zehn", "-100", "-150"}) {
            // keyClicks adds to the text that is there, so the field is emptied before each try.
            f.txtProzent->clear();
            QTest::keyClicks(f.txtProzent, QString::fromLatin1(text));
            QTest::mouseClick(f.cmdOK, Qt::LeftButton);
        }
        // The four refused tries must not have touched the price.
        EXPECT_DOUBLE_EQ(price("VKPreis", "1"), 2);
        f.txtProzent->clear();
        QTest::keyClicks(f.txtProzent, QStringLiteral("7,5"));
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
        // The dialog does not close after a successful update, so it needs the Cancel below to end
        // the modal run.
        EXPECT_TRUE(f.isVisible()); // stays open
        QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
    });
    w.mainToolBar->click(QStringLiteral("popEdit"), QStringLiteral("EditUpdatePreis"));
    // Proves that the dialog was opened. Otherwise the checks inside the handler would simply not
    // have run.
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmArtikelPreisUpdate")), 1);
    const QString refused = QStringLiteral("Sie müssen ein gültigen Prozentsatz für die Preispflege angeben.");
    // Four refusals and then one success, in that order. The list has its own parentheses because
    // the macro would otherwise split it at the commas.
    EXPECT_EQ(messageTexts(), (QStringList{refused, refused, refused, refused, "Ihre Artikelpreise wurden erfolgreich um 7,50 % aktualisiert."}));
    // 2 * 1.075 = 2.15 for the article linked to Alpha. Article 2 has no link to that supplier and
    // keeps its price.
    EXPECT_DOUBLE_EQ(price("VKPreis", "1"), 2.15);
    EXPECT_DOUBLE_EQ(price("VKPreis", "2"), 2);
    // The window re-read its list afterwards.
    EXPECT_EQ(w.lvwDetail->topLevelItem(0)->text(0), "2");
}

TEST_F(frmArtikelPreisUpdateTest, RendersWithTheGroupsListed)
{
    add("1", "Obst", 1, 1);
    frmArtikelPreisUpdate f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QImage shot = f.grab().toImage();
    // The picture is kept for a person to look at. The checks after it cover just a few points of
    // the layout.
    ASSERT_TRUE(shot.save(vtr::test::reviewDir() + QStringLiteral("/frmArtikelPreisUpdate.png")));
    EXPECT_EQ(f.cboListe->currentText(), "Obst");
    EXPECT_FALSE(f.cboListe->itemIcon(0).isNull());
    EXPECT_TRUE(f.cmdOK->isVisible());
    // A widget's y() counts from its own parent, so both positions are mapped to the dialog before
    // they are compared. A larger y is further down: the button has to be below the percentage
    // field.
    EXPECT_GT(f.cmdOK->mapTo(&f, QPoint(0, 0)).y(), f.txtProzent->mapTo(&f, QPoint(0, 0)).y());
}
