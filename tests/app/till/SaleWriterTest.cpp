// The till's document writers on a fresh shop database: sale, offer and
// delivery note, their lines, stock and serial numbers, failures and two
// tills writing at once.
#include "app/core/GlobalData.h"
#include "tests/support/ScriptedUi.h"
#include "app/till/sale/SaleWriter.h"
#include "platform/base/AppError.h"
#include "platform/db/JetSql.h"
#include "platform/ui/Messages.h"
#include "tests/app/ShopCopyFixture.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

using vtr::Currency;
using vtr::db::Database;
using vtr::db::Recordset;
using vtr::db::RecordsetType;

namespace {

const QString Till = QStringLiteral("KASSE1");
const QString OtherTill = QStringLiteral("KASSE2");
// The fixed time the clock returns during a test, so stored dates and times can be compared
// exactly. Its one-digit day, month, minute and second also show whether a text date is padded, as
// in 05.03.2026.
const QDateTime Now(QDate(2026, 3, 5), QTime(14, 3, 9));

Currency money(double v) { return Currency::fromDouble(v); }

// One open-order position as the till books it.
struct Pos {
    // The two prices end up in different columns of a receipt line: vkPreis becomes VKPreisOrg,
    // vkPreisRabatt becomes VKPreis_Brutto and is the one the net price and the totals are worked
    // out from. Set both when a test looks at prices, since each defaults to 1 on its own.
    QString nummer{};
    double anzahl = 1;
    double menge = 1;
    double vkPreis = 1;
    double vkPreisRabatt = 1;
    double steuer = 19;
    QString sn{};
    QString zusatz1{};
    QString zusatz2{};
    // Differs from the PersonalID 3 in input(), so a test can tell who booked a position from who
    // settles it.
    qint32 personal = 7;
};

class SaleWriterTest : public shoptest::ShopCopyFixture {
protected:
    // Made on the day the suite runs.
    static void SetUpTestSuite() { makeTemplate({}); }

    // The copy alone: the writers read no layouts.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(copyTemplate());
        // The clock and the global data are shared by the whole process, so both are set here
        // before each test and put back in TearDown.
        vtr::db::setClock([] { return Now; });
        resetGlobalData();
    }
    void TearDown() override
    {
        vtr::db::setClock({});
        resetGlobalData();
    }

