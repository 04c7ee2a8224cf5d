// The vector print of a small structure: the EPS file of each quality rendered by Ghostscript
// (ball colours shaded by the light angle, the nearer ball over the farther one, the ink inside
// the bounding box, the free text label), the XFig file read by fig2dev, the frame of both, the
// depth sort, and what a print leaves behind.
#include "base/DecimalFlags.h"
#include "model/AddHelp.h"
#include "model/GeometryFixture.h"
#include "model/kvogstep.h"
#include "model/kvorecords.h"
#include "model/kvocubeplane.h"
#include "model/kvotriang.h"
#include "model/VolumeData.h"
#include "model/kvo_cryst.h"
#include "print/PrintFixture.h"
#include "print/PrintProlog.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <cctype>
#include <initializer_list>
#include <locale>
#include <clocale>
#include <cstdlib>
#include <cmath>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "base/kxConstants.h"

namespace {

// The shading a patch gets from the light (-0.5, -0.5, -0.8) on the inward normal of a ball at
// the point of the sphere above (dx, dy) from its centre, radius r.
double Shading(double dx, double dy, double r)
{
    const double dz = std::sqrt(r * r - dx * dx - dy * dy);
    const double n[3] = {-dx / r, -dy / r, -dz / r};
    const double l[3] = {-0.5, -0.5, -0.8};
    const double ll = std::sqrt(0.25 + 0.25 + 0.64);
    const double angle = std::acos((n[0] * l[0] + n[1] * l[1] + n[2] * l[2]) / ll) * kxRadToDeg;
    return std::max(0.0, 1 - angle / 160);
}

TEST(VectorPrint, BallsRenderShadedInTheirColoursAndTheNearerOneShows)
{
    PrintWorld w;
    w.prefs().Return_Prefs(0)->print_segnum = 2;  // patches small enough to shade like the sphere
    w.structure->showSymbols = w.structure->showNumbers = false;  // no label over the probed points
    const rgbcolor blue{0.2, 0.4, 1.0}, red{1.0, 0.2, 0.2};
    w.Ball(8, 0, 0, 0, blue);
    w.Ball(8, 1.0, 0, 2.0, red);  // nearer the viewer, overlapping the first on the right
    // Spacefill: balls of the element radius, which overlap here.
    w.structure->displayStyle = 4;
    const double r = w.prefs().Get_AtomRadius(8, 0);

    struct Case {
        int quality;
        bool fillIso;
    } cases[] = {{PRINT_HIGH_EPS, true}, {PRINT_LOW_EPS, true}, {PRINT_HIGH_EPS, false}, {PRINT_BW_EPS, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quality) + (c.fillIso ? " filled" : " wireframe"));
        const std::string eps = w.Print(c.quality, c.fillIso);
        ASSERT_FALSE(eps.empty());
        const Page page = Render(eps, w.dir);
        ASSERT_EQ(page.w, 2380);
        const Transform t = ReadTransform(eps);
        ASSERT_GT(t.s, 0);
        // A point of the far ball's left half, off any patch edge: a patch at (-0.4 r, 0.1 r).
        const double dx = -0.43 * r, dy = 0.07 * r;
        const unsigned char* p = page.At(t.X(dx), t.Y(dy));
        const double v = Shading(dx, dy, r);
        const double* want = c.quality == PRINT_BW_EPS ? nullptr : &blue.r;
        for (int k = 0; k < 3; ++k) {
            double expected = 255 * v;
            if (want) expected = 255 * (&blue.r)[k] * v;
            if (!c.fillIso) expected = 255;  // only the outlines are drawn
            EXPECT_NEAR(p[k], expected, 12) << "channel " << k;
        }
        // Where the two overlap the nearer, red ball is seen.
        if (c.quality != PRINT_BW_EPS && c.fillIso) {
            const unsigned char* q = page.At(t.X(0.6), t.Y(0.05));
            EXPECT_GT(q[0], q[2] + 40);
        }
        // Beside the balls the page is white.
        const unsigned char* o = page.At(t.X(-2.5 * r), t.Y(0));
        EXPECT_EQ(o[0] + o[1] + o[2], 3 * 255);
    }
}

TEST(VectorPrint, InkLiesInsideTheBoundingBoxAndTheLabelIsExpanded)
{
    PrintWorld w;
    w.Ball(26, 0, 0, 0, {0.8, 0.4, 0.1});
    w.Ball(26, 2.0, 1.0, 0, {0.8, 0.4, 0.1});
    // At the twelfth geometry step.
    for (int i = 1; i < 12; ++i) w.NewStep();
    for (kvo_atom* a : *w.structure->atoms)
        for (int i = 1; i < 12; ++i) a->SetPos(a->GetPosRef(0)->x, a->GetPosRef(0)->y, 0, i);
    w.Box();
    ASSERT_EQ(w.structure->curStep, 12);
    auto* label = new _text;
    label->text = "Fe%s";
    label->pos = veca(1.0, -1.5, 0);
    w.structure->texts.Append(label);
    for (int quality : {PRINT_BW_EPS, PRINT_LOW_EPS, PRINT_HIGH_EPS}) {
        SCOPED_TRACE(quality);
        const std::string eps = w.Print(quality);
        ASSERT_FALSE(eps.empty());
        const std::string file = w.dir.file("box.eps");
        WriteFile(file, eps);
        ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", file}, "",
                             w.dir.file("bbox.err")),
                  0);
        ExpectInkInsideBoundingBox(eps, ReadFile(w.dir.file("bbox.err")));
        ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                              "-sOutputFile=" + w.dir.file("text.txt"), file}),
                  0);
        EXPECT_NE(ReadFile(w.dir.file("text.txt")).find("Fe12"), std::string::npos);
    }
}

TEST(VectorPrint, FrameOfEachQuality)
{
    PrintWorld w;
    w.Ball(8, 0, 0, 0, {0.2, 0.4, 1.0});
    struct Case {
        int quality;
        const char* has;
        std::vector<const char*> lacks;
    } cases[] = {
        {PRINT_HIGH_EPS, "/Gcirc {", {"/CIRC0 ", "/LCIRC "}},
        {PRINT_BW_EPS, "/CIRC20 ", {"/Gcirc", "/LCIRC ", "/PSLICE "}},
        {PRINT_LOW_EPS, "/LCIRC ", {"/Gcirc", "/CIRC0 ", "/PSLICE "}},
    };
    const std::string common = kxPrintCommonProcedures();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        const std::string eps = w.Print(c.quality);
        // The ball's patches are an ASCII85 string, which PostScript reads from Level 2 on: the
        // header declares that level.
        EXPECT_NE(eps.find(" PBALL"), std::string::npos);
        EXPECT_NE(eps.find("<~"), std::string::npos);
        ASSERT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n%%Title: " + w.path +
                                "\n%%Creator: Korvix 2.1.0\n%%LanguageLevel: 2\n",
                            0),
                  0u);
        EXPECT_NE(eps.find(c.has), std::string::npos);
        for (const char* no : c.lacks) EXPECT_EQ(eps.find(no), std::string::npos) << no;
        EXPECT_NE(eps.find(common), std::string::npos);
        // The atom's colour is defined, and every patch calls it.
        EXPECT_NE(eps.find("/A1c {0.20 0.40 1.00} def\n"), std::string::npos);
        EXPECT_TRUE(eps.size() > 40 && eps.substr(eps.size() - 40).find("%%Pages: 1\n") != std::string::npos);
        EXPECT_EQ(eps.find("nan"), std::string::npos);
    }
    // Without slice printing the slice square has no extent.
    EXPECT_NE(w.Print(PRINT_HIGH_EPS).find("/PSLICE {gsave translate newpath 0 0 moveto 0.000 0.000 lineto 0.000 "
                                           "0.000 lineto 0.000 0.000  lineto closepath"),
              std::string::npos);

    // At segment factor 1 a ball is 12 rings of 8 patches facing the viewer: written one by one,
    // or all in one statement of the ball's cut.
    w.mergeFaces = false;
    const std::string eps = w.Print(PRINT_BW_EPS);
    EXPECT_EQ(Count(eps, " PR2BF\n"), 96u);
    w.mergeFaces = true;
    const std::string merged = w.Print(PRINT_BW_EPS);
    EXPECT_EQ(Count(merged, " PR2BF\n"), 0u);
    EXPECT_EQ(Count(merged, " PBALL\n") + Count(merged, " PBALLI\n"), 1u);
}

