/*
 * Clicks through the wizard that bundles open delivery notes of one customer into a single
 * invoice, then checks the tables, message boxes and print requests. A test first inserts rows
 * into Lieferung and LieferungDetail and then builds the dialog, since the customer combo is
 * already filled when the constructor returns. Page 0 picks the customer, page 1 ticks the notes,
 * and cmdFinish on page 2 writes Rechnung and RechnungsDetail and marks the notes with InRechnung.
 * The tests also change rows while a dialog is open, or make an insert fail, to pin down what must
 * then stay unwritten.
 */
#include "app/documents/frmRechnungFromLieferschein.h"

#include "app/documents/RechnungFromLieferschein.h"
#include "components/wizard/WizardCtl.h"
#include "components/wizard/WizardPane.h"
#include "tests/app/till/SettlementDocumentsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The dialogs under test share one database, one session record and one till object, so rows and
// messages left by an earlier dialog in a test are still there for the next one.
class RechnungWizardTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop as
        // well before it touches the database.
        if (IsSkipped())
            return;
        // A distinctive till name, so that the Maschine column of the finished invoice can be
        // traced back to the session record.
        G().SitzungRecord.Maschine = QStringLiteral("KASSE9");
        G().SitzungRecord.PersonalID = 7;
        meier = addKunde("K-1");
        kunz = addKunde("K-2");
    }
    // Returns the new KundenID. Reading it back with MAX works because the row just inserted has
    // the highest key and nothing else inserts in between.
    qint32 addKunde(const char *nummer)
    {
        db().execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Name_1) VALUES (?, 'x')"),
                     {QString::fromLatin1(nummer)});
        return db().scalar(QStringLiteral("SELECT MAX(KundenID) FROM Kunden")).toInt();
    }
    // The Kunde column gets the free name text, while KundenNummer gets the numeric KundenID and
    // not the "K-1" style number. The total is stored as given and is not computed from the lines,
    // so a test has to keep both in step itself.
    qint32 addNote(qint32 kunde, const char *text, double betrag, bool invoiced = false, QDate datum = QDate(2026, 2, 1))
    {
        db().execute(QStringLiteral("INSERT INTO Lieferung (Datum, Zeit, Kunde, KundenNummer, Betrag_Gesamt, InRechnung) "
                                    "VALUES (?, '09:30:00', ?, ?, ?, ?)"),
                     {datum, QString::fromUtf8(text), kunde, betrag, invoiced});
        return db().scalar(QStringLiteral("SELECT MAX(LieferungID) FROM Lieferung")).toInt();
    }
    // The quantity goes to Buchungs_Menge and the price to VKPreis_Brutto. The remaining columns
    // are fixed, so a test cannot tell lines apart by them.
    void addLine(qint32 note, const char *nummer, double count, double preis)
    {
        db().execute(QStringLiteral("INSERT INTO LieferungDetail (LieferungID, ArtikelNummer, ArtikelName, Buchungs_Menge, "
                                    "Menge, Einheit, EKPreis, VKPreis_Brutto, VKPreis_Netto, SteuerSatz, WarenGruppe) "
                                    "VALUES (?, ?, 'Ware', ?, 1, 'Stk', 1, ?, 0, 19, 'Allg')"),
                     {note, QString::fromLatin1(nummer), count, preis});
    }
    // Looks the button up by object name below the wizard control. An unknown name gives null, so
    // the spelling must match exactly.
    QPushButton *button(frmRechnungFromLieferschein &f, const char *name)
    {
        return f.mainWizard->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    void press(frmRechnungFromLieferschein &f, const char *name)
    {
        QTest::mouseClick(button(f, name), Qt::LeftButton);
    }
    // Space acts on the current item, so the row has to be made current before the key is sent.
    static void tick(frmRechnungFromLieferschein &f, int row)
    {
        f.lvwLieferschein->setCurrentItem(f.lvwLieferschein->topLevelItem(row));
        QTest::keyClick(f.lvwLieferschein->viewport(), Qt::Key_Space);
    }
    static QStringList column(QTreeWidget *list, int c)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }
    int count(const QString &sql) { return db().scalar(sql).toInt(); }

    // Handed to the dialogs in place of a real till window. It records each print request in calls
    // as one string, with the arguments separated by colons.
    DocumentTestTill till;
    qint32 meier = 0;
    qint32 kunz = 0;
};

TEST_F(RechnungWizardTest, NoteTextOfTheWorkedExample)
{
    // Entries are joined by a comma and two spaces, dates are written as dd.MM.yyyy, and nothing
    // follows the last entry.
    EXPECT_EQ(LieferRechnungZusatz({{12, QDate(2008, 2, 1)}, {15, QDate(2008, 2, 3)}}),
              QStringLiteral("In dieser Rechnung sind folgende Lieferungen enthalten:  Lf - Nr.12 vom: 01.02.2008,  "
                             "Lf - Nr.15 vom: 03.02.2008"));
}

