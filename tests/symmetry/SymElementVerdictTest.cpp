// Every element test at every position code against spglib's verdict on crystals built by ASE
// (tests/data/symmetry/make_element_verdicts.py): the test holds exactly where the crystal has an
// operation with that rotation and translation. Where a test sees less than the verdict, the row
// is listed below with its cause.
#include "symmetry/ElementTestFixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace elemtest;

namespace {

struct Outcome {
    std::string row;
    bool duplicates;
    bool verdict;
    bool result;
};

std::vector<Outcome> RunAll()
{
    std::vector<Outcome> out;
    molhelp helper(nullptr);
    FCrysSymCore core(nullptr, &helper);
    for (const Crystal& c : ReadVerdicts("element-verdicts.txt")) {
        auto cell = MakeCell(helper, c.cell);
        for (bool dup : {false, true}) {
            atomL working(true);
            FillWorking(working, *cell, c, dup);
            fcsym cand;
            core.Make_CellAtoms(nullptr, &working, cell.get(), &cand);
            core.Add_CellImages(&cand);
            for (const Verdict& v : c.verdicts)
                out.push_back({RowName(c.name, v), dup, v.present, RunTest(core, &working, &cand, cell.get(), v)});
        }
    }
    return out;
}

// Rows where a test sees less than spglib, and why. Without the duplicates on the upper faces an
// atom on a face finds no partner: the partner is taken where it stands, never one cell on.
struct Pinned {
    const char* row;
    bool onlyWithoutDuplicates;
};

const Pinned kPinned[] = {
    // the mirror planes at 0 (codes 1, 2, 4) and the diagonal planes x+y=1, y+z=1, x+z=1 (8, 32,
    // 128) pair an atom at 0 with its duplicate at 1
    {"pmmm mirror 1 -", true},       {"pmmm mirror 2 -", true},       {"pmmm mirror 4 -", true},
    {"p4mmm mirror 1 -", true},      {"p4mmm mirror 2 -", true},      {"p4mmm mirror 4 -", true},
    {"p4mmm fdmirror 8 -", true},    {"rutile mirror 1 -", true},     {"rutile fdmirror 8 -", true},
    {"pm-3m mirror 1 -", true},      {"pm-3m mirror 2 -", true},      {"pm-3m mirror 4 -", true},
    {"pm-3m fdmirror 8 -", true},    {"pm-3m fdmirror 32 -", true},   {"pm-3m fdmirror 128 -", true},
    {"perovskite mirror 1 -", true}, {"perovskite mirror 2 -", true}, {"perovskite mirror 4 -", true},
    {"perovskite fdmirror 8 -", true}, {"perovskite fdmirror 32 -", true}, {"perovskite fdmirror 128 -", true},
    // the fourfold screw tests ask for a partner other than the atom itself: the half turn of the
    // 4_2 axis about (1/2, 0) or (0, 1/2) takes Ti at the origin onto itself one cell on, which
    // only its duplicate can supply
    {"rutile c4i 256 +", true}, {"rutile c4i 256 -", true}, {"rutile c4i 512 +", true}, {"rutile c4i 512 -", true},
    // The 120 degree image about (0, 2/3) of an atom with x - y above 2/3 lies two cells up along
    // b, beyond the images shifted by -2..1 cells that the tests along c search.
    {"r-3 c31 64 -", false},
};

const Pinned* FindPinned(const std::string& row)
{
    for (const Pinned& p : kPinned)
        if (row == p.row) return &p;
    return nullptr;
}

}  // namespace

TEST(SymmetryElementVerdicts, EveryTestAgreesWithSpglib)
{
    std::vector<Outcome> all = RunAll();
    ASSERT_GT(all.size(), 1000u);
    std::set<std::string> seen;
    for (const Outcome& o : all) {
        const Pinned* pin = FindPinned(o.row);
        const bool missing = pin && (!pin->onlyWithoutDuplicates || !o.duplicates);
        if (pin) {
            seen.insert(o.row);
            EXPECT_TRUE(o.verdict) << o.row << ": a pinned row is one spglib has";
        }
        EXPECT_EQ(o.result, missing ? false : o.verdict)
            << o.row << (o.duplicates ? " with duplicates" : " without duplicates");
    }
    EXPECT_EQ(seen.size(), std::size(kPinned));
}
