// Offer, invoice on account and delivery note made from the open order: what
// is written, the print question, the refused walk-in customer, a failed
// write, and the till cleared for the next customer.
#include "SettlementDocumentsFixture.h"

#include "app/till/window/SettlementDocuments.h"
#include "platform/ui/Events.h"

using vtr::ui::Answer;
using vtr::ui::Icon;

namespace {

// What differs between the three documents, so that one test body serves them all. The table name
// also ends up as the suffix of the test's name, and vorlage and art are the arguments expected in
// the logged Print_Formular call.
struct Kind {
    SettlementDocument kind;
    const char *table;
    const char *idColumn;
    const char *vorlage;
    int art;
    const char *kundeFehlt;
    const char *fehler;
    const char *druckTitel;
    const char *druckFrage;
};

const Kind Kinds[] = {
    {SettlementDocument::Angebot, "Angebote", "AngebotID", "Angebot.pld", 1,
     "Sie müssen ein Kunden für das Angebot auswählen.", "Beim Erstellen des Angebots ist ein Fehler aufgetreten.",
     "Angebot drucken...", "Möchten Sie das Angebot jetzt ausdrucken?"},
    {SettlementDocument::Rechnung, "Rechnung", "RechnungID", "Rechnung.pld", 0,
     "Sie müssen ein Kunden für die Rechnung auswählen.", "Beim Erstellen der Rechnung ist ein Fehler aufgetreten.",
     "Rechnung drucken...", "Möchten Sie die Rechnung jetzt ausdrucken?"},
    {SettlementDocument::Lieferschein, "Lieferung", "LieferungID", "Lieferschein.pld", 2,
     "Sie müssen ein Kunden für den Lieferschein auswählen.",
     "Beim Erstellen des Lieferscheins ist ein Fehler aufgetreten.", "Lieferschein drucken...",
     "Möchten Sie den Lieferschein jetzt ausdrucken?"},
};

class SettlementDocumentsTest : public TillFixture, public ::testing::WithParamInterface<Kind> {
protected:
    // Leaves one open position of 2 pieces at 2.50, a total of 5, and no chosen customer. Tests
    // that need a document written must call chooseCustomer first.
    void SetUp() override
    {
        TillFixture::SetUp();
        G().SitzungRecord.Maschine = maschine;
        addArtikel("1001", "Kaffee", 2.50, 10, 0, true);
        addBestellung(maschine, "1001", "Kaffee", 2, 2.50);
    }
    void chooseCustomer()
    {
        SitzungRecordType &s = G().SitzungRecord;
        s.KundenID = 7;
        s.KundenNummer = QStringLiteral("K7");
        s.Name_1 = QStringLiteral("Hans Beispiel");
        s.Name_2 = QStringLiteral("Zweite Zeile");
    }
    int documents(const Kind &k) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(k.table)).toInt(); }
    // The highest id is the document just written, as each test creates at most one. An empty
    // table gives NULL and so 0.
    qint32 lastId(const Kind &k)
    {
        return db().scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(k.idColumn, k.table)).toInt();
    }
    void create(const Kind &k) { CreateSettlementDocument(k.kind, till, settlement); }

    // Declared before settlement, which is constructed with it; swapping the two would hand over a
    // till that is not yet constructed.
    DocumentTestTill till;
    Settlement settlement{till};
};

} // namespace

