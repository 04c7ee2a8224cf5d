// Symmetry elements in the drawn view: a row of the space-group finder's list, activated after a
// search on a monoclinic crystal, puts its glide plane (a translucent square with the glide arrow)
// or its inversion centre (a grey ball) where the cell says; the symmetry module draws the twofold
// axis of a water molecule well off the origin through the molecule's centre. The view is
// unrotated and orthographic, so a model point's pixel is computed from the document's scaling.
#include "app/gui/MainWindowFixture.h"

#include "document/FileOpen.h"
#include "document/gui/FCrysSymDialog.h"
#include "document/gui/SymmetryModule.h"
#include "model/Matrix_Ops.h"
#include "model/kvo_cryst.h"
#include "model/kvobond.h"
#include "model/kvotriang.h"

#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "base/kxConstants.h"

namespace {

constexpr int SymElementDrawW = 640, SymElementDrawH = 480;

// P2_1/c with the unique axis c (a = 7.37, b = 5.21, c = 6.13 Å, gamma = 103.4), the cell vectors
// written out: a along x, b in the x-y plane.
std::string MonoclinicPoscar()
{
    const double g = 103.4 * kxDegToRad;
    return wxString::Format("P21/c\n1.0\n7.37 0 0\n%.10f %.10f 0\n0 0 6.13\nSi O\n4 4\nDirect\n"
                            "0.3211 0.1373 0.0617\n0.1789 0.8627 0.5617\n0.6789 0.8627 0.9383\n"
                            "0.8211 0.1373 0.4383\n0.0871 0.4129 0.2283\n0.4129 0.5871 0.7283\n"
                            "0.9129 0.5871 0.7717\n0.5871 0.4129 0.2717\n",
                            5.21 * std::cos(g), 5.21 * std::sin(g))
        .ToStdString();
}

using SymElementDrawFrame = std::vector<unsigned char>;

class SymmetryDraw : public MainWindowDraw {
protected:
    KorvixMolecule* Open(const std::string& name, const std::string& text)
    {
        const std::string path = home_.file(name);
        WriteFile(path, text);
        kxCharFileOpen(frame, wxString::FromUTF8(path), 0);
        KorvixMolecule* doc = frame->Get_Actmol();
        if (!doc || !doc->CurMol()) return nullptr;
        mol* m = doc->CurMol();
        for (int i = 0; i < 4; ++i) m->rotQuat[i] = i == 3 ? 1.0f : 0.0f;
        m->quatChanged = true;
        m->perspective = false;
        m->zoom *= 0.5;  // the whole cell in view, with the square's overhang
        doc->appliedPerspective = true;
        // The pixels are computed for a view of W x H; a narrower window grows as documents come.
        if (frame->View()->GetClientSize() != wxSize(SymElementDrawW, SymElementDrawH)) return nullptr;
        return doc;
    }
    SymElementDrawFrame Draw()
    {
        frame->View()->MakeCurrent();
        frame->DrawFrame();
        return ReadFrame(SymElementDrawW, SymElementDrawH);
    }
    // The pixel of a Cartesian point of the active document.
    wxPoint Pixel(KorvixMolecule* doc, const veca& p)
    {
        int x, y;
        Project(doc, p.x, p.y, p.z, SymElementDrawW, SymElementDrawH, &x, &y);
        return {x, y};
    }
    static const unsigned char* At(const SymElementDrawFrame& f, wxPoint p) { return &f[3 * (size_t(p.y) * SymElementDrawW + p.x)]; }
    static bool Same(const SymElementDrawFrame& a, const SymElementDrawFrame& b, wxPoint p)
    {
        const unsigned char *x = At(a, p), *y = At(b, p);
        return x[0] == y[0] && x[1] == y[1] && x[2] == y[2];
    }
    // Every pixel that differs between two frames, outside the axis key in the upper right.
    static std::vector<wxPoint> Changed(const SymElementDrawFrame& a, const SymElementDrawFrame& b)
    {
        std::vector<wxPoint> out;
        for (int y = 0; y < SymElementDrawH; ++y)
            for (int x = 0; x < SymElementDrawW; ++x)
                if (!(x > SymElementDrawW - 120 && y > SymElementDrawH - 120) && !Same(a, b, {x, y})) out.push_back({x, y});
        return out;
    }
    void Save(const SymElementDrawFrame& f, const std::string& name)
    {
        wxImage image(SymElementDrawW, SymElementDrawH);
        std::copy(f.begin(), f.end(), image.GetData());
        image.Mirror(false).SaveFile(name, wxBITMAP_TYPE_PNG);
    }
};

// Distance of pixel p from the segment a-b.
double FromSegment(wxPoint p, wxPoint a, wxPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

void SymElementDrawActivate(FCrysSym* finder, long row)
{
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, ID_FCRYS_LIST);
    event.m_itemIndex = row;
    event.SetEventObject(finder->elemList);
    finder->GetEventHandler()->ProcessEvent(event);
}

long RowOf(const FCrysSym* finder, const wxString& tag, int code)
{
    for (size_t i = 0; i < finder->rowTags.GetCount(); ++i)
        if (finder->rowTags[i] == tag && finder->rowCodes[i] == code) return long(i);
    return -1;
}

TEST_F(SymmetryDraw, FinderRowsShowAGlidePlaneAndAnInversionCentre)
{
    ASSERT_NE(ShowViews(SymElementDrawW, SymElementDrawH), nullptr);
    KorvixMolecule* doc = Open("POSCAR", MonoclinicPoscar());
    ASSERT_NE(doc, nullptr);
    mol* m = doc->CurMol();
    ASSERT_TRUE(m->cell);
    const SymElementDrawFrame plain = Draw();

    auto* finder = new FCrysSym(frame, doc, m, *m->name, false);
    finder->Show();
    wxCommandEvent search(wxEVT_BUTTON, ID_FCRYS_SEARCH);
    search.SetEventObject(finder);
    finder->GetEventHandler()->ProcessEvent(search);
    // The a glide normal to c at z = 1/4 and the centre at (1/2, 0, 0).
    const long glide = RowOf(finder, "glidemirr3", 16), centre = RowOf(finder, "inv", 32);
    ASSERT_GE(glide, 0);
    ASSERT_GE(centre, 0);
    auto cart = [&](double x, double y, double z) {
        veca v;
        Mult_PosRot(x, y, z, m->cell->cellMat, &v);
        return v;
    };

    // The glide plane: two translucent grey triangles over -0.25..1.25 of a and b at z = 1/4,
    // and the arrow from (0, 0, 1/4) along +x, 0.4 a long.
    SymElementDrawActivate(finder, glide);
    EXPECT_TRUE(rec.ui.Messages().empty());
    ASSERT_EQ(m->spezialTriangles->GetCount(), 2u);
    ASSERT_EQ(m->spezialBonds->GetCount(), 1u);
    const SymElementDrawFrame shown = Draw();
    kvo_bond* arrow = m->spezialBonds->Item(0);
    m->spezialBonds->DeleteContents(false);
    m->spezialBonds->Clear();
    const SymElementDrawFrame planeOnly = Draw();
    m->spezialBonds->Append(arrow);
    m->spezialBonds->DeleteContents(true);

    bool ok = true;
    // Inside the square but outside the cell (no atoms there): grey 0.8 at half opacity over the
    // background. Beyond the square: the frame as it was.
    const double inside[][2] = {{-0.15, -0.15}, {1.15, -0.15}, {-0.15, 1.15}, {1.15, 1.15}, {0.5, -0.2}};
    for (const auto& f : inside) {
        const wxPoint p = Pixel(doc, cart(f[0], f[1], 0.25));
        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < SymElementDrawW && p.y < SymElementDrawH) << p.x << "," << p.y;
        for (int c = 0; c < 3; ++c) {
            const double want = 0.5 * 0.8 * 255 + 0.5 * At(plain, p)[c];
            EXPECT_NEAR(At(planeOnly, p)[c], want, 6) << f[0] << "," << f[1] << " channel " << c;
            ok = ok && std::fabs(At(planeOnly, p)[c] - want) <= 6;
        }
    }
    const double outside[][2] = {{-0.4, 0.5}, {1.4, 0.5}, {0.5, -0.4}, {0.5, 1.4}};
    for (const auto& f : outside) {
        const wxPoint p = Pixel(doc, cart(f[0], f[1], 0.25));
        if (p.x < 0 || p.y < 0 || p.x >= SymElementDrawW || p.y >= SymElementDrawH) continue;
        EXPECT_TRUE(Same(planeOnly, plain, p)) << f[0] << "," << f[1];
    }
    // The arrow: a shaft 0.4 a long from (0, 0, 1/4) along +x, and its head beyond, 0.3 of the
    // shaft. What it adds to the picture lies along it and reaches from its start past the shaft,
    // also zoomed out, where a shaft as thin as the model says falls between the pixels.
    const veca from = cart(0, 0, 0.25);
    const double length = 0.4 * 7.37 * m->arrowZoom / 100;
    auto arrowAlong = [&](const SymElementDrawFrame& with, const SymElementDrawFrame& without) {
        const wxPoint a = Pixel(doc, from), e = Pixel(doc, veca(from.x + length, from.y, from.z)),
                      t = Pixel(doc, veca(from.x + 1.3 * length, from.y, from.z));
        const std::vector<wxPoint> arrowPixels = Changed(with, without);
        ASSERT_FALSE(arrowPixels.empty());
        int left = SymElementDrawW, right = -1;
        for (wxPoint p : arrowPixels) {
            EXPECT_LE(FromSegment(p, a, t), 4.0) << p.x << "," << p.y;
            left = std::min(left, p.x);
            right = std::max(right, p.x);
        }
        EXPECT_NEAR(left, a.x, 3);
        EXPECT_GE(right, e.x);
        EXPECT_LE(right, t.x + 3);
    };
    arrowAlong(shown, planeOnly);
    if (!ok || HasFailure()) {
        Save(shown, "SymmetryDraw_Glide.png");
        Save(planeOnly, "SymmetryDraw_GlidePlane.png");
    }
    {
        SCOPED_TRACE("zoomed out");
        const double zoom = m->zoom;
        m->zoom *= 0.4;
        const SymElementDrawFrame far = Draw();
        m->spezialBonds->DeleteContents(false);
        m->spezialBonds->Clear();
        const SymElementDrawFrame farPlane = Draw();
        m->spezialBonds->Append(arrow);
        m->spezialBonds->DeleteContents(true);
        arrowAlong(far, farPlane);
        m->zoom = zoom;
    }

