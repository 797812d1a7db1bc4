// The schema catalogue: every table's fields with the engine's types and
// properties, kept in an internal table so that they read back exactly,
// and the table rebuilds that stand in for the column changes SQLite 3.15
// cannot make in place.
#include "platform/base/AppError.h"
#include "platform/db/FileBackend.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QTime>

namespace vtr::db::detail {

namespace {

bool isTextType(FieldType t)
{
    return t == FieldType::Text || t == FieldType::Memo;
}

bool isNumberType(FieldType t)
{
    switch (t) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double: return true;
    default: return false;
    }
}

} // namespace

// The default as given, reduced to a kind and a stored text.
DefaultKind classifyDefault(const QVariant &v, QString &stored)
{
    if (!v.isValid() || v.isNull())
        return NoDefault;
    switch (v.typeId()) {
    case QMetaType::Bool: stored = v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"); return BoolValue;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: stored = QString::number(v.toLongLong()); return IntValue;
    case QMetaType::Double:
    case QMetaType::Float: stored = QString::number(v.toDouble(), 'g', 17); return RealValue;
    case QMetaType::QDate: stored = v.toDate().toString(QStringLiteral("yyyy-MM-dd")); return DateValue;
    case QMetaType::QTime: stored = v.toTime().toString(QStringLiteral("HH:mm:ss")); return TimeValue;
    case QMetaType::QDateTime:
        stored = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return DateTimeValue;
    default: break;
    }
    QString s = v.toString();
    const QString t = s.trimmed().toLower();
    if (t == u"date()" || t == u"time()" || t == u"now()") {
        stored = t == u"date()" ? QStringLiteral("Date()") : t == u"time()" ? QStringLiteral("Time()") : QStringLiteral("Now()");
        return Expr;
    }
    if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"'))
        s = s.mid(1, s.size() - 2);
    if (s.isEmpty())
        return NoDefault; // the engine: an empty default is no default
    stored = s;
    return TextValue;
}

QVariant defaultFromCatalogue(int kind, const QString &s)
{
    switch (kind) {
    case Expr:
    case TextValue: return s;
    case IntValue: return intVariantFrom(s);
    case RealValue: return s.toDouble();
    case BoolValue: return s.toInt() != 0;
    case DateValue: return QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    case TimeValue: return QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    case DateTimeValue: return QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default: return {};
    }
}

QString defaultSql(const Field &f)
{
    QString stored;
    const DefaultKind kind = classifyDefault(f.defaultValue(), stored);
    switch (kind) {
    case NoDefault: return f.type() == FieldType::Boolean ? QStringLiteral("0") : QString();
    case Expr:
        return stored == u"Date()" ? QStringLiteral("(jet_date())")
               : stored == u"Time()" ? QStringLiteral("(jet_time())")
                                      : QStringLiteral("(jet_now())");
    case IntValue:
    case RealValue:
    case BoolValue: return isTextType(f.type()) ? quoteText(stored) : stored;
    case TextValue: {
        if (isNumberType(f.type()) || f.type() == FieldType::Boolean) {
            double d = 0;
            if (parseLocaleNumber(stored, d))
                return QString::number(d, 'g', 17);
            const QString l = stored.toLower();
            if (l == u"true" || l == u"yes" || l == u"ja" || l == u"wahr")
                return QStringLiteral("-1");
            if (l == u"false" || l == u"no" || l == u"nein" || l == u"falsch")
                return QStringLiteral("0");
        }
        return quoteText(stored);
    }
    default: return quoteText(stored);
    }
}

