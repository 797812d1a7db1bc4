// Address labels and customer cards against the recording label engine.
#include "KundenFixture.h"
#include "app/contacts/KundenLabels.h"
#include "app/kit/MainLabel.h"
#include "platform/labels/RecordingEngine.h"

using namespace contactstest;
using Op = vtr::labels::RecordingEngine::Op;

// Prints and designs labels through a Host while a recording engine stands in for the main label.
// A test places the template file, loads the customer list, calls the print or design function and
// then reads the recorded calls. Message texts and recorded calls are checked together, since a
// refused print must leave the engine untouched.
class KundenLabelsTest : public KundenFixture {
protected:
    void SetUp() override
    {
        KundenFixture::SetUp();
        auto recording = std::make_unique<vtr::labels::RecordingEngine>();
        // The plain pointer is taken before the move, because ownership then passes to the main
        // label. It may be used only until TearDown sets the main label to null.
        engine = recording.get();
        setMainLabel(std::move(recording));
        kunde = addKunde(QStringLiteral("Adler"), QStringLiteral("10025"));
    }
    void TearDown() override
    {
        setMainLabel(nullptr);
        KundenFixture::TearDown();
    }
    // The three bytes are no real template. Here it matters only that a file of that name lies in
    // the folder.
    void project(const char *name) { ASSERT_TRUE(vtr::test::writeFileBytes(dir.filePath(QString::fromLatin1(name)), "lbl")); }

    vtr::labels::RecordingEngine *engine = nullptr;
    int kunde = 0;
};

TEST_F(KundenLabelsTest, APrintCallsTheEngineInItsOrderWithTheCustomersVariables)
{
    project("Adressetikett.lbl");
    Host h;
    // The print works on the customers in the list, so the list has to be loaded first.
    h.ops.LoadKunden();
    kunden::PrintKundenEtikett(h, true);
    EXPECT_TRUE(messageTexts().isEmpty());
    const QStringList journal = engine->journal();
    // 38 calls: the start of the definitions, 16 variables, print start and options, the 16
    // variables again for the record, then progress, print and end.
    ASSERT_EQ(journal.size(), 1 + 16 + 2 + 16 + 3);
    EXPECT_EQ(journal[0], QStringLiteral("beginDefinitions()"));
    EXPECT_EQ(journal[1], QStringLiteral("defineVariable(\"Barcode\", \"10025\", 0x4000000D)"));
    EXPECT_EQ(journal[2], QStringLiteral("defineVariable(\"Kunden-Nr\", \"10025\", 0x10000000)"));
    EXPECT_EQ(journal[14], QStringLiteral("defineVariable(\"Freifeld\", \"\", 0x10000000)"))
        << "a Null FreiFeld prints empty";
    EXPECT_EQ(journal[15], QStringLiteral("defineVariable(\"Preisgruppe\", \"0\", 0x08000000)"));
    EXPECT_EQ(journal[16], QStringLiteral("defineVariable(\"Rabatt\", \"0\", 0x08000000)"));
    // calls and journal run in parallel. Index 0 begins the definitions and 1 to 16 are the
    // variables, so 17 is the print start and 18 the options.
    const auto &start = engine->calls[17];
    EXPECT_EQ(start.op, Op::PrintStart);
    EXPECT_EQ(start.args, (QVariantList{1, dir.filePath(QStringLiteral("Adressetikett.lbl")), 256, 2, QString()}));
    EXPECT_EQ(start.parent, &h);
    EXPECT_EQ(engine->calls[18].op, Op::PrintOptions);
    // With a single customer the second round of variables, 19 to 34, must equal the first. The
    // first round is made before the options, the second for the record that is printed.
    EXPECT_EQ(journal.mid(19, 16), journal.mid(1, 16));
    // The progress is in percent: record 1 of 1 gives 100.
    EXPECT_EQ(engine->calls[35].args,
              (QVariantList{QStringLiteral("Datensatz 1 von 1 wird gedruckt. Bitte haben Sie einen Moment Geduld."), 100}));
    EXPECT_EQ(engine->calls[36].op, Op::PrintOne);
    EXPECT_EQ(engine->calls[37].op, Op::PrintEnd);
    EXPECT_EQ(engine->calls[37].args, (QVariantList{0}));
}

