// The volumetric-data window reached from the menu: a VASP file opened in the main window, its
// pages read and shown by Modules > Crystal-Module, and "Show Isosurface" putting the surface into
// the drawn frame in the page's colours, where the data lie, and taking it out again.
#include "app/gui/MainWindowFixture.h"

#include "app/EventId.h"
#include "document/FileOpen.h"
#include "model/VolumeData.h"
#include "support/StderrCapture.h"
#include "volume/ClipAction.h"
#include "volume/gui/Clip.h"
#include "volume/gui/Surface.h"

#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace {

constexpr int SurfaceWindowW = 520, SurfaceWindowH = 390;

class SurfaceWindow : public MainWindowDraw {
protected:
    // Opens a copy of a fixture under its VASP name, unrotated and in orthographic projection.
    KorvixMolecule* Open(const std::string& fixture, const std::string& name)
    {
        const std::string path = home_.file(name);
        std::filesystem::copy_file(TestData(fixture), path);
        kxCharFileOpen(frame, wxString::FromUTF8(path), 0);
        KorvixMolecule* doc = frame->Get_Actmol();
        if (!doc || !doc->CurMol()) return nullptr;
        mol* m = doc->CurMol();
        for (int i = 0; i < 4; ++i) m->rotQuat[i] = i == 3 ? 1.0f : 0.0f;
        m->quatChanged = true;
        m->perspective = false;
        doc->appliedPerspective = true;  // the next drawing applies the projection
        return doc;
    }
    std::vector<unsigned char> Draw()
    {
        frame->View()->MakeCurrent();
        frame->DrawFrame();
        return ReadFrame(SurfaceWindowW, SurfaceWindowH);
    }
    void ShowIso(Surface* window, bool on) { Tick(window, ID_SURF_SHOW_ISO, on); }
    void Tick(Surface* window, int id, bool on)
    {
        auto* box = static_cast<wxCheckBox*>(window->Page(0)->Control(id));
        box->SetValue(on);
        wxCommandEvent e(wxEVT_CHECKBOX, id);
        e.SetEventObject(box);
        e.SetInt(on);
        window->GetEventHandler()->ProcessEvent(e);
    }
    static void Save(const std::vector<unsigned char>& pixels, const std::string& name)
    {
        wxImage image(SurfaceWindowW, SurfaceWindowH);
        std::copy(pixels.begin(), pixels.end(), image.GetData());
        image.Mirror(false).SaveFile(name, wxBITMAP_TYPE_PNG);
    }
};

// A pixel in the positive surface colour (preference red) over the grey background: red leads.
bool Reddish(const unsigned char* p) { return p[0] > 90 && p[0] > p[1] + 40 && p[0] > p[2] + 40; }

