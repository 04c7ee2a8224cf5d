// The scene of the vector-print tests: a main window with the element table read as start-up
// reads it, a structure seen unturned, and the print of it into a temporary file; Ghostscript's
// rendering of an EPS file and the page transform the file sets.
#pragma once

#include "base/DecimalFlags.h"
#include "model/AddHelp.h"
#include "model/GeometryFixture.h"
#include "print/korvixPrint.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>

// The decimal-separator flags as start-up decides them for the locale the suite runs under,
// restored afterwards.
struct Separators {
    Separators() { ProbeDecimalSeparator(); }
    ~Separators()
    {
        SetNeedComaReplace(c);
        SetNeedPointReplace(p);
        SetNeedOutputComaReplace(o);
    }
    bool c = need_coma_replace, p = need_point_replace, o = need_output_coma_replace;
};

struct PrintWorld : GeometryWorld {
    PrintWorld()
    {
        // The element table read as start-up reads it, radii and all, under a comma locale too.
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        prefs().Return_Prefs(0)->print_segnum = 1;
        prefs().Return_Prefs(0)->p_perspective = false;
        // Seen unturned, x to the right and y up.
        for (int i = 0; i < 4; ++i) structure->rotQuat[i] = i == 3 ? 1.0f : 0.0f;
    }
    // An atom of its own colour; the box of the document follows the atoms.
    kvo_atom* Ball(int type, double x, double y, double z, rgbcolor c)
    {
        kvo_atom* a = AddAtom(type, x, y, z);
        a->SetColor(c.r, c.g, c.b);
        Box();
        return a;
    }
    void Box()
    {
        double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
        for (kvo_atom* a : *structure->atoms) {
            const veca* p = a->GetPosRef(structure->curStep - 1);
            const double v[3] = {p->x, p->y, p->z};
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], v[k]);
                hi[k] = std::max(hi[k], v[k]);
            }
        }
        for (int k = 0; k < 3; ++k) {
            doc.extent[2 * k] = lo[k];
            doc.extent[2 * k + 1] = hi[k];
            doc.extentSize[k] = hi[k] - lo[k];
        }
        doc.viewSize = 1.1 * std::max({doc.extentSize[0], doc.extentSize[1], doc.extentSize[2], 1.0});
    }
    Separators separators;
    bool preFilters = true;
    bool hideCovered = true;
    bool mergeFaces = true;
    double outlinePoints = 0.05;
    double patchPoints = 1.2;
    // Prints the current structure; the file's text, empty when nothing was written.
    std::string Print(int quality, bool fillIso = true, const std::string& name = "out.eps")
    {
        korvixPrint p(&core);
        kxPrintOptions o = kxPrintOptions::FromPrefs(p.prefs);
        o.fillIso = fillIso;
        p.Set_Options(o);
        p.preFilters = preFilters;
        p.hideCovered = hideCovered;
        p.mergeFaces = mergeFaces;
        p.outlinePoints = outlinePoints;
        p.patchPoints = patchPoints;
        path = dir.file(name);
        if (!p.Do_Printing(wxString::FromUTF8(path), structure, quality)) return "";
        return ReadFile(path);
    }
    std::string path;
};

// A rendering of an EPS file on an A4 page (595 x 842 points), 288 dpi unless said otherwise:
// pixel (x, y) is page point (x, 842 - y) times dpi / 72.
struct Page {
    int w = 0, h = 0;
    double dpi = 288;
    std::string rgb;
    const unsigned char* At(double px, double py) const
    {
        const double k = dpi / 72;
        const int x = int(std::lround(k * px)), y = int(std::lround(k * (842 - py)));
        return reinterpret_cast<const unsigned char*>(&rgb[3 * (size_t(y) * w + x)]);
    }
};

// The pixels of a binary PPM file ("P6", width, height and the largest value, comment lines
// between them, then one blank); false when it is not one.
inline bool ReadPpm(const std::string& data, Page* page)
{
    size_t at = 0;
    long fields[4] = {};
    for (long& f : fields) {
        while (at < data.size() && (std::isspace(static_cast<unsigned char>(data[at])) || data[at] == '#'))
            at = data[at] == '#' ? data.find('\n', at) : at + 1;
        if (at >= data.size()) return false;
        f = std::strtol(data.c_str() + at + (&f == fields ? 1 : 0), nullptr, 10);
        at = data.find_first_of(" \t\r\n", at);
        if (at == std::string::npos) return false;
    }
    ++at;
    page->w = int(fields[1]);
    page->h = int(fields[2]);
    page->rgb = data.substr(at);
    return page->rgb.size() == size_t(3) * size_t(page->w) * size_t(page->h);
}

inline Page Render(const std::string& eps, const TempDir& dir, int dpi = 288)
{
    const std::string file = dir.file("render.eps"), ppm = dir.file("render.ppm");
    WriteFile(file, eps);
    Page page;
    page.dpi = dpi;
    const std::string size = "-g" + std::to_string(595 * dpi / 72) + "x" + std::to_string(842 * dpi / 72);
    if (RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r" + std::to_string(dpi), size,
                    "-sOutputFile=" + ppm, file}) != 0)
        return page;
    const std::string data = ReadFile(ppm);
    ReadPpm(data, &page);
    return page;
}

// The page transform of an EPS print: translate tx ty and scale s.
struct Transform {
    double tx = 0, ty = 0, s = 0;
    double X(double x) const { return tx + s * 100 * x; }
    double Y(double y) const { return ty + s * 100 * y; }
};

inline Transform ReadTransform(const std::string& eps)
{
    Transform t;
    std::istringstream in(eps.substr(eps.find("%%Begin of Picture")));
    in.imbue(std::locale::classic());
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    in >> t.tx >> t.ty >> line;  // translate
    std::getline(in, line);
    std::getline(in, line);      // setlinewidth
    in >> t.s;
    return t;
}

inline size_t Count(const std::string& text, const std::string& word)
{
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// The ink that `gs -sDEVICE=bbox` found (its report in `bboxReport`) lies inside the box the EPS
// text declares.
inline void ExpectInkInsideBoundingBox(const std::string& eps, const std::string& bboxReport)
{
    double declared[4] = {}, ink[4] = {};
    std::istringstream a(eps.substr(eps.find("%%BoundingBox:") + 14));
    std::istringstream b(bboxReport.substr(bboxReport.find("%%BoundingBox:") + 14));
    for (int k = 0; k < 4; ++k) a >> declared[k], b >> ink[k];
    EXPECT_LE(declared[0], ink[0]);
    EXPECT_LE(declared[1], ink[1]);
    EXPECT_GE(declared[2], ink[2]);
    EXPECT_GE(declared[3], ink[3]);
}
