// Vibration > Ellipsoid on the phonons of copper read from a V_Sim file: the dialog is made once,
// computes for every atom while nothing is picked and for the picked atoms only while its first
// box is ticked, keeps slider and spin equal, empties the points on Close and goes with its
// document. On water from a Gaussian run the clouds are drawn around the atoms, where they show
// beside the drawn spheres, from the dialog as it opens.
#include "app/gui/MainWindowFixture.h"

#include "build/gui/EllipsoidDialog.h"
#include "document/FileOpen.h"
#include "document/kxList.h"
#include "model/kvorecords.h"

#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace ellipsoiddialog_test {

size_t EllipsoidDialogPoints(mol* r)
{
    size_t n = 0;
    for (kvo_atom* a : *r->vibAtoms) n += a->vibDispL.GetCount();
    return n;
}

TEST_F(MainWindow, EllipsoidDialogComputesForThePickedOrAllAtoms)
{
    // Without a document, or without vibrations, the entry does nothing.
    Fire(ID_VIB_ELLIPSOID);
    EXPECT_EQ(Find<EllipsoidDialog>(), nullptr);
    AddEthane();
    Fire(ID_VIB_ELLIPSOID);
    EXPECT_EQ(frame->Get_Actmol()->ellipsoidDialog, nullptr);

    ASSERT_TRUE(kxCharFileOpen(frame, TestData("import/vsim/cu-gamma.ascii"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_TRUE(r->hasVibrations);
    ASSERT_TRUE(r->vibAtoms && !r->vibAtoms->IsEmpty());
    Fire(ID_VIB_ELLIPSOID);
    EllipsoidDialog* dialog = doc->ellipsoidDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "Thermal Elipsoid: " + *r->name);
    EXPECT_TRUE(dialog->relativeBox->GetValue());
    EXPECT_FALSE(dialog->pointsBox->GetValue());
    EXPECT_FALSE(r->pointsOnly);
    size_t modes = 0;
    for (_freq_set* s : r->freqSets)
        for (_freqinfo* m : s->modes) modes += m->freq >= 1e-6 && !m->disp2.IsEmpty();
    ASSERT_GT(modes, 0u);
    // Nothing picked: every atom, without a report.
    EXPECT_EQ(EllipsoidDialogPoints(r), modes * r->vibAtoms->GetCount());
    EXPECT_TRUE(rec.ui.Messages().empty());

    // Every atom with the box cleared; the picked one alone, with its report, once ticked.
    dialog->relativeBox->SetValue(false);
    wxCommandEvent box(wxEVT_CHECKBOX, ID_ELLIPSOID_OPTION);
    dialog->VibAction(box);
    EXPECT_EQ(EllipsoidDialogPoints(r), modes * r->vibAtoms->GetCount());
    frame->DrawFrame();
    doc->pickAtom[0] = r->vibAtoms->Item(0);
    dialog->relativeBox->SetValue(true);
    dialog->VibAction(box);
    EXPECT_EQ(EllipsoidDialogPoints(r), modes);
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(rec.ui.Messages()[0].StartsWith("Atom selected: Cu 1 (Temp: 270K)\n"));

    // Slider and spin follow each other and compute nothing.
    dialog->tempSlider->SetValue(1000);
    wxCommandEvent slid(wxEVT_SLIDER, ID_ELLIPSOID_TEMP_SLIDER);
    dialog->VibAction(slid);
    EXPECT_EQ(dialog->tempSpin->GetValue(), 1000);
    EXPECT_EQ(dialog->temperature, 1000);
    EXPECT_EQ(rec.ui.Messages().size(), 1u);
    Press(dialog, ID_ELLIPSOID_RECALC);
    ASSERT_EQ(rec.ui.Messages().size(), 2u);
    EXPECT_TRUE(rec.ui.Messages()[1].Contains("(Temp: 1000K)"));

    Press(dialog, ID_ELLIPSOID_CLOSE);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(EllipsoidDialogPoints(r), 0u);
    Fire(ID_VIB_ELLIPSOID);
    EXPECT_EQ(doc->ellipsoidDialog, dialog);
    EXPECT_TRUE(dialog->IsShown());

    wxCommandEvent none;
    frame->MolClose(none);
    EXPECT_FALSE(dialog->IsShown());
}

constexpr int EllipsoidDialogW = 640, EllipsoidDialogH = 480;
using EllipsoidDialogFrame = std::vector<unsigned char>;

// Water read from a Gaussian frequency run, seen straight along z, its atoms drawn as they open:
// what the displacement clouds add to the view is all that changes.
class EllipsoidDraw : public MainWindowDraw {
protected:
    EllipsoidDialogFrame Draw()
    {
        frame->View()->MakeCurrent();
        frame->DrawFrame();
        return ReadFrame(EllipsoidDialogW, EllipsoidDialogH);
    }
    static const unsigned char* At(const EllipsoidDialogFrame& f, wxPoint p) { return &f[3 * (size_t(p.y) * EllipsoidDialogW + p.x)]; }
    // Every pixel that differs between two frames, outside the axis key in the upper right.
    static std::vector<wxPoint> Changed(const EllipsoidDialogFrame& a, const EllipsoidDialogFrame& b)
    {
        std::vector<wxPoint> out;
        for (int y = 0; y < EllipsoidDialogH; ++y)
            for (int x = 0; x < EllipsoidDialogW; ++x) {
                const unsigned char *p = At(a, {x, y}), *q = At(b, {x, y});
                if (!(x > EllipsoidDialogW - 120 && y > EllipsoidDialogH - 120) && (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]))
                    out.push_back({x, y});
            }
        return out;
    }
    void Save(const EllipsoidDialogFrame& f, const std::string& name)
    {
        wxImage image(EllipsoidDialogW, EllipsoidDialogH);
        std::copy(f.begin(), f.end(), image.GetData());
        image.Mirror(false).SaveFile(name, wxBITMAP_TYPE_PNG);
    }
};

TEST_F(EllipsoidDraw, CloudsDrawAtTheAtomsInTheirColours)
{
    ASSERT_NE(ShowViews(EllipsoidDialogW, EllipsoidDialogH), nullptr);
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("gaussian/H2O_gau_vib.out"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_TRUE(r->hasVibrations);
    ASSERT_EQ(r->vibAtoms, r->atoms);
    // The Gaussian reader keeps its displacements in the first vector list only (the V_Sim reader
    // fills the second): the ellipsoids are computed from them.
    for (_freq_set* set : r->freqSets)
        for (_freqinfo* mode : set->modes) ASSERT_TRUE(mode->disp2.IsEmpty());
    for (int i = 0; i < 4; ++i) r->rotQuat[i] = i == 3 ? 1.0f : 0.0f;
    r->quatChanged = true;
    r->perspective = false;
    doc->appliedPerspective = true;
    ASSERT_EQ(frame->View()->GetClientSize(), wxSize(EllipsoidDialogW, EllipsoidDialogH));
    const EllipsoidDialogFrame plain = Draw();

    Fire(ID_VIB_ELLIPSOID);
    EllipsoidDialog* dialog = doc->ellipsoidDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->noModesText, nullptr);  // the modes give something to draw

    const int step = r->curStep - 1;
    struct Spot {
        wxPoint at;
        const double* colour;
        double disc;  // the drawn sphere's radius in pixels
    };
    // The radius of the disc drawn at a pixel: the nearest background pixel along the four axes.
    const unsigned char* back = At(plain, {0, EllipsoidDialogH / 2});
    auto disc = [&](wxPoint c) {
        int best = 1 << 20;
        const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : dirs)
            for (int k = 0; k < 200; ++k) {
                const wxPoint p(c.x + k * d[0], c.y + k * d[1]);
                if (p.x < 0 || p.y < 0 || p.x >= EllipsoidDialogW || p.y >= EllipsoidDialogH) break;
                const unsigned char* q = At(plain, p);
                if (std::abs(q[0] - back[0]) + std::abs(q[1] - back[1]) + std::abs(q[2] - back[2]) < 10) {
                    best = std::min(best, k);
                    break;
                }
            }
        return double(best);
    };
    std::vector<Spot> atoms;
    for (kvo_atom* a : *r->atoms) {
        const veca* p = a->GetPosRef(step);
        int x, y;
        Project(doc, p->x, p->y, p->z, EllipsoidDialogW, EllipsoidDialogH, &x, &y);
        ASSERT_TRUE(x >= 0 && y >= 0 && x < EllipsoidDialogW && y < EllipsoidDialogH) << x << "," << y;
        atoms.push_back({{x, y}, r->atomColor[a->GetType()], disc({x, y})});
        ASSERT_GT(atoms.back().disc, 3.0) << "the atom is drawn";
        ASSERT_LT(atoms.back().disc, 150.0);
    }
    ASSERT_EQ(atoms.size(), 3u);
    // A cloud reaches at most twice the sphere's radius from the atom, and its balls a little
    // more (and a few pixels for the size of its points).
    auto reach = [](const Spot& s) { return 2.3 * s.disc + 8.0; };

    // First as the dialog opens, nothing picked and no box touched: Recalc draws every atom's
    // cloud as balls. Then as points, through the box.
    for (int pass = 0; pass < 2; ++pass) {
        const bool pointsOnly = pass == 1;
        SCOPED_TRACE(pointsOnly ? "points" : "as the dialog opens");
        if (pointsOnly) {
            dialog->pointsBox->SetValue(true);
            wxCommandEvent box(wxEVT_CHECKBOX, ID_ELLIPSOID_OPTION);
            dialog->VibAction(box);
        } else {
            Press(dialog, ID_ELLIPSOID_RECALC);
        }
        ASSERT_EQ(r->pointsOnly, pointsOnly);
        ASSERT_FALSE(r->atoms->Item(0)->vibDispL.IsEmpty());
        const EllipsoidDialogFrame clouds = Draw();
        const std::vector<wxPoint> changed = Changed(plain, clouds);
        bool ok = !changed.empty();
        // Nothing is drawn away from the atoms ...
        for (wxPoint p : changed) {
            bool nearOne = false;
            for (const Spot& s : atoms) nearOne = nearOne || std::hypot(p.x - s.at.x, p.y - s.at.y) <= reach(s);
            if (!nearOne) {
                ADD_FAILURE() << "a cloud pixel at " << p.x << "," << p.y << " far from every atom";
                ok = false;
                break;
            }
        }
        // ... and around every atom, outside its sphere, pixels of its element's colour appear.
        for (const Spot& s : atoms) {
            int seen = 0;
            for (wxPoint p : changed) {
                const double d = std::hypot(p.x - s.at.x, p.y - s.at.y);
                if (d <= s.disc + 1 || d > reach(s)) continue;
                const unsigned char* c = At(clouds, p);
                bool near = true;
                for (int k = 0; k < 3; ++k) near = near && std::fabs(c[k] - 255.0 * s.colour[k]) <= 60.0;
                seen += near;
            }
            EXPECT_GE(seen, 4) << "no cloud of the atom's colour around " << s.at.x << "," << s.at.y;
            ok = ok && seen >= 4;
        }
        if (!ok) Save(clouds, pointsOnly ? "EllipsoidDraw_Points.png" : "EllipsoidDraw_Start.png");
    }
}

}  // namespace ellipsoiddialog_test
