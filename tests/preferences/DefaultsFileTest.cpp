/*
 * Exercises the defaults file in both directions: texts are read into a preference set, and the
 * set is written back by the quiet writer or by the Save writer, which takes values from a
 * PrefsControls. A test begins with a PrefsFolder, whose AtomPrefs comes from Make or
 * ReadDefaults; the set under test is the object itself and not a copy, so reading or saving
 * changes it in place. Where a failure is expected or silence is required, a kxScopedRecorder
 * catches the messages to the user. The last test reads POV-Ray text files through Read_AppFile.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "base/kxUi.h"
#include "preferences/PrefsFixture.h"

#include <algorithm>
#include <functional>

namespace {

// Compares whole lines, so prop_size_x=64 is not found in a text that has prop_size_x=640.
bool DefaultsFileHasLine(const std::string& text, const std::string& line)
{
    const std::vector<std::string> lines = Lines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(DefaultsFile, QuietWriterRoundTripsExactly)
{
    // One pass writes the untouched defaults, the other a set with changed numbers, switches,
    // colours and paths. The switches checked at the end are off by default, so their expected
    // value is simply changed.
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        PrefsFolder folder;
        AtomPrefs& prefs = folder.Make(255);
        preference& set = *prefs.prefsData->Return_Prefs(0);
        if (changed) {
            set.crystal_view.zoom = 2.5;
            set.mdsim_view.orientation = 0;
            set.molecule_view.keypos = 3;
            set.molecule_view.symbol = true;
            set.crystal_view.catom = true;
            set.mdsim_view.aorder = true;
            set.spinmomentum = true;
            set.highres = false;
            set.first_step = true;
            set.projection = true;
            set.display_style = 4;
            set.e_accur = 9;
            set.small_sys_dial = 1;
            set.p_filliso = false;
            set.p_shadedb = true;
            set.bond_scale = 1.25;
            set.print_fonttype = 7;
            set.backcolor = {0.1, 0.2, 0.3};
            set.negsurfacecolor = {0.25, 0.5, 0.75};
            set.dos_plot.unitEV = 0;
            set.dos_plot.xMax = 5.5;
            set.bands_plot.showYZero = 0;
            AddPath(set, PATH_GULP_BIN, "/opt/gulp -q");
            AddPath(set, PATH_VASP_SUBMIT, "qsub job");
            // A second entry under the same key: lookup number 0 still answers with the first one,
            // /opt/gulp -q.
            AddPath(set, PATH_GULP_BIN, "/usr/bin/gulp");
        }
        ASSERT_TRUE(prefs.Close_AtPrefDial(ID_PREFS_SAVE_QUIET));
        const std::string first = ReadFile(folder.file("defaults_pref"));
        EXPECT_EQ(Mode(folder.file("defaults_pref")), 0600);

        // The file is read into the very set it was written from, which already holds the three
        // added paths; the second text can equal the first only if they do not pile up.
        prefs.Read_AppPrefs(&set);
        ASSERT_TRUE(prefs.Close_AtPrefDial(ID_PREFS_SAVE_QUIET));
        EXPECT_EQ(ReadFile(folder.file("defaults_pref")), first);
        EXPECT_EQ(set.first_step, changed);  // read back as written
        EXPECT_EQ(set.projection, changed);
        EXPECT_EQ(set.crystal_view.catom, changed);
        EXPECT_EQ(prefs.prefsData->Get_Path(PATH_GULP_BIN, 0), changed ? "/opt/gulp -q" : ".");
    }
}

TEST(DefaultsFile, QuietWriterLayout)
{
    PrefsFolder folder;
    AtomPrefs& prefs = folder.Make(255);
    ASSERT_TRUE(prefs.Close_AtPrefDial(ID_PREFS_SAVE_QUIET));
    const std::string text = Pointed(ReadFile(folder.file("defaults_pref")));
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "# DON'T EDIT ANYTHING HERE!!!!!!!");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "#VERSION 1.1.0");
    EXPECT_EQ(lines[5], "thread_num=1");
    EXPECT_EQ(lines[6], "geom=800x600");
    // Zoom is held as a factor and written in percent, 1.0 as 100.
    EXPECT_EQ(lines[7], "molecule_zoom=100");
    EXPECT_TRUE(DefaultsFileHasLine(text, "show=c_nolines=1"));
    EXPECT_TRUE(DefaultsFileHasLine(text, "show=m_catom=0"));
    EXPECT_TRUE(DefaultsFileHasLine(text, "show=d_1aorder=0"));
    EXPECT_FALSE(DefaultsFileHasLine(text, "show=m_csymbol=0"));
    EXPECT_TRUE(DefaultsFileHasLine(text, "show=fontcolor=0.6000 0.6000 0.6000"));
    EXPECT_TRUE(DefaultsFileHasLine(text, "bond_scale=1.050000"));
    EXPECT_TRUE(DefaultsFileHasLine(text, "print_fonttype=Helvetica"));
    // After the unit come the x range, the y range, the plot size and ten switches; the COHP case
    // of ReadingCases shows which field each number belongs to.
    EXPECT_TRUE(DefaultsFileHasLine(text, "DOS= ev  -10.000 100.000 -10.000 10.000 350 560 1 1 1 1 1 1 1 1 1 1"));
    EXPECT_NE(text.find("# Path in Korvix\n# What?"), std::string::npos);  // no paths on a first start
    // Of the two writers only the one behind Save puts out tics_dens.
    EXPECT_EQ(text.find("tics_dens"), std::string::npos);
}

TEST(DefaultsFile, ReadingCases)
{
    using Check = std::function<void(const preference&, const PrefsData&)>;
    // Each text is a whole defaults file. Zoom is a percentage: 250 gives 2.5, while 0 and 600 are
    // refused and leave 1.0. A view switch is on for 1 and off for 2, yes or an empty value, but
    // spinmomentum=7 counts as true. A colour with two numbers keeps its old third one, and 0,25
    // and 1/4 both read as 0.25. thread_num=8 leaves 1 and geom=1024x768 leaves 800x600, whereas
    // Fullscreen is accepted.
    const struct {
        const char* text;
        Check check;
    } cases[] = {
        {"", [](const preference& s, const PrefsData&) { EXPECT_EQ(s.crystal_view.zoom, 1.0); EXPECT_TRUE(s.crystal_view.nolines); EXPECT_EQ(s.prop_size_x, 780); EXPECT_EQ(s.bond_scale, 1.05); EXPECT_TRUE(s.dos_plot.inUse); }},
        {"# only\n# comments\n", [](const preference& s, const PrefsData&) { EXPECT_EQ(s.mdsim_view.orientation, 1); EXPECT_EQ(s.mouse_button, 3); }},
        {"molecule_zoom=250\n", [](const preference& s, const PrefsData&) { EXPECT_EQ(s.molecule_view.zoom, 2.5); }},
        {"molecule_zoom=600\n", [](const preference& s, const PrefsData&) { EXPECT_EQ(s.molecule_view.zoom, 1.0); }},
        {"crystal_zoom=0\n", [](const preference& s, const PrefsData&) { EXPECT_EQ(s.crystal_view.zoom, 1.0); }},
        {"thread_num=8\n", [](const preference& s, const PrefsData&) { EXPECT_EQ(s.thread_num, 1); }},
        {"first_step=1\nprojection=1\n", [](const preference& s, const PrefsData&) { EXPECT_TRUE(s.first_step); EXPECT_TRUE(s.projection); }},
        {"show=m_symbol=1\n", [](const preference& s, const PrefsData&) { EXPECT_TRUE(s.molecule_view.symbol); }},
        {"show=m_symbol=yes\nshow=c_symbol=2\nshow=c_nolines=\n", [](const preference& s, const PrefsData&) { EXPECT_FALSE(s.molecule_view.symbol); EXPECT_FALSE(s.crystal_view.symbol); EXPECT_FALSE(s.crystal_view.nolines); }},
        {"show=d_csymbol=1\nshow=c_1aorder=1\n", [](const preference& s, const PrefsData&) { EXPECT_TRUE(s.mdsim_view.csymbol); EXPECT_TRUE(s.crystal_view.aorder); }},
        {"show=p_iso=0\n", [](const preference& s, const PrefsData&) { EXPECT_FALSE(s.p_filliso); }},
        {"show=backcolor=1 1\n", [](const preference& s, const PrefsData&) { EXPECT_EQ(s.backcolor.r, 1.0); EXPECT_EQ(s.backcolor.g, 1.0); EXPECT_EQ(s.backcolor.b, 0.4); }},
        {"show=surfacecolor=0.5 0,25 1/4\n", [](const preference& s, const PrefsData&) { EXPECT_EQ(s.surfacecolor.r, 0.5); EXPECT_EQ(s.surfacecolor.g, 0.25); EXPECT_EQ(s.surfacecolor.b, 0.25); }},
        {"show=e_accur=0x0A\nshow=nosuchname=4\n", [](const preference& s, const PrefsData&) { EXPECT_EQ(s.e_accur, 10); }},
        {"path=gulp_bin=/opt/gulp -q\npath=gulp_bin=/usr/bin/gulp\npath=nosuch=/x\npath=vasp_submit=\n", [](const preference& s, const PrefsData& d) {
             EXPECT_EQ(d.Get_Path(PATH_GULP_BIN, 0), "/opt/gulp -q");
             // Both gulp_bin entries and the vasp_submit one are kept; nosuch is an unknown key
             // and adds nothing. An empty value still makes an entry, with an empty path.
             ASSERT_EQ(s.pathL.size(), 3u);
             EXPECT_EQ(s.pathL[2]->key, unsigned(PATH_VASP_SUBMIT));
             EXPECT_EQ(s.pathL[2]->path, "");
         }},
        {"print_fonttype=Times-Italic\n", [](const preference& s, const PrefsData&) { EXPECT_EQ(s.print_fonttype, 7); EXPECT_EQ(s.print_fontcode, "CFT"); }},
        {"print_fonttype=Comic\n", [](const preference& s, const PrefsData&) { EXPECT_EQ(s.print_fonttype, 0); EXPECT_EQ(s.print_fontcode, "CFH"); }},
        {"COHP= ry 0 5 -1 1 -400 300 1 0 1 0 1 1 1 1 0 0 s_3\n", [](const preference& s, const PrefsData&) {
             // A full plot line sets all the fields checked here; the size -400 loses its sign and
             // the trailing s_3 gives the choice 3. A line that breaks off early, as DOS= ev 1 2
             // in the next case, leaves later fields at 0, while an empty BANDS= keeps the
             // defaults.
             const _proppref& p = s.cohp_plot;
             EXPECT_EQ(p.unitEV, 0);
             EXPECT_EQ(p.xMin, 0.0);
             EXPECT_EQ(p.xMax, 5.0);
             EXPECT_EQ(p.yMin, -1.0);
             EXPECT_EQ(p.yMax, 1.0);
             EXPECT_EQ(p.sizeX, 400);
             EXPECT_EQ(p.sizeY, 300);
             // The ten numbers after the size fill these fields in this order; reordering them
             // would change the meaning of files already written.
             const int sw[10] = {p.onEV, p.relFermi, p.showFermi, p.showTitle, p.showXLabel, p.showYLabel, p.showXTics, p.showYTics, p.showXZero, p.showYZero};
             const int expected[10] = {1, 0, 1, 0, 1, 1, 1, 1, 0, 0};
             for (int k = 0; k < 10; ++k) EXPECT_EQ(sw[k], expected[k]) << k;
             EXPECT_EQ(p.choice, 3);
         }},
        {"BANDS=\nDOS= ev 1 2\n", [](const preference& s, const PrefsData&) { EXPECT_EQ(s.bands_plot.sizeX, 350); EXPECT_EQ(s.dos_plot.xMin, 1.0); EXPECT_EQ(s.dos_plot.yMin, 0.0); EXPECT_EQ(s.dos_plot.sizeX, 0); }},
        {"geom=1024x768\nmouse_button=\n", [](const preference& s, const PrefsData&) { EXPECT_EQ(s.geom, "800x600"); EXPECT_EQ(s.mouse_button, 3); }},
        {"geom=Fullscreen\nhighres=0\nspinmomentum=7\n", [](const preference& s, const PrefsData&) { EXPECT_EQ(s.geom, "Fullscreen"); EXPECT_FALSE(s.highres); EXPECT_TRUE(s.spinmomentum); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new folder and core for each text, so that a value read in one case cannot pass for a
        // default in the next.
        PrefsFolder folder;
        preference& set = ReadDefaults(folder, c.text);
        c.check(set, *folder.core.atomPrefs->prefsData);
    }
}

TEST(DefaultsFile, LongAndBinaryLinesAreIgnored)
{
    kxScopedRecorder rec;
    PrefsFolder folder;
    // The mouse_button line is 14 + 300 = 314 characters long and is passed over; were it read,
    // the button would be 1 instead of the default 3.
    std::string text = "display_style=3\nmouse_button=1" + std::string(300, ' ') + "\n";
    // 131 is odd, so each run of 256 bytes holds every byte value once, NUL and newline included;
    // the noise therefore reaches the reader as many lines.
    for (int i = 0; i < 5000; ++i) text += static_cast<char>((i * 131) % 256);
    // The leading newline ends the noise, so that print_iter stands on a line of its own and shows
    // that reading went on past it.
    text += "\nprint_iter=9\n";
    preference& set = ReadDefaults(folder, text);
    EXPECT_EQ(set.display_style, 3);
    EXPECT_EQ(folder.core.dispStyle, 3);
    EXPECT_EQ(set.mouse_button, 3);
    EXPECT_EQ(set.print_iter, 9);
    EXPECT_TRUE(rec.ui.entries.empty());
}

TEST(DefaultsFile, UnreadableFileKeepsTheDefaults)
{
    kxScopedRecorder rec;
    PrefsFolder folder;
    // A folder under the file's name: it exists but cannot be read as a file, whoever runs the
    // test. It has to be there before Make, which does the reading.
    ASSERT_EQ(::mkdir(folder.file("defaults_pref").c_str(), 0700), 0);
    preference& set = *folder.Make(1).prefsData->Return_Prefs(0);
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_EQ(rec.ui.Messages()[0], folder.file("defaults_pref") + " could not be opened. Exiting!\n");
    EXPECT_EQ(set.prop_size_y, 500);
    EXPECT_EQ(folder.core.dispStyle, 2);

    // Nor can it be written: the message, and nothing replaced.
    rec.ui.Clear();
    EXPECT_FALSE(folder.core.atomPrefs->Close_AtPrefDial(ID_PREFS_SAVE_QUIET));
    EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{"Can not save default prefs. Please let me do it!\nCould not write \"" +
                                                       folder.file("defaults_pref") + "\": " + std::strerror(EISDIR) +
                                                       "."});
}

TEST(DefaultsFile, SaveWriterTakesTheControls)
{
    PrefsFolder folder;
    AtomPrefs& prefs = folder.Make(255);
    preference& set = *prefs.prefsData->Return_Prefs(0);
    AddPath(set, PATH_PPM_VIEWER, "display");

    // Index 0 of the view arrays is the molecule view, 1 the crystal view and 2 the mdsim view.
    // Zoom arrives as text with a percent sign: "250 %" becomes 2.5 in the set and 250 in the
    // file.
    PrefsControls c;
    c.zoomText[0] = "250 %";
    c.zoomText[1] = "100 %";
    c.zoomText[2] = "50 %";
    // Selections count from 0 and the stored position from 1, so 2 becomes 3.
    c.keyposSel[1] = 2;
    c.openWithSel = 0;  // "First Step"
    c.viewFlags[0].symbol = true;
    c.viewFlags[0].catom = true;  // not a control Save takes
    c.smallDialogs = true;
    c.bondScaleText = "1.2";
    c.printIterText = "6";
    c.printSegnumText = "3";
    c.printFontsizeText = "14";
    // Font 13 is written by its name, Arial, and sets the code CFA; reading the name gives 13
    // again.
    c.fontSel = 13;
    c.useFontColor = true;
    c.ticsDens = 4;
    c.propSizeXText = "640";
    c.propSizeYText = "480";
    c.path[PATH_PPM_VIEWER] = "eog";
    c.path[PATH_GULP_BIN] = "/opt/gulp";
    ASSERT_TRUE(prefs.Close_AtPrefDial(ID_PREFS_SAVE, &c));

    EXPECT_EQ(set.molecule_view.zoom, 2.5);
    EXPECT_EQ(set.crystal_view.keypos, 3);
    EXPECT_TRUE(set.first_step);
    EXPECT_TRUE(set.molecule_view.symbol);
    EXPECT_FALSE(set.molecule_view.catom);
    EXPECT_EQ(set.print_fontcode, "CFA");
    EXPECT_FALSE(set.usefontcolor);  // written only
    EXPECT_EQ(set.tics_dens, 3);     // written only
    // Both paths take effect in the running program, the one without an entry before too.
    EXPECT_EQ(prefs.prefsData->Get_Path(PATH_PPM_VIEWER, 0), "eog");
    EXPECT_EQ(prefs.prefsData->Get_Path(PATH_GULP_BIN, 0), "/opt/gulp");

    const std::string text = Pointed(ReadFile(folder.file("defaults_pref")));
    EXPECT_TRUE(DefaultsFileHasLine(text, "molecule_zoom=250"));
    EXPECT_TRUE(DefaultsFileHasLine(text, "mdsim_zoom=50"));
    EXPECT_TRUE(DefaultsFileHasLine(text, "font_size=12"));  // as the set held it before Save
    EXPECT_TRUE(DefaultsFileHasLine(text, "print_fontsize=14"));
    EXPECT_TRUE(DefaultsFileHasLine(text, "print_fonttype=Arial"));
    EXPECT_TRUE(DefaultsFileHasLine(text, "show=small_sys_dial=1"));
    EXPECT_TRUE(DefaultsFileHasLine(text, "show=usefontcolor=1"));
    EXPECT_TRUE(DefaultsFileHasLine(text, "show=arrowcolor=1.0000 0.0000 0.0000"));
    EXPECT_EQ(text.find("show=m_catom"), std::string::npos);
    // The entry that existed keeps its place with the new value and the new key follows it; the
    // Properties section comes right behind the paths.
    EXPECT_NE(text.find("path=ppm_viewer=eog\npath=gulp_bin=/opt/gulp\n\n# Properties\ntics_dens=4\n"), std::string::npos);
    EXPECT_TRUE(DefaultsFileHasLine(text, "prop_size_x=640"));

    // The next start reads what Save wrote.
    PrefsFolder next;
    preference& read = ReadDefaults(next, ReadFile(folder.file("defaults_pref")));
    EXPECT_EQ(read.molecule_view.zoom, 2.5);
    EXPECT_TRUE(read.first_step);
    // The running program still had 3; the saved 4 takes effect with the next start.
    EXPECT_EQ(read.tics_dens, 4);
    EXPECT_EQ(read.print_fonttype, 13);
    EXPECT_EQ(next.core.atomPrefs->prefsData->Get_Path(PATH_GULP_BIN, 0), "/opt/gulp");
}

TEST(DefaultsFile, SaveThatCannotWriteTakesNothing)
{
    kxScopedRecorder rec;
    PrefsFolder folder;
    AtomPrefs& prefs = folder.Make(255);
    // Changed after Make, so the set is loaded as usual and just the save meets the missing
    // folder.
    folder.core.prefsDir = wxString(folder.dir.path()) + "/missing/";
    PrefsControls c;
    c.zoomText[0] = "250 %";
    EXPECT_FALSE(prefs.Close_AtPrefDial(ID_PREFS_SAVE, &c));
    EXPECT_EQ(rec.ui.Messages(),
              std::vector<wxString>{"Can not save default prefs. Please let me do it!\nCould not write \"" +
                                    wxString(folder.dir.path()) + "/missing/defaults_pref\": the folder \"" +
                                    wxString(folder.dir.path()) + "/missing\" does not exist."});
    // A failed save leaves the set as it was, not at the 2.5 of the control.
    EXPECT_EQ(prefs.prefsData->Return_Prefs(0)->molecule_view.zoom, 1.0);
}

TEST(DefaultsFile, PovRayFilesGiveOneLineMore)
{
    PrefsFolder folder;
    AtomPrefs& prefs = folder.Make(1);
    preference& set = *prefs.prefsData->Return_Prefs(0);
    WriteFile(folder.file("povray_head"), "#include \"colors.inc\"\n\nglobal_settings { }\n");
    prefs.Read_AppFile(ID_PREFS_READ_POV_HEAD, folder.file("povray_head"), &set);
    // Three lines of text but four entries: what follows the last newline counts as a line too,
    // and it is empty.
    ASSERT_EQ(set.povray_head.size(), 4u);
    EXPECT_EQ(set.povray_head[0], "#include \"colors.inc\"");
    EXPECT_EQ(set.povray_head[1], "");
    EXPECT_EQ(set.povray_head[3], "");

    prefs.Read_AppFile(ID_PREFS_READ_POV_TAIL, folder.file("no_such_file"), &set);
    EXPECT_TRUE(set.povray_tail.empty());
    // An id that stands for neither file changes nothing; the head keeps its four entries and does
    // not gain a second copy.
    prefs.Read_AppFile(4711, folder.file("povray_head"), &set);
    EXPECT_EQ(set.povray_head.size(), 4u);
}
