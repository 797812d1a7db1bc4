// The real program started without a display (QT_QPA_PLATFORM=offscreen):
// a refusal of the start-up is written to standard error as that refusal,
// and the program ends with a failure status instead of waiting for an OK
// nobody can press.
#include "app/core/DatabaseLocation.h"
#include "app/core/PrepareDataFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

struct Refusal {
    const char *name;
    std::function<void(const QString &folder)> spoil;
    std::function<QString(const QString &folder)> says;
};
void PrintTo(const Refusal &r, std::ostream *os)
{
    *os << r.name;
}

class ProgramWithoutDisplay : public ::testing::TestWithParam<Refusal> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VTRNTLRA_APPDIR"), folder.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess prepare;
        prepare.setProcessEnvironment(env);
        prepare.start(QStringLiteral(VTR_MAIN_PROGRAM), {QLatin1String(PrepareDataFolderSwitch), folder.path()});
        ASSERT_TRUE(prepare.waitForFinished(60000));
        ASSERT_EQ(prepare.exitCode(), 0) << prepare.readAllStandardError().toStdString();
    }
    QString path() const { return folder.path() + QLatin1Char('/'); }

    QTemporaryDir folder;
    QProcessEnvironment env;
};

} // namespace

TEST_P(ProgramWithoutDisplay, EndsWithAFailureStatusAfterSayingWhy)
{
    GetParam().spoil(path());
    QProcess program;
    program.setProcessEnvironment(env);
    QElapsedTimer took;
    took.start();
    program.start(QStringLiteral(VTR_MAIN_PROGRAM), QStringList{});
    const bool ended = program.waitForFinished(20000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    ASSERT_TRUE(ended) << "still waiting after 20 s; standard error: " << err.toStdString();
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(err.contains(GetParam().says(path()))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("unerwarteter Fehler"))) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ProgramWithoutDisplay,
    ::testing::Values(
        Refusal{"KeyStoreReadableByOthers",
                [](const QString &f) {
                    QFile::setPermissions(f + QStringLiteral("vtrntlra.key"),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
                },
                [](const QString &f) {
                    return QStringLiteral("Die Schlüsseldatei %1vtrntlra.key darf nur von ihrem Besitzer gelesen "
                                          "werden")
                        .arg(f);
                }},
        Refusal{"MissingDatabase", [](const QString &f) { QFile::remove(f + QStringLiteral("VTRNTLRA.mdb")); },
                [](const QString &f) {
                    return vtr::core::MissingDatabaseText(f + QStringLiteral("VTRNTLRA.mdb"),
                                                          f + QStringLiteral("konfig.ini"));
                }}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });
