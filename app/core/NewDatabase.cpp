/*
 * Builds a complete shop database from the layout lists: tables, lookup indexes and the rows a
 * shop starts with. CreateNewShopDatabase chooses between a server database, which it fills only
 * while that has no tables, and a file, which it builds under a temporary name and renames when
 * finished. Both go through fillNewShopDatabase, whose single transaction keeps a half-filled
 * layout from being committed. The command wrapper turns the result into console text and an exit
 * code, and describeSchema lists a database's columns as text that can be compared.
 */
#include "app/core/NewDatabase.h"

#include "app/core/DatabaseLocation.h"
#include "app/core/PinHash.h"

#include "platform/base/AppError.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>

namespace vtr::core {

using vtr::db::Database;
using vtr::db::Field;
using vtr::db::FieldType;

// Translates one column of the layout into an engine field. The cast of the type relies on
// ColumnType and FieldType using the same numeric values, so a change to one enum must be made in
// the other. Only text columns pass on their size; the rest get 0.
vtr::db::Field fieldFor(const ColumnSpec &column, const QDate &today)
{
    Field f = vtr::db::TableDef::createField(column.name, static_cast<FieldType>(column.type),
                                             column.type == ColumnType::Text ? column.size : 0);
    if (column.autoNumber)
        f.setAttributes(vtr::db::FieldAttribute::AutoIncrement);
    switch (column.defaultKind) {
    case DefaultKind::None:
    case DefaultKind::EmptyText: // the engine reads an empty default as none
        break;
    case DefaultKind::Zero:
        // A Yes/No column gets a real false instead of the number 0, so that the default has the
        // column's own type.
        f.setDefaultValue(column.type == ColumnType::Boolean ? QVariant(false) : QVariant(0));
        break;
    case DefaultKind::Text:
        f.setDefaultValue(column.defaultText);
        break;
    case DefaultKind::Date:
        f.setDefaultValue(QStringLiteral("Date()"));
        break;
    case DefaultKind::Time:
        f.setDefaultValue(QStringLiteral("Time()"));
        break;
    case DefaultKind::FixedDate:
        // Puts the given day itself into the definition, unlike the Date case above, which stores
        // the text "Date()".
        f.setDefaultValue(today);
        break;
    }
    if (column.allowZeroLength())
        f.setAllowZeroLength(true);
    return f;
}

// Fields are appended in the order of the layout, and the definition goes to the database only
// once it has them all.
void createTable(Database &db, const TableSpec &table, const QDate &today)
{
    vtr::db::TableDef def = db.createTableDef(table.name);
    for (const ColumnSpec &c : table.columns)
        def.appendField(fieldFor(c, today));
    db.appendTableDef(def);
}

// Can be run repeatedly and on databases with an incomplete layout: an index that exists is kept,
// and one whose table or columns are absent is skipped, since creating it would raise an error
// under FailOnError.
void ensureLookupIndexes(Database &db)
{
    for (const IndexSpec &ix : lookupIndexes()) {
        if (!db.hasTable(ix.table))
            continue;
        const vtr::db::TableDef def = db.tableDef(ix.table);
        if (!std::all_of(ix.columns.begin(), ix.columns.end(),
                         [&](const QString &c) { return def.hasField(c); }))
            continue;
        // Names come from the layout list, never from input.
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                       .arg(ix.name, ix.table, ix.columns.join(QStringLiteral(", "))),
                   vtr::db::ExecuteMode::FailOnError);
    }
}

