// The database layer against the bare SQLCipher C API on the same file:
// lookups of articles by number and an insert run of 100,000 rows in one
// transaction. Prints the times and each pair's ratio (layer / bare); the
// goal is a ratio within 1.5. Whole result sets are read as a dynaset and as
// a snapshot (every row, every column) against the bare statement. The
// insert run is also measured against a table without the Currency rounding
// triggers (the same columns and checks): what the guarantee that every
// writer stores four decimals costs a raw writer, Execute in its default
// mode and with FailOnError, and AddNew/Update.
//
//   bench_db [rows] [lookups]
#include "platform/db/Database.h"
#include "platform/db/JetSql.h"
#include "platform/db/TableDef.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <random>
#include <sqlite3.h>

using namespace vtr::db;

namespace {

// The insert runs and the indexed lookups are repeated this often and the fastest time is kept.
// The result-set reads and the openings further down use five rounds and a median instead.
constexpr int kRuns = 3;

// One row's values, made before any clock starts so that building them is not in the figures. They
// cover the ten columns of kInsert, though in a different order.
struct Article {
    QString nummer, name, gruppe, einheit;
    double ek, vk, steuer, menge, bestand;
    bool aktiv;
};

// The fixed seed gives the same articles on every start, so figures of different starts rest on
// the same data. The number comes from the index and is therefore unique: article 123 is
// "4000000000123".
QList<Article> makeArticles(int n)
{
    QList<Article> out;
    out.reserve(n);
    std::mt19937 rng(42);
    for (int i = 0; i < n; ++i) {
        Article a;
        a.nummer = QStringLiteral("40%1").arg(i, 11, 10, QLatin1Char('0'));
        a.name = QStringLiteral("Artikel Nummer %1 Größe %2").arg(i).arg(rng() % 50);
        a.gruppe = QStringLiteral("Gruppe %1").arg(rng() % 40);
        a.einheit = QStringLiteral("Stück");
        a.ek = double(rng() % 100000) / 100.0;
        // The purchase price has two decimals, so this has at most three, such as 10.01 * 1.5 =
        // 15.015, and fits the four decimals of a Currency column.
        a.vk = a.ek * 1.5;
        a.steuer = (i % 3) ? 19 : 7;
        a.menge = 1;
        a.bestand = double(rng() % 500);
        a.aktiv = (i % 10) != 0;
        out.append(a);
    }
    return out;
}

// The order of the fields matters. The bare readers fetch columns by position: with the row id as
// column 0, Name is column 3 and VKPreis column 7. A field put in before either of them shifts
// those positions, and the checksums no longer agree.
void createTable(Database &db, const QString &name)
{
    TableDef t = db.createTableDef(name);
    auto text = [](const char *n, int size) {
        Field f(QString::fromLatin1(n), FieldType::Text, size);
        f.setAllowZeroLength(true);
        return f;
    };
    t.appendField(text("Nummer", 30));
    t.appendField(text("WarenGruppe", 50));
    t.appendField(text("Name", 100));
    t.appendField(text("FreiFeld", 50));
    t.appendField(Field("LangText", FieldType::Memo));
    t.appendField(Field("EKPreis", FieldType::Currency));
    t.appendField(Field("VKPreis", FieldType::Currency));
    t.appendField(Field("SteuerSatz", FieldType::Currency));
    t.appendField(Field("Menge", FieldType::Double));
    t.appendField(text("Einheit", 20));
    t.appendField(Field("Rabatt", FieldType::Boolean));
    t.appendField(Field("Aktiv", FieldType::Boolean));
    t.appendField(Field("LagerAktiv", FieldType::Boolean));
    t.appendField(Field("SollBestand", FieldType::Double));
    t.appendField(Field("IstBestand", FieldType::Double));
    t.appendField(text("Zusatz1", 20));
    t.appendField(text("Zusatz2", 20));
    db.appendTableDef(t);
}

// Fills ten of the seventeen columns; %1 takes the table name. The order of the marks must match
// both the value list in insertLayer and the bind positions 1 to 10 in insertBare.
const char *kInsert = "INSERT INTO %1 (Nummer, WarenGruppe, Name, EKPreis, VKPreis, SteuerSatz, Menge, Einheit, "
                      "Aktiv, IstBestand) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because the UTF-8 bytes are
// gone when this function returns, before the statement is stepped. Positions count from 1.
void bindText(sqlite3_stmt *s, int i, const QString &v)
{
    const QByteArray u = v.toUtf8();
    sqlite3_bind_text(s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// The clock runs from the start of the transaction through its commit, so writing the changes out
// is part of the figure, as in the two other insert functions.
double insertLayer(Database &db, const QList<Article> &arts, ExecuteMode mode, const char *table = "Artikel")
{
    const QString sql = QString::fromLatin1(kInsert).arg(QLatin1String(table));
    QElapsedTimer t;
    t.start();
    db.beginTrans();
    for (const Article &a : arts)
        db.execute(sql, {a.nummer, a.gruppe, a.name, a.ek, a.vk, a.steuer, a.menge, a.einheit, a.aktiv, a.bestand},
                   mode);
    db.commitTrans();
    return double(t.nsecsElapsed()) / 1e6;
}

double insertBare(sqlite3 *h, const QList<Article> &arts, const char *table = "ArtikelBare")
{
    // The statement is translated before the clock starts, so the bare figure holds no translation
    // cost.
    const QByteArray sql = translateJetSql(QString::fromLatin1(kInsert).arg(QLatin1String(table))).toUtf8();
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(h, sql.constData(), -1, &s, nullptr);
    // IMMEDIATE takes the write lock at once instead of at the first insert.
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const Article &a : arts) {
        bindText(s, 1, a.nummer);
        bindText(s, 2, a.gruppe);
        bindText(s, 3, a.name);
        sqlite3_bind_double(s, 4, a.ek);
        sqlite3_bind_double(s, 5, a.vk);
        sqlite3_bind_double(s, 6, a.steuer);
        sqlite3_bind_double(s, 7, a.menge);
        bindText(s, 8, a.einheit);
        // True goes in as -1, the value Access uses for it, not as SQLite's 1.
        sqlite3_bind_int(s, 9, a.aktiv ? -1 : 0);
        sqlite3_bind_double(s, 10, a.bestand);
        if (sqlite3_step(s) != SQLITE_DONE)
            fprintf(stderr, "bare insert failed: %s\n", sqlite3_errmsg(h));
        // A stepped statement must be reset before new values can be bound to it. The old bindings
        // survive the reset, but the next round replaces all ten.
        sqlite3_reset(s);
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(s);
    return double(t.nsecsElapsed()) / 1e6;
}

double insertAddNew(Database &db, const QList<Article> &arts, const char *table = "ArtikelAddNew")
{
    QElapsedTimer t;
    t.start();
    db.beginTrans();
    // One recordset serves the whole run: addNew begins a row, setValue fills it by column name
    // and update writes it. Its opening is counted in the time.
    Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE Nummer = ''").arg(QLatin1String(table)));
    for (const Article &a : arts) {
        rs.addNew();
        rs.setValue("Nummer", a.nummer);
        rs.setValue("WarenGruppe", a.gruppe);
        rs.setValue("Name", a.name);
        rs.setValue("EKPreis", a.ek);
        rs.setValue("VKPreis", a.vk);
        rs.setValue("SteuerSatz", a.steuer);
        rs.setValue("Menge", a.menge);
        rs.setValue("Einheit", a.einheit);
        rs.setValue("Aktiv", a.aktiv);
        rs.setValue("IstBestand", a.bestand);
        rs.update();
    }
    db.commitTrans();
    return double(t.nsecsElapsed()) / 1e6;
}

// One lookup reads the article's name and sale price, as the till does.
double lookupLayer(Database &db, const QStringList &keys, double &checksum)
{
    QElapsedTimer t;
    t.start();
    for (const QString &k : keys) {
        // A new recordset is opened for every key, so the cost of opening it is what this mostly
        // adds to the bare lookup, which prepares its statement once.
        Recordset rs = db.openRecordset("SELECT * FROM Artikel WHERE Nummer = ?", RecordsetType::Dynaset, {k});
        if (!rs.eof()) {
            checksum += rs.value("VKPreis").toDouble();
            checksum += rs.value("Name").toString().size();
        }
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// Prepares once and binds each key in turn. It decodes whole rows but adds just the price and the
// length of the name, the same two figures as lookupLayer, so that main can compare the sums.
double lookupBare(sqlite3 *h, const QStringList &keys, double &checksum)
{
    // The statement the layer prepares for its dynaset.
    const QByteArray sql = QByteArrayLiteral("SELECT  Artikel.rowid AS __vtr_rowid, * FROM Artikel WHERE Nummer = ?");
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(h, sql.constData(), -1, &s, nullptr);
    const int cols = sqlite3_column_count(s);
    for (const QString &k : keys) {
        bindText(s, 1, k);
        while (sqlite3_step(s) == SQLITE_ROW) {
            // Read every column, as a row of a recordset holds them.
            QString name;
            double vk = 0;
            for (int c = 0; c < cols; ++c) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_TEXT: {
                    const QString v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                                        sqlite3_column_bytes(s, c));
                    // Column 0 is the row id, so 3 is Name and, in the case below, 7 is VKPreis,
                    // following the field order in createTable.
                    if (c == 3)
                        name = v;
                    break;
                }
                case SQLITE_FLOAT:
                    if (c == 7)
                        vk = sqlite3_column_double(s, c);
                    break;
                default: (void)sqlite3_column_int64(s, c); break;
                }
            }
            // The length is counted in QString characters, not UTF-8 bytes, to agree with the
            // layer's sum. "Artikel Nummer 5 Größe 12" has 25 characters but 27 bytes; with a
            // price of 15.00 it adds 40.
            checksum += vk + double(name.size());
        }
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return double(t.nsecsElapsed()) / 1e6;
}

// The till's way: a dynaset over the whole table, re-read before each
// search by number.
double tillScanLayer(Database &db, const QStringList &keys, double &checksum)
{
    QElapsedTimer t;
    t.start();
    // The set is opened once and kept for all keys; what repeats is the requery and the search.
    Recordset rs = db.openRecordset("Artikel");
    for (const QString &k : keys) {
        rs.requery();
        if (rs.findFirst("Nummer = ?", {k}))
            checksum += rs.value("VKPreis").toDouble() + double(rs.value("Name").toString().size());
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// The same work bare on the same handle: the table's first rows read whole
// and all its keys listed (the re-read), the matching key found by the same
// query over the set, and the rows from the found one on read by key in one
// batch (as the set reads rows it has not read yet).
double tillScanBare(sqlite3 *h, const QStringList &keys, double &checksum)
{
    const char *set = "SELECT  Artikel.rowid AS __vtr_rowid, * FROM Artikel";
    const QByteArray listSql = QByteArray("SELECT __vtr_rowid FROM (") + set + ")";
    const QByteArray findSql = QByteArray("SELECT __vtr_rowid FROM (") + set + ") WHERE (Nummer = ?)";
    QByteArray batchSql = "SELECT  Artikel.rowid AS __vtr_rowid, * FROM Artikel WHERE Artikel.rowid IN (?";
    // One mark is in the text already and the loop adds 199, which makes the 200 places the bind
    // loop below fills. The two counts must change together.
    for (int k = 1; k < 200; ++k)
        batchSql += ",?";
    batchSql += ")";
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *first = nullptr, *list = nullptr, *find = nullptr, *batch = nullptr;
    sqlite3_prepare_v2(h, set, -1, &first, nullptr);
    sqlite3_prepare_v2(h, listSql.constData(), -1, &list, nullptr);
    sqlite3_prepare_v2(h, findSql.constData(), -1, &find, nullptr);
    sqlite3_prepare_v2(h, batchSql.constData(), -1, &batch, nullptr);
    const int cols = sqlite3_column_count(first);
    std::vector<qint64> ids;
    for (const QString &k : keys) {
        // Reads up to 64 rows and turns their texts into strings, as a set holding them would. The
        // factor 0 gives the result a use without changing the checksum, which has to stay
        // comparable with tillScanLayer.
        for (int n = 0; n < 64 && sqlite3_step(first) == SQLITE_ROW; ++n)
            for (int c = 0; c < cols; ++c)
                if (sqlite3_column_type(first, c) == SQLITE_TEXT)
                    checksum += 0 * QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(first, c)),
                                                      sqlite3_column_bytes(first, c)).size();
        // Without the reset the next key would go on after the rows read here instead of starting
        // at the first row again.
        sqlite3_reset(first);
        ids.clear();
        while (sqlite3_step(list) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(list, 0));
        sqlite3_reset(list);
        bindText(find, 1, k);
        qint64 found = -1;
        // The loop steps through to the end even after a hit, so the whole query is paid for, and
        // keeps the first row id. Without a hit -1 stays, which is not in the list, and the key is
        // skipped below.
        while (sqlite3_step(find) == SQLITE_ROW)
            if (found < 0)
                found = sqlite3_column_int64(find, 0);
        sqlite3_reset(find);
        const auto at = std::find(ids.begin(), ids.end(), found);
        if (at == ids.end())
            continue;
        // Near the end of the list the places left over are filled with the found row id. With
        // 1000 rows and a hit at index 950, 50 ids are followed by 150 repeats; IN ignores
        // repeats, so the row still comes back once.
        for (int n = 0; n < 200; ++n)
            sqlite3_bind_int64(batch, n + 1, at + n < ids.end() ? *(at + n) : found);
        while (sqlite3_step(batch) == SQLITE_ROW) {
            // The other rows of the batch are fetched but add nothing; the checksum takes the
            // found row alone.
            if (sqlite3_column_int64(batch, 0) != found)
                continue;
            checksum += sqlite3_column_double(batch, 7)
                        + double(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(batch, 3)),
                                                   sqlite3_column_bytes(batch, 3)).size());
        }
        sqlite3_reset(batch);
    }
    for (sqlite3_stmt *st : {first, list, find, batch})
        sqlite3_finalize(st);
    return double(t.nsecsElapsed()) / 1e6;
}

// Reads every row and column of a query through the layer (a dynaset or a
// snapshot, each row visited), or bare on the same handle.
double readLayer(Database &db, const QString &sql, RecordsetType type, double &checksum)
{
    QElapsedTimer t;
    t.start();
    Recordset rs = db.openRecordset(sql, type);
    const int cols = rs.fieldCount();
    while (!rs.eof()) {
        // Each value is turned into text, as in readBare, so both sides pay for a conversion per
        // column and not just for stepping through the rows.
        for (int c = 0; c < cols; ++c)
            checksum += rs.value(c).toString().size();
        rs.moveNext();
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// With `translate` false the text goes to the engine as it stands, which the connection without
// the dialect's LIKE needs. Any translation is done before the clock starts.
double readBare(sqlite3 *h, const QString &jetSql, double &checksum, bool translate = true)
{
    const QByteArray sql = (translate ? translateJetSql(jetSql) : jetSql).toUtf8();
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(h, sql.constData(), -1, &s, nullptr);
    const int cols = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < cols; ++c) {
            // Whatever is not text is read as a double, so a NULL becomes 0 and adds one character
            // to the checksum. Sums from two calls of this function can therefore be compared
            // exactly.
            const QVariant v = sqlite3_column_type(s, c) == SQLITE_TEXT
                                   ? QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                                                sqlite3_column_bytes(s, c)))
                                   : QVariant(sqlite3_column_double(s, c));
            checksum += v.toString().size();
        }
    sqlite3_finalize(s);
    return double(t.nsecsElapsed()) / 1e6;
}