TEST_F(RechnungWizardTest, CustomersWithOpenNotesAndThePageChecks)
{
    {
        // With no open notes the combo stays empty, and Next must refuse and stay on page 0. The
        // inner block destroys this dialog before the rows for the second one are inserted.
        frmRechnungFromLieferschein f(till);
        EXPECT_EQ(f.cboKunden->count(), 0);
        press(f, "cmdNext");
        EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Sie müssen ein Kunden auswählen bevor Sie den Vorgang "
                                                              "fortsetzen können.")});
        EXPECT_EQ(f.mainWizard->PaneNumber(), 0);
    }
    addNote(0, "Standardkunde", 1);        // walk-in customer: never offered
    addNote(meier, "Meier", 1, true);      // invoiced: never offered
    const qint32 a = addNote(kunz, "Kunz GmbH", 2);
    const qint32 b = addNote(kunz, "Kunz", 3);
    addNote(meier, "Meier", 4);
    // Drops the message of the first dialog, so that the next comparison sees just the refusal on
    // page 1.
    ui.ui().messages.clear();

    frmRechnungFromLieferschein f(till);
    // Three open notes give two entries, one per customer. The number comes from Kunden but the
    // name from the notes, as Name_1 is 'x' here. Kunz has two spellings, and the text of the
    // later note wins over "Kunz GmbH".
    ASSERT_EQ(f.cboKunden->count(), 2);
    EXPECT_EQ(f.cboKunden->itemText(0), QStringLiteral("K-2 - Kunz"));
    EXPECT_EQ(f.cboKunden->itemText(1), QStringLiteral("K-1 - Meier"));
    // The item data carries the numeric key, so the choice does not depend on the label text.
    EXPECT_EQ(f.cboKunden->itemData(0).toString(), QStringLiteral("ID_%1").arg(kunz));
    EXPECT_TRUE(f.chkPrint->isChecked());

    // No entry is chosen by hand: the first customer, Kunz, is preselected, and page 1 lists the
    // two Kunz notes.
    press(f, "cmdNext");
    EXPECT_EQ(f.mainWizard->PaneNumber(), 1);
    EXPECT_EQ(column(f.lvwLieferschein, 0), (QStringList{QString::number(a), QString::number(b)}));
    EXPECT_EQ(column(f.lvwLieferschein, 3), (QStringList{QStringLiteral("2,00"), QStringLiteral("3,00")}));
    press(f, "cmdNext");
    EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Sie müssen mindestens ein Lieferschein auswählen.")});
    EXPECT_EQ(f.mainWizard->PaneNumber(), 1);

    // Back and Next again: the ticks are gone.
    tick(f, 0);
    press(f, "cmdBack");
    EXPECT_EQ(f.mainWizard->PaneNumber(), 0);
    press(f, "cmdNext");
    EXPECT_EQ(f.lvwLieferschein->topLevelItem(0)->checkState(0), Qt::Unchecked);
}

