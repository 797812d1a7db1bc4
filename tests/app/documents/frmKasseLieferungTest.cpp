/*
 * Tests the windows that list a day's delivery notes and offers, load one into the till's open
 * order, and delete, print or export it. A test writes customers, documents and lines straight
 * into the tables, opens a window on a small recording till or on the real till form, clicks like
 * a cashier, then compares tables, session record and message texts. Answers to questions and file
 * dialogs are queued beforehand, because the windows ask them while the click is still running.
 * Two tests also run the sale and the invoice wizard to show how often a note is billed, and two
 * run on both database backends.
 */
#include "app/documents/frmKasseLieferung.h"

#include "app/documents/RechnungFromLieferschein.h"

#include "app/till/sale/SaleWriter.h"
#include "app/till/window/frmKasse.h"
#include "platform/text/Codec.h"
#include "tests/app/till/SettlementDocumentsFixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using vtr::ui::Answer;

// The small till of the settlement tests, also recording the loaded note.
using ListTill = DocumentTestTill;

// Holds the rows and click helpers shared by the tests. The documents are inserted with plain SQL
// instead of through the till, so a test decides time, total and invoiced mark itself.
class DokumenteTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // A skip raised in the base set-up only returns from that function, so this one has to
        // stop by itself before it touches the session or the database.
        if (IsSkipped())
            return;
        // Loaded positions are expected under this till name and staff number. Tests that use the
        // real till form overwrite the name with the fixture's maschine, since offen() counts the
        // positions of that one.
        G().SitzungRecord.Maschine = QStringLiteral("KASSE9");
        G().SitzungRecord.PersonalID = 7;
        kunde = addKunde("K-17", "Frau", "Kunz", 5);
    }

    // Returns the new customer's table id, read back as the highest KundenID. That id, not the
    // printed number such as K-17, is what a document stores.
    qint32 addKunde(const char *nummer, const char *anrede, const char *name, int rabatt)
    {
        db().execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Anrede, Name_1, Strasse, PLZ, Ort, Land, Rabatt) "
                                    "VALUES (?, ?, ?, 'Weg 1', '12345', 'Ort', 'Deutschland', ?)"),
                     {QString::fromLatin1(nummer), QString::fromLatin1(anrede), QString::fromLatin1(name), rabatt});
        return db().scalar(QStringLiteral("SELECT MAX(KundenID) FROM Kunden")).toInt();
    }
    // Writes the head row and returns its number, read back as the highest key, so the new row
    // must have the highest one. The column KundenNummer receives the customer's id here.
    // inRechnung has an effect for delivery notes alone; for an offer it is ignored.
    qint32 addDokument(const DokumentArt &art, QDate datum, QTime zeit, qint32 kundenID, double betrag,
                       bool inRechnung = false)
    {
        const QString kopf = QString::fromLatin1(art.Kopf);
        if (art.Lieferschein)
            db().execute(QStringLiteral("INSERT INTO Lieferung (Datum, Zeit, Kunde, KundenNummer, Betrag_Gesamt, "
                                        "InRechnung) VALUES (?, ?, 'Kunz', ?, ?, ?)"),
                         {datum, zeit, kundenID, betrag, inRechnung});
        else
            db().execute(QStringLiteral("INSERT INTO Angebote (Datum, Zeit, Kunde, KundenNummer, Betrag_Gesamt) "
                                        "VALUES (?, ?, 'Kunz', ?, ?)"),
                         {datum, zeit, kundenID, betrag});
        return db().scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QString::fromLatin1(art.Schluessel), kopf))
            .toInt();
    }
    // count goes to Buchungs_Menge and menge to Menge, so 2 and 6 mean two bookings of six. preis
    // is the gross price, and sn carries the voucher's id on a voucher line. The head's total is
    // not adjusted; the caller passes a fitting one to addDokument.
    void addLinie(const DokumentArt &art, qint32 id, const QString &nummer, double count, double menge, double preis,
                  const QString &sn = QString())
    {
        db().execute(QStringLiteral("INSERT INTO %1 (%2, ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, Einheit, "
                                    "EKPreis, VKPreis_Brutto, VKPreis_Netto, SteuerSatz, SNNummer, WarenGruppe) "
                                    "VALUES (?, ?, ?, ?, ?, 'Stk', 1, ?, 0, 19, ?, 'Allg')")
                         .arg(QString::fromLatin1(art.Linien), QString::fromLatin1(art.Schluessel)),
                     {id, nummer, QStringLiteral("Name ") + nummer, count, menge, preis, sn});
    }
    int count(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }
    // The positions of this till's open order.
    int offen() { return count(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE Maschine = ?"), {maschine}); }
    // Reads one column from top to bottom, so a comparison checks the order of the rows as well as
    // their texts.
    static QStringList column(QTreeWidget *list, int c)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }
    // Uses a real mouse click instead of setting the current row, because the detail lines are
    // filled by a click. The row is scrolled into view first, as its rectangle must lie inside the
    // viewport for the click to hit it.
    static void select(frmKasseDokumente &f, int row)
    {
        QTreeWidgetItem *item = f.lvwAngebot->topLevelItem(row);
        f.lvwAngebot->scrollToItem(item);
        const QPoint at = f.lvwAngebot->visualItemRect(item).center();
        QTest::mouseClick(f.lvwAngebot->viewport(), Qt::LeftButton, {}, at);
    }
    static void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    const QDate heute = QDate::currentDate();
    ListTill till;
    qint32 kunde = 0;
};

