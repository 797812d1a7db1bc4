/*
 * Checks how the bytes of a CSV file become captions and rows in the preview tree, how the file
 * page and open dialog react to input, and how rejected import rows are written and offered for
 * opening. The fixture fills both choice boxes before each test; its read helper stores bytes in a
 * temporary file, runs the reader and copies the tree into string lists that can be compared.
 * Message boxes and file dialogs go through the ScriptedUiGuard member, which records requests and
 * returns queued answers, so answers have to be set before the call that asks.
 */
#include "platform/shell/DesktopOpen.h"
#include "tests/support/ScriptedUi.h"
#include "app/core/GlobalData.h"
#include "app/transfer/CsvPreview.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Text copied out of the tree. Every row has as many cells as the tree has columns, so a short
// line of the file appears here padded with empty strings.
struct Preview {
    QStringList captions;
    std::vector<QStringList> rows;
};

class CsvPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps googletest from running the test body, so no test works in a
        // directory that does not exist.
        ASSERT_TRUE(dir.isValid());
        FillTrennZeichen(&trenn);
        FillTextBegrenzung(&begrenzung);
    }

    // The indexes select entries of the two boxes. The defaults mean semicolon and double quote;
    // delimiter 0 is Tab, qualifier 0 is none and qualifier 2 is the apostrophe.
    Preview read(const QByteArray &bytes, int trennIndex = 1, int begrenzungIndex = 1)
    {
        const QString path = dir.filePath(QStringLiteral("in.csv"));
        vtr::test::writeFileBytes(path, bytes);
        trenn.setCurrentIndex(trennIndex);
        begrenzung.setCurrentIndex(begrenzungIndex);
        // Success is expected even if no line holds a delimiter. The same tree is used again by
        // later calls, so columns or rows left over from an earlier file would show up in the next
        // comparison.
        EXPECT_TRUE(ReadCsvPreview(nullptr, &list, &trenn, &begrenzung, path));
        Preview p;
        for (int i = 0; i < list.columnCount(); ++i)
            p.captions << list.headerItem()->text(i);
        for (int r = 0; r < list.topLevelItemCount(); ++r) {
            QStringList cells;
            for (int i = 0; i < list.columnCount(); ++i)
                cells << list.topLevelItem(r)->text(i);
            p.rows.push_back(cells);
        }
        return p;
    }

    QTemporaryDir dir;
    QComboBox trenn;
    QComboBox begrenzung;
    QTreeWidget list;
    vtr::ui::ScriptedUiGuard ui;
};

TEST_F(CsvPreviewTest, Choices)
{
    EXPECT_EQ(trenn.currentText(), QStringLiteral(";"));
    EXPECT_EQ(trenn.itemText(0), QStringLiteral("Tab"));
    EXPECT_EQ(begrenzung.currentText(), QStringLiteral("\""));
    // The second argument picks the entry that is selected after filling. Without it the double
    // quote is selected, as the line above checks.
    FillTextBegrenzung(&begrenzung, 0);
    EXPECT_EQ(begrenzung.currentText(), QStringLiteral("keine"));
}