TEST_F(RechnungWizardTest, FinishWritesTheInvoiceOfTheTickedNotes)
{
    const qint32 a = addNote(meier, "Meier", 10, false, QDate(2026, 2, 1));
    addLine(a, "1", 2, 5);
    // A line with price 0 must reach the invoice too; it reappears below as "2 1 0".
    addLine(a, "2", 1, 0);
    const qint32 b = addNote(meier, "Meier", 5.5, false, QDate(2026, 2, 3));
    addLine(b, "3", 1, 5.5);
    const qint32 c = addNote(meier, "Meier KG", 7); // not ticked, but its text is the last one listed
    // Only article 3 gets a supplier row. Its invoice line therefore shows B-3, while articles 1
    // and 2 fall back to "nicht verfügbar".
    db().execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, EKPreis) "
                                "VALUES ('3', 1, 'B-3', 1)"));

    frmRechnungFromLieferschein f(till);
    press(f, "cmdNext");
    tick(f, 0);
    tick(f, 1);
    press(f, "cmdNext");
    EXPECT_EQ(f.mainWizard->PaneNumber(), 2);
    press(f, "cmdFinish");

    vtr::db::Recordset head = db().openRecordset(QStringLiteral("SELECT * FROM Rechnung"), vtr::db::RecordsetType::Snapshot);
    ASSERT_FALSE(head.eof());
    const qint32 id = head.value(QStringLiteral("RechnungID")).toInt();
    // 10 + 5.5 = 15.5; the 7 of the unticked note is left out. These values are exact in binary,
    // so comparing doubles with EXPECT_EQ is fine. The given amount equals the total even though
    // the invoice is still open.
    EXPECT_EQ(head.value(QStringLiteral("Betrag_Gesamt")).toDouble(), 15.5);
    EXPECT_EQ(head.value(QStringLiteral("Betrag_Gegeben")).toDouble(), 15.5);
    EXPECT_EQ(head.value(QStringLiteral("Betrag_Zurueck")).toDouble(), 0);
    EXPECT_EQ(head.text(QStringLiteral("ZahlArt")), QStringLiteral("RECHNUNG_OFFEN"));
    EXPECT_EQ(head.text(QStringLiteral("KartenTyp")), QString());
    // Together with the line above this tells an empty string from NULL: the column must hold the
    // former.
    EXPECT_FALSE(head.isNull(QStringLiteral("KartenTyp")));
    EXPECT_EQ(head.text(QStringLiteral("Kunde")), QStringLiteral("Meier KG"));
    EXPECT_EQ(head.value(QStringLiteral("KundenNummer")).toInt(), meier);
    EXPECT_EQ(head.text(QStringLiteral("Maschine")), QStringLiteral("KASSE9"));
    EXPECT_EQ(head.text(QStringLiteral("Zusatz")),
              QStringLiteral("In dieser Rechnung sind folgende Lieferungen enthalten:  Lf - Nr.%1 vom: 01.02.2026,  "
                             "Lf - Nr.%2 vom: 03.02.2026")
                  .arg(a)
                  .arg(b));
    head.close();

    vtr::db::Recordset lines =
        db().openRecordset(QStringLiteral("SELECT * FROM RechnungsDetail"), vtr::db::RecordsetType::Snapshot);
    // One string per line: article, quantity, gross price, order number, customer. arg() writes
    // doubles in short form, so 5.0 becomes "5" and 5.5 stays "5.5".
    QStringList rows;
    for (; !lines.eof(); lines.moveNext())
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(lines.text(QStringLiteral("ArtikelNummer")))
                    .arg(lines.value(QStringLiteral("Buchungs_Menge")).toDouble())
                    .arg(lines.value(QStringLiteral("VKPreis_Brutto")).toDouble())
                    .arg(lines.text(QStringLiteral("BestellNummer")), lines.text(QStringLiteral("Kunde")));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1 2 5 nicht verfügbar Meier KG"),
                                 QStringLiteral("2 1 0 nicht verfügbar Meier KG"), QStringLiteral("3 1 5.5 B-3 Meier KG")}));
    // The two ticked notes are flagged; the third must stay open for a later invoice.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Lieferung WHERE InRechnung = True")), 2);
    // The print box was left at its ticked default, so exactly one request goes out, carrying the
    // key of the new invoice.
    EXPECT_EQ(till.calls, QStringList{QStringLiteral("Print_Formular:%1:Rechnung.pld:0").arg(id)});
    EXPECT_EQ(f.wizPane[2]->HeaderTitle(), QStringLiteral("Vorgang abgeschlossen..."));
    EXPECT_FALSE(f.chkPrint->isEnabled());
    // After success the cancel button serves as the close button, so it has to stay enabled.
    EXPECT_EQ(button(f, "cmdCancel")->text(), QStringLiteral("&Schließen"));
    EXPECT_TRUE(button(f, "cmdCancel")->isEnabled());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bestellung")), 0);

    // The notes are no longer offered; only the third is.
    frmRechnungFromLieferschein g(till);
    press(g, "cmdNext");
    EXPECT_EQ(column(g.lvwLieferschein, 0), QStringList{QString::number(c)});
}

TEST_F(RechnungWizardTest, NotesInvoicedMeanwhileAreLeftOut)
{
    const qint32 a = addNote(meier, "Meier", 10);
    addLine(a, "1", 1, 10);
    const qint32 b = addNote(meier, "Meier", 5.5);
    addLine(b, "2", 1, 5.5);
    frmRechnungFromLieferschein f(till);
    // With the box cleared an invoice is still written, but till.calls must stay empty.
    f.chkPrint->setChecked(false);
    press(f, "cmdNext");
    tick(f, 0);
    tick(f, 1);
    press(f, "cmdNext");
    // Another till invoices the first note now.
    db().execute(QStringLiteral("UPDATE Lieferung SET InRechnung = True WHERE LieferungID = ?"), {a});
    // Finish checks the ticked notes against the database again. Of 10 and 5.5 just the second is
    // still open, so the total is 5.5 and one detail line is written.
    press(f, "cmdFinish");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Betrag_Gesamt FROM Rechnung")).toDouble(), 5.5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail")), 1);
    EXPECT_TRUE(till.calls.isEmpty());

    // None left: nothing written, the message and the error state.
    const qint32 c = addNote(meier, "Meier", 1);
    frmRechnungFromLieferschein g(till);
    press(g, "cmdNext");
    tick(g, 0);
    press(g, "cmdNext");
    // A deleted note counts as no longer open, just like one invoiced elsewhere.
    db().execute(QStringLiteral("DELETE FROM Lieferung WHERE LieferungID = ?"), {c});
    press(g, "cmdFinish");
    // The one invoice is that of the first half of this test; the second dialog added none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Rechnung")), 1);
    EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Die gewählten Lieferscheine sind nicht mehr offen. Es wurde "
                                                          "keine Rechnung erstellt.")});
    // Finish is locked after the refusal, which leaves Cancel as the way out.
    EXPECT_FALSE(button(g, "cmdFinish")->isEnabled());
    EXPECT_TRUE(button(g, "cmdCancel")->isEnabled());
}

