#include "components/utils/CSystem.h"

#include "components/utils/CRegistry.h"
#include "platform/ini/ProfileFile.h"

#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

namespace {

QString withOneTrailingSlash(QString path)
{
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path + QLatin1Char('/');
}

QString location(QStandardPaths::StandardLocation where)
{
    return QStandardPaths::writableLocation(where);
}

// The key of the registered owner and organisation by Windows version.
QString versionKey(const QString &version)
{
    if (version == QLatin1String("Win95") || version == QLatin1String("Win98"))
        return QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion");
    if (version == QLatin1String("WinNT") || version == QLatin1String("W2K"))
        return QStringLiteral("Software\\Microsoft\\Windows NT\\CurrentVersion");
    return QString();
}

} // namespace

QString CSystem::GetSpecialFolder(SpecialFolderIDs CSIDL) const
{
    using S = SpecialFolderIDs;
    switch (CSIDL) {
    case S::sfidDESKTOP:
    case S::sfidDESKTOPDIRECTORY:
        return location(QStandardPaths::DesktopLocation);
    case S::sfidPERSONAL:
        return location(QStandardPaths::DocumentsLocation);
    case S::sfidMYPICTURES:
        return location(QStandardPaths::PicturesLocation);
    case S::sfidFONTS:
        return location(QStandardPaths::FontsLocation);
    case S::sfidAPPDATA:
    case S::sfidLOCAL_APPDATA:
        return location(QStandardPaths::GenericDataLocation);
    case S::sfidINTERNET_CACHE:
        return location(QStandardPaths::GenericCacheLocation);
    case S::sfidPROGRAMS:
    case S::sfidSTARTMENU:
        return location(QStandardPaths::ApplicationsLocation);
    case S::sfidSTARTUP:
        return location(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    case S::sfidPROFILE:
        return location(QStandardPaths::HomeLocation);
    case S::sfidWINDOWS:
        return WindowsDirectory().chopped(1);
    case S::sfidSYSTEM:
        return SystemDirectory().chopped(1);
    default:
        return QString(); // virtual folders and ids without a folder here
    }
}

bool CSystem::IsOnline(const QString &) const
{
    return false;
}

void CSystem::SleepApp(qint32 nMillisecond) const
{
    if (nMillisecond > 0)
        QThread::msleep(static_cast<unsigned long>(nMillisecond));
}

QString CSystem::ComputerName() const
{
    // Where the host name cannot be changed (cloned machines, a default
    // name), the installation sets the till's name here.
    const QString configured = qEnvironmentVariable("VTRNTLRA_COMPUTERNAME").trimmed();
    if (!configured.isEmpty())
        return configured.toUpper().left(15);
    QString name = QSysInfo::machineHostName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name.toUpper().left(15);
}

void CSystem::CtrlAltDel(bool) const {}

void CSystem::ShutdownWindows(REBOOT_STYLE, bool) const {}

void CSystem::LockComputer() const {}

void CSystem::ShowRestartDialog(qint32, const QString &) const {}

void CSystem::WriteProfileString(const QString &Section, const QString &Item, const QString &Value,
                                 const QString &IniFileName) const
{
    vtr::ini::writeString(IniFileName, Section, Item, Value);
}

QString CSystem::ReadProfileString(const QString &Section, const QString &Item,
                                   const QString &IniFileName) const
{
    return vtr::ini::readString(IniFileName, Section, Item);
}

QString CSystem::RegisteredValue(const char *name) const
{
    const QString key = versionKey(WindowsVersion());
    if (key.isEmpty())
        return QString();
    return CRegistry().GetValue(REG_KEYS::HKEY_LOCAL_MACHINE, key, QLatin1String(name));
}

void CSystem::SetRegisteredValue(const char *name, const QString &value) const
{
    const QString key = versionKey(WindowsVersion());
    if (!key.isEmpty())
        CRegistry().SetValue(REG_KEYS::HKEY_LOCAL_MACHINE, key, QLatin1String(name), value);
}

void CSystem::RegisteredOrganisation(const QString &value) const
{
    SetRegisteredValue("RegisteredOrganization", value);
}

QString CSystem::RegisteredOrganisation() const
{
    return RegisteredValue("RegisteredOrganization");
}

void CSystem::RegisteredOwner(const QString &value) const
{
    SetRegisteredValue("RegisteredOwner", value);
}

QString CSystem::RegisteredOwner() const
{
    return RegisteredValue("RegisteredOwner");
}

QString CSystem::TempFileName(const QString &sID) const
{
    QString prefix = sID.left(3);
    prefix.replace(QLatin1Char('/'), QLatin1Char('_'));
    QTemporaryFile file(TempPath() + prefix + QStringLiteral("XXXXXX.TMP"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

QString CSystem::TempPath() const
{
    return withOneTrailingSlash(QDir::tempPath());
}

QString CSystem::UserName() const
{
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString CSystem::WindowsDirectory() const
{
    return QStringLiteral("/etc/");
}

QString CSystem::SystemDirectory() const
{
    return QStringLiteral("/usr/lib/");
}

QString CSystem::WindowsVersion() const
{
    return QString();
}
