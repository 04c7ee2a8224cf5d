// The page of an added crystal: a further record of the document with a cell of its own, entered
// like the first page, placed by a shift and one rotation, and undone on its own record.
#include "build/CrystPageCore.h"

#include "model/CrystalFixture.h"
#include "model/FileType.h"

#include <gtest/gtest.h>

#include <array>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace addedcrystalpage_test {

using namespace crystaltest;

namespace {

// Rock salt as record 0 and, as the crystal dialog's Add Crystal makes it, record 1 with an empty
// cell and its page.
struct AddedWorld : CrystalWorld {
    AddedWorld() : CrystalWorld("nacl-225.txt")
    {
        structure->dataKind = DATA_CRYSTAL;
        core.Add_Box(structure, cell.get(), 0.001);
        added = new mol;
        doc.Init_Molec(added);
        added->cell = std::make_shared<cryst>();
        auto* step = new _gstep;
        added->steps->Append(step);
        added->curGStep = step;
        added->curStep = 1;
        doc.mols.Append(added);
        doc.Copy_Molecl(0, 1);
        page = std::make_unique<CrystPageCore>(&core, &doc, 1, true, false);
    }
    void Enter(int field, const wxString& text)
    {
        page->text[field] = text;
        page->ProcessInput(ID_CRYST_INPUT);
    }
    // Group and cubic constants of rock salt, then its two independent atoms.
    void EnterRockSalt()
    {
        Enter(CRYST_GROUP, "225");
        Enter(CRYST_A, "5.64");
        ASSERT_EQ(page->inputMask, 255);
        for (const char* line : {"Na 0 0 0", "Cl 0.5 0.5 0.5"}) {
            page->text[CRYST_ATOM_ENTRY] = line;
            page->AddAtomList();
        }
    }
    mol* added = nullptr;
    std::unique_ptr<CrystPageCore> page;
};

TEST(AddedCrystalPage, OneRotationAxisAtATime)
{
    struct Case {
        std::array<const char*, 3> rot;
        std::array<double, 3> stored;
        std::array<bool, 3> open;
    };
    const Case cases[] = {
        {{"30", "0", "0"}, {30, 0, 0}, {true, false, false}},
        {{"0", "15", "20"}, {0, 15, 0}, {false, true, false}},
        {{"0", "0", "-45"}, {0, 0, -45}, {false, false, true}},
        {{"0", "0", "0"}, {0, 0, 0}, {true, true, true}},
        {{"x", "", "0"}, {0, 0, 0}, {true, true, true}},
    };
    AddedWorld w;
    ASSERT_TRUE(w.page->withShiftRot);
    for (const Case& c : cases) {
        for (int k = 0; k < 3; ++k) w.page->text[CRYST_X_ROT + k] = c.rot[k];
        w.page->ShiftRot();
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(w.added->molRot[k], c.stored[k]) << c.rot[0] << " " << c.rot[1] << " " << c.rot[2] << " axis " << k;
            EXPECT_EQ(w.page->enabled[CRYST_X_ROT + k], c.open[k]) << c.rot[0] << " " << c.rot[1] << " axis " << k;
            EXPECT_EQ(w.page->text[CRYST_X_ROT + k], c.rot[k]);  // the texts stay as typed
        }
    }
    // The shift goes to the added record only.
    w.page->text[CRYST_X_SHIFT] = "1.5";
    w.page->ShiftRot();
    EXPECT_EQ(w.added->molShift[0], 1.5);
    EXPECT_EQ(w.structure->molShift[0], 0.0);
}

TEST(AddedCrystalPage, BuildsItsOwnRecordAndEveryNewGroupStartsAtOrigin1)
{
    AddedWorld w;
    const size_t firstAtoms = w.structure->atoms->GetCount();
    w.EnterRockSalt();
    EXPECT_EQ(w.added->atoms->GetCount(), firstAtoms);
    EXPECT_EQ(w.structure->atoms->GetCount(), firstAtoms);
    EXPECT_EQ(w.added->cell->GetSpaceGroup(), 225);
    EXPECT_TRUE(w.added->cell->groupSymbol.empty());

    // A second group with two origins: the field shows origin 1 and the cell's setting is 0.
    w.Enter(CRYST_GROUP, "227");
    EXPECT_EQ(w.added->cell->GetOrigin(), 1);
    EXPECT_EQ(w.added->cell->GetNaxis(), 0);
    EXPECT_EQ(w.page->text[CRYST_ORIGIN], "1");
    EXPECT_EQ(w.page->text[CRYST_GROUP].BeforeFirst(' '), "227");
}

// Convert registers no undo on an added page, the molecular switch does; its undo restores the
// added record's cell and page, not the first record's.
TEST(AddedCrystalPage, UndoBelongsToTheAddedRecord)
{
    AddedWorld w;
    w.EnterRockSalt();
    const size_t undos = w.doc.undoList.GetCount();
    w.Enter(CRYST_GROUP, "227");
    w.Enter(CRYST_A, "5.43");
    w.rec.ui.yesNoAnswers.push_back(false);
    w.page->ToggleCell(ID_CRYST_CONVERT);
    EXPECT_EQ(w.added->cell->GetOrigin(), 2);
    EXPECT_EQ(w.doc.undoList.GetCount(), undos);

    const cryst firstCell(*w.cell);
    w.page->text[CRYST_X_MAX] = "2";
    w.page->molecular = false;
    w.page->ToggleCell(ID_CRYST_MOLECULAR);
    ASSERT_EQ(w.doc.undoList.GetCount(), undos + 1);
    EXPECT_EQ(w.added->cell->GetOMX(), 2);
    w.doc.curMol = 0;  // the first record is current when the undo comes
    w.doc.do_un();
    EXPECT_EQ(w.added->cell->GetOMX(), 1);
    EXPECT_EQ(w.page->text[CRYST_X_MAX].Left(1), "1");
    EXPECT_EQ(w.cell->GetSpaceGroup(), firstCell.GetSpaceGroup());
    EXPECT_EQ(w.cell->GetOMX(), firstCell.GetOMX());
    EXPECT_EQ(w.cell->GetXLatt(), firstCell.GetXLatt());
}

}  // namespace

}  // namespace addedcrystalpage_test