namespace {

// `dflt` (an SQL constant) in place of the field's own default.
QString columnSql(const Field &f, const QString &dflt = {})
{
    QString s = quoteIdent(f.name()) + u' ' + declFor(f);
    if (f.isAutoIncrement())
        s += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    if (isTextType(f.type()))
        s += QStringLiteral(" COLLATE ") + QLatin1String(kCollation);
    if (f.required())
        s += QStringLiteral(" NOT NULL");
    const QString d = dflt.isEmpty() ? defaultSql(f) : dflt;
    if (!d.isEmpty())
        s += QStringLiteral(" DEFAULT ") + d;
    const QString q = quoteIdent(f.name());
    if (f.type() == FieldType::Text)
        s += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
                 .arg(quoteIdent(QStringLiteral("vtr_len_") + f.name()), q)
                 .arg(f.size() > 0 ? f.size() : 50);
    if (isTextType(f.type()) && !f.allowZeroLength())
        s += QStringLiteral(" CONSTRAINT %1 CHECK (%2 <> '')").arg(quoteIdent(QStringLiteral("vtr_zl_") + f.name()), q);
    return s;
}

} // namespace

// Checks a field list for a new table or a rebuild.
QList<Field> cleanFields(const QList<Field> &in)
{
    QList<Field> out;
    QSet<QString> names;
    bool autoinc = false;
    for (Field f : in) {
        if (f.name().trimmed().isEmpty())
            raise(dberr::NoFieldDefined, QStringLiteral("A field has no name."));
        const QString key = f.name().toLower();
        if (names.contains(key))
            raise(dberr::FieldExists, QStringLiteral("Field '%1' is defined more than once.").arg(f.name()));
        names.insert(key);
        if (f.isAutoIncrement()) {
            if (autoinc)
                raise(dberr::InvalidOperation, QStringLiteral("Only one AutoNumber field per table."));
            autoinc = true;
            f.setType(FieldType::Long);
        }
        if (f.type() == FieldType::Text && (f.size() <= 0 || f.size() > 255))
            f.setSize(f.size() <= 0 ? 50 : 255);
        out.append(f);
    }
    return out;
}

namespace {

int indexOfField(const QList<Field> &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The place of a field the table must have; 3265 when it has none of that name.
int requiredField(const QList<Field> &fields, const QString &name, const QString &table)
{
    const int i = indexOfField(fields, name);
    if (i < 0)
        raise(dberr::ItemNotFound, QStringLiteral("Item '%1' not found in the fields of '%2'.").arg(name, table));
    return i;
}

QStringList namesOf(const QList<Field> &fields)
{
    QStringList names;
    for (const Field &f : fields)
        names << f.name();
    return names;
}

// The sources of a rebuild in which every column keeps the values of the
// stored column of that name.
QStringList storedColumns(const Connection &c, const QStringList &names)
{
    QStringList sources;
    for (const QString &name : names)
        sources << c.ident(name);
    return sources;
}

} // namespace

QVariant intVariantFrom(const QString &s)
{
    const qlonglong v = s.toLongLong();
    if (v >= INT_MIN && v <= INT_MAX)
        return int(v);
    return v;
}

// ---------------------------------------------------------------- Connection: catalogue

void FileConnection::ensureCatalogue()
{
    if (catalogueReady)
        return;
    execNative(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tbl TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL "
                              "COLLATE NOCASE, type INTEGER NOT NULL, size INTEGER NOT NULL, attributes INTEGER NOT "
                              "NULL, dflt TEXT, dfltkind INTEGER NOT NULL, azl INTEGER NOT NULL, req INTEGER NOT NULL, "
                              "PRIMARY KEY (tbl, name))")
                   .arg(QLatin1String(kFieldsTable)));
    catalogueReady = true;
}

QString FileConnection::storedTableName(const QString &name) const
{
    auto *self = const_cast<FileConnection *>(this);
    Statement st = self->prepareNative(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE "
        "AND substr(name, 1, 5) <> '__vtr' AND substr(name, 1, 7) <> 'sqlite_'"));
    st.bindAll({name});
    if (st.step())
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    return {};
}

