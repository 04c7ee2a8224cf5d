// A property page's controls: how a page with data is built, set up for its kind and enabled,
// and what its list, text, spin and choice handlers do.
#include "plot/PropertyModel.h"

#include "base/kxConstants.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/AddHelp.h"
#include "model/BandPath.h"
#include "model/FreqUnits.h"
#include "model/mol.h"
#include "plot/kxPlotModel.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

bool OneOf(int v, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Kinds computed in the program: their pages are set up by the module that makes them.
bool AnalysisKind(int kind)
{
    return OneOf(kind, {FMT_ENERGY_CURVE, 31, FMT_PHONON_JOB, FMT_XRAY_DIFFRACTION, FMT_RDF, FMT_MSD,
                        FMT_SPECTRUM});
}

// The DOS kinds share the title, the axis labels and the enabled controls. FMT_LOBSTER_DOE is left
// out because Set_Propdial and Set_ActProps treat it in branches of their own.
bool DosKind(int kind)
{
    return OneOf(kind, {FMT_LMTO_DOS, FMT_LMTO64_DOS, FMT_LMTO_ADOS, FMT_FPLO_DOS, FMT_VASP_DOSCAR,
                        FMT_WIEN_DOS, FMT_DFTB_DOS, FMT_CRYSTAL_DOS, FMT_BIND_DOS, FMT_EXCITING_PDOS,
                        FMT_ABINIT_DOS, FMT_PWSCF_DOS});
}

// FMT_EXCITING_BAND is not listed: the callers pass the result of SetupKind, which has already
// turned it into FMT_BIND_BAND.
bool BandKind(int kind)
{
    return OneOf(kind, {FMT_LMTO_BAND, FMT_LMTO_FATBAND, FMT_DFTB_BAND, FMT_VASP_EIGENVAL, FMT_BIND_BAND,
                        FMT_SIESTA_BAND, FMT_CRYSTAL_BAND, FMT_ABINIT_BAND, FMT_PWSCF_BAND});
}

// exciting band pages are set up as the extended-Hückel band pages, whose layout they share.
int SetupKind(int kind)
{
    // Only the set-up and the enabling go through this mapping. Get_EngConversion reads dataKind
    // itself and still tells the two kinds apart.
    return kind == FMT_EXCITING_BAND ? FMT_BIND_BAND : kind;
}

// The orbital names of the "L:" lists by row.
wxString ShortOrbital(size_t row)
{
    static const char* const names[] = {"s", "p", "d", "f"};
    return row < 4 ? names[row] : "x";
}

wxString LongOrbital(size_t row)
{
    // The order is that of the rows in the data block, so an entry may not be moved without
    // changing which curve its name selects. Rows past the sixteenth are all called "x".
    static const char* const names[] = {"s",   "py",   "pz",  "px",         "dxy",  "dyz",  "dz2", "dxz",
                                        "dx2-y2", "fy(3x2-y2)", "fxyz", "fyz2", "fz3", "fxz2", "fz(x2-y2)",
                                        "fx(x2-3y2)"};
    return row < 16 ? names[row] : "x";
}

// A band segment's name "start end " with each end as its tick shows it, the blanks kept.
wxString BandSegmentName(const wxString& name)
{
    // Each blank closes the word before it, and the last word is added after the loop because no
    // blank follows it. Two blanks in a row convert an empty word between them, so the spacing
    // survives.
    wxString out;
    wxString word;
    for (wxUniChar c : name) {
        if (c == ' ') {
            out += kxBandTickText(word) + " ";
            word.clear();
        } else {
            word += c;
        }
    }
    return out + kxBandTickText(word);
}

// The name lists of a block can be shorter than its data. A missing name comes back empty, and
// Set_Propdial then either makes up a name or adds no class entry for that set.
wxString NameAt(const wxArrayString& names, size_t k)
{
    return k < names.size() ? names[k] : wxString();
}

// A range bound as the entries show it: in the page's unit, taken to single precision; "0.0"
// for a bound that is not a number.
wxString RangeText(double value, long double factor)
{
    // The test comes before the formatting so that an entry does not show "nan", which could not
    // be read back as a number. A value of -7 with factor 1 gives "-7.0000".
    if (std::isnan(value)) return "0.0";
    return wxString::Format("%.4f", double(float(value * factor)));
}

// Sets `exists`, which is false in a default record: a control that no call of this helper fills
// counts as not made. Calling it again for the same control also resets its check mark and
// visibility.
kxPropCtrl Ctrl(const wxString& text, int id = -1, bool enabled = true, int width = -1)
{
    kxPropCtrl c;
    c.exists = true;
    c.id = id;
    c.text = text;
    c.enabled = enabled;
    c.width = width;
    return c;
}

// The first entry is preselected. An empty list gives -1, as for the smoothing choice, whose
// entries arrive only in BuildCurveTab.
kxPropChoice Choice(int id, std::initializer_list<const char*> entries, bool enabled = true)
{
    kxPropChoice c;
    c.exists = true;
    c.id = id;
    for (const char* e : entries) c.entries.Add(e);
    c.selection = entries.size() ? 0 : -1;
    c.enabled = enabled;
    return c;
}

// Two names per curve tab, in slot order: tab 0 takes the first two, tab 3 the last two.
// BuildCurveTab shows "-" for the slots after these eight.
const char* const kSlotColourNames[] = {"Red", "Green", "Blue", "Yellow", "Dark-Red", "Olive-Green",
                                        "Violett", "Light-Grey"};

}  // namespace

// ---------------------------------------------------------------- unit factors

long double kxPropPage::Get_EngConversion(int index, long double* aux) const
{
    // The factor turns a value in the unit of the data into the unit chosen, so callers multiply
    // by it. The index is the row of the unit choice, and the cases below must keep the order of
    // the entries made in BuildSettingsTab. `aux` may be null.
    if (unitClass == 1) {
        if (aux) *aux = 1;
        // The unit of the data in eV: LMTO and exciting PDOS write Rydberg, ABINIT DOS Hartree.
        double dataInEv = 1;
        // LMTO and exciting PDOS values with index 0 are multiplied by kxRydberg to give eV, and
        // with index 1 by kxRydberg / kxRydberg = 1, as they are in Rydberg already. Kinds not
        // named here count as eV. FMT_EXCITING_BAND returns before the switch and has factor 1 for
        // every index.
        if (OneOf(dataKind, {FMT_LMTO_DOS, FMT_LMTO64_DOS, FMT_LMTO_ADOS, FMT_LMTO_COHP, FMT_LMTO_BAND,
                             FMT_EXCITING_PDOS}))
            dataInEv = kxRydberg;
        else if (dataKind == FMT_ABINIT_DOS)
            dataInEv = kxHartree;
        else if (dataKind == FMT_EXCITING_BAND)
            return 1;
        switch (index) {
        case 0: return (long double)dataInEv;
        case 1: return dataInEv == 1 ? (long double)(1.0 / kxRydberg) : (long double)(dataInEv / kxRydberg);
        case 2: return (long double)(dataInEv * kxKJPerMolPerEV);
        case 3: return (long double)(dataInEv * kxErgPerEV);
        // Reached by an index outside the four entries, such as the -1 of a choice without a
        // selection.
        default: return dataInEv == kxHartree ? 2 : 1;
        }
    }
    // For wavenumber data the main factor stays 1 whatever unit is chosen; the conversion to THz
    // or meV is handed over in `aux` alone. A caller that wants it must therefore pass the
    // pointer.
    if (unitClass == 2) {
        if (aux) {
            if (index == 0) *aux = 1;
            else if (index == 1) *aux = (long double)kxTHzPerWavenumber;
            else if (index == 2) *aux = (long double)kxMeVPerWavenumber;
        }
        return 1;
    }
    if (aux) *aux = 1;
    return 1;
}

