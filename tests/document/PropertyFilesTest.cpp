#include <gtest/gtest.h>

#include "model/FileType.h"
#include "base/kxUi.h"
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "document/PropertyFiles.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "document/kxList.h"
#include "import/BuiltinImporters.h"
#include "import/VaspFiles.h"
#include "plot/PropertyModel.h"
#include "preferences/AtomPrefs.h"
#include "support/PropertyOpenWindow.h"
#include "support/TestSupport.h"

#include <wx/filefn.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <locale>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Opens `path` through the property door `menuId` of the window `w` (File > Load Props, its file
// chooser answered with the path; the folder the chooser entered is left again) or, for no entry,
// as `korvix -p` does. True when the file opened.
template <class Window>
bool OpenAtPropertyDoor(Window& w, kxScopedRecorder& rec, int menuId, const std::string& path)
{
    if (!menuId) return kxCharPropsOpen(&w.core, wxString::FromUTF8(path), false, 0);
    const wxString cwd = wxGetCwd();
    rec.ui.fileAnswers.push_back(wxString::FromUTF8(path));
    kxOpenProps(&w.core, menuId);
    wxSetWorkingDirectory(cwd);
    return w.Count() > 0;
}
}  // namespace

TEST(PropertyFiles, PropertyWordsInTheFileNameOnly)
{
    struct Case {
        const char* path;
        bool property;
    } cases[] = {
        {"/calc/DOSCAR", true},       {"/calc/doscar", false},         {"/BAND/POSCAR", false},
        {"/DOS/run.cif", false},      {"COHPCAR.lobster", true},       {"DensityOfEnergy.lobster", true},
        {"EIGENVAL", true},           {"COPL", true},                  {"ctrl.BNDS", true},
        {"EIGN.si", true},            {"si.COOP", true},               {"POSCAR", false},
        {"POSCAR.lobster.spin_DOS", false}, {"CONTCAR_BAND", false},   {"AlB2_for_DOS.cif", false},
        {"vasprun_BAND.xml", false},  {"si_DOS.xyz", false},           {"DOS.si", true},
    };
    for (const Case& c : cases) EXPECT_EQ(kxIsPropertyPath(c.path), c.property) << c.path;
}

TEST(PropertyFiles, KindByName)
{
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"dos.dat", FMT_DFTB_DOS},        {"DOS.DAT", FMT_DFTB_DOS},           {"DOS", FMT_LMTO_DOS},
        {"DOS.xyz", FMT_LMTO_DOS},        {"case.dos", FMT_BIND_DOS},          {".dos", FMT_SIMPLE_XYZ},
        {"+dos.total", FMT_FPLO_DOS},     {"DOSCAR.lobster", FMT_VASP_DOSCAR}, {"FATBAND_Ga1.lobster", FMT_LOBSTER_FATBAND},
        {"COHPCAR.lobster", FMT_LOBSTER_COHPCAR}, {"COOPCAR.lobster", FMT_LOBSTER_COOPCAR},
        {"si_DOS", FMT_ABINIT_DOS},       {"si_EIG", FMT_ABINIT_BAND},         {"si.band", FMT_BIND_BAND},
        {"si.coop", FMT_BIND_COOP},       {"BAND.OUT", FMT_EXCITING_BAND},     {"PDOS_S01_A0001.OUT", FMT_EXCITING_PDOS},
        {"case.outputt", FMT_WIEN_DOS},   {"EIGENVAL", FMT_VASP_EIGENVAL},     {"DensityOfEnergy.lobster", FMT_LOBSTER_DOE},
        {"COPL.si", FMT_LMTO_COHP},       {"ADOS.si", FMT_LMTO_ADOS},          {"bandstruct.dat", FMT_DFTB_BAND},
        {"BNDS.si", FMT_LMTO_BAND},       {"EIGN.si", FMT_LMTO_FATBAND},       {"/calc/BAND/xy.dat", FMT_SIMPLE_XYZ},
    };
    for (const Case& c : cases) EXPECT_EQ(kxPropertyCodeFromName(c.name), c.code) << c.name;
}

TEST(PropertyFiles, FirstLineComesBeforeTheName)
{
    TempDir dir;
    WriteFile(dir.file("DOSCAR"), "    DOSS  crystal\n1 2\n");
    WriteFile(dir.file("f25"), "1234BAND\n");
    WriteFile(dir.file("DOS"), std::string(200, 'x') + "DOSS\n");  // first line too long: by name
    WriteFile(dir.file("empty"), "");
    // "_DOS" names an ABINIT DOS only when its first line says so (phonopy writes a total_dos.dat).
    WriteFile(dir.file("si_DOS"), "# ABINIT package : DOS file\n");
    WriteFile(dir.file("NaCl_total_dos.dat"), "# Sigma = 0.063253\n      -0.6695362607        0.0000000000\n");
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("DOSCAR")), FMT_CRYSTAL_DOS);
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("f25")), FMT_CRYSTAL_BAND);
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("DOS")), FMT_LMTO_DOS);
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("empty")), FMT_SIMPLE_XYZ);
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("si_DOS")), FMT_ABINIT_DOS);
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("NaCl_total_dos.dat")), FMT_SIMPLE_XYZ);
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("missing-DOSCAR")), FMT_SIMPLE_XYZ);
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("DOSCAR.lobster")), FMT_VASP_DOSCAR);  // missing: by name
}

TEST(PropertyFiles, CompanionsAndLabels)
{
    EXPECT_EQ(kxCompanionName(FMT_LMTO_DOS), "INIT");
    EXPECT_EQ(kxCompanionName(FMT_LMTO_FATBAND), "INIT");
    EXPECT_EQ(kxCompanionName(FMT_VASP_DOSCAR), "POSCAR");
    EXPECT_EQ(kxCompanionName(FMT_LOBSTER_COOPCAR), "POSCAR");
    EXPECT_EQ(kxCompanionName(FMT_FPLO_DOS), "=.in");
    EXPECT_EQ(kxCompanionName(FMT_SIMPLE_XYZ), "");
    EXPECT_EQ(kxCompanionName(0), "");
    EXPECT_EQ(kxPropertyLabel(FMT_VASP_DOSCAR), "VASP DOS Property\n");
    EXPECT_EQ(kxPropertyLabel(FMT_LMTO_FATBAND), "LMTO Fat-BAND Property\n");
    EXPECT_EQ(kxPropertyLabel(FMT_PWSCF_BAND), "");
}

TEST(PropertyFiles, MenuTable)
{
    size_t n = 0;
    const kxPropsMenuRow* rows = kxPropsMenuRows(&n);
    ASSERT_EQ(n, 31u);
    std::set<int> ids;
    for (size_t i = 0; i < n; ++i) ids.insert(rows[i].id);
    EXPECT_EQ(ids.size(), n);
    // The event table routes 6274..6294 and seven further ids here.
    for (int id = 6274; id <= 6294; ++id)
        if (id != 6280) { EXPECT_TRUE(ids.count(id)) << id; }
    for (int id : {6839, 6843, 6844, 6845, 6853, 6854, 6855, 6869, 6870, 6883, 6884}) EXPECT_TRUE(ids.count(id));

    const kxPropsMenuRow* lmto64 = kxFindPropsMenuRow(6276);
    ASSERT_TRUE(lmto64);
    EXPECT_STREQ(lmto64->title, "Open LMTO-DOS");
    EXPECT_EQ(lmto64->code, FMT_LMTO64_DOS);
    EXPECT_EQ(lmto64->readMode, READMODE_LMTO64);
    EXPECT_EQ(kxFindPropsMenuRow(6283)->code, kxFindPropsMenuRow(6282)->code);
    EXPECT_EQ(kxFindPropsMenuRow(6293)->title, nullptr);
    EXPECT_TRUE(kxFindPropsMenuRow(6292)->replayScripts);
    EXPECT_EQ(kxFindPropsMenuRow(6999), nullptr);
}

// ---------------------------------------------------------------- every property door x hazards

namespace {

// A main window whose property windows are the property model, so that a file opened through a
// door is read by its reader as in the program; the structure readers are registered for the
// vasprun.xml door.
struct PropertyDoorWindow : kxTestOpenWindow {
    // The pages of every open document, in order.
    std::vector<const kxPropPage*> Pages() const
    {
        std::vector<const kxPropPage*> out;
        for (int i = 0; i < Count(); ++i)
            if (KorvixMolecule* d = core.docList->ItemAt(i); d && d->propWindow)
                if (kxPropertyModel* m = d->propWindow->PropModel())
                    for (int p = 0; p < m->PageCount(); ++p) out.push_back(m->Page(p));
        return out;
    }
};

// "KEY... v1 v2 ..." records of an expect file, keyed by their first `keyWords` words.
std::vector<double> PropertyDoorExpect(const std::string& file, const std::string& key)
{
    std::istringstream in(ReadFile(file));
    in.imbue(std::locale::classic());
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, key.size() + 1, key + " ") != 0) continue;
        std::istringstream words(line.substr(key.size() + 1));
        words.imbue(std::locale::classic());
        std::vector<double> values;
        for (double v; words >> v;) values.push_back(v);
        return values;
    }
    return {};
}

void PropertyDoorNear(const std::vector<double>& got, const std::vector<double>& want, double tol, const std::string& what)
{
    ASSERT_FALSE(want.empty()) << what;
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], tol) << what << " point " << i;
}

// The energies of a band over every segment of a band page, in path order. A segment's first
// point that repeats the end of the one before where the file (`want`) goes on to another point is
// the page's copy of a corner written once, and is left out.
std::vector<double> PropertyDoorBand(const _ldospd& b, int band, int spin, const std::vector<double>& want)
{
    std::vector<double> out;
    for (size_t s = 0; s < b.data.size(); ++s)
        if (const _datapoints* r = b.data.Item(s)->Get_Set(band, spin)) {
            size_t from = 0;
            if (!out.empty() && !r->y.empty() && r->y.front() == out.back() &&
                (out.size() >= want.size() || want[out.size()] != r->y.front()))
                from = 1;
            out.insert(out.end(), r->y.begin() + long(from), r->y.end());
        }
    return out;
}

// The x of each segment end of a band page, added up along the path.
std::vector<double> PropertyDoorSegmentEnds(const _ldospd& b)
{
    std::vector<double> ends;
    double at = 0;
    for (size_t s = 0; s < b.data.size(); ++s) {
        const _datapoints* r = b.data.Item(s)->Get_Set(0, 0);
        if (!r || r->x.empty()) continue;
        at += r->x.back();
        ends.push_back(at);
    }
    return ends;
}

const _ldospd* PropertyDoorBlock(const std::vector<const kxPropPage*>& pages, size_t i)
{
    return i < pages.size() && pages[i]->propData ? pages[i]->propData.get() : nullptr;
}

// What a sound file's pages hold, from the fixtures' expect files (pymatgen) or the file's own
// layout.
void PropertyDoorSoundEigenval(const std::vector<const kxPropPage*>& pages)
{
    ASSERT_EQ(pages.size(), 1u);
    const _ldospd* b = PropertyDoorBlock(pages, 0);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->nSub, 12);
    for (int band = 0; band < b->nSub; ++band) {
        const std::vector<double> want =
            PropertyDoorExpect(TestData("plot/bands/EIGENVAL.expect"), "B 0 " + std::to_string(band));
        PropertyDoorNear(PropertyDoorBand(*b, band, 0, want), want, 1e-9, "band " + std::to_string(band));
    }
}

void PropertyDoorSoundVaspDoscar(const std::vector<const kxPropPage*>& pages)
{
    ASSERT_EQ(pages.size(), 2u);
    const _ldospd* total = PropertyDoorBlock(pages, 0);
    const _ldospd* atoms = PropertyDoorBlock(pages, 1);
    ASSERT_TRUE(total && atoms);
    const std::string expect = TestData("plot/property/DOSCAR.spd.spin.expect");
    for (int s = 0; s < 2; ++s)
        PropertyDoorNear(total->data.Item(0)->Get_Set(0, s)->x, PropertyDoorExpect(expect, "T " + std::to_string(1 + s)),
                         1e-9, "total spin " + std::to_string(s));
    ASSERT_EQ(atoms->data.size(), 2u);
    for (size_t a = 0; a < 2; ++a)
        for (int r = 0; r < 3; ++r)
            for (int s = 0; s < 2; ++s)
                PropertyDoorNear(atoms->data.Item(a)->Get_Set(r, s)->x,
                                 PropertyDoorExpect(expect, "S " + std::to_string(a) + " " + std::to_string(1 + 2 * r + s)),
                                 1e-9, "atom " + std::to_string(a));
}

