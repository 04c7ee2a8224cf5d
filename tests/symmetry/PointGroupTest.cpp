// The point-group finder against pymatgen's PointGroupAnalyzer (make_point_groups.py), its geometry helpers and the edge
// cases of its element tests and classification.
#include "model/GeometryFixture.h"
#include "symmetry/PointGeometry.h"
#include "symmetry/schoenflies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <locale>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPointGroupPi = 3.14159265358979323846;

// Coordinates are Cartesian and are handed to AddAtom unchanged, so the data file has to use the
// same unit of length as the structure.
struct PointGroupAtom {
    std::string symbol;
    double p[3];
};

// The group keeps the spelling of the data file, for example "D*h". Tests that compare it with the
// finder's answer pass it through PointGroupCanonical first. The name labels failures and also
// selects C60 in the stopping test.
struct Molecule {
    std::string name, group;
    std::vector<PointGroupAtom> atoms;
};

// Reads records of a name, a group, an atom count and then that many groups of symbol, x, y, z.
// Extraction splits on whitespace, so line breaks inside a record carry no meaning; the count
// alone decides where the next record starts.
std::vector<Molecule> ReadMolecules()
{
    std::istringstream in(ReadFile(TestData("symmetry/point-groups.txt")));
    // A new stream takes over the global locale. With one that has a decimal comma, "1.5" would
    // stop being read at the point, so the classic locale is set before the first number.
    in.imbue(std::locale::classic());
    std::vector<Molecule> out;
    std::string word;
    while (in >> word) {
        // A # opens a comment only where a record name is expected. Inside a record it would be
        // taken for a symbol or a number and shift everything after it.
        if (word[0] == '#') {
            std::getline(in, word);
            continue;
        }
        Molecule m;
        size_t n;
        in >> m.name >> m.group >> n;
        for (size_t i = 0; i < n; ++i) {
            PointGroupAtom a;
            in >> a.symbol >> a.p[0] >> a.p[1] >> a.p[2];
            m.atoms.push_back(a);
        }
        out.push_back(m);
    }
    return out;
}

// The table covers just the elements listed here. For another symbol, at() throws
// std::out_of_range and the running test fails, so a molecule with a new element needs an entry
// here too.
int PointGroupElement(const std::string& symbol)
{
    static const std::map<std::string, int> z = {{"H", 1},   {"B", 5},   {"C", 6},   {"N", 7},  {"O", 8},
                                                 {"F", 9},   {"S", 16},  {"Cl", 17}, {"Fe", 26}, {"Br", 35}};
    return z.at(symbol);
}

// A document whose structure holds the atoms given (element, Cartesian position at step 0).
struct MoleculeWorld : GeometryWorld {
    explicit MoleculeWorld(const std::vector<std::pair<int, std::array<double, 3>>>& atoms)
    {
        for (const auto& a : atoms) AddAtom(a.first, a.second[0], a.second[1], a.second[2]);
    }
    explicit MoleculeWorld(const Molecule& m)
    {
        for (const PointGroupAtom& a : m.atoms) AddAtom(PointGroupElement(a.symbol), a.p[0], a.p[1], a.p[2]);
    }
};

// pymatgen writes the linear groups with an asterisk.
std::string PointGroupCanonical(const std::string& s)
{
    // The finder spells the linear groups "Duh" and "Cu". The other names are the same on both
    // sides and pass through unchanged.
    if (s == "D*h") return "Duh";
    if (s == "C*v") return "Cu";
    return s;
}

TEST(PointGroup, NamesTheGroupsPymatgenFinds)
{
    std::set<std::string> groups;
    for (const Molecule& m : ReadMolecules()) {
        SCOPED_TRACE(m.name);
        MoleculeWorld w(m);
        schoenflies finder(&w.helper, w.structure);
        wxString s, hm;
        EXPECT_TRUE(finder.Find_Schoenflies(&s, &hm, 0));
        EXPECT_EQ(s.ToStdString(), PointGroupCanonical(m.group));
        // The set collects the file's spelling, whatever the finder answered, which is why the
        // list at the end of the test asks for "D*h" and "C*v" and not for the finder's names.
        groups.insert(m.group);
        // The five lists run in parallel: index i in each of them describes the same symmetry
        // element. Code that adds, drops or sorts entries must treat all five alike.
        EXPECT_EQ(finder.elemText.GetCount(), finder.elemKind.GetCount());
        EXPECT_EQ(finder.elemText.GetCount(), finder.elemOrder.size());
        EXPECT_EQ(finder.elemText.GetCount(), finder.elemFirst.size());
        EXPECT_EQ(finder.elemText.GetCount(), finder.elemSecond.size());
    }
    // Guards the data, not the finder: with an empty or shortened file the loop above would pass
    // without having tested these groups.
    for (const char* g : {"Ih", "Oh", "Td", "D6h", "D5d", "D3d", "C2v", "C3v", "Cs", "Ci", "C1", "D*h", "C*v"})
        EXPECT_TRUE(groups.count(g)) << g;
}

