#pragma once
// Shared set-up of the login and main window tests: a fresh shop database in
// a folder of its own as the run's database, scripted message boxes and
// dialogs, and no window openers.
#include "app/core/GlobalData.h"
#include "tests/support/ScriptedUi.h"
#include "app/core/NewDatabase.h"
#include "app/shell/WindowOpeners.h"
#include "app/shell/frmMain.h"
#include "components/utils/CSystem.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace shelltest {

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("VTRNTLRA_APPDIR", dir.path().toUtf8());
        resetGlobalData();
        resetWindowOpeners();
        const QString path = dir.filePath(QString::fromLatin1(vtr::core::ShopDatabaseFileName));
        vtr::core::NewShopDatabaseOptions options;
        options.administratorPin = QStringLiteral("4711");
        ASSERT_TRUE(vtr::core::CreateNewShopDatabase(path, QString(), options).created);
        db = vtr::db::Database::open(path);
        G().Datenbank = std::make_shared<vtr::db::Database>(db);
        G().SystemObjekt = std::make_shared<CSystem>();
    }
    void TearDown() override
    {
        if (frmMain *m = frmMainInstance())
            delete m;
        resetWindowOpeners();
        resetGlobalData();
        db.close();
        qunsetenv("VTRNTLRA_APPDIR");
    }

    // Adds a staff member; the rights not named are off. Returns the ID.
    int addStaff(const QString &vorname, const QString &name, const QString &pin, bool gesperrt = false,
                 const QStringList &rights = {})
    {
        db.execute(QStringLiteral("INSERT INTO Personal (Vorname, Name, PIN, Gesperrt) VALUES (?, ?, ?, ?);"),
                   {vorname, name, pin, gesperrt}, vtr::db::ExecuteMode::FailOnError);
        const int id = db.scalar(QStringLiteral("SELECT MAX(ID) FROM Personal;")).toInt();
        for (const QString &r : rights)
            db.execute(QStringLiteral("UPDATE Personal SET %1 = True WHERE ID = ?;").arg(r), {id},
                       vtr::db::ExecuteMode::FailOnError);
        return id;
    }

    QString storedPin(int id)
    {
        return db.scalar(QStringLiteral("SELECT PIN FROM Personal WHERE ID = ?;"), {id}).toString();
    }

    const vtr::ui::ScriptedUi::Message &lastMessage()
    {
        return ui.ui().messages.back();
    }

    QTemporaryDir dir;
    vtr::db::Database db;
    vtr::ui::ScriptedUiGuard ui;
};

} // namespace shelltest
