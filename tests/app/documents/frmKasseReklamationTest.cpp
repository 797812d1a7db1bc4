/*
 * Tests the return of goods from the dialog down to the database, the cash drawer and the printed
 * receipt. A receipt is loaded by its number or by a serial number, rows are ticked and then
 * booked, so searchNumber, tick and book have to run in that order. With a payout the booking
 * writes a receipt of type RUECKGABE with negative amounts; without one it changes stock and
 * serial numbers and records the return. Either way the returned count is taken off what the sale
 * can still give back, which several tests check by loading the same sale again.
 */
#include "app/documents/frmKasseReklamation.h"

#include "app/core/PrintedSums.h"
#include "app/documents/frmKassePrintDlg.h"
#include "app/layouts/Vorlagen.h"
#include "app/till/receipt/ReceiptPrint.h"
#include "app/till/window/frmKasse.h"
#include "platform/print/PrintSink.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "tests/app/till/SettlementDocumentsFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using vtr::ui::Answer;

// Prepares one sale with a plain article and one with a serial number, and offers helpers that
// work the dialog as a cashier would and read back what was written. Script answers come from the
// base fixture's ui.
class ReklamationTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped())
            return;
        GlobalData &g = G();
        // Till and cashier differ from those of the sale (KASSE1, 1), so a return receipt shows
        // whether it took them from the session or copied them.
        g.SitzungRecord.Maschine = QStringLiteral("KASSE9");
        g.SitzungRecord.PersonalID = 7;
        g.BonDrucker = QStringLiteral("Bon");
        g.FormularDrucker = QStringLiteral("A4");
        // With mode 0 a payout neither asks for a print target nor prints; tests that need the
        // question set another mode.
        g.DruckModus = 0;
        RegisterPrintTargetDialog();
        // A sale of another till and cashier: 2 x 10,00 and 1 x 5,50.
        sale = addRechnung(QStringLiteral("BAR"), "KASSE1", 42, "Meier");
        addLine(sale, "100", "Kaffee", 2, 1, 10, "", 42, "Meier");
        addLine(sale, "200", "Radio", 1, 1, 5.5, "SN-7", 42, "Meier");
        // Both stocks start at 5. The last argument tells whether the article keeps stock: Kaffee
        // does and goes up on a return, Radio does not and stays at 5.
        addArtikel(QStringLiteral("100"), QStringLiteral("Kaffee"), 10, 5, 0, true);
        addArtikel(QStringLiteral("200"), QStringLiteral("Radio"), 5.5, 5, 0, false);
        // Ties the serial number to the sale; a return has to cut this tie again.
        addSerial("200", "SN-7", sale);
    }
    void TearDown() override
    {
        setPrintTargetQuestion({});
        TillFixture::TearDown();
    }

    // The sums in the head are 0, so a correct refund can only come from the lines. Returns the
    // new receipt's number.
    qint32 addRechnung(const QString &zahlArt, const char *kasse, int kunde, const char *name)
    {
        db().execute(QStringLiteral("INSERT INTO Rechnung (Maschine, PersonalNummer, KundenNummer, Kunde, ZahlArt, "
                                    "Betrag_Gesamt, Betrag_Gegeben, Betrag_Zurueck, Abschluss) "
                                    "VALUES (?, 1, ?, ?, ?, 0, 0, 0, False)"),
                     {QString::fromLatin1(kasse), kunde, QString::fromUtf8(name), zahlArt});
        // The row just inserted has the highest number, as nothing else writes in between.
        return db().scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt();
    }
    // `count` is how often the article was booked and `menge` the quantity per booking. `preis` is
    // the gross price of one booking; the net price is derived from it at 19 % tax.
    void addLine(qint32 id, const char *nummer, const char *name, double count, double menge, double preis,
                 const char *sn, int kunde = 0, const char *kundeName = "")
    {
        db().execute(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, Maschine, Datum, Zeit, PersonalNummer, "
                                    "KundenNummer, Kunde, ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, Einheit, "
                                    "EKPreis, VKPreis_Brutto, VKPreis_Netto, SteuerSatz, SNNummer, WarenGruppe) "
                                    "VALUES (?, 'KASSE1', ?, ?, 1, ?, ?, ?, ?, ?, ?, 'Stk', 1, ?, ?, 19, ?, 'Allg')"),
                     {id, QDate(2026, 1, 5), QTime(9, 0), kunde, QString::fromUtf8(kundeName),
                      QString::fromUtf8(nummer), QString::fromUtf8(name), count, menge, preis, preis / 1.19,
                      QString::fromUtf8(sn)});
    }
    void addSerial(const char *nummer, const char *sn, qint32 id)
    {
        db().execute(QStringLiteral("INSERT INTO ArtikelSerienNummern (ArtikelNummer, SNNummer, VKDatum, RechnungID) "
                                    "VALUES (?, ?, '05.01.2026', ?)"),
                     {QString::fromLatin1(nummer), QString::fromLatin1(sn), id});
    }

    int count(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }
    double stock(const char *nummer)
    {
        return db().scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = ?"),
                           {QString::fromLatin1(nummer)}).toDouble();
    }
    // Gives one column from top to bottom, so comparing it also checks the order of the rows.
    static QStringList column(QTreeWidget *list, int c)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }

    // The cashier types into the receipt-number field and presses Enter.
    static void searchNumber(frmKasseReklamation &f, const QString &keys)
    {
        f.txtSuchBegriff->setFocus();
        // Typed keys pass through the field's own key handling, which setText would bypass; tests
        // of pasted text use setText for that reason.
        QTest::keyClicks(f.txtSuchBegriff, keys);
        QTest::keyClick(f.txtSuchBegriff, Qt::Key_Return);
    }
    // Ticks rows with the space key, as the keyboard does it.
    static void tick(frmKasseReklamation &f, std::initializer_list<int> rows)
    {
        for (int r : rows) {
            // Space toggles the current row, so the row is made current first and must not be
            // ticked yet.
            f.lvwDetail->setCurrentItem(f.lvwDetail->topLevelItem(r));
            QTest::keyClick(f.lvwDetail->viewport(), Qt::Key_Space);
            // A failed ASSERT leaves only this helper; the test itself goes on.
            ASSERT_EQ(f.lvwDetail->topLevelItem(r)->checkState(0), Qt::Checked);
        }
    }
    // Books the ticked rows: Yes to the booking, the count answers, then
    // the payout answer.
    void book(frmKasseReklamation &f, bool payout, std::vector<std::optional<QString>> counts = {})
    {
        // The list is replaced, not extended, so a payout answer left over from a stopped booking
        // cannot answer the first question of the next one.
        ui.ui().answers = {Answer::Yes, payout ? Answer::Yes : Answer::No};
        // One entry for each ticked row that asks for a count, in row order; nullopt stands for
        // Cancel. Rows with a count of 1 or less ask nothing and need no entry.
        ui.ui().inputAnswers = std::move(counts);
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    }
    // The return receipt's head, or an empty list.
    QVariantList returnHead()
    {
        // Newest first, so a test with several returns reads the last one.
        vtr::db::Recordset rs = db().openRecordset(
            QStringLiteral("SELECT * FROM Rechnung WHERE ZahlArt = 'RUECKGABE' ORDER BY RechnungID DESC"),
            vtr::db::RecordsetType::Snapshot);
        // Only a payout writes such a head, so an empty list also proves that no money was booked
        // out.
        if (rs.eof())
            return {};
        // Tests pick values by position: 0 is the negative total, 2 the positive amount handed to
        // the customer. New values belong at the end.
        return {rs.value(QStringLiteral("Betrag_Gesamt")).toDouble(), rs.value(QStringLiteral("Betrag_Gegeben")).toDouble(),
                rs.value(QStringLiteral("Betrag_Zurueck")).toDouble(), rs.text(QStringLiteral("Maschine")),
                rs.value(QStringLiteral("PersonalNummer")).toInt(), rs.value(QStringLiteral("KundenNummer")).toInt(),
                rs.text(QStringLiteral("Kunde")), rs.value(QStringLiteral("RueckgabeVonID")).toInt(),
                rs.value(QStringLiteral("Datum")).toDate() == QDate::currentDate()};
    }
    // Formats each line of all return receipts, for example "200 -1 x -1 @ 5.5 KASSE9 SN-7".
    // Without a serial number the text ends in a blank, which the expected strings must contain
    // too.
    QStringList returnLines()
    {
        QStringList out;
        vtr::db::Recordset rs = db().openRecordset(
            QStringLiteral("SELECT * FROM RechnungsDetail WHERE RechnungID IN (SELECT RechnungID FROM Rechnung WHERE "
                           "ZahlArt = 'RUECKGABE') ORDER BY RechnungID, ArtikelNummer"),
            vtr::db::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext())
            out << QStringLiteral("%1 %2 x %3 @ %4 %5 %6")
                       .arg(rs.text(QStringLiteral("ArtikelNummer")))
                       .arg(rs.value(QStringLiteral("Buchungs_Menge")).toDouble())
                       .arg(rs.value(QStringLiteral("Menge")).toDouble())
                       .arg(rs.value(QStringLiteral("VKPreis_Brutto")).toDouble())
                       .arg(rs.text(QStringLiteral("Maschine")), rs.text(QStringLiteral("SNNummer")));
        return out;
    }

    // Stands in for the till behind the dialog and notes drawer and print calls as text, in the
    // order they come.
    DocumentTestTill till;
    qint32 sale = 0;
};

