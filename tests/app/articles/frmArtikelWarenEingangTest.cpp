// Goods receipt: lookup by number or by supplier order number, booking of
// quantity and prices, labels, serial numbers and the closing question.
#include "ArtikelFixture.h"
#include "SideDialogSupport.h"

#include "app/articles/frmArtikelSerienNummer.h"
#include "app/articles/frmArtikelWarenEingang.h"
#include "components/wizard/sevText.h"
#include "platform/print/PrintSink.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace articlestest;
using namespace sidetest;
using vtr::ui::Answer;

namespace {
const QString NotFound = QStringLiteral("Der von Ihnen gesuchte Artikel konnte nicht gefunden werden.");
} // namespace

// Article 7 starts with a stock of 10, a purchase price of 1.20 and a sales price of 2.50. The
// tests look it up, book through the OK button or with Enter in the quantity field, answer the
// questions from a prepared list and then read stock and prices back from the database.
class frmArtikelWarenEingangTest : public ArtikelFixture {
protected:
    void SetUp() override
    {
        ArtikelFixture::SetUp();
        addArtikel(QStringLiteral("7"), QStringLiteral("Obst"), QStringLiteral("Apfel"), 2.5, 10, 1.2);
        // Menge is the pack size that the dialog offers as the default quantity, here 6.
        // SollBestand appears in the booking list.
        db.execute(QStringLiteral("UPDATE Artikel SET Menge = 6, SollBestand = 20 WHERE Nummer = '7'"), {},
                   vtr::db::ExecuteMode::FailOnError);
    }
    // Return is what triggers the action: in the number field it starts the lookup, in the
    // quantity field it books.
    static void enter(QLineEdit *field, const QString &text)
    {
        typeInto(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // These three read the table on every call, so they show what was really written and not what
    // the dialog displays.
    double ist() { return cell(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = '7'")).toDouble(); }
    double ek() { return cell(QStringLiteral("SELECT EKPreis FROM Artikel WHERE Nummer = '7'")).toDouble(); }
    double vk() { return cell(QStringLiteral("SELECT VKPreis FROM Artikel WHERE Nummer = '7'")).toDouble(); }
};

TEST_F(frmArtikelWarenEingangTest, NumberLookupBooksTheDefaultQuantityAndLeavesUntouchedPrices)
{
    frmArtikelWarenEingang d;
    EXPECT_FALSE(d.cmdOK->isEnabled());
    // The blanks around the number are dropped before the lookup.
    enter(d.txtArtikelNummer, QStringLiteral(" 7 "));
    EXPECT_EQ(d.CurrentArtikelNummer(), "7");
    EXPECT_EQ(d.txtArtikelName->text(), "Apfel");
    EXPECT_EQ(d.txtEinheit->text(), "6 Stück");
    EXPECT_EQ(d.txtEKPreis->text(), "1,20");
    EXPECT_EQ(d.txtMenge->text(), "6");
    EXPECT_EQ(d.sspArtBild->text(), "Kein Artikelbild verfügbar");
    EXPECT_TRUE(d.cmdOK->isEnabled());
    EXPECT_TRUE(d.txtNewEKPreis->lineEdit()->hasFocus());

    // Editing the number field afterwards does not change the booked article.
    typeInto(d.txtArtikelNummer, QStringLiteral("999"));
    // Answers the label question, which names the booked quantity of 6.
    ui.ui().answers = {Answer::No};
    press(d.cmdOK);
    // 10 in stock plus the default quantity of 6. The number 999 typed before the booking has no
    // effect on which article is booked.
    EXPECT_DOUBLE_EQ(ist(), 16);
    EXPECT_DOUBLE_EQ(ek(), 1.2);
    EXPECT_DOUBLE_EQ(vk(), 2.5);
    ASSERT_EQ(d.lvwDetail->topLevelItemCount(), 1);
    QStringList row;
    for (int c = 0; c < 7; ++c)
        row << d.lvwDetail->topLevelItem(0)->text(c);
    // The second column is the supplier's order number, empty in number mode. The last two are the
    // target stock of 20 and the actual stock after booking, 16.
    EXPECT_EQ(row, (QStringList{"7", "", "Apfel", "1,20", "2,50", "20", "16"}));
    EXPECT_EQ(messageTexts(), (QStringList{"Möchten Sie jetzt 6 Warenetiketten in den Druckcontainer laden?"}));
    // After a booking the dialog is ready for the next article: number empty, OK locked until
    // another lookup succeeds.
    EXPECT_FALSE(d.cmdOK->isEnabled());
    EXPECT_TRUE(d.txtArtikelNummer->text().isEmpty());
}

TEST_F(frmArtikelWarenEingangTest, QuantityLimitAndBadInput)
{
    // One dialog and one article serve all cases, so the expected stock accumulates: 10 + 1000 =
    // 1010, then 1010 + 1000.5 = 2010.5. Reordering the cases changes their numbers.
    frmArtikelWarenEingang d;
    struct Case {
        const char *typed;
        // Used in the order the questions appear. Above 1000 the first answer confirms the
        // quantity and the second belongs to the label question; a No to the first ends the
        // booking, so there is no second question. An empty list marks input that is refused
        // without a question.
        std::vector<Answer> answers;
        double istAfter;
        int messages;
    } cases[] = {
        {"1000", {Answer::No}, 1010, 1},        // exactly 1000: only the label question
        {"1000,5", {Answer::No}, 1010, 1},      // asked, No: nothing written
        {"1000.5", {Answer::Yes, Answer::No}, 2010.5, 2}, // "." types as ","
        {"", {}, 2010.5, 1},                    // empty: refused before writing
        {"4006381333931", {}, 2010.5, 1},       // an EAN in the quantity: refused, nothing booked
        {"2147483648", {}, 2010.5, 1},          // more than a label count holds
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ui.ui().messages.clear();
        // Looked up again in each pass, since a successful booking empties the dialog.
        enter(d.txtArtikelNummer, QStringLiteral("7"));
        ui.ui().answers = c.answers;
        // Tests the first character, so it is false only for the empty string.
        if (*c.typed) {
            enter(d.txtMenge, QString::fromLatin1(c.typed));
        } else { // the field takes Backspace, not Delete
            d.txtMenge->setFocus();
            d.txtMenge->selectAll();
            QTest::keyClick(d.txtMenge, Qt::Key_Backspace);
            QTest::keyClick(d.txtMenge, Qt::Key_Return);
        }
        EXPECT_DOUBLE_EQ(ist(), c.istAfter);
        EXPECT_EQ(static_cast<int>(ui.ui().messages.size()), c.messages);
        if (c.answers.empty()) {
            EXPECT_EQ(messageTexts(), QStringList{"Bitte geben Sie eine gültige Menge ein."});
        }
    }
    // Only 1000 and the confirmed 1000.5 were booked; the refused entries leave no row.
    EXPECT_EQ(d.lvwDetail->topLevelItemCount(), 2);
    EXPECT_EQ(frmArtikel::Instance(), nullptr); // no label row was added anywhere
}

TEST_F(frmArtikelWarenEingangTest, ChangedPricesAreStoredNetPurchasePriceGross)
{
    // With this setting purchase prices are shown and typed net but stored gross. At 19 % the
    // stored 11.90 appears as 10,00.
    G().EKPreisNettoAngabe = true;
    db.execute(QStringLiteral("UPDATE Artikel SET EKPreis = 11.9 WHERE Nummer = '7'"), {},
               vtr::db::ExecuteMode::FailOnError);
    frmArtikelWarenEingang d;
    enter(d.txtArtikelNummer, QStringLiteral("7"));
    EXPECT_EQ(d.txtEKPreis->text(), "10,00");
    EXPECT_EQ(d.txtNewEKPreis->Text(), "10,00");
    typeInto(d.txtNewEKPreis->lineEdit(), QStringLiteral("20"));
    typeInto(d.txtNewVKPreis->lineEdit(), QStringLiteral("2,5")); // same value typed again: written
    // For the label question; changed prices bring up no question of their own.
    ui.ui().answers = {Answer::No};
    press(d.cmdOK);
    // The typed net 20 is stored as 20 x 1.19 = 23.8. The sales price is stored as typed, without
    // this conversion.
    EXPECT_DOUBLE_EQ(ek(), 23.8);
    EXPECT_DOUBLE_EQ(vk(), 2.5);

    // An emptied price is refused, nothing booked.
    enter(d.txtArtikelNummer, QStringLiteral("7"));
    typeInto(d.txtNewVKPreis->lineEdit(), QString());
    // Drops the label question of the first booking, so that only the refusal is left to compare.
    ui.ui().messages.clear();
    press(d.cmdOK);
    EXPECT_EQ(messageTexts(), (QStringList{"Bitte geben Sie einen gültigen Preis ein."}));
    // Still the 16 from the first booking: the price is checked before the stock is changed.
    EXPECT_DOUBLE_EQ(ist(), 16);
}

// As staff book a delivery: the number, Enter, and the new purchase price
// typed at once into the field the focus moved to, which shows the old one
// with four decimals; a click on "Buchen". The typed price is stored, not
// the typed text run into the old one (0,90 once became 900,95).
TEST_F(frmArtikelWarenEingangTest, ThePriceTypedAfterEnterReplacesTheOldOne)
{
    // Four decimals make the old price appear as 0,9500, longer than the text typed over it.
    G().DecimalStellen = 4;
    G().VKPreisFormat = QStringLiteral("###0.0000");
    db.execute(QStringLiteral("UPDATE Artikel SET EKPreis = 0.95 WHERE Nummer = '7'"), {},
               vtr::db::ExecuteMode::FailOnError);
    frmArtikelWarenEingang d;
    // The test follows the keyboard focus, and Qt reports a focus widget only for an active
    // window, so the dialog has to be shown and activated first.
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::mouseClick(d.txtArtikelNummer, Qt::LeftButton);
    // The keys go to whichever widget has the focus, not to a named field, so the test depends on
    // the dialog moving the focus itself.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), d.txtNewEKPreis->lineEdit());
    EXPECT_EQ(d.txtNewEKPreis->Text(), "0,9500");
    // Nothing clears the field before these keys. They replace the old price only if the dialog
    // prepared the field for overwriting when it moved the focus there.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0,90"));
    EXPECT_EQ(d.txtNewEKPreis->Text(), "0,90");
    ui.ui().answers = {Answer::No};
    press(d.cmdOK);
    EXPECT_DOUBLE_EQ(ek(), 0.9);
    EXPECT_DOUBLE_EQ(ist(), 16);
}

TEST_F(frmArtikelWarenEingangTest, SupplierMode)
{
    {
        frmArtikelWarenEingang d;
        // With no supplier on file the box must jump back to unchecked and the supplier list stay
        // hidden.
        press(d.chkLieferant);
        EXPECT_EQ(messageTexts(),
                  (QStringList{"Diese Aktion ist nicht möglich, da noch keine Lieferanten angelegt wurden."}));
        EXPECT_FALSE(d.chkLieferant->isChecked());
        EXPECT_FALSE(d.cboLieferant->isVisible());
    }
    G().EKPreisNettoAngabe = true;
    const int a = addLieferant(QStringLiteral("Alpha"));
    const int b = addLieferant(QStringLiteral("Beta"));
    link(QStringLiteral("7"), b, QStringLiteral("B-1"), 1.5);
    link(QStringLiteral("7"), a, QStringLiteral("A-1"), 1.25);
    link(QStringLiteral("7"), a, QStringLiteral("A-1"), 9);   // same supplier and number: the first wins
    // A link whose article does not exist, for the lookup of A-2 below.
    link(QStringLiteral("gone"), a, QStringLiteral("A-2"), 3);
    ui.ui().messages.clear();
    // A new dialog, opened after the suppliers were added.
    frmArtikelWarenEingang d;
    press(d.chkLieferant);
    EXPECT_TRUE(d.cboLieferant->isVisible());
    EXPECT_EQ(d.lblBezeichnung[0]->text(), "Bestell Nummer");
    EXPECT_EQ(d.cboLieferant->currentText(), "Firma Alpha");

    enter(d.txtArtikelNummer, QStringLiteral("B-1")); // Beta's number, Alpha selected
    // An order number is searched only among the links of the selected supplier.
    EXPECT_EQ(messageTexts(), (QStringList{NotFound}));
    enter(d.txtArtikelNummer, QStringLiteral("A-2"));
    EXPECT_EQ(d.CurrentArtikelNummer(), "gone");
    // The link supplies the number, but with no such article there is nothing to book.
    EXPECT_FALSE(d.cmdOK->isEnabled());

    enter(d.txtArtikelNummer, QStringLiteral("A-1"));
    // The link's gross 1,25 shown net, as the field takes it (and as the
    // article's own price beside it).
    EXPECT_EQ(d.txtNewEKPreis->Text(), "1,05");
    // The article's own gross 1.20 is 1.20 / 1.19 = 1,01 net, while the link's 1.25 gives the 1,05
    // offered as the new price.
    EXPECT_EQ(d.txtEKPreis->text(), "1,01");
    typeInto(d.txtNewEKPreis->lineEdit(), QStringLiteral("1,4"));
    // A mode switch keeps the shown article with its link.
    press(d.chkLieferant);
    // For the label question; leaving supplier mode in between asks nothing.
    ui.ui().answers = {Answer::No};
    press(d.cmdOK);
    EXPECT_DOUBLE_EQ(ek(), 1.666); // net 1,4 stored gross, as in number mode
    // MIN and MAX tell apart the two links that share the number A-1.
    const QVariantList prices = {
        cell(QStringLiteral("SELECT EKPreis FROM ArtikelLieferanten WHERE BestellNummer = 'B-1'")),
        cell(QStringLiteral("SELECT MIN(EKPreis) FROM ArtikelLieferanten WHERE BestellNummer = 'A-1'")),
        cell(QStringLiteral("SELECT MAX(EKPreis) FROM ArtikelLieferanten WHERE BestellNummer = 'A-1'"))};
    // The new price goes to the article and to the link that was found, here from 1.25 to 1.666.
    // Beta's link and the second A-1 link keep their prices.
    EXPECT_EQ(prices, (QVariantList{1.5, 1.666, 9.0}));
    // The order number is still listed although supplier mode was switched off before booking.
    EXPECT_EQ(d.lvwDetail->topLevelItem(0)->text(1), "A-1");
}

TEST_F(frmArtikelWarenEingangTest, LabelsAndSerialNumbers)
{
    // This flag on the article makes the question about serial numbers follow the booking.
    db.execute(QStringLiteral("UPDATE Artikel SET SNAngabe = True WHERE Nummer = '7'"), {},
               vtr::db::ExecuteMode::FailOnError);
    frmArtikelWarenEingang d;
    QString seen;
    bool flagSeen = false;
    // Takes the values while the serial number dialog is running, because the global flag is set
    // only for that time and must be false again afterwards.
    vtr::ui::setModalHandler(QStringLiteral("frmArtikelSerienNummer"), [&](QDialog &sn) {
        seen = static_cast<frmArtikelSerienNummer &>(sn).artikelNummer();
        flagSeen = G().SNAusWarenEingang;
    });
    // Both quantities end in a half, to pin down the rounding of the label count: 2,5 gives 2 and
    // 3,5 gives 4, so halves go to the even number. Cutting off would give 2 and 3, rounding up 3
    // and 4.
    for (const char *q : {"2,5", "3,5"}) {
        enter(d.txtArtikelNummer, QStringLiteral("7"));
        // The first Yes loads the labels, the second opens the serial number dialog.
        ui.ui().answers = {Answer::Yes, Answer::Yes};
        enter(d.txtMenge, QString::fromLatin1(q));
    }
    frmArtikel *w = frmArtikel::Instance(); // loaded by the first label row
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rows(w->lvwPrintContainer, 0), (QStringList{"2", "4"}));
    EXPECT_EQ(seen, "7");
    EXPECT_TRUE(flagSeen);
    EXPECT_FALSE(G().SNAusWarenEingang);
    EXPECT_EQ(ui.ui().messages.back().text, "Möchten Sie jetzt die Seriennummern für den Artikel 'Apfel' erfassen?");
    EXPECT_EQ(ui.ui().messages.back().title, "Seriennummern erfassen...");
}

TEST_F(frmArtikelWarenEingangTest, ClosingOffersThePrintOnlyWithBookings)
{
    {
        // Closed without any booking, so no question may appear.
        frmArtikelWarenEingang d;
        showWindow(&d);
        press(d.cmdCancel);
        EXPECT_TRUE(messageTexts().isEmpty());
    }
    frmArtikelWarenEingang d;
    enter(d.txtArtikelNummer, QStringLiteral("7"));
    // The first No is for the labels during booking, the second for the print question on closing.
    ui.ui().answers = {Answer::No, Answer::No};
    press(d.cmdOK);
    press(d.cmdCancel);
    EXPECT_EQ(ui.ui().messages.back().text,
              "Möchten Sie jetzt eine Übersicht über alle erfassten Wareneingänge drucken?");
    EXPECT_EQ(ui.ui().messages.back().title, "Protokoll drucken...");
    EXPECT_FALSE(d.isVisible());
}

TEST_F(frmArtikelWarenEingangTest, BookingListPrint)
{
    addArtikel(QStringLiteral("8"), QStringLiteral("Obst"), QStringLiteral("Birne"), 3.0);
    auto sink = std::make_unique<vtr::print::RecordingSink>();
    // Kept because the sink itself is handed over in the next step; this pointer does not own it.
    vtr::print::RecordingSink *recorder = sink.get();
    vtr::print::setPrintSink(std::move(sink));
    int kind = 0;
    // Stands in for the print dialog and accepts it. It refers to a local variable, so it is
    // removed again before the test ends.
    vtr::print::PrintSurface::setPrintDialogHandler([&kind](vtr::print::PrintSurface &, int k) {
        kind = k;
        return true;
    });
    frmArtikelWarenEingang d;
    // Booked as 8 and then 7, so that booking order differs from number order and the position
    // check below can tell them apart.
    for (const char *nummer : {"8", "7"}) {
        enter(d.txtArtikelNummer, QString::fromLatin1(nummer));
        ui.ui().answers = {Answer::No};
        enter(d.txtMenge, QStringLiteral("2"));
    }
    // Yes to the closing question, which starts the print.
    ui.ui().answers = {Answer::Yes};
    press(d.cmdCancel);
    vtr::print::PrintSurface::setPrintDialogHandler({});
    ASSERT_EQ(recorder->jobs.size(), 1u);
    // Copied before the sink is replaced, because the recorder may not outlive that.
    const vtr::print::Document doc = recorder->jobs[0].document;
    vtr::print::setPrintSink(nullptr);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(doc.name, "Wareneingangsliste");
    EXPECT_EQ(doc.margins.left, 600);
    EXPECT_EQ(doc.margins.right, 600);
    const QStringList texts = doc.texts();
    const QString title = "Wareneingangsliste " + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const qsizetype heading = texts.indexOf(QStringLiteral("Aritkelname"));
    const qsizetype birne = texts.indexOf(QStringLiteral("Birne")), apfel = texts.indexOf(QStringLiteral("Apfel"));
    // The texts are joined first, so the title is found even if it was printed in several pieces.
    EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(title));
    // A missing text gives -1. Requiring the heading at 0 or later, and each name after the one
    // before, therefore also proves that all three were printed.
    EXPECT_GE(heading, 0);
    EXPECT_LT(heading, birne); // one heading row, then the bookings in booking order
    EXPECT_LT(birne, apfel);
    EXPECT_EQ(texts.count(QStringLiteral("Aritkelname")), 1);
}
