/*
 * Runs whole label jobs through the engine without a printer or a user. A job goes through
 * printStart, printOptions, then defineVariable and printOne for each label, and printEnd, which
 * hands the finished document to the print sink. The fixture installs a recording sink, so the
 * tests can read pages back, and scripted handlers operate the dialogs when the engine opens them.
 * Further tests cover cancelled, abandoned and refused jobs, the preview, and the designer as the
 * engine opens it.
 */
#include "platform/base/AppError.h"
#include "platform/labels/Designer.h"
#include "platform/labels/Engine.h"
#include "platform/labels/PrintOptionsDialog.h"
#include "platform/labels/ProgressBox.h"
#include "platform/labels/ProjectLookup.h"
#include "platform/print/PrintSink.h"
#include "platform/print/Printers.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vtr::labels;
using vtr::print::RecordingSink;
using vtr::print::TextOp;

namespace {

// Every test prints into a recorder, with two printers installed.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The raw pointer is taken before ownership moves to the print module. It stays usable
        // only while this sink is installed.
        auto sink = std::make_unique<RecordingSink>();
        recorder = sink.get();
        vtr::print::setPrintSink(std::move(sink));
        vtr::print::setPrinters(std::make_unique<vtr::print::FixedPrinterCatalog>(
            QStringList{"Etikettendrucker", "Laser", "PDF"}, "Etikettendrucker"));
        path = dir.filePath("Warenetikett.lbl");
        Project p; // A4, 3 x 8 labels of 70 x 37 mm
        // The text sits 2 mm in from the label's corner; slotTexts relies on that offset to work
        // out the slot.
        LabelObject t;
        t.kind = ObjectKind::Text;
        t.box = QRectF(2, 2, 60, 6);
        t.textTemplate = "{Artikelname}";
        p.objects.push_back(t);
        ProjectFormat::write(path, p);
    }
    void TearDown() override
    {
        // Sink and printer list are set through free functions and outlive the fixture, so they
        // are reset here to keep one test from affecting the next.
        vtr::print::setPrintSink(nullptr);
        vtr::print::setPrinters(nullptr);
    }

    // Answers the options dialog: printer, first position, preview; or cancel.
    void answerOptions(const QString &printer, int first, bool preview = false)
    {
        // The handler is only registered here and runs later, inside printOptions, so it copies
        // its arguments. The cast relies on this dialog name belonging to PrintOptionsDialog.
        modal.on("dlgEtikettAusgabe", [=](QDialog &d) {
            auto &o = static_cast<PrintOptionsDialog &>(d);
            o.cboPrinter->setCurrentText(printer);
            o.spnFirstPosition->setValue(first);
            o.chkPreview->setChecked(preview);
            QTest::mouseClick(o.cmdOK, Qt::LeftButton);
        });
    }
    void cancelOptions()
    {
        modal.on("dlgEtikettAusgabe", [](QDialog &d) {
            QTest::mouseClick(d.findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
        });
    }

    void printLabels(int count)
    {
        // printOne takes the variables as they stand, so each label needs its contents defined
        // first. The percentage is a whole number: label 1 of 21 reports 100 / 21 = 4.
        for (int i = 1; i <= count; ++i) {
            engine.defineVariable("Artikelname", QStringLiteral("Artikel %1").arg(i), VariableType::Text);
            engine.printProgress(QStringLiteral("Datensatz %1 von %2").arg(i).arg(count), i * 100 / count);
            engine.printOne();
        }
    }

    // The texts of a page by their slot (column, row) on the 3 x 8 sheet.
    static QStringList slotTexts(const vtr::print::Page &page)
    {
        QStringList out;
        for (const auto &op : page.ops)
            if (const auto *t = std::get_if<TextOp>(&op)) {
                // Undoes the layout: subtract the 2 mm offset, then divide by the label size. A
                // text at 72,39 mm gives column 70 / 70 = 1 and row 37 / 37 = 1, so slot 1 * 3 + 1
                // + 1 = 5. Rounding absorbs small deviations in the position.
                const int col = qRound((t->box.x() / TwipsPerMm - 2) / 70);
                const int row = qRound((t->box.y() / TwipsPerMm - 2) / 37);
                out << QStringLiteral("%1@%2").arg(t->text).arg(row * 3 + col + 1);
            }
        return out;
    }

    QTemporaryDir dir;
    QString path;
    Engine engine;
    RecordingSink *recorder = nullptr;
    vtr::ui::ModalScriptGuard modal;
};

} // namespace

