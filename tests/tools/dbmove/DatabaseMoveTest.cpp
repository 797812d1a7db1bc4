// The move tool on a delivered shop database: file to file, and file to a
// database server and back when a server is given (VTR_PG_URL and
// VTR_PG_PASSWORD, as scripts/pg-cluster writes them).
#include "tools/dbmove/DatabaseMove.h"

#include "app/core/DatabaseLocation.h"
#include "app/core/KeyStore.h"
#include "app/core/NewDatabase.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "tests/support/ScratchServer.h"

#include <QUrl>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using vtr::db::Database;
using namespace vtr::dbmove;

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

struct Outcome {
    int code = -1;
    QString out, err;
};

enum class Route { FileToFile, FileToServerToFile };

class DatabaseMoveTest : public ::testing::TestWithParam<Route> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(appDir.isValid() && dataDir.isValid());
        appPath = appDir.path() + QLatin1Char('/');
        qputenv("VTRNTLRA_APPDIR", appDir.path().toUtf8());
        key = vtr::core::EnsureDatabaseKey(appPath);
        source = dataDir.filePath(QStringLiteral("VTRNTLRA.mdb"));
        vtr::core::NewShopDatabaseOptions options;
        options.administratorPin = QStringLiteral("1234");
        options.today = QDate(2026, 12, 1);
        ASSERT_TRUE(vtr::core::CreateNewShopDatabase(source, key, options).created);

        Database db = Database::open(source, false, false, key);
        // Values of every kind, Nulls and German letters among them.
        db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, Name, WarenGruppe, VKPreis, EKPreis, Menge, "
                                  "IstBestand, LangText, Rabatt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("4001"), QStringLiteral("Äpfel groß"), QStringLiteral("Obst"), 1.2345, 0.5,
                    2.75, -3, QVariant(), true},
                   vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, Name, VKPreis) VALUES (?, ?, ?)"),
                   {QStringLiteral("4002"), QStringLiteral("Öl \"extra\" 'nativ'"), 1000000.0001},
                   vtr::db::ExecuteMode::FailOnError);
        // Customers 1 to 3, the last one deleted: the next number is 4,
        // not 3 (numbers are never given out twice).
        for (const char *name : {"Müller", "Schmidt", "Weg"})
            db.execute(QStringLiteral("INSERT INTO Kunden (Name_1) VALUES (?)"), {QString::fromUtf8(name)},
                       vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("DELETE FROM Kunden WHERE Name_1 = 'Weg'"));
        // Vouchers 1 and 2, both deleted: an empty table that goes on at 3.
        for (int i = 0; i < 2; ++i)
            db.execute(QStringLiteral("INSERT INTO Gutscheine (Betrag, Datum) VALUES (?, ?)"),
                       {10.5, QDate(2026, 11, 30)},
                       vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("DELETE FROM Gutscheine"));
        nextKunde = db.nextAutoNumber(QStringLiteral("Kunden"));
        nextGutschein = db.nextAutoNumber(QStringLiteral("Gutscheine"));
        db.close();
        ASSERT_EQ(nextKunde, 4);
        ASSERT_EQ(nextGutschein, 3);
    }

    void TearDown() override { qunsetenv("VTRNTLRA_APPDIR"); }

    Outcome move(const QString &from, const QString &to)
    {
        Outcome r;
        QTextStream out(&r.out), err(&r.err);
        r.code = MoveCommand({from, to}, appPath, out, err, [](const QString &, bool) { return std::nullopt; });
        return r;
    }

    // The target compares equal to the source, and its AutoNumbers go on
    // where the source's would.
    void expectSameShop(const QString &target)
    {
        Database a = Database::open(source, false, false, key);
        Database b = Database::open(target, false, false, key);
        const Comparison c = CompareDatabases(a, b);
        EXPECT_TRUE(c.equal());
        EXPECT_EQ(c.tables.size(), a.tableNames().size());
        for (const TableComparison &t : c.tables)
            EXPECT_TRUE(t.equal()) << t.table.toStdString() << ": " << t.difference.toStdString();
        EXPECT_EQ(b.scalar(QStringLiteral("SELECT Name FROM Artikel WHERE Nummer = '4001'")).toString(),
                  QStringLiteral("Äpfel groß"));
        // A new customer on the target gets the number the source would give.
        vtr::db::Recordset rs = b.openRecordset(QStringLiteral("Kunden"));
        rs.addNew();
        EXPECT_EQ(rs.value(QStringLiteral("KundenID")).toLongLong(), nextKunde);
        rs.cancelUpdate();
        EXPECT_EQ(b.nextAutoNumber(QStringLiteral("Gutscheine")), nextGutschein);
    }

    QTemporaryDir appDir, dataDir;
    QString appPath, key, source;
    qint64 nextKunde = 0, nextGutschein = 0;
};

