/*
 * Checks the state a record starts in, how setting up a new record resets its document, how
 * records are shared between documents and released, and when an importer counts as valid.
 * Init_Molec prepares a record, which then goes into a document's mols list or stays with the
 * test, and MolFill loads it with heap objects that its owners must release. The release tests
 * state few expectations or none, because AddressSanitizer is what turns a second release or a
 * late read into a failure.
 */
#include "document/Korvix_molecule.h"
#include "model/import_func.h"
#include "model/mol.h"
#include "model/MolHelp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fills a record with atoms, steps, markers and a cell, as an importer would.
void MolFill(mol* m, int nAtoms, int nSteps)
{
    m->cell = std::make_shared<cryst>();
    for (int s = 0; s < nSteps; ++s) {
        auto* step = new _gstep;
        step->atomLagen->Append(new kvo_atom(1, 0.1 * s, 0, 0));
        m->steps->Append(step);
        // After the loop curGStep is the last step and curStep the number of steps, so three steps
        // leave curStep at 3. The bond code further down writes through curGStep, so a call with
        // two or more atoms needs at least one step.
        m->curGStep = step;
        m->curStep = s + 1;
    }
    for (int i = 0; i < nAtoms; ++i) {
        auto* a = new kvo_atom(6);
        // The atom index becomes x and the step index becomes y, so a position read back later
        // tells which atom and step it belongs to.
        for (int s = 0; s < nSteps; ++s) a->SetPos(i, s, 0, s);
        a->SetNum(i + 1);
        m->atoms->Append(a);
    }
    if (nAtoms >= 2) {
        // One bond object is reachable from both of its atoms and from the step's list, which
        // exercises release where several places point to the same bond.
        auto* bond = new kvo_bond;
        bond->SetAtomi(m->atoms->Item(0));
        bond->SetAtomj(m->atoms->Item(1));
        m->atoms->Item(0)->Set_Bond(bond);
        m->atoms->Item(1)->Set_Bond(bond);
        m->curGStep->bonds->Append(bond);
        // The marker is a separate object built from the bond, so changing its type leaves the
        // bond in the step untouched.
        auto* distance = new kvo_bond(bond);
        distance->SetType(BOND_MARK_DISTANCE);
        m->distances->Append(distance);
        auto* angle = new _angle;
        angle->bonds.Append(new kvo_bond);
        m->angles->Append(angle);
    }
    m->gitterAtoms->Append(new kvo_atom);
    m->gitterBonds->Append(new kvo_bond);
    m->spezialTriangles->Append(new kvo_triangles);
    m->texts.Append(new _text);
    auto* set = new _freq_set;
    auto* mode = new _freqinfo;
    mode->disp.Append(new veca(0.1, 0, 0));
    set->modes.Append(mode);
    m->freqSets.Append(set);
}

class MolReader : public import_func {
public:
    explicit MolReader(mol* target) : import_func(target) { buffer = std::make_unique<char[]>(200); }
    std::unique_ptr<char[]> buffer;
};

}  // namespace

TEST(Mol, RecordAfterInitMolec)
{
    KorvixMolecule doc(nullptr);
    mol* m = doc.Init_Molec(new mol);
    // The record is handed to the document here, so the test does not delete it.
    doc.mols.Append(m);
    EXPECT_EQ(m->curStep, 1);
    EXPECT_TRUE(m->steps->IsEmpty());
    EXPECT_TRUE(m->atoms->IsEmpty());
    EXPECT_EQ(m->cell, nullptr);
    EXPECT_EQ(m->importer, nullptr);
    EXPECT_EQ(m->curGStep, nullptr);
    EXPECT_EQ(m->fileType, 0);
    EXPECT_EQ(m->dataKind, 0);
    EXPECT_EQ(m->menuNumber, -1);
    EXPECT_EQ(m->rotQuat[0], -10000.0f);
    EXPECT_EQ(m->dipoleAbs, -1.0);
    // The minimum starts above the maximum, so the initial range contains no temperature at all.
    EXPECT_EQ(m->tempMin, 100000.0);
    EXPECT_EQ(m->tempMax, 0.0);
    EXPECT_EQ(m->magMomZoom, 100.0);
    EXPECT_EQ(m->arrowZoom, 100.0);
    EXPECT_EQ(m->forceZoom, 100.0);
    EXPECT_TRUE(m->gitterBonds->GetDeleteContents());
    EXPECT_TRUE(m->vibAtoms->GetDeleteContents());
    EXPECT_FALSE(m->atoms->GetDeleteContents());
}

