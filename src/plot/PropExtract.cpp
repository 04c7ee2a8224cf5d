// From a property page's selections to the curves of its plot: the frame shared by every kind,
// the builders by data kind, and the drawing of a page with its Fermi line.
#include "plot/PropertyModel.h"

#include "base/kxConstants.h"
#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "model/AddHelp.h"
#include "model/BandPath.h"
#include "model/kvoatom.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// The label of every point: none (one text for all points, not one made per point).
const wxString kNoLabel;

bool In(int v, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}

// One colour per slot, eight in all. The places that index this table test slot < 8 first, so a
// ninth slot simply gets no colour from here; a table of another length needs those tests changed
// with it.
const kxRGB kSlotColours[8] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 160, 0},
                               {180, 0, 0}, {160, 160, 0}, {160, 0, 160}, {160, 160, 160}};

// The Gaussian weights exp(-(a d)^2) by distance d in points, up to where they fall below 1e-17
// (a d > 6.3): further points change no sum beyond rounding.
std::vector<double> Kernel(double a)
{
    // The entry at index d is the weight at distance d, so k[0] is 1 and the size is the reach
    // plus one: a = 1 gives the seven weights for d = 0 to 6, since 7 > 6.3. The size test ends
    // the loop where the product never passes 6.3, as with a = 0.
    std::vector<double> k;
    for (size_t d = 0;; ++d) {
        const double t = a * double(d);
        if (t > 6.3 || k.size() > 10000000) break;
        k.push_back(std::exp(-t * t));
    }
    return k;
}

// S[i] = sum over j of exp(-(a (i - j))^2) A[j] scale.
void SmoothInto(const std::vector<double>& A, std::vector<double>& S, double a, long double scale)
{
    // S must already have as many elements as A and must be another vector, because A[j] is still
    // read for later points after S[i] is written. Near the ends the sum just has fewer terms; it
    // is not scaled up for the missing neighbours.
    const std::vector<double> k = Kernel(a);
    const size_t n = A.size();
    const size_t reach = k.size();
    for (size_t i = 0; i < n; ++i) {
        long double sum = 0;
        // Written as i + 1 > reach because the indices are unsigned and i - reach would wrap near
        // the start. With a reach of 7 and i = 10 the loop runs over j = 4 to 16, so the distance
        // is at most 6 and stays inside k.
        const size_t lo = i + 1 > reach ? i + 1 - reach : 0;
        const size_t hi = std::min(n, i + reach);
        for (size_t j = lo; j < hi; ++j) sum += k[i > j ? i - j : j - i] * A[j] * scale;
        S[i] = double(sum);
    }
}

const _datapoints* PropExtractRecord(const _ldospd* block, int set, int row, int col)
{
    // The sign is tested before the cast, since a negative index would turn into a huge size_t. A
    // set outside the block gives null, and the builders skip null records; this matters when
    // selections made on the first page are applied to a block with fewer sets.
    if (set < 0 || size_t(set) >= block->data.size()) return nullptr;
    return block->data.Item(size_t(set))->Get_Set(row, col);
}

const dataset* PropExtractSet(const _ldospd* block, int set)
{
    return set >= 0 && size_t(set) < block->data.size() ? block->data.Item(size_t(set)) : nullptr;
}

// The selected entries of a list, or, when none is, what an empty selection stands for (which
// then stays selected).
std::vector<int> Selection(kxPropList& list, bool single)
{
    // Takes the list by reference and changes it: the default is stored as a selection, so the
    // next extraction finds it here and returns it like one the user made.
    if (!list.selected.empty()) return list.selected;
    if (single) {
        // The answer is {0} even for a list without entries, so a caller on a single-select page
        // gets an index that may lie outside the block and must still check the record. On the
        // other path an empty list gives an empty result.
        list.Select(0);
        return {0};
    }
    for (size_t i = 0; i < list.entries.size(); ++i) list.Select(int(i));
    return list.selected;
}

// Whether the chosen segments of a band block stand at their lengths along the path: each that
// has more than one point has an x value per energy, rising from its first to its last. Otherwise
// they stand at their point numbers.
bool BandsAlongPath(const _ldospd* block, const std::vector<int>& C)
{
    // Judged on the first band and first spin of each segment, and by the two end values alone.
    // One failing segment puts the whole path on point numbers, so the two scales are never mixed.
    // When no segment has two points the answer is false as well.
    bool any = false;
    for (int c : C) {
        const _datapoints* r = PropExtractRecord(block, c, 0, 0);
        if (!r || r->y.size() < 2) continue;
        if (r->x.size() != r->y.size() || !(r->x.back() > r->x.front())) return false;
        any = true;
    }
    return any;
}

// The length of the path through the chosen segments of a band block.
long double BandsPathLength(const _ldospd* block, const std::vector<int>& C)
{
    // Each segment counts by its own span, so a gap between the end of one and the start of the
    // next adds nothing: segments running 0 to 0.5 and 0.9 to 1.2 give 0.8. BuildBands places its
    // points by the same rule, and the two must agree for the axis to end where the bands do.
    long double length = 0;
    for (int c : C)
        if (const _datapoints* r = PropExtractRecord(block, c, 0, 0); r && !r->x.empty())
            length += (long double)(r->x.back() - r->x.front());
    return length;
}

// The factor f takes part only in choosing the format; the number printed is the bound itself.
// With f = 1 a bound of 0.00002 comes out as 0.000020, where four decimals would have shown
// 0.0000.
wxString BoundText(long double bound, long double f)
{
    return wxString::Format(std::fabs(double(bound * f)) < 0.0001 ? "%f" : "%.4f", double(bound));
}

}  // namespace

// The working state of one slot during one extraction. Extract_PropData fills in the selections,
// factors and buffers, one builder turns them into points, and the closing steps read the curve
// again. It lives for one call; what has not been handed over by then is freed with it.
struct kxPropertyModel::Extraction {
    kxPropPage* page = nullptr;
    _ldospd* block = nullptr;
    kxPlotModel* plot = nullptr;
    int slot = 0;
    bool add = false;
    // f turns the file's energies into the page's unit; g is the second factor from
    // Get_EngConversion, which BuildSpectrum and BuildXY apply to x.
    long double f = 1, g = 1;
    // Sign of the curve: -1 when the slot is flipped, else 1.
    long double s = 1;
    // Divisor for values per atom. It is never 0, because BuildDos divides by it.
    long double d = 1;
    size_t N = 0;
    // a multiplies the distance inside the Gaussian, so a larger a means a narrower smoothing; z
    // is the factor put before the sum.
    double a = 1, z = 1;
    std::vector<double> A, S, I;
    // The selected indices: C picks the data sets of the block, L the first index into a set and P
    // the second.
    std::vector<int> C, L, P;
    // The slot's curve; `owned` holds it until a plot takes it.
    std::unique_ptr<plotdata> owned;
    // Stays usable after `owned` has been moved into curves_, because the object itself does not
    // move. The closing steps of Extract_PropData rely on this.
    plotdata* curve = nullptr;
};

void kxPropertyModel::Keep(kxPlotModel* plot, std::unique_ptr<plotdata> curve)
{
    // The plot is handed a plain pointer, while ownership goes to curves_ under that plot. If the
    // plot refuses the curve, the unique_ptr frees it when this method returns.
    if (plot->AddPlotData(curve.get(), true, true)) curves_[plot].push_back(std::move(curve));
}

void kxPropertyModel::ClearPlot(kxPlotModel* plot)
{
    if (!plot) return;
    // The plot lets go of its curves before erase destroys them; in the other order it would for a
    // moment hold pointers to freed objects.
    plot->ClearAllPlotData();
    curves_.erase(plot);
}