QList<Field> FileConnection::readFields(const QString &table)
{
    struct Cat {
        int type, size, attributes, dfltkind;
        QString dflt;
        bool azl, req;
    };
    QHash<QString, Cat> cat;
    {
        Statement exists = prepareNative(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = '%1'").arg(QLatin1String(kFieldsTable)));
        if (exists.step()) {
            Statement st = prepareNative(QStringLiteral("SELECT name, type, size, attributes, dflt, dfltkind, azl, req "
                                                        "FROM %1 WHERE tbl = ?1")
                                             .arg(QLatin1String(kFieldsTable)));
            st.bindAll({table});
            while (st.step()) {
                sqlite3_stmt *s = st.get();
                Cat c{sqlite3_column_int(s, 1),
                      sqlite3_column_int(s, 2),
                      sqlite3_column_int(s, 3),
                      sqlite3_column_int(s, 5),
                      QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 4))),
                      sqlite3_column_int(s, 6) != 0,
                      sqlite3_column_int(s, 7) != 0};
                cat.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))).toLower(), c);
            }
        }
    }
    QList<Field> out;
    Statement info = prepareNative(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdent(table)));
    int ordinal = 0;
    while (info.step()) {
        sqlite3_stmt *s = info.get();
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
        Field f(name);
        const auto it = cat.constFind(name.toLower());
        if (it != cat.cend()) {
            f.setType(FieldType(it->type));
            f.setSize(it->size);
            f.setAttributes(it->attributes);
            f.setDefaultValue(defaultFromCatalogue(it->dfltkind, it->dflt));
            f.setAllowZeroLength(it->azl);
            f.setRequired(it->req);
        } else {
            // A column made by plain SQL: what its declaration tells.
            int size = 0;
            const int t = typeFromDecl(reinterpret_cast<const char *>(sqlite3_column_text(s, 2)), &size);
            f.setType(t < 0 ? FieldType::Memo : FieldType(t));
            if (t == int(FieldType::Text))
                f.setSize(size);
            f.setAllowZeroLength(true);
            f.setRequired(sqlite3_column_int(s, 3) != 0);
        }
        f.setOrdinalPosition(ordinal++);
        out.append(f);
    }
    return out;
}

void FileConnection::writeCatalogue(const QString &table, const QList<Field> &fields)
{
    ++schemaGeneration;
    ensureCatalogue();
    {
        Statement del = prepareNative(QStringLiteral("DELETE FROM %1 WHERE tbl = ?1").arg(QLatin1String(kFieldsTable)));
        del.bindAll({table});
        del.step();
    }
    for (const Field &f : fields) {
        QString stored;
        const int kind = classifyDefault(f.defaultValue(), stored);
        Statement ins = prepareNative(QStringLiteral("INSERT INTO %1 (tbl, name, type, size, attributes, dflt, dfltkind, "
                                                     "azl, req) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
                                          .arg(QLatin1String(kFieldsTable)));
        ins.bindAll({table, f.name(), int(f.type()), f.size(), f.attributes(),
                     kind == NoDefault ? QVariant() : QVariant(stored), kind, f.allowZeroLength() ? 1 : 0,
                     f.required() ? 1 : 0});
        ins.step();
    }
}

namespace {
constexpr qsizetype kRoundingArgs = 100; // the engine takes at most 127 arguments
}

void FileConnection::createTriggers(const QString &table, const QList<Field> &fields)
{
    QStringList old;
    {
        Statement st = prepareNative(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND "
                                                    "tbl_name = ?1 AND substr(name, 1, 8) = 'vtr_cur_'"));
        st.bindAll({table});
        while (st.step())
            old << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    }
    for (const QString &t : old)
        execNative(QStringLiteral("DROP TRIGGER %1").arg(quoteIdent(t)));
    // Currency columns hold values rounded to four places, whatever wrote
    // them. An insert runs one trigger for all of them (a trigger program per
    // column and row cost more than the insert itself); an update one per
    // column it sets.
    const QString t = quoteIdent(table);
    QStringList currency;
    for (const Field &f : fields)
        if (f.type() == FieldType::Currency)
            currency << quoteIdent(f.name());
    for (qsizetype from = 0, k = 0; from < currency.size(); from += kRoundingArgs, ++k) {
        QStringList news, sets;
        for (const QString &c : currency.mid(from, kRoundingArgs)) {
            news << QStringLiteral("new.") + c;
            sets << QStringLiteral("%1 = vtr_round4(%1)").arg(c);
        }
        execNative(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN vtr_unrounded(%3) BEGIN UPDATE %2 SET %4 "
                                  "WHERE rowid = new.rowid; END")
                       .arg(quoteIdent(QStringLiteral("vtr_cur_%1_%2i").arg(table).arg(k)), t, news.join(u','),
                            sets.join(u',')));
    }
    for (qsizetype n = 0; n < currency.size(); ++n) {
        const QString &c = currency.at(n);
        execNative(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN vtr_unrounded(new.%2) BEGIN UPDATE "
                                  "%3 SET %2 = vtr_round4(%2) WHERE rowid = new.rowid; END")
                       .arg(quoteIdent(QStringLiteral("vtr_cur_%1_%2u").arg(table).arg(n)), c, t));
    }
}