void PropertyDoorSoundLobsterDoscar(const std::vector<const kxPropPage*>& pages)
{
    ASSERT_EQ(pages.size(), 3u);
    const _ldospd* total = PropertyDoorBlock(pages, 0);
    ASSERT_TRUE(total);
    const std::string expect = TestData("plot/property/DOSCAR.lobster.spin.expect");
    for (int s = 0; s < 2; ++s) {
        const std::vector<double> want = PropertyDoorExpect(expect, "TOT " + std::to_string(s));
        PropertyDoorNear(total->data.Item(0)->Get_Set(0, s)->x, want, 1e-9, "total spin " + std::to_string(s));
    }
}

void PropertyDoorSoundCohp(const std::vector<const kxPropPage*>& pages, const char* fixture, int spins)
{
    ASSERT_EQ(pages.size(), 1u);
    const _ldospd* b = PropertyDoorBlock(pages, 0);
    ASSERT_TRUE(b);
    const std::string expect = TestData(std::string("plot/property/") + fixture + ".expect");
    ASSERT_EQ(b->nSpin, spins);
    for (size_t j = 0; j < b->data.size(); ++j)
        for (int s = 0; s < spins; ++s) {
            const std::string key = std::to_string(j) + " " + std::to_string(s);
            PropertyDoorNear(b->data.Item(j)->Get_Set(0, s)->x, PropertyDoorExpect(expect, "V " + key), 1e-12, "value " + key);
        }
}

void PropertyDoorSoundFatband(const std::vector<const kxPropPage*>& pages)
{
    ASSERT_EQ(pages.size(), 1u);
    const _ldospd* b = PropertyDoorBlock(pages, 0);
    ASSERT_TRUE(b);
    // The file's own numbers: after the "#" lines of a k-point, one line per band: k, energy, weight.
    std::istringstream in(ReadFile(TestData("plot/bands/FATBAND_si1_3p.lobster")));
    in.imbue(std::locale::classic());
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.find('#') != std::string::npos) continue;
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        double k, e, weight;
        if (words >> k >> e >> weight) rows.push_back({e, weight});
    }
    ASSERT_EQ(b->nSub, 36);
    ASSERT_EQ(rows.size() % 36, 0u);
    for (int r = 0; r < 36; ++r) {
        const _datapoints* p = b->data.Item(0)->Get_Set(r, 0);
        ASSERT_EQ(p->y.size(), rows.size() / 36);
        for (size_t k = 0; k < p->y.size(); ++k) {
            ASSERT_EQ(p->y[k], rows[k * 36 + size_t(r)][0]);
            ASSERT_EQ(p->b[k], rows[k * 36 + size_t(r)][1]);
        }
    }
    EXPECT_EQ(b->xMax, double(rows.size() / 36));
}

// A band page of every spin against pymatgen's Eigenval of the file ("B spin band" records).
void PropertyDoorSoundBands(const std::vector<const kxPropPage*>& pages, const std::string& expect, int spins)
{
    ASSERT_EQ(pages.size(), 1u);
    const _ldospd* b = PropertyDoorBlock(pages, 0);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->nSpin, spins);
    for (int s = 0; s < spins; ++s)
        for (int band = 0; band < b->nSub; ++band) {
            const std::string key = "B " + std::to_string(s) + " " + std::to_string(band);
            const std::vector<double> want = PropertyDoorExpect(TestData(expect), key);
            PropertyDoorNear(PropertyDoorBand(*b, band, s, want), want, 1e-9, key);
        }
}

// A VASP DOSCAR of one spin: the total DOS (column 1) and each atom's nine orbital columns, as ASE
// reads them ("T column" and "S atom column" records).
void PropertyDoorSoundVaspDoscarOneSpin(const std::vector<const kxPropPage*>& pages)
{
    ASSERT_EQ(pages.size(), 2u);
    const _ldospd* total = PropertyDoorBlock(pages, 0);
    const _ldospd* atoms = PropertyDoorBlock(pages, 1);
    ASSERT_TRUE(total && atoms);
    const std::string expect = TestData("plot/property/DOSCAR.lm.nonspin.expect");
    ASSERT_EQ(total->nSpin, 1);
    PropertyDoorNear(total->data.Item(0)->Get_Set(0, 0)->x, PropertyDoorExpect(expect, "T 1"), 1e-9, "total");
    ASSERT_EQ(atoms->data.size(), 2u);
    for (size_t a = 0; a < 2; ++a)
        for (int r = 0; r < 9; ++r)
            PropertyDoorNear(atoms->data.Item(a)->Get_Set(r, 0)->x,
                             PropertyDoorExpect(expect, "S " + std::to_string(a) + " " + std::to_string(1 + r)), 1e-9,
                             "atom " + std::to_string(a) + " column " + std::to_string(r));
}

void PropertyDoorSoundLobsterDoscarOneSpin(const std::vector<const kxPropPage*>& pages)
{
    ASSERT_EQ(pages.size(), 3u);
    const _ldospd* total = PropertyDoorBlock(pages, 0);
    ASSERT_TRUE(total);
    ASSERT_EQ(total->nSpin, 1);
    PropertyDoorNear(total->data.Item(0)->Get_Set(0, 0)->x,
                     PropertyDoorExpect(TestData("plot/property/DOSCAR.lobster.nonspin.expect"), "TOT 0"), 1e-9, "total");
}

// A COHPCAR of one spin whose expect file holds pymatgen's sum of its bonds ("S spin").
void PropertyDoorSoundCohpSum(const std::vector<const kxPropPage*>& pages, const char* fixture)
{
    ASSERT_EQ(pages.size(), 1u);
    const _ldospd* b = PropertyDoorBlock(pages, 0);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->nSpin, 1);
    std::vector<double> sum;
    for (size_t j = 0; j < b->data.size(); ++j) {
        if (b->setNames[j] == "Average" || b->setNames[j].Contains("[")) continue;
        const std::vector<double>& x = b->data.Item(j)->Get_Set(0, 0)->x;
        sum.resize(x.size(), 0.0);
        for (size_t i = 0; i < x.size(); ++i) sum[i] += x[i];
    }
    PropertyDoorNear(sum, PropertyDoorExpect(TestData(std::string("plot/property/") + fixture + ".expect"), "S 0"), 1e-9,
                     "sum of the bonds");
}

// A fat-band page of two spins against pymatgen's Fatband ("FK spin band e0 eLast w0 wLast sumE
// sumW" records).
void PropertyDoorSoundSpinFatband(const std::vector<const kxPropPage*>& pages)
{
    ASSERT_EQ(pages.size(), 1u);
    const _ldospd* b = PropertyDoorBlock(pages, 0);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->nSub, 36);
    ASSERT_EQ(b->nSpin, 2);
    const std::string expect = TestData("plot/bands/spin/FATBAND_si1_3p.lobster.expect");
    for (int s = 0; s < 2; ++s)
        for (int r = 0; r < 36; ++r) {
            const std::string key = "FK " + std::to_string(s) + " " + std::to_string(r);
            const std::vector<double> want = PropertyDoorExpect(expect, key);
            const _datapoints* p = b->data.Item(0)->Get_Set(r, s);
            ASSERT_EQ(p->y.size(), 71u) << key;
            double e = 0, w = 0;
            for (size_t k = 0; k < p->y.size(); ++k) e += p->y[k], w += p->b[k];
            PropertyDoorNear({p->y.front(), p->y.back(), p->b.front(), p->b.back(), e, w}, want, 1e-6, key);
        }
}

// The EIGENVAL of PROCAR.simple's run with the projections of pymatgen's PROCAR: per projection
// column the sum over k-points, bands and ions of the first spin block.
void PropertyDoorSoundSimpleProcar(const std::vector<const kxPropPage*>& pages, const char* eigenval, int spins)
{
    PropertyDoorSoundBands(pages, std::string("plot/bands/") + eigenval + ".expect", spins);
    ASSERT_EQ(pages.size(), 1u);
    const auto& kpoints = pages[0]->procarKPoints;
    ASSERT_EQ(kpoints.size(), 10u);
    for (int c = 0; c < 3; ++c) {
        const std::vector<double> want = PropertyDoorExpect(TestData("plot/procar/PROCAR.simple.expect"), "P " + std::to_string(c));
        ASSERT_EQ(want.size(), 2u);
        double sum = 0;
        for (const auto& k : kpoints)
            for (const _vband& b : k.bands)
                for (size_t ion = 0; ion < b.Ions(); ++ion) sum += b.Value(_vband::kTotal + 1 + c, ion);
        EXPECT_NEAR(sum, want[0], 1e-3) << "column " << c;
    }
}

// The pages kept from a damaged file are the whole file's pages as far as they go: every curve
// holds the numbers of the whole file's curve from its start (fewer of them where the file was
// cut), and there is at least one point.
void PropertyDoorKeptIsWhole(const std::vector<const kxPropPage*>& kept, const std::vector<const kxPropPage*>& whole)
{
    ASSERT_LE(kept.size(), whole.size());
    size_t points = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        const _ldospd* k = PropertyDoorBlock(kept, i);
        const _ldospd* w = PropertyDoorBlock(whole, i);
        ASSERT_TRUE(k && w);
        EXPECT_EQ(kept[i]->dataKind, whole[i]->dataKind);
        EXPECT_EQ(k->nSub, w->nSub);
        ASSERT_LE(k->nSpin, w->nSpin);
        ASSERT_LE(k->data.size(), w->data.size());
        for (size_t j = 0; j < k->data.size(); ++j)
            for (int r = 0; r < std::max(k->nSub, 1); ++r)
                for (int s = 0; s < k->nSpin; ++s) {
                    const _datapoints* p = k->data.Item(j)->Get_Set(r, s);
                    const _datapoints* q = w->data.Item(j)->Get_Set(r, s);
                    if (!p) continue;
                    ASSERT_TRUE(q);
                    ASSERT_LE(p->y.size(), q->y.size());
                    ASSERT_LE(p->x.size(), q->x.size());
                    // A DOS on an even grid (FPLO) holds its values alone; the energies come from the range.
                    if (!p->y.empty()) ASSERT_EQ(p->x.size(), p->y.size());
                    for (size_t n = 0; n < p->x.size(); ++n) {
                        if (n < p->y.size()) ASSERT_EQ(p->y[n], q->y[n]) << "page " << i << " set " << j << " curve " << r << "," << s;
                        ASSERT_EQ(p->x[n], q->x[n]) << "page " << i << " set " << j << " curve " << r << "," << s;
                        if (n < p->b.size()) ASSERT_EQ(p->b[n], q->b[n]);
                    }
                    points += p->x.size();
                }
    }
    EXPECT_GT(points, 0u);
}

// The pages of a file read as the whole file's: the same pages, curves and numbers.
void PropertyDoorSamePages(const std::vector<const kxPropPage*>& got, const std::vector<const kxPropPage*>& whole)
{
    ASSERT_EQ(got.size(), whole.size());
    for (size_t i = 0; i < got.size(); ++i) {
        const _ldospd* g = PropertyDoorBlock(got, i);
        const _ldospd* w = PropertyDoorBlock(whole, i);
        ASSERT_TRUE(g && w);
        ASSERT_EQ(g->nSpin, w->nSpin) << "page " << i;
        ASSERT_EQ(g->data.size(), w->data.size()) << "page " << i;
        for (size_t j = 0; j < g->data.size(); ++j)
            for (int r = 0; r < std::max(g->nSub, 1); ++r)
                for (int s = 0; s < g->nSpin; ++s) {
                    const _datapoints* p = g->data.Item(j)->Get_Set(r, s);
                    const _datapoints* q = w->data.Item(j)->Get_Set(r, s);
                    ASSERT_EQ(!p, !q);
                    if (!p) continue;
                    ASSERT_EQ(p->x.size(), q->x.size()) << "page " << i << " set " << j << " curve " << r << "," << s;
                    ASSERT_EQ(p->y.size(), q->y.size()) << "page " << i << " set " << j << " curve " << r << "," << s;
                    ASSERT_EQ(p->b.size(), q->b.size()) << "page " << i << " set " << j << " curve " << r << "," << s;
                }
    }
    PropertyDoorKeptIsWhole(got, whole);
}

// Whether `word` is a number as the data files write it.
bool PropertyDoorIsNumber(const std::string& word)
{
    std::istringstream in(word);
    in.imbue(std::locale::classic());
    double v = 0;
    return !word.empty() && (in >> v) && in.peek() == std::char_traits<char>::eof();
}

