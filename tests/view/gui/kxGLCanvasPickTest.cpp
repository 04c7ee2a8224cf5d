// Mouse navigation, picking and popup menus of a view in a real window with real GL: a drag turns
// the record by the trackball, the wheel changes nothing, a Ctrl-drag pans only the view, an
// atom's own pixel picks that atom (of overlapping atoms the nearer), empty space picks nothing,
// a pick among 10^5 atoms stays within its buffer, and a right click shows the view's menu
// for a view with and without a document.
#include <gtest/gtest.h>

#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"
#include "support/ShownView.h"
#include "app/EventId.h"
#include "document/Korvix_molecule.h"
#include "base/kxUi.h"
#include "support/TestSupport.h"
#include "view/Extents.h"
#include "view/ViewMath.h"
#include "view/gui/kxGLCanvas.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace kxglcanvaspick_test {

constexpr int kKxGLCanvasPickW = 400, kKxGLCanvasPickH = 300;

// A main window with its GL view and real menus, and one document shown in the view.
class ViewPick : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        savedHome_ = home ? home : "";
        setenv("HOME", home_.path().c_str(), 1);
        kxInitGlut();
        frame = new korvixFrame(nullptr, &menus, "Korvix", wxDefaultPosition, wxSize(kKxGLCanvasPickW + 50, kKxGLCanvasPickH + 80));
        menus.frame = frame;
        menus.BuildMenus(false);
        view = kxShowMainView(menus, frame, wxSize(kKxGLCanvasPickW, kKxGLCanvasPickH), true);
        frame->perspective = false;
        // The viewport and projection as the size handler sets them for the view's real size.
        wxSizeEvent size(view->GetSize());
        view->OnSize(size);
        doc.frame = frame;
    }
    void TearDown() override
    {
        doc.running = false;
        doc.Stop();
        if (view->HasCapture()) view->ReleaseMouse();
        if (shown) unlisted_ = frame->docList->RemoveItem(&doc);
        menus.drawEnabled = false;
        wxGLContext* context = frame->glContext;
        frame->Destroy();
        wxYield();
        delete context;
        setenv("HOME", savedHome_.c_str(), 1);
    }

    // Shows the document in the view.
    void Show()
    {
        frame->docList->Append(std::move(unlisted_));
        view->actMolIndex = 0;
        view->actMol = &doc;
        shown = true;
        kxCalculateExtents(&doc);
    }

    // A record with one step, no rotation, orthographic, every element a ball of radius 1 (drawn
    // as 0.5 in ball-and-stick style).
    mol* NewRecord()
    {
        mol* m = new mol;
        doc.Init_Molec(m);
        doc.mols.Append(m);
        m->steps->Append(new _gstep);
        m->curGStep = m->steps->Item(0);
        m->curStep = 1;
        m->perspective = false;
        doc.appliedPerspective = true;
        m->displayStyle = DISPLAY_BALL_STICK;
        m->showCoordSys = false;
        m->showSymbols = m->showCrystSymbols = m->showNumbers = false;
        for (int i = 0; i < 4; ++i) m->rotQuat[i] = i == 3 ? 1.0f : 0.0f;
        m->quatChanged = true;
        for (int t = 0; t < kNumElements; ++t) {
            m->atomRadius[t] = 1.0;
            m->modAtomRadius[t] = 0.5;
        }
        return m;
    }
    kvo_atom* AddAtom(mol* m, int type, double x, double y, double z)
    {
        kvo_atom* a = new kvo_atom(type);
        a->SetPos(x, y, z, 0);
        a->SetNum(int(m->atoms->GetCount()) + 1);
        m->atoms->Append(a);
        return a;
    }
    // Window pixel (origin top left) of a model point with no rotation, no pan and zoom 1, from
    // the view's viewport and projection as they are.
    void Pixel(mol* m, double x, double y, int* px, int* py) const
    {
        const double s = SceneScale(doc.viewSize, m->zoom);
        double c[3];
        CentringVector(doc.extent, doc.extentSize, c);
        view->MakeCurrent();
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        const kxProjection p = ViewProjection(false, frame->aspect, 25);
        const double X = s * (x + c[0]), Y = s * (y + c[1]);
        *px = vp[0] + int((X - p.left) / (p.right - p.left) * vp[2]);
        *py = view->GetClientSize().GetHeight() - (vp[1] + int((Y - p.bottom) / (p.top - p.bottom) * vp[3]));
    }
    // The model point (x, y) under a window pixel: the inverse of Pixel.
    void Model(mol* m, int px, int py, double* x, double* y) const
    {
        const double s = SceneScale(doc.viewSize, m->zoom);
        double c[3];
        CentringVector(doc.extent, doc.extentSize, c);
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        const kxProjection p = ViewProjection(false, frame->aspect, 25);
        const double X = p.left + double(px - vp[0]) / vp[2] * (p.right - p.left);
        const double Y = p.bottom + double(view->GetClientSize().GetHeight() - py - vp[1]) / vp[3] * (p.top - p.bottom);
        *x = X / s - c[0];
        *y = Y / s - c[1];
    }
    void Mouse(wxEventType type, int x, int y, bool leftDown, bool control = false, bool shift = false)
    {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = y;
        e.m_leftDown = leftDown;
        e.SetControlDown(control);
        e.SetShiftDown(shift);
        e.SetEventObject(view);
        view->MouseThing(e);
    }

    TempDir home_;
    std::string savedHome_;
    kxScopedRecorder rec;
    kxAppMenus menus;
    korvixFrame* frame = nullptr;
    kxGLCanvas* view = nullptr;
    // The document, held here while it is not listed in the main window's document list.
    std::unique_ptr<KorvixMolecule> unlisted_ = std::make_unique<KorvixMolecule>(nullptr);
    KorvixMolecule& doc = *unlisted_;
    bool shown = false;
};

