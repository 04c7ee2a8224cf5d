#include <gtest/gtest.h>

#include "export/ExportAtoms.h"
#include "export/ExportCore.h"
#include "model/AddHelp.h"
#include "model/GeometryFixture.h"
#include "script/ScriptFiles.h"

#include <cmath>
#include <memory>
#include <string>

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace exportcore_test {

std::shared_ptr<cryst> Cubic(molhelp& helper, double a)
{
    auto cell = std::make_shared<cryst>();
    cell->SetLattice(a, a, a, 90, 90, 90);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    helper.Generate_RotMat(cell.get());
    return cell;
}

std::string ExportCoreInts(const wxArrayInt& list)
{
    std::string s;
    for (int v : list) s += (s.empty() ? "" : " ") + std::to_string(v);
    return s;
}

struct Positions {
    GeometryWorld w;
    wxArrayInt types, counts, flags;

    void Run(bool cellCoords, cryst* cell, bool pbcX, bool pbcY, bool pbcZ)
    {
        kxSort_Atoms(&w.core, &w.doc, false, true, true, true, false);
        kxExportCore ex(&w.core, &w.doc);
        ex.Make_Positions(types, counts, flags, cellCoords, 0.001, 0, 0, cell, false, pbcX, pbcY, pbcZ);
    }
};

TEST(SharedOptions, BoundaryFormsOfTheAxisBoxes)
{
    struct Case {
        double p[3];
        bool axes[3];
        bool onPlane;    // |coordinate| below the tolerance along a checked axis
        bool onFarFace;  // within the tolerance of 1 along a checked axis
    };
    const double t = 0.001;
    const Case cases[] = {
        {{0.0005, 0.5, 0.5}, {true, false, false}, true, false},
        {{-0.0009, 0.5, 0.5}, {true, false, false}, true, false},
        {{0.0005, 0.5, 0.5}, {false, true, true}, false, false},
        {{0.001, 0.5, 0.5}, {true, true, true}, false, false},  // at the tolerance: kept
        {{0.9995, 0.5, 0.5}, {true, false, false}, false, true},
        {{1.0009, 0.5, 0.5}, {true, false, false}, false, true},
        {{0.998, 0.5, 0.5}, {true, true, true}, false, false},
        {{0.5, 0.5, 0.9999}, {false, false, true}, false, true},
        {{0.5, 0.5, 0.9999}, {true, true, false}, false, false},
        {{0.0, 1.0, 0.5}, {false, false, false}, false, false},  // no box checked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p[0] << " " << c.p[1] << " " << c.p[2]);
        EXPECT_EQ(kxExportOptions::OnPlane(c.p, c.axes, t), c.onPlane);
        EXPECT_EQ(kxExportOptions::OnFarFace(veca(c.p[0], c.p[1], c.p[2]), c.axes, t), c.onFarFace);
    }
}

TEST(SharedOptions, RandomOffsetsOnlyAboveTheTolerance)
{
    // 0.005 against 0.01: no offsets and no number drawn.
    SeedRandom(11);
    const int first = RandomInt();
    SeedRandom(11);
    double r[3] = {1, 1, 1};
    kxExportOptions::RandomOffsets(0.005, 0.01, r);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 0.0);
    EXPECT_EQ(r[2], 0.0);
    EXPECT_EQ(RandomInt(), first);
    // 0.02: three numbers drawn, each offset within [-0.02, 0.02].
    SeedRandom(11);
    for (int k = 0; k < 3; ++k) RandomInt();
    const int fourth = RandomInt();
    SeedRandom(11);
    kxExportOptions::RandomOffsets(0.02, 0.01, r);
    EXPECT_EQ(RandomInt(), fourth);
    double sum = 0;
    for (int round = 0; round < 200; ++round) {
        kxExportOptions::RandomOffsets(0.02, 0.01, r);
        for (double v : r) {
            EXPECT_LE(std::fabs(v), 0.02);
            sum += v;
        }
    }
    EXPECT_NE(r[0], r[1]);
    // 600 draws uniform in [-0.02, 0.02]: the mean lies near 0 (its standard error is 0.0005).
    EXPECT_LT(std::fabs(sum / 600), 0.003);
}

