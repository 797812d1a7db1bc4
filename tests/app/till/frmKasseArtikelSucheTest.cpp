// The till's article lookup: group tree, text search, choosing, taking, and
// creating or changing an article through the detail dialog.
#include "app/till/dialogs/frmKasseArtikelSuche.h"
#include "app/articles/frmArtikelDetail.h"
#include "app/till/window/frmKasse.h"
#include "tests/app/till/TillFixture.h"
#include "platform/text/VbFormat.h"

#include <QApplication>
#include <algorithm>
#include <iterator>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The five articles are laid out for the search term "12": 1201 and 1299 match by number, 3000 by
// its name, 4000 by the long text added last, and 5000 not at all. Tests call open before building
// the dialog, and read the result from the list and from the global ArtikelRecord.
class frmKasseArtikelSucheTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // Needed to see purchase prices and to create or change articles; one test takes it away
        // again.
        G().SitzungRecord.R_Artikel = true;
        G().VollerSteuerSatz = 19;
        add(QStringLiteral("1201"), QStringLiteral("Getränke"), QStringLiteral("Zitronenlimonade"), 1.5);
        add(QStringLiteral("3000"), QStringLiteral("Backwaren"), QStringLiteral("Brötchen 12er"), 2.4);
        add(QStringLiteral("4000"), QStringLiteral("Musik"), QStringLiteral("Rock'n'Roll Hits"), 9.99);
        add(QStringLiteral("1299"), QStringLiteral("Getränke"), QStringLiteral("Apfelsaft"), 1.2);
        // The additional text is the one field of this article that the term "sonder" can match.
        add(QStringLiteral("5000"), QStringLiteral("Musik"), QStringLiteral("Jazz"), 7, QStringLiteral("Sonder*preis"));
        db().execute(QStringLiteral("UPDATE Artikel SET LangText = 'mit 12 Sorten' WHERE Nummer = '4000'"));
    }

    // Purchase price 0.5, tax rate 19 and stock 3.5 are the same for each article, so tests that
    // need other figures update the row afterwards.
    void add(const QString &nummer, const QString &gruppe, const QString &name, double vk,
             const QString &zusatz = QString())
    {
        db().execute(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, Name, EKPreis, VKPreis, SteuerSatz, "
                                    "Menge, Einheit, Aktiv, LagerAktiv, IstBestand, Zusatz1) "
                                    "VALUES (?, ?, ?, 0.5, ?, 19, 1, 'Stk', True, True, 3.5, ?)"),
                     {nummer, gruppe, name, vk, zusatz});
    }

    // Gives the article numbers in the order shown, so it checks the hits and their sorting
    // together.
    static QStringList numbers(const frmKasseArtikelSuche &d)
    {
        QStringList out;
        for (int i = 0; i < d.lvwArtikel->topLevelItemCount(); ++i)
            out << d.lvwArtikel->topLevelItem(i)->text(0);
        return out;
    }

    // Does not build the dialog; it puts the term into the record from which the dialog takes it
    // when constructed. The fresh record also clears the OK of an earlier choice.
    void open(const QString &term)
    {
        G().ArtikelRecord = ArtikelRecordType();
        G().ArtikelRecord.Name = G().ArtikelRecord.Nummer = term;
    }
};

