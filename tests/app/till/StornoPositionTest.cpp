/*
 * Drives the till window against a fresh shop database to pin down how positions are voided, one
 * at a time through StornoPosition or all together when the window closes. Positions are booked
 * through the global article record, and the outcome is read back from the tables Bestellung,
 * Stornos, Gutscheine and TMPOrder as well as from the window's list and the recorded messages.
 * Form_Load has to succeed before a test books or closes, and answers to questions are queued
 * before close() because the scripted user interface supplies them during that call.
 */
#include "TillFixture.h"

#include "app/shell/frmLogin.h"
#include "app/till/window/frmKasse.h"
#include "platform/db/Recordset.h"

#include <QLabel>
#include <QTreeWidget>

using vtr::Currency;

namespace {

// Filled by position in stornos(), so the order of the fields here and the order of the values
// there must change together.
struct StornoRow {
    QString maschine, personalName, nummer, name, gruppe, einheit;
    int personal = 0, abschlussId = -1;
    double anzahl = 0, menge = 0;
    bool abschluss = true;
};

} // namespace

class StornoPositionTest : public TillFixture {
protected:
    // Books one position through the till, as the Enter path leaves it.
    void book(frmKasse &kasse, const QString &nummer, double vk, qint32 count = 1, const QString &sn = {})
    {
        ArtikelRecordType &a = G().ArtikelRecord;
        // Starts from an empty record, since it is global and would otherwise carry values such as
        // a voucher number over from the previous booking.
        a = ArtikelRecordType();
        a.Nummer = nummer;
        a.Name = QStringLiteral("Artikel ") + nummer;
        a.Buchungs_Menge = count;
        // Differs from the piece count on purpose: with 3 pieces of 0.5 kg a void that mixed up
        // Buchungs_Menge and Menge would be noticed.
        a.Menge = 0.5;
        a.Einheit = QStringLiteral("kg");
        // All three price levels are equal, so the booked price does not depend on which level the
        // till picks.
        a.VKPreis = a.VKPreis2 = a.VKPreis3 = Currency::fromDouble(vk);
        a.SteuerSatz = Currency::fromUnits(19);
        a.WarenGruppe = QStringLiteral("Obst");
        // For a voucher sale this holds the GutscheinID as text, which is how the void finds the
        // voucher to delete.
        a.SNNummer = sn;
        kasse.InsertBestellung();
    }

    // A sold voucher; its number.
    int addGutschein(double betrag)
    {
        db().execute(QStringLiteral("INSERT INTO Gutscheine (Betrag, SteuerSatz, WarenGruppe, Name) "
                                    "VALUES (?, 0, 'Gutschein', 'Gutschein')"),
                     {betrag});
        // The row just inserted is taken to be the one with the highest GutscheinID.
        return db().scalar(QStringLiteral("SELECT MAX(GutscheinID) FROM Gutscheine")).toInt();
    }

    bool gutscheinExists(int id)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Gutscheine WHERE GutscheinID = ?"), {id}).toInt() > 0;
    }

    // Writes straight to TMPOrder instead of going through the window, so an order can also be
    // parked under another till's name.
    void park(const QString &till, const QString &nummer, const QString &sn = {})
    {
        db().execute(QStringLiteral("INSERT INTO TMPOrder (Maschine, ArtikelNummer, ArtikelName, Buchungs_Menge, "
                                    "Menge, SNNummer) VALUES (?, ?, 'geparkt', 1, 1, ?)"),
                     {till, nummer, sn});
    }

    int count(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toInt();
    }

    // Rows with equal Datum and Zeit have no fixed order among themselves, so the tests look into
    // a row only when it is the sole one.
    std::vector<StornoRow> stornos()
    {
        std::vector<StornoRow> rows;
        vtr::db::Recordset rs = db().openRecordset(QStringLiteral("SELECT * FROM Stornos ORDER BY Datum, Zeit"),
                                                   vtr::db::RecordsetType::Snapshot);
        while (!rs.eof()) {
            rows.push_back({rs.text("Maschine"), rs.text("PersonalName"), rs.text("ArtikelNummer"),
                            rs.text("ArtikelName"), rs.text("WarenGruppe"), rs.text("Einheit"),
                            rs.value("PersonalNummer").toInt(), rs.value("AbschlussID").toInt(),
                            rs.value("Buchungs_Menge").toDouble(), rs.value("Menge").toDouble(),
                            rs.value("Abschluss").toBool()});
            rs.moveNext();
        }
        return rows;
    }

    static QStringList listNumbers(const frmKasse &kasse)
    {
        QStringList n;
        for (int i = 0; i < kasse.lvwBestellung->topLevelItemCount(); ++i)
            n << kasse.lvwBestellung->topLevelItem(i)->text(0);
        return n;
    }
};