TEST_F(SurfaceWindow, IsosurfaceFromTheMenuShowsInThePageColours)
{
    struct Row {
        const char* fixture;
        const char* name;
        bool blob;  // the blob's centre must be covered
    } rows[] = {
        {"vasp/LOCPOT", "LOCPOT", false},
        {"isosurface/CHGCAR-blob", "CHGCAR", true},
    };
    ASSERT_NE(ShowViews(SurfaceWindowW, SurfaceWindowH), nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fixture);
        KorvixMolecule* doc = Open(r.fixture, r.name);
        ASSERT_NE(doc, nullptr);
        mol* m = doc->CurMol();
        ASSERT_TRUE(m->surfData && m->surfData->PageCount() >= 1);
        EXPECT_EQ(m->surface, nullptr);  // nothing made or read before the window is asked for

        Fire(ID_MODULE_DIALOG);
        Surface* window = m->surface;
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsShown());
        EXPECT_EQ(window->GetTitle(), "Surface Module");
        kxGridPage* page = m->surfData->Page(0);
        EXPECT_GT(page->readResult, -1);
        ASSERT_NE(page->data, nullptr);
        EXPECT_EQ(page->controls.minText, wxString::Format("%.6f", page->dataMin));

        // A surface pass leaves its lighting and material to the frames after it; the frames
        // compared all come after one.
        ShowIso(window, true);
        Draw();
        ShowIso(window, false);
        const std::vector<unsigned char> off = Draw();
        ShowIso(window, true);
        ASSERT_FALSE(page->surfaces.empty());
        const std::vector<unsigned char> on = Draw();
        int changed = 0, red = 0;
        for (size_t i = 0; i < on.size(); i += 3)
            if (on[i] != off[i] || on[i + 1] != off[i + 1] || on[i + 2] != off[i + 2]) {
                ++changed;
                red += Reddish(&on[i]);
            }
        EXPECT_GT(changed, 200);
        EXPECT_GT(red, changed * 8 / 10);
        if (r.blob) {
            // Orthographic and unrotated, the picture is the cell's xy plane scaled: the two atoms
            // (lower left and upper right) fix the scale, and the blob must sit at its place
            // between them, at 0.6 of the way in x and 2/5.6 of the way in y.
            double atom[2][3] = {};
            double blob[3] = {};
            for (int y = 0; y < SurfaceWindowH; ++y)
                for (int x = 0; x < SurfaceWindowW - 20; ++x) {  // the key stands at the right edge
                    const size_t i = 3 * (size_t(y) * SurfaceWindowW + x);
                    if (Reddish(&off[i])) {
                        double* a = atom[x < SurfaceWindowW / 2 ? 0 : 1];
                        a[0] += x;
                        a[1] += y;
                        a[2] += 1;
                    }
                    if (on[i] != off[i] || on[i + 1] != off[i + 1] || on[i + 2] != off[i + 2]) {
                        blob[0] += x;
                        blob[1] += y;
                        blob[2] += 1;
                    }
                }
            ASSERT_GT(atom[0][2], 0);
            ASSERT_GT(atom[1][2], 0);
            ASSERT_GT(blob[2], 0);
            double a0[2], a1[2], centre[2];
            for (int k = 0; k < 2; ++k) {
                a0[k] = atom[0][k] / atom[0][2];
                a1[k] = atom[1][k] / atom[1][2];
                centre[k] = blob[k] / blob[2];
            }
            const double want[2] = {a0[0] + 0.6 * (a1[0] - a0[0]), a0[1] + 2.0 / 5.6 * (a1[1] - a0[1])};
            EXPECT_NEAR(centre[0], want[0], 4.0);
            EXPECT_NEAR(centre[1], want[1], 4.0);
            const size_t mid = 3 * (size_t(want[1] + 0.5) * SurfaceWindowW + size_t(want[0] + 0.5));
            EXPECT_TRUE(Reddish(&on[mid]));
            EXPECT_FALSE(Reddish(&off[mid]));
        }
        ShowIso(window, false);
        const std::vector<unsigned char> again = Draw();
        EXPECT_TRUE(again == off);
        if (HasFailure()) {
            Save(off, std::string("SurfaceWindow_") + r.name + "_off.png");
            Save(on, std::string("SurfaceWindow_") + r.name + "_on.png");
            Save(again, std::string("SurfaceWindow_") + r.name + "_again.png");
        }
        wxCommandEvent close(wxEVT_MENU, ID_FILE_CLOSE);
        frame->MolClose(close);
        EXPECT_TRUE(rec.ui.Messages().empty());
    }
}

// The largest channel difference between a pixel and the nearest entry of a colour table.
int TableDistance(const unsigned char* p, const unsigned char (*table)[4])
{
    int best = 256;
    for (int i = 0; i < 256; ++i) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(p[c]) - int(table[i][c])));
        best = std::min(best, d);
    }
    return best;
}