// ---------------------------------------------------------------- building a page

preference* kxPropertyModel::PrefSet() const
{
    // Null when any link on the way to the preferences is absent, so callers must test the result.
    // Without a document the set with index 0 is used.
    if (!core_ || !core_->atomPrefs || !core_->atomPrefs->prefsData) return nullptr;
    return core_->atomPrefs->prefsData->Return_Prefs(doc_ ? unsigned(doc_->prefsIndex) : 0u);
}

// Builds a page from its data block in a fixed order: the number of slots, the plot, an empty
// control record, the Settings tab, the curve tabs, the defaults, then the set-up and enabling by
// kind. `before` is the number of pages ahead of this one; it places the plot and decides which
// links to the first page are offered.
void kxPropertyModel::BuildPage(kxPropPage* page, int before)
{
    if (!page) return;
    // While this is set, TextAction, SpinCtrlAction and ChoiceAction return at once, so filling
    // the entries does not trigger them. Each way out after this line has to clear it, or the page
    // would stay deaf to its controls.
    page->building = 1;
    const int kind = page->propKind;
    // The class selects both the entries of the unit choice and the branch of Get_EngConversion: 0
    // has no unit, 1 is energy, 2 is wavenumber and 3 is the diffraction angle.
    page->unitClass = kind == FMT_ENERGY_CURVE ? 0 : OneOf(kind, {31, FMT_SPECTRUM}) ? 2 : kind == FMT_XRAY_DIFFRACTION ? 3 : 1;
    page->singleSelect = OneOf(kind, {FMT_XRAY_DIFFRACTION, FMT_RDF, FMT_MSD});
    page->curveCount = 4;
    _ldospd* block = page->propData.get();
    // A page without data keeps the four curves set above and gets neither plot nor controls here.
    if (!block) {
        page->building = 0;
        return;
    }
    // A band structure of one k-point has no line to draw: the page would stay empty in silence.
    if (kind == FMT_VASP_EIGENVAL && kxBandPathIsOnePoint(*block))
        Warn(kxOnePointPathText);

    // One slot per curve of the block, at least four, an even number, at most twenty.
    long long count = 1;
    bool any = false;
    // The product of the three dimensions, with zero ones left out. Capping it at 1000 after each
    // factor keeps the next multiplication far inside the range of long long, however large the
    // counts in the file are.
    for (int n : {block->nSets, block->nSub, block->nSpin}) {
        if (n == 0) continue;
        any = true;
        count = std::min<long long>(count * (long long)std::abs(n), 1000);
    }
    if (!any) count = 4;
    count = std::max<long long>(count, 4);
    // The phonon page has the full number of slots whatever its block holds.
    if (kind == FMT_PHONON_JOB) count = 20;

    // The plot panels of successive pages stand side by side.
    const int w = int(matoi(xDimText));
    const int h = int(matoi(yDimText));
    // The window may supply the plot through `makePlot`. When there is no such function, or it
    // returns null, the page owns a model without a window, so `plot` is set from here on;
    // BuildSettingsTab and TakeDefaults use it without a test.
    if (makePlot) page->plot = makePlot(*page, before * w, 0, w, h, before);
    if (!page->plot) {
        page->ownPlot = std::make_unique<kxPlotModel>(core_, w, h);
        page->plot = page->ownPlot.get();
    }
    page->plot->ShowXTics(true);
    page->plot->ShowYTics(true);
    page->plot->ShowXAxes(true);
    page->plot->ShowYAxes(true);

    // A curve tab holds two slots, hence the even number. Three sets with four rows and one spin
    // give 12 slots; five sets with one row and one spin give 5, rounded up to 6; 24 are cut to
    // 20.
    if (count % 2) ++count;
    page->curveCount = int(std::min<long long>(count, 20));
    const size_t n = size_t(page->curveCount);
    PageState& ui = page->ui;
    // Starts from an empty record so that nothing of an earlier build remains. The slots and the
    // per-slot vectors below all get the same length n and are indexed by the same slot number.
    ui = PageState();
    ui.slots.assign(n, kxPropSlot());
    for (auto* a : {&ui.curveShown, &ui.curveFill, &ui.curveColour, &ui.curveDashed, &ui.curveFlip,
                    &ui.curveIntegral, &ui.curveClassCount, &ui.curveOrbitalCount, &ui.curveSpinCount})
        a->assign(n, 0);
    ui.curveClassSel.assign(n, {});
    ui.curveOrbitalSel.assign(n, {});
    ui.curveSpinSel.assign(n, {});

    // The Settings tab has to come first: BuildCurveTab switches off its "Fit X" button, fills its
    // smoothing choice and appends its own tabs after it.
    BuildSettingsTab(page, before);
    for (int i = 0; i < page->curveCount; i += 2) BuildCurveTab(page, i);
    // Each BuildCurveTab call selects the tab it adds. This goes back to the first curve tab, at
    // index 1 behind "Settings".
    if (ui.tabs.size() > 1) ui.tabSelection = 1;
    if (ui.unitChoice.exists) ui.unitChoice.selection = 0;
    page->unitFactor = page->Get_EngConversion(0, &page->unitFactorAux);

    // Needs the curve tabs to be finished, since BuildCurveTab chooses `plotPrefs` and the
    // smoothing entries that the defaults refer to.
    TakeDefaults(page);
    // The box is the source here: TakeDefaults may have checked it from the preferences. Pages
    // without the box keep the value they had.
    if (page->ui.relFermiCheck.exists) page->relFermi = page->ui.relFermiCheck.checked ? 1 : 0;
    page->unitFactor = page->Get_EngConversion(0, &page->unitFactorAux);

    // Pages of computed kinds get their titles, ranges and lists from the module that makes them,
    // so only the enabling below is applied to them.
    if (!AnalysisKind(kind)) Set_Propdial(0, page);
    Set_ActProps(page);
    // Computed kinds skipped Set_Propdial, so their Y range is filled here. The Fermi energy is
    // subtracted before the factor is applied because both are in the unit of the data: a lower
    // bound of -5 with a Fermi energy of 2 and factor 1 shows "-7.0000". Stored preferences take
    // precedence and are left alone.
    if (!page->plotPrefs) {
        if (ui.yMinText.enabled) ui.yMinText.text = RangeText(block->yMinShown - block->fermi, page->unitFactor);
        if (ui.yMaxText.enabled) ui.yMaxText.text = RangeText(block->yMaxShown - block->fermi, page->unitFactor);
    }
    page->building = 0;
}

