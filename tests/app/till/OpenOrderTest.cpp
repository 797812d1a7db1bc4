// The open order's store without a till window: a booked position is the
// row the till reads back, under its till and in booking order; a void
// takes exactly its row; and parking runs against any till that plays the
// order's role.
#include "TillFixture.h"

#include "app/till/sale/OpenOrder.h"
#include "app/till/window/OrderTill.h"
#include "app/till/window/ParkedOrder.h"

namespace {

// ID, Datum and Zeit stay unset here: AddPosition returns the ID, and the other two are filled in
// on insert. The remaining fields get fixed values, so two calls with the same arguments give rows
// that can be compared field by field.
OpenOrderRow position(const QString &maschine, const QString &nummer, qint32 count, vtr::Currency charged)
{
    OpenOrderRow p;
    p.Maschine = maschine;
    p.KundenNummer = 7;
    p.PersonalNummer = 3;
    p.ArtikelNummer = nummer;
    p.ArtikelName = QStringLiteral("Artikel ") + nummer;
    // The two quantities differ on purpose (2 and 0.5 in the first booking below), so a store that
    // swapped the columns would be caught. The count may be negative.
    p.Buchungs_Menge = count;
    p.Menge = 0.5;
    p.Einheit = QStringLiteral("kg");
    // Three different prices, 1.1, 2.5 and the caller's charged price, for the same reason: a
    // mix-up between the price columns shows as a wrong value.
    p.EKPreis = vtr::Currency::fromDouble(1.1);
    p.VKPreis = vtr::Currency::fromDouble(2.5);
    p.VKPreis_Rabatt = charged;
    p.SteuerSatz = 7;
    p.IsRabatt = true;
    p.SNNummer = QStringLiteral("SN-1");
    p.WarenGruppe = QStringLiteral("Obst");
    p.LangText = QStringLiteral("lang");
    p.Zusatz1 = QStringLiteral("z1");
    p.Zusatz2 = QStringLiteral("z2");
    p.PreisInfo = QStringLiteral("1 kg = 5,00");
    return p;
}

// A till without a window: it counts its positions from the store and
// records what the order move asks of it.
class PlainTill : public OrderTill {
public:
    explicit PlainTill(const QString &maschine) : m_maschine(maschine) {}
    QWidget *owner() override { return nullptr; }
    // Counted from the table on each call, so the number is right straight after a move, without
    // any reload of this till.
    int positionCount() override { return int(ReadOpenOrder(*G().Datenbank, m_maschine).size()); }
    void requeryOrder() override { calls << QStringLiteral("requeryOrder"); }
    void WriteKundenZeile() override { calls << QStringLiteral("WriteKundenZeile"); }
    void LoadBestellungen() override { calls << QStringLiteral("LoadBestellungen"); }
    void moveMousePointerAway() override { calls << QStringLiteral("moveMousePointerAway"); }
    // Kept in call order, because the tests compare the whole sequence and not just which calls
    // were made.
    QStringList calls;

private:
    QString m_maschine;
};

} // namespace