// Where record `index` of `text` begins (negative: the middle one): `mark` is a line end and the
// text that begins a record; npos when there is no such record.
size_t PropertyDoorRecord(const std::string& text, const std::string& mark, int index)
{
    std::vector<size_t> at;
    for (size_t p = text.find(mark); p != std::string::npos; p = text.find(mark, p + 1)) at.push_back(p + 1);
    const size_t i = index < 0 ? at.size() / 2 : size_t(index);
    return i < at.size() ? at[i] : std::string::npos;
}

// A line-mode KPOINTS of another lattice (a hexagonal path) with the Si band run's 16 points per
// line: its corners after the first are not the run's k-points.
const char* const kHexagonalPath16 =
    "Hexagonal path\n16\nLine-mode\nreciprocal\n"
    "   0.000   0.000   0.000   ! \\Gamma\n   0.500   0.000   0.000   ! M\n\n"
    "   0.500   0.000   0.000   ! M\n   0.333   0.333   0.000   ! K\n\n"
    "   0.333   0.333   0.000   ! K\n   0.000   0.000   0.000   ! \\Gamma\n\n"
    "   0.000   0.000   0.000   ! \\Gamma\n   0.000   0.000   0.500   ! A\n\n"
    "   0.000   0.000   0.500   ! A\n   0.500   0.000   0.500   ! L\n\n"
    "   0.500   0.000   0.500   ! L\n   0.333   0.333   0.500   ! H\n";

// The special points of the Si band run along its path, as pymatgen places them (2 pi / A).
std::vector<double> PropertyDoorSiTicks()
{
    std::vector<double> ticks;
    std::istringstream in(ReadFile(TestData("vasp/si-bands/bands.expected")));
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 5, "tick ") != 0) continue;
        std::istringstream number(line.substr(5));
        number.imbue(std::locale::classic());  // a decimal point in every locale
        double v = 0;
        number >> v;
        ticks.push_back(v);
    }
    return ticks;
}

// The Si band run: its band page ends its segments at pymatgen's special points, in 2 pi / A.
void PropertyDoorVasprunBands(const _ldospd& b)
{
    std::vector<double> ticks = PropertyDoorSiTicks();
    ASSERT_EQ(ticks.size(), 11u);
    ticks.erase(ticks.begin());
    PropertyDoorNear(PropertyDoorSegmentEnds(b), ticks, 1e-4, "segment ends");
}

void PropertyDoorSoundVasprun(const std::vector<const kxPropPage*>& pages)
{
    // The total DOS, the DOS of the atoms, the bands.
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(pages[2]->dataKind, FMT_VASP_EIGENVAL);
    PropertyDoorVasprunBands(*pages[2]->propData);
}

}  // namespace

