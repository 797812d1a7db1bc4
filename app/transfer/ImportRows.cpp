#include "app/transfer/ImportRows.h"

#include "app/core/DatabaseLocation.h"
#include "app/core/Helpers.h"
#include "platform/base/AppError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/text/VbFormat.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <limits>

namespace vtr::transfer {

namespace {

const QString Source = QStringLiteral("ImportRows");
inline constexpr int KeyWidth = 30;

// An imported key: an empty one would add or overwrite the row with the
// empty number, a longer one would be stored cut and never found again.
void requireKey(const QString &key)
{
    if (TrimBlanks(key).isEmpty())
        throw AppError(3315, Source, QStringLiteral("Die Nummer ist leer."));
    if (key.size() > KeyWidth)
        throw AppError(vtr::err::ValueTooLong, Source,
                       QStringLiteral("Die Nummer ist länger als %1 Zeichen.").arg(KeyWidth));
}

// ImportText with the column's name as a literal.
QString columnText(const QString &cell, int width, const char *column)
{
    return ImportText(cell, width, QLatin1String(column));
}

double number(const QString &cell)
{
    const std::optional<double> value = vtr::text::parseGermanNumber(cell);
    if (!value)
        throw AppError(13, Source, QStringLiteral("Typen unverträglich: \"%1\"").arg(cell));
    return *value;
}

// A price cell; a net price becomes gross with the row's own rate. The
// product is stored as it is (the column keeps four decimals).
double price(const QString &cell, bool net, double rate)
{
    const double value = number(cell);
    return net ? value * (1.0 + rate / 100.0) : value;
}

// A whole number the way the customer import reads it: a text that is no
// number gives 0; halves round to the even neighbour; outside the 16-bit
// range is an overflow; outside [low, high] fails the row.
int wholeNumber(const QString &cell, int low, int high, const QString &what, int ifNoNumber = 0)
{
    const std::optional<double> value = vtr::text::parseGermanNumber(cell);
    if (!value)
        return ifNoNumber;
    const double rounded = std::nearbyint(*value);
    if (rounded < std::numeric_limits<short>::min() || rounded > std::numeric_limits<short>::max())
        throw AppError(vtr::err::Overflow, Source, QStringLiteral("Überlauf"));
    if (rounded < low || rounded > high)
        throw AppError(3317, Source,
                       QStringLiteral("%1 muss zwischen %2 und %3 liegen.").arg(what).arg(low).arg(high));
    return int(rounded);
}

// The row id of the first row `select` gives for `key` (the key column
// equal to it in the database's text comparison, letter case ignored), or
// -1.
qint64 firstRowWith(vtr::db::Database &db, const QString &select, const QString &key)
{
    const QVariant id = db.scalar(select, {key});
    return id.isNull() ? -1 : id.toLongLong();
}

// The writes of the row being written that no guard would take back.
struct RowWrites {
    int unguarded = 0;
    int guards = 0;
};
RowWrites &rowWrites()
{
    static RowWrites w;
    return w;
}

// Rows of an article import a server writes as one block; a quarter of
// them of one statement are handed on at once (the server writes them
// while the next rows are made).
inline constexpr int kBlockRows = 2000;

// The block of rows a server is writing (RunImport with keys): the first
// article and the first link to the run's supplier of each of its numbers
// as they were before the block (-1 for none), by the number in lower case,
// and the block's writes not handed on yet, by statement, each statement's
// rows in the order of the file (the rows of a block have numbers of their
// own, so a statement's rows may go ahead of another's).
struct ImportBlock {
    bool active = false;
    // A write or a key the block cannot give: the block goes again row by row.
    bool failed = false;
    int supplierId = 0;
    int handOn = 1;
    QHash<QString, qint64> articles, links;
    std::vector<std::pair<QString, std::vector<QVariantList>>> writes;
};
ImportBlock &importBlock()
{
    static ImportBlock b;
    return b;
}

// A number the server compares as the memory does: printable ASCII, where
// its comparison ignores letter case and nothing else.
bool comparedAsText(const QString &key)
{
    return std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

// The row id the block holds for this number.
qint64 blockRow(const QHash<QString, qint64> &rows, const QString &nummer)
{
    const auto found = rows.constFind(nummer.toLower());
    if (found == rows.cend()) {
        importBlock().failed = true;
        throw AppError(5, Source, QStringLiteral("Die Nummer gehört nicht zum Block."));
    }
    return *found;
}

// The first row id of each of `keys` (in lower case) in `table` where
// `column` equals it, read by one query: `select` gives the row id and the
// stored number, `params` ahead of the keys. False when a stored number is
// no printable ASCII (the memory cannot tell which key it equals).
bool readFirstRows(vtr::db::Database &db, const QString &select, const QVariantList &params, const QStringList &keys,
                   QHash<QString, qint64> &rows)
{
    rows.clear();
    rows.reserve(keys.size());
    QString sql = select + QStringLiteral(" IN (");
    QVariantList values = params;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        sql += QLatin1String(i ? ", ?" : "?");
        values << keys.at(i);
        rows.insert(keys.at(i), -1);
    }
    sql += QStringLiteral(") ORDER BY rowid;");
    for (vtr::db::Recordset rs = db.openRecordset(sql, vtr::db::RecordsetType::Snapshot, values); !rs.eof();
         rs.moveNext()) {
        const QString stored = rs.value(1).toString();
        const auto key = rows.find(stored.toLower());
        if (!comparedAsText(stored) || key == rows.end())
            return false;
        if (*key < 0)
            *key = rs.value(0).toLongLong();
    }
    return true;
}

// The first row id of every stored number `sql` gives (row id, number),
// by the number in lower case. False when a stored number is no printable
// ASCII.
bool readAllFirstRows(vtr::db::Database &db, const QString &sql, const QVariantList &params,
                      QHash<QString, qint64> &rows)
{
    for (vtr::db::Recordset rs = db.openRecordset(sql, vtr::db::RecordsetType::Snapshot, params); !rs.eof();
         rs.moveNext()) {
        const QString stored = rs.value(1).toString();
        if (!comparedAsText(stored))
            return false;
        const qint64 id = rs.value(0).toLongLong();
        const auto key = rows.find(stored.toLower());
        if (key == rows.end())
            rows.insert(stored.toLower(), id);
        else if (id < *key)
            *key = id;
    }
    return true;
}

// A number a row of the run has written: its first row id is read again
// when a later block names it.
inline constexpr qint64 kReadAgain = -2;

// The first row id of each of a block's `keys` for `rows`: from `known`
// (what the run knows of every stored number) where it holds the number,
// read by one query for the numbers the run has written; without `known`
// all read by one query (readFirstRows).
bool blockFirstRows(vtr::db::Database &db, const QHash<QString, qint64> *known, const QString &select,
                    const QVariantList &params, const QStringList &keys, QHash<QString, qint64> &rows)
{
    if (!known)
        return readFirstRows(db, select, params, keys, rows);
    QStringList again;
    QHash<QString, qint64> read;
    rows.clear();
    for (const QString &key : keys) {
        const qint64 id = known->value(key, -1);
        if (id == kReadAgain)
            again << key;
        else
            rows.insert(key, id);
    }
    if (again.isEmpty())
        return true;
    if (!readFirstRows(db, select, params, again, read))
        return false;
    rows.insert(read);
    return true;
}

} // namespace

void ImportWrite(vtr::db::Database &db, const QString &sql, const QVariantList &params)
{
    if (ImportBlock &b = importBlock(); b.active) {
        auto bucket = std::find_if(b.writes.begin(), b.writes.end(), [&](const auto &w) { return w.first == sql; });
        if (bucket == b.writes.end())
            bucket = b.writes.insert(b.writes.end(), {sql, {}});
        bucket->second.push_back(params);
        ++rowWrites().unguarded;
        if (bucket->second.size() >= size_t(b.handOn)) {
            try {
                for (const QVariantList &row : std::exchange(bucket->second, {}))
                    db.executeBatched(sql, row);
            } catch (const AppError &) {
                b.failed = true; // a row written before failed: the block goes again row by row
                throw;
            }
        }
        return;
    }
    db.execute(sql, params, vtr::db::ExecuteMode::FailOnError);
    if (rowWrites().guards == 0)
        ++rowWrites().unguarded;
}

ImportRowGuard::ImportRowGuard(vtr::db::Database &db) : m_scope(db)
{
    ++rowWrites().guards;
}

ImportRowGuard::~ImportRowGuard()
{
    --rowWrites().guards;
}

QString ImportText(const QString &cell, int width, const QString &column)
{
    if (cell.size() > width)
        throw AppError(vtr::err::ValueTooLong, Source,
                       QStringLiteral("%1 ist länger als %2 Zeichen: \"%3\"").arg(column).arg(width).arg(cell));
    return cell;
}

std::vector<QStringList> MapImportRows(const std::vector<QStringList> &preview, const std::vector<FieldSource> &sources)
{
    std::vector<QStringList> rows;
    rows.reserve(preview.size());
    for (const QStringList &cells : preview) {
        QStringList row;
        row.reserve(qsizetype(sources.size()));
        for (const FieldSource &source : sources)
            row << (source.column < 0 ? source.fallback : cells.value(source.column));
        rows.push_back(std::move(row));
    }
    return rows;
}

void ReadImportSuppliers(vtr::db::Database &db, SupplierOrder order,
                         const std::function<void(int id, const QString &name)> &supplier)
{
    vtr::db::Recordset rs =
        order == SupplierOrder::ByName
            ? db.openRecordset(QStringLiteral("SELECT LieferantID, Name_1 FROM Lieferanten ORDER BY Name_1 ASC;"),
                               vtr::db::RecordsetType::Snapshot)
            : db.openRecordset(QStringLiteral("Lieferanten"), vtr::db::RecordsetType::Dynaset);
    for (; !rs.eof(); rs.moveNext())
        supplier(rs.value(QStringLiteral("LieferantID")).toInt(), rs.text(QStringLiteral("Name_1")));
}

qint64 FindArticleRow(vtr::db::Database &db, const QString &nummer)
{
    if (importBlock().active)
        return blockRow(importBlock().articles, nummer);
    return firstRowWith(db, QStringLiteral("SELECT rowid FROM Artikel WHERE Nummer=? ORDER BY rowid;"), nummer);
}

qint64 FindSupplierLink(vtr::db::Database &db, const QString &nummer, int supplierId)
{
    if (const ImportBlock &b = importBlock(); b.active) {
        if (supplierId == b.supplierId)
            return blockRow(b.links, nummer);
        importBlock().failed = true;
        throw AppError(5, Source, QStringLiteral("Der Lieferant gehört nicht zum Block."));
    }
    // "+ 0" keeps the supplier's column out of the index choice.
    const QVariant id = db.scalar(QStringLiteral("SELECT rowid FROM ArtikelLieferanten WHERE ArtikelNummer=? "
                                                 "AND LieferantID + 0 = ? ORDER BY rowid;"),
                                  {nummer, supplierId});
    return id.isNull() ? -1 : id.toLongLong();
}

void WriteSupplierLink(vtr::db::Database &db, const QString &nummer, int supplierId, const QString &bestellNummer,
                       double ek)
{
    const qint64 link = FindSupplierLink(db, nummer, supplierId);
    if (link < 0)
        ImportWrite(db, QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, EKPreis) "
                                       "VALUES (?, ?, ?, ?);"),
                    {nummer, supplierId, bestellNummer, ek});
    else
        ImportWrite(db, QStringLiteral("UPDATE ArtikelLieferanten SET BestellNummer=?, EKPreis=? WHERE rowid=?;"),
                    {bestellNummer, ek, link});
}