TEST_F(KundenLabelsTest, CancelledOptionsMissingProjectsAndTheCardFoundWithoutLetterCase)
{
    project("Adressetikett.lbl");
    Host h;
    h.ops.LoadKunden();
    // The result 1 stands for a cancelled options dialog. The print then stops at once, without
    // even a call to end it.
    engine->optionsResults = {1};
    kunden::PrintKundenEtikett(h, true);
    EXPECT_EQ(engine->calls.back().op, Op::PrintOptions) << "nothing after a cancelled options dialog";
    EXPECT_TRUE(messageTexts().isEmpty());

    // Drops the calls of the cancelled print, so that the empty list checked below belongs to the
    // card print alone.
    engine->clear();
    kunden::PrintKundenEtikett(h, false);
    EXPECT_EQ(messageTexts(), (QStringList{"Die Druckvorlage für die Kundenkarte konnte nicht gefunden werden. Bitte "
                                           "starten Sie den Designer (Kundenkarte bearbeiten) um diese zu erstellen."}));
    EXPECT_TRUE(engine->calls.empty());

    // Designing needs no existing file, unlike printing: the engine is handed the path at which
    // the card template is to be.
    kunden::DesignKundenEtikett(h, false);
    ASSERT_EQ(engine->calls.back().op, Op::Design);
    EXPECT_EQ(engine->calls.back().args,
              (QVariantList{QStringLiteral("Design"), 1, dir.filePath(QStringLiteral("KundenKarte.lbl"))}));
    project("KundenKarte.lbl");
    engine->clear();
    kunden::PrintKundenEtikett(h, false);
    // The same print that was refused above now runs to its end, as the template exists and the
    // options are no longer cancelled.
    EXPECT_EQ(engine->calls.back().op, Op::PrintEnd);
}

TEST_F(KundenLabelsTest, AnEmptyListAndACustomerDeletedElsewhere)
{
    project("Adressetikett.lbl");
    // Removes the customer added in SetUp before the list is loaded, so list and table are both
    // empty.
    db.execute(QStringLiteral("DELETE FROM Kunden;"));
    Host h;
    h.ops.LoadKunden();
    kunden::PrintKundenEtikett(h, true);
    kunden::DesignKundenEtikett(h, true);
    // The two functions give different messages for an empty list: printing asks for at least one
    // entry, designing reports that it could not build the variables.
    EXPECT_EQ(messageTexts(),
              (QStringList{"Sie müssen mindestens ein Eintrag in Ihrer Kundenliste haben, damit der Druckvorgang "
                           "gestartet werden kann.",
                           "Das System konnte die für den Druck nötigen Variablen nicht erstellen."}));
    EXPECT_TRUE(engine->calls.empty());

    ui.ui().messages.clear();
    addKunde(QStringLiteral("Berg"), QStringLiteral("1"));
    h.ops.LoadKunden();
    // Deleted after loading, so the list still shows Berg while the table has no row. Swapping
    // these two steps would only repeat the empty case above.
    db.execute(QStringLiteral("DELETE FROM Kunden;"));
    kunden::PrintKundenEtikett(h, true);
    EXPECT_TRUE(messageTexts().isEmpty()) << "the print ends silently";
    kunden::DesignKundenEtikett(h, true);
    EXPECT_EQ(messageTexts(), (QStringList{"Das System konnte die für den Druck nötigen Variablen nicht erstellen."}));
    // Not even beginDefinitions is recorded: the customer is looked up before the engine is
    // called.
    EXPECT_TRUE(engine->calls.empty());
}
