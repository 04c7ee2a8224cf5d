// The vector print as a person reads it on paper: the same picture from fewer pieces, the key and
// labels readable on white paper, filled XFig faces, ball sizes and bonds as the view shows them,
// and the slice colour bar.
#include "base/kxConstants.h"
#include "model/VolumeData.h"
#include "model/kvogstep.h"
#include "print/PrintFixture.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Five balls of the reduced radius 0.3 A crowded into one A, so that every ball cuts into its
// neighbours, with four bonds of radius 0.105 A through them and a lone atom off to the side
// bonded to the cluster; seen unturned, at the default segment factor and split limit.
void CrossingScene(PrintWorld& w)
{
    w.prefs().Return_Prefs(0)->print_segnum = 3;
    w.prefs().Return_Prefs(0)->print_iter = 4;
    w.prefs().Return_Prefs(0)->p_reducer = true;
    w.structure->showSymbols = w.structure->showNumbers = false;
    const struct {
        double x, y, z;
        rgbcolor c;
    } atoms[] = {
        {0, 0, 0, {0.9, 0.3, 0.2}},       {0.45, 0.1, 0.2, {0.2, 0.5, 0.9}},   {0.1, 0.5, -0.2, {0.3, 0.8, 0.3}},
        {-0.4, 0.2, 0.25, {0.9, 0.8, 0.2}}, {0.3, -0.4, -0.1, {0.7, 0.3, 0.8}}, {1.6, 0.9, 0.4, {1, 1, 1}},
    };
    for (const auto& a : atoms) w.Ball(6, a.x, a.y, a.z, a.c);
    for (auto [i, j] : {std::pair{0, 1}, {0, 2}, {0, 3}, {1, 5}}) {
        auto* b = new kvo_bond;
        b->SetAtomi(w.structure->atoms->Item(size_t(i)));
        b->SetAtomj(w.structure->atoms->Item(size_t(j)));
        b->SetType(1);
        b->SetRadScale(1.5);
        w.bonds().Append(b);
    }
}

// Pixels that differ between two renderings of one page, counted against the pixels that carry
// ink in either of them.
// Only the columns left of `right` (a page x in points) count.
double DifferingShare(const Page& a, const Page& b, double right, size_t* inked = nullptr)
{
    size_t ink = 0, differ = 0;
    const int columns = int(right * a.dpi / 72);
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
        if (int(i / 3 % size_t(a.w)) >= columns) continue;
        bool white = true, same = true;
        for (int k = 0; k < 3; ++k) {
            const int p = static_cast<unsigned char>(a.rgb[i + k]), q = static_cast<unsigned char>(b.rgb[i + k]);
            white = white && p == 255 && q == 255;
            same = same && std::abs(p - q) <= 24;
        }
        ink += !white;
        differ += !same;
    }
    if (inked) *inked = ink;
    return ink ? double(differ) / double(ink) : 0.0;
}

// Renders two prints of one picture at `dpi` and expects them to look alike: at most half a
// percent of the inked pixels differ. `keep` names a copy of `now` written when they do not.
void ExpectSamePicture(const std::string& before, const std::string& now, const TempDir& dir, int dpi,
                       const char* keep = nullptr)
{
    const Page a = Render(before, dir, dpi), b = Render(now, dir, dpi);
    ASSERT_GT(b.w, 0);
    ASSERT_EQ(b.rgb.size(), a.rgb.size());
    size_t inked = 0;
    const double share = DifferingShare(b, a, 1e6, &inked);
    EXPECT_GT(inked, 1000u);
    EXPECT_LE(share, 0.005) << share * 100 << " % of " << inked << " inked pixels differ";
    if (share > 0.005 && keep) WriteFile(keep, now);
}

// The High EPS of the world with a statement a face, and with the faces of each ball and tube
// in statements of its cut.
std::pair<std::string, std::string> SingleAndCut(PrintWorld& w)
{
    w.mergeFaces = false;
    std::string single = w.Print(PRINT_HIGH_EPS, true, "single.eps");
    w.mergeFaces = true;
    return {std::move(single), w.Print(PRINT_HIGH_EPS, true, "cut.eps")};
}

}  // namespace