// Makes the controls common to all kinds first and then adjusts them by kind at the end, so that
// the kind branches can rely on the boxes they change being there. The page must already have its
// plot and its unitClass.
void kxPropertyModel::BuildSettingsTab(kxPropPage* page, int before)
{
    PageState& ui = page->ui;
    ui.tabs.push_back({"Settings", true});
    ui.tabSelection = 0;

    // Column 1: the links to the first page, the atom marker and the file buttons.
    ui.firstRangeCheck = Ctrl("Use Range from first Prop", ID_PROP_FIRST_RANGE, before > 0);
    ui.firstSelectionCheck = Ctrl("Use Selection from first Prop.", ID_PROP_FIRST_SELECTION, false);
    ui.drawIntoFirstCheck = Ctrl("Draw into first Prop.", ID_PROP_DRAW_INTO_FIRST, false);
    ui.drawBesideFirstCheck = Ctrl("Draw beside first Prop.", ID_PROP_DRAW_BESIDE_FIRST, false);
    ui.markAtomCheck = Ctrl("Mark selected Atom", ID_PROP_MARK_ATOM, false);
    ui.orbitalChoice = Choice(-1, {"Total", "s", "py", "pz", "px", "dxy", "dyz", "dz2", "dxz", "dx2"}, false);
    if (before > 0) ui.mergeButton = Ctrl("Merge", ID_PROP_SAVE);
    ui.saveButton = Ctrl("Save Prop", ID_PROP_SAVE, false);
    ui.syncButton = Ctrl("Sync with Display", ID_PROP_SYNC);
    ui.saveSingleButton = Ctrl("Save SingleProp", ID_PROP_SAVE_SINGLE, false);
    // The page's arrangement as script lines, to be replayed on the next file.
    ui.settingsScriptButton = Ctrl("Save Script", ID_PROP_SETTINGS_SCRIPT);
    // The same tick settings that SpinCtrlAction goes back to.
    page->plot->SetTicsDensity(3);
    page->plot->ShowXMinMax(false);
    page->plot->ShowYMinMax(false);

    // Column 2: the X ranges, the threshold, the unit and the Fermi energy.
    ui.xMinLabel = Ctrl("Xmin=");
    ui.xMaxLabel = Ctrl("Xmax=");
    ui.x2MinLabel = Ctrl("X2min=");
    ui.x2MaxLabel = Ctrl("X2max=");
    ui.thresholdLabel = Ctrl("Treshold=");
    ui.xMinText = Ctrl("", -1, true, 60);
    ui.xMaxText = Ctrl("", -1, true, 60);
    ui.x2MinText = Ctrl("", -1, true, 60);
    ui.x2MaxText = Ctrl("", -1, true, 60);
    ui.thresholdText = Ctrl("0.0", -1, false, 60);
    // The position of an entry is the index given to Get_EngConversion, and its last word becomes
    // the unit in the axis label. A new unit therefore needs a factor at the same position and a
    // text ending in the unit's name.
    switch (page->unitClass) {
    case 0: ui.unitChoice = Choice(ID_PROP_UNIT, {"Nothing"}); break;
    case 1: ui.unitChoice = Choice(ID_PROP_UNIT, {"Energy in eV", "Energy in Ryd", "Energy in kJ/mol", "Energy in erg"}); break;
    case 2: ui.unitChoice = Choice(ID_PROP_UNIT, {"cm^-1", "THz", "meV"}); break;
    default: ui.unitChoice = Choice(ID_PROP_UNIT, {"Theta"}); break;
    }

    // Column 3: the Y ranges, grids, per-atom values and smoothing.
    ui.yMinLabel = Ctrl("Ymin=");
    ui.yMaxLabel = Ctrl("Ymax=");
    ui.y2MinLabel = Ctrl("Y2min=");
    ui.y2MaxLabel = Ctrl("Y2max=");
    ui.yMinText = Ctrl("", ID_PROP_YRANGE_TEXT, true, 60);
    ui.yMaxText = Ctrl("", ID_PROP_YRANGE_TEXT, true, 60);
    // Closed to typing at first. The simple and computed kinds open them below; for DOS and COHP
    // pages TextAction copies the Y range into them.
    ui.y2MinText = Ctrl("", -1, false, 60);
    ui.y2MaxText = Ctrl("", -1, false, 60);
    ui.gridCheck = Ctrl("Show Grid", ID_PROP_FIRST_RANGE);
    ui.grid2Check = Ctrl("Show Grid 2", ID_PROP_FIRST_RANGE);
    ui.perAtomCheck = Ctrl("Unit/Atom", ID_PROP_PER_ATOM);
    ui.smoothCheck = Ctrl("Smooth", ID_PROP_SMOOTH);
    // Stays empty until BuildCurveTab knows the plot family and with it the smoothing widths.
    ui.smoothChoice = Choice(ID_PROP_SMOOTH, {});

    // Column 4: titles and axis switches.
    ui.titleLabel = Ctrl("Title=");
    ui.xLabelLabel = Ctrl("XLabel=");
    ui.yLabelLabel = Ctrl("YLabel=");
    ui.x2LabelLabel = Ctrl("X2Label=");
    ui.y2LabelLabel = Ctrl("Y2Label=");
    for (kxPropCtrl* t : {&ui.titleText, &ui.xLabelText, &ui.yLabelText, &ui.x2LabelText, &ui.y2LabelText})
        *t = Ctrl("", -1, true, ctrlWidth);
    ui.showTitleCheck = Ctrl("Show", ID_PROP_SHOW_TITLE);
    ui.showXLabelCheck = Ctrl("Show", ID_PROP_SHOW_XLABEL);
    ui.showYLabelCheck = Ctrl("Show", ID_PROP_SHOW_YLABEL);
    ui.showX2LabelCheck = Ctrl("Show", ID_PROP_SHOW_X2LABEL);
    ui.showY2LabelCheck = Ctrl("Show", ID_PROP_SHOW_Y2LABEL);
    ui.showXTicsCheck = Ctrl("Show X tics", ID_PROP_XTICS);
    ui.mirrorXTicsCheck = Ctrl("Mirror X tics", ID_PROP_MIRROR_XTICS);
    ui.showXZeroCheck = Ctrl("Show X Zero", ID_PROP_XZERO);
    ui.showX2TicsCheck = Ctrl("Show X2 tics", ID_PROP_X2TICS);
    ui.showX2ZeroCheck = Ctrl("Show X2 Zero", ID_PROP_X2ZERO);
    ui.reverseXCheck = Ctrl("Reverse X", ID_PROP_REVERSE);
    ui.showYTicsCheck = Ctrl("Show Y tics", ID_PROP_YTICS);
    ui.mirrorYTicsCheck = Ctrl("Mirror Y tics", ID_PROP_MIRROR_YTICS);
    ui.showYZeroCheck = Ctrl("Show Y Zero", ID_PROP_YZERO);
    ui.showY2TicsCheck = Ctrl("Show Y2 tics", ID_PROP_Y2TICS);
    ui.showY2ZeroCheck = Ctrl("Show Y2 Zero", ID_PROP_Y2ZERO);
    ui.reverseYCheck = Ctrl("Reverse Y", ID_PROP_REVERSE);
    // The second axes' boxes stay out of sight; the reversal of either axis is offered.
    for (kxPropCtrl* c : {&ui.showX2TicsCheck, &ui.showX2ZeroCheck, &ui.showY2TicsCheck, &ui.showY2ZeroCheck})
        c->shown = false;

    // The button row.
    ui.fitAllButton = Ctrl("Fit All", ID_PROP_FIT_ALL);
    ui.fitX2Button = Ctrl("Fit X2", ID_PROP_FIT_X2);
    ui.fitY2Button = Ctrl("Fit Y2", ID_PROP_FIT_Y2);
    for (kxPropCtrl* c : {&ui.fitAllButton, &ui.fitX2Button, &ui.fitY2Button}) c->shown = false;
    ui.fitXButton = Ctrl("Fit X", ID_PROP_FIT_X);
    ui.fitYButton = Ctrl("Fit Y", ID_PROP_FIT_Y);
    ui.redrawButton = Ctrl("Redraw", ID_PROP_REDRAW);
    ui.resetRangeButton = Ctrl("Reset Range", ID_PROP_RESET_RANGE);

    // What the kind changes: the Fermi controls and the zero lines.
    const int kind = page->propKind;
    // The Fermi controls exist only on pages whose branch below calls these helpers. Code that
    // touches them later has to ask `exists` first, as TakeDefaults and ChoiceAction do.
    auto fermiBoxes = [&](bool enabled) {
        ui.relFermiCheck = Ctrl("Relative to E_F", ID_PROP_REL_FERMI, enabled);
        ui.showFermiCheck = Ctrl("Show E_F", ID_PROP_SHOW_FERMI, enabled);
    };
    auto fermiEntry = [&]() {
        ui.fermiLabel = Ctrl("Fermienergy:");
        ui.fermiText = Ctrl("", ID_PROP_FERMI_TEXT, true, 80);
    };
    // Unchecks and locks both zero lines, while the band variant below leaves them open to the
    // user and starts with the X line alone.
    auto zeroLinesOff = [&]() {
        for (kxPropCtrl* c : {&ui.showYZeroCheck, &ui.showXZeroCheck}) {
            c->checked = false;
            c->enabled = false;
        }
    };
    auto bandZeroLines = [&]() {
        ui.showYZeroCheck.checked = false;
        ui.showXZeroCheck.checked = true;
        ui.showYZeroCheck.enabled = ui.showXZeroCheck.enabled = true;
    };
    if (OneOf(kind, {FMT_SIMPLE_XYZ, FMT_ENERGY_CURVE, 31, FMT_PHONON_JOB, FMT_XRAY_DIFFRACTION, FMT_RDF,
                     FMT_MSD, FMT_SPECTRUM})) {
        // These kinds have no Fermi controls; their second Y range can be typed.
        ui.y2MinText.enabled = ui.y2MaxText.enabled = true;
    } else if (kind == FMT_CRYSTAL_BAND) {
        fermiBoxes(true);
        fermiEntry();
        zeroLinesOff();
    } else if (OneOf(kind, {FMT_DFTB_BAND, FMT_VASP_EIGENVAL, FMT_BIND_BAND, FMT_SIESTA_BAND, FMT_EXCITING_BAND,
                            FMT_ABINIT_BAND, FMT_PWSCF_BAND})) {
        // Bands whose file gave a Fermi energy (a vasprun.xml) are drawn against it as a DOS is;
        // the others wait for one typed into the entry.
        const bool fermiKnown = page->propData && page->propData->fermi != 0;
        // A Fermi energy of exactly 0 counts as not given. The two boxes are then made but locked,
        // and the entry stays empty.
        page->fermiKnown = fermiKnown;
        fermiBoxes(fermiKnown);
        fermiEntry();
        if (fermiKnown) ui.fermiText.text = wxString::Format("%.4f", page->propData->fermi);
        bandZeroLines();
    } else if (kind == FMT_LOBSTER_FATBAND) {
        fermiBoxes(true);
        fermiEntry();
        bandZeroLines();
        // This is the model's own box, the one Set_Propdial sets from `axisFlipped`, and not the
        // "Flip" box of a curve slot.
        flipCheck.enabled = false;
    } else if (OneOf(kind, {FMT_LMTO_DOS, FMT_LMTO64_DOS, FMT_LMTO_ADOS, FMT_LMTO_COHP, FMT_FPLO_DOS,
                            FMT_VASP_DOSCAR, FMT_LOBSTER_DOE, FMT_WIEN_DOS, FMT_DFTB_DOS, FMT_CRYSTAL_DOS,
                            FMT_BIND_DOS, FMT_BIND_COOP, FMT_EXCITING_PDOS, FMT_ABINIT_DOS, FMT_LOBSTER_COHPCAR,
                            FMT_LOBSTER_COOPCAR, FMT_PWSCF_DOS})) {
        fermiBoxes(true);
    } else if (OneOf(kind, {FMT_LMTO_BAND, FMT_LMTO_FATBAND})) {
        fermiBoxes(true);
        zeroLinesOff();
    }
}

