// Named locks on a database (Database::holdName): one connection at a time
// holds a name, among connections of one process, of other processes and of
// other PCs; the hold ends with its release, its connection or its process.
#include "DbFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

using namespace vtr::db;
using vtr::db::test::errorOf;

namespace {

const QStringList kNames = {
    QStringLiteral("kasse-KASSE-1"),
    QStringLiteral("KASSE 1"),      // would share a file with "KASSE_1" if characters were only replaced
    QStringLiteral("KASSE_1"),
    QStringLiteral("kasse-kasse-1"), // letter case counts
    QStringLiteral("Kasse/Ä\\ß:1*"),
    QStringLiteral("Kasse \U0001F600"),
    QString(),
};

} // namespace

// Runs only as the child of NameLock.TheHoldEndsWithItsProcess: opens the
// database it is given, holds the name, tells so and waits to be killed.
TEST(DbNameHolder, Hold)
{
    const QString path = qEnvironmentVariable("VTR_DB_NAME_HOLD");
    if (path.isEmpty())
        GTEST_SKIP() << "helper for the named lock's process test";
    Database db = Database::open(path, OpenOptions{false, false, qEnvironmentVariable("VTR_DB_NAME_PASSWORD")});
    std::printf("HELD:%d\n", db.holdName(qEnvironmentVariable("VTR_DB_NAME")) ? 1 : 0);
    std::fflush(stdout);
    char buf[16];
    while (std::fread(buf, 1, sizeof buf, stdin) > 0) {
    }
}

class NameLock : public vtr::db::test::DbTestP {};

TEST_P(NameLock, OneConnectionAtATimeHoldsAName)
{
    Database other = openOther();
    for (const QString &name : kNames) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(db.holdName(name));
        EXPECT_FALSE(other.holdName(name));
        // The same connection twice (two windows of one program, a copy of
        // the handle) is refused as well; on the server the lock would count
        // again, so that one release would not free it.
        Database copy = db;
        EXPECT_FALSE(copy.holdName(name));
        EXPECT_FALSE(db.holdName(name));
    }
    // Every name was held on its own.
    for (const QString &name : kNames) {
        SCOPED_TRACE(name.toStdString());
        db.releaseName(name);
        ASSERT_TRUE(other.holdName(name));
        EXPECT_FALSE(db.holdName(name));
    }
    // Released once, a name is free; releasing what is not held does nothing.
    other.releaseName(kNames[0]);
    other.releaseName(kNames[0]);
    db.releaseName(QStringLiteral("nie gehalten"));
    EXPECT_TRUE(db.holdName(kNames[0]));
    // The holds end with their connection, and do not touch the opening's
    // own lock: an exclusive opening is still refused while one is open.
    other.close();
    for (const QString &name : kNames.mid(1))
        EXPECT_TRUE(db.holdName(name)) << name.toStdString();
    db.releaseName(kNames[1]);
    EXPECT_EQ(errorOf([&] { openOther(true); }), vtr::err::DbInUse);
    {
        Database third = openOther();
        EXPECT_FALSE(third.holdName(kNames[2]));
        db.close();
        EXPECT_TRUE(third.holdName(kNames[2]));
        // A handle closed meanwhile has nothing to release.
        db.releaseName(kNames[2]);
        EXPECT_FALSE(openOther().holdName(kNames[2]));
    }
    Database alone = openOther(true);
    EXPECT_TRUE(alone.holdName(kNames[2]));
}

TEST_P(NameLock, ReadOnlyOpeningsHoldNamesAndTransactionsRefuse)
{
    Database ro = openOther(false, true);
    EXPECT_TRUE(ro.holdName(QStringLiteral("neu")));
    EXPECT_FALSE(db.holdName(QStringLiteral("neu")));
    db.beginTrans();
    EXPECT_EQ(errorOf([&] { db.holdName(QStringLiteral("anderer")); }), dberr::InvalidOperation);
    db.rollback();
    EXPECT_TRUE(db.holdName(QStringLiteral("anderer")));
    EXPECT_FALSE(ro.holdName(QStringLiteral("anderer")));
}

