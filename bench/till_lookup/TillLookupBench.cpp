// Enter-to-booked at the till on a large article file: the time from the
// Enter key to the position standing in the open order (lookup, checks,
// booking, order list, total, position information), per press, for
// in-house article numbers and for EAN codes stored as article numbers; for
// comparison a press code that is not stored, an in-store price code (it
// reads the price-code templates, a scan of the article table), a supplier
// order number, and re-reading the whole article
// table with a search in it, as a till holding all articles would do.
//
//   bench_till_lookup [articles] [presses]
#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/core/Startup.h"
#include "app/till/frmKasse.h"
#include "components/utils/CSystem.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/text/Codec.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

using vtr::db::Database;

namespace {

QString inHouse(int i) { return QStringLiteral("%1").arg(100000 + i); }
QString ean(int i) { return QStringLiteral("40%1").arg(i, 10, 10, QLatin1Char('0')) + QLatin1Char('7'); }

void fill(Database &db, int articles)
{
    vtr::db::Transaction tx(db);
    for (int i = 0; i < articles; ++i) {
        const QString nummer = i % 2 == 0 ? inHouse(i) : ean(i);
        db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, Name, EKPreis, VKPreis, VKPreis2, "
                                  "VKPreis3, SteuerSatz, Menge, Einheit, Rabatt, Aktiv, PreisAngabe, VolumenAngabe, "
                                  "SNAngabe, LagerAktiv, SollBestand, IstBestand) VALUES (?, ?, ?, 1, ?, 0, 0, 19, 1, "
                                  "'Stk', True, True, False, False, False, True, 0, 10)"),
                   {nummer, QStringLiteral("Gruppe %1").arg(i % 40), QStringLiteral("Artikel %1").arg(i),
                    double(i % 1000) / 10.0 + 0.5});
        db.execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, "
                                  "EKPreis) VALUES (?, ?, ?, 1)"),
                   {nummer, i % 25, QStringLiteral("B-%1").arg(i)});
    }
    db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, Name, VKPreis, SteuerSatz, Menge, Einheit, Aktiv) "
                              "VALUES ('@@21', 'Theke', 0, 7, 1, 'kg', True)"));
    tx.commit();
}

struct Stats {
    double median, p99;
};

Stats stats(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
    return {at(0.5), at(0.99)};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int articles = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int presses = argc > 2 ? std::atoi(argv[2]) : 2000;

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString path = folder + QString::fromLatin1(vtr::core::ShopDatabaseFileName);
    vtr::core::CreateNewShopDatabase(path, QStringLiteral("bench"), {QStringLiteral("1234"), {}});
    {
        Database db = Database::open(path, false, false, QStringLiteral("bench"));
        QElapsedTimer t;
        t.start();
        fill(db, articles);
        std::printf("%d articles written in %.0f ms\n", articles, double(t.elapsed()));
    }
    QFile karten(folder + QStringLiteral("karten.txt"));
    if (karten.open(QIODevice::WriteOnly))
        karten.write(vtr::text::encode(QStringLiteral("VISA\r\n")));
    karten.close();

    GlobalData &g = G();
    g.Datenbank = std::make_shared<Database>(Database::open(path, false, false, QStringLiteral("bench")));
    g.SystemObjekt = std::make_shared<CSystem>();
    g.AppPfad = g.DBPfad = folder;
    g.DecimalStellen = 2;
    g.VKPreisFormat = QStringLiteral("###0.00");
    g.WaehrungsSymbol = QStringLiteral("EUR");
    g.VollerSteuerSatz = 19;
    g.HalberSteuerSatz = 7;
    g.EnabledOrderSearch = true;
    g.DisabledAskForNewArtikel = true;
    LoadColors();

    frmKasse kasse;
    if (!kasse.Form_Load())
        return 1;
    const QString maschine = g.SitzungRecord.Maschine;

    std::mt19937 rng(11);
    const auto run = [&](const char *what, const std::function<QString(int)> &input) {
        std::vector<double> ms;
        ms.reserve(size_t(presses));
        for (int n = 0; n < presses; ++n) {
            if (n % 100 == 0) { // a receipt of 100 positions, then the next order
                g.Datenbank->execute(QStringLiteral("DELETE FROM Bestellung WHERE Maschine = ?"), {maschine});
                kasse.LoadBestellungen();
            }
            const QString text = input(int(rng() % unsigned(articles)));
            kasse.txtInput->setText(text);
            QElapsedTimer t;
            t.start();
            kasse.cmdEnter_Click();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            if (!kasse.txtInput->text().isEmpty())
                std::printf("  not booked: %s\n", qPrintable(text));
        }
        const Stats s = stats(ms);
        std::printf("%-34s median %7.3f ms   p99 %7.3f ms   (%d presses)\n", what, s.median, s.p99, presses);
    };
    run("article number (in-house)", [](int i) { return inHouse(i - i % 2); });
    run("article number (EAN-13)", [](int i) { return ean(i | 1); });
    run("press code, not stored", [](int i) { return QStringLiteral("41900000%1").arg(i % 10000, 4, 10, QLatin1Char('0')) + QLatin1Char('0'); });
    run("in-store price code (\"@@21\")", [](int i) { return QStringLiteral("2100000%1").arg(i % 100000, 6, 10, QLatin1Char('0')); });
    run("supplier order number", [](int i) { return QStringLiteral("B-%1").arg(i); });

    // For comparison: re-reading the whole table and searching it.
    std::vector<double> ms;
    vtr::db::Recordset whole = G().Datenbank->openRecordset(QStringLiteral("Artikel"), vtr::db::RecordsetType::Dynaset);
    for (int n = 0; n < 50; ++n) {
        QElapsedTimer t;
        t.start();
        whole.requery();
        whole.findFirst(QStringLiteral("Nummer = ?"), {ean(int(rng() % unsigned(articles)) | 1)});
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const Stats s = stats(ms);
    std::printf("%-34s median %7.3f ms   p99 %7.3f ms   (50 searches)\n", "whole table re-read + search", s.median,
                s.p99);
    return 0;
}
