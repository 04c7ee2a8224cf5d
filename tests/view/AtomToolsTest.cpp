// The atom tools: the handle-mode machine over pick clicks with its actions and undo records, the
// single-atom actions, the faces and the new unit cell from four picks.
#include "view/AtomTools.h"

#include "document/AtomSwitches.h"
#include "model/CrystalFixture.h"
#include "model/GeometryTools.h"
#include "model/kvocubeplane.h"
#include "model/kvotriang.h"
#include "view/PickClick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <fstream>
#include <sstream>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace atomtools_test {

using namespace crystaltest;

namespace {

// The tool operations with the drawing counted; undo reaches the tools through them.
struct CountingOps : kxToolOps {
    using kxToolOps::kxToolOps;
    int draws = 0;
    void DrawFrame() override { ++draws; }
};

// A world whose active document holds one structure of atoms given by the test; the main
// window's helper, tool operations and a recorder for the questions.
struct ToolWorld : StartedWorld {
    ToolWorld() : ops(&core)
    {
        core.helper = std::make_unique<molhelp>(&core);
        core.ops = &ops;
    }
    ~ToolWorld() { core.ops = nullptr; }
    // A click on atom `a` (it enters the picks or leaves them), then the click action.
    void Click(kvo_atom* a)
    {
        kxPickAtomInList(doc.pickAtom, a, false);
        if (core.handleMode >= 0) kxDo_HandleAtom(core);
    }
    void Choose(int menuId) { kxHandleAtomMenu(core, menuId); }
    kxToolContext Tools() { return kxToolsOf(&core); }
    CountingOps ops;
};

// Menu identifiers of the Handle submenu.
enum { M_STOP = 6193, M_ATOM = 6199, M_BOND = 6200, M_LABEL = 6201, M_DISTANCE = 6202, M_ANGLE = 6203,
       M_DIHEDRAL = 6204, M_TRIANGLE = 6207, M_SET_LABEL = 6210, M_MAGMOM_ARROW = 6211, M_COLORSCALE = 6789,
       M_TEXT = 6838, M_PLANE = 6891, M_COLOR_ATOM = 8946 };

}  // namespace

