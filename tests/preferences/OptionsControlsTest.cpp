// The Options window's controls against a preference set: filling, Apply, Save, the colour and
// Browse buttons, and the readers' helpers that the window shares with defaults_pref.
#include <gtest/gtest.h>

#include "preferences/PrefsFixture.h"
#include "support/DocumentSupport.h"

#include "base/kxUi.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"

#include <wx/filefn.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// The setting lines of a defaults_pref text (comments and blank lines left out), sorted.
std::vector<std::string> SettingLines(const std::string& text)
{
    // Sorting makes two texts comparable whatever order their writers use, and a line written
    // twice stays twice, so a doubled setting still shows up as a difference. The check for an
    // empty line comes first because line[0] is read right after it.
    std::vector<std::string> lines;
    for (const std::string& line : Lines(text))
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A bare main window with one document whose current record is active in the current view.
struct OptionsControlsWithDocument {
    // The order matters: Make builds the preferences on folder.core before the document is listed
    // in that same core, and the record is initialised through the document before it is appended.
    // The last two assignments make record 0 of this document the active one, which is how Apply
    // later finds a record to colour.
    OptionsControlsWithDocument()
    {
        prefs = &folder.Make(255);
        doc = &ListNewDocument(folder.core);
        record = doc->Init_Molec(new mol);
        doc->mols.Append(record);
        folder.core.canvas->actMolIndex = 0;
        folder.core.canvas->actMol = doc;
    }
    // The pointers below refer to objects made through this folder's core. They are plain
    // observers that this struct does not free, so use them only while the struct is alive.
    PrefsFolder folder;
    AtomPrefs* prefs = nullptr;
    KorvixMolecule* doc = nullptr;
    mol* record = nullptr;
};

}  // namespace

// Checks the way from a stored zoom factor to the text of a choice that has only fixed entries.
// The entry is not simply the nearest one: 85 lies closer to 75 than to 100 and still gives "100
// %", while 84 gives "75 %". Values outside the list end at its limits, 5 and 500.
TEST(OptionsControls, ZoomEntries)
{
    // percent = 100 x zoom truncated toward zero: 0.845 gives 84, 0.07 gives 7 (7.000000000000001),
    // 0.29 gives 28 (28.999999999999996).
    const struct {
        // The 1e300 row guards the upper limit: 100 x 1e300 does not fit an integer, and
        // converting such a double to int is undefined in C++, so the value has to be bounded
        // before it is converted.
        double zoom;
        const char* entry;
    } cases[] = {{1.0, "100 %"}, {0.845, "75 %"}, {0.85, "100 %"}, {0.07, "5 %"}, {0.29, "30 %"},
                 {6.0, "500 %"}, {0.0, "5 %"},    {-1.0, "5 %"},   {2.5, "250 %"}, {1e300, "500 %"}};
    PrefsFolder folder;
    AtomPrefs& prefs = folder.Make(255);
    preference& set = *prefs.prefsData->Return_Prefs(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        set.crystal_view.zoom = c.zoom;
        // Fresh controls for each case, so an entry left by the case before cannot satisfy the
        // check.
        PrefsControls controls;
        prefs.Set_Prefs(0, controls);
        EXPECT_EQ(controls.zoomText[KIND_CRYSTAL], c.entry);
    }
    // Each zoom id selects in its own choice; another id does nothing.
    PrefsControls controls;
    // The first argument is already a percentage, not a zoom factor. Both calls share one set of
    // controls, so a stray write by the second, whose id belongs to a colour button, would show in
    // the three checks that follow.
    AtomPrefs::Do_ScaleMenu(150, ID_PREFS_ZOOM_MDSIM, controls);
    AtomPrefs::Do_ScaleMenu(150, ID_PREFS_COLOR_BOND, controls);
    EXPECT_EQ(controls.zoomText[KIND_MDSIM], "150 %");
    EXPECT_EQ(controls.zoomText[KIND_MOLECULE], "");
    EXPECT_EQ(controls.zoomText[KIND_CRYSTAL], "");
}