// The ratio is the first time over the second, so 300 ms against 200 ms prints 1.50. The second
// figure is whichever baseline the caller passes.
void report(const char *what, double layer, double bare)
{
    printf("%-45s layer %9.1f ms   bare %9.1f ms   ratio %.2f\n", what, layer, bare, layer / bare);
}

// A copy of `table` with the same columns and checks but without the
// Currency rounding triggers: the floor of the guarantee's cost.
void createUntriggered(sqlite3 *h, const char *table, const char *copy)
{
    // SQLite keeps the CREATE TABLE text in sqlite_master and lists triggers as entries of their
    // own, so running that text under a new name gives the columns and checks without the
    // triggers. No rows are copied, and if the table is not found nothing is created.
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(h, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    if (sqlite3_step(s) == SQLITE_ROW) {
        QByteArray sql = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
        // The name is replaced together with its double quotes, so a longer name that merely
        // contains it stays as it is. This relies on the stored text quoting the table name.
        sql.replace(QByteArray("\"") + table + "\"", QByteArray("\"") + copy + "\"");
        sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(s);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    const int lookups = argc > 2 ? atoi(argv[2]) : 20000;
    // Declared before the database object and so destroyed after it: the folder is removed once
    // the connection is gone.
    QTemporaryDir dir;
    const QString path = dir.filePath("VTRNTLRA.mdb");
    const QString password = QStringLiteral("bench-secret");
    Database db = Database::create(path, password);
    createTable(db, "Artikel");
    createTable(db, "ArtikelBare");
    createTable(db, "ArtikelAddNew");
    // The handle belongs to `db`: it must not be closed here, nor used after db.close() near the
    // end.
    auto *h = static_cast<sqlite3 *>(db.nativeHandle()); // the same connection, keyed and with our functions

    printf("%s, %d articles, %d lookups; best of %d runs each\n", qPrintable(Database::engineVersion()), rows, lookups,
           kRuns);
    const QList<Article> arts = makeArticles(rows);
    createTable(db, "ArtikelStrict");
    createUntriggered(h, "ArtikelBare", "ArtikelPlain");
    // The start values are far above any real time, so the first run replaces them.
    double bareIns = 1e300, layerIns = 1e300, addNew = 1e300, strictIns = 1e300, plainIns = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        // Every run starts with all five tables empty, so no insert function works on a fuller
        // table than another. The rows of the last run stay, and the lookups and reads below use
        // those in Artikel.
        for (const char *t : {"Artikel", "ArtikelBare", "ArtikelAddNew", "ArtikelStrict", "ArtikelPlain"})
            sqlite3_exec(h, QByteArray("DELETE FROM ").append(t).constData(), nullptr, nullptr, nullptr);
        plainIns = std::min(plainIns, insertBare(h, arts, "ArtikelPlain"));
        addNew = std::min(addNew, insertAddNew(db, arts));
        bareIns = std::min(bareIns, insertBare(h, arts));
        layerIns = std::min(layerIns, insertLayer(db, arts, ExecuteMode::SkipFailingRows));
        strictIns = std::min(strictIns, insertLayer(db, arts, ExecuteMode::FailOnError, "ArtikelStrict"));
    }
    report("insert run, one transaction (Execute)", layerIns, bareIns);
    report("insert run, one transaction (Execute, FailOnError)", strictIns, bareIns);
    report("insert run, one transaction (AddNew/Update)", addNew, bareIns);
    printf("the Currency rounding guarantee, against the same insert run bare into a table without its triggers:\n");
    // Here the column headed "layer" holds the bare insert with triggers, so the ratio shows the
    // cost of the triggers alone. The three lines after it add the layer's own cost to that.
    report("  bare INSERT, table with the triggers", bareIns, plainIns);
    report("  Execute (default mode)", layerIns, plainIns);
    report("  Execute, FailOnError", strictIns, plainIns);
    report("  AddNew/Update", addNew, plainIns);

    // The schema has no index (as the shop's database); lookups are measured
    // with one on the article number, so that the layer's own cost shows.
    db.execute("CREATE INDEX ix_artikel_nummer ON Artikel (Nummer)");
    // The keys are drawn from the articles just inserted, so each of them exists; the same one may
    // come up more than once. The fixed seed repeats the choice on every start.
    std::mt19937 rng(7);
    QStringList keys;
    for (int i = 0; i < lookups; ++i)
        keys << arts.at(int(rng() % arts.size())).nummer;
    double bareLook = 1e300, layerLook = 1e300, c1 = 0, c2 = 0;
    for (int run = 0; run < kRuns; ++run) {
        // The sums start again with each run, so the comparison below covers the last run.
        c1 = c2 = 0;
        bareLook = std::min(bareLook, lookupBare(h, keys, c2));
        layerLook = std::min(layerLook, lookupLayer(db, keys, c1));
    }
    report("lookups by article number (indexed)", layerLook, bareLook);
    // The tolerance is relative because the two sides add the same doubles in a different order,
    // which can round differently. For a sum of 2,000,000 a difference of up to 2 passes.
    if (std::abs(c1 - c2) > 1e-6 * std::abs(c2))
        printf("checksums differ: %f %f\n", c1, c2);

    // Without the index a lookup has to search the table, so a thousandth of the keys is used:
    // 20,000 lookups give 20 scans, and fewer than 1,000 still give one.
    const int scans = std::max(1, lookups / 1000);
    double c3 = 0, c4 = 0, c5 = 0;
    // The index has to go before the scans, or they would measure indexed lookups again. The
    // figures that follow are single timings, not the best of several.
    db.execute("DROP INDEX ix_artikel_nummer");
    const double bareScan = lookupBare(h, keys.mid(0, scans), c4);
    const double layerScan = lookupLayer(db, keys.mid(0, scans), c3);
    printf("without index, %d lookups:\n", scans);
    report("lookups by article number (no index)", layerScan, bareScan);
    double c6 = 0;
    const double till = tillScanLayer(db, keys.mid(0, scans), c5);
    const double tillBare = tillScanBare(h, keys.mid(0, scans), c6);
    report("till: table dynaset, Requery + FindFirst", till, tillBare);
    if (std::abs(c5 - c6) > 1e-6 * std::abs(c6))
        printf("checksums differ: %f %f\n", c5, c6);

    // Reading whole result sets: the median of five runs each.
    const auto median = [](std::vector<double> v) {
        // Takes the middle of the sorted times and needs at least one; with the five runs used
        // here that is index 2.
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const struct {
        const char *what, *sql;
    } reads[] = {
        {"10,000 rows, German ORDER BY", "SELECT TOP 10000 * FROM Artikel ORDER BY Name"},
        {"LIKE '*abc*' (Name LIKE '*mer 1*')", "SELECT * FROM Artikel WHERE Name LIKE '*mer 1*'"},
        {"LIKE with a literal start, indexed (Name LIKE 'Artikel Nummer 123*')",
         "SELECT * FROM Artikel WHERE Name LIKE 'Artikel Nummer 123*'"},
    };
    // Created only now, so the inserts and the lookups above did not carry or use it.
    db.execute("CREATE INDEX ix_artikel_name ON Artikel (Name)");
    for (const auto &r : reads) {
        std::vector<double> dyn, snap, bare;
        // The three ways of reading take turns within each round, so a slow phase of the machine
        // does not fall on one of them alone. The sums only give the reads a use and are not
        // compared.
        for (int run = 0; run < 5; ++run) {
            double a = 0, b = 0, c = 0;
            bare.push_back(readBare(h, QString::fromLatin1(r.sql), a));
            dyn.push_back(readLayer(db, QString::fromLatin1(r.sql), RecordsetType::Dynaset, b));
            snap.push_back(readLayer(db, QString::fromLatin1(r.sql), RecordsetType::Snapshot, c));
        }
        printf("%s:\n", r.what);
        report("  read as a dynaset", median(dyn), median(bare));
        report("  read as a snapshot", median(snap), median(bare));
    }
    // The dialect's LIKE against the engine's own, on a plain connection to
    // the same file (same rows: no umlauts in the pattern, case ignored).
    {
        sqlite3 *plain = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &plain, SQLITE_OPEN_READONLY, nullptr);
        const QByteArray key = password.toUtf8();
        // The key must be set before anything reads the file, since its pages cannot be decrypted
        // without it.
        sqlite3_key(plain, key.constData(), int(key.size()));
        // A negative cache size is in KiB, so this is 16 MiB.
        sqlite3_exec(plain, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
        std::vector<double> ours, engine;
        for (int run = 0; run < 5; ++run) {
            double a = 0, b = 0;
            ours.push_back(readBare(h, QStringLiteral("SELECT * FROM Artikel WHERE Name LIKE '*mer 1*'"), a));
            engine.push_back(
                readBare(plain, QStringLiteral("SELECT * FROM Artikel WHERE Name LIKE '%mer 1%'"), b, false));
            // An exact comparison works here: both sums come from readBare and consist of whole
            // text lengths, which a double holds without rounding.
            if (a != b)
                printf("LIKE rows differ: %f %f\n", a, b);
        }
        sqlite3_close_v2(plain);
        printf("%-45s ours  %9.1f ms   engine %7.1f ms   ratio %.2f\n", "LIKE '*mer 1*', the dialect's vs the engine's",
               median(ours), median(engine), median(ours) / median(engine));
    }
    // Start-up opens the shop's file several times with its key: the first
    // opening of the process derives the key, the others use it.
    {
        // From here on the native handle is invalid, so every use of it has to come before this
        // line.
        db.close();
        std::vector<double> opens;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            Database again = Database::open(path, false, true, password);
            again.close();
            opens.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        // Sorting starts at the second element, so opens[0] stays the first opening. The four
        // others then lie at 1 to 4, and opens[3] is the upper of their two middle values.
        std::sort(opens.begin() + 1, opens.end());
        printf("%-45s first %6.1f ms   further ones %6.1f ms (median)\n", "opening with the key", opens[0], opens[3]);
    }
    return 0;
}