class OpenOrderTest : public TillFixture {};
// On the file and on a server database.
using OpenOrderOn = OnBothBackends<OpenOrderTest>;
// Bool() runs each TEST_P below twice, once per backend, and BackendName turns the value into the
// readable part of the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, OpenOrderOn, ::testing::Bool(), vtr::test::BackendName);
TEST_P(OpenOrderOn, ABookedPositionIsReadBackAsWrittenUnderItsTillInBookingOrder)
{
    const qint32 first = AddPosition(db(), position(maschine, QStringLiteral("A"), 2, vtr::Currency::fromDouble(2.25)));
    // Booked between the two positions of the tested till, so its ID must lie between theirs. A
    // read that ignored Maschine would return three rows instead of two.
    const qint32 other = AddPosition(db(), position(QStringLiteral("KASSE-2"), QStringLiteral("B"), 1, {}));
    // A negative count and a negative charge have to be storable too; the charge is checked on
    // rows[1].
    const qint32 second = AddPosition(db(), position(maschine, QStringLiteral("C"), -1, vtr::Currency::fromDouble(-3)));
    EXPECT_GT(first, 0);
    EXPECT_GT(second, other);
    EXPECT_GT(other, first);

    const std::vector<OpenOrderRow> rows = ReadOpenOrder(db(), maschine);
    // An ASSERT, because rows[0] and rows[1] are indexed below and a shorter result would be read
    // out of bounds.
    ASSERT_EQ(rows.size(), 2u);
    const OpenOrderRow want = position(maschine, QStringLiteral("A"), 2, vtr::Currency::fromDouble(2.25));
    const OpenOrderRow &got = rows[0];
    EXPECT_EQ(got.ID, first);
    EXPECT_EQ(got.Maschine, want.Maschine);
    EXPECT_EQ(got.KundenNummer, want.KundenNummer);
    EXPECT_EQ(got.PersonalNummer, want.PersonalNummer);
    EXPECT_EQ(got.ArtikelNummer, want.ArtikelNummer);
    EXPECT_EQ(got.ArtikelName, want.ArtikelName);
    EXPECT_EQ(got.Buchungs_Menge, 2);
    // 0.5 has an exact binary form, so comparing the doubles for equality is sound here.
    EXPECT_EQ(got.Menge, 0.5);
    EXPECT_EQ(got.Einheit, want.Einheit);
    EXPECT_EQ(got.EKPreis, want.EKPreis);
    EXPECT_EQ(got.VKPreis, want.VKPreis);
    EXPECT_EQ(got.VKPreis_Rabatt, want.VKPreis_Rabatt);
    EXPECT_EQ(got.SteuerSatz, 7);
    EXPECT_TRUE(got.IsRabatt);
    EXPECT_EQ(got.SNNummer, want.SNNummer);
    EXPECT_EQ(got.WarenGruppe, want.WarenGruppe);
    EXPECT_EQ(got.LangText, want.LangText);
    EXPECT_EQ(got.Zusatz1, want.Zusatz1);
    EXPECT_EQ(got.Zusatz2, want.Zusatz2);
    EXPECT_EQ(got.PreisInfo, want.PreisInfo);
    // The moment of booking comes from the columns' defaults.
    EXPECT_TRUE(got.Datum.isValid());
    EXPECT_TRUE(got.Zeit.isValid());
    EXPECT_EQ(rows[1].ID, second);
    EXPECT_EQ(rows[1].VKPreis_Rabatt, vtr::Currency::fromDouble(-3));

    // A void takes its own row only; a second void of it finds none.
    EXPECT_TRUE(RemovePosition(db(), first));
    EXPECT_FALSE(RemovePosition(db(), first));
    // Of the three bookings one is gone: the till keeps its second position, and the other till
    // keeps its only one.
    ASSERT_EQ(ReadOpenOrder(db(), maschine).size(), 1u);
    EXPECT_EQ(ReadOpenOrder(db(), QStringLiteral("KASSE-2")).size(), 1u);
}

TEST_P(OpenOrderOn, ParkingNeedsOnlyTheOrdersRoleOfTheTill)
{
    G().BestellungParken = true;
    // HasParkedBestellung takes no till, so the session record has to carry the same name that
    // PlainTill was given.
    G().SitzungRecord.Maschine = maschine;
    AddPosition(db(), position(maschine, QStringLiteral("A"), 2, vtr::Currency::fromDouble(2.25)));
    AddPosition(db(), position(QStringLiteral("KASSE-2"), QStringLiteral("B"), 1, {}));
    PlainTill till(maschine);

    // The till is passed only as an OrderTill, without any window behind it.
    ParkBestellung(till);
    EXPECT_TRUE(ReadOpenOrder(db(), maschine).empty());
    EXPECT_EQ(ReadOpenOrder(db(), QStringLiteral("KASSE-2")).size(), 1u);
    EXPECT_TRUE(HasParkedBestellung());
    // The exact order counts: the customer line is written first, and the list is loaded last,
    // after the requery.
    EXPECT_EQ(till.calls, (QStringList{"WriteKundenZeile", "requeryOrder", "LoadBestellungen"}));

    // Emptied so that the recall's calls are compared on their own.
    till.calls.clear();
    // The recall is possible because parking left the open order empty; with positions in it, it
    // would be refused.
    LoadParkedBestellung(till);
    const std::vector<OpenOrderRow> back = ReadOpenOrder(db(), maschine);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].ArtikelNummer, "A");
    EXPECT_EQ(back[0].VKPreis_Rabatt, vtr::Currency::fromDouble(2.25));
    EXPECT_FALSE(HasParkedBestellung());
    // Unlike parking, the recall asks for no requery.
    EXPECT_EQ(till.calls, (QStringList{"WriteKundenZeile", "LoadBestellungen"}));
}
