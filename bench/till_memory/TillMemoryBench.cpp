// Peak memory of the till on a large article file, against its floor: a
// process that holds the till window (opened as the program opens it) on a
// shop of many articles and books presses of random articles into the open
// order (a receipt of 100 positions, then the next), against one that shows
// a plain Qt window of the same size and reads the same articles by number
// and writes the same positions with the bare engine (the same file and
// key, opened by the layer for its SQL functions, the engine's default page
// cache). Each runs in a child process of
// its own on a copy of the same file; its peak resident size is read at
// its end (see peakKiB). Prints both and the ratio (goal <= 1.4).
//
//   bench_till_memory [articles] [presses]
#include "bench/common/BenchDatabase.h"
#include "bench/common/TillBench.h"

#include "app/core/GlobalData.h"
#include "app/till/window/frmKasse.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <sys/resource.h>

using vtr::db::Database;

namespace {

// The peak resident size of this process's own memory (KiB): the kernel's
// high-water mark of its address space. getrusage's ru_maxrss would do,
// were it not carried over from the parent through fork and exec (it
// starts at the parent's size at the fork, here the filled shop's).
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The article of press `n` (the same in both children).
QString pressed(std::mt19937 &rng, int articles)
{
    const int i = int(rng() % unsigned(articles));
    return i % 2 == 0 ? vtr::bench::inHouseNumber(i) : vtr::bench::eanNumber(i);
}

int runTill(const QString &folder, int articles, int presses)
{
    const vtr::bench::BenchDatabase at = vtr::bench::benchDatabaseAt(folder);
    vtr::bench::setUpTillGlobals(at, at.given + QLatin1Char('/'));
    GlobalData &g = G();
    frmKasse kasse;
    if (!kasse.Form_Load())
        return 1;
    kasse.show();
    QApplication::processEvents();
    const QString maschine = g.SitzungRecord.Maschine;
    std::mt19937 rng(7);
    for (int n = 0; n < presses; ++n) {
        if (n % 100 == 0) {
            g.Datenbank->execute(QStringLiteral("DELETE FROM Bestellung WHERE Maschine = ?"), {maschine});
            kasse.LoadBestellungen();
        }
        kasse.txtInput->setText(pressed(rng, articles));
        kasse.cmdEnter_Click();
        QApplication::processEvents();
    }
    std::printf("M\t%ld\t%dx%d\n", peakKiB(), kasse.width(), kasse.height());
    return 0;
}

int runFloor(const QString &folder, int articles, int presses, int width, int height)
{
    QWidget window;
    window.resize(width, height);
    window.show();
    QApplication::processEvents();
    const vtr::bench::BenchDatabase at = vtr::bench::benchDatabaseAt(folder);
    // The file's columns and triggers call the layer's SQL functions: its
    // opening registers them; everything after is the bare engine's, with
    // the engine's default page cache.
    Database db = Database::open(at.location, false, false, at.password);
    auto *h = static_cast<sqlite3 *>(db.nativeHandle());
    sqlite3_exec(h, "PRAGMA cache_size=-2000", nullptr, nullptr, nullptr);
    sqlite3_stmt *sel = nullptr, *ins = nullptr, *del = nullptr;
    const auto prepare = [h](const char *sql, sqlite3_stmt **s) {
        if (sqlite3_prepare_v2(h, sql, -1, s, nullptr) == SQLITE_OK)
            return true;
        std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(h));
        return false;
    };
    if (!prepare("SELECT * FROM Artikel WHERE Nummer = ?", &sel)
        || !prepare("INSERT INTO Bestellung (Maschine, ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, Einheit, "
                    "VKPreis, VKPreis_Rabatt, SteuerSatz) VALUES ('FLOOR', ?, ?, 1, 1, 'Stk', ?, ?, 19)",
                    &ins)
        || !prepare("DELETE FROM Bestellung WHERE Maschine = 'FLOOR'", &del))
        return 1;
    std::mt19937 rng(7);
    for (int n = 0; n < presses; ++n) {
        if (n % 100 == 0) {
            sqlite3_step(del);
            sqlite3_reset(del);
        }
        const QByteArray nummer = pressed(rng, articles).toUtf8();
        sqlite3_bind_text(sel, 1, nummer.constData(), int(nummer.size()), SQLITE_STATIC);
        QByteArray name;
        double price = 0;
        while (sqlite3_step(sel) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(sel); ++c)
                (void)sqlite3_column_text(sel, c);
            name = reinterpret_cast<const char *>(sqlite3_column_text(sel, 2));
            price = sqlite3_column_double(sel, 4);
        }
        sqlite3_reset(sel);
        sqlite3_bind_text(ins, 1, nummer.constData(), int(nummer.size()), SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, name.constData(), int(name.size()), SQLITE_STATIC);
        sqlite3_bind_double(ins, 3, price);
        sqlite3_bind_double(ins, 4, price);
        if (sqlite3_step(ins) != SQLITE_DONE)
            std::fprintf(stderr, "floor insert: %s\n", sqlite3_errmsg(h));
        sqlite3_reset(ins);
        QApplication::processEvents();
    }
    sqlite3_finalize(sel);
    sqlite3_finalize(ins);
    sqlite3_finalize(del);
    std::printf("M\t%ld\t%dx%d\n", peakKiB(), width, height);
    return 0;
}

// Runs this program as a child; its peak (KiB) and window size, -1 on failure.
long child(const QStringList &args, QString *size)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 3 && f[0] == "M") {
            if (size)
                *size = QString::fromLatin1(f[2]);
            return f[1].toLong();
        }
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        if (argc == 5 && QByteArray(argv[1]) == "--till")
            return runTill(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
        if (argc == 7 && QByteArray(argv[1]) == "--floor")
            return runFloor(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                            std::atoi(argv[5]), std::atoi(argv[6]));
        const int articles = argc > 1 ? std::atoi(argv[1]) : 100000;
        const int presses = argc > 2 ? std::atoi(argv[2]) : 1000;
        QTemporaryDir temp;
        const QString tillDir = temp.filePath(QStringLiteral("till")), floorDir = temp.filePath(QStringLiteral("floor"));
        QDir().mkpath(tillDir);
        QDir().mkpath(floorDir);
        const vtr::bench::BenchDatabase at = vtr::bench::benchDatabaseAt(tillDir);
        vtr::bench::createBenchShop(at);
        {
            Database db = Database::open(at.location, false, false, at.password);
            vtr::bench::fillTillArticles(db, articles);
        }
        QFile::copy(at.location, vtr::bench::benchDatabaseAt(floorDir).location);

        QString size;
        const long till = child({QStringLiteral("--till"), tillDir, QString::number(articles), QString::number(presses)},
                                &size);
        const QStringList wh = size.split(QLatin1Char('x'));
        const long floor = child({QStringLiteral("--floor"), floorDir, QString::number(articles),
                                  QString::number(presses), wh.value(0, QStringLiteral("1024")),
                                  wh.value(1, QStringLiteral("768"))},
                                 nullptr);
        std::printf("peak memory, %d articles, %d presses (window %s)\n", articles, presses, qPrintable(size));
        std::printf("  till                                %8.1f MB\n", double(till) / 1024.0);
        std::printf("  floor: Qt window + bare engine      %8.1f MB\n", double(floor) / 1024.0);
        std::printf("  ratio                               %8.2f x   (goal <= 1.4)\n",
                    floor > 0 ? double(till) / double(floor) : 0.0);
        return till > 0 && floor > 0 ? 0 : 1;
    } catch (const vtr::AppError &e) {
        std::fprintf(stderr, "till_memory: %d %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
}