// Every property door, through the command a user takes (File > Load Props and `-p` on the command
// line; vasprun.xml through File > Open), against the hazards a real file meets: a sound file
// gives its page (as pymatgen reads it) and no message; an empty file, its header alone, a file cut
// at 30, 60 or 90 % of its bytes, where one of its records begins or inside that record's first
// line, another door's file, a CIF, binary bytes after the text each give one message and no page,
// or, where what came before the damage is whole, that part with a message that says where the
// file ends and what is shown: the kept pages hold the whole file's numbers as far as they go. CRLF
// line ends, and a whole file without its final line feed, read as the sound file. A damaged file
// read beside the opened one (a PROCAR beside its EIGENVAL) leaves the opened one's page and says
// so; a file beside it from another run (a PROCAR or a KPOINTS of other counts; of the same counts,
// a PROCAR whose band energies are not the EIGENVAL's or a KPOINTS of another lattice) is told once
// and what it would give is left out, the file's own pages whole. A DOSCAR or an EIGENVAL beside a
// POSCAR of other atoms, or one that holds no structure, keeps every page (a DOSCAR's named from
// the DOSCAR itself; an EIGENVAL's path lengths not from another run's cell), and that POSCAR is
// not opened. A PROCAR that ends on its "tot" row without a line feed is whole. Files of one spin and of two are rows of their own.
TEST(PropertyFiles, EveryDoorTellsADamagedOrForeignFile)
{
    using Pages = std::vector<const kxPropPage*>;
    struct Row {
        const char* door;
        const char* fixture;  // under tests/data
        const char* name;     // the file's name in its folder
        int menuId;           // File > Load Props entry; 0: File > Open
        const char* headerEnd;  // the header is the text up to and with this line's end
        const char* foreign;    // another door's file
        std::function<void(const Pages&)> sound;
        const char* kpoints = nullptr;  // a KPOINTS beside the file
        // For a file that is read beside the opened one: the opened file (under tests/data,
        // sound, under `name`) and the name of the file beside it, which `fixture` and the
        // hazards make.
        const char* opened = nullptr;
        const char* besideName = nullptr;
        // A line end and the text that begins a record of the file, and which of them is cut
        // (negative: the middle one). A DOSCAR cut right after its total DOS is one without
        // projections, a PROCAR cut after its first spin block one of a single spin: their cut
        // comes among the atoms and among the k-points of the first spin.
        const char* record = nullptr;
        int recordIndex = -1;
        // A file of another run beside the opened one (name, file under tests/data) and what the
        // one message about it says.
        const char* otherRunName = nullptr;
        const char* otherRun = nullptr;
        const char* otherRunSays = nullptr;
        // A file of the same counts but of another run beside the opened one (its name, its text
        // made from the sound fixture's) and what the one message about it says.
        const char* sameCountsName = nullptr;
        std::function<std::string(const std::string&)> sameCounts = nullptr;
        const char* sameCountsSays = nullptr;
    };
    // A rerun without projections leaves the old PROCAR: every band's energy 3 eV higher.
    const auto raisedEnergies = [](const std::string& procar) {
        std::istringstream in(procar);
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out.setf(std::ios::fixed);
        out.precision(8);
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find("# energy");
            const size_t occ = line.find(" # occ.");
            if (at != std::string::npos && occ != std::string::npos) {
                std::istringstream number(line.substr(at + 8));
                number.imbue(std::locale::classic());
                double e = 0;
                number >> e;
                out << line.substr(0, at + 8) << " " << e + 3 << line.substr(occ);
            } else {
                out << line;
            }
            out << "\n";
        }
        return out.str();
    };
    const char* const raisedSays = "The PROCAR beside the EIGENVAL is of another run: it gives band 1 of k-point 1 the energy";
    // POSCARs of another run's elements: of as many atoms as a LOBSTER DOSCAR's, and one of oxygen.
    const auto sodiumChloride = [](const std::string&) {
        return std::string("NaCl\n1.0\n5.6 0 0\n0 5.6 0\n0 0 5.6\nNa Cl\n2 2\nDirect\n0 0 0\n0.5 0.5 0\n0.5 0 0\n0 0.5 0\n");
    };
    const auto oxygenPoscar = [](const std::string&) {
        return std::string("O2\n1.0\n5 0 0\n0 5 0\n0 0 5\nO\n2\nDirect\n0 0 0\n0.5 0.5 0.5\n");
    };
    const std::string vaspDosHeader = "\n  6.00000000  -8.00000000  8  1.23450000  1.00000000";
    const std::string lobsterDosHeader = "\n     4.00000000     -6.00000000   6     -2.89003000     1.00000000";
    const Row rows[] = {
        {"EIGENVAL, one spin", "plot/bands/EIGENVAL", "EIGENVAL", 6839, "\n \n", "plot/property/DOSCAR.lobster.spin",
         PropertyDoorSoundEigenval, nullptr, nullptr, nullptr, "\n \n", -1, "POSCAR", "vasp/POSCAR-vasp5-direct",
         "The EIGENVAL states 4 atoms; the POSCAR beside it holds 6: it is of another run and is not used"},
        {"EIGENVAL, two spins", "plot/bands/EIGENVAL.simple", "EIGENVAL", 6839, "\n \n", "plot/property/DOSCAR.lobster.spin",
         [](const Pages& p) { PropertyDoorSoundBands(p, "plot/bands/EIGENVAL.simple.expect", 2); }, nullptr, nullptr,
         nullptr, "\n \n", -1, "POSCAR", "vasp/POSCAR-vasp5-direct",
         "The EIGENVAL states 3 atoms; the POSCAR beside it holds 6: it is of another run and is not used"},
        {"VASP DOSCAR, two spins", "plot/property/DOSCAR.spd.spin", "DOSCAR", 6284, "1.00000000\n", "plot/bands/EIGENVAL",
         PropertyDoorSoundVaspDoscar, nullptr, nullptr, nullptr, vaspDosHeader.c_str(), 2, "POSCAR",
         "plot/property/POSCAR.lobster", "The DOSCAR states 2 atoms; the POSCAR beside it holds 4: it is of another run and is not used"},
        {"VASP DOSCAR, one spin", "plot/property/DOSCAR.lm.nonspin", "DOSCAR", 6284, "1.00000000\n", "plot/bands/EIGENVAL",
         PropertyDoorSoundVaspDoscarOneSpin, nullptr, nullptr, nullptr, vaspDosHeader.c_str(), 2, "POSCAR",
         "plot/property/POSCAR.lobster", "The DOSCAR states 2 atoms; the POSCAR beside it holds 4: it is of another run and is not used"},
        {"LOBSTER DOSCAR, two spins", "plot/property/DOSCAR.lobster.spin", "DOSCAR.lobster", 6284, "1.00000000\n",
         "plot/bands/EIGENVAL", PropertyDoorSoundLobsterDoscar, nullptr, nullptr, nullptr, lobsterDosHeader.c_str(), 3,
         "POSCAR", "vasp/POSCAR-vasp5-direct", "The DOSCAR states 4 atoms; the POSCAR beside it holds 6: it is of another run and is not used",
         "POSCAR", sodiumChloride, "The DOSCAR names F as atom 1; atom 1 of the POSCAR beside it is Na: it is of another run"},
        {"LOBSTER DOSCAR, one spin", "plot/property/DOSCAR.lobster.nonspin", "DOSCAR.lobster", 6284, "1.00000000\n",
         "plot/bands/EIGENVAL", PropertyDoorSoundLobsterDoscarOneSpin, nullptr, nullptr, nullptr, lobsterDosHeader.c_str(), 3,
         "POSCAR", "vasp/POSCAR-vasp5-direct", "The DOSCAR states 4 atoms; the POSCAR beside it holds 6: it is of another run and is not used",
         "POSCAR", sodiumChloride, "The DOSCAR names F as atom 1; atom 1 of the POSCAR beside it is Na: it is of another run"},
        {"COHPCAR, two spins", "plot/property/COHPCAR.lobster", "COHPCAR.lobster", 6287,
         "No.2:Fe8->Fe9(2.4950983459044306)\n", "plot/property/DOSCAR.lobster.spin",
         [](const Pages& p) { PropertyDoorSoundCohp(p, "COHPCAR.lobster", 2); }, nullptr, nullptr, nullptr, "\n", -1,
         "POSCAR", "plot/property/POSCAR.lobster",
         "The COHPCAR names Fe; the POSCAR beside it holds none: it is of another run and is not used."},
        {"COHPCAR, one spin", "plot/property/COHPCAR.lobster.KF", "COHPCAR.lobster", 6287,
         "No.12:F1[2p_x]->K2[3p_x](2.7119923200622269)\n", "plot/property/DOSCAR.lobster.spin",
         [](const Pages& p) { PropertyDoorSoundCohpSum(p, "COHPCAR.lobster.KF"); }, nullptr, nullptr, nullptr, "\n", -1,
         "POSCAR", "vasp/POSCAR-vasp5-direct",
         "The COHPCAR names F as atom 1; atom 1 of the POSCAR beside it is Ti: it is of another run and is not used."},
        {"COOPCAR", "plot/property/COOPCAR.lobster", "COOPCAR.lobster", 6288, "No.2:Fe8->Fe9(2.4950983459044306)\n",
         "plot/bands/FATBAND_si1_3p.lobster",
         [](const Pages& p) { PropertyDoorSoundCohp(p, "COOPCAR.lobster", 1); }, nullptr, nullptr, nullptr, "\n", -1,
         "POSCAR", "plot/property/POSCAR.lobster",
         "The COOPCAR names Fe; the POSCAR beside it holds none: it is of another run and is not used."},
        {"COPL", "plot/property/COPL", "COPL", 6277, "2.866 Ang.\n", "plot/bands/EIGENVAL",
         [](const Pages& p) { PropertyDoorSoundCohp(p, "COPL", 1); }, nullptr, nullptr, nullptr, "\n"},
        {"FATBAND, one spin", "plot/bands/FATBAND_si1_3p.lobster", "FATBAND_si1_3p.lobster", 6286, "NBANDS 36\n",
         "plot/property/COHPCAR.lobster", PropertyDoorSoundFatband, "plot/bands/spin/KPOINTS", nullptr, nullptr,
         "\n# K-Point", -1, "KPOINTS", "vasp/si-bands/KPOINTS", "lists 160 k-points along the path; the file holds 71",
         "POSCAR", oxygenPoscar, "The fat-band file names Si; the POSCAR beside it holds none: it is of another run"},
        {"FATBAND, two spins", "plot/bands/spin/FATBAND_si1_3p.lobster", "FATBAND_si1_3p.lobster", 6286, "NBANDS 36\n",
         "plot/property/COHPCAR.lobster", PropertyDoorSoundSpinFatband, "plot/bands/spin/KPOINTS", nullptr, nullptr,
         "\n# K-Point", -1, "KPOINTS", "vasp/si-bands/KPOINTS", "lists 160 k-points along the path; the file holds 71",
         "POSCAR", oxygenPoscar, "The fat-band file names Si; the POSCAR beside it holds none: it is of another run"},
        {"PROCAR, two spins", "plot/procar/PROCAR.simple", "EIGENVAL", 6839, "# of ions:   3\n", "plot/property/DOSCAR.spd.spin",
         [](const Pages& p) { PropertyDoorSoundSimpleProcar(p, "EIGENVAL.simple", 2); }, nullptr, "plot/bands/EIGENVAL.simple",
         "PROCAR", "\n k-point", 5, "PROCAR", "plot/procar/PROCAR",
         "it holds 18 k-points, 49 bands and 8 ions where the EIGENVAL holds 10, 10 and 3", "PROCAR", raisedEnergies,
         raisedSays},
        {"PROCAR, one spin", "plot/procar/PROCAR.simple.onespin", "EIGENVAL", 6839, "# of ions:   3\n",
         "plot/property/DOSCAR.spd.spin",
         [](const Pages& p) { PropertyDoorSoundSimpleProcar(p, "EIGENVAL.simple.onespin", 1); }, nullptr,
         "plot/bands/EIGENVAL.simple.onespin", "PROCAR", "\n k-point", 5, "PROCAR", "plot/procar/PROCAR",
         "it holds 18 k-points, 49 bands and 8 ions where the EIGENVAL holds 10, 10 and 3", "PROCAR", raisedEnergies,
         raisedSays},
        {"vasprun.xml", "vasp/si-bands/vasprun.xml", "vasprun.xml", 0, " </kpoints>\n", "plot/bands/EIGENVAL",
         PropertyDoorSoundVasprun, "vasp/si-bands/KPOINTS", nullptr, nullptr, nullptr, -1, nullptr, nullptr, nullptr,
         "KPOINTS", [](const std::string&) { return std::string(kHexagonalPath16); },
         "The KPOINTS beside the vasprun.xml is of another run: its corner 2 (0.5 0 0) is not the run's k-point 16"},
    };
    std::string binary(4096, '\0');
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = char((i * 37 + 11) % 256);
    const std::string cif = ReadFile(TestData("cif/Li2O.cif"));
    enum Want { SOUND, WHOLE_NO_LF, REFUSED, CUT, OTHER_RUN, SAME_COUNTS_OTHER_RUN, NO_STRUCTURE_BESIDE };
    struct Hazard {
        const char* what;
        std::function<std::string(const std::string& text, const Row& row)> make;
        Want want;
    };
    auto cut = [](int percent) {
        return [percent](const std::string& t, const Row&) { return t.substr(0, t.size() * size_t(percent) / 100); };
    };
    // Hazards a row cannot meet give the empty text and are passed over.
    auto atRecord = [](size_t into) {
        return [into](const std::string& t, const Row& r) {
            const size_t at = r.record ? PropertyDoorRecord(t, r.record, r.recordIndex) : std::string::npos;
            return at == std::string::npos ? std::string() : t.substr(0, at + into);
        };
    };
    const Hazard hazards[] = {
        {"sound", [](const std::string& t, const Row&) { return t; }, SOUND},
        {"empty", [](const std::string&, const Row&) { return std::string(); }, REFUSED},
        {"header only",
         [](const std::string& t, const Row& r) {
             const size_t at = t.find(r.headerEnd);
             return at == std::string::npos ? std::string("no header") : t.substr(0, at + std::strlen(r.headerEnd));
         },
         CUT},
        {"cut at 30 %", cut(30), CUT},
        {"cut at 60 %", cut(60), CUT},
        {"cut at 90 %", cut(90), CUT},
        {"cut where a record begins", atRecord(0), CUT},
        {"cut inside a record's first line", atRecord(5), CUT},
        {"another door's file", [](const std::string&, const Row& r) { return ReadFile(TestData(r.foreign)); }, REFUSED},
        {"a CIF", [&cif](const std::string&, const Row&) { return cif; }, REFUSED},
        {"binary tail", [&binary](const std::string& t, const Row&) { return t + binary; }, REFUSED},
        {"whole, without its final line feed",
         [](const std::string& t, const Row&) { return t.back() == '\n' ? t.substr(0, t.size() - 1) : t; }, WHOLE_NO_LF},
        // A PROCAR that ends on its "tot" row, without the blank line after it.
        {"whole, ending on its last row without a line feed",
         [](const std::string& t, const Row&) { return t.substr(0, t.find_last_not_of(" \n") + 1); }, WHOLE_NO_LF},
        {"CRLF",
         [](const std::string& t, const Row&) {
             std::string out;
             for (char c : t) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return out;
         },
         SOUND},
        {"a file of another run beside it",
         [](const std::string& t, const Row& r) { return r.otherRun ? t : std::string(); }, OTHER_RUN},
        {"a file of the same counts from another run beside it",
         [](const std::string& t, const Row& r) { return r.sameCounts ? t : std::string(); }, SAME_COUNTS_OTHER_RUN},
        {"a POSCAR beside it that holds no structure",
         [](const std::string& t, const Row& r) {
             return r.otherRunName && std::strcmp(r.otherRunName, "POSCAR") == 0 ? t : std::string();
         },
         NO_STRUCTURE_BESIDE},
    };
    for (const Row& row : rows) {
        const std::string text = ReadFile(TestData(row.fixture));
        ASSERT_NE(text.find(row.headerEnd), std::string::npos) << row.door;
        // The whole file's pages, for what a damaged one keeps.
        PropertyDoorWindow whole;
        {
            const std::string path = whole.dir.file(row.name);
            WriteFile(row.opened ? whole.dir.file(row.besideName) : path, text);
            if (row.opened) WriteFile(path, ReadFile(TestData(row.opened)));
            if (row.kpoints) WriteFile(whole.dir.file("KPOINTS"), ReadFile(TestData(row.kpoints)));
            kxScopedRecorder rec;
            if (row.menuId) ASSERT_TRUE(kxCharPropsOpen(&whole.core, wxString::FromUTF8(path), false, 0)) << row.door;
            else ASSERT_TRUE(kxCharFileOpen(&whole.core, wxString::FromUTF8(path), 0)) << row.door;
        }
        const Pages wholePages = whole.Pages();
        for (const Hazard& h : hazards) {
            const std::string made = h.make(text, row);
            if (made.empty() &&
                (h.want == CUT || h.want == OTHER_RUN || h.want == SAME_COUNTS_OTHER_RUN || h.want == NO_STRUCTURE_BESIDE) &&
                std::strcmp(h.what, "header only") != 0)
                continue;
            // The property doors are both the menu command and the command line.
            for (int door = 0; door < (row.menuId ? 2 : 1); ++door) {
                SCOPED_TRACE(std::string(row.door) + ", " + h.what + (row.menuId ? door ? ", -p" : ", Load Props" : ""));
                PropertyDoorWindow w;
                const std::string path = w.dir.file(row.name);
                if (row.opened) {
                    WriteFile(w.dir.file(row.besideName), made);
                    WriteFile(path, ReadFile(TestData(row.opened)));
                } else {
                    WriteFile(path, made);
                }
                if (row.kpoints) WriteFile(w.dir.file("KPOINTS"), ReadFile(TestData(row.kpoints)));
                if (h.want == OTHER_RUN) WriteFile(w.dir.file(row.otherRunName), ReadFile(TestData(row.otherRun)));
                if (h.want == NO_STRUCTURE_BESIDE) WriteFile(w.dir.file("POSCAR"), "a note, no structure\n");
                if (h.want == SAME_COUNTS_OTHER_RUN) WriteFile(w.dir.file(row.sameCountsName), row.sameCounts(text));
                kxScopedRecorder rec;
                bool opened = false;
                if (!row.menuId) {
                    opened = kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0);
                } else {
                    opened = OpenAtPropertyDoor(w, rec, door == 0 ? row.menuId : 0, path);
                }
                std::vector<wxString> said = rec.ui.Messages();
                for (const wxString& t : rec.ui.Texts(kxRecorderUi::LAST_LINES)) said.push_back(t);
                const Pages pages = w.Pages();
                if (h.want == SOUND || h.want == WHOLE_NO_LF) {
                    EXPECT_TRUE(opened);
                    EXPECT_TRUE(said.empty()) << said[0];
                    row.sound(pages);
                    if (h.want == WHOLE_NO_LF) PropertyDoorSamePages(pages, wholePages);
                    continue;
                }
                EXPECT_EQ(said.size(), 1u) << (said.empty() ? wxString("nothing said") : said[0] + "\n" + said[1])
                                           << "; pages: " << pages.size();
                if (said.empty()) continue;
                if (h.want == OTHER_RUN || h.want == SAME_COUNTS_OTHER_RUN || h.want == NO_STRUCTURE_BESIDE) {
                    // The file itself is sound: its pages are the whole file's, without what the
                    // other run's file would have given; a structure that is not the run's is not
                    // opened with them.
                    EXPECT_TRUE(opened);
                    EXPECT_TRUE(said[0].Contains(h.want == OTHER_RUN             ? row.otherRunSays
                                                 : h.want == SAME_COUNTS_OTHER_RUN ? row.sameCountsSays
                                                                                   : "holds no structure: it is not "
                                                                                     "used."))
                        << said[0];
                    PropertyDoorSamePages(pages, wholePages);
                    for (const kxPropPage* p : pages) EXPECT_TRUE(p->procarKPoints.empty());
                    if (h.want != SAME_COUNTS_OTHER_RUN && std::strcmp(row.otherRunName, "POSCAR") == 0)
                        for (int d = 0; d < w.Count(); ++d) {
                            const mol* m = w.core.docList->ItemAt(d)->CurMol();
                            EXPECT_TRUE(!m->atoms || m->atoms->GetCount() == 0) << "a structure was opened";
                        }
                    continue;
                }
                // (A damaged file beside a sound one leaves the sound one's page, and says so.)
                if ((h.want == REFUSED && !row.opened) || !said[0].Contains(" show")) {
                    // Nothing is shown as data.
                    EXPECT_TRUE(pages.empty()) << said[0];
                    if (row.menuId) EXPECT_FALSE(opened);
                    continue;
                }
                // What was whole before the damage is shown as it is in the sound file.
                if (row.menuId == 0) {
                    EXPECT_FALSE(said[0].Contains("the bands is shown")) << said[0];
                    // The eigenvalues are whole when the cut comes after them: their band page stays.
                    const bool bandsWhole = ReadFile(path).find("</eigenvalues>") != std::string::npos;
                    size_t bandPages = 0;
                    for (const kxPropPage* p : pages)
                        if (p->dataKind == FMT_VASP_EIGENVAL) {
                            ++bandPages;
                            PropertyDoorVasprunBands(*p->propData);
                        }
                    EXPECT_EQ(bandPages, bandsWhole ? 1u : 0u) << said[0];
                } else {
                    PropertyDoorKeptIsWhole(pages, wholePages);
                }
            }
        }
    }
}

