// The program run as a script runs it: korvix -gom TEMPLATE -s SCRIPT FILE, with a fresh home
// folder, its standard output and the files it writes checked against what ASE reads from FILE.
#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include "base/kxUi.h"
#include "document/kxCore.h"
#include "model/FileType.h"
#include "plot/PropertyModel.h"

#include <wx/image.h>

#include <algorithm>
#include <set>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

// Runs the program with the arguments and HOME in the folder given; standard output is kept.
Outcome RunKorvix(const std::string& home, const std::vector<std::string>& args)
{
    Outcome result;
    // Everything the child needs is made before the fork.
    std::string program = KorvixProgram();
    std::vector<std::string> copies(args);
    std::vector<char*> argv{program.data()};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("HOME=", 0) != 0) environment.push_back(*e);
    environment.push_back("HOME=" + home);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFd[1], 1);
        ::close(pipeFd[0]);
        ::close(pipeFd[1]);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeFd[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFd[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, size_t(n));
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Words equal, numbers within 1e-9.
void ExpectSameLine(const std::string& got, const std::string& want)
{
    std::istringstream g(got), w(want);
    std::vector<std::string> gw, ww;
    for (std::string s; g >> s;) gw.push_back(s);
    for (std::string s; w >> s;) ww.push_back(s);
    ASSERT_EQ(gw.size(), ww.size()) << "got \"" << got << "\", want \"" << want << "\"";
    for (size_t i = 0; i < ww.size(); ++i) {
        char* end = nullptr;
        const double expected = std::strtod(ww[i].c_str(), &end);
        if (end && *end == '\0' && end != ww[i].c_str())
            EXPECT_NEAR(std::strtod(gw[i].c_str(), nullptr), expected, 1e-9) << got;
        else
            EXPECT_EQ(gw[i], ww[i]) << got;
    }
}

// An atom line "Symbol x y z fx fy fz" with six decimals, -0 written as 0, for comparing as text.
std::string AtomText(const std::string& symbol, const double v[6])
{
    std::string text = symbol;
    char number[32];
    for (int k = 0; k < 6; ++k) {
        std::snprintf(number, sizeof number, " %.6f", std::fabs(v[k]) < 5e-7 ? 0.0 : v[k]);
        text += number;
    }
    return text;
}

std::string Copy(const std::string& from, const std::string& to)
{
    WriteFile(to, ReadFile(from));
    return to;
}

}  // namespace

TEST(ScriptBatch, PrintsTheGenericOutputOfAStructureAndQuits)
{
    TempDir dir;
    ::mkdir(dir.file("home").c_str(), 0700);
    const Outcome r = RunKorvix(dir.file("home"), {"-gom", TestData("script/coords.gom"), "-s",
                                                   TestData("script/print.script"),
                                                   TestData("vasp/POSCAR-vasp5-direct")});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> got = SplitLines(r.out);
    const std::vector<std::string> want = SplitLines(ReadFile(TestData("script/coords.expected")));
    ASSERT_EQ(got.size(), want.size()) << r.out;
    for (size_t i = 0; i < want.size(); ++i) ExpectSameLine(got[i], want[i]);
}

