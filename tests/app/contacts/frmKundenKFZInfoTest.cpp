/*
 * Checks how the vehicle dialog takes G().KundenKFZInfoRecord in and hands it back. SetUp prepares
 * a new vehicle dated today; cmdOK copies the fields into the record and sets OK to 1, while a
 * date error or Escape leaves OK at 0. Typed keys go to the inner line edits, where filters, upper
 * case and input masks shape them.
 */
#include "KundenFixture.h"
#include "app/contacts/frmKundenKFZInfo.h"
#include "components/wizard/sevText.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace contactstest;

class frmKundenKFZInfoTest : public KundenFixture {
protected:
    void SetUp() override
    {
        KundenFixture::SetUp();
        KundenKFZInfoRecordType &r = G().KundenKFZInfoRecord;
        r = KundenKFZInfoRecordType();
        r.New = true;
        // The outer spaces are there to show that this dialog returns the text untrimmed.
        r.Marke = QStringLiteral("  VW  ");
        r.Erstzulassung = QDateTime(QDate::currentDate(), QTime(0, 0));
    }
};

TEST_F(frmKundenKFZInfoTest, ANewVehicleShowsTodayAndReturnsItWithTextsAsTyped)
{
    frmKundenKFZInfo d;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("KFZ Informationen"));
    EXPECT_EQ(d.txtErstzulassung->Text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_NE(d.txtErstzulassung->dateButton(), nullptr);
    QTest::keyClicks(d.txtKennzeichen->lineEdit(), QStringLiteral("b-ab 12"));
    QTest::keyClicks(d.txtFahrgestellNr->lineEdit(), QStringLiteral("wvw123"));
    // Letters are dropped, so "1a9x9" becomes "199"; the two key numbers below are filtered the
    // same way.
    QTest::keyClicks(d.txtHubraum->lineEdit(), QStringLiteral("1a9x9"));
    QTest::keyClicks(d.txtSchlussel2->lineEdit(), QStringLiteral("0k6"));
    QTest::keyClicks(d.txtSchlussel3->lineEdit(), QStringLiteral("z1"));
    QTest::keyClicks(d.txtKW->lineEdit(), QStringLiteral("a05"));
    d.txtTUEV->lineEdit()->setFocus();
    // In a masked field typing starts at the cursor, so it is moved to the first place without
    // selecting anything.
    d.txtTUEV->lineEdit()->home(false);
    QTest::keyClicks(d.txtTUEV->lineEdit(), QStringLiteral("0x6"));
    QTest::keyClick(d.txtMarke->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible()) << "Enter saves nothing";
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    const KundenKFZInfoRecordType &r = G().KundenKFZInfoRecord;
    EXPECT_EQ(r.OK, 1);
    EXPECT_EQ(r.Kennzeichen, QStringLiteral("B-AB 12"));
    EXPECT_EQ(r.FahrgestellNr, QStringLiteral("WVW123"));
    EXPECT_EQ(r.Hubraum, QStringLiteral("199"));
    EXPECT_EQ(r.Schluessel2, QStringLiteral("06"));
    EXPECT_EQ(r.Schluessel3, QStringLiteral("1"));
    // The mask's slash and the blanks of unfilled places come back with the text: "a05" fills the
    // first three places, in upper case, and three blanks follow the slash.
    EXPECT_EQ(r.KW, QStringLiteral("A05/   "));
    EXPECT_EQ(r.TUEV, QStringLiteral("06/    "));
    EXPECT_EQ(r.AU, QString()) << "an untouched mask returns the empty text";
    EXPECT_EQ(r.Marke, QStringLiteral("  VW  "));
    EXPECT_EQ(r.Erstzulassung.date(), QDate::currentDate());
}

TEST_F(frmKundenKFZInfoTest, AClearedDateGivesTheErrorBoxAndKeepsTheDialogOpenEscapeCancels)
{
    frmKundenKFZInfo d;
    d.show();
    // An empty date cannot be returned, so OK ends in the error box and the record stays as it
    // was.
    d.txtErstzulassung->setText(QString());
    d.cmdOK_Click();
    EXPECT_EQ(ui.ui().messages.back().title, QStringLiteral("Unerwarteter Fehler..."));
    EXPECT_TRUE(ui.ui().messages.back().text.contains(QStringLiteral("13 - ")));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(G().KundenKFZInfoRecord.OK, 0);
    // The date is valid again, so what keeps today's date in the record is Escape and not the
    // error.
    d.txtErstzulassung->setText(QStringLiteral("01.02.2019"));
    QTest::keyClick(d.txtMarke->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(G().KundenKFZInfoRecord.OK, 0);
    EXPECT_EQ(G().KundenKFZInfoRecord.Erstzulassung.date(), QDate::currentDate());
}

TEST_F(frmKundenKFZInfoTest, PictureOfTheDialog)
{
    G().KundenKFZInfoRecord.Kennzeichen = QStringLiteral("AC-XY 123");
    G().KundenKFZInfoRecord.Halter = QStringLiteral("Eva Adler\nRing 2, 52062 Aachen");
    G().KundenKFZInfoRecord.TUEV = QStringLiteral("06/2027");
    frmKundenKFZInfo d;
    d.resize(d.sizeHint());
    d.show();
    // A stored value that fills the whole mask is shown unchanged.
    EXPECT_EQ(d.txtTUEV->Text(), QStringLiteral("06/2027"));
    EXPECT_TRUE(d.grab().save(vtr::test::reviewDir() + QStringLiteral("/frmKundenKFZInfo.png")));
}