TEST(PrintPicture, SplittingOnlyWhereOutlinesCrossKeepsThePicture)
{
    // The print of the crowded scene made before patches were split only where another ball's or
    // tube's outline crosses them (every patch whose box overlapped another's was split to the
    // limit): the new print draws the same picture from far fewer pieces.
    PrintWorld w;
    CrossingScene(w);
    const std::string eps = w.Print(PRINT_HIGH_EPS, true);
    ASSERT_FALSE(eps.empty());
    // Kept compressed: the old print of six atoms is 4 MB.
    ASSERT_EQ(RunProgram({"gzip", "-dc", TestData("print/crowded-split-everywhere.eps.gz")}, w.dir.file("old.eps")), 0);
    const std::string old = ReadFile(w.dir.file("old.eps"));
    ASSERT_FALSE(old.empty());
    EXPECT_LT(eps.size() * 4, old.size()) << eps.size() << " bytes against " << old.size();
    const Page now = Render(eps, w.dir, 100), before = Render(old, w.dir, 100);
    ASSERT_GT(now.w, 0);
    ASSERT_EQ(now.rgb.size(), before.rgb.size());
    // The balls and tubes end at x = 1.9 A; the axes that stand right of them are placed anew.
    const Transform t = ReadTransform(eps);
    size_t inked = 0;
    const double share = DifferingShare(now, before, t.X(2.7), &inked);
    EXPECT_GT(inked, 1000u);
    EXPECT_LE(share, 0.005) << share * 100 << " % of " << inked << " inked pixels differ";
    if (share > 0.005) WriteFile("crowded-split-where-crossed.eps", eps);
}

TEST(PrintPicture, KeyBallsAreOutlinedAndLabelledInTheTextColour)
{
    // Hydrogen is white by default: its key ball and label must still show on white paper.
    PrintWorld w;
    w.AddAtom(1, 0, 0, 0);
    w.AddAtom(1, 0.74, 0, 0);
    w.Box();
    w.structure->showSymbols = w.structure->showNumbers = false;
    for (int t = 0; t < kNumElements; ++t) {
        w.structure->atomRadius[t] = w.prefs().Get_AtomRadius(t, 0);
        w.structure->atomSymbol[t] = w.prefs().Get_AtomSymbol(t, 0);
        const rgbcolor c = w.prefs().Get_AtomColor(t, 0);
        w.structure->atomColor[t][0] = c.r, w.structure->atomColor[t][1] = c.g, w.structure->atomColor[t][2] = c.b;
    }
    ASSERT_GE(w.structure->atomColor[1][0] + w.structure->atomColor[1][1] + w.structure->atomColor[1][2], 2.7);
    preference* set = w.prefs().Return_Prefs(0);
    set->usefontcolor = true;
    set->fontcolor = {0.2, 0.3, 0.4};
    for (int quality : {PRINT_HIGH_EPS, PRINT_LOW_EPS}) {
        SCOPED_TRACE(quality);
        w.structure->showAtomKey = false;
        const Page plain = Render(w.Print(quality), w.dir, 100);
        w.structure->showAtomKey = true;
        const std::string eps = w.Print(quality);
        EXPECT_NE(eps.find("(H) "), std::string::npos);
        EXPECT_NE(eps.find(" 0.200 0.300 0.400 5 LH\n"), std::string::npos);
        // What the key adds to the page: dark ink, not only white.
        const Page keyed = Render(eps, w.dir, 100);
        ASSERT_EQ(keyed.rgb.size(), plain.rgb.size());
        size_t dark = 0, added = 0;
        for (size_t i = 0; i + 2 < keyed.rgb.size(); i += 3) {
            if (keyed.rgb.compare(i, 3, plain.rgb, i, 3) == 0) continue;
            ++added;
            int sum = 0;
            for (int k = 0; k < 3; ++k) sum += static_cast<unsigned char>(keyed.rgb[i + k]);
            dark += sum < 3 * 128;
        }
        EXPECT_GT(added, 0u);
        EXPECT_GT(dark, 20u) << added;
    }
    // XFig: the key's circle has a black pen and the element's fill.
    const std::string fig = w.Print(PRINT_FIG, true, "key.fig");
    EXPECT_NE(fig.find("\n1 3 0 1 0 33 0 0 20 "), std::string::npos);
}

