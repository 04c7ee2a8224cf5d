// Pictures of a property page saved through the window's export choice hold what the screen shows:
// the EPS as ghostscript draws it and the FIG as fig2dev draws it, against the screen's picture.
#include "app/gui/MainWindowFixture.h"

#include "plot/gui/PlotPicture.h"
#include "plot/gui/PropDial.h"
#include "plot/gui/Property.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/listbox.h>

#include <algorithm>
#include <string>
#include <vector>

namespace propertypictures {

// Where a picture has pixels of a pure red: how many, their box, and the columns of the box that
// hold one.
struct RedInk {
    int count = 0;
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    std::vector<bool> columns;
};

RedInk RedOf(const wxImage& img)
{
    RedInk ink;
    ink.x0 = img.GetWidth();
    ink.y0 = img.GetHeight();
    auto red = [&](int x, int y) { return img.GetRed(x, y) > 180 && img.GetGreen(x, y) < 100 && img.GetBlue(x, y) < 100; };
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (red(x, y)) {
                ++ink.count;
                ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
            }
    for (int x = ink.x0; x <= ink.x1; ++x) {
        bool any = false;
        for (int y = ink.y0; y <= ink.y1 && !any; ++y) any = red(x, y);
        ink.columns.push_back(any);
    }
    return ink;
}

// An EPS drawn by ghostscript, cropped to its box, at 72 dots per inch (a point of the file is a
// pixel, as on the screen): drawn four times finer, a pixel takes the colour of the first of its
// sixteen dots that is red, else of its first dot, so that lines thinner than a pixel (fig2dev draws
// the thinnest line half a point wide) keep the pixels they pass through.
wxImage Drawn(const std::string& eps)
{
    const std::string png = eps + ".png";
    wxImage fine;
    if (RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=png16m", "-r288",
                    "-sOutputFile=" + png, eps}) != 0)
        return fine;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    if (!fine.LoadFile(png, wxBITMAP_TYPE_PNG)) return fine;
    wxImage img(fine.GetWidth() / 4, fine.GetHeight() / 4);
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) {
            int fx = 4 * x, fy = 4 * y;
            for (int k = 0; k < 16; ++k) {
                const int px = 4 * x + k % 4, py = 4 * y + k / 4;
                if (fine.GetRed(px, py) > 180 && fine.GetGreen(px, py) < 100 && fine.GetBlue(px, py) < 100) {
                    fx = px, fy = py;
                    break;
                }
            }
            img.SetRGB(x, y, fine.GetRed(fx, fy), fine.GetGreen(fx, fy), fine.GetBlue(fx, fy));
        }
    return img;
}

void Choose(Property& window, int entry)
{
    window.exportChoice->SetSelection(entry);
    wxCommandEvent choose(wxEVT_CHOICE, window.exportChoice->GetId());
    choose.SetInt(entry);
    choose.SetEventObject(window.exportChoice);
    window.exportChoice->GetEventHandler()->ProcessEvent(choose);
}

// The saved picture against the screen's: red in the same amount, over a box of the same size,
// in the same columns.
void ExpectSameRed(const RedInk& saved, const RedInk& screen, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_GT(screen.count, 1000);
    EXPECT_GT(saved.count, screen.count * 85 / 100);
    EXPECT_LT(saved.count, screen.count * 120 / 100);
    EXPECT_NEAR(saved.x1 - saved.x0, screen.x1 - screen.x0, 3);
    EXPECT_NEAR(saved.y1 - saved.y0, screen.y1 - screen.y0, 3);
    size_t same = 0;
    for (size_t i = 0; i < screen.columns.size(); ++i)
        same += i < saved.columns.size() && saved.columns[i] == screen.columns[i];
    EXPECT_GE(same * 100, screen.columns.size() * 95) << same << " of " << screen.columns.size() << " columns";
}

}  // namespace propertypictures

using namespace propertypictures;

