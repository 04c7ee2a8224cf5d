#include "model/CrystalFixture.h"
#include "model/FileType.h"
#include "document/kxFrameOps.h"
#include "model/GeometryTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace kxcorecrystal_test {

using namespace crystaltest;

namespace {

// Records what the document layer asks of the main window.
struct KxCoreCrystalRecordingOps : kxFrameOps {
    int draws = 0, extents = 0;
    void DrawFrame() override { ++draws; }
    void calculateMoleculeExtents(KorvixMolecule*) override { ++extents; }
};

// ---------------------------------------------------------------- input defaults

TEST(InputDefaults, NumbersChargesAndBonds)
{
    StartedWorld w;
    PrefsData& prefs = w.prefs();
    kvo_atom* o = w.AddAtom(8, 0, 0, 0);
    kvo_atom* h = w.AddAtom(1, 0.96, 0, 0);
    h->SetCharge1(0.4, 0);
    h->SetEN(7.5);
    o->SetNum(9);
    w.core.Do_Input_Defaults(&w.doc, 0, 0, 0);

    EXPECT_EQ(o->GetNum(), 1);
    EXPECT_EQ(h->GetNum(), 2);
    EXPECT_EQ(o->GetDShow(0) & DSHOW_DEFAULTS, DSHOW_DEFAULTS);
    EXPECT_EQ(o->GetCharge1(0), prefs.Get_AtomCharge(8, 0));
    EXPECT_EQ(o->GetEN(), prefs.Get_AtomEN(8, 0));
    EXPECT_EQ(h->GetCharge1(0), 0.4);  // a charge of its own is kept
    EXPECT_EQ(h->GetEN(), 7.5);
    EXPECT_EQ(w.bonds().GetCount(), 1u);
}

TEST(InputDefaults, ShowMode2LeavesDisplayBitsButMarksDefaultCharges)
{
    StartedWorld w;
    kvo_atom* o = w.AddAtom(8, 0, 0, 0);
    o->SetDShow(DSHOW_ATOM, 0, false);
    w.core.Do_Input_Defaults(&w.doc, 2, 0, 0);
    EXPECT_EQ(o->GetDShow(0), DSHOW_ATOM | DSHOW_CHARGE1);
}

TEST(InputDefaults, NativeFilesKeepTheirAtomsButGetBondsAndLines)
{
    StartedWorld w;
    w.structure->fileType = FMT_NATIVE;
    kvo_atom* o = w.AddAtom(8, 0, 0, 0);
    kvo_atom* h = w.AddAtom(1, 0.96, 0, 0);
    o->SetNum(7);
    h->SetNum(3);
    w.structure->gitterAtoms->Append(new kvo_atom(-1, 0, 0, 0));
    w.structure->gitterAtoms->Append(new kvo_atom(-1, 1, 0, 0));
    w.core.Do_Input_Defaults(&w.doc, 0, 0, 0);
    EXPECT_EQ(o->GetNum(), 7);
    EXPECT_EQ(h->GetNum(), 3);
    EXPECT_EQ(o->GetCharge1(0), 0.0);
    EXPECT_EQ(w.bonds().GetCount(), 1u);
    EXPECT_EQ(w.structure->gitterBonds->GetCount(), 1u);
}

// A trajectory gets its defaults in every step and bonds in the step it opens with (its current
// step); the other steps are searched as they are shown.
TEST(InputDefaults, TrajectoryGetsEveryStepAndTheShownStepsBonds)
{
    StartedWorld w;
    w.NewStep();
    w.structure->hasTrajectory = true;
    kvo_atom* o = w.AddAtom(8, 0, 0, 0);
    kvo_atom* h = w.AddAtom(1, 0.96, 0, 0);
    o->SetPos(0, 0, 0, 1);
    h->SetPos(0.96, 0, 0, 1);
    w.core.Do_Input_Defaults(&w.doc, 1, 1, 0);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(o->GetDShow(s) & DSHOW_DEFAULTS, DSHOW_DEFAULTS) << s;
        EXPECT_EQ(o->GetCharge1(s), w.prefs().Get_AtomCharge(8, 0)) << s;
    }
    EXPECT_EQ(w.bonds().GetCount(), 1u);
    EXPECT_TRUE(w.structure->steps->Item(0)->bonds->IsEmpty());
}