// Fills the two slots `first` and `first` + 1 and adds their tab. It also sets the smoothing
// entries and the preference record of the whole page; these depend only on the plot family, so
// each call for a page arrives at the same result and the number of tabs does not matter.
void kxPropertyModel::BuildCurveTab(kxPropPage* page, int first)
{
    PageState& ui = page->ui;
    const size_t pair = size_t(first / 2);
    // For first = 2 the pair is 1, the names are "Blue" and "Yellow", and the tab is titled
    // "3-4/Blue-Yellow".
    const wxString left = pair < 4 ? kSlotColourNames[2 * pair] : "-";
    const wxString right = pair < 4 ? kSlotColourNames[2 * pair + 1] : "-";
    for (int k = first; k < first + 2 && k < page->curveCount; ++k) {
        kxPropSlot& s = ui.slots[size_t(k)];
        s.classLabel = Ctrl("Class:");
        s.spinLabel = Ctrl("Spin:");
        s.orbitalLabel = Ctrl("L:");
        // The lists are only made here; Set_Propdial fills them from the block.
        for (kxPropList* l : {&s.classList, &s.spinList, &s.orbitalList}) l->exists = true;
        s.classList.width = kxPropSlotPlaces.classList.w;
        s.classList.height = kxPropSlotPlaces.classList.h;
        s.spinList.width = kxPropSlotPlaces.spinList.w;
        s.spinList.height = kxPropSlotPlaces.spinList.h;
        s.orbitalList.width = kxPropSlotPlaces.orbitalList.w;
        s.orbitalList.height = kxPropSlotPlaces.orbitalList.h;
        s.fillCheck = Ctrl("Fill", ID_PROP_CURVE_OPTION);
        s.flipCheck = Ctrl("Flip", ID_PROP_CURVE_OPTION);
        s.integralCheck = Ctrl("Integral", ID_PROP_CURVE_OPTION);
        s.dashedCheck = Ctrl("Dashed", ID_PROP_CURVE_OPTION);
        s.valueLabel = Ctrl("Value (Integral) at Treshold:");
        // The slot number is part of the identifier: slot 3 sends ID_PROP_CURVE_FIRST + 3, so a
        // handler can get the slot back by subtraction. Identifiers from that base upward, one per
        // slot, must stay free for this.
        s.showButton = Ctrl("Show", ID_PROP_CURVE_FIRST + k);
        s.colourCheck = Ctrl(k == first ? left : right, ID_PROP_CURVE_OPTION);
    }
    ui.tabs.push_back({wxString::Format("%d-%d/", first + 1, first + 2) + left + "-" + right, true});
    ui.tabSelection = int(ui.tabs.size()) - 1;

    // What the plot family changes: smoothing widths, the per-curve boxes and the preferences.
    page->smoothItems.Clear();
    preference* prefs = PrefSet();
    const _proppref* record = nullptr;
    const int family = page->dataSubKind;
    // Band lines offer no fill, flip, integral or dashes, so those boxes are locked. The colour
    // box is locked for plain bands only and stays usable on fat bands.
    if (family == PLOTCLASS_BAND || family == PLOTCLASS_FATBAND) {
        page->smoothItems.Add("--");
        for (int k = first; k < first + 2 && k < page->curveCount; ++k) {
            kxPropSlot& s = ui.slots[size_t(k)];
            for (kxPropCtrl* c : {&s.flipCheck, &s.integralCheck, &s.fillCheck, &s.dashedCheck, &s.valueLabel})
                c->enabled = false;
            if (family == PLOTCLASS_BAND) s.colourCheck.enabled = false;
            s.valueLabel.text.clear();
        }
        ui.fitXButton.enabled = false;
        if (prefs) record = &prefs->bands_plot;
    } else if (family == PLOTCLASS_DOS || family == PLOTCLASS_COHP) {
        // Entry i - 1 stands for a width of i tenths of an eV, from "0.1 eV" to "0.8 eV". The
        // stored preference counts these entries from 1.
        for (int i = 1; i <= 8; ++i) page->smoothItems.Add(wxString::Format("0.%d eV", i));
        if (prefs) record = family == PLOTCLASS_DOS ? &prefs->dos_plot : &prefs->cohp_plot;
    } else if (family == PLOTCLASS_SPECTRUM) {
        for (const char* e : {"10 cm-1", "20 cm-1", "30 cm-1", "40 cm-1", "50 cm-1", "100 cm-1"})
            page->smoothItems.Add(e);
    } else if (OneOf(family, {FMT_SIMPLE_XYZ, PLOTCLASS_XY, 31, FMT_PHONON_JOB, FMT_XRAY_DIFFRACTION})) {
        page->smoothItems.Add("--");
    }
    // A record that is not in use is dropped, and a null `plotPrefs` makes the later steps take
    // the ranges from the data. The page only points at the record inside the preferences and does
    // not own it.
    page->plotPrefs = record && record->inUse ? record : nullptr;
    ui.smoothChoice.entries = page->smoothItems;
    ui.smoothChoice.selection = page->smoothItems.empty() ? -1 : 0;
}

