#pragma once
// A shop database in a temporary folder, put into the global data block the
// way start-up leaves it, for the till window's tests.
#include "app/core/GlobalData.h"
#include "tests/support/ScriptedUi.h"
#include "app/core/DatabaseLocation.h"
#include "app/core/NewDatabase.h"
#include "app/core/Startup.h"
#include "app/documents/KasseDokumentOpeners.h"
#include "app/layouts/Vorlagen.h"
#include "app/till/window/frmKasse.h"
#include "components/utils/CSystem.h"
#include "platform/db/Database.h"
#include "platform/print/PrintSink.h"
#include "platform/text/Codec.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "tests/support/ScratchServer.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// The variable that gives a child process (see below) the parent's data folder.
inline constexpr char ChildFolder[] = "VTR_TILL_CHILD_FOLDER";

// For a test program run again as a child process (a second till): the
// global data block on the shop database the parent made (its file or its
// server address), as start-up leaves it, with the parent's data folder.
inline void OpenShopForChild(const QString &path)
{
    resetGlobalData();
    GlobalData &g = G();
    const bool server = vtr::core::IsServerLocation(path);
    g.Datenbank = std::make_shared<vtr::db::Database>(vtr::db::Database::open(
        path, false, false, server ? vtr::test::ScratchServerDatabase::password() : QStringLiteral("geheim")));
    g.SystemObjekt = std::make_shared<CSystem>();
    g.AppPfad = g.DBPfad = qEnvironmentVariable(ChildFolder) + QLatin1Char('/');
    g.DecimalStellen = 2;
    g.VKPreisFormat = QStringLiteral("###0.00");
    g.SitzungRecord.PersonalID = 1;
    LoadColors();
}

class TillFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetGlobalData();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
        QString path = folder + QString::fromLatin1(vtr::core::ShopDatabaseFileName);
        QString password = QStringLiteral("geheim");
        if (!vtr::test::UseServerIfAsked(onServer, server, path, password))
            GTEST_SKIP() << vtr::test::NoTestServer;
        vtr::core::CreateNewShopDatabase(path, password, {QStringLiteral("1234"), {}});
        GlobalData &g = G();
        g.Datenbank = std::make_shared<vtr::db::Database>(vtr::db::Database::open(path, false, false, password));
        g.SystemObjekt = std::make_shared<CSystem>();
        g.AppPfad = folder;
        g.DBPfad = folder;
        g.DecimalStellen = 2;
        g.VKPreisFormat = QStringLiteral("###0.00");
        g.WaehrungsSymbol = QStringLiteral("€");
        g.ShowLagerBestand = true;
        g.SitzungRecord.PersonalID = 1;
        g.SitzungRecord.Name = QStringLiteral("Muster");
        g.SitzungRecord.Vorname = QStringLiteral("Erika");
        LoadColors();
        writeKarten({"VISA", "American Express"});
        maschine = CSystem().ComputerName();
        RegisterKasseDokumentFenster(); // the till's document windows, as start-up plugs them in
    }

    void TearDown() override
    {
        vtr::ui::clearModalHandlers();
        resetGlobalData();
    }

    vtr::db::Database &db() { return *G().Datenbank; }
    // A second connection to this test's shop database, as another PC of the
    // shop has it.
    vtr::db::Database otherPc()
    {
        return vtr::db::Database::open(
            db().path(), vtr::db::OpenOptions{false, false, onServer ? server->password() : QStringLiteral("geheim")});
    }

    // The environment of a child process that opens this test's shop
    // database (given in `dbVariable`) with OpenShopForChild.
    QProcessEnvironment childEnvironment(const char *dbVariable)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(dbVariable), db().path());
        env.insert(QString::fromLatin1(ChildFolder), dir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    void writeKarten(const QStringList &lines)
    {
        vtr::test::writeFileBytes(folder + QStringLiteral("karten.txt"),
                                  vtr::text::encode(vtr::text::joinLinesCrLf(lines)));
    }

    // An article of table Artikel.
    void addArtikel(const QString &nummer, const QString &name, double vk, double istBestand = 0,
                    double sollBestand = 0, bool lagerAktiv = false, double vk2 = 0, double vk3 = 0,
                    double ek = 0, bool rabatt = true)
    {
        db().execute(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, Name, EKPreis, VKPreis, VKPreis2, "
                                    "VKPreis3, SteuerSatz, Menge, Einheit, Rabatt, Aktiv, PreisAngabe, "
                                    "VolumenAngabe, SNAngabe, LagerAktiv, SollBestand, IstBestand) "
                                    "VALUES (?, 'Allgemein', ?, ?, ?, ?, ?, 19, 1, 'Stk', ?, True, False, False, "
                                    "False, ?, ?, ?)"),
                     {nummer, name, ek, vk, vk2, vk3, rabatt, lagerAktiv, sollBestand, istBestand});
    }

    // The article record emptied and filled for `count` of article `nummer`
    // ("Artikel <nummer>", sold by the piece), as the Enter path starts it;
    // the caller sets prices, tax and the rest.
    static ArtikelRecordType &tillArticle(const QString &nummer, qint32 count = 1)
    {
        ArtikelRecordType &a = G().ArtikelRecord;
        a = ArtikelRecordType();
        a.Nummer = nummer;
        a.Name = QStringLiteral("Artikel ") + nummer;
        a.Buchungs_Menge = count;
        a.Menge = 1;
        a.Einheit = QStringLiteral("Stk");
        return a;
    }

    // A position booked through the till's own booking, as the Enter path
    // leaves it.
    static void bookAtTill(frmKasse &kasse, const QString &nummer, double vk, qint32 count = 1, double steuer = 19)
    {
        ArtikelRecordType &a = tillArticle(nummer, count);
        a.VKPreis = a.VKPreis2 = a.VKPreis3 = vtr::Currency::fromDouble(vk);
        a.SteuerSatz = vtr::Currency::fromDouble(steuer);
        a.Rabatt = true;
        kasse.InsertBestellung();
    }

    // A voucher with its balance; its number.
    qint32 addVoucher(double betrag)
    {
        db().execute(QStringLiteral("INSERT INTO Gutscheine (Betrag, SteuerSatz, WarenGruppe, Name) "
                                    "VALUES (?, 19, 'Gutscheine', 'Gutschein')"),
                     {betrag});
        return db().scalar(QStringLiteral("SELECT MAX(GutscheinID) FROM Gutscheine")).toInt();
    }

    // A position of an open order, as booking leaves it.
    void addBestellung(const QString &till, const QString &nummer, const QString &name, double count,
                       double charged, double steuer = 19, double menge = 1)
    {
        db().execute(QStringLiteral("INSERT INTO Bestellung (Maschine, KundenNummer, PersonalNummer, ArtikelNummer, "
                                    "ArtikelName, Buchungs_Menge, Menge, Einheit, EKPreis, VKPreis, VKPreis_Rabatt, "
                                    "SteuerSatz, IsRabatt) VALUES (?, 0, 1, ?, ?, ?, ?, 'Stk', 0, ?, ?, ?, False)"),
                     {till, nummer, name, count, menge, charged, charged, steuer});
    }

    // A table renamed behind the program's back (and back again), so that
    // what writes to it fails.
    void renameTable(const QString &from, const QString &to)
    {
        const QString sql = QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to);
        if (onServer)
            ASSERT_TRUE(server->run(sql));
        else
            db().execute(sql);
    }

    // Every `event` ("INSERT", "DELETE") on `table` fails with `message`
    // where `when` (a condition on NEW or OLD) holds, as a failing disk would.
    void failOn(const QString &event, const QString &table, const QString &message, const QString &when = {})
    {
        if (!onServer) {
            db().execute(QStringLiteral("CREATE TRIGGER fault BEFORE %1 ON %2 %3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                             .arg(event, table, when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when, message));
            return;
        }
        ASSERT_TRUE(server->run(
            QStringLiteral("CREATE FUNCTION fault() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF %1 THEN "
                           "RAISE EXCEPTION '%2'; END IF; IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; "
                           "END $f$; CREATE TRIGGER fault BEFORE %3 ON %4 FOR EACH ROW EXECUTE FUNCTION fault()")
                .arg(when.isEmpty() ? QStringLiteral("true") : when, message, event, table)));
    }

    // The fault of `failOn` on `table` gone again.
    void mendFault(const QString &table)
    {
        if (onServer)
            ASSERT_TRUE(server->run(QStringLiteral("DROP TRIGGER fault ON %1; DROP FUNCTION fault()").arg(table)));
        else
            db().execute(QStringLiteral("DROP TRIGGER fault"));
    }

    void allSwitches(bool on)
    {
        GlobalData &g = G();
        for (bool *s : {&g.BenutzerWechsel, &g.ZwischenBericht, &g.KassenBestand, &g.Gutschrift, &g.Kasseneinlage,
                        &g.Kassenentnahme, &g.Kassenlade, &g.LangText, &g.GutscheinErstellen, &g.GutscheinEinloesen,
                        &g.GutscheinAuszahlung, &g.BestellungParken, &g.Warenrueckgabe, &g.WarenAnkauf,
                        &g.RechnungsHistorie, &g.AngebotsHistorie, &g.LieferscheinHistorie, &g.ArtikelInfo,
                        &g.FreierArtikelPreis, &g.Kunden, &g.Rabatt, &g.Auftrag, &g.MinusBuchung})
            *s = on;
    }

    // Set before SetUp: the shop database is a fresh one on the test server
    // (the program's files stay in the temporary folder).
    bool onServer = false;
    std::optional<vtr::test::ScratchServerDatabase> server;
    QTemporaryDir dir;
    QString folder;
    QString maschine;
    vtr::ui::ScriptedUiGuard ui;
};

// A till fixture's tests once on the file and once on a server database
// (skipped without a test server).
using vtr::test::OnBothBackends;

// The till window `Kasse` on screen, active, with the focus in its input line,
// typed into as the cashier does, for the tests of a whole sale through the
// window's own keys.
template <class Kasse = frmKasse>
class KeyboardTillFixture : public TillFixture {
protected:
    void TearDown() override
    {
        kassePtr.reset();
        vtr::print::setPrintSink(nullptr);
        TillFixture::TearDown();
    }

    // The shipped layouts in the data folder and every print job recorded.
    void recordPrinting()
    {
        InstallVorlagen(folder);
        auto sink = std::make_unique<vtr::print::RecordingSink>();
        recorder = sink.get();
        vtr::print::setPrintSink(std::move(sink));
    }

    // Loads the till the test's SetUp made and shows it ready for input.
    // Called under ASSERT_NO_FATAL_FAILURE.
    void showTill(std::unique_ptr<Kasse> made)
    {
        kassePtr = std::move(made);
        kasse = kassePtr.get();
        ASSERT_TRUE(kasse->Form_Load());
        kasse->resize(1024, 768);
        kasse->show();
        QApplication::setActiveWindow(kasse);
        kasse->txtInput->setFocus();
    }

    // What a scanner does: the digits, then Enter, into the input line.
    void scan(const char *code)
    {
        QTest::keyClicks(kasse->txtInput, QString::fromLatin1(code));
        QTest::keyClick(kasse->txtInput, Qt::Key_Return);
    }
    void key(Qt::Key k) { QTest::keyClick(kasse->txtInput, k); }

    int rechnungen() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Rechnung")).toInt(); }
    // The positions of this till's open order.
    int offen()
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE Maschine = ?"), {maschine}).toInt();
    }

    std::unique_ptr<Kasse> kassePtr;
    Kasse *kasse = nullptr;
    vtr::print::RecordingSink *recorder = nullptr;
};
