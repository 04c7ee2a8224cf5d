/*
 * Checks the crystal helpers against reference tables and hand-worked values: cell volumes and
 * lattice conversions, the drawn cell frame, cell-coordinate copies, origin choice, reduction to
 * symmetry-distinct sites, asymmetric units and the neighbour table. Reference files become rows
 * of words that turn into numbers or test parameters. Most tests build a fresh world, give it a
 * cell and atoms, call one helper and read back the lists it changed. Symmetry results are tested
 * by their effect: reduced sites must expand to the full cell again, and a random point must have
 * one image in the asymmetric unit.
 */
#include "model/CrystalFixture.h"
#include "model/AddHelp.h"
#include "symmetry/crystpref.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <set>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace molhelpcrystal_test {

using namespace crystaltest;

namespace {

// Rows of a reference file of tests/data/crystal: whitespace-separated words, comments skipped.
std::vector<std::vector<std::string>> MolHelpCrystalRows(const std::string& name)
{
    // The file is read in one go and then split in memory, so the two loops below work on string
    // streams.
    std::istringstream in(ReadFile(TestData("crystal/" + name)));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        // A comment is recognised by a # in the first column; a # further along stays in the row
        // as a word.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> row;
        std::string w;
        while (words >> w) row.push_back(w);
        // Rows are not checked for length here. The tests index fixed columns, so a data line has
        // to supply as many words as its reader uses.
        rows.push_back(row);
    }
    return rows;
}

// Text that does not start with a number gives 0, because a failed extraction stores zero in v.
double MolHelpCrystalNum(const std::string& s)
{
    std::istringstream in(s);
    // The classic locale fixes the point as decimal sign. Under a global locale with a decimal
    // comma, "0.5" would otherwise stop at the point and read as 0.
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    return v;
}

// ---------------------------------------------------------------- cell formulas against ASE

TEST(CellFormulas, VolumeAgreesWithAse)
{
    auto rows = MolHelpCrystalRows("cell-volumes.txt");
    // The count is asserted first because the loop below would pass without testing a thing if the
    // table came back empty.
    ASSERT_EQ(rows.size(), 5u);
    for (const auto& r : rows) {
        cryst cell;
        // Columns 1 to 6 are handed on in the order SetLattice takes them, three lengths and then
        // three angles; column 7 is the expected volume and column 0 the label printed on failure.
        cell.SetLattice(MolHelpCrystalNum(r[1]), MolHelpCrystalNum(r[2]), MolHelpCrystalNum(r[3]), MolHelpCrystalNum(r[4]), MolHelpCrystalNum(r[5]), MolHelpCrystalNum(r[6]));
        EXPECT_NEAR(molhelp::CalcVol(&cell), MolHelpCrystalNum(r[7]), 1e-9) << r[0];
    }
}

TEST(CellFormulas, RhombohedralAndHexagonalConstantsAgreeWithAse)
{
    // The two counters make sure that both directions of the conversion were really met in the
    // table.
    int r2h = 0, h2r = 0;
    for (const auto& r : MolHelpCrystalRows("rhombohedral.txt")) {
        double p = MolHelpCrystalNum(r[1]), q = MolHelpCrystalNum(r[2]);
        // Starting from NAN makes an output the conversion leaves unwritten fail, since
        // EXPECT_NEAR does not accept NAN.
        double u = NAN, v = NAN, volume = NAN;
        if (r[0] == "r2h") {
            ++r2h;
            molhelp::r2hconv(p, q, &u, &v, &volume);
            // and back again
            double a = NAN, alpha = NAN;
            // The round trip passes a null volume, so h2rconv has to accept callers that do not
            // want that result.
            molhelp::h2rconv(u, v, &a, &alpha, nullptr);
            EXPECT_NEAR(a, p, 1e-9);
            EXPECT_NEAR(alpha, q, 1e-9);
        } else {
            ++h2r;
            molhelp::h2rconv(p, q, &u, &v, &volume);
        }
        EXPECT_NEAR(u, MolHelpCrystalNum(r[3]), 1e-9) << r[0] << " " << r[1] << " " << r[2];
        EXPECT_NEAR(v, MolHelpCrystalNum(r[4]), 1e-9) << r[0] << " " << r[1] << " " << r[2];
        EXPECT_NEAR(volume, MolHelpCrystalNum(r[5]), 1e-7) << r[0] << " " << r[1] << " " << r[2];
    }
    EXPECT_EQ(r2h, 4);
    EXPECT_EQ(h2r, 4);
}

