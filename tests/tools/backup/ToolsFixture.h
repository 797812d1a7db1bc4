#pragma once
// Shared set-up of the maintenance program tests: a program folder with
// "konfig.ini" and the installation's key store, a data folder holding a
// shop database with the installation's password, and scripted boxes.
#include "app/core/KeyStore.h"
#include "tests/support/ScriptedUi.h"
#include "app/core/NewDatabase.h"
#include "app/core/Schema.h"
#include "components/utils/CSystem.h"
#include "platform/db/Database.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace toolstest {

// Fills one row into a table through its first column that is no counter.
inline void addRow(vtr::db::Database &db, const QString &table)
{
    const vtr::core::TableSpec *layout = vtr::core::currentTable(table);
    ASSERT_NE(layout, nullptr) << table.toStdString();
    for (const vtr::core::ColumnSpec &c : layout->columns) {
        if (c.autoNumber)
            continue;
        QVariant value;
        switch (c.type) {
        case vtr::core::ColumnType::Text:
        case vtr::core::ColumnType::Memo: value = QStringLiteral("T"); break;
        case vtr::core::ColumnType::DateTime: value = QStringLiteral("2026-12-01"); break;
        case vtr::core::ColumnType::Boolean: value = 0; break;
        default: value = 1;
        }
        db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, c.name), {value});
        return;
    }
}

inline qint64 count(vtr::db::Database db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

// The file's inode: a compaction gives the database a new one.
inline quint64 inode(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return quint64(st.st_ino);
}

// File names in a folder, sorted.
inline QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class ToolsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(appDir.isValid() && dataDir.isValid());
        appPath = appDir.path() + QLatin1Char('/');
        dataPath = dataDir.path() + QLatin1Char('/');
        qputenv("VTRNTLRA_APPDIR", appDir.path().toUtf8());
        setDbPath(dataDir.path() + QLatin1Char('\\'));
        password = vtr::core::EnsureDatabaseKey(appPath); // the shop's own random key, as a new database gets
        ASSERT_FALSE(password.isEmpty());
        ASSERT_TRUE(vtr::core::CurrentDatabasePassword(appPath) == password); // what the utilities open with
        databaseFile = dataPath + QStringLiteral("VTRNTLRA.mdb");
        vtr::core::NewShopDatabaseOptions options;
        options.administratorPin = QStringLiteral("1234");
        ASSERT_TRUE(vtr::core::CreateNewShopDatabase(databaseFile, password, options).created);
        guard = std::make_unique<vtr::ui::ScriptedUiGuard>();
    }

    void TearDown() override
    {
        guard.reset();
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        qunsetenv("VTRNTLRA_APPDIR");
    }

    void setDbPath(const QString &value)
    {
        CSystem().WriteProfileString(QStringLiteral("GLOBAL"), QStringLiteral("DBPath"), value,
                                     appPath + QStringLiteral("konfig.ini"));
    }

    vtr::db::Database openDatabase(const QString &path = QString())
    {
        return vtr::db::Database::open(path.isEmpty() ? databaseFile : path, false, false, password);
    }

    vtr::ui::ScriptedUi &ui() { return guard->ui(); }

    QTemporaryDir appDir;
    QTemporaryDir dataDir;
    QString appPath;
    QString dataPath;
    QString password;
    QString databaseFile;
    std::unique_ptr<vtr::ui::ScriptedUiGuard> guard;
};

} // namespace toolstest