TEST_F(CsvPreviewTest, HeaderAndRowsTable)
{
    // One input with its expected preview; trenn and begrenzung are box indexes passed on to read.
    struct Case {
        const char *name;
        QByteArray bytes;
        int trenn;
        int begrenzung;
        QStringList captions;
        std::vector<QStringList> rows;
    };
    // The first line holding a delimiter supplies the captions, and later lines without one are
    // dropped: from Artikel, A;B, ohne, 1;2 remain the captions A and B and the row 1, 2. The
    // captions fix the width, so with three of them 1;2 gains an empty cell and 1;2;3;4 loses its
    // last. Three delimiters alone make four empty fields. Without a qualifier, blanks around a
    // value go but tabs stay.
    const std::vector<Case> cases = {
        {"plain", "Nummer;Name\r\n4001;Apfel\r\n", 1, 1, {"Nummer", "Name"}, {{"4001", "Apfel"}}},
        {"title and empty lines skipped", "Artikel\r\n\r\nA;B\r\n\r\nohne\r\n1;2", 1, 1, {"A", "B"}, {{"1", "2"}}},
        {"no delimiter anywhere", "a\r\nb\r\n", 1, 1, {}, {}},
        {"only delimiters", ";;;\r\n;;;\r\n", 1, 1, {"", "", "", ""}, {{"", "", "", ""}}},
        {"quoted semicolon stays in its value", "A;B\r\n\"x;y\";z\r\n", 1, 1, {"A", "B"}, {{"x;y", "z"}}},
        {"doubled quote stands for one", "A;B\r\n\"a \"\"b\"\"\";c\r\n", 1, 1, {"A", "B"}, {{"a \"b\"", "c"}}},
        {"line break inside quotes", "A;B\r\n\"eins\r\nzwei\";x\r\n3;4\r\n", 1, 1, {"A", "B"},
         {{"eins\r\nzwei", "x"}, {"3", "4"}}},
        {"apostrophe qualifier keeps the inner one", "A;B\r\n'O'Brien';x\r\n", 1, 2, {"A", "B"}, {{"O'Brien", "x"}}},
        {"unquoted value keeps its quote", "A;B\r\n12\" Monitor;x\r\n", 1, 1, {"A", "B"}, {{"12\" Monitor", "x"}}},
        {"raw quote as the old export wrote it", "A;B\r\n\"Monitor 24\" Zoll\";\"St\"\r\n", 1, 1, {"A", "B"},
         {{"Monitor 24\" Zoll", "St"}}},
        // A quote that never closes, or a value broken by a stray quote that
        // runs into the next line, is read again without quoting: no row
        // after it is lost.
        {"unclosed quote at the end of the file", "A;B\r\n1;\"offen\r\n2;3\r\n", 1, 1, {"A", "B"},
         {{"1", "\"offen"}, {"2", "3"}}},
        {"stray quote stops at the line end", "A;B\r\n\"24\" Monitor;1\r\n2;\"Apfel\"\r\n3;4\r\n", 1, 1, {"A", "B"},
         {{"\"24\" Monitor", "1"}, {"2", "Apfel"}, {"3", "4"}}},
        {"stray quote, nothing closes it", "A;B\r\n\"24\" Monitor;1\r\n2;3\r\n", 1, 1, {"A", "B"},
         {{"\"24\" Monitor", "1"}, {"2", "3"}}},
        {"no qualifier keeps quotes", "A;B\r\n \"x\" ;\ty\t\r\n", 1, 0, {"A", "B"}, {{"\"x\"", "\ty\t"}}},
        {"no qualifier splits inside quotes", "A;B;C\r\n\"x;y\";z\r\n", 1, 0, {"A", "B", "C"}, {{"\"x", "y\"", "z"}}},
        {"short and long rows", "A;B;C\r\n1;2\r\n1;2;3;4\r\n", 1, 1, {"A", "B", "C"}, {{"1", "2", ""}, {"1", "2", "3"}}},
        {"CR LF", "A;B\r\n1;2\r\n3;4\r\n", 1, 1, {"A", "B"}, {{"1", "2"}, {"3", "4"}}},
        {"LF", "A;B\n1;2\n3;4\n", 1, 1, {"A", "B"}, {{"1", "2"}, {"3", "4"}}},
        {"CR", "A;B\r1;2\r3;4", 1, 1, {"A", "B"}, {{"1", "2"}, {"3", "4"}}},
        {"mixed with empty lines", "A;B\n\n1;2\r\n\r\n3;4\r", 1, 1, {"A", "B"}, {{"1", "2"}, {"3", "4"}}},
        {"lone CR ends a line, tab delimiter", "A\tB\r1\t\xE4\r", 0, 1, {"A", "B"}, {{"1", QStringLiteral("ä")}}},
    };
    for (const Case &c : cases) {
        const Preview p = read(c.bytes, c.trenn, c.begrenzung);
        // EXPECT lets the loop go on after a mismatch, and the case name tells which input failed.
        EXPECT_EQ(p.captions, c.captions) << c.name;
        EXPECT_EQ(p.rows, c.rows) << c.name;
    }
    // Checked once for the whole table: malformed quoting is not reported to the user either.
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(CsvPreviewTest, MissingFileShowsTheErrorBoxAndEmptiesTheList)
{
    // Puts one row into the tree first, so that the count of 0 below proves the failed read
    // cleared it.
    read("A;B\r\n1;2\r\n");
    EXPECT_FALSE(ReadCsvPreview(nullptr, &list, &trenn, &begrenzung, dir.filePath(QStringLiteral("fehlt.csv"))));
    EXPECT_EQ(list.topLevelItemCount(), 0);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Unerwarteter Fehler..."));
    // Only the code and its separator are compared, not the rest of the error text.
    EXPECT_TRUE(ui.ui().messages[0].text.contains(QStringLiteral("53 - ")));
}

} // namespace