TEST(CellFormulas, PosIsNearFoldsAcrossTheCell)
{
    // The points are 0.9 apart along x, or 1 - 0.9 = 0.1 when the difference is folded across the
    // cell. That puts them inside the limit of 0.11 with folding and outside it without.
    veca p(0.95, 0, 0), q(0.05, 0, 0);
    // This value is both input and output: PosIsNear raises it to the distance found and leaves it
    // when that distance is smaller. It runs 0, 0.1, 0.9 and then stays at 0.9.
    double largest = 0;
    EXPECT_TRUE(molhelp::PosIsNear(&p, &q, 0.11, true, &largest));
    EXPECT_NEAR(largest, 0.1, 1e-12);
    EXPECT_FALSE(molhelp::PosIsNear(&p, &q, 0.11, false, &largest));
    EXPECT_NEAR(largest, 0.9, 1e-12);
    // The largest distance is kept.
    EXPECT_TRUE(molhelp::PosIsNear(&p, &q, 0.11, true, &largest));
    EXPECT_NEAR(largest, 0.9, 1e-12);
}

// ---------------------------------------------------------------- cell frame

struct FrameCase {
    const char* what;
    int mode;
    // Gamma stands before alpha here, the reverse of their order in the SetLattice call, so a new
    // table row must follow this order.
    double gamma, alpha;
    double lo[3], hi[3];
    // Two points belong to one line. A box has 12 edges and so 24 points; two boxes make 48, and
    // two extra diagonals make 28.
    size_t points;
    double first[3], last[3];  // smallest and largest corner, cell coordinates
};

// Runs the frame builder once per row of the table below, with a cell of unequal edges so that
// mixed-up axes show.
class CellFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(CellFrame, BoxesOfTheDisplayRange)
{
    const FrameCase& c = GetParam();
    StartedWorld w;
    auto cell = std::make_shared<cryst>();
    cell->SetLattice(4, 5, 6, c.alpha, 90, c.gamma);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    cell->SetUOM(c.lo[0], c.lo[1], c.lo[2], c.hi[0], c.hi[1], c.hi[2]);
    w.structure->cell = cell;
    w.structure->cellMode = c.mode;
    // Switched off on purpose, so that the expectation below proves that Create_Gitter turns the
    // display on.
    w.structure->showCell = false;
    w.core.helper->Create_Gitter(w.structure);

    EXPECT_TRUE(w.structure->showCell);
    EXPECT_EQ(w.structure->nGitter, int(c.points));
    // Asserted rather than expected, because the corner search below means little when the number
    // of points is wrong.
    ASSERT_EQ(w.structure->gitterAtoms->GetCount(), c.points);
    EXPECT_EQ(w.structure->gitterBonds->GetCount(), c.points / 2);
    // The limits start far outside the cells used here, so the first point replaces them. If the
    // list were empty they would stay at 1e9 and fail the comparison.
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (kvo_atom* a : *w.structure->gitterAtoms) {
        // Frame points carry the type -1, which sets them apart from atoms with an atomic number.
        EXPECT_EQ(a->GetType(), -1);
        // The points are stored in Cartesian form, so they are taken back to cell coordinates,
        // where the expected corners are plain fractions whatever the lattice.
        veca f = CellCoords(a, *cell);
        const double v[3] = {f.x, f.y, f.z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k], c.first[k], 1e-9) << c.what << " axis " << k;
        EXPECT_NEAR(hi[k], c.last[k], 1e-9) << c.what << " axis " << k;
    }
    for (kvo_bond* b : *w.structure->gitterBonds) EXPECT_EQ(b->GetType(), BOND_LATTICE_LINE);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CellFrame,
    ::testing::Values(
        FrameCase{"one cell", 0, 90, 90, {0, 0, 0}, {1, 1, 1}, 24, {-0.0001, -0.0001, -0.0001}, {0.9999, 0.9999, 0.9999}},
        FrameCase{"hexagonal adds the short diagonals", 0, 120, 90, {0, 0, 0}, {1, 1, 1}, 28,
                  {-0.0001, -0.0001, -0.0001}, {0.9999, 0.9999, 0.9999}},
        FrameCase{"nearly right angles add nothing", 0, 90, 89.99, {0, 0, 0}, {1, 1, 1}, 24,
                  {-0.0001, -0.0001, -0.0001}, {0.9999, 0.9999, 0.9999}},
        FrameCase{"whole cells", 2, 90, 90, {0, 0, 0}, {2, 2, 2}, 24, {0, 0, 0}, {2, 2, 2}},
        FrameCase{"whole cells of half-cell bounds", 2, 90, 90, {0.5, 0.5, 0.5}, {1.5, 1.5, 1.5}, 24, {1, 1, 1},
                  {1, 1, 1}},
        FrameCase{"one box per cell", 1, 90, 90, {0, 0, 0}, {2, 1, 1}, 48, {0, 0, 0}, {2, 1, 1}},
        FrameCase{"a cut lower bound", 1, 90, 90, {0.25, 0, 0}, {2, 1, 1}, 48, {0.24, 0, 0}, {2, 1, 1}},
        FrameCase{"the display range", 3, 90, 90, {-0.5, -0.5, -0.5}, {1.5, 1.5, 1.5}, 24,
                  {-0.5001, -0.5001, -0.5001}, {1.5001, 1.5001, 1.5001}}));