size_t kxPropertyModel::CurvesKept(const kxPlotModel* plot) const
{
    // Looked up with find, so asking about a plot that has no curves does not create an entry for
    // it.
    auto it = curves_.find(plot);
    return it == curves_.end() ? 0 : it->second.size();
}

wxString kxPropertyModel::ValueText(long double value, bool withIntegral, long double integral)
{
    wxString t = wxString::Format("Real (Integ.) Value at Treshold: %.0f.xxx", double(value));
    if (withIntegral) t += wxString::Format("(%.0f.xxx)", double(integral));
    return t;
}

// ---------------------------------------------------------------- the frame

bool kxPropertyModel::PerEnergyUnit(int kind)
{
    // Extract_PropData sends these kinds to BuildDos with fileEnergies false, which divides by the
    // number of classes as well as by the unit factor. FMT_BIND_DOS is not listed because it uses
    // the same builder with fileEnergies true, where the division per atom is left out.
    return In(kind, {FMT_LMTO_DOS, FMT_LMTO64_DOS, FMT_LMTO_ADOS, FMT_FPLO_DOS, FMT_VASP_DOSCAR, FMT_WIEN_DOS,
                     FMT_DFTB_DOS, FMT_CRYSTAL_DOS, FMT_EXCITING_PDOS, FMT_ABINIT_DOS, FMT_PWSCF_DOS});
}

bool kxPropertyModel::IntegralInEnergy(int kind)
{
    // The same four kinds that Extract_PropData gives to BuildCohp, which multiplies the integral
    // by the unit factor. A kind added to one of the two places belongs in the other too.
    return In(kind, {FMT_LMTO_COHP, FMT_LOBSTER_DOE, FMT_LOBSTER_COHPCAR, FMT_LOBSTER_COOPCAR});
}

