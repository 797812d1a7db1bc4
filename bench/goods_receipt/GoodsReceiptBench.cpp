// Goods receipt: a delivery of 500 lines booked one by one as the goods-in
// window books them (each line found by its supplier order number, then
// booked in a transaction of its own: the received quantity added to the
// stock, a new purchase and sale price, the supplier link's new price).
// Only the bookings are timed. Beside them the floor: the same lines written
// by the bare engine on the same file, each line in its own transaction with
// one UPDATE of the article row (stock added, both prices) and one of the
// link. Printed with commits that wait for the disk, and with synchronous
// OFF (what the processor alone costs). Beside that the layer's floor: the
// same two updates per line through the database layer (Database::execute,
// FailOnError, in a layer transaction), the least any booking through the
// layer costs. Goal: the bookings at the layer's floor (at most 1.05).
//
// With a server address (an empty database, the password in
// VTR_PG_PASSWORD) the same lines are booked there too, beside the floor
// of bare libpq on a connection of its own (prepared statements, the same
// two updates per line between BEGIN and COMMIT), and a loud note when the
// server runs without fsync.
//
//   bench_goods_receipt [lines] [articles] [server address]
#include "bench/common/BenchDatabase.h"
#include "app/articles/WarenEingangStore.h"
#include "app/core/NewDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

QString nummer(int i) { return QStringLiteral("40%1").arg(i, 11, 10, QLatin1Char('0')); }
QString bestellNummer(int i) { return QStringLiteral("B-%1").arg(i); }

struct Line {
    int article;
    double menge;
    vtr::Currency ek, vk;
};

sqlite3_stmt *prepare(sqlite3 *h, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(h));
    return st;
}

void step(sqlite3_stmt *st)
{
    if (sqlite3_step(st) != SQLITE_DONE)
        std::fprintf(stderr, "floor write failed: %s\n", sqlite3_errmsg(sqlite3_db_handle(st)));
    sqlite3_reset(st);
}

// The bookings of `lines` through the store; seconds.
double throughStore(vtr::db::Database &db, int lieferant, const std::vector<Line> &lines)
{
    WarenEingangStore store;
    store.open(db);
    qint64 ns = 0;
    QElapsedTimer t;
    for (const Line &l : lines) {
        const auto link = store.findLink(lieferant, bestellNummer(l.article));
        if (!link || !store.findArtikel(link->ArtikelNummer)) {
            std::fprintf(stderr, "line of article %d not found\n", l.article);
            std::exit(1);
        }
        t.start();
        store.book(db, {link->ArtikelNummer, l.menge, l.ek, l.vk}, true);
        ns += t.nsecsElapsed();
    }
    return double(ns) / 1e9;
}

// The same lines by the bare engine; seconds.
double floorOf(sqlite3 *h, int lieferant, const std::vector<Line> &lines)
{
    sqlite3_stmt *begin = prepare(h, "BEGIN");
    sqlite3_stmt *commit = prepare(h, "COMMIT");
    sqlite3_stmt *art = prepare(h, "UPDATE Artikel SET IstBestand = IstBestand + ?1, EKPreis = ?2, VKPreis = ?3 "
                                   "WHERE Nummer = ?4");
    // The link by its row, as found by its order number before the line.
    sqlite3_stmt *find = prepare(h, "SELECT rowid FROM ArtikelLieferanten WHERE LieferantID = ?1 AND "
                                    "BestellNummer = ?2");
    sqlite3_stmt *link = prepare(h, "UPDATE ArtikelLieferanten SET EKPreis = ?1 WHERE rowid = ?2");
    qint64 ns = 0;
    QElapsedTimer t;
    for (const Line &l : lines) {
        const QByteArray n = nummer(l.article).toUtf8(), b = bestellNummer(l.article).toUtf8();
        sqlite3_bind_int(find, 1, lieferant);
        sqlite3_bind_text(find, 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        const sqlite3_int64 row = sqlite3_step(find) == SQLITE_ROW ? sqlite3_column_int64(find, 0) : -1;
        sqlite3_reset(find);
        t.start();
        step(begin);
        sqlite3_bind_double(art, 1, l.menge);
        sqlite3_bind_double(art, 2, l.ek.toDouble());
        sqlite3_bind_double(art, 3, l.vk.toDouble());
        sqlite3_bind_text(art, 4, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        step(art);
        sqlite3_bind_double(link, 1, l.ek.toDouble());
        sqlite3_bind_int64(link, 2, row);
        step(link);
        step(commit);
        ns += t.nsecsElapsed();
    }
    for (sqlite3_stmt *st : {begin, commit, art, find, link})
        sqlite3_finalize(st);
    return double(ns) / 1e9;
}

// The same lines through the database layer: one statement for the article
// row, one for the link, in one transaction per line; seconds.
double layerFloorOf(vtr::db::Database &db, int lieferant, const std::vector<Line> &lines)
{
    qint64 ns = 0;
    QElapsedTimer t;
    for (const Line &l : lines) {
        const QString n = nummer(l.article);
        t.start();
        vtr::db::Transaction tx(db);
        db.execute(QStringLiteral("UPDATE Artikel SET IstBestand = IstBestand + ?, EKPreis = ?, VKPreis = ? "
                                  "WHERE Nummer = ?"),
                   {l.menge, vtr::db::currencyValue(l.ek), vtr::db::currencyValue(l.vk), n},
                   vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("UPDATE ArtikelLieferanten SET EKPreis = ? WHERE ArtikelNummer = ? AND "
                                  "LieferantID = ?"),
                   {vtr::db::currencyValue(l.ek), n, lieferant}, vtr::db::ExecuteMode::FailOnError);
        tx.commit();
        ns += t.nsecsElapsed();
    }
    return double(ns) / 1e9;
}

// The same lines by bare libpq; seconds.
double floorOf(vtr::bench::BareServer &pg, int lieferant, const std::vector<Line> &lines)
{
    static bool prepared = false;
    if (!prepared) {
        pg.prepare("begin", "BEGIN");
        pg.prepare("commit", "COMMIT");
        pg.prepare("art", "UPDATE artikel SET istbestand = istbestand + $1, ekpreis = $2, vkpreis = $3 WHERE nummer = $4");
        pg.prepare("find", "SELECT __vtr_rowid FROM artikellieferanten WHERE lieferantid = $1 AND bestellnummer = $2");
        pg.prepare("link", "UPDATE artikellieferanten SET ekpreis = $1 WHERE __vtr_rowid = $2");
        prepared = true;
    }
    const QByteArray id = QByteArray::number(lieferant);
    qint64 ns = 0;
    QElapsedTimer t;
    for (const Line &l : lines) {
        const QByteArray n = nummer(l.article).toUtf8(), b = bestellNummer(l.article).toUtf8();
        QHash<QByteArray, QByteArray> found;
        pg.run("find", {id, b}, &found);
        const QByteArray ek = QByteArray::number(l.ek.toDouble()), vk = QByteArray::number(l.vk.toDouble());
        t.start();
        pg.run("begin", {});
        pg.run("art", {QByteArray::number(l.menge), ek, vk, n});
        pg.run("link", {ek, found.value("__vtr_rowid")});
        pg.run("commit", {});
        ns += t.nsecsElapsed();
    }
    return double(ns) / 1e9;
}

// Articles and their supplier links for the lines; the supplier's id.
int fill(vtr::db::Database &db, int articles)
{
    db.execute(QStringLiteral("INSERT INTO Lieferanten (Name_1) VALUES ('Grosshandel');"));
    const int lieferant = db.scalar(QStringLiteral("SELECT MAX(LieferantID) FROM Lieferanten;")).toInt();
    vtr::db::Transaction t(db);
    for (int i = 0; i < articles; ++i) {
        db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, Name, WarenGruppe, EKPreis, VKPreis, IstBestand, "
                                  "LagerAktiv) VALUES (?, 'Artikel', 'Obst', 1, 2, 10, True);"),
                   {nummer(i)});
        db.execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, "
                                  "EKPreis) VALUES (?, ?, ?, 1);"),
                   {nummer(i), lieferant, bestellNummer(i)});
    }
    t.commit();
    return lieferant;
}

