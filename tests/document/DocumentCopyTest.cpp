// Document copy: what the copy takes, shares, copies and leaves out, and listing it.
#include "document/DocumentCopy.h"

#include "app/EventId.h"
#include "model/FileType.h"
#include "document/Korvix_molecule.h"
#include "model/import_func.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "document/kxList.h"
#include "support/DocumentSupport.h"
#include "model/mol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Adds nothing to import_func but a way to make one; the tests compare its address to see whether
// source and copy share it.
class DocumentCopyReader : public import_func {
public:
    explicit DocumentCopyReader(mol* m) : import_func(m) {}
};

struct DocumentCopyRecordingOps : kxFrameOps {
    std::vector<std::pair<wxString, int>> appended;
    int adjusted = 0;
    void AppendMenu(const wxString& label, int id) override { appended.emplace_back(label, id); }
    void Adjust_Menus() override { ++adjusted; }
};

// The bond goes into the current step alone, so curGStep must be set before the call.
kvo_bond* DocumentCopyBond(mol* m, kvo_atom* a, kvo_atom* b)
{
    auto* bond = new kvo_bond;
    bond->SetAtomi(a);
    bond->SetAtomj(b);
    bond->SetColor(0.25, 0.5, 0.75);
    m->curGStep->bonds->Append(bond);
    return bond;
}

// A source of two records: "first" with 3 atoms and one step, "second" (current) with 2 atoms,
// two steps each with its own cell, a bond, markers and a vibration set.
struct Source {
    kxCore core;
    DocumentCopyRecordingOps ops;
    // Members are built in this order, so the core exists before the document is listed in it. The
    // operations are hooked up later, in the constructor body.
    KorvixMolecule& doc = ListNewDocument(core);
    mol* first;
    mol* second;
    Source()
    {
        core.ops = &ops;
        first = Add("first", 3, 1);
        second = Add("second", 2, 2);
        // An index into mols in the order of the Add calls, so this makes second the current
        // record.
        doc.curMol = 1;
        second->fileType = FMT_VASP;
        second->dataKind = DATA_CRYSTAL;
        // Set so that the full-copy test can see the moment flags being dropped, as it does for
        // nZMat, pan and viewAngle below.
        second->hasMagMom1 = second->showMagMom1 = true;
        second->hasCharge1 = true;
        second->charge1Name = "Bader";
        second->zoom = 1.75;
        second->rotQuat[0] = 0.5f;
        second->nZMat = 0;
        second->pan[0] = 3.0;
        second->viewAngle = 40.0;
        second->info = "VASP\n";
        // Values that differ per step show whether steps get mixed up: step 0 has lattice 4 and
        // energy -10, step 1 has 5 and -11. Each step has a cell object of its own, so that a
        // copied cell can be told from a shared one.
        for (int s = 0; s < 2; ++s) {
            _gstep* g = second->steps->Item(size_t(s));
            g->cell = std::make_shared<cryst>();
            g->cell->SetXLatt(4.0L + s);
            g->energy1 = -10.0 - s;
            g->temperature = 300.0 + s;
        }
        second->importer = std::make_shared<DocumentCopyReader>(second);
        DocumentCopyBond(second, second->atoms->Item(0), second->atoms->Item(1));
        second->distances->Append(new kvo_bond(*second->curGStep->bonds->Item(0)));
        // The angle reaches into the first record. Its copy can be right only if the atoms of both
        // records are mapped: first has three atoms, so the corners become copy atoms 0, 3 and 4.
        auto* angle = new _angle;
        angle->atom[0] = first->atoms->Item(0);
        angle->atom[1] = second->atoms->Item(0);
        angle->atom[2] = second->atoms->Item(1);
        angle->value = 90.0;
        second->angles->Append(angle);
        // Goes into the current step alone, yet the full copy is expected to hold one such atom in
        // each of its two steps.
        auto* independent = new kvo_atom(8);
        independent->SetPos(0.5, 0.5, 0.5, 0);
        independent->SetOccupation(0.5);
        second->curGStep->atomLagen->Append(independent);
        auto* set = new _freq_set;
        set->title = "modes";
        auto* mode = new _freqinfo;
        mode->freq = 1200.0;
        mode->disp.Append(new veca(0.1, 0.0, 0.0));
        set->modes.Append(mode);
        second->freqSets.Append(set);
        // Points into the set just appended, so a copy has to aim it at its own mode, not at this
        // one.
        second->curFreq = mode;
        doc.triangles->Append(new kvo_triangles);
        doc.cubePlanes->Append(new kvo_cubeplanes);
        for (int i = 0; i < kNumElements; ++i) {
            second->atomSymbol[i] = "E" + wxString::Format("%d", i);
            second->atomRadius[i] = 0.5 + i;
            // Kept apart from atomRadius so the tests can see which of the two a copy uses: for
            // element 7 the plain radius is 7.5 and this one 9.
            second->modAtomRadius[i] = 9.0;
            second->atomColor[i][1] = 0.25;
        }
        doc.viewSize = 12.5;
        doc.defaultView = 4;
    }
    // Leaves the last step current. curStep counts from 1 here, so with two steps it is 2 while
    // curGStep is item 1.
    mol* Add(const char* name, int atoms, int steps)
    {
        mol* m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        m->name = std::make_unique<wxString>(name);
        m->fileName = std::make_unique<wxFileName>(wxString("/data/") + name);
        for (int s = 0; s < steps; ++s) m->steps->Append(new _gstep);
        m->curGStep = m->steps->GetLast();
        m->curStep = steps;
        for (int i = 0; i < atoms; ++i) {
            auto* a = new kvo_atom(6 + i);
            a->SetNum(i + 1);
            // The third atom gets 0.25 * 3 = 0.75. In the positions below, x is the atom's index
            // and y the step's, so a checked value tells which atom and step it came from.
            a->SetOccupation(0.25 * (i + 1));
            for (int s = 0; s < steps; ++s) a->SetPos(i, s, 0.5, s);
            m->atoms->Append(a);
        }
        return m;
    }
};

