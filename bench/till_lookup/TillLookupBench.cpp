// Enter-to-booked at the till on a large article file: the time from the
// Enter key to the position standing in the open order (lookup, checks,
// booking, order list, total, position information), per press, for
// in-house article numbers and for EAN codes stored as article numbers; for
// comparison a press code that is not stored, an in-store price code (it
// reads the price-code templates, a scan of the article table), a supplier
// order number, and re-reading the whole article
// table with a search in it, as a till holding all articles would do.
// The till runs with the program's default settings (stock shown). Beside
// each figure: the floor, two bare statements on the same connection (the
// article read by its number, every column, and the position inserted on
// its own, one durable commit, and removed again untimed), and the ratio to
// it. On a server the floor's two statements are bare libpq on a connection
// of their own (prepared once, the same TLS).
//
// Each database is measured in a process of its own and the figures are
// printed beside each other; the default is a new file in a temporary
// folder, and beside it the same with synchronous OFF ("cpu:FOLDER": no
// commit waits for the disk, for till and floor alike), what the processor
// alone costs. On the file each figure also tells how many statements the
// engine ran per press (BENCH_STATEMENTS=1 prints those of one press of
// each kind). A database is a folder without a shop database or the address
// of an empty server database (BenchDatabase.h; password from
// VTR_PG_PASSWORD). Goal on a server over loopback: median under 5 ms.
//
//   bench_till_lookup [articles] [presses] [folder | cpu:folder | postgresql://user@host:port/dbname ...]
#include "bench/common/BenchDatabase.h"
#include "bench/common/TillBench.h"

#include "app/core/GlobalData.h"
#include "app/till/window/frmKasse.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <vector>

using vtr::db::Database;

namespace {

using vtr::bench::eanNumber;
using vtr::bench::inHouseNumber;

// The floor of one press: the article read by number and a position
// inserted in autocommit, both bare.
double floorPress(sqlite3 *h, const QString &nummer)
{
    static sqlite3_stmt *sel = nullptr, *ins = nullptr;
    if (!sel) {
        sqlite3_prepare_v2(h, "SELECT * FROM Artikel WHERE Nummer = ?", -1, &sel, nullptr);
        sqlite3_prepare_v2(h,
                           "INSERT INTO Bestellung (Maschine, ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, "
                           "Einheit, VKPreis, VKPreis_Rabatt, SteuerSatz) VALUES ('FLOOR', ?, ?, 1, 1, 'Stk', ?, ?, 19)",
                           -1, &ins, nullptr);
    }
    const QByteArray key = nummer.toUtf8();
    QElapsedTimer t;
    t.start();
    sqlite3_bind_text(sel, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    QString name;
    double price = 0;
    while (sqlite3_step(sel) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(sel); ++c)
            (void)sqlite3_column_text(sel, c);
        name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(sel, 2)));
        price = sqlite3_column_double(sel, 4);
    }
    sqlite3_reset(sel);
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(ins, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(ins, 2, n.constData(), int(n.size()), SQLITE_STATIC);
    sqlite3_bind_double(ins, 3, price);
    sqlite3_bind_double(ins, 4, price);
    if (sqlite3_step(ins) != SQLITE_DONE)
        std::printf("  floor insert failed: %s\n", sqlite3_errmsg(h));
    sqlite3_reset(ins);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // The floor's row goes again (not timed), so that the open-order table
    // holds only the till's positions, as in a shop, and the till's re-read
    // of its order does not step over the floor's rows.
    static sqlite3_stmt *del = nullptr;
    if (!del)
        sqlite3_prepare_v2(h, "DELETE FROM Bestellung WHERE rowid = ?", -1, &del, nullptr);
    sqlite3_bind_int64(del, 1, sqlite3_last_insert_rowid(h));
    sqlite3_step(del);
    sqlite3_reset(del);
    return ms;
}

// The same floor on a server: the two statements by bare libpq on a
// connection of their own (prepared once, text values, autocommit).
double floorPress(vtr::bench::BareServer &pg, const QString &nummer)
{
    static bool prepared = false;
    if (!prepared) {
        pg.prepare("sel", "SELECT * FROM artikel WHERE nummer = $1");
        pg.prepare("ins", "INSERT INTO bestellung (maschine, artikelnummer, artikelname, buchungs_menge, menge, einheit, "
                          "vkpreis, vkpreis_rabatt, steuersatz) VALUES ('FLOOR', $1, $2, 1, 1, 'Stk', $3, $3, 19)");
        pg.prepare("del", "DELETE FROM bestellung WHERE maschine = 'FLOOR'");
        prepared = true;
    }
    const QByteArray key = nummer.toUtf8();
    QElapsedTimer t;
    t.start();
    QHash<QByteArray, QByteArray> row;
    pg.run("sel", {key}, &row);
    pg.run("ins", {key, row.value("name"), row.value("vkpreis", "0")});
    const double ms = double(t.nsecsElapsed()) / 1e6;
    pg.run("del", {});
    return ms;
}

