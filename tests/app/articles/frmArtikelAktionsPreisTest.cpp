// The promotional prices of the articles.
#include "ArtikelFixture.h"
#include "SideDialogSupport.h"

#include "app/articles/frmArtikelAktionsPreis.h"
#include "components/wizard/sevText.h"

#include <QApplication>
#include <QDate>
#include <QPushButton>
#include <functional>

using namespace articlestest;
using namespace sidetest;
using vtr::ui::Answer;

namespace {
const QString NotFound = QStringLiteral("Das System konnte kein Artikel mit dieser Artikelnummer finden.");
const QString BadPeriod = QStringLiteral("Sie müssen einen gültigen Zeitraum für den Aktionspreis eingeben.");
} // namespace

// Three articles with separate roles in the first test: 7 is the one to be added, 8 is typed over
// it after the search, and 9 is in the list already.
class frmArtikelAktionsPreisTest : public ArtikelFixture {
protected:
    void SetUp() override
    {
        ArtikelFixture::SetUp();
        addArtikel(QStringLiteral("7"), QStringLiteral("Obst"), QStringLiteral("Apfel"), 2.5);
        addArtikel(QStringLiteral("8"), QStringLiteral("Obst"), QStringLiteral("Birne"), 3.0);
        addArtikel(QStringLiteral("9"), QStringLiteral("Obst"), QStringLiteral("Kiwi"), 1.0);
    }
    // Writes past the dialog, with the fixed name x and price 1. Rows made this way can thus be
    // told from those the dialog stores, which carry the article's real name and price.
    void addRow(const QString &nummer, const QDate &von, const QDate &bis, double aktion)
    {
        db.execute(QStringLiteral("INSERT INTO AktionsPreise (ArtikelNummer, ArtikelName, VKPreis, Von, Bis, "
                                  "AktionsPreis) VALUES (?, 'x', 1, ?, ?, ?)"),
                   {nummer, von, bis, aktion}, vtr::db::ExecuteMode::FailOnError);
    }
    // One text per row, its columns joined by a bar. The order by number does not depend on the
    // order of insertion, so 7 comes before 9 even though it is added later.
    QStringList stored()
    {
        QStringList out;
        vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM AktionsPreise ORDER BY ArtikelNummer"),
                                                 vtr::db::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext())
            out << QStringList{rs.text(QStringLiteral("ArtikelNummer")), rs.text(QStringLiteral("ArtikelName")),
                               rs.text(QStringLiteral("VKPreis")), rs.text(QStringLiteral("Von")),
                               rs.text(QStringLiteral("Bis")), rs.text(QStringLiteral("AktionsPreis"))}
                       .join(QLatin1Char('|'));
        return out;
    }
    static void search(frmArtikelAktionsPreis &d, const QString &nummer)
    {
        typeInto(d.txtArtikelNummer, nummer);
        press(d.cmdSuchen);
    }
};