TEST(AtomTools, HandleModeMachine)
{
    // Events: a letter clicks that atom (picks it, or takes the pick back when it is held).
    struct Row {
        const char* what;
        const char* before;  // atoms clicked before the mode is chosen (no action runs)
        int menu;
        const char* clicks;
        std::vector<int> modes;  // mode after each click
        std::function<size_t(ToolWorld&)> count;  // what the completed action made
        int undoKind, undoValue;  // the last undo record after the sequence
    };
    auto bonds = [](ToolWorld& w) { return w.bonds().GetCount(); };
    auto distances = [](ToolWorld& w) { return w.structure->distances->GetCount(); };
    auto angles = [](ToolWorld& w) { return w.structure->angles->GetCount(); };
    auto diheds = [](ToolWorld& w) { return w.structure->diheds->GetCount(); };
    auto triangles = [](ToolWorld& w) { return w.doc.triangles->GetCount(); };
    auto planes = [](ToolWorld& w) { return w.doc.cubePlanes->GetCount(); };
    // A new position comes with the label bit set: the switch clears it.
    auto unlabelled = [](ToolWorld& w) {
        return size_t(w.structure->atoms->Item(0)->GetBDShow(DSHOW_LABEL, 0) ? 0 : 1);
    };
    auto hidden = [](ToolWorld& w) { return size_t(w.structure->atoms->Item(0)->GetBDShow(DSHOW_ATOM, 0) ? 0 : 1); };
    const Row rows[] = {
        {"bond", "", M_BOND, "AB", {101, 1}, bonds, UNDO_BOND, BOND_SINGLE},
        {"distance", "", M_DISTANCE, "AB", {103, 3}, distances, UNDO_BOND, BOND_MARK_DISTANCE},
        {"angle, vertex B", "", M_ANGLE, "ABC", {104, 204, 4}, angles, UNDO_BOND, BOND_MARK_ANGLE},
        {"angle, a pick taken back", "", M_ANGLE, "ABBBC", {104, 204, 104, 204, 4}, angles, UNDO_BOND,
         BOND_MARK_ANGLE},
        {"dihedral", "", M_DIHEDRAL, "ABCD", {105, 205, 305, 5}, diheds, UNDO_BOND, BOND_MARK_DIHEDRAL},
        {"triangle", "", M_TRIANGLE, "ABC", {108, 208, 8}, triangles, UNDO_TRIANGLE, 1},
        {"plane chosen with two picks held", "AB", M_PLANE, "CDEF", {122, 222, 322, 22}, planes, UNDO_CUBEPLANE, 101},
        {"atom label", "", M_LABEL, "A", {2}, unlabelled, UNDO_ATOM_ATTR, UNDO_ATTR_SYMBOL},
        {"hide atom", "", M_ATOM, "A", {0}, hidden, UNDO_ATOM_SHOW, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ToolWorld w;
        kvo_atom* atoms[6];
        for (int k = 0; k < 6; ++k) atoms[k] = w.AddAtom(6, 1.4 * k, 0.3 * k * k, 0.2 * k);
        for (const char* c = r.before; *c; ++c) w.Click(atoms[*c - 'A']);
        w.Choose(r.menu);
        std::vector<int> modes;
        for (const char* c = r.clicks; *c; ++c) {
            w.Click(atoms[*c - 'A']);
            modes.push_back(w.core.handleMode);
        }
        EXPECT_EQ(modes, r.modes);
        EXPECT_EQ(r.count(w), 1u);
        for (kvo_atom* p : w.doc.pickAtom) EXPECT_EQ(p, nullptr);  // a completed action clears the picks
        ASSERT_FALSE(w.doc.undoList.IsEmpty());
        const _undu* u = w.doc.undoList.GetLast();
        EXPECT_EQ(u->kind, r.undoKind);
        if (u->kind == UNDO_BOND) { EXPECT_EQ(u->bond->GetType(), r.undoValue); }
        if (u->kind == UNDO_ATOM_ATTR) { EXPECT_EQ(u->value, r.undoValue); }
        if (u->kind == UNDO_TRIANGLE || u->kind == UNDO_CUBEPLANE) { EXPECT_EQ(u->triangle ? u->triangle->Get_Type() : u->plane->Get_Type(), r.undoValue); }
        w.doc.do_un();
        EXPECT_EQ(r.count(w), 0u);
    }
}

// A distance, angle or dihedral handled is shown even where the Display menu's switch for its
// markers was off: the marker the clicks made is drawn, with its value.
TEST(AtomTools, HandledMeasuresAreShown)
{
    const struct {
        int menu;
        const char* clicks;
        bool mol::*shown;
    } rows[] = {{M_DISTANCE, "AB", &mol::showDistances}, {M_ANGLE, "ABC", &mol::showAngles},
                {M_DIHEDRAL, "ABCD", &mol::showDiheds}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.clicks);
        ToolWorld w;
        kvo_atom* atoms[4];
        for (int k = 0; k < 4; ++k) atoms[k] = w.AddAtom(6, 1.4 * k, 0.3 * k * k, 0.2 * k);
        ASSERT_FALSE(w.structure->*r.shown);
        w.Choose(r.menu);
        for (const char* c = r.clicks; *c; ++c) w.Click(atoms[*c - 'A']);
        EXPECT_TRUE(w.structure->*r.shown);
    }
}

TEST(AtomTools, PlaneOverTheFourNewestPicks)
{
    // Chosen with two picks held, the first pick after the choice holds three atoms; the fourth
    // makes the plane over the four newest, F, E, D and C (slot 0 the newest).
    ToolWorld w;
    kvo_atom* a[6];
    for (int k = 0; k < 6; ++k) a[k] = w.AddAtom(6, k, k % 2, k / 3.0);
    for (int k = 0; k < 2; ++k) w.Click(a[k]);
    w.Choose(M_PLANE);
    w.Click(a[2]);
    EXPECT_NE(w.doc.pickAtom[2], nullptr);
    for (int k = 3; k < 6; ++k) w.Click(a[k]);
    ASSERT_EQ(w.doc.cubePlanes->GetCount(), 1u);
    const kvo_cubeplanes* p = w.doc.cubePlanes->Item(0);
    EXPECT_EQ(p->Get_Atom(0), a[5]);
    EXPECT_EQ(p->Get_Atom(3), a[2]);
}