TEST(DocumentCopy, FullCopyTakesTheCurrentRecordAndTheAtomsOfAll)
{
    Source src;
    // The first flag limits the copy to shown atoms, the second asks for a full one with
    // positions, bonds, markers and independent atoms.
    auto copy = std::make_unique<KorvixMolecule>(&src.doc, false, true);
    ASSERT_EQ(copy->mols.GetCount(), 1u);
    EXPECT_EQ(copy->curMol, 0);
    mol* t = copy->CurMol();
    EXPECT_EQ(*t->name, "second");
    EXPECT_NE(t->name.get(), src.second->name.get());
    EXPECT_EQ(t->fileName->GetFullPath(), "/data/second");
    EXPECT_EQ(t->fileType, FMT_VASP);
    EXPECT_EQ(t->info, "VASP\n");
    EXPECT_TRUE(t->hasCharge1);
    EXPECT_EQ(t->charge1Name, "Bader");
    EXPECT_DOUBLE_EQ(t->zoom, 1.75);
    EXPECT_FLOAT_EQ(t->rotQuat[0], 0.5f);
    // Not taken over: moments, Z-matrix, pan and view angle.
    EXPECT_FALSE(t->hasMagMom1);
    EXPECT_FALSE(t->showMagMom1);
    EXPECT_EQ(t->nZMat, -1);
    EXPECT_DOUBLE_EQ(t->pan[0], 0.0);
    EXPECT_DOUBLE_EQ(t->viewAngle, 25.0);
    EXPECT_TRUE(t->quatChanged);
    EXPECT_DOUBLE_EQ(copy->viewSize, 12.5);
    EXPECT_EQ(copy->defaultView, 4);
    EXPECT_EQ(copy->appliedPerspective, !t->perspective);

    // Atoms of both records, in record order, numbered from 0, with their positions.
    ASSERT_EQ(t->atoms->GetCount(), 5u);
    for (int i = 0; i < 5; ++i) {
        kvo_atom* a = t->atoms->Item(size_t(i));
        EXPECT_EQ(a->GetNum(), i);
        // Types start at 6 again in the second record, so the five atoms have types 6, 7, 8, 6 and
        // 7.
        EXPECT_EQ(a->GetType(), i < 3 ? 6 + i : 6 + i - 3);
    }
    EXPECT_DOUBLE_EQ(t->atoms->Item(4)->GetPosRef(1)->y, 1.0);
    EXPECT_DOUBLE_EQ(t->atoms->Item(2)->GetOccupation(), 0.75);

    // Steps with their values and their own cells; the current step is the copy of the source's.
    ASSERT_EQ(t->steps->GetCount(), 2u);
    EXPECT_EQ(t->curGStep, t->steps->Item(1));
    for (size_t s = 0; s < 2; ++s) {
        _gstep* g = t->steps->Item(s);
        ASSERT_TRUE(g->cell);
        EXPECT_NE(g->cell, src.second->steps->Item(s)->cell);
        EXPECT_DOUBLE_EQ(double(g->cell->GetXLatt()), 4.0 + double(s));
        EXPECT_DOUBLE_EQ(g->energy1, -10.0 - double(s));
        ASSERT_EQ(g->atomLagen->GetCount(), 1u);
        EXPECT_DOUBLE_EQ(g->atomLagen->Item(0)->GetOccupation(), 0.5);
    }
    EXPECT_FALSE(t->cell);

    // Bonds and markers are the copy's own and join the copy's atoms.
    ASSERT_EQ(t->curGStep->bonds->GetCount(), 1u);
    kvo_bond* b = t->curGStep->bonds->Item(0);
    EXPECT_EQ(b->GetAtomi(), t->atoms->Item(3));
    EXPECT_EQ(b->GetAtomj(), t->atoms->Item(4));
    EXPECT_DOUBLE_EQ(b->GetColor()->b, 0.75);
    EXPECT_EQ(t->steps->Item(0)->bonds->GetCount(), 0u);
    ASSERT_EQ(t->distances->GetCount(), 1u);
    EXPECT_EQ(t->distances->Item(0)->GetAtomi(), t->atoms->Item(3));
    ASSERT_EQ(t->angles->GetCount(), 1u);
    EXPECT_EQ(t->angles->Item(0)->atom[0], t->atoms->Item(0));
    EXPECT_DOUBLE_EQ(t->angles->Item(0)->value, 90.0);

    // Vibrations are the copy's own, the current mode with them; the reader is shared.
    ASSERT_EQ(t->freqSets.GetCount(), 1u);
    EXPECT_NE(t->freqSets.Item(0), src.second->freqSets.Item(0));
    EXPECT_EQ(t->curFreq, t->freqSets.Item(0)->modes.Item(0));
    EXPECT_DOUBLE_EQ(t->curFreq->disp.Item(0)->x, 0.1);
    EXPECT_EQ(t->importer, src.second->importer);

    // Element settings: the modified radius is the source's plain radius.
    EXPECT_EQ(t->atomSymbol[7], "E7");
    EXPECT_DOUBLE_EQ(t->atomRadius[7], 7.5);
    EXPECT_DOUBLE_EQ(t->modAtomRadius[7], 7.5);
    EXPECT_DOUBLE_EQ(t->atomColor[7][1], 0.25);

    // Nothing of the source's faces and undo records.
    EXPECT_EQ(copy->triangles->GetCount(), 0u);
    EXPECT_EQ(copy->cubePlanes->GetCount(), 0u);
    EXPECT_TRUE(copy->undoList.IsEmpty());
}

