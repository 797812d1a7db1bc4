// Booking the open order onto a customer's account and recalling the
// account on any till: the rows written each way, the customer question,
// the refusals, the delete question, and all-or-nothing copies.
#include "OrderMoveFixture.h"
#include "tests/support/ScriptedUi.h"

#include "app/till/window/KundenKonto.h"
#include "app/till/window/frmKasseBenutzerWechsel.h"
#include "app/till/window/ParkedOrder.h"
#include "components/bars/VTRNTitleBar.h"
#include "platform/ui/Events.h"
#include "platform/ui/ToolBar.h"

#include <QLabel>

using vtr::ui::Answer;

namespace {

// The title when no customer is chosen, compared character by character, the leading space
// included.
const QString Walkin = QStringLiteral(" Standardkunde  -  Rabatt: 0/100");

QStringList kontoColumns()
{
    return QStringList{QStringLiteral("Datum"), QStringLiteral("Zeit"), QStringLiteral("KundenNummer"),
                       QStringLiteral("PersonalNummer")}
           + BuchungsPositionColumns();
}

} // namespace

// Books and recalls through the toolbar entries and compares the rows before and after in two
// tables: Bestellung holds the open order by till, KundenKontoOrder the account by customer
// number. Most tests use OrderMoveKasse, where choose stands for the result of the customer search
// and searches counts how often it was asked.
class KundenKontoTest : public OrderMoveFixture {
protected:
    void SetUp() override
    {
        OrderMoveFixture::SetUp();
        // The customer's id is 17, the number the tests use directly in their queries. The 10
        // comes back as the discount in the title, "Rabatt: 10/100".
        kunde = addKunde(QStringLiteral("K-17"), QStringLiteral("Herr"), QStringLiteral("Müller & Söhne"), 10, 2, 17);
    }
    QStringList konto(qint32 id)
    {
        return rows(QStringLiteral("SELECT * FROM KundenKontoOrder WHERE KundenNummer = ?"), kontoColumns(), {id});
    }
    QStringList order(const QStringList &columns)
    {
        return rows(QStringLiteral("SELECT * FROM Bestellung WHERE Maschine = ? ORDER BY ID"), columns, {maschine});
    }
    // An index past the end gives an empty text, so a missing message fails the comparison instead
    // of reading outside the list.
    QString message(size_t i) { return i < ui.ui().messages.size() ? ui.ui().messages[i].text : QString(); }
    void book(frmKasse &k) { k.mainToolBar_ToolClick({QString(), QStringLiteral("Auftrag_AufKundenKonto"), QString()}); }
    void recall(frmKasse &k) { k.mainToolBar_ToolClick({QString(), QStringLiteral("Auftrag_KundenKonto"), QString()}); }

    qint32 kunde = 0;
};

TEST_F(KundenKontoTest, BookingMovesEveryPositionToTheAccountInOrderAndEmptiesTheTill)
{
    // Added as 2, 3, 1, so a copy sorted by article would differ from one that keeps the order of
    // the positions. The 4 is the cashier, whose number has to arrive on the account.
    for (int n : {2, 3, 1})
        addPosition(maschine, n, 0, 4);
    OrderMoveKasse &kasse = openKasse();
    // Read before the booking, which empties the till's order and would leave nothing to compare
    // with.
    const QStringList positions = order(BuchungsPositionColumns());
    const QStringList stamps = order({QStringLiteral("Datum"), QStringLiteral("Zeit"), QStringLiteral("PersonalNummer")});
    kasse.choose = kunde;
    book(kasse);
    EXPECT_TRUE(texts().isEmpty()) << texts().join('\n').toStdString();
    EXPECT_EQ(kasse.searches, 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM KundenKontoOrder"), BuchungsPositionColumns()), positions);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM KundenKontoOrder"),
                   {QStringLiteral("Datum"), QStringLiteral("Zeit"), QStringLiteral("PersonalNummer")}),
              stamps);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KundenKontoOrder WHERE KundenNummer = 17")), 3);
    EXPECT_TRUE(order({QStringLiteral("ID")}).isEmpty());
    EXPECT_EQ(listed(), 0);
    EXPECT_EQ(kasse.lblGesamt->text(), "0,00");
    EXPECT_EQ(kasse.Title_Bestellung->Caption(), Walkin);
    EXPECT_EQ(G().SitzungRecord.KundenID, 0);

    // A second booking adds beside the first.
    addPosition(maschine, 4, 0);
    // The position was added to the table directly, so the window has to load again before it can
    // book it. The account then holds 3 + 1 = 4 rows.
    kasse.LoadBestellungen();
    book(kasse);
    EXPECT_EQ(konto(17).size(), 4);
}