TEST_P(DatabaseMoveTest, MovesEveryTableRowAndNumberAndLeavesTheSourceAsItWas)
{
    const QByteArray before = fileHash(source);
    const QString target = dataDir.filePath(QStringLiteral("ziel/VTRNTLRA.mdb"));
    ASSERT_TRUE(QDir().mkpath(dataDir.filePath(QStringLiteral("ziel"))));
    vtr::test::ScratchServerDatabase server;
    if (GetParam() == Route::FileToServerToFile) {
        if (server.location().isEmpty())
            GTEST_SKIP() << "no database server (VTR_PG_URL, VTR_PG_PASSWORD)";
        vtr::core::StoreServerDatabasePassword(appPath, server.location(), server.password());
        const Outcome there = move(source, server.location());
        ASSERT_EQ(there.code, 0) << there.out.toStdString() << there.err.toStdString();
        const Outcome back = move(server.location(), target);
        ASSERT_EQ(back.code, 0) << back.out.toStdString() << back.err.toStdString();
    } else {
        const Outcome r = move(source, target);
        ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Tabellen stimmen überein"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Kunden: 2 / 2 Zeilen, gleich"))) << r.out.toStdString();
    }
    EXPECT_EQ(fileHash(source), before); // peeking at the numbers changed nothing
    expectSameShop(target);
    // The new file carries the installation's key.
    EXPECT_TRUE(Database::open(target, false, true, key).isEncrypted());
}

TEST_P(DatabaseMoveTest, RefusesATargetThatHoldsTables)
{
    QString target = dataDir.filePath(QStringLiteral("anderer.mdb"));
    vtr::test::ScratchServerDatabase server;
    if (GetParam() == Route::FileToServerToFile) {
        if (server.location().isEmpty())
            GTEST_SKIP() << "no database server (VTR_PG_URL, VTR_PG_PASSWORD)";
        target = server.location();
        vtr::core::StoreServerDatabasePassword(appPath, target, server.password());
    }
    {
        Database other = vtr::core::IsServerLocation(target)
                             ? vtr::core::OpenWithInstallationPassword(target, {}, appPath, {})
                             : Database::create(target, key);
        vtr::db::TableDef fremd = other.createTableDef(QStringLiteral("Fremd"));
        fremd.appendField(vtr::db::TableDef::createField(QStringLiteral("Wert"), vtr::db::FieldType::Text, 10));
        other.appendTableDef(fremd);
        other.execute(QStringLiteral("INSERT INTO Fremd (Wert) VALUES ('bleibt')"));
    }
    const Outcome r = move(source, target);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Die Zieldatenbank "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("enthält bereits Tabellen"))) << r.err.toStdString();
    // The refusal names the target once.
    const QString named = vtr::core::IsServerLocation(target) ? QUrl(target).path().mid(1) : target;
    EXPECT_EQ(r.err.count(named), 1) << r.err.toStdString();
    Database other = vtr::core::OpenWithInstallationPassword(target, {}, appPath, {});
    EXPECT_EQ(other.tableNames(), QStringList{QStringLiteral("Fremd")});
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT Wert FROM Fremd")).toString(), QStringLiteral("bleibt"));
}

