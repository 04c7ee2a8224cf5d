/*
 * Checks messages, questions and choosers without a person to answer them. While a
 * kxScopedRecorder lives, kxGetUi() leads to its rec.ui, which notes the calls in entries and
 * takes answers from queues the test fills first. With its queue empty, a yes/no question gets its
 * default and a chooser is cancelled. kxBatchUi has no queues to fill and is called directly,
 * giving those same outcomes.
 */
#include <gtest/gtest.h>

#include "base/kxUi.h"

TEST(kxUi, RecorderKeepsTextsAndAnswersFromQueues)
{
    kxScopedRecorder rec;
    kxGetUi().Message("Done");
    kxGetUi().Message("Bad cell", "Cell");
    rec.ui.yesNoAnswers = {false};
    EXPECT_FALSE(kxGetUi().AskYesNo("Overwrite?"));
    EXPECT_TRUE(kxGetUi().AskYesNo("Again?"));                 // queue empty: default yes
    EXPECT_FALSE(kxGetUi().AskYesNo("Again?", "Message", false));
    rec.ui.fileAnswers = {"/tmp/x.cif"};
    EXPECT_EQ(kxGetUi().ChooseOpenFile("Open Molecule", "", ""), "/tmp/x.cif");
    EXPECT_EQ(kxGetUi().ChooseOpenFile("Open Molecule", "", ""), "");  // cancelled

    // Two messages, three questions and two choosers: calls answered by default or cancelled are
    // recorded too.
    ASSERT_EQ(rec.ui.entries.size(), 7u);
    EXPECT_EQ(rec.ui.entries[0].caption, "Message");
    EXPECT_EQ(rec.ui.entries[1].caption, "Cell");
    EXPECT_EQ(rec.ui.Messages(), (std::vector<wxString>{"Done", "Bad cell"}));
}

TEST(kxUi, FatalBecomesAnExceptionUnderTheRecorder)
{
    kxScopedRecorder rec;
    try {
        // Fatal must leave by throwing; if it came back, FAIL would end the test.
        kxGetUi().Fatal("Could not generate Pref's folder.\nThats bad, so I'm quitting!");
        FAIL() << "Fatal returned";
    } catch (const kxFatalError& e) {
        EXPECT_EQ(e.exitCode, -1);
    }
    ASSERT_EQ(rec.ui.Texts(kxRecorderUi::FATAL).size(), 1u);
}

TEST(kxUi, BusyCallsNestAndScopedRecorderRestoresThePrevious)
{
    kxUi* before = &kxGetUi();
    {
        kxScopedRecorder rec;
        {
            // Both objects end with this inner block, while the recorder is still current, so its
            // busyDepth can be seen going back from 2 to 0.
            kxBusy outer;
            kxBusy inner;
            EXPECT_EQ(rec.ui.busyDepth, 2);
        }
        EXPECT_EQ(rec.ui.busyDepth, 0);
        EXPECT_NE(&kxGetUi(), before);
    }
    EXPECT_EQ(&kxGetUi(), before);
}

TEST(kxUi, BatchAnswersDefaultsAndCancelsChoosers)
{
    kxBatchUi batch;
    EXPECT_TRUE(batch.AskYesNo("q?", "Message", true));
    EXPECT_FALSE(batch.AskYesNo("q?", "Message", false));
    EXPECT_TRUE(batch.ChooseOpenFile("Open", "", "").empty());
    EXPECT_TRUE(batch.ChooseSaveFile("Save", "", "x", "").empty());
}

TEST(kxUi, TextAndColourQuestionsAnswerFromQueuesAndCancelInBatch)
{
    kxScopedRecorder rec;
    // An empty optional in the queue stands for a cancelled dialog, so the second call returns
    // false.
    rec.ui.textAnswers = {wxString("Fe1"), std::nullopt};
    wxString label = "old";
    EXPECT_TRUE(kxGetUi().AskText("Label:", "Set Label", label));
    EXPECT_EQ(label, "Fe1");
    EXPECT_FALSE(kxGetUi().AskText("Label:", "Set Label", label));  // cancelled: value kept
    EXPECT_EQ(label, "Fe1");

    rec.ui.colourAnswers = {kxRgb{255, 0, 0}};
    kxRgb c{102, 102, 102};
    EXPECT_TRUE(kxGetUi().ChooseColour("Colour", c, {kxRgb{240, 240, 240}}));
    EXPECT_EQ(c, (kxRgb{255, 0, 0}));
    EXPECT_FALSE(kxGetUi().ChooseColour("Colour", c));  // queue empty: cancelled, unchanged
    EXPECT_EQ(c, (kxRgb{255, 0, 0}));
    ASSERT_EQ(rec.ui.entries.size(), 4u);
    // Entry 2 is the first colour question, after two text questions. It holds the colour offered,
    // 102 102 102, although c has since become red.
    EXPECT_EQ(rec.ui.entries[2].colour, (kxRgb{102, 102, 102}));
    ASSERT_EQ(rec.ui.entries[2].custom.size(), 1u);

    kxBatchUi batch;
    wxString v = "keep";
    kxRgb k{1, 2, 3};
    EXPECT_FALSE(batch.AskText("q", "c", v));
    EXPECT_FALSE(batch.ChooseColour("c", k));
    EXPECT_EQ(v, "keep");
    EXPECT_EQ(k, (kxRgb{1, 2, 3}));
}
