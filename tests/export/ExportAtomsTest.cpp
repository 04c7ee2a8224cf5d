// The atom preparation of the writers: order by height, the sorted atom list, the species census
// and the export positions.
#include <gtest/gtest.h>

#include "ExportWorld.h"
#include "export/ExportAtoms.h"
#include "export/ExportCore.h"
#include "model/kvo_cryst.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

std::string ExportAtomsInts(const std::vector<int>& v)
{
    std::string s;
    for (int x : v) s += (s.empty() ? "" : " ") + std::to_string(x);
    return s;
}

// The quicksort exactly as its steps read (pivot first, hole moved in from either end, the left
// part sorted before the right), recursing: the reference for the fast version.
void ReferenceSort(std::vector<int>& I, int first, int last, const std::vector<double>& z)
{
    const int p = I[first];
    const double zp = z[p];
    int i = first, j = last;
    while (i < j) {
        while (z[I[j]] >= zp && i < j) --j;
        if (i != j) I[i++] = I[j];
        while (z[I[i]] <= zp && i < j) ++i;
        if (i != j) I[j--] = I[i];
    }
    I[i] = p;
    if (first < i) ReferenceSort(I, first, i - 1, z);
    if (last > i) ReferenceSort(I, i + 1, last, z);
}

std::vector<int> Identity(size_t n)
{
    std::vector<int> I(n);
    for (size_t k = 0; k < n; ++k) I[k] = int(k);
    return I;
}

std::shared_ptr<cryst> CellOf(molhelp& helper, double a, double b, double c, double gamma)
{
    auto cell = std::make_shared<cryst>();
    cell->SetLattice(a, b, c, 90, 90, gamma);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    helper.Generate_RotMat(cell.get());
    return cell;
}

}  // namespace

TEST(SortVecPos, EqualHeightsEndWhereTheQuicksortPutsThem)
{
    struct Case {
        std::vector<double> z;
        const char* order;
    };
    const Case cases[] = {
        {{2, 1, 2, 0}, "3 1 2 0"},
        {{0, 1, 0, 1, 0}, "0 4 2 3 1"},
        {{5, 5, 5, 5}, "0 1 2 3"},
        {{7}, "0"},
    };
    for (const Case& c : cases) {
        std::vector<int> I = Identity(c.z.size());
        kxHoleQuicksort(I, 0, int(I.size()) - 1, c.z);
        EXPECT_EQ(ExportAtomsInts(I), c.order);
    }
}

TEST(SortVecPos, LongRangesGiveTheQuicksortsOrder)
{
    // Inputs the plain quicksort handles in quadratic time and n-deep recursion (presorted,
    // reversed, all equal, a few repeating layers as in crystals) and random ones.
    std::mt19937 gen(7);
    std::vector<std::vector<double>> inputs;
    for (size_t n : {33u, 100u, 1000u, 3000u}) {
        std::vector<double> sorted(n), reversed(n), equal(n, 1.5), layers(n), few(n), wide(n);
        std::uniform_int_distribution<int> three(0, 2);
        std::uniform_real_distribution<double> any(-10, 10);
        for (size_t k = 0; k < n; ++k) {
            sorted[k] = double(k) / 7;
            reversed[k] = -double(k);
            layers[k] = double(k % 4) * 0.25;
            few[k] = three(gen);
            wide[k] = any(gen);
        }
        inputs.insert(inputs.end(), {sorted, reversed, equal, layers, few, wide});
    }
    for (const std::vector<double>& z : inputs) {
        std::vector<int> fast = Identity(z.size()), slow = Identity(z.size());
        kxHoleQuicksort(fast, 0, int(z.size()) - 1, z);
        ReferenceSort(slow, 0, int(z.size()) - 1, z);
        ASSERT_EQ(fast, slow) << "n = " << z.size();
    }
    // Part of a range: the elements outside it stay where they are.
    std::vector<double> z = inputs[10];  // three values, 100 entries
    std::vector<int> fast = Identity(z.size()), slow = Identity(z.size());
    kxHoleQuicksort(fast, 10, 70, z);
    ReferenceSort(slow, 10, 70, z);
    EXPECT_EQ(fast, slow);
}

