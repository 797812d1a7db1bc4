// The server backend's catalogue: the layouts of the tables, the schema
// version, and the tables made, rebuilt and dropped.
#include "platform/db/ServerConnection.h"
#include "platform/base/AppError.h"

namespace vtr::db::detail {

// ---------------------------------------------------------------- catalogue

const ServerConnection::BaseTable &ServerConnection::baseTable(Oid oid)
{
    // An entry counts only while its generation equals the current one, so a single increment in
    // noteSchemaChange makes all entries stale without clearing the hash. The returned reference
    // points into baseTables: use it before another lookup adds or replaces an entry.
    const auto known = baseTables.constFind(oid);
    if (known != baseTables.cend() && known->generation == schemaGeneration)
        return *known;
    // Kept only once it is read whole: a read that fails (a lost link)
    // leaves no entry behind, and the next statement reads again.
    BaseTable b = readBaseTable(oid);
    b.generation = schemaGeneration;
    return baseTables[oid] = std::move(b);
}

ServerConnection::BaseTable ServerConnection::readBaseTable(Oid oid)
{
    // The result can be partly filled: no names at all for an unknown oid, names but no table for
    // one of the layer's own tables, and fields as well for a user table.
    BaseTable b;
    if (takeLayoutReadFault())
        dropLink();
    PGresult *res = run(QStringLiteral("SELECT c.relname, a.attnum, a.attname FROM pg_class c JOIN pg_attribute a ON "
                                       "a.attrelid = c.oid WHERE c.oid = $1 AND a.attnum > 0 AND NOT a.attisdropped"),
                        {qlonglong(oid)});
    QHash<QString, int> attnumOf;
    QString relname;
    for (int i = 0; i < PQntuples(res); ++i) {
        relname = QString::fromUtf8(PQgetvalue(res, i, 0));
        const int attnum = QByteArray(PQgetvalue(res, i, 1)).toInt();
        const QString name = QString::fromUtf8(PQgetvalue(res, i, 2));
        // Attribute numbers are kept as the server gives them, not as positions: after the second
        // of three columns is dropped, the numbers left are 1 and 3.
        attnumOf.insert(name, attnum);
        b.pgName.insert(attnum, name);
    }
    PQclear(res);
    if (relname.isEmpty() || relname.startsWith(QLatin1String("__vtr")))
        return b;
    b.table = storedTableName(relname);
    if (b.table.isEmpty())
        return b;
    for (const Field &f : readFields(b.table)) {
        // The fields carry the program's spelling while the server's names are lower case, hence
        // the folding. A field without a matching column gets -1 and is left out.
        const int attnum = attnumOf.value(f.name().toLower(), -1);
        if (attnum > 0)
            b.byAttnum.insert(attnum, f);
    }
    return b;
}

void ServerConnection::ensureCatalogue()
{
    if (catalogueReady)
        return;
    // Both objects must exist for the catalogue to count as ready. If just one does, the IF NOT
    // EXISTS forms below add the other and leave the first alone.
    PGresult *has = run(QStringLiteral("SELECT to_regclass('\"__vtr_fields\"') IS NOT NULL AND "
                                       "to_regclass('\"__vtr_schema\"') IS NOT NULL"));
    catalogueReady = *PQgetvalue(has, 0, 0) == 't';
    PQclear(has);
    if (catalogueReady)
        return;
    execNative(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tbl text NOT NULL, name text NOT NULL, type integer NOT "
                              "NULL, size integer NOT NULL, attributes integer NOT NULL, dflt text, dfltkind integer "
                              "NOT NULL, azl integer NOT NULL, req integer NOT NULL, PRIMARY KEY (tbl, name))")
                   .arg(quoteIdent(QString::fromLatin1(kFieldsTable))));
    execNative(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS \"__vtr_schema\""));
    catalogueReady = true;
}

// Every layout change through the layer draws a number from a sequence;
// every connection compares the last one with what it saw (read with the
// first step of each recordset opened, in the same round trip), as the
// file's schema version.
int ServerConnection::schemaVersion()
{
    if (!catalogueReady)
        ensureCatalogue();
    // A negative number means none has been seen yet, so it is read at once. Otherwise the last
    // known number is returned without a round trip and a check is marked as due, so another
    // connection's change shows up only after that check.
    if (lastSchemaVersion < 0)
        return readSchemaVersion();
    schemaCheckDue = true;
    return lastSchemaVersion;
}

