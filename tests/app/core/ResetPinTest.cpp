// A new PIN for a staff member who lost theirs, from the command line.
#include "CoreFixture.h"

#include "app/core/KeyStore.h"
#include "app/core/PinHash.h"
#include "app/core/PrepareDataFolder.h"
#include "app/core/ResetPin.h"
#include "app/core/Startup.h"
#include "platform/db/Database.h"

#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QTextStream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace coretest;

namespace {

// Every test starts with a freshly prepared data folder whose Personal table holds one staff
// member, the Administrator, and with the PIN that preparing it printed.
class ResetPin : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // These locals hide the members of the same names, so the members stay empty until the
        // first reset().
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        ASSERT_EQ(PrepareDataFolderCommand(dataDir.path(), out, err), 0) << errText.toStdString();
        firstPin = pinIn(outText);
        // pinIn() gives an empty text when it finds no PIN, so the size check also catches changed
        // wording.
        ASSERT_EQ(firstPin.size(), 6);
        dbPath = data() + "VTRNTLRA.mdb";
    }
    // Takes the first six digits that follow the word PIN with no other digit between, so "PIN:
    // 123456" gives 123456.
    static QString pinIn(const QString &text)
    {
        return QRegularExpression("PIN[^0-9]*([0-9]{6})").match(text).captured(1);
    }
    // Reads the column as it is stored, that is the hash. The connection is a local and closes on
    // return; left open, it would make the next reset() refuse because the database is in use.
    QString storedPin()
    {
        vtr::db::Database d = vtr::db::Database::open(dbPath, false, true,
                                                      vtr::core::CurrentDatabasePassword(appDir.path()));
        return d.scalar("SELECT PIN FROM Personal").toString();
    }
    // Clears both texts first, so after each call they hold the output of that call alone.
    int reset(const QString &name)
    {
        outText.clear();
        errText.clear();
        QTextStream out(&outText), err(&errText);
        return ResetPinCommand(name, out, err);
    }

    QString firstPin;
    QString dbPath;
    QString outText, errText;
};

TEST_F(ResetPin, GivesANewPinThatLogsInWhereTheOldOneNoLongerDoes)
{
    ASSERT_EQ(reset("Administrator"), 0) << errText.toStdString();
    const QString pin = pinIn(outText);
    ASSERT_EQ(pin.size(), 6);
    EXPECT_TRUE(outText.contains("Neue PIN für \"Administrator\""));
    const QString stored = storedPin();
    EXPECT_TRUE(IsPinHash(stored));
    // The hash must not carry the PIN in readable form.
    EXPECT_FALSE(stored.contains(pin));
    EXPECT_TRUE(PinMatches(pin, stored));
    // A new six-digit PIN can happen to equal the old one, and then the old one rightly still
    // matches.
    if (pin != firstPin) {
        EXPECT_FALSE(PinMatches(firstPin, stored));
    }

    // A name nobody has changes nothing.
    EXPECT_EQ(reset("Niemand Hier"), 1);
    EXPECT_TRUE(errText.contains("keinen Mitarbeiter \"Niemand Hier\""));
    EXPECT_TRUE(outText.isEmpty());
    // Compares the whole hash, so even storing the same PIN afresh under another salt would show.
    EXPECT_EQ(storedPin(), stored);
}

TEST_F(ResetPin, RefusedWhileTheProgramOrAnotherTillHasTheDatabase)
{
    const QString before = storedPin();
    {
        // The test holds the program's instance lock as a running till would. The block releases
        // it again, so the second refusal can come from the open database alone.
        QLockFile running(InstanceLockPath());
        ASSERT_TRUE(running.tryLock(0));
        EXPECT_EQ(reset("Administrator"), 1);
        EXPECT_TRUE(errText.contains("Das Kassensystem läuft noch"));
    }
    {
        // Only needs to exist until the end of the block: the open connection itself is what makes
        // the command refuse.
        vtr::db::Database other = vtr::db::Database::open(
            dbPath, false, false, vtr::core::CurrentDatabasePassword(appDir.path()));
        EXPECT_EQ(reset("Administrator"), 1);
        EXPECT_TRUE(errText.contains("Die Datenbank wird gerade benutzt"));
    }
    EXPECT_TRUE(outText.isEmpty());
    EXPECT_EQ(storedPin(), before);
}

TEST_F(ResetPin, OnlyWhoCanReadTheKeyStore)
{
    const QString before = storedPin();
    const QString store = vtr::core::KeyStorePath(appDir.path());
    if (geteuid() == 0) {
        // Root reads every file: the command runs as an ordinary user who
        // may see the folders but not the owner-only store.
        ::chmod(QFile::encodeName(appDir.path()).constData(), 0755);
        ::chmod(QFile::encodeName(konfig()).constData(), 0644);
        ::chmod(QFile::encodeName(dataDir.path()).constData(), 0755);
        // Giving up root cannot be undone within a process, so a child does it and the parent
        // keeps the rights to read the database and clean up afterwards.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first, because once the user is no longer root the process may not
            // change its group.
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(3);
            QString o, e;
            QTextStream out(&o), err(&e);
            const int rc = ResetPinCommand("Administrator", out, err);
            // _exit runs no destructors, so the child does not delete the temporary folders the
            // parent still uses. The status tells what went wrong: 2 a wrong return value, 4 no
            // word of the key store, 5 output despite the refusal, 0 all as expected.
            _exit(rc != 1 ? 2 : !e.contains("Schlüsselspeicher") ? 4 : !o.isEmpty() ? 5 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child ended by a signal has no exit status to compare.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
        // Mode 0 takes the read right from the owner too, which is enough when the test does not
        // run as root.
        ASSERT_EQ(::chmod(QFile::encodeName(store).constData(), 0), 0);
        EXPECT_EQ(reset("Administrator"), 1);
        EXPECT_TRUE(errText.contains("Schlüsselspeicher"));
        ::chmod(QFile::encodeName(store).constData(), 0600);
    }
    EXPECT_EQ(storedPin(), before);
}

} // namespace
