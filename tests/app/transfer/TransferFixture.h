#pragma once
// The shop the import and export tests start from: a fresh shop database
// in a temporary folder, open as the global data block's database, the
// folder as program and data folder, the rates and price format of a
// default installation, and scripted boxes.
#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/transfer/ImportRows.h"
#include "platform/db/Database.h"
#include "tests/support/ScratchServer.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

class TransferFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetGlobalData();
        ASSERT_TRUE(dir.isValid());
        QString path = dir.filePath(QString::fromLatin1(vtr::core::ShopDatabaseFileName));
        QString password = QStringLiteral("geheim");
        if (!vtr::test::UseServerIfAsked(onServer, server, path, password))
            GTEST_SKIP() << vtr::test::NoTestServer;
        vtr::core::CreateNewShopDatabase(path, password, {QStringLiteral("1234"), {}});
        G().Datenbank = std::make_shared<vtr::db::Database>(
            vtr::db::Database::open(path, false, false, password));
        G().AppPfad = dir.path() + QLatin1Char('/');
        G().DBPfad = G().AppPfad;
        G().VollerSteuerSatz = 19.0;
        G().HalberSteuerSatz = 7.0;
        G().VKPreisFormat = QStringLiteral("###0.00");
    }
    void TearDown() override
    {
        vtr::transfer::importFaults() = {};
        resetGlobalData();
    }

    vtr::db::Database &db() { return *G().Datenbank; }
    // A file in the folder with the given bytes; its path.
    QString file(const QByteArray &bytes, const QString &name = QStringLiteral("import.csv"))
    {
        const QString path = dir.filePath(name);
        vtr::test::writeFileBytes(path, bytes);
        return path;
    }

    // Set before SetUp: the shop database is a fresh one on the test server.
    bool onServer = false;
    std::optional<vtr::test::ScratchServerDatabase> server;
    QTemporaryDir dir;
    vtr::ui::ScriptedUiGuard ui;
};