TEST(CellFrame, PointsFollowTheOriginOffsetAndARebuildReplacesThem)
{
    StartedWorld w;
    auto cell = std::make_shared<cryst>();
    cell->SetLattice(4, 4, 4, 90, 90, 90);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    // Three different offsets, so that an exchanged axis would be noticed in the checks below.
    cell->SetDisIso(1, 2, 3);
    w.structure->cell = cell;
    w.core.helper->Create_Gitter(w.structure);
    w.core.helper->Create_Gitter(w.structure);  // a second build replaces the first
    // Appending instead of replacing would leave 48 points after the second build.
    ASSERT_EQ(w.structure->gitterAtoms->GetCount(), 24u);
    veca* p = w.structure->gitterAtoms->Item(0)->GetPosRef(0);
    // The first corner lies at the fraction -0.0001, which is -0.0004 on an edge of 4; the offset
    // of 1 is then added in Cartesian units.
    EXPECT_NEAR(p->x, 1 - 0.0004, 1e-9);
    EXPECT_NEAR(p->y, 2 - 0.0004, 1e-9);
    EXPECT_NEAR(p->z, 3 - 0.0004, 1e-9);
}

// ---------------------------------------------------------------- cell-coordinate copies

struct RevCase {
    const char* what;
    std::vector<Site> atoms;
    // The four flags are passed to Make_RevUnitCell in this order. They are plain bools, so
    // exchanging two in a table row would still compile.
    bool noDuplicates, insideOnly, dropUpperFaces, sameElement;
    std::vector<Site> expected;
};

// Holds one set of filter flags per case, so that the effect of a single flag can be read off the
// expected list.
class RevUnitCell : public ::testing::TestWithParam<RevCase> {};

TEST_P(RevUnitCell, CopiesAndFilters)
{
    const RevCase& c = GetParam();
    StartedWorld w;
    auto cell = std::make_shared<cryst>();
    cell->SetLattice(5, 5, 5, 90, 90, 90);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    // The matrices are generated before the copy is made, as the atoms go in at Cartesian
    // positions and are expected back in cell coordinates.
    w.helper.Generate_RotMat(cell.get());
    // The table gives fractions; multiplying by the edge of 5 makes them Cartesian, which for this
    // right-angled cell is the whole conversion.
    for (const Site& s : c.atoms) w.AddAtom(s.z, 5 * s.f[0], 5 * s.f[1], 5 * s.f[2]);
    kxOwnList<kvo_atom> target;
    // The limit passed is 0.01. The pair at 0.5 and 0.501 is closer than that, and the atom at
    // -0.02 lies further than that outside the cell.
    w.helper.Make_RevUnitCell(w.structure, w.structure->atoms.get(), &target, cell.get(), 0.01, -1, 0,
                              c.noDuplicates, c.insideOnly, c.dropUpperFaces, c.sameElement, false);
    std::vector<kvo_atom*> kept;
    for (kvo_atom* a : target) kept.push_back(a);
    // The sizes must agree before the loop indexes the expected list by the position of a kept
    // atom.
    ASSERT_EQ(kept.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i]->GetType(), c.expected[i].z) << c.what;
        const veca* p = kept[i]->GetPosRef(0);
        EXPECT_NEAR(p->x, c.expected[i].f[0], 1e-9) << c.what;
        EXPECT_NEAR(p->y, c.expected[i].f[1], 1e-9) << c.what;
        EXPECT_NEAR(p->z, c.expected[i].f[2], 1e-9) << c.what;
        EXPECT_EQ(kept[i]->GetShow(), 0);
    }
}

// The last two cases differ in sameElement alone. With it set, elements 11 and 17 at nearly one
// place both stay; without it the second is dropped as a duplicate of the first, whatever its
// element.
INSTANTIATE_TEST_SUITE_P(
    Filters, RevUnitCell,
    ::testing::Values(RevCase{"upper face folded", {{11, {1, 0.5, 0.5}}}, false, false, false, false,
                              {{11, {0, 0.5, 0.5}}}},
                      RevCase{"upper face dropped", {{11, {1, 0.5, 0.5}}}, false, false, true, false, {}},
                      RevCase{"outside dropped", {{11, {-0.02, 0.5, 0.5}}, {11, {0.3, 0.5, 0.5}}}, false, true, false,
                              false, {{11, {0.3, 0.5, 0.5}}}},
                      RevCase{"elements kept apart", {{11, {0.5, 0.5, 0.5}}, {17, {0.501, 0.5, 0.5}}}, true, false,
                              false, true, {{11, {0.5, 0.5, 0.5}}, {17, {0.501, 0.5, 0.5}}}},
                      RevCase{"first of a duplicate kept", {{11, {0.5, 0.5, 0.5}}, {17, {0.501, 0.5, 0.5}}}, true,
                              false, false, false, {{11, {0.5, 0.5, 0.5}}}}));