TEST(SortAtoms, RecordsAtomsAndCellPoints)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument();
    mol* first = doc->mols.Item(0);
    kvo_atom* a1 = ExportWorld::AddAtom(first, 8, 0, 0, 3);
    kvo_atom* hidden = ExportWorld::AddAtom(first, 8, 0, 0, 2);
    hidden->SetDShow(DSHOW_LABEL, 0, false);
    hidden->SetSortNum(42);
    first->gitterAtoms->Append(new kvo_atom(-1, 1, 1, 1));
    first->nGitter = 1;
    first->showCell = true;
    first->moveOffset[2] = 10;
    mol* second = w.AddRecord(doc);
    kvo_atom* b1 = ExportWorld::AddAtom(second, 14, 0, 0, 1);

    // Without cell points and not sorted: the shown atoms of each record in order.
    kxSort_Atoms(&w.core, doc, false, false, true, true, false);
    ASSERT_EQ(w.core.sortList.size(), 2u);
    EXPECT_EQ(w.core.sortList[0].atom, a1);
    EXPECT_DOUBLE_EQ(w.core.sortList[0].pos->z, 13);  // moved by the record's offset
    EXPECT_EQ(w.core.sortList[1].atom, b1);
    EXPECT_EQ(hidden->GetSortNum(), 42);
    EXPECT_EQ(b1->GetSortNum(), 1);

    // With the cell points of the first record, after its atoms, turned (by no rotation) and
    // lowered; the sort numbers count on across records; all atoms when hidden ones count too.
    kxSort_Atoms(&w.core, doc, true, true, false, false, false);
    ASSERT_EQ(w.core.sortList.size(), 4u);
    EXPECT_EQ(w.core.sortList[1].atom, hidden);
    EXPECT_EQ(w.core.sortList[2].atom->GetType(), -1);
    EXPECT_NEAR(w.core.sortList[2].pos->z, 11 - 0.001, 1e-12);
    EXPECT_DOUBLE_EQ(w.core.sortList[0].pos->z, 13);  // real atoms are not lowered
    EXPECT_EQ(b1->GetSortNum(), 3);
    EXPECT_EQ(ExportAtomsInts(w.core.sortIndex), "3 2 1 0");  // by z: 1, 10.999, 12, 13
}

TEST(SortAtoms, TurnedShiftedAndVibrating)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument();
    mol* r = doc->mols.Item(0);
    kvo_atom* a = ExportWorld::AddAtom(r, 6, 1, 0, 0);
    // A quarter turn about z: the quaternion (0, 0, sin 45, cos 45).
    r->rotQuat[2] = r->rotQuat[3] = float(std::sqrt(0.5));
    kxSort_Atoms(&w.core, doc, true, false, true, true, false);
    EXPECT_NEAR(w.core.sortList[0].pos->x, 0, 1e-6);
    EXPECT_NEAR(std::fabs(w.core.sortList[0].pos->y), 1, 1e-6);

    // The view shift less the centre of the record's box.
    for (int k = 0; k < 3; ++k) r->extMin[k] = 0, r->extMax[k] = 2;
    doc->shift[0] = 0.5f;
    kxSort_Atoms(&w.core, doc, false, false, true, true, true);
    EXPECT_DOUBLE_EQ(w.core.sortList[0].pos->x, 1 + 0.5 - 1);
    EXPECT_DOUBLE_EQ(w.core.sortList[0].pos->z, -1);

    // While a vibration is shown, the frame's positions.
    a->SetVPos(new veca(4, 5, 6), 2, true);
    r->vibFrame = 2;
    doc->vibShown = true;
    kxSort_Atoms(&w.core, doc, false, false, true, true, false);
    EXPECT_DOUBLE_EQ(w.core.sortList[0].pos->y, 5);
}

TEST(SortAtoms, NoDocumentLeavesTheList)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument();
    ExportWorld::AddAtom(doc->mols.Item(0), 6, 0, 0, 0);
    kxSort_Atoms(&w.core, doc, false, true, true, true, false);
    w.core.canvas->actMolIndex = -1;
    kxSort_Atoms(&w.core, nullptr, false, true, true, true, false);
    EXPECT_EQ(w.core.sortList.size(), 1u);

    // An empty document empties the list and sorts nothing.
    KorvixMolecule* empty = w.NewDocument();
    kxSort_Atoms(&w.core, empty, false, true, true, true, false);
    EXPECT_TRUE(w.core.sortList.empty());
    EXPECT_TRUE(w.core.sortIndex.empty());
}

TEST(FindSortAtomNum, FirstEntryOfANumberOrAnAtom)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument();
    mol* r = doc->mols.Item(0);
    ExportWorld::AddAtom(r, 6, 0, 0, 0);
    kvo_atom* second = ExportWorld::AddAtom(r, 8, 0, 0, 1);
    mol* other = w.AddRecord(doc);
    kvo_atom* again = ExportWorld::AddAtom(other, 1, 0, 0, 2);  // number 1 once more
    kxExportCore ex(&w.core, doc);
    kxSort_Atoms(&w.core, doc, false, true, true, true, false);
    EXPECT_EQ(ex.Find_SortAtomNum(2), 1);
    EXPECT_EQ(ex.Find_SortAtomNum(1), 0);
    EXPECT_EQ(ex.Find_SortAtomNum(99), 0);
    EXPECT_EQ(ex.Find_SortAtomNum(again), 2);
    EXPECT_EQ(ex.Find_SortAtomNum(nullptr), 0);

    // A new list: the lookups follow it.
    second->SetDShow(DSHOW_LABEL, 0, false);
    kxSort_Atoms(&w.core, doc, false, true, true, true, false);
    EXPECT_EQ(ex.Find_SortAtomNum(second), 0);
    EXPECT_EQ(ex.Find_SortAtomNum(again), 1);
}