TEST(VectorPrint, XFigFileReadsInFig2devAndStandsUpright)
{
    PrintWorld w;
    w.Ball(8, 0, 0, 0, {0.2, 0.4, 1.0});
    w.Ball(1, 0, 3.0, 0, {0.9, 0.9, 0.9});  // above the first
    auto* label = new _text;
    label->text = "a\\b";
    label->pos = veca(0, 0, 0);
    w.structure->texts.Append(label);
    const std::string fig = w.Print(PRINT_FIG, true, "out%s%n.fig");
    ASSERT_FALSE(fig.empty());
    EXPECT_EQ(fig.rfind("#FIG 3.2\n#Title: " + w.path + "\n#Generated by Korvix 2.1.0\nPortrait\n", 0), 0u);
    EXPECT_NE(fig.find("\n0 40 #"), std::string::npos);   // element 8 in user colour 40
    EXPECT_NE(fig.find("  # Atom X\n"), std::string::npos);  // element 0
    EXPECT_NE(fig.find(" a\\\\b\\001\n"), std::string::npos);
    std::istringstream lines(fig);
    std::string line;
    while (std::getline(lines, line)) EXPECT_NE(line[0], '%') << line;
    EXPECT_TRUE(fig.size() > 40 && fig.substr(fig.size() - 40).find("# END OF FILE from Korvix V2.1.0\n") !=
                                       std::string::npos);
    EXPECT_EQ(RunProgram({"fig2dev", "-L", "png", w.path, w.dir.file("fig.png")}, "", w.dir.file("err")), 0)
        << ReadFile(w.dir.file("err"));
    ASSERT_EQ(RunProgram({"fig2dev", "-L", "box", w.path, w.dir.file("fig.box")}, "", w.dir.file("err")), 0)
        << ReadFile(w.dir.file("err"));

    // FIG's y axis points down: the hydrogen 3 Å above the oxygen reaches up to y of about
    // 2000 - 4 x 100 x (3 + its radius), the oxygen not above 2000 - 4 x 100 x its radius.
    int yTop = 1 << 30;
    std::istringstream objs(fig.substr(fig.find("# here starts the picture...")));
    std::getline(objs, line);
    int x, y;
    while (std::getline(objs, line)) {
        if (line.rfind("2 3 ", 0) != 0) continue;
        std::getline(objs, line);
        std::istringstream pts(line);
        pts >> x >> y;
        yTop = std::min(yTop, y);
    }
    EXPECT_LT(yTop, 2000 - 1200);
}

TEST(VectorPrint, NumbersKeepTheirPointUnderACommaLocale)
{
    PrintWorld w;
    w.Ball(8, 0.5, 0.25, 0, {0.2, 0.4, 1.0});
    auto* label = new _text;
    label->text = "1,5";
    label->pos = veca(0, 0, 0);
    w.structure->texts.Append(label);
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) { GTEST_SKIP() << "no de_DE locale"; }
    // Each patch in a statement of its own, and the ball's patches in one statement of its cut.
    w.mergeFaces = false;
    const std::string eps = w.Print(PRINT_HIGH_EPS);
    w.mergeFaces = true;
    const std::string merged = w.Print(PRINT_HIGH_EPS);
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_FALSE(eps.empty()) << (w.rec.ui.Messages().empty() ? "" : w.rec.ui.Messages()[0].ToStdString());
    ASSERT_FALSE(merged.empty());
    const std::string drawing = eps.substr(eps.find("%% here starts the drawing..."));
    int numeric = 0;
    std::string texts[2] = {drawing, merged.substr(merged.find("%% here starts the drawing..."))};
    for (int k = 0; k < 2; ++k) {
        // The patches of a statement are ASCII85 data, where a comma is a digit like any other.
        for (size_t from = texts[k].find("<~"); from != std::string::npos; from = texts[k].find("<~", from)) {
            const size_t to = texts[k].find("~>", from);
            ASSERT_NE(to, std::string::npos);
            texts[k].erase(from, to + 2 - from);
        }
        std::istringstream lines(texts[k]);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find("(1,5)") == 0) continue;  // the label's own comma stays
            EXPECT_EQ(line.find(','), std::string::npos) << line;
            numeric += k == 0 && line.find('.') != std::string::npos;
        }
    }
    EXPECT_GT(numeric, 90);
    EXPECT_NE(drawing.find("(1,5) "), std::string::npos);
}

TEST(VectorPrint, TextsAreEscapedAndEmptyPrintsRefused)
{
    PrintWorld w;
    // Nothing shown: nothing to print, and no file.
    EXPECT_TRUE(w.Print(PRINT_BW_EPS).empty());
    EXPECT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(w.path)));

    w.Ball(8, 0, 0, 0, {0.2, 0.4, 1.0});
    auto* label = new _text;
    label->text = "(a) b\\c";
    label->pos = veca(0, 0, 0);
    w.structure->texts.Append(label);
    const std::string eps = w.Print(PRINT_LOW_EPS);
    EXPECT_NE(eps.find("(\\(a\\) b\\\\c) "), std::string::npos);
    // The pieces of a print do not outlive it.
    for (kvo_atom* a : *w.structure->atoms) EXPECT_TRUE(a->printL.IsEmpty());
    // The path stands as it is, a percent sign included.
    EXPECT_FALSE(w.Print(PRINT_LOW_EPS, true, "a%s%n.eps").empty());
    EXPECT_NE(ReadFile(w.path).find("%%Title: " + w.path + "\n"), std::string::npos);
}

TEST(VectorPrint, AsksBeforeAHugePrintAndDefaultsToNo)
{
    PrintWorld w;
    w.Ball(8, 0, 0, 0, {0.2, 0.4, 1.0});
    w.prefs().Return_Prefs(0)->print_segnum = 400;  // 96 x 400 x 400, some 15 million pieces
    EXPECT_TRUE(w.Print(PRINT_BW_EPS).empty());
    EXPECT_EQ(w.rec.ui.Texts(kxRecorderUi::QUESTION).size(), 1u);
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(w.path)));
    w.prefs().Return_Prefs(0)->print_segnum = 3;
    EXPECT_FALSE(w.Print(PRINT_BW_EPS).empty());
    EXPECT_EQ(w.rec.ui.Texts(kxRecorderUi::QUESTION).size(), 1u);
}