// The parents form a chain, 3 to 2 to 1. Taking atom 2 out has to hang atom 3 on atom 1 and leave
// the link from 2 to 1 as it was.
TEST(RevUnitCell, RemovedParentHandsItsParentOn)
{
    StartedWorld w;
    kxPtrList<kvo_atom> list;
    // The atoms are owned here, while the list is given bare pointers to them.
    std::vector<std::unique_ptr<kvo_atom>> atoms;
    for (int n = 1; n <= 3; ++n) {
        atoms.emplace_back(new kvo_atom(8));
        atoms.back()->SetNum(n);
        list.Append(atoms.back().get());
    }
    atoms[1]->SetParentNum(1);
    atoms[2]->SetParentNum(2);
    w.helper.Resort_ParentNum(&list, 2, 1);
    EXPECT_EQ(atoms[2]->GetParentNum(), 1);
    EXPECT_EQ(atoms[1]->GetParentNum(), 1);
}

// ---------------------------------------------------------------- origin choice

TEST(ChangeOrigin, SecondChoiceAndBack)
{
    // Group 227 has two standard origins an eighth of a cell apart on each axis, so 0.5 becomes
    // 0.375 and returns to 0.5. The chosen origin is remembered in the cell between calls, which
    // is why the same call toggles it.
    StartedWorld w;
    auto cell = std::make_shared<cryst>();
    cell->SetSpaceGroup(227);
    cell->SetOrigin(1);
    w.structure->cell = cell;
    w.structure->curGStep->atomLagen->Append(new kvo_atom(6, 0.5, 0.5, 0.5));
    // The pointer is kept across the calls below, so the helper has to move the atom in place and
    // not exchange it for a new one.
    const veca* p = w.structure->curGStep->atomLagen->Item(0)->GetPosRef(0);

    EXPECT_EQ(w.helper.Change_Origin(w.structure, true, false), 2);
    EXPECT_NEAR(p->x, 0.375, 1e-12);
    EXPECT_NEAR(p->z, 0.375, 1e-12);
    EXPECT_EQ(w.helper.Change_Origin(w.structure, true, false), 1);
    EXPECT_NEAR(p->y, 0.5, 1e-12);

    // Asked: "No" leaves the positions.
    w.rec.ui.yesNoAnswers.push_back(false);
    // The choice itself still changes to 2 after a "No"; the answer decides just about moving the
    // atoms.
    EXPECT_EQ(w.helper.Change_Origin(w.structure, true, true), 2);
    EXPECT_NEAR(p->x, 0.5, 1e-12);

    // Group 221 has a single origin, so the call must report 1 and move nothing. The origin is set
    // back first because the step before left it at 2.
    cell->SetSpaceGroup(221);
    cell->SetOrigin(1);
    EXPECT_EQ(w.helper.Change_Origin(w.structure, true, false), 1);
    EXPECT_NEAR(p->x, 0.5, 1e-12);
}

// ---------------------------------------------------------------- reduction

class Reduction : public ::testing::TestWithParam<std::vector<std::string>> {};

// The full cell of each fixture reduces to as many sites as spglib finds orbits, one per orbit.
TEST_P(Reduction, KeepsOneSitePerCrystallographicOrbit)
{
    // A parameter is one row of the orbit table: the fixture's file name and then the number of
    // orbits.
    const std::string name = GetParam()[0];
    const size_t orbits = size_t(MolHelpCrystalNum(GetParam()[1]));
    // Both reductions have to agree on the same input, so the world is built anew for each of
    // them.
    for (bool owning : {false, true}) {
        CrystalWorld w(name);
        atomL* list = w.structure->curGStep->atomLagen.get();
        // Clear frees the fixture's atoms only while the list deletes its contents; the flag is
        // switched off again before the new ones go in.
        list->DeleteContents(true);
        list->Clear();
        list->DeleteContents(false);
        // Listed in reverse, so that the input order is not the one the reduction prefers.
        for (size_t i = w.fixture.full.size(); i-- > 0;) {
            const Site& s = w.fixture.full[i];
            list->Append(new kvo_atom(s.z, s.f[0], s.f[1], s.f[2]));
        }
        bool done = owning ? w.helper.Reduce_Lagen2(list, w.cell.get()) : w.helper.Reduce_Lagen(list, w.cell.get());
        EXPECT_TRUE(done);
        // The count alone would not show that the right sites survived, which is why the list is
        // expanded and compared as well.
        EXPECT_EQ(list->GetCount(), orbits) << name << (owning ? " (owning list)" : "");
        // Expanding what is left gives the full cell again.
        w.helper.Create_AtomPos(w.structure->atoms.get(), list, w.cell.get(), 0.001, 0, true, false, false, false);
        // Sets make the comparison independent of the order in which the expansion lists its
        // atoms.
        std::set<std::string> made, full;
        auto key = [](int z, double x, double y, double zz) {
            auto wrap = [](double v) {
                // Folds into 0 up to 1 and then sends values above 0.9999 to 0. Without the second
                // step -0.00001 would print as 1.000 and 0.00001 as 0.000, two keys for one place.
                v -= std::floor(v);
                return v > 1 - 1e-4 ? 0.0 : v;
            };
            char buf[80];
            // Three decimals absorb rounding differences between the expansion and the fixture.
            // Adding 0.0 turns a negative zero into a positive one, so that "-0.000" cannot appear
            // in a key.
            std::snprintf(buf, sizeof buf, "%d %.3f %.3f %.3f", z, wrap(x) + 0.0, wrap(y) + 0.0, wrap(zz) + 0.0);
            return std::string(buf);
        };
        for (kvo_atom* a : *w.structure->atoms) {
            veca f = CellCoords(a, *w.cell);
            made.insert(key(a->GetType(), f.x, f.y, f.z));
        }
        for (const Site& s : w.fixture.full) full.insert(key(s.z, s.f[0], s.f[1], s.f[2]));
        EXPECT_EQ(made, full) << name;
    }
}

