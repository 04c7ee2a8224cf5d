#include "import/VaspDosBlock.h"

#include "model/FileType.h"
#include "model/PropData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Values as written in the <dos> of the fixture.
TEST(VaspDosBlock, VasprunDensityOfStatesAsDoscarPages)
{
    vaspfile::Vasprun run;
    std::string err;
    ASSERT_TRUE(vaspfile::ParseVasprun(ReadFile(TestData("vasp/vasprun-vasp6-single.xml")), run, err)) << err;
    const auto blocks = kxVasprunDosBlocks(run.dos);
    ASSERT_EQ(blocks.size(), 2u);

    const _ldospd& total = *blocks[0];
    EXPECT_EQ(total.nSets, 1);
    EXPECT_EQ(total.nSub, 1);
    EXPECT_EQ(total.nSpin, 1);
    EXPECT_DOUBLE_EQ(total.fermi, 3.25);
    EXPECT_DOUBLE_EQ(total.yMinShown, -10.0);
    EXPECT_DOUBLE_EQ(total.yMaxShown, 5.0);
    EXPECT_EQ(total.setNames[0], "TOTAL-DOS");
    const dataset* set = total.data.Item(0);
    EXPECT_TRUE(set->hasIntegral);
    const _datapoints* t = set->Get_Set(0, 0);
    EXPECT_EQ(t->y, (std::vector<double>{-10, -7, -4, -1, 2, 5}));
    EXPECT_EQ(t->x, (std::vector<double>{0.5901, 0.5799, 0.5423, 1.3223, 0.8119, 1.0170}));
    EXPECT_DOUBLE_EQ(t->integral[5], 3.7068);
    EXPECT_DOUBLE_EQ(total.xMin, 0.5423);
    EXPECT_DOUBLE_EQ(total.xMax, 1.3223);

    const _ldospd& atoms = *blocks[1];
    EXPECT_EQ(atoms.nSets, 3);
    EXPECT_EQ(atoms.nSub, 3);
    EXPECT_EQ(atoms.nSpin, 1);
    EXPECT_EQ(std::vector<wxString>(atoms.setNames.begin(), atoms.setNames.end()),
              (std::vector<wxString>{"DOS1", "DOS2", "DOS3"}));
    EXPECT_EQ(std::vector<wxString>(atoms.names2.begin(), atoms.names2.end()),
              (std::vector<wxString>{"s", "p", "d"}));
    EXPECT_DOUBLE_EQ(atoms.data.Item(0)->Get_Set(0, 0)->x[0], 0.2516);
    EXPECT_DOUBLE_EQ(atoms.data.Item(0)->Get_Set(2, 0)->x[2], 0.7566);
    EXPECT_DOUBLE_EQ(atoms.data.Item(2)->Get_Set(1, 0)->x[1], 0.4788);
    EXPECT_DOUBLE_EQ(atoms.data.Item(2)->Get_Set(1, 0)->y[1], -7.0);
    EXPECT_FALSE(atoms.data.Item(0)->hasIntegral);
}

TEST(VaspDosBlock, NoOrBrokenDosGivesNoBlock)
{
    vaspfile::Dos none;
    EXPECT_TRUE(kxVasprunDosBlocks(none).empty());
    vaspfile::Dos cut;
    cut.present = true;
    cut.total.fields = {"energy", "total", "integrated"};
    cut.total.nspin = 2;
    cut.total.npoints = 100;  // more than the values hold
    cut.total.values = {-1, 0.5, 0.1, 0, 0.6, 0.2};
    const auto blocks = kxVasprunDosBlocks(cut);
    ASSERT_EQ(blocks.size(), 0u);  // not one whole point for both channels
}

