/*
 * Checks the dialog that lets the cashier choose among articles sharing one supplier order number.
 * The fixture creates two articles and two suppliers, and each test links them, including links
 * whose article or supplier does not exist. A modal handler is registered before
 * RunArtikelLieferantenDialog is called; it inspects and closes the dialog while that call is
 * running. The call then returns the chosen article number, or an empty text when nothing was
 * taken.
 */
#include "TillFixture.h"

#include "app/till/dialogs/ArticleEntryDialogs.h"
#include "app/till/dialogs/frmKasseArtikelLieferanten.h"
#include "components/wizard/WizardPane.h"
#include "tests/support/TestSupport.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

class SupplierOrderChoice : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // Three decimals make the format visible in the list: 4.2 shows as "4,200 €" and 0.05 as
        // "0,050 €".
        G().VKPreisFormat = QStringLiteral("###0.000");
        addArtikel(QStringLiteral("A-100"), QStringLiteral("Schraube"), 4.2, 12);
        addArtikel(QStringLiteral("A-200"), QStringLiteral("Mutter"), 0.05, -3);
        eisen = supplier(QStringLiteral("Eisen GmbH"));
        stahl = supplier(QStringLiteral("Stahl AG"));
    }

    // Returns the highest LieferantID, which is the row just inserted as long as IDs grow.
    int supplier(const QString &name)
    {
        db().execute(QStringLiteral("INSERT INTO Lieferanten (Name_1) VALUES (?)"), {name});
        return db().scalar(QStringLiteral("SELECT MAX(LieferantID) FROM Lieferanten")).toInt();
    }
    // Takes whatever article number and supplier ID it is given, so tests can build links that
    // lead nowhere, such as "FEHLT" or 999.
    void link(const QString &bestellNummer, const QString &artikel, int lieferant)
    {
        db().execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer) "
                                    "VALUES (?, ?, ?)"),
                     {artikel, lieferant, bestellNummer});
    }

    // Turns each row into one text with its cells joined by "|", so whole rows can be compared and
    // sorted at once.
    static QStringList entries(const QTreeWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c)
                cells << list->topLevelItem(i)->text(c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    int eisen = 0, stahl = 0;
};