TEST_F(KundenKontoTest, RefusalsComeBeforeOrInsteadOfTheSearch)
{
    struct Case {
        bool positions;
        bool booking;
        qint32 chosen;
        int searches;
        const char *text;
    };
    // The searches column tells when the refusal comes. Booking without positions, or recalling
    // over an open order, is refused before the search, so the count stays 0 even though customer
    // 17 could be chosen. When the search yields customer 0, it has been asked once and the
    // refusal follows it.
    const Case cases[] = {
        {false, true, 17, 0, "Es sind keine Positionen vorhanden die auf ein Kundenkonto gebucht werden können."},
        {true, true, 0, 1, "Sie müssen ein gültigen Kunden auswählen. Ein Kundenkonto für den Standardkunde kann "
                           "nicht erstellt werden."},
        {true, false, 17, 0, "Sie müssen zuerst die aktuelle Bestellung abrechnen, bevor Sie das Kundenkonto "
                             "abrufen können."},
        {false, false, 0, 1, "Sie müssen ein gültigen Kunden auswählen. Ein Kundenkonto für den Standardkunde "
                             "existiert nicht."},
    };
    // This row keeps the recall cases from meeting an empty account, which has a notice of its
    // own. Its count is still 1 after each case, so a refusal neither adds nor deletes.
    db().execute(QStringLiteral("INSERT INTO KundenKontoOrder (KundenNummer, ArtikelNummer) VALUES (17, 'X')"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        db().execute(QStringLiteral("DELETE FROM Bestellung"));
        if (c.positions)
            addPosition(maschine, 1, kunde);
        OrderMoveKasse &kasse = openKasse();
        G().SitzungRecord.KundenID = kunde; // chosen before: the search is asked again
        kasse.choose = c.chosen;
        const QStringList before = order(ParkedOrderColumns());
        ui.ui().messages.clear();
        if (c.booking)
            book(kasse);
        else
            recall(kasse);
        EXPECT_EQ(kasse.searches, c.searches);
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        EXPECT_EQ(message(0), QString::fromUtf8(c.text));
        EXPECT_EQ(ui.ui().messages[0].title, "Systemmeldung...");
        EXPECT_EQ(order(ParkedOrderColumns()), before);
        EXPECT_EQ(konto(17).size(), 1);
    }
}

TEST_F(KundenKontoTest, TheTillsOwnCustomerSearchDecides)
{
    // The real till asks its customer search; a search that chooses nobody
    // leaves the walk-in customer, who gets the notice.
    addPosition(maschine, 1, 0);
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    // The search hook is global, so it is saved here and put back at the end; otherwise the
    // lambdas below would serve later tests too.
    const KasseFenster saved = kasseFenster();
    kasseFenster().KundenSuche = [](QWidget *) {};
    kasse.BookKundenKonto();
    EXPECT_TRUE(ui.ui().texts().contains(QStringLiteral(
        "Sie müssen ein gültigen Kunden auswählen. Ein Kundenkonto für den Standardkunde kann nicht erstellt werden.")));
    EXPECT_TRUE(konto(17).isEmpty());

    // A local copy, so the hook holds the number itself and no pointer to the test. The search
    // hands over its choice through G().SitzungRecord, not as a return value.
    const qint32 chosen = kunde;
    kasseFenster().KundenSuche = [chosen](QWidget *) {
        G().SitzungRecord.KundenID = chosen;
        G().SitzungRecord.Status = 1;
    };
    kasse.BookKundenKonto();
    EXPECT_EQ(konto(17).size(), 1);
    kasseFenster() = saved;
}

TEST_F(KundenKontoTest, RecallCopiesTheAccountForThisTillAndCashierAtTheBookedPrices)
{
    // Booked by cashier 4 (on any till: the account belongs to no till).
    addPosition(maschine, 1, 0, 4);
    addPosition(maschine, 2, 0, 4);
    {
        OrderMoveKasse &b = openKasse();
        b.choose = kunde;
        book(b);
    }
    const QStringList booked = konto(17);
    ASSERT_EQ(booked.size(), 2);

    // The positions were booked by cashier 4, so the change to 1 shows whose number the recalled
    // rows take: each reads till, 17, 1.
    G().SitzungRecord.PersonalID = 1;
    OrderMoveKasse &kasse = openKasse();
    kasse.choose = kunde;
    ui.ui().answers = {Answer::No};
    // The stamps are compared by date alone and against this lower bound, so a recall that runs
    // past midnight passes too.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-2);
    recall(kasse);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    const auto &q = ui.ui().messages[0];
    EXPECT_EQ(q.text, "Möchten Sie die Bestellungen aus dem Kundenkonto jetzt löschen?\r\n\r\nHINWEIS: Diese würden "
                      "ansonsten nach der Abrechnung weiterhin im Kundenkonto verbleiben und beim nächsten Aufruf mit "
                      "in die aktuelle Bestellung aufgenommen werden.");
    EXPECT_EQ(q.icon, vtr::ui::Icon::Question);
    EXPECT_EQ(q.buttons, vtr::ui::Buttons::YesNo);
    EXPECT_EQ(q.defaultButton, 1);

    EXPECT_EQ(order({QStringLiteral("Maschine"), QStringLiteral("KundenNummer"), QStringLiteral("PersonalNummer")}),
              QStringList({maschine + "|17|1", maschine + "|17|1"}));
    // The customer has a discount of 10, yet the position columns come back exactly as they stand
    // on the account; the recall does not work the discount in again.
    EXPECT_EQ(order(BuchungsPositionColumns()),
              rows(QStringLiteral("SELECT * FROM KundenKontoOrder"), BuchungsPositionColumns()));
    // The recalled positions carry the moment of the recall.
    for (const QString &d : order({QStringLiteral("Datum")}))
        EXPECT_GE(QDateTime::fromString(d, Qt::ISODate).date(), start.date());
    EXPECT_EQ(listed(), 2);
    EXPECT_EQ(G().SitzungRecord.KundenID, 17);
    EXPECT_EQ(kasse.Title_Bestellung->Caption(), "Herr Müller & Söhne  -  Rabatt: 10/100");
    EXPECT_EQ(konto(17), booked); // answered No: the account keeps them

    // Settled elsewhere; the next recall brings the same positions, and Yes
    // empties the account.
    db().execute(QStringLiteral("DELETE FROM Bestellung"));
    // A recall is refused while the order has positions, so the window must first take in that the
    // table is empty.
    kasse.LoadBestellungen();
    ui.ui().answers = {Answer::Yes};
    recall(kasse);
    EXPECT_EQ(listed(), 2);
    EXPECT_TRUE(konto(17).isEmpty());
}

TEST_F(KundenKontoTest, YesDeletesOnlyTheRecalledRows)
{
    db().execute(QStringLiteral("INSERT INTO KundenKontoOrder (KundenNummer, ArtikelNummer) VALUES (17, 'A')"));
    db().execute(QStringLiteral("INSERT INTO KundenKontoOrder (KundenNummer, ArtikelNummer) VALUES (18, 'C')"));
    OrderMoveKasse &kasse = openKasse();
    kasse.choose = kunde;
    // Another till books to the same account while the question is open.
    ui.ui().onMessage = [this](const vtr::ui::ScriptedUi::Message &) {
        db().execute(QStringLiteral("INSERT INTO KundenKontoOrder (KundenNummer, ArtikelNummer) VALUES (17, 'B')"));
    };
    ui.ui().answers = {Answer::Yes};
    recall(kasse);
    EXPECT_EQ(ui.ui().messages.size(), 1u) << texts().join('\n').toStdString();
    // B arrived after the recall had read the account and before the delete. A delete by customer
    // number would lose it, although it is in no order yet. So A goes, C stays with customer 18,
    // and B waits for the next recall.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM KundenKontoOrder"), {QStringLiteral("ArtikelNummer")}),
              QStringList({"C", "B"}));
}

