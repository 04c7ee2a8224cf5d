// The main window with its real views draws a document opened from a file, over the whole of a
// window larger than 800 x 600.
#include "app/gui/MainWindowFixture.h"

#include "app/CommandLine.h"
#include "build/ReRangeCore.h"
#include "build/gui/ReRangeMod.h"

#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "model/mol.h"
#include "view/ViewMath.h"
#include "view/gui/AtomDialogs.h"
#include "view/gui/kxGLCanvas.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

TEST_F(MainWindowDraw, OpenedDocumentFillsAWindowLargerThan800x600)
{
    constexpr int W = 1400, H = 900;
    kxGLCanvas* view = ShowViews(W, H);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->viewWidth, W);
    EXPECT_EQ(frame->viewHeight, H);

    // Carbon at the lower left, oxygen at the upper right: spread so that the oxygen lands beyond
    // column 800 and row 600 of the view.
    const std::string path = home_.file("corners.xyz");
    WriteFile(path, "2\ncorners\nC -10 -6 0\nO 10 6 0\n");
    kxCharFileOpen(frame, wxString::FromUTF8(path), 0);
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(rec.ui.Messages().empty());

    view->MakeCurrent();
    frame->DrawFrame();  // draws and shows the frame; the back buffer keeps it on software GL
    glFinish();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], W + 1);
    EXPECT_EQ(viewport[3], H + 1);

    const std::vector<unsigned char> pixels = ReadFrame(W, H);
    auto at = [&](int x, int y) { return &pixels[3 * (size_t(y) * W + x)]; };

    const mol* rec = doc->CurMol();
    struct Row {
        double x, y;
        int element;
    } rows[] = {{10, 6, 8}, {-10, -6, 6}};
    bool ok = true;
    for (const Row& r : rows) {
        int px, py;
        Project(doc, r.x, r.y, 0, W, H, &px, &py);
        ASSERT_TRUE(px >= 0 && py >= 0 && px < W && py < H) << px << "," << py;
        if (r.element == 8) {
            EXPECT_GT(px, 900);
            EXPECT_GT(py, 620);
        }
        // The middle of a lit sphere: its element colour within the light's tolerance.
        const unsigned char* p = at(px, py);
        for (int c = 0; c < 3; ++c) {
            const double expected = 255.0 * rec->atomColor[r.element][c];
            EXPECT_NEAR(p[c], expected, 40.0) << "element " << r.element << " channel " << c << " at " << px << ","
                                              << py;
            ok = ok && std::fabs(p[c] - expected) <= 40.0;
        }
    }
    if (!ok) {
        wxImage image(W, H);
        std::copy(pixels.begin(), pixels.end(), image.GetData());
        image.Mirror(false).SaveFile("MainWindowDraw_Corners.png", wxBITMAP_TYPE_PNG);
    }
}

TEST_F(MainWindowDraw, DefaultOrientation)
{
    KorvixMolecule doc(frame);
    mol* rec = new mol;
    doc.Init_Molec(rec);
    doc.mols.Append(rec);
    const float s = std::sqrt(0.5f);
    struct Row {
        int view;
        bool stored;
        float q[4];
    } rows[] = {
        {2, false, {0, 0, 0, 1}},            // no rotation
        {0, false, {0, 0.7063f, 0, 0.7079f}},  // a drag to the left edge: a quarter turn about y
        {1, false, {0.7063f, 0, 0, 0.7079f}},  // a drag to the top edge: a quarter turn about x
        {0, true, {s, 0, 0, s}},             // a stored orientation wins
    };
    for (const Row& r : rows) {
        doc.defaultView = r.view;
        rec->hasDefQuat = r.stored;
        for (int i = 0; i < 4; ++i) rec->defQuat[i] = i == 0 || i == 3 ? s : 0.0f;
        frame->DefaultRot(&doc);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(rec->rotQuat[i], r.q[i], 1e-3) << "view " << r.view << " stored " << r.stored << " " << i;
    }
}

