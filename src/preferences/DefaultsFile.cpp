// defaults_pref: the main configuration file, lines of key=value in the preference folder.
//
//   key=value            top-level settings (zooms, orientations, print settings, ...)
//   show=name=value      print switches, units, accuracies, colours and view flags (m_, c_, d_)
//   path=name=text       paths and commands of outside programs
//   COHP= DOS= SIMPLEXY= BANDS=   property-plot defaults
//
// The reader cuts each line into words from left to right (cut_), and Do_ShowPref, Do_PathPref,
// Do_EnergyPref and ON_OFF continue on the same line.
#include "preferences/AtomPrefs.h"

#include "preferences/OptionsTake.h"
#include "preferences/PrefsHost.h"
#include "base/PrivateFileWriter.h"
#include "base/kxUi.h"
#include "model/AddHelp.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// The position in this table is what print_fonttype stores, while defaults_pref stores the name.
// The code could not serve as the key in the file, because several faces share one: Helvetica and
// Helvetica-Oblique both carry CFH. A name must contain no space, since the reader takes the value
// up to the next space and compares it whole.
const PrintFont printFonts[PRINT_FONT_COUNT] = {
    {"Helvetica", "CFH"},
    {"Times-Roman", "CFT"},
    {"Courier", "CFC"},
    {"Helvetica-Bold", "CFHB"},
    {"Times-Bold", "CFTB"},
    {"Courier-Bold", "CFCB"},
    {"Helvetica-Oblique", "CFH"},
    {"Times-Italic", "CFT"},
    {"Courier-Oblique", "CFC"},
    {"Helvetica-BoldOblique", "CFHB"},
    {"Times-BoldItalic", "CFTB"},
    {"Courier-BoldOblique", "CFCB"},
    {"Palatino", "CFP"},
    {"Arial", "CFA"},
};

