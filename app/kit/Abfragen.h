#pragma once
#include "app/core/Helpers.h"
#include "app/core/GlobalData.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace vtr::db {
class Database;
class Recordset;
}

// Query report files: each saved report is a plain text file "<name>.sql" in
// the data folder that holds one SELECT statement in the Windows-1252 code
// page, followed by one CR LF. The file name with its extension is the
// report's name. Nothing here shows a message; failures are AppErrors with
// the run-time's file numbers (53 file not found, 58 file exists, 52 bad file
// name, 75 path or file access error).

// The name and content of a new query.
inline constexpr char NeueAbfrageName[] = "Neue Abfrage.sql";
inline constexpr char NeueAbfrageText[] = "SELECT * FROM";

// The ordinary, visible files of `folder` whose name matches "*.sql" (letter
// case ignored, as the Windows file list matched), in alphabetical order.
// A missing folder raises 76 (path not found).
QStringList ListAbfrageFiles(const QString &folder);

// The whole content of a query file, decoded from Windows-1252. 53 when the
// file does not exist.
QString ReadAbfrageFile(const QString &path);
// Replaces the file's content with `text` and CR LF (Windows-1252). The new
// content replaces the old in one step, so a failed write leaves the old file.
void WriteAbfrageFile(const QString &path, const QString &text);

// Creates "Neue Abfrage.sql" in `folder` with its starting text. False (and
// nothing written) when the file exists already.
bool CreateNeueAbfrage(const QString &folder);

// The file name a label edit gives: `label` with ".sql" appended unless its
// last four characters are exactly ".sql".
QString AbfrageFileName(const QString &label);
// Renames `oldName` to `newName` inside `folder`. False when a file of the new
// name exists (nothing is touched); 52 for a name that would leave the folder
// or is empty; 53 when the old file is gone; 75 when the rename fails.
bool RenameAbfrageFile(const QString &folder, const QString &oldName, const QString &newName);

// Whether a query text may run as a report: only a select query, its first
// six characters "SELECT" in any letter case (blanks before it count).
bool IstAuswahlAbfrage(const QString &text);

// A statement ready to run: the query's text with its placeholders filled
// and the values the user typed as bound parameters.
struct AbfrageStatement {
    QString sql;
    QVariantList params;
};

// The placeholders of a query text, matched exactly ("#" and letter case).
inline constexpr char PlaceholderDatum[] = "#DLG_Date#";
inline constexpr char PlaceholderBetween[] = "#DLG_Between#";
inline constexpr char PlaceholderWert[] = "#DLG_Wert#";

// Asks one placeholder's answer in a mode of the parameter dialog (0 a
// value, 1 a date, 2 a date range); no value when the user cancelled.
using AskPlaceholder = std::function<std::optional<BerichteDialogRecordType>(int modus)>;

// Fills the placeholders in three passes (every date, then every date range,
// then every value), each occurrence asking its own answer, leftmost first.
// A date becomes the dialog's date literal "#mm/dd/yyyy#" and a range
// "BETWEEN #..# AND #..#" (texts the dialog builds from its pickers). A value
// the user typed never becomes SQL text: it is bound as a parameter. Inside a
// quoted literal ('...' or "...") the literal is split around it and joined
// again with "&" ('%#DLG_Wert#%' becomes ('%' & ? & '%')), so the value
// counts as text; outside a literal a plain number is bound as a number, a
// value in quotes as the text between them, anything else as text.
// No value when an answer was cancelled: nothing is to run.
std::optional<AbfrageStatement> FillPlaceholders(const QString &text, const AskPlaceholder &ask);

// How a typed value outside a literal is bound (see above).
QVariant WertParameter(const QString &wert);

// How long a report's statement may run before it is stopped (3234): below
// the busy timeout of the tills (30 s), so that a till whose sale waits for
// a long report on the file never gets the busy prompt because of it.
inline constexpr int AbfrageTimeoutMs = 20000;

// Runs a report's statement on `db` (the local or a branch database) as a
// report: on a connection of its own that only reads (see
// Database::openQueryConnection: a statement that would change anything is
// refused with 3027, one that runs past `timeoutMs` is stopped with 3234),
// in one read-only transaction that ends once every row is read. The rows
// stay readable (and the connection open) until the recordset is closed.
vtr::db::Recordset RunAbfrageStatement(const vtr::db::Database &db, const AbfrageStatement &statement,
                                       int timeoutMs = AbfrageTimeoutMs);

// A report's rows as read: the field names in select order, as the query
// gives them, and each row's values in that order (Null as a null QVariant,
// types as Recordset.h lists them).
struct AbfrageErgebnis {
    QStringList Felder;
    std::vector<QVariantList> Zeilen;
};
// Runs the statement as RunAbfrageStatement does and reads every row; the
// report's connection is closed when it returns.
AbfrageErgebnis LeseAbfrageErgebnis(const vtr::db::Database &db, const AbfrageStatement &statement,
                                    int timeoutMs = AbfrageTimeoutMs);

// The description the report window shows under an error's number: what a
// report's own connection refuses in German (the time-out `timeoutMs`
// reached, 3234; a statement that would change the database, 3027), every
// other error's description as it is.
QString AbfrageFehlerText(int number, const QString &description, int timeoutMs = AbfrageTimeoutMs);