std::vector<std::string> Labels(wxMenu* menu)
{
    std::vector<std::string> out;
    for (wxMenuItem* item : menu->GetMenuItems())
        out.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().ToStdString());
    return out;
}

TEST_F(ViewPick, DragTurnsTheRecordByTheTrackball)
{
    mol* m = NewRecord();
    AddAtom(m, 6, 0, 0, 0);
    AddAtom(m, 6, 2, 0, 0);
    Show();
    // Press at the centre, drag a twentieth of the width to the right: trackball points (0, 0)
    // to (0.1, 0), 7.18 degrees about -y. The trackball spans the view size the size handler
    // stored.
    frame->viewWidth = kKxGLCanvasPickW;
    frame->viewHeight = kKxGLCanvasPickH;
    Mouse(wxEVT_LEFT_DOWN, kKxGLCanvasPickW / 2, kKxGLCanvasPickH / 2, true);
    Mouse(wxEVT_MOTION, kKxGLCanvasPickW / 2 + kKxGLCanvasPickW / 20, kKxGLCanvasPickH / 2, true);
    Mouse(wxEVT_LEFT_UP, kKxGLCanvasPickW / 2 + kKxGLCanvasPickW / 20, kKxGLCanvasPickH / 2, false);
    const float expected[4] = {0, -0.06262f, 0, 0.99804f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(m->rotQuat[i], expected[i], 2e-5) << i;
        EXPECT_NEAR(m->lastQuat[i], expected[i], 2e-5) << i;
    }
    // A step of 80 pixels or more on both axes is a jump: no turn.
    Mouse(wxEVT_LEFT_DOWN, 10, 10, true);
    Mouse(wxEVT_MOTION, 200, 200, true);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(m->rotQuat[i], expected[i], 2e-5) << i;
    Mouse(wxEVT_LEFT_UP, 200, 200, false);
}

TEST_F(ViewPick, WheelAndMagnifyChangeNothing)
{
    mol* m = NewRecord();
    AddAtom(m, 6, 0, 0, 0);
    Show();
    const double zoom = m->zoom, viewSize = doc.viewSize;
    for (wxEventType type : {wxEVT_MOUSEWHEEL, wxEVT_MAGNIFY}) {
        wxMouseEvent e(type);
        e.m_x = 100;
        e.m_y = 100;
        e.m_wheelRotation = 120;
        e.m_wheelDelta = 120;
        e.SetEventObject(view);
        view->MouseThing(e);
    }
    EXPECT_EQ(m->zoom, zoom);
    EXPECT_EQ(doc.viewSize, viewSize);
    EXPECT_EQ(m->rotQuat[3], 1.0f);
    EXPECT_EQ(m->pan[0], 0.0);
}