TEST_F(frmArtikelAktionsPreisTest, AddCases)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    using Edit = std::function<void(frmArtikelAktionsPreis &)>;
    // Builds the edit step that types a price. The inner lambda keeps the bare pointer, which is
    // fine for the string literals passed here since they live as long as the program.
    const auto price = [](const char *p) -> Edit {
        return [p](frmArtikelAktionsPreis &d) { typeInto(d.txtPreis->lineEdit(), QString::fromLatin1(p)); };
    };
    struct Case {
        const char *name;
        const char *nummer;
        Edit edit;
        QString message;   // empty: stored
        QString storedRow; // the row of the number afterwards
    } cases[] = {
        {"new article", "7", price("1,99"), {}, "7|Apfel|2,5|" + today + "|" + today + "|1,99"},
        {"price 0 is stored", "7", price("0"), {}, "7|Apfel|2,5|" + today + "|" + today + "|0"},
        {"listed, period ended", "9", price("0,5"), QStringLiteral("Dieser Artikel existiert bereits in der Liste."),
         "9|x|1|01.01.2020|31.01.2020|0,8"},
        {"price below 0", "7", price("-0,01"), QStringLiteral("Sie müssen ein gültigen Aktionspreis eingeben."), {}},
        {"number changed after the search", "7",
         [](frmArtikelAktionsPreis &d) { typeInto(d.txtArtikelNummer, QStringLiteral("8")); }, NotFound, {}},
        {"number emptied after the search", "7",
         [](frmArtikelAktionsPreis &d) { typeInto(d.txtArtikelNummer, QString()); }, NotFound, {}},
        {"empty start date", "7", [](frmArtikelAktionsPreis &d) { typeInto(d.txtVon->lineEdit(), QString()); },
         BadPeriod, {}},
        {"start after end", "7",
         [](frmArtikelAktionsPreis &d) {
             // One day too late is enough for a refusal. Start and end on the same day are
             // accepted, as the first case shows with today in both fields.
             typeInto(d.txtVon->lineEdit(), QStringLiteral("10.01.2030"));
             typeInto(d.txtBis->lineEdit(), QStringLiteral("09.01.2030"));
         },
         BadPeriod, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with the row of article 9 alone, and its period is long over. The
        // dialog is built after that, so its list already contains the row.
        db.execute(QStringLiteral("DELETE FROM AktionsPreise"));
        addRow(QStringLiteral("9"), QDate(2020, 1, 1), QDate(2020, 1, 31), 0.8);
        ui.ui().messages.clear();
        frmArtikelAktionsPreis d;
        search(d, QString::fromLatin1(c.nummer));
        // The edit comes between search and adding. This is how a number changed after the search
        // is tested: the fields still show the found article, but the number no longer fits it.
        c.edit(d);
        press(d.cmdAdd);
        EXPECT_EQ(messageTexts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        const QStringList rows = stored();
        // The row of article 9 must be there unchanged after each case, also when adding 9 again
        // was refused.
        QStringList expected{QStringLiteral("9|x|1|01.01.2020|31.01.2020|0,8")};
        // A new row goes in front because stored() sorts by number. A case about 9 adds nothing,
        // as its row is in the list already.
        if (!c.storedRow.isEmpty() && !c.storedRow.startsWith(QLatin1String("9|")))
            expected.prepend(c.storedRow);
        EXPECT_EQ(rows, expected);
        if (c.message.isEmpty()) {
            // Appended at the end without a reload, fields reset for the next.
            EXPECT_EQ(column(d.lvwDetail, 0), (QStringList{"9", "7"}));
            // The row just added becomes the current one.
            EXPECT_EQ(d.lvwDetail->currentItem(), d.lvwDetail->topLevelItem(1));
            EXPECT_EQ(d.txtArtikelNummer->text(), "");
            EXPECT_EQ(d.txtPreis->Text(), QString::fromUtf8("0,00 €"));
            EXPECT_EQ(d.txtVon->Text(), "");
        } else if (c.message == BadPeriod) {
            // After a bad period the cursor stands in the start date, also when the start merely
            // lies after the end.
            EXPECT_EQ(QApplication::focusWidget(), d.txtVon->lineEdit());
        } else if (c.message.startsWith(QLatin1String("Sie müssen ein gültigen"))) {
            // A refused price is put back to zero instead of being left in the field.
            EXPECT_EQ(d.txtPreis->Text(), QString::fromUtf8("0,00 €"));
        }
    }
}

TEST_F(frmArtikelAktionsPreisTest, SearchProposesAndListIsOrderedByEndAfterARemoval)
{
    addRow(QStringLiteral("8"), QDate(2030, 1, 1), QDate(2030, 1, 31), 2.0);
    addRow(QStringLiteral("9"), QDate(2020, 1, 1), QDate(2020, 1, 31), 0.8);
    frmArtikelAktionsPreis d;
    // The dialog lists by end date with the latest first, so 2030 stands before 2020.
    EXPECT_EQ(column(d.lvwDetail, 0), (QStringList{"8", "9"}));
    EXPECT_EQ(column(d.lvwDetail, 2), (QStringList{"1", "1"}));
    EXPECT_EQ(column(d.lvwDetail, 4), (QStringList{"31.01.2030", "31.01.2020"}));
    EXPECT_EQ(column(d.lvwDetail, 5), (QStringList{"2,00", "0,80"}));
    EXPECT_TRUE(d.cmdRemove->isEnabled());

    // Blanks only: nothing happens; a found article proposes its price and today.
    search(d, QStringLiteral("   "));
    // Blanks do not count as a number that was not found, hence no notice.
    EXPECT_EQ(messageTexts(), QStringList{});
    search(d, QStringLiteral("7"));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(d.txtArtikelName->text(), "Apfel");
    EXPECT_EQ(d.txtPreis->Text(), QString::fromUtf8("2,50 €"));
    EXPECT_EQ(d.txtVon->Text(), today);
    EXPECT_EQ(d.txtBis->Text(), today);
    // The proposal leaves the price as the next thing to type.
    EXPECT_EQ(QApplication::focusWidget(), d.txtPreis->lineEdit());
    // A failed search empties the fields.
    search(d, QStringLiteral("77"));
    EXPECT_EQ(messageTexts(), QStringList{NotFound});
    EXPECT_EQ(d.txtArtikelName->text(), "");
    EXPECT_EQ(d.txtArtikelNummer->text(), "");
    EXPECT_EQ(d.txtVon->Text(), "");

    search(d, QStringLiteral("7"));
    // This period ends between the two listed ones. The row is nevertheless expected last, because
    // adding does not sort the list again.
    typeInto(d.txtVon->lineEdit(), QStringLiteral("01.05.2025"));
    typeInto(d.txtBis->lineEdit(), QStringLiteral("01.06.2025"));
    press(d.cmdAdd);
    EXPECT_EQ(column(d.lvwDetail, 0), (QStringList{"8", "9", "7"}));
    // The regular price of an added row reads 2,5, while the promotional prices in column 5 show
    // two decimals.
    EXPECT_EQ(d.lvwDetail->topLevelItem(2)->text(2), "2,5");

    // Remove: No keeps; Yes deletes every row of the number and reloads by end.
    addRow(QStringLiteral("9"), QDate(2021, 1, 1), QDate(2021, 1, 31), 0.7);
    // Row 1 is article 9. Its second row was written after the dialog had loaded, so the list does
    // not show it, yet the removal has to delete it as well.
    clickRow(d.lvwDetail, d.lvwDetail->topLevelItem(1));
    ui.ui().answers = {Answer::No};
    press(d.cmdRemove);
    // Articles 8 and 7 with one row each and 9 with two.
    EXPECT_EQ(stored().size(), 4);
    ui.ui().answers = {Answer::Yes};
    press(d.cmdRemove);
    EXPECT_EQ(ui.ui().messages.back().text, "Möchten Sie diesen Aktionspreis wirklich löschen?");
    EXPECT_EQ(ui.ui().messages.back().icon, vtr::ui::Icon::Question);
    EXPECT_EQ(column(d.lvwDetail, 0), (QStringList{"8", "7"}));
    // Both rows of 9 are gone at once, which leaves 8 and 7.
    EXPECT_EQ(stored().size(), 2);

    // An empty table: nothing to remove.
    db.execute(QStringLiteral("DELETE FROM AktionsPreise"));
    // A new dialog is needed, since the first one still shows the rows it has loaded.
    frmArtikelAktionsPreis empty;
    EXPECT_EQ(empty.lvwDetail->topLevelItemCount(), 0);
    EXPECT_FALSE(empty.cmdRemove->isEnabled());
}

TEST_F(frmArtikelAktionsPreisTest, TheRowNamesTheFoundArticleAndStoresThePriceAsShown)
{
    addArtikel(QStringLiteral("AB"), QStringLiteral("Obst"), QStringLiteral("Ananas"), 4.0);
    frmArtikelAktionsPreis d;
    // Typed in small letters: the row carries the article's own number.
    search(d, QStringLiteral("ab"));
    typeInto(d.txtPreis->lineEdit(), QStringLiteral("1.234,56"));
    // A typed price stands without the euro sign; the proposed one carries it.
    EXPECT_EQ(d.txtPreis->Text(), "1.234,56");
    press(d.cmdAdd);
    EXPECT_EQ(messageTexts(), QStringList{});
    EXPECT_EQ(cell(QStringLiteral("SELECT ArtikelNummer FROM AktionsPreise")).toString(), "AB");
    // The dot is read as a thousands separator and the comma as the decimal one, giving 1234.56.
    // The list then shows the price without the dot.
    EXPECT_DOUBLE_EQ(cell(QStringLiteral("SELECT AktionsPreis FROM AktionsPreise")).toDouble(), 1234.56);
    EXPECT_EQ(column(d.lvwDetail, 0), QStringList{"AB"});
    EXPECT_EQ(column(d.lvwDetail, 5), QStringList{"1234,56"});

    // The same article typed either way is in the list already.
    for (const char *typed : {"ab", "AB"}) {
        // Cleared for each spelling, so that the comparison below sees the notice of this attempt
        // alone.
        ui.ui().messages.clear();
        search(d, QString::fromLatin1(typed));
        typeInto(d.txtPreis->lineEdit(), QStringLiteral("2,555")); // the third decimal is not taken
        EXPECT_EQ(d.txtPreis->Text(), "2,55");
        press(d.cmdAdd);
        EXPECT_EQ(messageTexts(), QStringList{"Dieser Artikel existiert bereits in der Liste."}) << typed;
    }
    // Neither spelling may have added a second row for AB.
    EXPECT_EQ(cell(QStringLiteral("SELECT Count(*) FROM AktionsPreise")).toInt(), 1);
}