TEST_F(StornoPositionTest, VoidWithEmptyListDoesNothing)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    kasse.StornoPosition();
    EXPECT_TRUE(stornos().empty());
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(StornoPositionTest, VoidTheSelectedPositionLeavesAStornoRowForTheNextClosing)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    book(kasse, QStringLiteral("A1"), 2.50, 3);
    book(kasse, QStringLiteral("B2"), 1.00, 1);
    // The cashier at the till now is not the one who booked.
    G().SitzungRecord.PersonalID = 7;
    G().SitzungRecord.Vorname = QStringLiteral("Hans");
    G().SitzungRecord.Name = QStringLiteral("Meier");

    // Selects the older of the two positions, so the void has to follow the selection and cannot
    // simply take the last booking.
    QTreeWidgetItem *first = kasse.lvwBestellung->topLevelItem(0);
    kasse.lvwBestellung->setCurrentItem(first);
    kasse.ShowPositionInfo(first);
    kasse.StornoPosition();

    EXPECT_EQ(listNumbers(kasse), QStringList{QStringLiteral("B2")});
    // Only B2 with 1 x 1.00 is left in the total, shown with a decimal comma.
    EXPECT_EQ(kasse.lblGesamt->text(), QStringLiteral("1,00"));
    const auto rows = stornos();
    ASSERT_EQ(rows.size(), 1u);
    const StornoRow &r = rows[0];
    EXPECT_EQ(r.maschine, maschine);
    EXPECT_EQ(r.personal, 7);
    // First name, then surname, taken from the session at the time of the void and not from the
    // one that was active at booking.
    EXPECT_EQ(r.personalName, QStringLiteral("Hans Meier"));
    EXPECT_EQ(r.nummer, QStringLiteral("A1"));
    EXPECT_EQ(r.name, QStringLiteral("Artikel A1"));
    EXPECT_EQ(r.gruppe, QStringLiteral("Obst"));
    EXPECT_EQ(r.einheit, QStringLiteral("kg"));
    EXPECT_DOUBLE_EQ(r.anzahl, 3);
    EXPECT_DOUBLE_EQ(r.menge, 0.5);
    // Not yet part of a closing: the flag is off and the closing number is 0. A NULL in either
    // column would read the same here, because toBool() and toInt() turn it into false and 0.
    EXPECT_FALSE(r.abschluss);
    EXPECT_EQ(r.abschlussId, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stornos WHERE Datum IS NULL OR Zeit IS NULL")), 0);
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join('|').toStdString();

    // The last position: the list is empty and so is the order.
    kasse.StornoPosition();
    // Nothing was selected by the test between the two voids, so the window itself must have moved
    // on to B2.
    EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bestellung")), 0);
    EXPECT_EQ(stornos().size(), 2u);
}

