// The volumetric-data window reached from the menu: a VASP file opened in the main window, its
// pages read and shown by Modules > Crystal-Module, and "Show Isosurface" putting the surface into
// the drawn frame in the page's colours, where the data lie, and taking it out again.
#include "app/gui/MainWindowFixture.h"

#include "app/EventId.h"
#include "document/FileOpen.h"
#include "model/VolumeData.h"
#include "volume/gui/Surface.h"

#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/notebook.h>

#include <filesystem>

namespace {

constexpr int W = 400, H = 300;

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
        return ReadFrame(W, H);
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
        wxImage image(W, H);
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
    ASSERT_NE(ShowViews(W, H), nullptr);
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
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W - 20; ++x) {  // the key stands at the right edge
                    const size_t i = 3 * (size_t(y) * W + x);
                    if (Reddish(&off[i])) {
                        double* a = atom[x < W / 2 ? 0 : 1];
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
            const size_t mid = 3 * (size_t(want[1] + 0.5) * W + size_t(want[0] + 0.5));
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
    ASSERT_NE(ShowViews(W, H), nullptr);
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
    for (int y = 1; y + 1 < H; ++y)
        for (int x = 1; x + 1 < W; ++x) {
            const size_t i = 3 * (size_t(y) * W + x);
            if (on[i] == off[i] && on[i + 1] == off[i + 1] && on[i + 2] == off[i + 2]) continue;
            ++changed;
            bool same = true;
            for (int dy = -1; dy <= 1 && same; ++dy)
                for (int dx = -1; dx <= 1 && same; ++dx) {
                    const size_t j = 3 * (size_t(y + dy) * W + x + dx);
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
    doc->showSliceScale = false;
    const std::vector<unsigned char> noBar = Draw();
    doc->showSliceScale = true;
    // The bar is lit, so its colours are the table's dimmed: tell blue and red by their lead.
    int lowestRed = H, highestBlue = -1, bar = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t i = 3 * (size_t(y) * W + x);
            if (on[i] == noBar[i] && on[i + 1] == noBar[i + 1] && on[i + 2] == noBar[i + 2]) continue;
            ++bar;
            EXPECT_GT(x, W / 2);  // right of the centre
            const int r = on[i], g = on[i + 1], b = on[i + 2];
            if (b > r + 80 && b > g + 80) highestBlue = std::max(highestBlue, y);
            if (r > b + 80 && r > g + 20) lowestRed = std::min(lowestRed, y);
        }
    EXPECT_GT(bar, 100);
    EXPECT_GE(highestBlue, 0);
    EXPECT_LT(lowestRed, H);
    EXPECT_LT(highestBlue, lowestRed);  // rows count upwards from the bottom of the view

    Tick(window, ID_SURF_SHOW_SLICE, false);
    EXPECT_FALSE(slice.active);
    const GLuint texture = slice.texture;
    frame->View()->MakeCurrent();
    EXPECT_TRUE(glIsTexture(texture));
    if (HasFailure()) {
        Save(off, "SurfaceWindow_slice_off.png");
        Save(on, "SurfaceWindow_slice_on.png");
        Save(noBar, "SurfaceWindow_slice_nobar.png");
    }
    wxCommandEvent close(wxEVT_MENU, ID_FILE_CLOSE);
    frame->MolClose(close);
    // The texture goes with its document.
    frame->View()->MakeCurrent();
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_TRUE(rec.ui.Messages().empty());
}

}  // namespace