TEST_F(frmKasseArtikelSucheTest, OpeningWithoutTermListsTheFirstGroup)
{
    open(QString());
    frmKasseArtikelSuche d;
    QTreeWidgetItem *root = d.tvwGruppe->topLevelItem(0);
    // Five articles fall into three groups, and Backwaren stands first although a Getränke article
    // was inserted before it.
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->text(0), QStringLiteral("Alle Warengruppen"));
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Backwaren"));
    EXPECT_EQ(d.tvwGruppe->currentItem(), root->child(0));
    EXPECT_EQ(numbers(d), QStringList{QStringLiteral("3000")});
    // Filling the list selects its first row, and that selection already copies the article into
    // the record.
    EXPECT_EQ(G().ArtikelRecord.Nummer, QStringLiteral("3000"));
    EXPECT_EQ(G().ArtikelRecord.WarenGruppe, QStringLiteral("Backwaren"));
    EXPECT_TRUE(d.txtSuchBegriff->text().isEmpty());
    QTreeWidgetItem *row = d.lvwArtikel->topLevelItem(0);
    EXPECT_EQ(row->text(2), QStringLiteral("0,50"));
    EXPECT_EQ(row->text(3), QStringLiteral("2,40"));
    EXPECT_EQ(row->text(4), QStringLiteral("3,5"));

    // The root stands for all groups, so the list grows from one row to five.
    d.tvwGruppe_NodeClick(root);
    EXPECT_EQ(numbers(d).size(), 5);
    EXPECT_EQ(numbers(d).first(), QStringLiteral("1299")); // by name: Apfelsaft first

    d.txtSuchBegriff->setText(QStringLiteral("Jazz"));
    QTest::keyClick(d.txtSuchBegriff, Qt::Key_Return); // Enter searches, closes nothing
    EXPECT_EQ(numbers(d), QStringList{QStringLiteral("5000")});
    // A result of 0 means that Enter in the search field has not finished the dialog.
    EXPECT_EQ(d.result(), 0);
    QTest::keyClick(d.lvwArtikel, Qt::Key_Return); // Enter in a filled list takes
    EXPECT_EQ(G().ArtikelRecord.OK, 1);
    EXPECT_EQ(G().ArtikelRecord.Nummer, QStringLiteral("5000"));
}

TEST_F(frmKasseArtikelSucheTest, SearchMatchesNumberStartAndTextsAsBoundPatterns)
{
    // Results are expected by name: Apfelsaft, Brötchen, Jazz, Rock'n'Roll, Zitronenlimonade. A
    // term of blanks lists all five. The last term contains SQL but is treated as plain text to
    // look for, so it finds nothing.
    const struct {
        const char *term;
        QStringList expected;
    } cases[] = {
        {"12", {"1299", "3000", "4000", "1201"}}, // number begins, name, long text; by name
        {"rock'n'roll", {"4000"}},                // quote, any case
        {"Zitr*ade", {"1201"}},                   // pattern characters keep their meaning
        {"sonder", {"5000"}},                     // additional field
        {"   ", {"1299", "3000", "5000", "4000", "1201"}},
        {"x' OR 'a'='a", {}},
    };
    for (const auto &c : cases) {
        open(QString::fromUtf8(c.term));
        frmKasseArtikelSuche d;
        d.cmdSuche_Click();
        EXPECT_EQ(numbers(d), c.expected) << c.term;
        // Taking and editing need a selected article, so both buttons follow whether there are
        // hits.
        EXPECT_EQ(d.cmdOK->isEnabled(), !c.expected.isEmpty()) << c.term;
        EXPECT_EQ(d.cmdEdit->isEnabled(), !c.expected.isEmpty()) << c.term;
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(G().ArtikelRecord.Nummer, c.expected.first()) << c.term;
        }
    }
    // No term changed the table.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Count(*) FROM Artikel")).toInt(), 5);
}

TEST_F(frmKasseArtikelSucheTest, AScanWhileTheListHasTheFocusGoesIntoTheSearchField)
{
    open(QStringLiteral("Getränke"));
    frmKasseArtikelSuche d;
    d.show();
    // Focus can only be followed in an active window, and the assertion on the focus widget below
    // relies on that.
    QApplication::setActiveWindow(&d);
    d.cmdSuche_Click();
    d.lvwArtikel->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), d.lvwArtikel);
    // A scan types its digits and Enter; the list would jump to "1201" at
    // the first digit and take it.
    QTest::keyClicks(d.lvwArtikel, QStringLiteral("3000"));
    // The full number arrives, without the earlier term in front, so the first digit is not lost
    // when typing moves over from the list.
    EXPECT_EQ(d.txtSuchBegriff->text(), QStringLiteral("3000"));
    // Sent to whichever widget has the focus now. Sent to the list, Enter would take the selected
    // article instead of searching.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(numbers(d), QStringList{QStringLiteral("3000")});
    EXPECT_EQ(G().ArtikelRecord.Nummer, QStringLiteral("3000"));
}

