// The goods purchase save and its receipt: checks, the rows written in one
// transaction, the two printed copies and every way the click can end.
#include "WarenAnkaufFixture.h"

#include "app/articles/frmWarenAnkauf.h"
#include "app/layouts/Vorlagen.h"
#include "platform/base/AppError.h"
#include "platform/print/PrintSink.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/Render.h"
#include "platform/proplist/PropertyList.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

namespace {

using contactstest::WarenAnkaufFixture;
using vtr::print::RecordingSink;
using vtr::print::TextOp;
using vtr::ui::Answer;

constexpr double Mm = 1440.0 / 25.4;

// Takes the place of the recording sink where printing has to fail. Each job ends in an AppError
// with the printer error code, and nothing is recorded.
struct FailingSink : vtr::print::PrintSink {
    void print(const vtr::print::Document &, const QString &, const vtr::print::ProgressFn &) override
    {
        throw vtr::AppError(vtr::print::ErrPrinter, QStringLiteral("Drucker"), QStringLiteral("Drucker nicht bereit"));
    }
};

// 0 left, 1 centred, 2 right: where a line stands between the margins.
int ausrichtung(const vtr::print::Document &doc, const TextOp *t)
{
    // The left margin is itself the x position where the text area begins; the right one is a
    // distance and has to be taken off the paper width. The comparisons below allow 2 units, about
    // 0.04 mm, for rounding.
    const double links = doc.margins.left, rechts = doc.paper.width() - doc.margins.right;
    // Left is tested first, so a box that fills the whole width between the margins counts as 0
    // although it is centred too.
    if (std::abs(t->box.left() - links) < 2)
        return 0;
    if (std::abs(t->box.center().x() - (links + rechts) / 2) < 2)
        return 1;
    // A line that fits none of the three positions gives -1, which no expectation accepts.
    return std::abs(t->box.right() - rechts) < 2 ? 2 : -1;
}

// Finds a printed text that equals the given one as a whole; part of a longer text is no match.
// With nummer the later matches can be reached, 0 being the first. The pointer leads into doc, so
// it must not outlive the document.
const TextOp *finde(const vtr::print::Document &doc, const QString &text, int nummer = 0)
{
    // Matches are counted in page order and, on a page, in drawing order. The countdown of nummer
    // stands last in the condition, so texts that differ do not use it up.
    for (const auto &page : doc.pages)
        for (const auto &op : page.ops)
            if (const auto *t = std::get_if<TextOp>(&op); t && t->text == text && nummer-- == 0)
                return t;
    // A null result means "not printed"; the tests use it to check that something is absent as
    // well as present.
    return nullptr;
}

class WarenAnkaufSaveTest : public WarenAnkaufFixture {
protected:
    // The base set-up has to run first, because it sets DBPfad, which InstallVorlagen needs. The
    // window is built last, when the sink, the global data and the layouts are in place.
    void SetUp() override
    {
        WarenAnkaufFixture::SetUp();
        auto sink = std::make_unique<RecordingSink>();
        // The plain pointer is taken before the move, since sink is empty afterwards and the print
        // module owns the recorder.
        recorder = sink.get();
        vtr::print::setPrintSink(std::move(sink));
        // These values come back in the receipt checks: the printer name of both jobs, "Kai Kasse"
        // as Bearbeiter, the heading and the USt text.
        G().FormularDrucker = QStringLiteral("Formulare");
        G().SitzungRecord.Vorname = QStringLiteral("Kai");
        G().SitzungRecord.Name = QStringLiteral("Kasse");
        G().FirmaRecord.Kopf1 = QStringLiteral("Second Hand Laden");
        G().FirmaRecord.USt = QStringLiteral("DE123");
        // Puts the layout files into the test's own data folder, where layout() changes them and
        // one test deletes one, without touching another test's files.
        InstallVorlagen(G().DBPfad);
        w = std::make_unique<frmWarenAnkauf>(printer, property);
        showActive(*w);
    }
    void TearDown() override
    {
        // Taken down in reverse: the window goes while printer, property and database still exist.
        // The sink is set through a free function and not held by the fixture, so it has to be
        // taken back by hand or it would reach into the next test.
        w.reset();
        vtr::print::setPrintSink(nullptr);
        WarenAnkaufFixture::TearDown();
    }
    // Changes keys of the stored goods-purchase layout.
    void layout(std::initializer_list<std::pair<const char *, QVariant>> werte)
    {
        // The stored file is read, changed and written back, so keys that are not named keep their
        // installed values and changes from an earlier call in the same test stay. The ASSERTs
        // leave just this helper; the calling test goes on after a failure.
        vtr::proplist::PropertyList s;
        const QString pfad = VorlagenPfad(G().DBPfad, QStringLiteral("Warenankauf.pld"));
        ASSERT_TRUE(LoadVorlage(s, pfad));
        for (const auto &[k, v] : werte)
            s.item(QString::fromUtf8(k)).setValue(v);
        ASSERT_TRUE(SaveVorlage(s, pfad));
    }
    // Fills the five fields that the save insists on and leaves the other seller fields as they
    // are. The town is a parameter so that a test can pass it with surrounding blanks.
    void seller(const QString &ort = QStringLiteral("Musterstadt"))
    {
        w->cboAnrede->setEditText(QStringLiteral("Herr"));
        w->txtName_1->setText(QStringLiteral("Meier"));
        w->txtStrasse->setText(QStringLiteral("Hauptstr. 1"));
        w->txtPLZ->setText(QStringLiteral("12345"));
        w->txtOrt->setText(ort);
    }
    // Queues one article through the window.
    void queue(const QString &nummer, const QString &anzahl = QStringLiteral("1"),
               const QString &ek = QStringLiteral("12,50"), const QString &sn = QString(),
               const QString &lang = QString())
    {
        fillArticle(*w, nummer, anzahl, ek);
        w->txtSNNummer->setText(sn);
        w->txtLangText->setPlainText(lang);
        // The count is compared with the one before the click, so the helper works with articles
        // already queued. If the window refuses the article, the failure shows the text of its
        // last box.
        const int vorher = w->lvwArtikel.count();
        QTest::mouseClick(w->cmdOKNew, Qt::LeftButton);
        ASSERT_EQ(w->lvwArtikel.count(), vorher + 1) << lastText().toStdString();
    }
    // Clicks the save button with one scripted answer ready for the receipt question: Yes prints,
    // No does not. Old messages are cleared first, so messages() afterwards tells what this click
    // alone brought up. When a check stops the save, the answer is not asked for.
    void save(Answer answer)
    {
        boxes().messages.clear();
        boxes().answers = {answer};
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    }
    QStringList messages()
    {
        QStringList out;
        for (const auto &m : boxes().messages)
            out << m.text;
        return out;
    }
    // Compared letter by letter with the box, so a change to the wording in the window has to be
    // made here as well.
    const QString question = QStringLiteral("Ihre Arikel wurden ordnungsgemäß angelegt. Möchten Sie jetzt einen "
                                            "Warenankaufsbeleg für Ihre Unterlagen drucken?");