// A server database of another encoding than UTF8 (a cluster made in a
// session without a locale) is refused with the command that makes a
// usable one, and nothing is copied into it.
TEST_P(DatabaseMoveTest, RefusesAServerTargetNotInUtf8)
{
    if (GetParam() != Route::FileToServerToFile)
        GTEST_SKIP() << "a question of the server form";
    const vtr::test::ScratchServerDatabase ascii(QStringLiteral("TEMPLATE template0 ENCODING 'SQL_ASCII' LOCALE 'C'"));
    if (ascii.location().isEmpty())
        GTEST_SKIP() << "no database server (VTR_PG_URL, VTR_PG_PASSWORD)";
    vtr::core::StoreServerDatabasePassword(appPath, ascii.location(), ascii.password());
    const Outcome r = move(source, ascii.location());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Die Datenbank ") + QUrl(ascii.location()).path().mid(1)
                                 + QStringLiteral(" auf dem Datenbankserver hat die Zeichenkodierung SQL_ASCII")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("createdb -p ")));
    EXPECT_FALSE(r.err.contains(QStringLiteral("Fehler 3049")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("Zeilen kopiert")));
    EXPECT_TRUE(ascii.untouched());
}

INSTANTIATE_TEST_SUITE_P(Routes, DatabaseMoveTest,
                         ::testing::Values(Route::FileToFile, Route::FileToServerToFile),
                         [](const auto &info) {
                             return info.param == Route::FileToFile ? std::string("FileToFile")
                                                                    : std::string("FileToServerToFile");
                         });

// A source file of another installation: its password is asked (again
// after a wrong one) and not kept; the new target gets this installation's
// key. With the key store knowing the password nothing is asked.
TEST_P(DatabaseMoveTest, AsksThePasswordOfAFileThisInstallationDoesNotKnow)
{
    if (GetParam() != Route::FileToFile)
        GTEST_SKIP() << "a question of the file form";
    QTemporaryDir other;
    const QString foreign = other.filePath(QStringLiteral("VTRNTLRA.mdb"));
    ASSERT_TRUE(vtr::core::CreateNewShopDatabase(foreign, QStringLiteral("fremder schlüssel")).created);
    const QString target = dataDir.filePath(QStringLiteral("neu.mdb"));
    QStringList asked;
    QList<bool> afterWrong;
    QStringList answers{QStringLiteral("falsch"), QStringLiteral("fremder schlüssel")};
    Outcome r;
    QTextStream out(&r.out), err(&r.err);
    r.code = MoveCommand({foreign, target}, appPath, out, err, [&](const QString &prompt, bool wrong) {
        asked << prompt;
        afterWrong << wrong;
        return answers.isEmpty() ? std::optional<QString>() : std::optional<QString>(answers.takeFirst());
    });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(afterWrong, (QList<bool>{false, true}));
    EXPECT_TRUE(asked.value(0).contains(QStringLiteral("mit einem Kennwort geschützt"))) << asked.value(0).toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("fremder")) || r.err.contains(QStringLiteral("fremder")));
    EXPECT_TRUE(Database::open(target, false, true, key).isEncrypted());
    EXPECT_FALSE(vtr::core::ReadDatabasePasswords(appPath).current == QStringLiteral("fremder schlüssel"));

    asked.clear();
    const Outcome again = move(source, dataDir.filePath(QStringLiteral("noch.mdb")));
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(asked.isEmpty());
}

// Calls the tool refuses before it touches anything.
TEST(DatabaseMoveCall, RefusesWrongCallsAndLeavesNoTarget)
{
    QTemporaryDir dir;
    const QString app = dir.path() + QLatin1Char('/');
    const QString missing = dir.filePath(QStringLiteral("fehlt.mdb"));
    const QString target = dir.filePath(QStringLiteral("ziel.mdb"));
    struct Case {
        QStringList args;
        int code;
        const char *says;
    } cases[] = {
        {{missing}, 2, "Aufruf: dbmove QUELLE ZIEL"},
        {{missing, target, target}, 2, "Aufruf"},
        {{QStringLiteral("--kennwort=x"), target}, 2, "Unbekannte Angabe"},
        {{QStringLiteral("postgresql://kasse:geheim@server/laden"), target}, 2, "gehört nicht auf die Befehlszeile"},
        {{missing, missing}, 2, "dieselbe Datenbank"},
        {{missing, target}, 1, "wurde nicht gefunden"},
    };
    for (const Case &c : cases) {
        Outcome r;
        QTextStream out(&r.out), err(&r.err);
        r.code = MoveCommand(c.args, app, out, err, {});
        EXPECT_EQ(r.code, c.code) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("geheim")) || r.out.contains(QStringLiteral("geheim")));
        EXPECT_FALSE(QFile::exists(target));
    }
}

} // namespace
