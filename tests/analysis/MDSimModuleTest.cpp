// The trajectory module without its window: the supercell box over a rock-salt box read from a
// DL_POLY HISTORY (counts against numpy, tests/data/mdsim/make_mdsim_fixtures.py), repeated builds,
// undo, the P1 crystal (against the generator's atoms and spglib's group), the field texts, and the
// energy, spectrum and displacement plots.
#include <gtest/gtest.h>

#include "analysis/MDSimModule.h"
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "import/BuiltinImporters.h"
#include "model/AddHelp.h"
#include "model/PropData.h"
#include "model/kvo_cryst.h"
#include "model/CrystalFixture.h"
#include "plot/PropertyModel.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The box of the fixture opened as File > Open opens it, with its module; the field texts are read
// under the suite's decimal separator, as start-up sets the reading up.
struct BoxWorld : crystaltest::StartedWorld {
    explicit BoxWorld(const std::string& file = "mdsim/HISTORY-nacl-box")
    {
        core.helper = std::make_unique<molhelp>(&core);
        kxRegisterBuiltinImporters(core.importers);
        EXPECT_TRUE(kxCharFileOpen(&core, wxString::FromUTF8(TestData(file)), 0)) << file;
        box = core.Get_Actmol();
        record = box ? box->CurMol() : nullptr;
        if (!record) return;
        EXPECT_TRUE(record->dataKind & DATA_BOX);
        module = new MDSimModule(&core, box);
        box->mdModule.reset(module);
    }
    // The atoms shown at a step index, by element (11 Na, 17 Cl).
    int Shown(int type, int step) const
    {
        int n = 0;
        for (kvo_atom* a : *record->atoms)
            if (a->GetType() == type && a->GetBDShow(DSHOW_ATOM, step)) ++n;
        return n;
    }
    // The shown atoms' positions at a step, sorted, in cell coordinates of the record's cell.
    std::vector<std::array<double, 3>> ShownPlaces(int step) const
    {
        std::vector<std::array<double, 3>> out;
        for (kvo_atom* a : *record->atoms) {
            if (!a->GetBDShow(DSHOW_ATOM, step)) continue;
            veca f;
            Mult_PosRot(a->GetPosRef(step), record->cell->invCellMat, &f);
            out.push_back({std::round(f.x * 1e4) / 1e4, std::round(f.y * 1e4) / 1e4, std::round(f.z * 1e4) / 1e4});
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    void Limits(const char* la, const char* ua, const char* lb, const char* ub, const char* lc, const char* uc)
    {
        const char* v[6] = {la, lb, lc, ua, ub, uc};
        for (int k = 0; k < 6; ++k) module->field[MD_A_LOWER + k] = v[k];
    }
    KorvixMolecule* box = nullptr;
    mol* record = nullptr;
    MDSimModule* module = nullptr;  // owned by the box
};

struct CountRow {
    double limits[6];
    int frame, na, cl, firstShift, lastShift;
};

std::vector<CountRow> ReadCounts()
{
    std::ifstream in(TestData("mdsim/nacl-box.counts"));
    std::vector<CountRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream w(line);
        w.imbue(std::locale::classic());
        CountRow r;
        for (double& v : r.limits) w >> v;
        w >> r.frame >> r.na >> r.cl >> r.firstShift >> r.lastShift;
        rows.push_back(r);
    }
    return rows;
}

wxString MDSimModuleNum(double v) { return wxString::Format("%g", v); }

// ---------------------------------------------------------------- the box

TEST(MDSimBox, ShownCopiesMatchNumpyCountsForEachRange)
{
    const std::vector<CountRow> rows = ReadCounts();
    ASSERT_EQ(rows.size(), 6u);
    for (const CountRow& r : rows) {
        BoxWorld w;
        ASSERT_TRUE(w.record);
        ASSERT_EQ(w.record->steps->GetCount(), 2u);
        for (int k = 0; k < 3; ++k) {
            w.module->field[MD_A_LOWER + k] = MDSimModuleNum(r.limits[2 * k]);
            w.module->field[MD_A_UPPER + k] = MDSimModuleNum(r.limits[2 * k + 1]);
        }
        w.module->DuplexMDBox(0, true, 1, nullptr);
        SCOPED_TRACE(testing::Message() << "range " << r.limits[0] << ".." << r.limits[1] << " frame " << r.frame);
        EXPECT_EQ(w.Shown(11, r.frame), r.na);
        EXPECT_EQ(w.Shown(17, r.frame), r.cl);
        for (_gstep* s : *w.record->steps) EXPECT_TRUE(s->state & 1);

        // Mode 2 keeps every image of the range: 26 for the unit range, and the shifts along a run
        // over the numpy range.
        w.module->DuplexMDBox(2, true, 1, nullptr);
        int nShifts = 1;
        for (int k = 0; k < 3; ++k)
            nShifts *= int(std::ceil(r.limits[2 * k + 1] + 0.01) - std::floor(r.limits[2 * k] - 0.01));
        EXPECT_EQ(w.record->atoms->GetCount(), size_t(8 * nShifts));
        int lo = 99, hi = -99;
        for (kvo_atom* a : *w.record->atoms) {
            if (a->GetParentNum() < 1) continue;
            kvo_atom* parent = nullptr;
            for (kvo_atom* b : *w.record->atoms)
                if (b->GetNum() == a->GetParentNum() && b->GetParentNum() < 1) parent = b;
            ASSERT_NE(parent, nullptr);
            const double d = (a->GetPosRef(0)->x - parent->GetPosRef(0)->x) / double(w.record->cell->GetXLatt());
            lo = std::min(lo, int(std::lround(d)));
            hi = std::max(hi, int(std::lround(d)));
        }
        EXPECT_EQ(lo, r.firstShift);
        EXPECT_EQ(hi, r.lastShift);
    }
}

TEST(MDSimBox, RepeatedBuildsKeepTheListAndRegisterUndoOnlyOnAChange)
{
    BoxWorld w;
    ASSERT_TRUE(w.record);
    const size_t undo0 = w.box->undoList.GetCount();
    w.module->Command(ID_MDSIM_MAKE);
    const auto places = w.ShownPlaces(0);
    ASSERT_EQ(places.size(), 27u);
    w.module->Command(ID_MDSIM_MAKE);
    EXPECT_EQ(w.ShownPlaces(0), places);
    w.module->Command(ID_MDSIM_RESET);
    EXPECT_EQ(w.ShownPlaces(0), places);
    w.module->Command(ID_MDSIM_MAKE);
    EXPECT_EQ(w.ShownPlaces(0), places);
    EXPECT_EQ(w.box->undoList.GetCount(), undo0);
    // The cell atoms are listed once per step however often the box is built.
    for (_gstep* s : *w.record->steps) EXPECT_EQ(s->atomLagen->GetCount(), 8u);

    // A changed limit is a change to undo; the undo lays the old box again.
    w.Limits("0", "2", "0", "1", "0", "1");
    w.module->Command(ID_MDSIM_MAKE);
    EXPECT_EQ(w.box->undoList.GetCount(), undo0 + 1);
    EXPECT_EQ(w.ShownPlaces(0).size(), 45u);
    w.box->do_un();
    EXPECT_EQ(w.ShownPlaces(0), places);
    EXPECT_EQ(double(w.record->cell->GetOMX()), 1.0);
    EXPECT_EQ(matof(w.module->field[MD_A_UPPER]), 1.0);
    EXPECT_EQ(w.box->undoList.GetCount(), undo0);
}

TEST(MDSimBox, ResetWithUnchangedLimitsOnlyClearsTheStepStates)
{
    BoxWorld w;
    ASSERT_TRUE(w.record);
    w.module->Command(ID_MDSIM_MAKE);
    kvo_atom* first = w.record->atoms->Item(0);
    w.module->Command(ID_MDSIM_RESET);
    EXPECT_EQ(w.record->atoms->Item(0), first);  // not rebuilt
    for (_gstep* s : *w.record->steps) EXPECT_EQ(s->state, 0);
    EXPECT_EQ(w.module->field[MD_A_UPPER], wxString::Format("%.2f", 1.0));
}

TEST(MDSimBox, ToleranceBelowTheFloorStillKeepsFaceCopies)
{
    // "0", "-1" and text that is no number give the smallest tolerance, 1e-7: copies on the
    // faces (x = 1) still pass, nothing more does.
    for (const char* tol : {"0", "-1", "abc"}) {
        BoxWorld w;
        ASSERT_TRUE(w.record);
        w.module->field[MD_TOLERANCE] = tol;
        w.module->DuplexMDBox(0, true, 1, nullptr);
        EXPECT_EQ(w.Shown(11, 0), 14) << tol;
        EXPECT_EQ(w.Shown(17, 0), 13) << tol;
    }
}

TEST(MDSimBox, StepWithAnAtomMissingHidesItsCopiesThere)
{
    BoxWorld w;
    ASSERT_TRUE(w.record);
    // The last Cl is not shown at the second step: that step lists one cell atom less.
    w.record->atoms->Item(7)->SetAndDShow(~DSHOW_ATOM, 1);
    w.module->DuplexMDBox(1, true, 1, nullptr);
    EXPECT_EQ(w.record->steps->Item(1)->atomLagen->GetCount(), 7u);
    EXPECT_EQ(w.Shown(11, 0) + w.Shown(17, 0), 27);
    // The step's copies go to the first atoms by index; the surplus is hidden there.
    int shown = 0;
    for (kvo_atom* a : *w.record->atoms) shown += a->GetBDShow(DSHOW_ATOM, 1);
    EXPECT_LT(shown, 27);
    EXPECT_GT(shown, 0);
}

TEST(MDSimBox, WithoutACellTheCommandsSaySo)
{
    BoxWorld w;
    ASSERT_TRUE(w.record);
    w.record->cell.reset();
    for (int id : {ID_MDSIM_MAKE, ID_MDSIM_RESET, ID_MDSIM_TOGGLE_CELL, ID_MDSIM_TO_P1, ID_MDSIM_TO_ZMATRIX}) {
        w.rec.ui.Clear();
        EXPECT_TRUE(w.module->Command(id));
        ASSERT_EQ(w.rec.ui.Messages().size(), 1u) << id;
        EXPECT_EQ(w.rec.ui.Messages()[0], "No crystallographic data available!") << id;
    }
    w.module->Update_MDSim();
    EXPECT_TRUE(w.module->field[MD_LAT_A].empty());
}

// ---------------------------------------------------------------- fields and commands

TEST(MDSimFields, CellStepValuesAndLimits)
{
    BoxWorld w;
    ASSERT_TRUE(w.record);
    w.record->hasEnergy1 = true;
    w.record->curGStep->energy1 = -12.3456;
    w.record->curGStep->temperature = 301.234;
    w.module->Update_MDSim();
    EXPECT_EQ(w.module->field[MD_LAT_A], wxString::Format("%.3f", 5.64));
    EXPECT_EQ(w.module->field[MD_GAMMA], wxString::Format("%.2f", 90.0));
    EXPECT_EQ(w.module->field[MD_TEMPERATURE], wxString::Format("%.2f", 301.23));
    EXPECT_EQ(w.module->field[MD_ENERGY1], wxString::Format("%.3f", -12.346));
    EXPECT_TRUE(w.module->field[MD_ENERGY2].empty());
    EXPECT_EQ(w.module->field[MD_C_UPPER], wxString::Format("%.2f", 1.0));
    // A step without a temperature (-10) leaves the field as it was.
    w.record->curGStep->temperature = -10;
    w.module->Update_Dynamic();
    EXPECT_EQ(w.module->field[MD_TEMPERATURE], wxString::Format("%.2f", 301.23));
}

TEST(MDSimFields, ToggleCellCyclesFourModesAndZMatrixIsNotAvailable)
{
    BoxWorld w;
    ASSERT_TRUE(w.record);
    const int start = w.record->cellMode;
    for (int k = 0; k < 4; ++k) w.module->Command(ID_MDSIM_TOGGLE_CELL);
    EXPECT_EQ(w.record->cellMode, start);
    w.module->Command(ID_MDSIM_TO_ZMATRIX);
    ASSERT_FALSE(w.rec.ui.Messages().empty());
    EXPECT_EQ(w.rec.ui.Messages().back(), "Not yet available! Sorry...");
    EXPECT_FALSE(w.module->Command(4711));
}

// ---------------------------------------------------------------- conversion to P1

TEST(MDSimConvert, DoubledBoxBecomesTheCrystalSpglibNames)
{
    std::ifstream in(TestData("mdsim/nacl-p1.ref"));
    std::string word;
    int boxGroup = 0, p1Group = 0;
    std::vector<std::pair<int, std::array<double, 3>>> expected;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        w.imbue(std::locale::classic());
        w >> word;
        if (word == "groups") {
            w >> boxGroup >> p1Group;
        } else if (word == "Na" || word == "Cl") {
            std::array<double, 3> f;
            w >> f[0] >> f[1] >> f[2];
            expected.push_back({word == "Na" ? 11 : 17, f});
        }
    }
    // spglib finds the box's group in the doubled crystal: the crystal is the box, doubled.
    EXPECT_EQ(p1Group, boxGroup);
    ASSERT_EQ(expected.size(), 16u);