void WriteArticleWithLink(vtr::db::Database &db, const QString &nummer, int supplierId,
                          const std::function<ArticleRowWrite(bool isNew)> &prepare)
{
    std::optional<ImportRowGuard> guard;
    if (supplierId > 0 && importFaults().beforeLink)
        guard.emplace(db);

    const qint64 row = FindArticleRow(db, nummer);
    const bool isNew = row < 0;
    ArticleRowWrite w = prepare(isNew);
    // INSERT INTO Artikel (a, b) VALUES (?, ?);  or  UPDATE Artikel SET a=?, b=? WHERE rowid=?;
    // made once for the columns a run writes (the same names, the same
    // texts, row after row).
    struct Statement {
        std::vector<const char *> columns;
        QString sql;
    };
    static Statement made[2];
    Statement &statement = made[isNew ? 1 : 0];
    if (statement.sql.isEmpty() || statement.columns != w.columns) {
        QString &sql = statement.sql;
        sql = isNew ? QStringLiteral("INSERT INTO Artikel (") : QStringLiteral("UPDATE Artikel SET ");
        for (size_t i = 0; i < w.columns.size(); ++i) {
            if (i > 0)
                sql += QLatin1String(", ");
            sql += QLatin1String(w.columns[i]);
            if (!isNew)
                sql += QLatin1String("=?");
        }
        if (isNew) {
            sql += QLatin1String(") VALUES (");
            for (size_t i = 0; i < w.columns.size(); ++i)
                sql += QLatin1String(i > 0 ? ", ?" : "?");
            sql += QLatin1String(");");
        } else {
            sql += QLatin1String(" WHERE rowid=?;");
        }
        statement.columns = w.columns;
    }
    if (!isNew)
        w.values << row;
    ImportWrite(db, statement.sql, w.values);

    if (supplierId <= 0)
        return;
    if (importFaults().beforeLink)
        importFaults().beforeLink();
    WriteSupplierLink(db, nummer, supplierId, w.bestellNummer, w.ek);
    if (guard)
        guard->commit();
}

