/*
 * Replaces one staff member's PIN from the command line. The order of the steps matters: the name
 * is checked, the database located, the key store read for a database file, the instance lock
 * taken, and only then is the database opened, searched and updated. A check that fails returns
 * through `fail`, which pairs the exit code 1 with a reason on `err`. Errors thrown as AppError
 * are turned into messages by their number in one place at the end.
 */
#include "app/core/ResetPin.h"

#include "app/core/DatabaseOpen.h"
#include "app/core/GlobalData.h"
#include "app/core/KeyStore.h"
#include "app/core/NewDatabase.h"
#include "app/core/PinHash.h"
#include "app/core/Settings.h"
#include "app/core/Startup.h"
#include "app/core/TerminalPassword.h"
#include "components/utils/CSystem.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"

#include <QFileInfo>
#include <QLockFile>
#include <QTextStream>

namespace {

// Reports and hands back the exit code in one go, so a caller can leave with a single return
// statement.
int fail(QTextStream &err, const QString &text)
{
    err << text << '\n';
    err.flush();
    return 1;
}

} // namespace

int ResetPinCommand(const QString &name, QTextStream &out, QTextStream &err)
{
    GlobalData &g = G();
    // ShopDatabaseAt below dereferences this object, so it has to exist by then; one that is
    // already set is kept.
    if (!g.SystemObjekt)
        g.SystemObjekt = std::make_shared<CSystem>();
    g.AppPfad = ProgramFolder();

    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return fail(err, QStringLiteral("Bitte geben Sie Vor- und Nachnamen des Mitarbeiters an, "
                                        "wie sie in der Anmeldung stehen, zum Beispiel: "
                                        "--reset-pin \"Administrator\"."));

    QString dataFolder = ReadKonfig(QStringLiteral("GLOBAL"), QStringLiteral("DBPath"));
    // An empty DBPath stays empty: with a slash added it would name the root folder, and the test
    // for an empty folder below would miss it.
    if (!dataFolder.isEmpty() && !dataFolder.endsWith(QLatin1Char('/')))
        dataFolder += QLatin1Char('/');
    const vtr::core::ShopDatabaseLocation where = vtr::core::ShopDatabaseAt(*g.SystemObjekt, KonfigIni(), dataFolder);
    const QString path = where.location;
    // Only a database file can be checked on disk beforehand; that a server lacks the database
    // shows on opening, as error 3024 below.
    if (!where.server && (dataFolder.isEmpty() || !QFileInfo::exists(path)))
        return fail(err, vtr::core::MissingDatabaseText(path, KonfigIni()));

    try {
        // Only who can read the key store may go on.
        const QString password = where.server ? QString() : vtr::core::CurrentDatabasePassword(g.AppPfad);

        // The program running on this folder holds the instance lock.
        QLockFile running(InstanceLockPath());
        // The lock is held as long as the till program runs. With Qt's default of 30 seconds an
        // older lock could pass for a stale one; 0 switches this ageing off.
        running.setStaleLockTime(0);
        // Does not wait for the lock. Once taken, it is held until `running` goes out of scope, so
        // it covers the whole search and update.
        if (!running.tryLock(0))
            return fail(err, running.error() == QLockFile::LockFailedError
                                 ? QStringLiteral("Das Kassensystem läuft noch. Bitte beenden Sie es zuerst "
                                                  "und versuchen Sie es dann erneut.")
                                 : QStringLiteral("Im Programmordner ") + g.AppPfad
                                       + QStringLiteral(" fehlen Ihnen die Schreibrechte."));

        vtr::db::Database db = where.server ? vtr::core::OpenWithInstallationPassword(
                                                   path, {true, false, {}}, g.AppPfad, AskPasswordOnTerminal)
                                             : vtr::db::Database::open(path, true, false, password);

        vtr::db::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT ID, Vorname, Name FROM Personal;"), vtr::db::RecordsetType::Snapshot);
        // All matches are collected instead of stopping at the first, so that namesakes are
        // noticed below before anything is written.
        QList<int> ids;
        for (; !rs.eof(); rs.moveNext()) {
            // Trimming the joined name lets a member with only one of the two names match: an
            // empty Vorname and the Name "Administrator" give " Administrator", which trims to the
            // wanted text. The comparison is case-sensitive.
            const QString shown = rs.text(QStringLiteral("Vorname")) + QLatin1Char(' ') + rs.text(QStringLiteral("Name"));
            if (shown.trimmed() == wanted)
                ids << rs.value(QStringLiteral("ID")).toInt();
        }
        rs.close();
        if (ids.isEmpty())
            return fail(err, QStringLiteral("Es gibt keinen Mitarbeiter \"") + wanted
                                 + QStringLiteral("\". Bitte schreiben Sie den Namen so, wie er in der "
                                                  "Anmeldung steht."));
        if (ids.size() > 1)
            return fail(err, QStringLiteral("Es gibt mehrere Mitarbeiter \"") + wanted
                                 + QStringLiteral("\". Bitte geben Sie einem von ihnen in der "
                                                  "Mitarbeiterverwaltung einen anderen Namen."));

        const QString pin = vtr::core::RandomPin();
        // A failed update throws, so the PIN is printed further down only after the update and the
        // close have both returned.
        db.execute(QStringLiteral("UPDATE Personal SET PIN=? WHERE ID=?;"), {HashPin(pin), ids.front()},
                   vtr::db::ExecuteMode::FailOnError);
        db.close();
        out << "Neue PIN für \"" << wanted << "\": " << pin << '\n'
            << "Sie wird nur dieses eine Mal angezeigt.\n";
        out.flush();
        return 0;
    } catch (const vtr::AppError &e) {
        // The numbers listed here get a message that tells the user what to do; those not listed
        // fall through to the error's own description.
        switch (e.number()) {
        case 3045:
        case 3356:
        case 3050:
            return fail(err, QStringLiteral("Die Datenbank wird gerade benutzt. Bitte beenden Sie das "
                                            "Kassensystem an allen Kassen und versuchen Sie es erneut."));
        case 70:
            return fail(err, QStringLiteral("Der Schlüsselspeicher ") + vtr::core::KeyStorePath(g.AppPfad)
                                 + QStringLiteral(" kann nicht gelesen werden. Nur der Benutzer, dem die "
                                                  "Installation gehört, kann eine PIN neu setzen."));
        case 32755:
            return fail(err, QStringLiteral("Ohne das Kennwort des Datenbankservers lässt sich keine PIN neu "
                                            "setzen."));
        case 3024:
            return fail(err, where.server ? QStringLiteral("Die Datenbank ") + vtr::core::ShownLocation(path)
                                                + QStringLiteral(" wurde auf dem Datenbankserver nicht gefunden.")
                                          : e.description());
        case 3031:
            return fail(err, QStringLiteral("Die Datenbank lässt sich mit dem Schlüssel dieser "
                                            "Installation nicht öffnen."));
        default:
            return fail(err, e.description());
        }
    }
}