TEST_F(DokumenteTest, ListsTheDayOrEveryDocument)
{
    // Three days old, so it must be missing from the list of today and appear once everything is
    // shown.
    const qint32 alt = addDokument(LieferscheinArt(), heute.addDays(-3), QTime(9, 0), kunde, 4);
    const qint32 frueh = addDokument(LieferscheinArt(), heute, QTime(8, 0), kunde, 12.5, true);
    const qint32 spaet = addDokument(LieferscheinArt(), heute, QTime(17, 30), kunde, 3);
    addLinie(LieferscheinArt(), frueh, QStringLiteral("1"), 2, 6, 1.5);
    addLinie(LieferscheinArt(), frueh, QStringLiteral("2"), 3, 1, 2);

    frmKasseLieferung f(till);
    EXPECT_EQ(f.size(), QSize(656, 528));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    // The latest document comes first: 17:30 before 8:00. Other tests rely on this order when they
    // pick a row by its index.
    EXPECT_EQ(column(f.lvwAngebot, 0), (QStringList{QString::number(spaet), QString::number(frueh)}));
    // The amounts are the totals stored in the head rows, not sums of the lines: the early note
    // shows 12,50 although its lines were written without regard to that figure.
    EXPECT_EQ(column(f.lvwAngebot, 3), (QStringList{QStringLiteral("3,00"), QStringLiteral("12,50")}));
    EXPECT_EQ(column(f.lvwAngebot, 4), (QStringList{QString(), QStringLiteral("X")}));
    EXPECT_EQ(f.lvwDetail->topLevelItemCount(), 0); // lines only on a click
    select(f, 1);
    // A line of 2 bookings of 6 reads "2x 6"; with a Menge of 1 the count stands alone, so 3 of 1
    // reads "3".
    EXPECT_EQ(column(f.lvwDetail, 2), (QStringList{QStringLiteral("2x 6"), QStringLiteral("3")}));

    click(f.cmdShowAll);
    // The order stays newest first across days, so the old note comes last although its time,
    // 9:00, is later than the 8:00 of one of today's.
    EXPECT_EQ(column(f.lvwAngebot, 0),
              (QStringList{QString::number(spaet), QString::number(frueh), QString::number(alt)}));

    // A day without documents disables everything that needs one.
    f.dtDatum->setDate(heute.addDays(-1));
    // The new date is applied by the search button, which also brings the list back from all
    // documents to one day.
    click(f.cmdSuche);
    EXPECT_EQ(f.lvwAngebot->topLevelItemCount(), 0);
    for (QPushButton *b : {f.cmdAddToOrder, f.cmdPrint, f.cmdDelete, f.cmdCSV})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    frmKasseAngebote a(till);
    // Offers have no invoiced column and no CSV button, so code shared by both windows must expect
    // cmdCSV to be null.
    EXPECT_EQ(a.lvwAngebot->columnCount(), 4);
    EXPECT_EQ(a.cmdCSV, nullptr);
    // No offer has been written in this test, so the window opens on an empty list with loading
    // disabled.
    EXPECT_FALSE(a.cmdAddToOrder->isEnabled());
}

