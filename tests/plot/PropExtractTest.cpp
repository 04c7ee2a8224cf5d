// Curves made from a property page's selections. The DOSCAR, COHPCAR and COOPCAR values come
// from pymatgen (tests/data/plot/property/make_property_fixtures.py); smoothing, grids and
// spectra are checked against properties worked out in the tests.
#include "plot/PropertyModel.h"
#include "base/kxConstants.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "model/kvoatom.h"
#include "document/kxCore.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "support/LocaleSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <locale>
#include <map>
#include <numeric>
#include <sstream>

namespace {

struct DrawWorld {
    DrawWorld()
    {
        core.prefsDir = wxString(dir.path()) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        preference* set = core.atomPrefs->prefsData->Return_Prefs(0);
        for (_proppref* p : {&set->dos_plot, &set->cohp_plot, &set->bands_plot}) p->inUse = 0;
        model = std::make_unique<kxPropertyModel>(&core, nullptr);
    }
    // Draws the page with the given slots shown and returns the curves its plot holds.
    const plotdataL& Draw(kxPropPage* page, std::initializer_list<int> slots)
    {
        for (int s : slots) page->ui.curveShown[size_t(s)] = 1;
        model->ClearPlot(page->plot);
        model->curPlot = page->plot;
        model->Draw_Props(page, true, 0);
        return page->plot->curves;
    }
    ProbedSeparator separator;
    kxScopedRecorder rec;
    TempDir dir;
    kxCore core;
    std::unique_ptr<kxPropertyModel> model;
};

// A block of `sets` sets of one row and one spin, each with n points of value x[i] at the
// energies of a grid from -10 to 10.
std::shared_ptr<_ldospd> DosBlock(int sets, size_t n, double value = 1, double yMin = -10, double yMax = 10)
{
    auto b = std::make_shared<_ldospd>();
    b->nSets = sets;
    b->nSub = 1;
    b->nSpin = 1;
    b->yMin = b->yMinShown = yMin;
    b->yMax = b->yMaxShown = yMax;
    for (int k = 0; k < sets; ++k) {
        b->setNames.Add(wxString::Format("A%d", k + 1));
        auto* set = new dataset(k, 1, 1);
        _datapoints* r = set->Get_Set(0, 0);
        for (size_t i = 0; i < n; ++i) {
            r->x.push_back(value);
            r->y.push_back(yMin + double(i) * (yMax - yMin) / double(n - 1));
        }
        b->data.Append(set);
    }
    return b;
}

std::map<std::string, std::vector<double>> PropExtractReadExpect(const std::string& path)
{
    const std::map<std::string, int> keyWords = {{"E", 1}, {"EFERMI", 1}, {"L", 1}, {"TOT", 2}, {"ITOT", 2},
                                                 {"PDOS", 4}, {"V", 3}, {"I", 3}, {"T", 2}, {"S", 3}};
    std::map<std::string, std::vector<double>> out;
    std::istringstream in(ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        std::string tag, key, w;
        words >> tag;
        key = tag;
        for (int i = 1; i < keyWords.at(tag); ++i) {
            words >> w;
            key += " " + w;
        }
        double v = 0;
        while (words >> w) {
            std::istringstream number(w);
            number.imbue(std::locale::classic());
            number >> v;
            out[key].push_back(v);
        }
    }
    return out;
}

std::string PropExtractFixture(const std::string& name) { return TestData("plot/property/" + name); }

}  // namespace

// ---------------------------------------------------------------- densities of states