// Called when GoogleTest registers the parameterised tests, before the first of them runs.
std::vector<std::vector<std::string>> OrbitRows()
{
    return MolHelpCrystalRows("orbits.txt");
}

INSTANTIATE_TEST_SUITE_P(Spglib, Reduction, ::testing::ValuesIn(OrbitRows()));

// A cell of 10 A with the operators of P-1.
struct TriclinicWorld : StartedWorld {
    // The operators are entered by hand and no space group is set, so the tests built on this
    // depend on no symmetry table. The inversion image of (x, y, z) is (-x, -y, -z), or (1-x, 1-y,
    // 1-z) folded into the cell.
    TriclinicWorld()
    {
        cell = std::make_shared<cryst>();
        cell->SetLattice(10, 10, 10, 90, 90, 90);
        cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        cell->symOps.Add("x y z");
        cell->symOps.Add("-x -y -z");
        cell->SetInvert(true);
        // The list owns what Add creates, so atoms need no clean-up in the tests.
        list.DeleteContents(true);
    }
    void Add(int z, double x, double y, double zz, double occupation = 1.0)
    {
        auto* a = new kvo_atom(z, x, y, zz);
        a->SetOccupation(occupation);
        list.Append(a);
    }
    std::shared_ptr<cryst> cell;
    atomL list;
};

// Three equal atoms collapse into one without complaint. An atom of another element 0.0001 away is
// removed too, but the result is then false, which tells the caller that different elements shared
// a site.
TEST(Reduction, DuplicatesAndMixedSites)
{
    TriclinicWorld w;
    for (int i = 0; i < 3; ++i) w.Add(8, 0.25, 0.25, 0.25);
    EXPECT_TRUE(w.helper.Reduce_Lagen(&w.list, w.cell.get()));
    EXPECT_EQ(w.list.GetCount(), 1u);

    w.Add(14, 0.25, 0.25, 0.2501);
    EXPECT_FALSE(w.helper.Reduce_Lagen(&w.list, w.cell.get()));
    EXPECT_EQ(w.list.GetCount(), 1u);
}

TEST(Reduction, InversionPairKeepsItsFirstAtom)
{
    TriclinicWorld w;
    // Inverting (0.9, 0.8, 0.7) and folding gives (0.1, 0.2, 0.3), the second atom. That one
    // survives, so being listed first does not decide which of the pair stays.
    w.Add(8, 0.9, 0.8, 0.7);
    w.Add(8, 0.1, 0.2, 0.3);
    EXPECT_TRUE(w.helper.Reduce_Lagen(&w.list, w.cell.get()));
    ASSERT_EQ(w.list.GetCount(), 1u);
    EXPECT_NEAR(w.list.Item(0)->GetPosRef(0)->x, 0.1, 1e-12);
}

// Partly occupied sites keep their images by chance; the chance comes from the shared generator,
// so a seeded run repeats.
TEST(Reduction, OccupationDrawsFromTheSeededGenerator)
{
    auto run = [](double occupation, uint32_t seed) {
        TriclinicWorld w;
        w.Add(8, 0.1, 0.2, 0.3, occupation);
        w.Add(8, 0.9, 0.8, 0.7, occupation);
        // Seeded after the atoms are added and right before the reduction, so that building the
        // world cannot use up draws and shift the result.
        SeedRandom(seed);
        w.helper.Reduce_Lagen(&w.list, w.cell.get());
        return w.list.GetCount();
    };
    EXPECT_EQ(run(1.0, 1), 1u);
    EXPECT_EQ(run(0.0, 1), 2u);  // no image is ever kept
    // At an occupation of one half a single seed proves little. Over 40 seeds both outcomes must
    // appear, the image removed (1) and the image kept (2).
    std::set<size_t> outcomes;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        size_t n = run(0.5, seed);
        EXPECT_EQ(run(0.5, seed), n) << "seed " << seed;
        outcomes.insert(n);
    }
    EXPECT_EQ(outcomes, (std::set<size_t>{1, 2}));
}

