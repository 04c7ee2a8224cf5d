// The view draws documents in a real window with real GL: atoms in their element colours, bonds
// between their atoms, labels where they belong, the cell frame, anaglyph colour masks, pictures of
// the view, and the spin of the document timer. A failed pixel check saves the frame as a PNG in
// the test's working folder.
#include <gtest/gtest.h>

#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"
#include "support/ShownView.h"
#include "document/Korvix_molecule.h"
#include "base/kxUi.h"
#include "support/TestSupport.h"
#include "view/Extents.h"
#include "view/ViewMath.h"
#include "view/gui/kxGLCanvas.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <vector>
#include "base/kxConstants.h"

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace kxglcanvasdraw_test {

constexpr int kKxGLCanvasDrawW = 400, kKxGLCanvasDrawH = 300;

struct Rgb {
    int r, g, b;
};

// A main window with its GL view as start-up makes them, and one document.
class ViewDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        savedHome_ = home ? home : "";
        setenv("HOME", home_.path().c_str(), 1);
        wxInitAllImageHandlers();
        kxInitGlut();  // as start-up does, before any window
        frame = new korvixFrame(nullptr, &menus, "Korvix", wxDefaultPosition, wxSize(kKxGLCanvasDrawW + 50, kKxGLCanvasDrawH + 80));
        menus.frame = frame;
        view = kxShowMainView(menus, frame, wxSize(kKxGLCanvasDrawW, kKxGLCanvasDrawH), true);
        frame->perspective = false;
        frame->docList->Append(std::move(unlisted_));
        view->actMolIndex = 0;
    }
    void TearDown() override
    {
        doc.Stop();
        unlisted_ = frame->docList->RemoveItem(&doc);
        menus.drawEnabled = false;
        wxGLContext* context = frame->glContext;
        frame->Destroy();
        wxYield();
        delete context;
        setenv("HOME", savedHome_.c_str(), 1);
    }

    // A record with one step, no rotation, orthographic, elements 1..3 in pure colours.
    mol* NewRecord()
    {
        mol* m = new mol;
        doc.Init_Molec(m);
        doc.mols.Append(m);
        m->steps->Append(new _gstep);
        m->curGStep = m->steps->Item(0);
        m->curStep = 1;
        m->perspective = false;
        doc.appliedPerspective = true;  // as a new document: the first drawing applies the projection
        m->displayStyle = DISPLAY_BALL_STICK;
        m->showCoordSys = false;
        m->showSymbols = m->showCrystSymbols = m->showNumbers = false;
        for (int i = 0; i < 4; ++i) m->rotQuat[i] = i == 3 ? 1.0f : 0.0f;
        m->quatChanged = true;
        const double colours[4][3] = {{0, 0, 0}, {1, 1, 1}, {0, 0.9, 0}, {0, 0, 1}};
        const char* symbols[4] = {"X", "H", "Gr", "Bl"};
        for (int t = 0; t < 4; ++t) {
            m->atomRadius[t] = 1.0;
            m->modAtomRadius[t] = 0.5;
            m->atomSymbol[t] = symbols[t];
            for (int k = 0; k < 3; ++k) m->atomColor[t][k] = colours[t][k];
        }
        m->bondColor[0] = 1.0;
        m->bondColor[1] = 1.0;
        m->bondColor[2] = 0.0;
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
    kvo_bond* AddBond(mol* m, kvo_atom* a, kvo_atom* b, bondL* list = nullptr)
    {
        kvo_bond* bond = new kvo_bond;
        bond->SetAtomi(a);
        bond->SetAtomj(b);
        bond->SetType(BOND_SINGLE);
        (list ? list : m->curGStep->bonds.get())->Append(bond);
        return bond;
    }

    // Draws the document as DrawFrame does, without showing the frame, and reads it back.
    void Draw()
    {
        kxCalculateExtents(&doc);
        view->MakeCurrent();
        doc.DrawMolecule(-1);
        ReadFrame();
    }
    void ReadFrame()
    {
        glFinish();
        pixels.assign(size_t(3) * kKxGLCanvasDrawW * kKxGLCanvasDrawH, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kKxGLCanvasDrawW, kKxGLCanvasDrawH, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    }
    Rgb At(int x, int y) const
    {
        const unsigned char* p = &pixels[3 * (size_t(y) * kKxGLCanvasDrawW + x)];
        return {p[0], p[1], p[2]};
    }
    // Pixel (from the lower left) of a model point drawn with no rotation, no pan and zoom 1.
    void Project(mol* m, double x, double y, int* px, int* py) const
    {
        const double s = SceneScale(doc.viewSize, m->zoom);
        double c[3];
        CentringVector(doc.extent, doc.extentSize, c);
        const kxViewport v = ViewportFor(kKxGLCanvasDrawW, kKxGLCanvasDrawH);
        const kxProjection p = ViewProjection(false, v.aspect, 25);
        const double X = s * (x + c[0]), Y = s * (y + c[1]);
        *px = int((X - p.left) / (p.right - p.left) * v.width);
        *py = int((Y - p.bottom) / (p.top - p.bottom) * v.height);
    }
    // Saves the frame for a failed check.
    void Keep(const std::string& name)
    {
        wxImage image(kKxGLCanvasDrawW, kKxGLCanvasDrawH);
        std::copy(pixels.begin(), pixels.end(), image.GetData());
        image.Mirror(false).SaveFile(wxString::FromUTF8(name + ".png"), wxBITMAP_TYPE_PNG);
    }
    // True when some pixel within d of (x, y) satisfies the test.
    template <class F>
    bool Near(int x, int y, int d, F test) const
    {
        for (int j = y - d; j <= y + d; ++j)
            for (int i = x - d; i <= x + d; ++i)
                if (i >= 0 && j >= 0 && i < kKxGLCanvasDrawW && j < kKxGLCanvasDrawH && test(At(i, j))) return true;
        return false;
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
    std::vector<unsigned char> pixels;
};

bool White(Rgb c) { return c.r > 150 && c.g > 150 && c.b > 150 && std::abs(c.r - c.b) < 40; }
bool Green(Rgb c) { return c.g > 100 && c.r < 60 && c.b < 60; }
bool Blue(Rgb c) { return c.b > 100 && c.r < 60 && c.g < 60; }
bool Yellow(Rgb c) { return c.r > 60 && c.g > 60 && c.b < 40 && std::abs(c.r - c.g) < 30; }
bool Background(Rgb c) { return c.r == 102 && c.g == 102 && c.b == 102; }

TEST_F(ViewDraw, SmallMoleculeAtomsBondAndBackground)
{
    doc.frame = frame;
    mol* m = NewRecord();
    kvo_atom* g = AddAtom(m, 2, -3, 0, 0);
    kvo_atom* b = AddAtom(m, 3, 3, 0, 0);
    AddAtom(m, 1, 0, 3, 0);
    AddBond(m, g, b);
    Draw();

    struct Row {
        double x, y;
        bool (*colour)(Rgb);
        const char* what;
    } rows[] = {
        {-3, 0, Green, "green atom"},
        {3, 0, Blue, "blue atom"},
        {0, 3, White, "white atom"},
        {0, 0, Yellow, "bond between the green and the blue atom"},
        {0, -3, Background, "empty place"},
    };
    bool ok = true;
    for (const Row& r : rows) {
        int px, py;
        Project(m, r.x, r.y, &px, &py);
        const Rgb c = At(px, py);
        // The bond is a thin cylinder: its axis may fall between two pixel rows.
        const bool found = r.colour == Yellow ? Near(px, py, 1, Yellow) : r.colour(c);
        EXPECT_TRUE(found) << r.what << " at " << px << "," << py << ": " << c.r << " " << c.g << " " << c.b;
        ok = ok && found;
    }
    EXPECT_TRUE(Background(At(1, 1)));
    if (!ok || !Background(At(1, 1))) Keep("ViewDraw_SmallMolecule");
}

TEST_F(ViewDraw, LabelsPutTextBesideTheirAtom)
{
    doc.frame = frame;
    mol* m = NewRecord();
    AddAtom(m, 3, -3, 0, 0);
    kvo_atom* far = AddAtom(m, 3, 3, 0, 0);
    for (kvo_atom* a : *m->atoms) a->SetOrDShow(DSHOW_LABEL, 0);
    far->SetAndDShow(~DSHOW_LABEL, 0);
    m->showSymbols = true;
    m->showNumbers = true;
    Draw();
    // Text is the inverse of the background (153 grey), drawn unlit from the front of the ball.
    auto text = [](Rgb c) { return c.r == 153 && c.g == 153 && c.b == 153; };
    int lx, ly, fx, fy;
    Project(m, -3, 0, &lx, &ly);
    Project(m, 3, 0, &fx, &fy);
    bool labelled = false, unlabelled = false;
    for (int j = ly; j < ly + 16; ++j)
        for (int i = lx; i < lx + 40; ++i) labelled = labelled || text(At(i, j));
    for (int j = fy; j < fy + 16; ++j)
        for (int i = fx; i < fx + 40; ++i) unlabelled = unlabelled || text(At(i, j));
    EXPECT_TRUE(labelled);
    EXPECT_FALSE(unlabelled);
    if (!labelled || unlabelled) Keep("ViewDraw_Labels");
}

TEST_F(ViewDraw, CrystalAtomsAndCellFrame)
{
    doc.frame = frame;
    mol* m = NewRecord();
    m->dataKind = DATA_CRYSTAL;
    m->cell = std::make_shared<cryst>();
    m->showCell = true;
    m->gitterColor[0] = 1.0;
    m->gitterColor[1] = 0.0;
    m->gitterColor[2] = 1.0;
    m->gitterAtoms = std::make_unique<atomL>();
    m->gitterBonds = std::make_unique<bondL>();
    const double a = 4.0;
    kvo_atom* corner[8];
    for (int i = 0; i < 8; ++i) {
        corner[i] = new kvo_atom(-1);
        corner[i]->SetPos(a * (i & 1), a * ((i >> 1) & 1), a * ((i >> 2) & 1), 0);
        m->gitterAtoms->Append(corner[i]);
    }
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (i & bit) continue;
            kvo_bond* edge = new kvo_bond;
            edge->SetAtomi(corner[i]);
            edge->SetAtomj(corner[i | bit]);
            const veca* p = corner[i]->GetPosRef(0);
            const veca* q = corner[i | bit]->GetPosRef(0);
            edge->SetDirection(*p, *q);
            edge->SetType(BOND_LATTICE_LINE);
            m->gitterBonds->Append(edge);
        }
    AddAtom(m, 2, 0, 0, 0);
    AddAtom(m, 3, 2, 2, 2);
    Draw();
    int px, py;
    Project(m, 2, 2, &px, &py);
    EXPECT_TRUE(Blue(At(px, py)));
    // The green atom at the origin, beside its centre: the cell's edge along z runs from the atom's
    // centre towards the eye and covers the centre's pixel.
    Project(m, 0.25, 0.25, &px, &py);
    EXPECT_TRUE(Green(At(px, py)));
    // The middle of the right edge of the cell (x = a, y = a / 2), far from every atom.
    auto magenta = [](Rgb c) { return c.r > 80 && c.b > 80 && c.g < 60; };
    Project(m, a, a / 2, &px, &py);
    const bool frameDrawn = Near(px, py, 2, magenta);
    EXPECT_TRUE(frameDrawn) << px << "," << py;
    m->showCell = false;
    Draw();
    EXPECT_FALSE(Near(px, py, 2, magenta));
    if (!frameDrawn) Keep("ViewDraw_Crystal");
}

TEST_F(ViewDraw, AnaglyphPassesWriteOnlyTheirChannels)
{
    doc.frame = frame;
    mol* m = NewRecord();
    AddAtom(m, 1, -2, 0, 0);
    AddAtom(m, 1, 2, 0, 0);
    frame->stereo = 1;
    // The channel no pass writes keeps the background everywhere.
    struct Row {
        int mode;
        int untouched;  // 0 red, 1 green, 2 blue, -1 none
    } rows[] = {{1, 2}, {2, 1}, {3, -1}, {4, 2}, {5, 1}, {6, -1}};
    for (const Row& r : rows) {
        frame->stereoMode = r.mode;
        Draw();
        int px, py;
        Project(m, -2, 0, &px, &py);
        const Rgb atom = At(px, py);
        const int channels[3] = {atom.r, atom.g, atom.b};
        if (r.untouched >= 0) {
            bool constant = true;
            for (size_t i = size_t(r.untouched); i < pixels.size(); i += 3) constant = constant && pixels[i] == 102;
            EXPECT_TRUE(constant) << "mode " << r.mode;
            if (!constant) Keep("ViewDraw_Anaglyph" + std::to_string(r.mode));
        }
        // The white atom lights up every channel that a pass writes.
        const kxColorMask first = StereoMask(r.mode, 1), second = StereoMask(r.mode, 2);
        const bool written[3] = {first.red || second.red, first.green || second.green, first.blue || second.blue};
        for (int ch = 0; ch < 3; ++ch)
            if (written[ch]) { EXPECT_GT(channels[ch], 150) << "mode " << r.mode << " channel " << ch; }
    }
    frame->stereo = 0;
}

TEST_F(ViewDraw, SavePictureWritesFourTimesTheView)
{
    doc.frame = frame;
    mol* m = NewRecord();
    AddAtom(m, 2, -1, 0, 0);
    AddAtom(m, 3, 1, 0, 0);
    kxCalculateExtents(&doc);
    view->MakeCurrent();
    const std::string path = home_.file("view.png");
    ASSERT_TRUE(frame->Save_Picture(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    const kxPicturePlan plan = PlanPicture(kKxGLCanvasDrawW, kKxGLCanvasDrawH);
    EXPECT_EQ(image.GetWidth(), plan.fileWidth);
    EXPECT_EQ(image.GetHeight(), plan.fileHeight);
    std::set<int> colours;
    const unsigned char* d = image.GetData();
    for (long i = 0; i < long(image.GetWidth()) * image.GetHeight(); i += 97)
        colours.insert(d[3 * i] << 16 | d[3 * i + 1] << 8 | d[3 * i + 2]);
    EXPECT_GT(colours.size(), 3u);
    EXPECT_TRUE(rec.ui.Messages().empty());
}

TEST_F(ViewDraw, TimerSpinsAfterADragAndStops)
{
    doc.frame = frame;
    mol* m = NewRecord();
    AddAtom(m, 2, -3, 0, 0);
    AddAtom(m, 3, 3, 0, 0);
    Draw();
    int px, py;
    Project(m, -3, 0, &px, &py);
    ASSERT_TRUE(Green(At(px, py)));
    // What a quick drag leaves: a last rotation step of 10 degrees about y and the wish to spin.
    const float half = float(5.0 * kxDegToRad);
    m->lastQuat[0] = 0;
    m->lastQuat[1] = std::sin(half);
    m->lastQuat[2] = 0;
    m->lastQuat[3] = std::cos(half);
    doc.running = true;
    doc.StartStop();
    EXPECT_TRUE(doc.IsRunning());
    for (int i = 0; i < 100 && std::fabs(m->rotQuat[1]) < 0.3; ++i) {
        wxYield();
        wxMilliSleep(20);
    }
    EXPECT_GT(std::fabs(m->rotQuat[1]), 0.3f);
    doc.running = false;
    doc.StartStop();
    EXPECT_FALSE(doc.IsRunning());
    const float stopped = m->rotQuat[1];
    for (int i = 0; i < 10; ++i) {
        wxYield();
        wxMilliSleep(20);
    }
    EXPECT_EQ(m->rotQuat[1], stopped);
    // The turned scene no longer has the green atom where it was.
    Draw();
    EXPECT_FALSE(Green(At(px, py)));
}

TEST_F(ViewDraw, ViewWithoutDocumentSaysSo)
{
    view->actMolIndex = -1;
    view->MakeCurrent();
    frame->DrawFrame();  // draws and shows the frame
    view->renderNoMolecule();
    ReadFrame();
    auto text = [](Rgb c) { return c.r == 153 && c.g == 153 && c.b == 153; };
    int offset[2];
    CentredMessageOffset(kKxGLCanvasDrawW, kKxGLCanvasDrawH, offset);
    EXPECT_TRUE(Near(offset[0] + 20, offset[1] + 5, 8, text));
    EXPECT_TRUE(Background(At(1, 1)));
}

// With `hidden` atoms listed first, all behind the green atom at the origin, the grid is drawn by
// a later draw call than the first: a large structure is drawn in several.
TEST_F(ViewDraw, ManySmallAtomsKeepTheirColoursAndDepth)
{
    for (int hidden : {0, 9000}) {
        SCOPED_TRACE(hidden);
        doc.frame = frame;
        doc.mols.Clear();
        mol* m = NewRecord();
        const int n = 16;
        const double spacing = 2.5;
        for (int i = 0; i < hidden; ++i) AddAtom(m, 2, 0, 0, -0.3);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) AddAtom(m, 2 + (i + j) % 2, spacing * i, spacing * j, 0);
        // A blue atom just in front of the green one at the origin hides its middle.
        AddAtom(m, 3, 0, 0, 0.8);
        Draw();
        int wrong = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                int px, py;
                Project(m, spacing * i, spacing * j, &px, &py);
                const bool blue = (i + j) % 2 == 1 || (i == 0 && j == 0);
                if (!(blue ? Blue(At(px, py)) : Green(At(px, py)))) ++wrong;
                // The middle of each square of four atoms is empty.
                if (i + 1 < n && j + 1 < n) {
                    Project(m, spacing * (i + 0.5), spacing * (j + 0.5), &px, &py);
                    if (!Background(At(px, py))) ++wrong;
                }
            }
        EXPECT_EQ(wrong, 0);
        if (wrong) Keep("ViewDraw_ManyAtoms");
    }
}

// A crowd of small atoms, most of them behind others: the picture leaves out those no pixel
// shows, and its colours and depths are the same as when every atom is drawn.
TEST_F(ViewDraw, AtomsHiddenBehindOthersAreLeftOutOfTheSamePicture)
{
    for (bool perspective : {false, true}) {
        SCOPED_TRACE(perspective);
        doc.frame = frame;
        doc.mols.Clear();
        mol* m = NewRecord();
        m->perspective = perspective;
        doc.appliedPerspective = !perspective;
        // Turned about an axis that is none of the box's.
        const float turn[4] = {0.2f, 0.3f, 0.1f, 0.927f};
        for (int i = 0; i < 4; ++i) m->rotQuat[i] = turn[i];
        m->quatChanged = true;
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(0.0, 60.0);
        for (int i = 0; i < 40000; ++i) AddAtom(m, 1 + i % 3, u(rng), u(rng), u(rng));

        auto picture = [&](bool leaveOut, std::vector<float>& depth) {
            view->atomBatch.LeaveOutHiddenSprites(leaveOut);
            Draw();
            depth.assign(size_t(kKxGLCanvasDrawW) * kKxGLCanvasDrawH, 0.0f);
            glReadPixels(0, 0, kKxGLCanvasDrawW, kKxGLCanvasDrawH, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
            return pixels;
        };
        std::vector<float> allDepth, shownDepth, againDepth;
        const std::vector<unsigned char> all = picture(false, allDepth);
        const std::vector<unsigned char> shown = picture(true, shownDepth);
        const size_t leftOut = view->atomBatch.LeftOut();
        EXPECT_GT(leftOut, 10000u);
        // Drawn again unchanged, as when the window is uncovered.
        const std::vector<unsigned char> again = picture(true, againDepth);
        EXPECT_EQ(view->atomBatch.LeftOut(), leftOut);
        size_t differ = 0;
        for (size_t i = 0; i < all.size(); ++i) differ += (all[i] != shown[i]) + (all[i] != again[i]);
        for (size_t i = 0; i < allDepth.size(); ++i)
            differ += (allDepth[i] != shownDepth[i]) + (allDepth[i] != againDepth[i]);
        // Turned a little further: what is hidden is found again.
        const float further[4] = {0.23f, 0.3f, 0.1f, 0.919f};
        for (int i = 0; i < 4; ++i) m->rotQuat[i] = further[i];
        m->quatChanged = true;
        const std::vector<unsigned char> turnedShown = picture(true, shownDepth);
        const std::vector<unsigned char> turnedAll = picture(false, allDepth);
        differ += turnedShown != turnedAll;
        differ += shownDepth != allDepth;
        differ += turnedAll == all;
        view->atomBatch.LeaveOutHiddenSprites(true);
        EXPECT_EQ(differ, 0u);
        if (differ) Keep(perspective ? "ViewDraw_LeftOutPerspective" : "ViewDraw_LeftOut");
        // The picture is not empty: there is something to compare.
        size_t background = 0;
        for (int y = 0; y < kKxGLCanvasDrawH; ++y)
            for (int x = 0; x < kKxGLCanvasDrawW; ++x) background += Background(At(x, y));
        EXPECT_LT(background, size_t(kKxGLCanvasDrawW) * kKxGLCanvasDrawH * 9 / 10);
    }
}

// What a pixel shows: background, a stick (yellow, any shade) or something else (an atom).
int PixelKind(const unsigned char* p)
{
    if (p[0] == 102 && p[1] == 102 && p[2] == 102) return 0;
    return p[2] < 40 && p[0] > 30 && std::abs(p[0] - p[1]) < 30 ? 1 : 2;
}

// Pixels of one picture with no pixel of the same kind in the other within one pixel: zero when
// the two show the same things in the same places, an edge falling a pixel either way.
size_t UnmatchedWithinAPixel(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    size_t unmatched = 0;
    for (int y = 0; y < kKxGLCanvasDrawH; ++y)
        for (int x = 0; x < kKxGLCanvasDrawW; ++x) {
            const int kind = PixelKind(&a[3 * (size_t(y) * kKxGLCanvasDrawW + x)]);
            bool found = false;
            for (int j = std::max(0, y - 1); j <= std::min(kKxGLCanvasDrawH - 1, y + 1) && !found; ++j)
                for (int i = std::max(0, x - 1); i <= std::min(kKxGLCanvasDrawW - 1, x + 1) && !found; ++i)
                    found = PixelKind(&b[3 * (size_t(j) * kKxGLCanvasDrawW + i)]) == kind;
            unmatched += !found;
        }
    return unmatched;
}

// Bonds of every kind (single, double, triple, conjugated) in every direction their sticks are
// set side by side for: the step's bonds, drawn from the batch, look as the same bonds drawn one
// stick a call (as a list other than the step's bonds is): the same sticks and dashes in the same
// places, edges within a pixel (the shades of the faces of a stick may differ: the batch lights them
// by the normals of their middles, the list by GLU's), in a small scene and in a crowd big enough to
// be handed to software GL a part at a time.
TEST_F(ViewDraw, BondSticksFromTheBatchLookAsDrawnOneByOne)
{
    const int kinds[] = {BOND_SINGLE, BOND_DOUBLE, BOND_TRIPLE, BOND_CONJUGATED};
    for (bool crowd : {false, true}) {
        SCOPED_TRACE(crowd);
        doc.frame = frame;
        doc.mols.Clear();
        mol* m = NewRecord();
        if (crowd) {
            const float turn[4] = {0.2f, 0.3f, 0.1f, 0.927f};
            for (int i = 0; i < 4; ++i) m->rotQuat[i] = turn[i];
            m->quatChanged = true;
            // Small atoms, so that what is compared is sticks.
            for (int t = 0; t < 4; ++t) m->atomRadius[t] = m->modAtomRadius[t] = 0.05;
            std::mt19937 rng(5);
            std::uniform_real_distribution<double> u(0.0, 40.0), d(-2.0, 2.0);
            for (int i = 0; i < 400; ++i) {
                const double x = u(rng), y = u(rng), z = u(rng);
                kvo_atom* a = AddAtom(m, 1 + i % 3, x, y, z);
                kvo_atom* b = AddAtom(m, 1 + (i + 1) % 3, x + d(rng), y + d(rng), z + d(rng));
                AddBond(m, a, b)->SetType(kinds[i % 4]);
            }
        } else {
            // Along x (sticks side by side along the bond's own y axis), along y and along z
            // (along its x axis), and askew.
            const double dirs[4][3] = {{3, 0, 0}, {0, 3, 0}, {0, 0.01, 3}, {2, 1.5, 1}};
            for (int k = 0; k < 4; ++k)
                for (int dir = 0; dir < 4; ++dir) {
                    const double x = -9 + 6 * dir, y = -7.5 + 5 * k;
                    const double* v = dirs[dir];
                    kvo_atom* a = AddAtom(m, 2, x - v[0] / 2, y - v[1] / 2, -v[2] / 2);
                    kvo_atom* b = AddAtom(m, 3, x + v[0] / 2, y + v[1] / 2, v[2] / 2);
                    AddBond(m, a, b)->SetType(kinds[k]);
                }
        }
        // Thick enough that the sticks of a bond are pixels apart.
        m->bondScale = 10.0;
        Draw();
        const std::vector<unsigned char> batched = pixels;
        size_t yellow = 0;
        for (int y = 0; y < kKxGLCanvasDrawH; ++y)
            for (int x = 0; x < kKxGLCanvasDrawW; ++x) yellow += Yellow(At(x, y));
        // The same bonds as a list of their own, drawn a stick a call.
        m->showDistances = true;
        m->distances = std::move(m->curGStep->bonds);
        Draw();
        const std::vector<unsigned char> oneByOne = pixels;
        m->curGStep->bonds = std::move(m->distances);
        m->showDistances = false;
        const size_t differ = UnmatchedWithinAPixel(batched, oneByOne) + UnmatchedWithinAPixel(oneByOne, batched);
        // In the crowd, where sticks cross or a stick is thinner than a pixel, which one shows in
        // a pixel turns on the last bits of numbers that the batch works out otherwise than the
        // list: a stray pixel in a hundred.
        EXPECT_LE(differ, crowd ? yellow / 50 : 0u);
        EXPECT_GT(yellow, 1000u);  // there are sticks to compare
        if (differ) {
            Keep(crowd ? "ViewDraw_SticksCrowdOneByOne" : "ViewDraw_SticksOneByOne");
            pixels = batched;
            Keep(crowd ? "ViewDraw_SticksCrowdBatched" : "ViewDraw_SticksBatched");
        }
    }
}

}  // namespace kxglcanvasdraw_test