TEST_F(SurfaceWindow, SliceShowsItsTableColoursAndTheColourBar)
{
    ASSERT_NE(ShowViews(SurfaceWindowW, SurfaceWindowH), nullptr);
    KorvixMolecule* doc = Open("vasp/LOCPOT", "LOCPOT");
    ASSERT_NE(doc, nullptr);
    Fire(ID_MODULE_DIALOG);
    Surface* window = doc->CurMol()->surface;
    ASSERT_NE(window, nullptr);
    kxGridPage* page = doc->CurMol()->surfData->Page(0);
    Draw();
    const std::vector<unsigned char> off = Draw();

    Tick(window, ID_SURF_SHOW_SLICE, true);
    const IsoSlice& slice = page->slices[0];
    ASSERT_TRUE(slice.active);
    ASSERT_TRUE(slice.valid);
    EXPECT_TRUE(slice.hasTexture);
    EXPECT_GE(slice.vertexCount, 3);
    EXPECT_EQ(page->scaleMinText, wxString::Format("%.3f", page->rangeMin));
    EXPECT_EQ(page->scaleMaxText, wxString::Format("%.3f", page->rangeMax));
    EXPECT_TRUE(doc->showSliceScale);
    const std::vector<unsigned char> on = Draw();
    // The slice shows its texture unlit: inside the blocks of one texel colour (away from the
    // blends of the texture's filter) every pixel is an entry of the page's table.
    int changed = 0, flat = 0, tabled = 0;
    for (int y = 1; y + 1 < SurfaceWindowH; ++y)
        for (int x = 1; x + 1 < SurfaceWindowW; ++x) {
            const size_t i = 3 * (size_t(y) * SurfaceWindowW + x);
            if (on[i] == off[i] && on[i + 1] == off[i + 1] && on[i + 2] == off[i + 2]) continue;
            ++changed;
            bool same = true;
            for (int dy = -1; dy <= 1 && same; ++dy)
                for (int dx = -1; dx <= 1 && same; ++dx) {
                    const size_t j = 3 * (size_t(y + dy) * SurfaceWindowW + x + dx);
                    same = on[j] == on[i] && on[j + 1] == on[i + 1] && on[j + 2] == on[i + 2];
                }
            if (!same) continue;
            ++flat;
            tabled += TableDistance(&on[i], page->colorTable) <= 2;
        }
    EXPECT_GT(changed, 2000);
    EXPECT_GT(flat, 1000);
    EXPECT_EQ(tabled, flat);

    // The colour bar: what goes when the document stops drawing it runs from the table's first
    // entry (blue) at the bottom to its last (red) at the top.
    // The bar stands among the scene's depths at the right edge, where the centred slice would hide
    // its upper end: the structure is moved left out of its way.
    doc->CurMol()->pan[0] = -0.3;
    const std::vector<unsigned char> withBar = Draw();
    doc->showSliceScale = false;
    const std::vector<unsigned char> noBar = Draw();
    doc->showSliceScale = true;
    // The bar is lit, so its colours are the table's dimmed: tell blue and red by their lead.
    int lowestRed = SurfaceWindowH, highestBlue = -1, bar = 0;
    for (int y = 0; y < SurfaceWindowH; ++y)
        for (int x = 0; x < SurfaceWindowW; ++x) {
            const size_t i = 3 * (size_t(y) * SurfaceWindowW + x);
            if (withBar[i] == noBar[i] && withBar[i + 1] == noBar[i + 1] && withBar[i + 2] == noBar[i + 2]) continue;
            ++bar;
            EXPECT_GT(x, SurfaceWindowW / 2);  // right of the centre
            const int r = withBar[i], g = withBar[i + 1], b = withBar[i + 2];
            if (b > r + 80 && b > g + 80) highestBlue = std::max(highestBlue, y);
            if (r > b + 80 && r > g + 20) lowestRed = std::min(lowestRed, y);
        }
    EXPECT_GT(bar, 100);
    EXPECT_GE(highestBlue, 0);
    EXPECT_LT(lowestRed, SurfaceWindowH);
    EXPECT_LT(highestBlue, lowestRed);  // rows count upwards from the bottom of the view

    Tick(window, ID_SURF_SHOW_SLICE, false);
    EXPECT_FALSE(slice.active);
    const GLuint texture = slice.texture;
    frame->View()->MakeCurrent();
    EXPECT_TRUE(glIsTexture(texture));
    if (HasFailure()) {
        Save(off, "SurfaceWindow_slice_off.png");
        Save(on, "SurfaceWindow_slice_on.png");
        Save(withBar, "SurfaceWindow_slice_bar.png");
        Save(noBar, "SurfaceWindow_slice_nobar.png");
    }
    wxCommandEvent close(wxEVT_MENU, ID_FILE_CLOSE);
    frame->MolClose(close);
    // The texture goes with its document.
    frame->View()->MakeCurrent();
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_TRUE(rec.ui.Messages().empty());
}


