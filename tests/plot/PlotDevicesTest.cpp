#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/kxCore.h"
#include "plot/PlotDevices.h"
#include "plot/kxPlotModel.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "support/TestSupport.h"

namespace {

// A bare main window with preferences, whose font procedure a test may choose.
struct PlotDevicesWorld {
    explicit PlotDevicesWorld(const char* fontProc = "CFH")
    {
        core.prefsDir = wxString(dir.path()) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        core.atomPrefs->prefsData->Return_Prefs(0)->print_fontcode = fontProc;
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (const wxString& l : core.plotLines) out.push_back(l.ToStdString());
        return out;
    }
    // The elements appended since the first n.
    std::vector<std::string> After(size_t n) const
    {
        std::vector<std::string> all = Lines();
        return std::vector<std::string>(all.begin() + static_cast<long>(std::min(n, all.size())), all.end());
    }
    TempDir dir;
    kxCore core;
};

using PlotDevicesElements = std::vector<std::string>;

int PlotDevicesCount(const PlotDevicesElements& e, const std::string& text)
{
    int n = 0;
    for (const std::string& s : e) n += s == text;
    return n;
}

int PlotDevicesIndexOf(const PlotDevicesElements& e, const std::string& text)
{
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i] == text) return static_cast<int>(i);
    return -1;
}

const std::string kCfh = "/CFH {(Helvetica) findfont exch 2 mul scalefont setfont} def\n";

}  // namespace

TEST(PlotDevices, PrologueElements)
{
    struct Case {
        int mode;
        const char* proc;
        size_t count;
        const char* cell;
    };
    const Case cases[] = {
        {1, "CFH", 68, "/CELL {gsave ( \\(cell   \\)) show 8 CFH -25 8 rmoveto (-1) show grestore} def\n"},
        {8, "CFH", 71, "/CELL {gsave ( \\(cell   \\)) show 8 CFA -25 8 rmoveto (-1) show grestore} def\n"},
        {1, "CFA", 69, "/CELL {gsave ( \\(cell   \\)) show 8 CFA -25 8 rmoveto (-1) show grestore} def\n"},
    };
    for (const Case& c : cases) {
        PlotDevicesWorld w(c.proc);
        PSPlotDC dc(&w.core, c.mode);
        const PlotDevicesElements e = w.Lines();
        ASSERT_EQ(e.size(), c.count) << c.mode << c.proc;
        EXPECT_EQ(e[0], "%!PS-Adobe-2.0 EPSF-1.2\n");
        EXPECT_EQ(e[1], "%%BoundingBox: 0 0 0 0\n");
        EXPECT_EQ(e[c.count - 5], c.cell);
        EXPECT_EQ(e.back(), "newpath\n");
        const std::string cfa = std::string("/CFA {(Arial) findfont exch ") + (c.mode == 8 ? "3" : "2") +
                                " mul scalefont setfont} def\n";
        const int arial = PlotDevicesIndexOf(e, "/Arial /Arial isovec ReEncode\n");
        if (c.mode == 8) {
            // Every font procedure at factor 3, Arial re-encoded before Helvetica, CFA twice.
            for (const std::string& s : e) {
                if (s.find("findfont exch") != std::string::npos) {
                    EXPECT_NE(s.find("3 mul"), std::string::npos) << s;
                }
            }
            ASSERT_GE(arial, 0);
            EXPECT_LT(arial, PlotDevicesIndexOf(e, "/Helvetica /Helvetica isovec ReEncode\n"));
            EXPECT_EQ(PlotDevicesCount(e, cfa), 2);
        } else {
            EXPECT_EQ(e[5], kCfh);
            EXPECT_EQ(arial, -1);
            // CFA once, right after the first CFH line, when it is the preference.
            EXPECT_EQ(PlotDevicesCount(e, cfa), std::string(c.proc) == "CFA" ? 1 : 0);
            if (std::string(c.proc) == "CFA") {
                EXPECT_EQ(e[6], cfa);
            }
        }
    }
}