namespace {

// Appended directly to Prefs_Dir() by the reader and the writer, so that folder text has to end
// with its separator.
const char* const DEFAULTS_FILE = "defaults_pref";

// Ties a flag's name in the file to the member that holds it. The same entry serves the three
// document kinds, since the kind is carried by the prefix m_, c_ or d_ and not by the name here.
struct ViewFlagName {
    const char* name;
    bool _viewpref::*flag;
};

// Every view flag the reader knows, by its name in the file.
const ViewFlagName viewFlagNames[] = {
    {"symbol", &_viewpref::symbol},
    {"csymbol", &_viewpref::csymbol},
    {"number", &_viewpref::number},
    {"distance", &_viewpref::distance},
    {"angle", &_viewpref::angle},
    {"dihedral", &_viewpref::dihedral},
    {"charge1", &_viewpref::charge1},
    {"charge2", &_viewpref::charge2},
    {"magmom1", &_viewpref::magmom1},
    {"magmom2", &_viewpref::magmom2},
    {"dipol", &_viewpref::dipol},
    {"quadrupol", &_viewpref::quadrupol},
    {"energy1", &_viewpref::energy1},
    {"energy2", &_viewpref::energy2},
    {"temp1", &_viewpref::temp1},
    {"ignoreh", &_viewpref::ignoreh},
    {"hydrogensym", &_viewpref::hydrogensym},
    {"hydrogennumber", &_viewpref::hydrogennumber},
    {"nobonds", &_viewpref::nobonds},
    {"colbonds", &_viewpref::colbonds},
    {"showkey", &_viewpref::showkey},
    {"nolines", &_viewpref::nolines},
    {"xatom", &_viewpref::xatom},
    {"catom", &_viewpref::catom},
    {"coord", &_viewpref::coord},
    {"labelunits", &_viewpref::labelunits},
    {"staticsize", &_viewpref::staticsize},
    {"relocatelabel", &_viewpref::relocatelabel},
    {"donthidelabel", &_viewpref::donthidelabel},
    {"labellines", &_viewpref::labellines},
    {"1aorder", &_viewpref::aorder},
};

// The view flags the writers write, in file order ("catom" by the quiet writer only).
const ViewFlagName writtenViewFlags[] = {
    {"symbol", &_viewpref::symbol},
    {"number", &_viewpref::number},
    {"distance", &_viewpref::distance},
    {"angle", &_viewpref::angle},
    {"dihedral", &_viewpref::dihedral},
    {"charge1", &_viewpref::charge1},
    {"charge2", &_viewpref::charge2},
    {"magmom1", &_viewpref::magmom1},
    {"magmom2", &_viewpref::magmom2},
    {"dipol", &_viewpref::dipol},
    {"quadrupol", &_viewpref::quadrupol},
    {"temp1", &_viewpref::temp1},
    {"energy1", &_viewpref::energy1},
    {"energy2", &_viewpref::energy2},
    {"ignoreh", &_viewpref::ignoreh},
    {"hydrogensym", &_viewpref::hydrogensym},
    {"hydrogennumber", &_viewpref::hydrogennumber},
    {"nobonds", &_viewpref::nobonds},
    {"nolines", &_viewpref::nolines},
    {"xatom", &_viewpref::xatom},
    {"catom", &_viewpref::catom},
    {"coord", &_viewpref::coord},
    {"labelunits", &_viewpref::labelunits},
    {"staticsize", &_viewpref::staticsize},
    {"relocatelabel", &_viewpref::relocatelabel},
    {"donthidelabel", &_viewpref::donthidelabel},
    {"labellines", &_viewpref::labellines},
    {"1aorder", &_viewpref::aorder},
    {"colbonds", &_viewpref::colbonds},
    {"showkey", &_viewpref::showkey},
};

// "show=" names that are not view flags.
struct ShowFlag {
    // The name as it stands in the file, which can differ from the member: p_iso fills p_filliso.
    const char* name;
    bool preference::*field;
};
// Values of these names go through ON_OFF, so the text "1" sets the flag and other text clears it.
const ShowFlag showFlags[] = {
    {"p_perspective", &preference::p_perspective},
    {"p_shadedb", &preference::p_shadedb},
    {"p_reducer", &preference::p_reducer},
    {"p_iso", &preference::p_filliso},
    {"usefontcolor", &preference::usefontcolor},
};
// Whole-number settings among the show= lines. They are stored as read, and RepairSet checks the
// ones that index a choice once the whole file has been taken.
struct ShowInt {
    const char* name;
    int preference::*field;
};
// An entry added here is read without more code, but the writer lists its keys one by one, and a
// range check needs its own intIn line in RepairSet.
const ShowInt showInts[] = {
    {"small_sys_dial", &preference::small_sys_dial},
    {"def_freq", &preference::def_freq},
    {"def_len", &preference::def_len},
    {"def_energy", &preference::def_energy},
    {"e_accur", &preference::e_accur},
    {"c_accur", &preference::c_accur},
    {"t_accur", &preference::t_accur},
    {"def_accur", &preference::def_accur},
};
// Colour settings, written as three numbers from 0 to 1 separated by spaces. RepairSet walks the
// same table, so a colour added here is range-checked as well.
struct ShowColour {
    const char* name;
    rgbcolor preference::*field;
};
// The names have to match the ones Write_Defaults puts behind "show=", because that text is
// spelled out there and not taken from this table.
const ShowColour showColours[] = {
    {"surfacecolor", &preference::surfacecolor},
    {"negsurfacecolor", &preference::negsurfacecolor},
    {"arrowcolor", &preference::arrowcolor},
    {"bondcolor", &preference::bondcolor},
    {"gbondcolor", &preference::gbondcolor},
    {"backcolor", &preference::backcolor},
    {"fontcolor", &preference::fontcolor},
};

// Names of the program paths; index = PathKey.
const char* const pathNames[PATH_ABINIT_PP + 1] = {
    nullptr,     "ppm_viewer", "povray_path", "povray_inc", "povray_h",    "povray_w",     "vasp_pp",
    "lmto_bin",  "vasp_bin",   "gulp_bin",    "gulp_lib",   "vasp_submit", "qespresso_pp", "abinit_pp",
};
// The order in which the Save writer adds paths that had no entry.
const int savePathOrder[] = {PATH_PPM_VIEWER,   PATH_POVRAY,      PATH_POVRAY_INC, PATH_POVRAY_WIDTH, PATH_POVRAY_HEIGHT,
                             PATH_VASP_POTCAR,  PATH_ABINIT_PP,   PATH_QESPRESSO_PP, PATH_VASP_BIN,   PATH_GULP_BIN,
                             PATH_GULP_LIB,     PATH_VASP_SUBMIT, PATH_LMTO_BIN};

// Shares its index with DefaultsFileKindViews and with the prefix arrays m_, c_, d_: 0 molecule, 1
// crystal, 2 MD. Changing the order in one of them alone would send one kind's settings to
// another.
const char* const kindNames[3] = {"molecule", "crystal", "mdsim"};

// Pointers to members, so one loop over k can serve the three views of whichever set is passed in,
// including the built-in comparison set of RepairSet.
_viewpref preference::*const DefaultsFileKindViews[3] = {&preference::molecule_view, &preference::crystal_view,
                                             &preference::mdsim_view};

// Maps a property kind to its plot record inside the set. The pointer refers into the set and is
// valid as long as the set is. A kind outside the four gives nullptr, which Do_EnergyPref answers
// by doing nothing.
_proppref* PlotRecord(int kind, preference* set)
{
    switch (kind) {
    case PROPPREF_COHP: return &set->cohp_plot;
    case PROPPREF_DOS: return &set->dos_plot;
    case PROPPREF_SIMPLEXY: return &set->simplexy_plot;
    case PROPPREF_BANDS: return &set->bands_plot;
    default: return nullptr;
    }
}

// One place for turning file text into an int. It checks no range: a value that serves as a choice
// index is held to its limits later, in RepairSet.
int DefaultsFileToInt(const wxString& text) { return static_cast<int>(matoi(text)); }

// Keeps the zoom factor in 0.001 to 5, that is 0.1 % to 500 %. A value outside goes to 1, not to
// the nearer limit: a file value of 600 becomes 6.0 and then 1.
void ClampZoom(_viewpref& view)
{
    // A zoom of nan passes this test, because both comparisons are false for it. RepairSet catches
    // that case with isfinite.
    if (view.zoom < 0.001 || view.zoom > 5) view.zoom = 1;
}

// Every field the reader gives a value before it reads the file.
void SetReaderDefaults(preference* set)
{
    // The values from here on are also the ones RepairSet falls back to, so each default must lie
    // inside the range checked there. A default outside it would be put back to itself and
    // reported as damage at each check.
    set->thread_num = 1;
    set->geom = "800x600";
    for (auto view : DefaultsFileKindViews) {
        _viewpref& v = set->*view;
        // The loop below clears every flag in viewFlagNames, and colbonds and showkey are among
        // them, so their values are saved first and restored after it.
        const bool colbonds = v.colbonds;
        const bool showkey = v.showkey;
        const double zoom = 1.0;
        for (const ViewFlagName& f : viewFlagNames) v.*(f.flag) = false;
        v.colbonds = colbonds;  // kept as the set was made
        v.showkey = showkey;
        v.zoom = zoom;
        v.keypos = 1;
    }
    // These lines set what differs between the kinds and must follow the loop, which has just
    // cleared nolines for the crystal view too.
    set->crystal_view.nolines = true;
    set->molecule_view.orientation = 2;
    set->crystal_view.orientation = 2;
    set->mdsim_view.orientation = 1;
    set->spinmomentum = false;
    set->open_molec_crys = false;
    set->highres = true;
    set->first_step = false;
    set->projection = false;
    set->mouse_button = 3;
    set->display_style = 2;
    set->print_quality = 0;
    set->print_iter = 4;
    set->print_segnum = 3;
    set->print_fontsize = 12;
    // The font index and its code belong together: entry 0 of printFonts is Helvetica with code
    // CFH.
    set->print_fonttype = 0;
    set->print_fontcode = "CFH";
    set->bond_scale = 1.05;
    set->tics_dens = 3;
    set->tics_s_x_minmax = false;
    set->tics_s_y_minmax = false;
    set->prop_size_x = 780;
    set->prop_size_y = 500;

    set->p_perspective = false;
    set->p_shadedb = false;
    set->p_reducer = false;
    set->p_filliso = true;
    set->small_sys_dial = 0;
    set->def_freq = 0;
    set->def_len = 0;
    set->def_energy = 0;
    set->e_accur = 6;
    set->c_accur = 2;
    set->t_accur = 2;
    set->def_accur = 5;
    set->surfacecolor = {1, 0, 0};
    set->negsurfacecolor = {0, 1, 0};
    set->arrowcolor = {1, 0, 0};
    set->bondcolor = {0.5, 0.5, 0.5};
    set->gbondcolor = {0.5, 0.5, 0.5};
    set->backcolor = {0.4, 0.4, 0.4};
    set->usefontcolor = false;
    set->fontcolor = {0.6, 0.6, 0.6};

    // Do_PathPref appends entries and does not look for an old one with the same key, so without
    // this a second reading into the same set would double the paths.
    set->pathL.clear();
}

// The plot defaults of one property kind before the file is read.
void SetPlotDefaults(_proppref* p)
{
    // The four limits set here are also the fallback when a file holds a limit that is not finite,
    // so they must be finite themselves.
    p->inUse = 1;
    p->unitEV = 1;
    p->xMin = -10;
    p->xMax = 100;
    p->yMin = -10;
    p->yMax = 10;
    p->sizeX = 350;
    p->sizeY = 560;
    p->onEV = p->relFermi = p->showFermi = p->showXLabel = p->showYLabel = 1;
    p->showXTics = p->showXZero = p->showYZero = 1;
    p->choice = 0;
    p->extraOn = 1;
}

// Values of a read set that no picture or window can use (a zoom of nan, a display style of -1,
// a colour beyond 0..1, a unit that is no entry of its choice) are put back to what the reader
// gives before the file; the names of those keys, in file order, are returned.
std::vector<wxString> RepairSet(preference* set)
{
    // A second set filled by the same two functions that prepare the real one, so the fallback
    // values cannot drift away from the reader's defaults.
    preference builtIn;
    SetReaderDefaults(&builtIn);
    // Counting from PROPPREF_COHP to PROPPREF_BANDS relies on the four kinds being consecutive.
    // PlotRecord returns nullptr for a number in a gap, and the result is used here without a
    // check.
    for (int kind = PROPPREF_COHP; kind <= PROPPREF_BANDS; ++kind) SetPlotDefaults(PlotRecord(kind, &builtIn));
    std::vector<wxString> bad;
    // Checks one int member against an inclusive range. A value outside is replaced by the
    // built-in one, not moved to the nearer limit, and its key is noted: mouse_button=7 becomes 3,
    // and display_style=-1 becomes 2.
    auto intIn = [&](const char* key, int preference::*field, int lo, int hi) {
        if (set->*field < lo || set->*field > hi) {
            set->*field = builtIn.*field;
            bad.push_back(key);
        }
    };
    for (int k = 0; k < 3; ++k) {
        _viewpref& v = set->*DefaultsFileKindViews[k];
        const _viewpref& d = builtIn.*DefaultsFileKindViews[k];
        // The size of the zoom was already limited by ClampZoom while reading, so what can still
        // be wrong here is a value that is not a number.
        if (!std::isfinite(v.zoom)) {
            v.zoom = d.zoom;
            bad.push_back(wxString(kindNames[k]) + "_zoom");
        }
        // Orientation counts from 0 and keypos from 1, hence the different lower limits of the two
        // checks. The keys are rebuilt from kindNames so that the message shows them as they stand
        // in the file, for example "crystal_keypos".
        if (v.orientation < 0 || v.orientation > 2) {
            v.orientation = d.orientation;
            bad.push_back(wxString(kindNames[k]) + "_orientation");
        }
        if (v.keypos < 1 || v.keypos > 4) {
            v.keypos = d.keypos;
            bad.push_back(wxString(kindNames[k]) + "_keypos");
        }
    }
    intIn("mouse_button", &preference::mouse_button, 1, 3);
    intIn("display_style", &preference::display_style, 1, 4);
    intIn("def_freq", &preference::def_freq, 0, 2);
    intIn("def_len", &preference::def_len, 0, 4);
    intIn("def_energy", &preference::def_energy, 0, 5);
    intIn("e_accur", &preference::e_accur, 0, 11);
    intIn("c_accur", &preference::c_accur, 0, 11);
    intIn("t_accur", &preference::t_accur, 0, 11);
    intIn("def_accur", &preference::def_accur, 0, 11);
    intIn("print_quality", &preference::print_quality, 0, 2);
    intIn("tics_dens", &preference::tics_dens, 1, 5);
    // One bad part costs the whole colour, since mixing a read part with built-in ones would give
    // a colour nobody chose. With backcolor=0.4 1.5 0.4 the 1.5 fails, and all three parts go back
    // to 0.4.
    for (const ShowColour& c : showColours) {
        // A reference into the set, so after the assignment below it shows the repaired colour.
        // The verdict is therefore worked out in ok first.
        const rgbcolor& v = set->*(c.field);
        bool ok = true;
        for (double x : {v.r, v.g, v.b}) ok = ok && std::isfinite(x) && x >= 0 && x <= 1;
        if (!ok) {
            set->*(c.field) = builtIn.*(c.field);
            bad.push_back(c.name);
        }
    }
    // Zero and negative scales are refused along with values above 10. The isfinite test is needed
    // because nan would pass both comparisons.
    if (!std::isfinite(set->bond_scale) || set->bond_scale <= 0 || set->bond_scale > 10) {
        set->bond_scale = builtIn.bond_scale;
        bad.push_back("bond_scale");
    }
    // Indexed by kind minus PROPPREF_COHP, so the order of the words must follow the order of the
    // kinds.
    static const char* const plotWords[] = {"COHP", "DOS", "SIMPLEXY", "BANDS"};
    for (int kind = PROPPREF_COHP; kind <= PROPPREF_BANDS; ++kind) {
        _proppref* p = PlotRecord(kind, set);
        const _proppref* d = PlotRecord(kind, &builtIn);
        // The four limits are replaced together, even if just one is not finite: a kept minimum
        // beside a built-in maximum could describe an empty or reversed range. Sizes and switches
        // of the record stay as read.
        if (!std::isfinite(p->xMin) || !std::isfinite(p->xMax) || !std::isfinite(p->yMin) || !std::isfinite(p->yMax)) {
            p->xMin = d->xMin, p->xMax = d->xMax, p->yMin = d->yMin, p->yMax = d->yMax;
            bad.push_back(plotWords[kind - PROPPREF_COHP]);
        }
    }
    return bad;
}

// Three parts with four decimals, in the order r, g, b in which Do_ShowPref reads them back. The
// colour {0.5, 0.5, 0.5} becomes "0.5000 0.5000 0.5000".
wxString ColourText(const rgbcolor& c) { return wxString::Format("%.4f %.4f %.4f", c.r, c.g, c.b); }

wxString PlotLine(const char* word, const _proppref& p)
{
    // The unit is written as a word. The reader looks for "ev" in it and takes anything else as 0,
    // so "ry" comes back as 0.
    wxString line = wxString(word) + "= " + (p.unitEV == 1 ? "ev " : "ry ");
    line += wxString::Format(" %.3f %.3f %.3f %.3f %d %d ", p.xMin, p.xMax, p.yMin, p.yMax, p.sizeX, p.sizeY);
    line += wxString::Format("%d %d %d %d %d %d %d %d %d %d\n", p.onEV, p.relFermi, p.showFermi, p.showTitle, p.showXLabel,
                             p.showYLabel, p.showXTics, p.showYTics, p.showXZero, p.showYZero);
    return line;
}

}  // namespace

