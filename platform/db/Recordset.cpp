/*
 * Keeps the result of a query as a list of rows in memory that callers move through, search, edit
 * and write back. load() runs the statement and reads the first rows whole; where the query yields
 * a rowid, later rows are held by key and filled in by current() when visited. addNew() or edit()
 * fills a buffer, setValue() changes it and marks columns, and update() writes those columns and
 * puts the buffer into the list. The moves, finds and writes share one position, edit mode and row
 * list, and a move or a successful find drops an unsaved edit.
 */
#include "platform/db/Recordset.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Internal.h"
#include "platform/text/VbFormat.h"

#include <cmath>

namespace vtr::db {

namespace detail {

// A deleted row keeps its slot in `rows`, marked, so that `pos` and the indexes in `positionOf`
// stay valid; `live` counts the unmarked ones and has to change with each mark.
struct RecordsetImpl {
    struct Row {
        qint64 rowid = 0;
        QList<QVariant> v;
        bool deleted = false;
        bool loaded = true; // dynaset rows past the first few are read when visited
        bool gone = false;  // not found when read with others: deleted once visited
    };
    // Rows of a dynaset read at once; the others are kept by key only.
    static constexpr int kPrefetch = 64;
    // Also the fixed length of the key list: the statement has 200 marks even for a smaller batch,
    // so its text does not vary with the batch.
    static constexpr int kFetchBatch = 200; // rows read by key in one statement

    std::shared_ptr<Connection> conn;
    QString source;
    QVariantList params;
    RecordsetType type = RecordsetType::Dynaset;
    bool isOpen = true;
    bool loaded = false;

    // May be shared with the prepared statement and so with other recordsets; a change is made on
    // a copy that then replaces the pointer.
    std::shared_ptr<const RecordsetMeta> meta;
    bool updatable = false;

    // Mutable because reading a value through a const method may first have to fetch the row, and
    // may find it gone.
    mutable QList<Row> rows;
    QHash<qint64, qsizetype> positionOf; // rowid -> index into rows, built by the first find
    mutable int live = 0;
    // Runs from -1 (before the first row) to rows.size() (past the last one); both ends are valid
    // places to stand.
    qsizetype pos = 0;

    EditMode mode = EditMode::None;
    Row buffer;
    QList<bool> dirty;
    // Where the recordset stood when AddNew began; update() returns there, not to the new row.
    qsizetype savedPos = 0;
    qint64 reserved = 0;
    // AddNew on an engine that draws the AutoNumber in the row's INSERT
    // (Connection::returningAutoNumber): none is reserved yet. Reading the
    // buffer's number reserves it then; otherwise Update's INSERT draws it
    // and tells it, one round trip less.
    bool autoPending = false;
    // AddNew outside a transaction opened one of its own: the reserved
    // number and the row are written by one commit (or the number alone,
    // when the row is cancelled).
    bool ownTx = false;
    bool noMatch = false;
    QHash<QByteArray, QString> writeSql; // INSERT/UPDATE by changed columns

    // A recordset dropped in the middle of an AddNew still commits, so its reserved number stays
    // used. The call swallows exceptions, as a destructor must.
    ~RecordsetImpl() { endOwnTransaction(); }

    // Commits the transaction AddNew opened, when it is still the
    // innermost; what failed inside it was undone by its statement.
    void endOwnTransaction() noexcept
    {
        try {
            commitOwnTransaction();
        } catch (...) {
        }
    }
    // The same; a commit that fails is rolled back and raised.
    void commitOwnTransaction()
    {
        if (!ownTx)
            return;
        if (!conn || !conn->isOpen() || conn->txDepth != 1)
            return; // a scope opened since still runs; the reservation commits with the outer one
        // Cleared before the commit, so that a failed commit is not tried a second time by close()
        // or the destructor.
        ownTx = false;
        try {
            conn->commit();
        } catch (...) {
            // A rollback that fails as well is swallowed; the caller gets the commit's own error,
            // which is the one that explains the failure.
            try {
                conn->rollback();
            } catch (...) {
            }
            throw;
        }
    }

    Connection &c() const
    {
        if (!isOpen || !conn || !conn->isOpen())
            raise(dberr::ObjectInvalid, QStringLiteral("Object invalid or no longer set."));
        return *conn;
    }

    // The index holds each name as written and in lower case, so the usual exact spelling is found
    // without building a lower-case copy first.
    int col(const QString &name) const
    {
        auto it = meta->index.constFind(name);
        if (it == meta->index.cend())
            it = meta->index.constFind(name.toLower());
        if (it == meta->index.cend())
            raise(dberr::ItemNotFound, QStringLiteral("Item '%1' not found in this collection.").arg(name));
        return *it;
    }

    // The table's field behind column k; null for computed columns.
    const Field *fieldAt(int k) const
    {
        const int i = meta->fieldOf.value(k, -1);
        return i < 0 ? nullptr : &meta->fields.at(i);
    }

    // Judges by the marks alone and fetches nothing: a row kept by key that has vanished from the
    // table still counts here until it is visited.
    bool hasCurrent() const { return pos >= 0 && pos < rows.size() && !rows.at(pos).deleted; }