// The blob of CHGCAR-blob (a Gaussian of width 0.9 A at (0.65, 0.45, 0.5) of an 8 A cube, see
// tests/data/isosurface/make_blob_chgcar.py) cut by the default slice, the ab plane through its
// centre, and seen unturned along c: its window, slice and clipping window as a person uses them.
class BlobSlice : public SurfaceWindow {
protected:
    static constexpr double kCell = 8.0, kWidth = 0.9;
    static constexpr double kBlob[3] = {0.65 * kCell, 0.45 * kCell, 0.5 * kCell};

    // Opens the file and its window from the menu, with the toolkit's complaints caught.
    void SetUp() override
    {
        SurfaceWindow::SetUp();
        ASSERT_NE(ShowViews(SurfaceWindowW, SurfaceWindowH), nullptr);
        StderrCapture capture(home_.file("stderr-open.txt"));
        doc = Open("isosurface/CHGCAR-blob", "CHGCAR");
        ASSERT_NE(doc, nullptr);
        Fire(ID_MODULE_DIALOG);
        Settle();
        window = doc->CurMol()->surface;
        ASSERT_NE(window, nullptr);
        const std::vector<std::string> complaints = capture.ToolkitComplaints();
        EXPECT_TRUE(complaints.empty()) << complaints.front();
        dial = window->Page(0);
        page = doc->CurMol()->surfData->Page(0);
        ASSERT_NE(page->data, nullptr);
        Draw();
        bare = Draw();
    }
    static void Settle()
    {
        for (int i = 0; i < 4; ++i) {
            wxYield();
            wxMilliSleep(20);
        }
    }
    // Moves a slider or a spin control and sends the event it sends.
    void Move(int id, int value)
    {
        wxWindow* control = dial->Control(id);
        if (auto* slider = dynamic_cast<wxSlider*>(control)) {
            slider->SetValue(value);
            wxCommandEvent e(wxEVT_SLIDER, id);
            e.SetEventObject(slider);
            e.SetInt(value);
            window->GetEventHandler()->ProcessEvent(e);
            return;
        }
        auto* spin = static_cast<wxSpinCtrl*>(control);
        spin->SetValue(value);
        wxSpinEvent e(wxEVT_SPINCTRL, id);
        e.SetEventObject(spin);
        e.SetPosition(value);
        window->GetEventHandler()->ProcessEvent(e);
    }
    // The pixels that differ from the picture without a slice.
    std::vector<bool> Changed(const std::vector<unsigned char>& frame) const
    {
        std::vector<bool> out(size_t(SurfaceWindowW) * SurfaceWindowH);
        for (size_t p = 0; p < out.size(); ++p)
            out[p] = frame[3 * p] != bare[3 * p] || frame[3 * p + 1] != bare[3 * p + 1] ||
                     frame[3 * p + 2] != bare[3 * p + 2];
        return out;
    }
    static int Count(const std::vector<bool>& v) { return int(std::count(v.begin(), v.end(), true)); }
    // Pixel of a point of the cell (A) in the unturned orthographic picture, placed by the two
    // atoms' pictures in the bare frame (the lower left one at (1.6, 1.6), the other at (7.6, 7.2)).
    void Pixel(double x, double y, int* px, int* py)
    {
        // Should the atoms' pictures be missing, the check below fails and the middle of the frame
        // stands in, so that the caller reads no pixel outside it.
        *px = SurfaceWindowW / 2;
        *py = SurfaceWindowH / 2;
        if (atom_[0][2] == 0) {
            for (int row = 0; row < SurfaceWindowH; ++row)
                for (int col = 0; col < SurfaceWindowW - 20; ++col)  // the key stands at the right edge
                    if (Reddish(&bare[3 * (size_t(row) * SurfaceWindowW + col)])) {
                        double* a = atom_[col < SurfaceWindowW / 2 ? 0 : 1];
                        a[0] += col;
                        a[1] += row;
                        a[2] += 1;
                    }
            for (auto& a : atom_) {
                ASSERT_GT(a[2], 0);
                a[0] /= a[2];
                a[1] /= a[2];
            }
        }
        *px = int(std::lround(atom_[0][0] + (x - 1.6) * (atom_[1][0] - atom_[0][0]) / 6.0));
        *py = int(std::lround(atom_[0][1] + (y - 1.6) * (atom_[1][1] - atom_[0][1]) / 5.6));
    }
    double PixelsPerAngstrom()
    {
        int x0, y0, x1, y1;
        Pixel(0, 0, &x0, &y0);
        Pixel(kCell, 0, &x1, &y1);
        return (x1 - x0) / kCell;
    }