int ServerConnection::readSchemaVersion()
{
    PGresult *res = PQexec(pg, "SELECT last_value FROM \"__vtr_schema\"");
    // The mask keeps the low 30 bits, so the number fits an int and is never negative; that leaves
    // -1 free to mean that the read failed.
    const int v = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0
                      ? int(QByteArray(PQgetvalue(res, 0, 0)).toLongLong() & 0x3fffffff)
                      : -1;
    PQclear(res);
    return v;
}

void ServerConnection::noteSchemaChange()
{
    // The generation makes this connection's cached layouts stale, the sequence tells the others.
    // A rollback does not take back nextval, so an abandoned change costs the others no more than
    // a needless reread.
    ++schemaGeneration;
    execNative(QStringLiteral("SELECT nextval('\"__vtr_schema\"')"));
}

namespace {
// The second column is the program's spelling, null for a table the catalogue does not know. The
// backslashes make LIKE take the underscores literally. The text ends inside its WHERE clause so
// that callers can append a further condition or an ORDER BY.
const char kUserTables[] = "SELECT c.relname, (SELECT f.tbl FROM \"__vtr_fields\" f WHERE lower(f.tbl) = c.relname "
                           "LIMIT 1) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                           "n.nspname = 'public' AND c.relkind IN ('r', 'p') AND c.relname NOT LIKE '\\_\\_vtr%'";
}

void ServerConnection::restartAutoNumbers()
{
    // Unlike finishTable, this ignores the sequence's old position and may set it back. The third
    // argument of setval says whether the number counts as used: with a highest number of 41 the
    // next is 42, while an empty table starts again at 1.
    for (const QString &table : tableNames())
        for (const Field &f : readFields(table))
            if (f.isAutoIncrement())
                execNative(QStringLiteral("SELECT setval('%1', coalesce((SELECT max(%2) FROM %3), 1), "
                                          "EXISTS (SELECT 1 FROM %3))")
                               .arg(sequenceOf(table), serverIdent(f.name()), serverIdent(table)));
}

QStringList ServerConnection::tableNames()
{
    ensureCatalogue();
    // Oids normally rise with each new table, so the order is roughly that of creation; a rebuilt
    // table is a new one to the server and moves to the end.
    PGresult *res = run(QString::fromLatin1(kUserTables) + QStringLiteral(" ORDER BY c.oid"));
    QStringList names;
    for (int i = 0; i < PQntuples(res); ++i)
        names << QString::fromUtf8(PQgetvalue(res, i, PQgetisnull(res, i, 1) ? 0 : 1));
    PQclear(res);
    return names;
}

QString ServerConnection::storedTableName(const QString &name) const
{
    // Making the catalogue changes this object's state, so constness is cast away here. The result
    // is empty when there is no such table, which createTable uses as its test for existence.
    const_cast<ServerConnection *>(this)->ensureCatalogue();
    PGresult *res = run(QString::fromLatin1(kUserTables) + QStringLiteral(" AND c.relname = $1"), {name.toLower()});
    QString out;
    if (PQntuples(res) > 0)
        out = QString::fromUtf8(PQgetvalue(res, 0, PQgetisnull(res, 0, 1) ? 0 : 1));
    PQclear(res);
    return out;
}