void FileConnection::createTable(const QString &table, const QList<Field> &given)
{
    if (given.isEmpty())
        raise(dberr::NoFieldDefined, QStringLiteral("No field defined; cannot append table '%1'.").arg(table));
    const QList<Field> fields = cleanFields(given);
    if (!storedTableName(table).isEmpty())
        raise(dberr::ObjectExists, QStringLiteral("Table '%1' already exists.").arg(table));
    QStringList cols;
    for (const Field &f : fields)
        cols << columnSql(f);
    begin();
    try {
        execNative(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(table), cols.join(QStringLiteral(", "))));
        writeCatalogue(table, fields);
        createTriggers(table, fields);
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

namespace {

// The storage class the engine gives a column of this declaration (its
// rules of type affinity).
char affinityOf(const QString &declaration)
{
    const QString d = declaration.toUpper();
    if (d.contains(QLatin1String("INT")))
        return 'i';
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB")) || d.contains(QLatin1String("TEXT")))
        return 't';
    if (d.isEmpty() || d.contains(QLatin1String("BLOB")))
        return 'b';
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB")))
        return 'r';
    return 'n';
}

// Whether a column of definition `now` stores every value a column of
// definition `old` holds exactly as it is (the same storage class,
// collation and key) and accepts it (no rule that `old` lacks).
bool keepsEveryValue(const Field &old, const Field &now)
{
    if (affinityOf(declFor(old)) != affinityOf(declFor(now)) || isTextType(old.type()) != isTextType(now.type())
        || old.isAutoIncrement() != now.isAutoIncrement() || (now.required() && !old.required()))
        return false;
    if (now.type() == FieldType::Text && (old.type() != FieldType::Text || old.size() > now.size()))
        return false;
    return !isTextType(now.type()) || now.allowZeroLength() || !old.allowZeroLength();
}

QString withoutParentheses(const QString &sql)
{
    return sql.startsWith(u'(') && sql.endsWith(u')') ? sql.mid(1, sql.size() - 2) : sql;
}

} // namespace

bool FileConnection::redeclareInPlace(const QString &table, const QList<Field> &fields, const QStringList &sources)
{
    const QList<Field> old = readFields(table);
    if (old.size() != fields.size())
        return false;
    {
        // Triggers of others go with the copy; a table that has any is copied.
        Statement st = prepareNative(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND "
                                                    "tbl_name = ?1 COLLATE NOCASE AND substr(name, 1, 8) <> 'vtr_cur_'"));
        st.bindAll({table});
        if (st.step())
            return false;
    }
    QString stored, storedSql;
    {
        Statement st = prepareNative(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
        st.bindAll({table});
        if (!st.step())
            return false;
        stored = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
        storedSql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1)));
    }
    struct Declared {
        bool hasDefault = false;
        QString dflt;
    };
    QList<Declared> declared;
    {
        Statement st = prepareNative(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdent(stored)));
        while (st.step())
            declared.append({sqlite3_column_type(st.get(), 4) != SQLITE_NULL,
                             QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 4)))});
    }
    if (declared.size() != old.size())
        return false;
    QStringList before, after, plain, changed;
    for (int i = 0; i < old.size(); ++i) {
        const Field &o = old.at(i), &n = fields.at(i);
        if (n.name() != o.name() || sources.value(i) != quoteIdent(o.name()) || !keepsEveryValue(o, n))
            return false;
        // The default the engine has now: the field's own, or one an added
        // column was given for the rows already there.
        const QString own = defaultSql(o);
        const QString engine = !declared.at(i).hasDefault                          ? QString()
                               : withoutParentheses(own) == declared.at(i).dflt ? own
                                                                                  : declared.at(i).dflt;
        if (engine.isEmpty() && !own.isEmpty())
            return false;
        before << columnSql(o, engine);
        after << columnSql(n);
        if (engine != defaultSql(n))
            changed << o.name();
        if (o.type() != FieldType::Currency)
            plain << o.name();
    }
    // Only a declaration this layer wrote, column by column, is written anew.
    const QString head = QStringLiteral("CREATE TABLE %1 (").arg(quoteIdent(stored));
    if (storedSql != head + before.join(QStringLiteral(", ")) + u')')
        return false;
    // Rows written before a column was added read its declared default: a
    // default that changes is written into every row first. Any column
    // without a rounding trigger serves (an UPDATE writes the whole row),
    // best one no index holds.
    QString rewrite;
    if (!changed.isEmpty()) {
        if (plain.isEmpty())
            return false;
        QSet<QString> indexed;
        QStringList indexes;
        {
            Statement st = prepareNative(QStringLiteral("PRAGMA index_list(%1)").arg(quoteIdent(stored)));
            while (st.step())
                indexes << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1)));
        }
        for (const QString &ix : indexes) {
            Statement st = prepareNative(QStringLiteral("PRAGMA index_info(%1)").arg(quoteIdent(ix)));
            while (st.step())
                indexed.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 2))).toLower());
        }
        rewrite = plain.first();
        for (const QString &c : plain)
            if (!indexed.contains(c.toLower())) {
                rewrite = c;
                break;
            }
    }
    begin();
    bool editing = false;
    try {
        if (!rewrite.isEmpty())
            execNative(QStringLiteral("UPDATE %1 SET %2 = %2").arg(quoteIdent(stored), quoteIdent(rewrite)));
        qint64 version = 0;
        {
            Statement st = prepareNative(QStringLiteral("PRAGMA schema_version"));
            if (st.step())
                version = sqlite3_column_int64(st.get(), 0);
        }
        // The engine's own way for a change that leaves every stored row as
        // it is: the declaration is replaced and the schema version moved on.
        execNative(QStringLiteral("PRAGMA writable_schema = ON"));
        editing = true;
        {
            Statement st = prepareNative(
                QStringLiteral("UPDATE sqlite_master SET sql = ?1 WHERE type = 'table' AND name = ?2"));
            st.bindAll({head + after.join(QStringLiteral(", ")) + u')', stored});
            st.step();
        }
        execNative(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
        execNative(QStringLiteral("PRAGMA writable_schema = OFF"));
        editing = false;
        // This connection still holds the declaration it read before; going
        // back to a savepoint after a schema change makes it read the
        // schema afresh (nothing is undone: the savepoint is empty).
        execNative(QStringLiteral("SAVEPOINT vtr_reread; ROLLBACK TO vtr_reread; RELEASE vtr_reread"));
        writeCatalogue(stored, fields);
        createTriggers(stored, fields);
        commit();
    } catch (...) {
        if (editing)
            sqlite3_exec(db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        rollback();
        throw;
    }
    return true;
}

void FileConnection::rebuildTable(const QString &table, const QList<Field> &given, const QStringList &sources)
{
    const QList<Field> fields = cleanFields(given);
    if (redeclareInPlace(table, fields, sources))
        return;
    const QString tmp = QStringLiteral("__vtr_rebuild");
    begin();
    try {
        QStringList indexes;
        {
            Statement st = prepareNative(QStringLiteral(
                "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL"));
            st.bindAll({table});
            while (st.step())
                indexes << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
        }
        QVariant seq;
        bool hasSequence = false;
        {
            Statement st = prepareNative(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'"));
            hasSequence = st.step();
        }
        if (hasSequence) {
            Statement st = prepareNative(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
            st.bindAll({table});
            if (st.step())
                seq = qlonglong(sqlite3_column_int64(st.get(), 0));
        }
        execNative(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdent(tmp)));
        QStringList cols, names, exprs;
        bool hasAuto = false;
        for (int i = 0; i < fields.size(); ++i) {
            cols << columnSql(fields.at(i));
            names << quoteIdent(fields.at(i).name());
            exprs << sources.value(i, QStringLiteral("NULL"));
            hasAuto = hasAuto || fields.at(i).isAutoIncrement();
        }
        execNative(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(tmp), cols.join(QStringLiteral(", "))));
        execNative(QStringLiteral("INSERT INTO %1 (%2%3) SELECT %4%5 FROM %6")
                       .arg(quoteIdent(tmp), hasAuto ? QString() : QStringLiteral("rowid, "), names.join(u','),
                            hasAuto ? QString() : QStringLiteral("rowid, "), exprs.join(u','), quoteIdent(table)));
        execNative(QStringLiteral("DROP TABLE %1").arg(quoteIdent(table)));
        execNative(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(tmp), quoteIdent(table)));
        if (hasAuto && seq.isValid()) {
            Statement up = prepareNative(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"));
            up.bindAll({table, seq});
            up.step();
            if (sqlite3_changes(db) == 0) {
                Statement ins = prepareNative(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"));
                ins.bindAll({table, seq});
                ins.step();
            }
        }
        writeCatalogue(table, fields);
        createTriggers(table, fields);
        for (const QString &ix : indexes) {
            const QByteArray sql = ix.toUtf8();
            sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr); // gone with its column: dropped
        }
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

qint64 FileConnection::peekAutoNumber(const QString &table)
{
    // As reserveAutoNumber counts: after the table's sequence, else after its highest row.
    Statement st = prepareNative(QStringLiteral("SELECT coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?1), "
                                                "(SELECT ifnull(max(rowid), 0) FROM %1)) + 1")
                                     .arg(quoteIdent(table)));
    st.bindAll({table});
    return st.step() ? sqlite3_column_int64(st.get(), 0) : 1;
}

qint64 FileConnection::reserveAutoNumber(const QString &table)
{
    // Inside a transaction (a new row's own one) the caller's transaction
    // holds it: each of its statements is undone alone when it fails, and
    // one that failed after the count went up only skips a number.
    const bool own = txDepth == 0;
    if (own)
        begin();
    try {
        qint64 value = 0;
        {
            Statement up = prepareNative(QStringLiteral("UPDATE sqlite_sequence SET seq = seq + 1 WHERE name = ?1"));
            up.bindAll({table});
            up.step();
        }
        if (sqlite3_changes(db) == 0) {
            Statement ins = prepareNative(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?1, "
                                                         "ifnull(max(rowid), 0) + 1 FROM %1")
                                              .arg(quoteIdent(table)));
            ins.bindAll({table});
            ins.step();
        }
        {
            Statement sel = prepareNative(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
            sel.bindAll({table});
            if (sel.step())
                value = sqlite3_column_int64(sel.get(), 0);
        }
        if (own)
            commit();
        return value;
    } catch (...) {
        if (own)
            rollback();
        throw;
    }
}

QStringList FileConnection::tableNames()
{
    Statement st = prepareNative(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 5) <> '__vtr' "
        "AND substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid"));
    QStringList names;
    while (st.step())
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    return names;
}

void FileConnection::dropTable(const QString &stored)
{
    begin();
    try {
        clearCache();
        ++schemaGeneration;
        execNative(QStringLiteral("DROP TABLE %1").arg(quoteIdent(stored)));
        ensureCatalogue();
        Statement del = prepareNative(QStringLiteral("DELETE FROM %1 WHERE tbl = ?1").arg(QLatin1String(kFieldsTable)));
        del.bindAll({stored});
        del.step();
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

bool FileConnection::addColumn(const QString &table, const QList<Field> &all, const Field &f, bool existingGetDefault,
                               const QString &provisional)
{
    // Existing rows get Null (Yes/No: 0), never the new default, as with
    // the engine; SQLite's ADD COLUMN would give them the default. Asked for
    // the default, ADD COLUMN serves wherever that default is a constant.
    QString stored;
    const DefaultKind kind = classifyDefault(f.defaultValue(), stored);
    const bool hasDefault = f.type() != FieldType::Boolean && kind != NoDefault;
    const bool inPlace = !f.isAutoIncrement() && !f.required()
                         && (!provisional.isEmpty() || !hasDefault || (existingGetDefault && kind != Expr));
    if (!inPlace)
        return false;
    QList<Field> next = all;
    next.append(f);
    begin();
    try {
        // Existing rows read a Yes/No column's implicit 0 from the declaration.
        execNative(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdent(table), columnSql(f, provisional)));
        writeCatalogue(table, next);
        createTriggers(table, next);
        commit();
    } catch (...) {
        rollback();
        throw;
    }
    return true;
}

bool FileConnection::declaresOwnDefaults(const QString &table, const QList<Field> &fields)
{
    QHash<QString, QString> declared; // the engine keeps a default's text without its outer parentheses
    {
        Statement st = prepareNative(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdent(table)));
        while (st.step())
            declared.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1))).toLower(),
                            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 4))));
    }
    for (const Field &f : fields) {
        if (withoutParentheses(defaultSql(f)) != declared.value(f.name().toLower()))
            return false;
    }
    return true;
}

} // namespace vtr::db::detail