TEST_F(DokumenteTest, LoadingAppendsTheLinesAndTakesTheCustomer)
{
    // A position booked before loading. It must keep its own customer 0, staff number 1 and note
    // number 0 while the note's lines are appended behind it.
    addBestellung(QStringLiteral("KASSE9"), QStringLiteral("900"), QStringLiteral("Vorher"), 1, 1);
    const qint32 id = addDokument(LieferscheinArt(), heute, QTime(10, 0), kunde, 7);
    addLinie(LieferscheinArt(), id, QStringLiteral("1"), 2, 1, 2.5);
    addLinie(LieferscheinArt(), id, QStringLiteral("2"), 1, 1, 2);
    SitzungRecordType &s = G().SitzungRecord;
    // These three values are set to recognisable contents because taking over the document's
    // customer has to leave them as they are.
    s.EKPreis = true;
    s.PreisGruppe = 2;
    s.Name_2 = QStringLiteral("bleibt");

    frmKasseLieferung f(till);
    // No row is clicked first: the button works right after opening, on the list's single
    // document.
    click(f.cmdAddToOrder);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(ui.ui().messages.empty());
    // The document refers to the customer by table id; loading looks the customer up and puts both
    // the id and the printed number K-17 into the session.
    EXPECT_EQ(s.KundenID, kunde);
    EXPECT_EQ(s.KundenNummer, QStringLiteral("K-17"));
    EXPECT_EQ(s.Name_1, QStringLiteral("Kunz"));
    EXPECT_EQ(s.Rabatt, 5);
    EXPECT_TRUE(s.EKPreis);
    EXPECT_EQ(s.PreisGruppe, 2);
    EXPECT_EQ(s.Name_2, QStringLiteral("bleibt"));

    // Sorted by ID to get the order of booking. Each row is packed into one text: article,
    // customer, staff, price/discounted price, discount flag, note number. The customer's Rabatt
    // of 5 is not applied to loaded lines: the price stays 2.5/2.5 with flag 0.
    vtr::db::Recordset rs = db().openRecordset(
        QStringLiteral("SELECT * FROM Bestellung WHERE Maschine = 'KASSE9' ORDER BY ID"), vtr::db::RecordsetType::Snapshot);
    QStringList rows;
    for (; !rs.eof(); rs.moveNext()) {
        rows << QStringLiteral("%1 k%2 p%3 %4/%5 %6 L%7")
                    .arg(rs.text(QStringLiteral("ArtikelNummer")))
                    .arg(rs.value(QStringLiteral("KundenNummer")).toInt())
                    .arg(rs.value(QStringLiteral("PersonalNummer")).toInt())
                    .arg(rs.value(QStringLiteral("VKPreis")).toDouble())
                    .arg(rs.value(QStringLiteral("VKPreis_Rabatt")).toDouble())
                    .arg(rs.value(QStringLiteral("IsRabatt")).toBool())
                    .arg(rs.value(QStringLiteral("LieferungID")).toInt());
    }
    // The note's positions carry its number; the one booked before does not.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("900 k0 p1 1/1 0 L0"),
                                 QStringLiteral("1 k%1 p7 2.5/2.5 0 L%2").arg(kunde).arg(id),
                                 QStringLiteral("2 k%1 p7 2/2 0 L%2").arg(kunde).arg(id)}));

    // Loaded a second time while its positions are in the order: refused.
    {
        frmKasseLieferung again(till);
        click(again.cmdAddToOrder);
        EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Der von Ihnen gewählte Lieferschein befindet sich "
                                                              "bereits in der Bestell Liste.")});
        // Still the earlier position plus the note's two lines; the refused load added nothing.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bestellung")), 3);
        ui.ui().messages.clear();
    }

    // An offer leaves the till's delivery note alone.
    const qint32 angebot = addDokument(AngebotArt(), heute, QTime(10, 0), kunde, 1);
    addLinie(AngebotArt(), angebot, QStringLiteral("3"), 1, 1, 1);
    // Emptied so that the check below sees just what loading the offer calls on the till.
    till.calls.clear();
    frmKasseAngebote a(till);
    click(a.cmdAddToOrder);
    EXPECT_EQ(a.result(), QDialog::Accepted);
    EXPECT_TRUE(till.calls.isEmpty());
    // Three positions from before plus the offer's one line.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bestellung")), 4);
}