    // The window is given printer and property in its constructor. Members are destroyed in
    // reverse order, so these two must stay declared before w.
    vtr::print::PrintSurface printer;
    vtr::proplist::PropertyList property;
    // Not owned; it is valid while the sink from SetUp is installed, so a test that installs
    // another sink must leave it alone.
    RecordingSink *recorder = nullptr;
    std::unique_ptr<frmWarenAnkauf> w;
};

TEST_F(WarenAnkaufSaveTest, ChecksStopTheSaveInTheirOrder)
{
    // The first case breaks two fields at once and expects the Anrede message, which shows that
    // this check comes before the name. No article is queued in any case, so each seller message
    // also shows that the seller is checked before the article list.
    const contactstest::PruefFall faelle[] = {
        {"Anrede and name",
         [](frmWarenAnkauf &f) {
             // A single blank instead of empty text: the checks treat blanks as missing input. The
             // name and town cases do the same.
             f.cboAnrede->setEditText(QStringLiteral(" "));
             f.txtName_1->clear();
         },
         "Sie müssen eine Anrede für den Lieferanten eingeben.", [](frmWarenAnkauf &f) { return f.cboAnrede; }},
        {"name", [](frmWarenAnkauf &f) { f.txtName_1->setText(QStringLiteral("  ")); },
         "Sie müssen ein Namen für den Lieferanten eingeben.", [](frmWarenAnkauf &f) { return f.txtName_1; }},
        {"street", [](frmWarenAnkauf &f) { f.txtStrasse->clear(); },
         "Sie müssen eine Strasse für den Lieferanten eingeben.", [](frmWarenAnkauf &f) { return f.txtStrasse; }},
        {"postcode", [](frmWarenAnkauf &f) { f.txtPLZ->clear(); }, "Sie müssen eine PLZ für den Lieferanten eingeben.",
         [](frmWarenAnkauf &f) { return f.txtPLZ; }},
        {"town", [](frmWarenAnkauf &f) { f.txtOrt->setText(QStringLiteral(" ")); },
         "Sie müssen ein Ort für den Lieferanten eingeben.", [](frmWarenAnkauf &f) { return f.txtOrt; }},
        // the focus stays on the button just clicked
        {"no article", [](frmWarenAnkauf &) {},
         "Sie müssen mindestens 1 Artikel hinzufügen um diese Aktion auszuführen.",
         [](frmWarenAnkauf &f) { return f.cmdOK; }},
    };
    for (const contactstest::PruefFall &f : faelle) {
        SCOPED_TRACE(f.name);
        // Fills in again what the case before broke, so each case fails for its own reason.
        seller();
        f.brich(*w);
        // Starts from a field that no case expects, so the focus found afterwards was moved there
        // by the click.
        w->txtKonto->setFocus();
        save(Answer::No);
        // Exactly one message: the save stops at the first failed check and does not reach the
        // receipt question.
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(f.meldung)});
        EXPECT_EQ(QApplication::focusWidget(), f.fokus(*w));
        EXPECT_TRUE(w->isVisible());
    }
    // Counts cannot be negative, so a sum of 0 means that all three tables are empty.
    EXPECT_EQ(count("Lieferanten") + count("Artikel") + count("ArtikelLieferanten"), 0);
}