// ---------------------------------------------------------------- TableDef

namespace vtr::db {

using namespace detail;

void TableDef::ensureCache() const
{
    if (m_cached)
        return;
    if (m_conn) {
        m_cache = m_conn->readFields(m_name);
    } else {
        m_cache = m_pending;
        for (int i = 0; i < m_cache.size(); ++i)
            m_cache[i].setOrdinalPosition(i);
    }
    m_cached = true;
}

QList<Field> TableDef::fields() const
{
    ensureCache();
    return m_cache;
}

QStringList TableDef::fieldNames() const
{
    return namesOf(fields());
}

int TableDef::fieldCount() const
{
    ensureCache();
    return int(m_cache.size());
}

bool TableDef::hasField(const QString &name) const
{
    ensureCache();
    return indexOfField(m_cache, name) >= 0;
}

Field TableDef::field(const QString &name) const
{
    ensureCache();
    return m_cache.at(requiredField(m_cache, name, m_name));
}

Field TableDef::createField(const QString &name, FieldType type, int size)
{
    return Field(name, type, size);
}

void TableDef::refresh()
{
    m_cached = false;
}

void TableDef::appendField(const Field &given, ExistingRows existing)
{
    append(given, existing == ExistingRows::Default, {});
}

void TableDef::appendFilledField(const Field &field, const QVariant &value)
{
    // The value as an SQL constant of the column's type; the empty text too
    // (as a field's default it would mean none).
    Field typed = field;
    typed.setDefaultValue(value);
    const QString literal = value.typeId() == QMetaType::QString ? quoteText(value.toString()) : defaultSql(typed);
    if (literal.isEmpty() || value.isNull())
        raise(dberr::InvalidOperation, QStringLiteral("No value for the rows of '%1'.").arg(m_name));
    append(field, true, literal);
}

void TableDef::settleDefaults()
{
    if (!m_conn)
        return;
    const QList<Field> all = fields();
    if (!m_conn->declaresOwnDefaults(m_name, all))
        changeFields(all, fieldNames());
}

void TableDef::append(const Field &given, bool existingGetDefault, const QString &provisional)
{
    if (isNull())
        raise(dberr::InvalidOperation, QStringLiteral("No table."));
    QList<Field> all = fields();
    if (indexOfField(all, given.name()) >= 0)
        raise(dberr::FieldExists, QStringLiteral("Field '%1' already exists in '%2'.").arg(given.name(), m_name));
    Field f = cleanFields({given}).first();
    if (!m_conn) {
        m_pending.append(f);
        m_cached = false;
        return;
    }
    Connection &c = *m_conn;
    QList<Field> next = all;
    next.append(f);
    if (!c.addColumn(m_name, all, f, existingGetDefault, provisional)) {
        QStringList sources = storedColumns(c, namesOf(all));
        // Asked for, the rows already there get a constant default (the
        // clock's defaults are the engine's own expressions: they get Null).
        QString stored;
        const QString dflt = classifyDefault(f.defaultValue(), stored) == Expr ? QString() : defaultSql(f);
        sources << (f.isAutoIncrement()                          ? c.rowidColumn()
                    : !provisional.isEmpty()                     ? provisional
                    : existingGetDefault && !dflt.isEmpty()      ? dflt
                    : f.type() == FieldType::Boolean             ? QStringLiteral("0")
                                                                 : QStringLiteral("NULL"));
        c.rebuildTable(m_name, next, sources);
    }
    m_cached = false;
}

void TableDef::changeFields(const QList<Field> &given, const QStringList &from)
{
    if (isNull())
        raise(dberr::InvalidOperation, QStringLiteral("No table."));
    if (given.isEmpty())
        raise(dberr::InvalidOperation, QStringLiteral("Cannot delete the last field of '%1'.").arg(m_name));
    const QList<Field> all = fields();
    const QList<Field> next = cleanFields(given);
    const auto ident = [&](const QString &name) { return m_conn ? m_conn->ident(name) : quoteIdent(name); };
    QStringList sources;
    for (int i = 0; i < next.size(); ++i) {
        const QString source = from.value(i);
        if (source.isEmpty()) {
            sources << (next.at(i).isAutoIncrement()                ? (m_conn ? m_conn->rowidColumn() : QStringLiteral("rowid"))
                        : next.at(i).type() == FieldType::Boolean ? QStringLiteral("0")
                                                                  : QStringLiteral("NULL"));
            continue;
        }
        sources << ident(all.at(requiredField(all, source, m_name)).name());
    }
    if (m_conn)
        m_conn->rebuildTable(m_name, next, sources);
    else
        m_pending = next;
    m_cached = false;
}

void TableDef::deleteField(const QString &name)
{
    QList<Field> all = fields();
    all.removeAt(requiredField(all, name, m_name));
    if (m_conn) {
        if (all.isEmpty())
            raise(dberr::InvalidOperation, QStringLiteral("Cannot delete the last field of '%1'.").arg(m_name));
        m_conn->rebuildTable(m_name, all, storedColumns(*m_conn, namesOf(all)));
    } else {
        m_pending = all;
    }
    m_cached = false;
}

void TableDef::renameField(const QString &oldName, const QString &newName)
{
    QList<Field> all = fields();
    const int i = requiredField(all, oldName, m_name);
    const int clash = indexOfField(all, newName);
    if (clash >= 0 && clash != i)
        raise(dberr::FieldExists, QStringLiteral("Field '%1' already exists in '%2'.").arg(newName, m_name));
    const QStringList oldNames = namesOf(all);
    all[i].setName(newName);
    if (m_conn)
        m_conn->rebuildTable(m_name, all, storedColumns(*m_conn, oldNames));
    else
        m_pending = all;
    m_cached = false;
}

void TableDef::setOrdinalPosition(const QString &name, int position)
{
    QList<Field> all = fields();
    const int i = requiredField(all, name, m_name);
    const int to = std::clamp(position, 0, int(all.size()) - 1);
    if (to == i)
        return;
    all.move(i, to);
    if (m_conn)
        m_conn->rebuildTable(m_name, all, storedColumns(*m_conn, namesOf(all)));
    else
        m_pending = all;
    m_cached = false;
}

void TableDef::alterField(const QString &name, const Field &definition)
{
    QList<Field> all = fields();
    const int i = requiredField(all, name, m_name);
    Field f = definition;
    f.setName(all.at(i).name());
    f = cleanFields({f}).first();
    const QStringList oldNames = namesOf(all);
    all[i] = f;
    if (m_conn) {
        QStringList sources = storedColumns(*m_conn, oldNames);
        sources[i] = m_conn->convertExpr(oldNames.at(i), int(f.type()));
        m_conn->rebuildTable(m_name, all, sources);
    } else {
        m_pending = all;
    }
    m_cached = false;
}

} // namespace vtr::db