TEST(VectorPrint, DepthSortKeepsEntryOrderForEqualDepths)
{
    PrintWorld w;
    korvixPrint p(&w.core);
    const int n = 1000000;
    for (int pass = 0; pass < 3; ++pass) {
        p.depths.assign(size_t(n), 0.0);
        p.order.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            p.order[size_t(i)] = i;
            p.depths[size_t(i)] = pass == 0 ? 1.0 : pass == 1 ? double(i) : double(n - i);
        }
        p.Sort_EPD(0, n - 1);
        for (int i = 0; i < n; ++i)
            if (p.order[size_t(i)] != (pass == 2 ? n - 1 - i : i)) {
                ADD_FAILURE() << "pass " << pass << " position " << i;
                break;
            }
    }
}

}  // namespace

namespace {

// Three carbon atoms in a row, red, green and blue, all of the reduced radius 0.3 A; the first
// nearest the viewer, so that the atoms are collected in their own order.
void ThreeReducedBalls(PrintWorld& w)
{
    w.prefs().Return_Prefs(0)->p_reducer = true;
    w.Ball(6, 0, 0, 0.2, {1, 0, 0});
    w.Ball(6, 1, 0, 0.1, {0, 1, 0});
    w.Ball(6, 2, 0, 0, {0, 0, 1});
}

// The file up to the drawing, with the path in the title and the ink-dependent box line put as
// the expected files have them.
std::string Opening(const std::string& eps, const std::string& path)
{
    std::string out = eps.substr(0, eps.find("%% here starts the drawing...\n") + 30);
    const std::string title = "%%Title: " + path + "\n";
    if (out.find(title) != std::string::npos) out.replace(out.find(title), title.size(), "%%Title: TITLE\n");
    const size_t box = out.find("%%BoundingBox:");
    if (box != std::string::npos) out.replace(box, out.find('\n', box) - box, "BOX");
    return out;
}

}  // namespace

TEST(VectorPrint, OpeningOfEachQualityMatchesTheExpectedFile)
{
    // tests/data/print/make_frames.py writes the expected files from the procedure texts and the
    // page arithmetic of this scene.
    PrintWorld w;
    ThreeReducedBalls(w);
    for (const auto& [quality, name] : {std::pair<int, const char*>{PRINT_HIGH_EPS, "high"}, {PRINT_BW_EPS, "bw"},
                                        {PRINT_LOW_EPS, "low"}}) {
        SCOPED_TRACE(name);
        const std::string eps = w.Print(quality);
        ASSERT_FALSE(eps.empty());
        const std::string expected = ReadFile(TestData(std::string("print/frame_") + name + ".eps"));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Opening(eps, w.path), expected);
    }
}

TEST(VectorPrint, EveryPrologProcedureRunsAndTakesItsArguments)
{
    // Each procedure is called once on sample arguments after the file's own prolog; Ghostscript
    // reports what each one left on the stack. The font procedures that set black keep their size
    // argument; the colour names push their three components; everything else takes all it gets.
    const std::string p3 = "10 10 60 10 35 50 ", p4 = "10 10 60 10 60 60 10 60 ", line = "10 10 60 60 ";
    std::vector<std::pair<std::string, std::string>> calls = {
        {"LT", "10 20"}, {"MT", "10 20"}, {"ST", ""}, {"SG", "0.5"}, {"SC", "1 0 0"}, {"SCN", "0.5 1 0 0"},
        {"PT1F", p3 + "1 0 0"}, {"PT1", p3 + "1 0 0"}, {"PT1BF", p3 + "0.5"}, {"PT1B", p3 + "0.5"},
        {"PA1", p3 + "0.5 1 0 0"}, {"PA1F", p3 + "0.5 1 0 0"}, {"PA2", p4 + "0.5 1 0 0"},
        {"PA2F", p4 + "0.5 1 0 0"}, {"PT2F", p3 + "0.5 1 0 0"}, {"PT2", p4 + "1 0 0"}, {"PT2BF", p4 + "0.5"},
        {"PT2B", p4 + "0.5"}, {"SSC", "0 0 1"}, {"PARC", "50 50 10 0 90 60 50"}, {"LH", "(Fe) 10 10 1 0 0 1"},
        {"LHB", "(Fe) 10 10 1"}, {"LS", "(a) 10 10 1 0 0 1"}, {"A1c", ""}};
    for (const char* n : {"HB", "HBSTART", "HBMID", "HBEND", "BL", "BLS", "BLM", "BLE", "DB", "DBS", "DBM", "DBE",
                          "FDB", "FDBS", "FDBM", "FDBE"})
        calls.emplace_back(n, line + "1 0 0 2");
    for (const char* n : {"GB", "GBSTART", "GBMID", "GBEND", "GBS", "GBE", "GBSE"}) calls.emplace_back(n, line);
    for (const char* n : {"CB", "CBS", "CBM", "CBE"}) calls.emplace_back(n, line + "2");
    for (const char* n : {"FHBO", "FHB", "FTBO", "FTB", "FCBO", "FCB"}) calls.emplace_back(n, "1");
    for (const char* n : {"FHO", "FH", "FTO", "FT", "FP", "FCO", "FC", "FS"}) calls.emplace_back(n, "1 0 0 1");
    auto left = [](const std::string& name) {
        if (name == "A1c") return 3;
        for (const char* keeps : {"FHBO", "FHB", "FTBO", "FTB", "FCBO", "FCB"})
            if (name == keeps) return 1;
        return 0;
    };

    PrintWorld w;
    ThreeReducedBalls(w);
    const std::string ball = "1 0 0 50 50 20";
    struct Quality {
        int code;
        std::vector<std::string> balls;
    };
    std::vector<std::string> grey;
    for (int i = 0; i <= 20; ++i) grey.push_back("CIRC" + std::to_string(i));
    for (const Quality& q : {Quality{PRINT_HIGH_EPS, {"Gcirc", "PSLICE"}}, Quality{PRINT_BW_EPS, grey},
                             Quality{PRINT_LOW_EPS, {"LCIRC"}}}) {
        SCOPED_TRACE(q.code);
        const std::string eps = w.Print(q.code);
        const size_t end = eps.find("%%EndProlog\n");
        ASSERT_NE(end, std::string::npos);
        std::string program = eps.substr(0, end);
        std::string expected;
        auto call = [&](const std::string& name, const std::string& args, int remains) {
            program += "newpath 0 0 moveto mark " + args + " " + name + " counttomark (" + name +
                       " ) print = flush cleartomark\n";
            expected += name + " " + std::to_string(remains) + "\n";
        };
        for (const auto& [name, args] : calls) call(name, args, left(name));
        for (const std::string& name : q.balls) call(name, name == "PSLICE" ? "1 0 0 50 50" : ball, 0);
        program += "showpage\n";
        const std::string file = w.dir.file("driver.ps");
        WriteFile(file, program);
        ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", file},
                             w.dir.file("driver.out"), w.dir.file("driver.err")),
                  0)
            << ReadFile(w.dir.file("driver.out"));
        EXPECT_EQ(ReadFile(w.dir.file("driver.out")), expected);
        EXPECT_EQ(ReadFile(w.dir.file("driver.err")).find("Error"), std::string::npos);
    }
}

