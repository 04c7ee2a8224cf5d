// The box and view size of a document: atoms shown at the current step widened by their radii, the
// cell frame while it is shown, hidden atoms only when nothing is shown, and records without atoms
// that neither end the computation nor count for the document.
#include <gtest/gtest.h>

#include "document/Korvix_molecule.h"
#include "view/Extents.h"

#include <memory>

namespace {

// A record of one step; element 1 has radius 1, element 2 radius 0.5.
mol* AddRecord(KorvixMolecule& doc)
{
    mol* m = new mol;
    doc.Init_Molec(m);
    doc.mols.Append(m);
    m->curStep = 1;
    m->atomRadius[1] = 1.0;
    m->atomRadius[2] = 0.5;
    return m;
}

kvo_atom* ExtentsAddAtom(mol* m, int type, double x, double y, double z)
{
    kvo_atom* a = new kvo_atom(type);
    a->SetPos(x, y, z, 0);
    m->atoms->Append(a);
    return a;
}

void ExpectBox(const KorvixMolecule& doc, const double (&expected)[6])
{
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(doc.extent[i], expected[i]) << "extent " << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(doc.extentSize[i], expected[2 * i + 1] - expected[2 * i]) << "size " << i;
}

}  // namespace

TEST(Extents, ShownAtomsWidenedByRadiiAndShifted)
{
    KorvixMolecule doc(nullptr);
    mol* m = AddRecord(doc);
    ExtentsAddAtom(m, 1, 0, 0, 0);
    ExtentsAddAtom(m, 2, 4, 1, -2);
    kvo_atom* hidden = ExtentsAddAtom(m, 1, 50, 50, 50);
    hidden->SetAndDShow(~DSHOW_ATOM, 0);
    m->molShift[0] = 10.0;
    kxCalculateExtents(&doc);
    ExpectBox(doc, {9, 14.5, -1, 1.5, -2.5, 1});
    EXPECT_DOUBLE_EQ(doc.viewSize, 1.1 * 5.5);
    EXPECT_DOUBLE_EQ(m->extScale, 1.1 * 5.5);
}

TEST(Extents, SingleAtomAndAllHidden)
{
    // One atom of radius r: the view size is 2.2 r. Hiding it keeps the box of all atoms.
    KorvixMolecule doc(nullptr);
    mol* m = AddRecord(doc);
    kvo_atom* a = ExtentsAddAtom(m, 2, 1, 2, 3);
    kxCalculateExtents(&doc);
    EXPECT_DOUBLE_EQ(doc.viewSize, 2.2 * 0.5);
    a->SetAndDShow(~DSHOW_ATOM, 0);
    kxCalculateExtents(&doc);
    ExpectBox(doc, {0.5, 1.5, 1.5, 2.5, 2.5, 3.5});
}

TEST(Extents, ShownCellFrameCounts)
{
    KorvixMolecule doc(nullptr);
    mol* m = AddRecord(doc);
    ExtentsAddAtom(m, 2, 1, 1, 1);
    m->gitterAtoms = std::make_unique<atomL>();
    for (int i = 0; i < 8; ++i) {
        kvo_atom* corner = new kvo_atom(-1);
        corner->SetPos(6.0 * (i & 1), 6.0 * ((i >> 1) & 1), 6.0 * ((i >> 2) & 1), 0);
        m->gitterAtoms->Append(corner);
    }
    m->showCell = true;
    kxCalculateExtents(&doc);
    ExpectBox(doc, {-1, 7, -1, 7, -1, 7});
    EXPECT_DOUBLE_EQ(doc.viewSize, 1.1 * 8);
}

TEST(Extents, RecordsWithoutAtomsDoNotStopTheRecordsAfterThem)
{
    KorvixMolecule doc(nullptr);
    AddRecord(doc);  // no atoms, no cell
    mol* crystal = AddRecord(doc);
    crystal->cell = std::make_shared<cryst>();
    crystal->cell->SetXLatt(3);
    crystal->cell->SetYLatt(4);
    crystal->cell->SetZLatt(5);
    mol* first = AddRecord(doc);
    ExtentsAddAtom(first, 1, 0, 0, 0);
    mol* second = AddRecord(doc);
    ExtentsAddAtom(second, 1, 10, 0, 0);
    kxCalculateExtents(&doc);
    ExpectBox(doc, {-1, 11, -1, 1, -1, 1});
    EXPECT_DOUBLE_EQ(doc.viewSize, 1.1 * 12);
    // The empty crystal takes its cell as its own box.
    EXPECT_DOUBLE_EQ(crystal->extSize[0], 3);
    EXPECT_DOUBLE_EQ(crystal->extMax[2], 5);
    EXPECT_DOUBLE_EQ(crystal->extScale, 1.1 * 5);
}

TEST(Extents, NothingToCountKeepsThePreviousBox)
{
    KorvixMolecule doc(nullptr);
    AddRecord(doc);
    const double before[6] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i) doc.extent[i] = before[i];
    doc.viewSize = 7;
    kxCalculateExtents(&doc);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(doc.extent[i], before[i]);
    EXPECT_EQ(doc.viewSize, 7);
}