TEST_P(SettlementDocumentsTest, WrittenPrintedOnYesAndCleared)
{
    const Kind &k = GetParam();
    chooseCustomer();
    G().DruckModus = 0; // the print mode plays no part
    // Queued before create, because the print question is asked and answered inside that call.
    ui.ui().answers = {Answer::Yes};

    create(k);

    ASSERT_EQ(documents(k), 1);
    ASSERT_EQ(ui.ui().messages.size(), 1u) << ui.ui().texts().join('\n').toStdString();
    EXPECT_EQ(ui.ui().messages[0].title, k.druckTitel);
    EXPECT_EQ(ui.ui().messages[0].text, k.druckFrage);
    EXPECT_EQ(ui.ui().messages[0].icon, Icon::Question);
    // The id is read back from the table, so this also proves that the printed form belongs to the
    // stored document.
    EXPECT_TRUE(till.calls.contains(QStringLiteral("Print_Formular:%1:%2:%3").arg(lastId(k)).arg(k.vorlage).arg(k.art)))
        << till.calls.join(' ').toStdString();
    EXPECT_FALSE(till.called("OpenKassenLade"));
    EXPECT_EQ(till.positionCount(), 0);
    // The session falls back to the standard customer. Name_2 was filled by chooseCustomer, so an
    // empty value here means it was really reset.
    const SitzungRecordType &s = G().SitzungRecord;
    EXPECT_EQ(s.KundenID, 0);
    EXPECT_EQ(s.Name_1, "Standardkunde");
    EXPECT_EQ(s.Name_2, "");
    // An invoice on account is stored as open, yet the amount given equals the total: 2 x 2.50 = 5
    // in both columns.
    if (k.kind == SettlementDocument::Rechnung) {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT ZahlArt FROM Rechnung")).toString(), "RECHNUNG_OFFEN");
        EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT Betrag_Gesamt FROM Rechnung")).toDouble(), 5);
        EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT Betrag_Gegeben FROM Rechnung")).toDouble(), 5);
    }
}

TEST_P(SettlementDocumentsTest, NoPrintsNothingAndLeavesTheNormalPointer)
{
    const Kind &k = GetParam();
    chooseCustomer();
    ui.ui().answers = {Answer::No};

    create(k);

    EXPECT_EQ(documents(k), 1);
    EXPECT_FALSE(till.called("Print_Formular"));
    // The document exists by the time the question is asked, so No only skips the printing; the
    // order is cleared just as after Yes.
    EXPECT_EQ(till.positionCount(), 0);
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
}

TEST_P(SettlementDocumentsTest, WalkInCustomerGetsExactlyOneMessageAndNothingIsWritten)
{
    const Kind &k = GetParam();
    // A known value set beforehand, so the check below can show that the refusal leaves the
    // payment record alone.
    G().ZahlungRecord.ZahlArt = QStringLiteral("BAR");

    create(k);

    EXPECT_EQ(documents(k), 0);
    ASSERT_EQ(ui.ui().messages.size(), 1u) << ui.ui().texts().join('\n').toStdString();
    EXPECT_EQ(ui.ui().messages[0].text, k.kundeFehlt);
    EXPECT_EQ(ui.ui().messages[0].icon, Icon::Critical);
    EXPECT_EQ(ui.ui().messages[0].title, "Systemmeldung...");
    EXPECT_EQ(G().ZahlungRecord.ZahlArt, "BAR");
    // One row of quantity 2 counts as one position.
    EXPECT_EQ(till.positionCount(), 1);
}

TEST_P(SettlementDocumentsTest, FailedWriteReportsAndKeepsTheOrder)
{
    const Kind &k = GetParam();
    chooseCustomer();
    // Without its table the document cannot be stored, which forces the failure. It also means
    // documents(k) cannot be used in this test.
    db().execute(QStringLiteral("DROP TABLE %1").arg(k.table));

    create(k);

    // Must stop the test when empty, since back() on an empty list is undefined. Only the last
    // message is compared, so others may come before it.
    ASSERT_FALSE(ui.ui().messages.empty());
    EXPECT_EQ(ui.ui().messages.back().text, k.fehler);
    EXPECT_EQ(ui.ui().messages.back().icon, Icon::Information);
    EXPECT_TRUE(till.called("LoadBestellungen"));
    EXPECT_FALSE(till.called("Print_Formular"));
    EXPECT_EQ(till.positionCount(), 1);
    EXPECT_EQ(G().SitzungRecord.KundenID, 7);
}

// Uses the plain TillFixture because SettlementDocumentsTest books a position in its SetUp. All
// kinds run through one till, and an untouched call log shows that none of them got as far as
// writing, printing or reloading.
TEST_F(TillFixture, EmptyOrderMakesNoDocument)
{
    G().SitzungRecord.Maschine = maschine;
    DocumentTestTill till;
    Settlement settlement{till};
    for (const Kind &k : Kinds)
        CreateSettlementDocument(k.kind, till, settlement);
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_TRUE(till.calls.isEmpty());
}

// Named after the table, as in
// "Documents/SettlementDocumentsTest.NoPrintsNothingAndLeavesTheNormalPointer/Angebote". The names
// have to be unique and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Documents, SettlementDocumentsTest, ::testing::ValuesIn(Kinds),
                         [](const auto &info) { return std::string(info.param.table); });
