/*
 * Drives the customer dialog through the shared record G().KundenRecord. SetUp fills that record,
 * the dialog shows it, and cmdOK either writes the fields back with OK set to 1 or shows a message
 * and leaves OK at 0. A test therefore changes the record before it builds the dialog and reads
 * the result from the same record afterwards. Messages and chosen files run through the scripted
 * ui, so nothing waits for a person. The last test takes the longer way, from the till's customer
 * search through the dialog into the Kunden table.
 */
#include "KundenFixture.h"
#include "app/contacts/frmKundenDetail.h"
#include "app/till/dialogs/frmKasseKundenSuche.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace contactstest;

class frmKundenDetailTest : public KundenFixture {
protected:
    void SetUp() override
    {
        KundenFixture::SetUp();
        existing = addKunde(QStringLiteral("Adler"), QStringLiteral("100"));
        // The choice list test counts on this row for "Österreich" and "Frau".
        db.execute(QStringLiteral("UPDATE Kunden SET Land = 'Österreich', Anrede = 'Frau' WHERE KundenID = ?;"), {existing});
        addKunde(QStringLiteral("Berg"), QStringLiteral("K7"));
        // A blank salutation and a NULL country must not turn up as entries in the choice lists.
        db.execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Anrede, Land) VALUES ('x1', '   ', NULL);"));
        KundenRecordType &r = G().KundenRecord;
        // The record is global, so a fresh one drops whatever an earlier test left in it, such as
        // a picture or OK = 1.
        r = KundenRecordType();
        r.New = true;
        r.KundenID = 900;
        // Number 900 is free, as the rows above use 100, K7 and x1; a test that leaves it alone
        // passes the duplicate check.
        r.KundenNummer = QStringLiteral("900");
        r.Land = QStringLiteral("Deutschland");
    }
    // Returns the entries in box order and keeps repeats, so one comparison checks content,
    // sorting and duplicates together.
    static QStringList items(const QComboBox *box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // KundenID of Adler, whose number 100 is taken for a new customer but allowed when Adler is
    // edited.
    int existing = 0;
};

