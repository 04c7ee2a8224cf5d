// The Options window's controls and a preference set: filling the controls from a set
// (Set_Prefs), taking them back (Apply, and the part Save shares with it), the colour buttons and
// the Browse buttons. The window itself (AtomPrefsFrame) only copies its widgets to and from
// PrefsControls.
#include "preferences/AtomPrefs.h"

#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "model/mol.h"
#include "preferences/OptionsTake.h"
#include "preferences/PrefsHost.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <limits>

// Position matters: ZoomEntryFor pairs each text with the bound at the same index in its own
// table, so a new entry needs a new bound there. TakeControls turns the chosen text itself back
// into a zoom factor, with matof and a division by 100.
const char* const zoomEntries[ZOOM_ENTRY_COUNT] = {"5 %",   "10 %",  "20 %",  "30 %",  "40 %",  "50 %",
                                                   "75 %",  "100 %", "150 %", "200 %", "250 %", "300 %",
                                                   "350 %", "400 %", "450 %", "500 %"};

// Set_Prefs and TakeControls treat a geometry outside this list specially: it is not shown, and a
// save keeps it unless the user picked another.
const char* const geomEntries[GEOM_ENTRY_COUNT] = {"480x320", "600x480", "800x600", "1024x768", "1200x1024", "1600x1200"};

// One list drives both directions, Set_Prefs and TakeControls, so a flag added here is both shown
// and taken back. VIEW_BOX_COUNT must match the number of entries, because a missing one would be
// a null member pointer that both loops dereference.
bool _viewpref::*const viewBoxFlags[VIEW_BOX_COUNT] = {
    &_viewpref::symbol,        &_viewpref::number,         &_viewpref::distance,    &_viewpref::angle,
    &_viewpref::dihedral,      &_viewpref::charge1,        &_viewpref::charge2,     &_viewpref::dipol,
    &_viewpref::quadrupol,     &_viewpref::temp1,          &_viewpref::energy1,     &_viewpref::energy2,
    &_viewpref::ignoreh,       &_viewpref::hydrogensym,    &_viewpref::hydrogennumber, &_viewpref::nobonds,
    &_viewpref::xatom,         &_viewpref::nolines,        &_viewpref::labelunits,  &_viewpref::labellines,
    &_viewpref::staticsize,    &_viewpref::relocatelabel,  &_viewpref::donthidelabel, &_viewpref::aorder,
    &_viewpref::unnamed31,     &_viewpref::coord,          &_viewpref::magmom1,     &_viewpref::magmom2,
    &_viewpref::colbonds,      &_viewpref::showkey,
};