TEST_F(EngineTest, TwentyFiveLabelsFillOneSheetAndStartASecondInRowOrder)
{
    answerOptions("Laser", 1);
    engine.printStart(1, path, 256, 2, nullptr, "");
    // 0 means the options were accepted, 1 that the user cancelled. The check is an ASSERT because
    // without a job the printOne calls that follow would throw.
    ASSERT_EQ(engine.printOptions(nullptr, "Wählen Sie eine Ausgabe für den Druck aus."), 0);
    printLabels(25);
    EXPECT_TRUE(recorder->jobs.empty()); // nothing goes out before the end
    ASSERT_NE(engine.progressBox(), nullptr);
    EXPECT_EQ(engine.progressBox()->text(), "Datensatz 25 von 25");
    EXPECT_EQ(engine.progressBox()->percent(), 100);
    // printEnd sends the document and closes both the job and its progress box, so the box's text
    // has to be checked before this call.
    engine.printEnd(0);

    ASSERT_EQ(recorder->jobs.size(), 1u);
    const auto &job = recorder->jobs[0];
    EXPECT_EQ(job.printer, "Laser");
    EXPECT_EQ(job.document.name, "Warenetikett");
    ASSERT_EQ(job.document.pageCount(), 2);
    const QStringList first = slotTexts(job.document.pages[0]);
    // 25 labels on sheets of 3 x 8 = 24 leave one for the second page.
    ASSERT_EQ(first.size(), 24);
    EXPECT_EQ(first[0], "Artikel 1@1");
    EXPECT_EQ(first[1], "Artikel 2@2");
    EXPECT_EQ(first[3], "Artikel 4@4"); // second row, first column
    EXPECT_EQ(first[23], "Artikel 24@24");
    EXPECT_EQ(slotTexts(job.document.pages[1]), QStringList{"Artikel 25@1"});
    EXPECT_FALSE(engine.hasJob());
    EXPECT_EQ(engine.progressBox(), nullptr);

    engine.printEnd(0); // without a job: nothing
    EXPECT_EQ(recorder->jobs.size(), 1u);
}

TEST_F(EngineTest, FirstPositionStartsOnAPartlyUsedSheetAndThePrinterIsRemembered)
{
    answerOptions("Laser", 5);
    engine.printStart(1, path, 256, 2, nullptr, "");
    ASSERT_EQ(engine.printOptions(nullptr, "x"), 0);
    printLabels(21); // slots 5..24, then one on the next sheet
    engine.printEnd(0);
    ASSERT_EQ(recorder->jobs.size(), 1u);
    const auto &doc = recorder->jobs[0].document;
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList first = slotTexts(doc.pages[0]);
    // Starting at slot 5 leaves 24 - 5 + 1 = 20 places on the first sheet, so the last of the 21
    // labels moves to slot 1 of the next.
    ASSERT_EQ(first.size(), 20);
    EXPECT_EQ(first.front(), "Artikel 1@5");
    EXPECT_EQ(first.back(), "Artikel 20@24");
    EXPECT_EQ(slotTexts(doc.pages[1]), QStringList{"Artikel 21@1"});

    // The next job's dialog offers the printer used last and starts at slot 1.
    QString offered;
    int offeredFirst = 0;
    // This replaces the handler set by answerOptions. Capturing by reference works because it runs
    // inside printOptions below, while these variables still exist.
    modal.on("dlgEtikettAusgabe", [&](QDialog &d) {
        auto &o = static_cast<PrintOptionsDialog &>(d);
        offered = o.cboPrinter->currentText();
        offeredFirst = o.spnFirstPosition->value();
        EXPECT_EQ(o.spnFirstPosition->maximum(), 24);
        QTest::mouseClick(o.cmdOK, Qt::LeftButton);
    });
    engine.printStart(1, path, 256, 2, nullptr, "");
    engine.printOptions(nullptr, "x");
    EXPECT_EQ(offered, "Laser");
    EXPECT_EQ(offeredFirst, 1);
}

