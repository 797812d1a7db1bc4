/*
 * Exercises the staff detail dialog through the global G().PersonalRecord, which the dialog reads
 * while it is constructed and fills again on a successful save. The record therefore has to be
 * prepared before a dialog is built; SetUp does this for every test, and some tests change it
 * further. The tests then call the click handlers directly or send keys, with file choices
 * answered and messages collected by the fixture's scripted interface. The outcome is read from
 * the record, where OK is 1 after a save and 0 after a refusal or cancel, and from the dialog's
 * own state.
 */
#include "PersonalFixture.h"

#include <QImage>
#include <QTest>

using namespace contactstest;

class frmPersonalDetailTest : public PersonalFixture {
protected:
    void SetUp() override
    {
        PersonalFixture::SetUp();
        PersonalRecordType &r = G().PersonalRecord;
        r = PersonalRecordType();
        r.Name = QStringLiteral("Adler");
        r.Vorname = QStringLiteral("Eva");
        r.PLZ = QStringLiteral("12345");
        // Two flags are set and the rest stay at their defaults, so a box tied to the wrong field
        // is likely to show the wrong state.
        r.R_Personal = true;
        r.Gesperrt = true;
    }
};

TEST_F(frmPersonalDetailTest, LoadShowsTheRecordAndANewCaption)
{
    {
        frmPersonalDetail d;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Adler, Eva"));
        EXPECT_EQ(d.txtPLZ->text(), QStringLiteral("12345"));
        EXPECT_TRUE(d.chkPersonal->isChecked());
        EXPECT_TRUE(d.chkGesperrt->isChecked());
        EXPECT_FALSE(d.chkArtikel->isChecked());
        EXPECT_EQ(d.txtPIN->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d.txtPIN->maxLength(), 50);
        EXPECT_EQ(d.txtName->maxLength(), 30);
    }
    // New takes precedence over the name: the record still holds Adler, Eva, yet the caption
    // announces a new member.
    G().PersonalRecord.New = true;
    frmPersonalDetail d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Neuer Mitarbeiter..."));
}

TEST_F(frmPersonalDetailTest, SaveRefusesBlankNamesInOrderAndReturnsTrimmedValues)
{
    frmPersonalDetail d;
    d.show();
    // Both names are unusable here, so the message shows which one is checked first. Blanks count
    // as empty.
    d.txtName->setText(QStringLiteral("   "));
    d.txtVorName->setText(QString());
    d.cmdOK_Click();
    EXPECT_EQ(lastMessage().text, QStringLiteral("Sie müssen ein Namen für diesen Mitarbeiter eingeben."));
    EXPECT_EQ(G().PersonalRecord.OK, 0);
    EXPECT_TRUE(d.isVisible());
    d.txtName->setText(QStringLiteral("Adler"));
    d.txtVorName->setText(QStringLiteral("  "));
    d.cmdOK_Click();
    EXPECT_EQ(lastMessage().text, QStringLiteral("Sie müssen ein Vorname für diesen Mitarbeiter eingeben."));
    EXPECT_EQ(lastMessage().title, QStringLiteral("Systemmeldung..."));

    d.txtVorName->setText(QStringLiteral(" Eva "));
    d.txtPIN->setText(QStringLiteral("  99 "));
    // Every box is cleared before one is ticked, so a right found set in the record can come from
    // chkSetup alone.
    for (QCheckBox *c : {d.chkArtikel, d.chkKunden, d.chkPersonal, d.chkBerichte, d.chkSetup, d.chkSystemExit,
                         d.chkRabatt, d.chkKassenAbschluss, d.chkRechnungEdit, d.chkGesperrt})
        c->setChecked(false);
    d.chkSetup->setChecked(true);
    d.cmdOK_Click();
    const PersonalRecordType &r = G().PersonalRecord;
    EXPECT_EQ(r.OK, 1);
    EXPECT_EQ(r.Vorname, QStringLiteral("Eva"));
    EXPECT_EQ(r.PIN, QStringLiteral("99"));
    EXPECT_TRUE(r.R_Setup);
    EXPECT_FALSE(r.R_Personal || r.R_Artikel || r.R_Rabatt || r.R_SystemExit || r.Gesperrt);
    // The PIN must not linger in the dialog after saving; the trimmed "99" is now in the record.
    EXPECT_TRUE(d.txtPIN->text().isEmpty());
}

