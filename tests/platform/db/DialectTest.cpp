/*
 * Pins down how Jet-style SQL is rewritten for the engines and what the rewritten statements then
 * give. The first tests need no database: they call the translator, the pattern matcher and the
 * German text comparison directly. The others run statements through a database filled with a
 * small customer table, on the file and on the server backend, and some read the engine's query
 * plan to see that an index is used. Where both ways exist, jetLike and compareGerman supply the
 * expected rows, so a change to either must be matched in what the engine does.
 */
#include "DbFixture.h"
#include "platform/db/Internal.h"
#include "platform/db/JetSql.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <algorithm>
#include <sqlite3.h>

using namespace vtr::db;
using vtr::db::test::errorOf;

TEST(Dialect, TranslationLeavesLiteralsAndNamesAlone)
{
    // The expected strings are compared character by character, so the gaps left by a removed TOP
    // or DISTINCTROW count too. Dates are read month first: #03/01/2005# becomes 2005-03-01. The
    // factor 1.0 in a division keeps SQLite from cutting the quotient of two integers. DISTINCTROW
    // vanishes over a single table but turns into DISTINCT over a join. The LIMIT made from TOP
    // goes to the end of its own SELECT, before a closing semicolon or parenthesis.
    const struct {
        const char *jet;
        const char *sqlite;
    } cases[] = {
        {"SELECT * FROM Rechnung WHERE Datum >= #03/01/2005#", "SELECT * FROM Rechnung WHERE Datum >= '2005-03-01'"},
        {"WHERE D = #3/1/2005 14:05:09#", "WHERE D = '2005-03-01 14:05:09'"},
        {"WHERE Z = #14:05#", "WHERE Z = '14:05:00'"},
        {"WHERE Aktiv = True AND Rabatt = false", "WHERE Aktiv = -1 AND Rabatt = 0"},
        {"WHERE Name = 'True & #1/1/2000# [x] O''Brien'", "WHERE Name = 'True & #1/1/2000# [x] O''Brien'"},
        {"WHERE Name = \"Sag \"\"ja\"\" 'bitte'\"", "WHERE Name = 'Sag \"ja\" ''bitte'''"},
        {"SELECT [Left], [True], [Name & Ort] FROM [Meine Tabelle]", "SELECT [Left], [True], [Name & Ort] FROM [Meine Tabelle]"},
        {"SELECT Name_1 & ' ' & Name_2 AS N FROM Kunden", "SELECT jet_concat(Name_1 , ' ' , Name_2) AS N FROM Kunden"},
        {"WHERE A & B = C & (D + 1)", "WHERE jet_concat(A , B) = jet_concat(C , (D + 1))"},
        {"SELECT Left(Nummer, 2), Format(Datum, 'dd.mm.yyyy') FROM T",
         "SELECT jet_left(Nummer, 2), jet_format(Datum, 'dd.mm.yyyy') FROM T"},
        {"SELECT TOP 5 * FROM Artikel ORDER BY Name;", "SELECT   * FROM Artikel ORDER BY Name LIMIT 5;"},
        {"SELECT DISTINCTROW Name FROM Artikel", "SELECT  Name FROM Artikel"},
        {"SELECT DISTINCTROW A.Name FROM A INNER JOIN B ON A.X = B.X", "SELECT DISTINCT A.Name FROM A INNER JOIN B ON A.X = B.X"},
        {"SELECT X Mod 3, T.Date FROM T", "SELECT jet_mod(X , 3), T.Date FROM T"},
        {"SELECT A / B", "SELECT A * 1.0 / B"},
        {"DELETE * FROM Bestellung WHERE Maschine='K1'", "DELETE FROM Bestellung WHERE Maschine='K1'"},
        {"DELETE Bestellung.* FROM Bestellung", "DELETE FROM Bestellung"},
        {"SELECT Count(*) FROM T WHERE N IN (SELECT TOP 2 N FROM U)", "SELECT Count(*) FROM T WHERE N IN (SELECT   N FROM U LIMIT 2)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(translateJetSql(QString::fromUtf8(c.jet)), QString::fromUtf8(c.sqlite)) << c.jet;

    // Text that can't be read to its end, here an open string and an open bracket, and a date with
    // month 13 raise an error during translation, before an engine sees the statement.
    EXPECT_EQ(errorOf([] { translateJetSql("WHERE N = 'offen"); }), vtr::err::SqlExpression);
    EXPECT_EQ(errorOf([] { translateJetSql("WHERE [N = 1"); }), vtr::err::SqlExpression);
    EXPECT_EQ(errorOf([] { translateJetSql("WHERE D = #13/45/2005#"); }), vtr::err::SqlExpression);
}

TEST(Dialect, LikePatterns)
{
    // A "?" takes exactly one character, so "M?ller" misses "Mueller", while "*" may take none. A
    // negated set still needs a character, which is why "[!0-9]*" refuses the empty text. A
    // wildcard in brackets stands for itself, an unclosed "[" is an ordinary character, and so is
    // "%", which plain SQL would treat as a wildcard.
    const struct {
        const char *value, *pattern;
        bool match;
    } cases[] = {
        {"Müller", "M*ller", true},   {"MÜLLER", "M*ller", true},    {"Mueller", "M?ller", false},
        {"Müller", "m?ller", true},   {"Müller", "MÜLLER", true},    {"4711", "[!0-9]*", false},
        {"A4711", "[!0-9]*", true},   {"", "[!0-9]*", false},        {"12", "##", true},
        {"1a", "##", false},          {"abc", "a[a-c]c", true},      {"aBc", "a[a-c]c", true},
        {"adc", "a[!a-c]c", true},    {"a*c", "a[*]c", true},        {"abc", "a[*]c", false},
        {"x", "*", true},             {"", "*", true},               {"abc", "a*b*c*", true},
        {"[x", "[x", true},           {"ab", "a", false},            {"50%", "50%", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jetLike(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern)), c.match)
            << c.value << " LIKE " << c.pattern;
}

TEST(Dialect, GermanOrder)
{
    // Zero means equal apart from case. Accents must not count as case, or a search for one
    // spelling would find the other.
    EXPECT_EQ(compareGerman(u"müller", u"MÜLLER"), 0);
    EXPECT_LT(compareGerman(u"Muller", u"Müller"), 0); // the umlaut after its base letter on a tie
    EXPECT_LT(compareGerman(u"Müller", u"Mullerx"), 0); // but the letters decide first
    EXPECT_LT(compareGerman(u"Ähre", u"Bach"), 0);
    EXPECT_LT(compareGerman(u"Zebra", u"zz"), 0);
    // ß is weighed as "ss" and comes after it only when nothing else differs, in the same way as
    // the umlaut above.
    EXPECT_EQ(compareGerman(u"Straße", u"STRASSE") > 0, true);
    EXPECT_LT(compareGerman(u"Strasse", u"Strasser"), 0);
    EXPECT_LT(compareGerman(u"", u"a"), 0);
}

namespace {

// Fills the table Kunden with eight rows whose values follow from their position, so that the
// tests can name expected rows exactly. Tests that need other data add tables of their own beside
// it.
class DialectDb : public vtr::db::test::DbTestP {
protected:
    void SetUp() override
    {
        // A skip in the base class only returns from that function. Without the check below, the
        // inserts would go on with a database that was never opened.
        DbTestP::SetUp();
        if (IsSkipped())
            return;
        makeTable("Kunden", {autoNumber("KundenID"), text("Name", 50), text("Ort", 50), Field("Betrag", FieldType::Currency),
                             Field("Datum", FieldType::Date)});
        // The order matters: row i, counted from 0, gets KundenID i + 1, Betrag 1.5 * i and the
        // date i days after 1 March 2005, and every odd row has Null in Ort. "Zander" at i = 3
        // thus has 4.50 and 4 March. Several tests rely on these values.
        const char *names[] = {"Müller", "MÜLLER", "Mueller", "Zander", "Ärger", "apfel", "Baum", "4711 Duft"};
        int i = 0;
        // The comma operator keeps ++i inside the loop's single statement and runs it after the
        // insert, so the row's values are built from the old i.
        for (const char *n : names)
            db.execute("INSERT INTO Kunden (Name, Ort, Betrag, Datum) VALUES (?, ?, ?, ?)",
                       {QString::fromUtf8(n), i % 2 ? QVariant() : QVariant("Köln"), 1.5 * i, QDate(2005, 3, 1).addDays(i)}),
                ++i;
    }
    // Collects the first column of every row as text, in the order delivered. A Null becomes an
    // empty string here, so a list can't tell the two apart; tests that care about Null ask
    // db.scalar instead.
    QStringList column(const QString &sql, const QVariantList &params = {})
    {
        QStringList out;
        Recordset rs = db.openRecordset(sql, RecordsetType::Snapshot, params);
        while (!rs.eof()) {
            out << rs.value(0).toString();
            rs.moveNext();
        }
        return out;
    }
};

} // namespace

TEST_P(DialectDb, TextComparesAndSortsInGermanOrder)
{
    // "Mueller" belongs here because "*" may stand for the two letters "ue".
    EXPECT_EQ(column("SELECT Name FROM Kunden WHERE Name LIKE 'M*ller' ORDER BY KundenID"),
              (QStringList{"Müller", "MÜLLER", "Mueller"}));
    // Equality ignores case but not the umlaut's spelling: both forms of "Müller" are found,
    // "Mueller" isn't.
    EXPECT_EQ(column("SELECT Name FROM Kunden WHERE Name = ?", {"müller"}).size(), 2);
    EXPECT_EQ(column("SELECT Name FROM Kunden WHERE Name LIKE '[!0-9]*' ORDER BY Name").size(), 7);
    // The two spellings of "Müller" tie in the German order, so KundenID is needed to make their
    // sequence certain.
    EXPECT_EQ(column("SELECT Name FROM Kunden ORDER BY Name, KundenID"),
              (QStringList{"4711 Duft", "apfel", "Ärger", "Baum", "Mueller", "Müller", "MÜLLER", "Zander"}));
    // Month first this is 7 March, which leaves the rows with i = 6 and 7. Read as 3 July it would
    // leave none.
    EXPECT_EQ(column("SELECT Name FROM Kunden WHERE Datum >= #03/07/2005# ORDER BY Datum"),
              (QStringList{"Baum", "4711 Duft"}));
    EXPECT_EQ(column("SELECT Name FROM Kunden WHERE Name = 'O''Brien' OR Name = 'Zander'"), QStringList{"Zander"});
    // The second row has no Ort. The & operator takes Null as empty text, where SQL's own
    // concatenation would make the whole result Null.
    EXPECT_EQ(column("SELECT Name & ', ' & Ort FROM Kunden WHERE KundenID <= 2 ORDER BY KundenID"),
              (QStringList{QString::fromUtf8("Müller, Köln"), QString::fromUtf8("MÜLLER, ")}));
    EXPECT_EQ(column("SELECT TOP 2 Name FROM Kunden ORDER BY Betrag DESC"), (QStringList{"4711 Duft", "Baum"}));
}

TEST_P(DialectDb, EngineSortsAsCompareGerman)
{
    VTR_FILE_ONLY("the server sorts by ICU's German collation, which orders punctuation, symbols, digits and "
                  "accents otherwise than compareGerman (a recorded deviation)");
    makeTable("W", {text("Wort", 50)});
    QStringList words;
    for (const char *w : {"Straße", "strasse", "Strasser", "Öl", "oel", "Ol", "Ära", "Ærø", "Ωmega", "€uro", "zz", "Zäh",
                          "ZAH", "émile", "Emil", "a-b", "ab", "", "9"})
        words << QString::fromUtf8(w);
    for (const QString &w : words)
        db.execute("INSERT INTO W (Wort) VALUES (?)", {w});
    QStringList expected = words;
    // compareGerman is the yardstick for the engine's ORDER BY. A strict "less than zero" is what
    // the sort requires, as equal words must not count as smaller than each other.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString &a, const QString &b) { return compareGerman(a, b) < 0; });
    QStringList got = column("SELECT Wort FROM W ORDER BY Wort");
    // Ties (equal ignoring case) may come in either order: compare by key.
    ASSERT_EQ(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i)
        EXPECT_EQ(compareGerman(got[i], expected[i]), 0) << got[i].toStdString() << " / " << expected[i].toStdString();
}

// A LIKE with a literal start also reads as a range of the text order, which
// the index answers; the rows are those the LIKE alone picks.
TEST_P(DialectDb, LikeWithLiteralStartUsesTheIndexAndKeepsItsRows)
{
    makeTable("A", {text("Nummer", 30), Field("Menge", FieldType::Long)});
    db.execute("CREATE INDEX ix_a_nummer ON A (Nummer)");
    // The values crowd around the edges of possible ranges: bare and longer forms of one start, ß
    // beside "ss", the Kelvin sign beside "K", and characters that sort before or after the
    // letters. A range drawn too tightly would lose one of them.
    QStringList values;
    for (const char *v : {"@@21", "@@", "@@ Theke", "@A", "@", "?@@", "Müller", "MÜLLER", "muller", "Mueller", "Mülle",
                          "Muß", "MUSS", "Musst", "Mus", "Straße", "STRASSEN", "Strasse", "Kelvin", "\u212Aelvin",
                          "Ærø", "Äpfel", "apfel", "Apfelmus", "Ωmega", "zz", "z{", "~x", "O'Brien", "4711", "", "m"})
        values << QString::fromUtf8(v);
    int n = 0;
    // Menge rises by 7 with each row, so ordering by it restores the order of the list, and the
    // numbers 0, 7, 14 and so on serve the number-column check near the end.
    for (const QString &v : values)
        db.execute("INSERT INTO A (Nummer, Menge) VALUES (?, ?)", {v, n++ * 7});
    // The row with Null satisfies neither LIKE nor NOT LIKE. It must stay out of both results
    // below, which is what makes their counts add up to the size of the list.
    db.execute("INSERT INTO A (Nummer) VALUES (NULL)");

    // A range needs literal text before the first wildcard; "Apfel#" has "Apfel", "*ller" has
    // nothing. A pattern without wildcards, such as "muss", qualifies as well. Starts with a
    // digit, with "Ω" or with a bracketed set get no range and are left to LIKE alone.
    const struct {
        const char *pattern;
        bool range; // also read as a range of the index
    } cases[] = {
        {"@@*", true},  {"m?ller", true},    {"MÜ*", true},   {"mu*", true},  {"Muß*", true},  {"muss", true},
        {"STRASSE*", true}, {"straß*", true}, {"k*", true},    {"ä*", true},   {"Apfel#", true}, {"z*", true},
        {"~*", true},   {"O''B*", true},     {"*ller", false}, {"?@*", false}, {"47*", false}, {"Ω*", false},
        {"[a]*", false},
    };
    for (const auto &c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        const QString where = QStringLiteral("Nummer LIKE '%1'").arg(pattern);
        // The condition itself has no comparison, so a ">=" in the result can come only from the
        // added range. For a start of "ab" that range runs from 'ab' up to but not including 'ac'.
        const QString translated = translateJetSql(where);
        EXPECT_EQ(translated.contains(u">="), c.range) << translated.toStdString();

        // jetLike gets the pattern as the engine sees it after parsing, so the doubled quote
        // needed inside an SQL literal is first reduced to one: "O''B*" becomes "O'B*".
        QStringList expected;
        for (const QString &v : values)
            if (jetLike(v, QString(pattern).replace(QStringLiteral("''"), QStringLiteral("'"))))
                expected << v;
        QStringList got = column("SELECT Nummer FROM A WHERE " + where + " ORDER BY Menge");
        EXPECT_EQ(got, expected) << c.pattern;
        // inside other conditions and negated
        EXPECT_EQ(column("SELECT Nummer FROM A WHERE Menge >= 0 AND (" + where + " OR Menge < 0) ORDER BY Menge"),
                  expected)
            << c.pattern;
        // Negating the rewritten condition must negate LIKE and range together. If the added terms
        // weren't held in parentheses, NOT would reach only the first of them and the count would
        // be off.
        EXPECT_EQ(column("SELECT Nummer FROM A WHERE NOT " + where + " ORDER BY Menge").size(),
                  values.size() - expected.size())
            << c.pattern;

        if (!c.range || onServer()) // the plan is read from the SQLite engine
            continue;
        sqlite3_stmt *plan = nullptr;
        // This goes straight to SQLite, past the translation, so it has to carry the condition
        // already translated. The fixture's own connection is used because the collation named in
        // the range must be known to it.
        const QByteArray sql = ("EXPLAIN QUERY PLAN SELECT Nummer FROM A WHERE " + translated).toUtf8();
        ASSERT_EQ(sqlite3_prepare_v2(static_cast<sqlite3 *>(db.nativeHandle()), sql.constData(), -1, &plan, nullptr),
                  SQLITE_OK);
        QString detail;
        // Column 3 of each plan row holds the readable description; the rows are joined, as it
        // doesn't matter which step names the index.
        while (sqlite3_step(plan) == SQLITE_ROW)
            detail += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3)));
        sqlite3_finalize(plan);
        EXPECT_TRUE(detail.contains(u"ix_a_nummer")) << detail.toStdString();
    }

    // A number column keeps its rows: a start of digits is no range.
    EXPECT_EQ(column("SELECT Nummer FROM A WHERE Menge LIKE '7*' ORDER BY Menge"),
              (QStringList{"@@", QString::fromUtf8("Mülle"), QString::fromUtf8("Muß")})); // 7, 70, 77
    // Next to comparisons of the same rank, qualified names, brackets.
    EXPECT_EQ(translateJetSql("WHERE A.Nummer LIKE 'ab*' AND [Nummer] LIKE 'c?'"),
              QStringLiteral("WHERE (A.Nummer LIKE 'ab*' AND A.Nummer >= 'ab' COLLATE VTR_DE AND A.Nummer < 'ac' "
                             "COLLATE VTR_DE) AND ([Nummer] LIKE 'c?' AND [Nummer] >= 'c' COLLATE VTR_DE AND [Nummer] "
                             "< 'd' COLLATE VTR_DE)"));
    // "=" and LIKE have the same rank and group from the left, so LIKE applies to the result of X
    // = Nummer. A range on Nummer would change the meaning, and the text stays as it is.
    EXPECT_EQ(translateJetSql("WHERE X = Nummer LIKE 'ab*'"), QStringLiteral("WHERE X = Nummer LIKE 'ab*'"));
    // For NOT LIKE the range would be wrong, since the wanted rows lie mostly outside it.
    EXPECT_EQ(translateJetSql("WHERE Nummer NOT LIKE 'ab*'"), QStringLiteral("WHERE Nummer NOT LIKE 'ab*'"));
}