    BoxWorld w;
    ASSERT_TRUE(w.record);
    // The first frame; the second one's atoms lie 0.003 of a cell further along a, and those
    // shown beyond the far face (x = 2.003) repeat the ones at x = 0.003.
    for (int frame : {0, 1}) {
        w.record->curStep = frame + 1;
        w.record->curGStep = w.record->steps->Item(size_t(frame));
        w.Limits("0", "2", "0", "1", "0", "1");
        w.module->Command(ID_MDSIM_MAKE);
        KorvixMolecule* crystal = w.module->Convert_2_P1();
        ASSERT_NE(crystal, nullptr);
        EXPECT_EQ(crystal->CurMol()->curGStep->atomLagen->GetCount(), 16u) << frame;
    }
    w.record->curStep = 1;
    w.record->curGStep = w.record->steps->Item(0);
    KorvixMolecule* crystal = w.module->Convert_2_P1();
    ASSERT_NE(crystal, nullptr);
    EXPECT_EQ(w.core.Get_Actmol(), crystal);
    mol* c = crystal->CurMol();
    EXPECT_EQ(c->dataKind, DATA_CRYSTAL);
    EXPECT_EQ(c->cell->GetSpaceGroup(), 1);
    EXPECT_NEAR(double(c->cell->GetXLatt()), 2 * 5.64, 1e-9);
    EXPECT_NEAR(double(c->cell->GetYLatt()), 5.64, 1e-9);
    std::vector<std::pair<int, std::array<double, 3>>> made;
    for (kvo_atom* a : *c->curGStep->atomLagen) {
        const veca* p = a->GetPosRef(0);
        made.push_back({a->GetType(), {p->x, p->y, p->z}});
    }
    ASSERT_EQ(made.size(), expected.size());
    for (const auto& e : expected) {
        bool found = false;
        for (const auto& m : made)
            found = found || (m.first == e.first && std::fabs(m.second[0] - e.second[0]) < 1e-4 &&
                              std::fabs(m.second[1] - e.second[1]) < 1e-4 && std::fabs(m.second[2] - e.second[2]) < 1e-4);
        EXPECT_TRUE(found) << e.first << " " << e.second[0] << " " << e.second[1] << " " << e.second[2];
    }
    // The count is that of the atoms built, the images on the cell's faces included.
    EXPECT_TRUE(c->info.EndsWith(wxString::Format("%d Atoms\nSpcgrp P1\n", int(c->atoms->GetCount())))) << c->info;
}