namespace {

// A print entry holding a face with the given corners, as the collectors make it.
_pdata* Face(korvixPrint& p, std::vector<veca> corners, int kind, pdataL* list, int level = 0)
{
    const rgbcolor colour{0.5, 0.25, 1.0};
    if (corners.size() == 3) {
        auto* t = new ptriang;
        t->pt0 = corners[0];
        t->pt1 = corners[1];
        t->pt2 = corners[2];
        t->shade = 40;
        t->splitLevel = level;
        return p.Fill_UnSort(t, 7, &colour, kind, list, -2);
    }
    auto* q = new pcubeplane;
    q->pt0 = corners[0];
    q->pt1 = corners[1];
    q->pt2 = corners[2];
    q->pt3 = corners[3];
    q->shade = 40;
    q->splitLevel = level;
    return p.Fill_UnSort(q, 7, &colour, kind, list, -2);
}

double Area(const veca& a, const veca& b, const veca& c)
{
    const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

}  // namespace

TEST(VectorPrint, BoxOverlapCodes)
{
    // First box a, second box b, per axis (min, max); the code adds one x, one y and one z value.
    struct Row {
        double a[3][2], b[3][2];
        int code;
    };
    const Row rows[] = {
        {{{0, 10}, {0, 10}, {0, 10}}, {{2, 5}, {2, 5}, {2, 5}}, 10 + 1 + 800},     // b within a
        {{{0, 4}, {0, 4}, {0, 4}}, {{2, 6}, {2, 6}, {2, 6}}, 20 + 2 + 800},        // b reaches past a
        {{{2, 6}, {2, 6}, {0, 4}}, {{0, 4}, {0, 4}, {2, 6}}, 40 + 4 + 800},        // b starts before a
        {{{2, 3}, {2, 3}, {0, 4}}, {{0, 5}, {0, 5}, {2, 6}}, 80 + 8 + 800},        // a within b
        {{{0, 10}, {0, 10}, {0, 1}}, {{2, 5}, {2, 5}, {1, 2}}, 10 + 1 + 100},      // b in front, touching
        {{{0, 10}, {0, 10}, {3, 4}}, {{2, 5}, {2, 5}, {1, 2}}, 10 + 1 + 200},      // a in front
        {{{0, 2}, {0, 2}, {0, 4}}, {{2, 4}, {2, 4}, {2, 6}}, 20 + 2 + 800},        // b starts where a ends
        {{{2, 4}, {0, 2}, {0, 4}}, {{0, 2}, {0, 2}, {2, 6}}, 0},                   // a starts where b ends, x
        {{{0, 2}, {2, 4}, {0, 4}}, {{0, 2}, {0, 2}, {2, 6}}, 0},                   // the same in y
        {{{0, 2}, {0, 2}, {0, 4}}, {{3, 4}, {0, 2}, {2, 6}}, 0},                   // apart in x
        {{{0, 2}, {0, 2}, {0, 4}}, {{0, 2}, {3, 4}, {2, 6}}, 0},                   // apart in y
    };
    korvixPrint p(nullptr);
    for (const Row& r : rows) {
        for (int k = 0; k < 3; ++k) {
            p.crossBoxes[k][0] = r.a[k][0];
            p.crossBoxes[k][1] = r.a[k][1];
            p.crossBoxes[k][2] = r.b[k][0];
            p.crossBoxes[k][3] = r.b[k][1];
        }
        EXPECT_EQ(p.Check_Cube_Cube(), r.code) << &r - rows;
    }
}

TEST(VectorPrint, SplitPiecesCoverTheirParent)
{
    const veca A(0, 0, 0), B(3, 0, 1), C(1, 2, 0.5), D(-2, 2, -0.5);  // D = A + C - B: a parallelogram
    for (int n = 0; n <= 4; ++n) {
        SCOPED_TRACE(n);
        korvixPrint p(nullptr);
        p.segNum = n;
        p.maxSplit = 2;
        pdataL list;
        _pdata* tri = Face(p, {A, B, C}, PK_TRIANGLE, &list, 1);
        ASSERT_TRUE(p.Zerhacke_Triang(tri, &list));
        _pdata* quad = Face(p, {A, B, C, D}, PK_PLANE, &list, 1);
        const size_t pieces = list.GetCount();
        ASSERT_TRUE(p.Zerhacke_Cube(quad, &list));
        ASSERT_EQ(pieces, 1 + size_t(n * n) + 1);
        ASSERT_EQ(list.GetCount(), pieces + size_t(n * n));
        double triArea = 0, quadArea = 0;
        for (size_t k = 1; k < list.GetCount(); ++k) {
            const _pdata* e = list.Item(k);
            if (e == quad) continue;
            EXPECT_EQ(e->number, 7);
            ASSERT_NE(e->shape == 2 ? e->Triangle()->color.get() : e->Plane()->color.get(), nullptr);
            if (e->shape == 2) {
                EXPECT_EQ(e->kind, PK_TRIANGLE);
                EXPECT_EQ(e->Triangle()->splitLevel, 2);
                EXPECT_DOUBLE_EQ(e->Triangle()->color->b, 1.0);
                triArea += Area(e->Triangle()->pt0, e->Triangle()->pt1, e->Triangle()->pt2);
            } else {
                const pcubeplane* q = e->Plane();
                EXPECT_EQ(e->kind, PK_PLANE);
                EXPECT_EQ(q->splitLevel, 2);
                quadArea += Area(q->pt0, q->pt1, q->pt2) + Area(q->pt0, q->pt2, q->pt3);
            }
        }
        if (n > 0) {
            EXPECT_NEAR(triArea, Area(A, B, C), 1e-9);
            EXPECT_NEAR(quadArea, Area(A, B, C) + Area(A, C, D), 1e-9);
        }
        // At the split limit nothing more is made.
        if (n > 0) {
            EXPECT_FALSE(p.Zerhacke_Triang(list.Item(1), &list));
            EXPECT_FALSE(p.Zerhacke_Cube(list.Item(list.GetCount() - 1), &list));
        }
    }
}

TEST(VectorPrint, FacesKeepTheColourTheyWereListedWith)
{
    // Faces of one colour share the print's copy of it: neither a change of the source afterwards
    // nor faces of other colours listed in between change a face's colour; none stays none.
    korvixPrint p(nullptr);
    pdataL list;
    rgbcolor source{0.1, 0.2, 0.3};
    const rgbcolor other{0.9, 0.8, 0.7};
    struct Made {
        const _pdata* entry;
        rgbcolor colour;
    };
    std::vector<Made> made;
    auto face = [&](const rgbcolor* colour, bool triangle) {
        _pdata* e;
        if (triangle)
            e = p.Fill_UnSort(new ptriang, 1, colour, PK_TRIANGLE, &list, -2);
        else
            e = p.Fill_UnSort(new pcubeplane, 1, colour, PK_BALL_PATCH, &list, -2);
        if (colour) made.push_back({e, *colour});
        return e;
    };
    for (int i = 0; i < 6; ++i) face(i % 3 == 2 ? &other : &source, i % 2 == 1);
    source.g = 0.6;
    face(&source, false);
    face(&source, true);
    const _pdata* none = face(nullptr, true);
    for (const Made& m : made) {
        const rgbcolor* c = m.entry->shape == 2 ? m.entry->Triangle()->color.get() : m.entry->Plane()->color.get();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->r, m.colour.r);
        EXPECT_EQ(c->g, m.colour.g);
        EXPECT_EQ(c->b, m.colour.b);
    }
    EXPECT_EQ(made.back().colour.g, 0.6);
    EXPECT_EQ(none->Triangle()->color, nullptr);
}