TEST_F(ReklamationTest, ReceiptNumberFieldTakesDigitsAndSearchesOnEnter)
{
    frmKasseReklamation f(till);
    EXPECT_FALSE(f.cmdOK->isEnabled());
    // The letter and the blank are dropped while typing, so only the digits reach the search and
    // no message appears.
    searchNumber(f, QStringLiteral("x%1 ").arg(sale));
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_TRUE(f.txtSuchBegriff->text().isEmpty());
    EXPECT_EQ(column(f.lvwDetail, 0), (QStringList{QStringLiteral("100"), QStringLiteral("200")}));
    EXPECT_EQ(column(f.lvwDetail, 2), (QStringList{QString(), QStringLiteral("SN-7")}));
    EXPECT_EQ(column(f.lvwDetail, 3), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(column(f.lvwDetail, 5), (QStringList{QStringLiteral("10,00"), QStringLiteral("5,50")}));
    EXPECT_TRUE(f.cmdOK->isEnabled());
    // The first row is current after loading, so the keyboard can tick at once.
    EXPECT_EQ(f.lvwDetail->currentItem(), f.lvwDetail->topLevelItem(0));

    // A pasted text that is no number leaves the list bookable.
    f.txtSuchBegriff->setText(QStringLiteral("12a"));
    QTest::mouseClick(f.cmdSuche, Qt::LeftButton);
    ASSERT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Sie müssen eine gültige Belegnummer eingeben.")});
    // The refused text is removed, but the list from the earlier search stays and can still be
    // booked.
    EXPECT_TRUE(f.txtSuchBegriff->text().isEmpty());
    EXPECT_EQ(f.lvwDetail->topLevelItemCount(), 2);
    EXPECT_TRUE(f.cmdOK->isEnabled());
    // Beyond the range of a Long it is no valid number either.
    f.txtSuchBegriff->setText(QStringLiteral("99999999999"));
    QTest::mouseClick(f.cmdSuche, Qt::LeftButton);
    EXPECT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_EQ(f.lvwDetail->topLevelItemCount(), 2);

    // A number of no receipt: empty list, no booking, no message.
    searchNumber(f, QStringLiteral("999"));
    // Still the two messages from above: an unknown number is answered by the empty list alone.
    EXPECT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_EQ(f.lvwDetail->topLevelItemCount(), 0);
    EXPECT_FALSE(f.cmdOK->isEnabled());
}

TEST_F(ReklamationTest, QuantityColumnShowsCountTimesQuantityPerUnit)
{
    const qint32 id = addRechnung(QStringLiteral("BAR"), "KASSE1", 0, "");
    addLine(id, "1", "Eier", 2, 6, 1.2, "");
    addLine(id, "2", "Milch", 2, 1, 1, "");
    frmKasseReklamation f(till);
    searchNumber(f, QString::number(id));
    // Two bookings of 6 show as "2x 6"; with a quantity of 1 per booking the count stands alone.
    EXPECT_EQ(column(f.lvwDetail, 3), (QStringList{QStringLiteral("2x 6"), QStringLiteral("2")}));
}

TEST_F(ReklamationTest, WorkedExampleWithPayoutAndNoPrint)
{
    frmKasseReklamation f(till);
    searchNumber(f, QString::number(sale));
    tick(f, {0, 1});
    // 2 of "Kaffee" asks the count; Cancel returns both.
    book(f, true, {std::nullopt});
    // One question for two ticked rows: the Radio was sold once, so there is nothing to choose.
    ASSERT_EQ(ui.ui().inputs.size(), 1u);
    EXPECT_EQ(ui.ui().inputs[0].prompt, QStringLiteral("Geben Sie die Anzahl der Rückgabe für den Artikel: Kaffee ein."));
    EXPECT_EQ(ui.ui().inputs[0].title, QStringLiteral("Warenrückgabe..."));
    EXPECT_EQ(ui.ui().inputs[0].defaultText, QStringLiteral("2"));

    // 2 x 10,00 + 1 x 5,50 = 25,50. Till and cashier come from the session, the customer from the
    // sale, and the sale's number is kept as the origin.
    EXPECT_EQ(returnHead(), (QVariantList{-25.5, -25.5, 25.5, QStringLiteral("KASSE9"), 7, 42,
                                          QStringLiteral("Meier"), sale, true}));
    // Count and quantity are both stored negative while the price stays positive.
    EXPECT_EQ(returnLines(), (QStringList{QStringLiteral("100 -2 x -1 @ 10 KASSE9 "),
                                          QStringLiteral("200 -1 x -1 @ 5.5 KASSE9 SN-7")}));
    EXPECT_EQ(till.calls, QStringList{QStringLiteral("OpenKassenLade")});
    EXPECT_EQ(ui.ui().texts().last(), QStringLiteral("Der Artikel wurde zurück gebucht.\r\nZahlen Sie dem Kunden "
                                                     "einen Betrag in Höhe von 25,50 € aus."));
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKassePrintDlg")), 0);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(ReklamationTest, TheReturnReceiptShowsThePayoutAlone)
{
    // Change is printed on sales; a return has none and nothing discounted.
    G().ShowWechselgeldDialog = true;
    // From here on a real receipt is laid out and recorded, which needs the layouts installed in
    // the test folder.
    G().BonDrucker = QStringLiteral("Bondrucker");
    InstallVorlagen(folder);
    auto sink = std::make_unique<vtr::print::RecordingSink>();
    // The plain pointer is taken before ownership moves to the print system, since the unique_ptr
    // is empty afterwards.
    vtr::print::RecordingSink *recorder = sink.get();
    vtr::print::setPrintSink(std::move(sink));

    frmKasseReklamation f(till);
    searchNumber(f, QString::number(sale));
    tick(f, {1});
    book(f, true);
    // The booking question, the payout question and the closing notice.
    ASSERT_EQ(ui.ui().messages.size(), 3u);
    EXPECT_EQ(ui.ui().messages[1].text,
              QStringLiteral("Möchten Sie eine Barauszahlung in Höhe von 5,50 € aus dem Kassenbestand vornehmen?"));
    const qint32 id = db().scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt();

    vtr::print::PrintSurface surface;
    vtr::proplist::PropertyList layout;
    // The dialog only told the test till to print, if at all; the receipt itself is produced here
    // from the stored return.
    Print_BON(db(), id, surface, layout, ReceiptSettings::fromGlobalData(), nullptr);
    ASSERT_EQ(recorder->jobs.size(), 1u);
    // The texts are copied out before the sink is reset below; `recorder` must not be used after
    // that.
    const QStringList t = recorder->jobs[0].document.texts();
    vtr::print::setPrintSink(nullptr);
    // Positions are counted from this column heading, so whatever is printed above the table does
    // not matter.
    const qsizetype table = t.indexOf(QStringLiteral("G-Preis"));
    ASSERT_GE(table, 0);
    EXPECT_EQ(t.mid(table + 1, 9),
              (QStringList{QStringLiteral("-1"), QStringLiteral("Radio"), QStringLiteral("SN: SN-7"), QStringLiteral("19,0"),
                           QStringLiteral("-5,50 €"), QStringLiteral("Summe"), QStringLiteral("-5,50 €"),
                           QStringLiteral("RUECKGABE "), QStringLiteral("-5,50 €")}));
    EXPECT_TRUE(t.value(table + 10).startsWith(QStringLiteral("Enthaltene"))); // next come the tax rows
    EXPECT_FALSE(t.contains(QStringLiteral("Rückgeld")));
    EXPECT_FALSE(t.contains(QStringLiteral("Rabattinfo")));
    // The tax row adds up to the payout: tax + net = gross.
    const qsizetype rate = t.indexOf(QStringLiteral("19,0 %"));
    ASSERT_GE(rate, 0);
    const auto amount = [&](qsizetype i) {
        // A text that is no number counts as 0, which makes the sum below fail. Comparing as
        // Currency keeps rounding noise of doubles out.
        return vtr::Currency::fromDouble(vtr::text::parseGermanNumber(t.value(i)).value_or(0));
    };
    EXPECT_EQ(amount(rate + 1) + amount(rate + 2), vtr::Currency::fromDouble(-5.5));
    EXPECT_EQ(t.value(rate + 3), QStringLiteral("Netto"));
    // With a single tax rate the net total equals the net amount of its row.
    EXPECT_EQ(amount(rate + 4), amount(rate + 2));
}

// The refund is the sum of the returned lines' printed amounts: each line
// rounded as the receipt printed it, then added (0,17 + 0,17, not the
// 0,3333 of the unrounded lines, nor that rounded).
TEST_F(ReklamationTest, RefundAddsTheLinesAsTheReceiptPrintedThem)
{
    const qint32 id = addRechnung(QStringLiteral("BAR"), "KASSE1", 0, "");
    // 0,5 x 0,3333 = 0,16665, which is printed as 0,17; two such lines give 0,34.
    addLine(id, "1", "Schraube", 0.5, 1, 0.3333, "");
    addLine(id, "2", "Mutter", 0.5, 1, 0.3333, "");
    frmKasseReklamation f(till);
    searchNumber(f, QString::number(id));
    tick(f, {0, 1});
    book(f, true);
    EXPECT_TRUE(ui.ui().inputs.empty()); // counts of 1 or less come back whole
    EXPECT_EQ(vtr::Currency::fromDouble(returnHead().value(2).toDouble()), vtr::Currency::fromDouble(0.34));
    EXPECT_EQ(ui.ui().texts().last(), QStringLiteral("Der Artikel wurde zurück gebucht.\r\nZahlen Sie dem Kunden "
                                                     "einen Betrag in Höhe von 0,34 € aus."));
}

// With four price decimals and RoundDecimal on, 3 x 1,9990 less 10 % is
// charged at 1,7991 and printed as 5,40 (5,3973 unrounded): the question,
// the notice, the stored return and its receipt all say 5,40.
TEST_F(ReklamationTest, RefundAtFourPriceDecimalsPaysOutThePrintedAmount)
{
    GlobalData &g = G();
    // These settings have to be in place before the price is discounted and the dialog opened, as
    // both work with four decimals.
    g.DecimalStellen = 4;
    g.VKPreisFormat = QStringLiteral("###0.0000");
    g.RoundDecimal = true;
    g.BonDrucker = QStringLiteral("Bondrucker");
    InstallVorlagen(folder);
    const qint32 id = addRechnung(QStringLiteral("BAR"), "KASSE1", 0, "");
    // The line stores the price after the discount: 1,9990 less 10 % is 1,7991, and 3 x 1,7991 =
    // 5,3973.
    addLine(id, "3", "Stift", 3, 1, vtr::DiscountedPrice(vtr::Currency::fromDouble(1.999), 10, 4).toDouble(), "");

    frmKasseReklamation f(till);
    searchNumber(f, QString::number(id));
    tick(f, {0});
    // Cancel at the count question returns all 3.
    book(f, true, {std::nullopt});
    ASSERT_EQ(ui.ui().messages.size(), 3u);
    EXPECT_EQ(ui.ui().messages[1].text,
              QStringLiteral("Möchten Sie eine Barauszahlung in Höhe von 5,40 € aus dem Kassenbestand vornehmen?"));
    EXPECT_EQ(ui.ui().messages[2].text, QStringLiteral("Der Artikel wurde zurück gebucht.\r\nZahlen Sie dem Kunden "
                                                       "einen Betrag in Höhe von 5,40 € aus."));
    const QVariantList head = returnHead();
    // Compared as Currency, since 5,40 has no exact double. The total is negative, the payout
    // positive.
    EXPECT_EQ(vtr::Currency::fromDouble(head.value(0).toDouble()), vtr::Currency::fromDouble(-5.40));
    EXPECT_EQ(vtr::Currency::fromDouble(head.value(2).toDouble()), vtr::Currency::fromDouble(5.40));

    auto sink = std::make_unique<vtr::print::RecordingSink>();
    vtr::print::RecordingSink *recorder = sink.get();
    vtr::print::setPrintSink(std::move(sink));
    vtr::print::PrintSurface surface;
    vtr::proplist::PropertyList layout;
    // The newest receipt is the return just booked.
    Print_BON(db(), db().scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt(), surface, layout,
              ReceiptSettings::fromGlobalData(), nullptr);
    ASSERT_EQ(recorder->jobs.size(), 1u);
    const QStringList t = recorder->jobs[0].document.texts();
    vtr::print::setPrintSink(nullptr);
    const qsizetype table = t.indexOf(QStringLiteral("G-Preis"));
    ASSERT_GE(table, 0);
    // The printed line and the printed total are the payout.
    EXPECT_EQ(t.mid(table + 1, 6), (QStringList{QStringLiteral("-3"), QStringLiteral("Stift"), QStringLiteral("19,0"),
                                                QStringLiteral("-5,40 €"), QStringLiteral("Summe"),
                                                QStringLiteral("-5,40 €")}));
}

// Runs every kind of answer to the count question against one sale. Empty and Cancel both mean the
// whole count, 0 is a valid answer that still writes a return, and a refused answer writes
// nothing. "1,5" is one and a half, while "1.5" is refused, because the point is no decimal sign
// here.
TEST_F(ReklamationTest, CountRule)
{
    const struct {
        double booked;
        std::optional<QString> answer; // nullopt: Cancel
        bool asked;
        double returned; // -1: nothing written
        // Text and title are set only for refused answers and read only in that branch.
        const char *message;
        const char *title = nullptr;
    } cases[] = {
        {1, std::nullopt, false, 1, nullptr},
        {3, std::nullopt, true, 3, nullptr},
        {3, QString(), true, 3, nullptr},
        {3, QStringLiteral("2"), true, 2, nullptr},
        {3, QStringLiteral("1,5"), true, 1.5, nullptr},
        {3, QStringLiteral("0"), true, 0, nullptr},
        {3, QStringLiteral("4"), true, -1, "Sie können nicht mehr Artikel zurückbuchen, als tatsächlich gebucht wurden.",
         "VTRNTLRA40"},
        {3, QStringLiteral("-1"), true, -1, "Sie müssen eine gültige Anzahl eingeben.", "Systemmeldung..."},
        // What the till cannot read as a German number is refused, not
        // taken for the whole line.
        {3, QStringLiteral("abc"), true, -1, "Sie müssen eine gültige Anzahl eingeben.", "Systemmeldung..."},
        {3, QStringLiteral("1.5"), true, -1, "Sie müssen eine gültige Anzahl eingeben.", "Systemmeldung..."},
        {3, QStringLiteral("1,5.0"), true, -1, "Sie müssen eine gültige Anzahl eingeben.", "Systemmeldung..."},
        {3, QStringLiteral("zwei"), true, -1, "Sie müssen eine gültige Anzahl eingeben.", "Systemmeldung..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("<Cancel>")).toStdString() + " of " + std::to_string(c.booked));
        // All cases share one fixture, so receipts, returns and stock of the case before are
        // cleared away and only the sale is left.
        db().execute(QStringLiteral("DELETE FROM RechnungsDetail WHERE RechnungID <> ?"), {sale});
        db().execute(QStringLiteral("DELETE FROM Rechnung WHERE RechnungID <> ?"), {sale});
        db().execute(QStringLiteral("DELETE FROM Rueckgaben")); // every case returns from the whole sale
        db().execute(QStringLiteral("UPDATE Artikel SET IstBestand = 5"));
        // Gives the sale's Kaffee line the count this case starts from, before the dialog loads
        // it.
        db().execute(QStringLiteral("UPDATE RechnungsDetail SET Buchungs_Menge = ? WHERE ArtikelNummer = '100'"),
                     {c.booked});
        ui.ui().messages.clear();
        ui.ui().inputs.clear();
        frmKasseReklamation f(till);
        searchNumber(f, QString::number(sale));
        tick(f, {0});
        book(f, true, {c.answer});
        // A count of 1 is returned without asking.
        EXPECT_EQ(ui.ui().inputs.size(), c.asked ? 1u : 0u);
        if (c.returned < 0) {
            ASSERT_EQ(ui.ui().messages.size(), 2u); // the booking question, then the refusal
            EXPECT_EQ(ui.ui().messages[1].text, QString::fromUtf8(c.message));
            EXPECT_EQ(ui.ui().messages[1].icon, vtr::ui::Icon::Information);
            EXPECT_EQ(ui.ui().messages[1].title, QString::fromLatin1(c.title));
            EXPECT_TRUE(returnHead().isEmpty());
            EXPECT_EQ(stock("100"), 5);
            // A refusal leaves the dialog unaccepted, so the cashier can try again.
            EXPECT_EQ(f.result(), QDialog::Rejected);
        } else {
            EXPECT_EQ(returnLines(), QStringList{QStringLiteral("100 %1 x -1 @ 10 KASSE9 ").arg(-c.returned)});
            // The payout follows the answer: 1,5 pays 15,00 and raises the stock from 5 to 6,5; 0
            // pays nothing.
            EXPECT_EQ(returnHead().value(2).toDouble(), 10 * c.returned);
            EXPECT_EQ(stock("100"), 5 + c.returned);
        }
    }
}

// Answering No to the payout still books the return, but no receipt is written and the drawer
// stays shut.
TEST_F(ReklamationTest, WithoutPayoutOnlyStockAndSerialNumbersChange)
{
    frmKasseReklamation f(till);
    searchNumber(f, QString::number(sale));
    tick(f, {0, 1});
    // The 1 answers for Kaffee, of which 2 were sold; Radio asks nothing.
    book(f, false, {QStringLiteral("1")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Rechnung")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail")), 2);
    EXPECT_EQ(stock("100"), 6); // keeps stock
    EXPECT_EQ(stock("200"), 5); // keeps none
    // The serial number is free to be sold again: its receipt is 0 and its sale date empty.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ArtikelSerienNummern WHERE RechnungID = 0 AND VKDatum = ''")),
              1);
    EXPECT_TRUE(till.calls.isEmpty());
    EXPECT_EQ(ui.ui().texts().last(), QStringLiteral("Die Artikel wurden zurück gebucht und die Lagerbestände, "
                                                     "sowie Seriennummern wurden aktualisiert."));
}

TEST_F(ReklamationTest, PayoutAsksThePrintTargetInEveryModeButNone)
{
    // The mode only decides whether the dialog appears; the button pressed in it decides what is
    // printed. The last case shows the difference: mode 3 with the receipt button prints a
    // receipt. A null `printed` means no print call.
    const struct {
        int mode;
        const char *button;
        const char *printed;
    } cases[] = {
        {1, "cmdBon", "Print_BON:%1"},
        {2, "cmdA5", "Print_Formular:%1:Quittung.pld:0"},
        {3, "cmdNone", nullptr},
        {3, "cmdBon", "Print_BON:%1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        db().execute(QStringLiteral("DELETE FROM RechnungsDetail WHERE RechnungID <> ?"), {sale});
        db().execute(QStringLiteral("DELETE FROM Rechnung WHERE RechnungID <> ?"), {sale});
        db().execute(QStringLiteral("DELETE FROM Rueckgaben")); // every case returns from the whole sale
        vtr::ui::ModalScriptGuard modal;
        const QString name = QString::fromLatin1(c.button);
        // The name is captured by value and the button looked up in the dialog that is running,
        // which does not exist yet at this point.
        modal.on(QStringLiteral("frmKassePrintDlg"), [name](QDialog &d) {
            QTest::mouseClick(d.findChild<QPushButton *>(name), Qt::LeftButton);
        });
        G().DruckModus = c.mode;
        G().PrintDirectIO = true; // returns never print directly
        till.calls.clear();
        frmKasseReklamation f(till);
        searchNumber(f, QString::number(sale));
        // The Radio was sold once, so no count question gets between the scripted answers.
        tick(f, {1});
        book(f, true);
        const qint32 id = db().scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt();
        // The drawer comes first, so the cashier can pay while the receipt prints.
        QStringList expected{QStringLiteral("OpenKassenLade")};
        if (c.printed)
            expected << QString::fromLatin1(c.printed).arg(id);
        EXPECT_EQ(till.calls, expected);
        EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKassePrintDlg")), 1);
        // The dialog writes its choice into DruckModus, but the till's setting has to survive the
        // return: after mode 3 and the receipt button it is 3 again, not 1.
        EXPECT_EQ(G().DruckModus, c.mode);
        EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
    }
}

// On the file and on a server database.
using ReklamationOn = OnBothBackends<ReklamationTest>;
// Each TEST_P of this suite runs twice, once for each value of the Bool parameter.
INSTANTIATE_TEST_SUITE_P(Backends, ReklamationOn, ::testing::Bool(), vtr::test::BackendName);

TEST_P(ReklamationOn, FailureInTheMiddleLeavesEverythingAsItWas)
{
    // The condition on the negative count lets the sale's own lines pass and hits only the return
    // line of the second article.
    failOn(QStringLiteral("INSERT"), QStringLiteral("RechnungsDetail"), QStringLiteral("disk fault"),
           QStringLiteral("NEW.ArtikelNummer = '200' AND NEW.Buchungs_Menge < 0"));
    frmKasseReklamation f(till);
    searchNumber(f, QString::number(sale));
    tick(f, {0, 1});
    book(f, true, {std::nullopt});
    EXPECT_EQ(ui.ui().messages.back().title, QStringLiteral("Unerwarteter Fehler..."));
    // Nothing of the return may remain: no head, no line for Kaffee, no stock change, and the
    // serial number still tied to the sale.
    EXPECT_TRUE(returnHead().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail")), 2);
    EXPECT_EQ(stock("100"), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ArtikelSerienNummern WHERE RechnungID = ?"), {sale}), 1);
    // The drawer must open only after the booking has held, or money could be paid out for a
    // return that does not exist.
    EXPECT_TRUE(till.calls.isEmpty());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(f.lvwDetail->topLevelItemCount(), 2);
}

// A return without payout counts like one with payout, also when another
// PC (a second connection) books it: the sale of 2 x 10,00 comes back once.
TEST_P(ReklamationOn, EveryReturnCountsAgainstTheSaleAtEveryTill)
{
    // A separate connection, so what it books reaches this till only through the database.
    vtr::db::Database otherPc = this->otherPc();
    {
        // The other PC takes one "Kaffee" back without paying out.
        Reklamation other(otherPc, 2);
        ASSERT_EQ(other.SucheBeleg(sale), Reklamation::Suche::Geladen);
        ASSERT_EQ(other.Positionen().at(0).ArtikelNummer, QStringLiteral("100"));
        // Position 0 with a count of 1, no payout, booked by till KASSE2 and cashier 3.
        EXPECT_EQ(other.Zurueckbuchen({{0, 1}}, false, QStringLiteral("KASSE2"), 3), 0);
    }
    EXPECT_EQ(stock("100"), 6);
    frmKasseReklamation f(till);
    searchNumber(f, QString::number(sale));
    // 2 sold less the 1 taken back elsewhere leaves 1; the Radio is untouched.
    EXPECT_EQ(column(f.lvwDetail, 3), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    tick(f, {0});
    book(f, false);
    EXPECT_TRUE(ui.ui().inputs.empty()); // one left: no count question
    EXPECT_EQ(stock("100"), 7);

    frmKasseReklamation g(till);
    searchNumber(g, QString::number(sale));
    // Kaffee has been returned completely, so its line is no longer offered.
    EXPECT_EQ(column(g.lvwDetail, 0), QStringList{QStringLiteral("200")});
    // While this till shows the radio, the other PC takes it back.
    {
        Reklamation other(otherPc, 2);
        ASSERT_EQ(other.SucheBeleg(sale), Reklamation::Suche::Geladen);
        // Position 0 now means the Radio, because positions count only the lines still open.
        other.Zurueckbuchen({{0, 1}}, false, QStringLiteral("KASSE2"), 3);
    }
    ui.ui().messages.clear();
    tick(g, {0});
    book(g, true);
    // The list in `g` is out of date by now, so the booking has to check the count against the
    // database again, not against what was loaded.
    EXPECT_EQ(ui.ui().messages.back().text,
              QStringLiteral("Sie können nicht mehr Artikel zurückbuchen, als tatsächlich gebucht wurden."));
    EXPECT_TRUE(returnHead().isEmpty()); // nothing paid out
    EXPECT_TRUE(till.calls.isEmpty());   // no drawer
    // The refusal also clears the outdated list.
    EXPECT_EQ(g.lvwDetail->topLevelItemCount(), 0);

    frmKasseReklamation h(till);
    ui.ui().messages.clear();
    searchNumber(h, QString::number(sale));
    EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Aktion nicht möglich. Die Artikel dieses Belegs wurden "
                                                          "bereits vollständig zurückgebucht.")});
    EXPECT_EQ(stock("100"), 7);
    // Kaffee at the other PC, Kaffee at this till and the Radio at the other PC; the refused
    // attempt left no entry.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Rueckgaben WHERE RechnungID = ?"), {sale}), 3);
}

TEST_F(ReklamationTest, ASaleIsRefundedOnlyOnceAndAStoppedBookingKeepsItsLimits)
{
    // Gives both lines more than one piece, so that each asks for its count.
    db().execute(QStringLiteral("UPDATE RechnungsDetail SET Buchungs_Menge = 3 WHERE ArtikelNummer = '200'"));
    {
        frmKasseReklamation f(till);
        searchNumber(f, QString::number(sale));
        tick(f, {0, 1});
        // 1 of 2 accepted, then 4 of 3 stops the booking.
        book(f, true, {QStringLiteral("1"), QStringLiteral("4")});
        // The first row's count was accepted, yet nothing of it was written: all answers have to
        // be valid before the booking starts.
        EXPECT_TRUE(returnHead().isEmpty());
        // The next attempt proposes the booked counts again.
        ui.ui().inputs.clear();
        // The ticks survive the stopped booking, so the rows are not ticked again.
        book(f, true, {QStringLiteral("1"), QStringLiteral("2")});
        ASSERT_EQ(ui.ui().inputs.size(), 2u);
        // The sold counts 2 and 3, not the 1 accepted in the stopped attempt.
        EXPECT_EQ(ui.ui().inputs[0].defaultText, QStringLiteral("2"));
        EXPECT_EQ(ui.ui().inputs[1].defaultText, QStringLiteral("3"));
        // 1 x 10,00 + 2 x 5,50 = 21,00.
        EXPECT_EQ(returnHead().value(2).toDouble(), 10 + 2 * 5.5);
    }
    // What is left: 1 Kaffee, 1 Radio; returning it empties the receipt.
    {
        frmKasseReklamation f(till);
        searchNumber(f, QString::number(sale));
        EXPECT_EQ(column(f.lvwDetail, 3), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
        tick(f, {0, 1});
        book(f, true);
        // 10,00 + 5,50. Two returns exist by now, and the newest is read.
        EXPECT_EQ(returnHead().value(2).toDouble(), 15.5);
    }
    frmKasseReklamation f(till);
    ui.ui().messages.clear();
    searchNumber(f, QString::number(sale));
    EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Aktion nicht möglich. Die Artikel dieses Belegs wurden "
                                                          "bereits vollständig zurückgebucht.")});
    EXPECT_EQ(f.lvwDetail->topLevelItemCount(), 0);
    // 5 and the two Kaffee that came back one by one; the Radio keeps no stock.
    EXPECT_EQ(stock("100"), 7);
}