namespace {

// The index is the kind number used for viewFlags, orientationSel, keyposSel and zoomText.
// Do_ScaleMenu writes zoomText by the KIND_ constants while TakeControls reads it by this index,
// so both orders must agree.
_viewpref preference::*const OptionsControlsKindViews[3] = {&preference::molecule_view, &preference::crystal_view,
                                             &preference::mdsim_view};

// Path keys by the Options window's path fields, as Set_Prefs and Apply pair them.
constexpr int FIRST_PATH = PATH_PPM_VIEWER;
// The range is walked as plain integers and each key indexes PrefsControls::path directly. A path
// key outside it is neither shown nor taken back.
constexpr int LAST_PATH = PATH_ABINIT_PP;

int OptionsControlsToInt(const wxString& text) { return static_cast<int>(matoi(text)); }

struct NumberField {
    wxString PrefsControls::*text;
    const char* label;
};
// CheckedControls validates exactly these fields. A field added here also needs its own branch in
// StoredText, whose last line answers for whatever it did not match.
const NumberField numberFields[] = {
    {&PrefsControls::bondScaleText, "Scalefactor for Automatic Bonds"},
    {&PrefsControls::printIterText, "Iterations"},
    {&PrefsControls::printSegnumText, "Fragment nb."},
    {&PrefsControls::printFontsizeText, "Font-Size"},
    {&PrefsControls::propSizeXText, "Size of drawing Frame (width)"},
    {&PrefsControls::propSizeYText, "Size of drawing Frame (height)"},
};

// The set's value of a number field, as the field shows it.
wxString StoredText(wxString PrefsControls::*field, const preference& set)
{
    // The formats here repeat those in Set_Prefs, so a rejected entry falls back to the same text
    // the field had when it was filled.
    if (field == &PrefsControls::bondScaleText) return wxString::Format("%.4f", set.bond_scale);
    if (field == &PrefsControls::printIterText) return wxString::Format("%d", set.print_iter);
    if (field == &PrefsControls::printSegnumText) return wxString::Format("%d", set.print_segnum);
    if (field == &PrefsControls::printFontsizeText) return wxString::Format("%d", set.print_fontsize);
    if (field == &PrefsControls::propSizeXText) return wxString::Format("%d", set.prop_size_x);
    return wxString::Format("%d", set.prop_size_y);
}

// The match is on the exact text, so "800x600" is found and "800 x 600" is not.
bool IsGeomEntry(const wxString& text)
{
    for (const char* entry : geomEntries)
        if (text == entry) return true;
    return false;
}

// The result points into the set itself, so writing through it changes the set at once. An id that
// is no colour button gives null, which PrefDial_Color takes as nothing to do.
rgbcolor* ColourOf(int id, preference* set)
{
    switch (id) {
    case ID_PREFS_COLOR_BOND: return &set->bondcolor;
    case ID_PREFS_COLOR_LATTICE: return &set->gbondcolor;
    case ID_PREFS_COLOR_SURFACE: return &set->surfacecolor;
    case ID_PREFS_COLOR_NEGSURFACE: return &set->negsurfacecolor;
    case ID_PREFS_COLOR_ARROW: return &set->arrowcolor;
    case ID_PREFS_COLOR_FONT: return &set->fontcolor;
    case ID_PREFS_COLOR_BACK: return &set->backcolor;
    default: return nullptr;
    }
}

// Ties a Browse button to its dialog and to the path field it fills: folder selects a folder
// chooser instead of a file chooser, and key is the index into PrefsControls::path.
struct BrowseRow {
    int id;
    const char* title;
    bool folder;
    int key;
};
const BrowseRow browseRows[] = {
    {ID_PREFS_BROWSE_PPM, "Path for PPM-Viewer", false, PATH_PPM_VIEWER},
    {ID_PREFS_BROWSE_POVRAY, "Path for POVRAY", false, PATH_POVRAY},
    {ID_PREFS_BROWSE_VASP, "Path for VASP", false, PATH_VASP_BIN},
    {ID_PREFS_BROWSE_GULP, "Path for GULP", false, PATH_GULP_BIN},
    {ID_PREFS_BROWSE_POVRAY_INC, "Path for POVRAY includes", true, PATH_POVRAY_INC},
    {ID_PREFS_BROWSE_VASP_PP, "Path for VASP Potentials", true, PATH_VASP_POTCAR},
    {ID_PREFS_BROWSE_GULP_LIB, "Path for GULP-Libs", true, PATH_GULP_LIB},
    {ID_PREFS_BROWSE_LMTO, "Path for LMTO-Bins", true, PATH_LMTO_BIN},
    {ID_PREFS_BROWSE_ESPRESSO_PP, "Path for Espresso-Potentials", true, PATH_QESPRESSO_PP},
    {ID_PREFS_BROWSE_ABINIT_PP, "Path for Abinit-Potentials", true, PATH_ABINIT_PP},
};

}  // namespace

// Works on a copy, so the caller's text keeps its blanks and comma. The whole text must parse: "
// 1,5 " becomes "1.5" and passes, while "12 %", "1,000.5" (which becomes "1.000.5") and blank text
// fail.
bool IsNumberText(const wxString& text)
{
    wxString t = text;
    t.Trim(true).Trim(false);
    if (t.empty()) return false;
    // ToCDouble expects a point whatever the locale, so a decimal comma has to be turned into one
    // first.
    t.Replace(",", ".");
    double value = 0;
    // The finite check is needed because text such as "inf" or "nan" can parse successfully.
    return t.ToCDouble(&value) && std::isfinite(value);
}

// Scales a component from 0..1 to a byte by truncation: 0.5 gives 127.5 and so 127, and 1.0 gives
// 255. Values slightly out of range wrap instead of clamping: 1.01 gives 257, whose low eight bits
// are 1.
unsigned char ColourByte(double c)
{
    const double v = std::trunc(255.0 * c);
    if (!std::isfinite(v)) return 0;
    return static_cast<unsigned char>(static_cast<long long>(v) & 0xff);
}

// ---------------------------------------------------------------- filling