ArticleCells articleCellsOf(const QStringList &row)
{
    return [row](ArticleField field) { return row.value(int(field)); };
}

OwnFormatColumns FindOwnFormatColumns(const QStringList &captions)
{
    using F = ArticleField;
    static const std::pair<F, const char *> names[] = {
        {F::Nummer, "Nummer"}, {F::Name, "Name"}, {F::LangText, "LangText"}, {F::WarenGruppe, "WarenGruppe"},
        {F::Menge, "Menge"}, {F::Einheit, "Einheit"}, {F::SteuerSatz, "SteuerSatz"}, {F::EKPreis, "EKPreis"},
        {F::VKPreis, "VKPreis"}, {F::VKPreis2, "VKPreis2"}, {F::VKPreis3, "VKPreis3"},
        {F::SollBestand, "SollBestand"}, {F::IstBestand, "IstBestand"}, {F::BestellNummer, "BestellNummer"},
        {F::Zusatz1, "Zusatz1"}, {F::Zusatz2, "Zusatz2"}, {F::Aktiv, "Aktiv"}, {F::LagerAktiv, "LagerAktiv"},
        {F::Rabatt, "Rabatt"}, {F::PreisAngabe, "PreisAngabe"}, {F::VolumenAngabe, "VolumenAngabe"},
        {F::SNAngabe, "SNAngabe"}, {F::FreiFeld, "FreiFeld"},
    };
    OwnFormatColumns columns;
    columns.fill(-1);
    for (const auto &[field, name] : names)
        columns[size_t(field)] = int(captions.indexOf(QLatin1String(name)));
    return columns;
}

