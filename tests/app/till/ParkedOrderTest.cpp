// Parking the open order of a till and recalling it: what travels, the
// customer that comes back, the refusals, the separation of tills, and
// that a failed move leaves both tables as they were.
#include "OrderMoveFixture.h"

#include "app/till/window/ParkedOrder.h"
#include "components/bars/VTRNTitleBar.h"
#include "platform/ui/Events.h"
#include "platform/ui/ToolBar.h"

#include <QLabel>

using vtr::ui::Answer;

namespace {

// The leading space stands where a named customer has the form of address, as in "Frau Lindner  -
// Rabatt: 5/100".
const QString Walkin = QStringLiteral(" Standardkunde  -  Rabatt: 0/100");

QStringList orderColumns()
{
    // The parking code's own list, so a column added there is compared here without further
    // change. Columns outside the list are not compared.
    return ParkedOrderColumns();
}

} // namespace

class ParkedOrderTest : public OrderMoveFixture {
protected:
    QStringList openOrder(const QString &till)
    {
        // Sorted by ID, which is the booking order.
        return rows(QStringLiteral("SELECT * FROM Bestellung WHERE Maschine = ? ORDER BY ID"), orderColumns(), {till});
    }
    QStringList parked(const QString &till)
    {
        // Same columns in the same sequence as openOrder, so the two results can be compared line
        // by line.
        return rows(QStringLiteral("SELECT * FROM TMPOrder WHERE Maschine = ?"), orderColumns(), {till});
    }
    // Goes through the toolbar entry and not straight to ParkBestellung, so the switch for parking
    // takes part, as the test with the switch off needs.
    void park(frmKasse &k) { k.mainToolBar_ToolClick({QString(), QStringLiteral("FileSaveTemp"), QString()}); }
    void recall(frmKasse &k) { k.mainToolBar_ToolClick({QString(), QStringLiteral("FileLoadTemp"), QString()}); }
};

TEST_F(ParkedOrderTest, ParkAndRecallGiveBackEveryColumnInBookingOrderWithTheCustomer)
{
    const qint32 kunde = addKunde(QStringLiteral("K-100"), QStringLiteral("Frau"), QStringLiteral("Lindner"), 5);
    // Booked as 3, 1, 2, so the booking order differs from the order by date or article number. A
    // recall that sorted by either would be noticed. All carry cashier 4.
    for (int n : {3, 1, 2})
        addPosition(maschine, n, kunde, 4);
    OrderMoveKasse &kasse = openKasse();
    // Taken before parking: both the parked rows and the recalled ones are measured against this
    // state.
    const QStringList before = openOrder(maschine);
    ASSERT_EQ(before.size(), 3);

    park(kasse);
    EXPECT_TRUE(texts().isEmpty()) << texts().join('\n').toStdString();
    EXPECT_TRUE(openOrder(maschine).isEmpty());
    EXPECT_EQ(parked(maschine), before);
    EXPECT_EQ(listed(), 0);
    EXPECT_EQ(kasse.lblGesamt->text(), "0,00");
    // Parking also lets go of the customer: the till is ready for the next sale with the walk-in
    // customer and a total of 0,00.
    EXPECT_EQ(kasse.Title_Bestellung->Caption(), Walkin);
    EXPECT_EQ(G().SitzungRecord.KundenID, 0);

    // Another cashier recalls: the positions keep the booking cashier.
    G().SitzungRecord.PersonalID = 9;
    G().SitzungRecord.Kennzeichen = QStringLiteral("KI-AB 12");
    recall(kasse);
    EXPECT_TRUE(texts().isEmpty()) << texts().join('\n').toStdString();
    EXPECT_EQ(openOrder(maschine), before);
    EXPECT_TRUE(parked(maschine).isEmpty());
    EXPECT_EQ(listed(), 3);
    // The last of the three positions is the current one after a recall, index 2.
    EXPECT_EQ(kasse.lvwBestellung->currentItem(), kasse.lvwBestellung->topLevelItem(2));
    const SitzungRecordType &s = G().SitzungRecord;
    // Parking had set the session back to customer 0, so number, address and discount must have
    // been looked up again from the ID carried by the positions.
    EXPECT_EQ(s.KundenID, kunde);
    EXPECT_EQ(s.KundenNummer, "K-100");
    EXPECT_EQ(s.Ort, "Kiel");
    EXPECT_EQ(s.Strasse, "Holstenstr. 1");
    EXPECT_EQ(s.Rabatt, 5);
    EXPECT_EQ(s.Kennzeichen, "KI-AB 12"); // the recall leaves the vehicle alone
    EXPECT_EQ(kasse.Title_Bestellung->Caption(), "Frau Lindner  -  Rabatt: 5/100");
}

