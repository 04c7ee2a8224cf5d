#include "build/SpaceGroupMaze.h"

#include "document/DocTestSupport.h"
#include "document/kxList.h"
#include "model/CrystalFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace spacegroupmaze_test {

using namespace crystaltest;

namespace {

wxString Chain(kxMazeCore& maze, int start, int end)
{
    maze.Search_Path(start, end);
    return maze.pathCount == 1 ? maze.paths[0] : wxString("-");
}

// A relation file of the given blocks (each "Nr. n" and its six lines).
std::string Blocks(const std::vector<std::pair<int, std::string>>& groups)
{
    std::string text = "x2=(a=2a,b=2b,c=2c)\n\n";
    for (const auto& g : groups) text += "Nr. " + std::to_string(g.first) + "\na)" + g.second + ";\nb);\nc);\nd);\ne);\nf);\n\n";
    return text;
}

}  // namespace

TEST(SpaceGroupMaze, SystemAndPositionOfAGroup)
{
    const struct {
        int group;
        bool known;
        int system, index;
    } cases[] = {{1, true, 0, 0}, {2, true, 0, 1}, {3, true, 1, 0}, {15, true, 1, 12}, {16, true, 2, 0},
                 {167, true, 4, 24}, {225, true, 6, 30}, {230, true, 6, 35}, {0, false, -1, -1}, {231, false, -1, -1}};
    for (const auto& c : cases) {
        cryst cell;
        cell.SetSpaceGroup(c.group);
        int system = -1, index = -1;
        EXPECT_EQ(kxMazeCore::Calc_AktData(&cell, &system, &index), c.known) << c.group;
        EXPECT_EQ(system, c.system) << c.group;
        EXPECT_EQ(index, c.index) << c.group;
    }
    int system = -1, index = -1;
    EXPECT_FALSE(kxMazeCore::Calc_AktData(nullptr, &system, &index));

    EXPECT_EQ(kxMazeCore::GroupName(14), "14 - P2_1/c");
    EXPECT_EQ(kxMazeCore::GroupNames(6)[30], "225 - Fm-3m");
    size_t all = 0;
    for (int s = 0; s < MAZE_SYSTEM_COUNT; ++s) all += kxMazeCore::GroupNames(s).size();
    EXPECT_EQ(all, 230u);
}

TEST(SpaceGroupMaze, ChainsOfTheBuiltInFile)
{
    StartedWorld w;
    kxMazeCore maze;
    ASSERT_TRUE(maze.Read(w.core.prefsDir + CRYST_RELATION_FILE));
    EXPECT_TRUE(maze.ready);
    EXPECT_EQ(Chain(maze, 2, 1), "P-1 + P1 ");
    EXPECT_EQ(Chain(maze, 229, 224), "Im-3m + Pn-3m ");
    // 225 -> 221 -> 123: the larger group, then the smaller one and the group between them.
    EXPECT_EQ(Chain(maze, 225, 123), "Fm-3m + P4/mmm + Pm-3m ");
    EXPECT_EQ(Chain(maze, 123, 225), "Fm-3m + P4/mmm + Pm-3m ");
    EXPECT_TRUE(w.rec.ui.Messages().empty());

    EXPECT_EQ(Chain(maze, 17, 17), "-");
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"Start- and end-spacegroup should be different.\nBelive me..."});
}

// Every two groups are joined by a chain of at most six links.
TEST(SpaceGroupMaze, EveryPairOfGroupsIsJoined)
{
    StartedWorld w;
    kxMazeCore maze;
    ASSERT_TRUE(maze.Read(w.core.prefsDir + CRYST_RELATION_FILE));
    size_t longest = 0;
    for (int s = 1; s <= SPACE_GROUP_COUNT; ++s)
        for (int e = 1; e <= SPACE_GROUP_COUNT; ++e) {
            if (s == e) continue;
            maze.Search_Path(s, e);
            ASSERT_EQ(maze.pathCount, 1) << s << " " << e;
            longest = std::max(longest, size_t(maze.paths[0].Freq('+')));
        }
    EXPECT_LE(longest, 6u);
    EXPECT_TRUE(w.rec.ui.Messages().empty());
}

TEST(SpaceGroupMaze, SearchesThatFindNoChain)
{
    // 20..11 form a line of nine links; 5 and 6 are linked with nothing.
    std::vector<std::pair<int, std::string>> line;
    for (int g = 20; g > 11; --g) line.push_back({g, std::to_string(g - 1)});
    line.push_back({5, ""});
    const struct {
        const char* what;
        int start, end;
        const char* chain;
    } cases[] = {
        {"eight links", 19, 11, "P2_12_12_1 + P2_1/m + C2/m + P2/c + P2_1/c + C2/c + P222 + P222_1 + P2_12_12 "},
        {"nine links", 20, 11, "-"},
        {"nothing linked", 6, 5, "-"},
    };
    for (const auto& c : cases) {
        kxScopedRecorder rec;
        TempDir dir;
        WriteFile(dir.file("rel"), Blocks(line));
        kxMazeCore maze;
        ASSERT_TRUE(maze.Read(dir.file("rel")));
        const wxString chain = Chain(maze, c.start, c.end);
        EXPECT_EQ(chain, c.chain) << c.what;
        EXPECT_EQ(rec.ui.Messages().size(), chain == "-" ? 1u : 0u) << c.what;
        if (chain == "-") { EXPECT_EQ(rec.ui.Messages()[0], "No connection found within search depth of 8!"); }
    }
}

