#pragma once
// A shop database made once per suite (key "kasse", made on 1 March 2026)
// and, for each test, a copy of it opened as `db` in a folder of its own
// that holds the shipped layouts: for the printers that read stored
// documents and their layouts. A suite that wants the copy alone, or
// another day of creation, puts its own SetUpTestSuite and SetUp together
// from makeTemplate and copyTemplate.
#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/layouts/Vorlagen.h"
#include "platform/db/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace shoptest {

class ShopCopyFixture : public ::testing::Test {
protected:
    // Creating a shop database takes a moment; each test gets a copy.
    static void SetUpTestSuite() { makeTemplate(QDate(2026, 3, 1)); }
    static void TearDownTestSuite()
    {
        delete templateDir;
        templateDir = nullptr;
    }
    // The suite's shop database (administrator PIN 123456), made on `today`
    // (invalid: the current date).
    static void makeTemplate(const QDate &today)
    {
        templateDir = new QTemporaryDir;
        ASSERT_TRUE(templateDir->isValid());
        vtr::core::NewShopDatabaseOptions options;
        options.administratorPin = QStringLiteral("123456");
        options.today = today;
        vtr::core::CreateNewShopDatabase(templatePath(), QStringLiteral("kasse"), options);
    }
    static QString templatePath() { return templateDir->filePath(QStringLiteral("template.mdb")); }

    // Starts from a reset global data block. Derived fixtures call it under
    // ASSERT_NO_FATAL_FAILURE.
    void SetUp() override
    {
        resetGlobalData();
        ASSERT_NO_FATAL_FAILURE(copyTemplate());
        InstallVorlagen(dataFolder());
    }

    // The suite's shop database copied into the test's folder and opened as
    // `db`.
    void copyTemplate()
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(templatePath(), copyPath()));
        db = openCopy();
    }
    QString copyPath() const { return dir.filePath(QStringLiteral("VTRNTLRA.mdb")); }
    // A connection of its own to the test's copy.
    vtr::db::Database openCopy() const
    {
        return vtr::db::Database::open(copyPath(), {false, false, QStringLiteral("kasse")});
    }

    // The test's folder with the layouts, ending with "/".
    QString dataFolder() const { return dir.path() + QStringLiteral("/"); }

    inline static QTemporaryDir *templateDir = nullptr;
    QTemporaryDir dir;
    vtr::db::Database db;
};

} // namespace shoptest
