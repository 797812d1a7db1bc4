// The schema upgrade of "/dbupdate" on a shop database of the delivered
// (oldest) layout with many articles and receipt lines, against its floor:
// one rewrite of every table of the same file, as plain SQL ("CREATE TABLE
// ... AS SELECT *" for each, in one transaction) and as the engine layer's
// own rebuild of each table (what one column change costs), each on a copy
// made before the upgrade. Prints the times, the ratios and the steps that
// took longest (BENCH_ALL_STEPS=1: every step). BENCH_DUMP=<file> writes
// the layout and every stored value after the upgrade, to compare what two
// builds store.
//
//   bench_upgrade [articles] [receipt lines]
#include "app/core/DeliveredSchema.h"
#include "app/core/NewDatabase.h"
#include "app/core/Upgrade.h"
#include "components/utils/CSystem.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <sqlite3.h>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>

using vtr::db::Database;

namespace {

const QString kPassword = QStringLiteral("bench");

// Article numbers before and after the press items' "419..." in the order
// of the numbers.
QString articleNumber(int i)
{
    return QStringLiteral("%1%2").arg(i % 4 == 0 ? 42 : 40).arg(i, 11, 10, QLatin1Char('0'));
}

// Articles with one supplier each (the older layout), customers, receipts
// and their lines, as a shop that used the delivered release for years.
void fill(Database &db, int articles, int lines)
{
    vtr::db::Transaction tx(db);
    for (int i = 0; i < articles; ++i)
        db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, Name, BestellNummer, LieferantID, "
                                  "LangText, EKPreis, VKPreis, SteuerSatz, Menge, Einheit, Rabatt, Aktiv, "
                                  "LagerAktiv, SollBestand, IstBestand) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 19, 1, 'Stück', True, True, True, 5, ?)"),
                   {articleNumber(i), QStringLiteral("Gruppe %1").arg(i % 40), QStringLiteral("Artikel %1").arg(i),
                    QStringLiteral("B-%1").arg(i), i % 3 == 0 ? 0 : 1 + i % 25,
                    i % 5 == 0 ? QStringLiteral("Langtext zum Artikel %1").arg(i) : QString(),
                    double(i % 700) / 10.0, double(i % 1000) / 10.0 + 0.99, i % 17});
    for (int k = 0; k < 500; ++k)
        db.execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Name_1, Strasse, PLZ, Ort) VALUES (?, ?, ?, "
                                  "'12345', 'Musterstadt')"),
                   {QStringLiteral("K%1").arg(k), QStringLiteral("Kunde %1").arg(k), QStringLiteral("Weg %1").arg(k)});
    const int receipts = std::max(1, lines / 5);
    for (int r = 0; r < receipts; ++r)
        db.execute(QStringLiteral("INSERT INTO Rechnung (Maschine, Datum, Zeit, PersonalNummer, KundenNummer, "
                                  "ZahlArt, Betrag_Gesamt, Betrag_Gegeben, Betrag_Zurueck, Abschluss) "
                                  "VALUES ('KASSE1', '2005-03-01', '10:00:00', 1, ?, 'Bar', 12.5, 20, 7.5, True)"),
                   {r % 10 == 0 ? 1 + r % 500 : 0});
    for (int l = 0; l < lines; ++l) {
        const int a = (l * 7919) % articles;
        const double gross = double(a % 1000) / 10.0 + 0.99;
        db.execute(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, Maschine, Datum, Zeit, PersonalNummer, "
                                  "KundenNummer, Kunde, ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, Einheit, "
                                  "VKPreis_Brutto, VKPreis_Netto, SteuerSatz) "
                                  "VALUES (?, 'KASSE1', '2005-03-01', '10:00:00', 1, 0, '', ?, ?, 1, 1, 'Stück', ?, ?, 19)"),
                   {1 + l / 5,
                    l % 50 == 0   ? QStringLiteral("400-Diverses")
                    : l % 40 == 1 ? QStringLiteral("419%1").arg(l % 300, 5, 10, QLatin1Char('0')) // press, no article
                                  : articleNumber(a),
                    l % 40 == 1 || l % 97 == 3 ? QStringLiteral("Zeitschrift") : QStringLiteral("Artikel %1").arg(a), gross,
                    gross / 1.19});
    }
    tx.commit();
}

double seconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

// One rewrite of every table: each copied once into a new table.
double floorTime(const QString &path)
{
    Database db = Database::open(path, vtr::db::OpenOptions{true, false, kPassword});
    QElapsedTimer t;
    t.start();
    vtr::db::Transaction tx(db);
    const QStringList tables = db.tableNames();
    for (const QString &name : tables)
        db.execute(QStringLiteral("CREATE TABLE [floor_%1] AS SELECT * FROM [%1]").arg(name),
                   vtr::db::ExecuteMode::FailOnError);
    tx.commit();
    const double s = seconds(t);
    db.close();
    return s;
}