TEST(Mol, InitMolecResetsTheDocument)
{
    KorvixMolecule doc(nullptr);
    // This record is not appended to doc.mols, so the test has to own it.
    std::unique_ptr<mol> first(doc.Init_Molec(new mol));
    // Each field below is moved away from its reset value, so the expectations after the second
    // Init_Molec fail if that field is skipped.
    kvo_atom picked;
    doc.pickAtom[2] = &picked;
    doc.pickColor[0] = 7;
    doc.colScaleMax = 5;
    doc.moveMode = true;
    doc.refMol = std::make_unique<mol>();
    MolFill(doc.refMol.get(), 2, 1);
    std::unique_ptr<mol> second(doc.Init_Molec(new mol));
    EXPECT_EQ(doc.pickAtom[2], nullptr);
    // First, middle and last entries are sampled; only the first was changed, to 7.
    EXPECT_EQ(doc.pickColor[0], 255.0);
    EXPECT_EQ(doc.pickColor[4], 255.0);
    EXPECT_EQ(doc.pickColor[11], 255.0);
    EXPECT_EQ(doc.colScaleMax, 1.0);
    EXPECT_FALSE(doc.moveMode);
    EXPECT_EQ(doc.refMol, nullptr);  // released, not leaked
    EXPECT_EQ(doc.keyElems.GetCount(), 40u);
    EXPECT_EQ(doc.ownCoordMat[0], 1.0f);
    EXPECT_EQ(doc.ownCoordMat[1], 0.0f);
    // Colour ramp from blue to red, grey ramp from white to black.
    EXPECT_EQ(doc.colorTable[0][2], 255);
    EXPECT_EQ(doc.colorTable[0][0], 0);
    EXPECT_EQ(doc.colorTable[255][0], 255);
    EXPECT_EQ(doc.colorTable[255][2], 0);
    EXPECT_EQ(doc.greyTable[0][0], 255);
    EXPECT_EQ(doc.greyTable[255][1], 0);
}

// Records are copied field by field, merged into a second document (shared) and destroyed in
// either order; AddressSanitizer sees every record, list and atom released exactly once.
TEST(Mol, CopyMergeAndDestroy)
{
    KX_SKIP_WITHOUT_ADDRESS_SANITIZER();
    // Both orders matter, since either document may be the last holder of the shared record.
    for (bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst);
        auto first = std::make_unique<KorvixMolecule>(nullptr);
        auto second = std::make_unique<KorvixMolecule>(nullptr);
        mol* a = first->Init_Molec(new mol);
        first->mols.Append(a);
        MolFill(a, 4, 3);
        a->vibAtoms = a->atoms;  // an importer of vibration data shares the atom list
        // The record owns the importer, which was itself constructed with a pointer back to the
        // record.
        a->importer = std::make_unique<MolReader>(a);

        // A copy of the structure: new atoms, own positions, own cell.
        mol* b = second->Init_Molec(new mol);
        second->mols.Append(b);
        for (kvo_atom* atom : *a->atoms) {
            auto* copy = new kvo_atom(atom, 2, 0);
            b->atoms->Append(copy);
        }
        b->cell = std::make_shared<cryst>(a->cell.get());
        b->steps->Append(new _gstep);
        b->curGStep = b->steps->Item(0);
        molhelp helper(nullptr);
        helper.Init_GStep(b->curGStep, a->curGStep);

        // Merge: the second document holds the first document's record as well.
        second->mols.Append(first->mols.Share(0));
        second->merged = true;
        // The very same record is expected, not a copy; it sits at index 1 because b was appended
        // first.
        EXPECT_EQ(second->mols.Item(1), a);

        if (firstGoesFirst) {
            first.reset();
            EXPECT_EQ(second->mols.Item(1)->atoms->GetCount(), 4u);
            // MolFill stored the step index as y, so step 2 must read 2.0. The read also touches
            // the atom's memory after the first document has gone.
            EXPECT_EQ(second->mols.Item(1)->atoms->Item(3)->GetPosRef(2)->y, 2.0);
            second.reset();
        } else {
            second.reset();
            EXPECT_EQ(first->mols.Item(0)->atoms->GetCount(), 4u);
            first.reset();
        }
    }
}

// A record whose cell is its step's cell releases that cell once.
TEST(Mol, CellSharedWithStepIsReleasedOnce)
{
    KX_SKIP_WITHOUT_ADDRESS_SANITIZER();
    auto m = std::make_unique<mol>();
    auto* step = new _gstep;
    step->cell = std::make_shared<cryst>();
    m->steps->Append(step);
    m->cellPerStep = true;
    // The record and its step now hold the same shared pointer target, so the cell goes away with
    // the last of the two.
    m->cell = step->cell;
    m->curGStep = step;
    m.reset();
}

TEST(ImportFunc, ValidWhenItMadeAtomsOrIndependentPositions)
{
    struct Case {
        const char* name;
        bool atom, step, lagen, valid;
    };
    const Case cases[] = {
        {"atoms", true, false, false, true},
        {"independent positions only", false, true, true, true},
        {"a step but no atom", false, true, false, false},
        {"nothing", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mol m;
        if (c.atom) m.atoms->Append(new kvo_atom(6));
        if (c.step) {
            m.steps->Append(new _gstep);
            m.curGStep = m.steps->Item(0);
            if (c.lagen) m.curGStep->atomLagen->Append(new kvo_atom(14));
        }
        MolReader reader(&m);
        // The reader is declared after the record it points to, so it is destroyed first.
        EXPECT_EQ(reader.IsValid(), c.valid);
    }
}