// The other property doors, opened through the door a user takes. Where the file states how much it
// holds (the energies of an ABINIT or WIEN2k DOS, the EMAX of a bind DOS or COOP, the points of each
// CRYSTAL block, the k-points of a SIESTA, ABINIT or CRYSTAL band file, the k-points of each segment
// of an LMTO or extended-Hückel band file, the points of an LMTO DOS or COPL) or a neighbour states
// it (the bands of the first row of a DFTB+ band file, the blocks of the first spin of an exciting
// PDOS): the sound file gives its page with the file's numbers and no message; cut where a record
// begins or inside that record's first line, it is told once, and either refused or, where what came
// before the cut is whole (the first spin of a two-spin ABINIT DOS or exciting PDOS, the whole CRYSTAL
// blocks and band segments before the cut one), that part is kept with the whole file's numbers.
// A file that states no count anywhere (a DFTB+ or FPLO DOS, a DFTB+ band file) cut where a line
// ends reads as a shorter sound file: that cell checks that the shorter page is the whole file's as
// far as it goes; cut inside a line it is told. A whole file without its final line feed gives the
// sound file's page, and one whose last line lost its last number with it is told as cut.
TEST(PropertyFiles, TheOtherDoorsTellACutFile)
{
    // The extended-Hückel band layout (read by the exciting band door too): three special points
    // make two segments, the first of "k points per segment" + 1 k-points, the next of as many.
    const std::string kSegmentedBands =
        "#BAND_DATA\ncomment\n3 Special points\n2 k points per segment\n2 orbitals\nG\nX\nM\n"
        "; K point 1: 0 0 0\n-1\n1\n; K point 2: 0.25 0 0\n-2\n2\n; K point 3: 0.5 0 0\n-3\n3\n"
        "; K point 4: 0.5 0.25 0\n-4\n4\n; K point 5: 0.5 0.5 0\n-5\n5\n";
    struct Curve {
        size_t set;
        int row, spin;
        std::vector<double> x;
        std::vector<double> y = {};  // empty: not checked
    };
    struct Row {
        const char* door;
        const char* name;
        int menuId;  // 0: by the name, as `-p` opens it
        std::string text;
        const char* record;  // a line end and the text that begins the record that is cut
        bool kept;           // what comes before the cut is kept (else the file is refused)
        std::vector<Curve> sound;
        // The file states no count: cut where the record begins it is a shorter sound file.
        bool countless = false;
    };
    std::string crystal;
    for (int j = 1; j <= 3; ++j)
        crystal += "-%-0DOSS    0    3 0.00000E+00 5.00000E-01 1.00000E-01\n            -1.00000E+00\n  LABEL" +
                   std::to_string(j) + "XYZW\n " + std::to_string(j) + ".00000E+00-5.00000E-01 2.00000E+00\n";
    const std::string abinitHead = "# ABINIT package : DOS file\n#\n# nsppol =  SPINS, nkpt =  10, nband(1)=   8\n"
                                   "# Fermi energy :       0.20000\n# at    4 energies (in Hartree) covering the interval\n"
                                   "# energy(Ha)     DOS  integrated DOS\n";
    auto abinit = [&abinitHead](const char* spins, const std::string& data) {
        std::string t = abinitHead;
        t.replace(t.find("SPINS"), 5, spins);
        return t + data;
    };
    const std::string up = "   -0.10   1.0   0.5\n   0.00    2.0   1.5\n   0.10    2.5   1.7\n   0.20    3.0   1.9\n";
    const std::string down = "#\n# spin down\n   -0.10   3.0   0.7\n   0.00    4.0   1.7\n   0.10    4.5   1.8\n   0.20    5.0   1.9\n";
    const Row rows[] = {
        {"ABINIT DOS, two spins", "si_DOS", 0, abinit("2", up + down), "\n   0.00    4.0", true,
         {{0, 0, 0, {1, 2, 2.5, 3}}, {0, 0, 1, {3, 4, 4.5, 5}}}},
        {"ABINIT DOS, one spin", "si_DOS", 0, abinit("1", up), "\n   0.10    2.5", false, {{0, 0, 0, {1, 2, 2.5, 3}}}},
        {"WIEN2k DOS", "case.outputt", 0,
         " TITLE\n  IATOM=  1  FERMI ENERGY=   0.45\n EMIN= -0.5  EMAX=  1.5\n DE=  0.01  NDOS=   2\n"
         " ENERGY CHANNEL: 1 to 3\n#  ENERGY  total  Ti\n smearing 0.1\n"
         "  -0.5  1.0 9  2.0 9\n   0.0  1.5 9  2.5 9\n   0.5  1.7 9  2.7 9\n",
         "\n   0.0  1.5", false, {{0, 0, 0, {1, 1.5, 1.7}}, {1, 0, 0, {2, 2.5, 2.7}}}},
        {"bind DOS", "si.dos", 0,
         "#DOS DATA\nEMIN -20.0\nEMAX -19.5\nSTEP 0.1\nx\n1.0 -20.0\n2.0 -19.9\n3.0 -19.8\n4.0 -19.7\n5.0 -19.6\n6.0 -19.5\n",
         "\n4.0 -19.7", false, {{0, 0, 0, {1, 2, 3, 4, 5, 6}}}},
        {"CRYSTAL DOS", "si.doss", 0, crystal, "\n 2.00000E+00", true,
         {{0, 0, 0, {2, 0, 4}}, {1, 0, 0, {4, 0, 4}}, {2, 0, 0, {6, 0, 4}}}},
        {"SIESTA bands", "si.bands", 6853,
         "  -2.5\n   0.0   2.0\n   2   1   3\n   0.000  -5.0  1.0\n   0.500  -4.5  1.5\n   1.000  -4.0  2.0\n"
         "    2\n 0.0 'G'\n 1.0 'X'\n",
         "\n   0.500", false, {}},
        {"LMTO ASCII DOS", "ADOS.si", 0, "7\n 1 1 1 3 -1.0 1.0 0.2\nMn1\n0.1000000\n0.2000000\n0.3000000\n",
         "\n0.2", false,
         {{0, 0, 0, {0.1, 0.2, 0.3}}}},
        // A k-point per line: its number, then an energy per band; the first line gives the bands.
        {"DFTB+ bands", "bandstruct.dat", 0,
         "    1   -1.0000    2.0000    3.0000\n    2   -0.5000    2.5000    3.5000\n    3    0.0000    3.0000    4.0000\n",
         "\n    3", false, {{0, 0, 0, {1, 2, 3}, {-1, -0.5, 0}}, {0, 2, 0, {1, 2, 3}, {3, 3.5, 4}}}, true},
        {"DFTB+ DOS", "dos.dat", 0, "  -1.000  0.500\n  -0.500  1.000\n   0.000  1.500\n   0.500  2.000\n", "\n   0.000",
         false, {{0, 0, 0, {0.5, 1, 1.5, 2}, {-1, -0.5, 0, 0.5}}}, true},
        // Written freely (as a program prints numbers with their shortest form): the last line's
        // "2" is as whole as "1.25" and "1.5" above it.
        {"DFTB+ DOS, numbers written freely", "dos.dat", 0, "-1 0.5\n-0.5 1.25\n0 1.5\n0.5 2\n", "\n-0.5 1.25", false,
         {{0, 0, 0, {0.5, 1.25, 1.5, 2}, {-1, -0.5, 0, 0.5}}}, true},
        {"FPLO DOS", "+dos.total", 0,
         "# +dos total\n  -1.00000  0.50000\n  -0.50000  1.00000\n   0.00000  1.50000\n   0.50000  2.00000\n",
         "\n   0.00000", false, {{0, 0, 0, {0.5, 1, 1.5, 2}}}, true},
        // Two blocks of spin 1, then the same blocks of spin 2 (negative densities).
        {"exciting PDOS, two spins", "PDOS_S01_A0001.OUT", 0,
         "  -0.500000   1.000000\n   0.300000   2.000000\n\n  -0.500000   3.000000\n   0.300000   4.000000\n\n"
         "  -0.500000  -5.000000\n   0.300000  -6.000000\n\n  -0.500000  -7.000000\n   0.300000  -8.000000\n\n",
         "\n  -0.500000  -7", true,
         {{0, 0, 0, {1, 2}, {-0.5, 0.3}}, {0, 1, 0, {3, 4}}, {0, 0, 1, {5, 6}}, {0, 1, 1, {7, 8}}}},
        // Three special points: two segments of 2 + 1 and 2 k-points, two bands.
        {"exciting bands", "BAND.OUT", 0, kSegmentedBands, "\n; K point 5", true,
         {{0, 0, 0, {0, 0.25, 0.5}, {-1, -2, -3}}, {1, 1, 0, {0, 0.25}, {4, 5}}}},
        {"extended-Hückel bands", "si.band", 0, kSegmentedBands, "\n; K point 5", true,
         {{0, 0, 0, {0, 0.25, 0.5}, {-1, -2, -3}}, {1, 1, 0, {0, 0.25}, {4, 5}}}},
        {"extended-Hückel COOP", "si.coop", 0,
         "#COOP DATA\nEMIN -0.3\nEMAX 0.0\nSTEP 0.1\nx\n0.5 -0.5 -0.3\n0.4 -0.4 -0.2\n0.3 -0.3 -0.1\n0.2 -0.2 0.0\n",
         "\n0.3 -0.3", false, {{0, 0, 0, {0.5, 0.4, 0.3, 0.2}, {-0.3, -0.2, -0.1, 0}}, {1, 0, 0, {-0.5, -0.4, -0.3, -0.2}}}},
        // Two bands, one column; segments of two k-points, each stated in its header.
        {"LMTO bands", "BNDS.si", 0,
         "2 0.25 0 1\n2 G X\n0 0 0\n-1.0 2.0\n0.5 0 0\n-0.5 2.5\n2 X M\n0.5 0 0\n-0.5 2.5\n0.5 0.5 0\n0.0 3.0\nX X\n",
         "\n0.5 0.5 0", true, {{0, 0, 0, {0, 0.5}, {-1, -0.5}}, {1, 1, 0, {0, 0.5}, {2.5, 3}}}},
        {"LMTO COPL", "COPL.si", 0, "COPL\n1 1 3 -1.0 1.0 0.0\nFe1-Fe2 (2.3)\n-1.0 0.1 0.01\n0.0 0.2 0.02\n1.0 0.3 0.03\n",
         "\n0.0 0.2", false, {{0, 0, 0, {0.1, 0.2, 0.3}, {-1, 0, 1}}}},
        // Two blocks of two bands at three k-points, in fields of 12 characters; energies doubled.
        {"CRYSTAL bands", "si.f25", 0,
         "-%-0BAND    2    3 0.00000E+00 1.00000E-01-2.50000E-01\n-1.00000E+00 1.00000E+00\n     0     0     0     1     0     0\n"
         "-5.00000E-01 2.00000E-01-4.00000E-01 3.00000E-01\n-3.00000E-01 4.00000E-01\n"
         "-%-0BAND    2    3 0.00000E+00 1.00000E-01-2.50000E-01\n-1.00000E+00 1.00000E+00\n     1     0     0     1     1     0\n"
         "-1.00000E-01 1.00000E-01 0.00000E+00 2.00000E-01 1.00000E-01 3.00000E-01\n",
         "\n-1.00000E-01 1", true, {{0, 0, 0, {0, 0.1, 0.2}, {-1, -0.8, -0.6}}, {1, 1, 0, {0, 0.1, 0.2}, {0.2, 0.4, 0.6}}}},
        {"ABINIT bands", "si_EIG", 0,
         " Eigenvalues (hartree) for nkpt=   3  k points:\n"
         " kpt#   1, nband=  2, wtk=  0.33333, kpt=  0.1000  0.0000  0.0000 (reduced coord)\n  -0.10   0.20\n"
         " kpt#   2, nband=  2, wtk=  0.33333, kpt=  0.2000  0.0000  0.0000 (reduced coord)\n  -0.11   0.21\n"
         " kpt#   3, nband=  2, wtk=  0.33333, kpt=  0.3000  0.0000  0.0000 (reduced coord)\n  -0.12   0.22\n",
         "\n kpt#   3", false, {{0, 0, 0, {0, 0.1, 0.2}, {-0.1, -0.11, -0.12}}, {0, 1, 0, {0, 0.1, 0.2}, {0.2, 0.21, 0.22}}}},
    };
    // A whole file whose last line lost its line feed is the whole file; one whose last line lost
    // its last number (and the line feed with it) was cut where a number is missing.
    // One whose last number was cut inside (its last digit gone, and the line feed) was cut where
    // its numbers are written in one form: no page shows the shortened value.
    const size_t kNoLineFeed = std::string::npos - 1, kLastNumberLost = std::string::npos - 2,
                 kLastNumberCut = std::string::npos - 3;
    const struct {
        const char* what;
        size_t into;  // bytes of the record kept; npos: the whole file
    } cuts[] = {{"sound", std::string::npos},
                {"cut where a record begins", 0},
                {"cut inside a record's first line", 5},
                {"whole, without its final line feed", kNoLineFeed},
                {"its last number lost, without a line feed", kLastNumberLost},
                {"cut inside its last number", kLastNumberCut}};
    for (const Row& row : rows) {
        PropertyDoorWindow whole;
        std::vector<const kxPropPage*> wholePages;
        for (const auto& c : cuts) {
            SCOPED_TRACE(std::string(row.door) + ", " + c.what);
            const size_t at = row.text.find(row.record);
            ASSERT_NE(at, std::string::npos);
            std::string text = c.into == std::string::npos ? row.text : row.text.substr(0, at + 1 + c.into);
            if (c.into == kNoLineFeed || c.into == kLastNumberLost || c.into == kLastNumberCut) {
                text = row.text;
                ASSERT_EQ(text.back(), '\n');
                text.pop_back();
            }
            if (c.into == kLastNumberLost) {
                while (!text.empty() && std::isspace((unsigned char)text.back())) text.pop_back();
                const size_t word = text.find_last_of(" \n") + 1;
                // A file that ends in a label, not a number, has no such cut.
                if (!PropertyDoorIsNumber(text.substr(word))) continue;
                text.erase(word);
            }
            if (c.into == kLastNumberCut) {
                while (!text.empty() && std::isspace((unsigned char)text.back())) text.pop_back();
                const size_t lineAt = text.find_last_of('\n') + 1;
                const size_t word = text.find_last_of(" \n") + 1;
                const std::string last = text.substr(word);
                // A number with digits after its point, in a row of as many numbers as the row
                // above (a column file): its last digit goes.
                auto numbers = [](const std::string& line) {
                    std::istringstream in(line);
                    size_t n = 0;
                    for (std::string w; in >> w && PropertyDoorIsNumber(w);) ++n;
                    return n;
                };
                const size_t prevAt = lineAt >= 2 ? text.find_last_of('\n', lineAt - 2) + 1 : 0;
                const size_t point = last.find('.');
                if (lineAt == 0 || !PropertyDoorIsNumber(last) || point == std::string::npos || point + 1 >= last.size() ||
                    numbers(text.substr(lineAt)) != numbers(text.substr(prevAt, lineAt - 1 - prevAt)))
                    continue;
                text.pop_back();
            }
            PropertyDoorWindow other;
            PropertyDoorWindow& w = c.into == std::string::npos ? whole : other;
            const std::string path = w.dir.file(row.name);
            WriteFile(path, text);
            kxScopedRecorder rec;
            const bool opened = OpenAtPropertyDoor(w, rec, row.menuId, path);
            const std::vector<wxString> said = rec.ui.Messages();
            const std::vector<const kxPropPage*> pages = w.Pages();
            if (c.into == kNoLineFeed) {
                EXPECT_TRUE(opened);
                EXPECT_TRUE(said.empty()) << said[0];
                PropertyDoorSamePages(pages, wholePages);
                continue;
            }
            if (c.into == std::string::npos) {
                EXPECT_TRUE(opened);
                EXPECT_TRUE(said.empty()) << said[0];
                ASSERT_EQ(pages.size(), 1u);
                const _ldospd* b = PropertyDoorBlock(pages, 0);
                ASSERT_TRUE(b);
                for (const Curve& k : row.sound) {
                    ASSERT_LT(k.set, b->data.size());
                    const _datapoints* p = b->data.Item(k.set)->Get_Set(k.row, k.spin);
                    ASSERT_TRUE(p);
                    const std::string what = "set " + std::to_string(k.set) + " row " + std::to_string(k.row) + " spin " +
                                             std::to_string(k.spin);
                    PropertyDoorNear(p->x, k.x, 1e-9, what);
                    if (!k.y.empty()) PropertyDoorNear(p->y, k.y, 1e-9, what);
                }
                wholePages = pages;
                continue;
            }
            if (c.into == kLastNumberCut) {
                // Told once: refused, or what came before the cut line shown as the whole file's.
                EXPECT_EQ(said.size(), 1u) << "pages: " << pages.size();
                if (said.size() != 1) continue;
                if (pages.empty()) {
                    EXPECT_TRUE(said[0].StartsWith("Corrupt File?\nAborting!\n" + wxString::FromUTF8(path) + ": "))
                        << said[0];
                    EXPECT_FALSE(opened);
                } else {
                    EXPECT_TRUE(said[0].Contains(" shown")) << said[0];
                    PropertyDoorKeptIsWhole(pages, wholePages);
                }
                continue;
            }
            if (row.countless && c.into == 0) {
                // Nothing states that more should follow: the shorter file's page, as far as it goes.
                EXPECT_TRUE(said.empty()) << said[0];
                EXPECT_TRUE(opened);
                PropertyDoorKeptIsWhole(pages, wholePages);
                continue;
            }
            ASSERT_EQ(said.size(), 1u) << "pages: " << pages.size();
            if (!row.kept) {
                EXPECT_TRUE(said[0].StartsWith("Corrupt File?\nAborting!\n" + wxString::FromUTF8(path) + ": ")) << said[0];
                EXPECT_FALSE(opened);
                EXPECT_TRUE(pages.empty());
                continue;
            }
            EXPECT_TRUE(said[0].Contains(" shown")) << said[0];
            EXPECT_TRUE(said[0].Contains(wxString::FromUTF8(path))) << said[0];
            EXPECT_TRUE(opened);
            PropertyDoorKeptIsWhole(pages, wholePages);
            // The spin list offers the spins kept, no empty one.
            for (const kxPropPage* p : pages)
                for (const kxPropSlot& s : p->ui.slots)
                    EXPECT_LE(s.spinList.entries.size(), size_t(std::max(p->propData->nSpin, 1)));
        }
    }
}