TEST(VaspDosBlock, VasprunEigenvaluesGiveTheSameLayout)
{
    // The eigenvalues of a vasprun.xml as a VASP band block: the layout of the file reader. The
    // cell is simple cubic (4 A): G and X(0.5, 0, 0) are its special points, (0.25, 0, 0) none.
    vaspfile::Vasprun run;
    run.initial.cell = {{{4, 0, 0}, {0, 4, 0}, {0, 0, 4}}};
    run.kpoints = {{0, 0, 0}, {0.25, 0, 0}, {0.5, 0, 0}, {0.5, 0.1, 0}};
    run.eigenvalues.nspin = 2;
    run.eigenvalues.nkpoints = 4;
    run.eigenvalues.nbands = 1;
    run.eigenvalues.energies = {1, 2, 3, 4, -1, -2, -3, -4};
    auto block = kxVasprunBandBlock(run);
    ASSERT_NE(block, nullptr);
    // X, written once, ends the first segment and starts the second.
    EXPECT_EQ(std::vector<wxString>(block->setNames.begin(), block->setNames.end()), (std::vector<wxString>{"G X ", "X 2 "}));
    EXPECT_EQ(block->data.Item(0)->Get_Set(0, 1)->y, (std::vector<double>{-1, -2, -3}));
    EXPECT_EQ(block->data.Item(1)->Get_Set(0, 0)->y, (std::vector<double>{3, 4}));
    EXPECT_NEAR(block->data.Item(1)->Get_Set(0, 0)->x.back(), 0.1 * 2 * M_PI / 4, 1e-12);
    EXPECT_EQ(block->xMax, 4);

    // With weights, the points of weight 0 alone are the band structure (a hybrid-functional run).
    run.kpointWeights = {0.5, 0.5, 0, 0};
    block = kxVasprunBandBlock(run);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::vector<wxString>(block->setNames.begin(), block->setNames.end()), (std::vector<wxString>{"X 2 "}));
    EXPECT_EQ(block->data.Item(0)->Get_Set(0, 0)->y, (std::vector<double>{3, 4}));
    EXPECT_EQ(block->xMax, 2);

    // A cell of a lattice without a table of special points names none.
    run.kpointWeights.clear();
    run.initial.cell = {{{4, 0, 0}, {0, 4, 0}, {0, 0, 6}}};
    block = kxVasprunBandBlock(run);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::vector<wxString>(block->setNames.begin(), block->setNames.end()), (std::vector<wxString>{"1 2 "}));

    run.eigenvalues.energies.pop_back();
    EXPECT_EQ(kxVasprunBandBlock(run), nullptr);
}

namespace {

// The figures pymatgen gives for the Si band run (tests/data/vasp/si-bands/make_expected.py).
struct SiBandsExpected {
    double efermi = 0, vbm = 0, cbm = 0, length = 0;
    std::vector<std::pair<double, std::string>> ticks;
};

SiBandsExpected ReadSiBandsExpected()
{
    SiBandsExpected e;
    std::istringstream in(ReadFile(TestData("vasp/si-bands/bands.expected")));
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        std::string key;
        l >> key;
        if (key == "efermi") l >> e.efermi;
        else if (key == "vbm") l >> e.vbm;
        else if (key == "cbm") l >> e.cbm;
        else if (key == "length") l >> e.length;
        else if (key == "tick") {
            std::pair<double, std::string> t;
            l >> t.first >> t.second;
            e.ticks.push_back(t);
        }
    }
    return e;
}

}  // namespace

// A real line-mode run of Si with its KPOINTS: the segments are named by the file's labels, run
// through reciprocal space of the cell (their ends at pymatgen's distances) and carry E_F.
TEST(VaspDosBlock, LineModeRunTakesTheKpointsLabelsAndReciprocalLengths)
{
    const SiBandsExpected want = ReadSiBandsExpected();
    ASSERT_EQ(want.ticks.size(), 11u);
    vaspfile::Vasprun run;
    std::string err;
    ASSERT_TRUE(vaspfile::ParseVasprun(ReadFile(TestData("vasp/si-bands/vasprun.xml")), run, err)) << err;
    auto block = kxVasprunBandBlock(run, wxString::FromUTF8(TestData("vasp/si-bands/KPOINTS")));
    ASSERT_NE(block, nullptr);
    EXPECT_NEAR(block->fermi, want.efermi, 1e-6);
    ASSERT_EQ(block->nSets, 10);
    EXPECT_EQ(block->setNames[0], "\\Gamma X ");
    EXPECT_EQ(block->setNames[9], "U X ");
    double at = 0;
    for (int s = 0; s < block->nSets; ++s) {
        const _datapoints* r = block->data.Item(size_t(s))->Get_Set(0, 0);
        ASSERT_FALSE(r->x.empty());
        EXPECT_EQ(r->x.front(), 0);
        at += r->x.back();
        // The segment "L K" ends where the jump K|U is; every other end is the next tick.
        EXPECT_NEAR(at, want.ticks[size_t(s) + 1].first, 1e-4) << s;
    }
    EXPECT_NEAR(at, want.length, 1e-4);

    // Without the KPOINTS file the fcc table names the same corners.
    auto unlabelled = kxVasprunBandBlock(run);
    ASSERT_NE(unlabelled, nullptr);
    EXPECT_EQ(unlabelled->setNames[0], "G X ");
    EXPECT_EQ(unlabelled->setNames[9], "U X ");
}