QList<Field> ServerConnection::readFields(const QString &table)
{
    ensureCatalogue();
    struct Cat {
        Field f;
        int kind;
    };
    // Keyed by lower-case name to meet the server's column names. The columns the server reports
    // decide which fields are returned and in what order; a catalogue row without a column is
    // ignored.
    QHash<QString, Field> cat;
    {
        PGresult *res = run(QStringLiteral("SELECT name, type, size, attributes, dflt, dfltkind, azl, req FROM %1 "
                                           "WHERE lower(tbl) = $1")
                                .arg(quoteIdent(QString::fromLatin1(kFieldsTable))),
                            {table.toLower()});
        for (int i = 0; i < PQntuples(res); ++i) {
            auto num = [&](int c) { return QByteArray(PQgetvalue(res, i, c)).toInt(); };
            Field f(QString::fromUtf8(PQgetvalue(res, i, 0)));
            f.setType(FieldType(num(1)));
            f.setSize(num(2));
            f.setAttributes(num(3));
            f.setDefaultValue(defaultFromCatalogue(num(5), QString::fromUtf8(PQgetvalue(res, i, 4))));
            f.setAllowZeroLength(num(6) != 0);
            f.setRequired(num(7) != 0);
            cat.insert(f.name().toLower(), f);
        }
        PQclear(res);
    }
    // For a missing table to_regclass gives null, no row matches and the list comes back empty.
    // The hidden row key is left out because callers see only the program's own fields.
    PGresult *res = run(QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull FROM "
                                       "pg_attribute a WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT "
                                       "a.attisdropped AND a.attname <> '__vtr_rowid' ORDER BY a.attnum"),
                        {QStringLiteral("public.") + serverIdent(table)});
    QList<Field> out;
    for (int i = 0; i < PQntuples(res); ++i) {
        const QString name = QString::fromUtf8(PQgetvalue(res, i, 0));
        Field f(name);
        const auto it = cat.constFind(name);
        if (it != cat.cend()) {
            f = *it;
        } else {
            // A column made by plain SQL: what its type tells.
            const QString t = QString::fromUtf8(PQgetvalue(res, i, 1));
            if (t == u"smallint")
                f.setType(FieldType::Integer);
            else if (t == u"integer" || t == u"bigint")
                f.setType(FieldType::Long);
            else if (t == u"real")
                f.setType(FieldType::Single);
            else if (t == u"double precision" || t.startsWith(QLatin1String("numeric")))
                f.setType(FieldType::Double);
            else if (t == u"boolean")
                f.setType(FieldType::Boolean);
            else if (t.startsWith(QLatin1String("character varying("))) {
                f.setType(FieldType::Text);
                // The prefix up to and including the parenthesis has 18 characters, so "character
                // varying(40)" leaves "40)" and, with the last character cut, 40. Without a length
                // the type falls through to Memo.
                f.setSize(t.mid(18).chopped(1).toInt());
            } else
                f.setType(FieldType::Memo);
            f.setAllowZeroLength(true);
            f.setRequired(*PQgetvalue(res, i, 2) == 't');
        }
        // The position is counted from 0 over the columns that exist, so dropped columns leave no
        // gaps.
        f.setOrdinalPosition(i);
        out.append(f);
    }
    PQclear(res);
    return out;
}

void ServerConnection::writeCatalogue(const QString &table, const QList<Field> &fields)
{
    ensureCatalogue();
    noteSchemaChange();
    const QString cat = quoteIdent(QString::fromLatin1(kFieldsTable));
    // The table's rows are replaced as a whole, so fields that were removed or renamed leave
    // nothing behind. The callers here run this inside their transaction, which keeps catalogue
    // and table in step.
    PQclear(run(QStringLiteral("DELETE FROM %1 WHERE lower(tbl) = $1").arg(cat), {table.toLower()}));
    for (const Field &f : fields) {
        QString stored;
        // The kind is stored beside the text, and the text is null when there is no default; that
        // way no default and an empty text as default stay distinct when read back.
        const int kind = classifyDefault(f.defaultValue(), stored);
        PQclear(run(QStringLiteral("INSERT INTO %1 (tbl, name, type, size, attributes, dflt, dfltkind, azl, req) "
                                   "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)")
                        .arg(cat),
                    {table, f.name(), int(f.type()), f.size(), f.attributes(),
                     kind == NoDefault ? QVariant() : QVariant(stored), kind, f.allowZeroLength() ? 1 : 0,
                     f.required() ? 1 : 0}));
    }
}

