/*
 * Copies every table of one database into another, checks the copy against its source and keeps it
 * only when the two agree. MoveCommand checks both places, opens the databases and hands them to
 * CopyAndCompare, which runs CopyDatabase and then CompareDatabases inside one transaction on the
 * target. The copy returns the next AutoNumbers it read from the source, and the comparison uses
 * that same map, so both steps rest on one reading. Rows are compared as texts, since two backends
 * may hand over the same value in different types. Failures arrive in MoveCommand as AppError and
 * leave it as German text and an exit code.
 */
#include "tools/dbmove/DatabaseMove.h"

#include "app/core/KeyStore.h"
#include "app/core/NewDatabase.h"
#include "platform/base/AppError.h"
#include "platform/db/ServerEncoding.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTime>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace vtr::dbmove {

using vtr::db::Database;
using vtr::db::Field;
using vtr::db::FieldType;
using vtr::db::Recordset;
using vtr::db::RecordsetType;

namespace {

const QString Source = QStringLiteral("dbmove");

// Names come from the source's own catalogue, never from input; brackets
// keep names with blanks or reserved words whole.
QString bracket(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Gives the first AutoNumber field, or null when the table has none. The pointer leads into the
// caller's own list, so that list must stay alive and unchanged; CopyDatabase also relies on this
// when it works out the column index from the pointer.
const Field *autoNumberField(const QList<Field> &fields)
{
    for (const Field &f : fields)
        if (f.isAutoIncrement())
            return &f;
    return nullptr;
}

// A value for a Required column of the placeholder row that carries an
// AutoNumber forward.
QVariant placeholderValue(FieldType type)
{
    // The row is deleted right after it is written, so a value only has to get past the column's
    // checks. Text gets "-" and not an empty string, which a column without AllowZeroLength would
    // refuse.
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: return QStringLiteral("-");
    case FieldType::Date: return QDate(2000, 1, 1);
    case FieldType::Boolean: return false;
    default: return 0;
    }
}

// Makes the target's AutoNumber give `next` as the following number: a row
// with the number before it is written and deleted again (an AutoNumber
// never gives a number below one written into it).
void continueAutoNumber(Database &target, const QString &table, const QList<Field> &fields, const Field &counter,
                        qint64 next, qint64 highestCopied)
{
    // With next = 58 and 57 as the highest copied number nothing is needed. With 40 as the
    // highest, because later rows were deleted in the source, a row numbered 57 has to be written.
    // An empty table whose next number is 1 returns here too, as 0 <= 0.
    if (next - 1 <= highestCopied)
        return; // the copied rows lead there already
    QStringList columns{bracket(counter.name())};
    QStringList marks{QStringLiteral("?")};
    QVariantList values{next - 1};
    for (const Field &f : fields) {
        // Comparing addresses works because `counter` refers to an element of this same `fields`
        // list; a copy of the field would not be recognised and its column would be named twice.
        // Columns that are not Required are left out of the INSERT.
        if (&f == &counter || !f.required())
            continue;
        columns << bracket(f.name());
        marks << QStringLiteral("?");
        values << placeholderValue(f.type());
    }
    target.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(bracket(table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   values, vtr::db::ExecuteMode::FailOnError);
    // The number is above every copied one, so this takes away the placeholder and no copied row.
    target.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(bracket(table), bracket(counter.name())),
                   {next - 1}, vtr::db::ExecuteMode::FailOnError);
}

// One value in a form that compares equal exactly when the values are the
// same, whatever type the backend hands it in.
QString canonical(const QVariant &v, FieldType type)
{
    // Null has no "T:" in front, while texts do, so a text consisting of this very sign still
    // differs from null, and an empty text ("T:") does as well.
    if (v.isNull())
        return QStringLiteral("\u2205");
    switch (type) {
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: return QString::number(v.toLongLong());
    // Nine significant digits are enough to tell any two floats apart, and 17 do the same for
    // doubles; with fewer, neighbouring values could come out as the same text.
    case FieldType::Single: return QString::number(double(v.toFloat()), 'g', 9);
    case FieldType::Currency:
    case FieldType::Double: return QString::number(v.toDouble(), 'g', 17);
    case FieldType::Date:
        switch (v.typeId()) {
        case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
        case QMetaType::QTime: return v.toTime().toString(Qt::ISODate);
        case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        default: return QStringLiteral("T:") + v.toString();
        }
    default: return QStringLiteral("T:") + v.toString();
    }
}

// Every row of a table, each as one text of its canonical values in the
// order of `fields`.
QStringList rowsOf(Database &db, const QString &table, const QList<Field> &fields)
{
    // The columns are named from `fields` and not taken with "*", so both databases deliver them
    // in the same order when they are given the same list. There is no ORDER BY: the caller has to
    // allow for rows arriving in another order. The whole table is held in memory.
    QStringList names;
    for (const Field &f : fields)
        names << bracket(f.name());
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), bracket(table)),
        RecordsetType::Snapshot);
    QStringList rows;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList values;
        for (int i = 0; i < fields.size(); ++i)
            values << canonical(rs.value(i), fields.at(i).type());
        // The separator is a control character, which keeps the values ("a", "bc") and ("ab", "c")
        // from becoming the same text, as they would if simply joined.
        rows << values.join(QChar(0x1f));
    }
    return rows;
}