// Works in two stages. Ranges, unit factors and the Fermi flag are set for the page even when the
// slot turns out not to exist; after the slot check come the selections, the builder for the data
// kind, and the closing steps that need the finished curve. Draw_Props sets smoothOn, relFermi and
// the per-curve flags beforehand, and this method only reads them.
void kxPropertyModel::Extract_PropData(int slot, kxPropPage* page, bool add)
{
    if (!page || !page->propData) return;
    kxPlotModel* plot = curPlot ? curPlot : page->plot;
    if (!plot) return;
    _ldospd* block = page->propData.get();
    PageState& ui = page->ui;
    kxPropPage* first = pages.empty() ? page : pages[0].get();
    const bool followSel = ui.firstSelectionCheck.checked;

    // Ranges: X only from enabled entries; Y from the first page when its range is used.
    const bool perAtom = ui.perAtomCheck.checked;
    // A control the page does not have counts as 0, which together with a second 0 means that no
    // range is given.
    auto num = [](const kxPropCtrl& c) { return c.exists ? matof(c.text) : 0.0; };
    const double xlo = ui.xMinText.enabled ? num(ui.xMinText) : 0, xhi = ui.xMaxText.enabled ? num(ui.xMaxText) : 0;
    // The integral of a curve that is not energy-resolved runs along the curve's own x (a count of
    // neighbours along the distance of its g): its x axis is the curve's, one scale for both.
    const bool integralAlongX =
        !In(page->dataSubKind, {PLOTCLASS_DOS, PLOTCLASS_COHP, PLOTCLASS_BAND, PLOTCLASS_FATBAND});
    if (integralAlongX && ui.x2MinText.exists && ui.xMinText.enabled) {
        ui.x2MinText.text = ui.xMinText.text;
        ui.x2MaxText.text = ui.xMaxText.text;
    }
    const double x2lo = integralAlongX ? xlo : ui.x2MinText.enabled ? num(ui.x2MinText) : 0;
    const double x2hi = integralAlongX ? xhi : ui.x2MaxText.enabled ? num(ui.x2MaxText) : 0;
    // Only the Y and Y2 entries can come from the first page; X and X2 are this page's own.
    const PageState& yFrom = ui.firstRangeCheck.checked ? first->ui : ui;
    const double ylo = num(yFrom.yMinText), yhi = num(yFrom.yMaxText);
    const double y2lo = num(yFrom.y2MinText), y2hi = num(yFrom.y2MaxText);
    // Two zeros stand for "no range", and the plot is then left as it is. One zero is fine: 0 to
    // 10 is a range. The test is written with negated equalities, so a NaN also counts as given.
    auto given = [](double lo, double hi) { return !(lo == 0) || !(hi == 0); };
    if (given(xlo, xhi)) plot->SetXRange(xlo, xhi);
    if (given(ylo, yhi)) plot->SetYRange(ylo, yhi);
    if (given(x2lo, x2hi)) plot->SetX2Range(x2lo, x2hi);
    if (given(y2lo, y2hi)) plot->SetY2Range(y2lo, y2hi);

    // Must come before the unit factors are copied into the extraction further down, since the
    // energies, the Fermi level and the threshold are all scaled with them.
    if (ui.unitChoice.exists) {
        page->unitFactor = page->Get_EngConversion(ui.unitChoice.selection, &page->unitFactorAux);
    } else {
        page->unitFactor = page->unitFactorAux = 1;
    }
    if (ui.showFermiCheck.exists) {
        // The tick may come from the first page, but fermiKnown is asked of this page: its own
        // block must have a Fermi level to draw. Draw_Props and Draw_Fermi read drawFlag once the
        // slots are done.
        const kxPropCtrl& box = followSel ? first->ui.showFermiCheck : ui.showFermiCheck;
        block->drawFlag = page->fermiKnown && box.exists && box.checked ? 1 : 0;
    } else {
        block->drawFlag = 0;
    }

    if (slot < 0 || slot >= page->curveCount || size_t(slot) >= ui.slots.size()) return;
    // The first page's lists, when the page follows it and has as many slots.
    const bool fromFirst = followSel && size_t(slot) < first->ui.slots.size();
    // A reference, not a copy: when the page follows the first one, default selections made below
    // are stored in the first page's lists. Their indices are then used on this page's block, and
    // those out of range are skipped as null records.
    kxPropSlot& lists = fromFirst ? first->ui.slots[size_t(slot)] : ui.slots[size_t(slot)];

    Extraction e;
    e.page = page;
    e.block = block;
    e.plot = plot;
    e.slot = slot;
    e.add = add;
    e.f = page->unitFactor;
    e.g = page->unitFactorAux;
    block->yMinShown = ylo;
    block->yMaxShown = yhi;
    yMinConv = double(block->yMin * e.f);
    yMaxConv = double(block->yMax * e.f);
    fermiConv = double(block->fermi * e.f);
    e.s = size_t(slot) < ui.curveFlip.size() && ui.curveFlip[size_t(slot)] ? -1 : 1;

    const int family = page->dataSubKind;
    const bool bandClass = family == PLOTCLASS_BAND || family == PLOTCLASS_FATBAND;
    // Labels and lines are cleared before the builder runs, because BuildBands sets its ticks and
    // vertical lines anew and those of an earlier path would otherwise remain beside them.
    if (bandClass) {
        plot->SetPlotStyle(5);
        plot->ClearFullXLines();
        plot->ClearFullYLines();
        plot->ClearXLabels();
        plot->ClearYLabels();
    } else if (const _datapoints* r = PropExtractRecord(block, 0, 0, 0)) {
        // Outside the band classes the first record of the block gives the point count for all of
        // them.
        e.N = r->x.size();
    }
    auto countOf = [&](int c) {
        const _datapoints* r = PropExtractRecord(block, c, 0, 0);
        return r ? r->y.size() : size_t(0);
    };
    // Segments of a band structure are joined end to end, so their counts add up: 20 and 30 points
    // make N = 50. For fat bands the count is that of the last chosen set alone.
    auto grow = [&](const std::vector<int>& classes) {
        if (family == PLOTCLASS_BAND) {
            for (int c : classes) e.N += countOf(c);
        } else if (family == PLOTCLASS_FATBAND && !classes.empty()) {
            e.N = countOf(classes.back());
        }
    };
    const int kind = page->dataKind;
    if (!lists.classList.selected.empty()) {
        e.C = lists.classList.selected;
        grow(e.C);
    } else if (kind == FMT_PHONON_JOB) {
        e.C = {0};
        e.N += countOf(0);
    } else if (kind == FMT_XRAY_DIFFRACTION) {
        e.C = {0};
        // Only sizes the buffers here; BuildXY takes the number of points from the record itself.
        e.N = 1000;
    } else if (kind == FMT_ENERGY_CURVE && !block->setNames.empty() && block->setNames[0] == "2Theta") {
        e.C = {0};
        e.N = countOf(0);
    } else {
        // LOBSTER lists the mean of its bonds as "Average" before them, and an orbital-wise file
        // follows each bond with its orbital parts ("Ga1[4s]->As2[4p_x]"), which add up to it:
        // nothing chosen stands for the bonds, not for the bonds, their parts and their mean once
        // more. A file of orbital parts alone sums its parts.
        if (In(kind, {FMT_LOBSTER_COHPCAR, FMT_LOBSTER_COOPCAR}) && !page->singleSelect) {
            // Entries and names are walked with one index, so the shorter of the two lists sets
            // the limit.
            const size_t n = std::min(lists.classList.entries.size(), block->setNames.size());
            auto part = [block](size_t i) { return block->setNames[i].Contains("["); };
            // Found in a pass of its own, because whether a part may be selected depends on the
            // names after it as well. With "Average", "Ga1->As2" and "Ga1[4s]->As2[4p_x]" the flag
            // is true and only the middle entry is selected; without that entry, the part is.
            bool bonds = false;
            for (size_t i = 0; i < n; ++i) bonds = bonds || (block->setNames[i] != "Average" && !part(i));
            for (size_t i = 0; i < n; ++i)
                if (block->setNames[i] != "Average" && (!bonds || !part(i))) lists.classList.Select(int(i));
        }
        // Returns what was just selected above. If the list held nothing but "Average", nothing is
        // selected yet, and the usual default of all entries applies.
        e.C = Selection(lists.classList, page->singleSelect);
        grow(e.C);
    }
    // The count of chosen classes stands for the number of atoms: with three chosen, BuildDos
    // divides by 3.
    e.d = perAtom ? (long double)e.C.size() : 1;
    if (e.d == 0) e.d = 1;

    if (bandClass && e.N > 0) {
        // Band structures run along the path's length; without one, along the point numbers.
        const bool along = family == PLOTCLASS_BAND && BandsAlongPath(block, e.C);
        // On point numbers the last of N points has the number N - 1, so 50 points run from 0 to
        // 49. This replaces the X range set from the entries above, and the entries are rewritten
        // to match.
        const long double end = along ? BandsPathLength(block, e.C) : (long double)(e.N - 1);
        ui.xMinText.text = "0";
        ui.xMaxText.text = along ? wxString::Format("%.4f", double(end)) : wxString::Format("%d", int(e.N - 1));
        block->xMin = 0;
        block->xMax = double(end);
        plot->SetXRange(0, end);
    }

    // Without an orbital list the count stored by an earlier extraction is kept. It takes part in
    // the test for an empty selection below, while L stays empty and BuildSpectrum and BuildXY
    // fall back to row 0.
    size_t orbitalCount = size_t(slot) < ui.curveOrbitalCount.size() ? size_t(ui.curveOrbitalCount[size_t(slot)]) : 0;
    if (lists.orbitalList.exists) {
        e.L = Selection(lists.orbitalList, page->singleSelect);
        orbitalCount = e.L.size();
    }
    // On a single-select page whose spin list is empty, P is left empty instead of becoming {0}
    // through Selection. BuildBands then puts in channel 0 itself. A page without the list gets
    // channel 0 at once.
    if (lists.spinList.exists) {
        if (!lists.spinList.selected.empty() || !page->singleSelect || !lists.spinList.entries.empty())
            e.P = Selection(lists.spinList, page->singleSelect);
    } else {
        e.P = {0};
    }
    // One test stands for all six arrays, so they must be kept at the same length, one element per
    // slot.
    if (size_t(slot) < ui.curveSpinCount.size()) {
        ui.curveSpinCount[size_t(slot)] = int(e.P.size());
        ui.curveClassCount[size_t(slot)] = int(e.C.size());
        ui.curveOrbitalCount[size_t(slot)] = int(orbitalCount);
        ui.curveClassSel[size_t(slot)] = e.C;
        ui.curveSpinSel[size_t(slot)] = e.P;
        ui.curveOrbitalSel[size_t(slot)] = e.L;
    }
    // During Draw_Props the miss is only noted, so that several empty slots lead to one message; a
    // direct call tells the user at once.
    if (e.P.empty() && e.C.empty() && orbitalCount == 0) {
        if (quietSelect_) selectMissed_ = true;
        else kxGetUi().Message("Select X and Y Row!");
        return;
    }

    // Smoothing: the width in points ("0.1 eV" is 0.1), for spectra a width in wave numbers.
    e.a = 1;
    e.z = 1;
    if (page->smoothOn) {
        const wxString text = (followSel ? first->ui.smoothChoice : ui.smoothChoice).Selected();
        // The text up to the first blank is the number; "--" means 1. The test after it is written
        // as !(w > 0) so that zero, negative values and NaN all fall back to 1.
        double w = text == "--" ? 1 : matof(text.BeforeFirst(' '));
        if (!(w > 0)) w = 1;
        // Spectra are smoothed on a grid of five points per unit, so a width of 5 gives a = 1 / 25
        // = 0.04, and the weight falls to 1/e at 25 grid points, which is 5 units away.
        if (family == PLOTCLASS_SPECTRUM) w = 1 / (5 * w);
        e.a = w;
        e.z = std::sqrt(e.a / kxPi);
    }
    e.A.assign(e.N, 0);
    e.S.assign(e.N, 0);
    e.I.assign(e.N, 0);
    e.owned = std::make_unique<plotdata>();
    e.curve = e.owned.get();
    for (std::vector<double>* v : {&e.curve->xValues, &e.curve->yValues, &e.curve->bValues, &e.curve->iValues})
        v->reserve(e.N);
    e.curve->SetPlotStyle(outputMode);
    e.curve->Set_Filled(size_t(slot) < ui.curveFill.size() && ui.curveFill[size_t(slot)] != 0);

    // Kind 76 is drawn as the extended-Hückel bands, the phonon dispersion as a band structure.
    const int builderKind = kind == FMT_EXCITING_BAND ? FMT_BIND_BAND : kind;
    // The builder for the kind fills the curve and, except for the band builders, passes it to
    // FinishCurve. BuildBands and BuildFatBands make one curve per band and leave e.curve empty. A
    // kind named in no branch draws nothing, but the closing steps still run on the empty curve.
    if (PerEnergyUnit(builderKind))
        BuildDos(e, false);
    else if (builderKind == FMT_BIND_DOS)
        BuildDos(e, true);
    else if (In(builderKind, {FMT_LMTO_COHP, FMT_LOBSTER_DOE, FMT_LOBSTER_COHPCAR}))
        BuildCohp(e, -1);
    else if (builderKind == FMT_LOBSTER_COOPCAR)
        BuildCohp(e, 1);
    else if (builderKind == FMT_BIND_COOP)
        BuildBindCoop(e);
    else if (In(builderKind, {FMT_LMTO_BAND, FMT_LMTO_FATBAND, FMT_DFTB_BAND, FMT_VASP_EIGENVAL, FMT_BIND_BAND,
                              FMT_SIESTA_BAND, FMT_CRYSTAL_BAND, FMT_ABINIT_BAND, FMT_PWSCF_BAND, FMT_PHONON_JOB}))
        BuildBands(e);
    else if (builderKind == FMT_LOBSTER_FATBAND)
        BuildFatBands(e);
    else if (builderKind == FMT_RDF)
        BuildDistribution(e);
    else if (builderKind == FMT_SPECTRUM)
        BuildSpectrum(e);
    else if (In(builderKind, {FMT_SIMPLE_XYZ, FMT_ENERGY_CURVE, FMT_XRAY_DIFFRACTION, FMT_MSD}))
        BuildXY(e);

    // Closing steps: the threshold and its values, the decorations, the Y range entries.
    plotdata& curve = *e.curve;
    // The Fermi level is the default threshold. A typed value replaces it and is taken in the
    // page's unit; with relFermi it counts from the Fermi level, so "2" with a level of -5 gives T
    // = -3.
    long double T = (long double)block->fermi * e.f;
    if (ui.thresholdText.exists && !ui.thresholdText.text.empty()) {
        T = matof(ui.thresholdText.text);
        if (page->relFermi) T += (long double)block->fermi * e.f;
    }
    bool o = axisFlipped != 0;
    // These two classes are built with the value on x and the energy on y, the other way round
    // from the rest, so the threshold, which is an energy, needs the opposite orientation.
    if (family == PLOTCLASS_DOS || family == PLOTCLASS_COHP) {
        curve.Set_Orientation(true);
        o = !o;
    } else {
        curve.Set_Orientation(false);
    }
    curve.Set_Treshold(T, o);
    const bool integralShown = size_t(slot) < ui.curveIntegral.size() && ui.curveIntegral[size_t(slot)] != 0;
    // The text goes to this page's own slot, not to `lists`, which may belong to the first page.
    kxPropSlot& own = ui.slots[size_t(slot)];
    if (own.valueLabel.exists) own.valueLabel.text = ValueText(curve.Get_RelVal(), integralShown, curve.Get_IntVal());

    plot->SetTitle(ui.titleText.text);
    plot->ShowTitle(ui.showTitleCheck.checked);
    plot->SetXAxisLabel(ui.xLabelText.text);
    plot->ShowXLabel(ui.showXLabelCheck.checked);
    plot->ShowXTics(ui.showXTicsCheck.checked);
    // Band plots had their lines cleared before the builder ran; clearing them here would remove
    // the lines BuildBands has just placed at the special points.
    if (!bandClass) {
        plot->ClearFullXLines();
        plot->ClearFullYLines();
    }
    // Type 6 holds lines at a y value and type 7 lines at an x value, the one used for the Fermi
    // level, the other for the special points of a path. Types 8 and 9 do the same for the second
    // axes.
    if (ui.showYZeroCheck.checked) plot->SetPWLabel(6, "", 0, 0, -1, true);
    if (ui.showXZeroCheck.checked) plot->SetPWLabel(7, "", 0, 0, -1, true);
    plot->ShowFullXLines(ui.showYZeroCheck.checked);
    plot->ShowFullYLines(ui.showXZeroCheck.checked);
    plot->SetX2AxisLabel(ui.x2LabelText.text);
    plot->ShowX2Label(ui.showX2LabelCheck.checked);
    plot->SetY2AxisLabel(ui.y2LabelText.text);
    plot->ShowY2Label(ui.showY2LabelCheck.checked);
    plot->ShowY2Tics(ui.showY2TicsCheck.checked);
    plot->ShowX2Tics(ui.showX2TicsCheck.checked);
    plot->SetXDirection(ui.reverseXCheck.checked);
    plot->SetYDirection(ui.reverseYCheck.checked);
    if (ui.showY2ZeroCheck.checked) plot->SetPWLabel(8, "", 0, 0, -1, true);
    if (ui.showX2ZeroCheck.checked) plot->SetPWLabel(9, "", 0, 0, -1, true);
    plot->ShowFullX2Lines(ui.showY2ZeroCheck.checked);
    plot->ShowFullY2Lines(ui.showX2ZeroCheck.checked);
    plot->ShowGrid(ui.gridCheck.checked);
    plot->ShowGrid2(ui.grid2Check.checked);

    // No Y range given: the entries show the curves' range. The plot's bounds are already in the
    // page's unit; relative to the Fermi energy they lose it in that unit.
    if (std::fabs(ylo) < 0.0001 && std::fabs(yhi) < 0.0001) {
        const long double lo = plot->Get_MinY(), hi = plot->Get_MaxY();
        // With a Fermi level of -5 and a lowest point at -12, the entry shows -7 when energies are
        // given relative to it.
        const long double shift =
            ui.relFermiCheck.exists && ui.relFermiCheck.checked ? (long double)block->fermi * e.f : 0;
        // A NaN minimum is written as 0.0 instead. Once filled with values other than zero, these
        // entries read as a given range at the next extraction that takes its Y range from this
        // page.
        if (ui.yMinText.enabled) ui.yMinText.text = std::isnan(double(lo)) ? wxString("0.0") : BoundText(lo - shift, e.f);
        if (ui.yMaxText.enabled) ui.yMaxText.text = BoundText(hi - shift, e.f);
    }
}