TEST(VectorPrint, CrossingPiecesAreSplitOrDropped)
{
    // A ball patch against a face crossing it: a bond's end disc is dropped, other triangles and
    // four-cornered faces are split into segNum^2 pieces, both pieces replaced.
    struct Row {
        int kind;
        size_t corners;
        size_t pieces;  // of the second entry
    };
    for (const Row& r : {Row{PK_BOND_TRIANGLE1, 3, 0}, Row{PK_BOND_TRIANGLE2, 3, 0}, Row{PK_TRIANGLE, 3, 4},
                         Row{PK_BOND_QUAD1, 4, 4}, Row{PK_PLANE, 4, 4}}) {
        SCOPED_TRACE(r.kind);
        korvixPrint p(nullptr);
        p.segNum = 2;
        p.maxSplit = 2;
        pdataL patches, faces;
        _pdata* patch = Face(p, {{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 0}}, PK_BALL_PATCH, &patches);
        std::vector<veca> c = {{0.5, -1, 0.5}, {0.5, 2, 0.5}, {0.6, 0.5, 0.4}, {0.6, 0.5, 0.6}};
        c.resize(r.corners);
        _pdata* face = Face(p, c, r.kind, &faces);
        p.crossBoxes[0][0] = patch->boxMin.x;  // the first box as the walk loads it
        p.crossBoxes[0][1] = patch->boxMax.x;
        p.crossBoxes[1][0] = patch->boxMin.y;
        p.crossBoxes[1][1] = patch->boxMax.y;
        p.crossBoxes[2][0] = patch->boxMin.z;
        p.crossBoxes[2][1] = patch->boxMax.z;
        p.Check_Cube_Crossings(patch, face, &patches, &faces);
        EXPECT_EQ(patch->kind, 0);
        EXPECT_EQ(patches.GetCount(), 5u);
        EXPECT_EQ(face->kind, 0);
        EXPECT_EQ(faces.GetCount(), 1 + r.pieces);
    }
}

TEST(VectorPrint, ClosenessOfAtomsAndBonds)
{
    PrintWorld w;
    kvo_atom* a = w.AddAtom(6, 0, 0, 0);
    kvo_atom* b = w.AddAtom(6, 1, 0, 0);
    kvo_atom* c = w.AddAtom(6, 5, 0.4, 0);
    kvo_atom* d = w.AddAtom(6, 9, 0, 0);
    a->SetARadius(0.5);
    c->SetARadius(0.5);
    korvixPrint p(&w.core);
    struct Row {
        double radius;
        bool close;
    };
    for (const Row& r : {Row{0.5, false}, Row{0.5001, true}, Row{-1, false}}) {  // touching balls are apart
        b->SetARadius(r.radius);
        EXPECT_EQ(p.Are_Atoms_Close(a, b), r.close) << r.radius;
    }
    // A bond from a to d passes c at 0.4 A: close with a bond radius above 0.4 - 0.5 < 0.
    kvo_bond bond;
    bond.SetAtomi(a);
    bond.SetAtomj(d);
    bond.SetBRadius(0);
    EXPECT_TRUE(p.Are_Atom_Bond_Close(c, &bond));
    c->SetARadius(0.3);
    EXPECT_FALSE(p.Are_Atom_Bond_Close(c, &bond));
    bond.SetAtomj(a);  // no length: no line
    c->SetARadius(5);
    EXPECT_FALSE(p.Are_Atom_Bond_Close(c, &bond));
}

TEST(VectorPrint, BondsLabelsAndMarkersReachEveryFormat)
{
    // Twelve iron atoms in a row, bonded in pairs; a 1.5 A distance marker with units; atom 12
    // labelled by symbol and number. Ghostscript renders every EPS quality without error and
    // reads the texts; fig2dev reads the XFig file.
    PrintWorld w;
    for (int i = 0; i < 12; ++i) w.Ball(26, 2.5 * i, 0, 0.01 * i, {0.8, 0.4, 0.1});
    for (kvo_atom* a : *w.structure->atoms) a->SetAndDShow(~DSHOW_LABEL, 0);
    w.structure->atoms->Item(11)->SetOrDShow(DSHOW_LABEL, 0);
    w.structure->showSymbols = w.structure->showNumbers = true;
    for (int i = 0; i + 1 < 12; i += 2) {
        auto* b = new kvo_bond;
        b->SetAtomi(w.structure->atoms->Item(size_t(i)));
        b->SetAtomj(w.structure->atoms->Item(size_t(i + 1)));
        b->SetType(1);
        w.bonds().Append(b);
    }
    auto* marker = new kvo_bond;
    marker->SetAtomi(w.structure->atoms->Item(2));
    marker->SetAtomj(w.structure->atoms->Item(3));
    marker->SetType(-1);
    marker->SetScale(1.5);
    w.structure->distances->Append(marker);
    w.structure->showDistances = w.structure->labelUnits = true;

    for (int quality : {PRINT_BW_EPS, PRINT_LOW_EPS, PRINT_HIGH_EPS, PRINT_FIG}) {
        SCOPED_TRACE(quality);
        w.mergeFaces = false;
        const std::string unmerged = w.Print(quality);
        w.mergeFaces = true;
        const std::string out = w.Print(quality);
        ASSERT_FALSE(out.empty());
        if (quality == PRINT_FIG) {
            EXPECT_NE(out.find(" Fe12\\001\n"), std::string::npos);
            EXPECT_NE(out.find(" 1.500A\\001\n"), std::string::npos);
            EXPECT_EQ(RunProgram({"fig2dev", "-L", "box", w.path}, w.dir.file("box.txt"), w.dir.file("box.err")), 0);
            continue;
        }
        // Six bonds and the marker, each with its two colours and its discs of 2 x 3 triangles.
        for (int n = 1; n <= 7; ++n) EXPECT_NE(out.find("/B" + std::to_string(n) + "c2 {"), std::string::npos) << n;
        EXPECT_EQ(out.find("/B8c1 {"), std::string::npos);
        if (quality != PRINT_BW_EPS) {
            // The tube between the two balls (its end discs lie inside them): at segment factor 1
            // three of its six sides face the viewer.
            EXPECT_GE(Count(unmerged, "B1c1 PR2F\n") + Count(unmerged, "B1c2 PR2F\n"), 3u);
            // Merged, the sides of one shade come as one outline each.
            EXPECT_TRUE(out.find(" B1c1 PR") != std::string::npos || out.find(" B1c2 PR") != std::string::npos);
        }
        const std::string file = w.dir.file("scene.eps");
        WriteFile(file, out);
        ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                              "-sOutputFile=" + w.dir.file("text.txt"), file},
                             "", w.dir.file("gs.err")),
                  0);
        EXPECT_EQ(ReadFile(w.dir.file("gs.err")).find("Error"), std::string::npos);
        const std::string text = ReadFile(w.dir.file("text.txt"));
        EXPECT_NE(text.find("Fe12"), std::string::npos);
        EXPECT_NE(text.find("1.500A"), std::string::npos);
    }
}