TEST_F(DokumenteTest, LoadRefusalsAndVanishedRows)
{
    const qint32 note = addDokument(LieferscheinArt(), heute, QTime(10, 0), kunde, 7);
    addLinie(LieferscheinArt(), note, QStringLiteral("1"), 1, 1, 7);
    // A marker: if the refusal came after the customer was taken over, this name would already be
    // replaced.
    G().SitzungRecord.Name_1 = QStringLiteral("Vorher");

    // Invoiced by another till after the list was filled: the table decides.
    frmKasseLieferung f(till);
    // The window still shows the note as not invoiced after the update below, so the refusal has
    // to come from reading the row again on the click.
    EXPECT_EQ(column(f.lvwAngebot, 4), QStringList{QString()});
    db().execute(QStringLiteral("UPDATE Lieferung SET InRechnung = True"));
    click(f.cmdAddToOrder);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Aktion nicht möglich..."));
    EXPECT_EQ(ui.ui().messages[0].text,
              QStringLiteral("Der von Ihnen gewählte Lieferschein wurde bereits als Rechnung erstellt."));
    EXPECT_EQ(G().SitzungRecord.Name_1, QStringLiteral("Vorher"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bestellung")), 0);
    // A refused load leaves the window open, which is why the same window can be used for the next
    // case.
    EXPECT_NE(f.result(), QDialog::Accepted);

    // Deleted meanwhile: walk-in customer, message, list rebuilt.
    db().execute(QStringLiteral("DELETE FROM Lieferung"));
    ui.ui().messages.clear();
    click(f.cmdAddToOrder);
    EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Der von Ihnen gesuchte Lieferschien konnte nicht gefunden "
                                                          "werden. Wahrscheinlich wurde dieser durch ein anderen "
                                                          "Benuter gelöscht.")});
    // The customer is reset even though no line was loaded, unlike the refusal above, which keeps
    // the previous name.
    EXPECT_EQ(G().SitzungRecord.Name_1, QStringLiteral("Standardkunde"));
    EXPECT_EQ(f.lvwAngebot->topLevelItemCount(), 0);

    // The document's customer vanished: the lines come for the walk-in customer.
    const qint32 angebot = addDokument(AngebotArt(), heute, QTime(10, 0), 999, 7);
    addLinie(AngebotArt(), angebot, QStringLiteral("1"), 1, 1, 7);
    ui.ui().messages.clear();
    frmKasseAngebote a(till);
    click(a.cmdAddToOrder);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Systemmedlung..."));
    // Only the end of the text is compared, the part that announces the fallback to the walk-in
    // customer.
    EXPECT_TRUE(ui.ui().messages[0].text.endsWith(QStringLiteral("\r\n\r\nDas System setzt die Kundendaten auf "
                                                                  "Standardkunde.")));
    // The order holds a single position here, so the first value of the query is that line's
    // customer: 0 instead of the 999 stored in the offer.
    EXPECT_EQ(count(QStringLiteral("SELECT KundenNummer FROM Bestellung")), 0);
    EXPECT_EQ(G().SitzungRecord.KundenNummer, QStringLiteral("0"));
    EXPECT_EQ(a.result(), QDialog::Accepted);
}

