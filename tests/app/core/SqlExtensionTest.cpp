/*
 * Makes an encrypted shop database with the data folder command, then works on it through the bare
 * SQLite C API. A first connection shows that sorting by name fails without the extension; a
 * second loads it and writes and reads articles. Those rows stay in the file, and the sqlcipher
 * shell, where installed, must list the same ones. On each connection the key comes first, then
 * the extension, then the queries.
 */
#include "CoreFixture.h"

#include "app/core/KeyStore.h"
#include "app/core/PrepareDataFolder.h"
#include "platform/db/Database.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlite3.h>

using namespace coretest;

namespace {

// One connection of a plain SQLite tool: the standard C API with the
// project's extension loaded, nothing of the database layer.
class ToolConnection {
public:
    // Opened without the create flag, so a missing file is an error and not a new empty database.
    // The key must be set before anything is read. SQLCipher accepts a wrong key at this point and
    // fails only at the first read.
    ToolConnection(const QString &file, const QString &key)
    {
        ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        const QByteArray k = key.toUtf8();
        ok = ok && sqlite3_key(db, k.constData(), int(k.size())) == SQLITE_OK;
    }
    // Also right after a failed open, as SQLite usually hands out a handle even then and ignores a
    // null one. The object owns the handle and must not be copied.
    ~ToolConnection() { sqlite3_close_v2(db); }

    bool load()
    {
        char *error = nullptr;
        // SQLite has extension loading switched off by default; this applies to this connection
        // only.
        sqlite3_enable_load_extension(db, 1);
        const bool loaded = sqlite3_load_extension(db, VTR_SQL_EXTENSION, nullptr, &error) == SQLITE_OK;
        if (error)
            message = QString::fromUtf8(error);
        // The error text belongs to the caller, so it is freed once copied; null is allowed.
        sqlite3_free(error);
        return loaded;
    }

    // The rows as "a|b" lines, or the error text.
    QStringList query(const char *sql)
    {
        QStringList rows;
        sqlite3_stmt *st = nullptr;
        // An unknown collation or function already fails here. No statement exists then, so there
        // is nothing to finalize.
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            return {QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db))};
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
            rows << cells.join(QLatin1Char('|'));
        }
        // Rows read before a failure stay in front of the error line. A successful INSERT returns
        // an empty list.
        if (rc != SQLITE_DONE)
            rows << QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return rows;
    }

    sqlite3 *db = nullptr;
    bool ok = false;
    QString message;
};

} // namespace

// A shop database made as the start script makes it can be read and
// written with the standard tools once the extension is loaded: the text
// columns' German collation sorts, the length checks and the money
// triggers run.
TEST_F(CoreFixture, StandardToolsReadAShopDatabaseWithTheExtension)
{
    // Declared before the connections, so it is destroyed after them and the files are closed when
    // the folder is deleted.
    QTemporaryDir root;
    const QString folder = root.path() + "/run";
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    ASSERT_EQ(PrepareDataFolderCommand(folder, out, err), 0) << errText.toStdString();
    const QString file = folder + "/VTRNTLRA.mdb";
    const QString key = vtr::core::CurrentDatabasePassword(appDir.path() + "/");

    {
        ToolConnection plain(file, key);
        ASSERT_TRUE(plain.ok);
        EXPECT_TRUE(plain.query("SELECT Nummer, Name FROM Artikel ORDER BY Name").value(0).startsWith("ERROR: "))
            << "the shell reads the tables without the extension";
    }

    ToolConnection tool(file, key);
    ASSERT_TRUE(tool.ok);
    ASSERT_TRUE(tool.load()) << tool.message.toStdString();
    EXPECT_EQ(tool.query("INSERT INTO Artikel (Nummer, Name, VKPreis) VALUES ('3', 'Zucker', 1.23456), "
                         "('1', 'Äpfel', 2), ('2', 'apfelmus', 3)"),
              QStringList());
    // Plain byte order would give Zucker, apfelmus, Äpfel; the German collation ignores case and
    // sorts Ä with a.
    EXPECT_EQ(tool.query("SELECT Nummer, Name FROM Artikel ORDER BY Name"),
              (QStringList{"1|Äpfel", "2|apfelmus", "3|Zucker"}));
    // The comparison ignores case as well, and the price 1.23456 was rounded to four decimals when
    // stored.
    EXPECT_EQ(tool.query("SELECT VKPreis FROM Artikel WHERE Name = 'ZUCKER'"), QStringList{"1.2346"});
    EXPECT_TRUE(tool.query("INSERT INTO Artikel (Nummer, Name) VALUES ('4', '" + QByteArray(300, 'x') + "')")
                    .value(0)
                    .contains("constraint"));
    EXPECT_EQ(tool.query("SELECT jet_format(VKPreis, '0.00') FROM Artikel WHERE Nummer = '1'"), QStringList{"2,00"});

    // The standard shell, when installed, with the README's lines.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    // Without the shell the test ends here as passed.
    if (shell.isEmpty())
        return;
    QProcess p;
    p.start(shell, {QStringLiteral("-batch"), file});
    ASSERT_TRUE(p.waitForStarted());
    // The shell runs these lines in order, so the key has to precede the load and the query.
    p.write("PRAGMA key = '" + key.toUtf8() + "';\n.load " + QByteArray(VTR_SQL_EXTENSION)
            + "\nSELECT Nummer, Name FROM Artikel ORDER BY Name;\n");
    // The end of input makes the shell quit; otherwise the wait below would run into its timeout.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              (QStringList{"1|Äpfel", "2|apfelmus", "3|Zucker"}))
        << p.readAllStandardError().toStdString();
}