// The common end of the builders that make one curve. The decision to add is a parameter of its
// own because BuildDos narrows it further than e.add. Extract_PropData sets the tics of the second
// axes from the check boxes afterwards, so that setting is the one that holds.
void kxPropertyModel::FinishCurve(Extraction& e, bool add)
{
    kxPropPage* page = e.page;
    const size_t slot = size_t(e.slot);
    if (slot < page->ui.curveIntegral.size() && page->ui.curveIntegral[slot]) {
        e.curve->Set_ShowIntegral(true);
    } else {
        e.curve->Set_ShowIntegral(false);
        e.plot->ShowX2Tics(false);
        e.plot->ShowY2Tics(false);
    }
    if (slot < page->ui.curveColour.size() && page->ui.curveColour[slot] > 0 && slot < 8) {
        e.curve->SetDataColor(kSlotColours[slot]);
        e.curve->UseDataColor(true);
    }
    e.plot->ShowX2Axes(true);
    e.plot->ShowY2Axes(true);
    // Ownership moves only when the plot has taken the curve. Otherwise `owned` keeps it until the
    // extraction ends, which is late enough for the threshold to be read from it.
    if (add && e.plot->AddPlotData(e.curve, true, true)) curves_[e.plot].push_back(std::move(e.owned));
}

// ---------------------------------------------------------------- densities of states, COHP, COOP

