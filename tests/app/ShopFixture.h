#pragma once
// The shop the program's tests start from: a fresh shop database in a
// temporary folder named as the program folder, opened as the run's
// database with the system object, scripted message boxes, no window
// openers. The back-office fixture adds the folder as data folder, a
// logged-in user, the product site and a recorder in place of the desktop's
// "open".
#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/kit/WindowOpeners.h"
#include "components/utils/CSystem.h"
#include "platform/db/Database.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "tests/support/ScratchServer.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSupport.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace shoptest {

class ShopFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("VTRNTLRA_APPDIR", dir.path().toUtf8());
        resetGlobalData();
        resetWindowOpeners();
        QString path = dir.filePath(QString::fromLatin1(vtr::core::ShopDatabaseFileName));
        QString password;
        if (!vtr::test::UseServerIfAsked(onServer, server, path, password))
            GTEST_SKIP() << vtr::test::NoTestServer;
        vtr::core::NewShopDatabaseOptions options;
        options.administratorPin = QStringLiteral("4711");
        ASSERT_TRUE(vtr::core::CreateNewShopDatabase(path, password, options).created);
        db = vtr::db::Database::open(path, false, false, password);
        G().Datenbank = std::make_shared<vtr::db::Database>(db);
        G().SystemObjekt = std::make_shared<CSystem>();
    }
    void TearDown() override
    {
        vtr::shell::setOpener({});
        resetWindowOpeners();
        resetGlobalData();
        db.close();
        qunsetenv("VTRNTLRA_APPDIR");
    }

    // The back office's start: the folder is the data folder too, Anna Berg
    // is logged in, the product site is set and what the desktop is asked to
    // open is recorded in `opened`.
    void enterBackOffice()
    {
        G().AppPfad = dir.path() + QLatin1Char('/');
        G().DBPfad = G().AppPfad;
        G().BenutzerRecord.Vorname = QStringLiteral("Anna");
        G().BenutzerRecord.Name = QStringLiteral("Berg");
        G().DefaultUrl = QStringLiteral("http://www.vtrntlra.example");
        vtr::shell::setOpener([this](const QString &target) { opened << target; });
    }

    // Set before SetUp: the shop database is a fresh one on the test server
    // (the program's files stay in the temporary folder).
    bool onServer = false;
    std::optional<vtr::test::ScratchServerDatabase> server;
    QTemporaryDir dir;
    vtr::db::Database db;
    vtr::ui::ScriptedUiGuard ui;
    QStringList opened;
};

class BackOfficeFixture : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        enterBackOffice();
    }
};

} // namespace shoptest
