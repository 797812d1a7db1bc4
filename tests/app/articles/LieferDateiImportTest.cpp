// Goods receipt's button "Aus CSV einlesen": a delivery-note file booked
// whole into stock (new articles created), or nothing of it; a file imported
// before is booked again only when the user says so.
#include "ArtikelFixture.h"
#include "SideDialogSupport.h"

#include "app/articles/LieferDateiImport.h"
#include "app/articles/frmArtikelWarenEingang.h"
#include "platform/db/Recordset.h"
#include "platform/text/Codec.h"
#include "platform/ui/Events.h"
#include "tests/support/ScriptedUi.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <csignal>
#include <unistd.h>

using namespace articlestest;
using namespace sidetest;
using vtr::ui::Answer;

namespace {
const QString Success = QStringLiteral("Ihre Daten wurden ordnungsgemäß übernommen.");
const QString WrongFile = QStringLiteral("Diese Datei kann nicht gelesen werden. Wahrscheinlich handelt es sich "
                                         "nicht um eine gültige Lieferdatei des Kassensystems.");
const QString ErrorTitle = QStringLiteral("Unerwarteter Fehler...");
// The notice for a file that is refused whole.
QString refused(const QString &grund)
{
    // The reason goes in without a closing full stop, because the template adds it.
    // refused("Position 2 hat keine Artikelnummer") thus gives "... eingelesen werden: Position 2
    // hat keine Artikelnummer. Es wurde nichts gebucht."
    return QStringLiteral("Diese Lieferdatei kann nicht eingelesen werden: %1. Es wurde nichts gebucht.").arg(grund);
}

// One delivery-note line as the exchange file writes it: every value quoted.
QString line(const QStringList &fields)
{
    QStringList quoted;
    // The loop variable is a copy, so replace() can change it in place without touching the
    // caller's list. Quotes inside a value are doubled before the outer pair goes on: Sekt "Brut"
    // is written as "Sekt ""Brut""".
    for (QString f : fields)
        quoted << QLatin1Char('"') + f.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

// A line of a new article: number, name and quantity, the rest fixed.
QString neu(const QString &nummer, const QString &name, const QString &menge)
{
    // The order of the twelve fields is what the import reads by position: number, name, long
    // text, goods group, two extra texts, quantity to book, content, unit, tax rate, purchase
    // price, sales price. The booked quantity (seventh) and the content (eighth) are easily mixed
    // up; the content lands in the column Menge, the booked quantity in IstBestand.
    return line({nummer, name, QStringLiteral("Langtext"), QStringLiteral("Getränke"), QStringLiteral("Z1"),
                 QStringLiteral("Z2"), menge, QStringLiteral("0,75"), QStringLiteral("Flasche"), QStringLiteral("19"),
                 QStringLiteral("1,5"), QStringLiteral("2,99")});
}

// Kept apart from line() because the marker stands unquoted and has no fields. Positions in the
// notices are counted from the line after it, so the first article line is position 1.
const QString Marker = QStringLiteral("CSV_LIEF_40\r\n");
} // namespace

// Gives each test a shop database with one known article, number 7 with a stock of 10, and drives
// the import through the real button. Results are read back from the database rather than from the
// dialog, so a test sees what was really booked.
class LieferDateiImportTest : public ArtikelFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the article below is written through it.
        ArtikelFixture::SetUp();
        addArtikel(QStringLiteral("7"), QStringLiteral("Obst"), QStringLiteral("Apfel"), 2.5, 10, 1.2);
        // A content other than 1 shows that the booking ignores it. With 2,5 booked the stock must
        // become 12.5; multiplied by this content it would become 25.
        db.execute(QStringLiteral("UPDATE Artikel SET Menge = 6 WHERE Nummer = '7'"), {},
                   vtr::db::ExecuteMode::FailOnError);
        // The pointer each box found: the hourglass never stays over a box.
        ui.ui().onMessage = [this](const vtr::ui::ScriptedUi::Message &) { pointers.push_back(vtr::ui::pointer()); };
    }

    // The name matters to the import, which recognises a file by its name together with its
    // content. A second call with the same name replaces the earlier file, which the test for
    // repeated imports relies on.
    QString file(const QString &text, const QString &name = QStringLiteral("lieferung.csv"))
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(vtr::test::writeFileBytes(path, vtr::text::encode(text)));
        return path;
    }
    // Chooses `path` in the file dialog, presses the button and answers the
    // boxes with `answers`.
    void importiere(frmArtikelWarenEingang &d, const QString &path, std::vector<Answer> answers = {})
    {
        // Just the boxes are cleared, so a test can count those of one import. The list of file
        // requests and the pointers keep growing over several calls.
        ui.ui().messages.clear();
        ui.ui().fileAnswers = {path};
        // With no answers given, a question box counts as closed without a choice and yields its
        // default button.
        ui.ui().answers = std::move(answers);
        press(d.cmdCSV);
        // Whatever way the import ended, by success, refusal, a No or an error, the hourglass must
        // be gone again.
        EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
    }
    double ist(const QString &nummer)
    {
        return cell(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = ?"), {nummer}).toDouble();
    }
    int artikel() { return cell(QStringLiteral("SELECT Count(*) FROM Artikel")).toInt(); }
    // Counts the remembered imports. A refused file or one without article lines must leave this
    // at its old value.
    int vermerkt() { return cell(QStringLiteral("SELECT Count(*) FROM LieferDateien")).toInt(); }

    // One entry per box, appended by the hook set in SetUp. importiere() does not empty it, so a
    // test that imports several times and compares the whole list has to clear it in between.
    std::vector<vtr::ui::Pointer> pointers;
};