    // With lagerAktiv false the article exists but its stock is not kept: a sale must leave
    // IstBestand as it is.
    void addArticle(const QString &nummer, double istBestand, bool lagerAktiv = true)
    {
        db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, Name, LagerAktiv, IstBestand, SollBestand) "
                                  "VALUES (?, ?, ?, ?, 0)"),
                   {nummer, QStringLiteral("Artikel ") + nummer, lagerAktiv, istBestand});
    }
    void addSupplierLink(const QString &nummer, const QString &bestellNummer)
    {
        db.execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer) "
                                  "VALUES (?, 1, ?)"),
                   {nummer, bestellNummer});
    }
    // RechnungID 0 together with an empty VKDatum is the unsold state; the tests look at these two
    // columns to see whether a sale has marked the number.
    void addSerial(const QString &nummer, const QString &sn)
    {
        db.execute(QStringLiteral("INSERT INTO ArtikelSerienNummern (ArtikelNummer, SNNummer, RechnungID, VKDatum, "
                                  "EKDatum) VALUES (?, ?, 0, '', '01.02.2026')"),
                   {nummer, sn});
    }
    // Adds one open position to the order of a till. No date or time is passed, so a booking time
    // can only come from the clock at the moment of the insert. A thread with its own connection
    // passes it in on; otherwise the fixture's db is used.
    void book(const Pos &p, const QString &maschine = Till, Database *on = nullptr)
    {
        (on ? *on : db).execute(QStringLiteral("INSERT INTO Bestellung (Maschine, KundenNummer, PersonalNummer, ArtikelNummer, "
                                  "ArtikelName, Buchungs_Menge, Menge, Einheit, EKPreis, VKPreis, VKPreis_Rabatt, "
                                  "SteuerSatz, IsRabatt, SNNummer, WarenGruppe, LangText, Zusatz1, Zusatz2, PreisInfo) "
                                  "VALUES (?, 0, ?, ?, ?, ?, ?, 'Stück', ?, ?, ?, ?, True, ?, 'Waren', '', ?, ?, '')"),
                   {maschine, p.personal, p.nummer, QStringLiteral("Name ") + p.nummer, p.anzahl, p.menge,
                    vtr::db::currencyValue(money(0.5)), vtr::db::currencyValue(money(p.vkPreis)),
                    vtr::db::currencyValue(money(p.vkPreisRabatt)), p.steuer, p.sn, p.zusatz1, p.zusatz2});
    }

    double stock(const QString &nummer)
    {
        return db.scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = ?"), {nummer}).toDouble();
    }
    // The table name is joined into the SQL because a name cannot be bound as a parameter, so pass
    // fixed names only.
    int count(const QString &table)
    {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    Recordset rows(const QString &sql, const QVariantList &params = {})
    {
        return db.openRecordset(sql, RecordsetType::Snapshot, params);
    }

    // The payment is a fixed 10.00 whatever the order is worth. Sales of other totals still go
    // through because CheckPaidTotal is not set here; a test of that check must set both the flag
    // and the amount. Customer 0 is the walk-in customer, which offers and delivery notes refuse.
    DocumentWriterInput input(qint32 kundenId = 0)
    {
        DocumentWriterInput in;
        in.db = db;
        in.Maschine = Till;
        in.PersonalID = 3;
        in.KundenID = kundenId;
        in.Kunde = kundenId == 0 ? QStringLiteral("Standardkunde") : QStringLiteral("Müller");
        in.Zahlung.ZahlArt = QStringLiteral("BAR");
        in.Zahlung.Betrag_Gesamt = money(10);
        in.Zahlung.Betrag_Gegeben = money(20);
        in.Zahlung.Betrag_Zurueck = money(10);
        return in;
    }

    // A database fault on the line of article "C": the third of the
    // three-line orders below, after two lines and their stock are written.
    void failOnLineOf(const QString &lineTable)
    {
        // The trigger aborts the insert inside the database, so the writer meets a real SQL error
        // halfway through its work. The trigger has a fixed name: drop it before calling this
        // again, or the second CREATE fails.
        db.execute(QStringLiteral("CREATE TRIGGER fault BEFORE INSERT ON %1 WHEN NEW.ArtikelNummer = 'C' "
                                  "BEGIN SELECT RAISE(ABORT, 'disk fault'); END")
                       .arg(lineTable));
    }

    void bookThree()
    {
        addArticle("A", 10);
        addArticle("B", 10);
        addArticle("C", 10);
        bookThreePositions();
    }
    // Kept apart from the articles so that a test can book the same order again after a sale has
    // used it up, without inserting the articles twice. The order is worth 2 x 2.00 + 1 x 1.07 + 3
    // x 4.00 = 17.07; the menge of 0.5 on C affects stock but not the price.
    void bookThreePositions()
    {
        book({.nummer = "A", .anzahl = 2, .vkPreis = 2.5, .vkPreisRabatt = 2, .steuer = 19, .personal = 7});
        book({.nummer = "B", .anzahl = 1, .vkPreis = 1.07, .vkPreisRabatt = 1.07, .steuer = 7, .personal = 8});
        book({.nummer = "C", .anzahl = 3, .menge = 0.5, .vkPreis = 4, .vkPreisRabatt = 4, .steuer = 0});
    }

    // Records message boxes instead of showing them, so a test can check their text and number,
    // and an unexpected one does not wait for a click.
    vtr::ui::ScriptedUiGuard ui;
};

