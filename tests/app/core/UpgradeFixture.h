#pragma once
// A delivered shop database in a temporary folder, with a settings file, and
// helpers to run the schema upgrade on it and look at the result.
#include "app/core/DeliveredSchema.h"
#include "app/core/NewDatabase.h"
#include "app/core/Upgrade.h"
#include "components/utils/CSystem.h"
#include "platform/db/Recordset.h"
#include "tests/support/ScratchServer.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace upgradetest {

using namespace vtr::core;

// The state of one test; a plain struct so that a table of cases can make
// a fresh one per case.
struct UpgradeEnv {
    QTemporaryDir dir;
    CSystem system;
    // Set before makeDelivered: the database is a fresh one on the test
    // server (settings and log stay in the temporary folder).
    bool onServer = false;
    std::optional<vtr::test::ScratchServerDatabase> server;
    vtr::db::Database db;
    std::function<void(int)> beforeCommit;

    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString settingsFile() const { return folder() + QStringLiteral("konfig.ini"); }

    void makeDelivered(const vtr::core::DeliveredLayoutOptions &layout = {})
    {
        vtr::core::DeliveredDatabaseOptions options;
        options.layout = layout;
        if (onServer) {
            if (!server)
                server.emplace();
            ASSERT_FALSE(server->location().isEmpty()) << "no test server (VTR_PG_URL, VTR_PG_PASSWORD)";
            db = vtr::db::Database::open(server->location(), vtr::db::OpenOptions{true, false, server->password()});
            vtr::core::buildDeliveredLayout(db, options);
            return;
        }
        db = vtr::core::createDeliveredDatabase(folder() + QStringLiteral("VTRNTLRA.mdb"), QString(), options);
    }

    static QDate runDay() { return QDate(2024, 5, 17); }

    UpgradeResult upgrade()
    {
        UpgradeContext c;
        c.db = db;
        c.dataFolder = folder();
        c.settingsFile = settingsFile();
        c.system = &system;
        c.today = runDay();
        c.now = [] { return QDateTime(runDay(), QTime(9, 30, 0)); };
        c.beforeCommit = beforeCommit;
        return runSchemaUpgrade(c);
    }

    static QString describe(const std::vector<UpgradeFailure> &failures)
    {
        QStringList out;
        for (const UpgradeFailure &f : failures)
            out << QStringLiteral("%1/%2: %3").arg(f.step).arg(f.number).arg(f.description);
        return out.join(u'\n');
    }

    void exec(const QString &sql, const QVariantList &params = {})
    {
        db.execute(sql, params, vtr::db::ExecuteMode::FailOnError);
    }

    QVariant scalar(const QString &sql, const QVariantList &params = {}) { return db.scalar(sql, params); }

    // Every row of every table, as text, tables by name.
    QStringList dataDump()
    {
        QStringList out;
        QStringList tables = db.tableNames();
        std::sort(tables.begin(), tables.end());
        for (const QString &t : tables) {
            vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM %1").arg(t),
                                                     vtr::db::RecordsetType::Snapshot);
            for (; !rs.eof(); rs.moveNext()) {
                QStringList row{t};
                for (int i = 0; i < rs.fieldCount(); ++i)
                    row << (rs.value(i).isNull() ? QStringLiteral("<null>") : rs.value(i).toString());
                out << row.join(u'|');
            }
        }
        return out;
    }

    vtr::db::Field field(const QString &table, const QString &column)
    {
        return db.tableDef(table).field(column);
    }

    QString setting(const QString &key) { return system.ReadProfileString(QStringLiteral("SERVICE"), key, settingsFile()); }
    void setSetting(const QString &key, const QString &value)
    {
        system.WriteProfileString(QStringLiteral("SERVICE"), key, value, settingsFile());
    }
};

class UpgradeFixture : public ::testing::Test, public UpgradeEnv {};

} // namespace upgradetest