const char *const kCpuOnly = "cpu:";

struct Stats {
    double median, p99;
};

// The statements the engine runs, counted (and, with BENCH_STATEMENTS set,
// printed for the first press of each kind): where a press spends its
// statements on the file.
struct StatementTrace {
    int count = 0;
    bool print = false;
};
StatementTrace statementTrace;

int onStatement(unsigned, void *, void *, void *text)
{
    const char *sql = static_cast<const char *>(text);
    if (sql && sql[0] == '-' && sql[1] == '-') // a trigger's program, part of its statement
        return 0;
    ++statementTrace.count;
    if (statementTrace.print)
        std::printf("S\t%s\n", sql ? sql : "");
    return 0;
}

Stats stats(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
    return {at(0.5), at(0.99)};
}

// One database: made, filled and measured; prints the figures as lines
// "R<TAB>what<TAB>median<TAB>p99<TAB>floor median<TAB>floor p99" (ms) for
// the parent.
int measure(QString given, int articles, int presses)
{
    // "cpu:FOLDER": the file with synchronous OFF, no commit waiting for
    // the disk (till and floor alike), what the processor alone costs.
    const bool cpuOnly = given.startsWith(QLatin1String(kCpuOnly));
    if (cpuOnly)
        given = given.mid(int(qstrlen(kCpuOnly)));
    const vtr::bench::BenchDatabase at = vtr::bench::benchDatabaseAt(given);
    vtr::bench::createBenchShop(at);
    if (const QString note = vtr::bench::serverDurabilityNote(at.location); !note.isEmpty())
        std::printf("N\t%s\n", qPrintable(note));
    // The data folder of the till (karten.txt, artikel.ini): the file's
    // folder, or a folder of its own beside a server database.
    QTemporaryDir dataDir;
    const QString folder = (at.server ? dataDir.path() : at.given) + QLatin1Char('/');
    {
        Database db = Database::open(at.location, false, false, at.password);
        QElapsedTimer t;
        t.start();
        vtr::bench::fillTillArticles(db, articles);
        std::printf("I\t%d articles written in %.0f ms\n", articles, double(t.elapsed()));
    }
    vtr::bench::setUpTillGlobals(at, folder);
    GlobalData &g = G();

    frmKasse kasse;
    if (!kasse.Form_Load())
        return 1;
    const QString maschine = g.SitzungRecord.Maschine;
    auto *h = static_cast<sqlite3 *>(g.Datenbank->nativeHandle());
    std::unique_ptr<vtr::bench::BareServer> bare;
    if (!h)
        bare = std::make_unique<vtr::bench::BareServer>(at.location);

    if (h && cpuOnly)
        sqlite3_exec(h, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    if (h)
        sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &onStatement, nullptr);
    const bool printStatements = qEnvironmentVariableIsSet("BENCH_STATEMENTS");

    std::mt19937 rng(11);
    const auto run = [&](const char *what, const std::function<QString(int)> &input) {
        std::vector<double> ms, floor;
        int statements = 0;
        ms.reserve(size_t(presses));
        for (int n = 0; n < presses; ++n) {
            if (n % 100 == 0) { // a receipt of 100 positions, then the next order
                g.Datenbank->execute(QStringLiteral("DELETE FROM Bestellung WHERE Maschine = ?"), {maschine});
                kasse.LoadBestellungen();
            }
            const QString text = input(int(rng() % unsigned(articles)));
            floor.push_back(h ? floorPress(h, text) : floorPress(*bare, text));
            kasse.txtInput->setText(text);
            statementTrace.count = 0;
            statementTrace.print = printStatements && n == 1;
            if (statementTrace.print)
                std::printf("S\t-- %s\n", what);
            QElapsedTimer t;
            t.start();
            kasse.cmdEnter_Click();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            statementTrace.print = false;
            statements += statementTrace.count;
            if (!kasse.txtInput->text().isEmpty())
                std::fprintf(stderr, "  not booked: %s\n", qPrintable(text));
        }
        const Stats s = stats(ms), f = stats(floor);
        std::printf("R\t%s\t%.3f\t%.3f\t%.3f\t%.3f\t%.1f\n", what, s.median, s.p99, f.median, f.p99,
                    h ? double(statements) / double(presses) : -1.0);
    };
    run("article number (in-house)", [](int i) { return inHouseNumber(i - i % 2); });
    run("article number (EAN-13)", [](int i) { return eanNumber(i | 1); });
    run("press code, not stored", [](int i) { return QStringLiteral("41900000%1").arg(i % 10000, 4, 10, QLatin1Char('0')) + QLatin1Char('0'); });
    run("in-store price code (\"@@21\")", [](int i) { return QStringLiteral("2100000%1").arg(i % 100000, 6, 10, QLatin1Char('0')); });
    run("supplier order number", [](int i) { return QStringLiteral("B-%1").arg(i); });

    // For comparison: re-reading the whole table and searching it.
    std::vector<double> ms;
    vtr::db::Recordset whole = G().Datenbank->openRecordset(QStringLiteral("Artikel"), vtr::db::RecordsetType::Dynaset);
    for (int n = 0; n < 20; ++n) {
        QElapsedTimer t;
        t.start();
        whole.requery();
        whole.findFirst(QStringLiteral("Nummer = ?"), {eanNumber(int(rng() % unsigned(articles)) | 1)});
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const Stats s = stats(ms);
    std::printf("R\twhole table re-read + search (20)\t%.3f\t%.3f\t0\t0\t-1\n", s.median, s.p99);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        if (argc == 5 && QByteArray(argv[1]) == "--one")
            return measure(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    } catch (const vtr::AppError &e) {
        std::fprintf(stderr, "till_lookup: %d %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    const int articles = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int presses = argc > 2 ? std::atoi(argv[2]) : 2000;
    QTemporaryDir temp, cpuTemp;
    QStringList where;
    for (int i = 3; i < argc; ++i)
        where << QString::fromLocal8Bit(argv[i]);
    if (where.isEmpty())
        where << temp.path() << QLatin1String(kCpuOnly) + cpuTemp.path();
    const auto columnName = [](const QString &w) {
        return w.startsWith(QLatin1String("postgres"))       ? QStringLiteral("server")
               : w.startsWith(QLatin1String(kCpuOnly)) ? QStringLiteral("file, synchronous OFF")
                                                             : QStringLiteral("file");
    };

    // Each database in a process of its own (the till's global state is
    // one per process).
    struct Figures {
        QString what;
        double median, p99, floorMedian, floorP99, statements;
    };
    std::vector<std::vector<Figures>> columns;
    QStringList rows;
    for (const QString &w : where) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--one"), w, QString::number(articles), QString::number(presses)});
        child.waitForFinished(-1);
        std::printf("%s %s:", qPrintable(columnName(w)), qPrintable(w));
        std::vector<Figures> column;
        QStringList notes;
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
            if (f.size() == 2 && f[0] == QLatin1String("N"))
                notes << f[1];
            if (f.size() == 2 && f[0] == QLatin1String("I"))
                std::printf(" %s", qPrintable(f[1]));
            if (f.size() == 2 && f[0] == QLatin1String("S"))
                std::printf("  %s\n", qPrintable(f[1]));
            if (f.size() == 7 && f[0] == QLatin1String("R")) {
                column.push_back({f[1], f[2].toDouble(), f[3].toDouble(), f[4].toDouble(), f[5].toDouble(),
                                  f[6].toDouble()});
                if (!rows.contains(f[1]))
                    rows << f[1];
            }
        }
        std::printf("%s\n", child.exitCode() == 0 && child.exitStatus() == QProcess::NormalExit ? "" : " FAILED");
        for (const QString &note : notes)
            std::printf("%s\n", qPrintable(note));
        columns.push_back(std::move(column));
    }

    std::printf("\nscan to booked, %d articles, %d presses each; ms: median / p99 (floor median / p99) ratio of "
                "the medians, engine statements per press (st, file only)\n",
                articles, presses);
    std::printf("%-34s", "");
    for (const QString &w : where)
        std::printf(" | %-53s", qPrintable(columnName(w)));
    std::printf("\n");
    for (const QString &row : rows) {
        std::printf("%-34s", qPrintable(row));
        for (const auto &column : columns) {
            const auto it = std::find_if(column.begin(), column.end(), [&](const Figures &f) { return f.what == row; });
            if (it == column.end()) {
                std::printf(" | %-53s", "-");
                continue;
            }
            if (it->floorMedian > 0)
                std::printf(" | %7.3f / %7.3f (%6.3f / %6.3f) %5.2fx", it->median, it->p99, it->floorMedian,
                            it->floorP99, it->median / it->floorMedian);
            else
                std::printf(" | %7.3f / %7.3f %25s", it->median, it->p99, "");
            if (it->statements >= 0)
                std::printf(" %4.1f st", it->statements);
            else
                std::printf("        ");
        }
        std::printf("\n");
    }
    return 0;
}