TEST(AtomTools, MenuChoices)
{
    ToolWorld w;
    kvo_atom* a = w.AddAtom(6, 0, 0, 0);
    w.Click(a);
    // A general entry clears the picks; plane, text and moment arrow keep them; Stop Action ends.
    EXPECT_EQ(kxHandleAtomMenu(w.core, M_MAGMOM_ARROW), HANDLE_MENU_SET);
    EXPECT_EQ(w.doc.pickAtom[0], a);
    EXPECT_EQ(kxHandleAtomMenu(w.core, M_TEXT), HANDLE_MENU_SET);
    EXPECT_EQ(w.core.handleMode, HANDLE_TEXT);
    EXPECT_EQ(kxHandleAtomMenu(w.core, M_COLORSCALE), HANDLE_MENU_STARTED);
    EXPECT_EQ(w.core.handleMode, HANDLE_COLORSCALE);
    EXPECT_EQ(w.doc.pickAtom[0], nullptr);
    EXPECT_EQ(kxHandleAtomMenu(w.core, M_SET_LABEL), HANDLE_MENU_STARTED);
    EXPECT_EQ(w.core.handleMode, HANDLE_SET_LABEL);
    EXPECT_EQ(kxHandleAtomMenu(w.core, M_STOP), HANDLE_MENU_STOPPED);
    EXPECT_EQ(w.core.handleMode, HANDLE_NONE);
    // Without a document a general entry changes nothing.
    w.core.canvas->actMolIndex = -1;
    EXPECT_EQ(kxHandleAtomMenu(w.core, M_BOND), HANDLE_MENU_IGNORED);
    EXPECT_EQ(w.core.handleMode, HANDLE_NONE);
}

TEST(AtomTools, SingleAtomActions)
{
    ToolWorld w;
    w.NewStep();  // a trajectory of two steps, the second current
    kvo_atom* fe = w.AddAtom(26, 0, 0, 0, 1);
    fe->SetPos(0, 0, 0, 0);
    fe->SetDShow(DSHOW_ATOM | DSHOW_CHARGE1, 1, false);
    fe->SetDShow(DSHOW_ATOM, 0, false);
    kxToolContext t = w.Tools();

    // A switch decides by the current step and sets or clears the bit in every step.
    kxSwitchLabel(w.structure, fe, SWITCH_CHARGE1);
    EXPECT_FALSE(fe->GetBDShow(DSHOW_CHARGE1, 0));
    EXPECT_FALSE(fe->GetBDShow(DSHOW_CHARGE1, 1));
    kxSwitchLabel(w.structure, fe, SWITCH_CHARGE1);
    EXPECT_TRUE(fe->GetBDShow(DSHOW_CHARGE1, 0));
    EXPECT_TRUE(fe->GetBDShow(DSHOW_CHARGE1, 1));

    // The label dialog offers the element symbol; Apply stores it and shows the label everywhere.
    w.rec.ui.textAnswers.push_back(wxString("Fe"));
    kxHandle_SetLabel(t, fe);
    ASSERT_EQ(w.rec.ui.entries.back().kind, kxRecorderUi::TEXT);
    EXPECT_EQ(w.rec.ui.entries.back().caption, "Set Label");
    ASSERT_NE(fe->GetLabel(), nullptr);
    EXPECT_EQ(*fe->GetLabel(), "Fe");
    EXPECT_TRUE(fe->GetBDShow(DSHOW_LABEL, 0));
    w.rec.ui.textAnswers.push_back(std::nullopt);  // cancelled: nothing changes
    kxHandle_SetLabel(t, fe);
    EXPECT_EQ(*fe->GetLabel(), "Fe");

    // Two colour-scale switches leave the count as it was.
    kxHandle_ColScaleAtom(&w.doc, fe);
    EXPECT_EQ(w.doc.colScaleCount, 1);
    kxHandle_ColScaleAtom(&w.doc, fe);
    EXPECT_EQ(w.doc.colScaleCount, 0);

    // Hide at the current step only; a style action is taken back to the former style.
    w.core.atomAction = 6157;
    kxHandle_Atom(t, fe);
    EXPECT_FALSE(fe->GetBDShow(DSHOW_ATOM, 1));
    EXPECT_TRUE(fe->GetBDShow(DSHOW_ATOM, 0));
    w.doc.do_un();
    EXPECT_TRUE(fe->GetBDShow(DSHOW_ATOM, 1));
    w.core.atomAction = 6160;  // spacefill
    kxHandle_Atom(t, fe);
    EXPECT_EQ(fe->GetShow(), DISPLAY_SPACEFILL);
    w.doc.do_un();
    EXPECT_EQ(fe->GetShow(), 0);
    EXPECT_TRUE(fe->GetBDShow(DSHOW_ATOM, 1));

    // The colour: chosen when the atom has none, removed when it has one; a cancel keeps none.
    w.rec.ui.colourAnswers.push_back(std::nullopt);
    kxHandle_ColourAtom(t, fe);
    EXPECT_EQ(fe->GetColor(), nullptr);
    w.rec.ui.colourAnswers.push_back(kxRgb{255, 0, 51});
    kxHandle_ColourAtom(t, fe);
    ASSERT_NE(fe->GetColor(), nullptr);
    EXPECT_DOUBLE_EQ(fe->GetColor()->b, 0.2);
    EXPECT_EQ(w.rec.ui.entries.back().caption, "Choose the Bond-Color");
    kxHandle_ColourAtom(t, fe);
    EXPECT_EQ(fe->GetColor(), nullptr);
}