TEST(VectorPrint, PreFiltersChangeNothingOnRandomScenes)
{
    // Random overlapping balls, bonded in pairs, with a triangle and a plane through them, at
    // several split factors and limits: pieces of pieces are met through their parents, so the
    // deeper limits and the factors above 1 (several pieces to a split) matter; a patch meets a
    // tube or a face only where its box meets the box of all their pieces.
    struct Row {
        int segments, limit, atoms, scenes;
    };
    for (const Row& r : {Row{1, 2, 6, 4}, Row{2, 3, 5, 1}, Row{3, 2, 4, 1}}) {
        for (int scene = 0; scene < r.scenes; ++scene) {
            SCOPED_TRACE(std::to_string(r.segments) + " " + std::to_string(r.limit) + " scene " + std::to_string(scene));
            PrintWorld w;
            w.structure->displayStyle = 4;  // spacefill: balls of the element radius, which overlap
            w.prefs().Return_Prefs(0)->print_iter = r.limit;
            w.prefs().Return_Prefs(0)->print_segnum = r.segments;
            std::mt19937 random(unsigned(scene) + 58);
            std::uniform_real_distribution<double> at(0, 3.5);
            for (int i = 0; i < r.atoms; ++i) w.Ball(1 + i % 3 * 5, at(random), at(random), at(random), {0.3, 0.6, 0.9});
            for (int i = 0; i + 1 < r.atoms; i += 2) {
                auto* b = new kvo_bond;
                b->SetAtomi(w.structure->atoms->Item(size_t(i)));
                b->SetAtomj(w.structure->atoms->Item(size_t(i + 1)));
                b->SetType(1);
                w.bonds().Append(b);
            }
            auto* t = new kvo_triangles;
            t->Set_Verts(veca(at(random), at(random), at(random)), veca(at(random), at(random), at(random)),
                         veca(at(random), at(random), at(random)));
            t->Calc_Normal();
            w.doc.triangles->Append(t);
            const double z = at(random);
            auto* plane = new kvo_cubeplanes;
            plane->Set_Verts(veca(0, 0, z), veca(3.5, 0, z + 1), veca(3.5, 3.5, z + 1), veca(0, 3.5, z));
            plane->Calc_Normal();
            w.doc.cubePlanes->Append(plane);
            w.preFilters = true;
            const std::string filtered = w.Print(PRINT_LOW_EPS);
            w.preFilters = false;
            const std::string plain = w.Print(PRINT_LOW_EPS);
            ASSERT_FALSE(plain.empty());
            // Something was split or covered.
            size_t patches = 0;
            for (int n = 1; n <= r.atoms; ++n) patches += Count(plain, " A" + std::to_string(n) + "c PA2F\n");
            EXPECT_NE(patches, size_t(r.atoms) * 96u * size_t(r.segments * r.segments));
            EXPECT_TRUE(filtered == plain);
        }
    }
}

TEST(VectorPrint, FacesAreCutAndEveryColourNameIsDefined)
{
    // Two user triangles without part number (written with running numbers 2 and 3), a plane of
    // part 5, a special triangle of part 4 without colour of its own, and a ball away from them.
    PrintWorld w;
    w.Ball(8, 0, 0, 5, {0.2, 0.4, 1.0});
    w.structure->showSymbols = w.structure->showNumbers = false;
    auto triangle = [](veca a, veca b, veca c, int part, bool coloured) {
        auto* t = new kvo_triangles;
        t->Set_Verts(a, b, c);
        t->Calc_Normal();
        t->Set_Part(part);
        if (coloured) t->Set_Color(rgbcolor{0.9, 0.1, 0.1});
        return t;
    };
    w.doc.triangles->Append(triangle({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, 0, true));
    w.doc.triangles->Append(triangle({0, 0, 1}, {2, 0, 1}, {0, 2, 1}, 0, false));
    w.structure->spezialTriangles->Append(triangle({-2, 0, 0}, {-1, 0, 0}, {-2, 1, 0}, 4, false));
    auto* plane = new kvo_cubeplanes;
    plane->Set_Verts(veca(0, -3, 0), veca(2, -3, 0), veca(2, -1, 0), veca(0, -1, 0));
    plane->Calc_Normal();
    plane->Set_Part(5);
    plane->Set_Color(rgbcolor{0.1, 0.9, 0.1});
    w.doc.cubePlanes->Append(plane);

    // Every cut face is counted, those that nearer faces cover too (the faces lie on top of each
    // other on the page), so those are written as well, each in a statement of its own.
    w.hideCovered = false;
    w.mergeFaces = false;
    for (int quality : {PRINT_BW_EPS, PRINT_LOW_EPS, PRINT_HIGH_EPS, PRINT_FIG}) {
        SCOPED_TRACE(quality);
        const std::string out = w.Print(quality);
        ASSERT_FALSE(out.empty());
        if (quality == PRINT_FIG) {
            // Closed, filled polygons, a corner more than the face has; a face two of whose
            // corners meet at the drawing's resolution has a corner less (a piece thinner than
            // that is its line), so fig2dev finds no polygon too short to warn about.
            const size_t threes = Count(out, " 50 0 20 0.000 0 0 -1 0 0 4\n"), fours = Count(out, " 50 0 20 0.000 0 0 -1 0 0 5\n");
            EXPECT_GE(threes, 300u);
            EXPECT_EQ(threes + fours + Count(out, " 50 0 -1 0.000 0 0 -1 0 0 "), 300u + 100u + 96u);
            EXPECT_EQ(RunProgram({"fig2dev", "-L", "png", w.path, w.dir.file("faces.png")}, "", w.dir.file("f.err")),
                      0);
            EXPECT_EQ(ReadFile(w.dir.file("f.err")).find("polygon"), std::string::npos) << ReadFile(w.dir.file("f.err"));
            continue;
        }
        if (quality != PRINT_BW_EPS) {
            EXPECT_EQ(Count(out, " C2c PR1F\n") + Count(out, " C3c PR1F\n"), 200u);
            EXPECT_EQ(Count(out, " I4c PR1F\n"), 100u);
            EXPECT_EQ(Count(out, " C5c PR2F\n"), 100u);
        }
        // Every colour name that a statement calls is defined in the prolog.
        std::istringstream lines(out.substr(out.find("%% here starts the drawing...")));
        std::string line;
        std::set<std::string> used;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string word;
            while (words >> word)
                if (word.size() > 2 && std::string("ABCFI").find(word[0]) != std::string::npos &&
                    std::isdigit(static_cast<unsigned char>(word[1])))
                    used.insert(word);
        }
        if (quality != PRINT_BW_EPS) {
            EXPECT_GE(used.size(), 5u);
        }
        for (const std::string& name : used) EXPECT_NE(out.find("/" + name + " {"), std::string::npos) << name;
        const std::string file = w.dir.file("faces.eps");
        WriteFile(file, out);
        ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m",
                              "-sOutputFile=" + w.dir.file("faces.png"), file},
                             w.dir.file("gs.out"), w.dir.file("gs.err")),
                  0);
        EXPECT_EQ(ReadFile(w.dir.file("gs.out")).find("Error"), std::string::npos);
        EXPECT_EQ(ReadFile(w.dir.file("gs.err")).find("Error"), std::string::npos);
    }
}