    // The inversion centre: a grey ball of radius 1 Å round (1/2, 0, 0); no plane, no arrow.
    SymElementDrawActivate(finder, centre);
    ASSERT_EQ(m->spezialAtoms->GetCount(), 1u);
    EXPECT_TRUE(m->spezialTriangles->IsEmpty());
    EXPECT_TRUE(m->spezialBonds->IsEmpty());
    const SymElementDrawFrame ball = Draw();
    const veca mid = cart(0.5, 0, 0);
    const wxPoint c = Pixel(doc, mid);
    const double radius = Pixel(doc, veca(mid.x + 1, mid.y, mid.z)).x - c.x;
    ASSERT_GT(radius, 5);
    const std::vector<wxPoint> ballPixels = Changed(ball, plain);
    ASSERT_FALSE(ballPixels.empty());
    double sx = 0, sy = 0;
    for (wxPoint p : ballPixels) {
        EXPECT_LE(std::hypot(p.x - c.x, p.y - c.y), radius + 2) << p.x << "," << p.y;
        sx += p.x;
        sy += p.y;
    }
    EXPECT_NEAR(sx / ballPixels.size(), c.x, 3);
    EXPECT_NEAR(sy / ballPixels.size(), c.y, 3);
    EXPECT_GT(double(ballPixels.size()), 0.6 * M_PI * radius * radius);
    const unsigned char* grey = At(ball, c);
    EXPECT_GT(grey[0], 100);
    EXPECT_NEAR(grey[0], grey[1], 3);
    EXPECT_NEAR(grey[0], grey[2], 3);
    if (HasFailure()) Save(ball, "SymmetryDraw_Centre.png");

