#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// The shop database's layout as data: every table, column, type, size and
// default, and where each item comes from. The current layout (what a new
// database gets, and what an upgraded one ends up with) and the older,
// delivered layout are both derived from the one list in Schema.cpp, so the
// two can never drift apart.
// The payment kind (`Rechnung.ZahlArt`) of a return receipt: a payout for
// goods taken back.
inline constexpr const char *ZahlArtRueckgabe = "RUECKGABE";

namespace vtr::core {

// Column types, numbered as the engine's type codes.
enum class ColumnType {
    Boolean = 1,  // Yes/No, -1 true and 0 false
    Integer = 3,  // 16-bit signed
    Long = 4,     // 32-bit signed
    Currency = 5, // four decimal places
    Double = 7,
    DateTime = 8,
    Text = 10,    // at most `size` characters
    Memo = 12,
};

// A column's default as the layout states it.
enum class DefaultKind {
    None,      // no default
    EmptyText, // the empty text; to the engine the same as no default (see Schema.cpp)
    Zero,      // the number 0 (False for Yes/No)
    Text,      // a fixed text (`defaultText`)
    Date,      // "Date()": the date of the insert
    Time,      // "Time()": the time of day of the insert
    FixedDate, // the date of the day the table was made, a plain value
};

enum class Origin {
    Delivered, // part of every database; never created by the program
    Created,   // the table is created by the upgrade (step `step`)
    Added,     // the column is added to an existing table by the upgrade (step `step`)
    Legacy,    // only in the older layout; the upgrade removes it (step `step`)
};

struct ColumnSpec {
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0;                // Text only: the greatest number of characters
    bool autoNumber = false;     // Long with the engine's auto-increment
    DefaultKind defaultKind = DefaultKind::None;
    QString defaultText;         // DefaultKind::Text
    Origin origin = Origin::Delivered;
    int step = 0;                // Created/Added/Legacy: the upgrade step
    // The definition before the upgrade widened or retyped the column
    // (`widenedStep` 0: never changed).
    int widenedStep = 0;
    ColumnType earlierType = ColumnType::Text;
    int earlierSize = 0;
    DefaultKind earlierDefault = DefaultKind::None;
    // The column's name in the older layout, when the upgrade renamed it.
    QString legacyName;

    bool allowZeroLength() const { return type == ColumnType::Text || type == ColumnType::Memo; }
    bool isWidened() const { return widenedStep != 0; }
};

struct TableSpec {
    QString name;
    Origin origin = Origin::Delivered; // Delivered or Created
    int step = 0;                      // Created: the upgrade step that creates it
    std::vector<ColumnSpec> columns;

    const ColumnSpec *column(const QString &name) const;
};

// The current layout: every table in the order the upgrade makes them
// (delivered tables first, then created ones by step), each table's columns
// in their stored order (delivered or created columns first, then the added
// ones by step, as appending them gives).
const std::vector<TableSpec> &currentSchema();
const TableSpec *currentTable(const QString &name);

// The older, delivered layout: only the delivered tables, without the added
// columns, widened columns in their earlier definition, and the article
// table still with its one supplier (`LieferantID`, `BestellNummer`).
struct DeliveredLayoutOptions {
    bool supplierColumns = true; // Artikel keeps LieferantID/BestellNummer (else FreiFeld)
    bool queryTable = false;     // the legacy table `Abfragen` (Name, SQLCode)
};
std::vector<TableSpec> deliveredSchema(const DeliveredLayoutOptions &options = {});

// The columns a create step of the upgrade gives a created table, in order,
// each with its definition at creation (before later widenings). Empty for
// a delivered or unknown table.
std::vector<ColumnSpec> creationList(const QString &table);

// An ordinary (non-unique) lookup index.
struct IndexSpec {
    QString name;
    QString table;
    QStringList columns;
};
const std::vector<IndexSpec> &lookupIndexes();

} // namespace vtr::core