QString describe(const Field &f)
{
    return QStringLiteral("%1 (Typ %2, Größe %3, Standard \"%4\", Leer %5, Pflicht %6, Attribute %7)")
        .arg(f.name())
        .arg(int(f.type()))
        .arg(f.size())
        .arg(f.defaultValue().toString())
        .arg(f.allowZeroLength() ? 1 : 0)
        .arg(f.required() ? 1 : 0)
        .arg(f.attributes());
}

// The definitions compare by what they define; the place is their order.
QString definitionDifference(const QList<Field> &a, const QList<Field> &b)
{
    // Fields are matched by position up to the end of the longer list, so the same fields in
    // another order count as different. For a source with A, B, C and a target with A, B, the
    // third turn reports that C is missing in the target. An empty result means equal, and
    // CompareDatabases depends on that.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size())
            return QStringLiteral("Feld %1 gibt es nur im Ziel").arg(b.at(i).name());
        if (i >= b.size())
            return QStringLiteral("Feld %1 fehlt im Ziel").arg(a.at(i).name());
        // Works on copies, so the callers' lists keep their values. Positions are set to 0 because
        // the two sides may number the same order differently, and defaults that read the same are
        // made identical, so that a number 0 and a text "0" do not fail the comparison below.
        Field x = a.at(i), y = b.at(i);
        x.setOrdinalPosition(0);
        y.setOrdinalPosition(0);
        if (x.defaultValue().toString() == y.defaultValue().toString())
            y.setDefaultValue(x.defaultValue());
        if (!(x == y))
            return QStringLiteral("Feld %1 ist verschieden: Quelle %2, Ziel %3").arg(x.name(), describe(x), describe(y));
    }
    return {};
}

// Makes a row from rowsOf readable for a message: separators become " | ", and a row longer than
// 200 characters is cut there and given "...".
QString rowText(const QString &row)
{
    QString shown = row;
    shown.replace(QChar(0x1f), QStringLiteral(" | "));
    return shown.size() > 200 ? shown.left(200) + QStringLiteral("...") : shown;
}

