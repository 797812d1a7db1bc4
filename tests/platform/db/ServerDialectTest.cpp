// The Jet dialect on a PostgreSQL server gives what the file gives: the same
// statements run on the file through the layer and, translated for the
// server, on a database of the cluster VTR_PG_URL names (raw libpq; skipped
// when it is unset).
#include "DbFixture.h"
#include "platform/db/Internal.h"
#include "platform/db/JetSql.h"
#include "platform/db/ServerSql.h"

#include <QCoreApplication>
#include <QUrl>
#include <QDate>
#include <QRegularExpression>
#include <cmath>
#include <libpq-fe.h>
#include <memory>

using namespace vtr::db;
using vtr::db::detail::SqlTarget;
using vtr::db::detail::TranslateInfo;

namespace {

// Shortcut for the tests to the layer's translation with the server as target. A caller that wants
// labels, parameter count or fetchSql passes its own info; otherwise a throwaway one is filled.
// With rowid set, translate may add the row's identity as a leading column, which would shift
// every cell, so expectSame leaves it off.
QString serverForm(const QString &jet, TranslateInfo *info = nullptr, bool rowid = false)
{
    TranslateInfo local;
    return detail::translate(jet, info ? info : &local, rowid, SqlTarget::Server);
}

// One value as both sides are compared: numbers by their value.
QString canonicalNumber(double d)
{
    // Rounding noise around zero, and negative zero, would otherwise print as different texts
    // ("-0" against "0") on the two sides.
    if (std::fabs(d) < 5e-13)
        d = 0;
    // Twelve significant digits hide the last-bit differences of double arithmetic: 0.1 + 0.2 and
    // 0.3 both give "0.3".
    return QString::number(d, 'g', 12);
}

// The outcome of one statement on either side, with each cell already reduced to comparable text.
// SQL null is the text "<null>", so it stays distinct from an empty string.
struct Result {
    QList<QStringList> rows;
    // 0 means success. The server side uses -1 for an error that carries no number of the layer,
    // so such a failure still differs from success.
    int error = 0; // the run-time or Jet error number
    QString message;
};

// Owns a scratch database on the cluster for the length of the test program. One connection goes
// to the database the URL names and only creates and drops; the other goes to the scratch database
// and runs the tests' SQL. Both are shared by all tests, so tables and session settings outlast a
// single test.
class PgServer {
public:
    // Returns null when the server could not be set up. The static is initialised once, so a
    // failed start is remembered and not tried again by the next test.
    static PgServer *instance()
    {
        // Ended (and its database dropped) when the test program ends.
        static const std::unique_ptr<PgServer> server = [] {
            auto s = std::make_unique<PgServer>();
            // Resetting runs the destructor, which closes whatever connections start had opened
            // before it gave up.
            if (!s->start())
                s.reset();
            return s;
        }();
        return server.get();
    }

    // Runs one statement already in the server's form, with params bound to $1, $2 and so on. It
    // never throws: a failure comes back as error and message with no rows. PQexecParams takes a
    // single command only, which is why the multi-statement setup goes through PQexec instead.
    Result run(const QString &sql, const QVariantList &params = {})
    {
        // Two parallel lists: texts owns the bytes, values holds the pointers libpq wants. Both
        // must live until PQexecParams returns.
        std::vector<QByteArray> texts;
        std::vector<const char *> values;
        for (const QVariant &p : params) {
            // An empty placeholder keeps the index of texts in step with params; the null itself
            // is passed below as a null pointer.
            if (p.isNull()) {
                texts.emplace_back();
                continue;
            }
            // Seventeen significant digits carry a double to the server without loss. Dates go as
            // yyyy-MM-dd because the datum column holds text in that form; everything else goes as
            // its plain string.
            if (p.typeId() == QMetaType::Double)
                texts.push_back(QByteArray::number(p.toDouble(), 'g', 17));
            else if (p.typeId() == QMetaType::QDate)
                texts.push_back(p.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8());
            else
                texts.push_back(p.toString().toUtf8());
        }
        // Pointers are collected only after texts is complete. A null pointer means SQL null to
        // libpq, whereas a pointer to an empty text would mean an empty string.
        for (qsizetype i = 0; i < params.size(); ++i)
            values.push_back(params[i].isNull() ? nullptr : texts[size_t(i)].constData());
        const QByteArray q = sql.toUtf8();
        // No parameter types are given, so the server infers each from its place in the statement.
        // Null lengths and formats mean zero-terminated text, and the final 0 asks for text
        // results, which the cell loop below relies on.
        PGresult *r = PQexecParams(m_conn, q.constData(), int(values.size()), nullptr, values.data(), nullptr,
                                   nullptr, 0);
        Result out;
        const ExecStatusType st = PQresultStatus(r);
        // A query ends in TUPLES_OK and a statement without rows in COMMAND_OK; any other status
        // counts as an error.
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
            out.message = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
            // The server's functions report the layer's error numbers as a prefix of the message:
            // "vtr:13: ..." gives 13. A message without the prefix gives -1.
            static const QRegularExpression number(QStringLiteral("^vtr:(\\d+):"));
            const auto m = number.match(out.message);
            out.error = m.hasMatch() ? m.captured(1).toInt() : -1;
            PQclear(r);
            return out;
        }
        for (int row = 0; row < PQntuples(r); ++row) {
            QStringList cells;
            for (int col = 0; col < PQnfields(r); ++col) {
                // Must be asked before PQgetvalue, which returns an empty string for null and so
                // could not tell the two apart.
                if (PQgetisnull(r, row, col)) {
                    cells << QStringLiteral("<null>");
                    continue;
                }
                const QString v = QString::fromUtf8(PQgetvalue(r, row, col));
                // Columns with one of these type OIDs are compared by value, so "2.50" and "2.5"
                // are equal. Other types keep the server's text, which is why a boolean arrives as
                // "t" in the LIKE test.
                switch (PQftype(r, col)) {
                case 20: case 21: case 23: case 700: case 701: case 1700:
                    cells << canonicalNumber(v.toDouble());
                    break;
                default:
                    cells << v;
                }
            }
            out.rows << cells;
        }
        // A PGresult belongs to the caller. It is cleared on both ways out of run, after the cells
        // were copied into QStrings.
        PQclear(r);
        return out;
    }