TEST_F(WarenAnkaufSaveTest, NewSellerArticlesSerialNumbersAndLinksAreWritten)
{
    // The blanks around the town, the phone number and the serial number, and the overlong texts
    // below, are there to show what the save trims and cuts.
    seller(QStringLiteral("  Musterstadt  "));
    w->cboAnrede->setEditText(QString(40, QLatin1Char('A')));
    w->cboLand->setEditText(QString(120, QLatin1Char('L')));
    w->txtTelefon->setText(QStringLiteral(" 0815 "));
    // The numbers are queued out of alphabetical order, so that rows written in queue order can be
    // told from sorted ones.
    queue(QStringLiteral("Z1"), QStringLiteral("3"), QStringLiteral("12,50"), QStringLiteral(" SN-1 "));
    queue(QStringLiteral("A2"), QStringLiteral("2"), QStringLiteral("0,99"));
    queue(QStringLiteral("M3"));
    save(Answer::No);
    EXPECT_EQ(messages(), QStringList{question});
    EXPECT_EQ(boxes().messages[0].title, QStringLiteral("Warenankauf..."));
    EXPECT_EQ(boxes().messages[0].buttons, vtr::ui::Buttons::YesNo);
    EXPECT_EQ(boxes().messages[0].defaultButton, 1);
    // Answering No skips the printing but still ends the window as accepted, with the list
    // emptied.
    EXPECT_TRUE(recorder->jobs.empty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(w->lvwArtikel.count(), 0);

    ASSERT_EQ(count("Lieferanten"), 1);
    vtr::db::Recordset l = db.openRecordset(QStringLiteral("Lieferanten"));
    const int id = l.value(QStringLiteral("LieferantID")).toInt();
    EXPECT_EQ(w->SelectedLieferantID(), id);
    EXPECT_EQ(l.text(QStringLiteral("Ort")), QStringLiteral("Musterstadt"));
    // KundenNummer is the new row's own ID as text, so it depends on the ID the insert gave out.
    EXPECT_EQ(l.text(QStringLiteral("KundenNummer")), QString::number(id));
    // EMail and Internet were not filled in by this test; the row then holds one blank, not an
    // empty text.
    EXPECT_EQ(l.text(QStringLiteral("EMail")), QStringLiteral(" "));
    EXPECT_EQ(l.text(QStringLiteral("Internet")), QStringLiteral(" "));
    // Overlong input is cut and not refused: 40 letters become 30 here, and 120 become 100 for
    // Land.
    EXPECT_EQ(l.text(QStringLiteral("Anrede")), QString(30, QLatin1Char('A')));
    EXPECT_EQ(l.text(QStringLiteral("Land")), QString(100, QLatin1Char('L')));
    EXPECT_EQ(l.text(QStringLiteral("Telefon")), QStringLiteral("0815"));

    vtr::db::Recordset a = db.openRecordset(QStringLiteral("Artikel")); // in the order written
    QStringList nummern;
    for (; !a.eof(); a.moveNext())
        nummern << a.text(QStringLiteral("Nummer"));
    EXPECT_EQ(nummern, (QStringList{QStringLiteral("Z1"), QStringLiteral("A2"), QStringLiteral("M3")}));
    // The loop left the recordset behind its last row. Back at the first row, the checks below
    // read Z1.
    a.moveFirst();
    // The typed Anzahl of 3 becomes IstBestand, while SollBestand stays 0 and LagerAktiv is off.
    EXPECT_EQ(a.value(QStringLiteral("IstBestand")).toDouble(), 3.0);
    EXPECT_EQ(a.value(QStringLiteral("SollBestand")).toDouble(), 0.0);
    EXPECT_FALSE(a.value(QStringLiteral("LagerAktiv")).toBool());
    EXPECT_TRUE(a.value(QStringLiteral("Aktiv")).toBool());
    // The window has one sale price, 19,90, and the save puts it into all three price columns.
    for (const char *p : {"VKPreis", "VKPreis2", "VKPreis3"})
        EXPECT_EQ(a.currency(QString::fromLatin1(p)), vtr::Currency::fromDouble(19.90)) << p;
    EXPECT_EQ(a.currency(QStringLiteral("EKPreis")), vtr::Currency::fromDouble(12.50));
    EXPECT_EQ(a.value(QStringLiteral("SteuerSatz")).toDouble(), 19.0);

    // Just Z1 was given a serial number; an article with an empty one gets no row here.
    ASSERT_EQ(count("ArtikelSerienNummern"), 1);
    vtr::db::Recordset sn = db.openRecordset(QStringLiteral("ArtikelSerienNummern"));
    EXPECT_EQ(sn.text(QStringLiteral("ArtikelNummer")), QStringLiteral("Z1"));
    EXPECT_EQ(sn.text(QStringLiteral("SNNummer")), QStringLiteral("SN-1"));
    // A fresh row has RechnungID 0 and no VKDatum, while EKDatum is today's date as dd.MM.yyyy
    // text.
    EXPECT_EQ(sn.value(QStringLiteral("RechnungID")).toInt(), 0);
    EXPECT_EQ(sn.text(QStringLiteral("VKDatum")), QString());
    EXPECT_EQ(sn.text(QStringLiteral("EKDatum")), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ArtikelLieferanten WHERE LieferantID = ?;", {id}).toInt(), 3);
    // The link takes the article number as its BestellNummer too.
    EXPECT_EQ(scalar("SELECT BestellNummer FROM ArtikelLieferanten WHERE ArtikelNummer = 'A2';").toString(),
              QStringLiteral("A2"));
    EXPECT_DOUBLE_EQ(scalar("SELECT EKPreis FROM ArtikelLieferanten WHERE ArtikelNummer = 'A2';").toDouble(), 0.99);

    // The save leaves the shared article record at its defaults, not at the last article written:
    // the number is empty, and LagerAktiv is on although the stored rows have it off.
    const ArtikelRecordType &r = G().ArtikelRecord;
    EXPECT_EQ(r.SteuerSatz, vtr::Currency::fromDouble(19));
    EXPECT_EQ(r.Einheit, QStringLiteral("Stück"));
    EXPECT_TRUE(r.Nummer.isEmpty());
    EXPECT_TRUE(r.Aktiv && r.LagerAktiv);
    EXPECT_EQ(r.Menge, 1.0);
}

TEST_F(WarenAnkaufSaveTest, ChosenSellerIsNotWrittenAndTheLinksPointToIt)
{
    const int id = addSupplier(QStringLiteral("Frau"), QStringLiteral("Roth"), QStringLiteral("Alte Str. 1"));
    // The supplier was added after SetUp had built the window, so the combo has to be filled again
    // before the key can choose it.
    w->FillSellerCombo();
    w->cboLieferant->setFocus();
    QTest::keyClick(w->cboLieferant, Qt::Key_Down);
    ASSERT_EQ(w->SelectedLieferantID(), id);
    // Edited after the choice, to show that the stored supplier keeps its old street: an existing
    // seller is linked, not updated.
    w->txtStrasse->setText(QStringLiteral("Neue Str. 9"));
    queue(QStringLiteral("B1"));
    save(Answer::No);
    EXPECT_EQ(count("Lieferanten"), 1);
    EXPECT_EQ(scalar("SELECT Strasse FROM Lieferanten;").toString(), QStringLiteral("Alte Str. 1"));
    EXPECT_EQ(scalar("SELECT LieferantID FROM ArtikelLieferanten;").toInt(), id);
}

TEST_F(WarenAnkaufSaveTest, FailureAtTheThirdArticleWritesNothingAndASecondSaveWritesOnce)
{
    seller();
    queue(QStringLiteral("C1"));
    queue(QStringLiteral("C2"));
    queue(QStringLiteral("C3"));
    // The trigger lets C1 and C2 through and fails at C3. In SQLite, RAISE(ABORT) undoes just the
    // failing statement and keeps the transaction open, so the empty tables below prove that the
    // save itself rolls back the rows written before.
    exec("CREATE TRIGGER fault BEFORE INSERT ON Artikel WHEN NEW.Nummer = 'C3' "
         "BEGIN SELECT RAISE(ABORT, 'disk fault'); END");
    save(Answer::No);
    // The error is the one box shown; the receipt question comes after a successful write.
    ASSERT_EQ(boxes().messages.size(), 1u);
    EXPECT_EQ(boxes().messages[0].title, QStringLiteral("Unerwarteter Fehler..."));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lvwArtikel.count(), 3);
    // The ID is back at 0, as for a new seller. Had the rolled back ID been kept, the second save
    // would link the articles to a supplier that does not exist.
    EXPECT_EQ(w->SelectedLieferantID(), 0);
    EXPECT_EQ(w->txtName_1->text(), QStringLiteral("Meier"));
    EXPECT_EQ(count("Lieferanten") + count("Artikel") + count("ArtikelLieferanten"), 0);

    // With the cause gone, the same window is saved again without new input. One supplier, three
    // articles and three links show that the first try left nothing behind to be doubled.
    exec("DROP TRIGGER fault");
    save(Answer::No);
    EXPECT_EQ(messages(), QStringList{question});
    EXPECT_EQ(count("Lieferanten"), 1);
    EXPECT_EQ(count("Artikel"), 3);
    const int id = scalar("SELECT LieferantID FROM Lieferanten;").toInt();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ArtikelLieferanten WHERE LieferantID = ?;", {id}).toInt(), 3);
}

TEST_F(WarenAnkaufSaveTest, NumberCreatedElsewhereAfterQueueingStopsTheSave)
{
    seller();
    queue(QStringLiteral("D1"));
    queue(QStringLiteral("D2"));
    // Written past the window, after its own check on queueing. The lower case d2 still collides
    // with the queued D2, so the comparison ignores case.
    addArticle(QStringLiteral("d2"));
    save(Answer::No);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Diese Artikelnummer wird bereits von einem anderen Artikel "
                                                     "verwendet.\r\n\r\nD2")});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lvwArtikel.count(), 2);
    // The one article is the d2 added by the test; D1 was not written although its own number was
    // free.
    EXPECT_EQ(count("Artikel"), 1);
    EXPECT_EQ(count("Lieferanten") + count("ArtikelLieferanten"), 0);
}