TEST_F(DokumenteTest, TwoNotesLoadedIntoOneOrderAreBothInvoicedBySale)
{
    // The fourth argument is the stock, 10 for both articles; the last two checks of this test
    // compare against it.
    addArtikel(QStringLiteral("1"), QStringLiteral("Eins"), 1, 10, 0, true);
    addArtikel(QStringLiteral("2"), QStringLiteral("Zwei"), 1, 10, 0, true);
    const qint32 a = addDokument(LieferscheinArt(), heute, QTime(9, 0), kunde, 1);
    addLinie(LieferscheinArt(), a, QStringLiteral("1"), 1, 1, 1);
    const qint32 b = addDokument(LieferscheinArt(), heute, QTime(10, 0), kunde, 1);
    addLinie(LieferscheinArt(), b, QStringLiteral("1"), 2, 1, 1);

    allSwitches(true);
    // Must be set before the till form loads, so that form, order and the later sale all work on
    // the same till name.
    G().SitzungRecord.Maschine = maschine;
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    vtr::ui::ModalScriptGuard modal;
    int row = 0;
    // Runs when the till opens its delivery note window, and closes it by loading a note. row is
    // captured by reference, so changing it between two calls picks another note.
    modal.on(QStringLiteral("frmKasseLieferung"), [&](QDialog &d) {
        auto &f = static_cast<frmKasseLieferung &>(d);
        select(f, row);
        click(f.cmdAddToOrder);
    });
    // Row 0 is the 10:00 note, b; row 1, loaded next, is the 9:00 note, a.
    kasse.ShowLieferscheine();
    row = 1;
    kasse.ShowLieferscheine();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE LieferungID = ?"), {a}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE LieferungID = ?"), {b}), 1);
    // The second note was added to the order and did not replace the first.
    EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 2);
    // A position booked beside them.
    addBestellung(maschine, QStringLiteral("2"), QStringLiteral("Zwei"), 3, 1);

    DocumentWriterInput in = DocumentWriterInput::fromTill(nullptr);
    in.Zahlung.ZahlArt = QStringLiteral("BAR");
    // The till pays what the order stores.
    in.Zahlung.Betrag_Gesamt = StoredOrderTotal(db(), maschine, in.AmountDecimals);
    ASSERT_GT(WriteRechnung(in), 0);
    // One sale marks both notes, so the writer has to collect the note numbers from the positions
    // instead of expecting a single one for the order.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Lieferung WHERE InRechnung = True")), 2);
    // Only the booked position lowers the stock: the notes did already.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = '1'")).toDouble(), 10);
    // 10 in stock less the 3 booked beside the notes leaves 7. Article 1 stays at 10 although 1
    // and 2 pieces of it were sold through the notes.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = '2'")).toDouble(), 7);
}

// On the file and on a server database.
using DokumenteOn = OnBothBackends<DokumenteTest>;
// The bool parameter selects the backend, so each TEST_P below runs twice.
INSTANTIATE_TEST_SUITE_P(Backends, DokumenteOn, ::testing::Bool(), vtr::test::BackendName);