    KorvixMolecule* doc = nullptr;
    Surface* window = nullptr;
    surfdial* dial = nullptr;
    kxGridPage* page = nullptr;
    std::vector<unsigned char> bare;

private:
    double atom_[2][3] = {};
};

TEST_F(BlobSlice, SliceControlsAreOffered)
{
    for (int id : {ID_SURF_HIGHQUAL, ID_SURF_CONTOUR, ID_SURF_AZIMUTH_SLIDER, ID_SURF_AZIMUTH_SPIN,
                   ID_SURF_POLAR_SLIDER, ID_SURF_POLAR_SPIN, ID_SURF_CLIPPING})
        EXPECT_TRUE(dial->Control(id)->IsEnabled()) << id;
    Tick(window, ID_SURF_SHOW_SLICE, true);
    EXPECT_TRUE(dial->Control(ID_SURF_CONTOUR)->IsEnabled());  // stays offered with the slice
    Tick(window, ID_SURF_SHOW_SLICE, false);
    EXPECT_TRUE(dial->Control(ID_SURF_CONTOUR)->IsEnabled());
}

// The level lines of a Gaussian are circles round its centre: with four contours the levels are
// 1/4, 1/2 and 3/4 of the sampled range (the fourth, at the top, marks nothing), painted in the
// colour table's entries 0 (blue), 64 (cyan) and 128 (green). Out from the centre the lines come
// green, cyan, blue, at the radius r where exp(-r^2 / (2 w^2)) is the level's share of the peak.
TEST_F(BlobSlice, ContourPlotDrawsTheLevelCirclesRoundTheBlob)
{
    Tick(window, ID_SURF_SHOW_SLICE, true);
    const IsoSlice& slice = page->slices[0];
    ASSERT_TRUE(slice.valid);
    EXPECT_EQ(page->contour, nullptr);
    const std::vector<unsigned char> plain = Draw();
    StderrCapture capture(home_.file("stderr-contour.txt"));
    Tick(window, ID_SURF_CONTOUR, true);
    EXPECT_TRUE(capture.ToolkitComplaints().empty());
    ASSERT_NE(page->contour, nullptr);
    EXPECT_EQ(page->controls.contourCount, 4);
    const std::vector<unsigned char> lines = Draw();
    EXPECT_NE(plain, lines);

    const double peak = slice.valueMax, low = slice.valueMin;
    ASSERT_GT(peak, low);
    int cx, cy;
    Pixel(kBlob[0], kBlob[1], &cx, &cy);
    const double scale = PixelsPerAngstrom();
    ASSERT_GT(scale, 10);
    enum { NONE, BLUE, CYAN, GREEN };
    auto kind = [&](int x, int y) {
        const unsigned char* p = &lines[3 * (size_t(y) * SurfaceWindowW + x)];
        const int r = p[0], g = p[1], b = p[2];
        if (r > 80) return int(NONE);
        if (b > 150 && g < 90) return int(BLUE);
        if (b > 150 && g > 150) return int(CYAN);
        if (g > 150 && b < 90) return int(GREEN);
        return int(NONE);
    };
    // Radii of the three levels, from the Gaussian.
    double want[4] = {0, 0, 0, 0};
    for (int k = 1; k <= 3; ++k) {
        const double level = low + (peak - low) * (4 - k) / 4.0;  // green 3/4, cyan 1/2, blue 1/4
        want[k] = kWidth * std::sqrt(2.0 * std::log(peak / level));
    }
    // Along each axis through the centre, both ways: the middle of the first run of each colour.
    // The two sides give each circle's radius, and its centre's shift, which must be small.
    const int dirs[2][2] = {{1, 0}, {0, 1}};
    for (const auto& d : dirs) {
        SCOPED_TRACE(testing::Message() << "axis " << d[0] << "," << d[1]);
        double middle[2][4] = {};
        for (int side = 0; side < 2; ++side) {
            const int sign = side == 0 ? 1 : -1;
            int first[4] = {-1, -1, -1, -1}, last[4] = {-1, -1, -1, -1}, order[3] = {0, 0, 0}, seen = 0;
            for (int step = 0; step < int(2.5 * scale); ++step) {
                const int x = cx + sign * d[0] * step, y = cy + sign * d[1] * step;
                if (x < 0 || y < 0 || x >= SurfaceWindowW || y >= SurfaceWindowH) break;
                const int k = kind(x, y);
                const int level = k == GREEN ? 1 : k == CYAN ? 2 : k == BLUE ? 3 : 0;
                if (!level) continue;
                if (first[level] < 0) {
                    first[level] = step;
                    if (seen < 3) order[seen++] = level;
                }
                if (last[level] < 0 || last[level] == step - 1) last[level] = step;
            }
            ASSERT_EQ(seen, 3) << "side " << sign;
            EXPECT_EQ(order[0], 1);
            EXPECT_EQ(order[1], 2);
            EXPECT_EQ(order[2], 3);
            for (int k = 1; k <= 3; ++k) middle[side][k] = (first[k] + last[k]) / 2.0 / scale;
        }
        for (int k = 1; k <= 3; ++k) {
            EXPECT_NEAR((middle[0][k] + middle[1][k]) / 2, want[k], 0.15) << "level " << k;
            EXPECT_NEAR((middle[0][k] - middle[1][k]) / 2, 0.0, 0.3) << "level " << k;
        }
    }
    if (HasFailure()) {
        Save(plain, "SurfaceWindow_contour_off.png");
        Save(lines, "SurfaceWindow_contour_on.png");
    }

    // Off again: the colour map comes back.
    Tick(window, ID_SURF_CONTOUR, false);
    EXPECT_EQ(page->contour, nullptr);
    EXPECT_EQ(Draw(), plain);
}