// An index made through the dialect serves ORDER BY on its column in both
// directions (Null first ascending, as the file sorts), without a sort of
// its own; the rows come in the order the file gives.
TEST_P(DialectDb, IndexServesOrderByInBothDirections)
{
    makeTable("A", {text("Nummer", 30), Field("Menge", FieldType::Long)});
    db.execute("CREATE INDEX ix_a_nummer ON A (Nummer)");
    // Stored descending on purpose: ORDER BY Menge has to read this index backwards and ORDER BY
    // Menge DESC forwards, the reverse of the index on Nummer.
    db.execute("CREATE UNIQUE INDEX ix_a_menge ON A (Menge DESC)");
    {
        Transaction tx(db);
        // Multiples of 50 give the six Nulls. The other rows repeat after 97 numbers, so the index
        // holds duplicates, and padding to three digits makes the text order agree with the
        // numbers. Row 0 is Null, so "N000" first comes from row 97.
        for (int i = 0; i < 300; ++i)
            db.execute("INSERT INTO A (Nummer, Menge) VALUES (?, ?)",
                       {i % 50 == 0 ? QVariant() : QVariant(QStringLiteral("N%1").arg(i % 97, 3, 10, QChar(u'0'))), i});
        tx.commit();
    }
    const QStringList up = column("SELECT Nummer FROM A ORDER BY Nummer");
    // Stops the test on a short result, because the fixed positions read below would otherwise lie
    // outside the list.
    ASSERT_EQ(up.size(), 300);
    EXPECT_TRUE(up.first().isEmpty());
    EXPECT_EQ(up.at(5), QString()) << "six Nulls first";
    EXPECT_EQ(up.at(6), QStringLiteral("N000"));
    // Descending must be the exact mirror, with the Nulls at the end. Rows that tie hold the same
    // text, so their order among themselves can't disturb the comparison.
    QStringList down = column("SELECT Nummer FROM A ORDER BY Nummer DESC");
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(down, up);

    for (const char *sql : {"SELECT Nummer FROM A ORDER BY Nummer", "SELECT Nummer FROM A ORDER BY Nummer DESC",
                            "SELECT TOP 5 Menge FROM A ORDER BY Menge", "SELECT Menge FROM A ORDER BY Menge DESC"}) {
        QString plan;
        if (onServer()) {
            // With only 300 rows the server's planner could well prefer reading the whole table
            // and sorting it. Discouraging sequential scans shows whether the index is able to
            // deliver the order at all.
            plan = serverRows("SET enable_seqscan = off; EXPLAIN "
                              + detail::translate(QString::fromUtf8(sql), nullptr, false, detail::SqlTarget::Server))
                       .join(u'\n');
            EXPECT_TRUE(plan.contains(u"Index")) << sql << "\n" << plan.toStdString();
            EXPECT_FALSE(plan.contains(u"Sort")) << sql << "\n" << plan.toStdString();
        } else {
            sqlite3_stmt *st = nullptr;
            const QByteArray q = ("EXPLAIN QUERY PLAN " + translateJetSql(QString::fromUtf8(sql))).toUtf8();
            ASSERT_EQ(sqlite3_prepare_v2(static_cast<sqlite3 *>(db.nativeHandle()), q.constData(), -1, &st, nullptr),
                      SQLITE_OK);
            while (sqlite3_step(st) == SQLITE_ROW)
                plan += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
            sqlite3_finalize(st);
            // SQLite says "COVERING" when the index alone holds every column asked for; either
            // wording will do. A separate sort would appear as a temporary B-tree, which the next
            // check rules out.
            EXPECT_TRUE(plan.contains(u"USING INDEX") || plan.contains(u"USING COVERING INDEX"))
                << sql << "\n" << plan.toStdString();
            EXPECT_FALSE(plan.contains(u"TEMP B-TREE")) << sql << "\n" << plan.toStdString();
        }
    }
}