// The fat bands of LOBSTER's FATBAND_si1_3p (pymatgen's test files): the weighted segments are
// chains of circles in the slot's colour, which the EPS and FIG exports must draw as the screen
// does.
TEST_F(MainWindow, FatBandPicturesInEpsAndFigHoldTheFatSegmentsOfTheScreen)
{
    KeepWorkingFolder keep;
    TempDir dir;
    const std::string path = dir.file("FATBAND_si1_3p.lobster");
    WriteFile(path, ReadFile(TestData("plot/bands/FATBAND_si1_3p.lobster")));
    ASSERT_TRUE(kxCharFileOpen(frame, path, 0));
    auto* window = dynamic_cast<Property*>(frame->Get_Actmol()->propWindow.get());
    ASSERT_NE(window, nullptr);
    PropDial& dial = *window->dials[0];
    // Every segment in the slot's red.
    dial.curveColourChecks[0]->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, dial.curveColourChecks[0]->GetId());
    tick.SetInt(1);
    tick.SetEventObject(dial.curveColourChecks[0]);
    dial.curveColourChecks[0]->GetEventHandler()->ProcessEvent(tick);
    dial.classLists[0]->DeselectAll();
    wxCommandEvent show(wxEVT_BUTTON, ID_PROP_CURVE_FIRST);
    show.SetEventObject(dial.curveShowButtons[0]);
    dial.curveShowButtons[0]->GetEventHandler()->ProcessEvent(show);
    auto* panel = dynamic_cast<plotwin*>(dial.Page()->plot);
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->curves.empty());
    const wxImage screen = PlotPicture(*panel);
    const RedInk onScreen = RedOf(screen);

    const std::string eps = dir.file("fat.eps"), fig = dir.file("fat.fig"), figEps = dir.file("fat-fig.eps");
    rec.ui.fileAnswers.push_back(eps);
    Choose(*window, 1);
    rec.ui.fileAnswers.push_back(fig);
    Choose(*window, 2);
    ASSERT_TRUE(wxFileExists(eps) && wxFileExists(fig));
    wxSetWorkingDirectory(keep.old());  // pictures of a failure go beside the test's log
    // fig2dev draws a metric FIG at 1143 of its units to the inch (450 to the centimetre), 1200/1143
    // times larger than the points of the other pictures: it is drawn back to their size.
    ASSERT_EQ(RunProgram({"fig2dev", "-L", "eps", "-m", "0.9525", fig, figEps}), 0);

    const wxImage inEps = Drawn(eps), inFig = Drawn(figEps);
    ASSERT_TRUE(inEps.IsOk() && inFig.IsOk());
    ExpectSameRed(RedOf(inEps), onScreen, "EPS");
    ExpectSameRed(RedOf(inFig), onScreen, "FIG");
    SavePictureOnFailure(screen, "fatband-screen");
    SavePictureOnFailure(inEps, "fatband-eps");
    SavePictureOnFailure(inFig, "fatband-fig");
}

// A run without a person on a band path of one k-point (tests/data/vasp/hybrid-one-point): the
// saved BANDS panel has no band, and standard error says why, once, as the window's message line
// does.
TEST(PropertyBatch, ABandPathOfOneKPointIsToldOnStandardError)
{
    TempDir dir;
    ASSERT_TRUE(wxMkdir(dir.file("home")));
    const std::string run = dir.file("vasprun.xml");
    WriteFile(run, ReadFile(TestData("vasp/hybrid-one-point/vasprun.xml")));
    WriteFile(dir.file("KPOINTS"), ReadFile(TestData("vasp/hybrid-one-point/KPOINTS")));
    WriteFile(dir.file("bands.script"), "prop save eps " + dir.file("bands.eps") + "\nquit\n");
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    setenv("HOME", dir.file("home").c_str(), 1);
    const int status =
        RunProgram({KorvixProgram(), "-s", dir.file("bands.script"), run}, dir.file("out.txt"), dir.file("err.txt"));
    setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(wxFileExists(dir.file("bands.eps")));
    const std::string err = ReadFile(dir.file("err.txt"));
    const std::string said = "The band path is a single k-point: there is no band to draw along it.";
    const size_t at = err.find(said);
    EXPECT_NE(at, std::string::npos) << err;
    if (at != std::string::npos) EXPECT_EQ(err.find(said, at + 1), std::string::npos) << "told once: " << err;
}
