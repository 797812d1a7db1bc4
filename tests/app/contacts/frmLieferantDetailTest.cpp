// The supplier detail dialog.
#include "PersonalFixture.h"

#include "app/contacts/frmLieferantDetail.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace contactstest;

// The dialog exchanges data through the global G().LieferantRecord, so each test begins with a
// blank record marked New and an empty Lieferanten table. Rows left there would add entries to the
// combo lists and spoil the exact comparisons.
class frmLieferantDetailTest : public PersonalFixture {
protected:
    void SetUp() override
    {
        PersonalFixture::SetUp();
        db.execute(QStringLiteral("DELETE FROM Lieferanten"), vtr::db::ExecuteMode::FailOnError);
        G().LieferantRecord = LieferantRecordType();
        G().LieferantRecord.New = true;
    }
    int suppliers() { return db.scalar(QStringLiteral("SELECT Count(*) FROM Lieferanten")).toInt(); }
};

TEST_F(frmLieferantDetailTest, RefusesInOrderWithFocusThenTrimsAndCuts)
{
    // The combos fill themselves from values already stored in the table. "Firma" twice must give
    // one entry, the blank salutation none, and the result is sorted: "Firma", "Herr". The four
    // rows share one country, so cboLand holds one entry.
    for (const char *anrede : {"Herr", "Firma", "Firma", "   "})
        db.execute(QStringLiteral("INSERT INTO Lieferanten (Anrede, Land) VALUES (?, 'Österreich')"),
                   {QString::fromUtf8(anrede)}, vtr::db::ExecuteMode::FailOnError);
    const int before = suppliers();
    frmLieferantDetail d;
    d.show();
    QApplication::setActiveWindow(&d);
    EXPECT_EQ(d.windowTitle(), "Neuer Lieferant...");
    QStringList anreden;
    for (int i = 0; i < d.cboAnrede->count(); ++i)
        anreden << d.cboAnrede->itemText(i);
    EXPECT_EQ(anreden, (QStringList{"Firma", "Herr"}));
    EXPECT_EQ(d.cboLand->count(), 1);

    // Listed in the order the dialog checks them. Each pass repairs just the field that was
    // refused, so the next click on OK gets one check further.
    const struct {
        QWidget *focus;
        const char *message;
    } refusals[] = {{d.txtKundenNummer, "Sie müssen eine Kundennummer eingeben."},
                    {d.cboAnrede, "Sie müssen eine Anrede für den Lieferant eingeben."},
                    {d.txtName_1, "Sie müssen ein Namen für den Lieferant eingeben."}};
    d.txtKundenNummer->setText(QStringLiteral("   "));
    for (const auto &r : refusals) {
        ui.ui().messages.clear();
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_EQ(ui.ui().texts(), QStringList{QString::fromUtf8(r.message)});
        EXPECT_EQ(G().LieferantRecord.OK, 0);
        const QWidget *focus = QApplication::focusWidget();
        // An editable combo box hands the focus to its inner line edit, so the parent of the
        // focused widget counts as a match too.
        EXPECT_TRUE(focus == r.focus || focus->parentWidget() == r.focus) << r.message;
        if (r.focus == d.txtKundenNummer)
            d.txtKundenNummer->setText(QStringLiteral(" K-1 "));
        else if (r.focus == d.cboAnrede)
            d.cboAnrede->setEditText(QString(40, QLatin1Char('A')));
    }
    d.txtName_1->setText(QStringLiteral("  Meyer  & Co "));
    // Over-long combo texts are accepted and cut on saving: 120 characters become 100 for the
    // country, and the 40 typed for the salutation become 30.
    d.cboLand->setEditText(QString(120, QLatin1Char('L')));
    // The letter is dropped and the field is full after five digits, so 6 and 7 are lost as well.
    QTest::keyClicks(d.txtPLZ, QStringLiteral("12a34567"));
    EXPECT_EQ(d.txtPLZ->text(), "12345");
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    const LieferantRecordType &r = G().LieferantRecord;
    ASSERT_EQ(r.OK, 1);
    EXPECT_EQ(r.KundenNummer, "K-1");
    EXPECT_EQ(r.Anrede, QString(30, QLatin1Char('A')));
    EXPECT_EQ(r.Land, QString(100, QLatin1Char('L')));
    EXPECT_EQ(r.Name_1, "Meyer  & Co");
    EXPECT_EQ(r.PLZ, "12345");
    EXPECT_EQ(suppliers(), before); // the dialog writes no row
}

TEST_F(frmLieferantDetailTest, SellerModeLabelAndCancelKeepsTheRecord)
{
    G().Torvik = true;
    G().LieferantRecord.New = false;
    G().LieferantRecord.Name_1 = QStringLiteral("Meyer");
    frmLieferantDetail d;
    EXPECT_EQ(d.windowTitle(), "Meyer");
    EXPECT_EQ(d.lblBezeichnung[6]->text(), "Verkäufer Nr.");
    // The edit must stay in the widget: Cancel sets OK to 0 and leaves the record's name at
    // "Meyer".
    d.txtName_1->setText(QStringLiteral("Anders"));
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(G().LieferantRecord.OK, 0);
    EXPECT_EQ(G().LieferantRecord.Name_1, "Meyer");
}