TEST_F(LieferDateiImportTest, KnownNewAndRepeatedNewArticle)
{
    frmArtikelWarenEingang d;
    // Four lines cover three paths: article 7 exists already, " Sekt " is new and comes twice, and
    // "400-Pfand" is new with a number that is not numeric. The blanks around Sekt belong to the
    // number and must survive.
    const QString path =
        file(Marker + line({"7", "anders", "", "", "", "", "2,5", "12", "Kiste", "7", "9", "9"}) +
             line({" Sekt ", "Sekt \"Brut\"; trocken", "zwei\r\nZeilen", "Getränke", "Z1", "Z2", "3", "0,75", "Flasche",
                   "19", "1,5", "2,99"}) +
             neu(QStringLiteral(" Sekt "), QStringLiteral("zweite Zeile"), QStringLiteral("1,5")) +
             neu(QStringLiteral("400-Pfand"), QStringLiteral("Pfand"), QStringLiteral("4")));
    importiere(d, path);

    ASSERT_EQ(ui.ui().files.size(), 1u);
    // A reference into the scripted UI's list, which stays usable because no further file dialog
    // is opened in this test.
    const vtr::ui::FileRequest &request = ui.ui().files.front();
    EXPECT_EQ(request.mode, vtr::ui::FileDialogMode::Open);
    EXPECT_EQ(request.filter, "CSV Datei    (*.csv)|*.csv");
    EXPECT_TRUE(request.title.isEmpty());
    EXPECT_EQ(request.owner, &d);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text, Success);
    EXPECT_EQ(ui.ui().messages[0].title, "Systemmeldung...");
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Information);
    EXPECT_EQ(pointers, std::vector<vtr::ui::Pointer>{vtr::ui::Pointer::Normal});

    // The known article: only its stock, by the line's quantity alone.
    EXPECT_DOUBLE_EQ(ist(QStringLiteral("7")), 12.5);
    // The line for article 7 carries another name and a sales price of 9. Neither may reach an
    // article that exists already.
    EXPECT_EQ(cell(QStringLiteral("SELECT Name FROM Artikel WHERE Nummer = '7'")).toString(), "Apfel");
    EXPECT_DOUBLE_EQ(cell(QStringLiteral("SELECT VKPreis FROM Artikel WHERE Nummer = '7'")).toDouble(), 2.5);

    // The new article: one row, both quantities, the texts as they stood.
    EXPECT_EQ(cell(QStringLiteral("SELECT Count(*) FROM Artikel WHERE Nummer = ' Sekt '")).toInt(), 1);
    vtr::db::Recordset a = db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE Nummer = ' Sekt '"),
                                            vtr::db::RecordsetType::Snapshot);
    // Stops the test here when the article is missing, since the checks below read fields of the
    // current row.
    ASSERT_FALSE(a.eof());
    const auto text = [&a](const char *f) { return a.text(QString::fromLatin1(f)); };
    const auto num = [&a](const char *f) { return a.value(QString::fromLatin1(f)).toDouble(); };
    // The doubled quotes are back to single ones and the semicolon inside the quotes has not split
    // the field. It is also the name of the first Sekt line; "zweite Zeile" from the repeated line
    // is dropped.
    EXPECT_EQ(text("Name"), "Sekt \"Brut\"; trocken");
    // A line break inside a quoted field belongs to the value, so the reader may not split the
    // file at line ends before it has looked at the quotes.
    EXPECT_EQ(text("LangText"), "zwei\r\nZeilen");
    EXPECT_EQ(text("WarenGruppe"), "Getränke");
    EXPECT_EQ(text("Zusatz1"), "Z1");
    EXPECT_EQ(text("Zusatz2"), "Z2");
    EXPECT_EQ(text("Einheit"), "Flasche");
    EXPECT_EQ(text("FreiFeld"), "");
    // 3 from the first Sekt line plus 1,5 from the second. The second line must therefore find the
    // article that the first one created within the same import.
    EXPECT_DOUBLE_EQ(num("IstBestand"), 4.5);
    // The eighth field, the content of one unit, and not the quantity that was booked.
    EXPECT_DOUBLE_EQ(num("Menge"), 0.75);
    EXPECT_DOUBLE_EQ(num("SteuerSatz"), 19);
    EXPECT_DOUBLE_EQ(num("EKPreis"), 1.5);
    EXPECT_DOUBLE_EQ(num("VKPreis"), 2.99);
    // The file carries a single sales price, so the two further prices and the target stock have
    // no source in it. A null column would read as 0 here as well.
    EXPECT_DOUBLE_EQ(num("VKPreis2"), 0);
    EXPECT_DOUBLE_EQ(num("VKPreis3"), 0);
    EXPECT_DOUBLE_EQ(num("SollBestand"), 0);
    // Switches of a new article that the file says nothing about; the import has to set them
    // itself.
    for (const char *on : {"Rabatt", "Aktiv", "LagerAktiv"})
        EXPECT_TRUE(a.value(QString::fromLatin1(on)).toBool()) << on;
    for (const char *off : {"PreisAngabe", "VolumenAngabe", "SNAngabe"})
        EXPECT_FALSE(a.value(QString::fromLatin1(off)).toBool()) << off;

    // A special position of the note is an article like any other.
    EXPECT_DOUBLE_EQ(ist(QStringLiteral("400-Pfand")), 4);
    // Article 7 from SetUp, one row for both Sekt lines and the deposit article.
    EXPECT_EQ(artikel(), 3);
    // The goods receipt's own list is not touched.
    EXPECT_EQ(d.lvwDetail->topLevelItemCount(), 0);
}