void kxPropertyModel::BuildDos(Extraction& e, bool fileEnergies)
{
    // In these records x holds the density and y the energy, which is why the densities are summed
    // from r->x and energies->y becomes the second coordinate of each point.
    const _ldospd* block = e.block;
    const long double per = fileEnergies ? 1 : e.d;
    for (int c : e.C) {
        const dataset* set = PropExtractSet(block, c);
        if (!set) continue;
        for (int l : e.L)
            for (int p : e.P) {
                const _datapoints* r = set->Get_Set(l, p);
                if (!r) continue;
                const size_t n = std::min(r->x.size(), e.N);
                // A density counts states per unit of energy, so it is divided by the factor that
                // multiplies the energies; the area under the curve then stays the same in every
                // unit. With f = 2 and 4 atoms a value of 8 adds 1, or 4 when fileEnergies is set.
                for (size_t i = 0; i < n; ++i) e.A[i] = double(e.A[i] + r->x[i] / e.f / per);
                if (set->hasIntegral)
                    for (size_t i = 0; i < std::min(r->integral.size(), e.N); ++i) e.I[i] = r->integral[i];
            }
    }
    if (e.page->smoothOn) SmoothInto(e.A, e.S, e.a, e.s * e.z);
    else
        for (size_t i = 0; i < e.N; ++i) e.S[i] = double(e.A[i] * e.s);

    const dataset* set0 = PropExtractSet(block, 0);
    const bool integrals = set0 && set0->hasIntegral;
    const _datapoints* energies = PropExtractRecord(block, 0, 0, 0);
    // The energies the file gives with its values; a block without them spreads its points over
    // its range.
    const bool own = fileEnergies || (energies && energies->y.size() >= e.N);
    // Without energies in the file, N points from -10 to 10 with N = 200 are 0.1 apart: the first
    // stands at -10 and the last at 9.9, one step below the upper end. With no points the step is
    // 0, which avoids a division by zero.
    const long double dE = e.N ? ((long double)block->yMax - block->yMin) / (long double)e.N : 0;
    for (size_t i = 0; i < e.N; ++i) {
        long double y = 0;
        if (own) y = energies && i < energies->y.size() ? energies->y[i] * e.f : 0;
        else y = ((long double)i * dE + block->yMin) * e.f;
        e.curve->SetXYValue(e.S[i], y, -1, kNoLabel);
        if (integrals) {
            const double v = fileEnergies ? (energies && i < energies->integral.size() ? energies->integral[i] : 0) : e.I[i];
            e.curve->SetIValue(v, int(i), true);
        }
    }
    e.curve->Integrate(false, !integrals);
    e.plot->SetFlipped(axisFlipped != 0);
    // In other output modes a curve from this group is still computed, so its threshold values can
    // be shown, but it is not given to the plot.
    FinishCurve(e, e.add && (fileEnergies || outputMode == 0));
}

// sign is -1 for COHP, where bonding states are negative, so that bonding is drawn to the positive
// side as is customary; COOP is already positive there and gets 1. Integrals take the same sign.
void kxPropertyModel::BuildCohp(Extraction& e, int sign)
{
    const _datapoints* last = nullptr;
    for (int p : e.P)
        for (int c : e.C) {
            const _datapoints* r = PropExtractRecord(e.block, c, 0, p);
            if (!r) continue;
            // The last record found supplies the energies for the whole sum, so the selected
            // records must share one energy grid.
            last = r;
            for (size_t i = 0; i < std::min(r->x.size(), e.N); ++i) e.A[i] += sign * r->x[i];
            for (size_t i = 0; i < std::min(r->integral.size(), e.N); ++i) e.I[i] += sign * r->integral[i];
        }
    if (e.page->smoothOn) SmoothInto(e.A, e.S, e.a, e.s * e.z);
    else
        for (size_t i = 0; i < e.N; ++i) e.S[i] = double(e.A[i] * e.s);
    // If no record was found the curve gets no points, though FinishCurve still runs on it.
    if (last)
        for (size_t i = 0; i < e.N; ++i) {
            e.curve->SetXYValue(e.S[i], i < last->y.size() ? last->y[i] * e.f : 0, -1, kNoLabel);
            // The integral of a COHP is itself an energy, so unlike that of a density it is
            // converted to the page's unit.
            e.curve->SetIValue(e.I[i] * e.f, int(i), false);
        }
    FinishCurve(e, e.add);
}

// Sums like BuildCohp but without a sign, and each set says for itself whether it has integrals.
// These are not multiplied by the unit factor.
void kxPropertyModel::BuildBindCoop(Extraction& e)
{
    const _datapoints* last = nullptr;
    for (int p : e.P)
        for (int c : e.C) {
            const dataset* set = PropExtractSet(e.block, c);
            const _datapoints* r = set ? set->Get_Set(0, p) : nullptr;
            if (!r) continue;
            last = r;
            for (size_t i = 0; i < std::min(r->x.size(), e.N); ++i) e.A[i] += r->x[i];
            if (set->hasIntegral)
                for (size_t i = 0; i < std::min(r->integral.size(), e.N); ++i) e.I[i] += r->integral[i];
        }
    if (e.page->smoothOn) SmoothInto(e.A, e.S, e.a, e.s * e.z);
    else
        for (size_t i = 0; i < e.N; ++i) e.S[i] = double(e.A[i] * e.s);
    const dataset* firstSet = e.C.empty() ? nullptr : PropExtractSet(e.block, e.C[0]);
    // The first chosen set decides for the whole curve whether integral values are written; the
    // second argument of Integrate further down is true just when they are not.
    const bool integrals = firstSet && firstSet->hasIntegral;
    if (last)
        for (size_t i = 0; i < e.N; ++i) {
            e.curve->SetXYValue(e.S[i], i < last->y.size() ? last->y[i] * e.f : 0, -1, kNoLabel);
            if (integrals) e.curve->SetIValue(e.I[i], int(i), false);
        }
    e.curve->Integrate(false, !integrals);
    FinishCurve(e, e.add);
}

// ---------------------------------------------------------------- bands

int kxPropertyModel::Find_MajorityAtom(const kxPropPage* page, int kpoint, int band, int spin, int atom, int orbital,
                                       double energy)
{
    // A share is divided by the number of atoms, so the limit drops as the cell grows: with 4
    // atoms orbital 0 needs more than 1.2 / 4 = 0.3 and orbital 2 more than 0.15.
    static const double kShare[10] = {1.2, 1.0, 0.6, 0.6, 0.6, 0.4, 0.4, 0.4, 0.4, 0.4};
    if (!page || kpoint < 0 || size_t(kpoint) >= page->procarKPoints.size()) return 0;
    const std::vector<_vband>& bands = page->procarKPoints[size_t(kpoint)].bands;
    if (band < 0 || size_t(band) >= bands.size()) return 0;
    const _vband& b = bands[size_t(band)];
    const size_t n = b.Ions();
    // Atoms are numbered from 1, which leaves 0 free as the answer "no". The test also makes sure
    // that n is at least 1 before the division below and that the orbital lies inside the table of
    // ten.
    if (atom < 1 || size_t(atom) > n || orbital < 0 || orbital > 9) return 0;
    // Compared at the precision the projection is kept in: a value written as the share itself
    // does not pass.
    return b.Proj(orbital, size_t(atom - 1)) > float(kShare[orbital] / double(n)) ? atom : 0;
}