// Sets the page's flags, and with a preference record also the ranges and smoothing. The flags
// reach the check boxes later, when Set_Propdial copies them over, so this has to run before it.
void kxPropertyModel::TakeDefaults(kxPropPage* page)
{
    PageState& ui = page->ui;
    if (const _proppref* p = page->plotPrefs) {
        // The stored choice counts from 1, with 0 for no smoothing. On a DOS page a choice of 3
        // selects index 2, "0.3 eV". A number beyond the list is ignored, and the box then stays
        // unchecked.
        if (p->choice > 0 && size_t(p->choice) <= ui.smoothChoice.entries.size()) {
            ui.smoothCheck.checked = true;
            ui.smoothChoice.selection = p->choice - 1;
        }
        ui.yMinText.text = wxString::Format("%.4f", p->yMin);
        ui.yMaxText.text = wxString::Format("%.4f", p->yMax);
        ui.xMinText.text = ui.x2MinText.text = wxString::Format("%.4f", p->xMin);
        ui.xMaxText.text = ui.x2MaxText.text = wxString::Format("%.4f", p->xMax);
        // The plot receives the stored range directly, in step with the entries just filled.
        page->plot->SetXRange(p->xMin, p->xMax);
        page->plot->SetYRange(p->yMin, p->yMax);
        page->showXZero = int16_t(p->showXZero);
        page->showYZero = int16_t(p->showYZero);
        page->showXTics = int16_t(p->showXTics);
        page->showYTics = int16_t(p->showYTics);
        page->showXLabel = int16_t(p->showXLabel);
        page->showYLabel = int16_t(p->showYLabel);
        page->showTitle = int16_t(p->showTitle);
        if (ui.relFermiCheck.exists) ui.relFermiCheck.checked = p->relFermi != 0;
        if (ui.showFermiCheck.exists) ui.showFermiCheck.checked = p->showFermi != 0;
    } else {
        page->showXZero = page->showYZero = page->showXTics = page->showYTics = 1;
        page->showXLabel = page->showYLabel = page->showTitle = 1;
    }
    // The second axes start without labels, with or without preferences.
    page->showX2Label = page->showY2Label = 0;
    // Comes last so that it overrides the preferences as well: a band page starts with the X zero
    // line on and the Y zero line off.
    if (page->dataSubKind == PLOTCLASS_BAND) {
        page->showXZero = 1;
        page->showYZero = 0;
    }
}

// ---------------------------------------------------------------- set-up by kind