// A window drawn anew (when it maps, is refreshed or uncovered) draws its view's picture again
// every time: each paint answers an expose, and the server sends one because what the window showed
// is gone. A paint left out because the picture seemed to be on the screen already left a person's
// view blank under a window manager.
TEST_F(MainWindowDraw, AWindowDrawnAnewDrawsItsPictureAgain)
{
    kxGLCanvas* view = ShowViews(640, 480);
    ASSERT_NE(view, nullptr);
    const std::string path = home_.file("water.xyz");
    WriteFile(path, "3\nwater\nO 0 0 0\nH 0.757 0.586 0\nH -0.757 0.586 0\n");
    ASSERT_TRUE(kxCharFileOpen(frame, wxString::FromUTF8(path), 0));
    // Lets every paint that is due arrive: until the count has stood still for a while.
    auto settle = [&] {
        unsigned seen = view->PaintedPictures();
        for (int quiet = 0, i = 0; quiet < 15 && i < 500; ++i) {
            wxYield();
            wxMilliSleep(10);
            const unsigned now = view->PaintedPictures();
            quiet = now == seen ? quiet + 1 : 0;
            seen = now;
        }
        return seen;
    };
    unsigned drawn = settle();
    ASSERT_TRUE(view->IsShownOnScreen());
    for (int attempt = 0; attempt < 3; ++attempt) {
        const unsigned before = drawn;
        frame->Refresh();
        drawn = settle();
        EXPECT_GT(drawn, before) << "a refresh of the window drew no picture, try " << attempt;
    }

    // A refresh of the view itself draws it too.
    view->Refresh();
    const unsigned refreshed = settle();
    EXPECT_GT(refreshed, drawn);

    frame->SetClientSize(700, 500);
    EXPECT_GT(settle(), refreshed);
}

// The first picture of a structure opened from a file shows every shown atom whole: the frame's
// border carries nothing but the background, for small cells (where the preferred zoom would run
// over the edges) and for large cells and molecules alike.
TEST_F(MainWindowDraw, FirstPictureShowsEveryAtomWhole)
{
    constexpr int W = 800, H = 600;
    kxGLCanvas* view = ShowViews(W, H);
    ASSERT_NE(view, nullptr);
    auto poscar = [](int n) {
        // Diamond silicon, n x n x n cubic cells of 5.431 A.
        const double base[8][3] = {{0, 0, 0},          {0, 0.5, 0.5},       {0.5, 0, 0.5},       {0.5, 0.5, 0},
                                   {0.25, 0.25, 0.25}, {0.25, 0.75, 0.75}, {0.75, 0.25, 0.75}, {0.75, 0.75, 0.25}};
        std::string text = "Si\n5.431\n" + std::to_string(n) + " 0 0\n0 " + std::to_string(n) + " 0\n0 0 " +
                           std::to_string(n) + "\nSi\n" + std::to_string(8 * n * n * n) + "\nDirect\n";
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k)
                    for (const auto& b : base)
                        text += std::to_string((i + b[0]) / n) + " " + std::to_string((j + b[1]) / n) + " " +
                                std::to_string((k + b[2]) / n) + "\n";
        return text;
    };
    std::string chain = "40\nchain\n";
    for (int i = 0; i < 40; ++i) chain += "C " + std::to_string(1.27 * i) + " " + std::to_string(i % 2 ? 0.8 : 0.0) + " 0\n";
    const struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"POSCAR", poscar(1)},
        {"si.cif", "data_Si\n_cell_length_a 5.431\n_cell_length_b 5.431\n_cell_length_c 5.431\n"
                   "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                   "_symmetry_space_group_name_H-M 'F d -3 m'\n_symmetry_Int_Tables_number 227\n"
                   "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                   "_atom_site_fract_z\nSi1 Si 0 0 0\n"},
        {"h2o2.xyz", "4\nH2O2\nO 0 0.7375 -0.0528\nO 0 -0.7375 -0.0528\nH 0.8190 0.8170 0.4220\nH -0.8190 -0.8170 0.4220\n"},
        {"big/POSCAR", poscar(4)},
        {"chain.xyz", chain},
    };
    std::vector<std::string> files;
    for (const Case& c : cases) {
        const std::string path = home_.file(c.name);
        wxFileName::Mkdir(wxFileName(wxString::FromUTF8(path)).GetPath(), 0755, wxPATH_MKDIR_FULL);
        WriteFile(path, c.text);
        files.push_back(path);
    }
    files.push_back(TestData("vasp/vasprun-vasp6-single.xml"));
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(kxCharFileOpen(frame, wxString::FromUTF8(path), 0));
        KorvixMolecule* doc = frame->Get_Actmol();
        ASSERT_NE(doc, nullptr);
        ASSERT_GT(doc->CurMol()->atoms->GetCount(), 1u);
        // The overlays stand at fixed places of the view; only the atoms count here.
        doc->CurMol()->showAtomKey = doc->CurMol()->showCoordSys = false;
        view->MakeCurrent();
        frame->DrawFrame();
        const std::vector<unsigned char> pixels = ReadFrame(W, H);
        auto at = [&](int x, int y) { return &pixels[3 * (size_t(y) * W + x)]; };
        // The background, at the middle of the left edge.
        const unsigned char* back = at(0, H / 2);
        size_t border = 0, inside = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const unsigned char* p = at(x, y);
                const bool ink = std::abs(p[0] - back[0]) + std::abs(p[1] - back[1]) + std::abs(p[2] - back[2]) > 30;
                const bool edge = x < 4 || y < 4 || x >= W - 4 || y >= H - 4;
                (edge ? border : inside) += ink;
            }
        EXPECT_EQ(border, 0u);
        EXPECT_GT(inside, size_t(W * H / 200));  // and the picture is there, not a dot
        if (border != 0) {
            wxImage image(W, H);
            std::copy(pixels.begin(), pixels.end(), image.GetData());
            image.Mirror(false).SaveFile(wxFileName(wxString::FromUTF8(path)).GetName() + "-first.png", wxBITMAP_TYPE_PNG);
        }
    }
}