// ---------------------------------------------------------------- reading

bool AtomPrefs::ON_OFF()
{
    // Takes the next word of the line held in cut_, so it must be called when the name before it
    // has been cut off. A missing word counts as off, and so does any text other than "1", such as
    // "on" or "2".
    wxString word;
    return cut_.Next(" ", &word) && word == "1";
}

// Defaults go in first, then the lines of the file overwrite them in file order, then RepairSet
// checks the result. A key missing from the file thus keeps its default, and for a plain setting
// given twice the later line wins. A null set is left alone.
void AtomPrefs::Read_AppPrefs(preference* set)
{
    if (!set) return;
    for (int kind = PROPPREF_COHP; kind <= PROPPREF_BANDS; ++kind) Do_EnergyPref(kind, set, false);
    SetReaderDefaults(set);

    // Without a main window there is no preference folder to ask for and no display to set, so the
    // set ends up with the defaults alone.
    if (frame) {
        const wxString path = frame->Prefs_Dir() + DEFAULTS_FILE;
        // A missing file is the normal state of a new preference folder, so it brings no message
        // and the defaults stand.
        if (PathExists(path)) {
            PrefLineReader in(200);
            if (!in.Open(path)) {
                // The set keeps its defaults and start-up goes on.
                if (!in.Damage().empty())
                    kxGetUi().Message("The preference file " + path + " is damaged (" + in.Damage() +
                                      "): the built-in values are used.");
                else
                    kxGetUi().Message(path + " could not be opened. Exiting!\n");
            } else {
                wxString line;
                while (in.GetLine(&line)) {
                    // Besides the comment lines, anything under four characters is passed over:
                    // the shortest keyword the reader knows, "DOS", already makes four with its
                    // equals sign.
                    if (line.StartsWith("#") || line.length() < 4) continue;
                    // From here the helpers share cut_ as their position in the line. Each
                    // continues where the previous cut ended, so a word taken once is gone for the
                    // code after it.
                    cut_.Start(line);
                    wxString key, value;
                    if (!cut_.Next("=", &key)) continue;

                    if (key == "show") {
                        Do_ShowPref(set);
                    } else if (key == "path") {
                        Do_PathPref(set);
                    } else if (key == "COHP") {
                        Do_EnergyPref(PROPPREF_COHP, set, true);
                    } else if (key == "DOS") {
                        Do_EnergyPref(PROPPREF_DOS, set, true);
                    } else if (key == "SIMPLEXY") {
                        Do_EnergyPref(PROPPREF_SIMPLEXY, set, true);
                    } else if (key == "BANDS") {
                        Do_EnergyPref(PROPPREF_BANDS, set, true);
                    } else {
                        // The value ends at the first space. The zoom branch below still runs when
                        // there is none, and then only limits the zoom the view already has.
                        const bool has = cut_.Next(" ", &value);
                        bool zoomKey = false;
                        for (int k = 0; k < 3; ++k) {
                            const wxString kind = kindNames[k];
                            _viewpref& view = set->*DefaultsFileKindViews[k];
                            if (key == kind + "_zoom") {
                                // The file holds per cent and the set holds a factor: 250 is
                                // stored as 2.5. ClampZoom follows at once, so 0 or 600 both end
                                // as 1.
                                if (has) view.zoom = matof(value) / 100.0;
                                ClampZoom(view);
                                zoomKey = true;
                            } else if (key == kind + "_orientation") {
                                if (has) view.orientation = DefaultsFileToInt(value);
                            } else if (key == kind + "_keypos") {
                                if (has) view.keypos = DefaultsFileToInt(value);
                            }
                        }
                        // A line without a value leaves its setting at the default. Testing this
                        // once here spares the keys below a check of their own.
                        if (zoomKey || !has) continue;
                        if (key == "thread_num") {
                            set->thread_num = 1;
                        } else if (key == "geom") {
                            set->geom = value == "Fullscreen" ? "Fullscreen" : "800x600";
                        } else if (key == "spinmomentum") {
                            set->spinmomentum = DefaultsFileToInt(value) != 0;
                        } else if (key == "open_molec_crys") {
                            set->open_molec_crys = DefaultsFileToInt(value) != 0;
                        } else if (key == "highres") {
                            set->highres = DefaultsFileToInt(value) != 0;
                        } else if (key == "first_step") {
                            set->first_step = DefaultsFileToInt(value) != 0;
                        } else if (key == "projection") {
                            set->projection = DefaultsFileToInt(value) != 0;
                        } else if (key == "mouse_button") {
                            set->mouse_button = DefaultsFileToInt(value);
                        } else if (key == "display_style") {
                            set->display_style = DefaultsFileToInt(value);
                        } else if (key == "print_quality") {
                            set->print_quality = DefaultsFileToInt(value);
                        } else if (key == "print_iter") {
                            set->print_iter = DefaultsFileToInt(value);
                        } else if (key == "print_segnum") {
                            set->print_segnum = DefaultsFileToInt(value);
                        } else if (key == "print_fontsize") {
                            set->print_fontsize = DefaultsFileToInt(value);
                        } else if (key == "print_fonttype") {
                            // The name is looked up to give both the index and the code, which
                            // keeps the two in step: Arial gives 13 and CFA. A name not in the
                            // table changes neither, and Helvetica stays from the defaults.
                            for (int f = 0; f < PRINT_FONT_COUNT; ++f) {
                                if (value == printFonts[f].name) {
                                    set->print_fonttype = f;
                                    set->print_fontcode = printFonts[f].code;
                                }
                            }
                        } else if (key == "bond_scale") {
                            set->bond_scale = matof(value);
                        } else if (key == "tics_dens") {
                            set->tics_dens = DefaultsFileToInt(value);
                        } else if (key == "tics_s_x_minmax") {
                            set->tics_s_x_minmax = DefaultsFileToInt(value) != 0;
                        } else if (key == "tics_s_y_minmax") {
                            set->tics_s_y_minmax = DefaultsFileToInt(value) != 0;
                        } else if (key == "prop_size_x") {
                            set->prop_size_x = DefaultsFileToInt(value);
                        } else if (key == "prop_size_y") {
                            set->prop_size_y = DefaultsFileToInt(value);
                        }
                        // font_size, print_orientation, print_size, print_paperid and unknown keys:
                        // nothing to take.
                    }
                }
                // The check runs after the last line and not per key, so a bad value that a later
                // line corrects is not reported, and one message can name all the repaired keys.
                const std::vector<wxString> bad = RepairSet(set);
                // The repair itself happens at every reading; the flag silences repeated messages,
                // not the repair.
                if (!bad.empty() && !damagedDefaultsTold_) {
                    damagedDefaultsTold_ = true;
                    wxString keys;
                    for (const wxString& key : bad) keys += (keys.empty() ? "" : ", ") + key;
                    kxGetUi().Message("The preference file " + path + " is damaged (" + keys +
                                      "): the built-in values are used for these.");
                }
            }
        }
        // Runs whether or not the file was found or could be opened, so the window gets the
        // default style 2 in those cases. It stands after RepairSet so that a style outside 1 to 4
        // does not reach the window.
        frame->Prefs_SetDispStyle(set->display_style);
    }
}