TEST(PrintPicture, LabelOfACoveredAtomIsLeftOutAndAxisLettersStandApart)
{
    // Atom 2 lies right behind atom 1: its label would be printed on atom 1's ball. Atom 3 stands
    // free beside them.
    PrintWorld w;
    w.Ball(26, 0, 0, 1, {0.8, 0.4, 0.1});
    w.Ball(8, 0.05, 0.02, -1, {0.8, 0.1, 0.1});
    w.Ball(6, 4, 0, 0, {0.3, 0.3, 0.3});
    w.structure->showSymbols = false;
    w.structure->showNumbers = true;
    w.structure->showCoordSys = true;
    for (kvo_atom* a : *w.structure->atoms) a->SetOrDShow(DSHOW_LABEL, 0);
    for (int quality : {PRINT_HIGH_EPS, PRINT_FIG}) {
        SCOPED_TRACE(quality);
        const std::string out = w.Print(quality);
        if (quality == PRINT_FIG) {
            EXPECT_NE(out.find(" 1\\001\n"), std::string::npos);
            EXPECT_EQ(out.find(" 2\\001\n"), std::string::npos);
            EXPECT_NE(out.find(" 3\\001\n"), std::string::npos);
            continue;
        }
        const std::string file = w.dir.file("labels.eps");
        WriteFile(file, out);
        ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                              "-sOutputFile=" + w.dir.file("text.txt"), file}),
                  0);
        const std::string text = ReadFile(w.dir.file("text.txt"));
        EXPECT_NE(text.find('1'), std::string::npos);
        EXPECT_NE(text.find('3'), std::string::npos);
        EXPECT_EQ(text.find('2'), std::string::npos) << text;
        // The three axis letters: each placed by its own move, no two boxes overlapping.
        std::vector<std::pair<double, double>> at;
        for (const char* letter : {"(x) show", "(y) show", "(z) show"}) {
            const size_t end = out.find(std::string(" MT ") + letter);
            ASSERT_NE(end, std::string::npos) << letter;
            const size_t start = out.rfind('\n', end) + 1;
            std::istringstream in(out.substr(start, end - start));
            in.imbue(std::locale::classic());
            double x = 0, y = 0;
            in >> x >> y;
            at.emplace_back(x, y);
        }
        const double font = 24 * 4 / 0.6;  // the letters' size: 24 times 4 over the ball-and-stick divisor
        for (size_t i = 0; i < 3; ++i)
            for (size_t j = i + 1; j < 3; ++j)
                EXPECT_TRUE(std::fabs(at[i].first - at[j].first) >= 0.7 * font ||
                            std::fabs(at[i].second - at[j].second) >= 0.75 * font)
                    << i << " " << j;
    }
}

TEST(PrintPicture, FigFacesAreFilledWithTheirColour)
{
    PrintWorld w;
    w.structure->showSymbols = w.structure->showNumbers = false;
    w.structure->showCoordSys = false;  // the ball alone in the picture
    w.Ball(8, 0, 0, 0, {0.1, 0.3, 0.9});
    const std::string fig = w.Print(PRINT_FIG, true, "ball.fig");
    ASSERT_FALSE(fig.empty());
    // Closed polygons with a solid fill and no open outline left.
    EXPECT_GT(Count(fig, "\n2 3 0 1 "), 50u);
    EXPECT_EQ(Count(fig, "\n2 1 0 1 0 7 50 0 -1 "), 0u);
    ASSERT_EQ(RunProgram({"fig2dev", "-L", "ppm", "-m", "1", w.path, w.dir.file("ball.ppm")}, "", w.dir.file("err")), 0)
        << ReadFile(w.dir.file("err"));
    // The middle of the picture is the ball's blue, shaded, not the white of the paper.
    Page picture;
    ASSERT_TRUE(ReadPpm(ReadFile(w.dir.file("ball.ppm")), &picture));
    const unsigned char* p =
        reinterpret_cast<const unsigned char*>(&picture.rgb[3 * (size_t(picture.h / 2) * picture.w + picture.w / 2)]);
    EXPECT_GT(p[2], p[0] + 60) << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    EXPECT_LT(p[0], 120);
}

