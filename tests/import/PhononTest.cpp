// The phonon job: the job file and the OUTCAR files of its runs opened as a document, and the
// dispersion they give against phonopy (tests/data/phonon/make_phonon_jobs.py wrote the jobs and
// phonopy's frequencies for the same force constants).
#include <gtest/gtest.h>

#include "analysis/PhononDispersion.h"
#include "document/FileOpen.h"
#include "import/BuiltinImporters.h"
#include "import/Phonon.h"
#include "model/FileType.h"
#include "model/GeometryFixture.h"
#include "model/PropData.h"
#include "model/kvobond.h"
#include "plot/PropertyModel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The ratio of this program's unit factor (sqrt(9.645e27) / (2 pi 10^12)) to phonopy's VASP
// factor 15.633302300230191: sqrt(9.645e27) / 6283185307179.586 / 15.633302300230191.
constexpr double kUnitRatio = 0.9998170113;

struct JobWorld {
    JobWorld() { kxRegisterBuiltinImporters(w.core.importers); }
    // Opens the job file; the document opened, or null.
    KorvixMolecule* Open(const std::string& jobFile)
    {
        kxCharFileOpen(&w.core, wxString::FromUTF8(jobFile), 0);
        KorvixMolecule* doc = w.core.Get_Actmol();
        return doc && doc != &w.doc ? doc : nullptr;
    }
    GeometryWorld w;
};

phonon* Importer(KorvixMolecule* doc) { return dynamic_cast<phonon*>(doc->CurMol()->importer.get()); }