TEST(AtomTools, FreeTextAtAClick)
{
    ToolWorld w;
    w.doc.clientSize[0] = 800;
    w.doc.clientSize[1] = 600;
    w.rec.ui.textAnswers.push_back(wxString("TiO2 slab"));
    kxDo_HandleText(w.Tools(), 400, 150);
    ASSERT_EQ(w.structure->texts.GetCount(), 1u);
    const _text* t = w.structure->texts.Item(0);
    EXPECT_DOUBLE_EQ(t->pos.x, 0.5);
    EXPECT_DOUBLE_EQ(t->pos.y, 0.25);
    EXPECT_EQ(t->size, 18);
    w.rec.ui.textAnswers.push_back(wxString());  // an empty text adds nothing
    kxDo_HandleText(w.Tools(), 10, 10);
    EXPECT_EQ(w.structure->texts.GetCount(), 1u);
}

TEST(AtomTools, TrianglesGoAwayOverTheSameAtomsInAnyOrder)
{
    ToolWorld w;
    kvo_atom* a = w.AddAtom(6, 0, 0, 0);
    kvo_atom* b = w.AddAtom(6, 1, 0, 0);
    kvo_atom* c = w.AddAtom(6, 0, 1, 0);
    w.Choose(M_TRIANGLE);
    for (kvo_atom* x : {a, b, c}) w.Click(x);
    ASSERT_EQ(w.doc.triangles->GetCount(), 1u);
    kvo_triangles* t = w.doc.triangles->Item(0);
    // Slot 0 is the last pick: the corners are C, B, A.
    EXPECT_EQ(t->Get_Atom(0), c);
    EXPECT_EQ(t->Get_Atom(2), a);
    EXPECT_FLOAT_EQ(t->Get_Verts(0)[1], 1.0f);
    for (kvo_atom* x : {c, a, b}) w.Click(x);
    EXPECT_EQ(w.doc.triangles->GetCount(), 0u);
    EXPECT_EQ(w.doc.undoList.GetLast()->triangle->Get_Type(), 0);  // the record of a removal
}

// ---------------------------------------------------------------- a new unit cell

