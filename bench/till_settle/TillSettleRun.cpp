/*
 * Puts several till processes to work on one shop database at the same time and then proves from
 * the stored rows that no sale was lost, doubled or half-written. The parent fills the shop,
 * starts this same program once per till and reads back what each child prints on stdout, one line
 * per fact with a leading letter. Those reports are compared with receipts, receipt lines, stock
 * and open orders. The order of calls matters: fill the shop, run the tills, check, and only then
 * measure the floor, because the floor's own receipts and stock changes would count as faults.
 */
#include "bench/till_settle/TillSettleRun.h"

#include "app/till/sale/SaleWriter.h"
#include "components/utils/CSystem.h"
#include "platform/base/AppError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <sqlite3.h>

using vtr::AppError;
using vtr::Currency;
using vtr::db::Database;
using vtr::db::ExecuteMode;
using vtr::db::Recordset;
using vtr::db::RecordsetType;

namespace vtr::bench {

namespace {

// Article indexes run from 0 to 499, so the stored numbers are 1000 to 1499.
constexpr int Articles = 500;
constexpr int FirstArticle = 1000;
// Every article inserted here starts with this stock, and checkSettleRun subtracts the sold
// quantities from it. Quantities are whole numbers, so the doubles stay exact and may be compared
// with ==.
constexpr double StartStock = 1000000;
// Used both for the total a till pays and for the total recomputed from the stored lines; the two
// must round alike or the check would report differences that are none.
constexpr int DecimalStellen = 2;
const QString PriceFormat = QStringLiteral("###0.00");

// The number must stay free of blanks, since the Q lines of a till are split at them.
QString articleNumber(int i) { return QString::number(FirstArticle + i); }
// Twenty different prices in turn: index 0 gives raw 5000, index 19 gives 52500, index 20 is back
// at 5000. Any process can work out the price from the index without reading the database.
Currency articlePrice(int i) { return Currency::fromRaw(5000 + (i % 20) * 2500); }

// A till asks nobody: a message box of the program (the sale writer's error
// box) goes to stderr and counts as answered.
class TillUi : public vtr::ui::UiService {
public:
    // Answers at once, so a child without a user never waits on a box. Line breaks in the text
    // become slashes to keep one box on one line of stderr, which the parent collects as the
    // till's errors.
    vtr::ui::Answer messageBox(const vtr::ui::MessageRequest &r) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(QString(r.text).replace(QLatin1String("\r\n"), QLatin1String(" / "))));
        return vtr::ui::Answer::OK;
    }
    std::optional<QString> inputBox(const vtr::ui::InputRequest &) override { return std::nullopt; }
    std::optional<QString> fileDialog(const vtr::ui::FileRequest &) override { return std::nullopt; }
};

// A position the till booked into its open order.
struct Booked {
    // The index from 0, not the stored number; articleNumber turns it into that.
    int article;
    double quantity;
};

// Builds the row that OpenOrderTotal adds up, for the till's own bookings as well as for stored
// receipt lines, so both totals come from the same calculation. Both price fields get the charged
// price, as no discount is given here.
OpenOrderRow orderRow(const QString &nummer, double buchungsMenge, double menge, Currency charged, double steuer)
{
    OpenOrderRow r;
    r.ArtikelNummer = nummer;
    r.Buchungs_Menge = buchungsMenge;
    r.Menge = menge;
    r.VKPreis = r.VKPreis_Rabatt = charged;
    r.SteuerSatz = steuer;
    return r;
}

} // namespace

// Has to be finished before runTills starts the children, which sell these articles by number.
void prepareSettleShop(const BenchDatabase &at)
{
    createBenchShop(at);
    Database db = Database::open(at.location, false, false, at.password);
    // One transaction around all 500 inserts, so that they are committed once and not row by row.
    vtr::db::Transaction tx(db);
    for (int i = 0; i < Articles; ++i)
        db.executeBatched(QStringLiteral("INSERT INTO Artikel (Nummer, Name, VKPreis, SteuerSatz, Menge, Einheit, "
                                         "Aktiv, LagerAktiv, IstBestand) VALUES (?, ?, ?, 19, 1, 'Stk', True, True, ?)"),
                          {articleNumber(i), QStringLiteral("Artikel %1").arg(i),
                           vtr::db::currencyValue(articlePrice(i)), StartStock});
    tx.commit();
}

