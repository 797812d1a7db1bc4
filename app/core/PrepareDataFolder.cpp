#include "app/core/PrepareDataFolder.h"

#include "app/core/DatabaseOpen.h"
#include "app/core/GlobalData.h"
#include "app/core/KeyStore.h"
#include "app/core/NewDatabase.h"
#include "app/core/Settings.h"
#include "app/core/Startup.h"
#include "app/core/TerminalPassword.h"
#include "components/utils/CSystem.h"
#include "platform/base/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int PrepareDataFolderCommand(const QString &dataFolder, QTextStream &out, QTextStream &err)
{
    GlobalData &g = G();
    if (!g.SystemObjekt)
        g.SystemObjekt = std::make_shared<CSystem>();
    g.AppPfad = ProgramFolder();
    QString folder = QDir::fromNativeSeparators(QFileInfo(dataFolder).absoluteFilePath());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (!QDir().mkpath(folder) || !QDir().mkpath(g.AppPfad)) {
        err << "Der Ordner " << folder << " kann nicht angelegt werden.\n";
        err.flush();
        return 1;
    }
    if (!QFileInfo::exists(KonfigIni())) {
        WriteKonfig(QStringLiteral("GLOBAL"), QStringLiteral("DBPath"), folder);
        WriteKonfig(QStringLiteral("SERVICE"), QStringLiteral("ShowInfo"), QStringLiteral("1"));
        // The currency symbol printed after amounts; the settings dialog
        // refuses to save without one.
        WriteKonfig(QStringLiteral("GLOBAL"), QStringLiteral("WaehrungsSymbol"), QStringLiteral("€"));
    }
    const vtr::core::ShopDatabaseLocation where = vtr::core::ShopDatabaseAt(*g.SystemObjekt, KonfigIni(), folder);
    QString password;
    try {
        if (where.server) {
            // The login's password: from the key store, or asked and kept there.
            vtr::core::OpenWithInstallationPassword(where.location, {}, g.AppPfad, AskPasswordOnTerminal).close();
            password = vtr::core::ServerDatabasePassword(g.AppPfad, where.location).value_or(QString());
        } else {
            password = vtr::core::EnsureDatabaseKey(g.AppPfad); // a new database gets the shop's own key
        }
    } catch (const vtr::AppError &e) {
        err << e.description() << '\n';
        err.flush();
        return 1;
    }
    return vtr::core::CreateNewShopDatabaseCommand(where.location, password, out, err);
}