TEST_P(NameLock, TheHoldEndsWithItsProcess)
{
    const QString name = QStringLiteral("kasse-KASSE 7");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VTR_DB_NAME_HOLD"), path);
    env.insert(QStringLiteral("VTR_DB_NAME_PASSWORD"), password);
    env.insert(QStringLiteral("VTR_DB_NAME"), name);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DbNameHolder.Hold")});
    QByteArray out;
    while (!out.contains("HELD:") && child.waitForReadyRead(30000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("HELD:1")) << out.toStdString();
    EXPECT_FALSE(db.holdName(name));
    child.kill();
    child.waitForFinished(30000);
    // The server notices the lost session at once, but ends it on its own time.
    QDeadlineTimer deadline(10000);
    bool held = db.holdName(name);
    while (!held && !deadline.hasExpired()) {
        QThread::msleep(20);
        held = db.holdName(name);
    }
    EXPECT_TRUE(held);
}

// On a server a hold outlives its holder's lost session (a restart, an
// administrator, a broken link) until the holder takes it back, or for the
// grace time after the holder was last seen.
TEST_P(NameLock, OnAServerAHoldOutlivesALostSessionForItsGraceTime)
{
    if (!onServer())
        GTEST_SKIP() << "on the file a hold ends only with its process";
    const QString name = QStringLiteral("kasse-KASSE 9");
    const QString seenLongAgo = QStringLiteral("UPDATE vtr.lock_names SET seen = now() - interval '1 hour'; SELECT 1");
    auto endSession = [&](Database &of) {
        const QString pid = of.scalar(QStringLiteral("SELECT pg_backend_pid()")).toString();
        serverRows(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid));
    };
    // A server that started less than the grace time ago holds every name
    // whose holder it has not seen since (below: a server older than that).
    const double age = serverRows(QStringLiteral("SELECT extract(epoch from now() - pg_postmaster_start_time())"))
                           .value(0)
                           .toDouble();
    if (age < Database::kNameGraceSeconds + 1)
        QThread::msleep(static_cast<unsigned long>((Database::kNameGraceSeconds + 1 - age) * 1000));
    ASSERT_TRUE(db.holdName(name));
    Database other = openOther();
    endSession(db);
    EXPECT_FALSE(other.holdName(name)) << "refused while its holder may come back";
    // Idle, the holder takes it back by itself: once it is back the name is
    // held again, however long ago it was seen.
    db.keepNames();
    serverRows(seenLongAgo);
    EXPECT_FALSE(other.holdName(name));
    // Lost again and not back within the grace time: the name is free, and
    // the holder is told that it was taken, by keepNames and by its next
    // statement.
    endSession(db);
    serverRows(seenLongAgo);
    EXPECT_TRUE(other.holdName(name));
    EXPECT_EQ(errorOf([&] { db.keepNames(); }), vtr::err::DbCannotLock);
    EXPECT_EQ(errorOf([&] { db.scalar(QStringLiteral("SELECT 1")); }), vtr::err::DbCannotLock);
    // Let go on purpose, by a release or a close, a name is free at once.
    other.releaseName(name);
    Database third = openOther();
    ASSERT_TRUE(third.holdName(name));
    third.close();
    EXPECT_TRUE(other.holdName(name));
}

TEST_P(NameLock, ANameThatCannotBeLockedIsError3050)
{
    if (onServer()) {
        // A database last set up by an older program, opened read-only,
        // has no table of names yet; the next writable opening adds it.
        serverRows(QStringLiteral("DROP FUNCTION vtr.lock_name_id(text); DROP TABLE vtr.lock_names; "
                                  "CREATE OR REPLACE FUNCTION vtr.setup_version() RETURNS integer LANGUAGE sql "
                                  "IMMUTABLE AS 'SELECT 3'; SELECT 1"));
        Database ro = openOther(false, true);
        EXPECT_EQ(errorOf([&] { ro.holdName(QStringLiteral("kasse-K1")); }), vtr::err::DbCannotLock);
        EXPECT_EQ(ro.scalar(QStringLiteral("SELECT 1")), QVariant(1)) << "the connection stays usable";
        Database writable = openOther();
        EXPECT_TRUE(ro.holdName(QStringLiteral("kasse-K1")));
        EXPECT_FALSE(writable.holdName(QStringLiteral("kasse-K1")));
        EXPECT_EQ(serverRows(QStringLiteral("SELECT name FROM vtr.lock_names")), QStringList{"kasse-K1"});
        return;
    }
    // The file: beside the database, one file per name, removed on release.
    const QString file = dir.filePath(QStringLiteral("VTRNTLRA.kasse-KASSE-1.lck"));
    ASSERT_TRUE(db.holdName(QStringLiteral("kasse-KASSE-1")));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("VTRNTLRA.KASSE_00201.lck"))));
    ASSERT_TRUE(db.holdName(QStringLiteral("KASSE 1")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("VTRNTLRA.KASSE_00201.lck"))));
    db.releaseName(QStringLiteral("kasse-KASSE-1"));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(Database::fileNamePart(QStringLiteral("Kä 1-x")), QStringLiteral("K_00e4_00201-x"));
    // A folder in the lock file's place; a name too long for a file name.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("VTRNTLRA.gesperrt.lck")));
    EXPECT_EQ(errorOf([&] { db.holdName(QStringLiteral("gesperrt")); }), vtr::err::DbCannotLock);
    EXPECT_EQ(errorOf([&] { db.holdName(QString(300, u'x')); }), vtr::err::DbCannotLock);
    EXPECT_TRUE(db.holdName(QStringLiteral("frei")));
}

INSTANTIATE_TEST_SUITE_P(Backends, NameLock, ::testing::ValuesIn(vtr::db::test::backends()),
                         vtr::db::test::backendName);
