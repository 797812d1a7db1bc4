/*
 * Checks that mainLabel() creates the program's label engine on first use, keeps returning that
 * one, and uses the engine a test hands to setMainLabel() instead.
 */
#include "app/kit/MainLabel.h"
#include "platform/labels/Engine.h"
#include "platform/labels/RecordingEngine.h"

#include <gtest/gtest.h>

TEST(MainLabel, OneEngineCreatedOnFirstUseAndReplaceableByTests)
{
    setMainLabel(nullptr);
    vtr::labels::LabelEngine &first = mainLabel();
    EXPECT_NE(dynamic_cast<vtr::labels::Engine *>(&first), nullptr);
    EXPECT_EQ(&mainLabel(), &first);

    auto recording = std::make_unique<vtr::labels::RecordingEngine>();
    // Taken before the move below, which gives up ownership; valid while that engine stays
    // installed.
    auto *journal = recording.get();
    setMainLabel(std::move(recording));
    mainLabel().withholdDesignerAction(524);
    EXPECT_EQ(journal->journal(), QStringList{"withholdDesignerAction(524)"});

    setMainLabel(nullptr); // the next use makes the program's engine again
    EXPECT_NE(dynamic_cast<vtr::labels::Engine *>(&mainLabel()), nullptr);
    setMainLabel(nullptr);
}