TEST_F(LieferDateiImportTest, FilesAndBadLines)
{
    // Everything but number and quantity is empty. For a known article the import accepts that,
    // although empty numbers stand in the price fields, because it books nothing but the quantity.
    const QString known = line({"7", "", "", "", "", "", "2,5", "", "", "", "", ""});
    struct Case {
        const char *what;
        QString text;
        QString message; // the one box shown
        double istAfter;  // of article "7" (10 before)
        int artikelAfter; // rows of Artikel (1 before)
    } cases[] = {
        {"marker only", Marker, Success, 10, 1},
        {"empty file", QString(), Success, 10, 1},
        {"quoted marker", QStringLiteral("\"CSV_LIEF_40\"\r\n") + known, Success, 12.5, 1},
        {"lower-case marker", QStringLiteral("csv_lief_40\r\n") + known, WrongFile, 10, 1},
        {"empty line skipped", Marker + known + QStringLiteral("\r\n") + known, Success, 15, 1},
        {"blank lines and a long text over two lines",
         Marker + QStringLiteral("\r\n") + known + QStringLiteral("\r\n\r\n") +
             line({"9", "C", "eins\r\nzwei", "", "", "", "1", "1", "kg", "7", "1", "2,5"}),
         Success, 12.5, 2},
        // A file with anything that no delivery note holds is refused whole,
        // with the position of the line.
        {"more than twelve fields", Marker + line({"8", "Birne", "", "", "", "", "1", "1", "kg", "7", "1", "2,5", "x", "y"}),
         refused("Position 1 hat 14 Felder statt 12"), 10, 1},
        {"known article, two fields", Marker + QStringLiteral("\"7\";\"x\"\r\n"),
         refused("Position 1 hat 2 Felder statt 12"), 10, 1},
        {"new article, eleven fields",
         Marker + known + QStringLiteral("\"8\";\"B\";\"\";\"\";\"\";\"\";\"1\";\"1\";\"kg\";\"7\";\"1\"\r\n"),
         refused("Position 2 hat 11 Felder statt 12"), 10, 1},
        {"empty quantity", Marker + known + line({"7", "", "", "", "", "", "", "", "", "", "", ""}),
         refused("Position 2: \"\" ist keine gültige Zahl für Buchungs_Menge"), 10, 1},
        {"quantity with a point", Marker + known + line({"7", "", "", "", "", "", "2.5", "", "", "", "", ""}),
         refused("Position 2: \"2.5\" ist keine gültige Zahl für Buchungs_Menge"), 10, 1},
        {"quantity with an exponent", Marker + known + line({"7", "", "", "", "", "", "1e308", "", "", "", "", ""}),
         refused("Position 2: \"1e308\" ist keine gültige Zahl für Buchungs_Menge"), 10, 1},
        {"quantity beyond any stock", Marker + known + line({"7", "", "", "", "", "", "4006381333931", "", "", "", "", ""}),
         refused("Position 2: \"4006381333931\" ist keine gültige Menge"), 10, 1},
        {"price no number", Marker + neu(QStringLiteral("8"), QStringLiteral("B"), QStringLiteral("1")).replace(
                                          QStringLiteral("2,99"), QStringLiteral("zwei")),
         refused("Position 1: \"zwei\" ist keine gültige Zahl für VKPreis_Brutto"), 10, 1},
        {"empty article number", Marker + known + neu(QString(), QStringLiteral("B"), QStringLiteral("1")),
         refused("Position 2 hat keine Artikelnummer"), 10, 1},
        {"NUL in a name", Marker + known + neu(QStringLiteral("8"), QStringLiteral("B") + QChar(0) + QStringLiteral("x"),
                                               QStringLiteral("1")),
         refused("Position 2 enthält ein Steuerzeichen"), 10, 1},
        {"cut inside its last field", Marker + known + QStringLiteral("\"7\";\"\";\"\";\"\";\"\";\"\";\"1\";\"\";\"\";\"\";\"\";\"2,"),
         refused("die Datei endet mitten in einem Feld, sie ist unvollständig"), 10, 1},
    };
    // Most refused cases put a good line before the bad one. That line alone would raise the stock
    // to 12.5, so an expected stock of 10 shows that nothing of a refused file stays booked. In
    // the accepted cases the sums follow the lines: two good lines around an empty one give 10 +
    // 2.5 + 2.5 = 15.
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Articles created by the previous case go first, so that the update below, which has no
        // WHERE, meets article 7 alone.
        db.execute(QStringLiteral("DELETE FROM Artikel WHERE Nummer <> '7'"), {}, vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("UPDATE Artikel SET IstBestand = 10"), {}, vtr::db::ExecuteMode::FailOnError);
        // Without this the records of earlier cases would add up and the count at the end of the
        // loop, 0 or 1, would be wrong.
        db.execute(QStringLiteral("DELETE FROM LieferDateien"), {}, vtr::db::ExecuteMode::FailOnError);
        pointers.clear();
        frmArtikelWarenEingang d;
        importiere(d, file(c.text));
        // An assertion rather than an expectation, since the next line takes the first box. When
        // it fails, the remaining cases are not run.
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        const auto &m = ui.ui().messages[0];
        EXPECT_EQ(m.text, c.message);
        // A refused file is shown as information too, not as an error; the text alone tells the
        // outcomes apart.
        EXPECT_EQ(m.icon, vtr::ui::Icon::Information);
        EXPECT_EQ(pointers, std::vector<vtr::ui::Pointer>{vtr::ui::Pointer::Normal});
        EXPECT_DOUBLE_EQ(ist(QStringLiteral("7")), c.istAfter);
        EXPECT_EQ(artikel(), c.artikelAfter);
        // Only a file that booked something is remembered.
        EXPECT_EQ(vermerkt(), c.istAfter != 10 || c.artikelAfter != 1 ? 1 : 0);
    }
    // The last case is a refused one and must leave the starting stock.
    EXPECT_DOUBLE_EQ(ist(QStringLiteral("7")), 10);
}