// The cell is half open: 1.0 is already outside, and so is -0.001. Just the atom at 0.4 lies
// within and stays.
TEST(Reduction, OwningListDropsAtomsOutsideTheCell)
{
    TriclinicWorld w;
    w.Add(8, 1.0, 0.5, 0.5);
    w.Add(8, -0.001, 0.5, 0.5);
    w.Add(8, 0.4, 0.5, 0.5);
    EXPECT_TRUE(w.helper.Reduce_Lagen2(&w.list, w.cell.get()));
    ASSERT_EQ(w.list.GetCount(), 1u);
    EXPECT_NEAR(w.list.Item(0)->GetPosRef(0)->x, 0.4, 1e-12);
}

TEST(Reduction, OlderDuplicateTests)
{
    TriclinicWorld w;
    // Atoms 1, 2 and 3 stand at x = 0.1, 0.2 and 0.3, the same in their three steps, so a step
    // number does not change the position searched for.
    for (int i = 0; i < 3; ++i) {
        auto* a = new kvo_atom(8);
        a->SetNum(i + 1);
        for (int s = 0; s < 3; ++s) a->SetPos(0.1 * (i + 1), 0, 0, s);
        w.list.Append(a);
    }
    // A step the atoms do not have reads their last.
    EXPECT_EQ(w.helper.Test_DoubleAtom_Old(&w.list, nullptr, 0.2, 0, 0, 1e-4, 5), 2);
    // The atom handed in is left out of the search. It is the one standing at 0.2, so nothing is
    // found and the answer is -1.
    EXPECT_EQ(w.helper.Test_DoubleAtom_Old(&w.list, w.list.Item(1), 0.2, 0, 0, 1e-4, 0), -1);
    // Here the number limits how many entries are searched: 3 reaches the atom at 0.3, 2 stops
    // short of it and 0 looks at none. The answer 2 is that atom's index in the list, not its
    // number, which is 3.
    EXPECT_EQ(w.helper.Test_DoubleAtom_Old2(&w.list, 3, 0.3, 0, 0, 1e-4, 0), 2);
    EXPECT_EQ(w.helper.Test_DoubleAtom_Old2(&w.list, 2, 0.3, 0, 0, 1e-4, 0), -1);
    EXPECT_EQ(w.helper.Test_DoubleAtom_Old2(&w.list, 0, 0.1, 0, 0, 1e-4, 0), -1);
}

// ---------------------------------------------------------------- asymmetric unit

struct AsymCase {
    const char* inequality;
    double x, y, z;
    bool holds;
};

// Feeds single inequalities to the text analyser, malformed ones included, which must come out as
// not fulfilled.
class AsymInequality : public ::testing::TestWithParam<AsymCase> {};

TEST_P(AsymInequality, Decides)
{
    const AsymCase& c = GetParam();
    veca p(c.x, c.y, c.z);
    EXPECT_EQ(molhelp::Analyse_AsymCell(&p, c.inequality, 0.001), c.holds) << c.inequality;
}

// A plain bound has a tolerance of 0.001, so 0.5005 passes "x <= 1/2" and 0.502 does not. For the
// long text with x = 0.1 and y = 0.3 the lower bound is 0.1 and the upper one min(0.3, 1.0, 0.55)
// = 0.3, so z = 0.15 holds and 0.31 fails. A strict "<", a missing right side and an empty text
// give false.
INSTANTIATE_TEST_SUITE_P(
    Texts, AsymInequality,
    ::testing::Values(AsymCase{"0 <= x <= 1/2", 0.5005, 0, 0, true}, AsymCase{"0 <= x <= 1/2", -0.0005, 0, 0, true},
                      AsymCase{"0 <= x <= 1/2", 0.502, 0, 0, false},
                      AsymCase{"y <= min(x,1/2-x)", 0.2, 0.1, 0, true},
                      AsymCase{"y <= min(x,1/2-x)", 0.4, 0.15, 0, false},
                      AsymCase{"y <= min(x,1/2-x)", 0.2, 0.2005, 0, false},  // no tolerance
                      AsymCase{"max(x-1/2,-y) <= z <= min(x,y)", 0.3, 0.2, 0.1, true},
                      AsymCase{"max(x-1/2,-y) <= z <= min(x,y)", 0.3, 0.2, 0.25, false},
                      AsymCase{"x <= y <= x+1/2", 0.1, 0.55, 0, true}, AsymCase{"x <= y <= x+1/2", 0.1, 0.65, 0, false},
                      AsymCase{"(y-x)/2 <= z <= min(y,(-4x-2y+3)/2,(3-2x-2y)/4)", 0.1, 0.3, 0.15, true},
                      AsymCase{"(y-x)/2 <= z <= min(y,(-4x-2y+3)/2,(3-2x-2y)/4)", 0.1, 0.3, 0.31, false},
                      AsymCase{"  0   <=  1/4 ", 0.9, 0.9, 0.9, true}, AsymCase{"0 <= x <=", 0.1, 0, 0, false},
                      AsymCase{"0 < x <= 1", 0.5, 0, 0, false}, AsymCase{"", 0.5, 0, 0, false}));