// As soon as one place is a server, the texts are compared regardless of case, so a file never
// matches a server address. Two files are compared by absolute path, which lets a relative name
// match its full path.
bool sameLocation(const QString &a, const QString &b)
{
    if (core::IsServerLocation(a) || core::IsServerLocation(b))
        return a.compare(b, Qt::CaseInsensitive) == 0;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

// Goes through the tables once for definitions and rows, then a second time for the AutoNumbers,
// and makes the indexes last. An exception on the way leaves a partial copy behind, which is why
// the caller must hold a transaction that can undo it.
NextNumbers CopyDatabase(Database &source, Database &target,
                         const std::function<void(const QString &table, qint64 rows)> &progress)
{
    NextNumbers next;
    // When CopyAndCompare replaces the target, it has already dropped the tables inside the same
    // transaction, so a restore passes this test.
    if (!target.tableNames().isEmpty())
        throw AppError(vtr::db::dberr::ObjectExists, Source,
                       QStringLiteral("Die Zieldatenbank %1 enthält bereits Tabellen. Eine Datenbank wird nur in "
                                      "eine leere Zieldatenbank verschoben.")
                           .arg(core::ShownLocation(target.path())));
    QStringList tables = source.tableNames();
    std::sort(tables.begin(), tables.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // Keeps what the second pass needs for a table with an AutoNumber. `counter` is an index into
    // `fields` and not a pointer, because the list it was found in ends with its turn of the loop.
    struct Counted {
        QString table;
        QList<Field> fields;
        int counter;
        qint64 highest;
    };
    QList<Counted> counted;
    for (const QString &table : tables) {
        const QList<Field> fields = source.tableDef(table).fields();
        vtr::db::TableDef made = target.createTableDef(table);
        for (const Field &f : fields)
            made.appendField(f);
        target.appendTableDef(made);

        // One INSERT serves all rows of the table. The SELECT below names the same columns in the
        // same order, so value i belongs to mark i. The AutoNumber column is among them, so rows
        // keep their numbers and references from other tables still fit.
        QStringList columns, marks;
        for (const Field &f : fields) {
            columns << bracket(f.name());
            marks << QStringLiteral("?");
        }
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(bracket(table), columns.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", ")));
        const Field *counter = autoNumberField(fields);
        // The distance from the start of the list is the column index: a counter in the third
        // field gives 2. Without a counter it is -1, which the row loop tests.
        const int counterIndex = counter ? int(counter - fields.constData()) : -1;
        qint64 rows = 0;
        qint64 highest = 0;
        Recordset rs = source.openRecordset(
            QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), bracket(table)),
            RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            QVariantList values;
            values.reserve(fields.size());
            for (int i = 0; i < fields.size(); ++i)
                values << rs.value(i);
            // Starts from 0, so an empty table ends with 0, and rows numbered 3, 9 and 7 end with
            // 9. continueAutoNumber weighs this against the source's next number.
            if (counterIndex >= 0)
                highest = std::max(highest, values.at(counterIndex).toLongLong());
            target.executeBatched(insert, values);
            ++rows;
        }
        rs.close();
        target.flushRows(); // a row that cannot be written fails its table's copy
        if (counter)
            counted.append({table, fields, counterIndex, highest});
        // Called after the flush, so a reported count stands for rows that have been handed to the
        // target and not for rows still waiting in the batch.
        if (progress)
            progress(table, rows);
    }
    // The next numbers once every row is copied: a source that others go on
    // writing (a server read in one snapshot) has by then given out every
    // number the copy must not give again.
    for (const Counted &c : counted) {
        next.insert(c.table, source.nextAutoNumber(c.table));
        continueAutoNumber(target, c.table, c.fields, c.fields.at(c.counter), next.value(c.table), c.highest);
    }
    // Needs the tables to be there, so it follows the copy. CompareDatabases looks at fields, rows
    // and AutoNumbers; the indexes made here play no part in its result.
    core::ensureLookupIndexes(target);
    return next;
}

bool Comparison::equal() const
{
    return onlyInTarget.isEmpty() && differingTables() == 0;
}

// Counts source tables only. Tables found only in the target have no entry in `tables`, so whoever
// wants the full number adds onlyInTarget, as MoveCommand does.
int Comparison::differingTables() const
{
    return int(std::count_if(tables.begin(), tables.end(), [](const TableComparison &t) { return !t.equal(); }));
}