// On the file and on a server database.
using RechnungWizardOn = OnBothBackends<RechnungWizardTest>;
// Bool() runs each TEST_P of this suite twice, once per backend. The TEST_F cases above belong to
// the plain fixture and are not repeated.
INSTANTIATE_TEST_SUITE_P(Backends, RechnungWizardOn, ::testing::Bool(), vtr::test::BackendName);

TEST_P(RechnungWizardOn, AFailureWritesNothingAndShowsTheErrorHeader)
{
    const qint32 a = addNote(meier, "Meier", 10);
    addLine(a, "1", 1, 5);
    addLine(a, "BAD", 1, 5);
    // The condition lets line "1" pass and fails on "BAD", so the error strikes while the invoice
    // is being written. The three zero counts below then show that header, lines and InRechnung
    // flags take effect together or not at all.
    failOn(QStringLiteral("INSERT"), QStringLiteral("RechnungsDetail"), QStringLiteral("disk fault"),
           QStringLiteral("NEW.ArtikelNummer = 'BAD'"));
    // A reference, so the checks after Finish see what the wizard left in the live session record.
    // The values set here differ from the expected ones, except for the price group.
    SitzungRecordType &s = G().SitzungRecord;
    s.KundenID = meier;
    s.Name_1 = QStringLiteral("Meier");
    s.EKPreis = true;
    s.PreisGruppe = 3;
    frmRechnungFromLieferschein f(till);
    press(f, "cmdNext");
    tick(f, 0);
    press(f, "cmdNext");
    press(f, "cmdFinish");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Rechnung")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Lieferung WHERE InRechnung = True")), 0);
    EXPECT_EQ(f.wizPane[2]->HeaderTitle(), QStringLiteral("Erstellungsfehler..."));
    // The error code is appended to the description after three line breaks.
    EXPECT_TRUE(f.wizPane[2]->HeaderDescription().contains(QStringLiteral("\r\n\r\n\r\nFehlercode: ")));
    EXPECT_TRUE(till.calls.isEmpty());
    // Even after a failure the session goes back to the walk-in customer: key 0, the standard name
    // and no purchase prices. The price group stays at 3.
    EXPECT_EQ(s.KundenID, 0);
    EXPECT_EQ(s.Name_1, QStringLiteral("Standardkunde"));
    EXPECT_FALSE(s.EKPreis);
    EXPECT_EQ(s.PreisGruppe, 3);
    EXPECT_FALSE(button(f, "cmdBack")->isEnabled());
    EXPECT_TRUE(button(f, "cmdCancel")->isEnabled());
}

TEST_F(RechnungWizardTest, Review)
{
    const qint32 a = addNote(meier, "Meier", 10);
    addNote(meier, "Meier", 1234.5);
    addLine(a, "1", 1, 10);
    frmRechnungFromLieferschein f(till);
    QStringList pictures;
    // Each pass first moves on to its page and then takes the picture, so page 0 is captured
    // before any click. Page 2 needs a ticked note, or Next would refuse.
    for (int page = 0; page < 3; ++page) {
        if (page == 1)
            press(f, "cmdNext");
        if (page == 2) {
            tick(f, 0);
            press(f, "cmdNext");
        }
        const QImage picture = f.grab().toImage();
        const QString name = vtr::test::reviewDir() + QStringLiteral("/documents_rechnung_wizard_%1.png").arg(page);
        ASSERT_TRUE(picture.save(name));
        EXPECT_EQ(f.mainWizard->PaneNumber(), page);
    }
    // 1234.5 is there to show the German format, with a point for thousands and a comma for
    // decimals.
    EXPECT_EQ(column(f.lvwLieferschein, 3).last(), QStringLiteral("1.234,50"));
}

} // namespace
