/*
 * Checks how kxOrbitalLobes turns the coefficients of one molecular orbital into simple lobes on
 * the atoms. Most tests build a small world of hydrogen atoms, add orbitals to its single set and
 * point a kxOrbitalLobes at the structure. Scale and curOrbital are set before Calc_SimpleOrbPos,
 * which leaves its results in the structure: sums per orbital type and atom in orbGrid, lobes in
 * each atom's orbitalL. The tests read both back from there. The last test does the same with a
 * Gaussian output and compares with a reference table.
 */
#include "analysis/OrbitalLobes.h"

#include "base/kxConstants.h"
#include "document/ImportMode.h"
#include "import/QcFixture.h"
#include "model/GeometryFixture.h"
#include "model/kvorecords.h"
#include "support/LocaleSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <sstream>
#include <vector>

namespace {

// A structure of `atoms` hydrogen atoms with one orbital set holding the orbitals given as
// (atom index, atomic-orbital code, coefficient) triples.
struct OrbitalWorld : GeometryWorld {
    // The atom index is passed on unchecked, so a test can name an atom that does not exist.
    struct Coef {
        int atom, code;
        double value;
    };
    // The empty set has to exist and be the current one before Add is called, since Add appends to
    // set 0.
    explicit OrbitalWorld(int atoms)
    {
        for (int i = 0; i < atoms; ++i) AddAtom(1, i, 0, 0);
        structure->orbitalSets.Append(new _orbital_set);
        structure->curOrbitalSet = 0;
        structure->hasOrbitals = true;
    }
    // The three lists run in parallel: entry k of atomIdx, aoIdx and coef together make one
    // coefficient. Orbitals keep the order of the calls, so the first one added is index 0.
    _molec_orb* Add(const std::vector<Coef>& coefs, double energy = 0)
    {
        auto* o = new _molec_orb;
        o->energy = energy;
        for (const Coef& c : coefs) {
            o->atomIdx.Add(c.atom);
            o->aoIdx.Add(c.code);
            o->coef.Add(c.value);
        }
        structure->orbitalSets.Item(0)->orbitals.Append(o);
        return o;
    }
    // Item i must exist, so the tests check LobeCount first.
    const _sorbital_d* Lobe(int atom, size_t i = 0) const
    {
        return structure->atoms->Item(size_t(atom))->orbitalL.Item(i);
    }
    size_t LobeCount(int atom) const { return structure->atoms->Item(size_t(atom))->orbitalL.GetCount(); }
};

}  // namespace

