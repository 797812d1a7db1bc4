#include "app/core/KeyStore.h"

#include "platform/base/AppError.h"
#include "platform/text/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sodium.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace vtr::core {

namespace {

const QString Source = QStringLiteral("VTRNTLRA40");

// The entries and, for the older passwords, the value every installation
// of an older release had.
const char *const KeyEntry = "DatabasePassword";
const char *const LegacyEntry = "LegacyDatabasePassword";
const char *const LegacyInitial = "quimbel";
const char *const FormerEntry = "FormerDatabasePassword";
const char *const FormerInitial = "qorn-530962";
const char *const BranchPrefix = "BranchDatabasePassword.";
const char *const ServerPrefix = "ServerDatabasePassword.";

const char *const Header = "# Secrets of this installation. Readable by its owner only; keep it so.\n";

[[noreturn]] void refuse(const QString &text)
{
    throw AppError(err::PermissionDenied, Source, text);
}

// The store's text; empty when there is none. Refuses a store that others
// may read or change: it holds the key to every customer of the shop.
QByteArray readStore(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                            | QFileDevice::WriteOther;
    if (info.permissions() & others)
        refuse(QStringLiteral("Die Schlüsseldatei %1 darf nur von ihrem Besitzer gelesen werden, andere Benutzer "
                              "haben jedoch Zugriff darauf. Entziehen Sie den anderen Benutzern die Rechte "
                              "(zum Beispiel mit \"chmod 600 %1\") und starten Sie das Programm erneut.")
                   .arg(path));
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("Zugriff verweigert: %1").arg(path));
    return in.readAll();
}

// The value of `name` in the store's text (names without regard to case;
// the value is everything after the first "=", blanks included).
std::optional<QString> valueOf(const QByteArray &content, const QByteArray &name)
{
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        if (line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(line.mid(eq + 1));
    }
    return std::nullopt;
}

// Sets `name` to `value` in the store (the line replaced, or added), written
// whole and owner-only; AppError 70 when it cannot be written.
void setValue(const QString &path, const QByteArray &name, const QString &value)
{
    const QByteArray old = readStore(path);
    QByteArray content;
    bool done = false;
    for (const QByteArray &raw : old.split('\n')) {
        QByteArray line = raw;
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype eq = line.indexOf('=');
        if (!line.startsWith('#') && eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            if (done)
                continue; // a second line of the same name would hide nothing but confuse
            line = name + '=' + value.toUtf8();
            done = true;
        }
        content += line + '\n';
    }
    while (content.endsWith("\n\n"))
        content.chop(1);
    if (old.isEmpty())
        content = Header;
    if (!done)
        content += name + '=' + value.toUtf8() + '\n';
    if (!text::replaceFile(path, content, text::FileAccess::OwnerOnly))
        refuse(QStringLiteral("Die Schlüsseldatei %1 kann nicht geschrieben werden.").arg(path));
}

QString randomKey()
{
    if (sodium_init() < 0)
        throw AppError(7, Source, QStringLiteral("Die Verschlüsselung ist nicht verfügbar."));
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    const QString key = QString::fromLatin1(hex);
    sodium_memzero(hex, sizeof hex);
    return key;
}

QByteArray branchEntry(const QString &branch)
{
    return QByteArray(BranchPrefix) + QUrl::toPercentEncoding(branch.toLower());
}

// The entry of a server login: the address without scheme, lower-cased
// (host names and the address's case carry no meaning to the login), so
// that "postgresql://Kasse@Server/laden" and "postgresql://kasse@server/laden"
// share one entry.
QByteArray serverEntry(const QString &serverLocation)
{
    // The connection's settings after "?" (its TLS) name no other login.
    QString key = serverLocation.trimmed().section(u'?', 0, 0).toLower();
    const qsizetype scheme = key.indexOf(QStringLiteral("://"));
    if (scheme >= 0)
        key = key.mid(scheme + 3);
    return QByteArray(ServerPrefix) + QUrl::toPercentEncoding(key);
}

} // namespace

QString KeyStorePath(const QString &programFolder)
{
    QString folder = programFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QLatin1String(KeyStoreFileName);
}

DatabasePasswords ReadDatabasePasswords(const QString &programFolder)
{
    const QByteArray content = readStore(KeyStorePath(programFolder));
    DatabasePasswords pw;
    pw.older << valueOf(content, LegacyEntry).value_or(QString::fromLatin1(LegacyInitial))
             << valueOf(content, FormerEntry).value_or(QString::fromLatin1(FormerInitial));
    const QString key = valueOf(content, KeyEntry).value_or(QString());
    // Stores of older releases hold the former standard password here.
    if (!pw.older.contains(key))
        pw.current = key;
    return pw;
}

QString EnsureDatabaseKey(const QString &programFolder)
{
    const DatabasePasswords pw = ReadDatabasePasswords(programFolder);
    if (!pw.current.isEmpty())
        return pw.current;
    const QString key = randomKey();
    StoreDatabaseKey(programFolder, key);
    return key;
}

void StoreDatabaseKey(const QString &programFolder, const QString &key)
{
    setValue(KeyStorePath(programFolder), KeyEntry, key);
}

QString CurrentDatabasePassword(const QString &programFolder)
{
    const DatabasePasswords pw = ReadDatabasePasswords(programFolder);
    return pw.current.isEmpty() ? pw.older.constLast() : pw.current;
}

std::optional<QString> BranchDatabaseKey(const QString &programFolder, const QString &branch)
{
    return valueOf(readStore(KeyStorePath(programFolder)), branchEntry(branch));
}

void StoreBranchDatabaseKey(const QString &programFolder, const QString &branch, const QString &key)
{
    setValue(KeyStorePath(programFolder), branchEntry(branch), key);
}

std::optional<QString> ServerDatabasePassword(const QString &programFolder, const QString &serverLocation)
{
    return valueOf(readStore(KeyStorePath(programFolder)), serverEntry(serverLocation));
}

void StoreServerDatabasePassword(const QString &programFolder, const QString &serverLocation,
                                 const QString &password)
{
    setValue(KeyStorePath(programFolder), serverEntry(serverLocation), password);
}

void KeepSecretsOutOfCoreDumps()
{
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace vtr::core