TEST_F(frmKasseArtikelSucheTest, OpenedWithTermKeepsTheRootAndTakesOrCancels)
{
    open(QStringLiteral("12"));
    frmKasseArtikelSuche d;
    // A term searches across the groups, so the tree stays on its root and not on the first group
    // as it does without a term.
    EXPECT_EQ(d.tvwGruppe->currentItem(), d.tvwGruppe->topLevelItem(0));
    EXPECT_EQ(numbers(d).size(), 4);
    // Index 3 is the last of the four hits by name, Zitronenlimonade. Selecting it is enough to
    // fill the record; OK only marks the choice as taken.
    d.lvwArtikel->setCurrentItem(d.lvwArtikel->topLevelItem(3));
    EXPECT_EQ(G().ArtikelRecord.Nummer, QStringLiteral("1201"));
    EXPECT_EQ(G().ArtikelRecord.Name, QStringLiteral("Zitronenlimonade"));
    EXPECT_EQ(G().ArtikelRecord.VKPreis, vtr::Currency::fromDouble(1.5));
    d.show();
    d.grab().save(vtr::test::reviewDir() + QStringLiteral("/frmKasseArtikelSuche.png"));
    d.cmdOK_Click();
    EXPECT_EQ(G().ArtikelRecord.OK, 1);
    EXPECT_EQ(d.result(), QDialog::Accepted);

    // Resets the record, so the OK of 1 from the first dialog cannot carry over into the checks
    // below.
    open(QStringLiteral("nichts"));
    frmKasseArtikelSuche empty;
    EXPECT_TRUE(numbers(empty).isEmpty());
    QTest::keyClick(empty.lvwArtikel, Qt::Key_Return); // empty list: nothing
    QTest::keyClick(&empty, Qt::Key_Escape);           // Escape is not bound
    EXPECT_EQ(G().ArtikelRecord.OK, 0);
    // Closed through its own handler; the record's OK stays 0, which tells the caller that nothing
    // was taken.
    empty.cmdCancel_Click();
    EXPECT_EQ(G().ArtikelRecord.OK, 0);
    EXPECT_EQ(empty.result(), QDialog::Rejected);
}

TEST_F(frmKasseArtikelSucheTest, ArticleDeletedByAnotherTillKeepsThePreviousChoice)
{
    open(QStringLiteral("12"));
    frmKasseArtikelSuche d;
    ASSERT_EQ(G().ArtikelRecord.Nummer, QStringLiteral("1299"));
    // Deleted after listing, so the row is still on screen when it is selected.
    db().execute(QStringLiteral("DELETE FROM Artikel WHERE Nummer = '1201'"));
    d.lvwArtikel->setCurrentItem(d.lvwArtikel->topLevelItem(3));
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text,
              QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden werden. "
                             "Wahrscheinlich wurden diese durch einen anderen Benutzer gelöscht."));
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Information);
    // The failed selection must not overwrite the record, which still holds the first row's
    // article.
    EXPECT_EQ(G().ArtikelRecord.Nummer, QStringLiteral("1299"));
    // The list is not rebuilt; the deleted article keeps its row.
    EXPECT_EQ(numbers(d).size(), 4);
}

TEST_F(frmKasseArtikelSucheTest, HeaderClicksReverseOneSharedDirection)
{
    open(QStringLiteral("12"));
    frmKasseArtikelSuche d;
    // The first click sorts ascending by number and the second descending. The click on the name
    // column then sorts ascending, because the direction flips with each click whichever column is
    // hit.
    d.lvwArtikel_ColumnClick(0);
    EXPECT_EQ(numbers(d), (QStringList{"1201", "1299", "3000", "4000"}));
    d.lvwArtikel_ColumnClick(0);
    EXPECT_EQ(numbers(d), (QStringList{"4000", "3000", "1299", "1201"}));
    d.lvwArtikel_ColumnClick(1);
    EXPECT_EQ(numbers(d), (QStringList{"1299", "3000", "4000", "1201"}));
}

