// Every page the property window can write, written by the script's "prop write" line and opened
// again as File > Open opens it (detection by name, the reader of the kind): the page comes back
// as it was written. The originals are real files (their values checked against pymatgen in the
// readers' tests).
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
#include "support/TestSupport.h"

#include <wx/tokenzr.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace propwriteback {

// Property windows made of the property model, as the program makes them without widgets.
struct Ops : kxFrameOps {
    kxCore* core = nullptr;
    kxPropertyHost* NewPropertyWindow(KorvixMolecule* doc, const wxString& path, int kind, const wxArrayString& lines,
                                      int readMode) override
    {
        auto* model = new kxPropertyModel(core, doc);
        model->readMode = readMode;
        model->Add_Property(path, lines, kind);
        return model;
    }
};

struct World {
    kxScopedRecorder rec;
    kxCore core;
    TempDir dir;
    Ops ops;
    World()
    {
        core.prefsDir = wxString(dir.path()) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        kxRegisterBuiltinImporters(core.importers);
        ops.core = &core;
        core.ops = &ops;
    }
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

}  // namespace propwriteback

using namespace propwriteback;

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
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
        w.Run("prop write " + std::to_string(c.page) + " " + written);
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