TEST(Census, ElementsInOrderOfFirstShownAtom)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument();
    mol* r = doc->mols.Item(0);
    for (int z : {8, 14, 8, 8}) ExportWorld::AddAtom(r, z, 0, 0, 0);
    w.core.Get_AzTypes(doc);
    EXPECT_EQ(ExportAtomsInts(doc->azTypes), "8 14");
    EXPECT_EQ(ExportAtomsInts(doc->azNum), "3 1");

    // A hidden atom and a cell-frame pseudo-atom are not counted; a second record adds up.
    r->atoms->Item(1)->SetDShow(DSHOW_LABEL, 0, false);
    ExportWorld::AddAtom(r, -1, 0, 0, 0);
    mol* second = w.AddRecord(doc);
    ExportWorld::AddAtom(second, 8, 0, 0, 0);
    ExportWorld::AddAtom(second, 8, 0, 0, 0);
    w.core.Get_AzTypes(doc);
    EXPECT_EQ(ExportAtomsInts(doc->azTypes), "8");
    EXPECT_EQ(ExportAtomsInts(doc->azNum), "5");

    KorvixMolecule* empty = w.NewDocument();
    w.core.Get_AzTypes(empty);
    EXPECT_TRUE(empty->azTypes.empty());
}

TEST(Census, CoreShellPairsAndSitePartners)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument();
    mol* r = doc->mols.Item(0);
    kvo_atom* core = ExportWorld::AddAtom(r, 8, 0, 0, 0);
    core->Set_CSType(1);
    kvo_atom* shell = ExportWorld::AddAtom(r, 8, 0, 0, 0);
    shell->Set_CSType(2);
    // Two partners on the site of the first atom, hidden and outside the list: counted anyway.
    kvo_atom p1(12), p2(12);
    p1.Set_CSType(1);
    p2.Set_CSType(1);
    core->siteNext = &p1;
    p1.siteNext = &p2;
    kxGet_FAzTypes(doc, r->atoms.get(), 0);
    EXPECT_EQ(ExportAtomsInts(doc->fazTypes), "8 12 8");
    EXPECT_EQ(ExportAtomsInts(doc->fazCS), "1 1 2");
    EXPECT_EQ(ExportAtomsInts(doc->fazNum), "1 2 1");

    // A chain that comes back to its start is followed once round.
    p2.siteNext = core;
    kxGet_FAzTypes(doc, r->atoms.get(), 0);
    EXPECT_EQ(ExportAtomsInts(doc->fazNum), "1 2 1");
    p2.siteNext = &p1;
    kxGet_FAzTypes(doc, r->atoms.get(), 0);
    EXPECT_EQ(ExportAtomsInts(doc->fazNum), "1 2 1");
    core->siteNext = nullptr;
    p2.siteNext = nullptr;
}

TEST(FillDPos, CellCoordinatesFromTheLowerCornerOfTheShownBlock)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument();
    mol* r = doc->mols.Item(0);
    kvo_atom* a = ExportWorld::AddAtom(r, 11, 2, 0, 0);

    kxFill_DPos(&w.core, doc);  // a molecule
    EXPECT_EQ(a->GetDPosRef()->x, 0.0);

    r->cell = CellOf(*w.core.helper, 4, 4, 4, 90);
    kxFill_DPos(&w.core, doc);
    EXPECT_NEAR(a->GetDPosRef()->x, 0.5, 1e-12);
    r->cell->SetUOM(-1, 0, 0, 1, 1, 1);
    kxFill_DPos(&w.core, doc);
    EXPECT_NEAR(a->GetDPosRef()->x, 1.5, 1e-12);

    // A hexagonal cell shown from -1 along b: half of b is 1.5 cells from the lower corner. (Taking
    // the lattice length b off y instead would put it elsewhere.)
    r->cell = CellOf(*w.core.helper, 3, 3, 5, 120);
    r->cell->SetUOM(0, -1, 0, 1, 1, 1);
    veca half;
    Mult_PosRot(0.0L, 0.5L, 0.0L, r->cell->cellMat, &half);
    a->SetPos(half.x, half.y, half.z, 0);
    kxFill_DPos(&w.core, doc);
    EXPECT_NEAR(a->GetDPosRef()->x, 0.0, 1e-9);
    EXPECT_NEAR(a->GetDPosRef()->y, 1.5, 1e-9);
    EXPECT_NEAR(a->GetDPosRef()->z, 0.0, 1e-9);
}