// The three positions name customer 0, a and b. Zero names nobody and is passed over, so a becomes
// the session's customer, although b was booked last.
TEST_F(ParkedOrderTest, TheFirstPositionNamingACustomerDecidesAndEveryPositionKeepsItsOwn)
{
    const qint32 a = addKunde(QStringLiteral("A"), QStringLiteral("Herr"), QStringLiteral("Alt"), 3);
    const qint32 b = addKunde(QStringLiteral("B"), QStringLiteral("Frau"), QStringLiteral("Neu"), 2);
    addPosition(maschine, 1, 0);
    addPosition(maschine, 2, a);
    addPosition(maschine, 3, b);
    OrderMoveKasse &kasse = openKasse();
    const QStringList before = openOrder(maschine);
    park(kasse);
    // Meanwhile the customer's discount went up: the prices stay as booked,
    // the title shows today's discount.
    db().execute(QStringLiteral("UPDATE Kunden SET Rabatt = 10, PreisGruppe = 2 WHERE KundenID = ?"), {a});
    recall(kasse);
    // The customer's discount went from 3 to 10 in between, yet the rows are unchanged: recalling
    // moves prices and does not work them out again.
    EXPECT_EQ(openOrder(maschine), before);
    EXPECT_EQ(G().SitzungRecord.KundenID, a);
    // Was 0 when parked, so the price group too is read from the customer table at recall.
    EXPECT_EQ(G().SitzungRecord.PreisGruppe, 2);
    EXPECT_EQ(kasse.Title_Bestellung->Caption(), "Herr Alt  -  Rabatt: 10/100");
}

TEST_F(ParkedOrderTest, AWalkInOrderOrADeletedCustomerComesBackWithTheWalkInCustomer)
{
    // The first pass has no customer at all (0), the second one whose record is deleted while the
    // order is parked. Both must end the same way.
    for (bool deleted : {false, true}) {
        SCOPED_TRACE(deleted);
        const qint32 kunde = deleted ? addKunde(QStringLiteral("X"), QStringLiteral("Herr"), QStringLiteral("Weg"), 7)
                                     : 0;
        addPosition(maschine, 1, kunde);
        OrderMoveKasse &kasse = openKasse();
        park(kasse);
        if (deleted)
            db().execute(QStringLiteral("DELETE FROM Kunden WHERE KundenID = ?"), {kunde});
        G().SitzungRecord.KundenID = 99; // a customer chosen for the empty order is replaced
        recall(kasse);
        EXPECT_TRUE(texts().isEmpty()) << texts().join('\n').toStdString();
        EXPECT_EQ(G().SitzungRecord.KundenID, 0);
        EXPECT_EQ(G().SitzungRecord.Name_1, "Standardkunde");
        EXPECT_EQ(kasse.Title_Bestellung->Caption(), Walkin);
        // The position still holds the deleted customer's ID although the session is on the
        // walk-in customer: the recall does not rewrite the rows. In the first pass the value is
        // 0.
        EXPECT_EQ(count(QStringLiteral("SELECT KundenNummer FROM Bestellung WHERE Maschine = ?"), {maschine}), kunde);
        // The next pass needs an empty open order, or it would park two positions and its recall
        // would bring back both.
        db().execute(QStringLiteral("DELETE FROM Bestellung"));
    }
}

