/*
 * Runs the two DL_POLY parsers, one for single configurations and one for trajectories, on fixture
 * files and on short texts written in the tests. Parsed structures are turned into plain atom
 * lists and compared with stored expectations, where an empty string means agreement. Parse
 * results and frame counts are asserted before frames are indexed, so a failed parse ends the test
 * instead of reading past the vector.
 */
#include <gtest/gtest.h>

#include "import/DL_POLY.h"
#include "import/ExpectFile.h"
#include "support/TestSupport.h"

namespace {

TEST(DLPolyParse, ConfigsAgreeWithAse)
{
    for (const char* name : {"dlpoly/CONFIG-nacl", "dlpoly/REVCON-si-levcfg2"}) {
        kxStructure s;
        std::string err;
        ASSERT_TRUE(ParseFile(TestData(name), kxParseDLPolyConfig, s, &err)) << name << ": " << err;
        EXPECT_EQ(s.cellKind, kxCellKind::Vectors);
        EXPECT_EQ(CompareWithExpect(GotFromStructure(s), LoadExpect(TestData(std::string(name) + ".expect"))), "") << name;
    }
}

TEST(DLPolyParse, HistoryFramesBecomeStepsAndATruncatedLastFrameIsDropped)
{
    const std::string frame1 =
        "timestep         1         2         0         2    0.001000\n"
        "10.0 0.0 0.0\n0.0 10.0 0.0\n0.0 0.0 10.0\n"
        "OW 1 15.9994 -0.8\n0.0 0.0 0.0\nHW 2 1.008 0.4\n0.9 0.0 0.0\n";
    const std::string frame2 =
        "timestep         2         2         0         2    0.001000\n"
        "10.0 0.0 0.0\n0.0 10.0 0.0\n0.0 0.0 10.0\n"
        "OW 1 15.9994 -0.8\n0.1 0.0 0.0\nHW 2 1.008 0.4\n1.0 0.0 0.0\n";
    // The header announces two atoms per frame. The third frame stops after one of its three cell
    // rows, yet parsing must still succeed with the two complete frames.
    const std::string text = "water\n         0         2         2\n" + frame1 + frame2 + "timestep 3 2 0 2 0.001\n10 0 0\n";
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseText(text, kxParseDLPolyHistory, s, &err)) << err;
    ASSERT_EQ(s.frames.size(), 2u);
    // OW and HW are site labels, not element symbols, and must come out as oxygen (8) and hydrogen
    // (1).
    EXPECT_EQ(s.frames[0].sites[0].type, 8);
    EXPECT_EQ(s.frames[0].sites[1].type, 1);
    EXPECT_DOUBLE_EQ(s.frames[1].sites[0].pos[0], 0.1);
    EXPECT_EQ(s.cellKind, kxCellKind::Vectors);
}

TEST(DLPolyParse, HistoryFramesAgreeWithAse)
{
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseFile(TestData("dlpoly/HISTORY-water"), kxParseDLPolyHistory, s, &err)) << err;
    ASSERT_EQ(s.frames.size(), 3u);
    // Indexes count from 0 and the file names from 1, so index 2 goes with frame3.
    const std::pair<size_t, const char*> frames[] = {{0, "dlpoly/HISTORY-water.frame1.expect"},
                                                     {2, "dlpoly/HISTORY-water.frame3.expect"}};
    for (const auto& [index, expect] : frames) {
        // Each frame with the cell it carries.
        const kxFrame& f = s.frames[index];
        ASSERT_TRUE(f.hasCell);
        kxGotAtoms got = GotFromStructure(s, index);
        // The frame's own cell replaces the one GotFromStructure filled in, so a cell that changes
        // along the trajectory is compared frame by frame.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) got.cell[i][j] = f.cellVec[i][j];
        EXPECT_EQ(CompareWithExpect(got, LoadExpect(TestData(expect))), "") << expect;
    }
}

TEST(DLPolyParse, BrokenFilesFailClearly)
{
    struct Case {
        const char* text;
        const char* message;
        bool history;
    };
    // With imcon 3 three cell rows must follow, so two are truncated. The count of 900000000 with
    // one atom present must end in the same message, not in an exception from a huge allocation.
    const Case cases[] = {
        {"title\n0 0 2\nC 1\n0 0 0\nC 2\n", "truncated", false},
        {"title\n0 0 1\nC 1\n0 x 0\n", "\"x\" is not a number", false},
        {"title\n0 0 900000000\nC 1\n0 0 0\n", "truncated", false},
        {"title\nzero zero\n", "levcfg imcon", false},
        {"title\n0 3\n1 0 0\n0 1 0\n", "truncated", false},
        {"title\n0 0 1\nQq 1\n0 0 0\n", "Line 3: \"Qq\" is no element.", false},
        {"title\n0 0 1\n", "truncated", false},
        {"title\n0 0\n", "no atoms", false},
        {"title\n0 0 1\nnot a timestep\n", "timestep", true},
        {"title\n0 0 1\ntimestep 1 800000000 0 0 0.001\nC 1 12 0\n0 0 0\n", "atom count", true},
    };
    // The spelled-out pointer type fixes the signature, giving both branches of the conditional
    // below a common type.
    bool (*const kHistory)(kxLineSource&, kxStructure&, wxString*) = kxParseDLPolyHistory;
    for (const Case& c : cases) {
        kxStructure s;
        std::string err;
        EXPECT_FALSE(ParseText(c.text, c.history ? kHistory : kxParseDLPolyConfig, s, &err)) << c.text;
        // Only a fragment has to match, so the wording around it may change; an empty message
        // fails.
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << " -> " << err;
    }
}

}  // namespace