// "HighQual" builds the slice again from the eight grid points round every sample: where the
// fast slice shows the grid's steps, neighbouring pixels now differ.
TEST_F(BlobSlice, HighQualRedrawsTheSliceInterpolated)
{
    Tick(window, ID_SURF_SHOW_SLICE, true);
    const IsoSlice& slice = page->slices[0];
    EXPECT_EQ(slice.highQuality, 0);
    const std::vector<unsigned char> fast = Draw();
    Tick(window, ID_SURF_HIGHQUAL, true);
    ASSERT_TRUE(slice.valid);
    EXPECT_EQ(slice.highQuality, 1);
    EXPECT_GT(slice.sampleCount, 512);
    const std::vector<unsigned char> fine = Draw();
    // Round the blob the colours change: count the pixels that equal their right neighbour.
    int cx, cy;
    Pixel(kBlob[0], kBlob[1], &cx, &cy);
    const int reach = int(1.5 * PixelsPerAngstrom());
    auto flat = [&](const std::vector<unsigned char>& f) {
        int same = 0, all = 0;
        for (int y = cy - reach; y <= cy + reach; ++y)
            for (int x = cx - reach; x < cx + reach; ++x) {
                const unsigned char* p = &f[3 * (size_t(y) * SurfaceWindowW + x)];
                same += p[0] == p[3] && p[1] == p[4] && p[2] == p[5];
                ++all;
            }
        return double(same) / all;
    };
    EXPECT_GT(flat(fast), 0.5);
    EXPECT_LT(flat(fine), 0.25);
    // The same place is shown: the slice covers the same pixels.
    EXPECT_EQ(Count(Changed(fast)), Count(Changed(fine)));
    if (HasFailure()) {
        Save(fast, "SurfaceWindow_fast.png");
        Save(fine, "SurfaceWindow_highqual.png");
    }
}

