#include "app/core/DatabaseOpen.h"
#include "app/core/Upgrade.h"

#include "app/core/ErrorBox.h"
#include "app/core/KeyStore.h"
#include "app/core/NewDatabase.h"
#include "app/core/Settings.h"
#include "app/core/Startup.h"
#include "components/utils/CSystem.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>

#include <QDeadlineTimer>
#include <QThread>

#include <cmath>
#include <limits>

using namespace vtr;

namespace {

const QString Source = QStringLiteral("VTRNTLRA40");

// A value as the run-time's conversion to a 32-bit integer gives it: Null is
// 94, a text that is no number 13, a number outside the range 6; fractions
// round half to even.
qint32 toLong(const QVariant &v)
{
    if (v.isNull())
        throw AppError(err::InvalidUseOfNull, Source, QStringLiteral("Unzulässige Verwendung von Null"));
    std::optional<double> d;
    if (v.typeId() == QMetaType::QString) {
        d = text::parseGermanNumber(v.toString());
    } else {
        bool ok = false;
        const double x = v.toDouble(&ok);
        if (ok)
            d = x;
    }
    if (!d)
        throw AppError(err::TypeMismatch, Source, QStringLiteral("Typen unverträglich"));
    const double r = std::nearbyint(*d);
    if (!(r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max()))
        throw AppError(err::Overflow, Source, QStringLiteral("Überlauf"));
    return static_cast<qint32>(r);
}

db::Database &runDatabase()
{
    if (!G().Datenbank || !G().Datenbank->isOpen())
        throw AppError(91, Source, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
    return *G().Datenbank;
}

const QString PasswordTitle = QStringLiteral("Datenbank-Kennwort");

} // namespace

core::ShopDatabaseLocation RunDatabaseLocation()
{
    const std::shared_ptr<CSystem> system = G().SystemObjekt ? G().SystemObjekt : std::make_shared<CSystem>();
    return core::ShopDatabaseAt(*system, KonfigIni(), G().DBPfad);
}

std::optional<QString> AskPasswordOnScreen(const QString &prompt, bool afterWrong, QWidget *owner)
{
    if (afterWrong)
        ui::msgBox(QStringLiteral("Das Kennwort passt nicht zu dieser Datenbank."), ui::Buttons::OK,
                   ui::Icon::Exclamation, PasswordTitle, 1, owner);
    return ui::passwordBox(prompt, PasswordTitle, owner);
}

bool IsShopDatabase(db::Database &db)
{
    if (core::IsServerLocation(db.path()))
        return !db.tableNames().isEmpty();
    return db.scalar(QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                     {QStringLiteral("__vtr_fields")})
               .toInt()
           > 0;
}

void UpdateDBPassword()
{
    try {
        const core::ShopDatabaseLocation where = RunDatabaseLocation();
        if (where.server)
            return; // a server login's password is the server's business
        const core::DatabasePasswords pw = core::ReadDatabasePasswords(G().AppPfad);
        const QString path = where.location;
        // A file that already carries the shop's key needs no change, and so
        // no exclusive opening that would turn away tills starting with it.
        if (!pw.current.isEmpty()) {
            try {
                if (db::Database::open(path, false, true, pw.current).isEncrypted())
                    return;
            } catch (const AppError &) {
                // Not (yet) this key, or not to be opened now: the older ways.
            }
        }
        // An older file opens with one of the older passwords (a file
        // without password with any of them).
        db::Database db;
        QString oldPassword;
        for (const QString &candidate : pw.older) {
            try {
                db = db::Database::open(path, true, false, candidate);
                oldPassword = db.isEncrypted() ? candidate : QString();
                break;
            } catch (const AppError &e) {
                if (e.number() != err::WrongPassword)
                    return;
            }
        }
        // A file of another program, or an empty one, stays as it is.
        if (!db.isOpen() || !IsShopDatabase(db))
            return;
        // The new key is kept in the key store before the file carries it,
        // while this exclusive hold keeps any other start from re-keying.
        db.newPassword(oldPassword, core::EnsureDatabaseKey(G().AppPfad));
        db.close(); // no exclusive hold survives the change
    } catch (...) {
        // Skipped silently: the opening for the run tells what is wrong.
    }
}

void OpenDatabaseForRun()
{
    const core::ShopDatabaseLocation where = RunDatabaseLocation();
    const core::DatabasePasswords pw = core::ReadDatabasePasswords(G().AppPfad);
    const QString path = where.location;
    QStringList candidates = pw.older;
    if (!pw.current.isEmpty())
        candidates.prepend(pw.current);
    // Another till starting at the same moment may hold the file exclusively
    // for its password change: wait a few seconds for it.
    QDeadlineTimer patience(5000);
    db::Database db;
    for (;;) {
        try {
            if (where.server)
                db = core::OpenWithInstallationPassword(
                    path, {}, G().AppPfad, [](const QString &prompt, bool afterWrong) {
                        return AskPasswordOnScreen(prompt, afterWrong);
                    });
            for (qsizetype i = 0; i < candidates.size() && !db.isOpen(); ++i) {
                try {
                    db = db::Database::open(path, false, false, candidates.at(i));
                } catch (const AppError &e) {
                    if (e.number() != err::WrongPassword || i + 1 == candidates.size())
                        throw;
                }
            }
            break;
        } catch (const AppError &e) {
            if ((e.number() != err::DbOpenedExclusively && e.number() != err::DbInUse) || patience.hasExpired())
                throw;
            QThread::msleep(100);
        }
    }
    if (!IsShopDatabase(db))
        throw AppError(db::dberr::UnrecognizedFormat, Source, NotAShopDatabaseText);
    db.setBusyTimeout(BusyPromptAfterMs);
    db::Database::setBusyPrompt(ShowBusyPrompt);
    db::Database::setReconnectNotice(ShowReconnectNotice);
    G().Datenbank = std::make_shared<db::Database>(db);
}

std::optional<QString> PasswordForDatabase(const QString &path, const QStringList &known, QWidget *owner)
{
    auto fits = [&](const QString &password) {
        try {
            db::Database::open(path, false, true, password).close();
            return true;
        } catch (const AppError &e) {
            if (e.number() != err::WrongPassword)
                throw;
            return false;
        }
    };
    for (const QString &password : known)
        if (fits(password))
            return password;
    bool afterWrong = false;
    for (;;) {
        const std::optional<QString> typed = AskPasswordOnScreen(
            QStringLiteral("Die Datenbank %1 ist mit einem Kennwort geschützt, das auf diesem PC nicht bekannt ist. "
                           "Geben Sie das Kennwort der Datenbank ein (es steht in der Schlüsseldatei "
                           "\"vtrntlra.key\" des PCs, der die Datenbank angelegt hat):")
                .arg(QDir::toNativeSeparators(path)),
            afterWrong, owner);
        if (!typed || typed->isEmpty()) // nothing typed: given up
            return std::nullopt;
        if (fits(*typed))
            return typed;
        afterWrong = true;
    }
}

bool LearnDatabaseKey(const QString &dataFolder, QWidget *owner)
{
    QString folder = dataFolder;
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    else if (folder.endsWith(u'\\'))
        folder.back() = u'/';
    if (RunDatabaseLocation().server)
        return true; // the start-up asks for the server's password
    const QString path = core::ShopDatabaseFile(folder);
    if (!QFileInfo(path).isFile())
        return true;
    try {
        const core::DatabasePasswords pw = core::ReadDatabasePasswords(G().AppPfad);
        QStringList known = pw.older;
        if (!pw.current.isEmpty())
            known.prepend(pw.current);
        const std::optional<QString> password = PasswordForDatabase(path, known, owner);
        if (!password)
            return false;
        if (!known.contains(*password))
            core::StoreDatabaseKey(G().AppPfad, *password);
    } catch (const AppError &) {
        // In use, not lockable, a refused key store: the start-up tells.
    }
    return true;
}

void ReadActiveColors(FarbenRecord &colours)
{
    db::Recordset rs = runDatabase().openRecordset(QStringLiteral("SELECT * FROM Colors WHERE Aktiv=-1;"));
    if (rs.recordCount() <= 0)
        return;
    colours.BC = toLong(rs.value(QStringLiteral("BC")));
    colours.FC = toLong(rs.value(QStringLiteral("FC")));
    colours.PBC = toLong(rs.value(QStringLiteral("PBC")));
    colours.TBC = toLong(rs.value(QStringLiteral("TBC")));
}

qint32 CountArticlesAtOldRate()
{
    db::Recordset rs = runDatabase().openRecordset(
        QStringLiteral("SELECT COUNT(*) AS Anzahl FROM Artikel WHERE SteuerSatz=16;"));
    const qint32 n = toLong(rs.value(QStringLiteral("Anzahl")));
    rs.close();
    return n;
}

void RegisterDatabaseSteps()
{
    StartupHooks &h = startupHooks();
    h.UpdateDBPassword = UpdateDBPassword;
    h.OpenDatabaseForRun = OpenDatabaseForRun;
    h.ReadActiveColors = ReadActiveColors;
    h.CountArticlesAtOldRate = CountArticlesAtOldRate;
    h.UpdateDatabaseStructure = [] { ::UpdateDatabaseStructure(); };
}