std::vector<std::vector<double>> LoadFrequencies(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::vector<double>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<double> row;
        double v;
        while (words >> v) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

TEST(PhononJob, CubicSpringsMatchPhonopyWhereverTheDisplacedAtomSits)
{
    for (const char* where : {"cubic-corner", "cubic-middle"}) {
        SCOPED_TRACE(where);
        JobWorld j;
        KorvixMolecule* doc = j.Open(TestData(std::string("phonon/") + where + "/phonon"));
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(j.w.rec.ui.Messages().empty());
        mol* m = doc->CurMol();
        EXPECT_EQ(m->fileType, FMT_PHONON_JOB);
        EXPECT_EQ(m->atoms->GetCount(), 64u);
        EXPECT_EQ(m->atoms->Item(0)->GetType(), 13);  // "VRHFIN =Al:"
        phonon* p = Importer(doc);
        ASSERT_NE(p, nullptr);
        const auto reference = LoadFrequencies(TestData(std::string("phonon/") + where + "/reference.freq"));
        const auto& ours = p->dispersion.frequencies;
        ASSERT_EQ(ours.size(), 41u);
        ASSERT_EQ(reference.size(), ours.size());
        for (size_t q = 0; q < ours.size(); ++q) {
            // At Gamma the three acoustic modes are zero up to rounding in both programs.
            if (q == 0 || q == 40) {
                for (double f : ours[q]) EXPECT_NEAR(f, 0.0, 1e-3);
                continue;
            }
            std::vector<double> sorted = ours[q];
            std::sort(sorted.begin(), sorted.end());
            for (size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(sorted[k], kUnitRatio * reference[q][k], 1e-7 * reference[q][k]) << "q " << q;
        }
        // The page: kind 55, the sets "R", "X0" ... "X2" with one curve each but the last, the labels.
        auto* window = dynamic_cast<kxPropertyModel*>(doc->propWindow.get());
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->pages.size(), 1u);
        const kxPropPage* page = p->property;
        ASSERT_EQ(page, window->pages[0].get());
        EXPECT_EQ(page->propKind, FMT_PHONON_JOB);
        const _ldospd* block = page->propData.get();
        ASSERT_EQ(block->setNames.size(), 4u);
        EXPECT_EQ(block->setNames[0], "R");
        EXPECT_EQ(block->setNames[3], "X2");
        EXPECT_DOUBLE_EQ(block->xMax, 40.0 / 41.0);
        EXPECT_EQ(block->data.Item(0)->Get_Set(0, 0)->y.size(), 41u);
        EXPECT_TRUE(block->data.Item(3)->Get_Set(0, 0)->y.empty());
        EXPECT_TRUE(block->data.Item(0)->Get_Set(0, 0)->b.empty());
        const wxString labels[] = {"G", "X", "M", "R", "G"};
        ASSERT_EQ(page->xLineLabels.size(), 5u);
        for (size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(page->xLineLabels[k], labels[k]);
            EXPECT_DOUBLE_EQ(page->xLinePos[k], 10.0 * double(k) / 41.0);
        }
    }
}

TEST(PhononJob, ReadsSpeciesStepsAndForceChanges)
{
    JobWorld j;
    KorvixMolecule* doc = j.Open(TestData("phonon/tiny-job/phonon"));
    ASSERT_NE(doc, nullptr);
    mol* m = doc->CurMol();
    phonon* p = Importer(doc);
    ASSERT_NE(p, nullptr);
    // "ATOM: 2 2": two species of two atoms, with the POMASS of each in order.
    EXPECT_EQ(p->totalAtoms, 4);
    EXPECT_EQ(p->atomMass, (std::vector<double>{28.085, 28.085, 15.999, 15.999}));
    ASSERT_EQ(m->atoms->GetCount(), 4u);
    EXPECT_EQ(m->atoms->Item(1)->GetType(), 14);
    EXPECT_EQ(m->atoms->Item(2)->GetType(), 8);
    // The q path line "0,0,0 to 0.5,0,0 G X 10".
    ASSERT_EQ(p->segments.size(), 1u);
    EXPECT_EQ(p->segments[0].q1[0], 0.5);
    EXPECT_EQ(p->segments[0].startLabel, "G");
    EXPECT_EQ(p->segments[0].endLabel, "X");
    EXPECT_EQ(p->segments[0].points, 10);
    EXPECT_EQ(p->displacement, 0.01);
    EXPECT_EQ(p->atomsCount, 2u);
    // The reference and X_1, Y_1, Z_1, X_2, Y_2, Z_2: seven steps and seven arrows per atom.
    EXPECT_EQ(m->steps->GetCount(), 7u);
    EXPECT_EQ(m->curStep, 1);
    for (kvo_atom* a : *m->atoms) EXPECT_EQ(a->GetArrowSize(), 7);
    // The generator gives atom s in run r the force (0.1 (s+1), -0.05 (s+1), 0.01) * r with r = 1 for the
    // reference and 2 ... 7 for the displaced runs (their second ionic step, * 100, is not read).
    kvo_atom* a = m->atoms->Item(2);
    EXPECT_NEAR(a->GetArrow(0)->GetDX(), 0.3, 1e-9);
    EXPECT_NEAR(a->GetArrow(4)->GetDX(), 0.3 * 5 - 0.3, 1e-9);
    EXPECT_NEAR(a->GetArrow(6)->GetDZ(), 0.01 * 7 - 0.01, 1e-9);
    // Atom 1 moved by 0.05 along y in run Y_1 (step index 2).
    EXPECT_NEAR(m->atoms->Item(0)->GetPosRef(2)->y, 0.05, 1e-9);
    EXPECT_NEAR(m->atoms->Item(0)->GetPosRef(0)->y, 0.0, 1e-9);
    // One segment of 10 points: K = 11, labels at 0 and 10/11; six modes of two displaced atoms.
    ASSERT_EQ(p->dispersion.frequencies.size(), 11u);
    EXPECT_EQ(p->dispersion.frequencies[0].size(), 6u);
    ASSERT_NE(p->property, nullptr);
    EXPECT_EQ(p->property->xLinePos, (std::vector<double>{0.0, 10.0 / 11.0}));
}

// Copies the tiny job into a fresh folder, where a case changes it.
std::string CopyTinyJob(const TempDir& dir)
{
    const std::string to = dir.file("job");
    fs::copy(TestData("phonon/tiny-job"), to, fs::copy_options::recursive);
    return to;
}

void PhononReplace(const std::string& path, const std::string& from, const std::string& to)
{
    std::string text = ReadFile(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    WriteFile(path, text);
}

namespace {

// Cuts the file at `mark` (its first place), keeping `into` bytes of it.
void PhononCut(const std::string& path, const std::string& mark, size_t into)
{
    const std::string text = ReadFile(path);
    const size_t at = text.find(mark);
    ASSERT_NE(at, std::string::npos);
    WriteFile(path, text.substr(0, at + into));
}

}  // namespace

TEST(PhononJob, BrokenJobsGiveAMessageAndNoDispersion)
{
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
        bool atoms;           // the record still holds the reference atoms
        const char* message;  // the start of the one message
        const char* names = nullptr;  // what the message says of the line it names
    };
    const Case cases[] = {
        {"a missing run folder", [](const std::string& d) { fs::remove_all(d + "/Z_2"); }, true,
         "I Can find but not OPEN file "},
        {"a huge atom count", [](const std::string& d) { PhononReplace(d + "/phonon", "ATOMSCOUNT: 2", "ATOMSCOUNT: 2000000000"); },
         true, "I Can find but not OPEN file "},
        {"no LATTICE: line", [](const std::string& d) { PhononReplace(d + "/phonon", "LATTICE: 5 5 5", ""); }, true,
         "The phonon job file lacks the lines LATTICE:"},
        {"no q path", [](const std::string& d) { PhononReplace(d + "/phonon", "START_Q:", "START:"); }, true,
         "The phonon job file lacks the lines START_Q:"},
        {"a displacement of 0", [](const std::string& d) { PhononReplace(d + "/phonon", "ATOMSDISPLACE: 0.01", "ATOMSDISPLACE: 0"); },
         true, "The phonon job gives no displacement"},
        {"a negative point count", [](const std::string& d) { PhononReplace(d + "/phonon", "G X 10", "G X -3"); }, true,
         "A q path segment of the phonon job has a negative number of points."},
        {"a cell with an oblique axis",
         [](const std::string& d) {
             PhononReplace(d + "/O_0/OUTCAR", "     0.000000000  5.000000000  0.000000000     0.000000000  0.200000000",
                     "     2.500000000  4.330127019  0.000000000     0.000000000  0.200000000");
         },
         true, "The phonon dispersion needs a cell whose axes lie along x, y and z"},
        {"non-numeric forces in a displaced run",
         [](const std::string& d) { PhononReplace(d + "/X_2/OUTCAR", "1.50000000", "garbage"); }, true,
         "An atom of the phonon runs has no force in every run"},
        {"a truncated reference run",
         [](const std::string& d) {
             const std::string text = ReadFile(d + "/O_0/OUTCAR");
             WriteFile(d + "/O_0/OUTCAR", text.substr(0, text.find("TOTAL-FORCE") + 30));
         },
         false, "The reference run "},
        // Cut where the row of an atom begins, and inside that row: the runs state the atoms (the
        // reference run's block holds four), so neither is a run of fewer atoms.
        {"a reference run cut where an atom's row begins",
         [](const std::string& d) { PhononCut(d + "/O_0/OUTCAR", "        1.20000", 0); }, false, "The reference run "},
        {"a displaced run cut where an atom's row begins",
         [](const std::string& d) { PhononCut(d + "/X_1/OUTCAR", "        1.20000", 0); }, true, "The run "},
        {"a displaced run cut inside an atom's row",
         [](const std::string& d) { PhononCut(d + "/X_1/OUTCAR", "        1.20000", 20); }, true, "The run "},
        // A stray control byte in a heading or a value of a run: passed over, the run gave no
        // forces, the reference run no cell, a species no mass or no element, in silence.
        {"a control byte inside the force heading of a displaced run",
         [](const std::string& d) { PhononReplace(d + "/X_1/OUTCAR", " POSITION ", " POSI\aTION "); }, true, "The run ",
         "X_1/OUTCAR: line 9: a control byte stands inside the keyword \"POSI?TION\""},
        {"a control byte inside the cell heading of the reference run",
         [](const std::string& d) { PhononReplace(d + "/O_0/OUTCAR", "direct lattice", "direct lat\atice"); }, true, "The run ",
         "O_0/OUTCAR: line 5: a control byte stands inside the keyword"},
        {"a control byte after the = of a species' mass",
         [](const std::string& d) { PhononReplace(d + "/O_0/OUTCAR", "POMASS =   28.085", "POMASS =\a   28.085"); }, true,
         "The run ", "O_0/OUTCAR: line 2: a control byte stands "},
        {"a control byte inside a species' symbol",
         [](const std::string& d) { PhononReplace(d + "/O_0/OUTCAR", "VRHFIN =Si:", "VRHFIN =S\ai:"); }, true, "The run ",
         "O_0/OUTCAR: line 1: a control byte stands inside the keyword \"=S?i:\""},
        {"a binary reference run", [](const std::string& d) { WriteFile(d + "/O_0/OUTCAR", std::string("\x7f\0\x01\xff\n\n", 6)); },
         false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string job = CopyTinyJob(dir);
        c.change(job);
        JobWorld j;
        KorvixMolecule* doc = j.Open(job + "/phonon");
        if (c.atoms) {
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(doc->CurMol()->atoms->GetCount(), 4u);
            EXPECT_EQ(Importer(doc)->property, nullptr);
            EXPECT_EQ(doc->propWindow, nullptr);
        } else {
            EXPECT_EQ(doc, nullptr);
        }
        if (c.message) {
            const auto messages = j.w.rec.ui.Messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].ToStdString().rfind(c.message, 0), 0u) << messages[0];
            if (c.names) {
                EXPECT_NE(messages[0].ToStdString().find(c.names), std::string::npos) << messages[0];
            }
        }
    }
}

