// Several tills settling sales on one shop database at the same time: each
// till is a process of its own that books three positions into its open
// order and writes the sale (receipt head, lines, stock, removal of the
// order, one transaction), again and again for the given time. Prints the
// sales per second of all tills together, the median and p99 of one
// settlement (the sale writer's call, booking not included), and how many
// bookings gave up after waiting the busy timeout.
//
//   bench_till_settle [tills] [seconds]
#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/till/SaleWriter.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using vtr::db::Database;

namespace {

const QString Password = QStringLiteral("bench");

// One till: settles sales until the time is up; prints its timings (µs).
int till(const QString &path, const QString &name, int seconds)
{
    Database db = Database::open(path, false, false, Password);
    std::vector<qint64> micros;
    QElapsedTimer total;
    total.start();
    int n = 0;
    int refused = 0;
    while (total.elapsed() < seconds * 1000) {
        try {
            for (int p = 0; p < 3; ++p)
            db.execute(QStringLiteral("INSERT INTO Bestellung (Maschine, KundenNummer, PersonalNummer, ArtikelNummer, "
                                      "ArtikelName, Buchungs_Menge, Menge, Einheit, EKPreis, VKPreis, VKPreis_Rabatt, "
                                      "SteuerSatz, IsRabatt) VALUES (?, 0, 1, ?, 'Artikel', 1, 1, 'Stk', 0, 1.5, 1.5, "
                                      "19, False)"),
                       {name, QString::number(1000 + (n * 3 + p) % 500)}, vtr::db::ExecuteMode::FailOnError);
        } catch (const vtr::AppError &) {
            // The booking waited longer than the busy timeout: counted, and
            // the cashier books again.
            ++refused;
            continue;
        }
        DocumentWriterInput input;
        input.db = db;
        input.Maschine = name;
        input.PersonalID = 1;
        input.Zahlung.Bezahlt = 1;
        input.Zahlung.ZahlArt = QStringLiteral("BAR");
        input.Zahlung.Betrag_Gesamt = vtr::Currency::fromDouble(4.5);
        input.Zahlung.Betrag_Gegeben = input.Zahlung.Betrag_Gesamt;
        QElapsedTimer one;
        one.start();
        qint32 written = 0;
        try {
            written = WriteRechnung(input);
        } catch (const vtr::AppError &e) {
            std::fprintf(stderr, "sale: %d %s %s\n", e.number(), qPrintable(e.source()), qPrintable(e.description()));
            return 1;
        }
        if (written <= 0) {
            std::fprintf(stderr, "%s: a sale failed\n", qPrintable(name));
            return 1;
        }
        micros.push_back(one.nsecsElapsed() / 1000);
        ++n;
    }
    for (qint64 us : micros)
        std::printf("%lld\n", static_cast<long long>(us));
    std::printf("#%d\n", refused);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--till")
        return till(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));

    const int tills = argc > 1 ? std::atoi(argv[1]) : 8;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 30;
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(vtr::core::ShopDatabaseFileName));
    vtr::core::CreateNewShopDatabase(path, Password, {QStringLiteral("1234"), {}});
    {
        Database db = Database::open(path, false, false, Password);
        vtr::db::Transaction tx(db);
        for (int i = 0; i < 500; ++i)
            db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, Name, VKPreis, SteuerSatz, LagerAktiv, IstBestand) "
                                      "VALUES (?, ?, 1.5, 19, True, 1000000)"),
                       {QString::number(1000 + i), QStringLiteral("Artikel %1").arg(i)});
        tx.commit();
    }
    std::vector<std::unique_ptr<QProcess>> children;
    for (int t = 0; t < tills; ++t) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--till"), path, QStringLiteral("KASSE%1").arg(t + 1), QString::number(seconds)});
        children.push_back(std::move(p));
    }
    std::vector<qint64> all;
    int refused = 0;
    for (auto &p : children) {
        p->waitForFinished(-1);
        for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
            if (line.startsWith('#'))
                refused += line.mid(1).toInt();
            else if (!line.isEmpty())
                all.push_back(line.toLongLong());
        const QByteArray err = p->readAllStandardError();
        if (!err.isEmpty())
            std::fprintf(stderr, "%s", err.constData());
    }
    std::sort(all.begin(), all.end());
    const auto at = [&](double q) { return all.empty() ? 0.0 : all[size_t(q * double(all.size() - 1))] / 1000.0; };
    std::printf("%d tills settling for %d s on one database\n", tills, seconds);
    std::printf("  sales together   %zu (%.1f per second)\n", all.size(), double(all.size()) / seconds);
    std::printf("  one settlement   median %.1f ms, p99 %.1f ms (goal p99 under 250 ms)\n", at(0.5), at(0.99));
    std::printf("  bookings refused after the busy timeout: %d\n", refused);
    return 0;
}
