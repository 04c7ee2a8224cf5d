#include "build/OccupationCore.h"

#include "base/Random.h"
#include "document/ImporterRegistry.h"
#include "import/BuiltinImporters.h"
#include "model/CrystalFixture.h"
#include "model/block_file.h"
#include "model/import_func.h"
#include "support/LocaleSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace occupationcore_test {

using namespace crystaltest;

namespace {

struct CellAtom {
    int num, parent, sort;
    double occ;
    double x, y, z;
};

// A list of unit-cell atoms (cell coordinates, step 0) as the expansion hands it to the drawing.
void OccupationCoreFill(atomL& list, const std::vector<CellAtom>& atoms)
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

std::vector<bool> OccupationCoreDraw(const std::vector<CellAtom>& atoms, uint32_t seed, double tol = 0.001)
{
    atomL list(true);
    OccupationCoreFill(list, atoms);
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
        const std::vector<bool> s = OccupationCoreDraw(kMixed, seed);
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
        EXPECT_EQ(OccupationCoreDraw(kMixed, seed), s);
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
    for (uint32_t seed : {1u, 2u, 99u}) EXPECT_EQ(OccupationCoreDraw(whole, seed), std::vector<bool>(3, true));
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
        const std::vector<bool> s = OccupationCoreDraw(pair, 5, c.tol);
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
    OccupationCoreFill(list, {{1, -1, 2, 0.5, 0.5, 0.5, 0.5}, {2, -1, 3, 0.5, 0.8, 0.8, 0.8}});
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

// A half-occupied general position has 48 images in the cell of Pm-3m, 96 in Im-3m and 192 in
// Fm-3m (the general positions' multiplicities); the images that centring translations make belong
// to the site as much as the others, so every group fills about half of them.
TEST(Occupation, CentredCellsDrawEveryImageOfASite)
{
    struct Case {
        int group, images;
    };
    for (const Case& c : {Case{221, 48}, Case{229, 96}, Case{225, 192}}) {
        SCOPED_TRACE(c.group);
        StartedWorld w;
        auto cell = std::make_shared<cryst>();
        cell->SetLattice(10, 10, 10, 90, 90, 90);
        cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        cell->SetSpaceGroup(c.group);
        w.helper.Generate_RotMat(cell.get());
        ASSERT_TRUE(w.helper.Get_NSymOpsStr(cell.get(), c.group, nullptr, nullptr, 1, 0, false));
        w.structure->cell = cell;
        atomL sites(true);
        sites.Append(new kvo_atom(8, 0.11, 0.23, 0.37));
        sites.Item(0)->SetOccupation(1.0);
        ASSERT_TRUE(kxDo_Occupy(w.helper, w.structure, &sites, 0.001, 0));
        ASSERT_EQ(w.structure->atoms->GetCount(), size_t(c.images));

        sites.Item(0)->SetOccupation(0.5);
        size_t sum = 0;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            SeedRandom(seed);
            ASSERT_TRUE(kxDo_Occupy(w.helper, w.structure, &sites, 0.001, 0));
            EXPECT_LE(w.structure->atoms->GetCount(), size_t(c.images / 2));
            sum += w.structure->atoms->GetCount();
        }
        // Re-drawn atoms count again, so a few places may stay empty.
        EXPECT_GE(sum / 20.0, 0.9 * c.images / 2);
    }
}

// The unit cell of Li10GeP2S12.cif as pymatgen expands it (make_occupation.py): every site of the
// file with its element, occupancy and places, and the sites that share one place.
struct CifSite {
    std::string label;
    int z = 0;
    double occupancy = 0;
    std::vector<veca> places;
};
struct CifCell {
    std::vector<CifSite> sites;
    std::set<std::string> shared;
};

CifCell ReadCifCell()
{
    std::istringstream in(ReadFile(TestData("build/occupation-Li10GeP2S12.txt")));
    in.imbue(std::locale::classic());
    CifCell c;
    std::string word;
    while (in >> word) {
        if (word[0] == '#') {
            std::getline(in, word);
        } else if (word == "site") {
            CifSite s;
            size_t n = 0;
            in >> s.label >> s.z >> s.occupancy >> n;
            for (size_t k = 0; k < n; ++k) {
                veca p;
                in >> word >> p.x >> p.y >> p.z;
                s.places.push_back(p);
            }
            c.sites.push_back(s);
        } else if (word == "share") {
            std::string a, b;
            in >> a >> b;
            c.shared.insert(a);
            c.shared.insert(b);
        }
    }
    return c;
}

bool OccupationCoreSamePlace(const veca& p, const veca& q, double tol)
{
    for (double d : {p.x - q.x, p.y - q.y, p.z - q.z})
        if (std::fabs(d - std::round(d)) >= tol) return false;
    return true;
}

// A partly occupied crystal read from a CIF by the program's reader: the independent atoms with
// their occupancies are the site list, germanium and phosphorus (which share their place) carry one
// label. Over 200 seeds every drawing keeps the whole atoms, fills no site beyond its total, never
// puts two atoms of the label on one place, and comes again from its seed.
TEST(Occupation, DisorderedCifOverManySeeds)
{
    const CifCell ref = ReadCifCell();
    ASSERT_EQ(ref.shared.size(), 2u);
    StartedWorld w;
    KorvixMolecule doc(&w.core);
    mol* m = doc.Init_Molec(new mol);
    doc.mols.Append(m);
    const std::string path = TestData("build/Li10GeP2S12.cif");
    m->fileName = std::make_unique<wxFileName>(wxString::FromUTF8(path));
    doc.inFile = std::make_unique<block_file>();
    ASSERT_TRUE(doc.inFile->ropen(wxString::FromUTF8(path)));
    kxImporterRegistry registry;
    kxRegisterBuiltinImporters(registry);
    kxImportArgs args{doc.frame, &doc, m, 0, nullptr};
    std::unique_ptr<import_func> importer(registry.Create("cif", args));
    ASSERT_TRUE(importer && importer->IsValid());
    ASSERT_NE(m->cell, nullptr);

    // Which site of the file an atom (cell coordinates) stands for, and at which of its places.
    auto siteOf = [&](int z, const veca& f, size_t* place) -> const CifSite* {
        for (const CifSite& s : ref.sites) {
            if (s.z != z) continue;
            for (size_t k = 0; k < s.places.size(); ++k)
                if (OccupationCoreSamePlace(s.places[k], f, 1e-3)) {
                    *place = k;
                    return &s;
                }
        }
        return nullptr;
    };

    atomL sites(true);
    for (kvo_atom* a : *m->curGStep->atomLagen) {
        size_t place = 0;
        const CifSite* s = siteOf(a->GetType(), *a->GetPosRef(0), &place);
        ASSERT_NE(s, nullptr) << "independent atom of element " << a->GetType();
        EXPECT_NEAR(a->GetOccupation(), s->occupancy, 1e-9) << s->label;
        auto* copy = new kvo_atom(a->GetType(), a->GetPosRef(0)->x, a->GetPosRef(0)->y, a->GetPosRef(0)->z);
        copy->SetOccupation(a->GetOccupation());
        copy->SetSortNum(ref.shared.count(s->label) ? 1 : 0);
        sites.Append(copy);
    }
    ASSERT_EQ(sites.GetCount(), ref.sites.size());

    // Every drawing as (site, place) pairs, in the record's order.
    auto draw = [&](uint32_t seed) {
        SeedRandom(seed);
        EXPECT_TRUE(kxDo_Occupy(w.helper, m, &sites, 0.001, 0));
        std::vector<std::pair<const CifSite*, size_t>> shown;
        for (kvo_atom* a : *m->atoms) {
            size_t place = 0;
            const CifSite* s = siteOf(a->GetType(), CellCoords(a, *m->cell), &place);
            EXPECT_NE(s, nullptr) << "an atom at no place of the cell";
            if (s) shown.emplace_back(s, place);
        }
        return shown;
    };

    std::map<std::string, int> sums;
    int sharedSum = 0;
    std::set<std::vector<std::pair<const CifSite*, size_t>>> arrangements;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        const auto shown = draw(seed);
        std::map<std::string, int> count;
        std::map<size_t, int> onSharedPlace;
        std::set<std::pair<const CifSite*, size_t>> distinct(shown.begin(), shown.end());
        EXPECT_EQ(distinct.size(), shown.size()) << "an atom shown twice";
        for (const auto& [s, place] : shown) {
            ++count[s->label];
            if (ref.shared.count(s->label)) ++onSharedPlace[place];
        }
        for (const CifSite& s : ref.sites) {
            const double total = s.occupancy * double(s.places.size());
            if (s.occupancy == 1.0) {
                EXPECT_EQ(count[s.label], int(s.places.size())) << s.label << " is whole";
            } else if (!ref.shared.count(s.label)) {
                // A site takes atoms only while its count is below its total.
                EXPECT_LT(count[s.label], total + 1.0) << s.label;
            }
            sums[s.label] += count[s.label];
        }
        // Germanium and phosphorus: one place, one atom at most; their label totals 4.
        for (const auto& [place, n] : onSharedPlace) EXPECT_LE(n, 1) << "shared place " << place;
        int labelled = 0;
        for (const std::string& l : ref.shared) labelled += count[l];
        EXPECT_LE(labelled, 4);
        sharedSum += labelled;
        if (seed % 50 == 0) { EXPECT_EQ(draw(seed), shown) << "same seed, same arrangement"; }
        arrangements.insert(shown);
    }
    // ... and other seeds other arrangements.
    EXPECT_GT(arrangements.size(), 150u);
    // The mean count of the shared places lies at or below their total occupancy, 4. A site whose
    // total is not whole fills while its count is below the total, so it may end one atom above it
    // (Li1, 16 x 0.691 = 11.056, comes out near 11.3): its mean stays at or below the next whole
    // number.
    EXPECT_LE(sharedSum / 200.0, 4.0);
    EXPECT_GT(sharedSum, 0);
    for (const CifSite& s : ref.sites) {
        const double total = s.occupancy * double(s.places.size());
        EXPECT_LE(sums[s.label] / 200.0, std::ceil(total) + 1e-12) << s.label;
        EXPECT_GT(sums[s.label], 0) << s.label;
    }
    EXPECT_EQ(m->partialOcc, 1);
}

}  // namespace

}  // namespace occupationcore_test