namespace {

// One delivered row of the Colors table. The name also decides which row is active, by an exact
// comparison with activeScheme below, so renaming a scheme means changing both places.
struct Scheme {
    const char *name;
    quint32 bc, fc, pbc, tbc;
};

// The colour schemes of the utility library, as BC background, FC title
// text, PBC panel background and TBC title background.
constexpr Scheme schemes[] = {
    {"Blau", 0xD5BCB2, 0xFFFFFF, 0xFFF3EF, 0xAB5F4C},
    {"Oliv", 0xA8D6C9, 0xFFFFFF, 0xECF6F6, 0x498878},
    {"Silber", 0xD2C6C2, 0xFFFFFF, 0xF5F1F0, 0x917777},
    {"Rot", 0x6171A6, 0xE8E8E8, 0xECF6F6, 0x000380},
    {"Smaragd", 0xA79F85, 0xF2F2F2, 0xFFF3EF, 0x7F7D17},
    {"Cappucino", 0x589CBF, 0xEFEFFF, 0xECF6F6, 0x0A5370},
};
// The active one: the colours start-up uses when no scheme is active.
constexpr const char *activeScheme = "Silber";

// Together with the next constant this gives 5 * 20 = 100 ShortCut rows, with pages numbered 0 to
// 4 and keys 0 to 19.
constexpr int quickKeyPages = 5;
constexpr int quickKeysPerPage = 20;

// The switch has no default branch, so a compiler can warn when FieldType gains a value that is
// not named here; such a value would come out as "?".
const char *typeName(FieldType t)
{
    switch (t) {
    case FieldType::Boolean: return "YesNo";
    case FieldType::Byte: return "Byte";
    case FieldType::Integer: return "Integer";
    case FieldType::Long: return "Long";
    case FieldType::Currency: return "Currency";
    case FieldType::Single: return "Single";
    case FieldType::Double: return "Double";
    case FieldType::Date: return "DateTime";
    case FieldType::Text: return "Text";
    case FieldType::Memo: return "Memo";
    }
    return "?";
}

// Text is put in quotes so that the text "0" differs from the number 0, and the text "-" from the
// bare dash that means no default. True is written as -1.
QString defaultText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("-");
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    if (v.typeId() == QMetaType::QString)
        return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    return v.toString();
}

// The second file drops only the last suffix of the name: for "shop.db.new" it is "shop.db.ldb" in
// the same folder. A file that does not exist is no error, as the results of remove() are ignored.
void removeDatabaseFiles(const QString &path)
{
    QFile::remove(path);
    QFileInfo info(path);
    QFile::remove(info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ldb"));
}

} // namespace