TEST_F(SaleWriterTest, SaleWritesHeadAndLinesInBookingOrder)
{
    bookThree();
    book({.nummer = "A", .anzahl = 5}, OtherTill); // another till's order stays out
    DocumentWriterInput in = input(12);
    in.Zahlung.ZahlArt = QStringLiteral("KARTE");
    in.Zahlung.KartenTyp = QStringLiteral("VISA");

    // A positive result is the new RechnungID. The other tests show the two other outcomes: 0
    // after an error and -1 when the customer is refused.
    const qint32 id = WriteRechnung(in);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(ui.ui().messages.empty());

    Recordset head = rows(QStringLiteral("SELECT * FROM Rechnung"));
    ASSERT_EQ(head.recordCount(), 1);
    EXPECT_EQ(head.value("RechnungID").toInt(), id);
    EXPECT_EQ(head.text("Maschine"), Till);
    EXPECT_EQ(head.value("Datum").toDate(), Now.date());
    EXPECT_EQ(head.value("Zeit").toTime(), Now.time());
    // The head carries the person who settles, from the input; the lines below keep the person who
    // booked each position.
    EXPECT_EQ(head.value("PersonalNummer").toInt(), 3);
    EXPECT_EQ(head.value("KundenNummer").toInt(), 12);
    EXPECT_EQ(head.text("Kunde"), "Müller");
    EXPECT_EQ(head.text("ZahlArt"), "KARTE");
    EXPECT_EQ(head.currency("Betrag_Gesamt"), money(10));
    EXPECT_EQ(head.currency("Betrag_Gegeben"), money(20));
    EXPECT_EQ(head.currency("Betrag_Zurueck"), money(10));
    EXPECT_EQ(head.text("KartenTyp"), "VISA");
    EXPECT_EQ(head.value("Abschluss").toBool(), false);
    EXPECT_EQ(head.value("AbschlussID").toInt(), 0);

    // rowid follows the order of insertion, so this reads the lines in the order the writer stored
    // them.
    Recordset line = rows(QStringLiteral("SELECT * FROM RechnungsDetail ORDER BY rowid"));
    ASSERT_EQ(line.recordCount(), 3);
    const QStringList numbers{"A", "B", "C"};
    for (int i = 0; i < 3; ++i, line.moveNext()) {
        SCOPED_TRACE(i);
        EXPECT_EQ(line.value("RechnungID").toInt(), id);
        EXPECT_EQ(line.text("ArtikelNummer"), numbers[i]);
        EXPECT_EQ(line.text("ArtikelName"), "Name " + numbers[i]);
        EXPECT_EQ(line.text("Maschine"), Till);
        EXPECT_EQ(line.value("KundenNummer").toInt(), 12);
        EXPECT_EQ(line.text("Kunde"), "Müller");
        EXPECT_EQ(line.text("Einheit"), "Stück");
        EXPECT_EQ(line.currency("EKPreis"), money(0.5));
        EXPECT_EQ(line.text("WarenGruppe"), "Waren");
        // The order table keeps no booking time: the lines take the time of writing.
        EXPECT_EQ(line.value("Datum").toDate(), Now.date());
        EXPECT_EQ(line.value("Zeit").toTime(), Now.time());
        if (i == 0) {
            EXPECT_EQ(line.value("PersonalNummer").toInt(), 7); // who booked, not who settles
            EXPECT_EQ(line.value("Buchungs_Menge").toDouble(), 2.0);
            EXPECT_EQ(line.currency("VKPreis_Brutto"), money(2));
            EXPECT_EQ(line.currency("VKPreisOrg"), money(2.5));
            // 2.00 / 1.19, taken from the discounted price and not from the 2.50 before the
            // discount. Rounding to cents or to four places would fail this comparison.
            EXPECT_DOUBLE_EQ(line.value("VKPreis_Netto").toDouble(), 1.680672268907563); // unrounded
        } else if (i == 1) {
            EXPECT_EQ(line.value("PersonalNummer").toInt(), 8);
            // 1.07 at 7 % gives exactly 1.00, so the line's own tax rate was used and not the 19 %
            // of the first line.
            EXPECT_DOUBLE_EQ(line.value("VKPreis_Netto").toDouble(), 1.0);
        } else {
            EXPECT_EQ(line.value("SteuerSatz").toDouble(), 0.0);
            EXPECT_EQ(line.value("VKPreis_Netto").toDouble(), 4.0); // no tax: net is gross
            EXPECT_EQ(line.value("Menge").toDouble(), 0.5);
        }
    }
    // The sale took its open order with it; the other till's stays.
    EXPECT_EQ(count("Bestellung"), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Bestellung WHERE Maschine = ?", {OtherTill}).toInt(), 1);
}

// An order without positions is no error: the writer stores a head alone, and the next sale gets
// the following number.
TEST_F(SaleWriterTest, EmptyOrderStillGivesAReceipt)
{
    const qint32 first = WriteRechnung(input());
    const qint32 second = WriteRechnung(input());
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(count("Rechnung"), 2);
    EXPECT_EQ(count("RechnungsDetail"), 0);
}

TEST_F(SaleWriterTest, StockMovesByCountTimesQuantity)
{
    // In this locale 1.5 is written as 1,5. A quantity that passed through locale-dependent text
    // on its way into the SQL would break the statement or the amount.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    addArticle("HALB", 10);
    addArticle("MINUS", 10);
    addArticle("OHNE", 10, false);
    // 3 x 0.5 takes 1.5 from the stock, leaving 8.5; using anzahl alone would leave 7.
    book({.nummer = "HALB", .anzahl = 3, .menge = 0.5});
    book({.nummer = "MINUS", .anzahl = -2, .menge = 1}); // a minus booking raises the stock
    book({.nummer = "OHNE", .anzahl = 4});
    // These numbers have no row in Artikel, so there is no stock to lower. They carry the serial
    // number 12, which also belongs to HALB, to show that marking goes by article and serial
    // number together.
    for (const char *special : {"400-Diverses", "401-Gutschein", "400-Pfand"})
        book({.nummer = special, .anzahl = 1, .sn = "12"});
    addSerial("HALB", "12"); // the same number of a real article stays unsold

    ASSERT_GT(WriteRechnung(input()), 0);
    // The default locale applies to the whole process, so it is set back before anything else
    // relies on it.
    QLocale::setDefault(QLocale::c());

    EXPECT_DOUBLE_EQ(stock("HALB"), 8.5);
    EXPECT_DOUBLE_EQ(stock("MINUS"), 12.0);
    EXPECT_DOUBLE_EQ(stock("OHNE"), 10.0);
    EXPECT_EQ(count("Artikel"), 3); // the special numbers made no article rows
    EXPECT_EQ(rows("SELECT VKDatum FROM ArtikelSerienNummern").text("VKDatum"), QString());
    // Three articles and three special numbers: positions without an article row still become
    // receipt lines.
    EXPECT_EQ(count("RechnungsDetail"), 6);
}

TEST_F(SaleWriterTest, QuotesInNumbersAreStoredLookedUpAndMarkedAsTyped)
{
    // The single quote would end a string literal in SQL and the double quote a quoted name, so
    // this number survives only if each statement binds or escapes it. The store, the supplier
    // lookup, the stock update and the serial mark each use it once.
    const QString nummer = QStringLiteral("O'Neil\"1");
    const QString sn = QStringLiteral("SN'7");
    addArticle(nummer, 5);
    addSupplierLink(nummer, QStringLiteral("BN'9"));
    addSerial(nummer, sn);
    book({.nummer = nummer, .anzahl = 1, .sn = sn});

    const qint32 id = WriteRechnung(input());
    ASSERT_GT(id, 0);
    Recordset line = rows(QStringLiteral("SELECT * FROM RechnungsDetail"));
    EXPECT_EQ(line.text("ArtikelNummer"), nummer);
    EXPECT_EQ(line.text("SNNummer"), sn);
    EXPECT_EQ(line.text("BestellNummer"), "BN'9");
    EXPECT_DOUBLE_EQ(stock(nummer), 4.0);
    Recordset serial = rows(QStringLiteral("SELECT * FROM ArtikelSerienNummern"));
    EXPECT_EQ(serial.value("RechnungID").toInt(), id);
    // The sale date is kept as text in day.month.year form, not as a date value.
    EXPECT_EQ(serial.text("VKDatum"), "05.03.2026");
}

TEST_F(SaleWriterTest, SupplierOrderNumberOrNotAvailable)
{
    addArticle("MIT", 1);
    addArticle("OHNE", 1);
    addSupplierLink("MIT", "4711-B");
    // Three cases in one order: an article with a supplier link, an article without one, and a
    // number that is no article. The last two both get the fallback text, and neither stops the
    // sale.
    book({.nummer = "MIT"});
    book({.nummer = "OHNE"});
    book({.nummer = "400-Diverses"});
    ASSERT_GT(WriteRechnung(input()), 0);

    Recordset line = rows(QStringLiteral("SELECT ArtikelNummer, BestellNummer FROM RechnungsDetail ORDER BY rowid"));
    QStringList got;
    for (; !line.eof(); line.moveNext())
        got << line.text("ArtikelNummer") + "=" + line.text("BestellNummer");
    EXPECT_EQ(got, QStringList({"MIT=4711-B", "OHNE=nicht verfügbar", "400-Diverses=nicht verfügbar"}));
}

TEST_F(SaleWriterTest, SoldSerialNumberGetsDateAndReceipt)
{
    addArticle("HANDY", 3);
    addSerial("HANDY", "111");
    addSerial("HANDY", "222");
    // Matching on the serial number alone would mark this row as sold too.
    addSerial("TABLET", "111"); // same number, other article
    book({.nummer = "HANDY", .sn = "111"});

    const qint32 id = WriteRechnung(input());
    ASSERT_GT(id, 0);
    Recordset serial = rows(QStringLiteral("SELECT ArtikelNummer, SNNummer, RechnungID, VKDatum "
                                           "FROM ArtikelSerienNummern ORDER BY ArtikelNummer, SNNummer"));
    QStringList got;
    for (; !serial.eof(); serial.moveNext())
        got << QStringLiteral("%1/%2:%3:%4")
                   .arg(serial.text("ArtikelNummer"), serial.text("SNNummer"),
                        QString::number(serial.value("RechnungID").toInt()), serial.text("VKDatum"));
    // Only HANDY/111 has changed. The 0 and the empty text after the other two are the unsold
    // state they were created with.
    EXPECT_EQ(got, QStringList({QStringLiteral("HANDY/111:%1:05.03.2026").arg(id), "HANDY/222:0:", "TABLET/111:0:"}));
}

TEST_F(SaleWriterTest, DeliveryNoteWritesLinesAndLowersStockOnce)
{
    addArticle("A", 10);
    addArticle("B", 10, false);
    addSerial("A", "S1");
    // Writing a document empties the open order, so the same three positions are booked again
    // before each of the three documents below.
    const auto bookOrder = [this] {
        book({.nummer = "A", .anzahl = 3, .menge = 1, .vkPreis = 0.99, .vkPreisRabatt = 0.99, .sn = "S1",
              .zusatz1 = "rot", .zusatz2 = "XL"});
        book({.nummer = "B", .anzahl = 1, .vkPreis = 2, .vkPreisRabatt = 2});
        book({.nummer = "400-Diverses", .anzahl = 2, .vkPreis = 0.0125, .vkPreisRabatt = 0.0125});
    };
    bookOrder();

    const qint32 note = WriteLieferung(input(12));
    ASSERT_GT(note, 0);
    Recordset head = rows(QStringLiteral("SELECT * FROM Lieferung"));
    ASSERT_EQ(head.recordCount(), 1);
    EXPECT_EQ(head.value("LieferungID").toInt(), note);
    EXPECT_EQ(head.text("Maschine"), Till);
    EXPECT_EQ(head.value("PersonalNummer").toInt(), 3);
    EXPECT_EQ(head.value("KundenNummer").toInt(), 12);
    EXPECT_EQ(head.text("Kunde"), "Müller");
    EXPECT_EQ(head.value("Datum").toDate(), Now.date());
    EXPECT_EQ(head.value("Zeit").toTime(), Now.time());
    EXPECT_EQ(head.value("InRechnung").toBool(), false);
    // The total as the till shows it: 2,97 + 2,00 + 0,03 (2 x 0,0125 shown
    // rounded), not the unrounded 4,995.
    EXPECT_EQ(head.currency("Betrag_Gesamt"), money(5.0));

    Recordset line = rows(QStringLiteral("SELECT * FROM LieferungDetail ORDER BY rowid"));
    ASSERT_EQ(line.recordCount(), 3);
    EXPECT_EQ(line.value("LieferungID").toInt(), note);
    EXPECT_EQ(line.text("ArtikelNummer"), "A");
    EXPECT_EQ(line.text("Zusatz1"), "rot");
    EXPECT_EQ(line.text("Zusatz2"), "XL");
    EXPECT_EQ(line.text("SNNummer"), "S1");
    EXPECT_EQ(line.text("BestellNummer"), "nicht verfügbar");
    // 0.99 / 1.19, stored unrounded as on a receipt.
    EXPECT_DOUBLE_EQ(line.value("VKPreis_Netto").toDouble(), 0.8319327731092437);
    // The note itself lowers the stock, 10 - 3 = 7, as the goods leave the shop with it. B stays
    // at 10 because its stock is not kept.
    EXPECT_DOUBLE_EQ(stock("A"), 7.0);
    EXPECT_DOUBLE_EQ(stock("B"), 10.0);
    // A delivery note does not mark the serial number as sold, since there is no receipt to name
    // yet.
    EXPECT_EQ(rows("SELECT RechnungID FROM ArtikelSerienNummern").value("RechnungID").toInt(), 0);

    // The note took its open order with it.
    EXPECT_EQ(count("Bestellung"), 0);

    // The note loaded back into the till (its positions carry its number)
    // and invoiced: no second stock move, no serial mark, and only this note
    // is marked invoiced.
    bookOrder();
    // A second note for the same customer takes another 3, so A drops from 7 to 4. It is there to
    // show that invoicing the first note leaves this one open.
    const qint32 otherNote = WriteLieferung(input(12));
    ASSERT_GT(otherNote, 0);
    EXPECT_DOUBLE_EQ(stock("A"), 4.0);
    bookOrder();
    // The LieferungID on the positions is what tells the sale that their stock has already moved.
    db.execute(QStringLiteral("UPDATE Bestellung SET LieferungID = ?"), {note});
    const qint32 sale = WriteRechnung(input(12));
    ASSERT_GT(sale, 0);
    // Still 4; a second move for the same goods would have made it 1.
    EXPECT_DOUBLE_EQ(stock("A"), 4.0);
    EXPECT_EQ(rows("SELECT RechnungID FROM ArtikelSerienNummern").value("RechnungID").toInt(), 0);
    EXPECT_EQ(count("RechnungsDetail"), 3);
    Recordset notes = rows(QStringLiteral("SELECT LieferungID, InRechnung FROM Lieferung ORDER BY LieferungID"));
    // The rows are sorted by LieferungID, so the first one is the note that was invoiced.
    EXPECT_EQ(notes.value("InRechnung").toBool(), true);
    notes.moveNext();
    EXPECT_EQ(notes.value("LieferungID").toInt(), otherNote);
    EXPECT_EQ(notes.value("InRechnung").toBool(), false);
}

TEST_F(SaleWriterTest, OfferWritesLinesAndLeavesStock)
{
    bookThree();
    // An offer promises goods but does not hand them over, so it computes prices like a sale and
    // leaves the stock alone.
    const qint32 offer = WriteAngebot(input(12));
    ASSERT_GT(offer, 0);
    Recordset head = rows(QStringLiteral("SELECT * FROM Angebote"));
    ASSERT_EQ(head.recordCount(), 1);
    EXPECT_EQ(head.value("AngebotID").toInt(), offer);
    EXPECT_EQ(head.value("KundenNummer").toInt(), 12);
    EXPECT_EQ(head.value("Datum").toDate(), Now.date());
    // 2 x 2,00 + 1,07 + 3 x 4,00
    EXPECT_EQ(head.currency("Betrag_Gesamt"), money(17.07));
    Recordset line = rows(QStringLiteral("SELECT ArtikelNummer, VKPreis_Netto FROM AngebotsDetail ORDER BY rowid"));
    ASSERT_EQ(line.recordCount(), 3);
    EXPECT_EQ(line.text("ArtikelNummer"), "A");
    EXPECT_DOUBLE_EQ(line.value("VKPreis_Netto").toDouble(), 1.680672268907563);
    for (const char *n : {"A", "B", "C"})
        EXPECT_DOUBLE_EQ(stock(n), 10.0) << n;
}

TEST_F(SaleWriterTest, WalkInCustomerIsRefusedByOfferAndDeliveryNote)
{
    bookThree();
    // Pairs each writer with its message and tables, so both go through the same checks. The
    // function pointers work because the writers share one signature.
    struct Case {
        qint32 (*write)(const DocumentWriterInput &);
        const char *text;
        const char *head;
        const char *lines;
    };
    const Case cases[] = {
        {WriteAngebot, "Sie müssen ein Kunden für das Angebot auswählen.", "Angebote", "AngebotsDetail"},
        {WriteLieferung, "Sie müssen ein Kunden für den Lieferschein auswählen.", "Lieferung", "LieferungDetail"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ui.ui().messages.clear();
        // The refusal has its own result, -1, apart from the 0 of a technical failure.
        EXPECT_EQ(c.write(input(0)), -1);
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        const auto &m = ui.ui().messages.front();
        EXPECT_EQ(m.title, "Systemmeldung...");
        EXPECT_EQ(m.text, QString::fromUtf8(c.text));
        EXPECT_EQ(m.icon, vtr::ui::Icon::Critical);
        EXPECT_EQ(m.buttons, vtr::ui::Buttons::OK);
        EXPECT_EQ(count(c.head), 0);
        EXPECT_EQ(count(c.lines), 0);
    }
    EXPECT_DOUBLE_EQ(stock("A"), 10.0);
    // The refused order stays open, so the cashier can pick a customer and try again.
    EXPECT_EQ(count("Bestellung"), 3);
}

TEST_F(SaleWriterTest, APaymentThatIsNotTheStoredOrdersTotalWritesNothing)
{
    bookThree(); // 4 + 1,07 + 12 = 17,07
    // The stored order must match the paid amount exactly: 17.10 is refused although it is only
    // 0.03 off. An open invoice is compared as well, while EINLAGE goes through with 3.00 against
    // an order of 17.07.
    const struct {
        const char *zahlArt;
        double paid;
        bool written;
    } cases[] = {
        {"BAR", 17.07, true},   {"BAR", 17.1, false},           {"KARTE", 14.5, false},
        {"RECHNUNG_OFFEN", 17.07, true}, {"EINLAGE", 3, true}, // a cash slip is no payment of the order
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.zahlArt) + " " + std::to_string(c.paid));
        // A refused sale must leave the order in place, so the two refused payments and the open
        // invoice after them all work on the same booking. It is renewed only once a sale has
        // taken it.
        if (count("Bestellung") == 0)
            bookThreePositions(); // a written sale took the order with it
        const int before = rows(QStringLiteral("SELECT * FROM Rechnung")).recordCount();
        DocumentWriterInput in = input();
        in.CheckPaidTotal = true;
        in.Zahlung.ZahlArt = QString::fromLatin1(c.zahlArt);
        in.Zahlung.Betrag_Gesamt = money(c.paid);
        EXPECT_EQ(WriteRechnung(in) > 0, c.written);
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Rechnung")).recordCount(), before + (c.written ? 1 : 0));
        if (!c.written) {
            // The messages are not cleared between the cases, so the one for this refusal is the
            // last.
            EXPECT_TRUE(ui.ui().messages.back().text.contains(QStringLiteral("während der Zahlung verändert")));
        }
    }
}

