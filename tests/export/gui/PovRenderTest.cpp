// Every form of the POV-Ray scene renders: POV-Ray reads the text without error and draws
// something besides the background into an 80 x 60 picture.
#include <gtest/gtest.h>

#include "../PovScenes.h"

#include <wx/image.h>

#include <functional>
#include <string>

namespace {

// Renders a table of scene variants with the external povray program and checks each picture. A
// row's function prepares a fresh PovWorld, Scene turns that world and the row's flags into text,
// povray renders the text to a PNG in the world's folder, and wxImage loads it back for a pixel
// check. Flags a row leaves out are false.
struct Form {
    const char* name;
    std::function<void(PovWorld&)> set;
    bool complex = false;
    bool noCentral = false;
    bool prefFiles = false;
};

// Nine numbers give three x, y, z points: the first sheet lies at z = 0.5, the second at z = -0.5.
const std::vector<double> kSheet1 = {-1.5, -1.5, 0.5, 1.5, -1.5, 0.5, 0, 1.5, 0.5};
const std::vector<double> kSheet2 = {-1.5, 1.5, -0.5, 1.5, 1.5, -0.5, 0, -1.5, -0.5};

}  // namespace

TEST(PovRender, EveryFormRenders)
{
    const Form forms[] = {
        {"plain", [](PovWorld&) {}},
        {"complex", [](PovWorld&) {}, true},
        {"no central definitions", [](PovWorld&) {}, false, true},
        {"coloured bonds", [](PovWorld& w) { w.r->coloredBonds = true; }},
        {"dashed bonds", [](PovWorld& w) { w.Dashed(); }},
        {"cell", [](PovWorld& w) { w.Cell(); }},
        {"isosurface page", [](PovWorld& w) { w.IsoPage({kSheet1, kSheet2}, true); }},
        {"triangles and planes", [](PovWorld& w) { w.Faces(); }},
        {"vibration arrows", [](PovWorld& w) { w.Arrows(); }},
        {"preference head and tail", [](PovWorld& w) { w.PrefHeadAndTail(true); }, false, false, true},
    };
    // LoadFile cannot decode a PNG before its handler is registered. The handler list is global to
    // the process, so one is added only when none is there yet.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        PovWorld w;
        form.set(w);
        const std::string text = w.Scene(form.complex, form.noCentral, form.prefFiles ? std::optional<bool>(true)
                                                                                       : std::optional<bool>());
        const std::string scene = w.dir.file("scene.pov");
        const std::string picture = w.dir.file("scene.png");
        WriteFile(scene, text);
        const int status = RunProgram({"povray", "-D", "+W80", "+H60", "+WT1", "+I" + scene, "+O" + picture},
                                      w.dir.file("out.txt"), w.dir.file("err.txt"));
        // ASSERT leaves the whole test, so the forms after a failing one are not rendered.
        ASSERT_EQ(status, 0) << ReadFile(w.dir.file("err.txt"));
        wxImage image;
        ASSERT_TRUE(image.LoadFile(picture, wxBITMAP_TYPE_PNG));
        EXPECT_EQ(image.GetWidth(), 80);
        EXPECT_EQ(image.GetHeight(), 60);
        // The corner is background: the structure stands in the middle, small before the built-in
        // camera.
        const unsigned char* px = image.GetData();
        int differing = 0;
        // Three bytes a pixel, row by row: k = 81 is column 1 of row 1, at bytes 243 to 245.
        for (int k = 0; k < 80 * 60; ++k)
            if (px[3 * k] != px[0] || px[3 * k + 1] != px[1] || px[3 * k + 2] != px[2]) ++differing;
        EXPECT_GT(differing, 0);
    }
}