TEST_F(ParkedOrderTest, RefusalsShowTheirNoticeAndChangeNothing)
{
    // `positions` says whether the open order has a row, `parkedBefore` whether an order is
    // already parked, and `parking` which of the two actions is tried.
    struct Case {
        bool positions;
        bool parkedBefore;
        bool parking;
        const char *text;
    };
    // The third and fourth cases share one text: with nothing parked, a recall gives that notice
    // whether or not the order has positions. The notice about settling the current order comes
    // only when both exist.
    const Case cases[] = {
        {false, false, true, "Es sind keine Positionen vorhanden die geparkt werden können."},
        {true, true, true, "Funktion kann nich ausgeführt werden, da bereits eine Bestellung geparkt ist."},
        {true, false, false, "Es sind keine geparkte Bestellungen vorhanden."},
        {false, false, false, "Es sind keine geparkte Bestellungen vorhanden."},
        {true, true, false, "Sie müssen zuerst die aktuelle Bestellung abrechnen, bevor Sie die geparkte "
                            "Bestellung abrufen können."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The cases share one database, so both tables are emptied to keep a case from inheriting
        // rows from the one before.
        db().execute(QStringLiteral("DELETE FROM Bestellung"));
        db().execute(QStringLiteral("DELETE FROM TMPOrder"));
        // The parked order is made by really parking position 5, which also empties the open
        // order. Only then is position 1 added for the cases that need both.
        if (c.parkedBefore) {
            addPosition(maschine, 5, 0);
            OrderMoveKasse &k = openKasse();
            park(k);
        }
        if (c.positions)
            addPosition(maschine, 1, 0);
        // Opened again because the position was inserted behind the till's back and the window has
        // to load it.
        OrderMoveKasse &kasse = openKasse();
        const QStringList order = openOrder(maschine), held = parked(maschine);
        // From here on only the refusal itself may add a message.
        ui.ui().messages.clear();
        if (c.parking)
            kasse.ParkBestellung();
        else
            kasse.LoadParkedBestellung();
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        EXPECT_EQ(ui.ui().messages[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(ui.ui().messages[0].title, "Systemmeldung...");
        EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Information);
        EXPECT_EQ(ui.ui().messages[0].buttons, vtr::ui::Buttons::OK);
        // Both tables are compared, since a refusal that came too late could already have moved or
        // removed rows.
        EXPECT_EQ(openOrder(maschine), order);
        EXPECT_EQ(parked(maschine), held);
    }
}

TEST_F(ParkedOrderTest, WithTheSwitchOffTheKeysAndEntriesDoNothing)
{
    addPosition(maschine, 1, 0);
    OrderMoveKasse &kasse = openKasse();
    G().BestellungParken = false;
    // F6 parks and F7 recalls. Both the key and the toolbar entry are tried with the switch off,
    // and neither may move a row.
    kasse.Form_KeyUp(Qt::Key_F6, 0);
    park(kasse);
    EXPECT_EQ(openOrder(maschine).size(), 1);
    G().BestellungParken = true;
    // With the switch on the key works even with a nonzero second argument, here 2 and below 1 for
    // F7. The ASSERT matters because the recall attempts that follow mean nothing without a parked
    // order.
    kasse.Form_KeyUp(Qt::Key_F6, 2);
    ASSERT_EQ(parked(maschine).size(), 1);
    G().BestellungParken = false;
    kasse.Form_KeyUp(Qt::Key_F7, 0);
    recall(kasse);
    EXPECT_TRUE(openOrder(maschine).isEmpty());
    // A switched-off function stays silent; it does not even show the notice of a refusal.
    EXPECT_TRUE(texts().isEmpty()) << texts().join('\n').toStdString();
    G().BestellungParken = true;
    kasse.Form_KeyUp(Qt::Key_F7, 1);
    EXPECT_EQ(openOrder(maschine).size(), 1);
}

TEST_F(ParkedOrderTest, EachTillSeesOnlyItsOwnParkedOrder)
{
    // The other till has both an open and a parked order, so either move would show up if it
    // reached beyond its own till.
    addPosition(QStringLiteral("KASSE-B"), 7, 0);
    db().execute(QStringLiteral("INSERT INTO TMPOrder (Maschine, ArtikelNummer) VALUES ('KASSE-B', 'B-1')"));
    addPosition(maschine, 1, 0);
    OrderMoveKasse &kasse = openKasse();
    park(kasse); // B's parked order does not stop this till
    EXPECT_TRUE(texts().isEmpty()) << texts().join('\n').toStdString();
    recall(kasse);
    EXPECT_EQ(openOrder(maschine).size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TMPOrder WHERE Maschine = 'KASSE-B'")), 1);
    EXPECT_EQ(openOrder(QStringLiteral("KASSE-B")).size(), 1);
}

TEST_F(ParkedOrderTest, AFailedParkOrRecallLeavesBothTablesAsTheyWere)
{
    // Parked names are limited to five characters here, so the second
    // position cannot be parked after the first was.
    addPosition(maschine, 1, 0);
    addPosition(maschine, 2, 0);
    // "kurz" has four characters and fits into five, while "Artikel 2" has nine. So the first
    // insert succeeds and the failure comes in the middle of the move.
    db().execute(QStringLiteral("UPDATE Bestellung SET ArtikelName = 'kurz' WHERE ArtikelNummer = 'ART-1'"));
    narrow(QStringLiteral("TMPOrder"), QStringLiteral("ArtikelName"), 5);
    OrderMoveKasse &kasse = openKasse();
    const QStringList order = openOrder(maschine);
    park(kasse);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, "Unerwarteter Fehler...");
    EXPECT_EQ(openOrder(maschine), order);
    // The first row had already been accepted by TMPOrder, so an empty table shows that it was
    // taken back along with the failed one.
    EXPECT_TRUE(parked(maschine).isEmpty()); // so a second try is not refused
    EXPECT_EQ(listed(), 2);

    // A recall whose second row does not fit the open order.
    db().execute(QStringLiteral("DELETE FROM Bestellung"));
    // Here the column is made wider: the 40 digits of the second row fit into TMPOrder with 60
    // characters, but not into the open order's column.
    narrow(QStringLiteral("TMPOrder"), QStringLiteral("ArtikelNummer"), 60);
    db().execute(QStringLiteral("INSERT INTO TMPOrder (Maschine, ArtikelNummer, ArtikelName) VALUES (?, 'A1', 'a')"),
                 {maschine});
    db().execute(QStringLiteral("INSERT INTO TMPOrder (Maschine, ArtikelNummer, ArtikelName) VALUES (?, ?, 'b')"),
                 {maschine, QString(40, u'9')});
    // The positions were deleted directly in the table, so the list is loaded anew before the
    // recall.
    kasse.LoadBestellungen();
    const QStringList held = parked(maschine);
    ui.ui().messages.clear();
    recall(kasse);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, "Unerwarteter Fehler...");
    // 'A1' fits and went in first, so an empty open order means that the partial recall was
    // undone.
    EXPECT_TRUE(openOrder(maschine).isEmpty());
    EXPECT_EQ(parked(maschine), held);
    kasse.LoadBestellungen();
    // Loaded again, the list agrees with the table and shows no half-recalled position.
    EXPECT_EQ(listed(), 0);
    // A failure must not leave the busy pointer standing.
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
}

// For the article 401-Gutschein, SNNummer holds the voucher's ID. Three parked rows separate the
// conditions: only a voucher position of this till may take its voucher along, so 41 goes and 42
// stays.
TEST_F(ParkedOrderTest, DiscardingTheParkedOrderTakesItsVouchersAlong)
{
    db().execute(QStringLiteral("INSERT INTO Gutscheine (GutscheinID, Betrag) VALUES (41, 20)"));
    db().execute(QStringLiteral("INSERT INTO Gutscheine (GutscheinID, Betrag) VALUES (42, 30)"));
    db().execute(QStringLiteral("INSERT INTO TMPOrder (Maschine, ArtikelNummer, SNNummer) VALUES (?, "
                                "'401-Gutschein', '41')"),
                 {maschine});
    // An ordinary article whose serial number happens to be 42; it must not delete the voucher
    // with that ID.
    db().execute(QStringLiteral("INSERT INTO TMPOrder (Maschine, ArtikelNummer, SNNummer) VALUES (?, 'ART-1', '42')"),
                 {maschine});
    // A real voucher position for 42, but parked by another till.
    db().execute(QStringLiteral("INSERT INTO TMPOrder (Maschine, ArtikelNummer, SNNummer) VALUES ('KASSE-B', "
                                "'401-Gutschein', '42')"));
    EXPECT_TRUE(HasParkedBestellung());
    StornoParkedBestellung();
    EXPECT_FALSE(HasParkedBestellung());
    EXPECT_EQ(rows(QStringLiteral("SELECT GutscheinID FROM Gutscheine"), {QStringLiteral("GutscheinID")}),
              QStringList{"42"});
    // The row left over is the other till's.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TMPOrder")), 1);
}

TEST_F(ParkedOrderTest, ClosingTheTillOffersToVoidItsParkedOrder)
{
    // No comes first because its parked order stays behind and sets up the second pass, in which
    // parking is refused and the open position remains.
    for (Answer answer : {Answer::No, Answer::Yes}) {
        addPosition(maschine, 1, 0);
        OrderMoveKasse &kasse = openKasse();
        park(kasse);
        // Drops the refusal notice of the second pass, so that only the questions asked on closing
        // are counted.
        ui.ui().messages.clear();
        // A second park is refused: the open order is offered for voiding
        // first (Yes), then the parked one.
        const bool open = kasse.lvwBestellung->topLevelItemCount() > 0;
        // Answers are given in the order of the questions. The first pass has one question,
        // answered No; the second has two, answered Yes and Yes.
        ui.ui().answers = open ? std::vector<Answer>{Answer::Yes, answer} : std::vector<Answer>{answer};
        // The till closes whatever is answered about the parked order; No only keeps the order.
        EXPECT_TRUE(kasse.close());
        ASSERT_EQ(ui.ui().messages.size(), open ? 2u : 1u);
        EXPECT_EQ(ui.ui().messages.back().text,
                  "Es sind noch geparkte Bestellungen vorhanden. Möchten Sie diese jetzt stornieren?");
        EXPECT_EQ(ui.ui().messages.back().icon, vtr::ui::Icon::Question);
        EXPECT_EQ(ui.ui().messages.back().buttons, vtr::ui::Buttons::YesNo);
        EXPECT_EQ(HasParkedBestellung(), answer == Answer::No);
    }
    // Without a parked order nothing is asked.
    OrderMoveKasse &kasse = openKasse();
    // The Yes pass voided both the open and the parked order, so this till starts with nothing to
    // ask about.
    ui.ui().messages.clear();
    EXPECT_TRUE(kasse.close());
    EXPECT_TRUE(ui.ui().messages.empty());
}