void kxPropertyModel::Set_Propdial(int mode, kxPropPage* page)
{
    // Mode 0 sets up a new page completely. Any other mode, such as the 1 that ChoiceAction
    // passes, renews the texts, check boxes and ranges but stops before the curve lists, so that
    // the user's selections survive.
    if (!page || !page->propData) return;
    _ldospd* block = page->propData.get();
    PageState& ui = page->ui;
    const int kind = SetupKind(page->dataKind);

    flipCheck.checked = axisFlipped != 0;

    // A page shaped like the first page may take its selection and draw into it.
    if (pages.size() > 1 && pages[0]->dataKind == mode && pages[0]->propData) {
        const _ldospd* first = pages[0]->propData.get();
        bool same = first->nSets == block->nSets && first->nSub == block->nSub;
        if (!OneOf(mode, {FMT_ENERGY_CURVE, FMT_XRAY_DIFFRACTION, FMT_RDF, FMT_MSD, FMT_SPECTRUM}))
            same = same && first->nSpin == block->nSpin;
        if (same) ui.firstSelectionCheck.enabled = ui.drawIntoFirstCheck.enabled = true;
    }

    // Title and axis labels.
    const wxString unitWord = ui.unitChoice.Selected().AfterLast(' ');
    const wxString energy = "Energy (" + unitWord + ")";
    bool haveRange = true;
    // Replaces a title or label only while it still holds the text given last time, so a text the
    // user typed is kept. After a change of unit an untouched "Energy (eV)" becomes "Energy
    // (Ryd)", whereas a typed "E" stays. The given text is remembered in both cases, and mode 0
    // overwrites without asking.
    auto texts = [&](const wxString& title, const wxString& xLabel, const wxString& yLabel) {
        auto give = [mode](kxPropCtrl& box, wxString& given, const wxString& text) {
            if (mode == 0 || box.text == given) box.text = text;
            given = text;
        };
        give(ui.titleText, page->givenTitle, title);
        give(ui.xLabelText, page->givenXLabel, xLabel);
        give(ui.yLabelText, page->givenYLabel, yLabel);
    };
    if (DosKind(kind)) {
        texts(blocksRead == 0 ? "TOTAL DOS" : "DOS", "states", energy);
    } else if (kind == FMT_LOBSTER_DOE) {
        texts(blocksRead == 0 ? "TOTAL DOE" : "Density Of Energy", "-DOE", energy);
    } else if (kind == FMT_LMTO_COHP) {
        texts("COHP", "-COHP", energy);
    } else if (kind == FMT_LOBSTER_COHPCAR) {
        texts("pCOHP", "-pCOHP", energy);
    } else if (kind == FMT_LOBSTER_COOPCAR || kind == FMT_BIND_COOP) {
        texts("COOP", "COOP", energy);
    } else if (BandKind(kind)) {
        texts("BANDS", "", energy);
    } else if (kind == FMT_LOBSTER_FATBAND) {
        texts("FATBAND", "", energy);
    } else if (kind == FMT_SIMPLE_XYZ || kind == FMT_ENERGY_CURVE) {
        texts("SIMPLE", "X-Label", "Y-Label");
    } else if (kind == FMT_RDF) {
        texts("RDF", "Distance", "Rel.Int.");
    } else if (kind == FMT_MSD) {
        texts("MSD", "Time", "Rel.Movement");
    } else if (kind == FMT_SPECTRUM) {
        // In the order of the unit choice for wavenumber data, so the selection serves as index.
        // Without a valid selection the label is empty.
        static const char* const axes[] = {"Wavenumber (cm^-1)", "Frequency (THz)", "Energy (meV)"};
        const int sel = ui.unitChoice.selection;
        texts("Vibspectra", sel >= 0 && sel < 3 ? axes[sel] : "", "Rel.Int.");
    } else if (kind == FMT_PHONON_JOB) {
        texts("PHONON Spectra", "", "Frequency (cps)");
    } else if (kind == FMT_XRAY_DIFFRACTION) {
        wxString name;
        if (doc_ && doc_->CurMol() && doc_->CurMol()->name) name = *doc_->CurMol()->name;
        texts("X-Ray Diffraktion " + name, "2 Theta", "rel.Intensity");
    } else {
        // A kind without a branch keeps its texts, and its range starts from zeros instead of the
        // block's bounds.
        haveRange = false;
    }
    const double xLo = haveRange ? block->xMin : 0, xHi = haveRange ? block->xMax : 0;
    const double yLo = haveRange ? block->yMinShown : 0, yHi = haveRange ? block->yMaxShown : 0;

    ui.showXTicsCheck.checked = page->showXTics != 0;
    ui.showYTicsCheck.checked = page->showYTics != 0;
    ui.showXZeroCheck.checked = page->showXZero != 0;
    ui.showYZeroCheck.checked = page->showYZero != 0;

    plotSizeY = int(matoi(yDimText));
    plotSizeX = int(matoi(xDimText));

    // X bounds are written as the block holds them; Y bounds are energies or the like and go
    // through the Fermi shift and the unit factor. A disabled entry keeps its text. ChoiceAction
    // saves the entries before it calls this, as they are overwritten here.
    if (!page->plotPrefs) {
        if (ui.xMinText.enabled) ui.xMinText.text = wxString::Format("%.4f", xLo);
        if (ui.xMaxText.enabled) ui.xMaxText.text = wxString::Format("%.4f", xHi);
        if (ui.yMinText.enabled) ui.yMinText.text = RangeText(yLo - block->fermi, page->unitFactor);
        if (ui.yMaxText.enabled) ui.yMaxText.text = RangeText(yHi - block->fermi, page->unitFactor);
    }

    ui.showTitleCheck.checked = page->showTitle != 0;
    ui.showXLabelCheck.checked = page->showXLabel != 0;
    ui.showYLabelCheck.checked = page->showYLabel != 0;
    ui.showX2LabelCheck.checked = page->showX2Label != 0;
    ui.showY2LabelCheck.checked = page->showY2Label != 0;

    // Everything below empties and refills lists, which would lose the selection on a mere
    // relabelling.
    if (mode != 0) return;

    // The curve lists: classes are the data sets, spins the columns, L the rows.
    for (size_t k = 0; k < ui.slots.size(); ++k) {
        kxPropSlot& s = ui.slots[k];
        s.classList.Clear();
        s.orbitalList.Clear();
        // The boxes are set from the per-slot states. The bounds tests leave a box unchecked when
        // its vector is shorter than the slot list.
        if (s.integralCheck.exists) {
            s.integralCheck.checked = k < ui.curveIntegral.size() && ui.curveIntegral[k] != 0;
            s.fillCheck.checked = k < ui.curveFill.size() && ui.curveFill[k] != 0;
        }
    }
    auto eachSlot = [&](auto&& f) {
        for (kxPropSlot& s : ui.slots) f(s);
    };
    // The argument is the visibility wanted: false hides the spin and L lists with their captions,
    // true shows them.
    auto hideSpinAndL = [](kxPropSlot& s, bool shown) {
        s.spinList.shown = s.spinLabel.shown = s.orbitalList.shown = s.orbitalLabel.shown = shown;
    };
    // The two range tests depend on the order of the FMT_ constants. A new kind placed between
    // their ends would be treated as a file kind without being named here.
    const bool fileKind =
        (kind >= FMT_LMTO_DOS && kind <= FMT_FPLO_DOS) || (kind >= FMT_VASP_DOSCAR && kind <= FMT_DFTB_DOS) ||
        OneOf(kind, {FMT_VASP_EIGENVAL, FMT_BIND_BAND, FMT_SIESTA_BAND, FMT_CRYSTAL_DOS, FMT_CRYSTAL_BAND,
                     FMT_BIND_DOS, FMT_BIND_COOP, FMT_EXCITING_PDOS, FMT_ABINIT_DOS, FMT_ABINIT_BAND,
                     FMT_LOBSTER_COHPCAR, FMT_LOBSTER_COOPCAR, FMT_PWSCF_DOS, FMT_PWSCF_BAND});
    const bool rowNames = !block->names2.empty();
    // Each data set adds its name to the class list of every slot, because each slot can pick any
    // set. Some kinds put names into the L lists in the same pass; these may be replaced further
    // down.
    for (size_t k = 0; k < block->data.size(); ++k) {
        wxString name;
        if (fileKind) {
            name = NameAt(block->setNames, k);
            // A segment of a band path is listed by its ends as the ticks show them ("G M", not
            // "\Gamma M" as the KPOINTS writes it).
            if (page->dataSubKind == PLOTCLASS_BAND) name = BandSegmentName(name);
        } else if (kind == FMT_ENERGY_CURVE || kind == FMT_SIMPLE_XYZ) {
            name = NameAt(block->setNames, k);
            if (kind == FMT_SIMPLE_XYZ && name.empty()) name = wxString::Format("Row %d", int(k + 1));
            const wxString l = rowNames ? NameAt(block->names2, k) : name;
            eachSlot([&](kxPropSlot& s) { s.orbitalList.Append(l); });
        } else if (kind == FMT_RDF || kind == FMT_MSD) {
            name = NameAt(block->setNames, k);
            // Distribution and movement curves have neither spin nor L to choose, so both lists
            // are hidden, though the L list is still filled. The RDF names get a wider class list.
            eachSlot([&](kxPropSlot& s) {
                s.orbitalList.Append(name);
                hideSpinAndL(s, false);
                if (kind == FMT_RDF) s.classList.width = 240;
            });
        } else if (kind == FMT_SPECTRUM || kind == FMT_PHONON_JOB) {
            name = NameAt(block->setNames, k);
            eachSlot([&](kxPropSlot& s) { s.orbitalList.Append(name); });
        } else if (kind == FMT_XRAY_DIFFRACTION) {
            // Only the first set is listed; the name stays empty for the others, and the test
            // below skips them.
            if (k == 0) {
                name = NameAt(block->setNames, 0);
                eachSlot([&](kxPropSlot& s) { s.orbitalList.Append(name); });
            }
        }
        if (!name.empty()) eachSlot([&](kxPropSlot& s) { s.classList.Append(name); });
    }

    if ((OneOf(kind, {FMT_LMTO_DOS, FMT_LMTO64_DOS, FMT_LMTO_ADOS, FMT_LMTO_COHP, FMT_FPLO_DOS, FMT_VASP_DOSCAR,
                      FMT_LOBSTER_DOE, FMT_WIEN_DOS, FMT_DFTB_DOS, FMT_CRYSTAL_DOS, FMT_CRYSTAL_BAND,
                      FMT_BIND_DOS, FMT_BIND_COOP, FMT_EXCITING_PDOS, FMT_ABINIT_DOS, FMT_LOBSTER_COHPCAR,
                      FMT_LOBSTER_COOPCAR}) ||
         page->dataSubKind == PLOTCLASS_BAND) &&
        block->nSpin >= 1) {
        // Spins are listed by number from 1, so list row 0 is spin 1. The lists are hidden while
        // they are refilled and shown again afterwards.
        eachSlot([&](kxPropSlot& s) {
            s.spinList.Clear();
            hideSpinAndL(s, false);
            for (int c = 1; c <= block->nSpin; ++c) s.spinList.Append(wxString::Format("%d", c));
            hideSpinAndL(s, true);
        });
    }
    if (page->dataSubKind == PLOTCLASS_FATBAND) {
        eachSlot([&](kxPropSlot& s) {
            s.spinList.Clear();
            // At least one spin entry is made even when the block states none, and the lists are
            // then hidden from view.
            for (int c = 1; c <= std::max(block->nSpin, 1); ++c) s.spinList.Append(wxString::Format("%d", c));
            hideSpinAndL(s, false);
        });
    }
    if (kind == FMT_CRYSTAL_DOS && block->nSub == 1) eachSlot([&](kxPropSlot& s) { s.orbitalList.Append("1"); });

    // A negative count would turn into a huge unsigned number and make the loops below run almost
    // without end.
    const size_t rows = size_t(std::max(block->nSub, 0));
    if (OneOf(kind, {FMT_LMTO_DOS, FMT_LMTO64_DOS, FMT_LMTO_ADOS, FMT_FPLO_DOS, FMT_WIEN_DOS, FMT_DFTB_DOS,
                     FMT_CRYSTAL_DOS, FMT_BIND_DOS, FMT_EXCITING_PDOS, FMT_ABINIT_DOS})) {
        eachSlot([&](kxPropSlot& s) {
            for (size_t r = 0; r < rows; ++r) s.orbitalList.Append(ShortOrbital(r));
        });
    } else if (kind == FMT_VASP_EIGENVAL || kind == FMT_LOBSTER_FATBAND) {
        eachSlot([&](kxPropSlot& s) { s.orbitalList.Append("1"); });
    } else if (kind == FMT_VASP_DOSCAR || kind == FMT_LOBSTER_DOE) {
        // The names of the file come first. Without them the number of rows decides: 3 rows are
        // read as s, p, d and 4 rows as s, py, pz, px. With more than 4 the row number is
        // appended, so 9 rows begin with "s1", "py2", "pz3", and rows after the sixteenth remain
        // distinct as "x17", "x18".
        eachSlot([&](kxPropSlot& s) {
            if (rowNames) {
                for (const wxString& r : block->names2) s.orbitalList.Append(r);
            } else if (rows == 1) {
                s.orbitalList.Append("1");
            } else if (rows == 2) {
                s.orbitalList.Append("1");
                s.orbitalList.Append("2");
            } else if (rows == 3 || rows == 4) {
                for (size_t r = 0; r < rows; ++r) s.orbitalList.Append(rows == 3 ? ShortOrbital(r) : LongOrbital(r));
            } else {
                for (size_t r = 0; r < rows; ++r)
                    s.orbitalList.Append(LongOrbital(r) + wxString::Format("%d", int(r + 1)));
            }
        });
    } else if (rowNames) {
        eachSlot([&](kxPropSlot& s) {
            // Drops what the loop over the data sets put in, so that the row names are not listed
            // behind the set names.
            s.orbitalList.Clear();
            for (const wxString& r : block->names2) s.orbitalList.Append(r);
        });
    } else if (rows > 3) {
        eachSlot([&](kxPropSlot& s) {
            for (size_t r = 0; r < rows; ++r) s.orbitalList.Append(ShortOrbital(r));
        });
    }
}