TEST(MakePositions, RunsOfOneElementInListOrder)
{
    Positions p;
    for (int z : {8, 8, 14, 8}) p.w.AddAtom(z, 0, 0, z);
    p.Run(true, nullptr, true, true, true);  // without a cell the periodic flags do not count
    EXPECT_EQ(ExportCoreInts(p.types), "8 14 8");
    EXPECT_EQ(ExportCoreInts(p.counts), "2 1 1");
    EXPECT_EQ(ExportCoreInts(p.flags), "1 1 1 1");
}

TEST(MakePositions, HiddenAtomsAndAtomsOfNoElementAreLeftOutAndHidden)
{
    Positions p;
    p.w.AddAtom(8, 0, 0, 0);
    kvo_atom* hidden = p.w.AddAtom(8, 1, 0, 0);
    hidden->SetDShow(DSHOW_LABEL, 0, false);
    p.w.AddAtom(8, 2, 0, 0);
    kvo_atom* dummy = p.w.AddAtom(-1, 3, 0, 0);
    p.Run(false, nullptr, false, false, false);
    EXPECT_EQ(ExportCoreInts(p.types), "8");
    EXPECT_EQ(ExportCoreInts(p.counts), "2");
    EXPECT_EQ(ExportCoreInts(p.flags), "1 0 1 0");
    EXPECT_FALSE(dummy->GetBDShow(DSHOW_ATOM, 0));
    EXPECT_EQ(hidden->GetDShow(0), DSHOW_LABEL);

    // the same pass again gives the same lists
    p.Run(false, nullptr, false, false, false);
    EXPECT_EQ(ExportCoreInts(p.flags), "1 0 1 0");
}

TEST(MakePositions, PeriodicImagesOnUpperFacesAndAtomsOutsideTheCell)
{
    Positions p;
    auto cell = Cubic(*p.w.core.helper, 4);
    p.w.structure->cell = cell;
    p.w.AddAtom(14, 4.0, 1.2, 1.2);  // fractional (1, 0.3, 0.3)
    p.w.AddAtom(14, 0.0, 1.2, 1.2);  // its image at (0, 0.3, 0.3)
    p.w.AddAtom(14, 4.0, 2.0, 2.0);  // on the face, alone
    p.w.AddAtom(14, 2.0, 4.4, 2.0);  // outside along b
    p.Run(true, cell.get(), true, false, false);
    EXPECT_EQ(ExportCoreInts(p.flags), "0 1 1 0");
    EXPECT_EQ(ExportCoreInts(p.counts), "2");

    // without a periodic flag every shown atom is written, even outside the range
    p.Run(true, cell.get(), false, false, false);
    EXPECT_EQ(ExportCoreInts(p.flags), "1 1 1 1");

    // on Cartesian positions a flag leaves out the atoms on the plane through the origin
    p.Run(false, cell.get(), false, false, true);
    EXPECT_EQ(ExportCoreInts(p.flags), "1 1 1 1");
    p.w.structure->atoms->Item(3)->SetPos(2.0, 2.0, 0.0005, 0);
    p.Run(false, cell.get(), false, false, true);
    EXPECT_EQ(ExportCoreInts(p.flags), "1 1 1 0");
}

// A trajectory of four steps of one Si atom at x = 1, 2, 3, 4 in a cubic 10 A cell; step 3 has
// its own cell of 20 A. The current step is the last.
class GenericOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = need_output_coma_replace;
        const bool comaIn[2] = {need_coma_replace, need_point_replace};
        ProbeDecimalSeparator();
        SetNeedComaReplace(comaIn[0]);
        SetNeedPointReplace(comaIn[1]);
        w.structure->cell = Cubic(*w.core.helper, 10);
        atom = w.AddAtom(14, 1, 0, 0);
        for (int s = 1; s < 4; ++s) {
            _gstep* step = w.NewStep();
            atom->SetPos(s + 1, 0, 0, s);
            if (s == 2) step->cell = Cubic(*w.core.helper, 20);
        }
    }
    void TearDown() override { SetNeedOutputComaReplace(saved_); }

    // Loads a template written as text and runs it; the text, or "refused".
    std::string Run(const std::string& text)
    {
        WriteFile(w.dir.file("t.gom"), text);
        auto gom = std::make_unique<_GomAr>();
        if (!kxReadTemplate(w.dir.file("t.gom"), *gom)) return "unreadable";
        w.core.gomTemplates.clear();
        w.core.gomTemplates.push_back(std::move(gom));
        kxExportCore ex(&w.core, &w.doc);
        if (!ex.Run_GOM(0)) return "refused";
        return ex.outText.ToStdString();
    }

    GeometryWorld w;
    kvo_atom* atom = nullptr;
    bool saved_ = false;
};