// Continues after "show=" has been cut off. The three tables of fixed names are tried first, then
// the prefixed view flags. A name found nowhere is dropped without a message, so a file with
// unknown names can still be read.
void AtomPrefs::Do_ShowPref(preference* set)
{
    wxString name;
    if (!cut_.Next("=", &name)) return;

    for (const ShowFlag& f : showFlags) {
        if (name == f.name) {
            set->*(f.field) = ON_OFF();
            return;
        }
    }
    for (const ShowInt& f : showInts) {
        if (name == f.name) {
            wxString value;
            // A name without a value leaves the number at its default, unlike a flag, which ON_OFF
            // turns off in that case.
            if (cut_.Next(" ", &value)) set->*(f.field) = DefaultsFileToInt(value);
            return;
        }
    }
    for (const ShowColour& f : showColours) {
        if (name == f.name) {
            // A part that is no number damages the colour (the check after the reading puts the
            // built-in one in its place): "grey" is no colour of this file. A part left out keeps
            // the value it had.
            rgbcolor& c = set->*(f.field);
            wxString value;
            for (double* part : {&c.r, &c.g, &c.b})
                if (cut_.Next(" ", &value)) *part = std::isnan(PrefNumber(value)) ? PrefNumber(value) : matof(value);
            return;
        }
    }
    // Each prefix has two characters, which is what Mid(2) below removes. A name such as c_accur
    // also begins with "c_", but it has been handled by the number table above.
    static const char* const prefixes[3] = {"m_", "c_", "d_"};
    for (int k = 0; k < 3; ++k) {
        if (!name.StartsWith(prefixes[k])) continue;
        const wxString suffix = name.Mid(2);
        // For c_nolines=0 the prefix gives k = 1 and the suffix is "nolines", so ON_OFF returns
        // false and the crystal view's default of true is cleared.
        for (const ViewFlagName& f : viewFlagNames) {
            if (suffix == f.name) {
                (set->*DefaultsFileKindViews[k]).*(f.flag) = ON_OFF();
                return;
            }
        }
    }
}

