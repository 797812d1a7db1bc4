#pragma once
#include <QString>

namespace vtr::db {

// Column types with the engine's type codes, so that code comparing a
// field's `type()` with a number (5 = Currency, 10 = Text) keeps working.
enum class FieldType : int {
    Boolean = 1,  // Yes/No, stored -1 / 0
    Byte = 2,     // 0..255
    Integer = 3,  // 16-bit signed
    Long = 4,     // 32-bit signed; with FieldAttribute::AutoIncrement an AutoNumber
    Currency = 5, // fixed point, four decimals (stored REAL rounded to four places)
    Single = 6,
    Double = 7,
    Date = 8,     // Date/Time: 'YYYY-MM-DD', 'HH:MM:SS' or 'YYYY-MM-DD HH:MM:SS'
    Text = 10,    // at most size() characters
    Memo = 12,    // long text
};

// Field attribute bits (`Field::attributes()`).
namespace FieldAttribute {
inline constexpr int AutoIncrement = 16;
}

// Recordset kinds with the engine's codes.
enum class RecordsetType : int {
    Table = 1,    // a whole table, updatable
    Dynaset = 2,  // a query over one table, updatable
    Snapshot = 4, // any query, read-only
};

// State of the current record's edit buffer.
enum class EditMode : int {
    None = 0,
    InProgress = 1, // after Edit
    Add = 2,        // after AddNew
};

// How Execute treats rows that break a rule (too long, zero length, ...).
enum class ExecuteMode {
    // The engine's default: rows that break a rule are skipped, the others
    // are written, no error is raised. Bad SQL still raises 3061/3075.
    SkipFailingRows,
    // Any failure raises and undoes the whole statement.
    FailOnError,
};

// Jet numbers this layer raises besides those in platform/base/AppError.h.
namespace dberr {
inline constexpr int ObjectReadOnly = 3027;         // write through a snapshot / read-only database
inline constexpr int UpdateWithoutEdit = 3020;      // Update/CancelUpdate without AddNew or Edit
inline constexpr int RecordDeleted = 3167;
inline constexpr int ItemNotFound = 3265;           // unknown table or field
inline constexpr int ObjectExists = 3010;           // table already exists
inline constexpr int FieldExists = 3191;            // field defined more than once
inline constexpr int ZeroLengthNotAllowed = 3315;   // "" into a field without AllowZeroLength
inline constexpr int DatabaseExists = 3204;         // create/compact onto an existing file
inline constexpr int NotExclusive = 3621;           // password change on a shared open
inline constexpr int InvalidOperation = 3219;
inline constexpr int TypeConversion = 3464;         // data type mismatch in criteria expression
inline constexpr int NoTransaction = 3034;          // commit/rollback without BeginTrans
inline constexpr int Locked = 3260;                 // still busy after the busy timeout
inline constexpr int NoFieldDefined = 3264;         // a table without fields, a field without name
inline constexpr int FieldNotUpdatable = 3164;      // AutoNumber or computed column
inline constexpr int DataConversion = 3421;         // a text that is no number for a number field
inline constexpr int ObjectInvalid = 3420;          // database or recordset closed
inline constexpr int TableNotFound = 3078;
inline constexpr int CannotExecuteSelect = 3065;
inline constexpr int TextAfterStatement = 3142;     // more than one statement
inline constexpr int DiskError = 3043;
inline constexpr int UnrecognizedFormat = 3343;
inline constexpr int ValueRequired = 3314;
inline constexpr int ValidationRule = 3317;
inline constexpr int EngineError = 3146;
inline constexpr int DivisionByZero = 11;           // \ or Mod by 0
inline constexpr int QueryTimeout = 3234;           // a query-only connection's statement ran past its time-out
inline constexpr int TransactionLost = 3246;        // a write or commit after the engine ended the transaction
inline constexpr int NoReadPermission = 3112;       // a report asking for a column it may not read
} // namespace dberr

} // namespace vtr::db