// Each case changes set 0, fills the controls from it and looks at the result. Several stored
// values count from 1 while the selections count from 0: keypos 4 is shown as selection 3,
// display_style 2 as 1 and mouse_button 3 as 2. Keep both sides of that shift in step when a
// choice gains an entry.
TEST(OptionsControls, FillingShowsTheSet)
{
    using Change = std::function<void(preference&)>;
    using Check = std::function<void(const PrefsControls&)>;
    const struct {
        const char* what;
        Change change;
        Check check;
    } cases[] = {
        {"key positions", [](preference& s) { s.molecule_view.keypos = 1; s.crystal_view.keypos = 4; },
         [](const PrefsControls& c) { EXPECT_EQ(c.keyposSel[KIND_MOLECULE], 0); EXPECT_EQ(c.keyposSel[KIND_CRYSTAL], 3); }},
        {"style and mouse", [](preference& s) { s.display_style = 2; s.mouse_button = 3; },
         [](const PrefsControls& c) { EXPECT_EQ(c.displayStyleSel, 1); EXPECT_EQ(c.mouseButtonSel, 2); }},
        {"known geometry", [](preference& s) { s.geom = "1024x768"; },
         [](const PrefsControls& c) { EXPECT_EQ(c.geom, "1024x768"); }},
        {"full screen", [](preference& s) { s.geom = "Fullscreen"; },
         [](const PrefsControls& c) { EXPECT_EQ(c.geom, "480x320"); }},
        {"size not listed", [](preference& s) { s.geom = "640x480"; },
         [](const PrefsControls& c) { EXPECT_EQ(c.geom, "480x320"); }},
        {"paths", [](preference& s) { AddPath(s, PATH_VASP_BIN, "/opt/vasp"); AddPath(s, 14, "/nowhere"); AddPath(s, PATH_VASP_BIN, "/usr/bin/vasp"); },
         [](const PrefsControls& c) {
             EXPECT_EQ(c.path[PATH_VASP_BIN], "/usr/bin/vasp");  // the later entry wins
             // The set holds no entry for this key, so filling must leave the field alone instead
             // of blanking it.
             EXPECT_EQ(c.path[PATH_GULP_BIN], "kept");
         }},
        {"numbers", [](preference& s) { s.bond_scale = 1.05; s.small_sys_dial = 2; s.print_iter = 7; },
         [](const PrefsControls& c) { EXPECT_EQ(Pointed(c.bondScaleText.ToStdString()), "1.0500"); EXPECT_TRUE(c.smallDialogs); EXPECT_EQ(c.printIterText, "7"); }},
        {"first step", [](preference& s) { s.first_step = true; s.projection = true; },
         [](const PrefsControls& c) { EXPECT_EQ(c.openWithSel, 0); EXPECT_EQ(c.viewSel, 1); }},
        {"last step", [](preference& s) { s.first_step = false; },
         [](const PrefsControls& c) { EXPECT_EQ(c.openWithSel, 1); }},
        {"view flags", [](preference& s) { s.mdsim_view.magmom2 = true; s.mdsim_view.unnamed31 = true; s.mdsim_view.csymbol = true; },
         [](const PrefsControls& c) {
             EXPECT_TRUE(c.viewFlags[KIND_MDSIM].magmom2);
             EXPECT_TRUE(c.viewFlags[KIND_MDSIM].unnamed31);   // the Show Forces box
             EXPECT_FALSE(c.viewFlags[KIND_MDSIM].csymbol);    // no box
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsFolder folder;
        AtomPrefs& prefs = folder.Make(255);
        c.change(*prefs.prefsData->Return_Prefs(0));
        PrefsControls controls;
        // This start value is what the "full screen" and "size not listed" cases expect back: a
        // geometry that the choice does not offer leaves the selection where it was.
        controls.geom = "480x320";  // as the choice starts
        controls.path[PATH_GULP_BIN] = "kept";
        prefs.Set_Prefs(3, controls);  // only set 0 exists: set 0 is shown
        c.check(controls);
    }
}

// Checks how a DOS= line is read into dos_plot and how Do_EnergyPref puts the defaults back.
TEST(OptionsControls, PlotDefaultsLine)
{
    using Check = std::function<void(const _proppref&)>;
    // The unit is matched without regard to case and not as a substring: "eV", "EV" and "ev" give
    // unitEV 0, but "rev" gives 1. The trailing token counts when it starts with s, and its number
    // is taken from behind a separator: "s=2" gives 2, "s2" gives 0, and "x=2" leaves the 4 from
    // the earlier line.
    const struct {
        const char* text;
        Check check;
    } cases[] = {
        {"DOS= eV 0 1 2 3\n", [](const _proppref& p) { EXPECT_EQ(p.unitEV, 0); }},
        {"DOS= EV 0 1 2 3\n", [](const _proppref& p) { EXPECT_EQ(p.unitEV, 0); }},
        {"DOS= rev 0 1 2 3\n", [](const _proppref& p) { EXPECT_EQ(p.unitEV, 1); }},
        {"DOS=  ev  0 150 -10 10 -350 560 1 1 1 1 1 1 1 1 1 0\n", [](const _proppref& p) {
             // The fifth number in the line is -350, yet the stored width is positive.
             EXPECT_EQ(p.sizeX, 350);
             EXPECT_EQ(p.xMax, 150.0);
             // This comes from the last of the ten switches, the one 0 among them, so a reader
             // that lost count by one field would fail here.
             EXPECT_EQ(p.showYZero, 0);
             EXPECT_EQ(p.choice, 4);  // no smoothing token: the earlier value stays
         }},
        {"DOS= ev 0 1 2 3 4 5 1 1 1 1 1 1 1 1 1 1 s=2\n", [](const _proppref& p) { EXPECT_EQ(p.choice, 2); }},
        {"DOS= ev 0 1 2 3 4 5 1 1 1 1 1 1 1 1 1 1 s2\n", [](const _proppref& p) { EXPECT_EQ(p.choice, 0); }},
        {"DOS= ev 0 1 2 3 4 5 1 1 1 1 1 1 1 1 1 1 x=2\n", [](const _proppref& p) { EXPECT_EQ(p.choice, 4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PrefsFolder folder;
        // A first line sets the smoothing entry the later line may keep.
        preference& set = ReadDefaults(folder, std::string("DOS= ev 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 s:4\n") + c.text);
        c.check(set.dos_plot);
    }

    // The defaults leave the title and y-tics switches as they are; kind 5 touches nothing.
    PrefsFolder folder;
    AtomPrefs& prefs = folder.Make(255);
    preference& set = *prefs.prefsData->Return_Prefs(0);
    // 7 and 8 are marker values that no default would produce by chance. The width of 1 is the
    // counterpart: its return to 350 proves that the call did reset this plot, so the unchanged
    // markers mean something.
    set.bands_plot.showTitle = 7;
    set.bands_plot.showYTics = 8;
    set.bands_plot.sizeX = 1;
    prefs.Do_EnergyPref(PROPPREF_BANDS, &set, false);
    EXPECT_EQ(set.bands_plot.showTitle, 7);
    EXPECT_EQ(set.bands_plot.showYTics, 8);
    EXPECT_EQ(set.bands_plot.sizeX, 350);
    // The four plots are copied before and after the call and compared byte by byte. This works as
    // long as _proppref stays plain data; a string or other owning member would need a comparison
    // field by field.
    const _proppref before[4] = {set.cohp_plot, set.dos_plot, set.simplexy_plot, set.bands_plot};
    prefs.Do_EnergyPref(5, &set, false);
    const _proppref after[4] = {set.cohp_plot, set.dos_plot, set.simplexy_plot, set.bands_plot};
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
}

// The word after p_iso= is compared as text, not as a number, so "01" is off although its value is
// 1. Blanks around the word are dropped, which keeps "   1   " on, but a carriage return followed
// by a blank stays part of the word and turns the switch off.
TEST(OptionsControls, OnOffTakesExactlyOne)
{
    // p_iso is on by default, so every false below comes from the word read.
    const struct {
        const char* line;
        bool on;
    } cases[] = {{"show=p_iso=1\n", true},          {"show=p_iso=0\n", false},   {"show=p_iso=01\n", false},
                 {"show=p_iso=true\n", false},      {"show=p_iso=1\r \n", false}, {"show=p_iso=\n", false},
                 {"show=p_iso=   1   \n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        PrefsFolder folder;
        EXPECT_EQ(ReadDefaults(folder, c.line).p_filliso, c.on);
    }
}

// Colours are stored as fractions from 0 to 1, while the dialog works with 0 to 255, so both
// directions of the conversion are checked here.
TEST(OptionsControls, ColourButtons)
{
    kxScopedRecorder rec;
    PrefsFolder folder;
    AtomPrefs& prefs = folder.Make(255);
    preference& set = *prefs.prefsData->Return_Prefs(0);
    ASSERT_EQ(set.backcolor.r, 0.4);

    // The recorder takes its answers from this queue, so the answer has to be there before the
    // button is pressed.
    rec.ui.colourAnswers.push_back(kxRgb{255, 0, 0});
    prefs.PrefDial_Color(ID_PREFS_COLOR_BACK);
    ASSERT_EQ(rec.ui.entries.size(), 1u);
    const kxRecorderUi::Entry& shown = rec.ui.entries[0];
    EXPECT_EQ(shown.caption, "Choose the Color");
    EXPECT_EQ(shown.colour, (kxRgb{102, 102, 102}));  // 255 x 0.4 = 102
    ASSERT_EQ(shown.custom.size(), 16u);
    // Slot 0 of the custom colours repeats the current colour. The later slots form a grey ramp of
    // 16 times the index: slot 1 is 16 and slot 15 is 240.
    EXPECT_EQ(shown.custom[0], (kxRgb{102, 102, 102}));
    EXPECT_EQ(shown.custom[1], (kxRgb{16, 16, 16}));
    EXPECT_EQ(shown.custom[15], (kxRgb{240, 240, 240}));
    EXPECT_EQ(set.backcolor.r, 1.0);
    EXPECT_EQ(set.backcolor.g, 0.0);
    EXPECT_EQ(set.backcolor.b, 0.0);

    // Cancelled: nothing changes.
    rec.ui.Clear();
    // An empty optional stands for the Cancel button. The dialog still opens and is recorded once,
    // but the arrow colour keeps its red of 1 and green of 0.
    rec.ui.colourAnswers.push_back(std::nullopt);
    prefs.PrefDial_Color(ID_PREFS_COLOR_ARROW);
    EXPECT_EQ(rec.ui.entries.size(), 1u);
    EXPECT_EQ(set.arrowcolor.r, 1.0);
    EXPECT_EQ(set.arrowcolor.g, 0.0);

    // The font colour button edits the font colour; an id that names no colour opens nothing.
    rec.ui.Clear();
    rec.ui.colourAnswers.push_back(kxRgb{0, 51, 255});
    prefs.PrefDial_Color(ID_PREFS_COLOR_FONT);
    // 51 / 255 is 0.2, so the answer comes back as an exact fraction.
    EXPECT_EQ(set.fontcolor.g, 0.2);
    EXPECT_EQ(set.fontcolor.b, 1.0);
    prefs.PrefDial_Color(ID_PREFS_USE_FONTCOLOR);
    // The single entry is still the font colour dialog from the call before; a second one would
    // mean that the unknown id had opened something.
    EXPECT_EQ(rec.ui.entries.size(), 1u);
}

// Walks through one Apply with changes in many controls and sorts them into three groups: those
// taken into the set, those ignored, and the colours, which go from the set on to the canvas and
// the active record.
TEST(OptionsControls, ApplyTakesTheControlsAndPassesColoursOn)
{
    kxScopedRecorder rec;
    OptionsControlsWithDocument w;
    preference& set = *w.prefs->prefsData->Return_Prefs(0);
    AddPath(set, PATH_PPM_VIEWER, "display");
    AddPath(set, PATH_QESPRESSO_PP, "/old/pp");
    // The colours are written into the set itself and not into the controls, because the colour
    // buttons edit the set directly. Apply then only has to pass them on.
    set.bondcolor = {0.1, 0.2, 0.3};
    set.gbondcolor = {0.7, 0.8, 0.9};
    set.backcolor = {0.0, 0.0, 1.0};

    PrefsControls c;
    // Fill the controls before changing some of them. Apply reads the number fields too, and an
    // empty one such as bondScaleText would be refused with a message.
    w.prefs->Set_Prefs(0, c);
    c.zoomText[KIND_MDSIM] = "250 %";
    c.viewFlags[KIND_MOLECULE].symbol = true;
    c.viewFlags[KIND_MOLECULE].colbonds = true;   // not taken by Apply
    c.viewFlags[KIND_MOLECULE].unnamed31 = true;  // Show Forces: never taken
    c.fontSel = 7;
    c.useFontColor = true;
    c.ticsDens = 5;
    c.propSizeXText = "640";
    // The thread count and the picked geometry are changed here to show that Apply ignores them:
    // thread_num stays 1 and geom stays "800x600" below. A picked geometry is taken by Save, the
    // thread count by neither.
    c.threadNum = 4;
    c.geom = "1600x1200";
    c.geomPicked = true;
    c.path[PATH_PPM_VIEWER] = "eog";
    c.path[PATH_QESPRESSO_PP] = "/new/pp";
    c.path[PATH_GULP_BIN] = "/opt/gulp";
    EXPECT_FALSE(w.prefs->Close_AtPrefDial(ID_PREFS_APPLY, &c));  // the window stays open

    EXPECT_EQ(set.mdsim_view.zoom, 2.5);
    EXPECT_TRUE(set.molecule_view.symbol);
    EXPECT_FALSE(set.molecule_view.colbonds);
    EXPECT_FALSE(set.molecule_view.unnamed31);
    EXPECT_EQ(set.print_fontcode, "CFT");
    EXPECT_TRUE(set.usefontcolor);
    EXPECT_EQ(set.tics_dens, 5);
    EXPECT_EQ(set.prop_size_x, 640);
    EXPECT_EQ(set.thread_num, 1);
    EXPECT_EQ(set.geom, "800x600");
    EXPECT_EQ(w.prefs->prefsData->Get_Path(PATH_PPM_VIEWER, 0), "eog");
    EXPECT_EQ(w.prefs->prefsData->Get_Path(PATH_QESPRESSO_PP, 0), "/new/pp");
    // A path without an entry before gets one: it takes effect without a restart.
    EXPECT_EQ(w.prefs->prefsData->Get_Path(PATH_GULP_BIN, 0), "/opt/gulp");
    // Two entries existed and were updated in place, and the GULP path added one: 2 + 1 = 3.
    // Appending a fresh entry for each path would give more.
    EXPECT_EQ(set.pathL.size(), 3u);
    EXPECT_EQ(w.folder.core.canvas->bgColor[2], 1.0);
    EXPECT_EQ(w.folder.core.canvas->bgColor[0], 0.0);
    // bondColor follows bondcolor and gitterColor follows gbondcolor. The components were chosen
    // to differ, so a mixed-up colour or channel shows.
    EXPECT_EQ(w.record->bondColor[1], 0.2);
    EXPECT_EQ(w.record->gitterColor[2], 0.9);
    EXPECT_TRUE(rec.ui.entries.empty());
    EXPECT_FALSE(Exists(w.folder.file("defaults_pref")));  // Apply writes no file
}

// No document is created here, so the background has to reach the canvas without the help of an
// active record. Selection 3 is stored as display style 4, the reverse of the shift used when
// filling.
TEST(OptionsControls, ApplyWithoutDocumentChangesTheViewAndTheSet)
{
    PrefsFolder folder;
    AtomPrefs& prefs = folder.Make(255);
    preference& set = *prefs.prefsData->Return_Prefs(0);
    set.backcolor = {0.5, 0.25, 0.0};
    PrefsControls c;
    prefs.Set_Prefs(0, c);
    c.displayStyleSel = 3;
    prefs.Close_AtPrefDial(ID_PREFS_APPLY, &c);
    EXPECT_EQ(set.display_style, 4);
    EXPECT_EQ(folder.core.canvas->bgColor[1], 0.25);
}

// A refused number costs only its own field: one message is shown, the stored value stays, and the
// remaining controls are still taken. Both Apply and Save must behave this way.
TEST(OptionsControls, NumberFieldsThatAreNotNumbersAreRefused)
{
    // A pointer to member names the field, so one loop can spoil a different text control in each
    // case. The texts cover empty, blank, a lone sign, plain words and a number with a letter
    // behind it, which a lenient parser would read as 1.2.
    const struct {
        wxString PrefsControls::*field;
        const char* text;
        const char* message;
    } cases[] = {
        {&PrefsControls::bondScaleText, "", "Illegal value for Scalefactor for Automatic Bonds"},
        {&PrefsControls::bondScaleText, "1.2x", "Illegal value for Scalefactor for Automatic Bonds"},
        {&PrefsControls::printIterText, "many", "Illegal value for Iterations"},
        {&PrefsControls::printSegnumText, " ", "Illegal value for Fragment nb."},
        {&PrefsControls::printFontsizeText, "big", "Illegal value for Font-Size"},
        {&PrefsControls::propSizeXText, "wide", "Illegal value for Size of drawing Frame (width)"},
        {&PrefsControls::propSizeYText, "-", "Illegal value for Size of drawing Frame (height)"},
    };
    for (int request : {ID_PREFS_APPLY, ID_PREFS_SAVE}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.message) + (request == ID_PREFS_SAVE ? " on Save" : " on Apply"));
            kxScopedRecorder rec;
            PrefsFolder folder;
            AtomPrefs& prefs = folder.Make(255);
            preference& set = *prefs.prefsData->Return_Prefs(0);
            PrefsControls controls;
            prefs.Set_Prefs(0, controls);
            controls.*(c.field) = c.text;
            controls.printQualitySel = 2;  // a control beside it is still taken
            prefs.Close_AtPrefDial(request, &controls);
            // Comparing the whole list also proves that the other fields raise no message of their
            // own.
            EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{c.message});
            EXPECT_EQ(set.bond_scale, 1.05);
            EXPECT_EQ(set.print_iter, 4);
            EXPECT_EQ(set.print_segnum, 3);
            EXPECT_EQ(set.print_fontsize, 12);
            EXPECT_EQ(set.print_quality, 2);
            if (request == ID_PREFS_SAVE) {
                // After Save the two sizes are checked in the written file, after Apply in the
                // set. In both cases 780 and 500 must survive the bad text.
                const std::string text = ReadFile(folder.file("defaults_pref"));
                EXPECT_NE(text.find("prop_size_x=780\nprop_size_y=500\n"), std::string::npos);
            } else {
                EXPECT_EQ(set.prop_size_x, 780);
                EXPECT_EQ(set.prop_size_y, 500);
                // The window shows the kept value again.
                PrefsControls stored;
                // A second set of controls is filled from the set and serves as the expected text,
                // so the check does not depend on how a number is formatted.
                prefs.Set_Prefs(0, stored);
                EXPECT_EQ(controls.*(c.field), stored.*(c.field));
            }
        }
    }
    // A decimal comma is a number.
    kxScopedRecorder rec;
    PrefsFolder folder;
    AtomPrefs& prefs = folder.Make(255);
    PrefsControls controls;
    prefs.Set_Prefs(0, controls);
    controls.bondScaleText = "1,2";
    prefs.Close_AtPrefDial(ID_PREFS_APPLY, &controls);
    EXPECT_TRUE(rec.ui.Messages().empty());
    EXPECT_EQ(prefs.prefsData->Return_Prefs(0)->bond_scale, 1.2);
}

// Compares the two writers of defaults_pref: the quiet one, which works without controls, and
// Save, which first takes the controls into the set. If a value changes on its way into a control
// and back, the two files differ.
TEST(OptionsControls, SaveWithoutChangeWritesWhatTheQuietWriterWrites)
{
    PrefsFolder folder;
    AtomPrefs& prefs = folder.Make(255);
    preference& set = *prefs.prefsData->Return_Prefs(0);
    // A set that differs from the defaults in a few places, as a saved file would give it.
    set.crystal_view.zoom = 0.5;
    set.mdsim_view.labellines = true;
    set.molecule_view.colbonds = true;
    set.print_fonttype = 12;
    set.small_sys_dial = 1;
    set.p_filliso = false;
    set.bands_plot.unitEV = 0;
    set.geom = "Fullscreen";
    set.thread_num = 1;
    AddPath(set, PATH_GULP_BIN, "/opt/gulp -q");

    ASSERT_TRUE(prefs.Close_AtPrefDial(ID_PREFS_SAVE_QUIET));
    // Read this before the next save, which writes to the same file.
    const std::string quiet = ReadFile(folder.file("defaults_pref"));

    PrefsControls c;
    prefs.Set_Prefs(0, c);
    ASSERT_TRUE(prefs.Close_AtPrefDial(ID_PREFS_SAVE, &c));
    const std::string saved = ReadFile(folder.file("defaults_pref"));
    EXPECT_EQ(set.geom, "Fullscreen");  // the choice cannot show it and nobody picked another

    // The two writers differ only in the lines that one of them alone writes.
    auto without = [](std::vector<std::string> lines, const std::vector<std::string>& prefixes) {
        // Works on its own copy of the lines and removes those that begin with one of the
        // prefixes. rfind with position 0 can match only at the start of a line, so a prefix that
        // appears further in does not count.
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [&](const std::string& l) {
                                       for (const std::string& p : prefixes)
                                           if (l.rfind(p, 0) == 0) return true;
                                       return false;
                                   }),
                    lines.end());
        return lines;
    };
    // The left list names lines that only the quiet writer produces, the right list those that
    // only Save produces. A setting newly added to just one writer makes this fail until it is
    // added to the other writer or to the matching list.
    EXPECT_EQ(without(SettingLines(quiet), {"show=m_catom=", "show=c_catom=", "show=d_catom="}),
              without(SettingLines(saved), {"show=usefontcolor=", "show=arrowcolor=", "tics_", "prop_size_"}));
    EXPECT_NE(saved.find("geom=Fullscreen\n"), std::string::npos);
    EXPECT_NE(saved.find("prop_size_x=780\n"), std::string::npos);
}

