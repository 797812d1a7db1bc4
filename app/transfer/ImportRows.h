#pragma once
// The rows of the imports, their row writers (the delimited imports', the
// fixed-column and the BNN import's) and the one Finish run they share.
// Each writer turns one row's texts into a row of its table; it throws
// AppError when the row cannot be written, and the run then rolls that row
// back whole and counts it. Keys are looked up by one indexed query with the
// key bound, inside the run's transaction, so rows written earlier in the
// same run are found.
#include "app/articles/ArtikelStore.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace vtr::transfer {

// ---- The rows of an import -------------------------------------------------

// The rows an import has read or built, as its wizard's lists show them:
// the column captions and every row with one text per caption. The lists
// only show a table; the Finish run and the error list take their values
// from it.
struct ImportTable {
    QStringList captions;
    std::vector<QStringList> rows;
};

// Where a mapped import takes one field of its result rows from: the
// preview column `column`, or with -1 the text `fallback` (the field's
// default, trimmed).
struct FieldSource {
    int column = -1;
    QString fallback;
};
// The result rows of a mapped import: for every preview row one cell per
// source, in the order of `sources`; a column the row does not have gives
// the empty text.
std::vector<QStringList> MapImportRows(const std::vector<QStringList> &preview, const std::vector<FieldSource> &sources);

// A text cell for a column of `width` characters, as it is. A longer value
// fails its row (AppError 3163 naming `column`) instead of being stored cut:
// the cut value would be another one (a postcode "D-12345" as "D-123").
QString ImportText(const QString &cell, int width, const QString &column);

// ---- Articles -------------------------------------------------------------

// The suppliers an import offers to link its articles to, each with its
// `LieferantID` and `Name_1`: in the table's stored order, or by name.
// `supplier` is called for each in turn, so a failure of the reading
// (AppError) leaves the ones handed over so far.
enum class SupplierOrder { Stored, ByName };
void ReadImportSuppliers(vtr::db::Database &db, SupplierOrder order,
                         const std::function<void(int id, const QString &name)> &supplier);

// The row id of the first article with this number, or -1.
qint64 FindArticleRow(vtr::db::Database &db, const QString &nummer);
// The row id of the first link of this article to this supplier, or -1.
// Looked up by the article number alone (one supplier usually has most of
// the links, so its number is no way in).
qint64 FindSupplierLink(vtr::db::Database &db, const QString &nummer, int supplierId);

// Inserts the first link of this article to this supplier or updates it
// with the order number and purchase price (the import writers' last write).
void WriteSupplierLink(vtr::db::Database &db, const QString &nummer, int supplierId, const QString &bestellNummer,
                       double ek);

// What one import row writes into its article: the columns and their
// values (in the order given), and for the supplier link its order number
// and purchase price.
struct ArticleRowWrite {
    std::vector<const char *> columns;
    QVariantList values;
    QString bestellNummer;
    double ek = 0.0;
    ArticleRowWrite()
    {
        columns.reserve(24);
        values.reserve(24);
    }
    // `column` is one of the article writer's columns (ArtikelRowColumns).
    void set(const char *column, const QVariant &value)
    {
        columns.push_back(ArtikelRowColumn(column));
        values << value;
    }
};

// The one "insert or update an article with its supplier link" of every
// article import. Looks up the first article with `nummer`, then asks
// `prepare(isNew)` what to write: the columns of a new article, or those of
// the found one to update (its row id is bound last). `prepare` checks and
// converts every cell the write needs, so a row it refuses (AppError) has
// written nothing. Then inserts or updates the article and, with a supplier
// (`supplierId` > 0), inserts or updates that supplier's link
// (WriteSupplierLink). Every write goes through ImportWrite.
void WriteArticleWithLink(vtr::db::Database &db, const QString &nummer, int supplierId,
                          const std::function<ArticleRowWrite(bool isNew)> &prepare);

