// The contact stores without their windows: what a row without values reads
// as, and that a write never brings back a row another PC deleted.
#include "ContactsFixture.h"
#include "app/contacts/KundenStore.h"
#include "app/contacts/PersonalStore.h"
#include "app/core/PinHash.h"

using namespace contactstest;

// Works on the database of the shared fixture. The tests change it through the stores' free
// functions and by plain SQL side by side, so a result is checked against the table itself and not
// only against what a store returns.
class ContactStores : public ContactsFixture {};
// The Bool parameter runs each TEST_P below twice, once per backend, so SQL written in these tests
// has to be accepted by both.
class ContactStoresOnBoth : public vtr::test::OnBothBackends<ContactStores> {};
INSTANTIATE_TEST_SUITE_P(Backends, ContactStoresOnBoth, ::testing::Bool(), vtr::test::BackendName);

TEST_P(ContactStoresOnBoth, ACustomerReadsEmptyWhereNothingIsStoredAndNumbersAreCheckedAgainstOthers)
{
    // Only the number and the name are given. The checks on this row show that the columns left
    // out reach the record as empty text, false and 0.
    db.execute("INSERT INTO Kunden (KundenNummer, Name_1) VALUES ('K1', 'Adler');");
    db.execute("INSERT INTO Kunden (KundenNummer, Name_1, Gesperrt, Rabatt) VALUES ('K2', 'Birke', True, 5);");
    const std::vector<KundenRecordType> all = KundenListe(db);
    ASSERT_EQ(all.size(), 2u);
    // A reference into the vector, not a fresh read: adler.KundenID can still be used after the
    // row itself has been deleted.
    const KundenRecordType &adler = all[0];
    EXPECT_EQ(adler.Name_1, "Adler");
    EXPECT_EQ(adler.Strasse, "");
    EXPECT_EQ(adler.FreiFeld, "");
    EXPECT_FALSE(adler.Gesperrt);
    EXPECT_EQ(adler.Rabatt, 0);
    EXPECT_TRUE(all[1].Gesperrt);
    EXPECT_EQ(all[1].Rabatt, 5);

    // Without an ID every customer counts as another one. With an ID that customer is left out, so
    // K1 is free for Adler while K2, held by Birke, is not.
    EXPECT_TRUE(KundenNummerVergeben(db, "K1", std::nullopt));
    EXPECT_FALSE(KundenNummerVergeben(db, "K1", adler.KundenID)); // its own number
    EXPECT_TRUE(KundenNummerVergeben(db, "K2", adler.KundenID));
    EXPECT_FALSE(KundenNummerVergeben(db, "K3", std::nullopt));

    LoescheKunde(db, adler.KundenID);
    EXPECT_FALSE(LadeKunde(db, adler.KundenID));
    ASSERT_TRUE(LadeKunde(db, all[1].KundenID));
}

TEST_P(ContactStoresOnBoth, AVehicleOrStaffMemberDeletedMeanwhileIsNotWrittenAgain)
{
    KundenKFZInfoRecordType v;
    v.New = true;
    v.KundenID = 7;
    v.Kennzeichen = "B-AB 12";
    // The save writes the new ID back into v, and the load, the delete and the second save below
    // all depend on it.
    ASSERT_TRUE(SpeichereKundenKFZInfo(db, v));
    ASSERT_GT(v.ID, 0);
    const std::optional<KundenKFZInfoRecordType> stored = LadeKundenKFZInfo(db, v.ID);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Kennzeichen, "B-AB 12");
    EXPECT_FALSE(stored->Erstzulassung.isValid());
    LoescheKundenKFZInfo(db, v.ID);
    // With New off the save may only change an existing row. The row is gone, so it returns false
    // and the count stays 0; falling back to an insert would bring the vehicle back.
    v.New = false;
    EXPECT_FALSE(SpeichereKundenKFZInfo(db, v));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM KundenKFZInfo;").toInt(), 0);

    PersonalRecordType p;
    p.New = true;
    p.Name = "Kern";
    p.PIN = "1234";
    ASSERT_EQ(SpeicherePersonal(db, p), PersonalGespeichert::Ja);
    // The column holds a hash and not the typed PIN, so the check goes through PinMatches. The
    // text is kept to compare it with the column after the next save.
    const QString hash = db.scalar("SELECT PIN FROM Personal WHERE ID = ?;", {p.ID}).toString();
    EXPECT_TRUE(PinMatches("1234", hash));
    p.New = false;
    p.PIN.clear(); // an empty PIN keeps the stored one
    p.Vorname = "Jana";
    ASSERT_EQ(SpeicherePersonal(db, p), PersonalGespeichert::Ja);
    EXPECT_EQ(db.scalar("SELECT PIN FROM Personal WHERE ID = ?;", {p.ID}).toString(), hash);
    EXPECT_EQ(LadePersonal(db, p.ID)->Vorname, "Jana");
    // Counted before the delete because the table may hold other staff. Exactly one fewer at the
    // end means that the refused save added nothing.
    const int staff = db.scalar("SELECT COUNT(*) FROM Personal;").toInt();
    LoeschePersonal(db, p.ID);
    EXPECT_EQ(SpeicherePersonal(db, p), PersonalGespeichert::Geloescht);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Personal;").toInt(), staff - 1);
}