TEST_F(ReklamationTest, AReturnReceiptIsRefusedInBothSearches)
{
    frmKasseReklamation f(till);
    searchNumber(f, QString::number(sale));
    tick(f, {1});
    book(f, true);
    // The return receipt is the newest one.
    const qint32 rueckgabe = db().scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt();

    frmKasseReklamation g(till);
    ui.ui().messages.clear();
    searchNumber(g, QString::number(rueckgabe));
    EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Aktion nicht möglich. Dieser Beleg wurde bereits zurückgebucht.")});
    EXPECT_EQ(g.lvwDetail->topLevelItemCount(), 0);

    // Only the return receipt carries this serial number now.
    db().execute(QStringLiteral("UPDATE RechnungsDetail SET SNNummer = 'SN-R' WHERE RechnungID = ?"), {rueckgabe});
    // A number is left in the other field to show that the serial number search empties it.
    g.txtSuchBegriff->setText(QStringLiteral("5"));
    g.txtSerienNummer->setText(QStringLiteral("SN-R"));
    QTest::keyClick(g.txtSerienNummer, Qt::Key_Return);
    EXPECT_EQ(ui.ui().messages.size(), 2u);
    // Both searches refuse with the same text.
    EXPECT_EQ(ui.ui().messages[1].text, ui.ui().messages[0].text);
    EXPECT_TRUE(g.txtSuchBegriff->text().isEmpty());
    EXPECT_EQ(g.txtSerienNummer->text(), QStringLiteral("SN-R"));
}