int AtomPrefs::ZoomEntryFor(int percent)
{
    // Each number is the highest percent that still selects the entry at its index. For 60, the
    // bounds up to 54 are passed and 84 stops the search at index 6, "75 %". Anything above 474
    // gets the last entry, and zero or negative values get the first.
    static const int upper[ZOOM_ENTRY_COUNT - 1] = {7, 14, 24, 34, 44, 54, 84, 124, 174, 224, 274, 324, 374, 424, 474};
    for (int k = 0; k < ZOOM_ENTRY_COUNT - 1; ++k)
        if (percent <= upper[k]) return k;
    return ZOOM_ENTRY_COUNT - 1;
}

// Only the text of the kind belonging to the id changes; any other id leaves the controls
// untouched.
void AtomPrefs::Do_ScaleMenu(int percent, int id, PrefsControls& controls)
{
    int kind = -1;
    if (id == ID_PREFS_ZOOM_MDSIM) kind = KIND_MDSIM;
    else if (id == ID_PREFS_ZOOM_CRYSTAL) kind = KIND_CRYSTAL;
    else if (id == ID_PREFS_ZOOM_MOLECULE) kind = KIND_MOLECULE;
    if (kind < 0) return;
    controls.zoomText[kind] = zoomEntries[ZoomEntryFor(percent)];
}

void AtomPrefs::Set_Prefs(int number, PrefsControls& c) const
{
    const preference* set = prefsData->Return_Prefs(static_cast<unsigned>(number));
    c.ticsXMinMax = set->tics_s_x_minmax;
    c.ticsYMinMax = set->tics_s_y_minmax;
    c.ticsDens = set->tics_dens;
    c.propSizeXText = wxString::Format("%d", set->prop_size_x);
    c.propSizeYText = wxString::Format("%d", set->prop_size_y);
    c.threadNum = set->thread_num;
    // A geometry outside the list leaves c.geom as it was. Clearing geomPicked next tells
    // TakeControls that the shown text is not the user's choice, so a stored "1280x720" survives a
    // save.
    if (IsGeomEntry(set->geom)) c.geom = set->geom;
    c.geomPicked = false;

    // Must stay in the order of OptionsControlsKindViews, because k selects both the view and the
    // zoom id.
    static const int zoomIds[3] = {ID_PREFS_ZOOM_MOLECULE, ID_PREFS_ZOOM_CRYSTAL, ID_PREFS_ZOOM_MDSIM};
    for (int k = 0; k < 3; ++k) {
        const _viewpref& v = set->*OptionsControlsKindViews[k];
        for (bool _viewpref::*flag : viewBoxFlags) c.viewFlags[k].*flag = v.*flag;
        c.orientationSel[k] = v.orientation;
        // keypos counts from 1 and the selection from 0; TakeControls adds the 1 back.
        // mouse_button and display_style are shifted the same way.
        c.keyposSel[k] = v.keypos - 1;
        // The product truncated toward zero, kept within an int for any stored zoom.
        const double percent = std::trunc(100.0 * v.zoom);
        const int p = percent > 1e6 ? 1000000 : percent < -1e6 ? -1000000 : static_cast<int>(percent);
        Do_ScaleMenu(std::isfinite(percent) ? p : 0, zoomIds[k], c);
    }

    c.openMolecCrys = set->open_molec_crys;
    c.spinMomentum = set->spinmomentum;
    c.highRes = set->highres;
    c.mouseButtonSel = set->mouse_button - 1;
    c.displayStyleSel = set->display_style - 1;
    // The sense is inverted: a true first_step selects item 0, and TakeControls tests for 0 to get
    // it back.
    c.openWithSel = set->first_step ? 0 : 1;
    c.viewSel = set->projection ? 1 : 0;
    // Only entries present in the set are copied, so a path field whose key has no entry keeps the
    // text it already had.
    for (const auto& entry : set->pathL)
        if (entry->key >= FIRST_PATH && entry->key <= LAST_PATH) c.path[entry->key] = entry->path;
    c.smallDialogs = set->small_sys_dial != 0;
    // Four decimals are all that survive a round trip: a stored 1.23456 is shown as 1.2346, and
    // taking the controls back stores that.
    c.bondScaleText = wxString::Format("%.4f", set->bond_scale);
    c.printIterText = wxString::Format("%d", set->print_iter);
    c.printSegnumText = wxString::Format("%d", set->print_segnum);
    c.printFontsizeText = wxString::Format("%d", set->print_fontsize);
    c.fontSel = set->print_fonttype;
    c.useFontColor = set->usefontcolor;
    c.printPerspective = set->p_perspective;
    c.printShadedBalls = set->p_shadedb;
    c.printReducedRadii = set->p_reducer;
    c.printFillIso = set->p_filliso;
    c.printQualitySel = set->print_quality;
    c.defFreqSel = set->def_freq;
    c.defLenSel = set->def_len;
    c.defEnergySel = set->def_energy;
    c.eAccurSel = set->e_accur;
    c.tAccurSel = set->t_accur;
    c.cAccurSel = set->c_accur;
    c.defAccurSel = set->def_accur;
}

