// The supplier price update: raising and lowering one supplier's purchase
// prices by a typed percentage, over a fixture of two suppliers that share
// articles.
#include "WarenAnkaufFixture.h"

#include "app/contacts/frmLieferantPreisUpdate.h"

#include "platform/ui/Events.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using contactstest::WarenAnkaufFixture;

// Alpha (a) is the supplier being updated, with article 1 at 2.0 and article 2 at 0. Beta (b)
// holds article 1 at the same price, so an update that forgets to filter by supplier shows up as a
// changed Beta row.
class frmLieferantPreisUpdateTest : public WarenAnkaufFixture {
protected:
    void SetUp() override
    {
        WarenAnkaufFixture::SetUp();
        a = addSupplier(QStringLiteral("Firma"), QStringLiteral("Alpha"));
        b = addSupplier(QStringLiteral("Firma"), QStringLiteral("Beta"));
        addLink(QStringLiteral("1"), a, 2.0);
        addLink(QStringLiteral("2"), a, 0.0);
        addLink(QStringLiteral("1"), b, 2.0);
    }
    QVariant price(const char *nummer, int lieferant)
    {
        return scalar("SELECT EKPreis FROM ArtikelLieferanten WHERE ArtikelNummer = ? AND LieferantID = ?;",
                      {QString::fromLatin1(nummer), lieferant});
    }
    static void press(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    int a = 0, b = 0;
};

TEST_F(frmLieferantPreisUpdateTest, ListsSuppliersByNameWithTheFirstSelected)
{
    frmLieferantPreisUpdate d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Preisupdate"));
    ASSERT_EQ(d.cboListe->count(), 2);
    EXPECT_EQ(d.cboListe->currentIndex(), 0);
    EXPECT_EQ(d.cboListe->itemText(0), QStringLiteral("Alpha"));
    // The item data carries "ID" plus the supplier's ID, and the role after it the icon name.
    EXPECT_EQ(d.cboListe->itemData(0).toString(), QStringLiteral("ID%1").arg(a));
    EXPECT_EQ(d.cboListe->itemData(1, Qt::UserRole + 1).toString(), QStringLiteral("Kontakt"));
    EXPECT_EQ(d.txtProzent->text(), QStringLiteral("0"));
    EXPECT_EQ(d.txtProzent->maxLength(), 50);
    EXPECT_TRUE(d.txtProzent->alignment() & Qt::AlignRight);
    // A default or autoDefault button would react to Enter in the percentage field and change
    // prices unasked.
    for (QPushButton *p : {d.cmdAnheben, d.cmdReduzieren, d.cmdCancel})
        EXPECT_FALSE(p->isDefault() || p->autoDefault());

    d.resize(d.sizeHint());
    showActive(d);
    d.grab().save(QDir(vtr::test::reviewDir()).filePath(QStringLiteral("frmLieferantPreisUpdate.png")));
    // Enter changes nothing; Escape closes.
    d.txtProzent->setText(QStringLiteral("10"));
    QTest::keyClick(d.txtProzent, Qt::Key_Return);
    EXPECT_EQ(price("1", a).toDouble(), 2.0);
    EXPECT_TRUE(boxes().messages.empty());
    QTest::keyClick(d.txtProzent, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(frmLieferantPreisUpdateTest, RaisesAndLowersOnlyTheSelectedSuppliersPositivePrices)
{
    // A null meldung marks input that must be refused; vorher and nachher are then equal.
    struct Fall {
        const char *text;
        bool anheben;
        double vorher, nachher;
        const char *meldung;
    };
    const QString invalid = QStringLiteral("Sie müssen ein gültigen Prozentsatz für die Preispflege angeben.");
    // Raising multiplies by 1 + p/100, so 10 turns 2.0 into 2.2. Lowering divides by the same
    // factor, so 10 takes 2.2 back to 2.0, but it first rounds p to a whole number, halves going
    // to the even neighbour: 2,5 becomes 2 and 2.0 / 1.02 = 1.9608, while 3,5 becomes 4 and 2.0 /
    // 1.04 = 1.9231. At -100 the factor is zero and below that negative, so both are refused, as
    // are words and empty text.
    const Fall faelle[] = {
        {"0", true, 2.0, 2.0, "Ihre EK Preise wurden erfolgreich um 0,00 % angehoben."},
        {"10", true, 2.0, 2.2, "Ihre EK Preise wurden erfolgreich um 10,00 % angehoben."},
        {"10", false, 2.2, 2.0, "Ihre EK Preise wurden erfolgreich um 10,0 % reduziert."},
        {"2,5", false, 2.0, 1.9608, "Ihre EK Preise wurden erfolgreich um 2,0 % reduziert."},
        {"3,5", false, 2.0, 1.9231, "Ihre EK Preise wurden erfolgreich um 4,0 % reduziert."},
        {"2,5", true, 2.0, 2.05, "Ihre EK Preise wurden erfolgreich um 2,50 % angehoben."},
        {"-10", true, 2.0, 1.8, "Ihre EK Preise wurden erfolgreich um -10,00 % angehoben."},
        {"-100", true, 2.0, 2.0, nullptr},
        {"-100", false, 2.0, 2.0, nullptr},
        {"-150", true, 2.0, 2.0, nullptr},
        {"zehn", true, 2.0, 2.0, nullptr},
        {"", false, 2.0, 2.0, nullptr},
    };
    frmLieferantPreisUpdate d;
    showActive(d);
    for (const Fall &f : faelle) {
        SCOPED_TRACE(std::string(f.text) + (f.anheben ? " Anheben" : " Reduzieren"));
        // Puts the starting price back for each case; otherwise the cases would build on each
        // other's results.
        exec("UPDATE ArtikelLieferanten SET EKPreis = ? WHERE ArtikelNummer = '1' AND LieferantID = ?;", {f.vorher, a});
        boxes().messages.clear();
        d.txtProzent->setText(QString::fromUtf8(f.text));
        // Takes the focus off the percentage field, so finding it there after a refusal shows that
        // the dialog moved it back.
        d.cmdCancel->setFocus();
        press(f.anheben ? d.cmdAnheben : d.cmdReduzieren);
        ASSERT_EQ(boxes().messages.size(), 1u);
        EXPECT_EQ(boxes().messages[0].title, QStringLiteral("Systemmeldung..."));
        EXPECT_EQ(boxes().messages[0].icon, vtr::ui::Icon::Information);
        if (f.meldung) {
            EXPECT_EQ(boxes().messages[0].text, QString::fromUtf8(f.meldung));
        } else {
            EXPECT_EQ(boxes().messages[0].text, invalid);
            EXPECT_EQ(QApplication::focusWidget(), d.txtProzent);
        }
        ASSERT_FALSE(price("1", a).isNull());
        // The expected values are written to four decimals, hence a tolerance of half a unit in
        // the fourth: 2.0 / 1.02 is 1.96078, which is 0.00002 away from 1.9608.
        EXPECT_NEAR(price("1", a).toDouble(), f.nachher, 0.00005);
        EXPECT_EQ(price("2", a).toDouble(), 0.0);
        EXPECT_EQ(price("1", b).toDouble(), 2.0);
        EXPECT_TRUE(d.isVisible());
    }
}

TEST_F(frmLieferantPreisUpdateTest, EmptySupplierTableGivesTheErrorBoxAndChangesNothing)
{
    exec("DELETE FROM Lieferanten;");
    // With an empty list there is no selected supplier. Should that be read as ID 0, this link
    // would match and its price of 5.0 would move.
    addLink(QStringLiteral("9"), 0, 5.0); // a stray link of no supplier must stay
    frmLieferantPreisUpdate d;
    EXPECT_EQ(d.cboListe->count(), 0);
    d.txtProzent->setText(QStringLiteral("10"));
    for (QPushButton *p : {d.cmdAnheben, d.cmdReduzieren}) {
        boxes().messages.clear();
        press(p);
        ASSERT_EQ(boxes().messages.size(), 1u);
        EXPECT_EQ(boxes().messages[0].title, QStringLiteral("Unerwarteter Fehler..."));
    }
    EXPECT_EQ(price("9", 0).toDouble(), 5.0);
    EXPECT_EQ(price("1", a).toDouble(), 2.0);
    // The wait pointer has to be reset on the error path too.
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
}

TEST_F(frmLieferantPreisUpdateTest, LoweringBeyondTheWholeNumberRangeGivesTheErrorBox)
{
    frmLieferantPreisUpdate d;
    // Lowering rounds the percentage to a whole number, and 40000 lies above 32767, the top of a
    // signed 16-bit integer. The conversion overflows before a price is written, so article 1
    // keeps 2.0.
    d.txtProzent->setText(QStringLiteral("40000"));
    press(d.cmdReduzieren);
    ASSERT_EQ(boxes().messages.size(), 1u);
    EXPECT_EQ(boxes().messages[0].title, QStringLiteral("Unerwarteter Fehler..."));
    EXPECT_EQ(price("1", a).toDouble(), 2.0);
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
}

} // namespace
