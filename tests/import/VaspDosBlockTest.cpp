#include "import/VaspDosBlock.h"

#include "model/FileType.h"
#include "model/PropData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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
    // The eigenvalues of a vasprun.xml as a VASP band block: the layout of the file reader.
    vaspfile::Vasprun run;
    run.kpoints = {{0, 0, 0}, {0.25, 0, 0}, {0.5, 0, 0}, {0.5, 0.1, 0}};
    run.eigenvalues.nspin = 2;
    run.eigenvalues.nkpoints = 4;
    run.eigenvalues.nbands = 1;
    run.eigenvalues.energies = {1, 2, 3, 4, -1, -2, -3, -4};
    auto block = kxVasprunBandBlock(run);
    ASSERT_NE(block, nullptr);
    // (0.25, 0, 0) is K of the built-in table and ends the first segment.
    EXPECT_EQ(std::vector<wxString>(block->setNames.begin(), block->setNames.end()), (std::vector<wxString>{"G K ", "X 2 "}));
    EXPECT_EQ(block->data.Item(0)->Get_Set(0, 1)->y, (std::vector<double>{-1, -2}));
    EXPECT_EQ(block->data.Item(1)->Get_Set(0, 0)->y, (std::vector<double>{3, 4}));
    EXPECT_EQ(block->xMax, 4);
    run.eigenvalues.energies.pop_back();
    EXPECT_EQ(kxVasprunBandBlock(run), nullptr);
}