// ---------------------------------------------------------------- plots

struct SpectrumCase {
    std::vector<double> freqs;
    std::vector<std::array<double, 2>> points;  // x, y
};

TEST(MDSimPlots, SpectrumFeetMergeBetweenCloseOrFallingModes)
{
    const SpectrumCase cases[] = {
        // Close modes share their feet at the midpoint (1000.025, mean intensity 0.75).
        {{1000.00, 1000.05},
         {{999.9, 0}, {1000, 0.5}, {1000.025, 0.75}, {1000.025, 0.75}, {1000.05, 1.0}, {1000.150005, 0}}},
        // Rising and apart: every foot at 0.9999 f and 1.0001 f, intensity 0.
        {{1000, 1100}, {{999.9, 0}, {1000, 0.5}, {1000.1, 0}, {1099.89, 0}, {1100, 1.0}, {1100.11, 0}}},
        // Falling: the feet between the two are midpoints.
        {{1100, 1000}, {{1099.89, 0}, {1100, 0.5}, {1050, 0.75}, {1050, 0.75}, {1000, 1.0}, {1000.1, 0}}},
    };
    for (const SpectrumCase& c : cases) {
        mol m;
        auto* set = new _freq_set;
        set->q[0] = 1.0;
        double intensity = 0.5;
        for (double f : c.freqs) {
            auto* mode = new _freqinfo;
            mode->freq = f;
            mode->value2 = intensity;
            intensity += 0.5;
            set->modes.Append(mode);
        }
        m.freqSets.Append(set);
        auto block = kxMDSpectrumBlock(&m, false);
        ASSERT_TRUE(block);
        const _datapoints* p = block->data.Item(0)->Get_Set(0, 0);
        ASSERT_EQ(p->x.size(), c.points.size());
        for (size_t k = 0; k < c.points.size(); ++k) {
            EXPECT_NEAR(p->x[k], c.points[k][0], 1e-6) << c.freqs[0] << " point " << k;
            EXPECT_NEAR(p->y[k], c.points[k][1], 1e-12) << c.freqs[0] << " point " << k;
        }
        const double top = *std::max_element(c.freqs.begin(), c.freqs.end());
        EXPECT_EQ(block->xMin, 0);
        EXPECT_NEAR(block->xMax, 1.1 * top, 1e-9);
        EXPECT_EQ(block->yMaxShown, 1.01);
    }
}