TEST(PlotDevices, PostScriptPathsPensAndGroups)
{
    PlotDevicesWorld w;
    {
        PSPlotDC dc(&w.core, 1);
        const size_t n = w.core.plotLines.size();
        // A line from the end of the previous one continues its path.
        dc.DrawLine(0, 0, 10, 0);
        dc.DrawLine(10, 0, 10, 10);
        EXPECT_EQ(w.After(n), (PlotDevicesElements{"0 0 M\n10 0 L\n", "10 10 L\n"}));
        // A pen change or a text in between starts a new path.
        dc.SetPen(kxPen::Solid(kxColours::black, 1));
        dc.DrawLine(10, 10, 20, 10);
        w.core.plotTextSize = 8;
        w.core.plotTextAnchor = "CSL";
        dc.DrawText("x", 5, 6);
        dc.DrawLine(20, 10, 30, 10);
        EXPECT_EQ(w.After(n + 2), (PlotDevicesElements{"stroke\n0.000000 0.000000 0.000000 setrgbcolor\n", "1 setlinewidth\n",
                                            "10 10 M\n20 10 L\n", "8 CFH\n(x) 5 6 CSL\n", "20 10 M\n30 10 L\n"}));

        // Two scales: the second closes the first group.
        const size_t m = w.core.plotLines.size();
        dc.SetUserScale(0.01, 0.01);
        dc.SetUserScale(0.01, 0.01);
        EXPECT_EQ(w.After(m), (PlotDevicesElements{"stroke\n", "gsave %% 1\nnewpath\n0.010000 0.010000 scale\n", "stroke\n",
                                        "grestore %% 1\n", "gsave %% 1\nnewpath\n0.010000 0.010000 scale\n"}));
        // A rectangle is an outline path; a fill request fills the path.
        const size_t r = w.core.plotLines.size();
        dc.DrawRectangle(1, 2, 3, 4);
        dc.FloodFill(0, -1, kxColours::black, kxFloodStyle::Border);
        EXPECT_EQ(w.After(r), (PlotDevicesElements{"1 2 M\n4 2 L\n4 6 L\n1 6 L\n1 2 L\n", "fill\nnewpath\n"}));
    }
    // Destroying the device closes the group and ends the page.
    const PlotDevicesElements e = w.Lines();
    ASSERT_GE(e.size(), 2u);
    EXPECT_EQ(e[e.size() - 2], "grestore %% 1\n");
    EXPECT_EQ(e.back(), "stroke\nshowpage\n%%End Page\n");

    PlotDevicesWorld v;
    { PSPlotDC dc(&v.core, 1); }
    EXPECT_EQ(v.After(68), (PlotDevicesElements{"stroke\nshowpage\n%%End Page\n"}));
}

TEST(PlotDevices, PostScriptNumbersAndExtents)
{
    PlotDevicesWorld w;
    w.core.plotLineScale = 4;
    w.core.plotBBox[0] = w.core.plotBBox[1] = w.core.plotBBox[2] = w.core.plotBBox[3] = 99;
    PSPlotDC dc(&w.core, 1);
    const size_t n = w.core.plotLines.size();
    // A point in every locale; 128 / 255 = 0.501961.
    dc.SetPen(kxPen::Solid(kxRGB{255, 128, 0}, 2));
    EXPECT_EQ(w.After(n), (PlotDevicesElements{"stroke\n1.000000 0.501961 0.000000 setrgbcolor\n", "8 setlinewidth\n"}));

    dc.SetDeviceOrigin(30, 40);
    EXPECT_EQ(w.core.plotLines.Last(), "30 700 translate\n");
    EXPECT_EQ(w.core.plotBBox[0], 99) << "nothing recorded yet";
    // The first point sets all four; a later one beyond the right changes the maximum x only.
    dc.DrawLine(0, 0, 0, 0);
    EXPECT_EQ(w.core.plotBBox[0], 30);
    EXPECT_EQ(w.core.plotBBox[1], 700);
    EXPECT_EQ(w.core.plotBBox[2], 30);
    EXPECT_EQ(w.core.plotBBox[3], 700);
    dc.DrawLine(10, 0, 10, 0);
    EXPECT_EQ(w.core.plotBBox[0], 40);
    EXPECT_EQ(w.core.plotBBox[1], 700);
    EXPECT_EQ(w.core.plotBBox[2], 30);
    // At a scale of 0.01 a point counts in hundredths.
    dc.SetUserScale(0.01, 0.01);
    dc.DrawLine(0, -5000, 0, -5000);
    EXPECT_EQ(w.core.plotBBox[3], 650);
}