    finder->Destroy();
    wxYield();
}

// Water with its twofold axis along y through (3, 2.391, 1): the arrow runs along that line from
// 2.2 axis lengths before the molecule's centre, past it.
TEST_F(SymmetryDraw, ModuleDrawsTheTwofoldAxisThroughTheCentreOfWater)
{
    ASSERT_NE(ShowViews(SymElementDrawW, SymElementDrawH), nullptr);
    KorvixMolecule* doc = Open("water.xyz", "3\nwater\nO 3.0 2.0 1.0\nH 3.757 2.586 1.0\nH 2.243 2.586 1.0\n");
    ASSERT_NE(doc, nullptr);
    mol* m = doc->CurMol();
    const SymElementDrawFrame plain = Draw();

    Fire(ID_SYMMETRY);
    SymmetryModule* module = doc->symmetryModule;
    ASSERT_NE(module, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, ID_SYMMETRY_MOLECULE);
    press.SetEventObject(module);
    module->GetEventHandler()->ProcessEvent(press);
    ASSERT_EQ(module->groupText->GetLabel(), "C2v");
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, ID_SYMMETRY_ELEMENTS);
    activate.m_itemIndex = 0;
    activate.SetEventObject(module->elemList);
    module->GetEventHandler()->ProcessEvent(activate);
    ASSERT_EQ(m->spezialBonds->GetCount(), 1u);
    const SymElementDrawFrame axis = Draw();

    // The centre of the three atoms, and the arrow's ends: it is 4 axis lengths long and starts
    // 2.2 of them before the centre, so the centre lies 0.55 of the way along.
    const veca centre(3.0, (2.0 + 2 * 2.586) / 3, 1.0);
    const kvo_bond* arrow = m->spezialBonds->Item(0);
    const veca* start = arrow->GetAtomi()->GetPosRef(0);
    EXPECT_NEAR(start->x, 3.0, 1e-9);
    EXPECT_NEAR(start->z, 1.0, 1e-9);
    const double length = arrow->GetScale() * m->arrowZoom / 100;
    const double sign = centre.y > start->y ? 1 : -1;
    EXPECT_NEAR(std::fabs(centre.y - start->y), 0.55 * length, 1e-6);
    // The shaft ends at Scale, the head 0.3 of it further.
    const wxPoint a = Pixel(doc, *start), e = Pixel(doc, veca(3.0, start->y + sign * length, 1.0)),
                  t = Pixel(doc, veca(3.0, start->y + sign * 1.3 * length, 1.0));
    const wxPoint c = Pixel(doc, centre);

    // The head is 5.2 shaft radii (0.0145 Å each) wide.
    const double head = Pixel(doc, veca(3.0 + 5.2 * 0.0145, centre.y, 1.0)).x - c.x + 2;
    const std::vector<wxPoint> changed = Changed(axis, plain);
    ASSERT_FALSE(changed.empty());
    int low = SymElementDrawH, high = -1;
    for (wxPoint p : changed) {
        EXPECT_LE(std::abs(p.x - c.x), head) << p.x << "," << p.y;  // on the line x = 3
        EXPECT_LE(FromSegment(p, a, t), head) << p.x << "," << p.y;
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    // It runs through the centre, from its start past the end of the shaft.
    EXPECT_LT(low, c.y - 10);
    EXPECT_GT(high, c.y + 10);
    EXPECT_NEAR(sign > 0 ? low : high, a.y, 3);
    if (sign > 0) {
        EXPECT_GE(high, e.y);
        EXPECT_LE(high, t.y + 3);
    } else {
        EXPECT_LE(low, e.y);
        EXPECT_GE(low, t.y - 3);
    }
    if (HasFailure()) Save(axis, "SymmetryDraw_Water.png");
}

}  // namespace
