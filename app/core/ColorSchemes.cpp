#include "app/core/ColorSchemes.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

FarbSchema ReadColorsRow(const vtr::db::Recordset &rs)
{
    FarbSchema f;
    f.ID = rs.value(QStringLiteral("ID")).toInt();
    f.Name = rs.text(QStringLiteral("Name"));
    f.BC = rs.value(QStringLiteral("BC")).toUInt();
    f.FC = rs.value(QStringLiteral("FC")).toUInt();
    f.PBC = rs.value(QStringLiteral("PBC")).toUInt();
    f.TBC = rs.value(QStringLiteral("TBC")).toUInt();
    f.Aktiv = rs.value(QStringLiteral("Aktiv")).toBool();
    return f;
}

std::vector<FarbSchema> FarbSchemata(vtr::db::Database &db)
{
    std::vector<FarbSchema> out;
    for (vtr::db::Recordset rs = db.openRecordset(QStringLiteral("Colors")); !rs.eof(); rs.moveNext())
        out.push_back(ReadColorsRow(rs));
    return out;
}

bool FarbSchemaVorhanden(vtr::db::Database &db, qint32 id)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Colors WHERE ID = ?;"), {id}).toInt() > 0;
}

FarbenRecord StandardFarben()
{
    FarbenRecord f;
    f.BC = 13813442;  // D2C6C2
    f.FC = 16777215;  // FFFFFF
    f.PBC = 16118256; // F5F1F0
    f.TBC = 9533303;  // 917777
    return f;
}

qint32 NeuesFarbSchema(vtr::db::Database &db, const QString &name, bool aktiv)
{
    const FarbenRecord f = StandardFarben();
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("Colors"));
    rs.addNew();
    const qint32 id = rs.value(QStringLiteral("ID")).toInt();
    rs.setValue(QStringLiteral("Name"), name);
    rs.setValue(QStringLiteral("BC"), qint64(f.BC));
    rs.setValue(QStringLiteral("FC"), qint64(f.FC));
    rs.setValue(QStringLiteral("PBC"), qint64(f.PBC));
    rs.setValue(QStringLiteral("TBC"), qint64(f.TBC));
    rs.setValue(QStringLiteral("Aktiv"), aktiv);
    rs.update();
    return id;
}

void SetzeFarbSchemaFarbe(vtr::db::Database &db, qint32 id, FarbSchemaFarbe farbe, quint32 colour)
{
    QString sql;
    switch (farbe) {
    case FarbSchemaFarbe::BC:
        sql = QStringLiteral("UPDATE Colors SET BC=? WHERE ID=?;");
        break;
    case FarbSchemaFarbe::FC:
        sql = QStringLiteral("UPDATE Colors SET FC=? WHERE ID=?;");
        break;
    case FarbSchemaFarbe::PBC:
        sql = QStringLiteral("UPDATE Colors SET PBC=? WHERE ID=?;");
        break;
    case FarbSchemaFarbe::TBC:
        sql = QStringLiteral("UPDATE Colors SET TBC=? WHERE ID=?;");
        break;
    }
    db.execute(sql, {qint64(colour), id}, vtr::db::ExecuteMode::FailOnError);
}

void DeaktiviereFarbSchemata(vtr::db::Database &db)
{
    db.execute(QStringLiteral("UPDATE Colors SET Aktiv=0;"), vtr::db::ExecuteMode::FailOnError);
}

void AktiviereFarbSchema(vtr::db::Database &db, qint32 id)
{
    db.execute(QStringLiteral("UPDATE Colors SET Aktiv=-1 WHERE ID=?;"), {id}, vtr::db::ExecuteMode::FailOnError);
}