    // For statements that have to succeed. The assertion leaves only this function: the test is
    // marked as failed, but the caller goes on with its next line.
    void exec(const QString &sql)
    {
        const Result r = run(sql);
        ASSERT_EQ(r.error, 0) << sql.left(200).toStdString() << ": " << r.message.toStdString();
    }

    // The order matters: PostgreSQL does not drop a database that still has sessions, nor the one
    // the command itself is connected to. So the test connection closes first and the admin
    // connection sends the DROP.
    ~PgServer()
    {
        if (m_conn)
            PQfinish(m_conn);
        // Without an admin connection no database was created, so nothing is left to drop.
        if (!m_admin)
            return;
        const QByteArray drop = "DROP DATABASE IF EXISTS " + m_name;
        PQclear(PQexec(m_admin, drop.constData()));
        PQfinish(m_admin);
    }

private:
    // Opens a connection or records a test failure and returns null; the caller owns the result
    // and ends it with PQfinish.
    static PGconn *connect(const QByteArray &url)
    {
        const QByteArray password = qgetenv("VTR_PG_PASSWORD");
        // The final 1 in the call below lets libpq expand dbname as a whole connection URL. Later
        // keys override what the URL says, but an empty value is passed over, so without
        // VTR_PG_PASSWORD the password in the URL applies.
        const char *keys[] = {"dbname", "password", nullptr};
        const char *vals[] = {url.constData(), password.constData(), nullptr};
        PGconn *c = PQconnectdbParams(keys, vals, 1);
        // Even a failed connection is an allocated object: its message is read first, then it is
        // released.
        if (PQstatus(c) != CONNECTION_OK) {
            ADD_FAILURE() << PQerrorMessage(c);
            PQfinish(c);
            return nullptr;
        }
        // Dropping a missing database and repeating the setup both raise notices, which libpq
        // would print into the test output.
        PQclear(PQexec(c, "SET client_min_messages = warning"));
        return c;
    }

    // Creates the scratch database, connects to it and installs the layer's SQL functions. On
    // false the members may be partly set; the destructor copes with each of those states.
    bool start()
    {
        const QByteArray url = qgetenv("VTR_PG_URL");
        m_admin = connect(url);
        if (!m_admin)
            return false;
        // The process id keeps test programs running at the same time apart. The DROP that follows
        // clears a database left behind by an earlier process that had the same id.
        m_name = "vtr_dialect_" + QByteArray::number(QCoreApplication::applicationPid());
        PQclear(PQexec(m_admin, ("DROP DATABASE IF EXISTS " + m_name).constData()));
        // template0 is what PostgreSQL requires when the encoding may differ from the cluster's
        // default. CREATE DATABASE cannot run inside a transaction, so it is sent alone.
        PGresult *r = PQexec(m_admin, ("CREATE DATABASE " + m_name + " ENCODING 'UTF8' TEMPLATE template0").constData());
        const bool made = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!made)
            return false;
        QUrl u(QString::fromUtf8(url)); // its TLS settings stay
        // Only the path, which is the database name, is replaced; host, port, user and query part
        // come from the given URL.
        u.setPath(u'/' + QString::fromLatin1(m_name));
        const QByteArray dbUrl = u.toString().toUtf8();
        m_conn = connect(dbUrl);
        if (!m_conn)
            return false;
        // Twice: the setup is idempotent.
        for (int i = 0; i < 2; ++i) {
            // PQexec accepts the whole script at once and returns the result of its last
            // statement, or of the one that failed. Either success status will do, since the
            // script may end in a SELECT.
            PGresult *s = PQexec(m_conn, detail::serverSetupSql().toUtf8().constData());
            const bool ok = PQresultStatus(s) == PGRES_COMMAND_OK || PQresultStatus(s) == PGRES_TUPLES_OK;
            if (!ok)
                ADD_FAILURE() << "setup: " << PQresultErrorMessage(s);
            PQclear(s);
            if (!ok)
                return false;
        }
        return true;
    }

    // Connected to the database named by VTR_PG_URL; used for creating and dropping m_name.
    PGconn *m_admin = nullptr;
    // Connected to the scratch database; everything passed to run and exec goes here.
    PGconn *m_conn = nullptr;
    QByteArray m_name;
};