TEST(PrintPicture, DefaultPrintHasTheViewsBallsAndBonds)
{
    // Two carbons 1.5 A apart, bonded, in ball-and-stick: the view draws balls of half the
    // element radius and a bond of 0.1 A between them; a print with the default options shows
    // the same.
    PrintWorld w;
    w.structure->showSymbols = w.structure->showNumbers = false;
    w.structure->displayStyle = 2;
    for (int t = 0; t < kNumElements; ++t) w.structure->atomRadius[t] = w.prefs().Get_AtomRadius(t, 0);
    const rgbcolor grey{0.5, 0.5, 0.5};
    kvo_atom* a = w.Ball(6, 0, 0, 0, grey);
    kvo_atom* b = w.Ball(6, 3, 0, 0, grey);
    auto* bond = new kvo_bond;
    bond->SetAtomi(a);
    bond->SetAtomj(b);
    bond->SetType(1);
    w.bonds().Append(bond);
    w.prefs().Return_Prefs(0)->bondcolor = {0.9, 0.1, 0.1};
    const double r = 0.5 * w.structure->atomRadius[6];
    const std::string eps = w.Print(PRINT_HIGH_EPS);
    ASSERT_FALSE(eps.empty());
    const Page page = Render(eps, w.dir);
    const Transform t = ReadTransform(eps);
    auto inked = [&](double x, double y) {
        const unsigned char* p = page.At(t.X(x), t.Y(y));
        return p[0] + p[1] + p[2] < 3 * 250;
    };
    EXPECT_TRUE(inked(0.8 * r, 0.3 * r));
    EXPECT_FALSE(inked(0, 1.15 * r));  // beyond the view's ball
    // The bond between the balls, in its colour; nothing above it.
    const unsigned char* mid = page.At(t.X(1.5), t.Y(0));
    EXPECT_GT(mid[0], mid[1] + 60);
    EXPECT_FALSE(inked(1.5, 0.2));
}

TEST(PrintPicture, TheSlicesColourBarIsPrintedWhenTheViewShowsIt)
{
    PrintWorld w;
    w.Ball(8, 0, 0, 0, {0.2, 0.4, 1.0});
    w.structure->showSymbols = w.structure->showNumbers = false;
    wxFileName file("CHGCAR");
    w.doc.Init_Module(SURF_CHGCAR, &file, 512);
    kxGridPage* page = w.structure->surfData->Page(0);
    ASSERT_NE(page, nullptr);
    page->anySlice = true;
    if (page->slices.empty()) page->slices.resize(1);
    page->slices[0].active = true;
    page->scaleMinText = "-0.25";
    page->scaleMaxText = "0.75";
    for (int c = 0; c < 256; ++c) {
        page->colorTable[c][0] = (unsigned char)c;
        page->colorTable[c][1] = 0;
        page->colorTable[c][2] = (unsigned char)(255 - c);
    }
    // Hidden in the view: the legend beside the picture, as before.
    w.doc.showSliceScale = false;
    EXPECT_EQ(Count(w.Print(PRINT_HIGH_EPS), "% The colour legend for slices\n"), 1u);
    // Shown in the view: the bar of 256 coloured strokes and its two end values, once.
    w.doc.showSliceScale = true;
    const std::string eps = w.Print(PRINT_HIGH_EPS);
    EXPECT_EQ(Count(eps, "gsave 1.200 setlinewidth 0 setlinecap "), 256u);
    EXPECT_EQ(Count(eps, "% The colour legend for slices\n"), 0u);
    const std::string path = w.dir.file("bar.eps");
    WriteFile(path, eps);
    ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                          "-sOutputFile=" + w.dir.file("bar.txt"), path}),
              0);
    const std::string text = ReadFile(w.dir.file("bar.txt"));
    EXPECT_NE(text.find("-0.25"), std::string::npos);
    EXPECT_NE(text.find("0.75"), std::string::npos);
    // The bar's middle on paper: the colour of entry 127, red and blue about equal.
    const Page shown = Render(eps, w.dir);
    const Transform t = ReadTransform(eps);
    const unsigned char* p = shown.At(t.X(10.1), t.Y(3.28));
    EXPECT_NEAR(p[0], 127, 30);
    EXPECT_NEAR(p[2], 127, 30);
    EXPECT_LT(p[1], 40);
    // XFig: the strokes as lines in their own colours, and the lines of the x and y axes (the z
    // axis points at the viewer).
    const std::string fig = w.Print(PRINT_FIG, true, "bar.fig");
    EXPECT_EQ(Count(fig, "\n2 1 0 "), 256u + 2u);
    EXPECT_EQ(RunProgram({"fig2dev", "-L", "box", w.path}, w.dir.file("box.txt"), w.dir.file("box.err")), 0);
}