TEST(VectorPrint, AxesAndKeyLieInsideTheBoundingBox)
{
    // 41 element types with the 40 key flags a document starts with (the last entry counts as
    // shown), shaded B&W balls (grey procedures up to CIRC20 only), the axes of the unturned view.
    PrintWorld w;
    w.Ball(26, 0, 0, 0, {0.8, 0.4, 0.1});
    w.Ball(8, 2, 1, 0, {0.8, 0.1, 0.1});
    w.structure->showSymbols = w.structure->showNumbers = false;
    w.structure->showCoordSys = w.structure->showAtomKey = true;
    w.prefs().Return_Prefs(0)->p_shadedb = true;
    w.doc.keyElems.Clear();
    for (int i = 0; i < 40; ++i) w.doc.keyElems.Add(1);
    for (int t = 0; t < kNumElements; ++t) {  // the structure's element tables, as reading fills them
        w.structure->atomRadius[t] = w.prefs().Get_AtomRadius(t, 0);
        w.structure->atomSymbol[t] = w.prefs().Get_AtomSymbol(t, 0);
    }
    struct Row {
        int quality;
        size_t types;
    };
    bool wide = false;
    for (const Row& r : {Row{PRINT_LOW_EPS, 2}, Row{PRINT_HIGH_EPS, 2}, Row{PRINT_BW_EPS, 41}, Row{PRINT_FIG, 41}}) {
        SCOPED_TRACE(r.quality);
        korvixPrint p(&w.core);
        kxPrintOptions o = kxPrintOptions::FromPrefs(p.prefs);
        o.qualityIndex = r.quality == PRINT_BW_EPS ? 0 : r.quality == PRINT_LOW_EPS ? 1 : r.quality == PRINT_HIGH_EPS ? 2 : 3;
        p.Set_Options(o);
        const std::string path = w.dir.file(r.quality == PRINT_FIG ? "key.fig" : "key.eps");
        if (r.types == 41 && !wide) {
            wide = true;
            // Every element from 1 to 41 shown by one atom each, far off to the left.
            for (int t = 1; t <= 41; ++t)
                if (t != 8 && t != 26) w.Ball(t, -40, 3 * t, 0, {0.5, 0.5, 0.5});
        }
        ASSERT_TRUE(p.Do_Printing(wxString::FromUTF8(path), w.structure, r.quality));
        const std::string out = ReadFile(path);
        ASSERT_EQ(w.doc.azTypes.size(), r.types);
        if (r.quality == PRINT_FIG) {
            EXPECT_EQ(Count(out, "\n1 3 0 1 "), 41u);
            EXPECT_EQ(RunProgram({"fig2dev", "-L", "box", path}, w.dir.file("box.txt"), w.dir.file("box.err")), 0);
            continue;
        }
        EXPECT_EQ(Count(out, " SSC\n"), r.types);
        EXPECT_EQ(out.find(" CIRC21"), std::string::npos);
        EXPECT_NE(out.find("100.00 0.00 rlineto\n"), std::string::npos);
        EXPECT_NE(out.find("0.00 100.00 rlineto\n"), std::string::npos);
        EXPECT_NE(out.find("0.00 0.00 rlineto\n"), std::string::npos);
        for (const char* letter : {" MT (x) show\n", " MT (y) show\n", " MT (z) show\n"})
            EXPECT_NE(out.find(letter), std::string::npos) << letter;
        ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", path}, "",
                             w.dir.file("bbox.err")),
                  0);
        const std::string found = ReadFile(w.dir.file("bbox.err"));
        EXPECT_EQ(found.find("Error"), std::string::npos);
        ExpectInkInsideBoundingBox(out, found);
    }
    // A view rotation without inverse gives no axes.
    const float half = std::sqrt(0.5f);
    const float singular[4] = {half, 0, 0, 0};
    std::copy(singular, singular + 4, w.structure->rotQuat);
    const std::string eps = w.Print(PRINT_LOW_EPS);
    ASSERT_FALSE(eps.empty());
    EXPECT_EQ(eps.find("% The axis"), std::string::npos);
    EXPECT_NE(eps.find("% The Atomkey"), std::string::npos);
}

namespace {

// A cubic cell of edge `a` for the structure, without labels over the picture.
void CubicCell(PrintWorld& w, double a)
{
    w.structure->showSymbols = w.structure->showNumbers = false;
    w.structure->cell = std::make_shared<cryst>();
    w.structure->cell->SetLattice(a, a, a, 90, 90, 90);
    w.structure->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    w.helper.Generate_RotMat(w.structure->cell.get());
}

// The values of `field` (n a side, x fastest) as the grid of the first of the data pages named
// `names`, over the range 0 to 1, with its isosurface pieces at half of it.
kxGridPage* GridPage(PrintWorld& w, std::vector<double>& field, int n, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        wxFileName file(name);
        w.doc.Init_Module(SURF_CHGCAR, &file, 512);
    }
    kxGridPage* page = w.structure->surfData->Page(0);
    if (!page) return nullptr;
    page->data = field.data();
    for (int& g : page->gridSize) g = n;
    page->rangeMin = 0;
    page->rangeMax = 1;
    page->isoValue = 0.5;
    return w.doc.Create_Isosurface(page, 0) ? page : nullptr;
}

}  // namespace

