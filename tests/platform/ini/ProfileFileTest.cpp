#include "platform/ini/ProfileFile.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QSet>
#include <atomic>
#include <mutex>
#include <gtest/gtest.h>
#include <thread>

using vtr::ini::readString;
using vtr::ini::writeString;
using vtr::test::readFileBytes;
using vtr::test::writeFileBytes;

namespace {

// A settings file as an editor on Windows may leave it: mixed case, blanks,
// a comment, blank lines between sections, an umlaut, mixed line endings
// and no ending on the last line.
const QByteArray kKonfig = "; Kassen-Einstellungen\r\n"
                           "[GLOBAL]\r\n"
                           "DBPath = /srv/kasse/ \r\n"
                           "DecimalStellen=2\r\n"
                           "Waehrung=\x80\n"
                           "\r\n"
                           "[Drucker]\r\n"
                           "BonDrucker=\"EPSON TM\"\r"
                           "Firma=M\xFC" "ller";

class ProfileFile : public ::testing::Test {
protected:
    QString path(const QString &name = QStringLiteral("konfig.ini")) const
    {
        return dir.filePath(name);
    }
    QString konfig() const
    {
        const QString p = path();
        writeFileBytes(p, kKonfig);
        return p;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ProfileFile, MissingFileSectionOrKeyReadsEmptyAndCreatesNothing)
{
    const QString file = konfig();
    const QString missing = path(QStringLiteral("fehlt.ini"));
    const struct {
        QString file;
        const char *section, *key;
    } cases[] = {
        {missing, "GLOBAL", "DBPath"},
        {file, "FEHLT", "DBPath"},
        {file, "GLOBAL", "Fehlt"},
        {file, "GLOBAL", "Firma"}, // a key of another section
    };
    for (const auto &c : cases)
        EXPECT_EQ(readString(c.file, c.section, c.key), QString()) << c.section << " " << c.key;
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(readString(missing, "A", "B", "vorgabe"), "vorgabe");
    EXPECT_EQ(readFileBytes(file), kKonfig);
}

TEST_F(ProfileFile, ReadsValuesByTheFileRules)
{
    const QString file = konfig();
    const struct {
        const char *section, *key, *expected;
    } cases[] = {
        {"global", "dbpath", "/srv/kasse/"},   // any letter case, blanks dropped
        {"GLOBAL", "DECIMALSTELLEN", "2"},
        {"GLOBAL", "Waehrung", "€"},            // Windows-1252, LF ending
        {"drucker", "bondrucker", "EPSON TM"},  // quotes dropped, CR ending
        {"DRUCKER", "Firma", "Müller"},         // last line without ending
    };
    for (const auto &c : cases)
        EXPECT_EQ(readString(file, c.section, c.key), QString::fromUtf8(c.expected)) << c.key;
}

TEST_F(ProfileFile, LongValuesAreCutTo254Characters)
{
    const QString file = path();
    const QByteArray value(300, 'x');
    writeFileBytes(file, "[A]\r\nLang=" + value + "\r\n");
    EXPECT_EQ(readString(file, "A", "Lang"), QString(254, QLatin1Char('x')));
    EXPECT_EQ(readString(file, "A", "Lang", QString(), 10).size(), 10);
}

TEST_F(ProfileFile, WritesChangeOnlyTheLineConcerned)
{
    const struct {
        const char *section, *key, *value;
        QByteArray expected;
    } cases[] = {
        // An existing key keeps the file's spelling and its line ending.
        {"global", "dbpath", "/daten/",
         QByteArray(kKonfig).replace("DBPath = /srv/kasse/ \r\n", "DBPath=/daten/\r\n")},
        {"GLOBAL", "Waehrung", "EUR", QByteArray(kKonfig).replace("Waehrung=\x80\n", "Waehrung=EUR\n")},
        // A new key goes after the section's last entry, before the blank line.
        {"Global", "Neu", "1", QByteArray(kKonfig).replace("\x80\n", "\x80\nNeu=1\r\n")},
        // A new key in the last section ends the unterminated last line first.
        {"DRUCKER", "Kopien", "2", kKonfig + "\r\nKopien=2\r\n"},
        // A new section goes at the end.
        {"SERVICE", "LabelNr", "17", kKonfig + "\r\n[SERVICE]\r\nLabelNr=17\r\n"},
        // An empty value keeps the key.
        {"DRUCKER", "Firma", "", QByteArray(kKonfig).replace("Firma=M\xFC" "ller", "Firma=")},
    };
    for (const auto &c : cases) {
        const QString file = konfig();
        EXPECT_TRUE(writeString(file, c.section, c.key, QString::fromUtf8(c.value)));
        EXPECT_EQ(readFileBytes(file), c.expected) << c.key;
        EXPECT_EQ(readString(file, c.section, c.key), QString::fromUtf8(c.value)) << c.key;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"konfig.ini"}); // no lock or temp left
}

TEST_F(ProfileFile, WriteCreatesFileAndRoundTripsWindows1252)
{
    const QString file = path(QStringLiteral("neu.ini"));
    EXPECT_TRUE(writeString(file, "GLOBAL", "VollerSteuerSatz", "16,0"));
    EXPECT_TRUE(writeString(file, "GLOBAL", "Name", "Bäckerei €"));
    EXPECT_TRUE(writeString(file, "GLOBAL", "Leer", ""));
    EXPECT_EQ(readFileBytes(file),
              QByteArray("[GLOBAL]\r\nVollerSteuerSatz=16,0\r\nName=B\xE4" "ckerei \x80\r\nLeer=\r\n"));
    EXPECT_EQ(readString(file, "GLOBAL", "VollerSteuerSatz"), "16,0");
    EXPECT_EQ(readString(file, "GLOBAL", "Name"), "Bäckerei €");
}

TEST_F(ProfileFile, ValuesCannotAddLinesAndMissingFoldersFail)
{
    const QString file = path();
    EXPECT_TRUE(writeString(file, "A", "Text", "eins\r\n[B]\nzwei"));
    EXPECT_EQ(readString(file, "A", "Text"), "eins [B] zwei");
    EXPECT_EQ(readString(file, "B", "zwei"), QString());

    const QString nowhere = dir.filePath(QStringLiteral("fehlt/konfig.ini"));
    EXPECT_FALSE(writeString(nowhere, "A", "B", "C"));
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(ProfileFile, ConcurrentWritersLoseNothingAndReadersNeverSeeHalfAFile)
{
    // A file large enough that a write takes several system calls.
    const QString file = path();
    QByteArray big = "[A]\r\n";
    for (int i = 0; i < 2000; ++i)
        big += "Schluessel" + QByteArray::number(i) + "=Wert " + QByteArray::number(i) + "\r\n";
    big += "[Z]\r\nLetzter=da\r\n";
    writeFileBytes(file, big);

    std::atomic<bool> done{false};
    auto writer = [&](const char *key) {
        for (int i = 0; i < 40; ++i)
            writeString(file, "A", key, QString::number(i));
    };
    std::thread first(writer, "Till1");
    std::thread second(writer, "Till2");
    std::thread finisher([&] {
        first.join();
        second.join();
        done = true;
    });
    int reads = 0, torn = 0;
    while (!done || reads == 0) {
        ++reads;
        if (readString(file, "Z", "Letzter") != "da")
            ++torn;
    }
    finisher.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(readString(file, "A", "Till1"), "39");
    EXPECT_EQ(readString(file, "A", "Till2"), "39");
}

// A konfig.ini that the writing user may not read (owner-only, written by
// another user) keeps every byte: the write fails with 70 instead of
// replacing the file by one key.
TEST_F(ProfileFile, UnreadableFileIsNeverReplaced)
{
    const QString file = konfig();
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                          | QFileDevice::WriteOther | QFileDevice::ExeOther);
    QFile::setPermissions(file, QFileDevice::WriteOwner);
    const int error = vtr::test::runAsOtherUser(
        [&] { return writeString(file, "GLOBAL", "DecimalStellen", "3").error; });
    EXPECT_EQ(error, 70);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readFileBytes(file), kKonfig);
}

