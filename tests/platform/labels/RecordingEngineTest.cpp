#include "platform/base/AppError.h"
#include "platform/labels/RecordingEngine.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace vtr::labels;

namespace {

// The sixteen variables of one customer, as the customer window defines them.
void defineCustomer(LabelEngine &e)
{
    const QStringList text = {"Kunden-Nr", "Anrede", "Name_1", "Name_2", "Strasse", "PLZ", "Ort",
                              "Land", "Telefon", "Telefax", "Mobil", "EMail", "Freifeld"};
    e.defineVariable("Barcode", "10025", VariableType::Barcode);
    for (const QString &n : text)
        e.defineVariable(n, n == "Kunden-Nr" ? "10025" : QString(), VariableType::Text);
    e.defineVariable("Preisgruppe", "0", VariableType::Numeric);
    e.defineVariable("Rabatt", "10", VariableType::Numeric);
}

} // namespace

TEST(RecordingEngine, JournalsACustomerLabelPrintInOrder)
{
    RecordingEngine engine;
    QWidget window;
    LabelEngine &e = engine;
    e.beginDefinitions();
    defineCustomer(e);
    e.printStart(1, "/daten/Kundenkarte.lbl", 256, 2, &window, "");
    ASSERT_EQ(e.printOptions(&window, "Wählen Sie eine Ausgabe für den Druck aus."), 0);
    defineCustomer(e);
    e.printProgress("Datensatz 1 von 1 wird gedruckt. Bitte haben Sie einen Moment Geduld.", 100);
    e.printOne();
    e.printEnd(0);

    const QStringList j = engine.journal();
    ASSERT_EQ(j.size(), 1 + 16 + 1 + 1 + 16 + 3);
    EXPECT_EQ(j[0], "beginDefinitions()");
    EXPECT_EQ(j[1], "defineVariable(\"Barcode\", \"10025\", 0x4000000D)");
    EXPECT_EQ(j[2], "defineVariable(\"Kunden-Nr\", \"10025\", 0x10000000)");
    EXPECT_EQ(j[16], "defineVariable(\"Rabatt\", \"10\", 0x08000000)");
    EXPECT_EQ(j[17], "printStart(1, \"/daten/Kundenkarte.lbl\", 256, 2, \"\")");
    EXPECT_EQ(j[18], "printOptions(\"Wählen Sie eine Ausgabe für den Druck aus.\")");
    EXPECT_EQ(j.mid(19, 16), j.mid(1, 16));
    EXPECT_EQ(j[35], "printProgress(\"Datensatz 1 von 1 wird gedruckt. Bitte haben Sie einen Moment Geduld.\", 100)");
    EXPECT_EQ(j[36], "printOne()");
    EXPECT_EQ(j[37], "printEnd(0)");
    EXPECT_EQ(engine.calls[17].parent, &window);
    EXPECT_EQ(engine.journal(RecordingEngine::Op::DefineVariable).size(), 32);
}

TEST(RecordingEngine, ScriptedOptionsAnswersAndFailures)
{
    RecordingEngine engine;
    engine.optionsResults = {1};
    EXPECT_EQ(engine.printOptions(nullptr, "x"), 1);
    EXPECT_EQ(engine.printOptions(nullptr, "x"), 0); // script ran dry: the default

    engine.onCall = [](const RecordingEngine::Call &c) {
        if (c.op == RecordingEngine::Op::DefineVariable)
            throw vtr::AppError(5, "Label", "kaputt");
    };
    EXPECT_THROW(engine.defineVariable("A", "1", VariableType::Text), vtr::AppError);
    EXPECT_EQ(engine.calls.back().text(), "defineVariable(\"A\", \"1\", 0x10000000)");
}