// The good first line would make the stock 11. It must stay at 10, and the notice has to point at
// the second line.
TEST_F(LieferDateiImportTest, BadLineNoticeNamesItsPosition)
{
    frmArtikelWarenEingang d;
    importiere(d, file(Marker + line({"7", "", "", "", "", "", "1", "", "", "", "", ""}) +
                       line({"7", "", "", "", "", "", "zwei", "", "", "", "", ""})));
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Information);
    EXPECT_EQ(ui.ui().messages[0].text, refused("Position 2: \"zwei\" ist keine gültige Zahl für Buchungs_Menge"));
    EXPECT_DOUBLE_EQ(ist(QStringLiteral("7")), 10);
}

// The record of imported files lives in the shop database, on a server too.
class LieferDateiImportOnBoth : public vtr::test::OnBothBackends<LieferDateiImportTest> {};
// Runs the TEST_P cases of this class twice, with false and with true as the parameter that picks
// the database. The TEST_F cases belong to the base class and are not repeated by this.
INSTANTIATE_TEST_SUITE_P(Backends, LieferDateiImportOnBoth, ::testing::Bool(), vtr::test::BackendName);

// One dialog goes through six imports, and the stock of article 7 tells which were booked: 10,
// first import 12, No 12, closed box 12, Yes 14, copy under a new name 16, new content 17, copy in
// another folder with No 17. Each step builds on the one before, so a step put in between shifts
// the later numbers.
TEST_P(LieferDateiImportOnBoth, FileImportedBeforeIsBookedAgainOnlyOnYes)
{
    frmArtikelWarenEingang d;
    const QString path = file(Marker + line({"7", "", "", "", "", "", "2", "", "", "", "", ""}) +
                              neu(QStringLiteral("8"), QStringLiteral("Birne"), QStringLiteral("3")));
    importiere(d, path);
    ASSERT_EQ(ui.ui().texts(), QStringList{Success});
    EXPECT_DOUBLE_EQ(ist(QStringLiteral("7")), 12);

    // The same file again: the question names the first import's day, No is
    // its default, and the next dialog offers the file chosen last.
    importiere(d, path, {Answer::No});
    EXPECT_EQ(ui.ui().files.back().fileName, path);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    // Refers to the box of the import just made; the next importiere() clears the list and the
    // reference is dead from then on.
    const auto &q = ui.ui().messages[0];
    EXPECT_EQ(q.text, QStringLiteral("Die Lieferdatei \"lieferung.csv\" wurde bereits am %1 eingelesen. Wenn Sie sie "
                                     "noch einmal einlesen, werden die Mengen ein zweites Mal zum Lagerbestand "
                                     "gebucht. Möchten Sie die Datei trotzdem einlesen?")
                          .arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
    EXPECT_EQ(q.buttons, vtr::ui::Buttons::YesNo);
    // Counted from 1, so 2 is the second button of YesNo, the No. Pressing Enter in haste
    // therefore books nothing.
    EXPECT_EQ(q.defaultButton, 2);
    EXPECT_EQ(q.icon, vtr::ui::Icon::Question);
    EXPECT_DOUBLE_EQ(ist(QStringLiteral("7")), 12);
    EXPECT_DOUBLE_EQ(ist(QStringLiteral("8")), 3);

    // Closed without an answer: the default, nothing booked.
    importiere(d, path);
    // The question is the single box. A notice of success after it would make two.
    EXPECT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_DOUBLE_EQ(ist(QStringLiteral("7")), 12);

    importiere(d, path, {Answer::Yes});
    // The last box, because the question stands before it in the list.
    EXPECT_EQ(ui.ui().messages.back().text, Success);
    EXPECT_DOUBLE_EQ(ist(QStringLiteral("7")), 14);
    // Article 8 was created by the first import, so this time it is a known one and gains 3 more.
    EXPECT_DOUBLE_EQ(ist(QStringLiteral("8")), 6);

    // The same content under another name, or another content under the same
    // name, is another delivery note: no question.
    QFile::copy(path, dir.filePath(QStringLiteral("kopie.csv")));
    // This books the 2 of the original once more, from 14 to 16.
    importiere(d, dir.filePath(QStringLiteral("kopie.csv")));
    EXPECT_EQ(ui.ui().texts(), QStringList{Success});
    // file() writes over lieferung.csv, so the name is known but the content is new. Its quantity
    // of 1 leads to 17.
    importiere(d, file(Marker + line({"7", "", "", "", "", "", "1", "", "", "", "", ""})));
    EXPECT_EQ(ui.ui().texts(), QStringList{Success});
    EXPECT_DOUBLE_EQ(ist(QStringLiteral("7")), 17);

    // A copy in another folder is the same file.
    QDir(dir.path()).mkdir(QStringLiteral("stick"));
    // The source now holds the content written last, with quantity 1. Name and content match that
    // import, and the folder must make no difference.
    QFile::copy(path, dir.filePath(QStringLiteral("stick/lieferung.csv")));
    importiere(d, dir.filePath(QStringLiteral("stick/lieferung.csv")), {Answer::No});
    EXPECT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].buttons, vtr::ui::Buttons::YesNo);
    // Would be 18 if the No had been ignored.
    EXPECT_DOUBLE_EQ(ist(QStringLiteral("7")), 17);
}