    // The way to the row under the position outside an edit: it reads the row if need be and tells
    // "no record here" from "this record was deleted". The reference points into `rows`, so it
    // must not be used after the list has been changed.
    const Row &current() const
    {
        if (pos < 0 || pos >= rows.size())
            raise(err::NoCurrentRecord, QStringLiteral("No current record."));
        ensureLoaded(pos);
        if (rows.at(pos).deleted)
            raise(dberr::RecordDeleted, QStringLiteral("Record is deleted."));
        return rows.at(pos);
    }

    // Reads a row kept by key only, with the next ones (or those before it)
    // that are not read yet, in one statement; one that is gone counts as
    // deleted.
    void ensureLoaded(qsizetype i) const
    {
        if (rows.at(i).loaded || rows.at(i).deleted)
            return;
        // An earlier batch already missed this row. It is counted out only now, when visited, so
        // that recordCount() does not drop because of rows the caller has not reached.
        if (rows.at(i).gone) {
            rows[i].deleted = true;
            --live;
            return;
        }
        const auto unread = [&](qsizetype j) { return !rows.at(j).loaded && !rows.at(j).deleted && !rows.at(j).gone; };
        QList<qsizetype> batch;
        // Takes unread rows from the wanted one onwards, then fills up with those before it. With
        // 1000 rows, the first 64 read and row 900 wanted, it takes 900 to 999 and then 899 down
        // to 800, which makes the 200. Walking backwards thus also gets full batches.
        for (qsizetype j = i; j < rows.size() && batch.size() < kFetchBatch; ++j)
            if (unread(j))
                batch << j;
        for (qsizetype j = i - 1; j >= 0 && batch.size() < kFetchBatch; --j)
            if (unread(j))
                batch << j;
        Connection &cn = c();
        // By rowid alone where the columns allow it: a row that no longer
        // meets the query's condition still shows, with what it holds now.
        const bool direct = !meta->fetchSql.isEmpty();
        QString marks = QStringLiteral("?");
        for (int k = 1; k < kFetchBatch; ++k)
            marks += QStringLiteral(",?");
        // The last three characters of fetchSql give way to the IN list, so whatever builds that
        // text must keep a one-key comparison of exactly this length at its end. Without fetchSql
        // the whole query is wrapped as a subquery and filtered by rowid.
        const QString byKeys = direct ? QString(meta->fetchSql).replace(meta->fetchSql.size() - 3, 3, QStringLiteral(" IN (%1)").arg(marks))
                                      : QStringLiteral("SELECT * FROM (%1) AS vtr_keyed WHERE %2 IN (%3)")
                                            .arg(meta->sql, QLatin1String(kRowidAlias), marks);
        Statement st = cn.prepareNative(byKeys);
        // The wrapped query stands before the key list in the text, so its own parameters are
        // bound first; the direct form has none.
        QVariantList all = direct ? QVariantList() : params;
        QHash<qint64, qsizetype> at;
        for (const qsizetype j : std::as_const(batch)) {
            all << rows.at(j).rowid;
            at.insert(rows.at(j).rowid, j);
        }
        while (all.size() < (direct ? 0 : params.size()) + kFetchBatch)
            all << rows.at(batch.back()).rowid; // the same key again fills the list
        st.bindAll(all);
        Cursor *s = st.cursor();
        while (st.step()) {
            // The engine may return the rows in any order, so each is matched to its slot by
            // rowid. A hit is taken out of the map, and what remains at the end was not found.
            const auto hit = at.constFind(s->int64(meta->rowidCol));
            if (hit == at.cend())
                continue;
            Row &row = rows[*hit];
            at.erase(hit);
            row.v.clear();
            row.v.reserve(meta->jetTypes.size());
            // Two counters, because the rowid column has no place among the values: with the rowid
            // at column 0, column 1 becomes value 0. load() lays out its rows the same way.
            for (int c = 0, k = 0; c < s->columnCount(); ++c) {
                if (c == meta->rowidCol)
                    continue;
                row.v.append(s->value(c, meta->jetTypes.at(k++)));
            }
            row.loaded = true;
        }
        for (const qsizetype j : std::as_const(at))
            rows[j].gone = true;
        // The other missing rows wait for their own visit; the wanted one is marked at once, so
        // that current() raises RecordDeleted instead of handing out an empty row.
        if (rows.at(i).gone) {
            rows[i].deleted = true;
            --live;
        }
    }