TEST(MDSimPlots, SpectraNeedVibrationsAndIrData)
{
    BoxWorld w;
    ASSERT_TRUE(w.record);
    w.rec.ui.Clear();
    w.module->Command(ID_MDSIM_VIB);
    w.module->Command(ID_MDSIM_IR);
    EXPECT_EQ(w.rec.ui.Messages(), (std::vector<wxString>{"No Data available!", "No Data available!"}));
    EXPECT_FALSE(w.module->propWindow);

    auto* set = new _freq_set;
    set->q[0] = 8.0656;  // meV read by the VASP reader, shown in cm-1
    for (double f : {50.0, 60.0}) {
        auto* mode = new _freqinfo;
        mode->freq = f;
        mode->value2 = f / 60;
        set->modes.Append(mode);
    }
    w.record->freqSets.Append(set);
    w.record->spectrumKind |= 32;
    w.module->Command(ID_MDSIM_IR);
    w.module->Command(ID_MDSIM_IR);
    ASSERT_TRUE(w.module->propWindow);
    kxPropertyModel* model = w.module->propWindow->PropModel();
    ASSERT_EQ(model->PageCount(), 2);
    EXPECT_EQ(w.record->modArrays[0].GetCount(), 2u);
    const _datapoints* a = model->Page(0)->propData->data.Item(0)->Get_Set(0, 0);
    const _datapoints* b = model->Page(1)->propData->data.Item(0)->Get_Set(0, 0);
    EXPECT_EQ(a->x, b->x);
    EXPECT_NEAR(a->x[1], 50 * 8.0656, 1e-9);
    EXPECT_EQ(model->Page(1)->ui.titleText.text, "IR-Spectra");
    EXPECT_EQ(model->Page(1)->ui.yLabelText.text, "Transmittance");
    EXPECT_EQ(model->xDimText, "780");
}