ArticleCells OwnFormatCells(const OwnFormatColumns &columns, const QStringList &row)
{
    return [&columns, &row](ArticleField field) {
        const int at = columns[size_t(field)];
        return at < 0 ? QString() : row.value(at);
    };
}

void ImportArticleRow(vtr::db::Database &db, const ArticleCells &cells, const ArticleImportSwitches &s)
{
    using F = ArticleField;
    const QString nummer = cells(F::Nummer);
    requireKey(nummer);

    // The cells a write needs are converted before it; a cell the write
    // leaves alone is not read (an update without its switch needs no
    // stock column).
    const double rate = number(cells(F::SteuerSatz));
    const double menge = number(cells(F::Menge));
    const double ek = price(cells(F::EKPreis), s.ekNetto, rate);
    const QString name = columnText(cells(F::Name), 100, "Name");
    const QString langText = cells(F::LangText);
    const QString gruppe = columnText(cells(F::WarenGruppe), 50, "WarenGruppe");
    const QString einheit = columnText(cells(F::Einheit), 20, "Einheit");
    const QString zusatz1 = columnText(cells(F::Zusatz1), 20, "Zusatz1");
    const QString zusatz2 = columnText(cells(F::Zusatz2), 20, "Zusatz2");
    const auto vkPrice = [&](F field) { return price(cells(field), s.vkNetto, rate); };
    WriteArticleWithLink(db, nummer, s.supplierId, [&](bool isNew) {
        ArticleRowWrite w;
        w.ek = ek;
        for (const auto &[column, value] :
             {std::pair<const char *, QVariant>{"Nummer", nummer}, {"Name", name}, {"LangText", langText},
              {"WarenGruppe", gruppe}, {"Menge", menge}, {"Einheit", einheit}, {"SteuerSatz", rate},
              {"EKPreis", ek}})
            w.set(column, value);
        if (isNew) {
            bool flags[] = {s.aktiv, s.lagerAktiv, s.rabatt, s.preisAngabe, s.volumenAngabe, s.snAngabe};
            // The free field of a new article, only without a supplier.
            QString freiFeld;
            if (s.fromOwnFormat) {
                const F flagFields[] = {F::Aktiv, F::LagerAktiv, F::Rabatt, F::PreisAngabe, F::VolumenAngabe, F::SNAngabe};
                for (int i = 0; i < 6; ++i)
                    flags[i] = number(cells(flagFields[i])) != 0.0;
                if (s.supplierId == 0)
                    freiFeld = columnText(cells(F::FreiFeld), 50, "FreiFeld");
            } else if (s.supplierId == 0) {
                freiFeld = columnText(cells(F::BestellNummer), 50, "FreiFeld");
            }
            w.set("VKPreis", vkPrice(F::VKPreis));
            w.set("VKPreis2", vkPrice(F::VKPreis2));
            w.set("VKPreis3", vkPrice(F::VKPreis3));
            w.set("SollBestand", number(cells(F::SollBestand)));
            w.set("IstBestand", number(cells(F::IstBestand)));
            const char *const flagColumns[] = {"Aktiv", "LagerAktiv", "Rabatt", "PreisAngabe", "VolumenAngabe", "SNAngabe"};
            for (int i = 0; i < 6; ++i)
                w.set(flagColumns[i], flags[i]);
            w.set("FreiFeld", freiFeld);
        } else {
            if (s.vkUpdate)
                w.set("VKPreis", vkPrice(F::VKPreis));
            if (s.vk2Update)
                w.set("VKPreis2", vkPrice(F::VKPreis2));
            if (s.vk3Update)
                w.set("VKPreis3", vkPrice(F::VKPreis3));
            if (s.sollBestandUpdate)
                w.set("SollBestand", number(cells(F::SollBestand)));
            if (s.istBestandUpdate)
                w.set("IstBestand", number(cells(F::IstBestand)));
        }
        w.set("Zusatz1", zusatz1);
        w.set("Zusatz2", zusatz2);
        // The link's order number, checked after the article's cells and
        // before the article is written.
        if (s.supplierId > 0)
            w.bestellNummer = columnText(cells(F::BestellNummer), 50, "BestellNummer");
        return w;
    });
}

QString BuschRowNumber(const QStringList &cells)
{
    return cells.value(1);
}

void ImportBuschRow(vtr::db::Database &db, const QStringList &c, const BuschImportSwitches &s)
{
    const QString nummer = BuschRowNumber(c);
    requireKey(nummer);
    const double rate = number(c.value(6));
    const double menge = number(c.value(4));
    const double ek = price(c.value(7), s.ekNetto, rate);
    const double vk = price(c.value(8), s.vkNetto, rate);
    const QString name = columnText(c.value(2), 100, "Name");
    const QString gruppe = columnText(c.value(3), 50, "WarenGruppe");
    const QString einheit = columnText(c.value(5), 20, "Einheit");
    const QString bestellNummer = columnText(c.value(0), 50, s.supplierId == 0 ? "FreiFeld" : "BestellNummer");
    WriteArticleWithLink(db, nummer, s.supplierId, [&](bool isNew) {
        ArticleRowWrite w;
        w.ek = ek;
        w.bestellNummer = bestellNummer;
        for (const auto &[column, value] :
             {std::pair<const char *, QVariant>{"Nummer", nummer}, {"Name", name}, {"WarenGruppe", gruppe},
              {"Menge", menge}, {"Einheit", einheit}, {"SteuerSatz", rate}, {"EKPreis", ek}})
            w.set(column, value);
        if (isNew) {
            // A new article: all three sale prices, the discount flag, and
            // the import's constants.
            for (const auto &[column, value] :
                 {std::pair<const char *, QVariant>{"VKPreis", vk}, {"VKPreis2", vk}, {"VKPreis3", vk},
                  {"Rabatt", c.value(9) == QStringLiteral("Ja")}, {"LangText", QString()}, {"SollBestand", 0},
                  {"IstBestand", 0}, {"Aktiv", true}, {"LagerAktiv", true}, {"PreisAngabe", false},
                  {"VolumenAngabe", false}, {"SNAngabe", false}, {"Zusatz1", QString()}, {"Zusatz2", QString()},
                  {"FreiFeld", s.supplierId == 0 ? bestellNummer : QString()}})
                w.set(column, value);
        } else {
            for (const auto &[on, column] : {std::pair{s.vkUpdate, "VKPreis"}, std::pair{s.vk2Update, "VKPreis2"},
                                             std::pair{s.vk3Update, "VKPreis3"}})
                if (on)
                    w.set(column, vk);
        }
        return w;
    });
}