// The icosahedral molecules list each of their axes once: six fivefold, ten threefold and fifteen
// twofold axes, every one mapping the molecule onto itself.
TEST(PointGroup, IcosahedralMoleculesListEachAxisOnce)
{
    for (const Molecule& m : ReadMolecules()) {
        if (m.group != "Ih") continue;
        SCOPED_TRACE(m.name);
        MoleculeWorld w(m);
        schoenflies finder(&w.helper, w.structure);
        wxString s, hm;
        finder.Find_Schoenflies(&s, &hm, 0);
        std::map<int, int> count;
        for (size_t i = 0; i < finder.elemOrder.size(); ++i)
            if (finder.elemKind[i] == "C") ++count[finder.elemOrder[i]];
        // Comparing whole maps also rules out axes of any other order, since a further key such as
        // 4 would make them unequal. An axis listed twice would raise its count, for example to 7
        // fivefold axes.
        EXPECT_EQ(count, (std::map<int, int>{{2, 15}, {3, 10}, {5, 6}}));
        atomL* atoms = w.structure->atoms.get();
        // Each listed axis is put back through the finder's own test as its two points. The loop
        // does not look at the kind, so every entry whose order is neither 5 nor 3 is tested as a
        // twofold axis.
        for (size_t i = 0; i < finder.elemOrder.size(); ++i) {
            const double* c = finder.elemFirst[i].data();
            const double* h = finder.elemSecond[i].data();
            const int o = finder.elemOrder[i];
            EXPECT_TRUE(o == 5   ? finder.Find_C5Axes(atoms, c, h, 0)
                        : o == 3 ? finder.Find_C3Axes(atoms, c, h, 0)
                                 : finder.Find_C2Axes(atoms, c, h, 0))
                << finder.elemText[i];
        }
    }
}

// The search tells its progress and stops when told to: no group is named, the texts stay.
TEST(PointGroup, ASearchThatIsStoppedNamesNoGroup)
{
    for (const Molecule& m : ReadMolecules()) {
        if (m.name != "C60") continue;
        MoleculeWorld w(m);
        schoenflies finder(&w.helper, w.structure);
        std::vector<double> told;
        // Returning false asks the search to stop. The first call leaves one value in the list and
        // returns true, the second leaves two and returns false; the size check below then proves
        // that no further call followed.
        finder.progress = [&](double done) {
            told.push_back(done);
            return told.size() < 2;
        };
        wxString s = "as passed", hm = "as passed";
        EXPECT_FALSE(finder.Find_Schoenflies(&s, &hm, 0));
        EXPECT_TRUE(finder.stopped);
        EXPECT_EQ(s, "as passed");
        EXPECT_EQ(hm, "as passed");
        ASSERT_EQ(told.size(), 2u);
        EXPECT_EQ(told[0], 0.0);
        EXPECT_GT(told[1], 0.0);
        EXPECT_LT(told[1], 1.0);

        // A second finder runs to the end, so nothing of the stopped run can carry over. It writes
        // to the same two strings, which still hold "as passed" until then.
        schoenflies whole(&w.helper, w.structure);
        told.clear();
        whole.progress = [&](double done) {
            told.push_back(done);
            return true;
        };
        EXPECT_TRUE(whole.Find_Schoenflies(&s, &hm, 0));
        EXPECT_EQ(s, "Ih");
        EXPECT_EQ(told.back(), 1.0);
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        // Leaves the test once C60 has been handled, so the failure below is reached only when the
        // file has no such molecule.
        return;
    }
    FAIL() << "no C60 in the molecule set";
}