TEST_F(WarenAnkaufSaveTest, PrintFailureAfterTheCommitClosesTheWindow)
{
    // Replaces the recorder from SetUp, so this test must not use the recorder pointer.
    vtr::print::setPrintSink(std::make_unique<FailingSink>());
    seller();
    queue(QStringLiteral("E1"));
    save(Answer::Yes);
    // The question comes first and the print error second, so the data was already written when
    // the printer failed.
    ASSERT_EQ(boxes().messages.size(), 2u);
    EXPECT_EQ(boxes().messages[1].title, QStringLiteral("Unerwarteter Fehler..."));
    // The purchase is stored, so the window closes with an empty list despite the error; left open
    // with its articles, it would invite a second save of the same goods.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->lvwArtikel.count(), 0);
    EXPECT_EQ(count("Artikel"), 1);
}

TEST_F(WarenAnkaufSaveTest, MissingLayoutGivesItsMessageAndTheSaveEnds)
{
    // Removed after SetUp installed it, so the save finds no layout when it comes to print.
    QFile::remove(VorlagenPfad(G().DBPfad, QStringLiteral("Warenankauf.pld")));
    seller();
    queue(QStringLiteral("F1"));
    save(Answer::Yes);
    // Both boxes appear in this order, and the article stays stored: a missing layout costs the
    // receipt, not the purchase.
    EXPECT_EQ(messages(), (QStringList{question, QStringLiteral("Das Formular kann nicht gedruckt werden, da das System "
                                                                "die dafür nötige Druckvorlage nicht finden, oder "
                                                                "öffnen konnte.")}));
    EXPECT_TRUE(recorder->jobs.empty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(count("Artikel"), 1);
}

// --- receipt ----------------------------------------------------------------

TEST_F(WarenAnkaufSaveTest, ReceiptPrintsTwoIdenticalCopiesOfThePurchase)
{
    // Widths are given in centimetres, so 1.5 is checked as 15 mm below. The four columns from Anz
    // to the single price add up to 1.5 + 2.0 + 8.0 + 2.5 = 14.0.
    layout({{"page_size", 1}, {"page_margintop", 2.0}, {"tabelle_anzahl_width", 1.5}, {"tabelle_einheit_width", 2.0},
            {"tabelle_artikelname_width", 8.0}, {"tabelle_epreis_width", 2.5}, {"tabelle_gpreis_width", 2.5},
            {"infofeld_width", 5.0}, {"infofeld_kundennr_visible", true}, {"infofeld_bearbeiter_visible", true},
            {"infofeld_datum_visible", true}, {"infofeld_ust_visible", true}, {"adressfenster_visible", true},
            {"adressfenster_leerzeile", false}, {"kopfzeile_visible", true},
            {"schlusstext_text", QStringLiteral("Summe [SUMME]")}, {"schlusstext_align", 2}});
    seller();
    // The amounts to expect are 3 x 12,50 = 37,50 and 2 x 0,99 = 1,98, together 39,48.
    queue(QStringLiteral("G1"), QStringLiteral("3"), QStringLiteral("12,50"), QStringLiteral("SN-9"),
          QStringLiteral("Mit Controller"));
    queue(QStringLiteral("G2"), QStringLiteral("2"), QStringLiteral("0,99"));
    save(Answer::Yes);
    EXPECT_EQ(messages(), QStringList{question});
    EXPECT_FALSE(w->isVisible());
    // One Yes sends two jobs to the form printer; their texts are compared as a whole, so checking
    // the first document is enough further on.
    ASSERT_EQ(recorder->jobs.size(), 2u);
    const vtr::print::Document &doc = recorder->jobs[0].document;
    EXPECT_EQ(recorder->jobs[0].printer, QStringLiteral("Formulare"));
    EXPECT_EQ(recorder->jobs[1].printer, QStringLiteral("Formulare"));
    EXPECT_EQ(doc.texts(), recorder->jobs[1].document.texts());
    EXPECT_EQ(doc.paperCode, 9);
    EXPECT_DOUBLE_EQ(doc.margins.top, 1088);
    const int id = scalar("SELECT LieferantID FROM Lieferanten;").toInt();
    const QString texts = doc.texts().join(QLatin1Char('/'));
    for (const QString &t : {QStringLiteral("Lieferant Nr:"), QString::number(id), QStringLiteral("Bearbeiter:"),
                             QStringLiteral("Kai Kasse"), QStringLiteral("DE123"), QStringLiteral("Herr"),
                             QStringLiteral("Meier"), QStringLiteral("Hauptstr. 1"), QStringLiteral("Second Hand Laden"),
                             QStringLiteral("3"), QStringLiteral("1 Stück"), QStringLiteral("Artikel G1"),
                             QStringLiteral("Seriennummer: SN-9"), QStringLiteral("Mit Controller"),
                             QStringLiteral("12,50 €"), QStringLiteral("37,50 €"), QStringLiteral("1,98 €"),
                             QStringLiteral("39,48 €"), QStringLiteral("Summe 39,48 €"),
                             QStringLiteral("Gesamtbetrag des Ankaufs")})
        EXPECT_TRUE(finde(doc, t)) << t.toStdString() << " in " << texts.toStdString();

    // the column formats, read from where the cells stand
    const TextOp *anz = finde(doc, QStringLiteral("Anz"));
    const TextOp *einheit = finde(doc, QStringLiteral("Einheit"));
    const TextOp *name = finde(doc, QStringLiteral("Artikelname"));
    const TextOp *gesamt = finde(doc, QStringLiteral("Gesamtbetrag des Ankaufs"));
    const TextOp *lief = finde(doc, QStringLiteral("Lieferant Nr:"));
    const TextOp *nr = finde(doc, QString::number(id));
    ASSERT_TRUE(anz && einheit && name && gesamt && lief && nr);
    // The distance between the left edges of two neighbouring heading cells is the width of the
    // first one, whatever the padding.
    EXPECT_NEAR(einheit->box.left() - anz->box.left(), 15 * Mm, 2);
    EXPECT_NEAR(name->box.left() - einheit->box.left(), 20 * Mm, 2);
    // The label of the total spans the first four columns, 140 mm. The text box is narrower than
    // its cell by the padding on both sides, so that is added back.
    EXPECT_NEAR(gesamt->box.width() + 2 * vtr::print::PrintSurface::CellPadX, 140 * Mm, 3);
    // The label column of the info field is 25 mm wide; infofeld_width, 5.0 cm, is the width of
    // the value column beside it.
    EXPECT_NEAR(nr->box.left() - lief->box.left(), 25 * Mm, 2);
    EXPECT_NEAR(nr->box.width() + 2 * vtr::print::PrintSurface::CellPadX, 50 * Mm, 3);
    // the three lines of the name cell
    const TextOp *g1 = finde(doc, QStringLiteral("Artikel G1"));
    const TextOp *snl = finde(doc, QStringLiteral("Seriennummer: SN-9"));
    const TextOp *lang = finde(doc, QStringLiteral("Mit Controller"));
    // The same left edge and growing tops show one cell with name, serial number and long text
    // below each other.
    EXPECT_DOUBLE_EQ(g1->box.left(), snl->box.left());
    EXPECT_LT(g1->box.top(), snl->box.top());
    EXPECT_LT(snl->box.top(), lang->box.top());
    // no line for the empty second name: street follows the name directly
    const TextOp *anrede = finde(doc, QStringLiteral("Herr"));
    const TextOp *meier = finde(doc, QStringLiteral("Meier"));
    const TextOp *strasse = finde(doc, QStringLiteral("Hauptstr. 1"));
    const TextOp *ort = finde(doc, QStringLiteral("12345 Musterstadt"));
    ASSERT_TRUE(anrede && meier && strasse && ort);
    // The step from Anrede to name serves as the height of one line. Street and town each follow
    // one such step later, so neither the empty second name nor the switched off leerzeile takes
    // up room.
    const double zeile = meier->box.top() - anrede->box.top();
    EXPECT_NEAR(strasse->box.top() - meier->box.top(), zeile, 1);
    EXPECT_NEAR(ort->box.top() - strasse->box.top(), zeile, 1);
    EXPECT_TRUE(ort->font.bold());
    // The layout's align value 2 means centred, which ausrichtung reports as 1; the two scales
    // differ.
    EXPECT_EQ(ausrichtung(doc, finde(doc, QStringLiteral("Summe 39,48 €"))), 1);
    // Saves the first page as a picture for a person to look at; no expectation depends on it.
    vtr::print::renderPageImage(doc, 0, 100)
        .save(QDir(vtr::test::reviewDir()).filePath(QStringLiteral("Warenankaufsbeleg.png")));
}

// What staff type into the amount fields after an article was added is what
// is stored and printed: 3 x 40,00 next to 1 x 12,50 pays out 132,50.
TEST_F(WarenAnkaufSaveTest, TypedAmountsAreStoredAndPrintedAsTyped)
{
    // The placeholder stands in the middle of a sentence, so the text around it has to survive the
    // replacement.
    layout({{"schlusstext_text", QStringLiteral("Den Betrag von [SUMME] hat er bar erhalten.")}});
    seller();
    queue(QStringLiteral("G1"));
    // Anzahl keeps the "2" filled in here, while both prices are cleared. The 3 typed below
    // therefore has to replace the 2: added to it, it would give 23 or 32 pieces and not the
    // expected 120,00.
    fillArticle(*w, QStringLiteral("G2"));
    w->txtEKPreis->clear();
    w->txtVKPreis->clear();
    for (const auto &[field, typed] : {std::pair{w->txtEKPreis, "40"}, std::pair{w->txtVKPreis, "60"},
                                       std::pair{w->txtAnzahl, "3"}}) {
        // Clicks near the left edge like a user would, then lets pending events run, so that
        // whatever the field does on receiving the focus is finished before the keys arrive.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(3, field->height() / 2));
        QApplication::processEvents();
        QTest::keyClicks(field, QString::fromLatin1(typed));
    }
    QTest::mouseClick(w->cmdOKNew, Qt::LeftButton);
    ASSERT_EQ(w->lvwArtikel.count(), 2) << lastText().toStdString();
    save(Answer::Yes);
    EXPECT_DOUBLE_EQ(scalar("SELECT EKPreis FROM Artikel WHERE Nummer = 'G2';").toDouble(), 40);
    EXPECT_DOUBLE_EQ(scalar("SELECT VKPreis FROM Artikel WHERE Nummer = 'G2';").toDouble(), 60);
    ASSERT_EQ(recorder->jobs.size(), 2u);
    const vtr::print::Document &doc = recorder->jobs[0].document;
    // 3 x 40,00 gives 120,00, and the 12,50 of G1 brings the sum to 132,50.
    for (const QString &t : {QStringLiteral("40,00 €"), QStringLiteral("120,00 €"),
                             QStringLiteral("Den Betrag von 132,50 € hat er bar erhalten.")})
        EXPECT_TRUE(finde(doc, t)) << t.toStdString() << " in " << doc.texts().join(QLatin1Char('/')).toStdString();
}

TEST_F(WarenAnkaufSaveTest, ReceiptFollowsTheLayoutsSwitches)
{
    // One layout and what the receipt must make of it: pageSize, the switches and align go into
    // the layout, paperCode is the expected result.
    struct Fall {
        int pageSize;
        int paperCode;
        bool info, leerzeile, kopf;
        int align;
    };
    // The order matters: page size 0 sets no paper, so the third case expects the 11 that the
    // second one left on the shared printer.
    const Fall faelle[] = {
        {3, 256, false, true, false, 1},
        {2, 11, false, true, false, 4},
        {0, 11, true, false, true, 3}, // paper left as the last copy set it
    };
    QImage logo(20, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.pageSize);
        // The layout file carries over from one round to the next, so each case sets all the keys
        // that differ between the cases.
        layout({{"page_size", f.pageSize}, {"page_width", 21.0}, {"page_height", 29.7},
                {"infofeld_kundennr_visible", f.info}, {"infofeld_bearbeiter_visible", f.info},
                {"infofeld_datum_visible", f.info}, {"infofeld_ust_visible", f.info}, {"adressfenster_visible", true},
                {"adressfenster_leerzeile", f.leerzeile}, {"kopfzeile_visible", f.kopf}, {"kopfzeile_logo", logo},
                {"schlusstext_text", QStringLiteral("Danke")}, {"schlusstext_align", f.align}});
        // Emptied for each case, so that the two jobs counted below belong to this round.
        recorder->jobs.clear();
        boxes().messages.clear();
        // The receipt is built by hand and printed directly, without the save; no supplier 7 has
        // to exist in the database.
        WarenAnkaufListe liste;
        WarenAnkaufArtikel a;
        a.ArtikelName = QStringLiteral("Uhr");
        a.Menge = QStringLiteral("1");
        a.Einheit = QStringLiteral("Stück");
        a.EK = QStringLiteral("5");
        a.Anzahl = QStringLiteral("1");
        liste.append(WarenAnkaufZeileVon(a));
        WarenAnkaufBeleg beleg;
        beleg.Verkaeufer.Anrede = QStringLiteral("Frau");
        beleg.Verkaeufer.Name_1 = QStringLiteral("Roth");
        beleg.Verkaeufer.Name_2 = QStringLiteral("c/o Weber");
        beleg.Verkaeufer.Strasse = QStringLiteral("Weg 1");
        beleg.Verkaeufer.PLZ = QStringLiteral("12345");
        beleg.Verkaeufer.Ort = QStringLiteral("Ort");
        beleg.LieferantID = 7;
        // The receipt holds just a pointer to the list, so the list must live until printing is
        // done.
        beleg.Liste = &liste;
        PrintWarenankaufsbeleg(w.get(), printer, property, beleg);
        ASSERT_EQ(recorder->jobs.size(), 2u);
        // Looks at the second copy, which must have followed the layout just as the first did.
        const vtr::print::Document &doc = recorder->jobs[1].document;
        EXPECT_EQ(doc.paperCode, f.paperCode);
        if (f.paperCode == 256) {
            EXPECT_DOUBLE_EQ(doc.paper.width(), 10080);
        }
        EXPECT_EQ(finde(doc, QStringLiteral("Lieferant Nr:")) != nullptr, f.info);
        EXPECT_EQ(finde(doc, QStringLiteral("Datum:")) != nullptr, f.info);
        EXPECT_EQ(finde(doc, QStringLiteral("Second Hand Laden")) != nullptr, f.kopf);
        int bilder = 0;
        for (const auto &op : doc.pages[0].ops)
            bilder += std::holds_alternative<vtr::print::PictureOp>(op) ? 1 : 0;
        // The logo is printed once on the first page even in the cases where kopfzeile_visible is
        // off.
        EXPECT_EQ(bilder, 1);
        const TextOp *name2 = finde(doc, QStringLiteral("c/o Weber"));
        const TextOp *name1 = finde(doc, QStringLiteral("Roth"));
        const TextOp *strasse = finde(doc, QStringLiteral("Weg 1"));
        const TextOp *ort = finde(doc, QStringLiteral("12345 Ort"));
        ASSERT_TRUE(name1 && name2 && strasse && ort);
        // Here the second name is filled, so the step between the two name lines gives the line
        // height. With leerzeile on, a blank line separates street and town, and the distance
        // doubles.
        const double zeile = name2->box.top() - name1->box.top();
        EXPECT_NEAR(ort->box.top() - strasse->box.top(), f.leerzeile ? 2 * zeile : zeile, 1);
        // Align 3 puts the closing text at the right margin; 1 and 4 both leave it starting at the
        // left.
        EXPECT_EQ(ausrichtung(doc, finde(doc, QStringLiteral("Danke"))), f.align == 3 ? 2 : 0);
        EXPECT_TRUE(boxes().messages.empty());
    }
}

} // namespace