// A writer that cannot have the lock in time writes nothing and says so.
TEST_F(ProfileFile, WriterWithoutTheLockFails)
{
    const QString file = konfig();
    QLockFile other(file + ".lock");
    ASSERT_TRUE(other.tryLock(0));
    const auto result = writeString(file, "GLOBAL", "DecimalStellen", "3");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, 70);
    EXPECT_EQ(readFileBytes(file), kKonfig);
    other.unlock();
    EXPECT_TRUE(writeString(file, "GLOBAL", "DecimalStellen", "3"));
    EXPECT_EQ(readString(file, "GLOBAL", "DecimalStellen"), "3");
}

// A counter drawn through updateString: read and write are one step under
// the lock, so two writers never draw the same number; a missing key (or
// file) reads as the empty text.
TEST_F(ProfileFile, CounterDrawnUnderTheLockHandsOutEveryNumberOnce)
{
    const QString file = path(QStringLiteral("service.ini"));
    std::mutex seenLock;
    QList<int> seen;
    auto drawer = [&] {
        for (int i = 0; i < 100; ++i) {
            int drawn = 0;
            ASSERT_TRUE(vtr::ini::updateString(file, "SERVICE", "LastEtikettNumber", [&](const QString &last) {
                drawn = last.toInt() + 1;
                return QString::number(drawn);
            }));
            std::lock_guard<std::mutex> guard(seenLock);
            seen << drawn;
        }
    };
    std::thread first(drawer), second(drawer);
    first.join();
    second.join();
    EXPECT_EQ(QSet<int>(seen.begin(), seen.end()).size(), 200);
    EXPECT_EQ(readString(file, "SERVICE", "LastEtikettNumber"), "200");

    QString given = QStringLiteral("unset");
    EXPECT_TRUE(vtr::ini::updateString(file, "SERVICE", "Neu", [&](const QString &v) {
        given = v;
        return QStringLiteral("a\r\nb");
    }));
    EXPECT_EQ(given, "");
    EXPECT_EQ(readString(file, "SERVICE", "Neu"), "a b");
}
