#include "platform/text/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vtr::text::FileAccess;
using vtr::text::FileReplacement;
using vtr::text::replaceFile;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(AtomicFile, ReplacesWholeAndKeepsTheOldFileWhenAnythingFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("konfig.ini");

    ASSERT_TRUE(replaceFile(path, QByteArray("alt\r\n")));
    EXPECT_EQ(readAll(path), "alt\r\n");

    ASSERT_TRUE(replaceFile(path, QByteArray("neu\r\n")));
    EXPECT_EQ(readAll(path), "neu\r\n");

    // A writer that gives up half-way leaves the old content.
    EXPECT_FALSE(replaceFile(path, [](QIODevice &out) {
        out.write("halb");
        return false;
    }));
    EXPECT_EQ(readAll(path), "neu\r\n");

    // The rename fails when a folder stands where the file should go.
    QDir(dir.path()).mkdir("ordner");
    EXPECT_FALSE(replaceFile(dir.filePath("ordner"), QByteArray("x")));
    EXPECT_TRUE(QFileInfo(dir.filePath("ordner")).isDir());

    // A missing folder is not created.
    EXPECT_FALSE(replaceFile(dir.filePath("fehlt/datei.txt"), QByteArray("x")));

    // No temporary file is left behind by any of these.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"konfig.ini"});
}

TEST(AtomicFile, OwnerOnlyFilesAreNeverReadableByOthers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("vtrntlra.key");
    ASSERT_TRUE(replaceFile(path, QByteArray("geheim"), FileAccess::OwnerOnly));
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(readAll(path), "geheim");
}

// Streaming writers (exports, error lists): nothing shows under the name
// before commit, and an abandoned or cancelled replacement leaves the old
// file and no temporary file.
TEST(AtomicFile, PieceByPieceReplacementAppearsOnlyOnCommit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("export.csv");
    ASSERT_TRUE(replaceFile(path, QByteArray("alt\r\n")));
    {
        FileReplacement out(path);
        ASSERT_TRUE(out.open());
        out.device().write("neu 1\r\n");
        EXPECT_EQ(readAll(path), "alt\r\n");
        out.device().write("neu 2\r\n");
        ASSERT_TRUE(out.commit());
    }
    EXPECT_EQ(readAll(path), "neu 1\r\nneu 2\r\n");
    {
        FileReplacement out(path);
        ASSERT_TRUE(out.open());
        out.device().write("halb");
    } // dropped without commit
    {
        FileReplacement out(path);
        ASSERT_TRUE(out.open());
        out.device().write("halb");
        out.cancel();
        EXPECT_FALSE(out.commit());
    }
    EXPECT_EQ(readAll(path), "neu 1\r\nneu 2\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"export.csv"});
}
