// Property pages of real files opened as File > Open opens them (detection by name, the reader of
// the kind) and used through the script's lines and the page's buttons: every page the window
// can write opens again as the page it was written from, a COHP page shows the bonds, and a band
// page marks its Fermi energy where it is, or nowhere when the file does not give it.
#include <gtest/gtest.h>

#include "base/kxUi.h"
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "document/kxList.h"
#include "import/BuiltinImporters.h"
#include "model/PropData.h"
#include "plot/PropertyModel.h"
#include "preferences/AtomPrefs.h"
#include "script/ScriptReplay.h"
#include "support/PropertyOpenWindow.h"
#include "support/TestSupport.h"

#include <wx/tokenzr.h>

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <set>
#include <string>
#include <vector>

namespace propopenedpages {

struct World : kxTestOpenWindow {
    kxScopedRecorder rec;
    // Opens the file as File > Open does; the window shown for it, or null.
    kxPropertyModel* Open(const std::string& path)
    {
        if (!kxCharFileOpen(&core, wxString::FromUTF8(path), 0)) return nullptr;
        return core.curProperty ? core.curProperty->PropModel() : nullptr;
    }
    // Replays script lines as a script run does.
    void Run(const std::string& text)
    {
        auto script = std::make_unique<_ScriptAr>();
        wxStringTokenizer tok(wxString::FromUTF8(text), "\n");
        while (tok.HasMoreTokens()) script->lines.Add(tok.GetNextToken());
        core.scripts.clear();
        core.scripts.push_back(std::move(script));
        kxScriptHost host;
        kxReplayScript(&core, host);
    }
};

// Whether two curves hold the same numbers, to what the writer keeps.
bool SameNumbers(const std::vector<double>& got, const std::vector<double>& want, double tolerance)
{
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < want.size(); ++i)
        if (!(std::fabs(got[i] - want[i]) <= tolerance * std::max(1.0, std::fabs(want[i])))) return false;
    return true;
}

// What differs between a page and the page it was written from: counts, names, the energy scale
// and every curve; empty when nothing does.
std::vector<std::string> PageDifferences(const _ldospd& got, const _ldospd& want, double tolerance)
{
    std::vector<std::string> out;
    auto names = [](const wxArrayString& a) { return std::vector<wxString>(a.begin(), a.end()); };
    auto near = [&](double a, double b) { return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(b)); };
    if (got.nSets != want.nSets || got.nSub != want.nSub || got.nSpin != want.nSpin || got.data.size() != want.data.size())
        out.push_back("counts");
    if (names(got.setNames) != names(want.setNames)) out.push_back("set names");
    if (names(got.names2) != names(want.names2)) out.push_back("orbital names");
    if (!near(got.fermi, want.fermi)) out.push_back("Fermi energy");
    if (!near(got.yMin, want.yMin) || !near(got.yMax, want.yMax)) out.push_back("energy range");
    if (!out.empty() && out[0] == "counts") return out;
    std::set<std::string> curves;
    for (size_t m = 0; m < want.data.size(); ++m) {
        const dataset* a = got.data.Item(m);
        const dataset* b = want.data.Item(m);
        if (a->hasIntegral != b->hasIntegral) curves.insert("integrals kept");
        for (int r = 0; r < std::max(want.nSub, 1); ++r)
            for (int s = 0; s < want.nSpin; ++s) {
                const _datapoints* p = a->Get_Set(r, s);
                const _datapoints* q = b->Get_Set(r, s);
                if (!p || !q) {
                    curves.insert("curves");
                    continue;
                }
                if (!SameNumbers(p->y, q->y, tolerance)) curves.insert("energies");
                if (!SameNumbers(p->x, q->x, tolerance)) curves.insert("values");
                if (!SameNumbers(p->integral, q->integral, tolerance)) curves.insert("integrals");
            }
    }
    out.insert(out.end(), curves.begin(), curves.end());
    return out;
}

// The "x y" lines of an x-y export.
std::vector<std::pair<double, double>> XyPoints(const std::string& text)
{
    std::vector<std::pair<double, double>> out;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        double x = 0, y = 0;
        if (words >> x >> y) out.emplace_back(x, y);
    }
    return out;
}

// The numbers of the line of a reference file that starts with `key` ("V 1 0": the values of
// bond 1, spin 0).
std::vector<double> Reference(const std::string& path, const std::string& key)
{
    std::vector<double> out;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + " ", 0) != 0) continue;
        std::istringstream words(line.substr(key.size()));
        words.imbue(std::locale::classic());
        for (double v; words >> v;) out.push_back(v);
    }
    return out;
}

}  // namespace propopenedpages

using namespace propopenedpages;