Comparison CompareDatabases(Database &source, Database &target, bool checkAutoNumbers,
                            const NextNumbers *sourceNext)
{
    Comparison result;
    QStringList tables = source.tableNames();
    std::sort(tables.begin(), tables.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString &name : target.tableNames())
        if (!source.hasTable(name))
            result.onlyInTarget << name;
    for (const QString &table : tables) {
        TableComparison t;
        t.table = table;
        const QList<Field> fields = source.tableDef(table).fields();
        // Read before the target is looked at, so the report shows the source's row count even for
        // a table the target lacks; its targetRows then stays 0.
        const QStringList a = rowsOf(source, table, fields);
        t.sourceRows = a.size();
        if (!target.hasTable(table)) {
            t.definitionEqual = t.rowsEqual = false;
            t.difference = QStringLiteral("Die Tabelle fehlt im Ziel.");
            result.tables << t;
            continue;
        }
        const QList<Field> targetFields = target.tableDef(table).fields();
        t.difference = definitionDifference(fields, targetFields);
        t.definitionEqual = t.difference.isEmpty();
        // The target can be read with the source's field list only when the definitions agree,
        // since a column might otherwise be missing. If they differ, a plain row count has to do.
        QStringList b = t.definitionEqual ? rowsOf(target, table, fields) : QStringList();
        t.targetRows = t.definitionEqual ? b.size()
                                         : target.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + bracket(table))
                                               .toLongLong();
        // Sorting is needed only when the lists differ as they were read. Sorted lists still count
        // duplicates: x, x, y and x, y, y have the same length but are not equal.
        if (t.definitionEqual && a != b) {
            QStringList sa = a;
            std::sort(sa.begin(), sa.end());
            std::sort(b.begin(), b.end()); // rows in another order are the same rows
            if (sa != b) {
                t.rowsEqual = false;
                if (t.sourceRows != t.targetRows) {
                    t.difference = QStringLiteral("Quelle %1 Zeilen, Ziel %2 Zeilen").arg(t.sourceRows).arg(t.targetRows);
                } else {
                    // Both lists have the same length here and are known to differ, so the search
                    // stops inside both and the two iterators can be read. For a, b, d against a,
                    // c, d it reports b and c, the first pair in sorted order and not in table
                    // order.
                    const auto [x, y] = std::mismatch(sa.begin(), sa.end(), b.begin());
                    t.difference = QStringLiteral("Zeile verschieden: Quelle %1, Ziel %2").arg(rowText(*x), rowText(*y));
                }
            }
        } else if (!t.definitionEqual) {
            // Without comparable columns, equal row counts are all that can be said. The table
            // counts as different in any case because of its definition.
            t.rowsEqual = t.sourceRows == t.targetRows;
        }
        const Field *counter = autoNumberField(fields);
        if (t.definitionEqual && counter && checkAutoNumbers) {
            // `contains` is asked first because value() gives 0 for an unknown table, which would
            // pass for a real number. Tables that are not in the map are read from the source now.
            const qint64 x = sourceNext && sourceNext->contains(table) ? sourceNext->value(table)
                                                                       : source.nextAutoNumber(table);
            const qint64 y = target.nextAutoNumber(table);
            if (x != y) {
                t.autoNumberEqual = false;
                // A row difference found above keeps its place in the message; the AutoNumber is
                // named only when it is the first thing that differs.
                if (t.difference.isEmpty())
                    t.difference =
                        QStringLiteral("Nächste Nummer von %1: Quelle %2, Ziel %3").arg(counter->name()).arg(x).arg(y);
            }
        }
        result.tables << t;
    }
    return result;
}

