// A delivery note loaded into the till's open order stays one wherever the
// order goes: left open over a restart of the till, parked and recalled
// after a restart, booked to the customer's account and recalled after a
// restart. The till that loads the note is a child process (this test
// program run again with only the child test below) that ends afterwards;
// the till that settles is a new one in the parent, as after a restart.
// The invoice wizard then runs at a second PC (a child again). Whatever
// the way, the note's goods leave the stock once (with the note) and the
// note is billed once (by the sale).
#include "app/documents/frmKasseLieferung.h"
#include "app/documents/frmRechnungFromLieferschein.h"
#include "app/till/window/frmKasse.h"
#include "app/till/window/frmKasseBenutzerWechsel.h"
#include "app/till/dialogs/frmKasseTotal.h"
#include "platform/ui/Modal.h"
#include "tests/app/till/SettlementDocumentsFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <cstring>

namespace {

using vtr::ui::Answer;

const char *const ChildDb = "VTR_NOTE_CHILD_DB";
const char *const ChildStep = "VTR_NOTE_CHILD_STEP"; // offen, geparkt, konto: how the order is left; assistent
const char *const ChildNote = "VTR_NOTE_CHILD_NOTE";
const char *const ChildKunde = "VTR_NOTE_CHILD_KUNDE";

// The till window on screen, active, the focus in its input line.
void showTill(frmKasse &kasse)
{
    ASSERT_TRUE(kasse.Form_Load());
    kasse.resize(1024, 768);
    kasse.show();
    QApplication::setActiveWindow(&kasse);
    kasse.txtInput->setFocus();
}

// A key pressed at the till, its window active again after a dialog.
void press(frmKasse &kasse, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QApplication::setActiveWindow(&kasse);
    kasse.txtInput->setFocus();
    QTest::keyClick(kasse.txtInput, key, modifiers);
}

// The customer search of the account keys chooses `kunde`.
void chooseCustomer(qint32 kunde)
{
    kasseFenster().KundenSuche = [kunde](QWidget *) {
        G().SitzungRecord.KundenID = kunde;
        G().SitzungRecord.Status = 1;
    };
}

void tillSwitches()
{
    GlobalData &g = G();
    g.BestellungParken = g.LieferscheinHistorie = g.Auftrag = g.Kunden = true;
    g.ShowWechselgeldDialog = false;
    g.DruckModus = 0;
}

} // namespace

// Runs only as the child of the tests below: the till before its restart
// loads the note and leaves the order as told; or the invoice wizard at a
// second PC tells the customers it offers.
TEST(LieferscheinChild, Runs)
{
    const QString path = qEnvironmentVariable(ChildDb);
    if (path.isEmpty())
        GTEST_SKIP() << "only as the child of LieferscheinInBestellungTest";
    OpenShopForChild(path);
    RegisterKasseDokumentFenster();
    tillSwitches();
    vtr::ui::ScriptedUiGuard ui;
    const QString step = qEnvironmentVariable(ChildStep);
    if (step == QLatin1String("assistent")) {
        DocumentTestTill till;
        frmRechnungFromLieferschein wizard(till);
        for (int i = 0; i < wizard.cboKunden->count(); ++i)
            std::printf("KUNDE:%s\n", qPrintable(wizard.cboKunden->itemText(i)));
        std::fflush(stdout);
        return;
    }
    const QString note = qEnvironmentVariable(ChildNote);
    frmKasse kasse;
    ASSERT_NO_FATAL_FAILURE(showTill(kasse));
    vtr::ui::ModalScriptGuard modal;
    modal.on(QStringLiteral("frmKasseLieferung"), [&](QDialog &d) {
        auto &f = static_cast<frmKasseLieferung &>(d);
        const QList<QTreeWidgetItem *> found = f.lvwAngebot->findItems(note, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(f.lvwAngebot->viewport(), Qt::LeftButton, {},
                          f.lvwAngebot->visualItemRect(found[0]).center());
        QTest::mouseClick(f.cmdAddToOrder, Qt::LeftButton);
    });
    press(kasse, Qt::Key_F12, Qt::ControlModifier);
    if (step == QLatin1String("geparkt")) {
        press(kasse, Qt::Key_F6, Qt::ControlModifier);
    } else if (step == QLatin1String("konto")) {
        chooseCustomer(qEnvironmentVariableIntValue(ChildKunde));
        kasse.BookKundenKonto();
    }
    std::printf("LISTE:%d\n", kasse.lvwBestellung->topLevelItemCount());
    for (const QString &text : ui.ui().texts())
        std::printf("MELDUNG:%s\n", qPrintable(text));
    std::fflush(stdout);
}

namespace {

class LieferscheinInBestellungTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        if (IsSkipped())
            return;
        tillSwitches();
        saved = kasseFenster();
        vtr::ui::setModalHandler(QStringLiteral("frmKasseTotal"),
                                 [](QDialog &d) { static_cast<frmKasseTotal &>(d).cmdBar->click(); });
        addArtikel(QStringLiteral("1"), QStringLiteral("Mehl"), 2.5, 10, 0, true);
        addArtikel(QStringLiteral("2"), QStringLiteral("Salz"), 1.2, 10, 0, true);
        kunde = addKunde("K-17", "Kunz");
        const qint32 berg = addKunde("K-18", "Berg");
        // The note: 2 x Mehl for Kunz, written by the till's writer, which
        // takes them from the stock.
        G().SitzungRecord.Maschine = maschine;
        addBestellung(maschine, QStringLiteral("1"), QStringLiteral("Mehl"), 2, 2.5);
        G().SitzungRecord.KundenID = kunde;
        note = WriteLieferung(DocumentWriterInput::fromTill(nullptr));
        ASSERT_GT(note, 0);
        G().SitzungRecord.KundenID = 0;
        // Another customer's open note, which the wizard offers all along.
        db().execute(QStringLiteral("INSERT INTO Lieferung (Datum, Zeit, Kunde, KundenNummer, Betrag_Gesamt, "
                                    "InRechnung) VALUES (?, '09:00:00', 'Berg', ?, 1, False)"),
                     {QDate::currentDate(), berg});
        ASSERT_EQ(stock("1"), 8);
    }
    void TearDown() override
    {
        kasseFenster() = saved;
        TillFixture::TearDown();
    }

    qint32 addKunde(const char *nummer, const char *name)
    {
        db().execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Name_1) VALUES (?, ?)"),
                     {QString::fromLatin1(nummer), QString::fromLatin1(name)});
        return db().scalar(QStringLiteral("SELECT MAX(KundenID) FROM Kunden")).toInt();
    }
    double stock(const char *nummer)
    {
        return db().scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = ?"),
                           {QString::fromLatin1(nummer)})
            .toDouble();
    }
    int count(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }

    // Runs the child with `step`; its output lines that start with `tag`,
    // without the tag.
    QStringList runChild(const QString &step, const char *tag)
    {
        QProcess child;
        QProcessEnvironment env = childEnvironment(ChildDb);
        env.insert(QString::fromLatin1(ChildStep), step);
        env.insert(QString::fromLatin1(ChildNote), QString::number(note));
        env.insert(QString::fromLatin1(ChildKunde), QString::number(kunde));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=LieferscheinChild.*")});
        EXPECT_TRUE(child.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        QStringList lines;
        for (const QString &line : out.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String(tag)))
                lines << line.mid(qsizetype(std::strlen(tag)));
        return lines;
    }

    KasseFenster saved;
    qint32 kunde = 0;
    qint32 note = 0;
};

