// The article detail dialog, its price fields and the supplier row dialog.
#include "ArtikelFixture.h"

#include "app/articles/ArtikelStore.h"
#include "app/articles/frmArtikelLieferant.h"
#include "app/contacts/frmLieferantDetail.h"
#include "platform/base/AppError.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace articlestest;

// Drives the article detail dialog through the shared record G().ArtikelRecord. A test fills that
// record and sets the global switches first, because the dialog takes its fields, captions and
// enabled sides from them when it is built. The test then types, clicks or calls the handlers, and
// reads the outcome from the record, where OK turns to 1 once confirming succeeds. Supplier rows
// come from a second, modal dialog, so its handler has to be registered before the click that
// opens it. Confirming does not write to the database; the tests that need stored data call
// WriteArtikelRow themselves.
class frmArtikelDetailTest : public ArtikelFixture {
protected:
    // A record of a new article with the window's defaults.
    void newRecord(const QString &nummer = {})
    {
        // The 19 is the tax rate behind the figures in these tests: 11,90 gross is 10,00 net.
        ArtikelRecordDefaults(G().ArtikelRecord, 19, QStringLiteral("Obst"));
        G().ArtikelRecord.Nummer = nummer;
    }
    void editRecord(const QString &nummer)
    {
        // The article must already have been added, as the result is read without a check for an
        // empty set.
        vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE Nummer = ?"),
                                                 vtr::db::RecordsetType::Snapshot, {nummer});
        // OK is put back to 0 after the read, so a later 1 can only come from the dialog's own
        // confirm.
        ReadArtikelRecord(rs, G().ArtikelRecord);
        G().ArtikelRecord.New = false;
        G().ArtikelRecord.OK = 0;
    }
    // Types into a field as staff would, replacing its text, then leaves it with Tab.
    static void type(QWidget *field, const QString &text, bool leave = true)
    {
        // Leaving a field has an effect only if the field had the focus before, so callers show
        // the dialog and make it the active window first.
        field->setFocus();
        // An editable combo box selects through its inner line edit. Any other widget is cast
        // unchecked, so the field must be a QComboBox or a QLineEdit.
        if (auto *box = qobject_cast<QComboBox *>(field))
            box->lineEdit()->selectAll();
        else
            static_cast<QLineEdit *>(field)->selectAll();
        // Key events pass through the field's own filtering, which setText would skip. That is how
        // a refused letter or minus can be tested.
        QTest::keyClicks(field, text);
        // The Tab makes the field lose the focus, which is when its text is formatted and the
        // other price computed. Pass leave = false to look at the raw text.
        if (leave)
            QTest::keyClick(field, Qt::Key_Tab);
    }
};

TEST_F(frmArtikelDetailTest, ProposesTheNextNumberAmongShortNumericNumbers)
{
    // The highest number that counts is 22, so 23 is proposed. "ABC" is not numeric, and the
    // 13-digit number is too long to count, or the proposal would follow on from it.
    for (const char *n : {"7", "22", "ABC", "4006381333931"})
        addArtikel(QString::fromLatin1(n), QStringLiteral("Obst"), QStringLiteral("x"));
    newRecord();
    frmArtikelDetail d;
    EXPECT_EQ(d.txtArtikelNummer->text(), "23");
    newRecord(QStringLiteral("4711")); // a number typed at the till stays
    frmArtikelDetail typed;
    EXPECT_EQ(typed.txtArtikelNummer->text(), "4711");
    // Now just "ABC" and the 13-digit number remain. With no short number to count from, the field
    // stays empty instead of starting at 1.
    db.execute(QStringLiteral("DELETE FROM Artikel WHERE Nummer IN ('7', '22')"));
    newRecord();
    frmArtikelDetail none;
    EXPECT_EQ(none.txtArtikelNummer->text(), "");
}

