// The zoom dialog's "Save Zoomsettings": the script lines it writes, replayed by a batch run on the
// same file before "save png", give the picture of the view they were saved from.
#include "app/gui/MainWindowFixture.h"

#include "view/ViewMath.h"
#include "view/gui/ViewScaleDialogs.h"

#include <wx/choice.h>
#include <wx/image.h>
#include <wx/spinctrl.h>

namespace {

wxImage LoadPng(const std::string& path)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    return image;
}

// The share of pixels whose colours differ by more than a little in some channel.
double Differing(const wxImage& a, const wxImage& b)
{
    const long n = long(a.GetWidth()) * a.GetHeight();
    long differ = 0;
    const unsigned char *p = a.GetData(), *q = b.GetData();
    for (long i = 0; i < 3 * n; i += 3) {
        bool same = true;
        for (int k = 0; k < 3; ++k) same = same && std::abs(int(p[i + k]) - int(q[i + k])) <= 8;
        differ += !same;
    }
    return double(differ) / double(n);
}

}  // namespace

TEST_F(MainWindowDraw, SavedZoomSettingsReplayedInABatchRunGiveTheSamePicture)
{
    TempDir dir;
    const std::string xyz = dir.file("molecule.xyz");
    WriteFile(xyz, "5\nlopsided\nO 0 0 0\nH 0.757 0.586 0\nH -0.757 0.586 0\nC 0 -0.4 1.5\nCl 1.2 -0.9 2.4\n");
    // A batch run's picture of the file as it opens: its size is the batch view's.
    WriteFile(dir.file("plain.script"), "save png\nquit\n");
    ASSERT_EQ(RunProgram({KorvixProgram(), "-s", dir.file("plain.script"), xyz}), 0);
    const wxImage opened = LoadPng(xyz + ".png");
    ASSERT_TRUE(opened.IsOk());
    const int w = opened.GetWidth() / 4, h = opened.GetHeight() / 4;
    const kxPicturePlan plan = PlanPicture(w, h);
    ASSERT_EQ(plan.fileWidth, opened.GetWidth());
    ASSERT_EQ(plan.fileHeight, opened.GetHeight());

    // The same file in a window of that view size, turned and zoomed through the zoom dialog.
    kxGLCanvas* view = ShowViews(w, h);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(kxCharFileOpen(frame, wxString::FromUTF8(xyz), 0));
    Fire(ID_VIEW_CONTROL);
    ZoomDialog* z = frame->zoomDialog;
    ASSERT_NE(z, nullptr);
    z->viewChoice->SetSelection(3);  // "1 1 0"
    wxCommandEvent along(wxEVT_CHOICE, ID_VIEW_ALONG);
    along.SetEventObject(z->viewChoice);
    z->GetEventHandler()->ProcessEvent(along);
    z->zoomSpin->SetValue(z->zoomSpin->GetValue() * 3 / 2);
    wxSpinEvent spin(wxEVT_SPINCTRL, ID_ZOOM_SPIN);
    spin.SetEventObject(z->zoomSpin);
    z->GetEventHandler()->ProcessEvent(spin);

    const std::string settings = dir.file("view.script");
    rec.ui.fileAnswers.push_back(settings);
    Press(z, ID_SAVE_ZOOM_SETTINGS);
    const std::string lines = ReadFile(settings);
    EXPECT_EQ(lines.rfind("set quat ", 0), 0u) << lines;
    EXPECT_NE(lines.find("\nset zoom "), std::string::npos) << lines;

    view->MakeCurrent();
    const std::string shown = dir.file("shown.png");
    ASSERT_TRUE(frame->Save_Picture(wxString::FromUTF8(shown), wxBITMAP_TYPE_PNG));

    // The next run: the saved lines, then the picture.
    WriteFile(dir.file("replay.script"), lines + "save png\nquit\n");
    ASSERT_EQ(RunProgram({KorvixProgram(), "-s", dir.file("replay.script"), xyz}), 0);
    const wxImage replayed = LoadPng(xyz + ".png");
    const wxImage seen = LoadPng(shown);
    ASSERT_EQ(replayed.GetSize(), seen.GetSize());
    EXPECT_GT(Differing(seen, opened), 0.01) << "the dialog changed the view";
    EXPECT_LE(Differing(seen, replayed), 0.005);
    if (HasFailure()) replayed.SaveFile("zoom-settings-replayed.png", wxBITMAP_TYPE_PNG);
}