TEST(PointGroup, ClassificationEdgeCases)
{
    using P = std::array<double, 3>;
    struct Row {
        const char* what;
        std::vector<std::pair<int, P>> atoms;
        const char* s;
        const char* hm;  // "as passed" when null
        std::vector<std::string> kinds;
    } rows[] = {
        {"one atom", {{6, {1, 2, 3}}}, "C1", nullptr, {}},
        {"two of one element", {{6, {0, 0, 0}}, {6, {0, 0, 1.2}}}, "Duh", "", {"C", "m_v"}},
        {"two elements", {{6, {0, 0, 0}}, {8, {0, 0, 1.2}}}, "Cu", "", {"C", "m_h"}},
        {"nothing", {{6, {0, 0, 0}}, {7, {1.1, 0.3, 0}}, {8, {0.2, 1.7, 0.4}}, {9, {-0.8, 0.2, 1.3}}}, "C1", "1", {}},
        // Two hydrogens mirrored across the plane x = 0 of the C-N-O frame, all else off-axis.
        {"mirror",
         {{1, {-1, 0.3, 0.2}}, {1, {1, 0.3, 0.2}}, {6, {0, 0.9, -0.4}}, {7, {0, -0.6, 0.8}}, {8, {0, 1.7, 1.1}}},
         "Cs",
         "m",
         {}},
        {"inversion",
         {{6, {1, 0.2, 0.3}}, {6, {-1, -0.2, -0.3}}, {7, {0.1, 1.3, -0.4}}, {7, {-0.1, -1.3, 0.4}},
          {8, {0.5, -0.6, 1.2}}, {8, {-0.5, 0.6, -1.2}}},
         "Ci",
         "-1",
         {}},
        // A twisted pair about z: the twofold axis along z and nothing else.
        {"one twofold axis",
         {{6, {0.7, 0.1, 0.5}}, {6, {-0.7, -0.1, 0.5}}, {8, {0.2, 1.1, -0.5}}, {8, {-0.2, -1.1, -0.5}}},
         "C2",
         "2",
         {"C"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MoleculeWorld w(r.atoms);
        schoenflies finder(&w.helper, w.structure);
        // The preset text tells an untouched symbol from one set to empty: the two linear rows
        // expect "", while the single atom expects "passed" to survive.
        wxString s, hm = "passed";
        // A single atom makes the search return false although the name is still set to "C1", so
        // the return value alone does not tell whether a name was written.
        EXPECT_EQ(finder.Find_Schoenflies(&s, &hm, 0), r.atoms.size() > 1);
        EXPECT_EQ(s, r.s);
        EXPECT_EQ(hm, r.hm ? r.hm : "passed");
        std::vector<std::string> kinds;
        for (const wxString& k : finder.elemKind) kinds.push_back(k.ToStdString());
        // The order of the entries counts as well as their content. The mirror and inversion rows
        // expect an empty list, so Cs and Ci are named without any listed element.
        EXPECT_EQ(kinds, r.kinds);
    }
}

TEST(PointGroup, HexagonGivesOneSixfoldAxisFirst)
{
    std::vector<std::pair<int, std::array<double, 3>>> ring;
    // The ring has radius 1.4 about (1.3, -0.7, 2.1), away from the origin, so the finder has to
    // work out the centre itself. For k = 1 the atom lies at about (2.0, 0.512, 2.1).
    for (int k = 0; k < 6; ++k) ring.push_back({6, {1.3 + 1.4 * std::cos(k * kPointGroupPi / 3), -0.7 + 1.4 * std::sin(k * kPointGroupPi / 3), 2.1}});
    MoleculeWorld w(ring);
    schoenflies finder(&w.helper, w.structure);
    wxString s, hm;
    finder.Find_Schoenflies(&s, &hm, 0);
    EXPECT_EQ(s, "D6h");
    EXPECT_EQ(hm, "6/mmm");
    ASSERT_FALSE(finder.elemOrder.empty());
    EXPECT_EQ(finder.elemOrder[0], 6);
    wxString first = finder.elemText[0];
    first.Replace(",", ".");  // the locale's decimal separator
    EXPECT_TRUE(first.StartsWith("C6 1.300 -0.700 2.100 = "));
    int sixfold = 0;
    // Counts over the whole list, since the same axis found again, perhaps with its direction
    // reversed, would show up as a second sixfold entry.
    for (size_t i = 0; i < finder.elemOrder.size(); ++i) sixfold += finder.elemKind[i] == "C" && finder.elemOrder[i] == 6;
    EXPECT_EQ(sixfold, 1);
    // Its axis is the normal of the ring: the second point lies above or below the centre.
    EXPECT_NEAR(finder.elemSecond[0][0], 1.3, 1e-9);
    EXPECT_NEAR(finder.elemSecond[0][1], -0.7, 1e-9);
}

TEST(PointGroup, LinearityAndReduction)
{
    using P = std::array<double, 3>;
    struct Row {
        std::vector<P> points;
        bool linear;
    } rows[] = {
        {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, true},
        {{{0, 0, 0}, {0, 0, 1}, {0, 0, 3}}, true},
        {{{0, 0, 0}, {1, 1, 1}, {2, 2.5, 2}}, false},
    };
    for (const Row& r : rows) {
        std::vector<std::pair<int, P>> atoms;
        for (const P& p : r.points) atoms.push_back({6, p});
        MoleculeWorld w(atoms);
        schoenflies finder(&w.helper, w.structure);
        EXPECT_EQ(finder.Molecule_Is_Linear(w.structure->atoms.get(), 0), r.linear);
    }

    // The vector type is spelt out because a bare {} could just as well initialise a Molecule,
    // which would make the constructor call ambiguous.
    MoleculeWorld w(std::vector<std::pair<int, std::array<double, 3>>>{});
    schoenflies f(&w.helper, w.structure);
    const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, xz[3] = {1, 0, 1};
    f.Add_Entry("C2 0.000 0.000 0.000 = 1.000 0.000 0.000", "C", 2, c, x);
    f.Add_Entry("C6 0.000 0.000 0.000 = 0.000 1.000 0.000", "C", 6, c, y);
    f.Add_Entry("C3 0.000 0.000 0.000 = 0.000 0.000 1.000", "C", 3, c, z);
    f.Add_Entry("C2 0.000 0.000 0.000 = 2.000 0.000 0.000", "C", 2, c, x);   // repeats the first
    f.Add_Entry("C6 0.000 0.000 0.000 = 1.000 0.000 1.000", "C", 6, c, xz);  // another line
    f.Add_Entry("C4 0.000 0.000 0.000 = 3.000 0.000 0.000", "C", 4, c, x);   // parallel, other order
    // Orders go in as 2, 6, 3, 2, 6, 4. The second 2 has the same line and order as the first and
    // is dropped; the rest are sorted downwards to 6, 6, 4, 3, 2. The fourfold axis shares its
    // line with the twofold one and stays, so a repeat needs equal order too.
    f.Reduce_Axes();
    EXPECT_EQ(f.elemOrder, (std::vector<int>{6, 6, 4, 3, 2}));
}

TEST(PointGroupGeometry, LinesAndPlanes)
{
    // The first row fixes the sense of the turn: about the direction from a to b, here +z, a
    // quarter turn takes +x to -y, against the right-hand rule. The third row turns about -z and
    // so reaches +y from its centre. The last point lies on the line and stays put at any angle.
    struct Turn {
        double a[3], b[3], p[3], theta, out[3];
    } turns[] = {
        {{0, 0, 0}, {0, 0, 2}, {1, 0, 0}, kPointGroupPi / 2, {0, -1, 0}},
        {{0, 0, 0}, {0, 0, 2}, {1, 0, 0}, kPointGroupPi, {-1, 0, 0}},
        {{1, 1, 1}, {1, 1, 0}, {2, 1, 1}, kPointGroupPi / 2, {1, 2, 1}},
        {{0, 0, 0}, {1, -1, 0}, {2, -2, 0}, 0.7, {2, -2, 0}},
    };
    for (const Turn& t : turns) {
        gerade line(t.a, t.b);
        double out[3];
        line.NewDistPoint(t.p, t.theta, out);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], t.out[k], 1e-12);
    }
    const double same[3] = {1, 2, 3}, p[3] = {4, 5, 6};
    double out[3];
    // Two equal points define no direction. The result is NaN in all three coordinates rather than
    // the unturned point, so a caller can't take it for a valid position.
    gerade(same, same).NewDistPoint(p, 1.0, out);
    EXPECT_TRUE(std::isnan(out[0]) && std::isnan(out[1]) && std::isnan(out[2]));

    const double n[3] = {0, 0, 3}, through[3] = {0, 0, 1}, up[3] = {5, 5, 4}, down[3] = {0, 0, -1};
    plane m(n, through);
    // The normal has length 3 but the distance is 4 - 1 = 3, not 9, so it is normalised first. The
    // distance is signed: the point at z = -1 gives -2.
    EXPECT_DOUBLE_EQ(m.Dist2Point(up), 3);
    EXPECT_DOUBLE_EQ(m.Dist2Point(down), -2);
    double off[3];
    // The offset is twice the distance along the unit normal, here (0, 0, 6). Subtracting it from
    // the point gives its mirror image: z = 4 becomes -2, as far below the plane z = 1 as the
    // point was above it.
    m.GetDistPlane(m.Dist2Point(up), off);
    EXPECT_DOUBLE_EQ(up[2] - off[2], -2);
    EXPECT_DOUBLE_EQ(up[0] - off[0], 5);

    vektor_alg x(1, 0, 0);
    const double y[3] = {0, 1, 0};
    double cross[3];
    x.vcross(y, cross);
    EXPECT_EQ(cross[0], 0);
    EXPECT_EQ(cross[1], 0);
    EXPECT_EQ(cross[2], 1);
    // The product goes to the output array, and the vector it was called on keeps its value.
    EXPECT_EQ(x.x, 1);
}

}  // namespace