TEST(PropertyWriters, EveryWrittenPageOpensAgainAsThePageItWasWrittenFrom)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;  // copied beside each other; the first is opened
        int page;                        // the page written, from 1
        const char* written;             // the name it is written under
        int pageBack;                    // the page of the written file that holds it, from 1
        double tolerance;                // what the writer's numbers keep
    };
    const Case cases[] = {
        {"VASP DOSCAR, one spin, total", {"plot/property/DOSCAR.lm.nonspin"}, 1, "DOSCAR.save", 1, 1e-8},
        {"VASP DOSCAR, one spin, projections", {"plot/property/DOSCAR.lm.nonspin"}, 2, "DOSCAR.save", 2, 1e-8},
        {"VASP DOSCAR, two spins, total", {"plot/property/DOSCAR.spd.spin"}, 1, "DOSCAR.save", 1, 1e-8},
        {"VASP DOSCAR, two spins, projections", {"plot/property/DOSCAR.spd.spin"}, 2, "DOSCAR.save", 2, 1e-8},
        {"LOBSTER DOSCAR, total", {"plot/property/DOSCAR.lobster.nonspin"}, 1, "DOSCAR.save", 1, 1e-8},
        {"LOBSTER DOSCAR, one element", {"plot/property/DOSCAR.lobster.spin"}, 2, "DOSCAR.save", 2, 1e-8},
        {"LOBSTER DOSCAR, the other element", {"plot/property/DOSCAR.lobster.spin"}, 3, "DOSCAR.save", 2, 1e-8},
        {"vasprun.xml, total DOS", {"vasp/si-bands/vasprun.xml", "vasp/si-bands/KPOINTS"}, 1, "DOSCAR.save", 1, 1e-8},
        {"vasprun.xml, projected DOS", {"vasp/si-bands/vasprun.xml", "vasp/si-bands/KPOINTS"}, 2, "DOSCAR.save", 2,
         1e-8},
        // "%e" keeps seven significant digits.
        {"COHPCAR", {"plot/property/COHPCAR.lobster"}, 1, "COHPCAR.save", 1, 1e-6},
        {"COPL", {"plot/property/COPL"}, 1, "COPL.save", 1, 1e-6},
    };
    // Written by the script's line, or by the page's "Save SingleProp" and the name chosen.
    for (const Case& c : cases)
        for (const bool button : {false, true}) {
            SCOPED_TRACE(c.what + std::string(button ? ", Save SingleProp" : ", prop write"));
            World w;
            const std::string in = w.dir.file("in"), out = w.dir.file("out");
            ASSERT_TRUE(wxMkdir(in) && wxMkdir(out));
            for (const std::string& f : c.files) {
                const std::string name = f.substr(f.rfind('/') + 1);
                WriteFile(in + "/" + name, ReadFile(TestData(f)));
            }
            const std::string first = c.files[0].substr(c.files[0].rfind('/') + 1);
            kxPropertyModel* original = w.Open(in + "/" + first);
            ASSERT_NE(original, nullptr);
            ASSERT_GE(original->PageCount(), c.page);
            const std::string written = out + "/" + c.written;
            w.rec.ui.Clear();
            if (button) {
                w.rec.ui.fileAnswers.push_back(wxString::FromUTF8(written));
                original->ButtonAction(original->pages[size_t(c.page - 1)].get(), ID_PROP_SAVE_SINGLE);
            } else {
                w.Run("prop write " + std::to_string(c.page) + " " + written);
            }
            EXPECT_TRUE(w.rec.ui.Messages().empty()) << w.rec.ui.Messages()[0];
            ASSERT_TRUE(wxFileExists(written));
            // The page as it was (its window goes when the document takes the new one).
            const std::shared_ptr<_ldospd> want = original->pages[size_t(c.page - 1)]->propData;
            const int kind = original->pages[size_t(c.page - 1)]->dataKind;

            w.core.curProperty = nullptr;
            kxPropertyModel* back = w.Open(written);
            ASSERT_NE(back, nullptr);
            EXPECT_TRUE(w.rec.ui.Messages().empty()) << w.rec.ui.Messages()[0];
            ASSERT_GE(back->PageCount(), c.pageBack);
            EXPECT_EQ(back->pages[size_t(c.pageBack - 1)]->dataKind, kind);
            EXPECT_EQ(PageDifferences(*back->pages[size_t(c.pageBack - 1)]->propData, *want, c.tolerance),
                      std::vector<std::string>());
        }
}