TEST(DocumentCopy, ShownAtomsOnlyAndNoPositions)
{
    Source src;
    // Clearing the lowest bit hides the atom. With one hidden in each record, types 6 and 8 are
    // left from the first and 7 from the second.
    src.first->atoms->Item(1)->SetAndDShow(~1, 0);
    src.second->atoms->Item(0)->SetAndDShow(~1, 0);
    KorvixMolecule copy(&src.doc, true, false);
    mol* t = copy.CurMol();
    ASSERT_EQ(t->atoms->GetCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        kvo_atom* a = t->atoms->Item(size_t(i));
        EXPECT_EQ(a->GetNum(), i);
        // Without a full copy the atoms have no position, but GetPosRef can still be read and
        // gives zero.
        EXPECT_FALSE(a->HasPos(0));
        EXPECT_DOUBLE_EQ(a->GetPosRef(0)->x, 0.0);
    }
    EXPECT_EQ(t->atoms->Item(2)->GetType(), 7);
    // Without a full copy: no bonds, markers or independent atoms.
    EXPECT_EQ(t->curGStep->bonds->GetCount(), 0u);
    EXPECT_EQ(t->distances->GetCount(), 0u);
    EXPECT_EQ(t->angles->GetCount(), 0u);
    EXPECT_EQ(t->curGStep->atomLagen->GetCount(), 0u);
    EXPECT_EQ(t->steps->GetCount(), 2u);
}