// Draws from 0 to 999999 with the operating system's generator and pads to six digits, so 42
// becomes "000042". The PIN has to stay a text, or its leading zeros are lost.
QString RandomPin()
{
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

// Adds rows without looking for existing ones, so it belongs on freshly made, empty tables. The
// tables must exist before the call.
void insertDeliveredRows(Database &db, const QString &administratorPin)
{
    vtr::db::Transaction tx(db);
    for (int page = 0; page < quickKeyPages; ++page) {
        // The stored number counts from 0 but the visible name from 1: page 0 is "Gruppe 1", page
        // 4 is "Gruppe 5".
        db.executeBatched(QStringLiteral("INSERT INTO ShortCutGroup (GroupNumber, GroupName) VALUES (?, ?)"),
                          {page, QStringLiteral("Gruppe %1").arg(page + 1)});
        // Every key gets its row at once, with empty texts. QString("") is empty but not null,
        // unlike QString(), so an empty text is bound and not Null.
        for (int key = 0; key < quickKeysPerPage; ++key)
            db.executeBatched(QStringLiteral("INSERT INTO ShortCut (GroupNumber, [Number], Name, ArtikelNummer) "
                                             "VALUES (?, ?, ?, ?)"),
                              {page, key, QString(""), QString("")});
    }
    for (const Scheme &s : schemes)
        db.executeBatched(QStringLiteral("INSERT INTO Colors (Name, BC, FC, PBC, TBC, Aktiv) VALUES (?, ?, ?, ?, ?, ?)"),
                          {QString::fromUtf8(s.name), qint64(s.bc), qint64(s.fc), qint64(s.pbc), qint64(s.tbc),
                           qstrcmp(s.name, activeScheme) == 0});
    // The first login: not locked and with every listed right set. Only the hash of the PIN goes
    // into the row, so the plain PIN must reach the user through the caller's result.
    db.execute(QStringLiteral(
                   "INSERT INTO Personal (Name, Vorname, Strasse, PLZ, Ort, Telefon, Mobil, EMail, PIN, Gesperrt, "
                   "R_Artikel, R_Kunden, R_Personal, R_Berichte, R_Rabatt, R_Setup, R_KassenAbschluss, "
                   "R_RechnungEdit, R_SystemExit) "
                   "VALUES (?, ?, '', '', '', '', '', '', ?, False, True, True, True, True, True, True, True, "
                   "True, True)"),
               {QString::fromUtf8(AdministratorName), QString(""), HashPin(administratorPin)},
               vtr::db::ExecuteMode::FailOnError);
    tx.commit();
}

QStringList describeSchema(const Database &db)
{
    QStringList lines;
    QStringList tables = db.tableNames();
    // Sorted so that the output does not depend on the order in which the engine lists its tables;
    // the fields keep the order of the definition.
    std::sort(tables.begin(), tables.end());
    for (const QString &table : tables) {
        for (const Field &f : db.tableDef(table).fields()) {
            // An AutoNumber column of type Long without a default gives
            // "Table|Field|Long|0|-|0|1": size, default, empty text allowed, AutoNumber.
            lines << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                         .arg(table, f.name(), QString::fromLatin1(typeName(f.type())))
                         .arg(f.type() == FieldType::Text ? f.size() : 0)
                         .arg(defaultText(f.defaultValue()))
                         .arg(f.allowZeroLength() ? 1 : 0)
                         .arg(f.isAutoIncrement() ? 1 : 0);
        }
    }
    return lines;
}

namespace {

// The tables of the current layout, the lookup indexes and the delivered
// rows, in one transaction.
void fillNewShopDatabase(Database &db, const QDate &today, const QString &pin)
{
    vtr::db::Transaction tx(db);
    for (const TableSpec &table : currentSchema())
        createTable(db, table, today);
    // Has to follow the tables: ensureLookupIndexes silently skips a table that is not there, so
    // an earlier call would leave the database without its indexes.
    ensureLookupIndexes(db);
    insertDeliveredRows(db, pin);
    tx.commit();
}

} // namespace

NewShopDatabaseResult CreateNewShopDatabase(const QString &path, const QString &password,
                                            const NewShopDatabaseOptions &options)
{
    NewShopDatabaseResult result;
    const QDate today = options.today.isValid() ? options.today : QDate::currentDate();
    const QString pin = options.administratorPin.isEmpty() ? RandomPin() : options.administratorPin;
    if (IsServerLocation(path)) {
        // The server's administrator makes the database; the program fills
        // it, all in one transaction, unless it holds tables already.
        Database db = Database::open(path, vtr::db::OpenOptions{true, false, password});
        // A single existing table is enough to leave the server database untouched; the result
        // then goes back without created being set.
        if (!db.tableNames().isEmpty())
            return result;
        fillNewShopDatabase(db, today, pin);
        result.created = true;
        result.administratorPin = pin;
        return result;
    }
    // An existing file is never rebuilt. It is opened once with the given password and closed
    // again, so that an error in opening reaches the caller instead of passing as success.
    if (QFileInfo::exists(path)) {
        Database existing = Database::open(path, vtr::db::OpenOptions{false, true, password});
        existing.close();
        return result;
    }

    // Built next to its final place, "shop.db" as "shop.db.new", so the real name appears only on
    // a finished database. Remains of an interrupted run are removed first, as they would be in
    // the way of create().
    const QString temp = path + QStringLiteral(".new");
    removeDatabaseFiles(temp);
    try {
        Database db = Database::create(temp, password);
        fillNewShopDatabase(db, today, pin);
        // Closed before the rename, so that the file is no longer in use when it gets its final
        // name.
        db.close();
        // QFile::rename does not overwrite, so a database that appeared under this name in the
        // meantime is kept and the call fails here.
        if (!QFile::rename(temp, path))
            throw vtr::AppError(vtr::err::PermissionDenied, QStringLiteral("CreateNewShopDatabase"),
                                QStringLiteral("Die Datenbank konnte nicht angelegt werden: ") + path);
    } catch (...) {
        // The local db has already been destroyed when the handler runs, so its file can be
        // deleted before the error goes on to the caller.
        removeDatabaseFiles(temp);
        throw;
    }
    // The database has its new name by now; this clears a companion file left under the temporary
    // one.
    removeDatabaseFiles(temp);
    result.created = true;
    result.administratorPin = pin;
    return result;
}

// Returns 0 for success and 1 for an AppError; other exceptions pass through. A database that was
// there already also gives 0, but prints nothing.
int CreateNewShopDatabaseCommand(const QString &path, const QString &password, QTextStream &out,
                                 QTextStream &err)
{
    try {
        // Only a file needs a folder; a server address must not be taken for a path here.
        if (!IsServerLocation(path))
            QDir().mkpath(QFileInfo(path).absolutePath());
        const NewShopDatabaseResult r = CreateNewShopDatabase(path, password);
        if (r.created) {
            out << "Neue Datenbank angelegt: " << ShownLocation(path) << '\n'
                << "Anmeldung als \"" << AdministratorName << "\" mit der PIN " << r.administratorPin << '\n';
        }
        out.flush();
        return 0;
    } catch (const vtr::AppError &e) {
        err << "Die Datenbank " << ShownLocation(path) << " konnte nicht angelegt werden (" << e.number() << "): "
            << e.description() << '\n';
        err.flush();
        return 1;
    }
}

} // namespace vtr::core