TEST(PlotDevices, PostScriptTextsAreCopiedLiterallyButEscaped)
{
    PlotDevicesWorld w;
    PSPlotDC dc(&w.core, 1);
    w.core.plotTextSize = 12;
    w.core.plotTextAnchor = "CSU";
    dc.DrawText("%d %s", 100, 200);
    EXPECT_EQ(w.core.plotLines.Last(), "12 CFH\n(%d %s) 100 200 CSU\n");
    // Parentheses and backslashes of a title or a label from a file are escaped.
    dc.DrawRotatedText("a(b)\\c) showpage (", 1, 2, 90);
    EXPECT_EQ(w.core.plotLines.Last(), "12 CFH\n(a\\(b\\)\\\\c\\) showpage \\() 1 2 CSU\n");

    PlotDevicesWorld p;
    PSPlotDC presentation(&p.core, 8);
    p.core.plotTextSize = 6;
    p.core.plotTextAnchor = "CSR";
    presentation.DrawText("1", 0, 0);
    EXPECT_EQ(p.core.plotLines.Last(), "6 CFA\n(1) 0 0 CSR\n");
}

TEST(PlotDevices, XyDeviceWritesEveryPointOnce)
{
    struct Line {
        int x1, y1, x2, y2;
    };
    struct Case {
        const char* what;
        std::vector<Line> lines;
        PlotDevicesElements want;
    };
    const Case cases[] = {
        {"a chain", {{1000, 2000, 3000, 4000}, {3000, 4000, 5000, 1000}},
         {"1.000000 2.000000\n3.000000 4.000000\n", "5.000000 1.000000\n"}},
        {"thousandths", {{0, 0, 1, -1500}}, {"0.000000 0.000000\n0.001000 -1.500000\n"}},
        {"a break", {{0, 0, 1000, 0}, {2000, 0, 3000, 0}},
         {"0.000000 0.000000\n1.000000 0.000000\n", "2.000000 0.000000\n3.000000 0.000000\n"}},
    };
    for (const Case& c : cases) {
        PlotDevicesWorld w;
        w.core.plotLines.Add("left over");
        XYPlotDC dc(&w.core, 3);
        EXPECT_TRUE(w.core.plotLines.empty());
        for (const Line& l : c.lines) dc.DrawLine(l.x1, l.y1, l.x2, l.y2);
        EXPECT_EQ(w.Lines(), c.want) << c.what;
    }
    // Nothing but lines leaves a trace, and a line from the last end still adds its end only.
    PlotDevicesWorld w;
    {
        XYPlotDC dc(&w.core, 3);
        dc.DrawLine(1000, 2000, 3000, 4000);
        // At scale 1 and origin 0 the extents are the coordinates: x max, y max, x min, y min.
        EXPECT_EQ(std::vector<int>(w.core.plotBBox, w.core.plotBBox + 4), (std::vector<int>{3000, 4000, 1000, 2000}));
        w.core.plotTextSize = 6;
        dc.DrawText("t", 1, 1);
        dc.SetPen(kxPen::Solid(kxColours::black, 3));
        dc.SetUserScale(0.01, 0.01);
        dc.SetDeviceOrigin(5, 5);
        dc.DrawRectangle(0, 0, 5, 5);
        dc.FloodFill(0, 0, kxColours::black, kxFloodStyle::Border);
        dc.DrawLine(3000, 4000, 5000, 1000);
        EXPECT_EQ(w.core.plotBBox[0], 5000);
        EXPECT_EQ(w.core.plotBBox[1], 4000);
        EXPECT_EQ(w.core.plotBBox[2], 1000);
        EXPECT_EQ(w.core.plotBBox[3], 1000);
    }
    EXPECT_EQ(w.Lines(), (PlotDevicesElements{"1.000000 2.000000\n3.000000 4.000000\n", "5.000000 1.000000\n"}));
}