// Each writer in turn fails on its third line, after the head and two lines are in. The head, the
// lines, the stock and the serial marks must all be undone together, so a failed document leaves
// no partial trace.
TEST_F(SaleWriterTest, FaultAfterTheHeadLeavesNothing)
{
    struct Case {
        qint32 (*write)(const DocumentWriterInput &);
        const char *head;
        const char *lines;
    };
    const Case cases[] = {
        {WriteRechnung, "Rechnung", "RechnungsDetail"},
        {WriteLieferung, "Lieferung", "LieferungDetail"},
        {WriteAngebot, "Angebote", "AngebotsDetail"},
    };
    bookThree();
    addSerial("A", "S1");
    // Gives the first position a serial number, so the sale also has a mark that must not remain
    // after the fault.
    db.execute(QStringLiteral("UPDATE Bestellung SET SNNummer = 'S1' WHERE ArtikelNummer = 'A'"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.head);
        failOnLineOf(c.lines);
        ui.ui().messages.clear();

        // Customer 12 is needed here: with customer 0 the note and the offer would be refused with
        // -1 before they reached the fault.
        EXPECT_EQ(c.write(input(12)), 0);
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        EXPECT_EQ(ui.ui().messages.front().title, "Unerwarteter Fehler...");
        EXPECT_TRUE(ui.ui().messages.front().text.contains("disk fault"));
        EXPECT_EQ(count(c.head), 0);
        EXPECT_EQ(count(c.lines), 0);
        for (const char *n : {"A", "B", "C"})
            EXPECT_DOUBLE_EQ(stock(n), 10.0) << n;
        EXPECT_EQ(rows("SELECT RechnungID FROM ArtikelSerienNummern").value("RechnungID").toInt(), 0);
        // A transaction left open would keep its locks and take later writes into itself, where
        // they could be lost.
        EXPECT_EQ(db.transactionDepth(), 0);
        // Removes the fault before the next case creates it on another table, and before the final
        // sale that has to succeed.
        db.execute(QStringLiteral("DROP TRIGGER fault"));
    }
    // Nothing is left locked or half-open: the next sale goes through.
    EXPECT_GT(WriteRechnung(input(12)), 0);
    // The order outlived three failed attempts and is now sold once: 10 - 2 = 8.
    EXPECT_DOUBLE_EQ(stock("A"), 8.0);
}