TEST(OrbitalLobes, EveryCombinationOfSAndPGivesItsLobeKind)
{
    // The sixteen rows: which of s, px, py, pz are present (0.5 each, else 0) and the kind made.
    struct Row {
        bool s, x, y, z;
        int kind;  // 0: no lobe
    };
    // Equal coefficients matter here: s with all three p gives the same kind 10 as s alone, while
    // three p without s give 28.
    const Row rows[] = {
        {1, 1, 1, 1, 10}, {1, 1, 1, 0, 24}, {1, 1, 0, 1, 25}, {1, 1, 0, 0, 14}, {1, 0, 1, 1, 26}, {1, 0, 1, 0, 15},
        {1, 0, 0, 1, 16}, {1, 0, 0, 0, 10}, {0, 1, 1, 1, 28}, {0, 1, 1, 0, 21}, {0, 1, 0, 1, 22}, {0, 1, 0, 0, 11},
        {0, 0, 1, 1, 23}, {0, 0, 1, 0, 12}, {0, 0, 0, 1, 13}, {0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        OrbitalWorld w(1);
        std::vector<OrbitalWorld::Coef> c;
        // Split over two shells: the sums run over all shells of a type.
        if (r.s) c.insert(c.end(), {{0, 10, 0.2}, {0, 20, 0.3}});
        // In the codes of this test the last digit picks the type (0 s, 1 px, 2 py, 3 pz) and the
        // leading digits vary, so a lookup tied to one shell would fail.
        if (r.x) c.push_back({0, 21, 0.5});
        if (r.y) c.push_back({0, 32, 0.5});
        if (r.z) c.push_back({0, 83, 0.5});
        // At 9.0 it would outweigh every other sum if it were counted, and the row without s and p
        // would no longer come out empty.
        c.push_back({0, 4, 9.0});  // not an s, p or d code: left out
        w.Add(c);
        kxOrbitalLobes lobes(w.structure);
        ASSERT_TRUE(lobes.Calc_SimpleOrbPos());
        const std::string name = std::to_string(r.s) + std::to_string(r.x) + std::to_string(r.y) + std::to_string(r.z);
        if (r.kind == 0) {
            EXPECT_EQ(w.LobeCount(0), 0u) << name;
            continue;
        }
        // Stops here on a wrong count, because Lobe(0) below needs an entry.
        ASSERT_EQ(w.LobeCount(0), 1u) << name;
        EXPECT_EQ(w.Lobe(0)->kind, r.kind) << name;
        EXPECT_DOUBLE_EQ(w.structure->orbGrid[0][0], r.s ? 0.5 : 0.0) << name;
    }
}

TEST(OrbitalLobes, SizesAnglesAndGlyphsOfSingleAtoms)
{
    // size2 is compared for kind 14 and angle for kind 21 alone; in the other rows their zeros are
    // fillers.
    struct Case {
        const char* name;
        std::vector<OrbitalWorld::Coef> coefs;
        double scale;
        int kind;
        double size, size2, angle;
    };
    // Worked values: the p pair has size sqrt(0.36 + 0.64) = 1.0; the hybrid has 0.2 + 0.6 = 0.8
    // on one side and 0.6 - 0.2 = 0.4 on the other, stored as -0.4. A d lobe takes the magnitude,
    // so -0.3 gives 0.3, and the 0.05 beside it stays under the 0.1 threshold.
    const Case cases[] = {
        {"s alone", {{0, 10, 0.5}}, 1.0, 10, 0.5, 0, 0},
        {"s at slider 20", {{0, 10, 0.5}}, 2.0, 10, 1.0, 0, 0},
        // All four shares are 0.25: a sphere of the s sum.
        {"s and three p", {{0, 10, 0.3}, {0, 21, 0.3}, {0, 22, 0.3}, {0, 23, 0.3}}, 1.0, 10, 0.3, 0, 0},
        {"p pair in x-y", {{0, 21, 0.6}, {0, 22, -0.8}}, 1.0, 21, 1.0, 0, kxPi - std::atan(4.0 / 3.0)},
        // A = 0.8 and B = 0.4 have one sign, so B turns.
        {"s-p hybrid along x", {{0, 10, 0.2}, {0, 21, 0.6}}, 1.0, 14, 0.8, -0.4, 0},
        {"d xy", {{0, 37, -0.3}, {0, 35, 0.05}}, 1.0, 33, 0.3, 0, 0},
        // The first d type above 0.1 in the order z2, x2-y2, xy, xz, yz wins.
        {"d x2-y2 before d yz", {{0, 39, 0.9}, {0, 36, -0.2}}, 1.0, 32, 0.2, 0, 0},
    };
    for (const Case& c : cases) {
        OrbitalWorld w(1);
        w.Add(c.coefs);
        kxOrbitalLobes lobes(w.structure);
        // Must be set before the calculation, which multiplies it into the size: 0.5 at scale 2.0
        // gives 1.0.
        lobes.scale = c.scale;
        ASSERT_TRUE(lobes.Calc_SimpleOrbPos()) << c.name;
        ASSERT_EQ(w.LobeCount(0), 1u) << c.name;
        const _sorbital_d* l = w.Lobe(0);
        EXPECT_EQ(l->kind, c.kind) << c.name;
        EXPECT_NEAR(l->size1, c.size, 1e-12) << c.name;
        if (c.kind == 14) {
            EXPECT_NEAR(l->size2, c.size2, 1e-12) << c.name;
        }
        if (c.kind == 21) {
            EXPECT_NEAR(l->angle, c.angle, 1e-12) << c.name;
        }
    }
}

TEST(OrbitalLobes, HomoAndLumoFromTheSetNumbersOrTheFirstPositiveEnergy)
{
    struct Case {
        const char* name;
        int first, second;
        int firstPositive;  // index of the first orbital with positive energy, -1 none
        int homo, lumo;
    };
    // Set numbers count from 1 and curOrbital from 0, so 12 and 13 become 11 and 12, even though
    // the energies alone would give 2 and 3. Without numbers the first positive energy is the LUMO
    // and the one before it the HOMO, held at 0. With neither, curOrbital stays at 5.
    const Case cases[] = {
        {"numbers given", 12, 13, 3, 11, 12},
        {"no numbers", -1, -1, 7, 6, 7},
        {"no numbers, no positive energy", -1, -1, -1, 5, 5},
        {"positive from the start", -1, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        OrbitalWorld w(1);
        for (int j = 0; j < 20; ++j)
            w.Add({{0, 10, 1.0}}, c.firstPositive >= 0 && j >= c.firstPositive ? 0.1 * j + 0.1 : -1.0);
        _orbital_set* set = w.structure->orbitalSets.Item(0);
        set->first = c.first;
        set->second = c.second;
        kxOrbitalLobes lobes(w.structure);
        lobes.curOrbital = 5;
        lobes.Homo();
        EXPECT_EQ(lobes.curOrbital, c.homo) << c.name;
        // Back to 5, so that Lumo is not judged from where Homo left the index.
        lobes.curOrbital = 5;
        lobes.Lumo();
        EXPECT_EQ(lobes.curOrbital, c.lumo) << c.name;
    }
}

TEST(OrbitalLobes, SumsAreSizedByTheAtomsAndSkipCoefficientsOfAbsentAtoms)
{
    // Two atoms, five coefficients, one of them on an atom that is not there.
    OrbitalWorld w(2);
    // The 5.0 entries name atoms 7 and -1; counted anywhere, they would swamp the small sums
    // expected below.
    w.Add({{0, 10, 0.4}, {1, 10, 0.3}, {1, 21, 0.2}, {7, 10, 5.0}, {-1, 10, 5.0}});
    kxOrbitalLobes lobes(w.structure);
    ASSERT_TRUE(lobes.Calc_SimpleOrbPos());
    for (const wxArrayDouble& grid : w.structure->orbGrid) EXPECT_EQ(grid.GetCount(), 2u);
    EXPECT_DOUBLE_EQ(w.structure->orbGrid[0][0], 0.4);
    EXPECT_DOUBLE_EQ(w.structure->orbGrid[0][1], 0.3);
    EXPECT_DOUBLE_EQ(w.structure->orbGrid[1][1], 0.2);
    // Atom 1 has s and px only, hence the hybrid kind 14.
    EXPECT_EQ(w.Lobe(1)->kind, 14);

    // An index outside the set builds nothing and keeps the lobes.
    lobes.curOrbital = 3;
    // The set holds one orbital, so index 3 is refused before the old lobes are cleared.
    EXPECT_FALSE(lobes.Calc_SimpleOrbPos());
    EXPECT_EQ(w.LobeCount(1), 1u);
    EXPECT_EQ(lobes.LabelText(), "");
    lobes.curOrbital = 0;
    EXPECT_EQ(lobes.LabelText(), "NA");
    w.structure->orbitalSets.Item(0)->orbitals.Item(0)->energy = -0.5;
    EXPECT_EQ(Dotted(lobes.EnergyText()), "-0.500");
}

TEST(OrbitalLobes, WaterOrbitalsMatchTheSumsOfAnIndependentReader)
{
    // make_orbital_lobes.py: pymatgen reads the coefficients, numpy sums them, and a transcription
    // of the lobe rules gives each atom's lobes.
    struct RefLobe {
        int kind;
        double size, size2, angle, angle2;
    };
    struct RefAtom {
        int orbital, atom;
        double sums[9];
        std::vector<RefLobe> lobes;
    };
    std::vector<RefAtom> ref;
    std::istringstream in(ReadFile(TestData("analysis/orbital-lobes-h2o.txt")));
    in.imbue(std::locale::classic());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream l(line);
        // Numbers in the table use a decimal point, whatever separator the global locale has.
        l.imbue(std::locale::classic());
        RefAtom a;
        l >> a.orbital >> a.atom;
        for (double& s : a.sums) l >> s;
        // The bar token parts the nine sums from the lobes and must be consumed even when no lobe
        // follows.
        std::string bar;
        l >> bar;
        // Each lobe is five numbers, all read to keep the groups in step; the loop ends when the
        // line runs out, leaving an atom without lobes an empty list.
        RefLobe lobe;
        while (l >> lobe.kind >> lobe.size >> lobe.size2 >> lobe.angle >> lobe.angle2) a.lobes.push_back(lobe);
        ref.push_back(a);
    }
    // 13 orbitals times 3 atoms.
    ASSERT_EQ(ref.size(), 39u);

    QcWorld w;
    QcRead r(w, TestData("gaussian/H2O_gau.out"), "gaussian", GAUSSIAN_MODE_OUT03);
    ASSERT_TRUE(r.Valid());
    ASSERT_TRUE(r.m->hasOrbitals);
    ASSERT_GE(r.m->curOrbitalSet, 0);
    kxOrbitalLobes lobes(r.m);
    ASSERT_EQ(lobes.OrbitalCount(), 13);
    for (const RefAtom& a : ref) {
        lobes.curOrbital = a.orbital;
        // Runs again for each atom row of the same orbital, so the count check below also shows
        // that a new run replaces the lobes instead of adding to them.
        ASSERT_TRUE(lobes.Calc_SimpleOrbPos());
        const std::string where = "orbital " + std::to_string(a.orbital) + " atom " + std::to_string(a.atom);
        for (int g = 0; g < 9; ++g) EXPECT_NEAR(r.m->orbGrid[g][size_t(a.atom)], a.sums[g], 1e-5) << where;
        const kvo_atom* atom = r.m->atoms->Item(size_t(a.atom));
        ASSERT_EQ(atom->orbitalL.GetCount(), a.lobes.size()) << where;
        for (size_t i = 0; i < a.lobes.size(); ++i) {
            const _sorbital_d* got = atom->orbitalL.Item(i);
            EXPECT_EQ(got->kind, a.lobes[i].kind) << where;
            EXPECT_NEAR(got->size1, a.lobes[i].size, 1e-5) << where;
            // size2 is compared for the kinds that mix s with p; 21, 22 and 23 are the p pairs
            // without s.
            if (got->kind >= 14 && got->kind <= 26 && got->kind != 21 && got->kind != 22 && got->kind != 23) {
                EXPECT_NEAR(got->size2, a.lobes[i].size2, 1e-5) << where;
            }
        }
    }
}