QString ServerConnection::columnSql(const Field &f) const
{
    const QString q = serverIdent(f.name());
    QString s = q + u' ';
    switch (f.type()) {
    case FieldType::Boolean:
    case FieldType::Byte:
    case FieldType::Integer: s += QStringLiteral("smallint"); break;
    case FieldType::Long: s += QStringLiteral("integer"); break;
    case FieldType::Single: s += QStringLiteral("real"); break;
    case FieldType::Currency:
    case FieldType::Double: s += QStringLiteral("double precision"); break;
    case FieldType::Date: s += QStringLiteral("text COLLATE \"C\""); break;
    case FieldType::Text:
    case FieldType::Memo: s += QStringLiteral("text COLLATE ") + QLatin1String(kServerCollation); break;
    }
    // UNIQUE makes an index that belongs to a constraint. rebuildTable skips such indexes when it
    // collects definitions, since the new table gets its own from here.
    if (f.isAutoIncrement())
        s += QStringLiteral(" UNIQUE");
    if (f.required() || f.isAutoIncrement())
        s += QStringLiteral(" NOT NULL");
    QString stored;
    const DefaultKind kind = classifyDefault(f.defaultValue(), stored);
    QString d;
    // An expression becomes a call that the server evaluates for each inserted row, not a value
    // fixed when the table is made. Expressions other than Date() and Time() become vtr.now().
    if (kind == Expr)
        d = stored == u"Date()" ? QStringLiteral("vtr.date()")
            : stored == u"Time()" ? QStringLiteral("vtr.time()")
                                   : QStringLiteral("vtr.now()");
    else
        d = defaultSql(f);
    if (!d.isEmpty())
        s += QStringLiteral(" DEFAULT ") + d;
    // char_length counts characters, not bytes, so umlauts count once. A size of 0 or less is
    // taken as 50.
    if (f.type() == FieldType::Text)
        s += QStringLiteral(" CONSTRAINT %1 CHECK (char_length(%2) <= %3)")
                 .arg(quoteIdent(QStringLiteral("vtr_len_") + f.name()), q)
                 .arg(f.size() > 0 ? f.size() : 50);
    // A null passes this check, because comparing it gives null and CHECK refuses only false;
    // nulls are kept out by NOT NULL alone.
    if ((f.type() == FieldType::Text || f.type() == FieldType::Memo) && !f.allowZeroLength())
        s += QStringLiteral(" CONSTRAINT %1 CHECK (%2 <> '')").arg(quoteIdent(QStringLiteral("vtr_zl_") + f.name()), q);
    return s;
}

// The catalogue, the AutoNumber's sequence and the Currency rounding of a
// table just made or rebuilt.
void ServerConnection::finishTable(const QString &table, const QList<Field> &fields)
{
    const QString t = serverIdent(table);
    writeCatalogue(table, fields);
    for (const Field &f : fields) {
        if (!f.isAutoIncrement())
            continue;
        // Never reused: the sequence outlives rebuilds and goes on after the highest number.
        execNative(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1").arg(sequenceOf(table)));
        // greatest skips nulls, so an empty table does no harm. With the sequence at 90 and a
        // highest number of 41 the next is 91; a fresh sequence on an empty table stays uncalled
        // and gives 1 first.
        execNative(QStringLiteral("SELECT setval('%1', greatest((SELECT last_value FROM %1), (SELECT max(%2) FROM %3), 1), "
                                  "(SELECT is_called FROM %1) OR EXISTS (SELECT 1 FROM %3))")
                       .arg(sequenceOf(table), serverIdent(f.name()), t));
        execNative(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT nextval('%3')")
                       .arg(t, serverIdent(f.name()), sequenceOf(table)));
    }
    // Currency columns hold values rounded to four places (half to even on
    // the ten-thousandths, as vtr::Currency), whatever wrote them.
    // (`rounding` collects the trigger's statements.)
    QStringList rounding;
    for (const Field &f : fields) {
        if (f.type() != FieldType::Currency)
            continue;
        const QString c = QStringLiteral("NEW.") + serverIdent(f.name());
        // Scaling to 1e9 and rounding there first removes the noise of binary fractions, so a true
        // half is seen as one: 1.00005 becomes 10000.5, then 10000, and is stored as 1.0000, while
        // 1.00015 becomes 10001.5, then 10002, and is stored as 1.0002. A null stays null.
        rounding << QStringLiteral("%1 := round(sign(%1 * 1e9) * floor(abs(%1 * 1e9) + 0.5) / 1e5) / 10000.0;").arg(c);
    }
    // A row written with a number of its own moves the AutoNumber past it,
    // as on the file.
    for (const Field &f : fields) {
        if (!f.isAutoIncrement())
            continue;
        const QString c = QStringLiteral("NEW.") + serverIdent(f.name());
        // If the next number is 12 and a row brings 50, the sequence moves to 50 and gives 51
        // next. A number that nextval has just drawn lies below the next one, so ordinary rows
        // change nothing, and a null makes the test fail.
        rounding << QStringLiteral("IF %1 >= (SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM %2) "
                                   "THEN PERFORM setval('%2', %1); END IF;")
                        .arg(c, sequenceOf(table));
    }
    const QString fn = quoteIdent(QStringLiteral("__vtr_cur_") + table.toLower());
    // The trigger goes first because the server does not drop a function that a trigger still
    // uses.
    execNative(QStringLiteral("DROP TRIGGER IF EXISTS vtr_currency ON %1").arg(t));
    if (rounding.isEmpty()) {
        execNative(QStringLiteral("DROP FUNCTION IF EXISTS %1()").arg(fn));
        return;
    }
    execNative(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $vtr$ BEGIN %2 "
                              "RETURN NEW; END $vtr$")
                   .arg(fn, rounding.join(u' ')));
    // It must run before the write, since only then do the changes to NEW reach the stored row.
    execNative(QStringLiteral("CREATE TRIGGER vtr_currency BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW EXECUTE "
                              "FUNCTION %2()")
                   .arg(t, fn));
}