Comparison CopyAndCompare(Database &source, Database &target, bool replaceTarget,
                          const std::function<void(const QString &table, qint64 rows)> &progress)
{
    // Must be open before the first change to the target. An exception from the copy or the
    // comparison leaves the function before commit is reached.
    vtr::db::Transaction tx(target);
    // The tables are dropped inside the transaction, so a copy that fails or differs brings them
    // back with the rollback.
    if (replaceTarget)
        for (const QString &table : target.tableNames())
            target.deleteTableDef(table);
    const NextNumbers next = CopyDatabase(source, target, progress);
    // Reads the target before the commit, so what is checked is what the transaction is about to
    // make permanent.
    Comparison c = CompareDatabases(source, target, !core::IsServerLocation(target.path()), &next);
    if (c.equal())
        tx.commit();
    else
        tx.rollback();
    return c;
}

namespace {

struct Target {
    Database db;
    bool created = false; // a new file: removed again when the move fails
};

// Only a file that does not exist yet is created, with the installation's database key. An
// existing file and a server address go through the normal opening, which may ask for a password,
// and leave `created` false, so MoveCommand will not delete them.
Target openTarget(const QString &location, const QString &programFolder, const core::PasswordAsk &ask)
{
    Target t;
    if (!core::IsServerLocation(location) && !QFileInfo::exists(location)) {
        t.db = Database::create(location, core::EnsureDatabaseKey(programFolder));
        t.created = true;
        return t;
    }
    t.db = core::OpenWithInstallationPassword(location, {true, false, {}}, programFolder, ask);
    return t;
}

// The lock file's name is the whole path with ".ldb" added, such as "neu.mdb.ldb" for "neu.mdb".
// The results are ignored, so a file that is not there does not matter.
void removeFile(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".ldb"));
}

// `which` is set into German sentences with feminine articles ("Die %1", "bei der %2"), so it has
// to be a feminine noun such as "Quelldatenbank".
QString failureText(const AppError &e, const QString &which, const QString &location)
{
    const QString shown = core::ShownLocation(location);
    switch (e.number()) {
    case err::DbFileNotFound:
        return QStringLiteral("Die %1 %2 wurde nicht gefunden.").arg(which, shown);
    case err::WrongPassword:
        return QStringLiteral("Das Kennwort passt nicht zur %1 %2.").arg(which, shown);
    case err::DbInUse:
    case err::DbOpenedExclusively:
    case err::DbCannotLock:
        return QStringLiteral("Die %1 %2 wird gerade benutzt. Beenden Sie das Kassensystem an allen Kassen und "
                              "versuchen Sie es erneut.")
            .arg(which, shown);
    case vtr::db::dberr::ObjectExists:     // a target with tables
    case vtr::db::dberr::UnusableDatabase: // a server database of the wrong encoding
        return e.description();            // they name the database themselves
    case err::DialogCancelled:
        return QStringLiteral("Ohne Kennwort lässt sich die %1 %2 nicht öffnen.").arg(which, shown);
    default:
        return QStringLiteral("Fehler %1 bei der %2 %3: %4").arg(e.number()).arg(which, shown, e.description());
    }
}

} // namespace

