#pragma once
#include "platform/base/Currency.h"
#include "platform/db/Types.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace vtr::db {

namespace detail {
struct RecordsetImpl;
}

// A set of rows, opened by `Database::openRecordset`. Copies share one
// recordset (as object references do); the default-constructed one is closed.
//
// Values are QVariant: Null is a null QVariant (`isNull()` true). By column
// type: Text/Memo QString; Byte/Integer/Long int; Currency double rounded to
// four places (`currency()` gives vtr::Currency); Single/Double double;
// Yes/No bool (stored -1/0); Date/Time QDate, QTime or QDateTime by what the
// value holds. Computed columns come back as the engine computed them.
//
// Positioning follows the engine: BOF/EOF are true together on an empty set;
// MoveNext past the last row sets EOF, MovePrevious before the first sets
// BOF; reading or changing a row while on BOF/EOF raises 3021.
// RecordCount is the number of rows in the set (all of them are known after
// opening), minus the deleted, plus the added ones.
//
// Table and dynaset recordsets over one table are updatable: AddNew/Edit fill
// the edit buffer, setValue changes it, Update writes it (one statement,
// checked like any other write: 3163, 3315, ...), CancelUpdate drops it.
// After AddNew the buffer holds the defaults and, for an AutoNumber column,
// the number the row will get (reserved at once, never given out again, also
// when the row is cancelled). On a server the number is reserved when the
// buffer's value of the column is first read; a row whose number was not
// read before Update gets the next one from its INSERT (one round trip
// less), and shows it on the new row after Update (moveLast). After Update of a new row the current row is
// the one that was current before AddNew; the new row is appended at the end.
// After Delete the current row is gone; move on before reading.
class Recordset {
public:
    Recordset() = default;

    bool isOpen() const;
    void close();
    RecordsetType type() const;
    bool updatable() const;

    // Fields of the set, in select order, names as the query gives them.
    QStringList fieldNames() const;
    int fieldCount() const;
    bool hasField(const QString &name) const; // case-insensitive

    bool eof() const;
    bool bof() const;
    int recordCount() const;
    // 0-based place of the current row; -1 on BOF/EOF.
    int absolutePosition() const;

    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();

    // The current row's value (or the edit buffer's while editing). 3265 for
    // an unknown field, 3021 without a current row, 3167 on a deleted row.
    QVariant value(const QString &field) const;
    QVariant value(int index) const;
    QVariant operator[](const QString &field) const { return value(field); }
    // The current row's values in field order (the edit buffer's while
    // editing), shared with the set; errors as value's. For readers of many
    // rows that take every column.
    QVariantList values() const;
    bool isNull(const QString &field) const { return value(field).isNull(); }
    // Convenience: Null gives "" / 0; other values as CStr writes them
    // ("2,5", "01.03.2005", "Wahr").
    QString text(const QString &field) const;
    Currency currency(const QString &field) const;

    // Edit buffer. setValue outside AddNew/Edit raises 3020; on a read-only
    // set 3027; on a computed column 3027.
    void addNew();
    // AddNew of a row whose AutoNumber `reservedNumber` was given out
    // before by Database::reserveAutoNumber (while a dialog collected the
    // row's values): the buffer holds it, nothing is reserved and no
    // transaction is opened; Update writes the row in one statement.
    void addNew(qint64 reservedNumber);
    void edit();
    void setValue(const QString &field, const QVariant &value);
    void setValue(const QString &field, Currency value);
    void update();
    void cancelUpdate();
    EditMode editMode() const;
    void deleteRecord();

    // FindFirst/FindNext/FindLast/FindPrevious with a criteria text in the
    // Jet dialect over the set's fields ("Nummer = ?", values bound from
    // `params`). A match becomes the current row; no match keeps the current
    // row and sets noMatch(). FindFirst/FindLast search the whole set,
    // FindNext/FindPrevious from the row after/before the current one.
    bool findFirst(const QString &criteria, const QVariantList &params = {});
    bool findNext(const QString &criteria, const QVariantList &params = {});
    bool findLast(const QString &criteria, const QVariantList &params = {});
    bool findPrevious(const QString &criteria, const QVariantList &params = {});
    bool noMatch() const;

    // Runs the query again with the same parameters; the first row becomes
    // current. A pending edit is dropped.
    void requery();

private:
    friend class Database;
    explicit Recordset(std::shared_ptr<detail::RecordsetImpl> impl);
    detail::RecordsetImpl &d() const;
    std::shared_ptr<detail::RecordsetImpl> m_d;
};

} // namespace vtr::db