TEST(PrintPicture, FacesCoveredByNearerOnesAreLeftOutAndThePictureStays)
{
    // Three layers of 3 x 3 balls of the reduced radius 0.3 A, 0.5 A apart in a layer so that
    // neighbours cut into each other, the layers 1 A apart right behind each other (a crystal seen
    // along a lattice row), with bonds along x through the front and back rows.
    PrintWorld w;
    w.prefs().Return_Prefs(0)->print_segnum = 3;
    w.prefs().Return_Prefs(0)->print_iter = 2;
    w.prefs().Return_Prefs(0)->p_reducer = true;
    w.structure->showSymbols = w.structure->showNumbers = false;
    std::vector<kvo_atom*> atoms;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                atoms.push_back(w.Ball(6, 0.5 * i, 0.5 * j, 1.0 * k, {0.3 + 0.3 * i, 0.2 + 0.3 * j, 0.9 - 0.3 * k}));
    for (int j = 0; j < 3; ++j)
        for (int k : {0, 2}) {
            auto* b = new kvo_bond;
            b->SetAtomi(atoms[size_t(0 * 9 + j * 3 + k)]);
            b->SetAtomj(atoms[size_t(2 * 9 + j * 3 + k)]);
            b->SetType(1);
            w.bonds().Append(b);
        }
    const struct {
        int quality;
        bool fillIso;
        const char* name;
    } cases[] = {
        {PRINT_HIGH_EPS, true, "high.eps"},
        {PRINT_HIGH_EPS, false, "outlined.eps"},
        {PRINT_BW_EPS, true, "bw.eps"},
        {PRINT_FIG, true, "block.fig"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.hideCovered = false;
        const std::string all = w.Print(c.quality, c.fillIso, std::string("all-") + c.name);
        w.hideCovered = true;
        const std::string seen = w.Print(c.quality, c.fillIso, c.name);
        ASSERT_FALSE(all.empty());
        ASSERT_FALSE(seen.empty());
        if (c.quality == PRINT_FIG) {
            // Filled faces: most of the layers behind go.
            EXPECT_LT(Count(seen, "\n2 3 0 1 ") * 4, Count(all, "\n2 3 0 1 ") * 3);
            continue;
        }
        // Filled faces hide the layers behind; open outlines hide nothing, so little or nothing goes.
        if (c.fillIso) {
            EXPECT_LT(seen.size() * 4, all.size() * 3) << seen.size() << " of " << all.size();
        }
        EXPECT_LE(seen.size(), all.size());
        ExpectSamePicture(all, seen, w.dir, 150);
    }
}

TEST(PrintPicture, BallsAndTubesInStatementsOfTheirCutDrawTheSamePicture)
{
    // Silicon in the diamond structure, 2 x 2 x 2 cells of 5.431 A, in ball and stick with its
    // bonds, at the default split limit: each ball's patches, the pieces splitting cut from them
    // and each tube's pieces are written in a few statements that cut them again, instead of a
    // statement a face. Seen along a cell edge the atoms stand right behind each other; in
    // perspective, or turned, the balls behind show in part and most pieces are split ones.
    PrintWorld w;
    w.prefs().Return_Prefs(0)->print_iter = 4;
    w.structure->showSymbols = w.structure->showNumbers = false;
    w.structure->displayStyle = 2;
    for (int t = 0; t < kNumElements; ++t) w.structure->atomRadius[t] = w.prefs().Get_AtomRadius(t, 0);
    const double a = 5.431;
    const double basis[8][3] = {{0, 0, 0},          {0, 0.5, 0.5},       {0.5, 0, 0.5},       {0.5, 0.5, 0},
                                {0.25, 0.25, 0.25}, {0.25, 0.75, 0.75}, {0.75, 0.25, 0.75}, {0.75, 0.75, 0.25}};
    std::vector<kvo_atom*> atoms;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                for (const auto& b : basis)
                    atoms.push_back(w.Ball(14, (i + b[0]) * a, (j + b[1]) * a, (k + b[2]) * a, {0.3, 0.4, 0.9}));
    for (size_t i = 0; i < atoms.size(); ++i)
        for (size_t j = i + 1; j < atoms.size(); ++j) {
            const veca *p = atoms[i]->GetPosRef(0), *q = atoms[j]->GetPosRef(0);
            if (std::hypot(p->x - q->x, p->y - q->y, p->z - q->z) > 2.4) continue;
            auto* b = new kvo_bond;
            b->SetAtomi(atoms[i]);
            b->SetAtomj(atoms[j]);
            b->SetType(1);
            w.bonds().Append(b);
        }
    const struct {
        const char* name;
        bool perspective;
        int segments;
        bool turned;
    } cases[] = {
        {"along a cell edge", false, 3, false},
        {"in perspective", true, 3, false},
        {"turned, in perspective, halves", true, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.prefs().Return_Prefs(0)->p_perspective = c.perspective;
        w.prefs().Return_Prefs(0)->print_segnum = c.segments;
        // 25 degrees about (1, 2, 0) / sqrt(5), or none.
        const double half = c.turned ? 12.5 * kxDegToRad : 0;
        const double axis[3] = {1 / std::sqrt(5.0), 2 / std::sqrt(5.0), 0};
        for (int k = 0; k < 3; ++k) w.structure->rotQuat[k] = float(axis[k] * std::sin(half));
        w.structure->rotQuat[3] = float(std::cos(half));
        const auto [single, cut] = SingleAndCut(w);
        ASSERT_FALSE(single.empty());
        ASSERT_FALSE(cut.empty());
        EXPECT_GT(Count(cut, " PBALL\n") + Count(cut, " PBALLI\n"), 0u);
        EXPECT_GT(Count(cut, " PTUBE} def\n"), 0u);
        EXPECT_GT(Count(cut, "~> TB"), 0u);
        EXPECT_LT(cut.size() * 3, single.size()) << cut.size() << " bytes against " << single.size();
        for (int dpi : {100, 300}) {
            SCOPED_TRACE(dpi);
            ExpectSamePicture(single, cut, w.dir, dpi, "silicon-cut.eps");
        }
    }
}

TEST(PrintPicture, BallsOfManyPatchesFitThePrintersStrings)
{
    // A ball cut by a large segment factor has more patches than one PostScript string holds
    // (65535 bytes): its statements share them out, and a ball of more patches than two bytes
    // number is written face by face; the picture is the same as with a statement a face.
    PrintWorld w;
    w.structure->showSymbols = w.structure->showNumbers = false;
    w.outlinePoints = 0;  // every ball cut by the segment factor alone
    w.Ball(8, 0, 0, 0, {0.2, 0.4, 1.0});
    for (int segments : {20, 27}) {
        SCOPED_TRACE(segments);
        w.prefs().Return_Prefs(0)->print_segnum = segments;
        const auto [single, cut] = SingleAndCut(w);
        ASSERT_FALSE(single.empty());
        ASSERT_FALSE(cut.empty());
        EXPECT_EQ(Count(cut, " PBALLI\n") > 1, segments == 20);
        for (size_t from = cut.find("<~"); from != std::string::npos; from = cut.find("<~", from + 2)) {
            const size_t to = cut.find("~>", from);
            ASSERT_NE(to, std::string::npos);
            size_t digits = 0;
            for (size_t k = from + 2; k < to; ++k) digits += cut[k] == 'z' ? 5 : cut[k] > ' ' ? 1 : 0;
            EXPECT_LE(digits / 5 * 4, 65535u);
        }
        ExpectSamePicture(single, cut, w.dir, 100);
    }
}

TEST(PrintPicture, SmallBallsAreCutIntoFewerPatches)
{
    // One ball alone is some 20 points wide on the page; with a second ball 200 A away the page
    // scale makes it a few points wide. Without a bound the segment factor alone decides: 96 n^2
    // patches, 864 at n = 3.
    PrintWorld w;
    w.prefs().Return_Prefs(0)->print_segnum = 3;
    w.structure->showSymbols = w.structure->showNumbers = false;
    w.mergeFaces = false;
    w.hideCovered = false;
    w.Ball(8, 0, 0, 0, {0.2, 0.4, 1.0});
    const size_t large = Count(w.Print(PRINT_HIGH_EPS), " A1c PR2F\n");
    w.Ball(8, 200, 0, 0, {0.2, 0.4, 1.0});
    const size_t small = Count(w.Print(PRINT_HIGH_EPS), " A1c PR2F\n");
    EXPECT_LE(large, 864u);
    EXPECT_GT(large, 2 * small);
    EXPECT_GE(small, 96u);  // at least 12 rings of 8 patches
    w.outlinePoints = 0;
    EXPECT_EQ(Count(w.Print(PRINT_HIGH_EPS), " A1c PR2F\n"), 864u);
}