// ---------------------------------------------------------------- taking back

PrefsControls CheckedControls(const PrefsControls& controls, const preference& set)
{
    // Only the copy is corrected. Each bad field gets its own message and the set's present value,
    // so this has to run before TakeControls overwrites the set.
    PrefsControls checked = controls;
    for (const NumberField& f : numberFields) {
        if (IsNumberText(controls.*(f.text))) continue;
        kxGetUi().Message(wxString("Illegal value for ") + f.label);
        checked.*(f.text) = StoredText(f.text, set);
    }
    return checked;
}

// Expects number texts that have been through CheckedControls, since it converts them without
// testing. With save true it also takes the geometry, colbonds and showkey but stops before the
// font colour, tics and drawing size; with save false it is the other way round.
void TakeControls(preference* set, const PrefsControls& c, bool save)
{
    // The shown text is taken only if the user picked it or the stored geometry is a list entry;
    // otherwise c.geom may have nothing to do with this set.
    if (save && (c.geomPicked || IsGeomEntry(set->geom))) set->geom = c.geom;
    for (int k = 0; k < 3; ++k) {
        _viewpref& v = set->*OptionsControlsKindViews[k];
        // The list text replaces the exact factor, so a zoom of 0.6, shown as "75 %", comes back
        // as 0.75 even if the user never touched it.
        v.zoom = matof(c.zoomText[k]) / 100.0;
        v.orientation = c.orientationSel[k];
        v.keypos = c.keyposSel[k] + 1;
        for (bool _viewpref::*flag : viewBoxFlags) {
            // The Show Forces boxes stand for a flag that is neither stored nor written.
            if (flag == &_viewpref::unnamed31) continue;
            if (!save && (flag == &_viewpref::colbonds || flag == &_viewpref::showkey)) continue;
            v.*flag = c.viewFlags[k].*flag;
        }
    }
    set->first_step = c.openWithSel == 0;
    set->projection = c.viewSel != 0;
    set->spinmomentum = c.spinMomentum;
    set->highres = c.highRes;
    set->mouse_button = c.mouseButtonSel + 1;
    set->open_molec_crys = c.openMolecCrys;
    set->display_style = c.displayStyleSel + 1;
    set->def_freq = c.defFreqSel;
    set->def_len = c.defLenSel;
    set->def_energy = c.defEnergySel;
    set->e_accur = c.eAccurSel;
    set->c_accur = c.cAccurSel;
    set->t_accur = c.tAccurSel;
    set->def_accur = c.defAccurSel;
    set->small_sys_dial = c.smallDialogs ? 1 : 0;
    set->p_perspective = c.printPerspective;
    set->p_shadedb = c.printShadedBalls;
    set->p_reducer = c.printReducedRadii;
    set->p_filliso = c.printFillIso;
    set->bond_scale = matof(c.bondScaleText);
    set->print_quality = c.printQualitySel;
    set->print_iter = OptionsControlsToInt(c.printIterText);
    set->print_segnum = OptionsControlsToInt(c.printSegnumText);
    set->print_fontsize = OptionsControlsToInt(c.printFontsizeText);
    set->print_fonttype = c.fontSel;
    // printFonts is indexed only within its bounds. For a selection outside them, such as -1,
    // print_fonttype still takes the value but print_fontcode keeps its previous one.
    if (c.fontSel >= 0 && c.fontSel < PRINT_FONT_COUNT) set->print_fontcode = printFonts[c.fontSel].code;
    if (save) return;

    set->usefontcolor = c.useFontColor;
    set->tics_s_x_minmax = c.ticsXMinMax;
    set->tics_s_y_minmax = c.ticsYMinMax;
    set->tics_dens = c.ticsDens;
    set->prop_size_x = OptionsControlsToInt(c.propSizeXText);
    set->prop_size_y = OptionsControlsToInt(c.propSizeYText);
}