TEST(DocumentCopy, HiddenAtomsTakeTheirBondsWithThem)
{
    Source src;
    // This atom is an end of the bond and a corner of the angle, so both have to go; an entry kept
    // would refer to an atom the copy does not have.
    src.second->atoms->Item(1)->SetAndDShow(~1, 0);
    KorvixMolecule copy(&src.doc, true, true);
    mol* t = copy.CurMol();
    EXPECT_EQ(t->atoms->GetCount(), 4u);
    EXPECT_EQ(t->curGStep->bonds->GetCount(), 0u);
    EXPECT_EQ(t->angles->GetCount(), 0u);
}

TEST(DocumentCopy, CopyOutlivesItsSourceAndTheReverse)
{
    std::unique_ptr<KorvixMolecule> copy;
    {
        Source src;
        copy = std::make_unique<KorvixMolecule>(&src.doc, false, true);
    }
    // The shared reader stays with the copy; everything else is its own.
    ASSERT_TRUE(copy->CurMol()->importer);
    // The source is destroyed by now, so a bond end still aimed at a source atom would not match
    // the copy's own atom 3.
    EXPECT_EQ(copy->CurMol()->curGStep->bonds->Item(0)->GetAtomi(), copy->CurMol()->atoms->Item(3));
    // Deleting the copy after its source exercises the other half of the shared ownership: the
    // reader now goes with its last holder.
    copy.reset();

    Source src;
    { KorvixMolecule gone(&src.doc, false, true); }
    EXPECT_TRUE(src.second->importer);
    EXPECT_EQ(src.second->curGStep->bonds->Item(0)->GetAtomi(), src.second->atoms->Item(0));
}

TEST(DocumentCopy, CopyMoleclTakesElementSettingsAndListIds)
{
    Source src;
    // Start values that differ from the expected ones, so the checks below show that all three
    // were overwritten.
    src.first->atomDList = src.first->bondDList = src.first->bondDList2 = 1;
    // Copies from record 1 to record 0. The modified radius again takes the plain radius of the
    // source, not its 9.
    src.doc.Copy_Molecl(1, 0);
    for (int i : {0, 50, 109}) {
        EXPECT_EQ(src.first->atomSymbol[i], src.second->atomSymbol[i]);
        EXPECT_DOUBLE_EQ(src.first->atomRadius[i], src.second->atomRadius[i]);
        EXPECT_DOUBLE_EQ(src.first->modAtomRadius[i], src.second->atomRadius[i]);
        EXPECT_DOUBLE_EQ(src.first->atomColor[i][1], 0.25);
    }
    EXPECT_EQ(src.first->atomDList, 20481);
    EXPECT_EQ(src.first->bondDList, 20484);
    EXPECT_EQ(src.first->bondDList2, 20544);
}

TEST(DocumentCopy, ListedWithTheNextMenuNumberButNotMadeActive)
{
    Source src;
    // The active document is set by hand so that the last two checks can show that listing a copy
    // leaves it alone.
    src.core.canvas->actMolIndex = 0;
    src.core.canvas->actMol = &src.doc;
    // The copy takes this number and moves the counter on: it gets 7, and the counter then stands
    // at 8.
    src.core.nextDocNumber = 7;
    src.core.dispStyle = 4;
    KorvixMolecule* copy = kxCopy_Molecule(&src.core, &src.doc, "MergedMolecule", true, false);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->CurMol()->menuNumber, 7);
    EXPECT_EQ(src.core.nextDocNumber, 8);
    EXPECT_EQ(copy->CurMol()->displayStyle, 4);
    EXPECT_EQ(src.core.docList->CountItems(), 2);
    EXPECT_EQ(src.core.docList->ItemAt(1), copy);
    ASSERT_EQ(src.ops.appended.size(), 1u);
    EXPECT_EQ(src.ops.appended[0].first, "MergedMolecule");
    EXPECT_EQ(src.ops.appended[0].second, kxMoleculeMenuId(7));
    EXPECT_EQ(src.ops.adjusted, 1);
    EXPECT_EQ(src.core.canvas->actMolIndex, 0);
    EXPECT_EQ(src.core.canvas->actMol, &src.doc);
}

}  // namespace
