/*
 * Checks two conversions: the shown atoms of a crystal into a new P1 document, and a plain atom
 * list into a Z-matrix. The P1 tests load a crystal, set its display range, let Add_Box build the
 * atoms and only then convert, because the conversion works on the atoms as built and shown. Its
 * result is read back as independent sites and compared with the reference sites up to whole cell
 * translations. The Z-matrix test needs no cell: it places atoms by hand and checks the
 * references, distance, angle and dihedral of the rows.
 */
#include "build/CrystalConvert.h"

#include "document/kxList.h"
#include "model/CrystalFixture.h"
#include "model/FileType.h"
#include "model/GeometryTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <sstream>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace crystalconvert_test {

using namespace crystaltest;

namespace {

bool CrystalConvertHolds(const std::vector<Site>& sites, const Site& s)
{
    for (const Site& g : sites) {
        double d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::fabs(std::remainder(g.f[k] - s.f[k], 1.0)));
        if (g.z == s.z && d < 1e-5) return true;
    }
    return false;
}

// Shows the range 0 to ox along a and 0 to 1 along b and c, then converts. The range has to be set
// before Add_Box, which builds the atoms from it. The document returned has also joined the core's
// list.
KorvixMolecule* P1Of(CrystalWorld& w, double ox, bool displaced = false)
{
    w.cell->SetUOM(0, 0, 0, ox, 1, 1);
    w.core.Add_Box(w.structure, w.cell.get(), 0.001);
    return kxConvert_2_P1(&w.core, &w.doc, w.structure, false, displaced);
}

TEST(ConvertToP1, OneCellOfRockSaltGivesItsEightAtoms)
{
    CrystalWorld w("nacl-225.txt");
    const int before = w.core.docList->CountItems();
    KorvixMolecule* copy = P1Of(w, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(w.core.docList->CountItems(), before + 1);
    // The new document also becomes the active one.
    EXPECT_EQ(w.core.Get_Actmol(), copy);
    mol* r = copy->CurMol();
    EXPECT_EQ(r->cell->GetSpaceGroup(), 1);
    EXPECT_NEAR(double(r->cell->GetXLatt()), 5.64, 1e-12);
    std::vector<Site> got = IndependentSites(r);
    // Equal counts together with the loop below rule out both missing and surplus sites.
    ASSERT_EQ(got.size(), w.fixture.full.size());
    for (const Site& s : w.fixture.full) EXPECT_TRUE(CrystalConvertHolds(got, s)) << s.z << " " << s.f[0] << s.f[1] << s.f[2];
    // The count is that of the structure built, images on the cell faces included.
    EXPECT_TRUE(r->info.EndsWith(wxString::Format("%d Atoms\nSpcgrp P1\n", int(r->atoms->GetCount()))));
    EXPECT_EQ(r->steps->GetCount(), 1u);
}

// Two cells along a: the atoms on the face between them stay; a is doubled (ASE's 2x1x1 box).
TEST(ConvertToP1, TwoCellsKeepTheAtomsBetweenThem)
{
    CrystalWorld w("nacl-225.txt");
    KorvixMolecule* copy = P1Of(w, 2);
    ASSERT_NE(copy, nullptr);
    mol* r = copy->CurMol();
    EXPECT_NEAR(double(r->cell->GetXLatt()), 11.28, 1e-12);
    std::vector<Site> got = IndependentSites(r);
    // Two cells of eight sites. Those on the middle face lie at 0.5 of the doubled a, so they are
    // no images of the ones at 0.
    EXPECT_EQ(got.size(), 16u);
    std::istringstream ref(ReadFile(TestData("crystal/nacl-box-2x1x1.txt")));
    ref.imbue(std::locale::classic());
    std::string line;
    int rows = 0;
    while (std::getline(ref, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        in.imbue(std::locale::classic());
        Site s;
        in >> s.z >> s.f[0] >> s.f[1] >> s.f[2];
        // A reference x of 1.5 source cells becomes 0.75 of the doubled one.
        s.f[0] /= 2;  // the reference is in cells of the source
        EXPECT_TRUE(CrystalConvertHolds(got, s)) << line;
        ++rows;
    }
    // Without this count a reference file without rows would pass the loop unnoticed.
    EXPECT_EQ(rows, 16);
}

TEST(ConvertToP1, SecondOriginDiamondAndDisplacedPositions)
{
    CrystalWorld w("diamond-227-origin2.txt");
    KorvixMolecule* copy = P1Of(w, 1);
    ASSERT_NE(copy, nullptr);
    std::vector<Site> got = IndependentSites(copy->CurMol());
    ASSERT_EQ(got.size(), 8u);
    for (const Site& s : w.fixture.full) EXPECT_TRUE(CrystalConvertHolds(got, s));

    // "Apply Positions" takes the displacement of an atom into its position.
    CrystalWorld d("nacl-225.txt");
    d.cell->SetUOM(0, 0, 0, 1, 1, 1);
    d.core.Add_Box(d.structure, d.cell.get(), 0.001);
    kvo_atom* moved = nullptr;
    // Picks the chlorine at the cell centre. It lies on no face and so has no image there;
    // displacing this one atom moves its whole site.
    for (kvo_atom* a : *d.structure->atoms) {
        veca f = CellCoords(a, *d.cell);
        if (a->GetType() == 17 && std::fabs(f.x - 0.5) < 1e-6 && std::fabs(f.y - 0.5) < 1e-6 && std::fabs(f.z - 0.5) < 1e-6)
            moved = a;
    }
    ASSERT_NE(moved, nullptr);
    moved->SetDisPos(0.282, 0, 0);  // 0.05 of a
    // Both copies are made from the same built structure, so the first conversion must leave the
    // displacement in place for the second.
    KorvixMolecule* plain = kxConvert_2_P1(&d.core, &d.doc, d.structure, false, false);
    KorvixMolecule* shifted = kxConvert_2_P1(&d.core, &d.doc, d.structure, false, true);
    ASSERT_TRUE(plain && shifted);
    EXPECT_TRUE(CrystalConvertHolds(IndependentSites(plain->CurMol()), Site{17, {0.5, 0.5, 0.5}}));
    EXPECT_TRUE(CrystalConvertHolds(IndependentSites(shifted->CurMol()), Site{17, {0.55, 0.5, 0.5}}));
    // The old place must be empty: the atom is moved, not copied.
    EXPECT_FALSE(CrystalConvertHolds(IndependentSites(shifted->CurMol()), Site{17, {0.5, 0.5, 0.5}}));
}

TEST(ConvertToP1, AnEmptyBoxMakesNoDocument)
{
    CrystalWorld w("nacl-225.txt");
    const int before = w.core.docList->CountItems();
    w.cell->SetUOM(0, 0, 0, 0, 1, 1);
    w.core.Add_Box(w.structure, w.cell.get(), 0.001);
    // The mask 0xfffe lacks only the lowest of 16 bits. Hiding each atom leaves nothing to
    // convert, whatever the flat box has built.
    for (kvo_atom* a : *w.structure->atoms) a->SetAndDShow(0xfffe, 0);
    EXPECT_EQ(kxConvert_2_P1(&w.core, &w.doc, w.structure, false, false), nullptr);
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"Sorry, deleted all Atoms. So nothing left!"});
    EXPECT_EQ(w.core.docList->CountItems(), before);
}