namespace {

struct CellCase {
    const char* what;
    double o[3], x[3], y[3], z[3];
    double abc[3], angles[3];
    bool leftHanded = false;
};

// Picks O, X, Y, Z in that order in the new-cell mode.
void PickCell(ToolWorld& w, kvo_atom* o, kvo_atom* x, kvo_atom* y, kvo_atom* z)
{
    w.core.handleMode = HANDLE_UCS_ORIGIN;
    for (kvo_atom* a : {o, x, y, z}) w.Click(a);
}

}  // namespace

TEST(AtomTools, NewCellFromFourPicks)
{
    const CellCase cases[] = {
        {"orthogonal", {1, 1, 1}, {4, 1, 1}, {1, 5, 1}, {1, 1, 6}, {3, 4, 5}, {90, 90, 90}},
        {"oblique", {0, 0, 0}, {2, 0, 0}, {1, 2, 0}, {0, 0, 3}, {2, std::sqrt(5.0), 3}, {90, 90, 63.43494882}},
        // c picked below the origin: a x b points up, so the axes are left-handed; the cell is
        // kept as picked, and the message says so.
        {"left-handed", {1, 1, 1}, {4, 1, 1}, {1, 5, 1}, {1, 1, -4}, {3, 4, 5}, {90, 90, 90}, true},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.what);
        ToolWorld w;
        kvo_atom* o = w.AddAtom(8, c.o[0], c.o[1], c.o[2]);
        kvo_atom* x = w.AddAtom(14, c.x[0], c.x[1], c.x[2]);
        kvo_atom* y = w.AddAtom(14, c.y[0], c.y[1], c.y[2]);
        kvo_atom* z = w.AddAtom(14, c.z[0], c.z[1], c.z[2]);
        PickCell(w, o, x, y, z);
        EXPECT_EQ(w.rec.ui.Messages(),
                  (std::vector<wxString>{"Select the atom to define the new X-Axis",
                                         "Select the atom to define the new Y-Axis",
                                         "Select the atom to define the new Z-Axis",
                                         c.leftHanded ? "The New Coordinatesystem was accepted!\nThe axes a, b, c "
                                                        "are left-handed (c points against a x b)."
                                                      : "The New Coordinatesystem was accepted!"}));
        EXPECT_EQ(w.core.handleMode, HANDLE_NONE);
        ASSERT_TRUE(w.structure->cell);
        // The cell keeps the picked axes: c along -z for the left-handed picks.
        EXPECT_NEAR(double(w.structure->cell->cellMat[2][2]), c.z[2] - c.o[2], 1e-12);
        const cryst& cell = *w.structure->cell;
        EXPECT_NEAR(double(cell.GetXLatt()), c.abc[0], 1e-9);
        EXPECT_NEAR(double(cell.GetYLatt()), c.abc[1], 1e-9);
        EXPECT_NEAR(double(cell.GetZLatt()), c.abc[2], 1e-9);
        EXPECT_NEAR(double(cell.GetAlpha()), c.angles[0], 1e-6);
        EXPECT_NEAR(double(cell.GetBeta()), c.angles[1], 1e-6);
        EXPECT_NEAR(double(cell.GetGamma()), c.angles[2], 1e-6);
        EXPECT_EQ(cell.GetSpaceGroup(), 1);
        EXPECT_TRUE(w.doc.docBonds.IsEmpty());  // the red axis lines are gone
        // The origin atom is the independent atom at fraction 0.
        bool originAtZero = false;
        for (kvo_atom* a : *w.structure->curGStep->atomLagen) {
            const veca* f = a->GetPosRef(0);
            originAtZero = originAtZero || (a->GetType() == 8 && std::fabs(f->x) + std::fabs(f->y) + std::fabs(f->z) < 1e-9);
        }
        EXPECT_TRUE(originAtZero);

        // One undo takes back the move and the cell.
        w.doc.do_un();
        EXPECT_FALSE(w.structure->cell);
        ASSERT_EQ(w.structure->atoms->GetCount(), 4u);
        const veca* p = w.structure->atoms->Item(0)->GetPosRef(0);
        EXPECT_NEAR(p->x, c.o[0], 1e-12);
        EXPECT_NEAR(p->z, c.o[2], 1e-12);
    }
}