TEST(ScriptBatch, PrintsTheLastStepOfProgramOutputs)
{
    struct Case {
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        {"gamess/us-water-opt.log", "gamess/us-water-opt.coords.expected"},
        {"gaussian/H2O_gau.out", "gaussian/H2O_gau.coords.expected"},
        {"lmto/CTRL", "lmto/CTRL.coords.expected"},
        {"import/pwscf/Si.pwscf.out", "import/pwscf/Si.pwscf.coords.expected"},
        {"import/hin/ethanol.hin", "import/hin/ethanol.coords.expected"},
        {"import/mdl/ethanol.mol", "import/mdl/ethanol.coords.expected"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ::mkdir(dir.file("home").c_str(), 0700);
        const Outcome r = RunKorvix(dir.file("home"), {"-gom", TestData("script/coords.gom"), "-s",
                                                       TestData("script/print.script"), TestData(c.file)});
        EXPECT_EQ(r.status, 0) << c.file;
        const std::vector<std::string> got = SplitLines(r.out);
        const std::vector<std::string> want = SplitLines(ReadFile(TestData(c.expected)));
        ASSERT_EQ(got.size(), want.size()) << c.file << "\n" << r.out;
        for (size_t i = 0; i < want.size(); ++i) ExpectSameLine(got[i], want[i]);
    }
}

TEST(ScriptBatch, SavesAPictureBesideTheStructureFile)
{
    TempDir dir;
    ::mkdir(dir.file("home").c_str(), 0700);
    const std::string poscar = Copy(TestData("vasp/POSCAR-vasp5-direct"), dir.file("POSCAR"));
    const Outcome r = RunKorvix(dir.file("home"), {"-s", TestData("script/picture.script"), poscar});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    const std::string png = ReadFile(poscar + ".png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// The lossy picture kinds a script names are written and read back by the image library as the
// scene of the PNG: the JPEG close to it, and the GIF, which holds at most 256 colours, reduced to
// a palette of its own that stays close to it. (The lossless kinds of the image library take
// minutes each at the batch picture's size in the sanitised build.)
TEST(ScriptBatch, LossyPictureKindsAreWrittenAsTheScene)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF)) wxInitAllImageHandlers();
    TempDir dir;
    ::mkdir(dir.file("home").c_str(), 0700);
    const std::string poscar = Copy(TestData("vasp/POSCAR-vasp5-direct"), dir.file("POSCAR"));
    WriteFile(dir.file("all.script"), "save png\nsave gif\nsave jpeg\nquit\n");
    const Outcome r = RunKorvix(dir.file("home"), {"-s", dir.file("all.script"), poscar});
    EXPECT_EQ(r.status, 0);
    wxImage png;
    ASSERT_TRUE(png.LoadFile(wxString::FromUTF8(poscar + ".png"), wxBITMAP_TYPE_PNG));
    const struct {
        const char* extension;
        wxBitmapType type;
        double meanDifference;  // largest mean difference of a colour channel from the PNG's
        size_t colours;         // the most colours the file may hold (0: any number)
    } kinds[] = {
        // 256 colours for shaded balls: measured 2.6 for this scene.
        {"gif", wxBITMAP_TYPE_GIF, 4.0, 256},
        {"jpg", wxBITMAP_TYPE_JPEG, 2.0, 0},
    };
    const long pixels = long(png.GetWidth()) * png.GetHeight();
    std::set<long> pngColours;
    for (long i = 0; i < pixels; ++i) {
        const unsigned char* p = png.GetData() + 3 * i;
        pngColours.insert(p[0] << 16 | p[1] << 8 | p[2]);
    }
    ASSERT_GT(pngColours.size(), 256u) << "a scene of few colours shows no reduction";
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.extension);
        wxImage image;
        ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(poscar + "." + k.extension), k.type));
        ASSERT_EQ(image.GetWidth(), png.GetWidth());
        ASSERT_EQ(image.GetHeight(), png.GetHeight());
        double difference = 0;
        std::set<long> colours;
        for (long i = 0; i < 3 * pixels; ++i) difference += std::abs(int(image.GetData()[i]) - int(png.GetData()[i]));
        for (long i = 0; i < pixels; ++i) {
            const unsigned char* p = image.GetData() + 3 * i;
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
        EXPECT_LE(difference / double(3 * pixels), k.meanDifference);
        if (k.colours) EXPECT_LE(colours.size(), k.colours);
    }
}

