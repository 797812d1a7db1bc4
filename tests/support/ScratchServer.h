#pragma once
// A fresh, empty database on the test's database server, made and dropped
// again with the server's own client (psql). The server comes from
// VTR_PG_URL and VTR_PG_PASSWORD (scripts/pg-cluster writes them); without
// them `location()` is empty and the test skips.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace vtr::test {

class ScratchServerDatabase {
public:
    // `createOptions` go after CREATE DATABASE's name (say, another encoding).
    explicit ScratchServerDatabase(const QString &createOptions = {})
    {
        const QString url = qEnvironmentVariable("VTR_PG_URL");
        if (url.isEmpty() || password().isEmpty())
            return;
        m_admin = url;
        m_name = QStringLiteral("vtr_scratch_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        if (!psql(QStringLiteral("CREATE DATABASE ") + m_name + QLatin1Char(' ') + createOptions))
            return;
        QUrl u(url);
        u.setPath(QLatin1Char('/') + m_name);
        m_location = u.toString();
    }
    ~ScratchServerDatabase()
    {
        if (!m_location.isEmpty())
            psql(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name + QStringLiteral(" WITH (FORCE)"));
    }
    ScratchServerDatabase(const ScratchServerDatabase &) = delete;
    ScratchServerDatabase &operator=(const ScratchServerDatabase &) = delete;

    // "postgresql://user@host:port/name"; empty without a server.
    const QString &location() const { return m_location; }
    // A database of that server that was never made.
    QString missingLocation() const
    {
        QUrl u(m_location);
        u.setPath(QStringLiteral("/") + m_name + QStringLiteral("_fehlt"));
        return u.toString();
    }
    static QString password() { return qEnvironmentVariable("VTR_PG_PASSWORD"); }

    // Runs `sql` in the server's own dialect on this database, from a
    // connection of its own, as a change made outside the program would.
    bool run(const QString &sql) const { return !m_location.isEmpty() && psql(sql, m_location); }
    // Whether the database holds nothing but what the server makes: no
    // schema, table, sequence or function of anyone's.
    bool untouched() const
    {
        return run(QStringLiteral(
            "DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' AND nspname NOT IN "
            "('public', 'information_schema')) OR EXISTS (SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = "
            "c.relnamespace WHERE n.nspname = 'public') OR EXISTS (SELECT 1 FROM pg_proc p JOIN pg_namespace n ON "
            "n.oid = p.pronamespace WHERE n.nspname = 'public') THEN RAISE EXCEPTION 'written'; END IF; END $$"));
    }

private:
    bool psql(const QString &sql) const { return psql(sql, m_admin); }
    static bool psql(const QString &sql, const QString &target)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), password()); // the client's own way; never on its command line
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("psql"), {target, QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                         QStringLiteral("-qc"), sql});
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString m_admin, m_name, m_location;
};

// Where a fixture puts its shop database: with `onServer` a fresh database
// on the test server, kept alive by `server`, and its login password; else
// `path` and `password` stay the file's. False when there is no test server
// (the test then skips).
inline bool UseServerIfAsked(bool onServer, std::optional<ScratchServerDatabase> &server, QString &path,
                             QString &password)
{
    if (!onServer)
        return true;
    server.emplace();
    if (server->location().isEmpty())
        return false;
    path = server->location();
    password = server->password();
    return true;
}
inline constexpr const char *NoTestServer = "no test server (VTR_PG_URL, VTR_PG_PASSWORD)";

// Whether the environment names a test server (scripts/pg-cluster's env).
inline bool TestServerGiven()
{
    return !qEnvironmentVariable("VTR_PG_URL").isEmpty() && !ScratchServerDatabase::password().isEmpty();
}

// A fixture's tests once on the file and once on a server database: the
// fixture's `onServer`, set before its SetUp, says which (without a test
// server the fixture skips).
template <class Fixture>
class OnBothBackends : public Fixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        this->onServer = this->GetParam();
        // Without a test server the server variant skips before any of the
        // fixture's set-up runs: a fixture built on another one goes on
        // after its base's SetUp and would fail on the database it lacks.
        if (this->onServer && !TestServerGiven())
            GTEST_SKIP() << NoTestServer;
        Fixture::SetUp();
    }
};

// The name of a test run on the file (false) or on the server (true).
inline std::string BackendName(const ::testing::TestParamInfo<bool> &info)
{
    return info.param ? "Server" : "File";
}

} // namespace vtr::test