QString BnnRowNumber(const QStringList &row)
{
    return row.value(0);
}

void WriteBnnArticle(vtr::db::Database &db, const QStringList &row, int supplierId)
{
    const QString nummer = ImportText(BnnRowNumber(row), 30, QStringLiteral("Nummer"));
    if (nummer.trimmed().isEmpty())
        throw AppError(3315, Source, QStringLiteral("Die Nummer ist leer."));
    // Values longer than their columns fail the row rather than being cut.
    const QString einheit = ImportText(row.value(7), 20, QStringLiteral("Einheit"));
    const QString bestellNummer = ImportText(row.value(4), 50, QStringLiteral("BestellNummer"));
    const double ek = number(row.value(5));
    const double vk = number(row.value(6));
    const double rate = number(row.value(8));
    WriteArticleWithLink(db, nummer, supplierId, [&](bool isNew) {
        ArticleRowWrite w;
        w.ek = ek;
        w.bestellNummer = bestellNummer;
        if (isNew)
            w.set("Nummer", nummer);
        for (const auto &[column, value] :
             {std::pair<const char *, QVariant>{"Name", row.value(1)}, {"LangText", row.value(2)},
              {"WarenGruppe", row.value(3)}, {"Einheit", einheit}, {"SteuerSatz", rate}, {"EKPreis", ek},
              {"VKPreis", vk}})
            w.set(column, value);
        if (isNew) {
            // The import's constants of a new article.
            for (const auto &[column, value] :
                 {std::pair<const char *, QVariant>{"Menge", 1}, {"SollBestand", 0}, {"IstBestand", 0},
                  {"Aktiv", true}, {"LagerAktiv", true}, {"Rabatt", true}, {"PreisAngabe", false},
                  {"VolumenAngabe", false}, {"SNAngabe", false}, {"FreiFeld", QString()}, {"Zusatz1", QString()},
                  {"Zusatz2", QString()}})
                w.set(column, value);
        }
        return w;
    });
}

void ImportCustomerRow(vtr::db::Database &db, const QStringList &row)
{
    const QString nummer = row.value(0);
    requireKey(nummer);
    const QVariantList values{
        nummer,
        columnText(row.value(1), 30, "Anrede"),
        columnText(row.value(2), 50, "Name_1"),
        columnText(row.value(3), 50, "Name_2"),
        columnText(row.value(4), 100, "Strasse"),
        columnText(row.value(5), 5, "PLZ"),
        columnText(row.value(6), 100, "Ort"),
        columnText(row.value(7), 20, "Telefon"),
        columnText(row.value(8), 20, "Telefax"),
        columnText(row.value(9), 20, "Mobil"),
        columnText(row.value(10), 255, "EMail"),
        wholeNumber(row.value(11), 0, 100, QStringLiteral("Der Rabatt")),
        row.value(12), // LangText
        columnText(row.value(13), 100, "FreiFeld"),
        columnText(row.value(14), 100, "Land"),
        // The group as the customer dialog and the export show it, 1 to 3,
        // stored as 0 to 2; a field that is no number is the first group.
        std::max(0, wholeNumber(row.value(15), 1, 3, QStringLiteral("Die Preisgruppe"), 1) - 1),
    };
    const qint64 found = firstRowWith(db, QStringLiteral("SELECT rowid FROM Kunden WHERE KundenNummer=? ORDER BY rowid;"), nummer);
    if (found < 0) {
        ImportWrite(db, QStringLiteral("INSERT INTO Kunden (KundenNummer, Anrede, Name_1, Name_2, Strasse, PLZ, Ort, "
                                  "Telefon, Telefax, Mobil, EMail, Rabatt, LangText, FreiFeld, Land, PreisGruppe) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"),
                   values);
    } else {
        QVariantList params = values;
        params << found;
        ImportWrite(db, QStringLiteral("UPDATE Kunden SET KundenNummer=?, Anrede=?, Name_1=?, Name_2=?, Strasse=?, PLZ=?, "
                                  "Ort=?, Telefon=?, Telefax=?, Mobil=?, EMail=?, Rabatt=?, LangText=?, FreiFeld=?, "
                                  "Land=?, PreisGruppe=? WHERE rowid=?;"),
                   params);
    }
}