struct Figures {
    double took = 1e9, layer = 1e9, bare = 1e9;
};

void print(const char *what, const Figures &f)
{
    std::printf("  %-22s booked %7.3f s   layer floor %7.3f s  ratio %4.2f (goal at most 1.05)   bare engine "
                "%7.3f s  ratio %4.2f\n",
                what, f.took, f.layer, f.took / f.layer, f.bare, f.took / f.bare);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int lineCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int articles = argc > 2 ? std::max(lineCount, std::atoi(argv[2])) : 5000;

    // Every line a new quantity and new prices: the booking's widest write.
    std::vector<Line> lines;
    for (int i = 0; i < lineCount; ++i)
        lines.push_back({(i * 7919) % articles, double(1 + i % 12), vtr::Currency::fromRaw(10000 + i * 100),
                         vtr::Currency::fromRaw(20000 + i * 100)});
    std::printf("goods receipt, %d lines over %d articles (each line its own transaction); best of 3 runs\n",
                lineCount, articles);

    QTemporaryDir dir;
    const vtr::bench::BenchDatabase file = vtr::bench::benchDatabaseAt(dir.path());
    vtr::bench::createBenchShop(file);
    vtr::db::Database db = vtr::db::Database::open(file.location, false, false, file.password);
    const int lieferant = fill(db, articles);
    auto *h = static_cast<sqlite3 *>(db.nativeHandle());
    for (const bool durable : {true, false}) {
        if (!durable) // the durable run keeps the layer's own setting
            sqlite3_exec(h, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        Figures f;
        for (int run = 0; run < 3; ++run) {
            f.took = std::min(f.took, throughStore(db, lieferant, lines));
            f.layer = std::min(f.layer, layerFloorOf(db, lieferant, lines));
            f.bare = std::min(f.bare, floorOf(h, lieferant, lines));
        }
        print(durable ? "file, durable commits" : "file, synchronous OFF", f);
    }
    if (argc > 3) {
        const vtr::bench::BenchDatabase at = vtr::bench::benchDatabaseAt(QString::fromLocal8Bit(argv[3]));
        vtr::bench::createBenchShop(at);
        if (const QString note = vtr::bench::serverDurabilityNote(at.location); !note.isEmpty())
            std::printf("  %s\n", qPrintable(note));
        vtr::db::Database server = vtr::db::Database::open(at.location, false, false, at.password);
        const int id = fill(server, articles);
        vtr::bench::BareServer bare(at.location);
        Figures f;
        for (int run = 0; run < 3; ++run) {
            f.took = std::min(f.took, throughStore(server, id, lines));
            f.layer = std::min(f.layer, layerFloorOf(server, id, lines));
            f.bare = std::min(f.bare, floorOf(bare, id, lines));
        }
        print("server", f);
    }
    return 0;
}