TEST(AtomTools, NewCellStepsBackWhenAPickIsTakenBack)
{
    ToolWorld w;
    kvo_atom* a[3];
    for (int k = 0; k < 3; ++k) a[k] = w.AddAtom(6, k, k * k, 0);
    w.core.handleMode = HANDLE_UCS_ORIGIN;
    w.Click(a[0]);
    w.Click(a[1]);
    w.Click(a[2]);
    EXPECT_EQ(w.core.handleMode, HANDLE_UCS_Z);
    EXPECT_EQ(w.doc.docBonds.GetCount(), 2u);
    w.Click(a[2]);  // the b atom taken back
    EXPECT_EQ(w.core.handleMode, HANDLE_UCS_Y);
    EXPECT_EQ(w.rec.ui.Messages().back(), "Select the atom to define the new Z-Axis");
}

TEST(AtomTools, CoplanarAxesChangeNothing)
{
    ToolWorld w;
    kvo_atom* o = w.AddAtom(6, 0, 0, 0);
    kvo_atom* x = w.AddAtom(6, 1, 0, 0);
    kvo_atom* y = w.AddAtom(6, 0, 1, 0);
    kvo_atom* z = w.AddAtom(6, 1, 1, 0);  // in the plane of the other two axes
    PickCell(w, o, x, y, z);
    EXPECT_FALSE(w.structure->cell);
    EXPECT_NEAR(x->GetPosRef(0)->x, 1.0, 0);  // not moved
    EXPECT_EQ(w.structure->atoms->GetCount(), 4u);
    EXPECT_NE(w.rec.ui.Messages().back(), "The New Coordinatesystem was accepted!");
    EXPECT_TRUE(w.doc.docBonds.IsEmpty());
    EXPECT_EQ(w.core.handleMode, HANDLE_NONE);
}

// A 2x2x2 block of zincblende as a molecule, the origin atom inside it: the new cell along the
// cube edges folds every atom, those behind the origin included, onto the 8 atoms of the cubic
// cell, whose group spglib finds to be F-43m (tests/data/atomtools/make_atomtools_reference.py).
TEST(AtomTools, NewCellFoldsAZincblendeBlock)
{
    ToolWorld w;
    std::istringstream block(ReadFile(TestData("atomtools/zincblende-block.txt")));
    block.imbue(std::locale::classic());
    std::string word;
    int picks[4];
    block >> word >> picks[0] >> picks[1] >> picks[2] >> picks[3];
    int z;
    double x, y, zz;
    while (block >> z >> x >> y >> zz) w.AddAtom(z, x, y, zz);
    ASSERT_EQ(w.structure->atoms->GetCount(), 64u);
    auto atom = [&](int n) { return w.structure->atoms->Item(size_t(n - 1)); };
    PickCell(w, atom(picks[0]), atom(picks[1]), atom(picks[2]), atom(picks[3]));

    std::istringstream ref(ReadFile(TestData("atomtools/zincblende-cell.txt")));
    ref.imbue(std::locale::classic());
    double lengths[6];
    for (double& v : lengths) ref >> v;
    int group;
    ref >> group;
    EXPECT_EQ(group, 216);
    struct Site {
        int z;
        double f[3];
    };
    std::vector<Site> expected;
    Site s;
    while (ref >> s.z >> s.f[0] >> s.f[1] >> s.f[2]) expected.push_back(s);

    const atomL& lagen = *w.structure->curGStep->atomLagen;
    ASSERT_EQ(lagen.GetCount(), expected.size());
    for (const Site& e : expected) {
        bool found = false;
        for (kvo_atom* a : lagen) {
            const veca* f = a->GetPosRef(0);
            found = found || (a->GetType() == e.z && std::fabs(f->x - e.f[0]) < 1e-6 && std::fabs(f->y - e.f[1]) < 1e-6 &&
                              std::fabs(f->z - e.f[2]) < 1e-6);
        }
        EXPECT_TRUE(found) << e.z << " " << e.f[0] << " " << e.f[1] << " " << e.f[2];
    }
    EXPECT_NEAR(double(w.structure->cell->GetXLatt()), lengths[0], 1e-9);
}

}  // namespace atomtools_test