// The 16 fields of an article row, in the order of the mapped import's
// result list.
enum class ArticleField {
    Nummer, Name, LangText, WarenGruppe, Menge, Einheit, SteuerSatz, EKPreis,
    VKPreis, VKPreis2, VKPreis3, SollBestand, IstBestand, BestellNummer, Zusatz1, Zusatz2,
    // Read only by the import of the system's own files, which takes the
    // flags of a new article and its free field from the file.
    Aktiv, LagerAktiv, Rabatt, PreisAngabe, VolumenAngabe, SNAngabe, FreiFeld,
};
inline constexpr int ArticleFieldCount = 16; // the fields of the mapped import

// Where the article writer takes a row's cells from: by position in the
// mapped import, by header name in the import of the system's own files.
using ArticleCells = std::function<QString(ArticleField field)>;
// The cells of a result row (16 texts in field order).
ArticleCells articleCellsOf(const QStringList &row);

// The column of each article field in an own-format file: the first
// caption of the field's name, as the article export writes them (letter
// case counts; -1 for none), found once for a run.
using OwnFormatColumns = std::array<int, size_t(ArticleField::FreiFeld) + 1>;
OwnFormatColumns FindOwnFormatColumns(const QStringList &captions);
// An own-format row's cells by those columns (empty where there is none).
// The row must outlive the cells.
ArticleCells OwnFormatCells(const OwnFormatColumns &columns, const QStringList &row);

// The wizard's switches, read once for a whole run.
struct ArticleImportSwitches {
    int supplierId = 0;   // LieferantID of the chosen supplier, 0 for none
    bool ekNetto = false; // purchase prices are net
    bool vkNetto = false; // sale prices are net
    bool vkUpdate = true, vk2Update = true, vk3Update = true;
    bool sollBestandUpdate = false, istBestandUpdate = false;
    // The flags of a new article.
    bool aktiv = true, lagerAktiv = true, rabatt = false, preisAngabe = false,
         volumenAngabe = false, snAngabe = false;
    // The flags and the free field of a new article come from its cells
    // (a number not 0 is yes, 0 is no, anything else fails the row), and the
    // link's order number from the BestellNummer cell.
    bool fromOwnFormat = false;
};

// Inserts the article or updates the first one with its number, then, with
// a supplier chosen, inserts or updates that supplier's link. A number that
// is empty after trimming blanks fails with 3315, one longer than 30
// characters with 3163; a cell that is no number where one is needed with 13.
void ImportArticleRow(vtr::db::Database &db, const ArticleCells &cells, const ArticleImportSwitches &switches);

// The switches of the fixed-column import, read once for a run.
struct BuschImportSwitches {
    int supplierId = 0;
    bool ekNetto = false, vkNetto = false;
    bool vkUpdate = true, vk2Update = false, vk3Update = false;
};

// Writes one row of the fixed-column import (its ten preview cells): the
// article number from cell 1, the order number from cell 0, all three sale
// prices from cell 8, the discount flag from cell 9 ("Ja"); a new article
// gets the import's constants, an existing one only the file's fields.
void ImportBuschRow(vtr::db::Database &db, const QStringList &cells, const BuschImportSwitches &switches);
// The article number a fixed-column row is written under (cell 1).
QString BuschRowNumber(const QStringList &cells);

// Writes one row of the BNN import (its nine list cells, as ReadBnnFile
// gives them) for the chosen supplier: a new article with the import's
// constants, or the existing one's name, long text, group, unit, rate and
// prices; then the supplier's link. Throws AppError when it cannot, 3163
// for a number, unit or order number longer than its column.
void WriteBnnArticle(vtr::db::Database &db, const QStringList &row, int supplierId);
// The article number a BNN row is written under (cell 0).
QString BnnRowNumber(const QStringList &row);

// ---- Customers and suppliers ---------------------------------------------

// Adds the customer or edits the first one whose number matches (letter case
// ignored). `row` holds the 16 customer fields in the import's order.
// `Gesperrt` and `EKPreis` are never written. A discount outside 0..100 or a
// price group outside 0..2 fails the row (3317).
void ImportCustomerRow(vtr::db::Database &db, const QStringList &row);

