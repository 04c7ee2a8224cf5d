// Every element test at every position code against spglib's verdict on crystals built by ASE
// (tests/data/symmetry/make_element_verdicts.py): the test holds exactly where the crystal has an
// operation with that rotation and translation. Where a test sees less than the verdict, the row
// is listed below with its cause.
#include "symmetry/ElementTestFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace symelementverdict_test {

using namespace elemtest;

namespace {

struct Outcome {
    std::string row;
    bool duplicates;
    bool verdict;
    bool face;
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
                out.push_back(
                    {RowName(c.name, v), dup, v.present, v.face, RunTest(core, &working, &cand, cell.get(), v)});
        }
    }
    return out;
}

// A row where a test sees less than spglib in both forms of the crystal, and why: the 120 degree
// image about (0, 2/3) of an atom with x - y above 2/3 lies two cells up along b, beyond the images
// shifted by -2..1 cells that the tests along c search.
const char* const kBeyondImages = "r-3 c31 64 -";

// The rows that fail when the duplicates on the upper faces are left out: the tests take a
// partner where it stands, never one cell on, so an image on a face needs the atom at that very
// place (tests/data/symmetry/element-verdicts-faces.txt). Each is an operation spglib has that
// takes an atom onto a face, and holds once the duplicates are there.
std::set<std::string> FaceRows()
{
    std::set<std::string> rows;
    std::istringstream in(ReadFile(TestData("symmetry/element-verdicts-faces.txt")));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') rows.insert(line);
    return rows;
}

}  // namespace

TEST(SymmetryElementVerdicts, EveryTestAgreesWithSpglib)
{
    std::vector<Outcome> all = RunAll();
    ASSERT_GT(all.size(), 1000u);
    const std::set<std::string> faces = FaceRows();
    std::set<std::string> seen;
    for (const Outcome& o : all) {
        const bool face = faces.count(o.row) != 0;
        const bool beyond = o.row == kBeyondImages;
        if (face || beyond) {
            seen.insert(o.row);
            EXPECT_TRUE(o.verdict) << o.row << ": a listed row is one spglib has";
        }
        if (face) {
            EXPECT_TRUE(o.face) << o.row << ": no atom has its image on a face";
        }
        const bool missing = beyond || (face && !o.duplicates);
        EXPECT_EQ(o.result, missing ? false : o.verdict)
            << o.row << (o.duplicates ? " with duplicates" : " without duplicates");
    }
    EXPECT_EQ(seen.size(), faces.size() + 1);
}

}  // namespace symelementverdict_test