TEST_P(DialectDb, NextFreeArticleNumber)
{
    makeTable("Artikel", {text("Nummer", 30)});
    // CLng raises an error for text that is no number, so the WHERE conditions have to keep such
    // rows away from it. The length limit leaves out long numbers, such as 13-digit barcodes, that
    // would exceed a Long.
    const QString next = QStringLiteral("SELECT MAX(CLng(Artikel.Nummer)) + 1 AS NextNumber FROM Artikel "
                                        "WHERE (((IsNumeric(Artikel.Nummer))=True) AND ((Len(Artikel.Nummer))<8));");
    EXPECT_TRUE(db.scalar(next).isNull()); // no article: no proposal
    // Only "17", "1234567" and "99" pass both conditions. Their maximum is taken as numbers,
    // giving 1234568 as the next; compared as text, "99" would have won.
    for (const char *n : {"17", "abc", "4006381333931", "1234567", "12x", "", "99"})
        db.execute("INSERT INTO Artikel (Nummer) VALUES (?)", {QString::fromLatin1(n)});
    EXPECT_EQ(db.scalar(next), QVariant(1234568));
    Recordset rs = db.openRecordset(next, RecordsetType::Snapshot);
    EXPECT_EQ(rs.value("NextNumber"), QVariant(1234568));
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Artikel WHERE Nummer LIKE '@@*'"), QVariant(0));
    EXPECT_EQ(db.scalar("SELECT Format(#03/01/2005#,'mmmm yyyy') AS Monat"), QVariant(QString::fromUtf8("März 2005")));
}