TEST_F(SaleWriterTest, NoDatabaseIsAnErrorNotACrash)
{
    DocumentWriterInput in = input(12);
    // A default-made Database has no connection behind it. Each writer must turn that into a
    // result of 0 and one message of its own.
    in.db = Database();
    EXPECT_EQ(WriteRechnung(in), 0);
    EXPECT_EQ(WriteLieferung(in), 0);
    ASSERT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_EQ(ui.ui().messages[0].title, "Unerwarteter Fehler...");
}

// The position is booked under a clock one day earlier, and the clock is set to Now before the
// sale. The line must show 4 March 9:15 and the head 5 March, so the two sources cannot be mixed
// up unnoticed.
TEST_F(SaleWriterTest, LinesTakeTheBookingTimeWhereTheOrderKeepsIt)
{
    // The lines carry the time each position was booked, not the time of
    // settling.
    vtr::db::setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(9, 15, 0)); });
    book({.nummer = "400-Diverses"});
    vtr::db::setClock([] { return Now; });

    ASSERT_GT(WriteRechnung(input()), 0);
    Recordset line = rows(QStringLiteral("SELECT Datum, Zeit FROM RechnungsDetail"));
    EXPECT_EQ(line.value("Datum").toDate(), QDate(2026, 3, 4));
    EXPECT_EQ(line.value("Zeit").toTime(), QTime(9, 15, 0));
    EXPECT_EQ(rows("SELECT Datum FROM Rechnung").value("Datum").toDate(), Now.date());
}