TEST(VectorPrint, IsosurfaceTrianglesAndSliceLegends)
{
    // A sphere of radius 1 A in a 4 A cubic cell (field: distance from the centre over 2 A, level
    // 0.5) with one atom beside it; both pages of the record show a slice, the first its surface.
    PrintWorld w;
    w.Ball(8, 6, 2, 2, {0.2, 0.4, 1.0});
    CubicCell(w, 4);
    const int n = 9;
    std::vector<double> field;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const double d[3] = {4.0 * i / (n - 1) - 2, 4.0 * j / (n - 1) - 2, 4.0 * k / (n - 1) - 2};
                field.push_back(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / 2);
            }
    kxGridPage* page = GridPage(w, field, n, {"CHGCAR", "PARCHG"});
    ASSERT_NE(page, nullptr);
    page->showIso = true;
    for (size_t p = 0; p < 2; ++p) {
        kxGridPage* g = w.structure->surfData->Page(p);
        g->anySlice = true;
        g->scaleMinText = "0.000";
        g->scaleMaxText = "(max)";
        for (int c = 0; c < 256; ++c) g->colorTable[c][0] = g->colorTable[c][1] = g->colorTable[c][2] = 255;
    }
    size_t triangles = 0;
    for (const auto& piece : page->surfaces) {
        for (unsigned t = 0; t < piece->m_triangleCount; ++t) {
            bool inside = false;
            for (int k = 0; k < 3; ++k) inside |= piece->m_vertex[4 * piece->m_triangleIndex[3 * t + k] + 3] == 1.0;
            triangles += inside;
        }
    }
    ASSERT_GT(triangles, 50u);

    // Every triangle is counted, those the surface's front hides too (a closed surface hides its
    // back), so the faces that nearer ones cover are written as well, each in a statement of its own.
    w.hideCovered = false;
    w.mergeFaces = false;
    for (int quality : {PRINT_BW_EPS, PRINT_LOW_EPS, PRINT_HIGH_EPS, PRINT_FIG}) {
        SCOPED_TRACE(quality);
        const std::string out = w.Print(quality);
        ASSERT_FALSE(out.empty());
        if (quality == PRINT_FIG) {
            // Each triangle a closed polygon, or its line where two corners meet on the drawing;
            // the four-cornered pieces of the slice may lose a corner so.
            EXPECT_GE(Count(out, " 50 0 20 0.000 0 0 -1 0 0 4\n") + Count(out, " 50 0 -1 0.000 0 0 -1 0 0 "), triangles);
            EXPECT_EQ(out.find("legend"), std::string::npos);
            EXPECT_EQ(RunProgram({"fig2dev", "-L", "png", w.path, w.dir.file("iso.png")}, "", w.dir.file("iso.err")), 0)
                << ReadFile(w.dir.file("iso.err"));
            EXPECT_EQ(ReadFile(w.dir.file("iso.err")).find("polygon"), std::string::npos);
            continue;
        }
        if (quality != PRINT_BW_EPS) {
            EXPECT_EQ(Count(out, " F1c1 PR1F\n"), triangles);
        }
        EXPECT_NE(out.find("/F1c2 {"), std::string::npos);
        EXPECT_EQ(Count(out, "% The colour legend for slices\n"), 2u);
        EXPECT_EQ(Count(out, " 0.996 0.996 0.996 "), 512u);
        EXPECT_NE(out.find("(\\(max\\)) show\n"), std::string::npos);
        EXPECT_EQ(out.find("nan"), std::string::npos);
        const std::string file = w.dir.file("iso.eps");
        WriteFile(file, out);
        ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", file}, "",
                             w.dir.file("bbox.err")),
                  0);
        const std::string found = ReadFile(w.dir.file("bbox.err"));
        EXPECT_EQ(found.find("Error"), std::string::npos) << found;
        ExpectInkInsideBoundingBox(out, found);
    }
    // A second print brings the same records, not the first print's again.
    EXPECT_EQ(Count(w.Print(PRINT_LOW_EPS), " F1c1 PR1F\n"), triangles);
}

namespace {

// The coloured line statements of an EPS print: colour and the two ends in A.
struct PrintedLine {
    std::string colour;
    double x0, y0, x1, y1;
};

std::vector<PrintedLine> PrintedLines(const std::string& eps)
{
    std::vector<PrintedLine> out;
    std::istringstream in(eps);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("gsave 2.000 setlinewidth", 0) != 0) continue;  // a contour line is 0.02 A wide
        // gsave W setlinewidth 0 setlinecap R G B SC newpath X0 Y0 MT X1 Y1 LT stroke grestore
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        std::string skip, r, g, b;
        double x0, y0, x1, y1;
        words >> skip >> skip >> skip >> skip >> skip >> r >> g >> b >> skip >> skip >> x0 >> y0 >> skip >> x1 >> y1;
        if (!words) continue;
        out.push_back({r + " " + g + " " + b, x0 / 100, y0 / 100, x1 / 100, y1 / 100});
    }
    return out;
}

}  // namespace

// "Contourplot" on a shown slice prints its level lines: a Gaussian of width 1.2 A at the centre of
// an 8 A cube, 32 points a side, cut by the ab plane through its centre. With four contours the
// levels are 1/4, 1/2 and 3/4 of the sampled range (the top one marks only the peak's point); each
// level's lines lie on the circle where exp(-r^2 / (2 w^2)) is its share of the peak, in the colour
// the view paints it: the colour table's entries 0, 64 and 128.
TEST(VectorPrint, SliceContourLinesOnTheirCircles)
{
    PrintWorld w;
    w.Ball(8, 0.5, 0.5, 0.5, {1, 0, 0});
    w.Ball(8, 7.5, 7.5, 7.5, {1, 0, 0});
    CubicCell(w, 8);
    const int n = 32;
    const double width = 1.2;
    std::vector<double> field;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const double d[3] = {8.0 * i / n - 4, 8.0 * j / n - 4, 8.0 * k / n - 4};
                field.push_back(std::exp(-(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / (2 * width * width)));
            }
    kxGridPage* page = GridPage(w, field, n, {"CHGCAR"});
    ASSERT_NE(page, nullptr);
    w.doc.Create_Slice(0, 0, 0.5, 1, 0, 1, 1, 0, page);
    ASSERT_TRUE(page->slices[0].valid);
    ASSERT_DOUBLE_EQ(page->slices[0].valueMax, 1.0);

    page->controls.contour = false;
    EXPECT_TRUE(PrintedLines(w.Print(PRINT_LOW_EPS)).empty());
    page->controls.contour = true;
    ASSERT_EQ(page->controls.contourCount, 4);
    const std::string eps = w.Print(PRINT_LOW_EPS);
    const std::vector<PrintedLine> lines = PrintedLines(eps);
    const double low = page->slices[0].valueMin;
    const struct {
        const char* colour;
        double share;
    } levels[] = {{"0.000 0.000 1.000", 0.25}, {"0.000 1.000 0.992", 0.5}, {"0.004 1.000 0.000", 0.75}};
    for (const auto& level : levels) {
        SCOPED_TRACE(level.colour);
        const double value = low + (1.0 - low) * level.share;
        const double radius = width * std::sqrt(2 * std::log(1 / value));
        // The circle's centre: the mean of the ends (the full-quality samples hold the values of the
        // grid points below them, which moves the picture by up to half a grid step, 0.125 A).
        std::vector<const PrintedLine*> mine;
        double centre[2] = {0, 0};
        for (const PrintedLine& l : lines)
            if (l.colour == level.colour) {
                mine.push_back(&l);
                centre[0] += (l.x0 + l.x1) / 2;
                centre[1] += (l.y0 + l.y1) / 2;
            }
        ASSERT_GT(mine.size(), 20u);
        centre[0] /= double(mine.size());
        centre[1] /= double(mine.size());
        EXPECT_NEAR(centre[0], 4.0, 0.2);
        EXPECT_NEAR(centre[1], 4.0, 0.2);
        int quadrants[4] = {0, 0, 0, 0};
        for (const PrintedLine* l : mine)
            for (const double* end : {&l->x0, &l->x1}) {
                const double dx = end[0] - centre[0], dy = end[1] - centre[1];
                EXPECT_NEAR(std::hypot(dx, dy), radius, 0.2) << end[0] << " " << end[1];
                ++quadrants[(dx >= 0 ? 0 : 1) + (dy >= 0 ? 0 : 2)];
            }
        for (int q : quadrants) EXPECT_GT(q, 4);
    }
    EXPECT_EQ(eps.find("nan"), std::string::npos);
}