// Continues after "path=" has been cut off. An unknown name adds nothing to the set. A name given
// twice adds two entries, as the list is not searched for an earlier one.
void AtomPrefs::Do_PathPref(preference* set)
{
    wxString name;
    if (!cut_.Next("=", &name)) return;
    // The loop begins at the first real key because pathNames[0] is a null pointer, which must not
    // reach the comparison.
    for (unsigned int key = PATH_PPM_VIEWER; key <= PATH_ABINIT_PP; ++key) {
        if (name == pathNames[key]) {
            auto entry = std::make_unique<_pathchar_d>();
            entry->key = key;
            // The rest of the line is taken, not the next word, so that a command with arguments
            // or a folder with spaces is not cut at its first space.
            entry->path = cut_.Rest();
            set->pathL.push_back(std::move(entry));
            return;
        }
    }
}

// Works in two ways: with fromFile false it fills in the built-in plot values and does not touch
// cut_; with fromFile true it continues on the current line after the keyword, so that line must
// have been started by Read_AppPrefs.
void AtomPrefs::Do_EnergyPref(int kind, preference* set, bool fromFile)
{
    _proppref* p = PlotRecord(kind, set);
    if (!p) return;
    if (!fromFile) {
        SetPlotDefaults(p);
        return;
    }

    wxString word;
    // A line with nothing behind the equals sign leaves the whole record at its defaults. Once the
    // unit is there, however, each number missing further on is stored as 0.
    if (!cut_.Next(" ", &word)) return;
    p->unitEV = word.Contains("ev") ? 1 : 0;
    // Both helpers take the next word of the line at each call, so their calls have to stay
    // separate statements in file order. Two calls as arguments of one function could run in
    // either order and swap the values.
    auto real = [this, &word]() { return cut_.Next(" ", &word) ? matof(word) : 0.0; };
    auto integer = [this, &word]() { return cut_.Next(" ", &word) ? DefaultsFileToInt(word) : 0; };
    p->xMin = real();
    p->xMax = real();
    p->yMin = real();
    p->yMax = real();
    p->inUse = 1;
    // The sign is dropped, so a size of -350 in the file is used as 350.
    p->sizeX = std::abs(integer());
    p->sizeY = std::abs(integer());
    // The order of these ten pointers is the order in which PlotLine writes the switches.
    int* switches[10] = {&p->onEV,       &p->relFermi,   &p->showFermi, &p->showTitle, &p->showXLabel,
                         &p->showYLabel, &p->showXTics, &p->showYTics, &p->showXZero, &p->showYZero};
    for (int* s : switches) *s = integer();
    if (cut_.Next(" ", &word) && word.StartsWith("s")) p->choice = DefaultsFileToInt(word.Mid(2));
}