TEST(MDSimPlots, EnergyPlotIsMadeOnceWithOneCurvePerEnergy)
{
    BoxWorld w;
    ASSERT_TRUE(w.record);
    w.record->hasEnergy2 = true;
    w.record->energy2Name = "E2";
    double e = -5;
    for (_gstep* s : *w.record->steps) s->energy2 = e--;
    w.module->Command(ID_MDSIM_PLOT_ENERGY);
    w.module->Command(ID_MDSIM_PLOT_ENERGY);
    ASSERT_TRUE(w.module->propWindow);
    kxPropertyModel* model = w.module->propWindow->PropModel();
    ASSERT_EQ(model->PageCount(), 1);
    const kxPropPage* page = model->Page(0);
    ASSERT_EQ(page->propData->nSets, 1);
    EXPECT_EQ(page->propData->setNames[0], "E2");
    const _datapoints* p = page->propData->data.Item(0)->Get_Set(0, 0);
    EXPECT_EQ(p->x, (std::vector<double>{1, 2}));
    EXPECT_EQ(p->y, (std::vector<double>{-5, -6}));
    EXPECT_EQ(page->ui.yMaxText.text, wxString::Format("%.3f", 500.0));
    EXPECT_EQ(page->ui.xMaxText.text, wxString::Format("%.3f", 2.0));
    EXPECT_EQ(page->ui.titleText.text, "Energy");

    w.record->hasEnergy1 = true;
    w.record->energy1Name = "E1";
    auto both = kxMDEnergyBlock(w.record);
    ASSERT_EQ(both->nSets, 2);
    EXPECT_EQ(both->setNames[0], "E1");
    EXPECT_EQ(both->setNames[1], "E2");
}