TEST_F(EngineTest, CancelledOptionsDropTheJobAndTheNextStartWorks)
{
    cancelOptions();
    engine.printStart(1, path, 256, 2, nullptr, "");
    EXPECT_EQ(engine.printOptions(nullptr, "x"), 1);
    EXPECT_FALSE(engine.hasJob());
    // Cancelling has already dropped the job. printEnd accepts that silently, while printOne
    // reports an error, since a label would otherwise be lost unnoticed.
    engine.printEnd(0);
    EXPECT_TRUE(recorder->jobs.empty());
    EXPECT_THROW(engine.printOne(), vtr::AppError);

    // A job left open by a failure is dropped by the next start.
    answerOptions("PDF", 1);
    engine.printStart(1, path, 256, 2, nullptr, "");
    engine.printOptions(nullptr, "x");
    printLabels(2);
    // No printEnd came before this start, so the two labels above are discarded. The handler stays
    // registered and answers the second options dialog as well. One recorded job with a single
    // label shows that nothing was carried over.
    engine.printStart(1, path, 256, 2, nullptr, "");
    engine.printOptions(nullptr, "x");
    printLabels(1);
    engine.printEnd(0);
    ASSERT_EQ(recorder->jobs.size(), 1u);
    EXPECT_EQ(recorder->jobs[0].printer, "PDF");
    EXPECT_EQ(slotTexts(recorder->jobs[0].document.pages[0]), QStringList{"Artikel 1@1"});
}