RowOutcome ImportSupplierRow(vtr::db::Database &db, const QStringList &row)
{
    const QString nummer = row.value(0);
    requireKey(nummer);
    if (firstRowWith(db, QStringLiteral("SELECT rowid FROM Lieferanten WHERE KundenNummer=? ORDER BY rowid;"), nummer) >= 0)
        return RowOutcome::Skipped;
    static const int widths[] = {30, 30, 50, 50, 100, 5, 100, 20, 20, 255, 255};
    static const char *const columns[] = {"KundenNummer", "Anrede", "Name_1",  "Name_2", "Strasse", "PLZ",
                                          "Ort",          "Telefon", "Telefax", "EMail",  "Internet"};
    QVariantList values;
    for (int i = 0; i < 11; ++i)
        values << columnText(row.value(i), widths[i], columns[i]);
    ImportWrite(db, QStringLiteral("INSERT INTO Lieferanten (KundenNummer, Anrede, Name_1, Name_2, Strasse, PLZ, Ort, "
                              "Telefon, Telefax, EMail, Internet) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"),
               values);
    return RowOutcome::Written;
}

QString ImportClosingText(int rows, int failed)
{
    return QStringLiteral("Der Assistent hat den Vorgang erfolreich abgeschlossen.\r\n\r\nEs wurden insgesamt ")
        + QString::number(rows) + QStringLiteral(" Datensätze importiert, davon waren ") + QString::number(failed)
        + QStringLiteral(" fehlerhaft.");
}

QString ImportFailureText(const AppError &e)
{
    return QStringLiteral("Beim Importieren Ihrer Daten ist ein Fehler aufgetreten. \r\n\r\nFehlercode:\r\n")
        + QString::number(e.number()) + QStringLiteral(" - ") + e.description();
}

ImportFaults &importFaults()
{
    static ImportFaults faults;
    return faults;
}

namespace {

// The end of the block of rows from `from` (at most `rows` of them): before
// the first row whose number is no printable ASCII or one the block holds
// already in some letter case. `from` itself when its own number is no
// printable ASCII. The block's numbers in lower case go to `keys`.
int blockEnd(const std::function<QString(int)> &number, int from, int total, int rows, QStringList &keys)
{
    keys.clear();
    QSet<QString> seen;
    int end = from;
    for (; end < total && end - from < rows; ++end) {
        const QString key = number(end);
        if (!comparedAsText(key))
            break;
        QString lower = key.toLower();
        if (seen.contains(lower))
            break;
        seen.insert(lower);
        keys << std::move(lower);
    }
    return end;
}

} // namespace