TEST_F(LieferDateiImportTest, CancelAndAMissingImportTableBookNothing)
{
    frmArtikelWarenEingang d;
    // An empty optional stands for a cancelled file dialog. importiere() cannot be used here, as
    // it hands over a path in every case.
    ui.ui().fileAnswers = {std::nullopt};
    press(d.cmdCSV);
    EXPECT_EQ(ui.ui().files.size(), 1u);
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);

    // A database whose layout lacks the table of imports books nothing.
    db.deleteTableDef(QStringLiteral("LieferDateien"));
    // The file is a valid one with a new article, so the missing table is the sole reason for the
    // failure.
    const QString path = file(Marker + neu(QStringLiteral("8"), QStringLiteral("Birne"), QStringLiteral("3")));
    importiere(d, path);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    // The title of an unexpected error, unlike the notice for a refused file. The article of the
    // file must not be left behind either.
    EXPECT_EQ(ui.ui().messages[0].title, ErrorTitle);
    EXPECT_EQ(artikel(), 1);
}

namespace {
// Used by both sides: the parent sets the variable for its child, and the child reads the folder
// from it.
const char *const KillChildFolder = "VTR_LIEFER_KILL_FOLDER";
} // namespace

// Runs only as the child of the kill test below: imports "lieferung.csv" of
// the shop folder it is given and dies after the booking and its record were
// written, before the commit.
TEST(LieferDateiKillChild, ImportsAndDiesBeforeTheCommit)
{
    const QString folder = qEnvironmentVariable(KillChildFolder);
    // In a normal run of all tests the variable is not set, and the test skips itself instead of
    // killing the whole test program.
    if (folder.isEmpty())
        GTEST_SKIP() << "only as the child of LieferDateiImportTest.KilledBeforeTheCommitLeavesNeitherStockNorRecord";
    // A plain TEST has no fixture, so the global state, the database and the scripted UI are set
    // up by hand before the import is called.
    resetGlobalData();
    G().Datenbank = std::make_shared<vtr::db::Database>(vtr::db::Database::open(
        folder + QLatin1Char('/') + QString::fromLatin1(vtr::core::ShopDatabaseFileName), false, false, QString()));
    G().AppPfad = G().DBPfad = folder + QLatin1Char('/');
    vtr::ui::ScriptedUiGuard ui;
    ui.ui().fileAnswers = {folder + QStringLiteral("/lieferung.csv")};
    // The hook runs between the last write and the commit. SIGKILL cannot be caught, so no
    // destructor and no rollback of the program gets a chance; what remains is what the database
    // file itself guarantees.
    lieferDateiVorCommit() = [] { ::kill(::getpid(), SIGKILL); };
    LieferDateiEinlesen(nullptr);
    // Reached when the hook was not called. The child then ends normally, which the parent notices
    // by the exit status.
    ADD_FAILURE() << "the child was to die before the commit";
}