// ---------------------------------------------------------------- enabling by kind

void kxPropertyModel::Set_ActProps(kxPropPage* page)
{
    // Decides by kind which entries accept input. BuildPage calls it after the set-up, and for
    // computed kinds as well. A kind that no branch names keeps the state its controls were built
    // with.
    if (!page) return;
    PageState& ui = page->ui;
    const int kind = SetupKind(page->dataKind);
    int xRange = -1, fitY = -1, lists = -1;  // -1 leaves the control as it is
    if (DosKind(kind)) {
        xRange = fitY = lists = 1;
    } else if (OneOf(kind, {FMT_LMTO_COHP, FMT_LOBSTER_DOE, FMT_BIND_COOP, FMT_LOBSTER_COHPCAR, FMT_LOBSTER_COOPCAR})) {
        xRange = fitY = 1;
        lists = 0;
    } else if (BandKind(kind)) {
        // The X axis of a band plot is the path through k-space, so its range is not open to
        // typing. "Fit Y" is left as built.
        xRange = lists = 0;
    } else if (kind == FMT_LOBSTER_FATBAND) {
        xRange = 0;
        lists = 1;
    } else if (OneOf(kind, {FMT_SIMPLE_XYZ, FMT_ENERGY_CURVE, FMT_PHONON_JOB, FMT_XRAY_DIFFRACTION, FMT_RDF,
                            FMT_MSD, FMT_SPECTRUM})) {
        // "Fit Y" is not touched here either and keeps the enabled state from BuildSettingsTab.
        xRange = 1;
        lists = 0;
    }
    if (xRange >= 0)
        for (kxPropCtrl* c : {&ui.xMinText, &ui.xMaxText, &ui.xMinLabel, &ui.xMaxLabel}) c->enabled = xRange != 0;
    if (fitY >= 0) ui.fitYButton.enabled = fitY != 0;
    if (lists >= 0)
        for (kxPropSlot& s : ui.slots) s.orbitalList.enabled = lists != 0;
}