    void requireUpdatable() const
    {
        if (!updatable)
            raise(dberr::ObjectReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
    }

    // The edit buffer's value of column k; the AutoNumber of a new row not
    // yet drawn is reserved first (see autoPending).
    const QVariant &bufferValue(int k)
    {
        if (autoPending && meta->baseCols.at(k).compare(meta->autoName, Qt::CaseInsensitive) == 0) {
            reserved = c().reserveAutoNumber(meta->table);
            autoPending = false;
            setBufferNumber(reserved);
        }
        return buffer.v.at(k);
    }
    void setBufferNumber(qint64 number)
    {
        // Goes through all columns, as a query may select the AutoNumber more than once.
        for (int k = 0; k < meta->names.size(); ++k)
            if (meta->baseCols.at(k).compare(meta->autoName, Qt::CaseInsensitive) == 0)
                buffer.v[k] = int(number);
    }

    void load();
    // Ends at rows.size() when every row is deleted or there are none, which eof() reports.
    void first()
    {
        pos = 0;
        while (pos < rows.size() && rows.at(pos).deleted)
            ++pos;
    }
};

// Runs the source and replaces the row list. The order matters: the first step comes before the
// columns are described, since only then is it known whether the layout changed, and the list is
// filled last because it needs the column types and the rowid's place.
void RecordsetImpl::load()
{
    Connection &cn = c();
    int generation = 0;
    Statement st;
    bool more = false;
    // At most two rounds: a second change of layout in a row is not chased, and the columns are
    // taken as they came.
    for (int attempt = 0;; ++attempt) {
        SchemaRead schema(cn); // another PC may have changed the layout
        generation = schema.generation;
        st = cn.prepareJet(source, type != RecordsetType::Snapshot);
        if (!st.info().isSelect)
            raise(dberr::InvalidOperation, QStringLiteral("Invalid operation: not a query that returns rows."));
        st.bindAll(params);
        more = st.step();
        schema.stepped();
        // A layout change the first step saw itself (the server reads the
        // schema version with it): read again with the new columns.
        if (cn.schemaGeneration == generation || attempt > 0)
            break;
        st = Statement();
    }
    Cursor *s = st.cursor();
    const int n = s->columnCount();
    Prepared *p = st.prepared();
    // A description kept with the prepared statement is used again only for the same schema
    // generation and the same number of columns, the rowid counted in: 5 names and a rowid need 6
    // result columns.
    if (p && p->meta && p->metaGeneration == generation
        && p->meta->names.size() + (p->meta->rowidCol >= 0 ? 1 : 0) == n) {
        meta = p->meta;
    } else if (!meta || !loaded) {
        auto m = std::make_shared<RecordsetMeta>();
        const QString single = st.info().singleTable;
        for (int i = 0; i < n; ++i) {
            const QString name = s->columnName(i);
            // The rowid is kept out of the names, so callers neither see nor count it.
            if (name == QLatin1String(kRowidAlias) && m->rowidCol < 0) {
                m->rowidCol = i;
                continue;
            }
            const int k = int(m->names.size());
            m->names << name;
            // With two columns of exactly the same name the later one replaces the earlier in the
            // index; the earlier can then be reached by its number only.
            m->index.insert(name, k);
            m->index.insert(name.toLower(), k);
            int size = 0;
            m->jetTypes << s->columnType(i, &size);
            const QString tbl = s->columnTable(i);
            const QString org = s->columnOrigin(i);
            // A base name is kept only for a column that comes straight from the query's single
            // table. An expression gets an empty one, by which setValue() refuses it.
            m->baseCols << ((!tbl.isEmpty() && !org.isEmpty() && tbl.compare(single, Qt::CaseInsensitive) == 0)
                                ? org
                                : QString());
        }
        // Without a rowid or a single table no table name is set, and the recordset stays
        // read-only: a write could not name its row.
        if (m->rowidCol >= 0 && !single.isEmpty()) {
            // The catalogue is read again only when the layout changed.
            Connection::TableInfo &known = cn.tableInfo[single.toLower()];
            if (known.generation != generation) {
                known.table = cn.storedTableName(single);
                known.fields = known.table.isEmpty() ? QList<Field>() : cn.readFields(known.table);
                known.generation = generation;
            }
            m->table = known.table;
            if (!m->table.isEmpty()) {
                m->fields = known.fields;
                for (const Field &f : m->fields)
                    if (f.isAutoIncrement())
                        m->autoName = f.name();
            }
        }
        for (const QString &base : std::as_const(m->baseCols)) {
            int found = -1;
            for (int i = 0; !base.isEmpty() && i < m->fields.size(); ++i)
                if (m->fields.at(i).name().compare(base, Qt::CaseInsensitive) == 0)
                    found = i;
            m->fieldOf << found;
        }
        meta = m;
        if (p) {
            p->meta = m;
            p->metaGeneration = generation;
        }
    }
    updatable = !meta->table.isEmpty() && !cn.options.readOnly;
    loaded = true;
    if (meta->sql.isEmpty() && meta->rowidCol >= 0) {
        // The description may already be in use elsewhere, so the texts go into a copy. They are
        // set once; a later load with the same description skips this.
        auto m = std::make_shared<RecordsetMeta>(*meta);
        // Kept to be wrapped as a subquery (finds, keyed reads), where a
        // closing ";" of the statement would end the outer one too.
        m->sql = s->sql().trimmed();
        // Strips several in a row, with blanks between them: "SELECT * FROM T ; ;" ends as "SELECT
        // * FROM T".
        while (m->sql.endsWith(u';'))
            m->sql = m->sql.chopped(1).trimmed();
        m->fetchSql = st.info().fetchSql;
        meta = m;
        if (p)
            p->meta = m;
    }
    const bool lazy = meta->rowidCol >= 0;
    // Indexes into the old list mean nothing for the new one; the next find builds the map again.
    positionOf.clear();
    const int rowidCol = meta->rowidCol;
    const QList<int> &jetTypes = meta->jetTypes;
    rows.clear();
    auto readRow = [&](Row &r) {
        r.v.reserve(jetTypes.size());
        for (int i = 0, k = 0; i < n; ++i) {
            if (i == rowidCol)
                continue;
            r.v.append(s->value(i, jetTypes.at(k++)));
        }
    };
    // A plain search in the text. It only decides how the remaining keys are collected below: by
    // going on with this statement or by a second one that lists keys alone.
    const bool filtersOrSorts = meta->sql.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive)
                                || meta->sql.contains(QLatin1String(" ORDER "), Qt::CaseInsensitive);
    // The first row was already stepped to above, so each round reads before it steps; a step
    // before the first read would lose that row.
    for (; more; more = st.step()) {
        Row r;
        r.rowid = rowidCol >= 0 ? s->int64(rowidCol) : 0;
        if (lazy && rows.size() >= kPrefetch) {
            // A large set: the rows past the first few are kept by key and
            // read in batches when visited. A query that filters or sorts
            // goes on (it runs once); a whole table is cheaper to list again
            // by its keys alone than to step with all its columns.
            if (!filtersOrSorts) {
                // With 1000 rows in a whole table, 64 are read in full and the 65th is added by
                // key. The key statement then lists all 1000: the first 65 are moved over as they
                // are, the other 935 are made by key only.
                rows.append(std::move(r));
                rows.last().loaded = false;
                s->reset();
                Statement keys = cn.prepareNative(
                    QStringLiteral("SELECT %1 FROM (%2) AS vtr_keys").arg(QLatin1String(kRowidAlias), meta->sql));
                keys.bindAll(params);
                QList<Row> all;
                all.reserve(rows.size());
                qsizetype k = 0;
                while (keys.step()) {
                    const qint64 id = keys.cursor()->int64(0);
                    // The same order without ORDER BY: the rows read keep their values.
                    if (k < rows.size() && rows.at(k).rowid == id) {
                        all.append(std::move(rows[k++]));
                    } else {
                        Row key;
                        key.rowid = id;
                        key.loaded = false;
                        all.append(std::move(key));
                        // At the first key that differs, the two runs no longer line up. Ending
                        // the comparison leaves the rest, rows already read included, to be
                        // fetched by key when visited, so no values land under a wrong key.
                        k = rows.size();
                    }
                }
                rows = std::move(all);
                break;
            }
            // Only the rowid is taken from here on; the statement keeps running, so filter and
            // sort are done once.
            r.loaded = false;
            rows.append(std::move(r));
            continue;
        }
        readRow(r);
        rows.append(std::move(r));
    }
    live = int(rows.size());
    mode = EditMode::None;
    noMatch = false;
    pos = 0;
}

namespace {

// The three clock texts are worked out when the new row begins, from currentDateTime(), so a clock
// set by a test applies. They must match exactly, case included; another text is taken as the
// value itself.
QVariant evaluateDefault(const Field &f)
{
    const QVariant &d = f.defaultValue();
    if (d.typeId() == QMetaType::QString) {
        const QString t = d.toString();
        if (t == u"Date()" || t == u"Time()" || t == u"Now()") {
            const QDateTime now = currentDateTime();
            // Cuts the time to whole seconds: 14:05:09.730 becomes 14:05:09.
            const QTime time(now.time().hour(), now.time().minute(), now.time().second());
            if (t == u"Date()")
                return now.date();
            if (t == u"Time()")
                return time;
            return QDateTime(now.date(), time);
        }
    }
    // Without a default a Boolean starts as False, any other type as Null.
    if (!d.isValid() || d.isNull())
        return f.type() == FieldType::Boolean ? QVariant(false) : QVariant();
    return normalizeValue(d, int(f.type()));
}

} // namespace

// Brings a value to the form the column holds before it enters the edit buffer, so that reading it
// back during the edit gives what will be written. Null passes for every type.
QVariant coerce(const QVariant &v, int jetType, const QString &name)
{
    if (!v.isValid() || v.isNull())
        return {};
    const bool number = jetType == int(FieldType::Byte) || jetType == int(FieldType::Integer)
                        || jetType == int(FieldType::Long) || jetType == int(FieldType::Currency)
                        || jetType == int(FieldType::Single) || jetType == int(FieldType::Double);
    // Text for a number column is read by the locale's rules. Text that is no number raises an
    // error here, where QVariant's own conversion would quietly give 0.
    if (number && v.typeId() == QMetaType::QString) {
        double d = 0;
        if (!parseLocaleNumber(v.toString(), d))
            raise(dberr::DataConversion, QStringLiteral("Data type conversion error for field '%1'.").arg(name));
        return normalizeValue(d, jetType);
    }
    if (number && (jetType == int(FieldType::Byte) || jetType == int(FieldType::Integer)
                   || jetType == int(FieldType::Long))) {
        const double d = v.toDouble();
        const double lo = jetType == int(FieldType::Byte) ? 0 : jetType == int(FieldType::Integer) ? -32768 : -2147483648.0;
        const double hi = jetType == int(FieldType::Byte) ? 255 : jetType == int(FieldType::Integer) ? 32767 : 2147483647.0;
        // The limits are checked on the rounded value, with halves going to the even neighbour:
        // for a Byte 255.4 rounds to 255 and passes, 255.5 rounds to 256 and raises Overflow.
        if (std::nearbyint(d) < lo || std::nearbyint(d) > hi)
            raise(err::Overflow, QStringLiteral("Overflow in field '%1'.").arg(name));
    }
    return normalizeValue(v, jetType);
}

} // namespace detail

using namespace detail;

// ---------------------------------------------------------------- Database::openRecordset

Recordset Database::openRecordset(const QString &source, RecordsetType type, const QVariantList &params)
{
    auto impl = std::make_shared<RecordsetImpl>();
    impl->conn = m_c;
    c();
    const QString trimmed = source.trimmed();
    // Decides between a table name and SQL. "[Order Details]" has a single closing bracket at its
    // end and is a table despite the blank; "[A] INNER JOIN [B]" also begins and ends with
    // brackets but has two, so it is a query. Unbracketed text is a name when it has no blank, tab
    // or line feed.
    const bool bracketed = trimmed.startsWith(u'[') && trimmed.endsWith(u']') && trimmed.count(u']') == 1;
    const bool isTable = bracketed || (!trimmed.contains(u' ') && !trimmed.contains(u'\n') && !trimmed.contains(u'\t'));
    QString name = trimmed;
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    // A table by its name gives its rows in the order they were written, as
    // the file's scan does (the server keeps no order of its own).
    impl->source = isTable ? QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(name) : source;
    impl->type = type;
    impl->params = params;
    impl->load();
    return Recordset(impl);
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset(std::shared_ptr<RecordsetImpl> impl) : m_d(std::move(impl)) {}

RecordsetImpl &Recordset::d() const
{
    if (!m_d || !m_d->isOpen)
        raise(dberr::ObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    return *m_d;
}

bool Recordset::isOpen() const
{
    return m_d && m_d->isOpen;
}

// The open AddNew transaction is committed first, while the connection is still there. The emptied
// state object stays, so that later calls raise ObjectInvalid and isOpen() can answer.
void Recordset::close()
{
    if (m_d) {
        m_d->endOwnTransaction();
        m_d->isOpen = false;
        m_d->rows.clear();
        m_d->conn.reset();
    }
}

RecordsetType Recordset::type() const
{
    return d().type;
}

bool Recordset::updatable() const
{
    return d().updatable;
}

QStringList Recordset::fieldNames() const
{
    return d().meta->names;
}

int Recordset::fieldCount() const
{
    return int(d().meta->names.size());
}

bool Recordset::hasField(const QString &name) const
{
    const RecordsetImpl &r = d();
    return r.meta->index.contains(name) || r.meta->index.contains(name.toLower());
}

// With no live row both eof() and bof() are true, whatever the position. Standing on a row just
// deleted is neither, as long as others remain.
bool Recordset::eof() const
{
    const RecordsetImpl &r = d();
    return r.live == 0 || r.pos >= r.rows.size();
}

bool Recordset::bof() const
{
    const RecordsetImpl &r = d();
    return r.live == 0 || r.pos < 0;
}

// Includes rows known by key only, so the number may drop while moving, when a visited row turns
// out to have been deleted by others.
int Recordset::recordCount() const
{
    return d().live;
}

// Counts from 0 and leaves out deleted rows: at index 3 with row 1 deleted it gives 2. It walks
// the list up to the position, so calling it for each row of a large set is costly.
int Recordset::absolutePosition() const
{
    const RecordsetImpl &r = d();
    if (!r.hasCurrent())
        return -1;
    int n = 0;
    for (qsizetype i = 0; i < r.pos; ++i)
        if (!r.rows.at(i).deleted)
            ++n;
    return n;
}

void Recordset::moveFirst()
{
    RecordsetImpl &r = d();
    if (r.live == 0)
        raise(err::NoCurrentRecord, QStringLiteral("No current record."));
    r.mode = EditMode::None;
    r.first();
}

// Jumps over the rows between without reading them; even the last one is fetched only when a value
// is asked for.
void Recordset::moveLast()
{
    RecordsetImpl &r = d();
    if (r.live == 0)
        raise(err::NoCurrentRecord, QStringLiteral("No current record."));
    r.mode = EditMode::None;
    r.pos = r.rows.size() - 1;
    while (r.pos >= 0 && r.rows.at(r.pos).deleted)
        --r.pos;
}

// From before the first row this leads to the first one. Moving off the last row is allowed and
// gives eof(); only the next call raises.
void Recordset::moveNext()
{
    RecordsetImpl &r = d();
    if (eof())
        raise(err::NoCurrentRecord, QStringLiteral("No current record."));
    r.mode = EditMode::None;
    ++r.pos;
    while (r.pos < r.rows.size() && r.rows.at(r.pos).deleted)
        ++r.pos;
}

// The mirror of moveNext(): from past the end it leads back to the last live row, and from the
// first one to -1.
void Recordset::movePrevious()
{
    RecordsetImpl &r = d();
    if (bof())
        raise(err::NoCurrentRecord, QStringLiteral("No current record."));
    r.mode = EditMode::None;
    --r.pos;
    while (r.pos >= 0 && r.rows.at(r.pos).deleted)
        --r.pos;
}

// During an edit the buffer answers, with values not yet written. Reading the AutoNumber of a new
// row can go to the database here, since bufferValue() then reserves it.
QVariant Recordset::value(const QString &field) const
{
    RecordsetImpl &r = d();
    const int k = r.col(field);
    if (r.mode != EditMode::None)
        return r.bufferValue(k);
    return r.current().v.at(k);
}

QVariant Recordset::value(int index) const
{
    RecordsetImpl &r = d();
    if (index < 0 || index >= r.meta->names.size())
        raise(dberr::ItemNotFound, QStringLiteral("Item %1 not found in this collection.").arg(index));
    if (r.mode != EditMode::None)
        return r.bufferValue(index);
    return r.current().v.at(index);
}

QVariantList Recordset::values() const
{
    RecordsetImpl &r = d();
    if (r.mode == EditMode::None)
        return r.current().v;
    QVariantList out;
    out.reserve(r.meta->names.size());
    for (int k = 0; k < r.meta->names.size(); ++k)
        out << r.bufferValue(k);
    return out;
}

QString Recordset::text(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return text::vbFormat(v); // as CStr gives it: "2,5", "01.03.2005", "Wahr"
}

// Null is given as a default Currency, so sums need no test of their own; use value() where Null
// matters.
Currency Recordset::currency(const QString &field) const
{
    const QVariant v = value(field);
    return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble());
}

void Recordset::addNew()
{
    addNew(0);
}

// The AutoNumber comes from one of three places: the caller's own reservation when above 0, the
// INSERT itself where the engine can return it, or a reservation made now. Nothing is added to the
// row list before update().
void Recordset::addNew(qint64 reservedNumber)
{
    RecordsetImpl &r = d();
    r.requireUpdatable();
    Connection &cn = r.c();
    // The AutoNumber and computed columns stay empty at first; the other columns show their
    // defaults before anything is saved.
    RecordsetImpl::Row b;
    b.v.resize(r.meta->names.size());
    for (int k = 0; k < r.meta->names.size(); ++k)
        if (const Field *f = r.fieldAt(k))
            if (!f->isAutoIncrement())
                b.v[k] = evaluateDefault(*f);
    r.reserved = 0;
    r.autoPending = false;
    if (!r.meta->autoName.isEmpty() && reservedNumber > 0) {
        r.reserved = reservedNumber;
    } else if (!r.meta->autoName.isEmpty() && !cn.returningAutoNumber(r.meta->autoName).isEmpty()) {
        r.autoPending = true; // drawn by the INSERT, or when the buffer's number is read
    } else if (!r.meta->autoName.isEmpty()) {
        // Known at once and never given out again, also when the row is
        // cancelled. Outside a transaction the number and the row share
        // one where the engine writes the number: a single durable commit
        // per new row.
        if (cn.txDepth == 0 && !r.ownTx && cn.reservesInTransaction()) {
            cn.begin();
            r.ownTx = true;
        }
        try {
            r.reserved = cn.reserveAutoNumber(r.meta->table);
        } catch (...) {
            // No number was drawn, but the transaction begun above must not stay open.
            r.endOwnTransaction();
            throw;
        }
    }
    r.buffer = std::move(b);
    if (r.reserved > 0)
        r.setBufferNumber(r.reserved);
    // Defaults do not count as changed: the INSERT names only columns given through setValue(),
    // and the engine fills the others from the table's definition.
    r.dirty = QList<bool>(r.meta->names.size(), false);
    r.savedPos = r.pos;
    r.mode = EditMode::Add;
}

void Recordset::edit()
{
    RecordsetImpl &r = d();
    r.requireUpdatable();
    // Copies the rowid along with the values; update() finds the row to change by it. With no
    // current row this raises and the mode stays as it was.
    r.buffer = r.current();
    r.dirty = QList<bool>(r.meta->names.size(), false);
    r.mode = EditMode::InProgress;
}

// Changes the buffer only, after all checks, so a refused value leaves the former one in place.
void Recordset::setValue(const QString &field, const QVariant &value)
{
    RecordsetImpl &r = d();
    const int k = r.col(field);
    r.requireUpdatable();
    if (r.mode == EditMode::None)
        raise(dberr::UpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    const QString &base = r.meta->baseCols.at(k);
    const Field *f = r.fieldAt(k);
    if (base.isEmpty() || (f && f->isAutoIncrement()))
        raise(dberr::FieldNotUpdatable, QStringLiteral("Field '%1' cannot be updated.").arg(field));
    QVariant v = coerce(value, r.meta->jetTypes.at(k), field);
    // Checked after the conversion, on the text that would be stored. Exactly f->size() characters
    // fit, counted in UTF-16 units, so a character outside the basic plane counts as two.
    if (f && f->type() == FieldType::Text && v.typeId() == QMetaType::QString
        && static_cast<const QString *>(v.constData())->size() > f->size())
        raise(err::ValueTooLong, QStringLiteral("The field '%1' is too small to accept the amount of data.").arg(field));
    r.buffer.v[k] = v;
    r.dirty[k] = true;
}

void Recordset::setValue(const QString &field, Currency value)
{
    setValue(field, currencyValue(value));
}

// Writes the changed columns only, so that an edit does not overwrite what others have put into
// the remaining ones meanwhile. On an error the mode and buffer stay, and the caller can correct a
// value and call it again or cancel.
void Recordset::update()
{
    RecordsetImpl &r = d();
    if (r.mode == EditMode::None)
        raise(dberr::UpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    Connection &cn = r.c();
    // The statement for this set of changed columns, built once.
    QByteArray mask(r.meta->names.size() + 2, '0');
    QVariantList vals;
    for (int k = 0; k < r.meta->names.size(); ++k) {
        if (!r.dirty.at(k))
            continue;
        mask[k] = '1';
        vals << r.buffer.v.at(k);
    }
    // The key has a sign for each column, then the kind of write, then the way of the AutoNumber.
    // With three columns and only the second changed, an edit gives "010E0", a new row with a
    // reserved number "010A1" and one whose number the INSERT draws "010AR".
    mask[mask.size() - 2] = r.mode == EditMode::Add ? 'A' : 'E';
    const bool drawn = r.mode == EditMode::Add && r.autoPending;
    if (r.mode == EditMode::Add && r.reserved > 0) {
        mask[mask.size() - 1] = '1';
        // The number goes last among the values because its column is added last to the list
        // below; the two orders must agree.
        vals << r.reserved;
    } else if (drawn) {
        mask[mask.size() - 1] = 'R';
    }
    // One row, its values already as the columns hold them (Currency
    // rounded): written as a single-row write, which on the file needs no
    // statement journal (see addConflictClause).
    QString &sql = r.writeSql[mask];
    if (sql.isEmpty()) {
        QStringList cols;
        for (int k = 0; k < r.meta->names.size(); ++k)
            if (mask.at(k) == '1')
                cols << cn.ident(r.meta->baseCols.at(k));
        if (mask.back() == '1')
            cols << cn.ident(r.meta->autoName);
        // A new row on which nothing was set and that has no reserved number; a column list may
        // not be empty in SQL.
        if (r.mode == EditMode::Add && cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(cn.ident(r.meta->table));
        } else if (r.mode == EditMode::Add) {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(cn.ident(r.meta->table), cols.join(u','), marks.join(u','));
        } else if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString &c : std::as_const(cols))
                sets << c + QStringLiteral(" = ?");
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(cn.ident(r.meta->table), sets.join(u','), cn.rowidColumn());
        }
        // For an edit that changed nothing the text stays empty and no statement is run. The
        // clause that returns the number is added after the marking, at the very end of the
        // INSERT.
        if (!sql.isEmpty())
            cn.markSingleRowWrite(sql);
        if (drawn)
            sql += cn.returningAutoNumber(r.meta->autoName);
    }
    if (r.mode == EditMode::Add) {
        try {
            Statement st = cn.prepareNative(sql);
            st.bindAll(vals);
            st.step();
        } catch (...) {
            r.endOwnTransaction(); // the number stays given out; the row was not written
            throw;
        }
        r.commitOwnTransaction();
        r.buffer.rowid = cn.lastInsertId();
        if (drawn) {
            r.autoPending = false;
            r.reserved = cn.lastAutoNumber();
            r.setBufferNumber(r.reserved);
        }
        // Asked before the row is appended: with 3 rows and position 3 (past the end) the list
        // grows to 4 and the position becomes 4, so the recordset is still at its end instead of
        // suddenly on the new row.
        const bool atEnd = r.savedPos >= r.rows.size();
        r.rows.append(r.buffer);
        // An empty map means that no find has built it yet; a single entry would make the next
        // find take it for complete.
        if (!r.positionOf.isEmpty())
            r.positionOf.insert(r.buffer.rowid, r.rows.size() - 1);
        ++r.live;
        r.pos = atEnd ? r.rows.size() : r.savedPos;
    } else {
        if (!sql.isEmpty()) {
            vals << r.buffer.rowid;
            Statement st = cn.prepareNative(sql);
            st.bindAll(vals);
            st.step();
        }
        // The buffer becomes the row without reading it again, so values the database changed by
        // itself show only after requery().
        r.rows[r.pos] = r.buffer;
        r.rows[r.pos].loaded = true;
    }
    r.mode = EditMode::None;
}

// The position was not touched by addNew(), so there is nothing to restore; the recordset stands
// where it stood.
void Recordset::cancelUpdate()
{
    RecordsetImpl &r = d();
    if (r.mode == EditMode::None)
        raise(dberr::UpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    r.mode = EditMode::None;
    r.reserved = 0;
    r.autoPending = false;
    r.endOwnTransaction(); // the number stays given out
}

EditMode Recordset::editMode() const
{
    return d().mode;
}

// The position stays on the deleted row, and reading a value there raises RecordDeleted until the
// caller moves. The row is marked only after the DELETE went through.
void Recordset::deleteRecord()
{
    RecordsetImpl &r = d();
    r.requireUpdatable();
    const RecordsetImpl::Row &row = r.current();
    r.mode = EditMode::None;
    Connection &cn = r.c();
    Statement st = cn.prepareNative(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(cn.ident(r.meta->table), cn.rowidColumn()));
    st.bindAll({row.rowid});
    st.step();
    r.rows[r.pos].deleted = true;
    --r.live;
}

namespace {

enum class FindDir { First, Next, Last, Previous };

// Sets kept by key: the engine picks the matching rows, the set their order.
bool findByKey(RecordsetImpl &r, FindDir dir, const QString &criteria, const QVariantList &params)
{
    // The criteria stand outside the wrapped query, so their parameters are numbered after the
    // query's own: with two of those, the first one in the criteria is number 3.
    Connection &cn = r.c();
    Statement st = cn.prepareNative(QStringLiteral("SELECT %1 FROM (%2) AS vtr_found WHERE (%3)")
                                        .arg(QLatin1String(kRowidAlias), r.meta->sql,
                                             cn.translateCondition(criteria, int(r.params.size()))));
    QVariantList all = r.params;
    all << params;
    st.bindAll(all);
    if (r.positionOf.isEmpty())
        for (qsizetype i = 0; i < r.rows.size(); ++i)
            r.positionOf.insert(r.rows.at(i).rowid, i);
    qsizetype best = -1;
    while (st.step()) {
        const qsizetype i = r.positionOf.value(st.cursor()->int64(0), -1);
        if (i < 0 || r.rows.at(i).deleted)
            continue; // added by others since the set was read
        // The engine's rows come in any order, so all hits are looked at and the nearest one kept.
        // With hits at 2, 5 and 9 and the position at 5, Next gives 9, Previous 2, First 2 and
        // Last 9.
        const bool ok = dir == FindDir::First || dir == FindDir::Last || (dir == FindDir::Next ? i > r.pos : i < r.pos);
        if (!ok)
            continue;
        const bool forward = dir == FindDir::First || dir == FindDir::Next;
        if (best < 0 || (forward ? i < best : i > best))
            best = i;
    }
    // Position and edit mode are left alone when nothing is found, so the caller still stands on
    // the former row.
    if (best < 0) {
        r.noMatch = true;
        return false;
    }
    r.mode = EditMode::None;
    r.pos = best;
    r.noMatch = false;
    return true;
}

// Without a rowid the rows in memory are tested one by one: each is handed to the engine as a
// SELECT of its values under the column names, with the criteria as the result. Conditions thus
// follow the same SQL rules as in a keyed find.
bool find(RecordsetImpl &r, FindDir dir, const QString &criteria, const QVariantList &params)
{
    if (r.meta->rowidCol >= 0)
        return findByKey(r, dir, criteria, params);
    Connection &cn = r.c();
    QStringList cols;
    for (int k = 0; k < r.meta->names.size(); ++k) {
        QVariant sample;
        // Looks for the first value in the column that is not Null, as an example for findColumn()
        // beside the Jet type; a column of Nulls alone passes a Null.
        for (qsizetype i = 0; i < r.rows.size() && sample.isNull(); ++i)
            if (r.rows.at(i).loaded && !r.rows.at(i).deleted)
                sample = r.rows.at(i).v.at(k);
        cols << QStringLiteral("%1 AS %2").arg(cn.findColumn(r.meta->jetTypes.at(k), sample), cn.ident(r.meta->names.at(k)));
    }
    // The criteria's own parameters come first, then the row's values.
    const QString sql = QStringLiteral("SELECT (%1) FROM (SELECT %2) AS vtr_row")
                            .arg(cn.translateCondition(criteria, 0), cols.join(QStringLiteral(", ")));
    Statement st = cn.prepareNative(sql);
    Cursor *s = st.cursor();
    const int total = s->paramCount();
    // What remains of the statement's parameters after one for each column belongs to the
    // criteria. With 4 columns and 5 parameters the caller must pass 1, and the row's values are
    // bound from number 2 on.
    if (total - int(r.meta->names.size()) != params.size())
        raise(err::SqlSyntax, QStringLiteral("Too few parameters in the criteria."));
    const int first = int(params.size()) + 1;

    const qsizetype n = r.rows.size();
    qsizetype i = 0, step = 1;
    switch (dir) {
    case FindDir::First: i = 0; break;
    case FindDir::Last: i = n - 1; step = -1; break;
    case FindDir::Next: i = r.pos + 1; break;
    case FindDir::Previous: i = r.pos - 1; step = -1; break;
    }
    if (i < 0 && step > 0)
        i = 0;
    if (i >= n && step < 0)
        i = n - 1;
    for (; i >= 0 && i < n; i += step) {
        const RecordsetImpl::Row &row = r.rows.at(i);
        if (row.deleted)
            continue;
        for (int p = 0; p < params.size(); ++p)
            s->bind(p + 1, params.at(p));
        for (int k = 0; k < r.meta->names.size(); ++k)
            s->bind(first + k, row.v.at(k));
        bool hit = false;
        if (st.step()) {
            const QVariant v = s->value(0, -1);
            // Null counts as no match, any number other than 0 as one, so both -1 and 1 serve as
            // True.
            hit = !v.isNull() && v.toDouble() != 0;
        }
        // Has to come before the next round, which binds new values to the same statement.
        s->reset();
        if (hit) {
            r.mode = EditMode::None;
            r.pos = i;
            r.noMatch = false;
            return true;
        }
    }
    r.noMatch = true;
    return false;
}

} // namespace

bool Recordset::findFirst(const QString &criteria, const QVariantList &params)
{
    return find(d(), FindDir::First, criteria, params);
}

bool Recordset::findNext(const QString &criteria, const QVariantList &params)
{
    return find(d(), FindDir::Next, criteria, params);
}

bool Recordset::findLast(const QString &criteria, const QVariantList &params)
{
    return find(d(), FindDir::Last, criteria, params);
}

bool Recordset::findPrevious(const QString &criteria, const QVariantList &params)
{
    return find(d(), FindDir::Previous, criteria, params);
}

bool Recordset::noMatch() const
{
    return d().noMatch;
}

// Runs the same source with the same parameters again: changes by others become visible, rows
// marked as deleted disappear, and an unsaved edit is dropped.
void Recordset::requery()
{
    RecordsetImpl &r = d();
    r.load();
    r.first();
}

} // namespace vtr::db