// A DOSCAR added to the structure of its run (opened first, from elsewhere) keeps every page when
// the POSCAR beside it is of another run: that POSCAR is told once and not used.
TEST(PropertyFiles, ADoscarAddedToItsStructureKeepsItsPagesBesideAnotherRunsPoscar)
{
    PropertyDoorWindow alone, added;
    for (PropertyDoorWindow* w : {&alone, &added}) {
        WriteFile(w->dir.file("DOSCAR"), ReadFile(TestData("plot/property/DOSCAR.spd.spin")));
        if (w == &added) WriteFile(w->dir.file("POSCAR"), ReadFile(TestData("plot/property/POSCAR.lobster")));
    }
    {
        kxScopedRecorder rec;
        ASSERT_TRUE(kxCharPropsOpen(&alone.core, wxString::FromUTF8(alone.dir.file("DOSCAR")), false, 0));
        ASSERT_TRUE(rec.ui.Messages().empty()) << rec.ui.Messages()[0];
    }
    TempDir run;
    WriteFile(run.file("POSCAR"), "Si\n5.43\n0 0.5 0.5\n0.5 0 0.5\n0.5 0.5 0\nSi\n2\nDirect\n0 0 0\n0.25 0.25 0.25\n");
    ASSERT_TRUE(kxCharFileOpen(&added.core, wxString::FromUTF8(run.file("POSCAR")), 0));
    ASSERT_EQ(added.Count(), 1);
    kxScopedRecorder rec;
    ASSERT_TRUE(kxCharPropsOpen(&added.core, wxString::FromUTF8(added.dir.file("DOSCAR")), true, READMODE_STANDARD));
    const std::vector<wxString> said = rec.ui.Messages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].StartsWith("The DOSCAR states 2 atoms; the POSCAR beside it holds 4: it is of another run and "
                                   "is not used."))
        << said[0];
    EXPECT_EQ(added.Count(), 1);
    PropertyDoorSamePages(added.Pages(), alone.Pages());
}

// A PWscf output gives its band page from the listing of the energies at each k-point, whose count
// the output states ("number of k points="). Opened through File > Open: the whole output gives the
// page with the listing's energies and no message; cut where a k-point's listing begins or inside
// its first line, the structure still opens, the cut is told once with the file, and no band page
// is shown (a path cut short is no band structure of the run).
TEST(PropertyFiles, APwscfOutputCutInsideItsBandListingIsTold)
{
    const std::string whole = ReadFile(TestData("import/pwscf/Si.pwscf.out"));
    // The file's own energies: the line after each "bands (ev):" line and its empty line.
    std::vector<std::vector<double>> listed;
    {
        std::istringstream in(whole);
        for (std::string line; std::getline(in, line);) {
            if (line.find("bands (ev)") == std::string::npos) continue;
            std::getline(in, line);
            std::getline(in, line);
            std::istringstream words(line);
            words.imbue(std::locale::classic());
            listed.emplace_back();
            for (double v; words >> v;) listed.back().push_back(v);
        }
    }
    ASSERT_EQ(listed.size(), 16u);
    const size_t record = whole.find("\n          k =-0.3333 0.3333-0.3333");
    ASSERT_NE(record, std::string::npos);
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"sound", whole},
        {"cut where a k-point begins", whole.substr(0, record + 1)},
        {"cut inside its first line", whole.substr(0, record + 1 + 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PropertyDoorWindow w;
        const std::string path = w.dir.file("si.pwscf.out");
        WriteFile(path, c.text);
        kxScopedRecorder rec;
        ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0));
        EXPECT_EQ(w.Count(), 1);
        const std::vector<wxString> said = rec.ui.Messages();
        const std::vector<const kxPropPage*> pages = w.Pages();
        if (c.text.size() == whole.size()) {
            EXPECT_TRUE(said.empty()) << said[0];
            ASSERT_EQ(pages.size(), 1u);
            ASSERT_EQ(pages[0]->dataKind, FMT_PWSCF_BAND);
            const _ldospd* b = pages[0]->propData.get();
            ASSERT_TRUE(b);
            ASSERT_EQ(b->nSub, 4);
            for (int band = 0; band < 4; ++band) {
                std::vector<double> want;
                for (const auto& k : listed) want.push_back(k[size_t(band)]);
                PropertyDoorNear(PropertyDoorBand(*b, band, 0, want), want, 1e-9, "band " + std::to_string(band));
            }
            continue;
        }
        ASSERT_EQ(said.size(), 1u);
        EXPECT_TRUE(said[0].StartsWith("The band listing ends inside k-point 3 of the 16 the file states")) << said[0];
        EXPECT_TRUE(said[0].Contains(wxString::FromUTF8(path))) << said[0];
        EXPECT_TRUE(pages.empty());
    }
}

