#include "build/CrystalCompare.h"

#include "model/CrystalFixture.h"
#include "support/LocaleSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace crystaltest;

namespace {

struct Atom {
    double x, y, z;
};

// A world of several open documents, each with one crystal: an orthogonal cell a x b x c and
// independent atoms in cell coordinates. The expected means below are worked by hand from these
// cells: a distance along one axis is the coordinate difference times that axis' length.
struct CompareWorld : StartedWorld {
    KorvixMolecule* AddCrystal(double a, double b, double c, const std::vector<Atom>& atoms)
    {
        KorvixMolecule* d = docs.empty() ? &doc : &ListNewDocument(core);
        mol* m = structure;
        if (!docs.empty()) {
            m = new mol;
            d->Init_Molec(m);
            d->mols.Append(m);
            d->curMol = 0;
            auto* step = new _gstep;
            m->steps->Append(step);
            m->curGStep = step;
            m->curStep = 1;
        }
        auto cell = std::make_shared<cryst>();
        cell->SetLattice(a, b, c, 90, 90, 90);
        cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        cell->SetSpaceGroup(1);
        helper.Generate_RotMat(cell.get());
        helper.Get_NSymOpsStr(cell.get(), 1, nullptr, nullptr, 1, 0, false);
        m->cell = cell;
        for (const Atom& p : atoms) m->curGStep->atomLagen->Append(new kvo_atom(8, p.x, p.y, p.z));
        docs.push_back(d);
        return d;
    }
    kxCrystalComparison Compare(bool useFirst) { return kxCompareCrystals(helper, docs, useFirst); }