namespace {

TEST_F(CsvPreviewTest, FilePageRefusesAnEmptyNameAndOpensTheChosenFile)
{
    QLineEdit name;
    // A name made of blanks counts as empty, and the page refuses to be left.
    name.setText(QStringLiteral("   "));
    EXPECT_FALSE(LeaveCsvFilePage(nullptr, &name, &list, &trenn, &begrenzung));
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text, QStringLiteral("Sie müssen eine gültige CSV Datei auswählen."));
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Systemmeldung..."));

    const QString path = dir.filePath(QStringLiteral("b.csv"));
    vtr::test::writeFileBytes(path, "A;B\r\n1;2\r\n");
    // The blanks around the path must be trimmed, or the file would not be found.
    name.setText(QStringLiteral("  ") + path + QStringLiteral(" "));
    EXPECT_TRUE(LeaveCsvFilePage(nullptr, &name, &list, &trenn, &begrenzung));
    // Leaving the page also loads the preview; the single data row shows that the chosen file was
    // read.
    EXPECT_EQ(list.topLevelItemCount(), 1);

    // Answers are used up in order: nullopt is a cancelled dialog and yields an empty string, the
    // second call gets the path.
    ui.ui().fileAnswers = {std::nullopt, path};
    EXPECT_EQ(CsvOpenFileName(nullptr), QString());
    EXPECT_EQ(CsvOpenFileName(nullptr, QStringLiteral("Alle Dateitypen    (*.*)|*.*")), path);
    ASSERT_EQ(ui.ui().files.size(), 2u);
    EXPECT_EQ(ui.ui().files[0].title, QStringLiteral("Datei öffnen"));
    EXPECT_EQ(ui.ui().files[0].filter, QStringLiteral("CSV Datei    (*.csv)|*.csv"));
    EXPECT_EQ(ui.ui().files[1].mode, vtr::ui::FileDialogMode::Open);
}

TEST_F(CsvPreviewTest, ImportErrorListByteExact)
{
    // Must be set before the error list is created, because its file lies in this folder. The
    // trailing slash is needed since folder and file name are joined without a separator.
    G().AppPfad = dir.path() + QLatin1Char('/');
    {
        // The names given here become the header line. The inner scope ends the writer before the
        // file is read back.
        ImportErrorList errors({"Nummer", "Name"});
        // Quotes inside a value are doubled, and the umlaut is written as the single byte C4, not
        // as UTF-8.
        errors.writeRow({"4001", QStringLiteral("Ä \"x\"")});
        // With a message the line looks different: the message stands unquoted in front, followed
        // by space, colon, space, and every field has a semicolon after it, the last one included.
        errors.writeRow(QStringLiteral("(3163) zu lang"), {"4002", "y"});
        errors.close();
    }
    EXPECT_EQ(vtr::test::readFileBytes(ImportErrorList::path()).toStdString(),
              std::string("\"Nummer\";\"Name\"\r\n\"4001\";\"\xC4 \"\"x\"\"\"\r\n(3163) zu lang : \"4002\";\"y\";\r\n"));

    ui.ui().answers = {vtr::ui::Answer::No};
    // The word is inserted unchanged into the sentence of the question, as the expected text below
    // shows.
    AskOpenImportErrorList(nullptr, QStringLiteral("wuden"));
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Importfehler..."));
    EXPECT_EQ(ui.ui().messages[0].text,
              QStringLiteral("Das System hat alle fehlerhaften Daten in die Datei ") + G().AppPfad
                  + QStringLiteral("ImportArtikelError.csv geschrieben. Die Datensätze wuden im CSV Format "
                                   "gespeichert. Möchten Sie diese Datei jetzt öffnen?"));
    EXPECT_EQ(ui.ui().messages[0].buttons, vtr::ui::Buttons::YesNo);

    // "Ja" hands the file to the desktop.
    vtr::shell::RecordingOpener opened;
    ui.ui().answers = {vtr::ui::Answer::Yes};
    AskOpenImportErrorList(nullptr, QStringLiteral("wuden"));
    // Exactly one target is expected, the path of the error file itself.
    EXPECT_EQ(opened.targets, QStringList{ImportErrorList::path()});
    // The global folder would otherwise outlive this test and point to a removed temporary
    // directory.
    resetGlobalData();
}

} // namespace