TEST(PropExtract, SmoothingSpreadsASpikeSymmetricallyWithTheAreaOverRootA)
{
    DrawWorld w;
    auto block = DosBlock(1, 201, 0);
    block->data.Item(0)->Get_Set(0, 0)->x[100] = 1;
    kxPropPage* page = w.model->Add_Property("p", block, FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    page->ui.smoothCheck.checked = true;
    page->ui.smoothChoice.selection = 0;  // "0.1 eV": a width of ten points
    const plotdataL& curves = w.Draw(page, {0});
    ASSERT_EQ(curves.size(), 1u);
    const std::vector<double>& x = curves[0]->xValues;
    ASSERT_EQ(x.size(), 201u);
    EXPECT_EQ(std::max_element(x.begin(), x.end()) - x.begin(), 100);
    for (int d = 1; d <= 60; ++d) EXPECT_DOUBLE_EQ(x[size_t(100 - d)], x[size_t(100 + d)]) << d;
    EXPECT_NEAR(x[110] / x[100], std::exp(-1.0), 1e-12);
    // z = sqrt(a / pi) with a = 0.1; the Gaussian's sum over the points is sqrt(pi) / a.
    EXPECT_NEAR(x[100], std::sqrt(0.1 / M_PI), 1e-12);
    EXPECT_NEAR(std::accumulate(x.begin(), x.end(), 0.0), 1 / std::sqrt(0.1), 1e-9);
}

TEST(PropExtract, DosEnergiesUnitsAndPerAtomValues)
{
    DrawWorld w;
    kxPropPage* page = w.model->Add_Property("p", DosBlock(2, 2000, 1), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    {
        const plotdataL& curves = w.Draw(page, {0});
        ASSERT_EQ(curves.size(), 1u);
        const std::vector<double>& y = curves[0]->yValues;
        ASSERT_EQ(y.size(), 2000u);
        // The block's own energies, -10 to 10 in 1999 steps, not a grid spread over its range.
        EXPECT_DOUBLE_EQ(y[0], -10);
        EXPECT_NEAR(y[1], -10 + 20.0 / 1999, 1e-12);
        EXPECT_NEAR(y[1999], 10, 1e-12);
        // Nothing was selected: both classes are summed.
        EXPECT_DOUBLE_EQ(curves[0]->xValues[5], 2);
        EXPECT_EQ(page->ui.slots[0].classList.selected, (std::vector<int>{0, 1}));
    }
    page->ui.perAtomCheck.checked = true;
    EXPECT_DOUBLE_EQ(w.Draw(page, {0})[0]->xValues[5], 1);
    page->ui.perAtomCheck.checked = false;

    page->ui.unitChoice.selection = 1;  // Ryd
    const plotdataL& ryd = w.Draw(page, {0});
    EXPECT_NEAR(ryd[0]->yValues[0], -10 / kxRydberg, 1e-12);
    EXPECT_NEAR(ryd[0]->yValues[1999], 10 / kxRydberg, 1e-12);
    EXPECT_NEAR(ryd[0]->xValues[5], 2 * kxRydberg, 1e-9);
}

TEST(PropExtract, DoscarTotalEqualsTheFileAndKeepsItsIntegral)
{
    DrawWorld w;
    const std::string path = PropExtractFixture("DOSCAR.lobster.nonspin");
    auto want = PropExtractReadExpect(path + ".expect");
    ASSERT_TRUE(w.model->Add_Property(path, wxArrayString(), FMT_VASP_DOSCAR));
    kxPropPage* total = w.model->pages[0].get();
    const plotdataL& curves = w.Draw(total, {0});
    ASSERT_EQ(curves.size(), 1u);
    const plotdata& c = *curves[0];
    ASSERT_EQ(c.xValues.size(), want["TOT 0"].size());
    for (size_t i = 0; i < c.xValues.size(); ++i) {
        EXPECT_NEAR(c.xValues[i], want["TOT 0"][i], 1e-9) << i;
        EXPECT_NEAR(c.iValues[i], want["ITOT 0"][i], 1e-9) << i;
    }
    EXPECT_FALSE(c.Is_XY_Integral());
}

TEST(PropExtract, CohpCurvesAreNegatedCoopCurvesKeptAndFlipReversesBoth)
{
    struct Case {
        const char* file;
        int kind;
        double sign;
    };
    const Case cases[] = {{"COHPCAR.lobster", FMT_LOBSTER_COHPCAR, -1}, {"COOPCAR.lobster", FMT_LOBSTER_COOPCAR, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DrawWorld w;
        auto want = PropExtractReadExpect(PropExtractFixture(c.file) + ".expect");
        ASSERT_TRUE(w.model->Add_Property(PropExtractFixture(c.file), wxArrayString(), c.kind));
        kxPropPage* page = w.model->pages[0].get();
        page->ui.slots[0].classList.Select(1);
        page->ui.slots[0].spinList.Select(0);
        for (double flip : {1.0, -1.0}) {
            page->ui.slots[0].flipCheck.checked = flip < 0;
            const plotdataL& curves = w.Draw(page, {0});
            ASSERT_EQ(curves.size(), 1u);
            const std::vector<double>& v = want["V 1 0"];
            ASSERT_EQ(curves[0]->xValues.size(), v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                EXPECT_DOUBLE_EQ(curves[0]->xValues[i], c.sign * flip * v[i]) << i;
                EXPECT_DOUBLE_EQ(curves[0]->iValues[i], c.sign * want["I 1 0"][i]) << i;
            }
        }
    }
}

// ---------------------------------------------------------------- bands

namespace {

// Bands as rows of a set per path segment; band b at k-point j of segment s has energy
// 10 s + b + j / 100, its weight b + j, and lies `step` j along the segment (no path coordinate at
// all for a step of 0).
std::shared_ptr<_ldospd> BandBlock(std::vector<size_t> kpoints, int bands, std::vector<const char*> names,
                                   double step = 1)
{
    auto blk = std::make_shared<_ldospd>();
    blk->nSets = int(kpoints.size());
    blk->nSub = bands;
    blk->nSpin = 1;
    blk->yMin = blk->yMinShown = -5;
    blk->yMax = blk->yMaxShown = 30;
    for (size_t s = 0; s < kpoints.size(); ++s) {
        blk->setNames.Add(names[s]);
        auto* set = new dataset(int(s), bands, 1);
        for (int b = 0; b < bands; ++b) {
            _datapoints* r = set->Get_Set(b, 0);
            for (size_t j = 0; j < kpoints[s]; ++j) {
                if (step > 0) r->x.push_back(step * double(j));
                r->y.push_back(10.0 * double(s) + b + double(j) / 100);
                r->b.push_back(b + double(j));
            }
        }
        blk->data.Append(set);
    }
    return blk;
}

}  // namespace

TEST(PropExtract, BandSegmentsRunOnWithLabelsAtTheirEnds)
{
    // Segments with a path coordinate join at their shared point and stand at their lengths; a
    // block without one stands at its point numbers, each segment one step after the last.
    struct Case {
        double step;
        long double secondStart, end;
        const char* xMax;
    };
    for (const Case& c : {Case{0.5, 14.5, 24, "24.0000"}, Case{0, 30, 49, "49"}}) {
        SCOPED_TRACE(c.step);
        DrawWorld w;
        kxPropPage* page = w.model->Add_Property("p", BandBlock({30, 20}, 3, {"G X", "X M"}, c.step),
                                                 FMT_VASP_EIGENVAL, PLOTCLASS_BAND);
        const plotdataL& curves = w.Draw(page, {0});
        ASSERT_EQ(curves.size(), 3u);  // one per band
        const long double firstEnd = c.step > 0 ? 29 * c.step : 29;
        for (int b = 0; b < 3; ++b) {
            const plotdata& k = *curves[size_t(b)];
            ASSERT_EQ(k.xValues.size(), 50u);
            EXPECT_EQ(k.xValues[0], 0);
            EXPECT_DOUBLE_EQ(k.xValues[29], double(firstEnd));
            EXPECT_DOUBLE_EQ(k.xValues[30], double(c.secondStart));
            EXPECT_DOUBLE_EQ(k.xValues[49], double(c.end));
            EXPECT_DOUBLE_EQ(k.yValues[29], b + 0.29);
            EXPECT_DOUBLE_EQ(k.yValues[30], 10 + b);
        }
        EXPECT_EQ(page->ui.xMinText.text, "0");
        EXPECT_EQ(Dotted(page->ui.xMaxText.text), c.xMax);  // shown with the locale's separator
        std::vector<std::pair<wxString, long double>> labels;
        for (const auto& l : page->plot->xLabels) labels.emplace_back(l->text, l->x);
        const std::vector<std::pair<wxString, long double>> want = {{"G", 0}, {"X", firstEnd}, {"M", c.end}};
        EXPECT_EQ(labels, want);
        // Lines at the segment ends, then the zero line of "Show X Zero".
        std::vector<long double> lines;
        for (const auto& l : page->plot->fullYLines) lines.push_back(l->x);
        EXPECT_EQ(lines, (std::vector<long double>{0, firstEnd, c.end, 0}));
    }

    // A jump between two points of the path puts both labels on one tick; Gamma reads G.
    DrawWorld w;
    kxPropPage* page = w.model->Add_Property("p", BandBlock({3, 3, 3}, 1, {"\\Gamma K ", "U X ", "X GAMMA "}),
                                             FMT_VASP_EIGENVAL, PLOTCLASS_BAND);
    w.Draw(page, {0});
    std::vector<std::pair<wxString, long double>> labels;
    for (const auto& l : page->plot->xLabels) labels.emplace_back(l->text, l->x);
    EXPECT_EQ(labels, (std::vector<std::pair<wxString, long double>>{{"G", 0}, {"K|U", 2}, {"X", 4}, {"G", 6}}));

    // Fat bands of the same path: the last segment chosen sets the range, the weights ride along.
    kxPropPage* fat = w.model->Add_Property("f", BandBlock({30, 20}, 2, {"G X", "X M"}), FMT_LOBSTER_FATBAND,
                                            PLOTCLASS_FATBAND);
    fat->ui.slots[0].classList.Select(0);
    fat->ui.slots[0].classList.Select(1);
    fat->ui.curveColour[0] = 0;
    fat->ui.slots[0].colourCheck.checked = true;
    const plotdataL& fatCurves = w.Draw(fat, {0});
    EXPECT_EQ(fat->ui.xMaxText.text, "19");
    ASSERT_EQ(fatCurves.size(), 2u);
    EXPECT_EQ(fatCurves[1]->bValues[31], 1 + 1.0);  // band 1, second segment, k-point 1
    EXPECT_TRUE(fatCurves[1]->dataColourSet);
    EXPECT_FALSE(fatCurves[1]->useDataColour);
}

TEST(PropExtract, VaspBandCurvesEqualPymatgenEnergies)
{
    // Every segment of the page drawn: band b runs over all k-points of the file in order.
    DrawWorld w;
    ASSERT_TRUE(w.model->Add_Property(TestData("plot/bands/EIGENVAL.band"), wxArrayString(), FMT_VASP_EIGENVAL));
    kxPropPage* page = w.model->pages[0].get();
    page->ui.slots[0].classList.Select(0);
    page->ui.slots[0].classList.Select(1);
    const plotdataL& curves = w.Draw(page, {0});
    ASSERT_EQ(int(curves.size()), page->propData->nSub);
    std::istringstream in(ReadFile(TestData("plot/bands/EIGENVAL.band.expect")));
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        std::string tag;
        int spin = 0, band = 0;
        if (!(words >> tag >> spin >> band) || tag != "B") continue;
        std::vector<double> want;
        double v;
        while (words >> v) want.push_back(v);
        const plotdata& c = *curves[size_t(band)];
        ASSERT_EQ(c.yValues.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_DOUBLE_EQ(c.yValues[i], want[i]) << "band " << band << " point " << i;
            // Along the path from 0; the next segment starts where the last one ended.
            if (i == 0) { EXPECT_EQ(c.xValues[i], 0); }
            else EXPECT_GE(c.xValues[i], c.xValues[i - 1]) << i;
        }
        ++checked;
    }
    EXPECT_EQ(checked, page->propData->nSub);
}

TEST(PropExtract, MajorityAtomShareTest)
{
    // 8 ions: the p orbitals share 0.6, so ion 3 passes with 0.08 > 0.075 and not with 0.075.
    kxPropPage page;
    _PROCAR_VASP_KPOINT k;
    for (float px : {0.08f, 0.075f}) {
        _vband band;
        band.rows.assign(8 * _vband::kColumns, 0.0f);
        band.rows[2 * _vband::kColumns + _vband::kPx] = px;
        band.rows[2 * _vband::kColumns + _vband::kTotal] = 0.16f;
        band.rows[5 * _vband::kColumns + _vband::kDxy] = 0.06f;
        k.bands.push_back(band);
    }
    page.procarKPoints.push_back(k);
    struct Case {
        int kpoint, band, atom, orbital, result;
    };
    const Case cases[] = {
        {0, 0, 3, 4, 3},   // px 0.08 > 0.6 / 8
        {0, 1, 3, 4, 0},   // px 0.075, equal to the share: not above it
        {0, 0, 3, 0, 3},   // total 0.16 > 1.2 / 8
        {0, 0, 6, 5, 6},   // dxy 0.06 > 0.4 / 8
        {0, 0, 6, 1, 0},   // s 0
        {0, 0, 9, 4, 0},   // no ion 9
        {0, 0, 0, 4, 0},   // atoms count from 1
        {0, 0, 3, 10, 0},  // no orbital 10
        {1, 0, 3, 4, 0},   // no second k-point
        {0, 2, 3, 4, 0},   // no third band
    };
    for (const Case& c : cases)
        EXPECT_EQ(kxPropertyModel::Find_MajorityAtom(&page, c.kpoint, c.band, 0, c.atom, c.orbital, 0), c.result)
            << c.kpoint << " " << c.band << " " << c.atom << " " << c.orbital;
}

TEST(PropExtract, BandPointsCarryTheMarkOfThePickedAtom)
{
    DrawWorld w;
    KorvixMolecule doc(&w.core);
    kvo_atom atom;
    atom.SetNum(5);
    atom.SetParentNum(2);
    doc.pickAtom[0] = &atom;
    kxPropertyModel model(&w.core, &doc);
    // Two k-points, one band: ion 2 carries the band at the second k-point only.
    auto block = BandBlock({2}, 1, {"G X"});
    kxPropPage* page = model.Add_Property("p", block, FMT_VASP_EIGENVAL, PLOTCLASS_BAND);
    for (float share : {0.1f, 0.9f}) {
        _PROCAR_VASP_KPOINT k;
        _vband band;
        band.rows.assign(2 * _vband::kColumns, 0.0f);
        band.rows[1 * _vband::kColumns + _vband::kTotal] = share;
        k.bands.push_back(band);
        page->procarKPoints.push_back(k);
    }
    page->ui.orbitalChoice.selection = 0;
    struct Case {
        bool checked;
        int parent;
        std::vector<double> marks;
    };
    // The parent's number is tested; without a parent the atom's own (5: no such ion).
    for (const Case& c : {Case{true, 2, {0, 2}}, Case{false, 2, {0, 0}}, Case{true, -1, {0, 0}}}) {
        atom.SetParentNum(c.parent);
        page->ui.markAtomCheck.checked = c.checked;
        page->ui.curveShown[0] = 1;
        model.ClearPlot(page->plot);
        model.curPlot = page->plot;
        model.Draw_Props(page, true, 0);
        ASSERT_EQ(page->plot->curves.size(), 1u);
        EXPECT_EQ(page->plot->curves[0]->bValues, c.marks);
    }
    doc.pickAtom[0] = nullptr;
}

TEST(PropExtract, PhononDispersionDrawsOneCurvePerBand)
{
    DrawWorld w;
    kxPropPage* page = w.model->Add_Property("p", BandBlock({12}, 6, {"G K"}), FMT_PHONON_JOB, PLOTCLASS_XY);
    w.model->Set_Propdial(0, page);  // as the phonon module does
    const plotdataL& curves = w.Draw(page, {0});
    ASSERT_EQ(curves.size(), 6u);
    for (const plotdata* c : curves) EXPECT_EQ(c->xValues.size(), 12u);
}

// ---------------------------------------------------------------- spectra

TEST(PropExtract, SpectrumLineBecomesANormalisedGaussianCutAtTwoAndAHalfWidths)
{
    DrawWorld w;
    auto b = std::make_shared<_ldospd>();
    b->nSets = b->nSub = b->nSpin = 1;
    b->setNames.Add("IR");
    auto* set = new dataset(0, 1, 1);
    set->Get_Set(0, 0)->x = {1000};
    set->Get_Set(0, 0)->y = {3};
    b->data.Append(set);
    kxPropPage* page = w.model->Add_Property("s", b, FMT_SPECTRUM, PLOTCLASS_SPECTRUM);
    w.model->Set_Propdial(0, page);  // as the MD module does
    page->ui.xMinText.text = "0";
    page->ui.xMaxText.text = "4000";
    page->ui.smoothCheck.checked = true;
    page->ui.smoothChoice.selection = 1;  // "20 cm-1"
    const plotdataL& curves = w.Draw(page, {0});
    ASSERT_EQ(curves.size(), 1u);
    const plotdata& c = *curves[0];
    ASSERT_EQ(c.xValues.size(), 21000u);
    auto at = [&](double x) {
        const size_t i = size_t(std::lround((x + 100) * 5));
        EXPECT_NEAR(c.xValues[i], x, 1e-9);
        return c.yValues[i];
    };
    EXPECT_DOUBLE_EQ(at(1000), 1);
    EXPECT_NEAR(at(980), std::exp(-1.0), 1e-12);
    EXPECT_NEAR(at(1020), std::exp(-1.0), 1e-12);
    EXPECT_GT(at(950.2), 0);
    EXPECT_EQ(at(950), 0);
    EXPECT_EQ(at(1050), 0);

    // A line beyond the grid has no bin; nothing to normalise leaves the curve at 0.
    set->Get_Set(0, 0)->x = {5000};
    const plotdataL& empty = w.Draw(page, {0});
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(*std::max_element(empty[0]->yValues.begin(), empty[0]->yValues.end()), 0);
}

// ---------------------------------------------------------------- the frame

TEST(PropExtract, ThresholdsValueLabelsAndSelections)
{
    struct Case {
        const char* threshold;
        int relFermi;
        double want;
    };
    // Fermi energy 5.2 eV, unit eV.
    const Case cases[] = {{"", 0, 5.2}, {"0.5", 1, 5.7}, {"0.5", 0, 0.5}, {"0.0", 1, 5.2}, {"0.0", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        DrawWorld w;
        // DOS values equal to the block's own energies (0, 0.1, ... 9.9, drawn as they stand): the
        // value found at the threshold is the threshold.
        auto b = DosBlock(1, 100, 0, 0, 9.9);
        for (size_t i = 0; i < 100; ++i) b->data.Item(0)->Get_Set(0, 0)->x[i] = b->data.Item(0)->Get_Set(0, 0)->y[i];
        b->fermi = 5.2;
        kxPropPage* page = w.model->Add_Property("p", b, FMT_VASP_DOSCAR, PLOTCLASS_DOS);
        page->ui.thresholdText.text = c.threshold;
        page->ui.relFermiCheck.checked = c.relFermi != 0;
        w.Draw(page, {0});
        EXPECT_EQ(page->ui.slots[0].valueLabel.text,
                  kxPropertyModel::ValueText((long double)c.want, false, 0));
        EXPECT_NEAR(double(page->plot->curves[0]->Get_RelVal()), c.want, 1e-9);
    }

    DrawWorld w;
    kxPropPage* page = w.model->Add_Property("p", DosBlock(3, 11, 1, 0, 10), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    page->ui.slots[0].classList.Select(2);
    page->ui.slots[0].classList.Select(0);
    w.Draw(page, {0});
    EXPECT_EQ(page->ui.curveClassSel[0], (std::vector<int>{0, 2}));
    EXPECT_EQ(page->ui.curveClassCount[0], 2);
    // Sum 2.6 shown without decimals, and the integral with the "Integral" box.
    EXPECT_EQ(kxPropertyModel::ValueText(2.6L, false, 7.4L), "Real (Integ.) Value at Treshold: 3.xxx");
    EXPECT_EQ(kxPropertyModel::ValueText(2.6L, true, 7.4L), "Real (Integ.) Value at Treshold: 3.xxx(7.xxx)");

    // Nothing to select in any list of two shown slots: one message for the drawing.
    auto none = std::make_shared<_ldospd>();
    none->nSets = 0;
    kxPropPage* bare = w.model->Add_Property("n", none, FMT_FPLO_COHP, PLOTCLASS_COHP);
    for (kxPropSlot& s : bare->ui.slots) {
        s.spinList.Clear();
        s.orbitalList.Clear();
    }
    w.rec.ui.Clear();
    w.Draw(bare, {0, 1});
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"Select X and Y Row!"});
}

TEST(PropExtract, FermiLineOnceAndTheEnergyOffset)
{
    DrawWorld w;
    auto b = DosBlock(1, 11, 1, 0, 10);
    b->fermi = 4;
    kxPropPage* page = w.model->Add_Property("p", b, FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    page->ui.showFermiCheck.checked = true;
    page->ui.relFermiCheck.checked = false;
    // The "E_F" lines of the plot, at their energies.
    auto fermiLines = [&]() {
        std::vector<long double> at;
        for (const auto& l : page->plot->fullXLines)
            if (l->text == "E_F") at.push_back(l->y);
        return at;
    };
    w.Draw(page, {0});
    w.Draw(page, {0});
    EXPECT_EQ(fermiLines(), std::vector<long double>{4});
    EXPECT_EQ(page->plot->yOffset, 0);

    page->ui.relFermiCheck.checked = true;
    w.Draw(page, {0});
    EXPECT_EQ(fermiLines(), std::vector<long double>{0});
    EXPECT_EQ(page->plot->yOffset, -4);

    // Without "Show E_F" the shift stays and the line goes.
    page->ui.showFermiCheck.checked = false;
    w.Draw(page, {0});
    EXPECT_TRUE(fermiLines().empty());
    EXPECT_EQ(page->plot->yOffset, -4);
}

TEST(PropExtract, FlippedCaptions)
{
    PageState ui;
    kxPropertyModel::FlipCaptions(ui, true);
    EXPECT_EQ(ui.xMinLabel.text, "Ymin=");
    EXPECT_EQ(ui.y2MaxLabel.text, "X2max=");
    EXPECT_EQ(ui.yLabelLabel.text, "XLabel=");
    kxPropertyModel::FlipCaptions(ui, false);
    EXPECT_EQ(ui.xMinLabel.text, "Xmin=");
    EXPECT_EQ(ui.x2LabelLabel.text, "X2Label=");
}

TEST(PropExtract, DistributionAndXYCurves)
{
    struct Case {
        int kind;
        bool smooth, flip;
        double ratio1;  // value one point beside the spike over the spike's own value
    };
    // Distributions: w = 1 ("--"), z = sqrt(1 / pi), a = ln 2 z / 3 = 0.13036; x-y: a = 1.
    const double a88 = std::log(2.0) * std::sqrt(1 / M_PI) / 3;
    const Case cases[] = {
        {FMT_RDF, false, true, 0},
        {FMT_RDF, true, false, std::exp(-a88 * a88)},
        {FMT_SIMPLE_XYZ, false, true, 0},
        {FMT_SIMPLE_XYZ, true, false, std::exp(-1.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.smooth ? " smoothed" : "") << (c.flip ? " flipped" : ""));
        DrawWorld w;
        auto b = std::make_shared<_ldospd>();
        b->nSets = b->nSub = b->nSpin = 1;
        b->setNames.Add("g(r)");
        auto* set = new dataset(0, 1, 1);
        _datapoints* r = set->Get_Set(0, 0);
        for (int i = 0; i < 41; ++i) {
            r->x.push_back(0.1 * i);
            r->y.push_back(i == 20 ? 2 : 0);
        }
        b->data.Append(set);
        kxPropPage* page = w.model->Add_Property("d", b, c.kind, c.kind == FMT_RDF ? PLOTCLASS_XY : PLOTCLASS_SIMPLEXY);
        w.model->Set_Propdial(0, page);
        page->ui.smoothCheck.checked = c.smooth;
        page->ui.smoothChoice.entries = wxArrayString(1, wxString("--"));
        page->ui.smoothChoice.selection = 0;
        page->ui.curveFlip[0] = c.flip ? 1 : 0;
        const plotdataL& curves = w.Draw(page, {0});
        ASSERT_EQ(curves.size(), 1u);
        const plotdata& curve = *curves[0];
        ASSERT_EQ(curve.yValues.size(), 41u);
        EXPECT_DOUBLE_EQ(curve.xValues[7], 0.1 * 7);
        if (!c.smooth) {
            EXPECT_EQ(curve.yValues, r->y);  // the file's pairs, whatever "Flip" says
        } else {
            EXPECT_NEAR(curve.yValues[21] / curve.yValues[20], c.ratio1, 1e-12);
            EXPECT_NEAR(curve.yValues[19], curve.yValues[21], 1e-15);
        }
    }
}

TEST(PropExtract, FollowingTheFirstPageUsesItsListsOnlyWhereItHasSlots)
{
    DrawWorld w;
    kxPropPage* first = w.model->Add_Property("a", DosBlock(2, 11, 1), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    kxPropPage* second = w.model->Add_Property("b", DosBlock(6, 11), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    ASSERT_EQ(first->curveCount, 4);
    ASSERT_EQ(second->curveCount, 6);
    first->ui.slots[0].classList.Select(1);
    second->ui.firstSelectionCheck.checked = true;
    first->ui.curveShown[0] = 1;
    second->ui.curveShown[5] = 1;  // shown on the second page only
    w.model->curPlot = second->plot;
    w.model->Draw_Props(second, true, 1);
    // Slot 0 follows the first page's selection; slot 5 is not shown there.
    EXPECT_EQ(second->ui.curveClassSel[0], std::vector<int>{1});
    EXPECT_EQ(second->ui.curveShown[5], 0);
    w.model->Extract_PropData(5, second, true);
    EXPECT_EQ(second->ui.curveClassSel[5], (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(PropExtract, PlotAreaAfterClosingAPageAndAfterARelayout)
{
    struct Case {
        bool close, flipped;
        int shown, pages, a, b;  // close: XDim and YDim; relayout: the last plot's complete size
        kxPropAreaLayout want;
    };
    const int xd = 300, yd = 600;
    const Case cases[] = {
        {true, false, 2, 2, xd, yd, {600, 730, 300, 600, 1, 1}},
        // Five plots: three wide, five units of scrolling.
        {true, false, 5, 5, xd, yd, {900, 730, 322, 600, 5, 1}},
        {true, true, 2, 2, xd, yd, {680, 860, 600, 600, 1, 1}},
        {true, true, 4, 4, xd, yd, {680, 1290, 680, 680, 1, 4}},
        // "XDim=" holding no number reads as 0.
        {true, false, 1, 1, 0, yd, {0, 730, 0, 600, 1, 1}},
        {false, false, 5, 5, 410, 700, {1230, 830, 410, 700, 5, 1}},
        {false, true, 2, 2, 410, 700, {490, 1400, 600, 600, 1, 1}},
        {false, true, 4, 4, 410, 700, {490, 2100, 490, 490, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.close << c.flipped << " " << c.shown);
        const kxPropAreaLayout got = c.close ? kxPropCloseLayout(c.flipped, c.shown, c.pages, c.a, c.b)
                                             : kxPropRelayout(c.flipped, c.shown, c.a, c.b, xd, yd);
        EXPECT_EQ(got, c.want) << got.width << " " << got.height << " " << got.pixelsX << " " << got.pixelsY << " "
                               << got.unitsX << " " << got.unitsY;
    }
}