TEST_F(frmPersonalDetailTest, KeysPostcodeDigitsEnterSavesEscapeCancels)
{
    {
        frmPersonalDetail d;
        d.show();
        // The loaded postcode already has five digits and would leave no room for typing.
        d.txtPLZ->clear();
        // Letters and the hyphen are swallowed, leaving 1, 2 and 3.
        QTest::keyClicks(d.txtPLZ, QStringLiteral("1a2-b3"));
        EXPECT_EQ(d.txtPLZ->text(), QStringLiteral("123"));
        QTest::keyClick(d.txtOrt, Qt::Key_Return);
        EXPECT_EQ(G().PersonalRecord.OK, 1);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // A value that neither saving nor cancelling produces, so the 0 below cannot be a leftover.
    G().PersonalRecord.OK = 7;
    frmPersonalDetail d;
    d.show();
    QTest::keyClick(d.txtName, Qt::Key_Escape);
    EXPECT_EQ(G().PersonalRecord.OK, 0);
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(frmPersonalDetailTest, PictureChosenRemovedOrUnreadable)
{
    frmPersonalDetail d;
    const QString good = dir.filePath(QStringLiteral("a.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(good));
    ui.ui().fileAnswers = {good};
    d.cmdBildOpen_Click();
    EXPECT_FALSE(d.picture().isNull());
    EXPECT_TRUE(d.sspBild->text().isEmpty());
    // The old filter notation, a description and its patterns split by a bar, is handed over as
    // is. The PNG chosen above is not among the patterns and still loads, so the filter does not
    // decide what can be read.
    EXPECT_EQ(ui.ui().files.back().filter,
              QStringLiteral("GIF, JPEG, BMP    (*.gif;*.jpg;*.bmp)|*.gif;*.jpg;*.bmp"));

    const QString bad = dir.filePath(QStringLiteral("kaputt.bmp"));
    // An image suffix on bytes that are no image: the failure has to come from decoding the
    // content. The picture loaded before must survive it.
    ASSERT_TRUE(vtr::test::writeFileBytes(bad, "kein Bild"));
    ui.ui().fileAnswers = {bad};
    d.cmdBildOpen_Click();
    EXPECT_EQ(lastMessage().title, QStringLiteral("Unerwarteter Fehler..."));
    EXPECT_FALSE(d.picture().isNull());

    d.cmdBildDelete_Click();
    EXPECT_TRUE(d.picture().isNull());
    EXPECT_EQ(d.sspBild->text(), QStringLiteral("Kein Mitarbeiterbild vorhanden"));
    d.cmdOK_Click();
    EXPECT_TRUE(G().PersonalRecord.Bild.isNull());
}

TEST_F(frmPersonalDetailTest, RendersForReview)
{
    QImage image(185, 160, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    G().PersonalRecord.Bild = QPixmap::fromImage(image);
    frmPersonalDetail d;
    d.show();
    // Lets pending layout and paint events run before the dialog is grabbed.
    QCoreApplication::processEvents();
    const QImage picture = d.grab().toImage();
    EXPECT_TRUE(picture.save(vtr::test::reviewDir() + QStringLiteral("/frmPersonalDetail.png")));
    for (const char *child : {"txtName", "txtPIN", "cmdOK"})
        EXPECT_TRUE(vtr::test::showsChild(d, picture, QString::fromLatin1(child)));
    // The panel's rectangle is converted to dialog coordinates because the grab covers the whole
    // dialog. With a single-coloured picture, one pixel at the centre is enough to show that it
    // was drawn.
    const QRect bild(d.sspBild->mapTo(&d, QPoint(0, 0)), d.sspBild->size());
    EXPECT_EQ(picture.pixelColor(bild.center()), QColor(Qt::darkCyan));
}