TEST_F(ReklamationTest, SerialNumberSearch)
{
    // Sold, returned and sold again: the second sale loads.
    frmKasseReklamation first(till);
    searchNumber(first, QString::number(sale));
    tick(first, {1});
    book(first, true);
    // SN-7 now stands on three receipts: the first sale, its return and this one. The search has
    // to reach this newest sale, although the return before it would be refused.
    const qint32 again = addRechnung(QStringLiteral("BAR"), "KASSE2", 0, "");
    addLine(again, "300", "Kabel", 1, 1, 2, "");
    addLine(again, "200", "Radio", 1, 1, 5.5, "SN-7");
    ui.ui().messages.clear();

    frmKasseReklamation f(till);
    f.txtSerienNummer->setFocus();
    QTest::keyClicks(f.txtSerienNummer, QStringLiteral("SN-7"));
    QTest::keyClick(f.txtSerienNummer, Qt::Key_Return);
    EXPECT_TRUE(ui.ui().messages.empty());
    // The lines are ordered by article number, not by entry: 300 was added first.
    EXPECT_EQ(column(f.lvwDetail, 0), (QStringList{QStringLiteral("200"), QStringLiteral("300")}));
    // Here the matching row is also the first one, so the next search adds a line that sorts
    // before it.
    EXPECT_EQ(f.lvwDetail->currentItem(), f.lvwDetail->topLevelItem(0));
    EXPECT_TRUE(f.lvwDetail->topLevelItem(0)->isSelected());
    EXPECT_EQ(f.txtSerienNummer->text(), QStringLiteral("SN-7"));
    EXPECT_TRUE(f.cmdOK->isEnabled());

    // Another letter case finds the receipt but selects by no row: the first.
    addLine(again, "050", "Antenne", 1, 1, 1, "");
    f.txtSerienNummer->setText(QStringLiteral("sn-7"));
    QTest::mouseClick(f.cmdSearchSerienNummer, Qt::LeftButton);
    ASSERT_EQ(f.lvwDetail->topLevelItemCount(), 3);
    // The Radio is now in row 1, but without an exact match the first row is selected.
    EXPECT_EQ(f.lvwDetail->selectedItems(), QList<QTreeWidgetItem *>{f.lvwDetail->topLevelItem(0)});
    EXPECT_EQ(f.lvwDetail->topLevelItem(0)->text(0), QStringLiteral("050"));

    // Blanks only are refused; a blank at the end is searched with it.
    f.txtSerienNummer->setText(QStringLiteral("   "));
    QTest::mouseClick(f.cmdSearchSerienNummer, Qt::LeftButton);
    EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Sie müssen eine Seriennummer eingeben.")});
    // Refused input leaves the loaded receipt alone, unlike the search without a result below,
    // which empties list and field.
    EXPECT_EQ(f.lvwDetail->topLevelItemCount(), 3);
    f.txtSerienNummer->setText(QStringLiteral("SN-7 "));
    QTest::mouseClick(f.cmdSearchSerienNummer, Qt::LeftButton);
    EXPECT_EQ(ui.ui().texts().last(), QStringLiteral("Es wurde keine Buchung mit dieser Seriennummmer gefunden."));
    EXPECT_TRUE(f.txtSerienNummer->text().isEmpty());
    EXPECT_EQ(f.lvwDetail->topLevelItemCount(), 0);
}