TEST_P(DokumenteOn, DeletingWithVouchersAndStock)
{
    addArtikel(QStringLiteral("1"), QStringLiteral("Mehl"), 1, 4, 0, true);
    db().execute(QStringLiteral("INSERT INTO Gutscheine (Betrag) VALUES (10)"));
    const qint32 gutschein = db().scalar(QStringLiteral("SELECT MAX(GutscheinID) FROM Gutscheine")).toInt();
    // Writes a note with 2 x 0.5 of the stocked article and a sold voucher. The voucher's id sits
    // in the serial number column, where deletion finds the row in Gutscheine to remove.
    const auto note = [&](bool invoiced) {
        const qint32 id = addDokument(LieferscheinArt(), heute, QTime(10, 0), kunde, 11, invoiced);
        addLinie(LieferscheinArt(), id, QStringLiteral("1"), 2, 0.5, 0.5);
        addLinie(LieferscheinArt(), id, QStringLiteral("401-Gutschein"), 1, 1, 10, QString::number(gutschein));
        return id;
    };
    const auto stock = [&] { return db().scalar(QStringLiteral("SELECT IstBestand FROM Artikel")).toDouble(); };

    // A failure in the middle changes nothing.
    note(false);
    // Set after the note is written and limited to DELETE on the head table, so lines, voucher and
    // stock may already have been changed when the error strikes.
    failOn(QStringLiteral("DELETE"), QStringLiteral("Lieferung"), QStringLiteral("locked"));
    {
        frmKasseLieferung f(till);
        // Answers are used in the order of the questions: first whether to delete, then whether to
        // put the goods back into stock.
        ui.ui().answers = {Answer::Yes, Answer::Yes};
        click(f.cmdDelete);
        EXPECT_EQ(ui.ui().messages.back().title, QStringLiteral("Unerwarteter Fehler..."));
        // Both lines, the voucher and the stock of 4 are as before, so the deletion has to be one
        // unit that is undone as a whole.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LieferungDetail")), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Gutscheine")), 1);
        EXPECT_EQ(stock(), 4);
    }
    // The note survived the failed attempt, and the next block deletes that same one; hence no new
    // note is written there.
    mendFault(QStringLiteral("Lieferung"));

    // No to the stock: voucher and note gone, stock as it was.
    ui.ui().messages.clear();
    {
        frmKasseLieferung f(till);
        ui.ui().answers = {Answer::Yes, Answer::No};
        click(f.cmdDelete);
        EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Löschen..."));
        EXPECT_EQ(ui.ui().messages[0].text, QStringLiteral("Möchten Sie diese Lieferung wirklich löschen?"));
        EXPECT_EQ(ui.ui().messages[1].title, QStringLiteral("Lagerbestand aktualisieren..."));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Lieferung")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LieferungDetail")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Gutscheine")), 0);
        EXPECT_EQ(stock(), 4);
        // The list is read again after the deletion; it is empty now, so the button has nothing
        // left to act on.
        EXPECT_FALSE(f.cmdDelete->isEnabled());
    }

    // Yes: 2 x 0,5 back into stock.
    db().execute(QStringLiteral("INSERT INTO Gutscheine (GutscheinID, Betrag) VALUES (?, 10)"), {gutschein});
    // The voucher was deleted with the previous note and is put back under the same id, because
    // the note's line refers to that id.
    note(false);
    {
        frmKasseLieferung f(till);
        ui.ui().answers = {Answer::Yes, Answer::Yes};
        click(f.cmdDelete);
        // 4 plus 2 x 0.5 gives 5. The count multiplied by the Menge is returned, not the count
        // alone, which would give 6.
        EXPECT_EQ(stock(), 5);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Gutscheine")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Lieferung")), 0);
    }

    // An invoiced note: its goods were sold through the invoice, so the
    // stock is not offered back; its sold voucher stays.
    db().execute(QStringLiteral("INSERT INTO Gutscheine (GutscheinID, Betrag) VALUES (?, 10)"), {gutschein});
    note(true);
    {
        frmKasseLieferung f(till);
        ui.ui().messages.clear();
        // Two answers are queued, but the check below expects a single question: for an invoiced
        // note the stock question is not asked.
        ui.ui().answers = {Answer::Yes, Answer::Yes};
        click(f.cmdDelete);
        EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Möchten Sie diese Lieferung wirklich löschen?")});
        EXPECT_EQ(stock(), 5);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Gutscheine")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Lieferung")), 0);
    }
    // Invoiced by another PC while the stock question was open: the stock
    // stays as the invoice sold it.
    note(false);
    {
        frmKasseLieferung f(till);
        ui.ui().answers = {Answer::Yes, Answer::Yes};
        // The hook runs while the stock question is being shown, which places the other PC's
        // update between the first reading of the note and its deletion.
        ui.ui().onMessage = [&](const vtr::ui::ScriptedUi::Message &m) {
            if (m.title == QLatin1String("Lagerbestand aktualisieren..."))
                db().execute(QStringLiteral("UPDATE Lieferung SET InRechnung = True"));
        };
        click(f.cmdDelete);
        // Removed again so that no later message repeats the update, and because the hook refers
        // to this test's scope.
        ui.ui().onMessage = nullptr;
        // The answer was Yes, yet the stock stays 5 instead of rising to 6: the invoiced mark has
        // to be read again after the question is answered.
        EXPECT_EQ(stock(), 5);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Lieferung")), 0);
    }
}