TEST(ConvertToZMatrix, ReferencesFollowTheFirstThreeShownAtoms)
{
    StartedWorld w;
    w.AddAtom(6, 0, 0, 0);
    w.AddAtom(6, 1.5, 0, 0);
    kvo_atom* hidden = w.AddAtom(1, 9, 9, 9);
    hidden->SetAndDShow(0xfffe, 0);
    w.AddAtom(8, 1.5, 1.2, 0);
    w.AddAtom(1, 0, -1, 1);
    w.AddAtom(1, 3, 0, -1);
    // -1 stands for no Z-matrix chosen; the conversion makes entry 0 the current one.
    ASSERT_EQ(w.structure->nZMat, -1);
    kxConvert_2_ZMat(w.structure);
    ASSERT_EQ(w.structure->nZMat, 0);
    EXPECT_TRUE(w.structure->hasZMatrix);
    zmatL& z = *w.structure->zmatList.Item(0);
    ASSERT_EQ(z.GetCount(), 5u);
    atomL& a = *w.structure->atoms;
    // Line numbers are places in the whole list: the hidden atom leaves a gap.
    const int nums[] = {1, 2, 4, 5, 6};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(z.Item(size_t(i))->num, nums[i]);
    // References are pointers to the record's own atoms, not copies or line numbers.
    EXPECT_EQ(z.Item(1)->refAtom1, a.Item(0));
    EXPECT_DOUBLE_EQ(z.Item(1)->dist, 1.5);
    EXPECT_EQ(z.Item(2)->refAtom1, a.Item(1));
    EXPECT_EQ(z.Item(2)->refAtom2, a.Item(0));
    EXPECT_NEAR(z.Item(2)->angle, 90.0, 1e-9);  // hand: O above C2, C1 along -x
    // From the fourth row on, the references stay the first three shown atoms (O, second C, first
    // C). The last row does not refer to the hydrogen before it.
    for (int i : {3, 4}) {
        EXPECT_EQ(z.Item(size_t(i))->refAtom1, a.Item(3));
        EXPECT_EQ(z.Item(size_t(i))->refAtom2, a.Item(1));
        EXPECT_EQ(z.Item(size_t(i))->refAtom3, a.Item(0));
    }
    // The position of the fifth atom in the list, which row 3 describes; the dihedral runs from it
    // through the three references in order.
    veca p(0, -1, 1);
    EXPECT_NEAR(z.Item(3)->dihed, Calc_Dihed(&p, a.Item(3)->GetPosRef(0), a.Item(1)->GetPosRef(0), a.Item(0)->GetPosRef(0)),
                1e-12);
}

}  // namespace

}  // namespace crystalconvert_test
