// The article window's label print container: filling it from the lists,
// the label counter, the container file across runs, and printing and
// designing labels through the label engine.
#include "ArtikelFixture.h"

#include "app/articles/ArtikelPrintContainer.h"
#include "app/kit/MainLabel.h"
#include "platform/base/AppError.h"
#include "platform/labels/ProjectLookup.h"
#include "platform/labels/RecordingEngine.h"
#include "platform/text/Codec.h"
#include "platform/ui/ToolBar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <cstdio>
#include <QTest>

using namespace articlestest;
using vtr::ui::Answer;
using Op = vtr::labels::RecordingEngine::Op;

namespace {

// TearDown resets the dialog entry under each of these keys. A key missing from this list would
// not be reset there and could carry its handler into the next test.
const char *const ContainerKeys[] = {"EditAddPrintContainer",    "EditResultAddPrintContainer",
                                     "EditAddAllPrintContainer", "EditResultAddAllPrintContainer",
                                     "EtikettDesigner",          "EtikettPrint",
                                     "EtikettDelete",            "EtikettClear"};

// Adds the surrounding quotes only and escapes nothing, which is enough for the plain values
// compared with the engine's journal here.
QString quoted(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

// Each test builds its own frmArtikel after SetUp, so the container functions and the recording
// engine are in place before a window exists. Tests then work through the toolbar or call the
// container functions directly, and read results from the list, the two files in the data folder
// and the engine's journal.
class ArtikelPrintContainerTest : public ArtikelFixture {
protected:
    void SetUp() override
    {
        ArtikelFixture::SetUp();
        RegisterArtikelPrintContainer();
        auto recording = std::make_unique<vtr::labels::RecordingEngine>();
        // The raw pointer has to be taken before the move, because the unique_ptr is null
        // afterwards. Ownership goes to setMainLabel, while the tests keep this pointer to read
        // the journal and to script the engine.
        engine = recording.get();
        setMainLabel(std::move(recording));
    }
    // Undoes what SetUp installed through free functions, since that state does not belong to the
    // fixture object. The engine goes last, and the engine pointer must not be used after that.
    void TearDown() override
    {
        ArtikelFixture::TearDown();
        setArtikelPrintContainerHooks({}, {});
        for (const char *k : ContainerKeys)
            setArtikelDialog(QString::fromLatin1(k), {});
        setMainLabel(nullptr);
    }

    // Article 7 "Äpfel" at 2,50 and 8 "Birnen" at 3,00 in group "Obst", the
    // list showing all groups.
    std::unique_ptr<frmArtikel> windowWithList()
    {
        addArtikel(QStringLiteral("7"), QStringLiteral("Obst"), QStringLiteral("Äpfel"), 2.5);
        addArtikel(QStringLiteral("8"), QStringLiteral("Obst"), QStringLiteral("Birnen"), 3.0);
        // Fills the columns that addArtikel is given no values for. It runs before the window is
        // built, so the first reading of the list already sees them.
        db.execute(QStringLiteral("UPDATE Artikel SET Zusatz1='groß', Zusatz2='rot', LangText='Lang' WHERE Nummer='7'"),
                   {}, vtr::db::ExecuteMode::FailOnError);
        auto w = std::make_unique<frmArtikel>();
        w->show();
        QApplication::setActiveWindow(w.get());
        // The window must be exposed before the click, because the click position comes from the
        // laid-out geometry of the tree.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QTreeWidgetItem *all = w->tvwGruppe->topLevelItem(0);
        w->tvwGruppe->scrollToItem(all);
        // visualItemRect gives viewport coordinates, so the mouse events go to the viewport and
        // not to the tree widget itself. Scrolling to the node first keeps the point inside the
        // visible area.
        const QPoint p = w->tvwGruppe->visualItemRect(all).center();
        QTest::mousePress(w->tvwGruppe->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(w->tvwGruppe->viewport(), Qt::LeftButton, {}, p);
        EXPECT_EQ(rows(w->lvwDetail).size(), 2);
        return w;
    }
    // The counter holds the last number drawn, not the next one: with 41 stored, the next row gets
    // 42 and 42 is stored.
    QString counter()
    {
        return CSystem().ReadProfileString(QStringLiteral("SERVICE"), QStringLiteral("LastEtikettNumber"),
                                           dir.filePath(QStringLiteral("service.ini")));
    }
    void setCounter(const QString &value)
    {
        CSystem().WriteProfileString(QStringLiteral("SERVICE"), QStringLiteral("LastEtikettNumber"), value,
                                     dir.filePath(QStringLiteral("service.ini")));
    }
    // Takes raw bytes so that a test decides the encoding and can leave a record unfinished.
    // Opening with WriteOnly truncates an earlier file, and the QFile destructor flushes and
    // closes it. A failed ASSERT leaves only this helper, not the calling test.
    void writeContainerFile(const QByteArray &bytes)
    {
        QFile f(dir.filePath(QStringLiteral("ArtikelPrintContainer.dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Uses EXPECT because ASSERT needs a void function. A missing file therefore fails the test,
    // so comparing the result with an empty array also proves that the file exists.
    QByteArray containerFile()
    {
        QFile f(dir.filePath(QStringLiteral("ArtikelPrintContainer.dat")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // One byte of content will do, since the recording engine only notes the path. The default
    // name differs in case from the "Warenetikett.lbl" that printing looks for, which makes the
    // lookup prove that it ignores case.
    void addProject(const QString &name = QStringLiteral("warenetikett.LBL"))
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QStringList defines(const QStringList &journal, int from)
    {
        return journal.mid(from, 13);
    }
    // Builds the 13 journal lines expected for one label, in the order the engine must receive
    // them. Both lists need 13 entries, as they are indexed without a check. Index 8 with the
    // value "2,50", for example, gives defineVariable("VKPreis1", "2,50", 0x08000000).
    static QStringList rowDefines(const QStringList &values, const QStringList &names = {"Barcode", "Artikel-Nr",
        "Warengruppe", "Artikelname", "Zusatz1", "Zusatz2", "Freifeld", "Einheit", "VKPreis1", "VKPreis2", "VKPreis3",
        "EtikettNummer", "LangText"})
    {
        static const char *const types[] = {"0x4000000D", "0x10000000", "0x10000000", "0x10000000", "0x10000000",
                                            "0x10000000", "0x10000000", "0x10000000", "0x08000000", "0x08000000",
                                            "0x08000000", "0x10000000", "0x10000000"};
        QStringList out;
        // The three-argument arg() replaces all markers in one pass, so a value that itself
        // contained "%2" would stay untouched.
        for (int i = 0; i < 13; ++i)
            out << QStringLiteral("defineVariable(%1, %2, %3)")
                       .arg(quoted(names[i]), quoted(values[i]), QString::fromLatin1(types[i]));
        return out;
    }

    // Not owned: valid from SetUp until TearDown hands a null engine to setMainLabel.
    vtr::labels::RecordingEngine *engine = nullptr;
};

TEST_F(ArtikelPrintContainerTest, AddingFromTheListDrawsLabelNumbersAndChecksTheCount)
{
    setCounter(QStringLiteral("41"));
    auto w = windowWithList();
    // With no rows the tools that need one are disabled, while EtikettClear stays enabled even for
    // an empty container.
    EXPECT_FALSE(w->toolEnabled(QStringLiteral("EtikettPrint")));
    EXPECT_FALSE(w->toolEnabled(QStringLiteral("EtikettDesigner")));
    EXPECT_FALSE(w->toolEnabled(QStringLiteral("EtikettDelete")));
    EXPECT_TRUE(w->toolEnabled(QStringLiteral("EtikettClear")));
    // EditAddPrintContainer works on the current row of the list, so article 7 has to be made
    // current before the clicks.
    w->lvwDetail->setCurrentItem(w->lvwDetail->findItems(QStringLiteral("7"), Qt::MatchExactly).value(0));

    // Cancel, blanks and a text that is no number add nothing and draw no number.
    ui.ui().inputAnswers = {std::nullopt, QStringLiteral("  "), QStringLiteral("zwei"), QStringLiteral(" 2,5 ")};
    // One click for each queued answer. All four clicks prompt, but only one message appears, so
    // two of the three rejected inputs end silently. The blanks around " 2,5 " do no harm.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(w->mainToolBar->click(QStringLiteral("popEdit"), QStringLiteral("EditAddPrintContainer")));
    ASSERT_EQ(ui.ui().inputs.size(), 4u);
    EXPECT_EQ(ui.ui().inputs[0].prompt, "Geben Sie die gewünschte Anzahl der zu druckenden Warenetiketten ein.");
    EXPECT_EQ(ui.ui().inputs[0].title, "Etikettendruck...");
    EXPECT_EQ(ui.ui().inputs[0].defaultText, "1");
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text,
              "Der Befehl konnte nicht ausgeführt werden, da Sie eine ungültige Menge eingegeben haben.");
    EXPECT_EQ(ui.ui().messages[0].title, "Systemmeldung...");

    // "2,5" rounds half to even: 2 labels.
    ASSERT_EQ(w->lvwPrintContainer->topLevelItemCount(), 1);
    QStringList row;
    // Column order used throughout these tests: 0 label count, 1 article number, 2 group, 3 name,
    // 4 and 5 Zusatz1 and Zusatz2, 6 Freifeld, 7 unit, 8 to 10 prices, 11 label number, 12
    // LangText.
    for (int c = 0; c < 13; ++c)
        row << w->lvwPrintContainer->topLevelItem(0)->text(c);
    EXPECT_EQ(row, (QStringList{"2", "7", "Obst", "Äpfel", "groß", "rot", "", "1 Stück", "2,50", "0,00", "0,00", "42",
                                "Lang"}));
    // A number is drawn for each row and not for each label: the row stands for 2 labels, yet the
    // counter moves only from 41 to 42.
    EXPECT_EQ(counter(), "42");
    EXPECT_TRUE(w->toolEnabled(QStringLiteral("EtikettPrint")));

    // Every row of the list, one label each, its own number; the first row stays selected.
    ASSERT_TRUE(w->mainToolBar->click(QStringLiteral("popArtikel"), QStringLiteral("EditAddAllPrintContainer")));
    // Article 7 is in the container already and still gets a second row with a new number. Rows
    // for the same article are not merged.
    EXPECT_EQ(rows(w->lvwPrintContainer, 11), (QStringList{"42", "43", "44"}));
    EXPECT_EQ(rows(w->lvwPrintContainer, 0), (QStringList{"2", "1", "1"}));
    EXPECT_EQ(counter(), "44");
    EXPECT_EQ(w->lvwPrintContainer->currentItem(), w->lvwPrintContainer->topLevelItem(0));
}

TEST_F(ArtikelPrintContainerTest, AMissingOrBrokenCounterStartsAtOne)
{
    // A counter that is no number counts as 0, so the first number drawn is 1.
    setCounter(QStringLiteral("kaputt"));
    frmArtikel w;
    // The bool before the last argument decides where the label number comes from: false draws it
    // from the counter, true takes the text given last.
    InsertArtikelToPrintContainer(w, 1, "1", "G", "N", "", "", "", "1 Stück", vtr::Currency::fromUnits(1), {}, {}, {},
                                  false, {});
    EXPECT_EQ(w.lvwPrintContainer->topLevelItem(0)->text(11), "1");
    EXPECT_EQ(counter(), "1");
    // A given label number is taken as it is (1 when not numeric) and the counter stays.
    InsertArtikelToPrintContainer(w, 1, "1", "G", "N", "", "", "", "", {}, {}, {}, {}, true, QStringLiteral("900"));
    InsertArtikelToPrintContainer(w, 1, "1", "G", "N", "", "", "", "", {}, {}, {}, {}, true, QStringLiteral("x"));
    // Given numbers are not checked against the rows present: "x" becomes 1 although the first row
    // already holds 1.
    EXPECT_EQ(rows(w.lvwPrintContainer, 11), (QStringList{"1", "900", "1"}));
    EXPECT_EQ(counter(), "1");
}

namespace {
// Both processes draw this many, so the shared counter has to end at 2 * 150 = 300.
constexpr int DrawsPerPc = 150;
// Environment variable through which the first process hands over its data folder. Its absence
// also tells the helper test to skip itself.
const char *const DrawFolder = "VTR_LABEL_DRAW_FOLDER";
} // namespace

// Runs only as the second PC of the next test: draws label numbers from the
// counter in the data folder it is given and prints them.
TEST_F(ArtikelPrintContainerTest, SecondPcDrawsLabelNumbers)
{
    const QString folder = qEnvironmentVariable(DrawFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "helper of the two-PC label number test";
    // Must come before the window and the first draw, otherwise this process would count in the
    // folder of its own fixture and never meet the other one.
    G().DBPfad = folder;
    frmArtikel w;
    // Sent only once the window stands, so that the other process starts drawing when this one is
    // about to. The flush is needed because stdout is buffered when it goes to a pipe.
    std::printf("READY\n");
    std::fflush(stdout);
    for (int i = 0; i < DrawsPerPc; ++i)
        InsertArtikelToPrintContainer(w, 1, "1", "G", "N", "", "", "", "", {}, {}, {}, {}, false, {});
    // All numbers go on one line behind a marker, which lets the reader tell them from the output
    // of the test framework.
    std::printf("DRAWN:%s\n", qPrintable(rows(w.lvwPrintContainer, 11).join(QLatin1Char(' '))));
    std::fflush(stdout);
}

TEST_F(ArtikelPrintContainerTest, TwoPcsNeverDrawTheSameLabelNumber)
{
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child's own SetUp still runs with its own folder; this entry makes its test body switch
    // to the one used here. The offscreen platform lets it build a window without a display.
    env.insert(QString::fromLatin1(DrawFolder), G().DBPfad);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    other.setProcessEnvironment(env);
    // The second PC is this same test program, limited by the filter to the helper test.
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ArtikelPrintContainerTest.SecondPcDrawsLabelNumbers")});
    QByteArray out;
    // The text is collected and searched as a whole, because "READY" may arrive in pieces.
    // waitForReadyRead returns false on a timeout or when the process has ended, so the loop
    // cannot hang if the child never reports.
    while (!out.contains("READY") && other.waitForReadyRead(60000))
        out += other.readAllStandardOutput();
    ASSERT_TRUE(out.contains("READY")) << out.toStdString();
    frmArtikel w;
    // From here on both processes draw without waiting for each other, so reading and raising the
    // counter has to be one indivisible step between processes.
    for (int i = 0; i < DrawsPerPc; ++i)
        InsertArtikelToPrintContainer(w, 1, "1", "G", "N", "", "", "", "", {}, {}, {}, {}, false, {});
    ASSERT_TRUE(other.waitForFinished(120000));
    out += other.readAllStandardOutput();
    const qsizetype at = out.indexOf("DRAWN:");
    ASSERT_GE(at, 0) << out.toStdString();
    // Skips the 6 characters of "DRAWN:" and keeps the rest of that line only, which cuts off the
    // framework output behind it.
    QStringList numbers = QString::fromLatin1(out.mid(at + 6).split('\n').value(0)).split(QLatin1Char(' '));
    numbers << rows(w.lvwPrintContainer, 11);
    // The list keeps duplicates and the set drops them: one number drawn twice would leave 300
    // entries but only 299 distinct ones.
    QSet<int> distinct;
    for (const QString &n : numbers)
        distinct.insert(n.toInt());
    EXPECT_EQ(numbers.size(), 2 * DrawsPerPc);
    EXPECT_EQ(distinct.size(), 2 * DrawsPerPc); // no number twice
    EXPECT_EQ(counter(), QString::number(2 * DrawsPerPc));
}

TEST_F(ArtikelPrintContainerTest, TheContainerSurvivesClosingAndReopeningTheWindow)
{
    setCounter(QStringLiteral("5"));
    // Unquoted fields, twelve to a row, without LangText. The last row carries the prices "3" and
    // "0" and the label number "kein", which read back as "3,00", "0,00" and "1".
    writeContainerFile(vtr::text::encode(QStringLiteral("3|7|Obst|Äpfel|groß|rot|frei|1 kg|2,50|1,00|0,00|17\r\n"
                                                        "\r\n"
                                                        "1|zu|wenig|Felder\r\n"
                                                        "0|8|Obst|Birnen||||1 Stück|3|0|0|kein\r\n")));
    {
        // Building the window reads the container file, and the inner block destroys the window
        // again before the file is compared.
        frmArtikel w;
        EXPECT_EQ(engine->journal(Op::WithholdDesignerAction),
                  (QStringList{"withholdDesignerAction(524)", "withholdDesignerAction(519)",
                               "withholdDesignerAction(515)", "withholdDesignerAction(726)",
                               "withholdDesignerAction(990)"}));
        // Empty and cut lines hold no row; prices are formatted anew.
        EXPECT_EQ(rows(w.lvwPrintContainer, 3), (QStringList{"Äpfel", "Birnen"}));
        EXPECT_EQ(rows(w.lvwPrintContainer, 8), (QStringList{"2,50", "3,00"}));
        EXPECT_EQ(rows(w.lvwPrintContainer, 11), (QStringList{"17", "1"}));
        // Reading rows draws nothing, and a stored number above the counter does not raise it:
        // despite the 17 it stays at 5, so the row added next gets 6.
        EXPECT_EQ(counter(), "5");
        EXPECT_TRUE(w.toolEnabled(QStringLiteral("EtikettPrint")));
        // The LangText is shown in column 12 but is not among the twelve fields written, so it is
        // lost when the window closes.
        InsertArtikelToPrintContainer(w, 2, "9", "Obst", "Kiwi", "", "", "", "1 Stück", vtr::Currency::fromUnits(1), {},
                                      {}, QStringLiteral("nicht in der Datei"), false, {});
        // Closing the window writes the file.
        w.close();
    }
    // Written again with every field quoted.
    EXPECT_EQ(containerFile(),
              vtr::text::encode(QStringLiteral(
                  "\"3\"|\"7\"|\"Obst\"|\"Äpfel\"|\"groß\"|\"rot\"|\"frei\"|\"1 kg\"|\"2,50\"|\"1,00\"|\"0,00\"|\"17\"\r\n"
                  "\"0\"|\"8\"|\"Obst\"|\"Birnen\"|\"\"|\"\"|\"\"|\"1 Stück\"|\"3,00\"|\"0,00\"|\"0,00\"|\"1\"\r\n"
                  "\"2\"|\"9\"|\"Obst\"|\"Kiwi\"|\"\"|\"\"|\"\"|\"1 Stück\"|\"1,00\"|\"0,00\"|\"0,00\"|\"6\"\r\n")));
    // The byte C4 is "Ä" in that code page, where UTF-8 would need two bytes. The hex escape ends
    // before the "p", as that is no hex digit.
    EXPECT_TRUE(containerFile().contains("\xC4pfel")); // the ANSI code page, no UTF-8

    // An emptied container leaves an empty file.
    {
        frmArtikel w;
        // The row with a count of 0 was kept as well; only printing passes over it.
        EXPECT_EQ(w.lvwPrintContainer->topLevelItemCount(), 3);
        ui.ui().answers = {Answer::Yes};
        ASSERT_TRUE(w.mainToolBar->click(QStringLiteral("popPrintContainer"), QStringLiteral("EtikettClear")));
        w.close();
    }
    EXPECT_EQ(containerFile(), QByteArray());
}

TEST_F(ArtikelPrintContainerTest, TextsWithBarsQuotesAndLineBreaksReadBackAsTheyWere)
{
    setCounter(QStringLiteral("0"));
    // Covers what could break the file format: the separator, quotes single and doubled, and both
    // kinds of line break, each inside a field or as the whole field.
    const QStringList texts = {QStringLiteral("Tee | Kaffee"), QStringLiteral("\"Bio\" \"\"x"),
                               QStringLiteral("zwei\r\nZeilen"), QStringLiteral("|"), QStringLiteral("\""),
                               QStringLiteral("a\nb")};
    QList<QStringList> written;
    {
        frmArtikel w;
        InsertArtikelToPrintContainer(w, 3, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], "1 Stück",
                                      vtr::Currency::fromDouble(1.5), {}, vtr::Currency::fromUnits(2), {}, false, {});
        // A plain row behind the difficult one shows that the reader finds the end of a record
        // that itself contains line breaks.
        InsertArtikelToPrintContainer(w, 1, "8", "Obst", "Birnen", "", "", "", "1 Stück", vtr::Currency::fromUnits(3),
                                      {}, {}, {}, false, {});
        for (int i = 0; i < w.lvwPrintContainer->topLevelItemCount(); ++i) {
            QStringList row;
            // Only the first twelve columns are compared, since the thirteenth is not stored.
            for (int c = 0; c < 12; ++c)
                row << w.lvwPrintContainer->topLevelItem(i)->text(c);
            written << row;
        }
        w.close();
    }
    frmArtikel again;
    ASSERT_EQ(again.lvwPrintContainer->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(again.lvwPrintContainer->topLevelItem(i)->text(c), written[i][c]) << i << "/" << c;
    // Fixed values beside the comparison with the first window, so that a mistake made alike
    // before and after would still show.
    EXPECT_EQ(again.lvwPrintContainer->topLevelItem(0)->text(8), "1,50");
    EXPECT_EQ(again.lvwPrintContainer->topLevelItem(0)->text(11), "1");
    // Two rows drew 1 and 2, and reopening the window drew nothing further.
    EXPECT_EQ(counter(), "2");
}

TEST_F(ArtikelPrintContainerTest, AFileCutInsideAQuotedFieldKeepsTheRowsBefore)
{
    // The last row ends inside an open quote and is dropped whole instead of being shown half
    // filled. The second row is unquoted, so both ways of writing may be mixed within one file.
    writeContainerFile(vtr::text::encode(
        QStringLiteral("\"1\"|\"7\"|\"Obst\"|\"Äpfel\"|\"\"|\"\"|\"\"|\"1 kg\"|\"2,50\"|\"0,00\"|\"0,00\"|\"4\"\r\n"
                       "2|8|Obst|alt geschrieben||||1 Stück|3,00|0,00|0,00|5\r\n"
                       "\"1\"|\"9\"|\"Obst\"|\"Kiwi")));
    frmArtikel w;
    EXPECT_EQ(rows(w.lvwPrintContainer, 3), (QStringList{"Äpfel", "alt geschrieben"}));
    EXPECT_EQ(rows(w.lvwPrintContainer, 11), (QStringList{"4", "5"}));
}

TEST_F(ArtikelPrintContainerTest, RowsFromTheListCarryTheStoredGrossPrices)
{
    // Set before the window is built, so the list shows net prices while the article table keeps
    // the gross ones. The two then differ, and the test can tell which of them a container row
    // carries.
    G().VKPreisNettoAngabe = true;
    auto w = windowWithList();
    // Changes the table behind the open window, whose list still shows the earlier prices until it
    // is read again.
    db.execute(QStringLiteral("UPDATE Artikel SET VKPreis = 11.9, VKPreis2 = 5.95, VKPreis3 = 1.19 WHERE Nummer = '7'"),
               {}, vtr::db::ExecuteMode::FailOnError);
    db.execute(QStringLiteral("UPDATE Artikel SET VKPreis = 2.38 WHERE Nummer = '8'"), {},
               vtr::db::ExecuteMode::FailOnError);
    // A click on the node reads the list again.
    QTreeWidgetItem *all = w->tvwGruppe->topLevelItem(0);
    const QPoint p = w->tvwGruppe->visualItemRect(all).center();
    QTest::mousePress(w->tvwGruppe->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(w->tvwGruppe->viewport(), Qt::LeftButton, {}, p);
    // Looked up only after the list has been read again, since a new reading may replace its
    // items.
    QTreeWidgetItem *seven = w->lvwDetail->findItems(QStringLiteral("7"), Qt::MatchExactly).value(0);
    ASSERT_NE(seven, nullptr);
    // The stored 11.90 divided by 1.19 gives 10.00, so copying the text of the list would put the
    // wrong price on the label.
    EXPECT_EQ(seven->text(8), "10,00"); // the list shows the net price

    w->lvwDetail->setCurrentItem(seven);
    ui.ui().inputAnswers = {QStringLiteral("1")};
    ASSERT_TRUE(w->mainToolBar->click(QStringLiteral("popEdit"), QStringLiteral("EditAddPrintContainer")));
    ASSERT_TRUE(w->mainToolBar->click(QStringLiteral("popArtikel"), QStringLiteral("EditAddAllPrintContainer")));
    // One row comes from the single add and two from adding the whole list, so both ways are
    // checked for article 7.
    ASSERT_EQ(w->lvwPrintContainer->topLevelItemCount(), 3);
    QStringList prices;
    for (int i = 0; i < 3; ++i)
        prices << QStringList{rows(w->lvwPrintContainer, 1)[i], w->lvwPrintContainer->topLevelItem(i)->text(8),
                              w->lvwPrintContainer->topLevelItem(i)->text(9),
                              w->lvwPrintContainer->topLevelItem(i)->text(10)}
                      .join(QLatin1Char(' '));
    EXPECT_EQ(prices, (QStringList{"7 11,90 5,95 1,19", "7 11,90 5,95 1,19", "8 2,38 0,00 0,00"}));
}

TEST_F(ArtikelPrintContainerTest, PrintingDefinesEachLabelAndCountsRowsInTheProgress)
{
    addProject();
    frmArtikel w;
    // A count of 0 prints nothing, but the row still counts in the progress: the first label
    // printed is reported as row 2 of 3.
    InsertArtikelToPrintContainer(w, 0, "5", "G", "Null", "", "", "", "", {}, {}, {}, {}, true, "1");
    InsertArtikelToPrintContainer(w, 2, "7", "Obst", "Äpfel", "groß", "rot", "frei", "1 kg",
                                  vtr::Currency::fromDouble(2.5), {}, {}, QStringLiteral("Lang"), true, "17");
    InsertArtikelToPrintContainer(w, 1, "8", "Obst", "Birnen", "", "", "", "1 Stück", vtr::Currency::fromUnits(3), {},
                                  {}, {}, true, "18");
    // Drops the calls recorded while the window was built, so the journal compared below starts
    // with the print job.
    engine->clear();
    ui.ui().answers = {Answer::No};
    ASSERT_TRUE(w.mainToolBar->click(QStringLiteral("popPrintContainer"), QStringLiteral("EtikettPrint")));

    // The first value is the barcode, which here equals the article number that follows it.
    const QStringList apfel = rowDefines({"7", "7", "Obst", "Äpfel", "groß", "rot", "frei", "1 kg", "2,50", "0,00",
                                          "0,00", "17", "Lang"});
    const QStringList birne =
        rowDefines({"8", "8", "Obst", "Birnen", "", "", "", "1 Stück", "3,00", "0,00", "0,00", "18", ""});
    // Asks for "Warenetikett.lbl" and gets the name as it is on disk. The journal must show that
    // found path, not the one asked for.
    const QString project = vtr::labels::findProjectFile(G().DBPfad, QStringLiteral("Warenetikett.lbl"));
    ASSERT_TRUE(project.endsWith("warenetikett.LBL"));
    QStringList expected{"beginDefinitions()"};
    expected << apfel; // the first label only
    expected << QStringLiteral("printStart(1, %1, 256, 2, \"\")").arg(quoted(project))
             << "printOptions(\"Wählen Sie eine Ausgabe für den Druck aus.\")";
    const QString row2 = "printProgress(\"Datensatz 2 von 3 wird gedruckt. Bitte haben Sie einen Moment Geduld.\", 67)";
    // The definitions are sent anew for every single label, so the row with a count of 2 sends
    // them twice. The progress counts rows, not labels, and repeats 2 of 3, which is 66.7 and
    // rounds to 67 percent.
    expected << apfel << row2 << "printOne()" << apfel << row2 << "printOne()";
    expected << birne
             << "printProgress(\"Datensatz 3 von 3 wird gedruckt. Bitte haben Sie einen Moment Geduld.\", 100)"
             << "printOne()"
             << "printEnd(0)";
    EXPECT_EQ(engine->journal(), expected);
    // The parent window is not part of the journal text, so it is checked on the recorded calls
    // themselves.
    for (const auto &call : engine->calls) {
        if (call.op == Op::PrintStart || call.op == Op::PrintOptions) {
            EXPECT_EQ(call.parent, &w);
        }
    }

    // No keeps the rows; Yes empties the container.
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text, "Möchten Sie den Warenetikett Druckcontainer jetzt leeren?");
    EXPECT_EQ(ui.ui().messages[0].title, "Druckcontainer...");
    EXPECT_EQ(w.lvwPrintContainer->topLevelItemCount(), 3);
    ui.ui().answers = {Answer::Yes};
    ASSERT_TRUE(w.mainToolBar->click(QStringLiteral("popPrintContainer"), QStringLiteral("EtikettPrint")));
    EXPECT_EQ(w.lvwPrintContainer->topLevelItemCount(), 0);
    EXPECT_FALSE(w.toolEnabled(QStringLiteral("EtikettPrint")));
}

// With four price decimals and RoundDecimal a label prints its prices as
// amounts, with two decimals.
TEST_F(ArtikelPrintContainerTest, FourPriceDecimalsPrintTheLabelPricesWithTwo)
{
    G().DecimalStellen = 4;
    G().VKPreisFormat = QStringLiteral("###0.0000");
    G().RoundDecimal = true;
    addProject();
    frmArtikel w;
    InsertArtikelToPrintContainer(w, 1, "9", "Wein", "Rotwein", "", "", "", "0,75 l", vtr::Currency::fromDouble(34.9),
                                  vtr::Currency::fromDouble(31.4125), {}, {}, true, "19");
    // Two decimals already in the list, although the price format set above has four.
    EXPECT_EQ(w.lvwPrintContainer->topLevelItem(0)->text(8), "34,90");
    engine->clear();
    ui.ui().answers = {Answer::No};
    ASSERT_TRUE(w.mainToolBar->click(QStringLiteral("popPrintContainer"), QStringLiteral("EtikettPrint")));
    // The second price, 31.4125, comes out as "31,41", and the price left out becomes "0,00".
    const QStringList wein =
        rowDefines({"9", "9", "Wein", "Rotwein", "", "", "", "0,75 l", "34,90", "31,41", "0,00", "19", ""});
    // Only the presence of each line is checked; the order of the calls is covered by the printing
    // test before.
    for (const QString &define : wein)
        EXPECT_TRUE(engine->journal().contains(define)) << define.toStdString();
}

TEST_F(ArtikelPrintContainerTest, SwitchedNamesOnlyInTheFirstDefinitionsAndTheDesigner)
{
    addProject(QStringLiteral("Warenetikett.lbl"));
    G().PrintSpecialBon = true;
    G().Torvik = true;
    frmArtikel w;
    InsertArtikelToPrintContainer(w, 1, "7", "Obst", "Äpfel", "S", "Mai", "", "", vtr::Currency::fromUnits(2), {}, {},
                                  {}, true, "1");
    InsertArtikelToPrintContainer(w, 1, "8", "Obst", "Birnen", "M", "Juni", "", "", vtr::Currency::fromUnits(3), {}, {},
                                  {}, true, "2");
    // Three names differ from the usual ones: Zusatz1 becomes "Größe", Zusatz2 "Liefertermin" and
    // VKPreis1 "Gebotspreis". The values keep their places.
    const QStringList switched{"Barcode", "Artikel-Nr", "Warengruppe", "Artikelname", "Größe", "Liefertermin",
                               "Freifeld", "Einheit", "Gebotspreis", "VKPreis2", "VKPreis3", "EtikettNummer", "LangText"};
    const QStringList apfel{"7", "7", "Obst", "Äpfel", "S", "Mai", "", "", "2,00", "0,00", "0,00", "1", ""};
    const QStringList birne{"8", "8", "Obst", "Birnen", "M", "Juni", "", "", "3,00", "0,00", "0,00", "2", ""};

    engine->clear();
    // No keeps both rows, which the designer part below still needs.
    ui.ui().answers = {Answer::No};
    ASSERT_TRUE(w.mainToolBar->click(QStringLiteral("popPrintContainer"), QStringLiteral("EtikettPrint")));
    const QStringList print = engine->journal();
    // Entry 0 is beginDefinitions and 1 to 13 are the first definitions. After printStart and
    // printOptions the first label begins at 16; its 13 definitions, progress and printOne put the
    // second one at 31.
    EXPECT_EQ(print.mid(1, 13), rowDefines(apfel, switched));
    EXPECT_EQ(print.mid(16, 13), rowDefines(apfel));
    EXPECT_EQ(print.mid(31, 13), rowDefines(birne));

    // The designer gets every label's definitions (the last row's values stand)
    // and the project of the data folder.
    engine->clear();
    ASSERT_TRUE(w.mainToolBar->click(QStringLiteral("popPrintContainer"), QStringLiteral("EtikettDesigner")));
    QStringList expected{"beginDefinitions()"};
    expected << rowDefines(apfel, switched) << rowDefines(birne, switched)
             << QStringLiteral("design(\"Design\", 1, %1)").arg(quoted(G().DBPfad + "Warenetikett.lbl"));
    EXPECT_EQ(engine->journal(), expected);
    EXPECT_EQ(engine->calls.back().parent, &w);
}

TEST_F(ArtikelPrintContainerTest, PrintingStopsWithAMessageOrWhenTheOptionsAreCancelled)
{
    frmArtikel w;
    engine->clear();
    // Empty container: the menu tool is disabled, the operation itself tells why.
    EXPECT_FALSE(w.mainToolBar->click(QStringLiteral("popPrintContainer"), QStringLiteral("EtikettPrint")));
    // Called directly because the disabled tool cannot reach it. The function has to check for an
    // empty container itself.
    PrintEtiketten(w);
    InsertArtikelToPrintContainer(w, 1, "7", "Obst", "Äpfel", "", "", "", "", {}, {}, {}, {}, true, "1");
    // No project in the data folder.
    PrintEtiketten(w);
    // Both checks, for rows and for the project file, come before the first call to the engine, so
    // a refused job leaves nothing begun.
    EXPECT_TRUE(engine->calls.empty());
    ASSERT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_EQ(ui.ui().messages[0].text, "Sie müssen mindestens ein Eintrag in Ihrem Druckauftrag haben, damit der "
                                        "Druckvorgang gestartet werden kann.");
    EXPECT_EQ(ui.ui().messages[1].text, "Die Druckvorlage für das Warenetikett konnte nicht gefunden werden. Bitte "
                                        "starten Sie den Designer (Etikettvorlage bearbeiten) um diese zu erstellen.");
    EXPECT_EQ(ui.ui().messages[1].title, "Systemmeldung...");

    // The engine refuses the definitions.
    addProject();
    // Throws at the first variable. Printing and designing both have to catch the error and turn
    // it into a message, as an exception escaping here would fail the test.
    engine->onCall = [](const vtr::labels::RecordingEngine::Call &c) {
        if (c.op == Op::DefineVariable)
            throw vtr::AppError(5, QStringLiteral("Label"), QStringLiteral("kaputt"));
    };
    PrintEtiketten(w);
    OpenEtikettDesigner(w);
    EXPECT_EQ(engine->journal(Op::PrintStart).size(), 0);
    EXPECT_EQ(engine->journal(Op::Design).size(), 0);
    ASSERT_EQ(ui.ui().messages.size(), 4u);
    // Message 2 comes from printing and message 3 from the designer; both use the same text.
    for (int i : {2, 3})
        EXPECT_EQ(ui.ui().messages[i].text, "Das System konnte die für den Druck nötigen Variablen nicht erstellen.");

    // Cancelled output options end the job before any label and ask nothing.
    engine->onCall = {};
    engine->clear();
    // A result other than 0 stands for cancelled options. The job then also leaves out printEnd
    // and the question about emptying the container, so the message count stays at 4.
    engine->optionsResults = {1};
    PrintEtiketten(w);
    EXPECT_TRUE(engine->journal(Op::PrintOne).isEmpty());
    EXPECT_TRUE(engine->journal(Op::PrintEnd).isEmpty());
    EXPECT_EQ(ui.ui().messages.size(), 4u);
}

TEST_F(ArtikelPrintContainerTest, DeletingARowAsksFirstAndTheToolsFollowTheRows)
{
    frmArtikel w;
    // The same text serves as article number and as label number, so column 1 is enough to tell
    // the rows apart.
    for (const char *n : {"1", "2"})
        InsertArtikelToPrintContainer(w, 1, n, "G", "N", "", "", "", "", {}, {}, {}, {}, true, n);
    w.lvwPrintContainer->setCurrentItem(w.lvwPrintContainer->topLevelItem(1));
    // Answers are used up in order: the first click is refused and leaves both rows, the second
    // one deletes.
    ui.ui().answers = {Answer::No, Answer::Yes};
    ASSERT_TRUE(w.mainToolBar->click(QStringLiteral("popPrintContainer"), QStringLiteral("EtikettDelete")));
    EXPECT_EQ(rows(w.lvwPrintContainer, 1), (QStringList{"1", "2"}));
    ASSERT_TRUE(w.mainToolBar->click(QStringLiteral("popPrintContainer"), QStringLiteral("EtikettDelete")));
    EXPECT_EQ(rows(w.lvwPrintContainer, 1), (QStringList{"1"}));
    ASSERT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_EQ(ui.ui().messages[0].text, "Möchten Sie das ausgwählte Etikett wirklich aus den Druckcontainer entfernen?");
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Question);
    EXPECT_EQ(ui.ui().messages[0].buttons, vtr::ui::Buttons::YesNo);

    // No row is selected here again, so the remaining row must have become current after the
    // deletion for this click to remove it.
    ui.ui().answers = {Answer::Yes};
    ASSERT_TRUE(w.mainToolBar->click(QStringLiteral("popPrintContainer"), QStringLiteral("EtikettDelete")));
    EXPECT_EQ(w.lvwPrintContainer->topLevelItemCount(), 0);
    // Deleting the last row disables the same tools as a container that was empty from the start.
    for (const char *k : {"EtikettDesigner", "EtikettPrint", "EtikettDelete"})
        EXPECT_FALSE(w.toolEnabled(QString::fromLatin1(k))) << k;
    EXPECT_TRUE(w.toolEnabled(QStringLiteral("EtikettClear")));
}