TEST(PhononDispersion, QPathAndLabelPositions)
{
    kxQSegment a, b;
    a.q1[0] = 0.5;
    a.points = 10;
    b.q0[0] = 0.5;
    b.q1[0] = 0.5, b.q1[1] = 0.5;
    b.points = 5;
    const auto one = PhononDispersion::QPath({a});
    ASSERT_EQ(one.size(), 11u);
    EXPECT_EQ(one.back()[0], 0.5L);
    EXPECT_EQ(one[1][0], 0.05L);
    EXPECT_EQ(PhononDispersion::LabelPositions({a}), (std::vector<double>{0.0, 10.0 / 11.0}));
    EXPECT_EQ(PhononDispersion::QPath({a, b}).size(), 16u);
    EXPECT_EQ(PhononDispersion::LabelPositions({a, b}), (std::vector<double>{0.0, 10.0 / 16.0, 15.0 / 16.0}));
    b.points = 0;  // adds no point
    EXPECT_EQ(PhononDispersion::QPath({a, b}).size(), 11u);
}

TEST(PhononDispersion, ZoneBoundaryNeighbourAndUnstableMode)
{
    // One displaced atom of mass 2 with one neighbour at u = (L1, 0, 0) in a 12 A box; its force
    // changes give F = diag(f, f, f). At q = (0.5, 0, 0), A = pi/2, S = 1: D = -2 F / m.
    for (double f : {3.0, -3.0}) {
        kxPhononInput in;
        in.displaced = 1;
        in.positions = {veca(0, 0, 0), veca(3, 0, 0)};
        in.masses = {2, 2};
        in.cell[0] = in.cell[1] = in.cell[2] = 12;
        in.displacement = 0.01;
        const double d = 0.12;
        in.change = {{veca(), veca(-f * d, 0, 0)}, {veca(), veca(0, -f * d, 0)}, {veca(), veca(0, 0, -f * d)}};
        in.lattice[0] = in.lattice[1] = in.lattice[2] = 3;
        kxQSegment g;
        g.q0[0] = 0.5;
        g.q1[0] = 0.5;
        g.points = 1;
        in.segments = {g};
        ASSERT_EQ(PhononDispersion::Problem(in), "");
        PhononDispersion p;
        p.Compute(in);
        ASSERT_EQ(p.frequencies.size(), 2u);
        // lambda = -2 f / m * 9.645e27; a negative one plots below zero.
        const double lambda = -2 * f / 2 * 9.645e27;
        const double expected = (lambda < 0 ? -1 : 1) * std::sqrt(std::fabs(lambda)) / 6283185307179.586;
        for (double v : p.frequencies[0]) EXPECT_NEAR(v, expected, 1e-9 * std::fabs(expected));
    }
}

}  // namespace
