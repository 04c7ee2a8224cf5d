// The space-group searches against spglib: the element search's group number and symbol, and the
// group, origin choice and axis setting of the brute-force search, for ASE crystals read through
// their setting and as plain lists of atoms in P1.
#include "document/FCrysSymBase.h"
#include "symmetry/SearchFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace spacegroupsearch_test {

namespace {

using searchtest::Crystal;
using searchtest::CrystalWorld;

// Spellings of one group that differ between the program's tables and spglib.
std::string SpaceGroupSearchCanonical(std::string symbol)
{
    static const std::map<std::string, std::string> alias = {
        {"Cmca", "Cmce"}, {"Abm2", "Aem2"}, {"Aba2", "Aea2"}, {"Cmma", "Cmme"}, {"Ccca", "Ccce"}};
    auto it = alias.find(symbol);
    return it == alias.end() ? symbol : it->second;
}

enum Search { ELEMENTS = 1, BRUTE_FORCE = 2, BOTH = 3 };

// Crystals where a search differs from spglib, and why.
struct Divergence {
    const char* name;
    int searches;
    const char* why;
};

const Divergence kDivergences[] = {
    {"diamond2", ELEMENTS, "no atom at the origin, so the centring stays P"},
    {"anatase1", ELEMENTS, "no atom at the origin; P4_1/amd names no group"},
    {"anatase2", ELEMENTS, "the I4_1/amd rule wants the elements of origin choice 1"},
    {"corundum", ELEMENTS, "the R-3c rule wants a 3_1 axis at code 64, which is not found"},
    {"cmcm", ELEMENTS, "C centring is tested only in cells that are monoclinic alone"},
    {"c2m", ELEMENTS, "no atom at the origin, so no C centring"},
    {"p2_1c-c", ELEMENTS, "the monoclinic rules read the elements along b"},
    {"nacl-shifted", BOTH, "every setting has a fixed origin"},
    {"cu-primitive", BOTH, "a rhombohedral metric passes no family test: only groups 2 and 1 are tried"},
    {"rutile-noise5e-3", BOTH, "5e-3 A of noise is beyond the fixed accuracy 0.001"},
};

int Diverging(const std::string& name)
{
    int s = 0;
    for (const Divergence& d : kDivergences)
        if (name == d.name) s |= d.searches;
    return s;
}

class SpglibCrystal : public ::testing::TestWithParam<bool> {};

TEST_P(SpglibCrystal, SearchesFindSpglibsGroupAndSetting)
{
    const bool asList = GetParam();
    for (const Crystal& c : searchtest::ReadCrystals()) {
        if (c.group == 0 && !asList) continue;
        SCOPED_TRACE(c.name + (asList ? " as a list" : " through its setting"));
        CrystalWorld w(c, asList);
        const int diverging = Diverging(c.name);

        FCrysSymBase elements(&w.core, &w.doc, w.structure, c.name, true);
        fcsym* cand = elements.Get_FCSym(0);
        elements.Find_SymElement(elements.cellL[0].get(), cand);
        const bool elementsAgree =
            elements.groupNr == c.number && SpaceGroupSearchCanonical(cand->symbol.ToStdString()) == SpaceGroupSearchCanonical(c.symbol);
        if (diverging & ELEMENTS)
            EXPECT_FALSE(elementsAgree) << cand->symbol;
        else
            EXPECT_TRUE(elementsAgree) << elements.groupNr << " " << cand->symbol;

        FCrysSymBase brute(&w.core, &w.doc, w.structure, c.name, true);
        brute.Brute_ForceFind();
        ASSERT_TRUE(brute.searchCell);
        const int m = brute.searchCell->GetOSpaceGroup();
        const std::pair<int, int> setting{brute.searchCell->GetOrigin() - 1, brute.searchCell->GetNaxis()};
        const bool bruteAgrees = m == c.number && std::count(c.settings.begin(), c.settings.end(), setting) == 1;
        if (diverging & BRUTE_FORCE)
            EXPECT_FALSE(bruteAgrees) << m;
        else
            EXPECT_TRUE(bruteAgrees) << m << " origin index " << setting.first << " axis " << setting.second;
        EXPECT_EQ(brute.searchCell->GetSpaceGroup(), 1);
        EXPECT_TRUE(brute.convertEnabled);
        EXPECT_TRUE(w.rec.ui.Messages().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SpglibCrystal, ::testing::Values(false, true));

TEST(BruteForce, ReportsTheSettingAndTheAsymmetricUnit)
{
    const auto all = searchtest::ReadCrystals();
    CrystalWorld w(searchtest::Find(all, "diamond2"), true);
    FCrysSymBase f(&w.core, &w.doc, w.structure, "diamond2", true);
    f.Brute_ForceFind();
    EXPECT_EQ(searchtest::Dotted(f.latticeText),
              "Spacegroup: FOUND!\nBut reseted to P1...\nFound: 227 ( Fd-3m )\nOrigin: 2\nLattice datta:\n"
              "a/b/c:\n3.567 3.567 3.567\nangles:\n90.00 90.00 90.00\n");
    // Origin choice 2 of Fd-3m puts the one independent carbon at 1/8, 1/8, 1/8.
    EXPECT_EQ(searchtest::Dotted(f.foundText), "C Pos: 0.125 0.125 0.125\n");
    EXPECT_EQ(f.suggestText, "Suggested Spacegroup: Found! 227 ( Fd-3m ), Origin: 2");
    ASSERT_EQ(f.candL.GetCount(), 1u);
    EXPECT_EQ(f.chosen, 0);
    EXPECT_FALSE(f.elemRows.IsEmpty());
    // After a success "with lower spacegroup" leaves only groups 2 and 1: diamond has a centre.
    f.lowerChecked = true;
    f.Brute_ForceFind();
    EXPECT_EQ(f.searchCell->GetOSpaceGroup(), 2);

    // The c-unique P2_1/c reports its axis.
    CrystalWorld c(searchtest::Find(all, "p2_1c-c"), true);
    FCrysSymBase g(&c.core, &c.doc, c.structure, "p2_1c-c", true);
    g.Brute_ForceFind();
    EXPECT_NE(g.latticeText.Find("Found: 14 ( P2_1/c )\nOrigin: 1\nAxis Choice: c\n"), wxNOT_FOUND) << g.latticeText;
    EXPECT_EQ(g.suggestText, "Suggested Spacegroup: Found! 14 ( P2_1/c ), Origin: 1, Axis Choice: c");
}

// Two elements on one site (a mixed site): the cell atoms keep one of them, so no setting, P1
// included, gives the atoms back. Only a finder with a window says so.
TEST(BruteForce, NoSettingFoundIsToldOnlyByAFinderThatMayTalk)
{
    for (bool quiet : {true, false}) {
        Crystal c;
        c.name = "mixed";
        const double cell[6] = {4, 4, 4, 90, 90, 90};
        std::copy(cell, cell + 6, c.cell);
        c.atoms = {{11, {0.25, 0.25, 0.25}}, {19, {0.25, 0.25, 0.25}}, {17, {0.7, 0.6, 0.55}}};
        CrystalWorld w(c, true);
        FCrysSymBase f(&w.core, &w.doc, w.structure, "mixed", quiet);
        f.Brute_ForceFind();
        EXPECT_FALSE(f.convertEnabled);
        EXPECT_TRUE(f.latticeText.empty());
        EXPECT_EQ(f.suggestText, "Suggested Spacegroup: Please Search");
        ASSERT_TRUE(f.searchCell);
        EXPECT_EQ(f.searchCell->GetSpaceGroup(), 1);  // the last trial: P1
        const std::vector<wxString> told = w.rec.ui.Messages();
        if (quiet)
            EXPECT_TRUE(told.empty());
        else
            EXPECT_EQ(told, std::vector<wxString>{"No new Setting found!"});
    }
}

// Each reference atom stands for one expanded atom. In a cell 1 A wide along a, the two images of
// an atom 0.00075 A beside the centre at 1/2 are 0.0015 apart, more than the expansion merges,
// and both lie within 0.001 A of the one atom at the centre: P-1 must not pass for a structure
// whose second atom has no partner.
TEST(BruteForce, CellTestMatchesEachReferenceAtomOnce)
{
    Crystal c;
    c.name = "thin";
    const double cell[6] = {1, 1, 100, 90, 90, 90};
    std::copy(cell, cell + 6, c.cell);
    c.atoms = {{6, {0.5, 0.5, 0.5}}, {6, {0.1, 0.5, 0.25}}};
    struct Row {
        int group;
        std::vector<searchtest::Site> cellAtoms;
        bool holds;
    } rows[] = {
        {2, {{6, {0.49925, 0.5, 0.5}}}, false},
        {1, c.atoms, true},
    };
    CrystalWorld w(c, true);
    FCrysSymBase f(&w.core, &w.doc, w.structure, "thin", true);
    for (const Row& r : rows) {
        atomL k(true);
        for (const searchtest::Site& s : r.cellAtoms) k.Append(new kvo_atom(s.z, s.f[0], s.f[1], s.f[2]));
        ::cryst trial(f.cellL[0].get());
        trial.SetOrigin(1);
        trial.SetNaxis(0);
        EXPECT_EQ(f.Test_Zelle(r.group, &trial, &k, 0.001), r.holds) << "group " << r.group;
    }
}

}  // namespace

}  // namespace spacegroupsearch_test
