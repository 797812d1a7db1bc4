/*
 * SetUp builds a complete small shop for each test: it creates a new database in its own folder,
 * opens it, fills the global data block and swaps the printers and the print sink for test
 * doubles. The row helpers then write closings, receipts and cancellations straight into the
 * tables through db(), which reads the connection from that global block and so works only after
 * SetUp. A report is rendered onto `surface` with `store` as its property list, and zeilen() and
 * abschnitt() turn the result into text lines to compare. TearDown takes the doubles out again and
 * resets the global block.
 */
#pragma once
// A shop database in a temporary folder with the shipped closing layout, the
// global data block as start-up leaves it, recorded print jobs and scripted
// message boxes, for the closing report's tests.
#include "app/closing/ReportBericht.h"
#include "tests/support/PrintedRows.h"
#include "tests/support/ScriptedUi.h"
#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/layouts/Vorlagen.h"
#include "components/utils/CSystem.h"
#include "platform/db/Database.h"
#include "platform/print/PrintSink.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/Printers.h"
#include "platform/proplist/PropertyList.h"
#include "platform/ui/Messages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <ostream>
#include <variant>

// One line of a receipt.
struct Zeile {
    QString ArtikelNummer;
    QString WarenGruppe;
    // A percentage, not a fraction: beleg() divides the gross price by SteuerSatz / 100 + 1, so 19
    // divides by 1.19 and 0 leaves net equal to gross.
    double SteuerSatz = 19;
    double Brutto = 0; // unit price charged
    // May be negative for goods taken back: 1.19 with quantity -2 adds -2.38 to the receipt total.
    double Menge = 1;
};

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first so that the values set below start from a known state and not from what an
        // earlier test left.
        resetGlobalData();
        ASSERT_TRUE(dir.isValid());
        // The slash belongs to the folder name because paths are made by plain concatenation, here
        // and in the tests.
        folder = dir.path() + QLatin1Char('/');
        const QString path = folder + QString::fromLatin1(vtr::core::ShopDatabaseFileName);
        vtr::core::CreateNewShopDatabase(path, QStringLiteral("geheim"), {QStringLiteral("1234"), {}});
        GlobalData &g = G();
        g.Datenbank = std::make_shared<vtr::db::Database>(
            vtr::db::Database::open(path, false, false, QStringLiteral("geheim")));
        g.SystemObjekt = std::make_shared<CSystem>();
        g.DBPfad = folder;
        g.DecimalStellen = 2;
        g.VKPreisFormat = QStringLiteral("###0.00");
        g.WaehrungsSymbol = QStringLiteral("EUR");
        g.KassenabschlussDrucker = QStringLiteral("Laser");
        g.ZwischenBericht = true;
        g.SitzungRecord.R_Setup = true;
        g.SitzungRecord.Maschine = QStringLiteral("KASSE1");
        g.SitzungRecord.Vorname = QStringLiteral("Erika");
        g.SitzungRecord.Name = QStringLiteral("Muster");
        // Puts the layout files into the data folder; setLayout() loads and rewrites one of them,
        // so it cannot be used before this.
        InstallVorlagen(folder);
        vtr::print::setPrinters(
            std::make_unique<vtr::print::FixedPrinterCatalog>(QStringList{"Laser", "Bon", "PDF"}, "Laser"));
        // The raw pointer is taken before the sink is moved away. `jobs` therefore only observes:
        // it must not be used once TearDown has replaced the sink.
        auto sink = std::make_unique<vtr::print::RecordingSink>();
        jobs = sink.get();
        vtr::print::setPrintSink(std::move(sink));
    }

    // Runs before the members are destroyed, so the global block is reset while the temporary
    // folder still exists.
    void TearDown() override
    {
        vtr::print::setPrintSink(nullptr);
        vtr::print::setPrinters(nullptr);
        resetGlobalData();
    }

    vtr::db::Database &db() { return *G().Datenbank; }

    // Changes one value of the closing layout in the data folder.
    void setLayout(const QString &key, const QVariant &value)
    {
        // Works on a list of its own, so `store` keeps its old values until the test loads the
        // layout again. A failing ASSERT leaves only this helper, not the calling test.
        vtr::proplist::PropertyList s;
        ASSERT_TRUE(LoadVorlage(s, VorlagenPfad(folder, AbschlussVorlagenName())));
        s.item(key).setValue(value);
        ASSERT_TRUE(SaveVorlage(s, VorlagenPfad(folder, AbschlussVorlagenName())));
    }

    // A closing row; gives its number.
    qint32 abschluss(const QString &maschine = QStringLiteral("KASSE1"), double wechselGeld = 150,
                     double kassenBestand = 0, bool abgerechnet = false)
    {
        // Date, time and person are fixed so that tests can compare printed text. The flag is
        // false by default, which means a closing not yet settled.
        db().execute(QStringLiteral("INSERT INTO KassenAbschluss (Maschine, Datum, Zeit, PersonalNummer, PersonalName, "
                                    "WechselGeld, KassenBestand, Abschluss) VALUES (?, '2024-03-05', '14:07:33', 1, "
                                    "'Erika Muster', ?, ?, ?)"),
                     {maschine, wechselGeld, kassenBestand, abgerechnet});
        // Finds the row just inserted, as long as numbers grow and nothing else writes to this
        // database.
        return db().scalar(QStringLiteral("SELECT MAX(AbschlussID) FROM KassenAbschluss")).toInt();
    }

    // A receipt with its lines, stamped with a closing number (0: still
    // open). Gives the receipt number.
    qint32 beleg(const QString &zahlArt, qint32 abschlussID, const std::vector<Zeile> &zeilen,
                 const QString &maschine = QStringLiteral("KASSE1"), const QVariant &kartenTyp = QString())
    {
        double gesamt = 0;
        for (const Zeile &z : zeilen)
            gesamt += z.Brutto * z.Menge;
        // The amount given equals the total and the change is 0. The flag is derived from the
        // number, so an open receipt has both false and 0 and the two cannot contradict each
        // other.
        db().execute(QStringLiteral("INSERT INTO Rechnung (Maschine, PersonalNummer, KundenNummer, Kunde, ZahlArt, "
                                    "Betrag_Gesamt, Betrag_Gegeben, Betrag_Zurueck, KartenTyp, Abschluss, AbschlussID) "
                                    "VALUES (?, 1, 0, '', ?, ?, ?, 0, ?, ?, ?)"),
                     {maschine, zahlArt, gesamt, gesamt, kartenTyp, abschlussID != 0, abschlussID});
        const qint32 id = db().scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt();
        // The line's quantity goes into Buchungs_Menge, while the column Menge is always 1. Net is
        // per unit: 1.19 at 19 percent is stored as 1.00.
        for (const Zeile &z : zeilen)
            db().execute(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, Maschine, PersonalNummer, "
                                        "KundenNummer, ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, Einheit, "
                                        "VKPreis_Brutto, VKPreis_Netto, SteuerSatz, WarenGruppe) "
                                        "VALUES (?, ?, 1, 0, ?, 'Artikel', ?, 1, 'Stk', ?, ?, ?, ?)"),
                         {id, maschine, z.ArtikelNummer, z.Menge, z.Brutto, z.Brutto / (z.SteuerSatz / 100 + 1),
                          z.SteuerSatz, z.WarenGruppe});
        return id;
    }

    void storno(qint32 abschlussID, const QString &maschine = QStringLiteral("KASSE1"))
    {
        db().execute(QStringLiteral("INSERT INTO Stornos (Maschine, Abschluss, AbschlussID) VALUES (?, ?, ?)"),
                     {maschine, abschlussID != 0, abschlussID});
    }

    // The report of a closing in preview mode on `surface`.
    bool vorschau(qint32 id) { return ZeigeAbschlussVorschau(nullptr, store, surface, id); }

    // The document as lines (vtr::test::PrintedRows).
    static QStringList zeilen(const vtr::print::Document &doc) { return vtr::test::PrintedRows(doc); }

    // Gives an empty list while the surface has no document, so abschnitt() can be called before
    // anything was rendered.
    QStringList zeilen() const { return surface.document() ? zeilen(*surface.document()) : QStringList(); }

    // The lines from the one that equals `von` to the one before `bis` (or the end).
    QStringList abschnitt(const QString &von, const QString &bis = QString()) const
    {
        return vtr::test::PrintedSection(zeilen(), von, bis);
    }

    // Declared first and therefore destroyed last, after the members below it.
    QTemporaryDir dir;
    QString folder;
    vtr::proplist::PropertyList store;
    vtr::print::PrintSurface surface;
    vtr::print::RecordingSink *jobs = nullptr;
    vtr::ui::ScriptedUiGuard ui;
};