TEST_F(ViewPick, PanningMovesTheViewNotTheCoordinates)
{
    mol* m = NewRecord();
    kvo_atom* a = AddAtom(m, 6, 1.5, -0.5, 0.25);
    Show();
    Mouse(wxEVT_LEFT_DOWN, 100, 100, true);
    Mouse(wxEVT_MOTION, 150, 80, true, true);
    Mouse(wxEVT_LEFT_UP, 150, 80, false);
    EXPECT_NEAR(m->pan[0], 0.05, 1e-12);
    EXPECT_NEAR(m->pan[1], 0.02, 1e-12);
    for (double v : m->moveOffset) EXPECT_EQ(v, 0.0);
    const veca* p = a->GetPosRef(0);
    EXPECT_EQ(p->x, 1.5);
    EXPECT_EQ(p->y, -0.5);
    EXPECT_EQ(p->z, 0.25);
    EXPECT_FALSE(a->HasDisPos());
}

TEST_F(ViewPick, EachAtomPicksAtItsPixel)
{
    mol* m = NewRecord();
    std::vector<kvo_atom*> atoms = {AddAtom(m, 6, -4, 0, 0), AddAtom(m, 7, 4, 0, 0), AddAtom(m, 8, 0, 3, 0),
                                    AddAtom(m, 9, 0, -3, -1), AddAtom(m, 1, -4, 3, 1)};
    Show();
    for (kvo_atom* a : atoms) {
        const veca* p = a->GetPosRef(0);
        int px, py;
        Pixel(m, p->x, p->y, &px, &py);
        double depth = -1.0;
        EXPECT_EQ(view->pickScene(&doc, px, py, &depth), a) << "atom " << a->GetNum() << " at " << px << "," << py;
        EXPECT_GE(depth, 0.0);
    }
    // A pick click on an atom puts it first among the picks and redraws.
    int px, py;
    Pixel(m, 4, 0, &px, &py);
    view->doPick(px, py);
    EXPECT_EQ(doc.pickAtom[0], atoms[1]);
    EXPECT_EQ(view->lastPick, atoms[1]);
    // The middle press is the pick click of the default layout.
    Pixel(m, 0, 3, &px, &py);
    Mouse(wxEVT_MIDDLE_DOWN, px, py, false);
    EXPECT_EQ(doc.pickAtom[0], atoms[2]);
    EXPECT_EQ(doc.pickAtom[1], atoms[1]);
    // The key and the axes are drawn from GL lists that a selection pass must not call: with them
    // shown, a pick still runs.
    m->showAtomKey = true;
    m->showCoordSys = true;
    double depth = 0.0;
    view->pickScene(&doc, px, py, &depth);
    view->pickBonds(&doc, px, py, &depth);
}

TEST_F(ViewPick, OverlappingAtomsGiveTheNearer)
{
    // The view looks down -z: the atom with the larger z is in front. At the same place and
    // depth the later atom of the list wins.
    mol* m = NewRecord();
    kvo_atom* a1 = AddAtom(m, 6, 0, 0, 0);
    kvo_atom* a2 = AddAtom(m, 7, 0, 0, 0);
    AddAtom(m, 8, 5, 5, 0);  // spreads the scene
    Show();
    struct Row {
        double z1, z2;
        kvo_atom* expected;
    };
    const Row rows[] = {{0, 0.3, a2}, {0.3, 0, a1}, {0.2, 0.2, a2}};
    for (const Row& r : rows) {
        a1->SetPos(0.1, 0, r.z1, 0);
        a2->SetPos(0.1, 0, r.z2, 0);
        int px, py;
        Pixel(m, 0.1, 0, &px, &py);
        double depth = 0.0;
        EXPECT_EQ(view->pickScene(&doc, px, py, &depth), r.expected) << r.z1 << " " << r.z2;
    }
}

TEST_F(ViewPick, EmptySpacePicksNothing)
{
    mol* m = NewRecord();
    AddAtom(m, 6, -3, 0, 0);
    AddAtom(m, 7, 3, 0, 0);
    Show();
    kvo_bond marker;
    m->pickBond = &marker;
    double depth = 0.25;
    EXPECT_EQ(view->pickScene(&doc, 2, 2, &depth), nullptr);
    EXPECT_EQ(depth, 0.25);
    int px, py;
    Pixel(m, 0, 2.5, &px, &py);
    EXPECT_EQ(view->pickScene(&doc, px, py, &depth), nullptr);
    view->doPick(px, py);
    EXPECT_EQ(doc.pickAtom[0], nullptr);
    EXPECT_EQ(view->lastPick, nullptr);
    EXPECT_EQ(m->pickBond, nullptr);
}