// One dialog goes through all attempts and keeps its field values between them. Each valid value
// moves the failure on to the next check, so the order of the rows is the order of the checks.
TEST_F(frmKundenDetailTest, SaveChecksInOrderWithMessageAndFocus)
{
    frmKundenDetail d;
    d.show();
    // focusWidget() reports a widget in the active window, so the focus checks below need this
    // call.
    QApplication::setActiveWindow(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Neuer Kunde"));
    struct Attempt {
        const char *field;
        const char *value;
        const char *message;
        QWidget *focus;
    };
    const QString address = QStringLiteral("Sie müssen eine Postanschrift für diesen Kunden eingeben.");
    const QString taken = QStringLiteral("Diese Kundennummer wird bereits von einem anderen Kunden verwendet.");
    // An empty message stands for one of the two shared texts above. "k7" collides with the stored
    // K7, so the comparison ignores case.
    const Attempt attempts[] = {
        {"txtKundenNummer", "  ", "Sie müssen eine Kundennummer für diesen Kunden eingeben.", d.txtKundenNummer},
        {"txtKundenNummer", "k7", "", d.txtKundenNummer},
        {"txtKundenNummer", " 100", "", d.txtKundenNummer}, // stored trimmed, so counted trimmed
        {"txtKundenNummer", "500", "Sie müssen eine Anrede für diesen Kunden eingeben.", d.cboAnrede},
        {"cboAnrede", "Frau", "Sie müssen ein Namen für diesen Kunden eingeben.", d.txtName_1},
        {"txtName_1", "Neu", "", d.txtStrasse},
        {"txtStrasse", "Ring 2", "", d.txtPLZ},
        {"txtPLZ", "52062", "", d.txtOrt},
    };
    // Three spaces must count as a missing salutation; otherwise the attempt with number 500 would
    // stop at the name instead.
    d.cboAnrede->setEditText(QStringLiteral("   "));
    for (const Attempt &a : attempts) {
        // The salutation is a combo box, so a search for a QLineEdit of that name would not find
        // it.
        if (QLatin1String(a.field) == QLatin1String("cboAnrede"))
            d.cboAnrede->setEditText(QString::fromUtf8(a.value));
        else
            d.findChild<QLineEdit *>(QString::fromLatin1(a.field))->setText(QString::fromUtf8(a.value));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        // With an empty message the expected focus picks the text: " 100" stays on the number
        // field and expects the taken text, "Neu" moves on to txtStrasse and expects the address
        // text.
        const QString expected = *a.message ? QString::fromUtf8(a.message)
                                 : a.focus == d.txtKundenNummer ? taken
                                                                : address;
        EXPECT_EQ(ui.ui().messages.back().text, expected) << a.field << "=" << a.value;
        EXPECT_EQ(ui.ui().messages.back().title, QStringLiteral("Systemmeldung..."));
        // A field may pass its focus to a proxy, and then focusWidget() reports the proxy.
        EXPECT_EQ(QApplication::focusWidget(), a.focus->focusProxy() ? a.focus->focusProxy() : a.focus)
            << a.field << "=" << a.value;
        EXPECT_EQ(G().KundenRecord.OK, 0);
        EXPECT_TRUE(d.isVisible());
    }
    d.txtOrt->setText(QStringLiteral(" Aachen "));
    // This makes 5 + 40 = 45 characters, of which the record gets 30. The country below is cut
    // from 120 to 100.
    d.cboAnrede->setEditText(QStringLiteral("Frau ") + QString(40, QLatin1Char('x')));
    d.cboLand->setEditText(QString(120, QLatin1Char('L')));
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    EXPECT_EQ(G().KundenRecord.OK, 1);
    EXPECT_EQ(G().KundenRecord.KundenNummer, QStringLiteral("500"));
    EXPECT_EQ(G().KundenRecord.Ort, QStringLiteral("Aachen"));
    EXPECT_EQ(G().KundenRecord.Anrede.size(), 30);
    EXPECT_EQ(G().KundenRecord.Land.size(), 100);
}

// Number 100 is already in the table, but on the row with this KundenID, so the duplicate check
// has to leave the customer's own row out.
TEST_F(frmKundenDetailTest, EditingKeepsItsOwnNumberAndReturnsTheRecord)
{
    KundenRecordType &r = G().KundenRecord;
    r.New = false;
    r.KundenID = existing;
    r.KundenNummer = QStringLiteral("100");
    r.Anrede = QStringLiteral("Frau");
    r.Name_1 = QStringLiteral("Adler");
    r.Strasse = QStringLiteral("Weg 1");
    r.PLZ = QStringLiteral("12345");
    r.Ort = QStringLiteral("Ort");
    r.Rabatt = 5;
    r.PreisGruppe = 2;
    r.Gesperrt = true;
    r.Bild = QPixmap(8, 8);
    r.Bild.fill(Qt::red);
    frmKundenDetail d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Adler"));
    // The stored price group counts from 0 and the caption from 1: 2 shows as "Preisgruppe - 3"
    // and is saved as 2 again.
    EXPECT_EQ(d.cboPreisGruppe->currentText(), QStringLiteral("Preisgruppe - 3"));
    EXPECT_EQ(d.txtRabatt->text(), QStringLiteral("5"));
    EXPECT_TRUE(d.chkGesperrt->isChecked());
    EXPECT_FALSE(d.chkEKPreis->isChecked());
    // The choice lists: each stored value once, ascending, no blank values.
    EXPECT_EQ(items(d.cboAnrede), (QStringList{"Frau", "Herr"}));
    EXPECT_EQ(items(d.cboLand), (QStringList{"Deutschland", "Österreich"}));
    // Adler's row holds "Österreich" while the record still has "Deutschland" from SetUp, so the
    // dialog shows the record and not the table.
    EXPECT_EQ(d.cboLand->currentText(), QStringLiteral("Deutschland"));
    d.cmdOK_Click();
    EXPECT_EQ(r.OK, 1);
    EXPECT_EQ(r.PreisGruppe, 2);
    EXPECT_FALSE(r.Bild.isNull()) << "the picture shown comes back";
}

TEST_F(frmKundenDetailTest, DiscountIsAWholePercentAndTypedKeysAreFiltered)
{
    KundenRecordType &r = G().KundenRecord;
    r.Anrede = QStringLiteral("Herr");
    r.Name_1 = QStringLiteral("Neu");
    r.Strasse = QStringLiteral("Ring 2");
    r.PLZ = QStringLiteral("52062");
    r.Ort = QStringLiteral("Aachen");
    frmKundenDetail d;
    d.show();
    const QString bad = QStringLiteral("Sie müssen ein gültigen Rabatt für diesen Kunden eingeben.");
    // setText sends no key events, so these values get past the key filter and reach the check in
    // cmdOK_Click.
    for (const char *value : {"", "150", "50000", "-5"}) {
        d.txtRabatt->setText(QString::fromLatin1(value));
        d.cmdOK_Click();
        EXPECT_EQ(ui.ui().messages.back().text, bad) << value;
        EXPECT_EQ(d.txtRabatt->text(), QStringLiteral("0")) << value;
        EXPECT_EQ(r.OK, 0);
    }
    // The last refusal left "0" in the field, so the same click now succeeds without new input.
    d.cmdOK_Click();
    EXPECT_EQ(r.OK, 1) << "saving the field's 0 again";
    EXPECT_EQ(r.Rabatt, 0);
    // Clears the result of the save above; without this the later check that Enter saves nothing
    // could not hold.
    r.OK = 0;
    d.show();
    d.txtPLZ->clear();
    QTest::keyClicks(d.txtPLZ, QStringLiteral("1a,2"));
    EXPECT_EQ(d.txtPLZ->text(), QStringLiteral("12"));
    d.txtRabatt->clear();
    // The letter and the comma are dropped, which leaves "100", the highest value this test sees
    // accepted.
    QTest::keyClicks(d.txtRabatt, QStringLiteral("1x0,0"));
    EXPECT_EQ(d.txtRabatt->text(), QStringLiteral("100"));
    QTest::keyClick(d.txtName_1, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible()) << "Enter saves nothing";
    EXPECT_EQ(r.OK, 0);
    d.txtPLZ->setText(QStringLiteral("52062"));
    d.cmdOK_Click();
    EXPECT_EQ(r.OK, 1);
    EXPECT_EQ(r.Rabatt, 100);
}

// The dialog works on its own picture and touches r.Bild on OK, so Escape must leave the red one
// in the record.
TEST_F(frmKundenDetailTest, PicturesAreChosenRemovedOrKeptAndEscapeCancels)
{
    KundenRecordType &r = G().KundenRecord;
    r.Bild = QPixmap(8, 8);
    r.Bild.fill(Qt::red);
    const QString jpeg = dir.filePath(QStringLiteral("bild.jpg"));
    writeImage(jpeg, Qt::blue, "JPG");
    const QString empty = dir.filePath(QStringLiteral("leer.bmp"));
    // A file without bytes cannot be decoded as an image and stands for a failed load.
    ASSERT_TRUE(vtr::test::writeFileBytes(empty, QByteArray()));
    {
        // The inner block ends the cancelled dialog before a second one starts from the same,
        // still red, record.
        frmKundenDetail d;
        d.show();
        ui.ui().fileAnswers = {jpeg};
        QTest::mouseClick(d.cmdBildOpen, Qt::LeftButton);
        EXPECT_EQ(ui.ui().files.back().title, QStringLiteral("Grafik aus Datei einfügen"));
        EXPECT_FALSE(d.picture().isNull());
        QTest::keyClick(d.txtName_1, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(r.OK, 0);
        EXPECT_EQ(r.Bild.toImage().pixelColor(1, 1), QColor(Qt::red)) << "cancelling keeps Bild";
    }
    frmKundenDetail d;
    // A failed load does not fall back to the red picture; the dialog then shows none.
    ui.ui().fileAnswers = {empty};
    d.cmdBildOpen_Click();
    EXPECT_EQ(d.sspBild->text(), QStringLiteral("Kein Kundenbild vorhanden"));
    EXPECT_TRUE(d.picture().isNull());
    ui.ui().fileAnswers = {jpeg};
    d.cmdBildOpen_Click();
    QTest::mouseClick(d.cmdBildDelete, Qt::LeftButton);
    EXPECT_EQ(d.sspBild->text(), QStringLiteral("Kein Kundenbild vorhanden"));
    EXPECT_TRUE(d.picture().isNull());
    d.cboAnrede->setEditText(QStringLiteral("Herr"));
    d.txtName_1->setText(QStringLiteral("Neu"));
    d.txtStrasse->setText(QStringLiteral("Ring 2"));
    d.txtPLZ->setText(QStringLiteral("52062"));
    d.txtOrt->setText(QStringLiteral("Aachen"));
    d.cmdOK_Click();
    EXPECT_EQ(r.OK, 1);
    // The record held the red picture until this save, so a null picture proves that the removal
    // was written back.
    EXPECT_TRUE(r.Bild.isNull()) << "a removed picture comes back empty";
}

TEST_F(frmKundenDetailTest, TheTillsNewCustomerOpensThisDialogAndThePictureShowsIt)
{
    G().SitzungRecord.R_Kunden = true;
    vtr::ui::ModalScriptGuard modal;
    bool shown = false;
    // The handler runs while the dialog is open inside cmdNew_Click and plays the user, ending
    // with OK.
    modal.on(QStringLiteral("frmKundenDetail"), [&](QDialog &dialog) {
        auto *d = dynamic_cast<frmKundenDetail *>(&dialog);
        // A failed ASSERT leaves just this lambda; shown then stays false and the check after
        // cmdNew_Click fails too.
        ASSERT_NE(d, nullptr);
        shown = true;
        d->cboAnrede->setEditText(QStringLiteral("Frau"));
        d->txtName_1->setText(QStringLiteral("Neumann"));
        d->txtStrasse->setText(QStringLiteral("Ring 2"));
        d->txtPLZ->setText(QStringLiteral("52062"));
        d->txtOrt->setText(QStringLiteral("Aachen"));
        d->txtLangText->setPlainText(QStringLiteral("Stammkundin seit 2019"));
        d->resize(d->sizeHint());
        EXPECT_TRUE(d->grab().save(vtr::test::reviewDir() + QStringLiteral("/frmKundenDetail.png")));
        d->cmdOK_Click();
    });
    frmKasseKundenSuche search;
    search.cmdNew_Click();
    EXPECT_TRUE(shown);
    // Reading the table shows that the new customer was stored and not merely returned in the
    // record.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Ort FROM Kunden WHERE Name_1 = 'Neumann';")).toString(),
              QStringLiteral("Aachen"));
}