using LieferscheinInBestellungOn = OnBothBackends<LieferscheinInBestellungTest>;
INSTANTIATE_TEST_SUITE_P(Backends, LieferscheinInBestellungOn, ::testing::Bool(), vtr::test::BackendName);

TEST_P(LieferscheinInBestellungOn, ANoteIsBilledOnceAndLeavesTheStockOnceWhereverTheOrderWent)
{
    for (const char *step : {"offen", "geparkt", "konto"}) {
        SCOPED_TRACE(step);
        const QString how = QString::fromLatin1(step);
        if (how != QLatin1String("offen")) { // a fresh note for each way
            db().execute(QStringLiteral("UPDATE Lieferung SET InRechnung = False WHERE LieferungID = ?"), {note});
            db().execute(QStringLiteral("DELETE FROM RechnungsDetail"));
            db().execute(QStringLiteral("DELETE FROM Rechnung"));
        }
        // The till before its restart loads the note and leaves the order.
        EXPECT_EQ(runChild(how, "LISTE:"), QStringList{how == QLatin1String("offen") ? QStringLiteral("1")
                                                                                      : QStringLiteral("0")});
        // Where the order went, the note's number went with its position.
        const QString table = how == QLatin1String("offen")     ? QStringLiteral("Bestellung")
                              : how == QLatin1String("geparkt") ? QStringLiteral("TMPOrder")
                                                                : QStringLiteral("KundenKontoOrder");
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE LieferungID = ?").arg(table), {note}), 1);
        EXPECT_EQ(stock("1"), 8);

        // The till started again takes the order back, books one more
        // position beside the note's and is paid in cash.
        {
            frmKasse kasse;
            ASSERT_NO_FATAL_FAILURE(showTill(kasse));
            if (how == QLatin1String("geparkt")) {
                press(kasse, Qt::Key_F7);
            } else if (how == QLatin1String("konto")) {
                chooseCustomer(kunde);
                ui.ui().answers = {Answer::Yes}; // the account's rows are deleted
                kasse.LoadKundenKonto();
            }
            ASSERT_EQ(kasse.lvwBestellung->topLevelItemCount(), 1);
            QTest::keyClicks(kasse.txtInput, QStringLiteral("2"));
            press(kasse, Qt::Key_Return);
            ASSERT_EQ(kasse.lvwBestellung->topLevelItemCount(), 2);
            press(kasse, Qt::Key_F10, Qt::ControlModifier);
            EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 0);
        }
        ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Rechnung")), 1) << ui.ui().texts().join('|').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail")), 2);
        EXPECT_EQ(stock("1"), 8); // the note's goods left with the note, once
        EXPECT_EQ(stock("2"), 9);
        EXPECT_TRUE(db().scalar(QStringLiteral("SELECT InRechnung FROM Lieferung WHERE LieferungID = ?"), {note})
                        .toBool());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bestellung")) +
                      count(QStringLiteral("SELECT COUNT(*) FROM TMPOrder")) +
                      count(QStringLiteral("SELECT COUNT(*) FROM KundenKontoOrder")),
                  0);

        // The wizard at a second PC finds the note billed: only the other
        // customer's note is left to invoice.
        EXPECT_EQ(runChild(QStringLiteral("assistent"), "KUNDE:"), QStringList{QStringLiteral("K-18 - Berg")});
        db().execute(QStringLiteral("UPDATE Artikel SET IstBestand = 10 WHERE Nummer = '2'"));
    }
}

} // namespace