TEST(PlotDevices, FigDeviceWritesObjectsOnTheSamePage)
{
    PlotDevicesWorld w("CFA");
    w.core.plotBBox[0] = 7;
    FIGPlotDC dc(&w.core, 8);
    ASSERT_EQ(w.Lines(), (PlotDevicesElements{"# plot\n"}));
    dc.SetDeviceOrigin(30, 40);
    EXPECT_EQ(dc.originX, 80);
    EXPECT_EQ(dc.originY, 700);
    // Page (80, 700) in points is FIG (80, 842 - 700) x 1200 / 72.
    dc.SetPen(kxPen::Solid(kxRGB{255, 0, 0}, 1));
    dc.DrawLine(0, 0, 6, 0);
    dc.DrawLine(6, 0, 6, 3);
    EXPECT_EQ(dc.minX, 80);
    EXPECT_EQ(dc.minY, 700);
    EXPECT_EQ(w.core.plotBBox[0], 7) << "the FIG device publishes no extents";
    // The colour is defined ahead of every object; the continued line extends one polyline.
    EXPECT_EQ(w.Lines(), (PlotDevicesElements{"# plot\n", "0 32 #ff0000\n",
                                   "2 1 0 1 32 7 50 -1 -1 0.000 0 1 -1 0 0 3\n\t 1333 2367 1433 2367 1433 2317\n"}));
    // A fill request fills the path drawn since the pen was set, behind the lines.
    dc.FloodFill(0, -1, kxColours::black, kxFloodStyle::Border);
    EXPECT_EQ(w.core.plotLines.Last(),
              "2 3 0 0 32 32 60 -1 20 0.000 0 0 -1 0 0 4\n\t 1333 2367 1433 2367 1433 2317 1333 2367\n");
    // A text: size 8 times 2 in Helvetica for Arial, left-justified with its baseline 4 below.
    w.core.plotTextSize = 8;
    w.core.plotTextAnchor = "CSL";
    dc.DrawText("a\\b", 5, 6);
    EXPECT_EQ(w.core.plotLines.Last(), "4 0 32 40 -1 16 16 0.0000 4 192 480 1417 2333 a\\\\b\\001\n");
}

// ---------------------------------------------------------------- whole exports, checked by
// Ghostscript and fig2dev