// A delivery note is billed once, with a till and the invoice wizard of a
// second PC (a second connection) on one database: the order takes a note
// once, and whichever of the till's sale and the wizard commits first
// bills it; the other is refused and writes nothing.
TEST_P(DokumenteOn, ADeliveryNoteIsBilledOnce)
{
    addArtikel(QStringLiteral("1"), QStringLiteral("Eins"), 5, 10, 0, true);
    const qint32 a = addDokument(LieferscheinArt(), heute, QTime(9, 0), kunde, 10);
    addLinie(LieferscheinArt(), a, QStringLiteral("1"), 2, 1, 5);
    const qint32 b = addDokument(LieferscheinArt(), heute, QTime(10, 0), kunde, 5);
    addLinie(LieferscheinArt(), b, QStringLiteral("1"), 1, 1, 5);
    // this-> is needed because the new variable already hides the method of the same name inside
    // its own initialiser.
    vtr::db::Database otherPc = this->otherPc();
    // Bills one note as the wizard does, over the second connection. The result is the new
    // invoice's number, or 0 if the note was already billed.
    const auto invoiceAtOtherPc = [&](qint32 note) {
        return SchreibeLieferRechnung(otherPc, {note}, kunde, QStringLiteral("Kunz"), QStringLiteral("BUERO"), 2)
            .RechnungID;
    };
    const auto invoices = [&] { return count(QStringLiteral("SELECT COUNT(*) FROM Rechnung")); };

    allSwitches(true);
    G().SitzungRecord.Maschine = maschine;
    G().ShowWechselgeldDialog = false; // cash is paid exactly
    G().DruckModus = 0;
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    kasse.resize(1024, 768);
    kasse.show();
    vtr::ui::ModalScriptGuard modal;
    int row = 0; // the day's list: b (10:00), then a (9:00)
    modal.on(QStringLiteral("frmKasseLieferung"), [&](QDialog &d) {
        auto &f = static_cast<frmKasseLieferung &>(d);
        select(f, row);
        click(f.cmdAddToOrder);
    });
    // The cashier's keys at the till, which has the focus again after
    // each of its dialogs.
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // Without an active window and focus on the input field, the key would not reach the
        // till's own handling after a dialog has closed.
        QApplication::setActiveWindow(&kasse);
        kasse.txtInput->setFocus();
        QTest::keyClick(kasse.txtInput, k, m);
    };
    // row must be set before the key is sent: Ctrl+F12 opens the window and the scripted handler
    // reads row before the key call returns.
    const auto loadNote = [&](int r) {
        row = r;
        key(Qt::Key_F12, Qt::ControlModifier);
    };

    // The till sells note b first: the wizard at the other PC then finds
    // it invoiced and writes nothing.
    loadNote(0);
    // Note b has one line, so one open position shows that the load worked before F10 sells it.
    ASSERT_EQ(offen(), 1);
    key(Qt::Key_F10);
    ASSERT_EQ(invoices(), 1) << ui.ui().texts().join('\n').toStdString();
    EXPECT_EQ(invoiceAtOtherPc(b), 0);
    EXPECT_EQ(invoices(), 1);

    // Note a loaded twice: the second load is refused.
    loadNote(1);
    ui.ui().messages.clear();
    loadNote(1);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Aktion nicht möglich..."));
    EXPECT_EQ(ui.ui().messages[0].text,
              QStringLiteral("Der von Ihnen gewählte Lieferschein befindet sich bereits in der Bestell Liste."));
    EXPECT_EQ(offen(), 1);
    // 2 x 5 from a single load; a second one would have made it 20,00.
    EXPECT_EQ(kasse.lblGesamt->text(), QStringLiteral("10,00"));

    // The other PC invoices note a meanwhile: the till's sale is refused
    // with a notice (then the settlement's own that no sale was written)
    // and nothing of it is written.
    ASSERT_GT(invoiceAtOtherPc(a), 0);
    // Emptied so that the two messages expected below come from the sale alone.
    ui.ui().messages.clear();
    key(Qt::Key_F10);
    ASSERT_EQ(ui.ui().messages.size(), 2u) << ui.ui().texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Aktion nicht möglich..."));
    EXPECT_EQ(ui.ui().messages[0].text, LieferscheinVerrechnetText(a));
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Information);
    EXPECT_EQ(ui.ui().messages[1].text, QStringLiteral("Beim Erstellen der Rechnung ist ein Fehler aufgetreten."));
    EXPECT_EQ(invoices(), 2); // the sale of b and the wizard's invoice of a
    // One line from the till's sale of b and one from the wizard's invoice of a. A third would
    // mean that the refused sale had left lines behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail WHERE ArtikelNummer = '1'")), 2);
    // The refused sale keeps the order, so the cashier still has the position on screen.
    EXPECT_EQ(offen(), 1);
    // Neither way of billing a note touches the stock: it is still the 10 from the start after
    // both invoices.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = '1'")).toDouble(), 10);
}