TEST(OptionsControls, SaveKeepsThreadCountAndUnshownGeometry)
{
    PrefsFolder folder;
    AtomPrefs& prefs = folder.Make(255);
    preference& set = *prefs.prefsData->Return_Prefs(0);
    set.geom = "Fullscreen";
    set.thread_num = 3;
    PrefsControls c;
    // Set before filling, because "Fullscreen" is not in the choice and Set_Prefs leaves the old
    // selection standing. The control therefore shows a size that the set does not have, and Save
    // must not store it.
    c.geom = "480x320";
    prefs.Set_Prefs(0, c);
    c.threadNum = 1;  // what the disabled spin control shows
    ASSERT_TRUE(prefs.Close_AtPrefDial(ID_PREFS_SAVE, &c));
    EXPECT_EQ(set.thread_num, 3);
    EXPECT_EQ(set.geom, "Fullscreen");

    c.geom = "1200x1024";
    // This flag separates a size the user picked from one that merely happens to be shown. Without
    // it Save keeps "Fullscreen", as the first half of the test checks.
    c.geomPicked = true;
    ASSERT_TRUE(prefs.Close_AtPrefDial(ID_PREFS_SAVE, &c));
    EXPECT_EQ(set.geom, "1200x1024");
    EXPECT_NE(ReadFile(folder.file("defaults_pref")).find("geom=1200x1024\n"), std::string::npos);
}