namespace {

// A small plot: two curves, one of them filled, titles, ticks and an "E_F" full line.
struct SmallPlot {
    explicit SmallPlot(kxCore* core, const wxString& title = "Density of states") : m(core, 300, 200)
    {
        m.SetTicsDensity(3);
        for (int i = 0; i <= 20; ++i) {
            const double x = -5 + 0.5 * i;
            line.SetXYValue(x, 2 + std::sin(x), -1, "");
            filled.SetXYValue(x, 1 + 0.5 * std::cos(x), -1, "");
        }
        filled.Set_Filled(true);
        filled.SetDataColor(kxRGB{0, 0, 200});
        filled.UseDataColor(true);
        m.AddPlotData(&line, true, true);
        m.AddPlotData(&filled, true, true);
        m.SetTitle(title);
        m.ShowTitle(true);
        m.SetXAxisLabel("E - E_F (eV)");
        m.ShowXLabel(true);
        m.SetYAxisLabel("DOS");
        m.ShowYLabel(true);
        m.SetPWLabel(7, "E_F", 0, 0, -1, true);
        m.ShowFullYLines(true);
        m.SetPWLabel(6, "E_F", 0, 2.5, -1, true);
        m.ShowFullXLines(true);
        m.ShowXLinesLabel(true);
    }
    plotdata line, filled;
    kxPlotModel m;
};

// The export of one page as the property window frames it.
std::string EpsExport(PlotDevicesWorld& w, int mode, const wxString& title)
{
    SmallPlot plot(&w.core, title);
    w.core.plotLineScale = mode == 8 ? 4 : 1;
    std::string out;
    {
        PSPlotDC dc(&w.core, mode);
        w.core.plotLines.Add("0 0 translate\ngsave\n1.00 1.00 scale\n");
        w.core.plotLines.Add("% Start of Property 1\n");
        plot.m.SetPlotStyle(mode);
        plot.m.SetPlotThickness(100);
        plot.m.DrawDC1(dc, false, 1, false, 0, 0);
        plot.m.SetPlotStyle(0);
        w.core.plotLines.Add("\ngrestore\n % End of Prop 1\n");
        const int* b = w.core.plotBBox;
        for (const wxString& l : w.core.plotLines) {
            if (l.find("BoundingBox") != wxString::npos && l.find("BoundingBox") > 0)
                out += wxString::Format("%%%%BoundingBox: %d %d %d %d\n", b[2] - 20, b[3] - 20, b[0] + 20, b[1] + 20)
                           .ToStdString();
            else
                out += l.ToStdString();
        }
        out += "stroke\nshowpage\n";
    }
    return out;
}

struct PlotDevicesBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

bool ParseBox(const std::string& text, const std::string& key, PlotDevicesBox* box)
{
    const size_t at = text.find(key);
    return at != std::string::npos &&
           std::sscanf(text.c_str() + at + key.size(), "%d %d %d %d", &box->x0, &box->y0, &box->x1, &box->y1) == 4;
}

// Non-white pixels of a binary PPM picture; -1 when it cannot be read.
long InkedPixels(const std::string& ppm)
{
    // The header: P6, width, height and maximum, with comment lines in between.
    size_t at = 0;
    std::vector<long> fields;
    std::string magic;
    while (fields.size() < 3 && at < ppm.size()) {
        if (std::isspace(static_cast<unsigned char>(ppm[at]))) {
            ++at;
        } else if (ppm[at] == '#') {
            at = ppm.find('\n', at);
        } else {
            const size_t end = ppm.find_first_of(" \t\r\n", at);
            const std::string word = ppm.substr(at, end - at);
            if (magic.empty())
                magic = word;
            else
                fields.push_back(std::atol(word.c_str()));
            at = end;
        }
    }
    if (magic != "P6" || fields.size() < 3 || at == std::string::npos) return -1;
    const long w = fields[0], h = fields[1];
    const std::string data = ppm.substr(at + 1);
    if (data.size() < static_cast<size_t>(w) * h * 3) return -1;
    long ink = 0;
    for (size_t i = 0; i + 2 < static_cast<size_t>(w) * h * 3; i += 3)
        ink += !(static_cast<unsigned char>(data[i]) == 255 && static_cast<unsigned char>(data[i + 1]) == 255 &&
                 static_cast<unsigned char>(data[i + 2]) == 255);
    return ink;
}

// Ghostscript's ink box of an EPS file must lie inside the file's own bounding box (when asked),
// and its picture must show ink.
void CheckWithGhostscript(const std::string& eps, const TempDir& dir, const std::string& what, bool inside = true)
{
    const std::string file = dir.file("plot.eps");
    WriteFile(file, eps);
    PlotDevicesBox declared, ink;
    ASSERT_TRUE(ParseBox(eps, "%%BoundingBox: ", &declared)) << what;
    ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", file}, dir.file("bbox.out"),
                         dir.file("bbox.err")),
              0)
        << what << ": " << ReadFile(dir.file("bbox.err"));
    ASSERT_TRUE(ParseBox(ReadFile(dir.file("bbox.err")), "%%BoundingBox: ", &ink)) << what;
    EXPECT_LT(ink.x0, ink.x1) << what;
    if (inside) {
        EXPECT_GE(ink.x0, declared.x0) << what;
        EXPECT_GE(ink.y0, declared.y0) << what;
        EXPECT_LE(ink.x1, declared.x1) << what;
        EXPECT_LE(ink.y1, declared.y1) << what;
    }
    ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r72", "-g600x842",
                          "-sOutputFile=" + dir.file("plot.ppm"), file}),
              0)
        << what;
    EXPECT_GT(InkedPixels(ReadFile(dir.file("plot.ppm"))), 500) << what;
    // The same page as a PNG picture (the pixels are counted on the raw rendering above, which
    // needs no picture decoder).
    ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r72", "-g600x842",
                          "-sOutputFile=" + dir.file("plot.png"), file}),
              0)
        << what;
    EXPECT_EQ(ReadFile(dir.file("plot.png")).substr(0, 4), "\x89PNG") << what;
}

}  // namespace

