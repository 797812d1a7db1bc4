#pragma once
#include "platform/db/Types.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace vtr::db {

namespace detail {
struct Connection;
}

// One column definition. A plain value: build one with `TableDef::createField`
// (or the constructor), set its properties, then `TableDef::appendField` it.
// Fields read from a stored table carry the definition as stored; changing a
// copy changes nothing until it is handed back through a TableDef operation.
class Field {
public:
    Field() = default;
    explicit Field(QString name, FieldType type = FieldType::Text, int size = 0);

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    FieldType type() const { return m_type; }
    // Setting the type of a Text field without a size gives it 50 characters,
    // the engine's default; other types have a fixed size.
    void setType(FieldType type);

    // Text: the greatest number of characters (1..255). Others: the width in
    // bytes, as the engine reports it (Memo 0).
    int size() const { return m_size; }
    void setSize(int size) { m_size = size; }

    // FieldAttribute bits; AutoIncrement on a Long makes it an AutoNumber.
    int attributes() const { return m_attributes; }
    void setAttributes(int attributes) { m_attributes = attributes; }
    bool isAutoIncrement() const { return (m_attributes & FieldAttribute::AutoIncrement) != 0; }

    // Null (invalid QVariant): no default. An empty text also means no
    // default, as with the engine. A text "Date()", "Time()" or "Now()" is an
    // expression evaluated at every insert; any other value is a constant
    // (texts as given, numbers, QDate/QTime/QDateTime, bool).
    const QVariant &defaultValue() const { return m_default; }
    void setDefaultValue(const QVariant &value) { m_default = value; }

    // Text and Memo only: whether "" may be stored. Off by default, as with
    // the engine.
    bool allowZeroLength() const { return m_allowZeroLength; }
    void setAllowZeroLength(bool allow) { m_allowZeroLength = allow; }

    bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }

    // 0-based place in the table's column order. Read from a stored table it
    // is the column's index; on a new field it is ignored (fields take their
    // place from the order of appending).
    int ordinalPosition() const { return m_ordinal; }
    void setOrdinalPosition(int position) { m_ordinal = position; }

    bool operator==(const Field &) const = default;

private:
    QString m_name;
    FieldType m_type = FieldType::Text;
    int m_size = 0;
    int m_attributes = 0;
    QVariant m_default;
    bool m_allowZeroLength = false;
    bool m_required = false;
    int m_ordinal = 0;
};

// The definition of one table. Two states:
// - new (from `Database::createTableDef`): fields are collected in memory and
//   nothing exists in the database until `Database::appendTableDef`;
// - stored (from `Database::tableDef` / `tableDefs`): every operation below
//   changes the stored table at once (each one atomically: a change that
//   needs the table rebuilt runs in its own transaction, nested when one is
//   open) and the TableDef reads its fields afresh.
// Field names are looked up case-insensitively (as the engine does);
// `fieldNames()` gives them as stored, for callers that compare exactly.
class TableDef {
public:
    TableDef() = default; // no table

    bool isNull() const { return m_name.isEmpty(); }
    const QString &name() const { return m_name; }
    bool isStored() const { return static_cast<bool>(m_conn); }

    // Fields in column order, with ordinalPosition 0..n-1.
    QList<Field> fields() const;
    QStringList fieldNames() const;
    int fieldCount() const;
    bool hasField(const QString &name) const;
    // 3265 when there is no such field.
    Field field(const QString &name) const;

    // CreateField: a new, unattached field definition.
    static Field createField(const QString &name, FieldType type = FieldType::Text, int size = 0);

    // Fields.Append. On a stored table the column is added after the last
    // one; existing rows get Null (Yes/No columns 0), as with the engine, or
    // with `ExistingRows::Default` the column's default (for a caller that
    // sets every row next: the table is then not rebuilt where the engine
    // can add the column in place). 3191 when a field of that name exists.
    enum class ExistingRows { Null, Default };
    void appendField(const Field &field, ExistingRows existing = ExistingRows::Null);
    // Fields.Append for a run of many changes in one transaction: the rows
    // already there get `value` (a constant, not Null), without an UPDATE.
    // Where the engine can add the column in place, `value` is the engine's
    // default of the column until the table's next rebuild (a row inserted
    // meanwhile without the column gets it too); the field keeps its own
    // default, which that rebuild, or `settleDefaults`, gives the column.
    void appendFilledField(const Field &field, const QVariant &value);
    // Rebuilds the table once if the engine's default of a column is still
    // one left by `appendFilledField`; else changes nothing.
    void settleDefaults();

    // Several column changes with one rebuild of the table. `fields` is the
    // new column list in its order; `from[i]` names the stored column whose
    // values fields[i] takes over unchanged (as an UPDATE would store them
    // in the new definition), empty for a new column (existing rows Null,
    // Yes/No 0). A stored column that no field takes from is dropped with
    // its values; an index goes with a column that is dropped or renamed.
    // The same errors as the single changes (3191, 3265, 3163); on any of
    // them the table stays as it was.
    void changeFields(const QList<Field> &fields, const QStringList &from);

    // Fields.Delete: drops the column and its values. 3265 when missing.
    void deleteField(const QString &name);

    // Field.Name = newName: keeps values, type and position.
    void renameField(const QString &oldName, const QString &newName);

    // Field.OrdinalPosition = position: moves the column to that 0-based
    // place (clamped to the last place); values are kept.
    void setOrdinalPosition(const QString &name, int position);

    // Gives an existing column a new definition (type, size, default,
    // AllowZeroLength, attributes; the name and place stay), converting every
    // value: Nulls stay Null, numbers and texts keep their value where the
    // new type can hold it. A value the new type cannot hold (too long,
    // not a number) fails the whole change with 3163 / 13 and leaves the
    // table as it was.
    void alterField(const QString &name, const Field &definition);

    // Re-reads the stored definition (stored tables only).
    void refresh();

private:
    friend class Database;
    friend struct detail::Connection;
    QString m_name;
    QList<Field> m_pending; // new tables only
    std::shared_ptr<detail::Connection> m_conn;
    mutable QList<Field> m_cache;
    mutable bool m_cached = false;
    void ensureCache() const;
    void append(const Field &field, bool existingGetDefault, const QString &provisional);
};

} // namespace vtr::db