TEST_F(ViewPick, PickAmongAHundredThousandAtoms)
{
    mol* m = NewRecord();
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    for (int n = 0; n < 100000; ++n) AddAtom(m, 6, u(rng), u(rng), u(rng));
    Show();
    const wxSize client = view->GetClientSize();
    const int px = client.GetWidth() / 2, py = client.GetHeight() / 2;
    double depth = 0.0;
    kvo_atom* hit = view->pickScene(&doc, px, py, &depth);
    ASSERT_NE(hit, nullptr);
    // The pick looks through a square of one pixel around the pointer, here about 0.4 A wide: an
    // atom counts as under the pointer when its ball reaches into that square, and the nearest of
    // them is the hit. Its front over the square is the largest z of its ball there.
    double mx, my, ex, ey;
    Model(m, px, py, &mx, &my);
    Model(m, px + 1, py + 1, &ex, &ey);
    const double hx = std::fabs(ex - mx) / 2, hy = std::fabs(ey - my) / 2;
    const double r = 0.5;
    auto front = [&](kvo_atom* a, double reach) {
        const veca* q = a->GetPosRef(0);
        const double dx = std::max(0.0, std::fabs(q->x - mx) - hx), dy = std::max(0.0, std::fabs(q->y - my) - hy);
        const double d2 = dx * dx + dy * dy;
        return d2 < reach * reach ? q->z + std::sqrt(reach * reach - d2) : -1e9;
    };
    // The drawn ball lies within its sphere; it holds the sphere of 0.8 times its radius, so every
    // atom whose smaller sphere reaches the square is certainly among the hits, and none of them
    // may stand before the hit.
    const double hitFront = front(hit, 1.001 * r);
    EXPECT_GT(hitFront, -1e9);
    for (kvo_atom* a : *m->atoms) {
        if (a != hit) { EXPECT_LE(front(a, 0.8 * r), hitFront) << "atom " << a->GetNum(); }
    }
}

TEST_F(ViewPick, PopupMenuWithAndWithoutDocument)
{
    // Without a document: the menu of an empty view.
    wxMenu* empty = view->PrepareMenu();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(Labels(empty), (std::vector<std::string>{"Open Molecule", "-", "New Molecule", "New Crystal", "-",
                                                        "Preferences", "-"}));
    mol* m = NewRecord();
    AddAtom(m, 6, 0, 0, 0);
    m->solid = true;
    m->perspective = false;
    Show();
    wxMenu* menu = view->PrepareMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu, empty);
    EXPECT_EQ(Labels(menu), (std::vector<std::string>{"Stop Action", "Handle", "MoveMode", "-", "Solid", "Wireframe",
                                                       "-", "Spin Momentum", "Save Picture", "HighRes", "-", "Prev Mol",
                                                       "Reread Mol", "Next Mol", "-", "Perspective", "Orthoproj.",
                                                       "Apply To All", "Anaglyph", "-", "Open Molecule",
                                                       "Merge Molecule", "-",
                                                       "Selection Mode"}));
    struct Row {
        int id;
        bool enabled, checked;
    };
    const Row rows[] = {
        {ID_POPUP_SOLID, true, true},          {ID_POPUP_WIREFRAME, true, false},
        {ID_POPUP_HIGHRES, false, false},      {ID_POPUP_PERSPECTIVE, true, false},
        {ID_POPUP_ORTHO, true, true},          {ID_POPUP_SAVE_PICTURE, true, false},
        {ID_POPUP_SELECTION_MODE, true, false}, {ID_POPUP_PREV_MOL, false, false},
        {ID_POPUP_NEXT_MOL, false, false},     {ID_POPUP_REREAD_MOL, true, false},
    };
    for (const Row& r : rows) {
        wxMenuItem* item = menu->FindItem(r.id);
        ASSERT_NE(item, nullptr) << r.id;
        EXPECT_EQ(item->IsEnabled(), r.enabled) << r.id;
        if (item->IsCheckable()) {
            EXPECT_EQ(item->IsChecked(), r.checked) << r.id;
        }
    }
    // An entry of the menu changes the record and redraws.
    wxCommandEvent wire(wxEVT_MENU, ID_POPUP_WIREFRAME);
    view->Popup_Menu(wire);
    EXPECT_FALSE(m->solid);
    EXPECT_FALSE(view->PrepareMenu()->FindItem(ID_POPUP_SOLID)->IsChecked());
}

}  // namespace kxglcanvaspick_test