TEST_F(StornoPositionTest, VoidingAVoucherSaleDeletesTheVoucherAndTellsItsNumber)
{
    // A second voucher that must survive, which shows that the delete is limited to the number
    // stored with the position.
    const int other = addGutschein(5);
    const int sold = addGutschein(20);
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    book(kasse, QStringLiteral("401-Gutschein"), 20, 1, QString::number(sold));
    kasse.StornoPosition();

    EXPECT_FALSE(gutscheinExists(sold));
    EXPECT_TRUE(gutscheinExists(other));
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Systemmeldung..."));
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Information);
    EXPECT_EQ(ui.ui().messages[0].text,
              QStringLiteral("Der Gutschein mit der Nummer %1 wurde gelöscht.").arg(sold));
    ASSERT_EQ(stornos().size(), 1u);
    EXPECT_EQ(stornos()[0].nummer, QStringLiteral("401-Gutschein"));
}

TEST_F(StornoPositionTest, AFailedVoidKeepsThePositionAndItsVoucher)
{
    const int sold = addGutschein(20);
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    book(kasse, QStringLiteral("401-Gutschein"), 20, 1, QString::number(sold));
    // Dropped only after loading and booking, so that the void is the first step to meet the
    // missing table. Position and voucher must then both remain: the void takes effect as a whole
    // or not at all.
    db().execute(QStringLiteral("DROP TABLE Stornos"));
    kasse.StornoPosition();

    EXPECT_TRUE(gutscheinExists(sold));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bestellung")), 1);
    EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 1);
    // Just the error; the notice about a deleted voucher must not appear when the void failed.
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Unerwarteter Fehler..."));
}

TEST_F(StornoPositionTest, ClosingWithAnEmptyOrderAndNothingParkedAsksNothing)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    EXPECT_TRUE(kasse.close());
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(StornoPositionTest, ClosingVoidsEveryPositionInBookingOrderAndOnlyThisTill)
{
    const int sold = addGutschein(20);
    // An open position of another till in the same table, which closing this window must leave
    // alone.
    addBestellung(QStringLiteral("ANDERE"), QStringLiteral("X9"), QStringLiteral("fremd"), 1, 3);
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    // Booked as C3, 401-Gutschein, A1, which is neither ascending nor descending by number, so
    // voiding in a sorted order would fail the comparison below.
    book(kasse, QStringLiteral("C3"), 1);
    book(kasse, QStringLiteral("401-Gutschein"), 20, 1, QString::number(sold));
    book(kasse, QStringLiteral("A1"), 2);
    ui.ui().answers = {vtr::ui::Answer::Yes};

    EXPECT_TRUE(kasse.close());
    // The question is the only message: unlike a single void, closing does not announce the
    // deleted voucher.
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    const auto &q = ui.ui().messages[0];
    EXPECT_EQ(q.text, QStringLiteral("Es sind noch nicht abgerechnete Buchungen vorhanden. Möchten Sie diese jetzt "
                                     "stornieren?"));
    EXPECT_EQ(q.title, QStringLiteral("Systemmeldung..."));
    EXPECT_EQ(q.icon, vtr::ui::Icon::Question);
    EXPECT_EQ(q.buttons, vtr::ui::Buttons::YesNo);

    QStringList voided;
    // Reads by rowid, the order of insertion, because several voids during one close may share the
    // same date and time.
    vtr::db::Recordset rs = db().openRecordset(QStringLiteral("SELECT ArtikelNummer FROM Stornos ORDER BY rowid"),
                                               vtr::db::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext())
        voided << rs.text("ArtikelNummer");
    EXPECT_EQ(voided, (QStringList{"C3", "401-Gutschein", "A1"}));
    EXPECT_FALSE(gutscheinExists(sold));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE Maschine = ?"), {maschine}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE Maschine = 'ANDERE'")), 1);
}

