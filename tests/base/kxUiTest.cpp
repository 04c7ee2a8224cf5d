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

    ASSERT_EQ(rec.ui.entries.size(), 7u);
    EXPECT_EQ(rec.ui.entries[0].caption, "Message");
    EXPECT_EQ(rec.ui.entries[1].caption, "Cell");
    EXPECT_EQ(rec.ui.Messages(), (std::vector<wxString>{"Done", "Bad cell"}));
}

TEST(kxUi, FatalBecomesAnExceptionUnderTheRecorder)
{
    kxScopedRecorder rec;
    try {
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
