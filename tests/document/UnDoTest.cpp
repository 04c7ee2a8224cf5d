#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "document/DocumentChanges.h"
#include "document/Korvix_molecule.h"
#include "document/UnDo.h"

#include <functional>
#include <memory>

bool RecordingOps::CellRestored(KorvixMolecule* doc)
{
    calls.push_back("cell restored");
    if (registerCellOn) registerCellOn->Reg_Undo(UNDO_CELL, doc->CurMol()->cell.get());
    return rebuilt;
}

namespace {

// A document with one record of four carbon atoms numbered 1..4.
struct UndoDoc {
    kxCore core;
    RecordingOps ops;
    std::unique_ptr<KorvixMolecule> doc;
    kvo_atom* a[4];

    UndoDoc()
    {
        core.ops = &ops;
        doc.reset(new KorvixMolecule(&core));
        mol* rec = new mol;
        doc->Init_Molec(rec);
        doc->mols.Append(rec);
        const double xyz[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        for (int i = 0; i < 4; ++i) {
            a[i] = new kvo_atom(6, xyz[i][0], xyz[i][1], xyz[i][2]);
            a[i]->SetNum(i + 1);
            rec->atoms->Append(a[i]);
        }
    }
    std::vector<std::string> Undo()
    {
        ops.calls.clear();
        doc->do_un();
        return ops.calls;
    }
};

using UnDoCalls = std::vector<std::string>;

}  // namespace

TEST(UnDo, BondThenDistanceMarkerAreTakenBackLastFirst)
{
    UndoDoc d;
    d.doc->Reg_Undo(UNDO_BOND, d.a[0], d.a[1], nullptr, nullptr, 1);
    d.doc->Reg_Undo(UNDO_BOND, d.a[0], d.a[1], nullptr, nullptr, -1);
    EXPECT_EQ(d.ops.calls, (UnDoCalls{"menus", "menus"}));  // each registration enables Undo
    EXPECT_EQ(d.Undo(), (UnDoCalls{"distance 1 2 m1", "draw", "menus"}));
    EXPECT_EQ(d.Undo(), (UnDoCalls{"bond 1 2 t1 m1 f0", "draw", "menus"}));
    EXPECT_TRUE(d.doc->undoList.IsEmpty());
    EXPECT_EQ(d.Undo(), (UnDoCalls{"menus"}));  // empty: only the menus
}

TEST(UnDo, MarkersOverThreeAndFourAtoms)
{
    UndoDoc d;
    d.doc->Reg_Undo(UNDO_BOND, d.a[0], d.a[1], d.a[2], d.a[3], -4);
    d.doc->Reg_Undo(UNDO_BOND, d.a[0], d.a[1], d.a[2], nullptr, -2);
    EXPECT_EQ(d.Undo()[0], "angle 1 2 3");
    EXPECT_EQ(d.Undo()[0], "dihedral 1 2 3 4");
}

TEST(UnDo, RemovedBondComesBackWithItsStyle)
{
    UndoDoc d;
    kvo_bond old;
    old.SetAtomi(d.a[1]);
    old.SetAtomj(d.a[2]);
    old.SetType(BOND_DOUBLE);
    old.SetRadScale(1.5);
    old.SetDynamic(true);
    old.SetForm(BONDFORM_DASHED);
    old.SetColor(0.1, 0.2, 0.3);
    d.doc->Reg_Undo_Bond(&old, BOND_DOUBLE);
    EXPECT_EQ(d.Undo()[0], "bond 2 3 t4 m1 dyn colour scale150 f1");
}

TEST(UnDo, LabelSwitchesAndFormerLabel)
{
    UndoDoc d;
    d.doc->Reg_Undo(UNDO_ATOM_ATTR, d.a[2], nullptr, nullptr, nullptr, UNDO_ATTR_SYMBOL);
    d.doc->Reg_Undo(UNDO_ATOM_ATTR, d.a[2], nullptr, nullptr, nullptr, UNDO_ATTR_CHARGE1);
    EXPECT_EQ(d.Undo()[0], "charge1 3");
    EXPECT_EQ(d.Undo()[0], "symbols 3");

    // Setting a user label over an old one: undo gives the old one back.
    wxString old = "Ca1";
    d.a[0]->SetLabel("new");
    d.doc->Reg_Undo_Label(d.a[0], &old);
    d.Undo();
    ASSERT_NE(d.a[0]->GetLabel(), nullptr);
    EXPECT_EQ(*d.a[0]->GetLabel(), "Ca1");
    // Registered without the old label: no label afterwards.
    d.doc->Reg_Undo(UNDO_ATOM_ATTR, d.a[0], nullptr, nullptr, nullptr, UNDO_ATTR_LABEL);
    d.Undo();
    EXPECT_EQ(d.a[0]->GetLabelLen(), 0);
}

TEST(UnDo, UnknownAttributeIsUsedUpWithoutChange)
{
    UndoDoc d;
    d.a[0]->SetOrDShow(DSHOW_ATOM, 0);
    d.doc->Reg_Undo(UNDO_ATOM_ATTR, d.a[0], nullptr, nullptr, nullptr, 17);  // hidden in the step
    d.a[0]->SetAndDShow(0xFFFE, 0);
    EXPECT_EQ(d.Undo(), (UnDoCalls{"draw", "menus"}));
    EXPECT_FALSE(d.a[0]->GetBDShow(DSHOW_ATOM, 0));
    EXPECT_TRUE(d.doc->undoList.IsEmpty());
}

TEST(UnDo, AtomShowTogglesVisibilityInTheCurrentStep)
{
    UndoDoc d;
    d.a[3]->SetOrDShow(DSHOW_ATOM, 0);
    d.doc->Reg_Undo(UNDO_ATOM_SHOW, d.a[3], nullptr, nullptr, nullptr, 0);
    d.doc->Reg_Undo(UNDO_ATOM_SHOW, d.a[3], nullptr, nullptr, nullptr, 0);
    d.Undo();
    EXPECT_FALSE(d.a[3]->GetBDShow(DSHOW_ATOM, 0));
    d.Undo();
    EXPECT_TRUE(d.a[3]->GetBDShow(DSHOW_ATOM, 0));
}

TEST(UnDo, TriangleRemovedAndAdded)
{
    UndoDoc d;
    // Removed with the tool (registered type 0); the triangle had type 3 and a colour.
    kvo_triangles gone;
    gone.Set_Atoms(d.a[0], d.a[1], d.a[2]);
    gone.Set_Type(3);
    gone.Set_Color(1, 0, 0);
    d.doc->Reg_Undo_Face(&gone, 0);
    d.Undo();
    ASSERT_EQ(d.doc->triangles->GetCount(), 1u);
    kvo_triangles* t = d.doc->triangles->Item(0);
    EXPECT_EQ(t->Get_Type(), 3);
    ASSERT_NE(t->Get_Color(), nullptr);
    // The atoms lie in z = 0; the reference point is 10 below: the normals point up.
    EXPECT_GT(t->Get_Norm(0, 2), 0.99f);
    EXPECT_GT(t->Get_CNorm(2), 0.99f);

    // Added with the tool: undo removes it, whatever the order of its corners.
    d.doc->Reg_Undo(UNDO_TRIANGLE, d.a[2], d.a[0], d.a[1], nullptr, 1);
    d.Undo();
    EXPECT_EQ(d.doc->triangles->GetCount(), 0u);

    // Plain registration of a removal: back with type 0.
    d.doc->Reg_Undo(UNDO_TRIANGLE, d.a[0], d.a[1], d.a[3], nullptr, 0);
    d.Undo();
    ASSERT_EQ(d.doc->triangles->GetCount(), 1u);
    EXPECT_EQ(d.doc->triangles->Item(0)->Get_Type(), 0);
}

TEST(UnDo, PlaneRemovedComesBackAbove)
{
    UndoDoc d;
    d.doc->Reg_Undo(UNDO_CUBEPLANE, d.a[0], d.a[1], d.a[3], d.a[2], 101);
    d.Undo();
    ASSERT_EQ(d.doc->cubePlanes->GetCount(), 1u);
    kvo_cubeplanes* p = d.doc->cubePlanes->Item(0);
    EXPECT_EQ(p->Get_Type(), 0);
    EXPECT_EQ(p->Get_Code(), 0);
    EXPECT_EQ(p->Get_CAtom(), 0);
    EXPECT_LT(p->Get_CNorm(2), -0.99f);  // away from a point 10 above
    // Its type is kept when the plane itself was registered.
    kvo_cubeplanes typed;
    typed.Set_Atoms(d.a[0], d.a[1], d.a[3], d.a[2]);
    typed.Set_Type(2);
    d.doc->Reg_Undo_Face(&typed, 101);
    d.Undo();  // removes the plane made above
    EXPECT_EQ(d.doc->cubePlanes->GetCount(), 0u);
    d.doc->Reg_Undo_Face(&typed, 101);
    d.Undo();
    ASSERT_EQ(d.doc->cubePlanes->GetCount(), 1u);
    EXPECT_EQ(d.doc->cubePlanes->Item(0)->Get_Type(), 2);
}

TEST(UnDo, CellComesBackAndWhatTheUndoRegistersIsNotKept)
{
    UndoDoc d;
    mol* rec = d.doc->CurMol();
    rec->cell.reset(new cryst);
    rec->cell->SetXLatt(3.0);
    d.doc->Reg_Undo(UNDO_BOND, d.a[0], d.a[1], nullptr, nullptr, 1);
    d.doc->Reg_Undo(UNDO_CELL, rec->cell.get());
    rec->cell->SetXLatt(6.0);
    d.ops.registerCellOn = d.doc.get();
    d.Undo();
    EXPECT_DOUBLE_EQ(double(rec->cell->GetXLatt()), 3.0);
    ASSERT_EQ(d.doc->undoList.GetCount(), 1u);  // the bond record, nothing more
    EXPECT_EQ(d.doc->undoList.Item(0)->kind, UNDO_BOND);
}

TEST(UnDo, RecordsOfGoneAtomsAreNeverFollowed)
{
    UndoDoc d;
    mol* rec = d.doc->CurMol();
    d.doc->Reg_Undo(UNDO_BOND, d.a[0], d.a[1], nullptr, nullptr, 1);
    d.doc->Reg_Undo(UNDO_ATOM_SHOW, d.a[1], nullptr, nullptr, nullptr, 0);
    d.doc->Reg_Undo(UNDO_ATOM_ATTR, d.a[1], nullptr, nullptr, nullptr, UNDO_ATTR_LABEL);
    rec->atoms->DeleteContents(true);
    rec->atoms->Erase(size_t(1));  // atom 2 is deleted
    EXPECT_EQ(d.Undo(), (UnDoCalls{"draw", "menus"}));
    EXPECT_EQ(d.Undo(), (UnDoCalls{"draw", "menus"}));
    EXPECT_EQ(d.Undo(), (UnDoCalls{"draw", "menus"}));
    EXPECT_TRUE(d.doc->undoList.IsEmpty());

    // A crystal rebuilt by a cell undo: the atom records before it are dropped.
    rec->cell.reset(new cryst);
    d.doc->Reg_Undo(UNDO_ATOM_SHOW, d.a[0], nullptr, nullptr, nullptr, 0);
    d.doc->Reg_Undo(UNDO_CELL, rec->cell.get());
    d.ops.rebuilt = true;
    d.Undo();
    EXPECT_TRUE(d.doc->undoList.IsEmpty());
}

TEST(UnDo, EachDocumentHasItsOwnList)
{
    UndoDoc d1, d2;
    d1.doc->Reg_Undo(UNDO_BOND, d1.a[0], d1.a[1], nullptr, nullptr, 1);
    EXPECT_EQ(d2.Undo(), (UnDoCalls{"menus"}));
    EXPECT_EQ(d1.doc->undoList.GetCount(), 1u);
}

// Whether the document holds something to save after a sequence of edits, undos and saves: every
// registered edit changes it; taking back the last edit returns it to what it was (saved or not);
// an undo after other edits, after a save, or an edit after an undo is a state of its own.
TEST(UnDo, TakingBackTheLastEditReturnsTheDocumentToItsSavedState)
{
    using Step = std::function<void(UndoDoc&)>;
    const Step bond = [](UndoDoc& d) { d.doc->Reg_Undo(UNDO_BOND, d.a[0], d.a[1], nullptr, nullptr, 1); };
    const Step label = [](UndoDoc& d) { d.doc->Reg_Undo_Label(d.a[2], nullptr); };
    const Step colour = [](UndoDoc& d) { kxMarkDocumentEdited(d.doc.get()); };  // an edit without undo
    const Step undo = [](UndoDoc& d) { d.doc->do_un(); };
    const Step save = [](UndoDoc& d) { kxMarkDocumentSaved(*d.doc); };
    const Step rebuild = [](UndoDoc& d) { d.doc->Drop_AtomUndo(); };
    const struct {
        const char* name;
        std::vector<Step> steps;
        bool changed;
    } rows[] = {
        {"nothing", {}, false},
        {"an edit", {bond}, true},
        {"an edit undone", {bond, undo}, false},
        {"two edits undone", {bond, label, undo, undo}, false},
        {"two edits, one undone", {bond, label, undo}, true},
        {"an edit without undo, then an undo of the one before", {bond, colour, undo}, true},
        {"an edit saved", {bond, save}, false},
        {"an edit saved, then undone", {bond, save, undo}, true},
        {"an edit undone, then another", {bond, undo, label}, true},
        {"atoms rebuilt", {rebuild}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        UndoDoc d;
        kxMarkDocumentSaved(*d.doc);
        for (const Step& s : row.steps) s(d);
        EXPECT_EQ(kxDocumentChanged(*d.doc), row.changed);
    }
}