TEST(SpaceGroupMaze, MissingRelationFile)
{
    kxScopedRecorder rec;
    TempDir dir;
    kxMazeCore maze;
    EXPECT_FALSE(maze.Read(dir.file("cryst_rel_pref")));
    EXPECT_FALSE(maze.ready);
    EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{wxString(dir.file("cryst_rel_pref")) + " not found. Exiting!\n"});
}

namespace {

struct ShowMeWorld : CrystalWorld {
    ShowMeWorld() : CrystalWorld("nacl-225.txt")
    {
        core.ops = &ops;
        core.Add_Box(structure, cell.get(), 0.001);
    }
    ~ShowMeWorld() { core.ops = nullptr; }
    RecordingOps ops;
};

// Whether a site is among the sites, up to a lattice translation.
bool SpaceGroupMazeHolds(const std::vector<Site>& sites, int z, double x, double y, double zz)
{
    for (const Site& s : sites)
        if (s.z == z && std::fabs(std::remainder(s.f[0] - x, 1.0)) < 1e-4 &&
            std::fabs(std::remainder(s.f[1] - y, 1.0)) < 1e-4 && std::fabs(std::remainder(s.f[2] - zz, 1.0)) < 1e-4)
            return true;
    return false;
}

}  // namespace

// Rock salt (Fm-3m) described in Pm-3m: each of the F-centred sites splits into the corner and
// the three face centres, so Na gives 1a (0,0,0) and 3c (0,1/2,1/2), Cl gives 1b (1/2,1/2,1/2) and
// 3d (1/2,0,0): four independent atoms and the same atoms in the cell.
TEST(SpaceGroupMaze, ShowMeDescribesTheCrystalInTheChosenGroup)
{
    ShowMeWorld w;
    const int before = w.core.docList->CountItems();
    const size_t boxAtoms = w.structure->atoms->GetCount();
    w.rec.ui.textAnswers.push_back(wxString("0.01"));
    KorvixMolecule* copy = kxMaze_ShowMe(&w.core, &w.doc, "Pm-3m ");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(w.core.docList->CountItems(), before + 1);
    EXPECT_EQ(w.core.Get_Actmol(), &w.doc);  // the earlier active document is back
    ASSERT_EQ(w.rec.ui.entries.size(), 1u);
    EXPECT_EQ(w.rec.ui.entries[0].caption, "Please enter accuracy!");
    EXPECT_NE(std::find(w.ops.calls.begin(), w.ops.calls.end(),
                        "append " + std::to_string(kxMoleculeMenuId(copy->CurMol()->menuNumber)) + " Struct-Pm-3m "),
              w.ops.calls.end());

    mol* r = copy->CurMol();
    EXPECT_EQ(r->cell->GetSpaceGroup(), 221);
    EXPECT_DOUBLE_EQ(double(r->cell->GetXLatt()), 5.5);
    EXPECT_EQ(w.structure->cell->GetSpaceGroup(), 225);  // the source keeps its own cell
    EXPECT_TRUE(r->info.EndsWith(wxString::Format("%d Atoms\nSpcgrp Pm-3m\n", int(r->atoms->GetCount()))));
    EXPECT_EQ(r->steps->GetCount(), 2u);
    EXPECT_EQ(r->curGStep, r->steps->Item(1));

    const std::vector<Site> found = IndependentSites(r);
    EXPECT_EQ(found.size(), 4u);
    EXPECT_TRUE(SpaceGroupMazeHolds(found, 11, 0, 0, 0));
    EXPECT_TRUE(SpaceGroupMazeHolds(found, 11, 0, 0.5, 0.5) || SpaceGroupMazeHolds(found, 11, 0.5, 0, 0.5) || SpaceGroupMazeHolds(found, 11, 0.5, 0.5, 0));
    EXPECT_TRUE(SpaceGroupMazeHolds(found, 17, 0.5, 0.5, 0.5));
    EXPECT_TRUE(SpaceGroupMazeHolds(found, 17, 0.5, 0, 0) || SpaceGroupMazeHolds(found, 17, 0, 0.5, 0) || SpaceGroupMazeHolds(found, 17, 0, 0, 0.5));
    EXPECT_EQ(r->atoms->GetCount(), boxAtoms);
}

TEST(SpaceGroupMaze, ShowMeCancelledKeepsTheCopiedAtoms)
{
    ShowMeWorld w;
    KorvixMolecule* copy = kxMaze_ShowMe(&w.core, &w.doc, "Pm-3m ");  // no answer: Cancel
    ASSERT_NE(copy, nullptr);
    mol* r = copy->CurMol();
    const std::vector<Site> found = IndependentSites(r);
    ASSERT_EQ(found.size(), w.fixture.independent.size());
    for (const Site& s : w.fixture.independent) EXPECT_TRUE(SpaceGroupMazeHolds(found, s.z, s.f[0], s.f[1], s.f[2]));
    EXPECT_EQ(r->cell->GetSpaceGroup(), 221);
    EXPECT_TRUE(r->info.EndsWith("Spcgrp Pm-3m\n"));
}

TEST(SpaceGroupMaze, ShowMeNeedsACell)
{
    StartedWorld w;
    const int before = w.core.docList->CountItems();
    EXPECT_EQ(kxMaze_ShowMe(&w.core, &w.doc, "Pm-3m "), nullptr);
    EXPECT_EQ(w.core.docList->CountItems(), before);
}

}  // namespace spacegroupmaze_test
