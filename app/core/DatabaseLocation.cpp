#include "app/core/DatabaseLocation.h"

#include "app/core/KeyStore.h"
#include "app/core/NewDatabase.h"
#include "components/utils/CSystem.h"
#include "platform/base/AppError.h"

#include <QDir>
#include <QStringList>

#include <QUrl>
#include <QUrlQuery>

namespace vtr::core {

namespace {

const QString ServerScheme = QStringLiteral("postgresql");
const QString Source = QStringLiteral("VTRNTLRA40");

// Opens with `password`; none when it is not the database's.
std::optional<vtr::db::Database> tryOpen(const QString &location, vtr::db::OpenOptions options,
                                         const QString &password)
{
    options.password = password;
    try {
        return vtr::db::Database::open(location, options);
    } catch (const AppError &e) {
        if (e.number() != err::WrongPassword)
            throw;
        return std::nullopt;
    }
}

} // namespace

bool IsServerLocation(const QString &location)
{
    return location.trimmed().startsWith(ServerScheme + QStringLiteral("://"), Qt::CaseInsensitive);
}

QString ServerLocation(const QString &address, const QString &user)
{
    if (!IsServerLocation(address))
        return {};
    QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    url.setScheme(ServerScheme);
    url.setPassword(QString());
    if (!user.trimmed().isEmpty())
        url.setUserName(user.trimmed());
    return url.toString(QUrl::RemovePassword | QUrl::FullyEncoded);
}

QString ServerLocationWithTls(const QString &location, const QString &tls, const QString &certificate)
{
    if (location.isEmpty())
        return location;
    QUrl url(location);
    QUrlQuery query(url);
    const QString mode = tls.trimmed().toLower();
    if (mode.isEmpty() && query.hasQueryItem(QStringLiteral("sslmode")))
        return location; // the address asks for its own
    query.removeAllQueryItems(QStringLiteral("sslmode"));
    query.removeAllQueryItems(QStringLiteral("sslrootcert"));
    if (mode.isEmpty() || mode == u"require") {
        query.addQueryItem(QStringLiteral("sslmode"), QStringLiteral("require"));
    } else if (mode == u"aus") {
        query.addQueryItem(QStringLiteral("sslmode"), QStringLiteral("disable"));
    } else {
        query.addQueryItem(QStringLiteral("sslmode"), QStringLiteral("verify-full"));
        if (!certificate.trimmed().isEmpty())
            query.addQueryItem(QStringLiteral("sslrootcert"), certificate.trimmed());
    }
    url.setQuery(query);
    return url.toString(QUrl::RemovePassword | QUrl::FullyEncoded);
}

ShopDatabaseLocation ShopDatabaseAt(const CSystem &system, const QString &konfigFile, const QString &dataFolder)
{
    const QString section = QLatin1String(DatabaseServerSection);
    const QString address = system.ReadProfileString(section, QStringLiteral("Adresse"), konfigFile).trimmed();
    ShopDatabaseLocation where;
    if (address.isEmpty()) {
        where.location = ShopDatabaseFile(dataFolder);
        return where;
    }
    where.server = true;
    // An address that is no server address leaves the location empty: the
    // opening reports the database as not found.
    where.location = ServerLocationWithTls(
        ServerLocation(address, system.ReadProfileString(section, QStringLiteral("Benutzer"), konfigFile)),
        system.ReadProfileString(section, QStringLiteral("TLS"), konfigFile),
        system.ReadProfileString(section, QStringLiteral("TLSZertifikat"), konfigFile));
    where.user = QUrl(where.location).userName(QUrl::FullyDecoded);
    return where;
}

QString ShopDatabaseFile(const QString &dataFolder)
{
    return dataFolder + QLatin1String(ShopDatabaseFileName);
}

QString ServerPasswordPrompt(const QString &serverLocation)
{
    const QUrl url(serverLocation);
    return QStringLiteral("Geben Sie das Kennwort des Benutzers \"%1\" für die Datenbank \"%2\" auf dem "
                          "Datenbankserver %3 ein:")
        .arg(url.userName(QUrl::FullyDecoded), url.path(QUrl::FullyDecoded).mid(1), url.host());
}

vtr::db::Database OpenWithInstallationPassword(const QString &location, vtr::db::OpenOptions options,
                                               const QString &programFolder, const PasswordAsk &ask)
{
    if (location.isEmpty())
        throw AppError(err::DbFileNotFound, Source,
                       QStringLiteral("Die Adresse des Datenbankservers im Abschnitt [%1] von konfig.ini ist "
                                      "ungültig.")
                           .arg(QLatin1String(DatabaseServerSection)));
    const bool server = IsServerLocation(location);
    QStringList known;
    if (server) {
        if (const std::optional<QString> stored = ServerDatabasePassword(programFolder, location))
            known << *stored;
    } else {
        const DatabasePasswords pw = ReadDatabasePasswords(programFolder);
        if (!pw.current.isEmpty())
            known << pw.current;
        known << pw.older;
    }
    for (const QString &password : known)
        if (std::optional<vtr::db::Database> db = tryOpen(location, options, password))
            return *db;
    const QString prompt = server ? ServerPasswordPrompt(location)
                                  : QStringLiteral("Die Datenbank %1 ist mit einem Kennwort geschützt, das auf "
                                                   "diesem PC nicht bekannt ist. Geben Sie das Kennwort der "
                                                   "Datenbank ein:")
                                        .arg(QDir::toNativeSeparators(location));
    bool afterWrong = false;
    for (;;) {
        const std::optional<QString> typed = ask ? ask(prompt, afterWrong) : std::nullopt;
        if (!typed || typed->isEmpty())
            throw AppError(err::DialogCancelled, Source, QStringLiteral("Kein Kennwort eingegeben."));
        if (std::optional<vtr::db::Database> db = tryOpen(location, options, *typed)) {
            if (server)
                StoreServerDatabasePassword(programFolder, location, *typed);
            return *db;
        }
        afterWrong = true;
    }
}

QString ShownLocation(const QString &location)
{
    if (!location.contains(QStringLiteral("://")))
        return location;
    const QUrl url(location);
    if (!url.isValid())
        return QStringLiteral("(ungültige Adresse)");
    return url.toString(QUrl::RemovePassword);
}

QString MissingDatabaseText(const QString &path, const QString &konfigFile)
{
    return QStringLiteral("Die Datenbank ") + path + QStringLiteral(" wurde nicht gefunden. Bitte prüfen Sie DBPath in ")
        + konfigFile + QLatin1Char('.');
}

} // namespace vtr::core