// LOBSTER's COHPCAR lists "Average", the mean of its bonds, before the bonds, and an orbital-wise
// file follows each bond with its orbital parts, which add up to the bond. "Show" with nothing
// chosen draws the sum of the bonds (as -COHP, both spins), neither the average nor the orbital
// parts counted with them; a file of orbital parts alone draws the sum of its parts: read in the
// page's x-y export against pymatgen's values of the file.
TEST(PropertyPages, ACohpPageWithNothingChosenShowsTheSumOfItsBonds)
{
    const struct {
        const char* fixture;
        size_t points;
        double peak;  // the largest -COHP drawn, 0 where not checked
    } cases[] = {
        {"COHPCAR.lobster", 301, 0},
        {"COHPCAR.lobster.orbitalwise", 401, 2.382},
        {"COHPCAR.lobster.KF", 6, 0},
        {"COHPCAR.lobster.notot.orbitalwise", 41, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        World w;
        const std::string path = w.dir.file(c.fixture);
        WriteFile(path, ReadFile(TestData(std::string("plot/property/") + c.fixture)));
        kxPropertyModel* window = w.Open(path);
        ASSERT_NE(window, nullptr);
        kxPropPage* page = window->pages[0].get();
        ASSERT_EQ(page->propData->setNames[0], "Average");
        window->ButtonAction(page, ID_PROP_CURVE_FIRST);
        window->exportChoice = 3;
        const wxString xy = window->Print_Props(wxString::FromUTF8(w.dir.file("cohp.xy")));
        ASSERT_FALSE(xy.empty());
        const auto points = XyPoints(ReadFile(xy.ToStdString()));

        // pymatgen's bonds of the file: each bond's values (the first file), or their sum per spin.
        const std::string reference = TestData(std::string("plot/property/") + c.fixture + ".expect");
        std::vector<double> sum(Reference(reference, "E").size(), 0.0);
        ASSERT_EQ(sum.size(), c.points);
        const bool perBond = !Reference(reference, "V 1 0").empty();
        for (const char* key : perBond ? std::vector<const char*>{"V 1 0", "V 2 0", "V 1 1", "V 2 1"}
                                       : std::vector<const char*>{"S 0", "S 1"}) {
            const std::vector<double> bond = Reference(reference, key);
            if (!perBond && bond.empty()) continue;
            ASSERT_EQ(bond.size(), sum.size()) << key;
            for (size_t i = 0; i < sum.size(); ++i) sum[i] -= bond[i];
        }
        ASSERT_EQ(points.size(), sum.size());
        size_t off = 0;
        double peak = -1e300;
        for (size_t i = 0; i < sum.size(); ++i) {
            peak = std::max(peak, points[i].first);
            if (!(std::fabs(points[i].first - sum[i]) <= 1.5e-3) && off++ < 3)
                ADD_FAILURE() << "point " << i << ": " << points[i].first << " for " << sum[i];
        }
        EXPECT_EQ(off, 0u);
        if (c.peak != 0) EXPECT_NEAR(peak, c.peak, 1e-3);
    }
}

// The "E_F" line of a band page stands at the Fermi energy the file gives (a vasprun.xml), and
// an EIGENVAL, which gives none, has no such line (not one at 0 eV): read in the EPS export and
// on the plot.
TEST(PropertyPages, ABandPageMarksEFermiWhereItIsOrNowhere)
{
    struct Case {
        const char* what;
        const char* folder;
        std::vector<const char*> files;  // the first is opened
        bool known;
    };
    const Case cases[] = {
        {"EIGENVAL", "vasp/sio2-bands-eigenval/", {"EIGENVAL", "KPOINTS", "POSCAR"}, false},
        {"vasprun.xml", "vasp/si-bands/", {"vasprun.xml", "KPOINTS"}, true},
    };
    // Written by the script's line, or by the page's "Save SingleProp" and the name chosen.
    for (const Case& c : cases)
        for (const bool button : {false, true}) {
        SCOPED_TRACE(c.what + std::string(button ? ", Save SingleProp" : ", prop write"));
        World w;
        for (const char* f : c.files) WriteFile(w.dir.file(f), ReadFile(TestData(std::string(c.folder) + f)));
        kxPropertyModel* window = w.Open(w.dir.file(c.files[0]));
        ASSERT_NE(window, nullptr);
        kxPropPage* page = window->pages.back().get();
        ASSERT_EQ(page->dataKind, FMT_VASP_EIGENVAL);
        // Energies as the file gives them, every segment.
        page->ui.relFermiCheck.checked = false;
        window->ButtonAction(page, ID_PROP_CURVE_FIRST);
        window->exportChoice = 1;
        const wxString eps = window->Print_Props(wxString::FromUTF8(w.dir.file("bands.eps")));
        ASSERT_FALSE(eps.empty());
        EXPECT_EQ(ReadFile(eps.ToStdString()).find("(E_F)") != std::string::npos, c.known);
        std::vector<double> at;
        for (const auto& l : page->plot->fullXLines)
            if (l->text == "E_F") {
                long double x = 0, y = 0;
                l->GetLDLabelPos(&x, &y);
                at.push_back(double(y));
            }
        if (c.known) {
            ASSERT_EQ(at.size(), 1u);
            EXPECT_NE(page->propData->fermi, 0.0);
            EXPECT_DOUBLE_EQ(at[0], page->propData->fermi);
        } else {
            EXPECT_TRUE(at.empty());
        }
    }
}
