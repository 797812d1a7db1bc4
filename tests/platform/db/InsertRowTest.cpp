// Database::insertRow writes the row a set's AddNew and Update write (the
// values held as the columns hold them, the defaults of the columns not
// written, the AutoNumber drawn in the same sequence), fails as setValue
// fails, and keeps a number it drew given out when its row fails.
#include "DbFixture.h"
#include "platform/db/Transaction.h"

using namespace vtr::db;
using vtr::db::test::errorOf;

namespace {

class InsertRow : public vtr::db::test::DbTestP {
protected:
    void SetUp() override
    {
        DbTestP::SetUp();
        if (IsSkipped())
            return;
        Field menge(QStringLiteral("Menge"), FieldType::Double);
        menge.setDefaultValue(1);
        Field einheit = text("Einheit", 10);
        einheit.setDefaultValue(QStringLiteral("Stk"));
        makeTable("Posten", {autoNumber("ID"), text("Name", 8), Field("Anzahl", FieldType::Long),
                             Field("Preis", FieldType::Currency), Field("Rabatt", FieldType::Boolean), menge,
                             einheit});
    }
    const QStringList columns{QStringLiteral("Name"), QStringLiteral("Anzahl"), QStringLiteral("Preis"),
                              QStringLiteral("Rabatt")};
    QStringList stored()
    {
        QStringList rows;
        for (Recordset rs = db.openRecordset("SELECT * FROM Posten ORDER BY ID", RecordsetType::Snapshot); !rs.eof();
             rs.moveNext()) {
            QStringList row;
            for (const QString &name : rs.fieldNames())
                row << rs.text(name);
            rows << row.join(u'|');
        }
        return rows;
    }
};

TEST_P(InsertRow, WritesTheRowAddNewWritesAndDrawsTheNextNumber)
{
    const QVariantList values{QStringLiteral("Tee"), 3, currencyValue(vtr::Currency::fromDouble(2.5)), true};
    {
        Recordset rs = db.openRecordset("SELECT * FROM Posten WHERE ID = -1", RecordsetType::Dynaset);
        rs.addNew();
        for (int i = 0; i < columns.size(); ++i)
            rs.setValue(columns[i], values[i]);
        rs.update();
    }
    EXPECT_EQ(db.insertRow(QStringLiteral("Posten"), columns, values), 2);
    // A number text is read as a number, as setValue reads it.
    EXPECT_EQ(db.insertRow(QStringLiteral("posten"), columns, {QStringLiteral("Tee"), QStringLiteral("3"), 2.5, true}),
              3);
    const QStringList rows = stored();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringLiteral("1|Tee|3|2,5|Wahr|1|Stk"));
    EXPECT_EQ(rows[1].mid(1), rows[0].mid(1));
    EXPECT_EQ(rows[2].mid(1), rows[0].mid(1));
}

TEST_P(InsertRow, FailsAsSetValueFailsAndNothingOfTheRowStays)
{
    struct Case {
        const char *what;
        QStringList columns;
        QVariantList values;
        int error;
    };
    const Case cases[] = {
        {"text too long", columns, {QStringLiteral("Kakaopulver"), 1, 1.0, false}, 3163},
        {"whole number out of range", columns, {QStringLiteral("Tee"), 3e10, 1.0, false}, 6},
        {"no such column", {QStringLiteral("Farbe")}, {QStringLiteral("rot")}, 3265},
        {"the AutoNumber itself", {QStringLiteral("ID")}, {7}, 3164},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf([&] { db.insertRow(QStringLiteral("Posten"), c.columns, c.values); }), c.error) << c.what;
    EXPECT_EQ(errorOf([&] { db.insertRow(QStringLiteral("Fehlt"), {}, {}); }), 3265);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(db.transactionDepth(), 0);

    // Inside the caller's transaction the row goes with its rollback.
    {
        Transaction t(db);
        db.insertRow(QStringLiteral("Posten"), columns, {QStringLiteral("Tee"), 1, 1.0, false});
    }
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_GT(db.insertRow(QStringLiteral("Posten"), columns, {QStringLiteral("Tee"), 1, 1.0, false}), 0);
    EXPECT_EQ(stored().size(), 1);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, InsertRow, ::testing::ValuesIn(vtr::db::test::backends()),
                         vtr::db::test::backendName);
