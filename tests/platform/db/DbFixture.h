#pragma once
#include "platform/base/AppError.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{' << l.join(QStringLiteral("|")).toStdString() << '}';
}

namespace vtr::db::test {

// The error number a call raises; 0 when it raises none.
inline int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const vtr::AppError &e) {
        return e.number();
    }
    return 0;
}

enum class Backend { File, Server };

// Whether a server cluster is named by VTR_PG_URL and VTR_PG_PASSWORD
// (scripts/test starts one).
inline bool haveServer()
{
    return !qEnvironmentVariableIsEmpty("VTR_PG_URL") && !qEnvironmentVariableIsEmpty("VTR_PG_PASSWORD");
}

// The backends the suite runs on. Both are always listed, so that CTest
// knows the server's tests whatever the environment at build time; without
// a cluster they are skipped.
inline std::vector<Backend> backends()
{
    return {Backend::File, Backend::Server};
}

inline std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::File ? "File" : "Server";
}

// A server database of its own for one test: created through the cluster's
// superuser, dropped when the test ends.
class ServerDatabase {
public:
    ServerDatabase()
    {
        QUrl url(qEnvironmentVariable("VTR_PG_URL"));
        static int counter = 0;
        const QString name = QStringLiteral("vtr_test_%1_%2_%3")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QDateTime::currentMSecsSinceEpoch() % 100000000)
                                 .arg(++counter);
        url.setPath(u'/' + name);
        m_url = url.toString();
        m_password = qEnvironmentVariable("VTR_PG_PASSWORD");
    }
    ~ServerDatabase()
    {
        QUrl admin(qEnvironmentVariable("VTR_PG_URL"));
        const QByteArray conninfo = admin.toString().toUtf8(), pw = m_password.toUtf8();
        const char *keys[] = {"dbname", "password", nullptr};
        const char *vals[] = {conninfo.constData(), pw.constData(), nullptr};
        PGconn *c = PQconnectdbParams(keys, vals, 1);
        if (PQstatus(c) == CONNECTION_OK) {
            const QByteArray sql = "DROP DATABASE IF EXISTS \"" + QUrl(m_url).path().mid(1).toUtf8() + "\" WITH (FORCE)";
            PQclear(PQexec(c, sql.constData()));
        }
        PQfinish(c);
    }
    const QString &url() const { return m_url; }
    const QString &password() const { return m_password; }

private:
    QString m_url;
    QString m_password;
};

// A fresh, empty database opened shared, read-write: on the file a folder
// with "VTRNTLRA.mdb" (no password), on the server a database of its own.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (backend == Backend::Server) {
            if (!haveServer())
                GTEST_SKIP() << "no server cluster named by VTR_PG_URL and VTR_PG_PASSWORD";
            server = std::make_unique<ServerDatabase>();
            path = server->url();
            password = server->password();
            Database::create(path, password).close();
        } else {
            ASSERT_TRUE(dir.isValid());
            path = dir.filePath("VTRNTLRA.mdb");
            Database::create(path).close();
        }
        db = openOther();
    }
    void TearDown() override
    {
        db.close();
    }

    bool onServer() const { return backend == Backend::Server; }
    // Another connection to the same database, as another PC opens it.
    Database openOther(bool exclusive = false, bool readOnly = false) const
    {
        return Database::open(path, OpenOptions{exclusive, readOnly, password});
    }

    // A table from (name, type, size) triples, text fields allowing "".
    TableDef makeTable(const QString &name, const QList<Field> &fields)
    {
        TableDef t = db.createTableDef(name);
        for (const Field &f : fields)
            t.appendField(f);
        db.appendTableDef(t);
        return t;
    }

    static Field text(const QString &name, int size, bool allowZeroLength = true)
    {
        Field f(name, FieldType::Text, size);
        f.setAllowZeroLength(allowZeroLength);
        return f;
    }
    static Field autoNumber(const QString &name)
    {
        Field f(name, FieldType::Long);
        f.setAttributes(FieldAttribute::AutoIncrement);
        return f;
    }

    Backend backend = Backend::File;
    std::unique_ptr<ServerDatabase> server;
    QTemporaryDir dir;
    QString path;
    QString password;
    Database db;
};

// The same on every backend of `backends()`.
class DbTestP : public DbTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        backend = GetParam();
        DbTest::SetUp();
    }
};

// Skips a test on the server with the reason (for what only the file has).
#define VTR_FILE_ONLY(why)                                                                                             \
    if (onServer())                                                                                                    \
    GTEST_SKIP() << "file backend only: " << why
// Skips a test on the server until the behaviour it names is built there
// (VTR_PG_NO_SKIP=1 runs it all the same, to see how far it gets).
#define VTR_SERVER_MISSING(what)                                                                                       \
    if (onServer() && !qEnvironmentVariableIsSet("VTR_PG_NO_SKIP"))                                                    \
    GTEST_SKIP() << "not yet on the server: " << what

} // namespace vtr::db::test
