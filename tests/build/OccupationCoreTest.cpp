#include "build/OccupationCore.h"

#include "base/Random.h"
#include "model/CrystalFixture.h"
#include "support/LocaleSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace crystaltest;

namespace {

struct CellAtom {
    int num, parent, sort;
    double occ;
    double x, y, z;
};

// A list of unit-cell atoms (cell coordinates, step 0) as the expansion hands it to the drawing.
void Fill(atomL& list, const std::vector<CellAtom>& atoms)
{
    for (const CellAtom& c : atoms) {
        auto* a = new kvo_atom(8, c.x, c.y, c.z);
        a->SetNum(c.num);
        a->SetParentNum(c.parent);
        a->SetSortNum(c.sort);
        a->SetOccupation(c.occ);
        list.Append(a);
    }
}

std::vector<bool> ShownFlags(const atomL& list)
{
    std::vector<bool> out;
    for (kvo_atom* a : list) out.push_back(a->GetBDShow(1, 0));
    return out;
}

std::vector<bool> Draw(const std::vector<CellAtom>& atoms, uint32_t seed, double tol = 0.001)
{
    atomL list(true);
    Fill(list, atoms);
    SeedRandom(seed);
    kxDrawOccupation(list, tol);
    return ShownFlags(list);
}

// A site of occupation 0.5 with three symmetry copies (site total 2.0), two labelled atoms of one
// label sharing a place (label total 1.0), a whole atom, and two atoms of another label on two
// places with occupation 0.6 each (label total 1.2).
const std::vector<CellAtom> kMixed = {
    {1, -1, 0, 0.5, 0.0, 0.0, 0.0}, {2, 1, 0, 0.5, 0.5, 0.5, 0.0}, {3, 1, 0, 0.5, 0.5, 0.0, 0.5},
    {4, 1, 0, 0.5, 0.0, 0.5, 0.5},  {5, -1, 7, 0.5, 0.25, 0.25, 0.25}, {6, -1, 7, 0.5, 0.25, 0.25, 0.25},
    {7, -1, 0, 1.0, 0.75, 0.75, 0.75}, {8, -1, 9, 0.6, 0.1, 0.2, 0.3}, {9, -1, 9, 0.6, 0.6, 0.7, 0.8},
};

TEST(Occupation, DrawsKeepSiteAndLabelLimits)
{
    int labelledOne = 0, siteSum = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<bool> s = Draw(kMixed, seed);
        // The whole atom is always there.
        EXPECT_TRUE(s[6]);
        // No more atoms for the 0.5 site than its total of 2.
        const int site = s[0] + s[1] + s[2] + s[3];
        EXPECT_LE(site, 2);
        siteSum += site;
        // Same label at one place: never both.
        EXPECT_FALSE(s[4] && s[5]);
        labelledOne += s[4] || s[5];
        // A label of total 1.2 shows at most two atoms (its count stops once it reaches the total).
        EXPECT_LE(s[7] + s[8], 2);
        // The same seed gives the same arrangement.
        EXPECT_EQ(Draw(kMixed, seed), s);
    }
    // The mean count of the site lies at or below its total, and the shared place is filled often.
    EXPECT_LE(siteSum / 200.0, 2.0);
    EXPECT_GT(siteSum, 0);
    EXPECT_GT(labelledOne, 100);
}

TEST(Occupation, WholeAtomsAreAllShown)
{
    const std::vector<CellAtom> whole = {
        {1, -1, 0, 1.0, 0, 0, 0}, {2, 1, 0, 1.0, 0.5, 0.5, 0.5}, {3, -1, 4, 1.0, 0.2, 0.2, 0.2}};
    for (uint32_t seed : {1u, 2u, 99u}) EXPECT_EQ(Draw(whole, seed), std::vector<bool>(3, true));
}

TEST(Occupation, LabelledAtomsStayApartByTheTolerance)
{
    // Two atoms of one label 0.005 apart, each certain to be drawn: the tolerance decides.
    const std::vector<CellAtom> pair = {{1, -1, 3, 0.99, 0.1, 0.1, 0.1}, {2, -1, 3, 0.99, 0.105, 0.1, 0.1}};
    struct Case {
        double tol;
        int shown;
    };
    for (const Case& c : {Case{0.001, 2}, Case{0.01, 1}}) {
        SCOPED_TRACE(c.tol);
        const std::vector<bool> s = Draw(pair, 5, c.tol);
        EXPECT_EQ(s[0] + s[1], c.shown);
    }
}

TEST(Occupation, ToleranceText)
{
    // The field is read as the program reads typed numbers under the suite's locale.
    ProbedSeparator separator;
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c : {Case{"0", 0.001}, Case{"abc", 0.001}, Case{"-0.5", 0.001}, Case{"0.000001", 0.001},
                          Case{"0.01", 0.01}}) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(kxOccupationTolerance(c.text), c.value);
    }
}

TEST(Occupation, PlaceTestLooksAtShownAtomsOfTheLabel)
{
    atomL list(true);
    Fill(list, {{1, -1, 2, 0.5, 0.5, 0.5, 0.5}, {2, -1, 3, 0.5, 0.8, 0.8, 0.8}});
    list.Item(0)->SetOrDShow(1, 0);
    list.Item(1)->SetAndDShow(0xfffe, 0);
    struct Case {
        veca at;
        int sort;
        bool near;
    };
    const Case cases[] = {
        {veca(0.5005, 0.5, 0.4995), 2, true},
        {veca(0.5011, 0.5, 0.5), 2, false},  // one coordinate beyond the tolerance
        {veca(0.5, 0.5, 0.5), 3, false},    // another label
        {veca(0.8, 0.8, 0.8), 3, false},    // not shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << " " << c.sort);
        EXPECT_EQ(kxOccupiedNear(&list, c.at, c.sort, 0.001), c.near);
    }
}

TEST(Occupation, FillingReplacesTheRecordsAtoms)
{
    CrystalWorld w("nacl-225.txt");
    ASSERT_FALSE(w.fixture.independent.empty());
    atomL sites(true);
    for (const Site& s : w.fixture.independent) {
        auto* a = new kvo_atom(s.z, s.f[0], s.f[1], s.f[2]);
        a->SetOccupation(1.0);
        sites.Append(a);
    }
    SeedRandom(3);
    ASSERT_TRUE(kxDo_Occupy(w.helper, w.structure, &sites, 0.001, 0));
    EXPECT_EQ(w.structure->partialOcc, 1);
    EXPECT_EQ(w.structure->atoms->GetCount(), w.fixture.full.size());
    // Nothing to fill from: the record stays.
    atomL none(true);
    EXPECT_FALSE(kxDo_Occupy(w.helper, w.structure, &none, 0.001, 0));
}

}  // namespace