// One rebuild of every table by the layer (what a column change costs):
// each table's first column redefined as it is, after the lookup indexes
// the upgrade makes first.
double layerFloorTime(const QString &path)
{
    Database db = Database::open(path, vtr::db::OpenOptions{true, false, kPassword});
    {
        vtr::db::Transaction tx(db);
        vtr::core::ensureLookupIndexes(db);
        tx.commit();
    }
    QElapsedTimer t;
    t.start();
    vtr::db::Transaction tx(db);
    for (const QString &name : db.tableNames()) {
        vtr::db::TableDef table = db.tableDef(name);
        const vtr::db::Field first = table.fields().first();
        table.alterField(first.name(), first);
    }
    tx.commit();
    const double s = seconds(t);
    db.close();
    return s;
}

// Every stored object, the field catalogue and every stored value of every
// table with its storage class, rows by rowid:
// two builds of the upgrade give the same file when they store the same.
void dump(Database &db, const QString &path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return;
    QStringList tables = db.tableNames();
    std::sort(tables.begin(), tables.end());
    auto *h = static_cast<sqlite3 *>(db.nativeHandle());
    // The layout first (where the engine keeps an object does not count):
    // every stored object and the layer's field catalogue.
    QStringList reads{QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"),
                      QStringLiteral("SELECT * FROM __vtr_fields ORDER BY tbl, name")};
    for (const QString &t : tables)
        reads << QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(t);
    tables.prepend(QStringLiteral("__vtr_fields"));
    tables.prepend(QStringLiteral("sqlite_master"));
    for (qsizetype k = 0; k < tables.size(); ++k) {
        const QString &t = tables.at(k);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, reads.at(k).toUtf8().constData(), -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QByteArray row = t.toUtf8();
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row += '|' + QByteArray::number(sqlite3_column_type(st, i)) + ':'
                       + QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
            out.write(row + '\n');
        }
        sqlite3_finalize(st);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int articles = argc > 1 ? std::max(10, atoi(argv[1])) : 20000;
    const int lines = argc > 2 ? std::max(10, atoi(argv[2])) : 50000;

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString path = folder + QStringLiteral("VTRNTLRA.mdb");
    {
        Database db = vtr::core::createDeliveredDatabase(path, kPassword);
        fill(db, articles, lines);
        db.close();
    }
    const QString copy = folder + QStringLiteral("floor.mdb");
    QFile::copy(path, copy);
    const double floor = floorTime(copy);
    const QString copy2 = folder + QStringLiteral("layerfloor.mdb");
    QFile::copy(path, copy2);
    const double layerFloor = layerFloorTime(copy2);

    CSystem system;
    vtr::core::UpgradeContext context;
    context.db = Database::open(path, vtr::db::OpenOptions{true, false, kPassword});
    context.dataFolder = folder;
    context.settingsFile = folder + QStringLiteral("konfig.ini");
    context.system = &system;
    std::map<int, double> stepTimes;
    QElapsedTimer clock;
    double last = 0;
    context.beforeCommit = [&](int step) {
        const double now = seconds(clock);
        stepTimes[step] += now - last;
        last = now;
    };
    clock.start();
    const vtr::core::UpgradeResult result = vtr::core::runSchemaUpgrade(context);
    const double upgrade = seconds(clock);

    std::printf("delivered layout, %d articles, %d receipt lines\n", articles, lines);
    std::printf("  upgrade                          %8.3f s\n", upgrade);
    std::printf("  floor: one rewrite of each table %8.3f s\n", floor);
    std::printf("  ratio                            %8.1f x   (goal <= 3)\n", floor > 0 ? upgrade / floor : 0.0);
    std::printf("  floor: the layer's rebuild of each table %8.3f s, ratio %.1f x\n", layerFloor,
                layerFloor > 0 ? upgrade / layerFloor : 0.0);
    if (!result.failures.empty())
        std::printf("  %zu steps FAILED (see %s)\n", result.failures.size(), qPrintable(result.logPath));
    for (const vtr::core::UpgradeFailure &f : result.failures)
        std::printf("    step %d: error %d, %s\n", f.step, f.number, qPrintable(f.description));
    // Time up to each step's commit, since the previous one (the commit of
    // a step counts towards the next).
    std::vector<std::pair<double, int>> slow;
    for (const auto &[step, s] : stepTimes)
        slow.push_back({s, step});
    std::sort(slow.rbegin(), slow.rend());
    std::printf("  slowest steps:");
    for (size_t i = 0; i < std::min<size_t>(qEnvironmentVariableIsSet("BENCH_ALL_STEPS") ? 99 : 8, slow.size()); ++i)
        std::printf(" %d (%.2f s)", slow[i].second, slow[i].first);
    std::printf("\n");
    if (qEnvironmentVariableIsSet("BENCH_DUMP"))
        dump(context.db, qEnvironmentVariable("BENCH_DUMP"));
    return result.failures.empty() ? 0 : 1;
}