// Right-click > Anaglyph > 3D turns the stereo picture on: the channels that neither pass of the
// chosen colour pair writes keep the background everywhere, while the atoms light up the others;
// the colour entries change the pair, and 3D again turns it off.
TEST_F(MainWindowDraw, AnaglyphFromThePopupChangesThePicture)
{
    constexpr int W = 500, H = 400;
    kxGLCanvas* view = ShowViews(W, H);
    ASSERT_NE(view, nullptr);
    const std::string path = home_.file("pair.xyz");
    WriteFile(path, "2\npair\nC -1.5 0 0\nC 1.5 0 0\n");
    ASSERT_TRUE(kxCharFileOpen(frame, wxString::FromUTF8(path), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    doc->CurMol()->showAtomKey = doc->CurMol()->showCoordSys = false;
    // The entry as the popup delivers it: to the view, after the menu was prepared.
    auto choose = [&](int id) {
        wxMenu* menu = view->PrepareMenu();
        ASSERT_NE(menu, nullptr);
        wxMenuItem* item = menu->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(item->IsEnabled()) << id;
        if (item->IsCheckable()) item->Check(!item->IsChecked());  // the toolkit's own toggle
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(event);
    };
    // Whether every pixel keeps the background in a channel, and how many pixels differ from it.
    auto picture = [&](int channel, size_t* inked) {
        view->MakeCurrent();
        frame->DrawFrame();
        const std::vector<unsigned char> pixels = ReadFrame(W, H);
        const unsigned char* back = &pixels[3 * size_t(H / 2) * W];  // middle of the left edge
        bool constant = true;
        *inked = 0;
        for (size_t i = 0; i < pixels.size(); i += 3) {
            if (pixels[i + size_t(channel)] != back[channel]) constant = false;
            if (std::abs(pixels[i] - back[0]) + std::abs(pixels[i + 1] - back[1]) + std::abs(pixels[i + 2] - back[2]) > 30)
                ++*inked;
        }
        return constant;
    };
    size_t inked = 0;
    EXPECT_FALSE(picture(2, &inked));  // the plain picture draws the atoms in every channel
    ASSERT_GT(inked, 100u);
    EXPECT_EQ(frame->stereo, 0);

    choose(ID_STEREO_TOGGLE);
    EXPECT_EQ(frame->stereo, 1);
    EXPECT_TRUE(picture(2, &inked)) << "red-green leaves blue alone";
    EXPECT_GT(inked, 100u);
    EXPECT_TRUE(view->PrepareMenu()->FindItem(ID_STEREO_TOGGLE)->IsChecked());

    choose(ID_STEREO_RED_BLUE);
    EXPECT_EQ(frame->stereoMode, 2);
    EXPECT_TRUE(picture(1, &inked)) << "red-blue leaves green alone";
    EXPECT_GT(inked, 100u);
    wxMenu* menu = view->PrepareMenu();
    EXPECT_TRUE(menu->FindItem(ID_STEREO_RED_BLUE)->IsChecked());
    EXPECT_FALSE(menu->FindItem(ID_STEREO_RED_GREEN)->IsChecked());

    choose(ID_STEREO_TOGGLE);
    EXPECT_EQ(frame->stereo, 0);
    EXPECT_FALSE(picture(1, &inked));
    EXPECT_FALSE(view->PrepareMenu()->FindItem(ID_STEREO_TOGGLE)->IsChecked());
}

// Modules > ReRange Module > Strip Cell hides the copies on the cell's upper faces, and the
// picture loses them at once, without a drag or another redraw.
TEST_F(MainWindowDraw, StripCellRedrawsAtOnce)
{
    constexpr int W = 500, H = 400;
    kxGLCanvas* view = ShowViews(W, H);
    ASSERT_NE(view, nullptr);
    const std::string path = home_.file("nacl.cif");
    WriteFile(path, ReadFile(TestData("cif/nacl-symbol.cif")));
    ASSERT_TRUE(kxCharFileOpen(frame, wxString::FromUTF8(path), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    doc->CurMol()->showAtomKey = doc->CurMol()->showCoordSys = false;
    auto inked = [&] {
        const std::vector<unsigned char> pixels = ReadFrame(W, H);
        const unsigned char* back = &pixels[3 * size_t(H / 2) * W];
        size_t n = 0;
        for (size_t i = 0; i < pixels.size(); i += 3)
            n += std::abs(pixels[i] - back[0]) + std::abs(pixels[i + 1] - back[1]) + std::abs(pixels[i + 2] - back[2]) > 30;
        return n;
    };
    view->MakeCurrent();
    frame->DrawFrame();
    const size_t before = inked();
    ASSERT_GT(before, 1000u);

    Fire(ID_MODULE_RERANGE);
    ReRangeMod* window = frame->ReRangeWindow(doc);
    ASSERT_NE(window, nullptr);
    Press(window, ID_RERANGE_STRIP_CELL);
    view->MakeCurrent();
    const size_t after = inked();  // what Strip Cell itself drew
    EXPECT_LT(after, before * 9 / 10) << before;
    EXPECT_GT(after, 0u);
}

// The README's first command, `korvix examples/benzene.xyz`, opens the example with the ring in the
// middle of the view; a middle click on the topmost ball of the picture picks the hydrogen drawn
// there, and one in the middle of the ring picks nothing.
TEST_F(MainWindowDraw, BenzeneExampleOpensCentredAndPicksWhereDrawn)
{
    constexpr int W = 800, H = 600;
    kxGLCanvas* view = ShowViews(W, H);
    ASSERT_NE(view, nullptr);
    // The file pass of the start-up, fed the words of the command line.
    const wxString path = wxString::FromUTF8(SourceDir() + "/examples/benzene.xyz");
    ASSERT_EQ(kxRunFilePass(frame, kxParseCommandLine({path}).actions), 0);
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->CurMol()->atoms->GetCount(), 12u);
    view->MakeCurrent();
    frame->DrawFrame();
    const std::vector<unsigned char> pixels = ReadFrame(W, H);
    const unsigned char* back = &pixels[3 * size_t(H / 2) * W];  // middle of the left edge
    // The coordinate axes stand small in the upper right corner; everything else inked is the ring.
    auto inked = [&](int x, int y) {
        if (x > 0.8 * W && y > 0.7 * H) return false;
        const unsigned char* p = &pixels[3 * (size_t(y) * W + x)];
        return std::abs(p[0] - back[0]) + std::abs(p[1] - back[1]) + std::abs(p[2] - back[2]) > 30;
    };
    int x0 = W, x1 = -1, y0 = H, y1 = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (inked(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    ASSERT_GT(x1, x0);
    ASSERT_GT(y1, y0);
    // The ring is symmetric about its centre, so its inked box is centred on the view: the middle of
    // the box's pixel columns (rows) is the middle of the view to within the pixel that either edge
    // of a ball's outline may fall on.
    EXPECT_NEAR((x0 + x1) / 2.0, W / 2.0, 1.5) << x0 << ".." << x1;
    EXPECT_NEAR((y0 + y1) / 2.0, H / 2.0, 1.5) << y0 << ".." << y1;
    if (HasFailure()) {
        wxImage image(W, H);
        std::copy(pixels.begin(), pixels.end(), image.GetData());
        image.Mirror(false).SaveFile("benzene-first-picture.png", wxBITMAP_TYPE_PNG);
    }

    // The topmost ball is the hydrogen on the y axis, the seventh atom of the file: a click a few
    // pixels inside its upper edge, in the middle of its inked columns.
    int top0 = W, top1 = -1;
    for (int x = 0; x < W; ++x)
        if (inked(x, y1)) {
            top0 = std::min(top0, x);
            top1 = std::max(top1, x);
        }
    ASSERT_GE(top1, top0);
    auto click = [&](int x, int y) {
        view->lastPick = nullptr;
        wxMouseEvent e(wxEVT_MIDDLE_DOWN);
        e.m_x = x;
        e.m_y = y;
        e.m_middleDown = true;
        e.SetEventObject(view);
        view->MouseThing(e);
        return view->lastPick;
    };
    kvo_atom* picked = click((top0 + top1) / 2, H - 1 - (y1 - 4));
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked, doc->CurMol()->atoms->Item(6));
    EXPECT_EQ(click(W / 2, H / 2), nullptr);
}

namespace {

// Pixels that differ between two frames of the same size.
size_t DrawTestDiffering(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30;
    return n;
}

}  // namespace

// A molecule of more than 50 atoms (62, the first frames of a pymatgen test trajectory) shows its
// bonds as it opens: the picture with bonds differs from the one without them, along the sticks.
TEST_F(MainWindowDraw, BondsOfA62AtomMoleculeShowAsItOpens)
{
    constexpr int W = 500, H = 400;
    kxGLCanvas* view = ShowViews(W, H);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("bonds/multiple_frame_xyz-2frames.xyz"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_EQ(r->atoms->GetCount(), 62u);
    ASSERT_NE(r->curGStep, nullptr);
    EXPECT_GT(r->curGStep->bonds->GetCount(), 50u);
    view->MakeCurrent();
    frame->DrawFrame();
    const std::vector<unsigned char> withBonds = ReadFrame(W, H);
    r->noBonds = true;
    frame->DrawFrame();
    const std::vector<unsigned char> without = ReadFrame(W, H);
    r->noBonds = false;
    EXPECT_GT(DrawTestDiffering(withBonds, without), 200u);
}

// Molecule > Merge Molecules adds the active document's structure to the first document: the
// view then shows the first document with both structures, not the old picture.
TEST_F(MainWindowDraw, MergeMoleculesShowsTheMergedDocument)
{
    constexpr int W = 500, H = 400;
    kxGLCanvas* view = ShowViews(W, H);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("gaussian/H2O_gau_vib.out"), 0));
    KorvixMolecule* first = frame->Get_Actmol();
    ASSERT_TRUE(kxCharFileOpen(frame, wxString::FromUTF8(SourceDir() + "/examples/benzene.xyz"), 0));
    KorvixMolecule* second = frame->Get_Actmol();
    ASSERT_NE(first, second);
    view->MakeCurrent();
    frame->DrawFrame();
    const std::vector<unsigned char> before = ReadFrame(W, H);

    Fire(ID_MERGE_MOLECULES);
    EXPECT_EQ(frame->Get_Actmol(), first);
    EXPECT_EQ(first->mols.GetCount(), 2u);
    view->MakeCurrent();
    const std::vector<unsigned char> after = ReadFrame(W, H);  // what the merge itself drew
    EXPECT_GT(DrawTestDiffering(before, after), 100u);
}

// Display > Viewing > Open Second Window, then Close Second Window (or Escape in it), then Open
// again, several times: the second view shows and draws the document each time it is opened, by
// itself as it comes on the screen (a window manager puts it there a moment later), and no check
// of the widget library fails on the way (the test main fails the test on one).
TEST_F(MainWindowDraw, SecondWindowOpensAgainAfterItWasClosed)
{
    // The main view at whatever size a window manager leaves it (it frames the window within the
    // size asked for): the second window is what is looked at here.
    frame->CreateViews(true);
    frame->SetClientSize(640, 480);
    kxGLCanvas* main = frame->View();
    ASSERT_NE(main, nullptr);
    for (int i = 0; i < 300 && !main->IsShownOnScreen(); ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    wxSizeEvent mainSize(main->GetSize());
    main->OnSize(mainSize);
    ASSERT_TRUE(kxCharFileOpen(frame, SourceDir() + "/examples/benzene.xyz", 0));
    kxGLCanvas* second = static_cast<kxGLCanvas*>(frame->secondCanvas);
    ASSERT_NE(second, nullptr);
    auto settle = [] {
        for (int i = 0; i < 5; ++i) {
            wxYield();
            wxMilliSleep(20);
        }
    };
    struct Step {
        const char* how;  // how the window was closed before it is opened again
        bool escape;
    } steps[] = {{"first opening", false}, {"after Close Second Window", false}, {"after Escape", true},
                 {"after Close Second Window again", false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.how);
        menus.Adjust_Menus();
        ASSERT_TRUE(Enabled(ID_SECOND_WINDOW_OPEN));
        const unsigned painted = second->PaintedPictures();
        Fire(ID_SECOND_WINDOW_OPEN);
        for (int i = 0; i < 200 && !second->IsShownOnScreen(); ++i) settle();
        for (int i = 0; i < 100 && second->PaintedPictures() == painted; ++i) settle();
        EXPECT_GT(second->PaintedPictures(), painted) << "the second view drew nothing by itself";
        ASSERT_TRUE(frame->secondFrame->IsShown());
        ASSERT_EQ(frame->canvas, second);
        const wxSize size = second->GetClientSize();
        ASSERT_GT(size.x, 100);
        ASSERT_GT(size.y, 100);
        ASSERT_TRUE(second->MakeCurrent());
        frame->DrawFrame();
        const int w = std::min(size.x, 400), h = std::min(size.y, 300);
        const std::vector<unsigned char> pixels = ReadFrame(w, h);
        // The background is grey (0.4 of full scale); the molecule's atoms are not.
        size_t drawn = 0;
        for (size_t k = 0; k + 2 < pixels.size(); k += 3)
            drawn += std::abs(int(pixels[k]) - 102) > 8 || std::abs(int(pixels[k + 1]) - 102) > 8;
        EXPECT_GT(drawn, 200u) << "the second view shows no molecule";
        // Closed again, as the next step says.
        const bool last = &s == &steps[std::size(steps) - 1];
        if (last) break;
        if ((&s + 1)->escape) {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            key.SetEventObject(second);
            second->GetEventHandler()->ProcessEvent(key);
        } else {
            menus.Adjust_Menus();
            ASSERT_TRUE(Enabled(ID_SECOND_WINDOW_CLOSE));
            Fire(ID_SECOND_WINDOW_CLOSE);
        }
        settle();
        EXPECT_FALSE(frame->secondFrame->IsShown());
    }
}

// A crystal and a molecule open, the molecule shown; Display > Viewing > Open Second Window,
// Molecule > the crystal, File > Close (in the second window), then Escape in the second window:
// the main view still shows the molecule and draws it, and the menus act on it (Close, Save,
// Print, the Export menu and Open Second Window enabled).
TEST_F(MainWindowDraw, ClosingADocumentInTheSecondWindowLeavesTheMainViewItsDocument)
{
    kxGLCanvas* main = ShowViews(500, 400);
    ASSERT_NE(main, nullptr);
    auto settle = [] {
        for (int i = 0; i < 5; ++i) {
            wxYield();
            wxMilliSleep(20);
        }
    };
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("cif/AlB2.cif"), 0));
    KorvixMolecule* crystal = frame->Get_Actmol();
    ASSERT_TRUE(kxCharFileOpen(frame, SourceDir() + "/examples/benzene.xyz", 0));
    KorvixMolecule* benzene = frame->Get_Actmol();
    ASSERT_NE(crystal, benzene);
    kxGLCanvas* second = static_cast<kxGLCanvas*>(frame->secondCanvas);
    auto choose = [&](int id) {
        menus.Adjust_Menus();
        ASSERT_TRUE(Enabled(id)) << id;
        Fire(id);
        settle();
    };
    choose(ID_SECOND_WINDOW_OPEN);
    ASSERT_TRUE(frame->secondFrame->IsShown());
    choose(kxMoleculeMenuId(crystal->CurMol()->menuNumber));
    ASSERT_EQ(second->actMol, crystal);
    choose(ID_FILE_CLOSE);
    ASSERT_EQ(frame->docList->CountItems(), 1);
    EXPECT_EQ(main->actMol, benzene);
    EXPECT_EQ(main->actMolIndex, 0);
    // The second window stays open on the document left (its entry reads so), and goes by Escape.
    ASSERT_TRUE(frame->secondFrame->IsShown());
    EXPECT_EQ(second->actMol, benzene);
    menus.Adjust_Menus();
    EXPECT_FALSE(Enabled(ID_SECOND_WINDOW_OPEN));
    EXPECT_TRUE(Enabled(ID_SECOND_WINDOW_CLOSE));
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(second);
    second->GetEventHandler()->ProcessEvent(key);
    settle();
    ASSERT_FALSE(frame->secondFrame->IsShown());

    // The menus and commands act on the main view's document.
    EXPECT_EQ(frame->canvas, frame->mainCanvas);
    EXPECT_EQ(frame->Get_Actmol(), benzene);
    menus.Adjust_Menus();
    for (int id : std::initializer_list<int>{ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_PRINT, ID_EXPORT_SUBMENU, ID_SECOND_WINDOW_OPEN})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(frame->GetTitle().Contains("benzene.xyz")) << frame->GetTitle();
    // The main view draws benzene: the background is grey (0.4 of full scale), the atoms are not.
    ASSERT_TRUE(main->MakeCurrent());
    frame->DrawFrame();
    const std::vector<unsigned char> pixels = ReadFrame(400, 300);
    size_t drawn = 0;
    for (size_t k = 0; k + 2 < pixels.size(); k += 3)
        drawn += std::abs(int(pixels[k]) - 102) > 8 || std::abs(int(pixels[k + 1]) - 102) > 8;
    EXPECT_GT(drawn, 200u) << "the main view shows no molecule";
    // File > Close closes the molecule the main view shows.
    Fire(ID_FILE_CLOSE);
    EXPECT_EQ(frame->docList->CountItems(), 0);
}

// The view's "Reread Mol" reads the file again in the document's place: with unsaved changes it
// asks first; Cancel keeps the changed document (and reads nothing), Discard reads the file anew.
TEST_F(MainWindowDraw, RereadAsksBeforeUnsavedChangesAreLost)
{
    kxGLCanvas* view = ShowViews(500, 400);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(kxCharFileOpen(frame, SourceDir() + "/examples/benzene.xyz", 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    // Action > Modify Atom shifts the atoms so that the picked third atom sits at the origin.
    double x3, y3, z3;
    doc->CurMol()->atoms->Item(3)->GetPos(&x3, &y3, &z3, 0);
    Fire(ID_MODIFY_ATOM);
    doc->pickAtom[0] = doc->CurMol()->atoms->Item(3);
    ASSERT_NE(Find<CalcAtom>(), nullptr);
    Press(Find<CalcAtom>(), ID_ATOMDIALOG_SHIFT_ATOMS);
    doc->pickAtom[0] = nullptr;
    const struct {
        kxUi::SaveAnswer answer;
        double shift;  // of the first atom in the document afterwards
    } rows[] = {{kxUi::CANCEL, -x3}, {kxUi::DISCARD, 0.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.answer));
        rec.ui.Clear();
        rec.ui.saveAnswers.push_back(row.answer);
        wxCommandEvent reread(wxEVT_MENU, ID_POPUP_REREAD_MOL);
        view->Popup_Menu(reread);
        const std::vector<wxString> asked = rec.ui.Texts(kxRecorderUi::QUESTION);
        ASSERT_EQ(asked.size(), 1u);
        // The file is read again, not closed.
        EXPECT_NE(asked[0].Find("Save the changes before it is read again?"), wxNOT_FOUND) << asked[0];
        ASSERT_EQ(frame->docList->CountItems(), 1);
        KorvixMolecule* now = frame->Get_Actmol();
        ASSERT_NE(now, nullptr);
        const veca* d = now->CurMol()->atoms->Item(0)->GetDisPos();
        EXPECT_NEAR(d ? d->x : 0.0, row.shift, 1e-9);
    }
}