TEST(MDSimPlots, GenPropsChoicesAndDisplacementsAgainstTemperature)
{
    BoxWorld w;
    ASSERT_TRUE(w.record);
    w.record->atoms->Item(0)->SetNum(12);
    const wxArrayString choices = w.module->GenPropsChoices();
    ASSERT_EQ(choices.GetCount(), 8u + 3u);
    EXPECT_EQ(choices[0], "Na12");
    EXPECT_EQ(choices[1], "Cl2");
    EXPECT_EQ(choices[8], "All Na");
    EXPECT_EQ(choices[9], "All Cl");
    EXPECT_EQ(choices[10], "All Atoms");

    // Without tensors on the first atom nothing is asked and nothing plotted.
    int asked = 0;
    w.module->runSelectPair = [&](const wxArrayString&) {
        ++asked;
        return 9;  // "All Cl" plots the first atom
    };
    w.module->Command(ID_MDSIM_GENPROPS);
    EXPECT_EQ(asked, 0);

    kvo_atom* first = w.record->atoms->Item(0);
    const double u[2][3][3] = {{{0.01, 0.002, 0.003}, {0.002, 0.02, -0.004}, {0.003, -0.004, 0.03}},
                               {{1.5, 0.0, 0.0}, {0.0, 0.04, 0.0}, {0.0, 0.0, 0.05}}};
    for (int t = 0; t < 2; ++t) {
        auto* m = new mata;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m->SetMata(r, c, u[t][r][c]);
        m->SetAddData(100.0 * (t + 1));
        first->anisoL.Append(m);
    }
    w.module->Command(ID_MDSIM_GENPROPS);
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(w.module->propWindow);
    const kxPropPage* page = w.module->propWindow->PropModel()->Page(0);
    const _ldospd& b = *page->propData;
    EXPECT_EQ(b.nSub, 6);
    EXPECT_EQ(b.names2[4], "U23");
    EXPECT_EQ(b.data.Item(0)->Get_Set(4, 0)->y, (std::vector<double>{-0.004, 0.0}));
    EXPECT_EQ(b.data.Item(0)->Get_Set(0, 0)->x, (std::vector<double>{100, 200}));
    EXPECT_EQ(b.yMinShown, -0.004);
    EXPECT_EQ(b.yMaxShown, 1.5);
    EXPECT_EQ(page->ui.yLabelText.text, "U_ISO(A)");
}

}  // namespace