TEST_F(EngineTest, PrintStartRefusesMissingAndMalformedProjectsAndFindsOtherSpellings)
{
    // Turns the outcome of printStart into a number that can be compared: the number of the
    // AppError thrown, or 0 for success.
    auto numberOf = [&](const QString &file) {
        try {
            engine.printStart(1, file, 256, 2, nullptr, "");
        } catch (const vtr::AppError &e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(numberOf(dir.filePath("Adressetikett.lbl")), 53);
    // The text breaks off before its closing brace, so the file exists but cannot be parsed. It
    // must give a different number from a missing file.
    ASSERT_TRUE(vtr::test::writeFileBytes(dir.filePath("Kaputt.lbl"), "{\"format\": 1"));
    EXPECT_EQ(numberOf(dir.filePath("Kaputt.lbl")), 321);
    EXPECT_FALSE(engine.hasJob());
    // The file is stored as Warenetikett.lbl. The lookup ignores letter case, so this succeeds
    // even where the file system tells the two spellings apart.
    EXPECT_EQ(numberOf(dir.filePath("WARENETIKETT.LBL")), 0);
    EXPECT_TRUE(engine.hasJob());
}

TEST_F(EngineTest, PreviewShowsTheJobAndPrintsOnlyWhenAsked)
{
    int previews = 0;
    // The preview opens inside printEnd. One handler serves both rounds and uses the counter to
    // close the first preview and print from the second.
    modal.on("dlgEtikettVorschau", [&](QDialog &d) {
        ++previews;
        QTest::mouseClick(d.findChild<QPushButton *>(previews == 1 ? "cmdClose" : "cmdPrint"), Qt::LeftButton);
    });
    for (int round = 0; round < 2; ++round) {
        answerOptions("Laser", 1, true);
        engine.printStart(1, path, 256, 2, nullptr, "");
        engine.printOptions(nullptr, "x");
        printLabels(3);
        engine.printEnd(0);
    }
    EXPECT_EQ(previews, 2);
    ASSERT_EQ(recorder->jobs.size(), 1u); // only the second preview was printed
    EXPECT_EQ(recorder->jobs[0].printer, "Laser");
}

TEST_F(EngineTest, DesignerSavesOverTheFileFoundUnderAnotherSpelling)
{
    // Removes the fixture's project so that the list of *.lbl files checked below can hold only
    // the card.
    QFile::remove(path);
    const QString card = dir.filePath("KundenKarte.lbl");
    Project old;
    // Two columns instead of the default three mark this project, so the designer can be seen to
    // have opened it rather than a new one.
    old.media.columns = 2;
    ProjectFormat::write(card, old);

    engine.beginDefinitions();
    engine.defineVariable("Barcode", "10025", VariableType::Barcode);
    engine.defineVariable("Kunden-Nr", "10025", VariableType::Text);
    modal.on("dlgEtikettDesigner", [](QDialog &d) {
        auto &dlg = static_cast<DesignerDialog &>(d);
        EXPECT_EQ(dlg.windowTitle(), "Design");
        EXPECT_EQ(dlg.model().project().media.columns, 2); // the file found was opened
        QTest::mouseClick(dlg.cmdAddText, Qt::LeftButton);
        QTest::mouseClick(dlg.cmdSave, Qt::LeftButton);
    });
    // The name asked for differs from the stored one only in the letter k. Saving must go to the
    // file that was found; a second file under the new spelling would show up in the list.
    engine.design(nullptr, "Design", 1, dir.filePath("Kundenkarte.lbl"));
    EXPECT_EQ(QDir(dir.path()).entryList({"*.lbl"}, QDir::Files), QStringList{"KundenKarte.lbl"});
    const Project saved = ProjectFormat::read(card);
    EXPECT_EQ(saved.media.columns, 2);
    ASSERT_EQ(saved.objects.size(), 1u);
    EXPECT_EQ(saved.objects[0].textTemplate, "Text");

    // A missing project is created under the given name, from the default.
    modal.on("dlgEtikettDesigner", [](QDialog &d) {
        QTest::mouseClick(d.findChild<QPushButton *>("cmdSave"), Qt::LeftButton);
    });
    engine.design(nullptr, "Design", 1, dir.filePath("Adressetikett.lbl"));
    const Project created = ProjectFormat::read(dir.filePath("Adressetikett.lbl"));
    // Nothing was edited before saving, so the file holds the default project: three columns, a
    // text with the customer number and a barcode.
    EXPECT_EQ(created.media.columns, 3);
    ASSERT_EQ(created.objects.size(), 2u);
    EXPECT_EQ(created.objects[0].textTemplate, "{Kunden-Nr}");
    EXPECT_EQ(created.objects[1].variable, "Barcode");
}

TEST_F(EngineTest, WithheldDesignerActionsAreKeptAndVariablesReplaceAndClear)
{
    // The numbers are kept in the order given, not sorted.
    for (int n : {524, 519, 515, 726, 990})
        engine.withholdDesignerAction(n);
    EXPECT_EQ(engine.withheldActions(), (std::vector<int>{524, 519, 515, 726, 990}));
    engine.defineVariable("A", "1", VariableType::Text);
    // Defining a name again overwrites its contents, which is what lets printLabels reuse one
    // variable for every label.
    engine.defineVariable("A", "2", VariableType::Numeric);
    EXPECT_EQ(engine.variables().contents("A"), "2");
    engine.beginDefinitions();
    EXPECT_TRUE(engine.variables().isEmpty());
    EXPECT_THROW(engine.design(nullptr, "Design", 2, path), vtr::AppError); // only kind 1 exists
}

TEST_F(EngineTest, APrinterThatRefusesTheJobEndsItWithItsError)
{
    // Stands in for a printer that fails: print throws, and the error has to travel out through
    // printEnd to the caller.
    struct RefusingSink : vtr::print::PrintSink {
        void print(const vtr::print::Document &, const QString &printer, const vtr::print::ProgressFn &) override
        {
            throw vtr::AppError(vtr::print::ErrPrinter, "PrintSurface", "Der Drucker \"" + printer + "\" ist nicht installiert.");
        }
    };
    // Takes the place of the recording sink, so recorder must not be used in the rest of this
    // test.
    vtr::print::setPrintSink(std::make_unique<RefusingSink>());
    answerOptions("Laser", 1);
    engine.printStart(1, path, 256, 2, nullptr, "");
    engine.printOptions(nullptr, "x");
    printLabels(1);
    try {
        engine.printEnd(0);
        ADD_FAILURE() << "no error";
    } catch (const vtr::AppError &e) {
        EXPECT_EQ(e.number(), 482);
    }
    // The job and its progress box must be gone although printing threw; otherwise a failed job
    // would stay open and its box on the screen.
    EXPECT_FALSE(engine.hasJob());
    EXPECT_EQ(engine.progressBox(), nullptr);
}