TEST_F(ReklamationTest, TheTillOpensItWithTheRightAndItsSwitch)
{
    allSwitches(true);
    // The switches alone are not enough; the cashier's right is set as well.
    G().SitzungRecord.R_RechnungEdit = true;
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    vtr::ui::ModalScriptGuard modal;
    modal.on(QStringLiteral("frmKasseReklamation"), [&](QDialog &d) {
        EXPECT_EQ(d.parentWidget(), &kasse);
        auto &f = static_cast<frmKasseReklamation &>(d);
        // Without an active window Qt reports no focus widget at all, so null is accepted; any
        // other widget than the number field is a failure.
        EXPECT_EQ(QApplication::focusWidget() == nullptr || QApplication::focusWidget() == f.txtSuchBegriff, true);
    });
    kasse.ShowReklamation();
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseReklamation")), 1);
    // The right stays set, so it is the switch alone that keeps the dialog from opening again and
    // the count at 1.
    G().Warenrueckgabe = false;
    kasse.ShowReklamation();
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseReklamation")), 1);
}

TEST_F(ReklamationTest, Review)
{
    frmKasseReklamation f(till);
    searchNumber(f, QString::number(sale));
    // Set directly, as the picture only needs one ticked row and not the key handling.
    f.lvwDetail->topLevelItem(1)->setCheckState(0, Qt::Checked);
    f.adjustSize();
    const QImage picture = f.grab().toImage();
    // The picture is meant for viewing; the test itself only checks that it could be saved and is
    // wider than 600 pixels.
    ASSERT_TRUE(picture.save(vtr::test::reviewDir() + QStringLiteral("/documents_reklamation.png")));
    EXPECT_GT(picture.width(), 600);
}

} // namespace
