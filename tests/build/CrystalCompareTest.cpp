#include "build/CrystalCompare.h"

#include "model/CrystalFixture.h"
#include "support/LocaleSupport.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>
#include <vector>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace crystalcompare_test {

using namespace crystaltest;

namespace {

struct CrystalCompareAtom {
    double x, y, z;
};

// A world of several open documents, each with one crystal: a cell (given by its vectors, rows,
// or as an orthogonal a x b x c) and independent atoms in cell coordinates.
struct CompareWorld : StartedWorld {
    KorvixMolecule* AddCrystal(const double vectors[3][3], const std::vector<CrystalCompareAtom>& atoms,
                               const std::vector<int>& elements = {})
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
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) cell->boxVec[r][c] = vectors[r][c];
        cell->SetBoxshape(BOXSHAPE_VECTORS);
        cell->SetSpaceGroup(1);
        helper.Generate_RotMat(cell.get());
        helper.Get_NSymOpsStr(cell.get(), 1, nullptr, nullptr, 1, 0, false);
        m->cell = cell;
        for (size_t k = 0; k < atoms.size(); ++k) {
            const CrystalCompareAtom& p = atoms[k];
            m->curGStep->atomLagen->Append(new kvo_atom(k < elements.size() ? elements[k] : 8, p.x, p.y, p.z));
        }
        docs.push_back(d);
        return d;
    }
    KorvixMolecule* AddCrystal(double a, double b, double c, const std::vector<CrystalCompareAtom>& atoms)
    {
        const double vectors[3][3] = {{a, 0, 0}, {0, b, 0}, {0, 0, c}};
        return AddCrystal(vectors, atoms);
    }
    kxCrystalComparison Compare(bool useFirst) { return kxCompareCrystals(helper, docs, useFirst); }

    std::vector<KorvixMolecule*> docs;
};

// The pairs of make_compare_crystals.py: two crystals built with ASE, the means numpy works out
// for them and whether pymatgen takes them for one structure.
struct ReferenceCrystal {
    double cell[3][3];
    std::vector<int> elements;
    std::vector<CrystalCompareAtom> atoms;
};
struct ReferencePair {
    std::string name;
    bool matched = false;
    ReferenceCrystal crystals[2];
    double own = 0, common = 0, first = 0;
};

std::vector<ReferencePair> ReadPairs()
{
    std::istringstream in(ReadFile(TestData("build/compare-crystals.txt")));
    in.imbue(std::locale::classic());
    std::vector<ReferencePair> pairs;
    std::string word;
    int crystal = 0;
    while (in >> word) {
        if (word[0] == '#') {
            std::getline(in, word);
        } else if (word == "pair") {
            pairs.emplace_back();
            int matched = 0;
            in >> pairs.back().name >> word >> matched;
            pairs.back().matched = matched != 0;
            crystal = -1;
        } else if (word == "cell") {
            ReferenceCrystal& c = pairs.back().crystals[++crystal];
            for (auto& row : c.cell)
                for (double& v : row) in >> v;
        } else if (word == "atoms") {
            ReferenceCrystal& c = pairs.back().crystals[crystal];
            size_t n = 0;
            in >> n;
            for (size_t k = 0; k < n; ++k) {
                int z;
                CrystalCompareAtom a;
                in >> z >> a.x >> a.y >> a.z;
                c.elements.push_back(z);
                c.atoms.push_back(a);
            }
        } else if (word == "means") {
            in >> pairs.back().own >> pairs.back().common >> pairs.back().first;
        }
    }
    return pairs;
}

// Identical crystals, atoms 0.95 against 0.02 across the boundary of a hexagonal cell, and rutile
// against a strained, sheared and shaken copy: both measures, and the first crystal's cell.
TEST(CrystalCompare, MeansAgreeWithNumpy)
{
    const std::vector<ReferencePair> pairs = ReadPairs();
    ASSERT_FALSE(pairs.empty());
    for (const ReferencePair& p : pairs) {
        SCOPED_TRACE(p.name);
        if (p.name == "identical") {
            EXPECT_TRUE(p.matched);
        }
        CompareWorld w;
        for (const ReferenceCrystal& c : p.crystals) w.AddCrystal(c.cell, c.atoms, c.elements);
        for (bool useFirst : {false, true}) {
            const kxCrystalComparison r = w.Compare(useFirst);
            ASSERT_EQ(r.pairs.size(), 1u);
            EXPECT_EQ(r.unusable, 0);
            EXPECT_NEAR(r.pairs[0].ownMean, p.own, 1e-9);
            EXPECT_NEAR(r.pairs[0].commonMean, useFirst ? p.first : p.common, 1e-9);
            EXPECT_EQ(Dotted(r.pairs[0].ownRow), Dotted(wxString::Format("1 - 2 : %.4f", p.own)));
        }
    }
}

// Pairing goes by list order: the extra atom of the longer list is not walked, and two crystals
// listing the same atoms in another order lie far apart (10 A cubes, by hand).
TEST(CrystalCompare, PairingFollowsListOrder)
{
    struct Case {
        const char* what;
        std::vector<CrystalCompareAtom> a, b;
        double mean;
    };
    const Case cases[] = {
        // (0.1, 0.1, 0.1) against (0.1, 0.1, 0.3): 2 A; (0.3, 0.3, 0.3) has no partner.
        {"lists of different length", {{0.1, 0.1, 0.1}, {0.3, 0.3, 0.3}}, {{0.1, 0.1, 0.3}}, 2.0},
        // Each atom meets the other's place: 0.4 of 10 A along x, twice.
        {"same atoms swapped", {{0.1, 0, 0}, {0.5, 0, 0}}, {{0.5, 0, 0}, {0.1, 0, 0}}, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompareWorld w;
        w.AddCrystal(10, 10, 10, c.a);
        w.AddCrystal(10, 10, 10, c.b);
        const kxCrystalComparison r = w.Compare(false);
        ASSERT_EQ(r.pairs.size(), 1u);
        EXPECT_NEAR(r.pairs[0].ownMean, c.mean, 1e-9);
        EXPECT_NEAR(r.pairs[0].commonMean, c.mean, 1e-9);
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

}  // namespace crystalcompare_test