// Each button must open the right kind of dialog, for a file or a folder, and change just the
// field of its own key.
TEST(OptionsControls, BrowseFillsTheFieldBesideTheButton)
{
    const struct {
        int id;
        const char* title;
        bool folder;
        int key;
    } cases[] = {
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
    PrefsFolder folder;
    AtomPrefs& prefs = folder.Make(255);
    // The working directory belongs to the whole process, so it is remembered here and put back
    // after each case; a change made while browsing then cannot reach the next case.
    const wxString cwd = wxGetCwd();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        kxScopedRecorder rec;
        PrefsControls controls;
        // Filling the whole key range with "old" lets the loop below catch a path that lands in a
        // wrong field. Both loops rely on the path keys lying between these two constants.
        for (int key = PATH_PPM_VIEWER; key <= PATH_ABINIT_PP; ++key) controls.path[key] = "old";
        // One answer is queued for two calls: the first Browse uses it up, and the second finds
        // none, which counts as cancelled.
        rec.ui.fileAnswers.push_back(wxString(folder.dir.path()));
        EXPECT_FALSE(prefs.Close_AtPrefDial(c.id, &controls));
        ASSERT_EQ(rec.ui.entries.size(), 1u);
        EXPECT_EQ(rec.ui.entries[0].kind, c.folder ? kxRecorderUi::FOLDER : kxRecorderUi::OPEN_FILE);
        EXPECT_EQ(rec.ui.entries[0].caption, c.title);
        for (int key = PATH_PPM_VIEWER; key <= PATH_ABINIT_PP; ++key)
            EXPECT_EQ(controls.path[key], key == c.key ? wxString(folder.dir.path()) : wxString("old")) << key;
        EXPECT_TRUE(prefs.prefsData->Return_Prefs(0)->pathL.empty());  // the set waits for Apply or Save

        // Cancelled: the field stays.
        controls.path[c.key] = "kept";
        prefs.Close_AtPrefDial(c.id, &controls);
        EXPECT_EQ(controls.path[c.key], "kept");
        wxSetWorkingDirectory(cwd);
    }
}
