#pragma once
// Shared set-up of the login and main window tests: a fresh shop database in
// a folder of its own as the run's database, scripted message boxes and
// dialogs, and no window openers.
#include "app/shell/frmMain.h"
#include "tests/app/ShopFixture.h"
#include "tests/support/ScriptedUi.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace shelltest {

class ShellFixture : public shoptest::ShopFixture {
protected:
    void TearDown() override
    {
        if (frmMain *m = frmMainInstance())
            delete m;
        ShopFixture::TearDown();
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
};

} // namespace shelltest