// A line-mode band path whose KPOINTS lost a label or was cut short is still the path its k-points
// run along: both band doors (an EIGENVAL with `-p`, a vasprun.xml with File > Open) end their
// segments where pymatgen puts the special points of the whole KPOINTS, with each energy at the
// same place along the path; what the KPOINTS no longer names is named by the page, not guessed.
TEST(PropertyFiles, BandPathsComeFromTheKpointsThemselves)
{
    const std::string folder = "vasp/si-bands/";
    const std::string kpoints = ReadFile(TestData(folder + "KPOINTS"));
    vaspfile::Vasprun run;
    std::string err;
    ASSERT_TRUE(vaspfile::ParseVasprun(ReadFile(TestData(folder + "vasprun.xml")), run, err)) << err;
    const vaspfile::Eigenvalues& ev = run.eigenvalues;
    ASSERT_EQ(ev.nspin, 2);
    // The run's EIGENVAL and POSCAR, written in their layouts from the run's own numbers.
    std::ostringstream eig;
    eig.imbue(std::locale::classic());
    eig << "    2    2    1    2\n  0.1E+02  0.3E-09  0.3E-09  0.6E-09  0.5E-15\n  1.0E-004\n  CAR\n Si\n     8 "
        << ev.nkpoints << " " << ev.nbands << "\n\n";
    eig.precision(10);
    for (int k = 0; k < ev.nkpoints; ++k) {
        eig << "  " << run.kpoints[size_t(k)][0] << " " << run.kpoints[size_t(k)][1] << " " << run.kpoints[size_t(k)][2]
            << " 0.0\n";
        for (int b = 0; b < ev.nbands; ++b)
            eig << "  " << b + 1 << " " << ev.At(0, k, b) << " " << ev.At(1, k, b) << " 1.0 1.0\n";
        eig << "\n";
    }
    std::ostringstream poscar;
    poscar.imbue(std::locale::classic());
    poscar.precision(12);
    const vaspfile::VasprunStep& s = run.steps.back();
    poscar << "Si\n1.0\n";
    for (const auto& v : s.cell) poscar << v[0] << " " << v[1] << " " << v[2] << "\n";
    poscar << "Si\n" << s.fractional.size() << "\nDirect\n";
    for (const auto& f : s.fractional) poscar << f[0] << " " << f[1] << " " << f[2] << "\n";

    std::vector<double> ticks = PropertyDoorSiTicks();
    ASSERT_EQ(ticks.size(), 11u);
    ticks.erase(ticks.begin());
    // Each energy of band 4 of spin 0 at its place along the path.
    auto placed = [](const _ldospd& b) {
        std::vector<std::pair<double, double>> out;
        double at = 0;
        for (size_t i = 0; i < b.data.size(); ++i) {
            const _datapoints* r = b.data.Item(i)->Get_Set(4, 0);
            if (!r || r->x.empty()) continue;
            for (size_t j = 0; j < r->x.size(); ++j) out.emplace_back(at + r->x[j], r->y[j]);
            at += r->x.back();
        }
        return out;
    };

    auto without = [&kpoints](const std::string& mark) {
        std::string out;
        std::istringstream in(kpoints);
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find(mark);
            out += (at == std::string::npos ? line : line.substr(0, at)) + "\n";
        }
        return out;
    };
    // The KPOINTS of another run of the same path: other points per line on its second line.
    auto perLine = [&kpoints](const char* count) {
        const size_t at = kpoints.find('\n') + 1;
        return kpoints.substr(0, at) + count + kpoints.substr(kpoints.find("   !", at));
    };
    // The same KPOINTS in Cartesian coordinates (units of 2 pi / the POSCAR's scale, 1 here): each
    // corner f becomes f1 b1 + f2 b2 + f3 b3, the b the rows of the inverse of the cell's transpose.
    auto cartesian = [&kpoints, &run]() {
        const auto& a = run.steps.back().cell;
        const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        double b[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // b_i = (a_j x a_k) / det for (i, j, k) cyclic.
                const auto& u = a[size_t((i + 1) % 3)];
                const auto& v = a[size_t((i + 2) % 3)];
                const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
                b[i][j] = c[j] / det;
            }
        std::istringstream in(kpoints);
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out.precision(10);
        int n = 0;
        for (std::string line; std::getline(in, line); ++n) {
            std::istringstream words(line);
            words.imbue(std::locale::classic());
            double f[3];
            if (n == 3) {
                out << "Cartesian\n";
            } else if (n >= 4 && (words >> f[0] >> f[1] >> f[2])) {
                for (int j = 0; j < 3; ++j) out << " " << f[0] * b[0][j] + f[1] * b[1][j] + f[2] * b[2][j];
                const size_t mark = line.find('!');
                out << (mark == std::string::npos ? std::string() : "   " + line.substr(mark)) << "\n";
            } else {
                out << line << "\n";
            }
        }
        return out.str();
    }();
    const struct {
        const char* what;
        std::string kpoints;
        const char* told = nullptr;  // what is said of a KPOINTS that does not fit the run
    } cases[] = {
        {"the whole KPOINTS", kpoints},
        {"without its U labels", without("! U")},
        {"without any label", without("!")},
        {"cut after its fourth line", kpoints.substr(0, kpoints.find("   0.500   0.000   0.500")) },
        {"no KPOINTS", ""},
        {"another run's KPOINTS of 10 points per line", perLine("10"), "gives 10 points per line, where the run made 16"},
        {"another run's KPOINTS of 40 points per line", perLine("40"), "gives 40 points per line, where the run made 16"},
        {"another lattice's KPOINTS of 16 points per line", kHexagonalPath16, "is of another run: its corner 2 (0.5 0 0)"},
        // Its corners are the run's points, in another frame: the EIGENVAL door names them as
        // the whole KPOINTS does, in the POSCAR's cell; the vasprun.xml door, given no cell for
        // them, leaves them unnamed rather than name other points.
        {"the whole KPOINTS in Cartesian coordinates", cartesian},
    };
    std::vector<std::pair<double, double>> reference[2];
    std::vector<wxString> unnamed[2];  // the segment names without a KPOINTS
    std::vector<wxString> named[2];    // and with the whole KPOINTS
    for (const auto& c : cases)
        for (int door = 0; door < 2; ++door) {
            SCOPED_TRACE(std::string(c.what) + (door ? ", vasprun.xml" : ", EIGENVAL"));
            PropertyDoorWindow w;
            if (!c.kpoints.empty()) WriteFile(w.dir.file("KPOINTS"), c.kpoints);
            kxScopedRecorder rec;
            if (door == 0) {
                WriteFile(w.dir.file("POSCAR"), poscar.str());
                WriteFile(w.dir.file("EIGENVAL"), eig.str());
                ASSERT_TRUE(kxCharPropsOpen(&w.core, wxString::FromUTF8(w.dir.file("EIGENVAL")), false, 0));
            } else {
                WriteFile(w.dir.file("vasprun.xml"), ReadFile(TestData(folder + "vasprun.xml")));
                ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(w.dir.file("vasprun.xml")), 0));
            }
            const std::vector<wxString> said = rec.ui.Messages();
            if (c.told) {
                ASSERT_EQ(said.size(), 1u);
                EXPECT_TRUE(said[0].Contains(c.told)) << said[0];
            } else {
                EXPECT_LE(said.size(), 1u);
            }
            const _ldospd* bands = nullptr;
            const kxPropPage* bandPage = nullptr;
            for (const kxPropPage* p : w.Pages())
                if (p->dataKind == FMT_VASP_EIGENVAL) bands = (bandPage = p)->propData.get();
            ASSERT_TRUE(bands);
            PropertyDoorNear(PropertyDoorSegmentEnds(*bands), ticks, 1e-4, "segment ends");
            // The class list names the segments as the ticks do: Gamma reads G.
            if (c.kpoints == kpoints) {
                ASSERT_FALSE(bandPage->ui.slots.empty());
                const wxArrayString& classes = bandPage->ui.slots[0].classList.entries;
                ASSERT_FALSE(classes.empty());
                EXPECT_EQ(classes[0], "G X ");
            }
            const auto got = placed(*bands);
            if (reference[door].empty()) reference[door] = got;
            ASSERT_EQ(got.size(), reference[door].size());
            for (size_t i = 0; i < got.size(); ++i) {
                ASSERT_NEAR(got[i].first, reference[door][i].first, 1e-9) << i;
                ASSERT_EQ(got[i].second, reference[door][i].second) << i;
            }
            // A KPOINTS of another lattice names no corner: the path is named as without it.
            std::vector<wxString> names;
            for (const wxString& n : bands->setNames) names.push_back(n);
            if (c.kpoints.empty()) unnamed[door] = names;
            if (c.kpoints == kpoints) named[door] = names;
            if (c.kpoints == cartesian) {
                ASSERT_FALSE(named[door].empty());
                EXPECT_EQ(names, door == 0 ? named[0] : unnamed[1]);
                EXPECT_TRUE(said.empty()) << said[0];
            }
            if (std::strcmp(c.what, "another lattice's KPOINTS of 16 points per line") == 0) {
                ASSERT_FALSE(unnamed[door].empty());
                EXPECT_EQ(names, unnamed[door]);
            }
        }
}

// A real vasprun.xml of a run that died after its first calculation (it stops before its closing
// tags and holds no eigenvalues and no DOS) opens its structure and says that the file ends early
// and that no band or DOS page comes of it.
TEST(PropertyFiles, AVasprunOfARunThatDiedSaysSo)
{
    PropertyDoorWindow w;
    const std::string path = w.dir.file("vasprun.xml");
    WriteFile(path, ReadFile(TestData("vasp/vasprun-run-died.xml")));
    kxScopedRecorder rec;
    ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0));
    EXPECT_EQ(w.Count(), 1);
    EXPECT_TRUE(w.Pages().empty());
    EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{"The file ends early: the complete steps are shown; no band or "
                                                       "DOS page is shown (the file holds none whole)."});
}

// Every name that routes a file to a property reader, given a text that holds no numbers of that
// reader (a note someone saved under the name, another program's header): the open reads nothing,
// says so once, and leaves no empty page behind.
TEST(PropertyFiles, ANameRoutedToAPropertyReaderThatReadsNothingIsTold)
{
    const char* const names[] = {"si_DOS", "si_EIG", "si.band", "si.coop", "case.dos", "+dos.total",
                                 "case.outputt", "DOS.si", "ADOS.si", "BNDS.si", "COPL.si",
                                 "dos.dat", "bandstruct.dat", "BAND.OUT", "PDOS_S01_A0001.OUT",
                                 "DOSCAR", "EIGENVAL", "COHPCAR.lobster", "FATBAND_Ga1.lobster"};
    const char* const texts[] = {"hello there\nthis is no data\n", "# a header alone\n"};
    for (const char* name : names)
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(name) + " holding " + text);
            PropertyDoorWindow w;
            const std::string path = w.dir.file(name);
            WriteFile(path, text);
            kxScopedRecorder rec;
            const bool opened = kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0);
            std::vector<wxString> said = rec.ui.Messages();
            for (const wxString& t : rec.ui.Texts(kxRecorderUi::LAST_LINES)) said.push_back(t);
            EXPECT_FALSE(opened);
            EXPECT_TRUE(w.Pages().empty());
            EXPECT_EQ(said.size(), 1u) << (said.empty() ? wxString("nothing said") : said[0] + "\n" + said[1]);
        }
}

// A property file whose text ends at binary bytes, opened as "-p" opens it (the structure beside
// it comes with it when no document is open yet), is told with the reason once (the line and byte
// where they begin) and gives no page, whether a structure is open already or not.
TEST(PropertyFiles, APropertyFileEndingInBinaryBytesIsToldWithOrWithoutAnOpenStructure)
{
    for (const bool structureFirst : {false, true}) {
        SCOPED_TRACE(structureFirst ? "structure open first" : "nothing open");
        PropertyDoorWindow w;
        WriteFile(w.dir.file("POSCAR"), ReadFile(TestData("vasp/POSCAR-vasp5-direct")));
        std::string eigenval = ReadFile(TestData("plot/bands/EIGENVAL"));
        const std::string where = ": line " + std::to_string(std::count(eigenval.begin(), eigenval.end(), '\n') + 1) +
                                  ": the file holds binary bytes from byte " + std::to_string(eigenval.size()) + " on";
        for (int k = 0; k < 512; ++k) eigenval += char(k * 37 % 256);
        WriteFile(w.dir.file("EIGENVAL"), eigenval);
        if (structureFirst) ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(w.dir.file("POSCAR")), 0));
        kxScopedRecorder rec;
        EXPECT_FALSE(kxCharPropsOpen(&w.core, wxString::FromUTF8(w.dir.file("EIGENVAL")), true, READMODE_STANDARD));
        EXPECT_TRUE(w.Pages().empty());
        const std::vector<wxString> said = rec.ui.Messages();
        ASSERT_EQ(said.size(), 1u) << (said.empty() ? wxString() : said[0] + "\n" + said[1]);
        EXPECT_TRUE(said[0].Contains(wxString::FromUTF8(w.dir.file("EIGENVAL") + where))) << said[0];
    }
}