// A till killed between booking a delivery-note file and its commit: the
// file is neither booked nor listed, so importing it again books it once
// without asking.
TEST_F(LieferDateiImportTest, KilledBeforeTheCommitLeavesNeitherStockNorRecord)
{
    // The child opens the database as a file in the shop folder, so there would be nothing for it
    // to share with a fixture that works on a server.
    if (onServer)
        GTEST_SKIP() << "the child opens the shop file";
    // Written under the default name lieferung.csv, which is the name the child looks for in the
    // folder.
    const QString path = file(Marker + line({"7", "", "", "", "", "", "2", "", "", "", "", ""}) +
                              neu(QStringLiteral("8"), QStringLiteral("Birne"), QStringLiteral("3")));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The fixture's own folder, so that the child works on the very database that is checked
    // afterwards.
    env.insert(QString::fromLatin1(KillChildFolder), dir.path());
    env.insert(QStringLiteral("VTRNTLRA_APPDIR"), dir.path());
    // Lets the child start without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    // Starts this same test program again, with the filter narrowed to the one test that dies.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=LieferDateiKillChild.ImportsAndDiesBeforeTheCommit")});
    ASSERT_TRUE(child.waitForFinished(60000));
    // A process ended by a signal is reported as CrashExit. If the child skipped or failed its
    // test, it would end normally and be caught here, before the checks below could pass merely
    // because nothing had been imported.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();

    // Stock, number of articles and the record of imports must all be as before the child ran. A
    // record without the booking would make the next import ask although nothing was booked.
    EXPECT_DOUBLE_EQ(ist(QStringLiteral("7")), 10);
    EXPECT_EQ(artikel(), 1);
    EXPECT_EQ(vermerkt(), 0);
    frmArtikelWarenEingang d;
    importiere(d, path); // no question: it was never imported
    EXPECT_EQ(ui.ui().texts(), QStringList{Success});
    EXPECT_DOUBLE_EQ(ist(QStringLiteral("7")), 12);
    EXPECT_DOUBLE_EQ(ist(QStringLiteral("8")), 3);
    EXPECT_EQ(vermerkt(), 1);
}