TEST(AsymExpression, Values)
{
    veca p(0.1, 0.3, 0.15);
    // Worked out, (3 - 0.2 - 0.6) / 4 = 0.55. A digit before a letter multiplies, as in 2x, and a
    // leading minus is allowed as the next line shows.
    EXPECT_NEAR(molhelp::Analyse_Expr(&p, "(3-2x-2y)/4"), 0.55, 1e-12);
    EXPECT_NEAR(molhelp::Analyse_Expr(&p, "-x+3/8"), 0.275, 1e-12);
    EXPECT_NEAR(molhelp::Analyse_Expr(&p, "max(x,-x,y,-y)"), 0.3, 1e-12);
    EXPECT_NEAR(molhelp::Analyse_Expr(&p, "4x"), 0.4, 1e-12);
    EXPECT_EQ(molhelp::Analyse_Expr(&p, ""), 0.0);
}

// For random points, exactly one image under the group's operators and translations lies in
// its asymmetric unit.
class AsymUnit : public ::testing::TestWithParam<int> {};

// Random points fall practically never on a symmetry element or a face, where several images would
// coincide and the count of one would not hold.
TEST_P(AsymUnit, OneImageOfEveryPointLiesInside)
{
    const int group = GetParam();
    StartedWorld w;
    const crystpref* rec = w.core.atomPrefs->Get_CrystPref(group, 0, 0, 0);
    ASSERT_NE(rec, nullptr);
    ASSERT_FALSE(rec->asymUnit.IsEmpty());
    std::vector<wxString> ops(rec->symOps.begin(), rec->symOps.end());
    // Seeded with the group number, so a failing point turns up again in the next run.
    SeedRandom(uint32_t(group));
    for (int n = 0; n < 200; ++n) {
        kvo_atom a(6, RandomInt() / 2147483647.0, RandomInt() / 2147483647.0, RandomInt() / 2147483647.0);
        std::vector<veca> images;
        for (const wxString& op : ops) {
            double x, y, z;
            w.helper.Create_CartTempKoord(op, &a, &x, &y, &z, 0, 0);
            images.push_back(veca(x, y, z));
            // The stored operators leave out the inverted half when this flag is set. 1 - x equals
            // -x apart from a whole cell, which the folding below removes.
            if (rec->inversion) images.push_back(veca(1 - x, 1 - y, 1 - z));
        }
        int inside = 0;
        // The zero translation and the centrings (the cell corners repeat the zero translation).
        std::vector<std::array<double, 3>> shifts = {{0, 0, 0}};
        for (int t = 0; t < rec->symMultCount; ++t) {
            std::array<double, 3> s = {rec->symMult[t][0], rec->symMult[t][1], rec->symMult[t][2]};
            bool corner = true;
            // Whole-number shifts such as (1, 0, 1) are dropped because after folding they give
            // the same image as no shift and would count it twice. A centring like (0.5, 0.5, 0)
            // stays.
            for (double v : s) corner = corner && std::fabs(v - std::round(v)) < 1e-9;
            if (!corner) shifts.push_back(s);
        }
        for (const veca& img : images)
            for (const auto& s : shifts) {
                veca f(img.x + s[0], img.y + s[1], img.z + s[2]);
                f.x -= std::floor(f.x);
                f.y -= std::floor(f.y);
                f.z -= std::floor(f.z);
                // Asymmetric units reach below 0: the copies in the neighbouring cells count too.
                for (int cx = -1; cx <= 0; ++cx)
                    for (int cy = -1; cy <= 0; ++cy)
                        for (int cz = -1; cz <= 0; ++cz) {
                            // A folded coordinate of 0.8 is tried as 0.8 and as -0.2, which makes
                            // eight copies over the three axes.
                            veca g(f.x + cx, f.y + cy, f.z + cz);
                            bool all = true;
                            // The texts are joined by "and". Empty entries are skipped, since the
                            // analyser answers false for an empty text. The tolerance is 0 so that
                            // units sharing a face do not both claim a point near it.
                            for (const wxString& text : rec->asymUnit)
                                if (!text.empty()) all = all && molhelp::Analyse_AsymCell(&g, text, 0.0);
                            if (all) ++inside;
                        }
            }
        EXPECT_EQ(inside, 1) << "group " << group << " point " << a.GetPosRef(0)->x << " " << a.GetPosRef(0)->y
                             << " " << a.GetPosRef(0)->z;
        // One report per group is enough; the remaining points would mostly repeat it.
        if (inside != 1) break;
    }
}

