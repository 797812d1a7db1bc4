// The real program started without a display (QT_QPA_PLATFORM=offscreen):
// a refusal of the start-up is written to standard error as that refusal,
// and the program ends with a failure status instead of waiting for an OK
// nobody can press.
#include "app/core/DatabaseLocation.h"
#include "app/core/KeyStore.h"
#include "app/core/PrepareDataFolder.h"
#include "components/utils/CSystem.h"
#include "platform/db/ServerEncoding.h"
#include "tests/support/ScratchServer.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace {

// `spoil` readies the refusal in the program folder (false: not to be had
// here); `says` is the text it must write.
using Server = std::optional<vtr::test::ScratchServerDatabase>;
// One start-up that must fail. Both functions get the folder with its trailing slash, so file
// names are simply appended to it. A case may fill the server in spoil, and says gets that same
// server after the program has ended, so its text can name the database.
struct Refusal {
    const char *name;
    std::function<bool(const QString &folder, Server &server)> spoil;
    std::function<QString(const QString &folder, const Server &server)> says;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const Refusal &r, std::ostream *os)
{
    *os << r.name;
}

// Each case gets its own temporary folder, which the program itself has set up, so the one thing
// spoil changes is what the start-up can refuse.
class ProgramWithoutDisplay : public ::testing::TestWithParam<Refusal> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Both child runs share this copy, so they work on the same folder without a display,
        // while the test process keeps its own environment unchanged.
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VTRNTLRA_APPDIR"), folder.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess prepare;
        prepare.setProcessEnvironment(env);
        prepare.start(QStringLiteral(VTR_MAIN_PROGRAM), {QLatin1String(PrepareDataFolderSwitch), folder.path()});
        // Also false when the program could not be started, so a wrong program path ends the case
        // here and not in a misleading refusal check.
        ASSERT_TRUE(prepare.waitForFinished(60000));
        ASSERT_EQ(prepare.exitCode(), 0) << prepare.readAllStandardError().toStdString();
    }
    // QTemporaryDir gives its path without a trailing slash; the cases rely on one being there.
    QString path() const { return folder.path() + QLatin1Char('/'); }

    QTemporaryDir folder;
    QProcessEnvironment env;
    // Stays empty for the cases that need no database server; the test looks at it again after the
    // run.
    Server server;
};

} // namespace

TEST_P(ProgramWithoutDisplay, EndsWithAFailureStatusAfterSayingWhy)
{
    // Has to happen before the start below, since the program must find the folder already
    // spoiled.
    if (!GetParam().spoil(path(), server))
        GTEST_SKIP() << vtr::test::NoTestServer;
    QProcess program;
    program.setProcessEnvironment(env);
    // A refusal nobody can answer ends the program; one still running
    // after 20 s waits for an answer that never comes.
    program.start(QStringLiteral(VTR_MAIN_PROGRAM), QStringList{});
    const bool ended = program.waitForFinished(20000);
    if (!ended) {
        // The second wait lets the killed process finish, so its output is complete and no running
        // process is left to the QProcess destructor.
        program.kill();
        program.waitForFinished();
    }
    // Read before the check for a timely end, so that a program that hung still shows what it had
    // written by then.
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    ASSERT_TRUE(ended) << "still waiting after 20 s; standard error: " << err.toStdString();
    // An exit code means something only after a normal exit; a crash must not pass as a refusal.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(err.contains(GetParam().says(path(), server))) << err.toStdString();
    // The refusal has to arrive as its own message, not wrapped in the general text for an
    // unexpected error.
    EXPECT_FALSE(err.contains(QStringLiteral("unerwarteter Fehler"))) << err.toStdString();
    // Only a case that made a server database has one to check: a refused start must leave it as
    // it was.
    if (server) {
        EXPECT_TRUE(server->untouched());
    }
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ProgramWithoutDisplay,
    ::testing::Values(
        Refusal{"KeyStoreReadableByOthers",
                [](const QString &f, Server &) {
                    // Gives the mode 0644: the owner still reads and writes the key file, but
                    // group and others may read it too.
                    return QFile::setPermissions(f + QStringLiteral("vtrntlra.key"), QFile::ReadOwner | QFile::WriteOwner
                                                                                          | QFile::ReadGroup
                                                                                          | QFile::ReadOther);
                },
                [](const QString &f, const Server &) {
                    return QStringLiteral("Die Schlüsseldatei %1vtrntlra.key darf nur von ihrem Besitzer gelesen "
                                          "werden")
                        .arg(f);
                }},
        Refusal{"MissingDatabase",
                [](const QString &f, Server &) { return QFile::remove(f + QStringLiteral("VTRNTLRA.mdb")); },
                [](const QString &f, const Server &) {
                    // Built with the function from DatabaseLocation.h, so a change in the wording
                    // needs no change here.
                    return vtr::core::MissingDatabaseText(f + QStringLiteral("VTRNTLRA.mdb"),
                                                          f + QStringLiteral("konfig.ini"));
                }},
        // A server database made in a session without a locale.
        Refusal{"ServerDatabaseNotInUtf8",
                [](const QString &f, Server &server) {
                    // PostgreSQL accepts an encoding that differs from the template's only when
                    // the template is template0.
                    server.emplace(QStringLiteral("TEMPLATE template0 ENCODING 'SQL_ASCII' LOCALE 'C'"));
                    // An empty location means that no test server could be had, and the false
                    // turns the case into a skip.
                    if (server->location().isEmpty())
                        return false;
                    QUrl address(server->location());
                    // The user name goes into a profile entry of its own, so it is taken out of
                    // the address before that is written.
                    const QString user = address.userName();
                    address.setUserName(QString());
                    const QString konfig = f + QStringLiteral("konfig.ini");
                    CSystem system;
                    const QString section = QLatin1String(vtr::core::DatabaseServerSection);
                    system.WriteProfileString(section, QStringLiteral("Adresse"), address.toString(), konfig);
                    system.WriteProfileString(section, QStringLiteral("Benutzer"), user, konfig);
                    // Comes after both profile entries, because the location the password is
                    // stored under is worked out from the konfig file they were written to.
                    vtr::core::StoreServerDatabasePassword(
                        f, vtr::core::ShopDatabaseAt(system, konfig, f).location, server->password());
                    return true;
                },
                [](const QString &, const Server &server) {
                    // The path of a server address starts with a slash, and mid(1) drops it:
                    // /kasse becomes kasse.
                    return QStringLiteral("Die Datenbank %1 auf dem Datenbankserver hat die Zeichenkodierung "
                                          "SQL_ASCII")
                        .arg(QUrl(server->location()).path().mid(1));
                }}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });
