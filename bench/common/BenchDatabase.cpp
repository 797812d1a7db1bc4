#include "bench/common/BenchDatabase.h"

#include "app/core/DatabaseLocation.h"
#include "app/core/NewDatabase.h"
#include "platform/base/AppError.h"

#include <QDir>
#include <QFileInfo>

namespace vtr::bench {

BenchDatabase benchDatabaseAt(const QString &folderOrAddress)
{
    BenchDatabase db;
    if (core::IsServerLocation(folderOrAddress)) {
        db.server = true;
        db.location = core::ServerLocation(folderOrAddress, {});
        db.given = db.location;
        db.password = qEnvironmentVariable("VTR_PG_PASSWORD");
        if (db.location.isEmpty() || db.password.isEmpty())
            throw AppError(vtr::err::InvalidProcedureCall, QStringLiteral("bench"),
                           QStringLiteral("server address without login password (VTR_PG_PASSWORD): ")
                               + core::ShownLocation(folderOrAddress));
    } else {
        QString folder = QDir(folderOrAddress).absolutePath();
        db.given = folder;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        db.location = core::ShopDatabaseFile(folder);
        db.password = QStringLiteral("bench");
    }
    return db;
}

void createBenchShop(const BenchDatabase &at)
{
    if (!at.server && QFileInfo::exists(at.location))
        throw AppError(3204, QStringLiteral("bench"), QStringLiteral("the database exists: ") + at.location);
    if (!core::CreateNewShopDatabase(at.location, at.password, {QStringLiteral("1234"), {}}).created)
        throw AppError(3204, QStringLiteral("bench"),
                       QStringLiteral("the database holds tables already: ") + core::ShownLocation(at.location));
}

} // namespace vtr::bench