// A selector other than the two named ones returns before any list is touched or the file is
// opened.
void AtomPrefs::Read_AppFile(int selector, const wxString& path, preference* set)
{
    wxArrayString* lines = nullptr;
    if (selector == ID_PREFS_READ_POV_HEAD) lines = &set->povray_head;
    if (selector == ID_PREFS_READ_POV_TAIL) lines = &set->povray_tail;
    if (!lines) return;
    // The old lines go before the file is opened, so a missing or damaged file leaves the list
    // empty and does not keep lines from an earlier reading. These files are optional, hence a
    // message for damage but none for a file that is simply not there.
    lines->clear();
    PrefLineReader in(200);
    if (!in.Open(path)) {
        if (!in.Damage().empty())
            kxGetUi().Message("The preference file " + path + " is damaged (" + in.Damage() + "): it is not used.");
        return;
    }
    wxString line;
    while (in.GetLine(&line)) lines->push_back(line);
}

// ---------------------------------------------------------------- writing

bool AtomPrefs::Close_AtPrefDial(int request, PrefsControls* controls)
{
    // The folder and the active set are both asked from the main window, and Write_Defaults uses
    // frame without a check of its own, so this test also protects the calls below.
    if (!frame) return false;
    preference* set = prefsData->Return_Prefs(static_cast<unsigned>(frame->Prefs_ActiveSet()));
    switch (request) {
    case ID_PREFS_CLOSE: return true;
    case ID_PREFS_SAVE_QUIET: return Write_Defaults(set, nullptr);
    // Without controls this returns false and writes nothing. Passing the null on would turn the
    // request into a quiet save.
    case ID_PREFS_SAVE: return controls && Write_Defaults(set, controls);
    // Apply leaves the Options window open, so the result is false here although nothing failed. A
    // caller cannot read false as an error without knowing the request.
    case ID_PREFS_APPLY:
        if (controls) Apply_Controls(set, *controls);
        return false;
    default:
        if (controls) Browse(request, *controls);
        return false;
    }
}