// The groups whose setting records carry their asymmetric unit.
INSTANTIATE_TEST_SUITE_P(Groups, AsymUnit,
                         ::testing::Values(122, 129, 136, 139, 141, 142, 195, 198, 200, 205, 206, 216, 221, 225,
                                           227, 229));

TEST(AsymUnit, MakeASymCellCollectsTheAtomsInside)
{
    // Rutile's cell with an atom on a general position besides: of the 16 images of that atom,
    // one lies in the asymmetric unit.
    CrystalWorld w("rutile-136.txt");
    w.structure->curGStep->atomLagen->Append(new kvo_atom(6, 0.13, 0.27, 0.41));
    w.helper.Create_AtomPos(w.structure->atoms.get(), w.structure->curGStep->atomLagen.get(), w.cell.get(), 0.001, 0,
                            true, false, false, false);
    atomL target;
    int n = w.helper.Make_ASym_Cell(w.structure->atoms.get(), w.cell.get(), &target, 0);
    ASSERT_EQ(size_t(n), target.GetCount());
    // The target borrows atoms that belong to the structure, so it must not delete them when it
    // goes out of scope.
    EXPECT_FALSE(target.GetDeleteContents());
    int carbon = 0;
    const crystpref* rec = w.core.atomPrefs->Get_CrystPref(136, 0, 0, 0);
    for (kvo_atom* a : target) {
        EXPECT_GE(w.structure->atoms->IndexOf(a), 0);  // the atoms themselves, not copies
        veca f = CellCoords(a, *w.cell);
        for (const wxString& text : rec->asymUnit)
            if (!text.empty()) { EXPECT_TRUE(molhelp::Analyse_AsymCell(&f, text, 0.001)) << text; }
        carbon += a->GetType() == 6;
    }
    EXPECT_EQ(carbon, 1);
    // Together with the one carbon atom this makes the minimum of three.
    EXPECT_GE(n, 3);  // and at least one Ti and one O

    // A group without a record tests nothing and leaves the target empty.
    w.cell->SetSpaceGroup(999);
    // The target still holds the atoms of the first call at this point, so an empty list shows
    // that it was cleared.
    EXPECT_EQ(w.helper.Make_ASym_Cell(w.structure->atoms.get(), w.cell.get(), &target, 0), 0);
    EXPECT_TRUE(target.IsEmpty());
}

// ---------------------------------------------------------------- neighbour table

TEST(NeighbourTable, PairsWithinTheCutoffFoldedByTheBox)
{
    StartedWorld w;
    w.AddAtom(8, 0.5, 5, 5);
    w.AddAtom(1, 9.7, 5, 5);   // 0.8 away across the box face
    w.AddAtom(1, 5, 5, 5);     // far from both
    // Along x the first two atoms are 9.2 apart, or 0.8 through the face of the box of 10, which
    // is within the cutoff of 1.0.
    w.core.Make_NTable(&w.doc, 1.0, true, 10, 10, 10);
    ASSERT_TRUE(w.doc.nTable);
    ASSERT_EQ(w.doc.nTable->size(), 3u);
    // A reference into the table, so it must not be used after the table is rebuilt further down.
    const auto& o = (*w.doc.nTable)[0].neighbours;
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].atom, w.structure->atoms->Item(1));
    EXPECT_EQ(o[0].type, 1);
    EXPECT_NEAR(o[0].dist, 0.8, 1e-9);
    // The component points from the atom to its neighbour and is folded as well: 9.7 - 0.5 = 9.2,
    // less 10 gives -0.8.
    EXPECT_NEAR(o[0].dx, -0.8, 1e-9);
    EXPECT_EQ((*w.doc.nTable)[1].neighbours.size(), 1u);
    EXPECT_TRUE((*w.doc.nTable)[2].neighbours.empty());

    // Without folding the distance is 9.2, beyond the cutoff, so the pair has to disappear from
    // the rebuilt table.
    w.core.Make_NTable(&w.doc, 1.0, false, 10, 10, 10);
    EXPECT_TRUE((*w.doc.nTable)[0].neighbours.empty());
}

TEST(NeighbourTable, SortAdnumMovesNumbersAlong)
{
    double v[5] = {3.5, 1.25, 9, 1.25, 0.5};
    unsigned long n[5] = {1, 2, 3, 4, 5};
    molhelp::Sort_Adnum(v, n, 5);
    EXPECT_TRUE(std::is_sorted(v, v + 5));
    // The numbers travel with their values: 0.5 brought 5, and 9 brought 3. The two entries of
    // 1.25 keep their order, 2 before 4.
    const unsigned long expected[5] = {5, 2, 4, 1, 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(n[i], expected[i]);
}

}  // namespace

}  // namespace molhelpcrystal_test