// The body of one child process. Stdout carries only the report that runTills parses, while
// messages go to stderr. Giving up on a booking or a settlement is counted and does not change the
// exit code; 1 is returned when the database cannot be opened.
int runOneTill(const BenchDatabase &at, int seconds)
{
    vtr::ui::setService(std::make_unique<TillUi>());
    // Marks this till's rows in Bestellung and its receipts. It must differ between tills,
    // otherwise one would settle the positions of another.
    const QString name = CSystem().ComputerName();
    Database db;
    try {
        db = Database::open(at.location, false, false, at.password);
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s: open: %d %s\n", qPrintable(name), e.number(), qPrintable(e.description()));
        return 1;
    }
    // Seeded by the name, so the tills do not all draw the same articles in step.
    std::mt19937 rng(unsigned(qHash(name)));
    std::vector<Booked> pending;
    std::map<QString, double> sold;
    int bookingGiveUps = 0, settlementGiveUps = 0;
    std::vector<qint64> bookingMicros;
    QElapsedTimer clock;
    clock.start();
    const qint64 end = qint64(seconds) * 1000;
    // After the time is up a till still settles what it booked (for at most
    // a minute more), as a cashier finishes the customer at the counter.
    while (clock.elapsed() < end || (!pending.empty() && clock.elapsed() < end + 60000)) {
        // New positions are booked only within the given time; after that the loop just retries
        // what is pending. With 60 seconds, booking stops at 60000 ms and the last retry starts
        // before 120000 ms.
        if (clock.elapsed() < end) {
            // Three positions per round, but a sale can have more or fewer: a failed booking is
            // missing from it, and after a failed settlement the old positions are still pending,
            // so 3 left over and 3 new ones make a sale of 6.
            for (int p = 0; p < 3; ++p) {
                const Booked b{int(rng() % Articles), double(1 + rng() % 3)};
                QElapsedTimer waited;
                waited.start();
                try {
                    db.execute(QStringLiteral("INSERT INTO Bestellung (Maschine, KundenNummer, PersonalNummer, "
                                              "ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, Einheit, EKPreis, "
                                              "VKPreis, VKPreis_Rabatt, SteuerSatz, IsRabatt) "
                                              "VALUES (?, 0, 1, ?, ?, ?, 1, 'Stk', 0, ?, ?, 19, False)"),
                               {name, articleNumber(b.article), QStringLiteral("Artikel %1").arg(b.article), b.quantity,
                                vtr::db::currencyValue(articlePrice(b.article)),
                                vtr::db::currencyValue(articlePrice(b.article))},
                               ExecuteMode::FailOnError);
                    // Reached only when the insert did not throw, so pending mirrors the till's
                    // rows in Bestellung. The paid total and the O line both rest on that.
                    pending.push_back(b);
                    bookingMicros.push_back(waited.nsecsElapsed() / 1000);
                } catch (const AppError &e) {
                    // A failed booking counts with its waiting time too, so the booking figures
                    // include the waits that ended in a give-up.
                    bookingMicros.push_back(waited.nsecsElapsed() / 1000);
                    // Waited longer than the busy timeout: the cashier books again.
                    std::fprintf(stderr, "booking after %lld ms: %d %s\n", static_cast<long long>(waited.elapsed()),
                                 e.number(), qPrintable(e.description()));
                    ++bookingGiveUps;
                }
            }
        }
        // All bookings of this round failed and nothing was left from before, so there is no order
        // to settle.
        if (pending.empty())
            continue;
        // The amount to pay is the till's own total of what it booked; the
        // writer refuses the sale when the stored order differs.
        std::vector<OpenOrderRow> shown;
        // The stored rows have Menge 1 and the drawn quantity in Buchungs_Menge; the same split is
        // needed here for the totals to agree.
        for (const Booked &b : pending)
            shown.push_back(orderRow(articleNumber(b.article), b.quantity, 1, articlePrice(b.article), 19));
        DocumentWriterInput input;
        input.db = db;
        input.Maschine = name;
        input.PersonalID = 1;
        input.DecimalStellen = DecimalStellen;
        input.VKPreisFormat = PriceFormat;
        input.CheckPaidTotal = true;
        input.Zahlung.Bezahlt = 1;
        input.Zahlung.ZahlArt = QStringLiteral("BAR");
        input.Zahlung.Betrag_Gesamt = OpenOrderTotal(shown, DecimalStellen);
        input.Zahlung.Betrag_Gegeben = input.Zahlung.Betrag_Gesamt;
        // Started after the input is built, so only the writer's call is timed.
        QElapsedTimer one;
        one.start();
        const qint32 receipt = WriteRechnung(input);
        const qint64 micros = one.nsecsElapsed() / 1000;
        // The time of a failed attempt is dropped, so the settlement figures cover successful
        // sales only, unlike the booking figures.
        if (receipt <= 0) {
            ++settlementGiveUps; // nothing written; the order stays and is settled again
            continue;
        }
        // Receipt, number of positions, total and microseconds. The total travels as the raw
        // integer, so nothing is rounded on the way to the parent. For example, "S 12 3 45000
        // 8200" is receipt 12 with 3 lines, raw total 45000, written in 8.2 ms.
        std::printf("S %d %d %lld %lld\n", receipt, int(pending.size()),
                    static_cast<long long>(input.Zahlung.Betrag_Gesamt.raw()), static_cast<long long>(micros));
        // Added only after the receipt exists, because these sums are compared with the stock that
        // was taken off.
        for (const Booked &b : pending)
            sold[articleNumber(b.article)] += b.quantity;
        pending.clear();
    }
    for (const auto &[article, quantity] : sold)
        std::printf("Q %s %.0f\n", qPrintable(article), quantity);
    std::printf("O %d\nB %d\nG %d\n", int(pending.size()), bookingGiveUps, settlementGiveUps);
    // One line of any length, a number per booking attempt; the parent therefore tests its letter
    // but not its field count.
    std::printf("W");
    for (const qint64 m : bookingMicros)
        std::printf(" %lld", static_cast<long long>(m));
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

// Starts all children before it waits for the first, so that they compete for the database, then
// turns the output of each into a TillReport.
SettleRun runTills(const BenchDatabase &at, const QString &program, int tills, int seconds)
{
    SettleRun run;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int t = 0; t < tills; ++t) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Gives each child its own computer name. The same text goes into the report, and
        // checkSettleRun looks for exactly this name in the stored rows and for the prefix KASSE
        // when it searches for foreign ones.
        env.insert(QStringLiteral("VTRNTLRA_COMPUTERNAME"), QStringLiteral("KASSE%1").arg(t + 1));
        p->setProcessEnvironment(env);
        p->start(program, {QStringLiteral("--till"), at.given, QString::number(seconds)});
        children.push_back(std::move(p));
        run.tills.push_back({});
        run.tills.back().name = QStringLiteral("KASSE%1").arg(t + 1);
    }
    for (size_t t = 0; t < children.size(); ++t) {
        QProcess &p = *children[t];
        // Report and process share the index; both lists were filled in the same loop.
        TillReport &r = run.tills[t];
        p.waitForFinished(-1);
        // The exit code means nothing after a crash, so -1 stands in and the check reports the
        // till.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // Letter and field count must both fit. Anything else is passed over, such as the empty
        // piece after the last line break.
        for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 5 && f[0] == "S")
                r.sales.push_back({f[1].toInt(), f[2].toInt(), Currency::fromRaw(f[3].toLongLong()), f[4].toLongLong()});
            else if (f.size() == 3 && f[0] == "Q")
                r.sold[QString::fromLatin1(f[1])] += f[2].toDouble();
            else if (f.size() == 2 && f[0] == "O")
                r.openPositions = f[1].toInt();
            else if (f.size() == 2 && f[0] == "B")
                r.bookingGiveUps = f[1].toInt();
            else if (f.size() == 2 && f[0] == "G")
                r.settlementGiveUps = f[1].toInt();
            else if (!f.isEmpty() && f[0] == "W")
                for (qsizetype i = 1; i < f.size(); ++i)
                    r.bookingMicros.push_back(f[i].toLongLong());
        }
        r.errors = QString::fromLocal8Bit(p.readAllStandardError());
    }
    // The booking time asked for, not a measured one; settleFigures divides the number of sales by
    // it.
    run.seconds = seconds;
    return run;
}