enum class RowOutcome { Written, Skipped };
// Adds the supplier unless one with that number exists (letter case
// ignored), which is left as it is (Skipped). `row` holds the 11 fields.
RowOutcome ImportSupplierRow(vtr::db::Database &db, const QStringList &row);

// ---- The Finish run --------------------------------------------------------

struct ImportRunResult {
    int rows = 0;   // rows handled, the failed ones included
    int failed = 0; // rows that could not be written
};

struct ImportRunHooks {
    // The status: called at most every 50 ms and after the last row, with
    // the number of the row being written and the total.
    std::function<void(int row, int total)> progress;
    // A row that failed and was rolled back (0-based index), and why.
    std::function<void(int index, const vtr::AppError &why)> failed;
    // After the last row, before the commit: what must stand for the rows
    // to count (the import error list is closed here, so a list that cannot
    // be written rolls the run back).
    std::function<void()> beforeCommit;
};

// Writes rows 0 .. total-1 through `writeRow` in one transaction. A row
// writer checks and converts all its cells before its first write, and each
// write is one statement that the database undoes alone when it fails, so a
// row that throws AppError before or in its first write has left nothing: it
// is counted, reported and the run goes on, without a savepoint per row. A
// writer whose row could still fail after a write guards those writes with
// an ImportRowGuard (a savepoint), which takes them back on a failure. A row
// that fails after an unguarded write (something no check could foresee)
// fails the run. Anything else that fails (a hook, `beforeCommit`, the
// commit) rolls the whole run back and propagates, so a failed run leaves
// the tables as they were.
//
// With `keys` of an article import, a server gets the rows in blocks: the
// keys of a block's rows are read in one query per table before it, its
// writes go in batches (Database::executeBatched) under a savepoint, and a
// row the checks refuse is counted and reported once the block stands. A
// block ends before a row naming a number the block holds already, so that
// each row sees the rows before it; rows whose numbers or stored matches
// are other than printable ASCII (where the server's comparison is more
// than letter case) are written alone. A block whose batched writes fail is
// undone and written again row by row as above, so a failing row gives the
// counts, errors and error list of a row-by-row run.
struct ImportKeys {
    // The article number row `index` looks up, its cell as it is.
    std::function<QString(int index)> articleNumber;
    // The supplier whose links the rows write, 0 for none.
    int supplierId = 0;
};
ImportRunResult RunImport(vtr::db::Database &db, int total, const std::function<RowOutcome(int index)> &writeRow,
                          const ImportRunHooks &hooks = {}, const ImportKeys &keys = {});

// One write of an import row (FailOnError): every row writer writes
// through it, so that the run knows whether a failing row had written
// anything outside a guard.
void ImportWrite(vtr::db::Database &db, const QString &sql, const QVariantList &params);

// A savepoint over the writes of one row after which the row can still
// fail: a row that throws before `commit()` is taken back whole.
class ImportRowGuard {
public:
    explicit ImportRowGuard(vtr::db::Database &db);
    ~ImportRowGuard();
    ImportRowGuard(const ImportRowGuard &) = delete;
    ImportRowGuard &operator=(const ImportRowGuard &) = delete;
    void commit() { m_scope.commit(); }

private:
    vtr::db::Transaction m_scope;
};

// The last page's texts after a run: the closing description with the
// counts, and the description of a run that failed.
QString ImportClosingText(int rows, int failed);
QString ImportFailureText(const vtr::AppError &e);

// Test seams: `beforeLink` runs in the article writers between the article
// and its supplier link (a failure point after a write: while it is set the
// writer guards the row); `afterRow` runs in the Finish run after each row.
// Both may throw.
// While either is set a server writes every row alone. `blockRows` sets the
// rows of a server's block (0: the usual; 1: every row alone);
// `blocksWritten` counts the blocks that stood.
struct ImportFaults {
    std::function<void()> beforeLink;
    std::function<void(int index)> afterRow;
    int blockRows = 0;
    int blocksWritten = 0;
};
ImportFaults &importFaults();

} // namespace vtr::transfer