// Every row, also after sorting, shows the file icon and its figures right-aligned.
TEST_F(frmKasseArtikelSucheTest, RowsShowTheFileIconAndRightAlignedFigures)
{
    open(QStringLiteral("12"));
    frmKasseArtikelSuche d;
    // Sorted first, so that icons and alignment are checked on rows that have been through a sort.
    d.lvwArtikel_ColumnClick(1);
    ASSERT_EQ(d.lvwArtikel->topLevelItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QTreeWidgetItem *row = d.lvwArtikel->topLevelItem(i);
        EXPECT_FALSE(row->icon(0).isNull()) << i;
        EXPECT_TRUE(row->icon(1).isNull()) << i;
        // Number and name keep the default alignment, 0; the two prices and the stock are set to
        // the right.
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(row->textAlignment(c), c >= 2 ? int(Qt::AlignRight | Qt::AlignVCenter) : 0) << i << c;
    }
}

// Sorted by a header click, every row still shows its own article's number,
// name, prices and stock; clicking a row chooses that article with the values
// of the listing, even when another till has changed its price since.
TEST_F(frmKasseArtikelSucheTest, SortedRowsKeepTheirOwnFiguresAndChooseTheirArticle)
{
    // A missing stock must show as an empty cell, not as 0. The next two updates add a negative
    // and a fractional stock.
    db().execute(QStringLiteral("UPDATE Artikel SET IstBestand = NULL WHERE Nummer = '1201'"));
    db().execute(QStringLiteral("UPDATE Artikel SET IstBestand = -2, EKPreis = 0.75 WHERE Nummer = '3000'"));
    db().execute(QStringLiteral("UPDATE Artikel SET IstBestand = 12.25 WHERE Nummer = '4000'"));
    const struct {
        const char *nummer, *name, *ek, *vk, *bestand;
    } rows[] = {
        {"1201", "Zitronenlimonade", "0,50", "1,50", ""},
        {"1299", "Apfelsaft", "0,50", "1,20", "3,5"},
        {"3000", "Brötchen 12er", "0,75", "2,40", "-2"},
        {"4000", "Rock'n'Roll Hits", "0,50", "9,99", "12,25"},
    };
    open(QStringLiteral("12"));
    frmKasseArtikelSuche d;
    d.show();
    QApplication::setActiveWindow(&d);
    QHeaderView *header = d.lvwArtikel->header();
    // A real click on the stock column: the point lies 5 pixels inside the section with index 4,
    // at half the header's height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(4) + 5, header->height() / 2));
    ASSERT_EQ(d.lvwArtikel->topLevelItemCount(), 4);
    EXPECT_NE(numbers(d), (QStringList{"1299", "3000", "4000", "1201"})); // no longer by name
    // Compares neighbours with the items' own ordering: no row may be less than the one before it.
    // That proves ascending order without fixing where the row without a stock belongs.
    for (int i = 0; i + 1 < 4; ++i)
        EXPECT_FALSE(*d.lvwArtikel->topLevelItem(i + 1) < *d.lvwArtikel->topLevelItem(i)) << i;
    // Changed after listing. The row and the chosen record must both keep 2,40, the price the
    // cashier saw.
    db().execute(QStringLiteral("UPDATE Artikel SET VKPreis = 4.5 WHERE Nummer = '3000'"));
    for (int i = 0; i < 4; ++i) {
        QTreeWidgetItem *item = d.lvwArtikel->topLevelItem(i);
        // The position after sorting is left open, so the expected figures are found by article
        // number.
        const auto *row = std::find_if(std::begin(rows), std::end(rows),
                                       [&](const auto &r) { return item->text(0) == QLatin1String(r.nummer); });
        ASSERT_NE(row, std::end(rows)) << i;
        EXPECT_EQ(item->text(1), QString::fromUtf8(row->name)) << row->nummer;
        EXPECT_EQ(item->text(2), QString::fromUtf8(row->ek)) << row->nummer;
        EXPECT_EQ(item->text(3), QString::fromUtf8(row->vk)) << row->nummer;
        EXPECT_EQ(item->text(4), QString::fromUtf8(row->bestand)) << row->nummer;
        QTest::mouseClick(d.lvwArtikel->viewport(), Qt::LeftButton, {},
                          d.lvwArtikel->visualItemRect(item).center());
        EXPECT_EQ(G().ArtikelRecord.Nummer, QString::fromUtf8(row->nummer));
        EXPECT_EQ(G().ArtikelRecord.Name, QString::fromUtf8(row->name));
        // The record holds a currency value and the table a text, so the value is formatted with
        // the till's price format before comparing.
        EXPECT_EQ(vtr::text::vbFormat(G().ArtikelRecord.VKPreis, G().VKPreisFormat), QString::fromUtf8(row->vk))
            << row->nummer;
    }
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(frmKasseArtikelSucheTest, WithoutTheArticleRightPricesAreHiddenAndChangesRefused)
{
    G().SitzungRecord.R_Artikel = false;
    // With this set, the heading of the sales price column reads "Gebotspr.".
    G().Torvik = true;
    vtr::ui::ModalScriptGuard modal;
    // Opening the detail dialog at all fails the test, since the refusal has to come before it.
    modal.on(QStringLiteral("frmArtikelDetail"), [](QDialog &) { ADD_FAILURE() << "detail opened"; });
    open(QStringLiteral("3000"));
    frmKasseArtikelSuche d;
    EXPECT_EQ(d.lvwArtikel->headerItem()->text(3), QStringLiteral("Gebotspr."));
    // Without the right, the purchase price cell shows a slash instead of a figure.
    EXPECT_EQ(d.lvwArtikel->topLevelItem(0)->text(2), QStringLiteral("/"));
    d.cmdNew_Click();
    d.cmdEdit_Click();
    // One refusal each for creating and editing.
    ASSERT_EQ(ui.ui().messages.size(), 2u);
    for (const auto &m : ui.ui().messages) {
        EXPECT_EQ(m.text, QStringLiteral("Sie besitzen nicht die nötigen Rechte um diese Aktion auszuführen."));
        EXPECT_EQ(m.title, QStringLiteral("Systemmeldung..."));
        EXPECT_EQ(m.icon, vtr::ui::Icon::Critical);
    }
}

TEST_F(frmKasseArtikelSucheTest, NewArticleIsWrittenThenEditedInPlace)
{
    // Starts from an empty table, so the later counts of 1 concern just the article created here.
    db().execute(QStringLiteral("DELETE FROM Artikel"));
    vtr::ui::ModalScriptGuard modal;
    bool sawNew = false;
    modal.on(QStringLiteral("frmArtikelDetail"), [&](QDialog &dialog) {
        auto &f = static_cast<frmArtikelDetail &>(dialog);
        // One handler serves both openings, and the record's New flag tells creating from editing.
        if (G().ArtikelRecord.New) {
            sawNew = true;
            // Defaults of a new article: the unit "Stück", the tax rate from VollerSteuerSatz, 19,
            // shown as "19,0", and both check boxes set.
            EXPECT_EQ(f.cboEinheit->currentText(), QStringLiteral("Stück"));
            EXPECT_EQ(f.cboSteuerSatz->currentText(), QStringLiteral("19,0"));
            EXPECT_TRUE(f.chkAktiv->isChecked() && f.chkLagerAktiv->isChecked());
            f.txtArtikelNummer->setText(QStringLiteral("200017"));
            f.txtArtikelName->setText(QStringLiteral("Kerze"));
            // Typed as free text, because the empty table offers no group to choose.
            f.cboWarenGruppe->setEditText(QStringLiteral("Deko"));
            f.txtVKPreis->setText(QStringLiteral("3,98"));
            f.chkSNAngabe->setChecked(true);
            f.txtZusatz2->setText(QStringLiteral("Wachs"));
        } else {
            // The second opening must show what the first one stored, including fields that the
            // search list does not display.
            EXPECT_EQ(f.txtZusatz2->text(), QStringLiteral("Wachs"));
            EXPECT_TRUE(f.chkSNAngabe->isChecked());
            f.txtArtikelNummer->setText(QStringLiteral("200018"));
            f.txtArtikelName->setText(QStringLiteral("Stumpenkerze"));
        }
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    });
    open(QString());
    frmKasseArtikelSuche d;
    EXPECT_EQ(d.tvwGruppe->topLevelItem(0)->childCount(), 0);
    EXPECT_TRUE(numbers(d).isEmpty());
    d.cmdNew_Click();
    EXPECT_TRUE(sawNew);
    // After saving, the search field holds the new number and the list shows that article.
    EXPECT_EQ(d.txtSuchBegriff->text(), QStringLiteral("200017"));
    EXPECT_EQ(numbers(d), QStringList{QStringLiteral("200017")});
    vtr::db::Recordset rs = db().openRecordset(QStringLiteral("SELECT * FROM Artikel"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("Zusatz2")), QStringLiteral("Wachs"));
    EXPECT_EQ(rs.text(QStringLiteral("Einheit")), QStringLiteral("Stück"));
    EXPECT_TRUE(rs.value(QStringLiteral("SNAngabe")).toBool());

    // Editing changes the number itself. The table must still hold one row afterwards, which shows
    // that the old row was updated and no second one inserted.
    d.cmdEdit_Click();
    rs = db().openRecordset(QStringLiteral("SELECT * FROM Artikel"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("Nummer")), QStringLiteral("200018"));
    EXPECT_EQ(rs.text(QStringLiteral("Name")), QStringLiteral("Stumpenkerze"));
    // The list row follows the edit, new number included, without another search by the user.
    QTreeWidgetItem *row = d.lvwArtikel->topLevelItem(0);
    EXPECT_EQ(row->text(0), QStringLiteral("200018"));
    EXPECT_EQ(row->text(1), QStringLiteral("Stumpenkerze"));
    // The record follows too, so taking the article now would hand over the new number.
    EXPECT_EQ(G().ArtikelRecord.Nummer, QStringLiteral("200018"));
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(frmKasseArtikelSucheTest, TheTillBooksTheTakenArticle)
{
    vtr::ui::ModalScriptGuard modal;
    modal.on(QStringLiteral("frmKasseArtikelSuche"), [](QDialog &d) {
        auto &s = static_cast<frmKasseArtikelSuche &>(d);
        // Takes the second hit for "12", which is 3000 by name order, so the booking cannot pass
        // by simply using the first row.
        s.lvwArtikel->setCurrentItem(s.lvwArtikel->topLevelItem(1));
        s.cmdOK_Click();
    });
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    // The text in the till's input field becomes the search term.
    kasse.txtInput->setText(QStringLiteral("12"));
    kasse.ShowArtikelSuche();
    ASSERT_EQ(kasse.lvwBestellung->topLevelItemCount(), 1);
    EXPECT_EQ(kasse.lvwBestellung->topLevelItem(0)->text(0), QStringLiteral("3000"));

    // Takes the place of the handler above, so the second opening is cancelled.
    modal.on(QStringLiteral("frmKasseArtikelSuche"), [](QDialog &d) {
        static_cast<frmKasseArtikelSuche &>(d).cmdCancel_Click();
    });
    kasse.txtInput->setText(QStringLiteral("12"));
    kasse.ShowArtikelSuche();
    // Cancelling clears the typed term and leaves the order with its one earlier line.
    EXPECT_TRUE(kasse.txtInput->text().isEmpty());
    EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 1);
}

} // namespace