TEST_F(StornoPositionTest, NoToTheFirstQuestionKeepsTheTillOpenAndEverythingAsItWas)
{
    const int sold = addGutschein(20);
    // Parked as well as open, to show that refusing the first question ends the closing before the
    // parked order is touched.
    park(maschine, QStringLiteral("401-Gutschein"), QString::number(sold));
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    book(kasse, QStringLiteral("A1"), 2);
    ui.ui().answers = {vtr::ui::Answer::No};

    // QWidget::close() returns false when the window refuses to close.
    EXPECT_FALSE(kasse.close());
    EXPECT_EQ(ui.ui().messages.size(), 1u); // the parked order is not asked about
    EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bestellung")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TMPOrder")), 1);
    EXPECT_TRUE(gutscheinExists(sold));
    EXPECT_TRUE(stornos().empty());
}

TEST_F(StornoPositionTest, ParkedOrdersAreAskedAboutAloneAndDeletedWithoutStornoRows)
{
    struct Case {
        vtr::ui::Answer answer;
        bool deleted;
    };
    for (const Case c : {Case{vtr::ui::Answer::No, false}, Case{vtr::ui::Answer::Yes, true}}) {
        // Both passes share one database and one message list, so what the first pass left behind
        // is removed before the counts are checked again.
        db().execute(QStringLiteral("DELETE FROM TMPOrder"));
        ui.ui().messages.clear();
        const int sold = addGutschein(20);
        // Belongs to the order parked at the other till and must outlive both answers.
        const int foreign = addGutschein(30);
        park(maschine, QStringLiteral("401-Gutschein"), QString::number(sold));
        park(maschine, QStringLiteral("A1"));
        park(QStringLiteral("ANDERE"), QStringLiteral("401-Gutschein"), QString::number(foreign));
        frmKasse kasse;
        ASSERT_TRUE(kasse.Form_Load());
        ui.ui().answers = {c.answer};

        EXPECT_TRUE(kasse.close()); // the till closes either way
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        EXPECT_EQ(ui.ui().messages[0].text,
                  QStringLiteral("Es sind noch geparkte Bestellungen vorhanden. Möchten Sie diese jetzt stornieren?"));
        EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Question);
        // Yes removes both rows of this till, the voucher and the plain article; No leaves the 2
        // in place.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TMPOrder WHERE Maschine = ?"), {maschine}),
                  c.deleted ? 0 : 2);
        EXPECT_EQ(gutscheinExists(sold), !c.deleted);
        EXPECT_TRUE(gutscheinExists(foreign));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TMPOrder WHERE Maschine = 'ANDERE'")), 1);
        // Parked positions leave no Stornos row even when deleted, in contrast to positions of the
        // open order.
        EXPECT_TRUE(stornos().empty());
    }
}

TEST_F(StornoPositionTest, AFailedVoidAtCloseKeepsTheOrderAndTheTill)
{
    const int sold = addGutschein(20);
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    book(kasse, QStringLiteral("401-Gutschein"), 20, 1, QString::number(sold));
    db().execute(QStringLiteral("DROP TABLE Stornos"));
    ui.ui().answers = {vtr::ui::Answer::Yes};

    // Agreeing to the void is not enough: if it fails, the window stays open so that the order is
    // not lost from view.
    EXPECT_FALSE(kasse.close());
    EXPECT_TRUE(gutscheinExists(sold));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bestellung")), 1);
    // First the question about open positions, then the error.
    ASSERT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_EQ(ui.ui().messages[1].title, QStringLiteral("Unerwarteter Fehler..."));
}

TEST_F(StornoPositionTest, InTillOnlyModeAClosedTillShowsTheLoginAgain)
{
    for (const bool onlyKasse : {false, true}) {
        G().OnlyKassenModus = onlyKasse;
        auto *login = new frmLogin;
        // Hidden at the start, so that being visible at the end can only come from the till
        // closing.
        login->hide();
        {
            // The inner block destroys the till window before the login is checked and deleted.
            frmKasse kasse;
            ASSERT_TRUE(kasse.Form_Load());
            EXPECT_TRUE(kasse.close());
        }
        // Visible again only in till-only mode; otherwise the login stays hidden.
        EXPECT_EQ(login->isVisible(), onlyKasse);
        delete login;
    }
}