// A row's key asked for by name, and a division by a parameter (a number
// with a fraction), as the import and the price update use them.
TEST_P(DialectDb, RowKeyByNameAndDivisionByAParameter)
{
    // The key's value is left open, as the backends may number rows differently. It only has to
    // lead back to the same row.
    const QVariant key = db.scalar("SELECT rowid FROM Kunden WHERE Name = ? ORDER BY rowid", {"Zander"});
    ASSERT_FALSE(key.isNull());
    EXPECT_EQ(db.scalar("SELECT Name FROM Kunden WHERE rowid = ?", {key}), QVariant("Zander"));

    db.execute("UPDATE Kunden SET Betrag = Betrag / ? WHERE Name = ?", {1.25, "Zander"}, ExecuteMode::FailOnError);
    EXPECT_EQ(db.scalar("SELECT Betrag FROM Kunden WHERE Name = 'Zander'").toDouble(), 3.6); // 4.5 / 1.25
    // The parameter must keep its fraction: cut to 1 it would give 3, rounded to 2 it would give
    // 1.5 or 1.
    EXPECT_EQ(db.scalar("SELECT 3 / ?", {1.5}).toDouble(), 2.0);
    // Dividing by zero gives Null rather than an error, on the server too.
    EXPECT_TRUE(db.scalar("SELECT 3 / ?", {0.0}).isNull());
}