// Compares three accounts of the same sales: what the tills reported, the receipts with their
// lines, and the stock. It gathers all differences instead of stopping at the first, and an empty
// list means they agree. The tills must have ended, since a sale written during the check would
// look like a fault.
QStringList checkSettleRun(Database &db, const SettleRun &run)
{
    QStringList faults;
    // What the tills say they wrote.
    std::map<qint32, std::pair<const TillReport *, const SettledSale *>> reported;
    std::map<QString, double> soldByTills;
    for (const TillReport &t : run.tills) {
        if (t.exitCode != 0)
            faults << QStringLiteral("%1 ended with %2: %3").arg(t.name).arg(t.exitCode).arg(t.errors.trimmed());
        if (t.sales.empty())
            faults << QStringLiteral("%1 settled no sale").arg(t.name);
        // The map keeps pointers into run, which outlives it. A second sale with the same receipt
        // number is not entered; the failed insertion is what reveals the duplicate.
        for (const SettledSale &s : t.sales)
            if (!reported.emplace(s.receipt, std::make_pair(&t, &s)).second)
                faults << QStringLiteral("receipt %1 was given to two sales").arg(s.receipt);
        for (const auto &[article, quantity] : t.sold)
            soldByTills[article] += quantity;
    }

    // The receipts and their lines as stored.
    struct Stored {
        QString maschine;
        Currency total;
        // Rows of Rechnung found under this number, more than 1 being a duplicate. Machine and
        // total are then those of the row read last.
        int heads = 0;
        std::vector<OpenOrderRow> lines;
    };
    std::map<qint32, Stored> stored;
    for (Recordset rs = db.openRecordset(QStringLiteral("SELECT RechnungID, Maschine, Betrag_Gesamt FROM Rechnung"),
                                         RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext()) {
        Stored &s = stored[rs.value(QStringLiteral("RechnungID")).toInt()];
        ++s.heads;
        s.maschine = rs.text(QStringLiteral("Maschine"));
        s.total = rs.currency(QStringLiteral("Betrag_Gesamt"));
    }
    std::map<QString, double> soldByLines;
    for (Recordset rs = db.openRecordset(QStringLiteral("SELECT RechnungID, ArtikelNummer, Buchungs_Menge, Menge, "
                                                        "VKPreis_Brutto, SteuerSatz FROM RechnungsDetail"),
                                         RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext()) {
        const qint32 id = rs.value(QStringLiteral("RechnungID")).toInt();
        const auto head = stored.find(id);
        // Such a line is left out of soldByLines as well, so its article can turn up again in the
        // stock comparison below.
        if (head == stored.end()) {
            faults << QStringLiteral("a line of receipt %1 has no receipt head").arg(id);
            continue;
        }
        const OpenOrderRow row = orderRow(rs.text(QStringLiteral("ArtikelNummer")),
                                          rs.value(QStringLiteral("Buchungs_Menge")).toDouble(),
                                          rs.value(QStringLiteral("Menge")).toDouble(),
                                          rs.currency(QStringLiteral("VKPreis_Brutto")),
                                          rs.value(QStringLiteral("SteuerSatz")).toDouble());
        soldByLines[row.ArtikelNummer] += row.Buchungs_Menge * row.Menge;
        head->second.lines.push_back(row);
    }
    for (const auto &[id, s] : stored) {
        if (s.heads > 1)
            faults << QStringLiteral("receipt number %1 is stored %2 times").arg(id).arg(s.heads);
        const Currency lines = OpenOrderTotal(s.lines, DecimalStellen);
        if (s.lines.empty())
            faults << QStringLiteral("receipt %1 has no lines").arg(id);
        else if (lines != s.total)
            faults << QStringLiteral("receipt %1: total %2, its lines %3").arg(id).arg(s.total.toDouble()).arg(lines.toDouble());
        // A till that ended after the sale was written but before its S line got out would show up
        // here. Without a report there is nothing to compare the rest with.
        const auto r = reported.find(id);
        if (r == reported.end()) {
            faults << QStringLiteral("receipt %1 is stored, but no till wrote it").arg(id);
            continue;
        }
        const TillReport &till = *r->second.first;
        const SettledSale &sale = *r->second.second;
        if (s.maschine != till.name)
            faults << QStringLiteral("receipt %1 of %2 is stored for \"%3\"").arg(id).arg(till.name, s.maschine);
        if (int(s.lines.size()) != sale.lines)
            faults << QStringLiteral("receipt %1 has %2 lines, the till booked %3").arg(id).arg(s.lines.size()).arg(sale.lines);
        if (s.total != sale.total)
            faults << QStringLiteral("receipt %1 is stored with %2, the till took %3")
                          .arg(id)
                          .arg(s.total.toDouble())
                          .arg(sale.total.toDouble());
    }
    // The opposite direction: the loop above walks the stored receipts and cannot see one that a
    // till reported but the table lacks.
    for (const auto &[id, sale] : reported)
        if (!stored.count(id))
            faults << QStringLiteral("receipt %1 of %2 is lost").arg(id).arg(sale.first->name);

    // Nothing sold twice or lost on the way: stock = start - sold.
    for (Recordset rs = db.openRecordset(QStringLiteral("SELECT Nummer, IstBestand FROM Artikel"),
                                         RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext()) {
        const QString nummer = rs.text(QStringLiteral("Nummer"));
        const double stock = rs.value(QStringLiteral("IstBestand")).toDouble();
        const double byTills = soldByTills.count(nummer) ? soldByTills[nummer] : 0;
        const double byLines = soldByLines.count(nummer) ? soldByLines[nummer] : 0;
        // An article nobody sold counts as 0 and must still have its full start stock. If two
        // tills sold 3 and 2 of article 1007, the stock must be 999995 and the receipt lines must
        // add up to 5.
        if (stock != StartStock - byTills || byLines != byTills)
            faults << QStringLiteral("article %1: stock %2, the tills sold %3, the receipts hold %4")
                          .arg(nummer)
                          .arg(stock, 0, 'f', 0)
                          .arg(byTills)
                          .arg(byLines);
    }

    // No order lost or half-written: what is left open is what the tills
    // could not settle.
    for (const TillReport &t : run.tills) {
        // Both directions are faults: more rows than the till knows of means settled positions
        // were left behind, fewer means booked ones vanished.
        const int open = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE Maschine = ?"), {t.name}).toInt();
        if (open != t.openPositions)
            faults << QStringLiteral("%1 left %2 open positions, it knows of %3").arg(t.name).arg(open).arg(t.openPositions);
    }
    // The counts above ask for the known till names only; this one finds rows under names without
    // the till prefix.
    const int strangers = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE Maschine NOT LIKE 'KASSE*'"))
                              .toInt();
    if (strangers != 0)
        faults << QStringLiteral("%1 open positions of no till").arg(strangers);
    return faults;
}

// Writes the given number of sales with three positions each and returns the milliseconds of each
// one, in the order written and not sorted. Receipts, lines and reduced stock remain in the
// database.
std::vector<double> settleFloor(Database &db, int sales)
{
    auto *h = static_cast<sqlite3 *>(db.nativeHandle());
    std::map<QString, sqlite3_stmt *> prepared;
    // With an SQLite handle the statement goes straight to the engine; without one it goes through
    // the layer.
    const auto run = [&](const QString &sql, const QVariantList &params) {
        if (!h) {
            db.execute(sql, params, ExecuteMode::FailOnError);
            return;
        }
        // A reference to the map's slot, so the prepared statement is kept there and reused.
        // Preparing thus falls into the first sale's time and hardly touches a median over many
        // sales.
        sqlite3_stmt *&st = prepared[sql];
        if (!st)
            sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr);
        // SQLite numbers its parameters from 1, the list from 0. The text is bound as
        // SQLITE_TRANSIENT because the UTF-8 copy is gone at the end of the line.
        for (int i = 0; i < int(params.size()); ++i) {
            const QVariant &v = params[i];
            if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(st, i + 1, v.toDouble());
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            else
                sqlite3_bind_text(st, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        if (sqlite3_step(st) != SQLITE_DONE)
            std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(h));
        // A statement that has been stepped must be reset before it can be bound again for the
        // next row.
        sqlite3_reset(st);
    };
    const QString maschine = QStringLiteral("FLOOR");
    std::vector<double> ms;
    for (int s = 0; s < sales; ++s) {
        // The open order the sale consumes, written untimed.
        std::vector<qint64> order;
        for (int p = 0; p < 3; ++p) {
            db.execute(QStringLiteral("INSERT INTO Bestellung (Maschine, ArtikelNummer, ArtikelName, Buchungs_Menge, "
                                      "Menge, Einheit, VKPreis, VKPreis_Rabatt, SteuerSatz) VALUES (?, ?, 'Artikel', 1, "
                                      "1, 'Stk', 0.5, 0.5, 19)"),
                       {maschine, articleNumber((s * 3 + p) % Articles)}, ExecuteMode::FailOnError);
            // The highest ID is the row just inserted only while nobody else books, which holds
            // once the tills have ended.
            order.push_back(db.scalar(QStringLiteral("SELECT Max(ID) FROM Bestellung")).toLongLong());
        }
        // Starts far above the tills' receipt numbers to keep clear of them.
        const int receipt = 900000000 + s;
        QElapsedTimer t;
        t.start();
        // Takes the write lock at the start instead of at the first write. Begin and commit both
        // lie inside the timed span.
        if (h)
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        else
            db.beginTrans();
        // The total 1.5 is the three positions at 0.5 each.
        run(QStringLiteral("INSERT INTO Rechnung (RechnungID, Maschine, PersonalNummer, KundenNummer, ZahlArt, "
                           "Betrag_Gesamt, Betrag_Gegeben, Betrag_Zurueck) VALUES (?, ?, 1, 0, 'BAR', 1.5, 1.5, 0)"),
            {receipt, maschine});
        for (int p = 0; p < 3; ++p) {
            // Must be the same expression as in the untimed insert above. Sale 0 takes articles 0,
            // 1 and 2; sale 166 takes 498, 499 and, wrapped round, 0.
            const QString nummer = articleNumber((s * 3 + p) % Articles);
            run(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, Maschine, PersonalNummer, KundenNummer, "
                               "ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, VKPreis_Brutto, SteuerSatz) "
                               "VALUES (?, ?, 1, 0, ?, 'Artikel', 1, 1, 0.5, 19)"),
                {receipt, maschine, nummer});
            run(QStringLiteral("UPDATE Artikel SET IstBestand = IstBestand - ? WHERE Nummer = ?"), {1.0, nummer});
            run(QStringLiteral("DELETE FROM Bestellung WHERE ID = ?"), {order[size_t(p)]});
        }
        if (h)
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        else
            db.commitTrans();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // Open statements would hold up the closing of the connection. The map is empty when the layer
    // did the work.
    for (auto &[sql, st] : prepared)
        sqlite3_finalize(st);
    return ms;
}

QString settleFigures(const SettleRun &run)
{
    std::vector<qint64> micros, booking;
    int bookings = 0, settlements = 0, open = 0;
    for (const TillReport &t : run.tills) {
        for (const SettledSale &s : t.sales)
            micros.push_back(s.micros);
        // The times of all tills go into one list, so median and p99 are those of all bookings and
        // not averages over tills.
        booking.insert(booking.end(), t.bookingMicros.begin(), t.bookingMicros.end());
        bookings += t.bookingGiveUps;
        settlements += t.settlementGiveUps;
        open += t.openPositions;
    }
    std::sort(micros.begin(), micros.end());
    std::sort(booking.begin(), booking.end());
    // Needs a sorted list and turns microseconds into milliseconds, 0 for an empty list. The index
    // is rounded down: 8 values give index 4 for the median, the upper of the two middle ones, and
    // 50 values give index 49 for p99, the largest.
    const auto at = [](const std::vector<qint64> &sorted, double q) {
        return sorted.empty() ? 0.0
                              : double(sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))]) / 1000.0;
    };
    // Each arg() fills the lowest marker still open, so the calls must keep the order of the text.
    // The lower bound of 0.001 keeps the division defined for a run of 0 seconds.
    return QStringLiteral("%1 tills, %2 sales in %3 s: %4 sales/s; settlement median %5 ms, p99 %6 ms; "
                          "booking median %7 ms, p99 %8 ms, longest %9 ms; ")
               .arg(run.tills.size())
               .arg(micros.size())
               .arg(run.seconds, 0, 'f', 1)
               .arg(double(micros.size()) / std::max(run.seconds, 0.001), 0, 'f', 1)
               .arg(at(micros, 0.5), 0, 'f', 2)
               .arg(at(micros, 0.99), 0, 'f', 2)
               .arg(at(booking, 0.5), 0, 'f', 2)
               .arg(at(booking, 0.99), 0, 'f', 2)
               .arg(booking.empty() ? 0.0 : double(booking.back()) / 1000.0, 0, 'f', 0)
           + QStringLiteral("busy give-ups: %1 bookings, %2 settlements; %3 positions left open")
                 .arg(bookings)
                 .arg(settlements)
                 .arg(open);
}

} // namespace vtr::bench