void ServerConnection::createTable(const QString &table, const QList<Field> &given)
{
    if (given.isEmpty())
        raise(dberr::NoFieldDefined, QStringLiteral("No field defined; cannot append table '%1'.").arg(table));
    const QList<Field> fields = cleanFields(given);
    if (!storedTableName(table).isEmpty())
        raise(dberr::ObjectExists, QStringLiteral("Table '%1' already exists.").arg(table));
    // GENERATED ALWAYS makes the server refuse a key given by an ordinary INSERT; rebuildTable has
    // to override that to keep the old keys.
    QStringList cols{quoteIdent(QString::fromLatin1(kRowid)) + QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY")};
    for (const Field &f : fields)
        cols << columnSql(f);
    // Table, catalogue rows and trigger are made in one transaction, so a failure at any step
    // leaves none of them behind.
    begin();
    try {
        execNative(QStringLiteral("CREATE TABLE %1 (%2)").arg(serverIdent(table), cols.join(QStringLiteral(", "))));
        finishTable(table, fields);
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

// Takes `table` for a layout change before anything of it is read, as the
// file takes its write lock first: while another till holds rows of it, the
// busy prompt is asked after the busy timeout and the lock waited for again
// (under a savepoint, so that the transaction stays usable between tries).
void ServerConnection::lockForLayoutChange(const QString &table)
{
    // LOCK TABLE holds until the end of the transaction, so the caller must have begun one.
    // Releasing the savepoint after success keeps the lock.
    const QByteArray sql = QStringLiteral("SAVEPOINT vtr_lock; LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE; "
                                          "RELEASE SAVEPOINT vtr_lock")
                               .arg(serverIdent(table))
                               .toUtf8();
    for (;;) {
        PGresult *res = PQexec(pg, sql.constData());
        const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        if (!ok)
            noteError(res);
        PQclear(res);
        if (ok)
            return;
        // A failed statement leaves the transaction unusable until it is rolled back to a
        // savepoint. That savepoint survives the rollback and is released as well, so that
        // repeated tries do not pile them up.
        PQclear(PQexec(pg, "ROLLBACK TO SAVEPOINT vtr_lock"));
        PQclear(PQexec(pg, "RELEASE SAVEPOINT vtr_lock"));
        if (!retryBusy(kServerError))
            fail(kServerError);
    }
}

void ServerConnection::dropTable(const QString &stored)
{
    begin();
    try {
        lockForLayoutChange(stored);
        dropStatements();
        noteSchemaChange();
        execNative(QStringLiteral("DROP TABLE %1").arg(serverIdent(stored)));
        // Dropped after the table, whose trigger depends on it. The AutoNumber's sequence is not
        // dropped here, so finishTable continues from it if a table of the same name is made
        // again.
        execNative(QStringLiteral("DROP FUNCTION IF EXISTS %1()").arg(quoteIdent(QStringLiteral("__vtr_cur_") + stored.toLower())));
        PQclear(run(QStringLiteral("DELETE FROM %1 WHERE lower(tbl) = $1").arg(quoteIdent(QString::fromLatin1(kFieldsTable))),
                    {stored.toLower()}));
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

void ServerConnection::rebuildTable(const QString &table, const QList<Field> &given, const QStringList &sources)
{
    const QList<Field> fields = cleanFields(given);
    const QString t = serverIdent(table);
    const QString tmp = quoteIdent(QStringLiteral("__vtr_rebuild"));
    const QString rowid = quoteIdent(QString::fromLatin1(kRowid));
    begin();
    try {
        lockForLayoutChange(table);
        // The definitions are read now because the indexes vanish with the old table. They name
        // the table itself, so they can run only once the new one bears its name.
        QStringList indexes;
        {
            // Every index but those of the table's own constraints (row key,
            // AutoNumber), which the new table makes itself.
            PGresult *res = run(QStringLiteral("SELECT pg_get_indexdef(i.indexrelid) FROM pg_index i WHERE i.indrelid = "
                                               "to_regclass($1) AND NOT EXISTS (SELECT 1 FROM pg_constraint k "
                                               "WHERE k.conindid = i.indexrelid)"),
                                {QStringLiteral("public.") + t});
            for (int i = 0; i < PQntuples(res); ++i)
                indexes << QString::fromUtf8(PQgetvalue(res, i, 0));
            PQclear(res);
        }
        execNative(QStringLiteral("DROP TABLE IF EXISTS %1").arg(tmp));
        // The row key leads all three lists, which must stay in step: entry i of the names is
        // filled from entry i of the expressions.
        QStringList cols{rowid + QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY")}, names{rowid},
            exprs{rowid};
        for (int i = 0; i < fields.size(); ++i) {
            cols << columnSql(fields.at(i));
            names << serverIdent(fields.at(i).name());
            // Each source is an SQL expression over the old table for the field at the same
            // position. A field without one is filled with null, which a NOT NULL column refuses
            // if the table has rows, and the rebuild is then undone.
            exprs << sources.value(i, QStringLiteral("NULL"));
        }
        execNative(QStringLiteral("CREATE TABLE %1 (%2)").arg(tmp, cols.join(QStringLiteral(", "))));
        execNative(QStringLiteral("INSERT INTO %1 (%2) OVERRIDING SYSTEM VALUE SELECT %3 FROM %4")
                       .arg(tmp, names.join(u','), exprs.join(u','), t));
        execNative(QStringLiteral("DROP TABLE %1").arg(t));
        execNative(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(tmp, t));
        // Keys copied with OVERRIDING SYSTEM VALUE do not advance the identity's sequence. Without
        // this the next insert would start from 1 and collide; with a highest key of 57 it gets
        // 58.
        execNative(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), greatest((SELECT max(%3) FROM %1), 1))")
                       .arg(t, QString::fromLatin1(kRowid), rowid));
        // Runs after the renaming because the default, the trigger and the sequence's position are
        // all set through the table's final name.
        finishTable(table, fields);
        for (const QString &ix : std::as_const(indexes)) {
            // An index over a column that is gone goes with it.
            execQuiet(QStringLiteral("SAVEPOINT vtr_ix"));
            // The savepoint confines a failing index to itself; otherwise its error would spoil
            // the whole rebuild.
            if (execQuiet(ix) != 0)
                execQuiet(QStringLiteral("ROLLBACK TO SAVEPOINT vtr_ix"));
            execQuiet(QStringLiteral("RELEASE SAVEPOINT vtr_ix"));
        }
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

qint64 ServerConnection::reserveAutoNumber(const QString &table)
{
    // The number is used up at once: a rollback does not return it, and if no row is written with
    // it a gap remains.
    PGresult *res = run(QStringLiteral("SELECT nextval('%1')").arg(sequenceOf(table)));
    const qint64 v = QByteArray(PQgetvalue(res, 0, 0)).toLongLong();
    PQclear(res);
    return v;
}

// Sequences stand outside transactions: this reads the number nextval
// would give now, also inside a read-only snapshot.
qint64 ServerConnection::peekAutoNumber(const QString &table)
{
    // A sequence at 7 that has been called gives 8, a fresh one gives its start value itself.
    // Nothing is reserved, so another connection may draw the same number first; reserveAutoNumber
    // is the call that claims one.
    PGresult *res =
        run(QStringLiteral("SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM %1").arg(sequenceOf(table)));
    const qint64 v = QByteArray(PQgetvalue(res, 0, 0)).toLongLong();
    PQclear(res);
    return v;
}

} // namespace vtr::db::detail