// The search that runs unasked covers structures of up to 10000 atoms; above that only forced.
TEST(InputDefaults, LargeStructuresAreBondedOnlyWhenForced)
{
    // 22 x 22 x 21 = 10164 carbon atoms 1.4 A apart: a bond to each neighbour along the axes.
    const int nx = 22, ny = 22, nz = 21;
    const size_t neighbours = size_t((nx - 1) * ny * nz + nx * (ny - 1) * nz + nx * ny * (nz - 1));
    for (int force : {0, 1}) {
        StartedWorld w;
        w.prefs().Set_AtomRadius(6, 0, 0.8);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k) w.AddAtom(6, 1.4 * i, 1.4 * j, 1.4 * k);
        w.core.Do_Input_Defaults(&w.doc, 0, force, 0);
        EXPECT_EQ(w.bonds().GetCount(), force ? neighbours : 0u);
    }
    StartedWorld w;
    for (int i = 0; i < 120; ++i) w.AddAtom(6, 1.4 * i, 0, 0);
    w.core.Do_Input_Defaults(&w.doc, 0, 0, 0);
    EXPECT_EQ(w.bonds().GetCount(), 119u);
}

TEST(CellEdgeLines, OneLinePerPairOfFramePoints)
{
    StartedWorld w;
    w.core.helper->Calc_GitBonds(w.structure);
    EXPECT_TRUE(w.structure->gitterBonds->IsEmpty());
    for (int i = 0; i < 6; ++i) w.structure->gitterAtoms->Append(new kvo_atom(-1, i, 0, 0));
    w.structure->gitterAtoms->Append(new kvo_atom(-1, 9, 9, 9));  // unpaired
    w.core.helper->Calc_GitBonds(w.structure);
    ASSERT_EQ(w.structure->gitterBonds->GetCount(), 3u);
    kvo_bond* b = w.structure->gitterBonds->Item(1);
    EXPECT_EQ(b->GetType(), BOND_LATTICE_LINE);
    EXPECT_EQ(b->GetRadScale(), 1.0);
    EXPECT_EQ(b->GetAtomi(), w.structure->gitterAtoms->Item(2));
    EXPECT_NEAR(b->GetScale(), 1.0, 1e-12);
    // A pair that does not start with a frame point gets no line.
    w.structure->gitterAtoms->Item(4)->SetType(6);
    w.core.helper->Calc_GitBonds(w.structure);
    EXPECT_EQ(w.structure->gitterBonds->GetCount(), 2u);
}

TEST(ElementCount, ShownAtomsInTheOrderFirstMet)
{
    StartedWorld w;
    w.AddAtom(8, 0, 0, 0);
    w.AddAtom(1, 1, 0, 0);
    w.AddAtom(1, 0, 1, 0);
    w.AddAtom(-1, 0, 0, 1);
    kvo_atom* hidden = w.AddAtom(8, 3, 3, 3);
    hidden->SetAndDShow(0xfffe, 0);
    w.core.Get_AzTypes(&w.doc);
    ASSERT_EQ(w.doc.azTypes.size(), 2u);
    EXPECT_EQ(w.doc.azTypes[0], 8);
    EXPECT_EQ(w.doc.azNum[0], 1);
    EXPECT_EQ(w.doc.azTypes[1], 1);
    EXPECT_EQ(w.doc.azNum[1], 2);
}

// ---------------------------------------------------------------- display box

// The atoms of a box counted by element, those on the box's upper faces aside.
std::map<int, int> InsideCounts(mol* m, const cryst& cell, const double hi[3])
{
    std::map<int, int> n;
    for (kvo_atom* a : *m->atoms) {
        veca f = CellCoords(a, cell);
        if (f.x < hi[0] - 1e-6 && f.y < hi[1] - 1e-6 && f.z < hi[2] - 1e-6 && f.x > -1e-6 && f.y > -1e-6 && f.z > -1e-6)
            ++n[a->GetType()];
    }
    return n;
}