// A CIF as the ICSD database exports it (a copyright comment before data_, the symmetry loop,
// an atom-type loop, sites with oxidation states) is read as the CIF it is in a batch run, with
// no window asking anything. Both sites are centres of inversion of the cell, so the two
// operators give one sodium at the origin and one chlorine at (1/2, 1/2, 1/2) of a = 5.64,
// that is at 2.82 along each axis.
TEST(ScriptBatch, ReadsAnIcsdExportAsCif)
{
    TempDir dir;
    ::mkdir(dir.file("home").c_str(), 0700);
    const std::string cif = Copy(TestData("cif/icsd-layout.cif"), dir.file("ICSD_CollCode18189.cif"));
    const Outcome r =
        RunKorvix(dir.file("home"), {"-gom", TestData("script/coords.gom"), "-s", TestData("script/print.script"), cif});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> want = {
        "species Na Cl", "counts 1 1", "cell", "5.64 0 0", "0 5.64 0", "0 0 5.64", "",
        "atom Na 0 0 0 0 0 0", "atom Cl 2.82 2.82 2.82 0.5 0.5 0.5", "",
    };
    const std::vector<std::string> got = SplitLines(r.out);
    ASSERT_EQ(got.size(), want.size()) << r.out;
    for (size_t i = 0; i < want.size(); ++i) ExpectSameLine(got[i], want[i]);
}

// GLUT's own options leave the command line before its files are opened: the value of
// "-geometry" is not taken for a structure file (which would end the run with status 1).
TEST(ScriptBatch, GlutOptionsAreNotFiles)
{
    TempDir dir;
    ::mkdir(dir.file("home").c_str(), 0700);
    const std::string poscar = Copy(TestData("vasp/POSCAR-vasp5-direct"), dir.file("POSCAR"));
    const Outcome r =
        RunKorvix(dir.file("home"), {"-geometry", "640x480", "-s", TestData("script/quit-only.script"), poscar});
    EXPECT_EQ(r.status, 0);
}

TEST(ScriptBatch, PrintsTheRelaxedStructureOfAGulpOutput)
{
    TempDir dir;
    ::mkdir(dir.file("home").c_str(), 0700);
    const Outcome r = RunKorvix(dir.file("home"), {"-gom", TestData("script/coords.gom"), "-s",
                                                   TestData("script/print.script"), TestData("gulp/example21.gout")});
    EXPECT_EQ(r.status, 0);
    // What pymatgen reads from the same file: a cubic cell of 4.212 A and eight sites.
    std::vector<std::string> want;
    {
        std::istringstream ref(ReadFile(TestData("gulp/example21.ref")));
        for (std::string line; std::getline(ref, line);) {
            std::istringstream l(line);
            std::string key, symbol;
            double f[3];
            l >> key;
            if (key != "site") continue;
            l >> symbol >> f[0] >> f[1] >> f[2];
            const double v[6] = {4.212 * f[0], 4.212 * f[1], 4.212 * f[2], f[0], f[1], f[2]};
            want.push_back(AtomText(symbol, v));
        }
    }
    const std::vector<std::string> got = SplitLines(r.out);
    ASSERT_GE(got.size(), 6u) << r.out;
    ExpectSameLine(got[0], "species Li Mg O");
    ExpectSameLine(got[1], "counts 1 3 4");
    ExpectSameLine(got[2], "cell");
    ExpectSameLine(got[3], "4.212 0.0 0.0");
    ExpectSameLine(got[4], "0.0 4.212 0.0");
    ExpectSameLine(got[5], "0.0 0.0 4.212");
    // The atoms, in the program's order: each one once.
    std::vector<std::string> atoms;
    for (const std::string& line : got) {
        std::istringstream l(line);
        std::string key, symbol;
        double v[6];
        l >> key;
        if (key != "atom") continue;
        l >> symbol >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5];
        atoms.push_back(AtomText(symbol, v));
    }
    std::sort(atoms.begin(), atoms.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(atoms, want);
}

