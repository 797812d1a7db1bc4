#pragma once
// Shared set-up of the start-up and settings tests: a program folder and a
// data folder of their own, a fixed printer catalogue, scripted message
// boxes, recorded pauses and splash texts, and the stand-ins of start-up.
#include "app/core/GlobalData.h"
#include "tests/support/ScriptedUi.h"
#include "app/core/Startup.h"
#include "app/core/frmSplash.h"
#include "components/utils/CSystem.h"
#include "platform/print/PrintSink.h"
#include "platform/print/Printers.h"
#include "platform/terminal/PaymentTerminal.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace coretest {

// The keys of a settings file in file order: "SECTION/Key" -> value.
inline std::vector<std::pair<QString, QString>> iniEntries(const QString &path)
{
    std::vector<std::pair<QString, QString>> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QString section;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).toUpper();
        } else if (const auto eq = line.indexOf(QLatin1Char('=')); eq > 0) {
            out.emplace_back(section + QLatin1Char('/') + line.left(eq).trimmed(),
                             line.mid(eq + 1).trimmed());
        }
    }
    return out;
}

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(appDir.isValid() && dataDir.isValid());
        qputenv("VTRNTLRA_APPDIR", appDir.path().toUtf8());
        resetGlobalData();
        resetStartupHooks();
        vtr::terminal::unregisterComponent(vtr::terminal::ComponentName);
        vtr::print::setPrinters(std::make_unique<vtr::print::FixedPrinterCatalog>(
            QStringList{"Kasse 1", "Laser", "PDF"}, "Laser"));
        startupHooks().ShowInfo = [this] { ++infoShown; };
        startupHooks().ShowLogin = [this] { ++loginShown; };
        options.pause = [this](int ms) {
            pauses.push_back(ms);
            timeline << QStringLiteral("pause %1").arg(ms);
        };
        options.onStatus = [this](const QString &text, frmSplash &) {
            statuses << text;
            timeline << text;
        };
    }
    void TearDown() override
    {
        ReleaseInstanceLock();
        resetStartupHooks();
        resetGlobalData();
        vtr::terminal::unregisterComponent(vtr::terminal::ComponentName);
        vtr::print::setPrinters(nullptr);
        vtr::print::setPdfFolder(QString()); // start-up points it into the data folder
        qunsetenv("VTRNTLRA_APPDIR");
    }

    QString konfig() const { return appDir.path() + QStringLiteral("/konfig.ini"); }
    QString data() const { return dataDir.path() + QLatin1Char('/'); }
    void setKonfig(const QString &section, const QString &key, const QString &value)
    {
        CSystem().WriteProfileString(section, key, value, konfig());
    }
    QString konfigValue(const QString &section, const QString &key)
    {
        return CSystem().ReadProfileString(section, key, konfig());
    }
    // A konfig.ini that points at the data folder.
    void withDataFolder() { setKonfig("GLOBAL", "DBPath", dataDir.path()); }
    bool run() { return Main(options); }

    QTemporaryDir appDir;
    QTemporaryDir dataDir;
    vtr::ui::ScriptedUiGuard ui;
    StartupOptions options;
    QStringList statuses;
    QStringList timeline;
    std::vector<int> pauses;
    int infoShown = 0;
    int loginShown = 0;
};

} // namespace coretest
