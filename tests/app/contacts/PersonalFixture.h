#pragma once
// Set-up of the staff window tests: a fresh shop database in a temporary
// folder that is program and data folder at once, scripted boxes and
// dialogs, and a recorder in place of the desktop's "open".
#include "ContactsFixture.h"
#include "platform/shell/DesktopOpen.h"
#include "tests/support/ScriptedUi.h"
#include "app/contacts/frmPersonal.h"
#include "app/contacts/frmPersonalDetail.h"
#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/kit/WindowOpeners.h"
#include "components/utils/CSystem.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace contactstest {

class PersonalFixture : public ContactsFixture {
protected:
    void TearDown() override
    {
        delete frmPersonal::Instance();
        ContactsFixture::TearDown();
    }

    // Adds a staff member; the rights named are on. Returns the ID.
    int addStaff(const QString &name, const QString &vorname, const QStringList &rights = {},
                 const QString &email = QString(), bool gesperrt = false)
    {
        db.execute(QStringLiteral("INSERT INTO Personal (Name, Vorname, EMail, Gesperrt, PIN) VALUES (?, ?, ?, ?, '');"),
                   {name, vorname, email, gesperrt}, vtr::db::ExecuteMode::FailOnError);
        const int id = db.scalar(QStringLiteral("SELECT MAX(ID) FROM Personal;")).toInt();
        for (const QString &r : rights)
            db.execute(QStringLiteral("UPDATE Personal SET %1 = True WHERE ID = ?;").arg(r), {id},
                       vtr::db::ExecuteMode::FailOnError);
        return id;
    }
    // Starts from an empty staff table.
    void clearStaff() { db.execute(QStringLiteral("DELETE FROM Personal;"), vtr::db::ExecuteMode::FailOnError); }

    QStringList rows(const QTreeWidget *list) const
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    }
    QString key(const QTreeWidget *list, int row) const
    {
        return list->topLevelItem(row)->data(0, Qt::UserRole).toString();
    }
    const vtr::ui::ScriptedUi::Message &lastMessage() { return ui.ui().messages.back(); }
};

} // namespace contactstest