ImportRunResult RunImport(vtr::db::Database &db, int total, const std::function<RowOutcome(int index)> &writeRow,
                          const ImportRunHooks &hooks, const ImportKeys &keys)
{
    ImportRunResult result;
    vtr::db::Transaction run(db);
    QElapsedTimer clock;
    clock.start();
    qint64 shown = -1;
    const auto progress = [&](int i) {
        result.rows = i + 1;
        if (hooks.progress && (shown < 0 || i + 1 == total || clock.elapsed() - shown >= 50)) {
            hooks.progress(i + 1, total);
            shown = clock.elapsed();
        }
    };
    const auto writeAlone = [&](int i) {
        progress(i);
        rowWrites().unguarded = 0;
        try {
            writeRow(i);
        } catch (const AppError &e) {
            // Half a row cannot be taken back without a savepoint: the run
            // fails rather than store it.
            if (rowWrites().unguarded > 0)
                throw;
            ++result.failed;
            if (hooks.failed)
                hooks.failed(i, e);
        }
        if (importFaults().afterRow)
            importFaults().afterRow(i);
    };
    // Rows from .. to-1 as one block; false when it was undone (or its keys
    // could not be placed) and its rows are to be written alone.
    QStringList blockKeys;
    const int blockRows = importFaults().blockRows > 0 ? importFaults().blockRows : kBlockRows;
    const bool inBlocks = keys.articleNumber && blockRows > 1 && !importFaults().beforeLink
        && !importFaults().afterRow && vtr::core::IsServerLocation(db.path());
    // A run of many rows reads the first article and link of every stored
    // number once, unless the tables hold far more rows than the file or a
    // number the memory cannot compare; then each block reads its own.
    struct {
        bool known = false;
        QHash<QString, qint64> articles, links;
    } stored;
    if (inBlocks && total >= blockRows) {
        try {
            stored.known = db.scalar(QStringLiteral("SELECT Count(*) FROM Artikel;")).toLongLong() <= 10LL * total
                && readAllFirstRows(db, QStringLiteral("SELECT rowid, Nummer FROM Artikel;"), {}, stored.articles)
                && (keys.supplierId <= 0
                    || readAllFirstRows(db,
                                        QStringLiteral("SELECT rowid, ArtikelNummer FROM ArtikelLieferanten WHERE "
                                                       "LieferantID = ?;"),
                                        {keys.supplierId}, stored.links));
        } catch (const AppError &) {
            stored.known = false;
        }
    }
    const auto writeBlock = [&](int from, int to) {
        ImportBlock &b = importBlock();
        // Whatever way the block ends, the writers write alone again.
        struct Reset {
            ~Reset() { importBlock() = {}; }
        } reset;
        std::vector<std::pair<int, AppError>> refused;
        vtr::db::Transaction block(db);
        try {
            b.supplierId = keys.supplierId;
            b.handOn = std::max(1, blockRows / 4);
            if (!blockFirstRows(db, stored.known ? &stored.articles : nullptr,
                                QStringLiteral("SELECT rowid, Nummer FROM Artikel WHERE Nummer"), {}, blockKeys,
                                b.articles))
                return false;
            if (keys.supplierId > 0
                && !blockFirstRows(db, stored.known ? &stored.links : nullptr,
                                   QStringLiteral("SELECT rowid, ArtikelNummer FROM ArtikelLieferanten WHERE "
                                                  "LieferantID + 0 = ? AND ArtikelNummer"),
                                   {keys.supplierId}, blockKeys, b.links))
                return false;
            b.active = true;
            for (int i = from; i < to; ++i) {
                progress(i);
                rowWrites().unguarded = 0;
                try {
                    writeRow(i);
                } catch (const AppError &e) {
                    if (b.failed || rowWrites().unguarded > 0)
                        throw;
                    refused.emplace_back(i, e);
                }
            }
            b.active = false;
            for (const auto &[sql, rows] : b.writes)
                for (const QVariantList &params : rows)
                    db.executeBatched(sql, params);
            db.flushRows();
            block.commit();
            ++importFaults().blocksWritten;
        } catch (const AppError &) {
            return false;
        }
        for (const auto &[index, why] : refused) {
            ++result.failed;
            if (hooks.failed)
                hooks.failed(index, why);
        }
        // A number the block found nowhere may have been written now.
        if (stored.known)
            for (const QString &key : blockKeys) {
                if (b.articles.value(key) < 0)
                    stored.articles.insert(key, kReadAgain);
                if (b.links.value(key) < 0)
                    stored.links.insert(key, kReadAgain);
            }
        return true;
    };
    for (int i = 0; i < total;) {
        const int end = inBlocks ? blockEnd(keys.articleNumber, i, total, blockRows, blockKeys) : i;
        // A row alone needs no block.
        if (end > i + 1 && writeBlock(i, end)) {
            i = end;
            continue;
        }
        for (const int last = std::max(end, i + 1); i < last; ++i) {
            writeAlone(i);
            if (!stored.known)
                continue;
            // What the run knows of the row's number is read again; a row
            // whose number the memory cannot compare may have written a
            // number another one equals, so blocks read their own keys.
            const QString key = keys.articleNumber(i);
            stored.known = comparedAsText(key);
            stored.articles.insert(key.toLower(), kReadAgain);
            stored.links.insert(key.toLower(), kReadAgain);
        }
    }
    if (hooks.beforeCommit)
        hooks.beforeCommit();
    run.commit();
    return result;
}

} // namespace vtr::transfer
