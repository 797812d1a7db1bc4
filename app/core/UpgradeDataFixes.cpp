// The upgrade's one-off data fixes: receipt lines without a goods group,
// the customer number of receipt lines, gross prices of delivery-note lines,
// and the stored queries of the old table `Abfragen` as query files.
#include "app/core/UpgradeSteps.h"

#include "platform/base/AppError.h"
#include "platform/db/Recordset.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/Codec.h"

#include <QSet>

namespace vtr::core::upgrade {

using vtr::db::Database;
using vtr::db::ExecuteMode;

namespace {

const QString kNormalizeRechnung = QStringLiteral("Normalize_Rechnung");
const QString kNormalizeLieferung = QStringLiteral("Normalize_Lieferung");

void setWarenGruppeUnbekannt(StepContext &ctx)
{
    ctx.db.execute(QStringLiteral("UPDATE RechnungsDetail SET WarenGruppe='Unbekannt' WHERE WarenGruppe IS NULL;"),
                   ExecuteMode::FailOnError);
}

// A done-flag is written only after the work was committed; a flag that
// cannot be written is logged (the work then runs again next time, with
// the same result).
void setDoneFlagAfterCommit(StepContext &ctx, const QString &key)
{
    ctx.afterCommit = [&ctx, key] {
        ctx.writeSetting(key, QStringLiteral("1"));
        if (ctx.readSetting(key) != QLatin1String("1"))
            ctx.note(vtr::err::PermissionDenied,
                     QStringLiteral("Die Einstellung %1 konnte nicht in \"%2\" geschrieben werden.")
                         .arg(key, ctx.in.settingsFile));
    };
}

// Each receipt's customer number into its lines, in one statement: a
// receipt number names one receipt, so the lines come out as with one
// statement per receipt.
void normalizeRechnung(StepContext &ctx)
{
    if (ctx.readSetting(kNormalizeRechnung) == QLatin1String("1"))
        return;
    // A receipt without customer number leaves its lines as they are.
    ctx.db.execute(QStringLiteral("UPDATE RechnungsDetail SET KundenNummer = (SELECT r.KundenNummer FROM Rechnung AS r "
                                  "WHERE r.RechnungID = RechnungsDetail.RechnungID) "
                                  "WHERE EXISTS (SELECT 1 FROM Rechnung AS r WHERE r.RechnungID = RechnungsDetail.RechnungID "
                                  "AND r.KundenNummer IS NOT NULL);"),
                   ExecuteMode::FailOnError);
    setDoneFlagAfterCommit(ctx, kNormalizeRechnung);
}

void normalizeLieferung(StepContext &ctx)
{
    if (ctx.readSetting(kNormalizeLieferung) == QLatin1String("1"))
        return;
    Database &db = ctx.db;
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM LieferungDetail;")).toLongLong() > 0)
        db.execute(QStringLiteral("UPDATE LieferungDetail SET VKPreis_Brutto=VKPreis_Netto * (SteuerSatz / 100 + 1) "
                                  "WHERE VKPreis_Brutto=0;"),
                   ExecuteMode::FailOnError);
    setDoneFlagAfterCommit(ctx, kNormalizeLieferung);
}

// Every stored query becomes a query file in the data folder; the table
// goes only once every file was written. Two queries whose names give one
// file name get "<name> 2", "<name> 3", ... instead of overwriting.
void exportAbfragen(StepContext &ctx)
{
    Database &db = ctx.db;
    if (!db.hasTable(QStringLiteral("Abfragen")))
        return;
    const QString table = db.tableDef(QStringLiteral("Abfragen")).name();
    struct Query {
        QString name;
        QString sql;
    };
    std::vector<Query> queries;
    {
        vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT Name, SQLCode FROM %1;").arg(table),
                                                 vtr::db::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext())
            queries.push_back({rs.text(QStringLiteral("Name")), rs.text(QStringLiteral("SQLCode"))});
    }
    QSet<QString> used; // compared as a Windows share would: without letter case
    for (const Query &q : queries) {
        const QString base = queryFileBaseName(q.name);
        QString name = base;
        for (int n = 2; used.contains(name.toLower()); ++n)
            name = QStringLiteral("%1 %2").arg(base).arg(n);
        used.insert(name.toLower());
        const QString path = ctx.in.dataFolder + name + QStringLiteral(".sql");
        if (!vtr::text::replaceFile(path, vtr::text::encode(q.sql + QStringLiteral("\r\n"))))
            throw AppError(vtr::err::PermissionDenied, QStringLiteral("Upgrade"),
                           QStringLiteral("The query file '%1' cannot be written").arg(path));
    }
    db.deleteTableDef(table);
}

} // namespace

QString queryFileBaseName(const QString &queryName)
{
    QString out;
    for (const QChar ch : queryName) {
        if (ch == u'\\' || ch == u'/' || ch == u'.')
            out += u' ';
        else if (ch.isLetterOrNumber() || ch == u' ' || ch == u'-' || ch == u'_')
            out += ch;
    }
    if (out.trimmed().isEmpty())
        return QStringLiteral("Abfrage");
    return out;
}

std::vector<Step> dataFixSteps()
{
    return {
        {32, QStringLiteral("Warengruppe \"Unbekannt\" für Belegzeilen ohne Warengruppe"), setWarenGruppeUnbekannt},
        {33, QStringLiteral("Kundennummer der Belege in die Belegzeilen übernehmen"), normalizeRechnung},
        {34, QStringLiteral("Bruttopreise der Lieferscheinzeilen ergänzen"), normalizeLieferung},
        {37, QStringLiteral("Gespeicherte Abfragen als Abfragedateien ablegen"), exportAbfragen},
    };
}

} // namespace vtr::core::upgrade