// The quiet writer (no controls) writes the set as it is; the Save writer first takes the
// controls into the set and writes a few values straight from them.
bool AtomPrefs::Write_Defaults(preference* set, const PrefsControls* shown)
{
    // A null pointer is what selects the quiet writer. In that mode controls stays null further
    // down, so each use of it has to stay behind a test of quiet.
    const bool quiet = shown == nullptr;
    PrivateFileWriter out;
    // Opened before the controls are taken, so a folder that cannot be written leaves the set
    // unchanged.
    if (!out.Open(frame->Prefs_Dir() + DEFAULTS_FILE)) {
        if (quiet)
            TellQuietSaveFailed("Can not save default prefs. Please let me do it!\n" + out.FailureMessage());
        else
            kxGetUi().WriteFailed("Can not save default prefs. Please let me do it!\n" + out.FailureMessage());
        return false;
    }
    // Read before TakeControls, which may bring in a new size. The font_size line gets this
    // earlier value and print_fontsize the new one; on reading, font_size is ignored.
    const int fontSizeBefore = set->print_fontsize;
    PrefsControls checked;
    const PrefsControls* controls = nullptr;
    if (!quiet) {
        // The check works on a copy, so the caller's controls stay as the window showed them. Both
        // the set and the lines written straight from the controls use this checked copy.
        checked = CheckedControls(*shown, *set);
        controls = &checked;
        TakeControls(set, checked, true);
    }

    // The result of a single write is not looked at here; whether the file was saved is decided by
    // Commit at the end.
    auto write = [&out](const wxString& text) { out.Write(text); };
    write("# DON'T EDIT ANYTHING HERE!!!!!!!\n");
    write("# DO IT OVER THE 'PREFERENCES' DIALOG WITHIN KORVIX!\n\n");
    write(wxString::Format("#VERSION %d.%d.%d\n\n", 1, 1, 0));
    write(wxString::Format("thread_num=%d\n", set->thread_num));
    write("geom=" + set->geom + "\n");
    // Turns the factor back into whole per cent, the reverse of the reader's division by 100: 2.5
    // is written as 250.
    for (int k = 0; k < 3; ++k)
        write(wxString::Format("%s_zoom=%.0f\n", kindNames[k], (set->*DefaultsFileKindViews[k]).zoom * 100.0));
    for (int k = 0; k < 3; ++k)
        write(wxString::Format("%s_orientation=%d\n", kindNames[k], (set->*DefaultsFileKindViews[k]).orientation));
    write("\n");
    for (int k = 0; k < 3; ++k) write(wxString::Format("%s_keypos=%d\n", kindNames[k], (set->*DefaultsFileKindViews[k]).keypos));
    write("\n");
    write(wxString::Format("font_size=%d\n\n", fontSizeBefore));
    write(wxString::Format("first_step=%d\n\n", set->first_step ? 1 : 0));
    write(wxString::Format("projection=%d\n\n", set->projection ? 1 : 0));
    write(wxString::Format("spinmomentum=%d\n\n", set->spinmomentum ? 1 : 0));
    write(wxString::Format("highres=%d\n\n", set->highres ? 1 : 0));
    write(wxString::Format("mouse_button=%d\n\n", set->mouse_button));
    write(wxString::Format("open_molec_crys=%d\n\n", set->open_molec_crys ? 1 : 0));
    write(wxString::Format("display_style=%d\n\n", set->display_style));

    static const char* const prefixes[3] = {"m_", "c_", "d_"};
    for (int k = 0; k < 3; ++k) {
        const _viewpref& v = set->*DefaultsFileKindViews[k];
        // Written as show=, prefix, name and 0 or 1, for example show=m_symbol=1. Names in this
        // table must also be in viewFlagNames, or the reader would pass over the line.
        for (const ViewFlagName& f : writtenViewFlags) {
            if (!quiet && f.flag == &_viewpref::catom) continue;
            write(wxString::Format("show=%s%s=%d\n", prefixes[k], f.name, v.*(f.flag) ? 1 : 0));
        }
    }
    write(wxString::Format("show=def_freq=%d\n", set->def_freq));
    write(wxString::Format("show=def_len=%d\n", set->def_len));
    write(wxString::Format("show=def_energy=%d\n", set->def_energy));
    write(wxString::Format("show=e_accur=%d\n", set->e_accur));
    write(wxString::Format("show=c_accur=%d\n", set->c_accur));
    write(wxString::Format("show=t_accur=%d\n", set->t_accur));
    write(wxString::Format("show=def_accur=%d\n", set->def_accur));
    // Both writers put this key into the file once, at different places: Save here from the check
    // box, the quiet writer among the print settings from the set.
    if (!quiet) write(wxString::Format("show=small_sys_dial=%d\n", controls->smallDialogs ? 1 : 0));

    const PrefsData& d = *prefsData;
    write("\n\n# Colors\n\nshow=surfacecolor=" + ColourText(d.Get_SurfaceColor(0)) + "\n");
    write("show=negsurfacecolor=" + ColourText(d.Get_NegSurfaceColor(0)) + "\n");
    write("show=backcolor=" + ColourText(d.Get_BackColor(0)) + "\n");
    write("show=bondcolor=" + ColourText(d.Get_BondColor(0)) + "\n");
    write("show=gbondcolor=" + ColourText(d.Get_GBondColor(0)) + "\n");
    if (!quiet) write(wxString::Format("show=usefontcolor=%d\n", controls->useFontColor ? 1 : 0));
    write("show=fontcolor=" + ColourText(d.Get_TextColor(0)) + "\n");
    if (!quiet) write("show=arrowcolor=" + ColourText(d.Get_ArrowColor(0)) + "\n");

    write(wxString::Format("\n\n# Printing\n\nshow=p_perspective=%d\n", set->p_perspective ? 1 : 0));
    write(wxString::Format("show=p_shadedb=%d\n", set->p_shadedb ? 1 : 0));
    if (quiet) write(wxString::Format("show=small_sys_dial=%d\n", set->small_sys_dial));
    write(wxString::Format("show=p_reducer=%d\n", set->p_reducer ? 1 : 0));
    write(wxString::Format("show=p_iso=%d\n", set->p_filliso ? 1 : 0));
    write(wxString::Format("bond_scale=%f\n", set->bond_scale));
    write(wxString::Format("print_quality=%d\n", set->print_quality));
    write(wxString::Format("print_iter=%d\n", set->print_iter));
    write(wxString::Format("print_segnum=%d\n", set->print_segnum));
    write(wxString::Format("print_fontsize=%d\n", set->print_fontsize));
    // The test protects the access to printFonts. For an index outside the table the line is left
    // out, and the next reading then starts from Helvetica.
    if (set->print_fonttype >= 0 && set->print_fonttype < PRINT_FONT_COUNT) {
        set->print_fontcode = printFonts[set->print_fonttype].code;
        write(wxString("print_fonttype=") + printFonts[set->print_fonttype].name + (quiet ? "\n\n" : "\n"));
    }

    write("\n\n# Path in Korvix\n");
    // Marks the keys that already have a line, so that the Save writer does not add them a second
    // time below.
    bool written[PATH_ABINIT_PP + 1] = {};
    // The entries of the set come first and keep their order. Save takes the text from the
    // controls, and writes it even when it is empty, so a path the person has cleared stays
    // cleared.
    for (const auto& entry : set->pathL) {
        // Keys outside the known range have no name in pathNames and would index past the arrays.
        if (entry->key < PATH_PPM_VIEWER || entry->key > PATH_ABINIT_PP) continue;
        const wxString& text = quiet ? entry->path : controls->path[entry->key];
        write(wxString("path=") + pathNames[entry->key] + "=" + text + "\n");
        written[entry->key] = true;
    }
    if (!quiet) {
        // Adds the paths that are new in this Save. An empty field without an earlier entry gets
        // no line.
        for (int key : savePathOrder)
            if (!written[key] && !controls->path[key].empty())
                write(wxString("path=") + pathNames[key] + "=" + controls->path[key] + "\n");
        // The paths written take effect at once, not only at the next start.
        TakePaths(set, *controls);

        // These values come from the checked controls. The two sizes are still text there and go
        // through the same conversion the reader uses.
        write("\n# Properties\n");
        write(wxString::Format("tics_dens=%d\n", controls->ticsDens));
        write(wxString::Format("tics_s_x_minmax=%d\n", controls->ticsXMinMax ? 1 : 0));
        write(wxString::Format("tics_s_y_minmax=%d\n", controls->ticsYMinMax ? 1 : 0));
        write(wxString::Format("prop_size_x=%d\n", DefaultsFileToInt(controls->propSizeXText)));
        write(wxString::Format("prop_size_y=%d\n", DefaultsFileToInt(controls->propSizeYText)));
    }

    // The explanation of the plot lines is part of the file; its lines begin with # so that the
    // reader skips them.
    write("# What?(COHP DOS SIMPLEXY)= Dimension MinX MaxX MinY MaxY SizeX,SizeY of DrawWindow\n");
    write("# On/Off for eV,relative to fermi,show fermi,show title,show xlabel,show ylabel,\n");
    write("# show xtics, show ytics,show x-zero, show y-zero\n");
    write(PlotLine("COHP", set->cohp_plot));
    write(PlotLine("DOS", set->dos_plot));
    write(PlotLine("SIMPLEXY", set->simplexy_plot));
    write(PlotLine("BANDS", set->bands_plot));

    // Nothing replaces the old file until this succeeds, so a failure up to here leaves the
    // previous preferences in place. The set keeps what it took from the controls even then, since
    // those changes are not undone.
    if (!out.Commit()) {
        if (quiet)
            TellQuietSaveFailed("Can not save default prefs. Please let me do it!\n" + out.FailureMessage());
        else
            kxGetUi().WriteFailed("Can not save default prefs. Please let me do it!\n" + out.FailureMessage());
        return false;
    }
    return true;
}