// Places the tick labels first, then makes one curve for each band and spin and hands each to
// Keep. Both parts step along the path by the same rule; if one is changed alone, the labels no
// longer stand where the segments meet.
void kxPropertyModel::BuildBands(Extraction& e)
{
    const _ldospd* block = e.block;
    // Asked to draw a path of one k-point, the person is told why nothing appears.
    if (e.page->propKind == FMT_VASP_EIGENVAL && kxBandPathIsOnePoint(*block)) Warn(kxOnePointPathText);
    // Points where the document's first picked atom (or the atom it was made from) carries a
    // large share of the band are marked with its number.
    int mark = 0;
    const int orbital = e.page->ui.orbitalChoice.selection;
    if (e.page->ui.markAtomCheck.checked && doc_ && doc_->pickAtom[0]) {
        const kvo_atom* picked = doc_->pickAtom[0];
        mark = picked->GetParentNum() >= 0 ? picked->GetParentNum() : picked->GetNum();
    }
    // A page without spin entries (the phonon dispersion) has its one channel.
    const std::vector<int> spins = e.P.empty() ? std::vector<int>{0} : e.P;
    const bool along = BandsAlongPath(block, e.C);

    // The special points, once: each segment's end label where it ends; a segment that starts
    // with another point than the one the last ended with (a jump, K|U) puts both on one tick.
    std::vector<std::pair<long double, wxString>> ticks;
    {
        long double at = 0;
        for (size_t i = 0; i < e.C.size(); ++i) {
            const int c = e.C[i];
            const wxString name = c >= 0 && size_t(c) < block->setNames.size() ? block->setNames[size_t(c)] : "";
            std::vector<wxString> words;
            for (const wxString& w : wxSplit(name, ' ', '\0'))
                if (!w.empty()) words.push_back(w);
            const wxString w1 = words.empty() ? wxString() : kxBandTickText(words[0]);
            const wxString w2 = words.size() > 1 ? kxBandTickText(words[1]) : wxString();
            const _datapoints* r = PropExtractRecord(block, c, 0, spins.front());
            const size_t n = r ? r->y.size() : 0;
            const long double length = along && r && !r->x.empty() ? (long double)(r->x.back() - r->x.front()) : 0;
            if (i == 0) {
                ticks.emplace_back(at, w1);
            } else if (!ticks.empty() && !w1.empty() && w1 != "1" && w1 != ticks.back().second.AfterLast('|')) {
                // AfterLast gives the part behind the bar, or the whole text if there is none.
                // After a segment ending in K, one that starts with U turns the tick into "K|U";
                // one that starts with K leaves it alone.
                ticks.back().second += "|" + w1;
            }
            // By point numbers a segment starts one step after the last one's end.
            const long double start = along || i == 0 ? at : at + 1;
            // Segments of 20 and 30 points end at 19 and 49, and the second starts at 20, just
            // where the curves below put its first point. An empty segment gives start - 1, so it
            // takes up no place on the axis.
            at = along ? start + length : start + (n ? (long double)(n - 1) : -1);
            ticks.emplace_back(at, w2);
        }
    }
    for (const auto& t : ticks) {
        e.plot->SetPWLabel(1, t.second, t.first, 0, -1, true);
        e.plot->SetPWLabel(7, "", t.first, 0, -1, true);
    }
    if (!ticks.empty()) {
        e.plot->ShowXLabels(true);
        e.plot->ShowFullYLines(true);
    }

    for (int b = 0; b < block->nSub; ++b)
        for (int p : spins) {
            auto curve = std::make_unique<plotdata>();
            // Two positions run side by side: k counts the points passed so far and `at` the
            // length passed so far.
            size_t k = 0;
            long double at = 0;
            for (int c : e.C) {
                const _datapoints* r = PropExtractRecord(block, c, b, p);
                // The segment's place on the path is that of its first band.
                const _datapoints* r0 = PropExtractRecord(block, c, 0, spins.front());
                // Taken from the first band, so every band of a segment is shifted by the same
                // amount, also where a band has no record of its own.
                const double base = r0 && !r0->x.empty() ? r0->x.front() : 0;
                if (r)
                    for (size_t j = 0; j < r->y.size(); ++j) {
                        // After a first segment of length 0.5, a point at 1.0 in a segment that
                        // begins at 0.9 lands at 0.6.
                        const long double x =
                            along && j < r->x.size() ? at + (long double)(r->x[j] - base) : (long double)(k + j);
                        // The running point number serves as the k-point index here even when x is
                        // a length, so the projections must be in the order of the chosen
                        // segments.
                        if (mark != 0 &&
                            Find_MajorityAtom(e.page, int(k + j), b, p, mark, orbital, r->y[j]) == mark)
                            curve->SetXYBValue(x, r->y[j] * e.f, mark, -1, kNoLabel);
                        else
                            curve->SetXYValue(x, r->y[j] * e.f, -1, kNoLabel);
                    }
                k += r ? r->y.size() : 0;
                if (along && r0 && !r0->x.empty()) at += (long double)(r0->x.back() - base);
            }
            if (e.add) Keep(e.plot, std::move(curve));
        }
}

// Like BuildBands, one curve per band and spin, but with x as the running point number and a
// weight b attached to each point. A missing record is left out and does not advance the count.
void kxPropertyModel::BuildFatBands(Extraction& e)
{
    const _ldospd* block = e.block;
    const size_t slot = size_t(e.slot);
    const bool coloured = slot < e.page->ui.curveColour.size() && e.page->ui.curveColour[slot] > 0 && slot < 8;
    for (int b = 0; b < block->nSub; ++b)
        for (int p : e.P) {
            auto curve = std::make_unique<plotdata>();
            size_t k = 0;
            for (int c : e.C) {
                const _datapoints* r = PropExtractRecord(block, c, b, p);
                if (!r) continue;
                if (coloured) {
                    curve->SetDataColor(kSlotColours[slot]);
                    curve->UseDataColor(false);
                }
                // A point beyond the end of the weights gets 0, so the band itself is still drawn
                // in full.
                for (size_t j = 0; j < r->y.size(); ++j)
                    curve->SetXYBValue((long double)(k + j), r->y[j] * e.f, j < r->b.size() ? r->b[j] : 0, -1, kNoLabel);
                k += r->y.size();
            }
            if (e.add) Keep(e.plot, std::move(curve));
        }
}

// ---------------------------------------------------------------- distributions, spectra, x-y

void kxPropertyModel::BuildDistribution(Extraction& e)
{
    const bool smooth = e.page->smoothOn;
    // Derived from the general factor but much wider: a smoothing value of 0.1 gives e.z = 0.178,
    // so a = 0.693 * 0.178 / 3 = 0.041, and the kernel has 153 weights instead of the few dozen
    // that 0.1 itself would need.
    const double a = std::log(2.0) * e.z / 3;
    const double z = std::sqrt(a / kxPi);
    const long double scale = e.s * z;
    const std::vector<double> kernel = smooth ? Kernel(a) : std::vector<double>();
    for (int c : e.C) {
        const _datapoints* r = PropExtractRecord(e.block, c, 0, 0);
        if (!r) continue;
        const size_t n = std::min(r->x.size(), r->y.size());
        // The buffer was sized from the first set of the block, and a chosen set may be longer.
        if (e.S.size() < n) e.S.resize(n, 0);
        for (size_t i = 0; i < n; ++i) {
            if (smooth) {
                long double sum = 0;
                const size_t reach = kernel.size();
                const size_t lo = i + 1 > reach ? i + 1 - reach : 0;
                for (size_t j = lo; j < std::min(n, i + reach); ++j) sum += kernel[i > j ? i - j : j - i] * r->y[j] * scale;
                e.S[i] = double(e.S[i] + sum);
                e.curve->SetXYValue(r->x[i], e.S[i], -1, kNoLabel);
            } else {
                e.curve->SetXYValue(r->x[i], r->y[i], -1, kNoLabel);
            }
        }
        for (size_t i = 0; i < r->integral.size(); ++i) {
            e.curve->SetIValue(r->integral[i], -1, true);
            // The integral may have its own distances, which are used only when there is one for
            // every value.
            if (r->integralX.size() == r->integral.size()) e.curve->AddIXValue(r->integralX[i]);
        }
    }
    FinishCurve(e, e.add);
    PageState& ui = e.page->ui;
    const size_t slot = size_t(e.slot);
    // Comes after FinishCurve because the plot is asked for its second Y range, and the new curve
    // has to be in it by then. If either entry is empty, both are filled.
    if (slot < ui.curveIntegral.size() && ui.curveIntegral[slot] &&
        (ui.y2MinText.text.empty() || ui.y2MaxText.text.empty())) {
        ui.y2MinText.text = wxString::Format("%.5f", e.plot->Get_MinY2(true));
        ui.y2MaxText.text = wxString::Format("%.5f", e.plot->Get_MaxY2(true));
    }
}

