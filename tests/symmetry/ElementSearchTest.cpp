// The element search of one candidate: crystal families from the cell constants, the centring,
// what the search leaves in the candidate and the finder, the bound of "with lower spacegroup",
// and the rows of the element list.
#include "symmetry/FCrysSymCore.h"
#include "symmetry/SearchFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace elementsearch_test {

namespace {

using searchtest::Crystal;
using searchtest::CrystalWorld;
using searchtest::Site;

Crystal Make(const double cell[6], std::vector<Site> atoms)
{
    Crystal c;
    c.name = "made";
    std::copy(cell, cell + 6, c.cell);
    c.atoms = std::move(atoms);
    return c;
}

std::string Flags(const fcsym& c)
{
    std::string s;
    if (c.cubic) s += "C";
    if (c.hexagonal) s += "H";
    if (c.tetragonal) s += "T";
    if (c.orthorhombic) s += "O";
    if (c.monoclinic) s += "M";
    if (c.trigonal) s += "R";
    return s;
}

TEST(ElementSearch, FamiliesFromTheCellConstants)
{
    // 2^-10 is exact in binary: a length difference equal to the accuracy is neither equal nor
    // different.
    const double e = 0.0009765625;
    struct Row {
        double cell[6];
        const char* accuracy;
        const char* flags;
    } rows[] = {
        {{4, 4, 4, 90, 90, 90}, "0.001", "CTOM"},
        {{3, 3, 5, 90, 90, 120}, "0.001", "HMR"},
        {{3, 3, 5, 90, 90, 90}, "0.001", "TOM"},
        {{3, 4, 5, 90, 90, 90}, "0.001", "OM"},
        {{3, 4, 5, 90, 100, 90}, "0.001", "M"},
        {{4, 4, 5, 90, 90, 100}, "0.001", ""},  // a = b, gamma neither 90 nor 120: triclinic
        {{4, 4, 4, 70, 70, 70}, "0.001", ""},   // rhombohedral
        {{4, 4 + e, 5, 90, 90, 90}, "0.0009765625", "OM"},
        {{4, 4, 4, 90, 90, 90}, "x", ""},       // not a number: accuracy 0
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flags);
        CrystalWorld w(Make(r.cell, {{6, {0.1, 0.2, 0.3}}}), true);
        FCrysSymCore f(&w.core, &w.helper);
        f.Load_Structure(w.structure);
        f.accuracyText = r.accuracy;
        fcsym* cand = f.Get_FCSym(0);
        f.Find_SymElement(f.cellL[0].get(), cand);
        EXPECT_EQ(Flags(*cand), r.flags);
    }
}

TEST(ElementSearch, CentringNeedsItsPartnersAndAnAtomAtTheOrigin)
{
    const double ortho[6] = {3, 4, 5, 90, 90, 90};
    const double mono[6] = {3, 4, 5, 90, 100, 90};
    struct Row {
        const double* cell;
        std::vector<Site> atoms;
        char centring;
    } rows[] = {
        {ortho, {{26, {0, 0, 0}}, {26, {0.5, 0.5, 0.5}}}, 'I'},
        {ortho, {{26, {0.1, 0, 0}}, {26, {0.6, 0.5, 0.5}}}, 'P'},  // the same, no atom at the origin
        {ortho, {{26, {0, 0, 0}}, {8, {0.5, 0.5, 0.5}}}, 'P'},     // partners of another element
        {ortho, {{26, {0, 0, 0}}, {26, {0.5, 0.5, 0}}, {26, {0.5, 0, 0.5}}, {26, {0, 0.5, 0.5}}}, 'F'},
        {mono, {{26, {0, 0, 0}}, {26, {0.5, 0.5, 0}}}, 'C'},
        {mono, {{26, {0, 0, 0}}, {26, {0.5, 0, 0.5}}}, 'P'},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(1, r.centring) + " " + std::to_string(r.atoms.size()));
        CrystalWorld w(Make(r.cell, r.atoms), true);
        FCrysSymCore f(&w.core, &w.helper);
        f.Load_Structure(w.structure);
        fcsym* cand = f.Get_FCSym(0);
        f.Find_SymElement(f.cellL[0].get(), cand);
        EXPECT_EQ(cand->centring, r.centring);
    }
}

TEST(ElementSearch, LeavesTheResultsAndTheReducedCell)
{
    const auto all = searchtest::ReadCrystals();
    CrystalWorld w(searchtest::Find(all, "cscl"), true);
    FCrysSymCore f(&w.core, &w.helper);
    f.Load_Structure(w.structure);
    fcsym* cand = f.Get_FCSym(0);
    EXPECT_EQ(cand->atoms.GetCount(), 9u);  // the cell drawn from 0 to 1: Cs on its corners
    f.elemRows.Add("stale");
    f.Find_SymElement(f.cellL[0].get(), cand);
    EXPECT_EQ(f.groupNr, 221);
    EXPECT_EQ(cand->symbol, "Pm-3m");
    EXPECT_TRUE(cand->atoms.IsEmpty());
    EXPECT_TRUE(cand->indepAtoms.IsEmpty());
    EXPECT_EQ(cand->cellAtoms.GetCount(), 2u);  // the reduced cell, without its images
    ASSERT_TRUE(f.cellAtoms);
    EXPECT_EQ(f.cellAtoms->GetCount(), 2u);
    EXPECT_TRUE(f.lowerEnabled);
    EXPECT_TRUE(f.elemRows.IsEmpty());
    EXPECT_EQ(cand->texts.GetCount(), cand->tags.GetCount());
    EXPECT_EQ(cand->texts.GetCount(), cand->codes.GetCount());

    // "with lower spacegroup": the number found bounds the next search of the refilled candidate.
    f.Reset_Atoms();  // refills the candidate and forgets the number: give it back
    EXPECT_EQ(f.groupNr, 0);
    f.groupNr = 221;
    f.lowerChecked = true;
    f.Find_SymElement(f.cellL[0].get(), f.Get_FCSym(0));
    EXPECT_GT(f.groupNr, 0);
    EXPECT_LT(f.groupNr, 221);

    // The search over the candidates shows the chosen one's elements and keeps the cell's number.
    f.lowerChecked = false;
    f.Reset_Atoms();
    f.Find_SymElement();
    EXPECT_EQ(f.chosen, 0);
    EXPECT_EQ(f.groupNr, 1);  // the structure's own cell says P1
    EXPECT_EQ(f.suggestText, "Suggested Spacegroup: Please Search");
    EXPECT_FALSE(f.elemRows.IsEmpty());
}

TEST(ElementSearch, ListShowsTwelveElementsThenAndMore)
{
    for (size_t n : {size_t(1), size_t(12), size_t(13), size_t(20)}) {
        fcsym cand;
        for (size_t i = 0; i < n; ++i) cand.texts.Add(wxString::Format("element %d", int(i)));
        FCrysSymCore f(nullptr, nullptr);
        f.Fill_ElemRows(&cand);
        ASSERT_EQ(f.elemRows.GetCount(), n > 12 ? 13u : n);
        EXPECT_EQ(f.elemRows.Last(), n > 12 ? wxString("And more...") : cand.texts.Last());
        EXPECT_EQ(f.elemRows[0], "element 0");
    }
}

}  // namespace

}  // namespace elementsearch_test
