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

#include <cstring>
#include <functional>
#include <locale>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("DOSCAR")), FMT_CRYSTAL_DOS);
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("f25")), FMT_CRYSTAL_BAND);
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("DOS")), FMT_LMTO_DOS);
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("empty")), FMT_SIMPLE_XYZ);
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

// The EIGENVAL's page with the projections of pymatgen's PROCAR: per projection column (s, py, pz,
// px, dxy, dyz, dz2, dxz, dx2 by position) the sum over k-points, bands and ions.
void PropertyDoorSoundProcar(const std::vector<const kxPropPage*>& pages)
{
    PropertyDoorSoundEigenval(pages);
    ASSERT_EQ(pages.size(), 1u);
    const auto& kpoints = pages[0]->procarKPoints;
    ASSERT_EQ(kpoints.size(), 18u);
    for (int c = 0; c < 9; ++c) {
        const std::vector<double> want = PropertyDoorExpect(TestData("plot/procar/PROCAR.expect"), "P " + std::to_string(c));
        ASSERT_EQ(want.size(), 2u);
        double sum = 0;
        for (const auto& k : kpoints)
            for (const _vband& b : k.bands)
                for (size_t ion = 0; ion < b.Ions(); ++ion) sum += b.Value(_vband::kTotal + 1 + c, ion);
        EXPECT_NEAR(sum, want[0], 1e-3) << "column " << c;
    }
}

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
// at 30, 60 or 90 % of its bytes, another door's file, a CIF, binary bytes after the text each give
// one message and no page, or, where what came before the damage is whole, that part with a
// message that says where the file ends and what is shown; CRLF line ends read as the sound file.
// A damaged PROCAR beside a sound EIGENVAL leaves the bands, without projections, and says so.
TEST(PropertyFiles, EveryDoorTellsADamagedOrForeignFile)
{
    struct Row {
        const char* door;
        const char* fixture;  // under tests/data
        const char* name;     // the file's name in its folder
        int menuId;           // File > Load Props entry; 0: File > Open
        const char* headerEnd;  // the header is the text up to and with this line's end
        const char* foreign;    // another door's file
        std::function<void(const std::vector<const kxPropPage*>&)> sound;
        const char* kpoints = nullptr;  // a KPOINTS beside the file
        // For a file that is read beside the opened one: the opened file (under tests/data,
        // sound, under `name`) and the name of the file beside it, which `fixture` and the
        // hazards make.
        const char* opened = nullptr;
        const char* besideName = nullptr;
    };
    const Row rows[] = {
        {"EIGENVAL", "plot/bands/EIGENVAL", "EIGENVAL", 6839, "\n \n", "plot/property/DOSCAR.lobster.spin",
         PropertyDoorSoundEigenval},
        {"VASP DOSCAR", "plot/property/DOSCAR.spd.spin", "DOSCAR", 6284, "1.00000000\n", "plot/bands/EIGENVAL",
         PropertyDoorSoundVaspDoscar},
        {"LOBSTER DOSCAR", "plot/property/DOSCAR.lobster.spin", "DOSCAR.lobster", 6284, "1.00000000\n",
         "plot/bands/EIGENVAL", PropertyDoorSoundLobsterDoscar},
        {"COHPCAR", "plot/property/COHPCAR.lobster", "COHPCAR.lobster", 6287, "No.2:Fe8->Fe9(2.4950983459044306)\n",
         "plot/property/DOSCAR.lobster.spin",
         [](const std::vector<const kxPropPage*>& p) { PropertyDoorSoundCohp(p, "COHPCAR.lobster", 2); }},
        {"COOPCAR", "plot/property/COOPCAR.lobster", "COOPCAR.lobster", 6288, "No.2:Fe8->Fe9(2.4950983459044306)\n",
         "plot/bands/FATBAND_si1_3p.lobster",
         [](const std::vector<const kxPropPage*>& p) { PropertyDoorSoundCohp(p, "COOPCAR.lobster", 1); }},
        {"COPL", "plot/property/COPL", "COPL", 6277, "2.866 Ang.\n", "plot/bands/EIGENVAL",
         [](const std::vector<const kxPropPage*>& p) { PropertyDoorSoundCohp(p, "COPL", 1); }},
        {"FATBAND", "plot/bands/FATBAND_si1_3p.lobster", "FATBAND_si1_3p.lobster", 6286, "NBANDS 36\n",
         "plot/property/COHPCAR.lobster", PropertyDoorSoundFatband},
        {"PROCAR", "plot/procar/PROCAR", "EIGENVAL", 6839, "# of ions:   8\n", "plot/property/DOSCAR.spd.spin",
         PropertyDoorSoundProcar, nullptr, "plot/bands/EIGENVAL", "PROCAR"},
        {"vasprun.xml", "vasp/si-bands/vasprun.xml", "vasprun.xml", 0, " </kpoints>\n", "plot/bands/EIGENVAL",
         PropertyDoorSoundVasprun, "vasp/si-bands/KPOINTS"},
    };
    std::string binary(4096, '\0');
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = char((i * 37 + 11) % 256);
    const std::string cif = ReadFile(TestData("cif/Li2O.cif"));
    enum Want { SOUND, REFUSED, CUT };
    struct Hazard {
        const char* what;
        std::function<std::string(const std::string& text, const Row& row)> make;
        Want want;
    };
    auto cut = [](int percent) {
        return [percent](const std::string& t, const Row&) { return t.substr(0, t.size() * size_t(percent) / 100); };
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
        {"another door's file", [](const std::string&, const Row& r) { return ReadFile(TestData(r.foreign)); }, REFUSED},
        {"a CIF", [&cif](const std::string&, const Row&) { return cif; }, REFUSED},
        {"binary tail", [&binary](const std::string& t, const Row&) { return t + binary; }, REFUSED},
        {"CRLF",
         [](const std::string& t, const Row&) {
             std::string out;
             for (char c : t) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return out;
         },
         SOUND},
    };
    const wxString cwd = wxGetCwd();
    for (const Row& row : rows) {
        const std::string text = ReadFile(TestData(row.fixture));
        ASSERT_NE(text.find(row.headerEnd), std::string::npos) << row.door;
        for (const Hazard& h : hazards) {
            // The property doors are both the menu command and the command line.
            for (int door = 0; door < (row.menuId ? 2 : 1); ++door) {
                SCOPED_TRACE(std::string(row.door) + ", " + h.what + (row.menuId ? door ? ", -p" : ", Load Props" : ""));
                PropertyDoorWindow w;
                const std::string path = w.dir.file(row.name);
                if (row.opened) {
                    WriteFile(w.dir.file(row.besideName), h.make(text, row));
                    WriteFile(path, ReadFile(TestData(row.opened)));
                } else {
                    WriteFile(path, h.make(text, row));
                }
                if (row.kpoints) WriteFile(w.dir.file("KPOINTS"), ReadFile(TestData(row.kpoints)));
                kxScopedRecorder rec;
                bool opened = false;
                if (!row.menuId) {
                    opened = kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0);
                } else if (door == 0) {
                    rec.ui.fileAnswers.push_back(wxString::FromUTF8(path));
                    kxOpenProps(&w.core, row.menuId);
                    opened = w.Count() > 0;
                    wxSetWorkingDirectory(cwd);
                } else {
                    opened = kxCharPropsOpen(&w.core, wxString::FromUTF8(path), false, 0);
                }
                std::vector<wxString> said = rec.ui.Messages();
                for (const wxString& t : rec.ui.Texts(kxRecorderUi::LAST_LINES)) said.push_back(t);
                const std::vector<const kxPropPage*> pages = w.Pages();
                if (h.want == SOUND) {
                    EXPECT_TRUE(opened);
                    EXPECT_TRUE(said.empty()) << said[0];
                    row.sound(pages);
                    continue;
                }
                EXPECT_EQ(said.size(), 1u) << (said.empty() ? wxString("nothing said") : said[0] + "\n" + said[1])
                                           << "; pages: " << pages.size();
                if (said.empty()) continue;
                // (A damaged file beside a sound one leaves the sound one's page, and says so.)
                if ((h.want == REFUSED && !row.opened) || !said[0].Contains(" show")) {
                    // Nothing is shown as data.
                    EXPECT_TRUE(pages.empty()) << said[0];
                    if (row.menuId) EXPECT_FALSE(opened);
                    continue;
                }
                // What was whole before the damage is shown as it is in the sound file.
                if (row.menuId == 0) {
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
                    EXPECT_FALSE(pages.empty()) << said[0];
                }
            }
        }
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
    const struct {
        const char* what;
        std::string kpoints;
    } cases[] = {
        {"the whole KPOINTS", kpoints},
        {"without its U labels", without("! U")},
        {"without any label", without("!")},
        {"cut after its fourth line", kpoints.substr(0, kpoints.find("   0.500   0.000   0.500")) },
        {"no KPOINTS", ""},
    };
    std::vector<std::pair<double, double>> reference[2];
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
            EXPECT_LE(rec.ui.Messages().size(), 1u);
            const _ldospd* bands = nullptr;
            for (const kxPropPage* p : w.Pages())
                if (p->dataKind == FMT_VASP_EIGENVAL) bands = p->propData.get();
            ASSERT_TRUE(bands);
            PropertyDoorNear(PropertyDoorSegmentEnds(*bands), ticks, 1e-4, "segment ends");
            const auto got = placed(*bands);
            if (reference[door].empty()) reference[door] = got;
            ASSERT_EQ(got.size(), reference[door].size());
            for (size_t i = 0; i < got.size(); ++i) {
                ASSERT_NEAR(got[i].first, reference[door][i].first, 1e-9) << i;
                ASSERT_EQ(got[i].second, reference[door][i].second) << i;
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
// it comes with it when no document is open yet), is told with the reason once and gives no page,
// whether a structure is open already or not.
TEST(PropertyFiles, APropertyFileEndingInBinaryBytesIsToldWithOrWithoutAnOpenStructure)
{
    for (const bool structureFirst : {false, true}) {
        SCOPED_TRACE(structureFirst ? "structure open first" : "nothing open");
        PropertyDoorWindow w;
        WriteFile(w.dir.file("POSCAR"), ReadFile(TestData("vasp/POSCAR-vasp5-direct")));
        std::string eigenval = ReadFile(TestData("plot/bands/EIGENVAL"));
        for (int k = 0; k < 512; ++k) eigenval += char(k * 37 % 256);
        WriteFile(w.dir.file("EIGENVAL"), eigenval);
        if (structureFirst) ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(w.dir.file("POSCAR")), 0));
        kxScopedRecorder rec;
        EXPECT_FALSE(kxCharPropsOpen(&w.core, wxString::FromUTF8(w.dir.file("EIGENVAL")), true, READMODE_STANDARD));
        EXPECT_TRUE(w.Pages().empty());
        const std::vector<wxString> said = rec.ui.Messages();
        ASSERT_EQ(said.size(), 1u) << (said.empty() ? wxString() : said[0] + "\n" + said[1]);
        EXPECT_TRUE(said[0].Contains(wxString::FromUTF8(w.dir.file("EIGENVAL")) + ": the file holds binary content")) << said[0];
    }
}