TEST_F(SaleWriterTest, TwoTillsWritingAtOnceBothCount)
{
    addArticle("A", 1000);
    // Each thread opens its own connection to the same copy, so the fixture's one is closed first
    // and opened again after the join for the checks.
    db.close();

    constexpr int salesPerTill = 20;
    // Both threads wait here until each has its connection, so that their sales really overlap.
    std::latch start(2);
    // The threads only count failures; the main thread checks the number once both have finished.
    std::atomic<int> failures{0};
    auto till = [&](const QString &maschine) {
        Database own = openCopy();
        // input() brings the fixture's closed db along, so the connection and the till name are
        // both replaced before use.
        DocumentWriterInput in = input();
        in.db = own;
        in.Maschine = maschine;
        start.arrive_and_wait();
        for (int i = 0; i < salesPerTill; ++i) {
            // Each sale takes its order with it; the next one is booked anew.
            if (maschine == Till) {
                book({.nummer = "A", .anzahl = 1}, Till, &own);
            } else {
                book({.nummer = "A", .anzahl = 2}, OtherTill, &own);
                book({.nummer = "400-Diverses", .anzahl = 1}, OtherTill, &own);
            }
            if (WriteRechnung(in) <= 0)
                ++failures;
        }
    };
    std::thread first(till, Till);
    std::thread second(till, OtherTill);
    first.join();
    second.join();

    db = openCopy();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(ui.ui().messages.empty());
    // 20 sales on each till take 1 and 2 pieces, so 1000 - 60 = 940. A lost update, where both
    // tills read the same old stock, would leave more.
    EXPECT_DOUBLE_EQ(stock("A"), 1000.0 - salesPerTill * (1 + 2));
    EXPECT_EQ(count("Rechnung"), 2 * salesPerTill);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM RechnungsDetail WHERE Maschine = ?", {Till}).toInt(), salesPerTill);
    // The second till books two positions per sale, so 20 sales give 40 lines.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM RechnungsDetail WHERE Maschine = ?", {OtherTill}).toInt(),
              2 * salesPerTill);
    // Every line belongs to a head of its own till.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM RechnungsDetail d, Rechnung r "
                        "WHERE d.RechnungID = r.RechnungID AND d.Maschine = r.Maschine").toInt(),
              3 * salesPerTill);
}

} // namespace