TEST_F(DokumenteTest, PrintAndExport)
{
    const qint32 id = addDokument(LieferscheinArt(), heute, QTime(10, 0), kunde, 2);
    addLinie(LieferscheinArt(), id, QStringLiteral("4711"), 2, 1, 2.99);
    frmKasseLieferung f(till);
    click(f.cmdPrint);
    EXPECT_EQ(till.calls, QStringList{QStringLiteral("Print_Formular:%1:Lieferschein.pld:2").arg(id)});

    // Cancelled: nothing.
    ui.ui().fileAnswers = {std::nullopt};
    click(f.cmdCSV);
    EXPECT_TRUE(ui.ui().messages.empty());
    // The file dialog did open; cancelling it ends the export without a message.
    ASSERT_EQ(ui.ui().files.size(), 1u);
    EXPECT_EQ(ui.ui().files[0].title, QStringLiteral("Lieferschein speichern"));
    EXPECT_EQ(ui.ui().files[0].filter, QStringLiteral("CSV Datei    (*.csv)|*.csv"));
    EXPECT_EQ(ui.ui().files[0].fileName, QStringLiteral("unbenannt.csv"));
    EXPECT_EQ(ui.ui().files[0].initDir, folder);
    EXPECT_EQ(ui.ui().files[0].mode, vtr::ui::FileDialogMode::Save);

    const QString path = folder + QStringLiteral("note");
    ui.ui().fileAnswers = {path};
    click(f.cmdCSV);
    EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Ihre Lieferschein wurde ordnungsgemäß erstellt.")});
    // The name is given without an extension and the file is found under exactly that name, so
    // none is appended. The 13 bytes are the 11 characters of the mark plus CR and LF.
    EXPECT_EQ(vtr::test::readFileBytes(path).left(13), QByteArray("CSV_LIEF_40\r\n"));
    // Printing and exporting do not count as loading: the caller must not take the window as
    // accepted.
    EXPECT_NE(f.result(), QDialog::Accepted);

    frmKasseAngebote a(till);
    till.calls.clear();
    const qint32 angebot = addDokument(AngebotArt(), heute, QTime(10, 0), kunde, 2);
    // The window was opened before this offer was written, so the list has to be read again before
    // there is something to print.
    click(a.cmdSuche);
    click(a.cmdPrint);
    EXPECT_EQ(till.calls, QStringList{QStringLiteral("Print_Formular:%1:Angebot.pld:1").arg(angebot)});
}

// Saves a picture of the filled window for viewing by eye; the checks cover just the saving and
// the number of detail lines.
TEST_F(DokumenteTest, Review)
{
    // The total fits the lines below: 2 x 2.5 plus 2.99 is 7.99. The price belongs to one booking,
    // so the Menge of 6 is not multiplied in.
    const qint32 id = addDokument(LieferscheinArt(), heute, QTime(10, 0), kunde, 7.99, true);
    addDokument(LieferscheinArt(), heute, QTime(11, 0), kunde, 12);
    addLinie(LieferscheinArt(), id, QStringLiteral("4006381333931"), 2, 6, 2.5);
    addLinie(LieferscheinArt(), id, QStringLiteral("111"), 1, 1, 2.99);
    frmKasseLieferung f(till);
    // The 11:00 note is listed first, so row 1 is the invoiced one with the two lines.
    select(f, 1);
    // grab() renders the widget without it being shown on screen.
    const QImage picture = f.grab().toImage();
    ASSERT_TRUE(picture.save(vtr::test::reviewDir() + QStringLiteral("/documents_lieferung.png")));
    EXPECT_EQ(f.lvwDetail->topLevelItemCount(), 2);
}

} // namespace
