#include "app/shell/Filialen.h"

#include "app/core/DatabaseOpen.h"
#include "app/core/GlobalData.h"
#include "app/core/KeyStore.h"
#include "components/utils/CSystem.h"
#include "platform/base/AppError.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Source = QStringLiteral("frmBerichte");

CSystem &systemObject()
{
    static CSystem fallback;
    return G().SystemObjekt ? *G().SystemObjekt : fallback;
}

} // namespace

QString FilialenFolder(const QString &appPfad)
{
    return appPfad + QString::fromLatin1(FilialenFolderName) + QLatin1Char('/');
}

void EnsureFilialenFolder(const QString &appPfad)
{
    const QString folder = FilialenFolder(appPfad);
    if (QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder))
        throw vtr::AppError(75, Source, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei: ") + folder);
}

QStringList ListFilialen(const QString &appPfad)
{
    return QDir(FilialenFolder(appPfad))
        .entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

QString FilialeFile(const QString &appPfad, const QString &name)
{
    return FilialenFolder(appPfad) + name + QStringLiteral(".ini");
}

QString FilialeDBPath(const QString &appPfad, const QString &fileName)
{
    return systemObject().ReadProfileString(QString::fromLatin1(FilialeSection), QString::fromLatin1(FilialeKey),
                                            FilialenFolder(appPfad) + fileName);
}

void WriteFiliale(const QString &appPfad, const QString &name, const QString &dbPath)
{
    // The name becomes a file of the folder, never a path to elsewhere.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        throw vtr::AppError(52, Source, QStringLiteral("Dateiname oder -nummer falsch: ") + name);
    const QString file = FilialeFile(appPfad, name);
    systemObject().WriteProfileString(QString::fromLatin1(FilialeSection), QString::fromLatin1(FilialeKey), dbPath,
                                      file);
    // The settings-file service reports no failure: look for what it wrote
    // (values are read back without surrounding blanks, and at most 254
    // characters of them).
    const QString stored =
        systemObject().ReadProfileString(QString::fromLatin1(FilialeSection), QString::fromLatin1(FilialeKey), file);
    if (!QFileInfo(file).isFile() || (dbPath.size() < 255 && stored != dbPath.trimmed()))
        throw vtr::AppError(75, Source, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei: ") + file);
}

std::shared_ptr<vtr::db::Database> OpenFilialeDatabase(const QString &dbPath, const QString &password)
{
    return std::make_shared<vtr::db::Database>(vtr::db::Database::open(dbPath, false, true, password));
}

std::optional<QString> FilialePassword(const QString &appPfad, const QString &fileName, const QString &dbPath,
                                       QWidget *owner)
{
    const std::optional<QString> own = vtr::core::BranchDatabaseKey(appPfad, fileName);
    const vtr::core::DatabasePasswords pw = vtr::core::ReadDatabasePasswords(appPfad);
    QStringList known = pw.older;
    if (!pw.current.isEmpty())
        known.prepend(pw.current);
    if (own)
        known.prepend(*own);
    const std::optional<QString> password = PasswordForDatabase(dbPath, known, owner);
    if (password && password != own)
        vtr::core::StoreBranchDatabaseKey(appPfad, fileName, *password);
    return password;
}