// A property file set up by a script: the unit, two curves shown, the plots written as EPS and as
// a JPEG picture, and page 1 written back as a DOSCAR, with no window asking anything.
TEST(ScriptBatch, SetsUpAndExportsAPropertyWindow)
{
    TempDir dir;
    ::mkdir(dir.file("home").c_str(), 0700);
    const std::string doscar = Copy(TestData("plot/property/DOSCAR.lobster.spin"), dir.file("DOSCAR.lobster.spin"));
    WriteFile(dir.file("setup.script"), "prop set energy ryd\nprop show prop 1\nprop show prop 2\n"
                                        "prop save eps " + dir.file("plot.eps") + "\nprop save jpeg " +
                                            dir.file("plot.jpg") + "\nprop write 1 " + dir.file("DOSCAR.out") +
                                            "\nquit\n");
    const Outcome r = RunKorvix(dir.file("home"), {"-s", dir.file("setup.script"), doscar});
    EXPECT_EQ(r.status, 0);

    // Ghostscript's ink lies inside the declared box, and the page is not blank.
    const std::string eps = ReadFile(dir.file("plot.eps"));
    int declared[4] = {0, 0, 0, 0}, ink[4] = {0, 0, 0, 0};
    const size_t at = eps.find("%%BoundingBox: ");
    ASSERT_NE(at, std::string::npos) << eps.substr(0, 200);
    std::sscanf(eps.c_str() + at, "%%%%BoundingBox: %d %d %d %d", &declared[0], &declared[1], &declared[2], &declared[3]);
    ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", dir.file("plot.eps")},
                         dir.file("bbox.out"), dir.file("bbox.err")),
              0);
    const std::string box = ReadFile(dir.file("bbox.err"));
    ASSERT_EQ(std::sscanf(box.c_str(), "%%%%BoundingBox: %d %d %d %d", &ink[0], &ink[1], &ink[2], &ink[3]), 4) << box;
    EXPECT_LT(ink[0], ink[2]);
    EXPECT_GE(ink[0], declared[0]);
    EXPECT_GE(ink[1], declared[1]);
    EXPECT_LE(ink[2], declared[2]);
    EXPECT_LE(ink[3], declared[3]);
    ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r72",
                          "-sOutputFile=" + dir.file("plot.png"), dir.file("plot.eps")}),
              0);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    auto colours = [](const wxImage& image) {
        std::set<long> seen;
        const unsigned char* p = image.GetData();
        for (long i = 0; i < long(image.GetWidth()) * image.GetHeight() && seen.size() < 3; ++i, p += 3)
            seen.insert(long(p[0]) << 16 | long(p[1]) << 8 | p[2]);
        return seen.size();
    };
    wxImage png;
    ASSERT_TRUE(png.LoadFile(dir.file("plot.png"), wxBITMAP_TYPE_PNG));
    EXPECT_GT(colours(png), 1u);

    // One picture per page under the name given, numbered by page; each is its plot panel and four
    // pixels more across, around a plot area of 300 x 600.
    wxImage jpeg;
    ASSERT_TRUE(jpeg.LoadFile(dir.file("plot_1.jpg"), wxBITMAP_TYPE_JPEG));
    EXPECT_GT(jpeg.GetWidth(), 304);
    EXPECT_GT(jpeg.GetHeight(), 600);
    EXPECT_GT(colours(jpeg), 1u);

    // The DOSCAR written reads back with page 1's curves, where the page had them.
    kxScopedRecorder quiet;
    kxCore core;
    kxPropertyModel original(&core, nullptr), written(&core, nullptr);
    ASSERT_TRUE(original.Add_Property(doscar, wxArrayString(), FMT_VASP_DOSCAR));
    ASSERT_TRUE(written.Add_Property(dir.file("DOSCAR.out"), wxArrayString(), FMT_VASP_DOSCAR));
    const _ldospd& a = *original.pages[0]->propData;
    const _ldospd& b = *written.pages[0]->propData;
    ASSERT_EQ(a.data.GetCount(), b.data.GetCount());
    for (size_t s = 0; s < a.data.GetCount(); ++s)
        for (int c = 0; c < a.nSpin; ++c) {
            const _datapoints* p = a.data.Item(s)->Get_Set(0, c);
            const _datapoints* q = b.data.Item(s)->Get_Set(0, c);
            ASSERT_TRUE(p && q);
            ASSERT_GE(p->x.size(), 2u);
            ASSERT_EQ(q->x.size(), p->x.size());
            for (size_t i = 0; i < p->x.size(); ++i) {
                EXPECT_NEAR(q->x[i], p->x[i], 1e-4) << s << " " << c << " " << i;
                EXPECT_NEAR(q->y[i], p->y[i], 1e-4) << s << " " << c << " " << i;
            }
        }
}