TEST_F(KundenKontoTest, AnEmptyAccountGivesItsNoticeAndTheWalkInCustomer)
{
    OrderMoveKasse &kasse = openKasse();
    kasse.choose = kunde;
    recall(kasse);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(message(0), "Es konnten keine Buchungen auf dem Kundenkonto gefunden werden.");
    // The search had chosen customer 17, but with nothing to recall the session goes back to
    // customer 0.
    EXPECT_EQ(G().SitzungRecord.KundenID, 0);
    EXPECT_EQ(kasse.Title_Bestellung->Caption(), Walkin);
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
}

TEST_F(KundenKontoTest, AFailedCopyLeavesBothTablesAsTheyWere)
{
    // Booking: the account takes short names only, so the second position
    // fails after the first was written.
    addPosition(maschine, 1, 0);
    addPosition(maschine, 2, 0);
    // The name 'kurz' has 4 characters and fits the limit of 5 set below, so the first position
    // can be written before the second fails. Without a rollback that first row would stay on the
    // account while the order still holds it.
    db().execute(QStringLiteral("UPDATE Bestellung SET ArtikelName = 'kurz' WHERE ArtikelNummer = 'ART-1'"));
    narrow(QStringLiteral("KundenKontoOrder"), QStringLiteral("ArtikelName"), 5);
    OrderMoveKasse &kasse = openKasse();
    kasse.choose = kunde;
    const QStringList before = order(ParkedOrderColumns());
    book(kasse);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, "Unerwarteter Fehler...");
    EXPECT_EQ(order(ParkedOrderColumns()), before);
    EXPECT_TRUE(konto(17).isEmpty()); // booking again does not double them
    EXPECT_EQ(listed(), 2);

    // Recall: an account number too long for the open order, second.
    db().execute(QStringLiteral("DELETE FROM Bestellung"));
    kasse.LoadBestellungen();
    db().execute(QStringLiteral("INSERT INTO KundenKontoOrder (KundenNummer, ArtikelNummer) VALUES (17, 'A')"));
    // The 40 digits do not fit the open order, while the 'A' before them does. The row already
    // copied has to be taken back, and the delete question is not asked: the one message is the
    // error.
    db().execute(QStringLiteral("INSERT INTO KundenKontoOrder (KundenNummer, ArtikelNummer) VALUES (17, ?)"),
                 {QString(40, u'9')});
    ui.ui().messages.clear();
    recall(kasse);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, "Unerwarteter Fehler...");
    EXPECT_TRUE(order({QStringLiteral("ID")}).isEmpty());
    EXPECT_EQ(konto(17).size(), 2);
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
}