// All checks of the call come before anything is opened, so a wrong call (code 2) touches neither
// database. From then on a failure gives 1 and a differing copy 3.
int MoveCommand(const QStringList &arguments, const QString &programFolder, QTextStream &out, QTextStream &err,
                const core::PasswordAsk &ask)
{
    auto usage = [&](const QString &why) {
        if (!why.isEmpty())
            err << why << '\n';
        err << "Aufruf: dbmove QUELLE ZIEL\n"
               "  QUELLE, ZIEL: eine Datenbankdatei (zum Beispiel /daten/VTRNTLRA.mdb) oder eine Datenbank auf "
               "dem Datenbankserver (postgresql://benutzer@host[:port]/datenbank).\n"
               "  Die Kennwörter kommen aus dem Schlüsselspeicher der Installation oder werden abgefragt.\n";
        err.flush();
        return 2;
    };
    if (arguments.size() != 2)
        return usage(QString());
    QStringList places;
    for (const QString &a : arguments) {
        // Every argument with a leading "-" is taken for an unknown option; a file with such a
        // name can still be given as "./-name".
        if (a.startsWith(QLatin1Char('-')))
            return usage(QStringLiteral("Unbekannte Angabe: %1").arg(a));
        if (core::IsServerLocation(a)) {
            if (!QUrl(a).password().isEmpty())
                return usage(QStringLiteral("Ein Kennwort gehört nicht auf die Befehlszeile. Es kommt aus dem "
                                            "Schlüsselspeicher oder wird abgefragt."));
            const QString location = core::ServerLocation(a, {});
            if (location.isEmpty())
                return usage(QStringLiteral("Keine gültige Serveradresse: %1").arg(core::ShownLocation(a)));
            places << location;
        } else {
            // Made absolute once, so the comparison of the places, the messages and the removal at
            // the end all work with the same full path.
            places << QFileInfo(a).absoluteFilePath();
        }
    }
    const QString &from = places.at(0);
    const QString &to = places.at(1);
    if (sameLocation(from, to))
        return usage(QStringLiteral("Quelle und Ziel sind dieselbe Datenbank."));

    // Flushed so that both places are on the screen before a password may be asked for.
    out << "Quelle: " << core::ShownLocation(from) << '\n' << "Ziel:   " << core::ShownLocation(to) << '\n';
    out.flush();
    Database source;
    try {
        source = core::OpenWithInstallationPassword(from, {true, false, {}}, programFolder, ask);
    } catch (const AppError &e) {
        err << failureText(e, QStringLiteral("Quelldatenbank"), from) << '\n';
        err.flush();
        return 1;
    }
    Target target;
    // The target's turn comes only after the source is open, so a wrong source name or password
    // does not leave a newly created target file behind.
    try {
        target = openTarget(to, programFolder, ask);
    } catch (const AppError &e) {
        err << failureText(e, QStringLiteral("Zieldatenbank"), to) << '\n';
        err.flush();
        return 1;
    }
    int code = 0;
    try {
        const Comparison c = CopyAndCompare(source, target.db, false, [&](const QString &table, qint64 rows) {
            out << "  " << table << ": " << rows << " Zeilen kopiert\n";
            out.flush();
        });
        out << "Vergleich:\n";
        for (const TableComparison &t : c.tables) {
            out << "  " << t.table << ": " << t.sourceRows << " / " << t.targetRows << " Zeilen, "
                << (t.equal() ? QStringLiteral("gleich") : QStringLiteral("VERSCHIEDEN: ") + t.difference) << '\n';
        }
        for (const QString &name : c.onlyInTarget)
            out << "  " << name << ": nur im Ziel\n";
        if (c.equal()) {
            out << "Ergebnis: Alle " << c.tables.size()
                << " Tabellen stimmen überein. Die Datenbank wurde übertragen; die Quelle bleibt, wie sie war.\n";
        } else {
            // Adds both kinds of difference: two differing source tables and one table found only
            // in the target give 3.
            out << "Ergebnis: " << c.differingTables() + c.onlyInTarget.size()
                << " Tabellen stimmen nicht überein. Im Ziel wurde nichts gespeichert.\n";
            code = 3;
        }
        out.flush();
    } catch (const AppError &e) {
        err << failureText(e, QStringLiteral("Zieldatenbank"), to) << '\n'
            << "Im Ziel wurde nichts gespeichert.\n";
        err.flush();
        code = 1;
    }
    // Both databases are closed before the file is removed, so it is not deleted while still open
    // here. Codes 1 and 3 remove a target file created by this run; a target that existed before
    // stays.
    source.close();
    target.db.close();
    if (code != 0 && target.created)
        removeFile(to);
    return code;
}

} // namespace vtr::dbmove