// Settings lines are drawn before the next save: the first of three saves after them is the same
// file as the second and the third, and differs from a save made before them.
TEST(ScriptBatch, EveryPropertySaveShowsTheLinesAboveIt)
{
    TempDir dir;
    ::mkdir(dir.file("home").c_str(), 0700);
    const std::string doscar = Copy(TestData("plot/property/DOSCAR.lobster.spin"), dir.file("DOSCAR.lobster.spin"));
    WriteFile(dir.file("setup.script"), "prop show prop 1\nprop save eps " + dir.file("before.eps") +
                                            "\nprop show grid true\nprop set yrange -5 5\nprop show yinv true\n"
                                            "prop save eps " + dir.file("1.eps") + "\nprop save eps " +
                                            dir.file("2.eps") + "\nprop save eps " + dir.file("3.eps") + "\nquit\n");
    const Outcome r = RunKorvix(dir.file("home"), {"-s", dir.file("setup.script"), doscar});
    EXPECT_EQ(r.status, 0);
    const std::string first = ReadFile(dir.file("1.eps"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, ReadFile(dir.file("2.eps")));
    EXPECT_EQ(first, ReadFile(dir.file("3.eps")));
    EXPECT_NE(first, ReadFile(dir.file("before.eps")));
}

TEST(ScriptBatch, DiffractPrintsThePeaksPymatgenFinds)
{
    // tests/data/diffraction/make_xrd_reference.py: pymatgen's peaks of Fe.cif with Cu K-alpha1,
    // one line each: 2theta, intensity, d and the families. The listing has 1000 points over 90
    // degrees: each peak within one point, with the indices of one reflection of its family.
    TempDir dir;
    ::mkdir(dir.file("home").c_str(), 0700);
    const Outcome r = RunKorvix(dir.file("home"),
                                {"-s", TestData("script/diffract.script"), TestData("diffraction/Fe.cif")});
    EXPECT_EQ(r.status, 0);
    struct Peak {
        double angle;
        std::vector<int> hkl;
    };
    std::vector<Peak> printed;
    for (const std::string& line : SplitLines(r.out)) {
        double angle = 0, intensity = 0;
        int h = 0, k = 0, l = 0;
        std::istringstream words(line);
        if (!(words >> angle >> intensity >> h >> k >> l)) continue;
        std::vector<int> hkl{std::abs(h), std::abs(k), std::abs(l)};
        std::sort(hkl.rbegin(), hkl.rend());
        printed.push_back({angle, hkl});
    }
    std::istringstream reference(ReadFile(TestData("diffraction/Fe-Cu.xrd")));
    size_t peaks = 0;
    for (std::string line; std::getline(reference, line);) {
        std::istringstream words(line);
        double angle = 0, intensity = 0, d = 0;
        std::string family;
        words >> angle >> intensity >> d >> family;
        std::vector<int> hkl(3);
        std::sscanf(family.c_str(), "%d,%d,%d", &hkl[0], &hkl[1], &hkl[2]);
        std::sort(hkl.rbegin(), hkl.rend());
        ++peaks;
        const bool found = std::any_of(printed.begin(), printed.end(), [&](const Peak& p) {
            return std::fabs(p.angle - angle) <= 0.09 && p.hkl == hkl;
        });
        EXPECT_TRUE(found) << line << "\n" << r.out;
    }
    EXPECT_EQ(peaks, 3u);
    EXPECT_EQ(printed.size(), peaks) << r.out;
}