// The file's value as the comparison reads it.
QString canonical(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (v.typeId()) {
    // A true boolean becomes "1" here, while the server's boolean would stay "t"; tests therefore
    // compare booleans only where the server's form yields a number.
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::Bool:
        return canonicalNumber(v.toDouble());
    default:
        return v.toString();
    }
}

// Names that are equal or close under the collation: differing in case, in ß against ss, in umlaut
// against its spelled-out form, in accents, and the Kelvin sign against K. Others start with
// digits or punctuation. The position matters, because SetUp derives the other columns from it.
const char *const kNames[] = {"Müller", "MÜLLER", "Mueller", "Zander", "Ärger", "apfel", "Baum", "4711 Duft",
                              "Straße", "Strasse", "STRASSE", "O'Brien", "émile", "Emil", "@@21", "400-Diverses",
                              "zz", "Öl", "oel", "Ol", "Kelvin", "\u212Aelvin"};

// Gives each test the table Kunden on both sides with the same rows. The file's table is made anew
// in every SetUp, the server's is filled once and then shared, so a test must not change Kunden on
// the server.
class ServerDialect : public vtr::db::test::DbTest {
protected:
    void SetUp() override
    {
        // Skipping returns before the base fixture is set up and before any connection is tried.
        if (qEnvironmentVariableIsEmpty("VTR_PG_URL"))
            GTEST_SKIP() << "VTR_PG_URL is not set";
        pg = PgServer::instance();
        ASSERT_NE(pg, nullptr);
        DbTest::SetUp();
        makeTable("Kunden", {autoNumber("KundenID"), text("Name", 50), text("Ort", 50),
                             Field("Betrag", FieldType::Currency), Field("Datum", FieldType::Date),
                             Field("Menge", FieldType::Long), Field("Aktiv", FieldType::Boolean)});
        // Static, since the server's table outlives the fixture object, which is new for each
        // test.
        static bool serverFilled = false;
        if (!serverFilled) {
            // Names are lower case because the translation quotes them that way. "__vtr_rowid"
            // stands in for the file's rowid and counts from 1. The text columns take the layer's
            // collation so they compare as on the file, datum holds yyyy-MM-dd text that sorts
            // correctly by bytes under "C", and aktiv is a number because True is translated to
            // -1.
            pg->exec(QStringLiteral(
                "CREATE TABLE kunden (\"__vtr_rowid\" bigint GENERATED ALWAYS AS IDENTITY, kundenid integer, "
                "name text COLLATE %1, ort text COLLATE %1, betrag double precision, datum text COLLATE \"C\", "
                "menge integer, aktiv smallint)")
                         .arg(QLatin1String(detail::kServerCollation)));
            // The index the LIKE range test looks for by name in the query plan.
            pg->exec(QStringLiteral("CREATE INDEX kunden_name ON kunden (name)"));
        }
        int i = 0;
        for (const char *n : kNames) {
            // Spreads nulls, signs and dates over the rows. For i = 0: KundenID 1, Ort Köln,
            // Betrag 0, 2005-02-27, Menge -20, Aktiv 0. For i = 1: KundenID 2, Ort null, Betrag
            // 1.25, 2005-03-02, Menge -13, Aktiv -1. Köln returns at every third row.
            const QVariantList row{i + 1, QString::fromUtf8(n), i % 3 ? QVariant() : QVariant(QString::fromUtf8("Köln")),
                                   1.25 * i, QDate(2005, 2, 27).addDays(i * 3), i * 7 - 20, i % 2 ? -1 : 0};
            db.execute("INSERT INTO Kunden (KundenID, Name, Ort, Betrag, Datum, Menge, Aktiv) VALUES (?, ?, ?, ?, ?, ?, ?)",
                       row);
            if (!serverFilled) {
                // The same Jet INSERT goes through the translation, so filling the table already
                // exercises names and the seven numbered parameters.
                Result r = pg->run(serverForm("INSERT INTO Kunden (KundenID, Name, Ort, Betrag, Datum, Menge, Aktiv) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                   row);
                ASSERT_EQ(r.error, 0) << r.message.toStdString();
            }
            ++i;
        }
        // Set only after every row went in; a failed insert leaves SetUp before this line.
        serverFilled = true;
    }

    // Reads the whole result through the layer. An AppError, whether from opening or from moving
    // through the rows, becomes the number and message that are set against the server's.
    Result onFile(const QString &jet, const QVariantList &params)
    {
        Result out;
        try {
            Recordset rs = db.openRecordset(jet, RecordsetType::Snapshot, params);
            while (!rs.eof()) {
                QStringList cells;
                for (int c = 0; c < rs.fieldCount(); ++c)
                    cells << canonical(rs.value(c));
                out.rows << cells;
                rs.moveNext();
            }
        } catch (const vtr::AppError &e) {
            out.error = e.number();
            out.message = e.what();
        }
        return out;
    }

    // Runs `jet` on both and expects the same rows (or the same error).
    void expectSame(const QString &jet, const QVariantList &params = {})
    {
        // The file's answer is the expectation: statements are given without expected rows, and
        // what is tested is agreement. Error numbers must match too, while the two messages are
        // only printed.
        const Result file = onFile(jet, params);
        const QString sql = serverForm(jet);
        const Result server = pg->run(sql, params);
        EXPECT_EQ(server.error, file.error) << jet.toStdString() << "\n  server: " << sql.toStdString() << "\n  "
                                            << server.message.toStdString() << " / " << file.message.toStdString();
        EXPECT_EQ(server.rows, file.rows) << jet.toStdString() << "\n  server: " << sql.toStdString();
    }

    PgServer *pg = nullptr;
};

} // namespace

TEST(ServerDialectTranslation, NamesParametersAndRowids)
{
    TranslateInfo info;
    // Names are folded to lower case and quoted, and labels maps each folded name back to the
    // spelling in the statement. Concatenation becomes a function call because || in PostgreSQL
    // yields null as soon as one side is null. The comparison is exact, down to the blanks taken
    // over from the source.
    EXPECT_EQ(serverForm("SELECT Name_1 & ' ' & [Name 2] AS Voll, Count(*) FROM Kunden WHERE KundenID = ? AND "
                         "Ort <> ? GROUP BY Name_1",
                         &info),
              QStringLiteral("SELECT vtr.concat(vtr.s(\"name_1\" ),vtr.s( ' ' ),vtr.s( \"name 2\")) COLLATE vtr.vtr_de AS \"voll\", "
                             "Count(*) FROM \"kunden\" WHERE \"kundenid\" = $1 AND \"ort\" <> $2 GROUP BY \"name_1\""));
    EXPECT_EQ(info.paramCount, 2);
    EXPECT_EQ(info.labels.value("voll"), QStringLiteral("Voll"));
    EXPECT_EQ(info.labels.value("name 2"), QStringLiteral("Name 2"));
    EXPECT_EQ(info.labels.value("kunden"), QStringLiteral("Kunden"));

    // With rowid requested, a single-table SELECT gets the identity as its first column. TOP 3 has
    // to move to the end as LIMIT 3, and the blanks where it stood remain. NULLS FIRST is spelled
    // out because PostgreSQL sorts nulls last when ascending.
    EXPECT_EQ(serverForm("SELECT TOP 3 A.Nummer, Left(A.Name, 2) FROM Artikel AS A WHERE A.Aktiv = True ORDER BY A.Name",
                         &info, true),
              QStringLiteral("SELECT \"a\".\"__vtr_rowid\" AS \"__vtr_rowid\",   \"a\".\"nummer\", vtr.left(\"a\".\"name\", 2) "
                             "FROM \"artikel\" AS \"a\" WHERE \"a\".\"aktiv\" = -1 ORDER BY \"a\".\"name\" NULLS FIRST LIMIT 3"));
    EXPECT_EQ(info.singleTable, QStringLiteral("Artikel"));
    // The statement for reading one known row again: same columns and table, but the condition is
    // replaced by the identity, and order and limit are gone.
    EXPECT_EQ(info.fetchSql, QStringLiteral("SELECT \"a\".\"__vtr_rowid\" AS \"__vtr_rowid\", \"a\".\"nummer\", "
                                            "vtr.left(\"a\".\"name\", 2) FROM \"artikel\" AS \"a\" WHERE "
                                            "\"a\".\"__vtr_rowid\" = $1"));

    // An aggregate has no rowid to carry.
    EXPECT_EQ(serverForm("SELECT Count(*) AS Anzahl FROM Artikel WHERE Nummer = ?", &info, true),
              QStringLiteral("SELECT Count(*) AS \"anzahl\" FROM \"artikel\" WHERE \"nummer\" = $1"));
    EXPECT_TRUE(info.fetchSql.isEmpty());

    const struct {
        const char *jet, *server;
    } cases[] = {
        {"SELECT A FROM T ORDER BY A DESC, B, 3 ASC", "SELECT \"a\" FROM \"t\" ORDER BY \"a\" DESC NULLS LAST, \"b\" NULLS FIRST, 3 ASC NULLS FIRST"},
        {"SELECT A FROM T WHERE A == 1", "SELECT \"a\" FROM \"t\" WHERE \"a\" = 1"},
        {"INSERT INTO Kunden (Name, Ort) VALUES (?, 'x')", "INSERT INTO \"kunden\" (\"name\", \"ort\") VALUES ($1, 'x')"},
        {"UPDATE ArtikelLieferanten SET EKPreis=? WHERE rowid=?;",
         "UPDATE \"artikellieferanten\" SET \"ekpreis\"=$1 WHERE \"__vtr_rowid\"=$2;"},
        {"SELECT rowid FROM T WHERE rowid > ? ORDER BY rowid",
         "SELECT \"__vtr_rowid\" AS \"rowid\" FROM \"t\" WHERE \"__vtr_rowid\" > $1 ORDER BY \"__vtr_rowid\" NULLS FIRST"},
        {"DELETE * FROM Bestellung WHERE Datum < #03/01/2005#", "DELETE FROM \"bestellung\" WHERE \"datum\" < '2005-03-01'"},
        {"SELECT X Mod 3, A / B, A \\ 2 FROM T", "SELECT vtr.mod(\"x\" , 3), \"a\" * 1.0::float8 / NULLIF(\"b\", 0::float8), vtr.intdiv(\"a\" , 2) FROM \"t\""},
        {"SELECT Count(*) FROM sqlite_master WHERE name = ?", "SELECT Count(*) FROM vtr.sqlite_master WHERE \"name\" = $1"},
        {"SELECT * FROM T LEFT JOIN U ON T.A = U.A WHERE NOT T.B IS NULL",
         "SELECT * FROM \"t\" LEFT JOIN \"u\" ON \"t\".\"a\" = \"u\".\"a\" WHERE NOT \"t\".\"b\" IS NULL"},
        {"WHERE Name NOT LIKE ?", "WHERE NOT (vtr.s(\"name\" ) COLLATE \"C\" ~ (SELECT vtr.like_regex($1)))"},
        {"WHERE Nummer LIKE 'ab*'",
         "WHERE ((vtr.s(\"nummer\" ) COLLATE \"C\" ~ '^[Aa][Bb].*$') AND \"nummer\" >= 'ab' COLLATE vtr.vtr_de AND "
         "\"nummer\" < 'ab\uFFFF' COLLATE vtr.vtr_de)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(serverForm(QString::fromUtf8(c.jet)), QString::fromUtf8(c.server)) << c.jet;
    // The file's form is not touched by the server's.
    EXPECT_EQ(translateJetSql("SELECT A / B FROM T WHERE rowid = ?"), QStringLiteral("SELECT A * 1.0 / B FROM T WHERE rowid = ?"));
}

// The server's regular expression of a pattern matches what jetLike matches,
// and vtr.like_regex writes the same expression as the layer.
TEST_F(ServerDialect, LikePatternsMatchAsOnTheFile)
{
    // Chosen around case folding and special characters: ß, its capital and ss, the Kelvin sign,
    // the long s, an accent, regex metacharacters such as ^ . ( and \, the empty string, and a
    // character outside the BMP.
    const char *const values[] = {"Müller", "MÜLLER", "muller", "Mueller", "Muß", "MUSS", "muẞ", "Straße", "STRASSE",
                                  "Kelvin", "\u212Aelvin", "ſtraße", "abc", "aBc", "a*c", "[x", "a]b", "a-b", "A^B",
                                  "50%", "a.b", "axb", "O'Brien", "(x)", "x\\y", "4711", "1a", "", "é", "É", "Ærø",
                                  "\U0001F600x"};
    // Covers wildcards, sets, negated sets, an unclosed bracket, brackets and hyphens inside sets,
    // ranges across or against the letter cases, and characters that mean something in a regular
    // expression or in standard SQL LIKE (50%) but are literal here.
    const char *const patterns[] = {"M*ller", "m?ller", "MÜ*", "muss", "muß", "MUẞ", "k*", "K*", "s*", "[!0-9]*",
                                    "##", "#*", "a[a-c]c", "a[!a-c]c", "a[*]c", "[x", "a[]]b", "a[-]b", "[A-z]*",
                                    "[Z-a]*", "[!Z-a]*", "[@-[]*", "50%", "a.b", "O'B*", "(x)", "x\\y", "*", "?",
                                    "[é]", "[É]", "[e]", "*ø", "?x", "[k]elvin", "[a-c][!x]c", "A^B"};
    for (const char *p : patterns) {
        const QString pattern = QString::fromUtf8(p);
        const Result regex = pg->run(QStringLiteral("SELECT vtr.like_regex($1)"), {pattern});
        ASSERT_EQ(regex.error, 0) << regex.message.toStdString();
        // The pattern is translated in two places, by the layer for literals and by the server's
        // function for parameters. Equal text means a literal and a parameter behave alike.
        EXPECT_EQ(regex.rows.value(0).value(0), detail::likeRegex(pattern)) << p;
        for (const char *v : values) {
            const QString value = QString::fromUtf8(v);
            // Both operands are parameters, so this takes the run-time path through
            // vtr.like_regex.
            const Result r = pg->run(serverForm("SELECT ? LIKE ?"), {value, pattern});
            ASSERT_EQ(r.error, 0) << r.message.toStdString();
            const bool serverMatch = r.rows.value(0).value(0) == u"t";
            // Characters beyond the BMP are one character on the server and
            // two code units for jetLike; '?' differs there only.
            if (value.size() > 1 && value.at(0).isHighSurrogate() && pattern.startsWith(u'?'))
                continue;
            EXPECT_EQ(serverMatch, jetLike(value, pattern)) << v << " LIKE " << p;
        }
    }
}

TEST_F(ServerDialect, TextComparesSortsAndMatchesAsOnTheFile)
{
    // Many of these sort by KundenID, alone or as a tie-breaker, because names equal under the
    // collation, such as Müller and MÜLLER, have no fixed order among themselves. Menge LIKE '1*'
    // matches numbers by their text: 1, 15, 106, 113, 120 and 127. TOP 3 sorts by Betrag, which is
    // different in each row.
    const struct {
        const char *jet;
        QVariantList params;
    } cases[] = {
        // (names that start with punctuation sort apart on the server)
        {"SELECT Name FROM Kunden WHERE Name LIKE '[a-z0-9]*' ORDER BY Name, KundenID", {}},
        {"SELECT Name FROM Kunden WHERE Name LIKE '[a-z0-9]*' ORDER BY Name DESC, KundenID", {}},
        {"SELECT Ort, Name FROM Kunden WHERE Name LIKE '[a-z]*' ORDER BY Ort, Name", {}},
        {"SELECT Ort, Name FROM Kunden WHERE Name LIKE '[a-z]*' ORDER BY Ort DESC, 2 ASC", {}},
        {"SELECT Name FROM Kunden WHERE Name = 'müller' ORDER BY KundenID", {}},
        {"SELECT Name FROM Kunden WHERE Name = ? ORDER BY KundenID", {QStringLiteral("strasse")}},
        {"SELECT Name FROM Kunden WHERE Name = ? ORDER BY KundenID", {QString::fromUtf8("STRAẞE")}},
        {"SELECT Name FROM Kunden WHERE Name < 'b' ORDER BY KundenID", {}},
        {"SELECT Name FROM Kunden WHERE Name > 'Oel' AND Name <= 'Ol' ORDER BY KundenID", {}},
        {"SELECT Name FROM Kunden WHERE Name LIKE 'M*ller' ORDER BY KundenID", {}},
        {"SELECT Name FROM Kunden WHERE Name LIKE 'str*' ORDER BY KundenID", {}},
        {"SELECT Name FROM Kunden WHERE Name LIKE 'straß*' ORDER BY KundenID", {}},
        {"SELECT Name FROM Kunden WHERE Name LIKE ? ORDER BY KundenID", {QStringLiteral("*ll*")}},
        {"SELECT Name FROM Kunden WHERE Name LIKE ? OR Ort LIKE ? ORDER BY KundenID", {QStringLiteral("k*"), QStringLiteral("k*")}},
        {"SELECT Name FROM Kunden WHERE NOT Name LIKE '[a-m]*' AND Name NOT LIKE '#*' ORDER BY KundenID", {}},
        {"SELECT Name FROM Kunden WHERE Name LIKE '@@*' OR Name LIKE '400-*' ORDER BY KundenID", {}},
        {"SELECT Name FROM Kunden WHERE Name LIKE 'O''B*'", {}},
        {"SELECT Name FROM Kunden WHERE Menge LIKE '1*' ORDER BY KundenID", {}},
        {"SELECT Name FROM Kunden WHERE Name IN ('apfel', 'ZANDER') ORDER BY KundenID", {}},
        {"SELECT Name FROM Kunden WHERE UCase(Name) = ? ORDER BY KundenID", {QStringLiteral("ZANDER")}},
        {"SELECT Name & ', ' & Ort, Nz(Ort, '-'), Ort & Null FROM Kunden ORDER BY KundenID", {}},
        {"SELECT Count(*) FROM Kunden WHERE Ort IS NULL", {}},
        {"SELECT Name & Datum FROM Kunden WHERE Ort & Datum = 'Köln2005-02-27' OR Name & '' = 'Zander' ORDER BY Name & Ort", {}},
        {"SELECT TOP 3 Name FROM Kunden ORDER BY Betrag DESC", {}},
        {"SELECT DISTINCTROW Ort FROM Kunden WHERE Ort = 'KÖLN' ORDER BY Ort", {}},
        {"SELECT Ort, Count(*) AS Anzahl FROM Kunden GROUP BY Ort ORDER BY Ort", {}},
        {"SELECT Name FROM Kunden WHERE rowid = 3", {}},
    };
    for (const auto &c : cases)
        expectSame(QString::fromUtf8(c.jet), c.params);

    // The shop's tables are in public, where the engine's catalogue view looks.
    const Result tables = pg->run(serverForm("SELECT Count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                  {QStringLiteral("kunden")});
    EXPECT_EQ(tables.rows, QList<QStringList>{{QStringLiteral("1")}}) << tables.message.toStdString();
}

TEST_F(ServerDialect, NumbersDatesAndFunctionsAsOnTheFile)
{
    // Each entry is evaluated alone, as a SELECT without a table. Groups cover conversions with
    // decimal comma, halves in rounding, positions outside a string, null arguments, number and
    // date formats, and month ends in date arithmetic. The last group has to fail with the same
    // error number on both sides.
    const char *const expressions[] = {
        "CLng('2,5')", "CLng(3.5)", "CInt(-2.5)", "CDbl('1.234,5')", "CStr(2.5)", "CStr(1234567890123456)",
        "CStr(0.00001)", "CStr(-1.5E+20)", "CCur(1.23456)", "CCur(1.23455)", "IsNumeric('12,5')",
        "IsNumeric('1.234,5 €')", "IsNumeric('12a')", "IsNumeric('')", "IsNumeric(Null)", "IsNumeric(' -3 ')",
        "IsNumeric('1.23')", "Len('Größe')", "Len(Null)", "Len(12.5)", "Val(' 12.5kg')", "Val('abc')", "Val('&H1F')",
        "Val('1.5e3x')", "Mid('Kassensystem', 7)", "Mid('Kasse', 2, 3)", "Mid('Kasse', 9)", "Mid(Null, 1)",
        "Left('Kasse', 2) & Right('Kasse', 2)", "Right('Kasse', 0)", "Left(4711, 2)",
        "Trim('  a b  ') & '|' & LTrim(' x') & RTrim('y ')", "UCase('straße') & LCase('ÄÖÜ')",
        "InStr('Kassensystem', 'SYS')", "InStr(8, 'Kassensystem', 's')", "InStr(1, 'Kasse', 'S', 0)",
        "InStr('Kasse', '')", "InStr(9, 'Kasse', 'e')", "InStr(Null, 'x')", "IIf(1 > 2, 'ja', 'nein')",
        "IIf(Null, 'ja', 'nein')", "IIf('Wahr', 1, 2)", "Nz(Null, 0)", "Nz(Null)", "Nz('x', 'y')",
        "Year('2005-03-01') * 10000 + Month('2005-03-01') * 100 + Day('2005-03-01 10:00:00')", "Year('5.3.2024')",
        "Abs(-2.5)", "Int(-2.5)", "Int('2,7')", "Round(2.5)", "Round(3.5)", "Round(1.2345, 3)", "Round(2.675, 2)",
        "Round(-0.125, 2)", "Round(123.456789, 5)", "7 Mod 3", "-7 Mod 3", "7.5 \\ 2", "2.5 Mod 2", "1 / 4",
        "1 / 0", "6 / 4 * 2", "12 / Abs(-4) / 3", "-1 / -2",
        "Format(1234.5, '#,##0.00')", "Format(0.5, '0.00')", "Format(-0.001, '0.00')",
        "Format(1234567.891, '##,##0.00')", "Format(-2, '0.0;(0.0);\"null\"')", "Format(0, '0.0;(0.0);\"null\"')",
        "Format(-0.01, '0.0;(0.0)')", "Format(0, '#')", "Format(2.5, '#.##')", "Format(1234567, '#,##0,')",
        "Format(1234.5, '#,##0.00 €')", "Format(-1234.567, '#,##0.0')", "Format(5, '\\#0')", "Format(0.256, '0.0%')", "Format(7, '\"Nr. \"000')", "Format(3, '###0.00')", "Format(12.5, '0')", "Format('2,5', '0.00')",
        "Format(#03/01/2005#, 'dd.mm.yyyy')", "Format('2005-03-01', 'dddd')", "Format('2005-03-01', 'mmmm yyyy')",
        "Format('2005-03-01 14:05:09', 'hh:nn:ss')", "Format('2005-03-01 14:05:09', 'd.m.yy h:m')",
        "Format('2005-03-01 14:05:09')", "Format('2005-03-01', 'ddd, dd. mmm yyyy q')", "Format('14:05:09', 'Short Time')",
        "Format('2005-03-01', 'Long Date')", "Format(Null, '0.00')", "Format('Text', '0.00')",
        "DateAdd('m', 1, '2005-01-31')", "DateAdd('d', -1, '2005-03-01')", "DateAdd('h', 25, '2005-03-01 10:00:00')",
        "DateAdd('yyyy', 1, '2004-02-29')", "DateDiff('d', '2005-03-01', '2005-04-01')",
        "DateDiff('m', '2005-01-31', '2005-02-01')", "DateDiff('ww', '2005-03-01', '2005-03-31')",
        "DateDiff('n', '2005-03-01 10:00:00', '2005-03-01 09:00:30')", "DatePart('ww', '2005-03-01')",
        "DatePart('w', '2005-03-01', 2)", "DatePart('q', '2005-08-01')", "DatePart('y', '2005-03-01')",
        "'O''Brien' & \"s\"", "True & '|' & False",
        // errors with the run-time numbers
        "CLng(Null)", "CLng('abc')", "CInt(40000)", "Mid('abc', 0)", "Left('abc', -1)", "Year('kein Datum')",
        "7 Mod 0", "DateAdd('x', 1, '2005-03-01')", "CStr(Null)", "IIf('vielleicht', 1, 2)",
    };
    for (const char *e : expressions)
        expectSame(QStringLiteral("SELECT ") + QString::fromUtf8(e));

    // The same functions on columns, where rows bring nulls, negative numbers and text that is no
    // number. The date range takes 03-08, 03-11, 03-14 and 03-17 of the three-day steps. Betrag >
    // 10 has its edge in the data: the ninth row is exactly 10 and counts as 'wenig'.
    const char *const statements[] = {
        "SELECT KundenID, Betrag * Menge, Betrag / 4, CStr(Betrag), Format(Betrag, '#,##0.00') FROM Kunden ORDER BY KundenID",
        "SELECT Name FROM Kunden WHERE Datum >= #03/07/2005# AND Datum < #3/19/2005# ORDER BY Datum",
        "SELECT Format(Datum, 'mmmm yyyy') AS Monat, Count(*) FROM Kunden GROUP BY Format(Datum, 'mmmm yyyy') ORDER BY Monat",
        "SELECT Year(Datum), Month(Datum), Day(Datum), DateDiff('d', Datum, '2005-04-01') FROM Kunden ORDER BY KundenID",
        "SELECT Name FROM Kunden WHERE Aktiv = True AND Menge Mod 2 = 0 ORDER BY KundenID",
        "SELECT IIf(Betrag > 10, 'viel', 'wenig'), IIf(Aktiv, 1, 0), Nz(Ort, 'unbekannt') FROM Kunden ORDER BY KundenID",
        "SELECT Sum(Betrag), Max(Menge), Min(Name) FROM Kunden WHERE Ort IS NOT NULL",
        "SELECT MAX(CLng(Kunden.Menge)) + 1 AS NextNumber FROM Kunden WHERE (((IsNumeric(Kunden.Menge))=True) AND "
        "((Len(Kunden.Menge))<3));",
        "SELECT Round(Betrag * 1.19, 2), Int(Betrag / 3), Abs(Menge), Val(Name) FROM Kunden ORDER BY KundenID",
        "SELECT Left(Name, 3), Mid(Name, 2, 2), Right(Name, 2), UCase(Name), LCase(Name), Len(Name), InStr(Name, 'er'), "
        "InStr(1, Name, 'ER', 0), Trim(Name), Format(Name, '0.00'), IsNumeric(Name), Nz(Ort, Name), Format(Betrag, Ort), "
        "CStr(Menge) & Name, Year(Datum) & '/' & Format(Datum, 'ww') FROM Kunden ORDER BY KundenID",
        "SELECT Name FROM Kunden WHERE KundenID IN (SELECT Val(Menge) FROM Kunden WHERE Menge > 0) ORDER BY KundenID",
    };
    for (const char *s : statements)
        expectSame(QString::fromUtf8(s));

    // Now, Date and Time give the stored texts of the moment.
    const Result now = pg->run(serverForm("SELECT Now(), Date(), Time()"));
    ASSERT_EQ(now.error, 0) << now.message.toStdString();
    // Only the format is checked: the clock moves between two runs, so a comparison with the file
    // could differ by a second.
    EXPECT_TRUE(QDateTime::fromString(now.rows[0][0], QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
    EXPECT_TRUE(QDate::fromString(now.rows[0][1], QStringLiteral("yyyy-MM-dd")).isValid());
    EXPECT_TRUE(QTime::fromString(now.rows[0][2], QStringLiteral("HH:mm:ss")).isValid());
}

// A subquery in the FROM list needs no name of its own, as on the file:
// the server's form gives one to those without.
TEST_F(ServerDialect, SubqueriesInTheFromListWithOrWithoutAName)
{
    // Unnamed subqueries in the places a name may have to be inserted: at the end, before a
    // semicolon, nested, after a comma and before ON. The others have a name, with or without AS,
    // or stand in IN, where none belongs. In the fourth, M is 127, the Menge of the last row.
    const char *const statements[] = {
        "SELECT COUNT(*) FROM (SELECT Name FROM Kunden WHERE Ort = 'Köln')",
        "SELECT COUNT(*) FROM (SELECT Ort FROM Kunden GROUP BY Ort);",
        "SELECT COUNT(*) FROM (SELECT Name FROM (SELECT Name, Ort FROM Kunden) WHERE Ort IS NULL)",
        "SELECT COUNT(*) FROM Kunden, (SELECT MAX(Menge) AS M FROM Kunden) WHERE Menge = M",
        "SELECT K.Name FROM Kunden AS K INNER JOIN (SELECT KundenID AS Nr FROM Kunden WHERE Aktiv = True) "
        "ON K.KundenID = Nr ORDER BY K.KundenID",
        "SELECT Q.Name FROM (SELECT Name, KundenID FROM Kunden WHERE Menge > 0) AS Q ORDER BY Q.KundenID",
        "SELECT Q.Name FROM (SELECT Name, KundenID FROM Kunden) Q WHERE Q.Name LIKE 'M*' ORDER BY Q.KundenID",
        "SELECT Name FROM Kunden WHERE KundenID IN (SELECT KundenID FROM Kunden WHERE Aktiv = True) ORDER BY KundenID",
    };
    for (const char *s : statements)
        expectSame(QString::fromUtf8(s));
    // A name the statement gave is kept, and nothing else is named.
    EXPECT_EQ(serverForm("SELECT Q.A FROM (SELECT A FROM T) AS Q WHERE A IN (SELECT A FROM U)"),
              QStringLiteral("SELECT \"q\".\"a\" FROM (SELECT \"a\" FROM \"t\") AS \"q\" WHERE \"a\" IN (SELECT \"a\" FROM \"u\")"));
}

// A LIKE with a literal start is also read as a range that the index on the
// column answers.
TEST_F(ServerDialect, LikeWithLiteralStartUsesTheIndex)
{
    // On a table this small the planner would prefer to read all rows. With sequential scans
    // discouraged, the index shows up in the plan if the condition can use it.
    pg->exec(QStringLiteral("SET enable_seqscan = off"));
    for (const char *pattern : {"Mü*", "str*", "@@*", "z*"}) {
        const QString sql = serverForm(QStringLiteral("SELECT Name FROM Kunden WHERE Name LIKE '%1'").arg(QString::fromUtf8(pattern)));
        const Result plan = pg->run(QStringLiteral("EXPLAIN ") + sql);
        ASSERT_EQ(plan.error, 0) << plan.message.toStdString();
        QString text;
        // EXPLAIN returns its plan as one text row per line; they are joined to search for the
        // index name and to print on failure.
        for (const QStringList &row : plan.rows)
            text += row.join(u' ') + u'\n';
        EXPECT_TRUE(text.contains(u"kunden_name")) << pattern << "\n" << text.toStdString();
    }
    // The setting belongs to the session, and the connection is shared with the other tests.
    pg->exec(QStringLiteral("SET enable_seqscan = on"));
}