// A table opened by its name gives its rows in the order they were written,
// also after a change has moved a row on the server.
TEST_P(DialectDb, TableByNameInTheOrderWritten)
{
    // Changes the first and the fourth row. PostgreSQL stores an updated row as a new version, so
    // a scan without an order could return these two last.
    db.execute("UPDATE Kunden SET Ort = 'Bonn' WHERE Name = 'Müller' OR Name = 'Zander'", ExecuteMode::FailOnError);
    QStringList names;
    for (Recordset rs = db.openRecordset("Kunden"); !rs.eof(); rs.moveNext())
        names << rs.value("Name").toString();
    EXPECT_EQ(names, (QStringList{"Müller", "MÜLLER", "Mueller", "Zander", "Ärger", "apfel", "Baum", "4711 Duft"}));
}

TEST_P(DialectDb, Functions)
{
    // Conversions and Round send ties to the even neighbour: CLng(3.5) is 4, CInt(-2.5) is -2,
    // Round(1.2345, 3) is 1.234. Int goes down instead, so -2.5 becomes -3. CDbl and CStr use the
    // German comma, while Val reads a point and stops at the first character that doesn't fit.
    // True is -1. InStr counts from 1 and ignores case unless its last argument is 0; a start of 8
    // in "Kassensystem" skips the "s" at 7 and finds the one at 9.
    const struct {
        const char *expr;
        QVariant expected;
    } cases[] = {
        {"CLng('2,5')", 2},
        {"CLng(3.5)", 4},
        {"CInt(-2.5)", -2},
        {"CDbl('1.234,5')", 1234.5},
        {"CStr(2.5)", "2,5"},
        {"CCur(1.23456)", 1.2346},
        {"IsNumeric('12,5')", -1},
        {"IsNumeric('12a')", 0},
        {"IsNumeric('')", 0},
        {"IsNumeric(Null)", 0},
        {"IsNumeric(' -3 ')", -1},
        {"Len('Größe')", 5},
        {"Len(Null)", QVariant()},
        {"Val(' 12.5kg')", 12.5},
        {"Val('abc')", 0},
        {"Mid('Kassensystem', 7)", "system"},
        {"Mid('Kasse', 2, 3)", "ass"},
        {"Left('Kasse', 2) & Right('Kasse', 2)", "Kase"},
        {"Trim('  a b  ') & '|' & LTrim(' x') & RTrim('y ')", "a b|xy"},
        {"UCase('straße') & LCase('ÄÖÜ')", "STRAßEäöü"},
        {"InStr('Kassensystem', 'SYS')", 7},
        {"InStr(8, 'Kassensystem', 's')", 9},
        {"InStr(1, 'Kasse', 'S', 0)", 0},
        {"IIf(1 > 2, 'ja', 'nein')", "nein"},
        {"IIf(Null, 'ja', 'nein')", "nein"},
        {"Nz(Null, 0)", 0},
        {"Nz(Null)", ""},
        {"Nz('x', 'y')", "x"},
        {"Year('2005-03-01') * 10000 + Month('2005-03-01') * 100 + Day('2005-03-01 10:00:00')", 20050301},
        {"Abs(-2.5)", 2.5},
        {"Int(-2.5)", -3},
        {"Round(2.5)", 2},
        {"Round(3.5)", 4},
        {"Round(1.2345, 3)", 1.234},
        {"Format(1234.5, '#,##0.00')", "1.234,50"},
        {"Format(#03/01/2005#, 'dd.mm.yyyy')", "01.03.2005"},
        {"Format('2005-03-01', 'dddd')", "Dienstag"},
        {"Format(Null, '0.00')", QVariant()},
        {"'O''Brien' & \"s\"", "O'Briens"},
    };
    for (const auto &c : cases) {
        const QString sql = QStringLiteral("SELECT ") + QString::fromUtf8(c.expr);
        QVariant v;
        // Caught for each expression, so one that fails is reported by name and the rest of the
        // table still runs.
        try {
            v = db.scalar(sql);
        } catch (const vtr::AppError &e) {
            ADD_FAILURE() << c.expr << ": " << e.what();
            continue;
        }
        // The type of the expected value picks the comparison. Doubles are allowed a tiny rounding
        // difference, an empty QVariant demands Null, and the rest is compared as text, so the
        // integer width a backend returns doesn't matter.
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble()) << c.expr;
        else if (c.expected.isNull())
            EXPECT_TRUE(v.isNull()) << c.expr << " gave " << v.toString().toStdString();
        else
            EXPECT_EQ(v.toString(), c.expected.toString()) << c.expr;
    }
    // Date, Time and Now read this clock, so fixing it makes their text predictable.
    setClock([] { return QDateTime(QDate(2005, 3, 1), QTime(9, 8, 7)); });
    EXPECT_EQ(db.scalar("SELECT Date() & ' ' & Time() & ' ' & Now()"), QVariant("2005-03-01 09:08:07 2005-03-01 09:08:07"));
    // The clock is set by a free function and not on db, so closing this test's database wouldn't
    // undo it.
    setClock({});
}