TEST_F(GenericOutput, StepRanges)
{
    struct Row {
        const char* head;
        const char* steps;
    };
    const Row rows[] = {
        {"m(2-4)", "2 3 4"}, {"m(2)", "2"},   {"m(-4)", "1 2 3 4"}, {"m(4-2)", "4"},     {"m(0-0)", "1"},
        {"m(A)", "1"},       {"m(a)", "1 2 3 4"}, {"m( 2 - 3 )", "2 3"}, {"m(0x2-03)", "2 3"},
        // steps the structure does not have are not written
        {"m(3-9)", "3 4"},   {"m(5)", ""},
    };
    for (const Row& r : rows) {
        std::string expected;
        for (char c : std::string(r.steps))
            if (c != ' ') expected += std::string(1, c) + ".0\n\n";
        EXPECT_EQ(Run(std::string("Steps\n") + r.head + "\ni(cm)\nf(f%.1f)\na(x)\n"), expected) << r.head;
    }
    EXPECT_EQ(w.structure->curStep, 4);

    // without a range line: the current step, from the first line on
    w.structure->curStep = 2;
    EXPECT_EQ(Run("Now\nf(f%.1f)\ni(m)\na(x)\n"), "2.0\n\n");
    EXPECT_EQ(Run("Up to now\nm(a)\ni\nf(f%.1f)\na(x)"), "1.0\n\n2.0\n\n");
    EXPECT_EQ(w.structure->curStep, 2);
    // a range line without a needs line loses its first output line
    EXPECT_EQ(Run("Lost\nm(1)\nf(f%.1f)\na(x)\n"), "1.0000000000\n\n");
    // only the range and needs lines: an empty text
    EXPECT_EQ(Run("Empty\nm(1-2)\ni(c)"), "\n\n");
}

TEST_F(GenericOutput, EachStepInItsOwnCellAndFormatsCarryOver)
{
    EXPECT_EQ(Run("Frac\nm(a)\ni(c)\na(fx)\nf(f%.2f)\n"),
              "0.1000000000\n\n0.20\n\n0.15\n\n0.40\n\n");
    EXPECT_EQ(Run("Cell\nm(2-3)\ni(c)\nf(l%.0Lf)\nc(x)\n"), "10\n\n20\n\n");
}

TEST_F(GenericOutput, AtomsHiddenInOneStepAreLeftOutThere)
{
    kvo_atom* second = w.AddAtom(8, 0, 5, 0);
    for (int s = 1; s < 4; ++s) second->SetPos(0, 5, 0, s);
    second->SetDShow(0, 1, false);  // hidden in step 2
    EXPECT_EQ(Run("Counts\nm(a)\ni\nn(at)_)n(lat)\n"), "1 1 Si O\n\n1 Si\n\n1 1 Si O\n\n1 1 Si O\n\n");
}

TEST_F(GenericOutput, NeedsOfTheTemplate)
{
    w.structure->cell.reset();
    for (_gstep* step : *w.structure->steps) step->cell.reset();
    EXPECT_EQ(Run("Crystal only\ni(c)\ns(x)\n"), "refused");
    EXPECT_EQ(Run("Box only\ni(s)\ns(x)\n"), "refused");
    ASSERT_EQ(w.rec.ui.Messages().size(), 2u);
    EXPECT_EQ(w.rec.ui.Messages()[0],
              "Not possible: GOM wants crystal or box definition,\nbut the molecule doesn't have one...");
    EXPECT_EQ(Run("Crystal or molecule\ni(cm)\ns(x)\n"), "x\n\n");
    EXPECT_EQ(Run("Anything\ns(x)\nc(m3)\na(fx)\n"), "x\n\n\n\n");
}

}  // namespace exportcore_test