TEST_F(frmArtikelDetailTest, ConfirmRefusesInOrderWithFocus)
{
    addArtikel(QStringLiteral("100"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    addArtikel(QStringLiteral("200"), QStringLiteral("Obst"), QStringLiteral("Birne"));
    editRecord(QStringLiteral("100"));
    frmArtikelDetail d;
    d.show();
    // Without an active window QApplication::focusWidget() is null, and the focus checks below
    // would have nothing to look at.
    QApplication::setActiveWindow(&d);
    // A row with a message puts in a bad value and expects that refusal. A row with nullptr
    // repairs the field, so that the next confirm gets past it to the following check. The rows
    // therefore have to stay in the order in which the dialog checks its fields.
    const struct {
        QWidget *field;
        const char *text;
        const char *message;
    } steps[] = {
        {d.txtArtikelNummer, " ", "Sie müssen eine gültige Artikelnummer eingeben."},
        {d.txtArtikelNummer, "200", "Diese Artikelnummer wird bereits von einem anderen Artikel verwendet."},
        {d.txtArtikelNummer, " 100 ", nullptr}, // the article's own number is allowed
        {d.cboWarenGruppe, "  ", "Sie müssen eine gültige Warengruppe für diesen Artikel eingeben."},
        {d.cboWarenGruppe, "Obst", nullptr},
        {d.txtArtikelName, " ", "Sie müssen ein gültigen Name für diesen Artikel eingeben."},
        {d.txtArtikelName, "Apfel", nullptr},
        {d.cboEinheit, " ", "Sie müssen ein gültige Einheit für diesen Artikel eingeben."},
        {d.cboEinheit, "Stück", nullptr},
        {d.txtEKPreis, "", "Sie müssen ein gültigen EK Preis für diesen Artikel eingeben."},
        {d.txtEKPreis, "1", nullptr},
        {d.txtVKPreis2, "", "Sie müssen ein gültigen VK Preis für diesen Artikel eingeben."},
        {d.txtVKPreis2, "0", nullptr},
        {d.txtMenge, "", "Sie müssen eine gültige Menge für diesen Artikel eingeben."},
        {d.txtMenge, "1", nullptr},
        {d.txtSollBestand, "", "Sie müssen einen gültigen Soll Bestand für diesen Artikel eingeben."},
        {d.txtSollBestand, "0", nullptr},
        {d.txtIstBestand, "", "Sie müssen einen gültigen Ist Bestand für diesen Artikel eingeben."},
        {d.txtIstBestand, "3", nullptr},
    };
    for (const auto &s : steps) {
        // The text is set directly, without key events or leaving the field, so the refusal has to
        // come from the confirm itself.
        if (auto *line = qobject_cast<QLineEdit *>(s.field))
            line->setText(QString::fromUtf8(s.text));
        else
            static_cast<QComboBox *>(s.field)->setEditText(QString::fromUtf8(s.text));
        if (!s.message)
            continue;
        // Cleared for each refusal, so the list compared below must hold exactly one message: the
        // confirm stops at the first bad field.
        ui.ui().messages.clear();
        d.cmdOK_Click();
        EXPECT_EQ(messageTexts(), QStringList{QString::fromUtf8(s.message)}) << s.message;
        EXPECT_EQ(G().ArtikelRecord.OK, 0);
        const QWidget *focus = QApplication::focusWidget();
        // An editable combo box may have the focus itself or through its inner line edit, whose
        // parent it is. Both count as the right field.
        EXPECT_TRUE(focus == s.field || focus->parentWidget() == s.field) << s.message;
    }
    ui.ui().messages.clear();
    // Every field has been repaired by now, so the same confirm goes through. The number was left
    // as " 100 " and arrives trimmed as "100".
    d.cmdOK_Click();
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(G().ArtikelRecord.OK, 1);
    EXPECT_EQ(G().ArtikelRecord.Nummer, "100");
    EXPECT_EQ(G().ArtikelRecord.IstBestand, 3);
}

TEST_F(frmArtikelDetailTest, TextsAreTrimmedAndCutAndTheSwitchesChangeCaptions)
{
    // Both switches have to be set before the dialog is built, since the captions are checked
    // straight after construction.
    G().PrintSpecialBon = true;
    G().Torvik = true;
    newRecord(QStringLiteral("1"));
    frmArtikelDetail d;
    EXPECT_EQ(d.lblBezeichnung[15]->text(), "Gr. / Liefertermin");
    // The dialog is never shown here, so isVisible() would be false for every button. isHidden()
    // tells whether this one was hidden on purpose.
    EXPECT_FALSE(d.cmdLiefertermin->isHidden());
    EXPECT_EQ(d.lblBezeichnung[7]->text(), "Gebotspr. Brutto");
    EXPECT_EQ(d.lblBezeichnung[13]->text(), "Gebotspr. Netto");
    EXPECT_EQ(d.lvwLieferant->headerItem()->text(1), "Verkäufer Nr");
    // One blank and 60 letters must give 50 letters, which shows that the text is trimmed before
    // it is cut. Cutting first would keep the blank among the 50 characters and leave 49 letters.
    d.cboWarenGruppe->setEditText(QStringLiteral(" ") + QString(60, QLatin1Char('G')));
    d.cboEinheit->setEditText(QString(25, QLatin1Char('E')));
    // Outer blanks go, but the two blanks inside the name stay.
    d.txtArtikelName->setText(QStringLiteral("  Apfel  rot "));
    d.cboSteuerSatz->setEditText(QStringLiteral("7"));
    d.cmdOK_Click();
    const ArtikelRecordType &a = G().ArtikelRecord;
    ASSERT_EQ(a.OK, 1);
    EXPECT_EQ(a.WarenGruppe, QString(50, QLatin1Char('G')));
    EXPECT_EQ(a.Einheit, QString(20, QLatin1Char('E')));
    EXPECT_EQ(a.Name, "Apfel  rot");
    EXPECT_EQ(a.SteuerSatz, vtr::Currency::fromUnits(7));

    newRecord(QStringLiteral("2"));
    G().PrintSpecialBon = false;
    frmArtikelDetail plain;
    // With PrintSpecialBon off the button is hidden, so its handler is called directly below
    // instead of being clicked.
    EXPECT_TRUE(plain.cmdLiefertermin->isHidden());
    plain.cmdDate_Click();
    EXPECT_EQ(plain.txtFreiFeld->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    plain.cmdLiefertermin_Click();
    const QDate today = QDate::currentDate();
    // The month has no leading zero and is followed by the two-digit year, so March 2025 gives
    // "325" and November 2025 gives "1125".
    EXPECT_EQ(plain.txtZusatz2->text(), QString::number(today.month()) + today.toString(QStringLiteral("yy")));
}

TEST_F(frmArtikelDetailTest, PriceFieldCases)
{
    // At 19 %, 11,90 / 1,19 = 10,00 and 10 * 1,19 = 11,90. A point is taken as a decimal sign too:
    // 1.5 / 1,19 = 1,26 rounded. Negative prices are allowed: -5 / 1,19 = -4,20. In "1x2" the
    // letter is dropped and the digits join to 12, which is 10,08 net.
    const struct {
        bool netEntry;
        const char *field;
        const char *typed;
        const char *gross, *net;
    } cases[] = {
        {false, "txtVKPreis", "11,9", "11,90", "10,00"},
        {true, "txtVKPreisNetto", "10", "11,90", "10,00"},
        {false, "txtVKPreis", "1.5", "1,50", "1,26"},
        {false, "txtVKPreis", "-5", "-5,00", "-4,20"},
        {false, "txtVKPreis", "1x2", "12,00", "10,08"}, // a letter does nothing
    };
    for (const auto &c : cases) {
        // The switch decides which side staff may type in, so it is set before the dialog is built
        // for this case.
        G().VKPreisNettoAngabe = c.netEntry;
        newRecord(QStringLiteral("1"));
        frmArtikelDetail d;
        d.show();
        QApplication::setActiveWindow(&d);
        // The lookup goes by object name, so the widgets must keep object names equal to these
        // strings.
        auto *field = d.findChild<QLineEdit *>(QString::fromLatin1(c.field));
        ASSERT_TRUE(field->isEnabled()) << c.field;
        type(field, QString::fromUtf8(c.typed));
        EXPECT_EQ(d.txtVKPreis->text(), QString::fromUtf8(c.gross)) << c.typed;
        EXPECT_EQ(d.txtVKPreisNetto->text(), QString::fromUtf8(c.net)) << c.typed;
    }
}

TEST_F(frmArtikelDetailTest, RateChangeRecomputesTheComputedSideAndBadTextsAreRefused)
{
    newRecord(QStringLiteral("1"));
    // The three gross prices are 10, 20 and 30 net at 19 %. They are set in the record before the
    // dialog reads it.
    G().ArtikelRecord.VKPreis = vtr::Currency::fromDouble(11.90);
    G().ArtikelRecord.VKPreis2 = vtr::Currency::fromDouble(23.80);
    G().ArtikelRecord.VKPreis3 = vtr::Currency::fromDouble(35.70);
    frmArtikelDetail d;
    d.show();
    QApplication::setActiveWindow(&d);
    // In gross mode the gross price is the entered side and stays at 11,90, while the net price
    // follows the rate: 11,90 / 1,07 = 11,12, 23,80 / 1,07 = 22,24 and 35,70 / 1,07 = 33,36.
    // Leaving the field also formats the rate as "7,0".
    type(d.cboSteuerSatz, QStringLiteral("7"));
    EXPECT_EQ(d.cboSteuerSatz->currentText(), "7,0");
    EXPECT_EQ(d.txtVKPreis->text(), "11,90");
    EXPECT_EQ(d.txtVKPreisNetto->text(), "11,12");
    EXPECT_EQ(d.txtVKPreisNetto2->text(), "22,24");
    EXPECT_EQ(d.txtVKPreisNetto3->text(), "33,36");

    // A minus cannot be typed into the stock field; an empty price is refused.
    type(d.txtIstBestand, QStringLiteral("-4"), false);
    // The field has not been left yet, so this is the text as the keys produced it: the minus was
    // swallowed and the 4 went in.
    EXPECT_EQ(d.txtIstBestand->text(), "4");
    d.txtEKPreis->clear();
    d.txtEKPreis->setFocus();
    // Leaving the emptied field brings the message and puts the focus back, so staff cannot tab
    // past a missing price.
    QTest::keyClick(d.txtEKPreis, Qt::Key_Tab);
    EXPECT_EQ(messageTexts(), QStringList{"Sie müssen ein gültigen Preis eingeben."});
    EXPECT_EQ(QApplication::focusWidget(), d.txtEKPreis);
}

TEST_F(frmArtikelDetailTest, SupplierRowsAreStoredGrossInNetModeAndADuplicateIsRefused)
{
    G().EKPreisNettoAngabe = true;
    // Meyer is added first but sorts after Albers, so the supplier list has Albers at index 0 and
    // Meyer at index 1.
    const int meyer = addLieferant(QStringLiteral("Meyer"));
    addLieferant(QStringLiteral("Albers"));
    newRecord(QStringLiteral("500"));
    frmArtikelDetail d;
    // Without a supplier row there is nothing to take a default from. The button is enabled once a
    // row exists.
    EXPECT_FALSE(d.cmdDefaultLieferant->isEnabled());
    // The same handler answers both clicks below. Each time it picks Meyer, so the first run adds
    // the row and the second meets the duplicate check.
    dialogs.on(QStringLiteral("frmArtikelLieferant"), [](QDialog &dlg) {
        auto &f = static_cast<frmArtikelLieferant &>(dlg);
        EXPECT_EQ(f.cboLieferant->currentText(), "Albers"); // first by name
        EXPECT_EQ(f.txtEKPreis->text(), "0,00");
        f.cboLieferant->setCurrentIndex(1);
        f.txtBestellNr->setText(QStringLiteral("  M 1 "));
        // In net mode this 10 is a net price.
        f.txtEKPreis->setText(QStringLiteral("10"));
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    });
    QTest::mouseClick(d.cmdNewLieferant, Qt::LeftButton);
    // The second run picks a supplier who is already in the list. It brings the message and leaves
    // the single row as it was.
    QTest::mouseClick(d.cmdNewLieferant, Qt::LeftButton);
    EXPECT_EQ(messageTexts(), QStringList{"Dieser Lieferant wurde bereits zugeordnet."});
    ASSERT_EQ(rows(d.lvwLieferant), QStringList{"Meyer"});
    EXPECT_EQ(d.lvwLieferant->topLevelItem(0)->text(1), "M 1");
    EXPECT_TRUE(d.cmdDefaultLieferant->isEnabled());
    // Takes the row's price over into the article: 10,00 net, and 11,90 gross at 19 %.
    QTest::mouseClick(d.cmdDefaultLieferant, Qt::LeftButton);
    EXPECT_EQ(d.txtEKPreisNetto->text(), "10,00");
    EXPECT_EQ(d.txtEKPreis->text(), "11,90");
    // A new article has no name yet, and confirming refuses an empty one.
    d.txtArtikelName->setText(QStringLiteral("Apfel"));
    d.cmdOK_Click();
    ASSERT_EQ(G().ArtikelRecord.OK, 1);
    // The dialog wrote nothing; its caller's writer stores the rows.
    EXPECT_EQ(cell(QStringLiteral("SELECT Count(*) FROM ArtikelLieferanten")).toInt(), 0);
    // A new article has no earlier state to compare with, hence std::nullopt. For an existing
    // article the writer gets what was read before the change.
    ASSERT_TRUE(WriteArtikelRow(db, G().ArtikelRecord, std::nullopt));
    // The column holds the gross price whatever the entry mode: 10 * 1,19 = 11,90.
    EXPECT_DOUBLE_EQ(cell(QStringLiteral("SELECT EKPreis FROM ArtikelLieferanten WHERE ArtikelNummer = '500' AND "
                                         "LieferantID = ?"),
                          {meyer})
                         .toDouble(),
                     11.90);
    // A dialog opened afterwards in net mode turns the gross price back into 10,00, so going there
    // and back loses nothing.
    frmArtikelDetail again;
    EXPECT_EQ(again.lvwLieferant->topLevelItem(0)->text(2), "10,00");
}

TEST_F(frmArtikelDetailTest, CancelLeavesSupplierRowsAndANewSupplierStays)
{
    addArtikel(QStringLiteral("500"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    link(QStringLiteral("500"), addLieferant(QStringLiteral("Meyer")), QStringLiteral("M"), 1);
    editRecord(QStringLiteral("500"));
    frmArtikelDetail d;
    ASSERT_EQ(d.lvwLieferant->topLevelItemCount(), 1);
    // This takes the row out of the dialog's list. The stored link must survive, as the last part
    // of the test checks.
    QTest::mouseClick(d.cmdDeleteLieferant, Qt::LeftButton);
    EXPECT_EQ(d.lvwLieferant->topLevelItemCount(), 0);
    // The two handlers nest: the click on the detail dialog opens the row dialog, whose New button
    // opens the supplier dialog. Both must be registered before that first click, because it does
    // not return until they are done.
    dialogs.on(QStringLiteral("frmArtikelLieferant"), [](QDialog &dlg) {
        auto &f = static_cast<frmArtikelLieferant &>(dlg);
        QTest::mouseClick(f.cmdNew, Qt::LeftButton);
        // The supplier dialog has closed by now, and the row dialog has already selected the new
        // supplier.
        EXPECT_EQ(f.cboLieferant->currentText(), "Neu GmbH");
        QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
    });
    dialogs.on(QStringLiteral("frmLieferantDetail"), [](QDialog &dlg) {
        auto &f = static_cast<frmLieferantDetail &>(dlg);
        EXPECT_EQ(f.cboAnrede->currentText(), "Firma");
        EXPECT_EQ(f.cboLand->currentText(), "Deutschland");
        f.txtKundenNummer->setText(QStringLiteral("K-9"));
        f.txtName_1->setText(QStringLiteral("Neu GmbH"));
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    });
    QTest::mouseClick(d.cmdNewLieferant, Qt::LeftButton);
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(cell(QStringLiteral("SELECT Count(*) FROM ArtikelLieferanten WHERE ArtikelNummer = '500'")).toInt(), 1);
    // The supplier dialog stores its record itself on OK, so the new supplier stays although both
    // dialogs around it were cancelled.
    EXPECT_EQ(cell(QStringLiteral("SELECT KundenNummer FROM Lieferanten WHERE Name_1 = 'Neu GmbH'")).toString(), "K-9");
}

TEST_F(frmArtikelDetailTest, SupplierRowPriceMessageResetsTheFieldAndChangeModeFixesTheSupplier)
{
    const int meyer = addLieferant(QStringLiteral("Meyer"));
    addLieferant(QStringLiteral("Albers"));
    G().Torvik = true;
    // A reference to the global record, so the dialog's changes can be read through r. It is reset
    // first so that no value of an earlier use remains.
    ArtikelLieferantRecordType &r = G().ArtikelLieferantRecord;
    r = ArtikelLieferantRecordType();
    // With New off the dialog changes an existing row: the supplier is preselected but fixed, and
    // a new one cannot be created from here.
    r.New = false;
    r.LieferantID = meyer;
    r.BestellNummer = QStringLiteral("B7");
    r.EKPreis = vtr::Currency::fromUnits(2);
    frmArtikelLieferant f;
    EXPECT_EQ(f.lblBezeichnung[6]->text(), "Verkäufer");
    EXPECT_EQ(f.lblBezeichnung[0]->text(), "Verkäufer Nr");
    EXPECT_EQ(f.cmdNew->text(), "Neuer Verkäufer");
    EXPECT_EQ(f.cboLieferant->currentText(), "Meyer");
    EXPECT_FALSE(f.cboLieferant->isEnabled());
    EXPECT_FALSE(f.cmdNew->isEnabled());
    f.txtEKPreis->clear();
    // An empty price is refused, but the field is then set to "0,00". A second confirm therefore
    // passes, and the row's former price of 2 becomes 0.
    f.cmdOK_Click();
    EXPECT_EQ(messageTexts(), QStringList{"Sie müssen ein gültigen EK Netto Preis eingeben."});
    EXPECT_EQ(f.txtEKPreis->text(), "0,00");
    EXPECT_EQ(r.OK, 0);
    f.cmdOK_Click();
    EXPECT_EQ(r.OK, 1);
    EXPECT_EQ(r.EKPreis, vtr::Currency());
}

TEST_F(frmArtikelDetailTest, AFailedSupplierRowWriteLeavesArticleAndRowsAsTheyWere)
{
    addArtikel(QStringLiteral("500"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    const int meyer = addLieferant(QStringLiteral("Meyer"));
    link(QStringLiteral("500"), meyer, QStringLiteral("ALT"), 1);
    editRecord(QStringLiteral("500"));
    // Taken before the dialog runs, because confirming overwrites the same record with the new
    // values.
    const ArtikelRead before = ArtikelReadFrom(G().ArtikelRecord);
    frmArtikelDetail d;
    ASSERT_EQ(d.lvwLieferant->topLevelItemCount(), 1);
    d.txtArtikelName->setText(QStringLiteral("Apfel rot"));
    // An order number longer than its column makes the row's insert fail.
    d.lvwLieferant->topLevelItem(0)->setText(1, QString(60, QLatin1Char('X')));
    // The dialog accepts the overlong order number, so the failure comes from the database while
    // writing.
    d.cmdOK_Click();
    ASSERT_EQ(G().ArtikelRecord.OK, 1);
    // The article and its supplier rows are written as one unit. When the row's insert fails, the
    // new name "Apfel rot" must not remain, nor may the old row "ALT" be lost.
    EXPECT_THROW(WriteArtikelRow(db, G().ArtikelRecord, before), vtr::AppError);
    EXPECT_EQ(cell(QStringLiteral("SELECT Name FROM Artikel WHERE Nummer = '500'")).toString(), "Apfel");
    EXPECT_EQ(cell(QStringLiteral("SELECT BestellNummer FROM ArtikelLieferanten WHERE ArtikelNummer = '500'")).toString(),
              "ALT");
}

// Alt+S presses "&Speichern" without the focus leaving the field typed in:
// the field still takes effect, as when it is left.
TEST_F(frmArtikelDetailTest, TheAccessKeyConfirmsWhatTheFieldWithTheFocusHolds)
{
    // The last three numbers are what the record must hold after the confirm. Prices are gross
    // there: 20 net becomes 23,80, and 2 net becomes 2,38. In net mode a new rate keeps the net
    // prices of 1 and 10, so the gross ones become 1,07 and 10,70.
    const struct {
        const char *name;
        bool ekNet, vkNet;
        const char *field, *typed;
        double ek, vk, rate;
    } cases[] = {
        {"net sale price", false, true, "txtVKPreisNetto", "20", 1.19, 23.80, 19},
        {"net purchase price", true, false, "txtEKPreisNetto", "2", 2.38, 11.90, 19},
        {"rate in net mode", true, true, "cboSteuerSatz", "7", 1.07, 10.70, 7},
        {"gross sale price", false, false, "txtVKPreis", "5", 1.19, 5, 19},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        G().EKPreisNettoAngabe = c.ekNet;
        G().VKPreisNettoAngabe = c.vkNet;
        newRecord(QStringLiteral("1"));
        G().ArtikelRecord.Name = QStringLiteral("Apfel");
        G().ArtikelRecord.EKPreis = vtr::Currency::fromDouble(1.19);
        G().ArtikelRecord.VKPreis = vtr::Currency::fromDouble(11.90);
        frmArtikelDetail d;
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        auto *field = d.findChild<QWidget *>(QString::fromLatin1(c.field));
        // The field keeps the focus with its text not yet taken over, which is the state this test
        // is about.
        type(field, QString::fromLatin1(c.typed), false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        // The access key presses the button with a short delay before the click takes effect, so
        // the result is not there at once. The loop waits about one second at most.
        for (int i = 0; i < 100 && d.isVisible(); ++i)
            QTest::qWait(10);
        const ArtikelRecordType &a = G().ArtikelRecord;
        ASSERT_EQ(a.OK, 1);
        EXPECT_EQ(a.EKPreis, vtr::Currency::fromDouble(c.ek));
        EXPECT_EQ(a.VKPreis, vtr::Currency::fromDouble(c.vk));
        EXPECT_EQ(a.SteuerSatz, vtr::Currency::fromDouble(c.rate));
    }
}