TEST(DisplayBox, TwoRockSaltCellsHoldEightOfEach)
{
    CrystalWorld w("nacl-225.txt");
    KxCoreCrystalRecordingOps ops;
    w.core.ops = &ops;
    w.cell->SetUOM(0, 0, 0, 2, 1, 1);
    w.core.Add_Box(w.structure, w.cell.get(), 0.001);

    const double hi[3] = {2, 1, 1};
    std::map<int, int> counts = InsideCounts(w.structure, *w.cell, hi);
    EXPECT_EQ(counts, (std::map<int, int>{{11, 8}, {17, 8}}));
    // The places are ASE's.
    std::istringstream ref(ReadFile(TestData("crystal/nacl-box-2x1x1.txt")));
    ref.imbue(std::locale::classic());
    std::string line;
    size_t matched = 0;
    while (std::getline(ref, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        in.imbue(std::locale::classic());
        int z;
        double x, y, zz;
        in >> z >> x >> y >> zz;
        for (kvo_atom* a : *w.structure->atoms) {
            veca f = CellCoords(a, *w.cell);
            if (a->GetType() == z && std::fabs(f.x - x) < 1e-6 && std::fabs(f.y - y) < 1e-6 && std::fabs(f.z - zz) < 1e-6) {
                ++matched;
                break;
            }
        }
    }
    EXPECT_EQ(matched, 16u);
    // Numbered from 1 in list order; the element counts, frame and drawing follow.
    for (size_t i = 0; i < w.structure->atoms->GetCount(); ++i)
        EXPECT_EQ(w.structure->atoms->Item(i)->GetNum(), int(i) + 1);
    ASSERT_EQ(w.doc.azTypes.size(), 2u);
    EXPECT_EQ(w.doc.azNum[0] + w.doc.azNum[1], int(w.structure->atoms->GetCount()));
    EXPECT_EQ(w.structure->nGitter, 24);
    EXPECT_EQ(ops.draws, 1);
    EXPECT_EQ(ops.extents, 1);
    w.core.ops = nullptr;
}

TEST(DisplayBox, ClearBoxGivesOneCellAgain)
{
    CrystalWorld w("nacl-225.txt");
    w.cell->SetUOM(0, 0, 0, 1, 1, 1);
    w.core.Add_Box(w.structure, w.cell.get(), 0.001);
    size_t oneCell = w.structure->atoms->GetCount();
    w.cell->SetUOM(0, 0, 0, 2, 1, 1);
    w.core.Add_Box(w.structure, w.cell.get(), 0.001);
    EXPECT_GT(w.structure->atoms->GetCount(), oneCell);
    w.core.Clear_Box(w.structure);
    EXPECT_EQ(w.structure->atoms->GetCount(), oneCell);
    EXPECT_EQ(w.cell->GetOMX(), 1);
}

// A marker line between two atoms, as the measuring tools make it.
kvo_bond* Marker(kvo_atom* a, kvo_atom* b, int type)
{
    auto* m = new kvo_bond;
    m->SetAtomi(a);
    m->SetAtomj(b);
    m->SetType(type);
    return m;
}

kvo_atom* AtomAt(mol* m, const cryst& cell, int z, double x, double y, double zz)
{
    for (kvo_atom* a : *m->atoms) {
        veca f = CellCoords(a, cell);
        if (a->GetType() == z && std::fabs(f.x - x) < 1e-6 && std::fabs(f.y - y) < 1e-6 && std::fabs(f.z - zz) < 1e-6)
            return a;
    }
    return nullptr;
}

// A new box keeps the measurements whose atoms are still there, on the new atoms, and drops the
// others.
TEST(DisplayBox, MarkersFollowTheirAtoms)
{
    CrystalWorld w("nacl-225.txt");
    w.cell->SetUOM(0, 0, 0, 2, 1, 1);
    w.core.Add_Box(w.structure, w.cell.get(), 0.001);
    mol* m = w.structure;
    kvo_atom* na0 = AtomAt(m, *w.cell, 11, 0, 0, 0);
    kvo_atom* cl = AtomAt(m, *w.cell, 17, 0.5, 0, 0);
    kvo_atom* na1 = AtomAt(m, *w.cell, 11, 0.5, 0.5, 0);
    kvo_atom* far = AtomAt(m, *w.cell, 11, 1.5, 0, 0.5);
    ASSERT_TRUE(na0 && cl && na1 && far);

    m->distances->Append(Marker(na0, cl, BOND_MARK_DISTANCE));   // stays
    m->distances->Append(Marker(na0, far, BOND_MARK_DISTANCE));  // its far atom goes
    auto* kept = new _angle;
    kept->atom[0] = na0;
    kept->atom[1] = cl;
    kept->atom[2] = na1;
    kept->bonds.Append(Marker(na0, cl, BOND_MARK_ANGLE));
    kept->bonds.Append(Marker(cl, na1, BOND_MARK_ANGLE));
    m->angles->Append(kept);
    auto* lost = new _dihed;
    lost->atom[0] = na0;
    lost->atom[1] = cl;
    lost->atom[2] = na1;
    lost->atom[3] = far;
    lost->bonds.Append(Marker(na1, far, BOND_MARK_DIHEDRAL));
    m->diheds->Append(lost);
    m->curGStep->bonds->Append(Marker(cl, na1, BOND_MARK_DISTANCE));

    w.cell->SetUOM(0, 0, 0, 1, 1, 1);
    w.core.Add_Box(m, w.cell.get(), 0.001);

    ASSERT_EQ(m->distances->GetCount(), 1u);
    kvo_bond* d = m->distances->Item(0);
    EXPECT_EQ(d->GetAtomi(), AtomAt(m, *w.cell, 11, 0, 0, 0));
    EXPECT_EQ(d->GetAtomj(), AtomAt(m, *w.cell, 17, 0.5, 0, 0));
    EXPECT_GE(m->atoms->IndexOf(d->GetAtomi()), 0);
    ASSERT_EQ(m->angles->GetCount(), 1u);
    EXPECT_EQ(m->angles->Item(0)->atom[2], AtomAt(m, *w.cell, 11, 0.5, 0.5, 0));
    EXPECT_EQ(m->angles->Item(0)->bonds.Item(1)->GetAtomj(), m->angles->Item(0)->atom[2]);
    EXPECT_TRUE(m->diheds->IsEmpty());
    size_t lines = 0;
    for (kvo_bond* b : *m->curGStep->bonds)
        if (b->GetType() == BOND_MARK_DISTANCE) {
            ++lines;
            EXPECT_GE(m->atoms->IndexOf(b->GetAtomj()), 0);
        }
    EXPECT_EQ(lines, 1u);
    // Measuring again works on the new atoms.
    w.core.helper->Make_Angle(0);
    EXPECT_NEAR(m->angles->Item(0)->value, 90.0, 1e-6);
}

// ---------------------------------------------------------------- crystal construction

TEST(MakeCrystal, ExpansionOrPlainCopy)
{
    for (bool plain : {false, true}) {
        CrystalWorld w("rutile-136.txt");
        w.prefs().Return_Prefs(0)->open_molec_crys = plain;
        w.AddAtom(1, 0, 0, 0);  // an atom of an earlier build, replaced
        w.core.Make_Crystal(&w.doc);
        mol* m = w.structure;
        if (plain) {
            ASSERT_EQ(m->atoms->GetCount(), 2u);
            kvo_atom* ti = m->atoms->Item(0);
            EXPECT_EQ(ti->GetNum(), 1);
            EXPECT_EQ(ti->GetType(), w.fixture.independent[0].z);
            veca f = CellCoords(ti, *w.cell);
            EXPECT_NEAR(f.x, w.fixture.independent[0].f[0], 1e-9);
        } else {
            // Six atoms of the cell and their images on the faces of the one-cell box.
            const double hi[3] = {1, 1, 1};
            EXPECT_EQ(InsideCounts(m, *w.cell, hi), (std::map<int, int>{{8, 4}, {22, 2}}));
            EXPECT_EQ(w.doc.azTypes.size(), 2u);
        }
        EXPECT_EQ(m->nGitter, 24);
        EXPECT_FALSE(m->curGStep->bonds->IsEmpty());
    }
}

// ---------------------------------------------------------------- the Cell display switch

TEST(CellSwitch, CheckMarkFollowsTheFrame)
{
    CrystalWorld w("nacl-225.txt");
    mol* m = w.structure;
    m->showCell = false;
    m->cellMode = 2;
    EXPECT_TRUE(w.core.Toggle_Cell());
    EXPECT_TRUE(m->showCell);
    EXPECT_EQ(m->cellMode, 0);
    EXPECT_EQ(m->nGitter, 24);
    EXPECT_EQ(m->gitterBonds->GetCount(), 12u);
    EXPECT_FALSE(w.core.Toggle_Cell());
    EXPECT_FALSE(m->showCell);

    // A molecule has no cell to show.
    StartedWorld molecule;
    molecule.AddAtom(8, 0, 0, 0);
    EXPECT_FALSE(molecule.core.Toggle_Cell());
    EXPECT_FALSE(molecule.structure->showCell);
    EXPECT_EQ(molecule.structure->nGitter, 0);

    // No document: nothing happens.
    kxCore bare;
    EXPECT_FALSE(bare.Toggle_Cell());
}

}  // namespace

}  // namespace kxcorecrystal_test