void kxPropertyModel::BuildSpectrum(Extraction& e)
{
    PageState& ui = e.page->ui;
    // The range is widened by 100 on each side, so lines just outside the shown part still
    // contribute their flanks. A disabled entry counts as 0.
    const double xlo = (ui.xMinText.enabled ? matof(ui.xMinText.text) : 0) - 100;
    const double xhi = (ui.xMaxText.enabled ? matof(ui.xMaxText.text) : 0) + 100;
    const int row = e.L.empty() ? 0 : e.L[0];
    if (e.page->smoothOn) {
        // Five grid points per unit; a range too wide for memory is cut.
        const double span = (xhi - xlo) * 5;
        // A range of 400 to 4000 becomes 300 to 4100 and gives 19000 bins. If the limits are
        // reversed by more than the margins, M is 0 and the curve stays empty.
        const size_t M = span > 0 ? size_t(std::min(span, 2.0e7)) : 0;
        std::vector<double> H(M, 0), S(M, 0);
        for (int c : e.C) {
            const _datapoints* r = PropExtractRecord(e.block, c, row, 0);
            if (!r) continue;
            for (size_t j = 0; j < std::min(r->x.size(), r->y.size()); ++j) {
                const double at = (r->x[j] - xlo) * 5;
                // A line outside the grid has no bin.
                if (!(at >= 0) || at >= double(M)) continue;
                // The position is rounded down to its bin, and lines that share one add up: with
                // the grid starting at 300, a line at 1000 falls into bin 3500.
                H[size_t(at)] += r->y[j];
            }
        }
        const double a = e.a;
        std::vector<double> t;
        // t[q - 1] is the weight at distance q; the centre has weight 1 and is handled apart. The
        // list stops before q * a reaches 2.5, where the weight is about 0.002: a = 0.04 gives 62
        // neighbours on each side.
        for (int q = 1; q < 5 / (2 * a); ++q) t.push_back(std::exp(-(q * a) * (q * a)));
        double hmax = 0;
        for (size_t i = 0; i < M; ++i) {
            long double v = e.s * H[i];
            for (size_t q = 1; q <= t.size(); ++q) {
                if (q <= i) v += t[q - 1] * H[i - q] * e.s;
                if (i + q < M) v += t[q - 1] * H[i + q] * e.s;
            }
            S[i] = double(v);
            hmax = std::max(hmax, S[i]);
        }
        // The smoothed spectrum is scaled so that its highest point equals the unit factor. With
        // no positive value anywhere it is drawn as a line at 0, which also avoids dividing by
        // zero.
        for (size_t i = 0; i < M; ++i)
            e.curve->SetXYValue(xlo + double(i) / 5, hmax > 0 ? S[i] / hmax * e.f : 0, -1, kNoLabel);
    } else if (e.add) {
        for (int c : e.C) {
            const _datapoints* r = PropExtractRecord(e.block, c, row, 0);
            if (!r) continue;
            for (size_t j = 0; j < std::min(r->x.size(), r->y.size()); ++j)
                e.curve->SetXYValue(r->x[j] * e.g, r->y[j] * e.f, -1, kNoLabel);
        }
    }
    e.curve->Integrate(true, true);
    FinishCurve(e, e.add);
}

void kxPropertyModel::BuildXY(Extraction& e)
{
    if (e.add) {
        const int row = e.L.empty() ? 0 : e.L[0];
        for (int c : e.C) {
            const _datapoints* r = PropExtractRecord(e.block, c, row, 0);
            if (!r) continue;
            const size_t n = std::min(r->x.size(), r->y.size());
            for (size_t i = 0; i < n; ++i) {
                long double y = r->y[i];
                if (e.page->smoothOn) {
                    y = 0;
                    const size_t lo = i > 10 ? i - 10 : 0;
                    // n - 1 cannot wrap here, because inside this loop n is at least 1. The window
                    // covers up to ten neighbours on each side and is cut at both ends of the
                    // record.
                    const size_t hi = std::min(n - 1, i + 10);
                    for (size_t j = lo; j <= hi; ++j) {
                        const double t = e.a * (double(i) - double(j));
                        y += std::exp(-t * t) * r->y[j];
                    }
                }
                e.curve->SetXYValue(r->x[i] * e.g, y * e.f, -1, kNoLabel);
            }
        }
    }
    e.curve->Integrate(true, true);
    FinishCurve(e, e.add);
}

// ---------------------------------------------------------------- drawing a page