TEST_P(DialectDb, FunctionErrorsCarryRunTimeNumbers)
{
    // CInt stops at 32767 although CLng takes more, and CCur stops near 9.22e14, so 1e16 is too
    // large. Mid counts from 1, which makes a start of 0 invalid. An unknown function gives the
    // same number as a statement that can't be parsed.
    const struct {
        const char *expr;
        int number;
    } cases[] = {
        {"CLng(Null)", vtr::err::InvalidUseOfNull},
        {"CLng('abc')", vtr::err::TypeMismatch},
        {"CInt(40000)", vtr::err::Overflow},
        {"CCur(1e16)", vtr::err::Overflow},
        {"CCur(-1e300)", vtr::err::Overflow},
        {"Mid('abc', 0)", vtr::err::InvalidProcedureCall},
        {"Year('kein Datum')", vtr::err::TypeMismatch},
        {"Unbekannt(1)", vtr::err::SqlExpression},
        {"FROM WHERE", vtr::err::SqlExpression},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf([&] { db.scalar(QStringLiteral("SELECT ") + QString::fromUtf8(c.expr)); }), c.number) << c.expr;
    // An unknown column and a placeholder without a value share one number, while a missing table
    // has its own, so callers can tell a missing table from a faulty query.
    EXPECT_EQ(errorOf([&] { db.scalar("SELECT Fehlt FROM Kunden"); }), vtr::err::SqlSyntax);
    EXPECT_EQ(errorOf([&] { db.scalar("SELECT * FROM Fehlt"); }), 3078);
    EXPECT_EQ(errorOf([&] { db.scalar("SELECT * FROM Kunden WHERE Name = ?"); }), vtr::err::SqlSyntax);
}