TEST_F(SupplierOrderChoice, ListsEveryLinkWithArticleAndSupplierFirstOneSelected)
{
    // The order number contains a quote and ends in a blank. Both must survive the lookup, and
    // "B'2" without the blank, linked below, must not be found with it.
    link(QStringLiteral("B'2 "), QStringLiteral("A-100"), eisen);
    link(QStringLiteral("B'2 "), QStringLiteral("A-200"), stahl);
    link(QStringLiteral("B'2 "), QStringLiteral("A-100"), stahl);  // one article, two suppliers
    link(QStringLiteral("B'2 "), QStringLiteral("FEHLT"), eisen);  // the article is gone
    link(QStringLiteral("B'2 "), QStringLiteral("A-200"), 999);    // the supplier is gone
    link(QStringLiteral("B'2"), QStringLiteral("A-200"), eisen);   // another number

    // Runs inside the dialog call further down and has to close the dialog, here with the OK click
    // at its end.
    vtr::ui::setModalHandler(QStringLiteral("frmKasseArtikelLieferanten"), [](QDialog &d) {
        auto &f = static_cast<frmKasseArtikelLieferanten &>(d);
        EXPECT_EQ(f.wizPane->HeaderTitle(), "Artikelauswahl...");
        EXPECT_EQ(f.lvwArtikel->headerItem()->text(0), "Artikel-Nr / EAN");
        EXPECT_EQ(f.cmdOK->text(), "Über&nehmen");
        EXPECT_EQ(f.cmdCancel->text(), "A&bbrechen");
        QStringList got = entries(f.lvwArtikel);
        got.sort(); // the database's order is not asked for
        // Five links carry the number; the two with a missing article or supplier drop out, which
        // leaves three.
        EXPECT_EQ(got, (QStringList{"A-100|Schraube|4,200 €|Eisen GmbH|12", "A-100|Schraube|4,200 €|Stahl AG|12",
                                    "A-200|Mutter|0,050 €|Stahl AG|-3"}));
        EXPECT_EQ(f.lvwArtikel->currentItem(), f.lvwArtikel->topLevelItem(0));
        EXPECT_TRUE(f.lvwArtikel->topLevelItem(0)->isSelected());
        EXPECT_TRUE(f.cmdOK->isEnabled());
        // Masked, because the alignment value may also carry a vertical flag.
        EXPECT_EQ(f.lvwArtikel->topLevelItem(0)->textAlignment(2) & Qt::AlignRight, Qt::AlignRight);
        f.grab().save(vtr::test::reviewDir() + "/till_artikel_lieferanten.png");
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    });
    // Which row comes first is up to the database, so the expected number is read with a query
    // that joins the three tables and filters by the same order number.
    const QString first = [&] {
        vtr::db::Recordset rs = db().openRecordset(
            QStringLiteral("SELECT ArtikelLieferanten.ArtikelNummer FROM (ArtikelLieferanten INNER JOIN Lieferanten "
                           "ON ArtikelLieferanten.LieferantID = Lieferanten.LieferantID) INNER JOIN Artikel ON "
                           "ArtikelLieferanten.ArtikelNummer = Artikel.Nummer WHERE ArtikelLieferanten.BestellNummer "
                           "= ?"),
            vtr::db::RecordsetType::Snapshot, {QStringLiteral("B'2 ")});
        return rs.text(QStringLiteral("ArtikelNummer"));
    }();
    EXPECT_EQ(RunArtikelLieferantenDialog(nullptr, QStringLiteral("B'2 ")), first);

    // Another entry chosen.
    vtr::ui::setModalHandler(QStringLiteral("frmKasseArtikelLieferanten"), [](QDialog &d) {
        auto &f = static_cast<frmKasseArtikelLieferanten &>(d);
        // A-200 has a single row here, since its other link with this number names the missing
        // supplier.
        for (int i = 0; i < f.lvwArtikel->topLevelItemCount(); ++i)
            if (f.lvwArtikel->topLevelItem(i)->text(0) == QLatin1String("A-200"))
                f.lvwArtikel->setCurrentItem(f.lvwArtikel->topLevelItem(i));
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(RunArtikelLieferantenDialog(nullptr, QStringLiteral("B'2 ")), "A-200");
    EXPECT_TRUE(ui.ui().texts().isEmpty());
}

TEST_F(SupplierOrderChoice, NothingLeftOrCancelledGivesTheEmptyText)
{
    // Both links of B-9 are broken, one by its article and one by its supplier, so its list is
    // empty. Both links of B-1 are intact and give two rows.
    link(QStringLiteral("B-9"), QStringLiteral("FEHLT"), eisen);
    link(QStringLiteral("B-9"), QStringLiteral("A-100"), 999);
    link(QStringLiteral("B-1"), QStringLiteral("A-100"), eisen);
    link(QStringLiteral("B-1"), QStringLiteral("A-200"), eisen);
    struct Case {
        const char *nummer;
        int entries;
        bool okEnabled;
        const char *button;
    };
    const Case cases[] = {{"B-9", 0, false, "cmdOK"}, {"B-9", 0, false, "cmdCancel"}, {"B-1", 2, true, "cmdCancel"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nummer);
        bool stillOpen = false;
        // Registered anew in each pass, because the handler refers to that pass's case and its
        // stillOpen.
        vtr::ui::setModalHandler(QStringLiteral("frmKasseArtikelLieferanten"), [&](QDialog &d) {
            auto &f = static_cast<frmKasseArtikelLieferanten &>(d);
            EXPECT_EQ(f.lvwArtikel->topLevelItemCount(), c.entries);
            EXPECT_EQ(f.cmdOK->isEnabled(), c.okEnabled);
            // The button is looked up by its object name, which lets the table name it as text.
            QTest::mouseClick(f.findChild<QPushButton *>(QString::fromLatin1(c.button)), Qt::LeftButton);
            // With no rows OK is disabled and the click leaves the dialog open. Cancel must then
            // follow, or the modal call would not return.
            stillOpen = f.isVisible();
            if (stillOpen)
                QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
        });
        EXPECT_EQ(RunArtikelLieferantenDialog(nullptr, QString::fromLatin1(c.nummer)), "");
        EXPECT_EQ(stillOpen, QLatin1String(c.button) == QLatin1String("cmdOK")); // a disabled button does nothing
    }
    EXPECT_TRUE(ui.ui().texts().isEmpty());
}