// Tills settling the same articles at once must lock the article rows in
// one order, or two sales deadlock on a database server: the stock of a
// sale and of a delivery note is lowered in the order of the article
// numbers, whatever the order of booking.
TEST_F(SaleWriterTest, StockIsLoweredInTheOrderOfTheArticleNumbers)
{
    for (const bool delivery : {false, true}) {
        SCOPED_TRACE(delivery ? "delivery note" : "sale");
        // The second round needs full stock again and would otherwise add the same numbers twice.
        db.execute(QStringLiteral("DELETE FROM Artikel"));
        // The lower-case a tells the sort orders apart: by character code it would come after B
        // and C, but the expected order ignores case.
        for (const char *n : {"C", "a", "B"})
            addArticle(QString::fromLatin1(n), 10);
        // C is booked first and again last, so following the booking order would lower it before
        // the others.
        for (const char *n : {"C", "a", "B", "C"})
            book({.nummer = QString::fromLatin1(n)});
        QStringList lowered;
        // The writer calls the probe at named steps. At each stock step this notes the articles
        // that have newly dropped below 10, which gives the order in which they were lowered.
        setSaleWriterProbe([&](const char *step) {
            if (std::string_view(step) != "stock")
                return;
            for (const char *n : {"a", "B", "C"})
                if (stock(QString::fromLatin1(n)) < 10 && !lowered.contains(QString::fromLatin1(n)))
                    lowered << QString::fromLatin1(n);
        });
        DocumentWriterInput in = input(12);
        in.Zahlung.Betrag_Gesamt = money(4);
        const qint32 id = delivery ? WriteLieferung(in) : WriteRechnung(in);
        // The probe refers to local variables of this loop, so it is removed before the assertion
        // below can leave the test.
        setSaleWriterProbe({});
        ASSERT_GT(id, 0);
        EXPECT_EQ(lowered, (QStringList{"a", "B", "C"}));
        // Both positions of C count, 10 - 2 = 8, although C is listed only once in the order.
        EXPECT_EQ(stock("C"), 8);
    }
}