// The polar angle turns the slice about a: at 90 degrees it is the ac plane, seen edge on; the
// azimuth turns it about b, at 90 degrees into the bc plane, edge on as well.
TEST_F(BlobSlice, AnglesTurnTheSlice)
{
    Tick(window, ID_SURF_SHOW_SLICE, true);
    const IsoSlice& slice = page->slices[0];
    const int flat = Count(Changed(Draw()));
    EXPECT_GT(flat, SurfaceWindowW * SurfaceWindowH / 4);
    struct Turn {
        int id, value, axis;  // the fractional coordinate every corner then shares
    } turns[] = {{ID_SURF_POLAR_SLIDER, 90, 1}, {ID_SURF_POLAR_SPIN, 0, -1}, {ID_SURF_AZIMUTH_SPIN, 90, 0},
                 {ID_SURF_AZIMUTH_SLIDER, 0, -1}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.id);
        Move(t.id, t.value);
        ASSERT_TRUE(slice.valid);
        EXPECT_DOUBLE_EQ(t.id == ID_SURF_POLAR_SLIDER || t.id == ID_SURF_POLAR_SPIN ? slice.polar : slice.azimuth,
                         t.value);
        const int shown = Count(Changed(Draw()));
        if (t.axis < 0) {
            EXPECT_EQ(shown, flat);
            for (int v = 0; v < slice.vertexCount; ++v) EXPECT_NEAR(slice.vertex[v].z, 0.5, 1e-3);
            continue;
        }
        EXPECT_LT(shown, flat / 20);
        for (int v = 0; v < slice.vertexCount; ++v) {
            const double at[3] = {slice.vertex[v].x, slice.vertex[v].y, slice.vertex[v].z};
            EXPECT_NEAR(at[t.axis], 0.5, 1e-3);
        }
    }
}

// The clipping window from its button: plane 1 made with A = -1 and the distance slider at 100
// keeps -x + 1 >= 0, so only the slice's first Angstrom along x stays; the atoms are not cut.
TEST_F(BlobSlice, ClippingDialogCutsTheSlice)
{
    Tick(window, ID_SURF_SHOW_SLICE, true);
    const std::vector<unsigned char> whole = Draw();
    StderrCapture capture(home_.file("stderr-clip.txt"));
    wxCommandEvent open(wxEVT_BUTTON, ID_SURF_CLIPPING);
    open.SetEventObject(dial->Control(ID_SURF_CLIPPING));
    window->GetEventHandler()->ProcessEvent(open);
    Settle();
    clip_dialog* clip = dial->clipDialog;
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsShown());
    EXPECT_TRUE(capture.ToolkitComplaints().empty());

    clip->coefAText->SetValue("-1");
    clip->coefBText->SetValue("0");
    clip->coefCText->SetValue("0");
    clip->distanceSlider->SetValue(100);
    clip->activeCheck->SetValue(true);
    wxCommandEvent make(wxEVT_BUTTON, ID_CLIP_MAKE);
    make.SetEventObject(clip);
    clip->GetEventHandler()->ProcessEvent(make);
    const std::vector<unsigned char> cut = Draw();

    int edge, y0;
    Pixel(1.0, 0, &edge, &y0);
    const std::vector<bool> before = Changed(whole), after = Changed(cut);
    int left = 0, right = 0, keptLeft = 0;
    for (int y = 0; y < SurfaceWindowH; ++y)
        for (int x = 0; x < SurfaceWindowW - 20; ++x) {  // the colour bar stands at the right edge
            const size_t p = size_t(y) * SurfaceWindowW + x;
            // ... and the axes' key in the upper right corner, whose lines the slice's drawing may leave
            if (!before[p] || (x > SurfaceWindowW - 120 && y > SurfaceWindowH - 120)) continue;
            if (x < edge - 2) {
                ++left;
                keptLeft += after[p];
            } else if (x > edge + 2) {
                right += after[p];
            }
        }
    EXPECT_GT(left, 100);
    EXPECT_EQ(keptLeft, left);
    EXPECT_EQ(right, 0);
    // The atom at (0.95, 0.9) of the cell, right of the plane, is still drawn.
    int ax, ay;
    Pixel(0.95 * kCell, 0.9 * kCell, &ax, &ay);
    EXPECT_TRUE(Reddish(&cut[3 * (size_t(ay) * SurfaceWindowW + ax)]));

    // "Active" off lets the whole slice show again.
    clip->activeCheck->SetValue(false);
    wxCommandEvent off(wxEVT_CHECKBOX, ID_CLIP_ACTIVE);
    off.SetEventObject(clip->activeCheck);
    clip->GetEventHandler()->ProcessEvent(off);
    EXPECT_EQ(Draw(), whole);
    if (HasFailure()) {
        Save(whole, "SurfaceWindow_clip_off.png");
        Save(cut, "SurfaceWindow_clip_on.png");
    }
}

}  // namespace