// ---------------------------------------------------------------- handlers

void kxPropertyModel::ListAction(kxPropPage* page)
{
    if (!page) return;
    // Slot 0 is the fallback when no class list has the focus. The search stops at the first
    // match, and it reads the focus flag of the record, which must have been copied from the
    // widgets beforehand.
    page->activeCurve = 0;
    for (size_t k = 0; k < page->ui.slots.size(); ++k) {
        const kxPropList& l = page->ui.slots[k].classList;
        if (l.exists && l.focus) {
            page->activeCurve = int(k);
            break;
        }
    }
}

// On DOS and COHP pages the second Y axis follows the first: whatever is typed for Y is copied to
// Y2. No redraw is asked for, so typing alone does not change the plot.
kxPropRedraw kxPropertyModel::TextAction(kxPropPage* page)
{
    if (!page || page->building) return {};
    if (page->dataSubKind == PLOTCLASS_DOS || page->dataSubKind == PLOTCLASS_COHP) {
        page->ui.y2MinText.text = page->ui.yMinText.text;
        page->ui.y2MaxText.text = page->ui.yMaxText.text;
    }
    return {};
}

kxPropRedraw kxPropertyModel::SpinCtrlAction(kxPropPage* page)
{
    if (!page || page->building || !page->plot) return {};
    // No page offers a tick-density control: the plot goes back to density 3 without min/max marks.
    page->plot->SetTicsDensity(3);
    page->plot->ShowXMinMax(false);
    page->plot->ShowYMinMax(false);
    // The new density takes effect when the tick distances are computed again, so this follows the
    // settings above, for each of the four axes.
    for (int axis = 0; axis < 4; ++axis) page->plot->DoAutoCalcTicks(axis);
    kxPropRedraw r;
    r.all = true;
    return r;
}

// Handles the unit and the smoothing choice and tells the window what to redraw. For a unit it
// converts the numbers already in the entries, lets Set_Propdial renew the axis label, and then
// puts the converted numbers back.
kxPropRedraw kxPropertyModel::ChoiceAction(kxPropPage* page, int id)
{
    if (!page || page->building) return {};
    PageState& ui = page->ui;
    kxPropRedraw r;
    if (id == ID_PROP_UNIT) {
        // The entries show the range in the old unit (energies relative to E_F when "Relative to
        // E_F" is on, which a factor carries over alike); they are converted to the new unit, not
        // refilled from the data's extent.
        const long double old = page->unitFactor != 0 ? page->unitFactor : 1;
        // The previous factor was saved above because it is overwritten here; a stored 0 was taken
        // as 1 so that the ratio below has no division by zero.
        if (ui.unitChoice.exists) {
            page->unitFactor = page->Get_EngConversion(ui.unitChoice.selection, &page->unitFactorAux);
        } else {
            page->unitFactor = page->unitFactorAux = 1;
        }
        const long double ratio = page->unitFactor / old;
        // Energies scale with the unit; densities per energy unit inversely; COHP integrals are
        // energies; the other x values keep theirs.
        const int builder = page->dataKind;
        // With a ratio of 2, an energy of 3 becomes 6 while a density of 10 per energy unit
        // becomes 5, which leaves the area under the curve the same.
        const long double xFactor = PerEnergyUnit(builder) ? 1 / ratio : 1;
        const long double x2Factor = IntegralInEnergy(builder) ? ratio : 1;
        // The entries, the factors, the kept texts and page->unitRanges share this order; a change
        // in one of them has to be made in all four.
        kxPropCtrl* entries[8] = {&ui.xMinText, &ui.xMaxText, &ui.x2MinText, &ui.x2MaxText,
                                  &ui.yMinText, &ui.yMaxText, &ui.y2MinText, &ui.y2MaxText};
        const long double factors[8] = {xFactor, xFactor, x2Factor, x2Factor, ratio, ratio, ratio, ratio};
        long double values[8];
        bool converted[8];
        for (int i = 0; i < 8; ++i) {
            const kxPropCtrl& box = *entries[i];
            const kxPropPage::UnitRange& memo = page->unitRanges[i];
            // An entry that is empty, absent or has a factor of 1 is not converted and gets its
            // old text back below.
            converted[i] = box.exists && factors[i] != 1 && !box.text.empty();
            // If the text is still the one written by the last conversion, the remembered full
            // value is used instead of the four decimals shown. This matters most for erg: 1 eV is
            // about 1.6e-12 erg and shows as "0.0000", yet going back to eV restores the range. A
            // text the user has changed is read anew.
            const long double v = !memo.text.empty() && memo.text == box.text ? memo.value : (long double)matof(box.text);
            values[i] = v * factors[i];
        }
        // The set-up relabels the axis; the entries below are what the change shows.
        const wxString kept[8] = {ui.xMinText.text, ui.xMaxText.text, ui.x2MinText.text, ui.x2MaxText.text,
                                  ui.yMinText.text, ui.yMaxText.text, ui.y2MinText.text, ui.y2MaxText.text};
        // Mode 1 leaves the curve lists alone but writes the extent of the data into the range
        // entries, which is why their texts were saved first.
        Set_Propdial(1, page);
        for (int i = 0; i < 8; ++i) {
            kxPropCtrl& box = *entries[i];
            if (!converted[i]) {
                if (box.exists) box.text = kept[i];
                continue;
            }
            box.text = wxString::Format("%.4f", double(values[i]));
            // Text and value are stored together, so the next change of unit can tell whether the
            // user has edited the entry since.
            page->unitRanges[i] = {box.text, values[i]};
        }
        // Computed from the block's Fermi energy and not from the text, so repeated changes of
        // unit add no rounding error. An empty entry stays empty.
        if (ui.fermiText.exists && !ui.fermiText.text.empty() && page->propData)
            ui.fermiText.text = wxString::Format("%.4f", double(page->propData->fermi * page->unitFactor));
    } else if (id == ID_PROP_SMOOTH) {
        // Smoothing concerns the curves of all pages in the window, whereas a change of unit
        // redraws only this page and those that follow it.
        r.all = true;
        r.clear = true;
        return r;
    }
    r.page = true;
    r.clear = true;
    return r;
}