// A control byte inside a number of any line of a property file (a BEL after the sign of an energy
// in the body, a vertical-tab-free ASCII control byte as a disk or a transfer leaves it) makes it no
// number: every door refuses the file once, naming the file's own line, through the menu command and
// `-p` alike, and shows no curve with another value (the pages of a DOSCAR before the damaged line
// stay, as the whole file's). In a title it is a character: the pages are the whole file's.
TEST(PropertyFiles, AStrayByteInsideANumberIsRefusedNamingItsLine)
{
    using Pages = std::vector<const kxPropPage*>;
    struct Row {
        const char* door;
        std::string text;
        const char* name;
        int menuId;      // File > Load Props entry; 0: by the name alone (`-p`)
        int titleLine;   // a line of free text (from 1), 0: none
    };
    auto fixture = [](const char* f) { return ReadFile(TestData(f)); };
    const Row rows[] = {
        {"EIGENVAL", fixture("plot/bands/EIGENVAL"), "EIGENVAL", 6839, 5},
        {"VASP DOSCAR", fixture("plot/property/DOSCAR.spd.spin"), "DOSCAR", 6284, 5},
        {"LOBSTER DOSCAR", fixture("plot/property/DOSCAR.lobster.spin"), "DOSCAR.lobster", 6284, 0},
        {"COHPCAR", fixture("plot/property/COHPCAR.lobster"), "COHPCAR.lobster", 6287, 1},
        {"COOPCAR", fixture("plot/property/COOPCAR.lobster"), "COOPCAR.lobster", 6288, 1},
        {"COPL", fixture("plot/property/COPL"), "COPL", 6277, 1},
        {"FATBAND", fixture("plot/bands/FATBAND_si1_3p.lobster"), "FATBAND_si1_3p.lobster", 6286, 0},
        {"DFTB+ DOS", "  -1.000  0.500\n  -0.500  1.000\n   0.000  1.500\n   0.500  2.000\n", "dos.dat", 0, 0},
        {"FPLO DOS", "# +dos total\n  -1.00000  0.50000\n  -0.50000  1.00000\n   0.00000  1.50000\n   0.50000  2.00000\n",
         "+dos.total", 0, 1},
        {"DFTB+ bands", "    1   -1.0000    2.0000\n    2   -0.5000    2.5000\n    3   -0.2000    3.0000\n",
         "bandstruct.dat", 0, 0},
        {"ABINIT bands", " Eigenvalues (hartree) for nkpt=   2  k points:\n"
                         " kpt#   1, nband=  2, wtk=  0.50000, kpt=  0.1000  0.0000  0.0000 (reduced coord)\n  -0.10   0.20\n"
                         " kpt#   2, nband=  2, wtk=  0.50000, kpt=  0.2000  0.0000  0.0000 (reduced coord)\n  -0.11   0.21\n",
         "si_EIG", 6883, 0},
        {"exciting PDOS", "  -0.500000   1.000000\n   0.300000   2.000000\n\n  -0.500000   3.000000\n   0.300000   4.000000\n\n",
         "PDOS_S01_A0001.OUT", 0, 0},
        {"WIEN2k DOS",
         " TITLE\n  IATOM=  1  FERMI ENERGY=   0.45\n EMIN= -0.5  EMAX=  1.5\n DE=  0.01  NDOS=   1\n"
         " ENERGY CHANNEL: 1 to 3\n#  ENERGY  total\n  -0.5  1.0 9\n   0.0  1.5 9\n   0.5  1.7 9\n",
         "case.outputt", 0, 1},
    };
    // The lines of a text, each with its line feed.
    auto linesOf = [](const std::string& t) {
        std::vector<std::string> out;
        for (size_t at = 0; at < t.size();) {
            const size_t end = t.find('\n', at);
            out.push_back(t.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at));
            at = end == std::string::npos ? t.size() : end + 1;
        }
        return out;
    };
    // The first line from `from` (from 0), or the last line, that holds a number of two
    // characters or more; the BEL goes after its first character (the sign, or the first digit).
    auto spoil = [&linesOf](const std::string& t, size_t from, bool backwards, std::string* out) -> size_t {
        std::vector<std::string> lines = linesOf(t);
        for (size_t k = 0; k < lines.size(); ++k) {
            const size_t i = backwards ? lines.size() - 1 - k : from + k;
            if (i >= lines.size() || (!backwards && i < from)) break;
            std::istringstream words(lines[i]);
            size_t pos = 0;
            for (std::string w; words >> w;) {
                pos = lines[i].find(w, pos);
                if (w.size() >= 2 && PropertyDoorIsNumber(w)) {
                    lines[i].insert(pos + 1, "\a");
                    out->clear();
                    for (const std::string& l : lines) *out += l;
                    return i + 1;
                }
                pos += w.size();
            }
        }
        return 0;
    };
    for (const Row& row : rows) {
        PropertyDoorWindow whole;
        {
            const std::string path = whole.dir.file(row.name);
            WriteFile(path, row.text);
            kxScopedRecorder rec;
            ASSERT_TRUE(kxCharPropsOpen(&whole.core, wxString::FromUTF8(path), false, 0)) << row.door;
            ASSERT_TRUE(rec.ui.Messages().empty()) << row.door << ": " << rec.ui.Messages()[0];
        }
        const Pages wholePages = whole.Pages();
        const size_t lineCount = linesOf(row.text).size();
        struct Cell {
            const char* what;
            std::string text;
            size_t line;  // the spoilt line; 0: a title, read as the whole file
        };
        std::vector<Cell> cells(3);
        cells[0].what = "a BEL inside a number of the body";
        cells[0].line = spoil(row.text, lineCount * 2 / 3, false, &cells[0].text);
        cells[1].what = "a BEL inside a number of the last line";
        cells[1].line = spoil(row.text, 0, true, &cells[1].text);
        cells[2].what = "a BEL inside a word of the title";
        if (row.titleLine > 0) {
            std::vector<std::string> lines = linesOf(row.text);
            std::string& title = lines[size_t(row.titleLine) - 1];
            const size_t letter = title.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
            ASSERT_NE(letter, std::string::npos) << row.door;
            title.insert(letter + 1, "\a");
            for (const std::string& l : lines) cells[2].text += l;
        }
        for (const Cell& c : cells) {
            if (c.text.empty()) continue;
            ASSERT_TRUE(c.line > 0 || c.what == cells[2].what) << row.door << ": no number to spoil";
            for (int door = 0; door < (row.menuId ? 2 : 1); ++door) {
                SCOPED_TRACE(std::string(row.door) + ", " + c.what + (door ? ", Load Props" : ", -p"));
                PropertyDoorWindow w;
                const std::string path = w.dir.file(row.name);
                WriteFile(path, c.text);
                kxScopedRecorder rec;
                const bool opened = OpenAtPropertyDoor(w, rec, door == 1 ? row.menuId : 0, path);
                const std::vector<wxString> said = rec.ui.Messages();
                const Pages pages = w.Pages();
                if (c.line == 0) {
                    EXPECT_TRUE(opened);
                    EXPECT_TRUE(said.empty()) << said[0];
                    PropertyDoorSamePages(pages, wholePages);
                    continue;
                }
                EXPECT_EQ(said.size(), 1u) << (said.empty() ? wxString("nothing said") : said.back());
                if (said.size() != 1) continue;
                const wxString named = "Corrupt File?\nAborting!\n" + wxString::FromUTF8(path) +
                                       wxString::Format(": line %zu: a control byte stands inside the number ", c.line);
                EXPECT_TRUE(said[0].StartsWith(named)) << said[0];
                if (pages.empty()) {
                    EXPECT_FALSE(opened);
                } else {
                    // Only a later page of a file of several pages: those before the line stay.
                    EXPECT_TRUE(said[0].EndsWith("the pages before it are shown.")) << said[0];
                    EXPECT_LT(pages.size(), wholePages.size());
                    PropertyDoorKeptIsWhole(pages, wholePages);
                }
            }
        }
    }
}

// Files of other programs under a property file's name are not read as that program's: a
// projected DOS of another program (a commented header, then columns of orbital projections)
// under an exciting PDOS name, a phonon DOS over frequencies (a commented header) under the DFTB+
// DOS name. Each is refused once, naming its line 1, through `-p`, and no page is shown.
TEST(PropertyFiles, AnotherProgramsFileUnderAPropertyNameIsRefused)
{
    const struct {
        const char* what;
        const char* name;
        const char* text;
    } rows[] = {
        {"projected DOS of another program", "pdos_ALPHA",
         "# Projected DOS for atomic kind Fe at iteration step i = 0, E(Fermi) =     0.201900 a.u.\n"
         "#     MO Eigenvalue [a.u.]      Occupation                 s                 p                 d\n"
         "       1        -3.3918         1.0000         0.0001         0.9700         0.0001\n"
         "       2        -3.3917         1.0000         0.0001         0.9700         0.0001\n"},
        {"phonon DOS over frequencies", "dos.dat",
         "# frequency DOS\n#THz number\n0.05 0.000123\n0.1 0.00091\n0.15 0.0034\n0.2 0.0075\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        PropertyDoorWindow w;
        const std::string path = w.dir.file(row.name);
        WriteFile(path, row.text);
        kxScopedRecorder rec;
        EXPECT_FALSE(kxCharPropsOpen(&w.core, wxString::FromUTF8(path), false, 0));
        const std::vector<wxString> said = rec.ui.Messages();
        EXPECT_TRUE(w.Pages().empty());
        ASSERT_EQ(said.size(), 1u);
        EXPECT_TRUE(said[0].StartsWith("Corrupt File?\nAborting!\n" + wxString::FromUTF8(path) + ": line 1: ")) << said[0];
        EXPECT_TRUE(said[0].Contains("another program's")) << said[0];
    }
}

namespace {

// The models of every open document, in order.
std::vector<kxPropertyModel*> PropertyModelsOf(const PropertyDoorWindow& w)
{
    std::vector<kxPropertyModel*> out;
    for (int i = 0; i < w.Count(); ++i)
        if (KorvixMolecule* d = w.core.docList->ItemAt(i); d && d->propWindow)
            if (kxPropertyModel* m = d->propWindow->PropModel()) out.push_back(m);
    return out;
}

}  // namespace

// The tabs of the pages one file gives are told apart: each names the file and what its page
// holds (kind, first sets), no two alike, through File > Open (a vasprun.xml: DOS, projected DOS,
// bands) and through `-p` (DOSCARs of VASP and LOBSTER: the total and each atom's projection). A
// file of one page keeps the tab it had: the end of its name.
TEST(PropertyFiles, TheTabsOfOneFilesPagesAreToldApart)
{
    const struct {
        const char* name;
        const char* fixture;
        bool structureDoor;  // File > Open, else -p
        size_t pages;        // at least
    } rows[] = {
        {"vasprun.xml", "vasp/vasprun-vasp6-single.xml", true, 3},
        {"DOSCAR", "plot/property/DOSCAR.spd.spin", false, 2},
        {"DOSCAR.lobster", "plot/property/DOSCAR.lobster.spin", false, 2},
        {"COHPCAR.lobster", "plot/property/COHPCAR.lobster", false, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PropertyDoorWindow w;
        const std::string path = w.dir.file(row.name);
        WriteFile(path, ReadFile(TestData(row.fixture)));
        kxScopedRecorder rec;
        if (row.structureDoor)
            ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0));
        else
            ASSERT_TRUE(kxCharPropsOpen(&w.core, wxString::FromUTF8(path), false, 0));
        const std::vector<kxPropertyModel*> models = PropertyModelsOf(w);
        ASSERT_EQ(models.size(), 1u);
        const kxPropertyModel& m = *models[0];
        ASSERT_GE(size_t(m.PageCount()), row.pages);
        if (m.PageCount() == 1) {
            EXPECT_EQ(m.TabLabel(0), m.Page(0)->name.Right(25));
            continue;
        }
        std::set<wxString> labels;
        for (int p = 0; p < m.PageCount(); ++p) {
            const wxString label = m.TabLabel(size_t(p));
            EXPECT_TRUE(label.StartsWith(wxString(row.name) + ": ")) << label;
            EXPECT_TRUE(labels.insert(label).second) << "two tabs read " << label;
        }
        if (row.structureDoor) {
            // The band page is named so.
            bool bands = false;
            for (int p = 0; p < m.PageCount(); ++p) bands = bands || m.TabLabel(size_t(p)).Contains(": bands");
            EXPECT_TRUE(bands);
        }
    }
}

// A vasprun.xml cut inside its density of states keeps the Fermi energy that comes first in it:
// the band page is drawn against it as the sound file's is. One cut before the density of states
// draws its bands without one, and says so.
TEST(PropertyFiles, AVasprunCutInsideItsDosKeepsItsFermiEnergy)
{
    const std::string text = ReadFile(TestData("vasp/vasprun-vasp6-single.xml"));
    enum Cut { InsideTotal, AfterFermi, BeforeDos };
    const char* cutName[] = {"inside the total DOS", "after the Fermi energy", "before the DOS"};
    auto bandFermi = [](const PropertyDoorWindow& w, bool* found) {
        *found = false;
        for (kxPropertyModel* m : PropertyModelsOf(w))
            for (int p = 0; p < m->PageCount(); ++p)
                if (m->Page(p)->propKind == FMT_VASP_EIGENVAL && m->Page(p)->propData) {
                    *found = true;
                    return m->Page(p)->propData->fermi;
                }
        return 0.0;
    };
    PropertyDoorWindow sound;
    WriteFile(sound.dir.file("vasprun.xml"), text);
    ASSERT_TRUE(kxCharFileOpen(&sound.core, wxString::FromUTF8(sound.dir.file("vasprun.xml")), 0));
    bool found = false;
    const double fermi = bandFermi(sound, &found);
    ASSERT_TRUE(found);
    EXPECT_DOUBLE_EQ(fermi, 3.25);  // as the file writes it
    for (int c = InsideTotal; c <= BeforeDos; ++c) {
        SCOPED_TRACE(cutName[c]);
        size_t at = 0;
        switch (c) {
        case InsideTotal: at = text.find('\n', text.find("<r>", text.find("<total>"))) + 1; break;
        case AfterFermi: at = text.find("<total>"); break;
        case BeforeDos: at = text.find("<dos>"); break;
        }
        PropertyDoorWindow w;
        WriteFile(w.dir.file("vasprun.xml"), text.substr(0, at));
        kxScopedRecorder rec;
        ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(w.dir.file("vasprun.xml")), 0));
        wxString said;
        for (const wxString& m : rec.ui.Messages()) said += m + "\n";
        const double got = bandFermi(w, &found);
        ASSERT_TRUE(found) << said;
        if (c == BeforeDos) {
            EXPECT_EQ(got, 0.0);
            EXPECT_TRUE(said.Contains("the bands (without their Fermi energy, which the file ends before) are shown")) << said;
        } else {
            EXPECT_DOUBLE_EQ(got, fermi) << said;
            EXPECT_FALSE(said.Contains("without their Fermi energy")) << said;
        }
    }
}