    std::vector<KorvixMolecule*> docs;
};

TEST(CrystalCompare, MeansOfPairsInOwnAndCommonCells)
{
    struct Case {
        const char* what;
        double cellA[3];
        std::vector<Atom> a;
        double cellB[3];
        std::vector<Atom> b;
        double own, common;
    };
    const Case cases[] = {
        {"identical crystals", {4, 5, 6}, {{0.1, 0.2, 0.3}, {0.5, 0.5, 0.5}}, {4, 5, 6},
         {{0.1, 0.2, 0.3}, {0.5, 0.5, 0.5}}, 0.0, 0.0},
        // 0.95 against 0.02: a becomes -0.05, 0.07 of a 10 A axis apart.
        {"first above the boundary", {10, 10, 10}, {{0.95, 0.5, 0.5}}, {10, 10, 10}, {{0.02, 0.5, 0.5}}, 0.7, 0.7},
        // 0.02 against 0.95: b becomes -0.05.
        {"second above the boundary", {10, 10, 10}, {{0.02, 0.5, 0.5}}, {10, 10, 10}, {{0.95, 0.5, 0.5}}, 0.7, 0.7},
        // c strained from 10 to 12 A: (0.5, 0.5, 0.5) lies 1 A apart in the own cells and at one place in
        // the mean cell; the atom at the origin stays, so the own-cell mean is (0 + 1) / 2.
        {"strained cell", {10, 10, 10}, {{0, 0, 0}, {0.5, 0.5, 0.5}}, {10, 10, 12}, {{0, 0, 0}, {0.5, 0.5, 0.5}}, 0.5,
         0.0},
        // Pairing goes by list order: the extra atom of the longer list is not walked.
        {"lists of different length", {10, 10, 10}, {{0.1, 0.1, 0.1}, {0.3, 0.3, 0.3}}, {10, 10, 10},
         {{0.1, 0.1, 0.3}}, 2.0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompareWorld w;
        w.AddCrystal(c.cellA[0], c.cellA[1], c.cellA[2], c.a);
        w.AddCrystal(c.cellB[0], c.cellB[1], c.cellB[2], c.b);
        const kxCrystalComparison r = w.Compare(false);
        ASSERT_EQ(r.pairs.size(), 1u);
        EXPECT_NEAR(r.pairs[0].ownMean, c.own, 1e-9);
        EXPECT_NEAR(r.pairs[0].commonMean, c.common, 1e-9);
        EXPECT_EQ(r.pairs[0].ownRow, wxString::Format("1 - 2 : %.4f", c.own));
        EXPECT_EQ(r.unusable, 0);
    }
}

TEST(CrystalCompare, RowOrderSortingAndFirstCell)
{
    // Three documents: 1 and 3 hold the same crystal in 10 A and 12 A cubes; 2 is shifted by 0.1 in x.
    CompareWorld w;
    w.AddCrystal(10, 10, 10, {{0.2, 0, 0}});
    w.AddCrystal(12, 12, 12, {{0.3, 0, 0}});
    w.AddCrystal(12, 12, 12, {{0.2, 0, 0}});

    // Own cells: 1-2 from x = 2 to 3.6 A (1.6), 1-3 from 2 to 2.4 A (0.4), 2-3 0.1 of 12 A (1.2).
    // Mean cells: 1-2 and 1-3 in an 11 A cube (1.1 and 0), 2-3 in the 12 A cube (1.2).
    // First document's cell: every pair in the 10 A cube (1.0, 0, 1.0).
    struct Case {
        bool useFirst, assimilated, sorted;
        std::vector<wxString> rows;
    };
    const Case cases[] = {
        {false, false, false, {"1 - 2 : 1.6000", "1 - 3 : 0.4000", "2 - 3 : 1.2000"}},
        {false, false, true, {"1 - 3 : 0.4000", "2 - 3 : 1.2000", "1 - 2 : 1.6000"}},
        {false, true, false, {"1 - 2 : 1.1000", "1 - 3 : 0.0000", "2 - 3 : 1.2000"}},
        {false, true, true, {"1 - 3 : 0.0000", "1 - 2 : 1.1000", "2 - 3 : 1.2000"}},
        // Equal means keep the order they were made in.
        {true, true, true, {"1 - 3 : 0.0000", "1 - 2 : 1.0000", "2 - 3 : 1.0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.useFirst << c.assimilated << c.sorted);
        const kxCrystalComparison r = w.Compare(c.useFirst);
        std::vector<wxString> rows;
        for (int k : kxCompareOrder(r.pairs, c.assimilated, c.sorted))
            rows.push_back(Dotted(kxCompareRow(r.pairs[size_t(k)], c.assimilated)));
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(CrystalCompare, PairsWithoutCellOrAtomsAreCountedNotListed)
{
    CompareWorld w;
    w.AddCrystal(10, 10, 10, {{0.1, 0.1, 0.1}});
    w.AddCrystal(10, 10, 10, {});
    KorvixMolecule* third = w.AddCrystal(10, 10, 10, {{0.1, 0.1, 0.2}});
    third->mols.Item(0)->cell.reset();
    const kxCrystalComparison r = w.Compare(false);
    EXPECT_TRUE(r.pairs.empty());
    EXPECT_EQ(r.unusable, 3);
    // A single document gives no pair at all.
    CompareWorld one;
    one.AddCrystal(10, 10, 10, {{0.1, 0.1, 0.1}});
    EXPECT_TRUE(one.Compare(false).pairs.empty());
}

TEST(CrystalCompare, AssimilateSharesTheRecordAndGivesBothTheCommonCell)
{
    for (bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst);
        CompareWorld w;
        w.AddCrystal(10, 10, 10, {{0.25, 0.25, 0.25}});
        KorvixMolecule* second = w.AddCrystal(12, 12, 12, {{0.5, 0.5, 0.5}});
        const kxCrystalComparison r = w.Compare(false);
        ASSERT_EQ(r.pairs.size(), 1u);
        ASSERT_EQ(kxAssimilateCrystal(w.core, r.pairs[0], false), ASSIMILATE_DONE);

        ASSERT_EQ(w.doc.mols.GetCount(), 2u);
        mol* taken = w.doc.mols.Item(1);
        EXPECT_EQ(taken, second->mols.Item(0));
        for (mol* m : {w.doc.mols.Item(0), taken}) {
            EXPECT_NEAR(double(m->cell->cellMat[0][0]), 11.0, 1e-9);
            EXPECT_NEAR(double(m->cell->cellMat[2][2]), 11.0, 1e-9);
            ASSERT_EQ(m->atoms->GetCount(), 1u);
        }
        // The atoms are rebuilt in the common cell: 0.5 of 11 A.
        EXPECT_NEAR(taken->atoms->Item(0)->GetPosRef(0)->x, 5.5, 1e-6);

        // Closing either document leaves the other whole (the sanitizer watches the record).
        KorvixMolecule* goes = closeFirst ? &w.doc : second;
        KorvixMolecule* stays = closeFirst ? second : &w.doc;
        w.core.docList->RemoveItem(goes).reset();
        EXPECT_EQ(stays->mols.Item(closeFirst ? 0 : 1)->atoms->GetCount(), 1u);
    }
}

TEST(CrystalCompare, AssimilateWithFirstCellKeepsIt)
{
    CompareWorld w;
    w.AddCrystal(10, 10, 10, {{0.25, 0.25, 0.25}});
    w.AddCrystal(12, 12, 12, {{0.5, 0.5, 0.5}});
    const kxCrystalComparison r = w.Compare(true);
    ASSERT_EQ(kxAssimilateCrystal(w.core, r.pairs[0], true), ASSIMILATE_DONE);
    EXPECT_NEAR(double(w.doc.mols.Item(1)->cell->cellMat[1][1]), 10.0, 1e-9);
}

TEST(CrystalCompare, RowOfAClosedDocumentMergesNothing)
{
    CompareWorld w;
    w.AddCrystal(10, 10, 10, {{0.1, 0.1, 0.1}});
    KorvixMolecule* second = w.AddCrystal(10, 10, 10, {{0.1, 0.1, 0.1}});
    KorvixMolecule* third = w.AddCrystal(10, 10, 10, {{0.2, 0.1, 0.1}});
    const kxCrystalComparison r = w.Compare(false);
    ASSERT_EQ(r.pairs.size(), 3u);
    // Document 2 closes: row 1 - 3 now names positions 0 and 2, past the end, and row 1 - 2 would
    // take the former third document.
    w.core.docList->RemoveItem(second).reset();
    EXPECT_EQ(kxAssimilateCrystal(w.core, r.pairs[1], false), ASSIMILATE_STALE);
    EXPECT_EQ(kxAssimilateCrystal(w.core, r.pairs[0], false), ASSIMILATE_STALE);
    EXPECT_EQ(w.doc.mols.GetCount(), 1u);
    EXPECT_EQ(third->mols.GetCount(), 1u);
}

}  // namespace