TEST(PlotExports, EpsOpensInGhostscriptWithItsInkInsideTheBoundingBox)
{
    struct Case {
        int mode;
        const char* title;
    };
    for (const Case& c : {Case{1, "Density of states"}, Case{1, "a(b"}, Case{8, "a(b"}}) {
        PlotDevicesWorld w;
        TempDir dir;
        const std::string eps = EpsExport(w, c.mode, c.title);
        CheckWithGhostscript(eps, dir, std::string("mode ") + std::to_string(c.mode) + " " + c.title);
    }
}

TEST(PlotExports, FigFileIsReadByFig2dev)
{
    for (bool flipped : {false, true}) {
        PlotDevicesWorld w;
        TempDir dir;
        SmallPlot plot(&w.core);
        plot.m.flipped = flipped;
        std::string fig = std::string("#FIG 3.2\n") + (flipped ? "Landscape" : "Portrait") +
                          "\nCenter\nMetric\nA4\n100.00\nSingle\n-2\n1200 2\n";
        {
            FIGPlotDC dc(&w.core, 2);
            w.core.plotLines.Add("# Start of Property 1\n");
            plot.m.SetPlotStyle(2);
            plot.m.DrawDC1(dc, false, 1, false, 0, 0);
            w.core.plotLines.Add("\n\n# End of Property 1\n\n");
            for (const wxString& l : w.core.plotLines) fig += l.ToStdString();
        }
        fig += "# END OF FILE FROM Korvix";
        WriteFile(dir.file("plot.fig"), fig);
        EXPECT_EQ(RunProgram({"fig2dev", "-L", "png", dir.file("plot.fig"), dir.file("plot.png")}, "",
                             dir.file("png.err")),
                  0)
            << ReadFile(dir.file("png.err"));
        EXPECT_GT(ReadFile(dir.file("plot.png")).size(), 100u);
        // Its EPS rendering carries ink (the box is fig2dev's estimate of the texts).
        ASSERT_EQ(RunProgram({"fig2dev", "-L", "eps", dir.file("plot.fig"), dir.file("fig.eps")}), 0);
        CheckWithGhostscript(ReadFile(dir.file("fig.eps")), dir, flipped ? "FIG flipped" : "FIG", false);
    }
}

TEST(PlotExports, XyFileHoldsTheCurveValuesToAThousandth)
{
    PlotDevicesWorld w;
    SmallPlot plot(&w.core);
    std::string text;
    {
        XYPlotDC dc(&w.core, 3);
        w.core.plotLines.Add("# Start of Property 1\n");
        plot.m.SetPlotStyle(3);
        plot.m.DrawDC1(dc, false, 1, true, 0, 0);
        w.core.plotLines.Add("\n\n# End of Property 1\n\n");
        for (const wxString& l : w.core.plotLines) text += l.ToStdString();
    }
    text += "# End of File";
    // Two point-separated numbers per line, the curves' values truncated to 0.001, whatever the
    // locale the suite runs under.
    std::vector<std::pair<double, double>> want;
    for (plotdata* c : {&plot.line, &plot.filled})
        for (size_t i = 0; i < c->xValues.size(); ++i)
            want.emplace_back(std::trunc(c->xValues[i] * 1000) / 1000, std::trunc(c->yValues[i] * 1000) / 1000);
    std::istringstream in(text);
    std::string line;
    size_t k = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        EXPECT_EQ(line.find(','), std::string::npos) << line;
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        double x = 0, y = 0;
        std::string rest;
        ASSERT_TRUE(fields >> x >> y) << line;
        EXPECT_FALSE(fields >> rest) << line;
        ASSERT_LT(k, want.size());
        EXPECT_NEAR(x, want[k].first, 1e-9) << line;
        EXPECT_NEAR(y, want[k].second, 1e-9) << line;
        ++k;
    }
    // Every point of both curves, once.
    EXPECT_EQ(k, want.size());
}