void kxPropertyModel::Draw_Props(kxPropPage* page, bool add, int pageIndex)
{
    if (!page || !page->propData) return;
    // The choice lasts beyond this call: curPlot stays set, and later extractions draw into it in
    // preference to their page's own plot.
    if (!curPlot) curPlot = page->plot;
    PageState& ui = page->ui;
    kxPropPage* first = pages.empty() ? page : pages[0].get();
    const bool follow = ui.firstSelectionCheck.checked;
    const PageState& src = follow ? first->ui : ui;

    page->smoothOn = src.smoothCheck.checked;
    extractedSets = 0;
    // When following, the first page decides; otherwise the page's own box counts only while
    // enabled, and in all other cases energies are absolute.
    if (follow && ui.relFermiCheck.exists) page->relFermi = first->ui.relFermiCheck.checked ? 1 : 0;
    else if (ui.relFermiCheck.exists && ui.relFermiCheck.enabled) page->relFermi = ui.relFermiCheck.checked ? 1 : 0;
    else page->relFermi = 0;

    const size_t n = size_t(page->curveCount);
    bool anyIntegral = false;
    for (size_t i = 0; i < n && i < ui.slots.size(); ++i) {
        const kxPropSlot* s = i < src.slots.size() ? &src.slots[i] : nullptr;
        // A slot that the source page lacks, or a control that does not exist there, counts as
        // unticked.
        auto box = [&](const kxPropCtrl kxPropSlot::*m) { return s && (s->*m).exists && (s->*m).checked ? 1 : 0; };
        ui.curveColour[i] = box(&kxPropSlot::colourCheck);
        ui.curveDashed[i] = box(&kxPropSlot::dashedCheck);
        ui.curveFill[i] = box(&kxPropSlot::fillCheck);
        ui.curveIntegral[i] = box(&kxPropSlot::integralCheck);
        anyIntegral = anyIntegral || ui.curveIntegral[i] == 1;
    }
    page->anyIntegral = anyIntegral ? 1 : 0;
    if (anyIntegral && (ui.x2MinText.text.empty() || ui.x2MaxText.text.empty())) {
        // Read from the plot as it stands before this page's curves are added, and early enough
        // for Extract_PropData to use the entries as its X2 range.
        ui.x2MinText.text = wxString::Format("%.5f", curPlot->Get_MinX2(true));
        ui.x2MaxText.text = wxString::Format("%.5f", curPlot->Get_MaxX2(true));
    }
    if (page->dataSubKind == PLOTCLASS_DOS || page->dataSubKind == PLOTCLASS_COHP) {
        // If neither the first page's flip box nor the page's own is enabled, curveFlip keeps the
        // value it had.
        for (size_t i = 0; i < n && i < ui.slots.size(); ++i) {
            if (follow && i < first->ui.slots.size() && first->ui.slots[i].flipCheck.enabled)
                ui.curveFlip[i] = first->ui.slots[i].flipCheck.checked ? 1 : 0;
            else if (ui.slots[i].flipCheck.enabled)
                ui.curveFlip[i] = ui.slots[i].flipCheck.checked ? 1 : 0;
        }
    }
    // A page drawn into the first one's plot has to use the same ranges, or its extraction would
    // rescale the axes for both. This must happen before the slots are extracted, since they read
    // these texts.
    if (ui.drawIntoFirstCheck.checked) {
        ui.xMinText.text = first->ui.xMinText.text;
        ui.xMaxText.text = first->ui.xMaxText.text;
        ui.yMinText.text = first->ui.yMinText.text;
        ui.yMaxText.text = first->ui.yMaxText.text;
    }
    if (follow) {
        // A slot the first page does not have is not shown there.
        for (size_t i = 0; i < n; ++i) ui.curveShown[i] = i < first->ui.curveShown.size() ? first->ui.curveShown[i] : 0;
    } else {
        size_t shown = 0;
        for (size_t i = 0; i < n; ++i) shown += ui.curveShown[i] != 0;
        const _datapoints* r = PropExtractRecord(page->propData.get(), 0, 0, 0);
        // A provisional range: for every band slot that has points Extract_PropData writes the
        // exact one over it.
        const size_t N = shown * (r ? r->x.size() : 0);
        // A path with lengths gets its range from the extraction alone.
        std::vector<int> all(page->propData->data.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
        const bool along = page->dataSubKind == PLOTCLASS_BAND && BandsAlongPath(page->propData.get(), all);
        if (N > 0 && !along && (page->dataSubKind == PLOTCLASS_BAND || page->dataSubKind == PLOTCLASS_FATBAND)) {
            ui.xMinText.text = "0";
            ui.xMaxText.text = wxString::Format("%d", int(N));
        }
    }

    // Every shown slot; a slot with nothing to select is told about once.
    quietSelect_ = true;
    selectMissed_ = false;
    // extractedSets counts the slots passed to the extraction, not the curves that came of it, so
    // a slot with an empty selection counts too.
    for (size_t i = 0; i < n; ++i) {
        if (!ui.curveShown[i]) continue;
        Extract_PropData(int(i), page, add);
        ++extractedSets;
    }
    quietSelect_ = false;
    if (selectMissed_) kxGetUi().Message("Select X and Y Row!");
    // The energy axis is named in the unit just chosen, without waiting for a redraw of all pages.
    if (!ui.drawIntoFirstCheck.checked) curPlot->SetYAxisLabel(ui.yLabelText.text);

    if (extractedSets > 0) {
        _ldospd* block = page->propData.get();
        if (block->drawFlag == 1) {
            Draw_Fermi(block, page, pageIndex);
            curPlot->ShowFullXLines(true);
            curPlot->ShowXLinesLabel(true);
            curPlot->ShowXLinesLabelAtX2(true);
        } else {
            // Without a Fermi line the energies can still be relative to the level, so the offset
            // is set here as well, and a line left by an earlier drawing is taken away.
            curPlot->Set_Offset(0, page->relFermi ? -(long double)block->fermi * page->unitFactor : 0);
            curPlot->RemovePWLabel(6, "E_F", 0, 0, 0);
        }
    }
}

void kxPropertyModel::Draw_Fermi(_ldospd* data, kxPropPage* page, int pageIndex)
{
    if (!data || !page || !curPlot || data->drawFlag != 1) return;
    const int kind = page->dataKind;
    // The kinds with an energy axis on which a Fermi level makes sense. For others, such as
    // spectra or the phonon dispersion, the method returns without touching the plot.
    const bool dosGroup =
        In(kind, {FMT_LMTO_DOS, FMT_LMTO64_DOS, FMT_LMTO_ADOS, FMT_LMTO_COHP, FMT_FPLO_DOS, FMT_VASP_DOSCAR,
                  FMT_LOBSTER_DOE, FMT_WIEN_DOS, FMT_DFTB_DOS, FMT_CRYSTAL_DOS, FMT_BIND_DOS, FMT_BIND_COOP,
                  FMT_EXCITING_PDOS, FMT_ABINIT_DOS, FMT_LOBSTER_COHPCAR, FMT_LOBSTER_COOPCAR, FMT_PWSCF_DOS});
    const bool bandGroup =
        In(kind, {FMT_LMTO_BAND, FMT_LMTO_FATBAND, FMT_LOBSTER_FATBAND, FMT_DFTB_BAND, FMT_VASP_EIGENVAL,
                  FMT_BIND_BAND, FMT_EXCITING_BAND, FMT_SIESTA_BAND, FMT_CRYSTAL_BAND, FMT_ABINIT_BAND,
                  FMT_PWSCF_BAND});
    if (!dosGroup && !bandGroup) return;
    const long double E = (long double)data->fermi * page->unitFactor;
    // The old line is removed before a new one is set, so that a change of unit or reference does
    // not leave two of them.
    curPlot->RemovePWLabel(6, "E_F", 0, 0, 0);
    if (page->relFermi) {
        bool shown = true;
        // When the next page is to be drawn beside the first, the label on this page is not shown.
        // The test against 0 allows a pageIndex of -1, which looks at page 0.
        if (dosGroup && nextPlot && pageIndex + 1 >= 0 && size_t(pageIndex + 1) < pages.size())
            shown = !pages[size_t(pageIndex + 1)]->ui.drawBesideFirstCheck.checked;
        curPlot->SetPWLabel(6, "E_F", 0, 0, -1, shown);
        // The line stands at 0 and the data are moved to it: with E = -5 a state at -7 appears at
        // -2. In the absolute case below, the line moves to E and the data stay.
        curPlot->Set_Offset(0, -E);
    } else {
        curPlot->SetPWLabel(6, "E_F", 0, E, -1, true);
        curPlot->Set_Offset(0, 0);
    }
}

// Changes the captions only. The entries keep their members and values, so on a flipped plot the
// field captioned "Ymin=" is still xMinText and is still read as the X range of the data.
void kxPropertyModel::FlipCaptions(PageState& ui, bool flipped)
{
    // One row of the table: a pointer to the caption's member in PageState, its normal text, and
    // its text when the axes are swapped. A new axis entry needs only a new row.
    struct Pair {
        kxPropCtrl PageState::*caption;
        const char *plain, *swapped;
    };
    static const Pair table[] = {
        {&PageState::xMinLabel, "Xmin=", "Ymin="},          {&PageState::xMaxLabel, "Xmax=", "Ymax="},
        {&PageState::yMinLabel, "Ymin=", "Xmin="},          {&PageState::yMaxLabel, "Ymax=", "Xmax="},
        {&PageState::x2MinLabel, "X2min=", "Y2min="},       {&PageState::x2MaxLabel, "X2max=", "Y2max="},
        {&PageState::y2MinLabel, "Y2min=", "X2min="},       {&PageState::y2MaxLabel, "Y2max=", "X2max="},
        {&PageState::xLabelLabel, "XLabel=", "YLabel="},    {&PageState::yLabelLabel, "YLabel=", "XLabel="},
        {&PageState::x2LabelLabel, "X2Label=", "Y2Label="}, {&PageState::y2LabelLabel, "Y2Label=", "X2Label="},
    };
    for (const Pair& p : table) (ui.*p.caption).text = flipped ? p.swapped : p.plain;
}