// The dialect's LIKE in SQL matches as jetLike does, whatever the value's
// characters: ASCII, umlauts and other letters of two and three bytes, those
// beyond the Basic Multilingual Plane, and text that is no valid UTF-8.
TEST_P(DialectDb, LikeInSqlMatchesAsJetLikeForEveryKindOfText)
{
    VTR_FILE_ONLY("writes text that is no valid UTF-8 through the SQLite engine itself");
    Field memo("V", FieldType::Memo);
    // The empty text is one of the values below and would be refused without this.
    memo.setAllowZeroLength(true);
    makeTable("A", {Field("ID", FieldType::Long), memo});
    QStringList values;
    for (const char *v : {"Artikel Nummer 12 Größe 3", "ARTIKEL nummer 12", "Größe", "GRÖSSE", "grösse", "Maß [x]",
                          "\u212Aelvin", "Kelvin", "日本語 12", "€ 12,50", "a😀b", "😀", "x#1", "Ærø", "", "[a]"})
        values << QString::fromUtf8(v);
    int id = 0;
    for (const QString &v : values)
        db.execute("INSERT INTO A (ID, V) VALUES (?, ?)", {id++, v}, ExecuteMode::FailOnError);
    auto *h = static_cast<sqlite3 *>(db.nativeHandle());
    // The bytes are "A" and the first half of a two-byte character. They are written through the
    // engine because a QString can't hold such a broken sequence.
    ASSERT_EQ(sqlite3_exec(h, "INSERT INTO A (ID, V) VALUES (99, CAST(x'41c3' AS TEXT))", nullptr, nullptr, nullptr),
              SQLITE_OK); // cut in the middle of a character
    for (const char *p : {"*mer 1*", "*12*", "gr?sse", "gr??e", "*[a-c]*", "*[!a-z]", "*#*", "*x?", "K*", "k*n",
                          "?", "??", "a?b", "*", "", "*[*", "[[]a]", "Ma? *", "*ö*", "GRÖ*", "*€*", "日*", "*kelvin",
                          "*ELVIN", "**sse", "*s*e", "*ß*"}) {
        // The pattern is bound as a parameter, so the translator can't see its start and add a
        // range; the result rests on the LIKE function alone.
        const QString pattern = QString::fromUtf8(p);
        QStringList expected;
        for (const QString &v : values)
            if (jetLike(v, pattern))
                expected << v;
        EXPECT_EQ(column("SELECT V FROM A WHERE ID < 99 AND V LIKE ? ORDER BY ID", {pattern}), expected) << p;
        EXPECT_EQ(db.scalar("SELECT Count(*) FROM A WHERE ID = 99 AND V LIKE ?", {pattern}),
                  QVariant(jetLike(QString::fromUtf8("A\xc3", 2), pattern) ? 1 : 0))
            << p;
    }
}

// Runs each DialectDb test once per backend, with "File" or "Server" added to its name.
INSTANTIATE_TEST_SUITE_P(Backends, DialectDb, ::testing::ValuesIn(vtr::db::test::backends()), vtr::db::test::backendName);