void AtomPrefs::Apply_Controls(preference* set, PrefsControls& c)
{
    // Writing the checked copy back lets the caller show the corrected texts instead of the
    // rejected ones.
    c = CheckedControls(c, *set);
    TakeControls(set, c, false);
    // Colours come from the set, not the controls, because PrefDial_Color has already written them
    // there. This is where a newly chosen background reaches the view.
    frame->Prefs_SetViewBackColor(set->backcolor);
    // The current record holds its own bond and lattice colours, so they must be copied for the
    // change to show in it. Without a current record, the set alone carries them.
    if (mol* record = frame->Prefs_CurrentRecord()) {
        const rgbcolor bond = set->bondcolor;
        const rgbcolor lattice = set->gbondcolor;
        record->bondColor[0] = bond.r;
        record->bondColor[1] = bond.g;
        record->bondColor[2] = bond.b;
        record->gitterColor[0] = lattice.r;
        record->gitterColor[1] = lattice.g;
        record->gitterColor[2] = lattice.b;
    }
    TakePaths(set, c);
    // Comes last so that the redraw sees the new set, record colours and paths together.
    frame->Prefs_Redraw();
}

void TakePaths(preference* set, const PrefsControls& c)
{
    // Every path takes effect in the running program: an entry the set has is updated, a path
    // typed or browsed for a key without an entry gets one.
    for (int key = FIRST_PATH; key <= LAST_PATH; ++key) {
        auto it = std::find_if(set->pathL.begin(), set->pathL.end(),
                               [key](const std::unique_ptr<_pathchar_d>& e) { return e->key == unsigned(key); });
        // Clearing a field empties the path of an existing entry but does not remove the entry. An
        // empty field without an entry adds nothing, so the list does not fill with blank paths.
        if (it != set->pathL.end()) {
            (*it)->path = c.path[key];
        } else if (!c.path[key].empty()) {
            auto entry = std::make_unique<_pathchar_d>();
            entry->key = unsigned(key);
            entry->path = c.path[key];
            // The list owns its entries through unique_ptr, so the new one is moved in.
            set->pathL.push_back(std::move(entry));
        }
    }
}

// ---------------------------------------------------------------- buttons

void AtomPrefs::Browse(int id, PrefsControls& controls)
{
    for (const BrowseRow& row : browseRows) {
        if (row.id != id) continue;
        const wxString chosen = row.folder ? kxGetUi().ChooseFolder(row.title, wxString())
                                           : kxGetUi().ChooseOpenFile(row.title, wxString(), "*", true);
        // An empty result leaves the field as it was. Only the controls change here; the set gets
        // the path when TakePaths runs.
        if (!chosen.empty()) controls.path[row.key] = chosen;
        return;
    }
}

// Writes the chosen colour straight into the active set, or into set 0 when there is no frame. No
// control carries it, so nothing has to be taken back later.
void AtomPrefs::PrefDial_Color(int id)
{
    if (!prefsData) return;
    const int number = frame ? frame->Prefs_ActiveSet() : 0;
    preference* set = prefsData->Return_Prefs(static_cast<unsigned>(number));
    rgbcolor* colour = ColourOf(id, set);
    if (!colour) return;

    kxRgb chosen{ColourByte(colour->r), ColourByte(colour->g), ColourByte(colour->b)};
    std::vector<kxRgb> custom;
    // Offers sixteen custom greys from 0 to 240 in steps of 16, all within a byte. The first,
    // black, then gives way to the current colour.
    for (int k = 0; k < 16; ++k) {
        const auto grey = static_cast<unsigned char>(16 * k);
        custom.push_back(kxRgb{grey, grey, grey});
    }
    custom[0] = chosen;
    // Returning before the write keeps the stored components exact when the dialog is declined;
    // writing them back would turn 0.5 into 127/255, about 0.498.
    if (!kxGetUi().ChooseColour("Choose the Color", chosen, custom)) return;
    colour->r = chosen.r / 255.0;
    colour->g = chosen.g / 255.0;
    colour->b = chosen.b / 255.0;
}
