#include <gtest/gtest.h>

#include "base/kxUi.h"
#include "preferences/PrefsFixture.h"
#include "document/PrefsStart.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

class ScopedHome {
public:
    explicit ScopedHome(const std::string& home)
    {
        const char* old = std::getenv("HOME");
        had_ = old != nullptr;
        if (had_) old_ = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome()
    {
        if (had_)
            ::setenv("HOME", old_.c_str(), 1);
        else
            ::unsetenv("HOME");
    }

private:
    bool had_ = false;
    std::string old_;
};

}  // namespace

TEST(PrefsStart, AFreshHomeGetsThePrivateFolderAndTheBuiltInFiles)
{
    kxScopedRecorder rec;
    ScopedDecimalProbe probe;
    TempDir home;
    ScopedHome scoped(home.path());
    const std::string korvix = home.file(".korvix");
    {
        kxCore core;
        Start_Prefs(&core);
        EXPECT_EQ(core.prefsDir, wxString(korvix + "/prefs/"));
        EXPECT_EQ(Mode(korvix), 0700);
        EXPECT_EQ(Mode(korvix + "/prefs"), 0700);
        EXPECT_EQ(Mode(korvix + "/plugin"), 0700);
        EXPECT_EQ(ReadFile(korvix + "/prefs/korvix_atoms_pref"), ReadFile(TestData("prefs/korvix_atoms_pref-builtin")));
        EXPECT_EQ(Lines(ReadFile(korvix + "/prefs/cryst_rel_pref")).size(), 1878u);
        EXPECT_FALSE(Exists(korvix + "/prefs/defaults_pref"));
        EXPECT_EQ(core.atomPrefs->prefsData->Get_AtomSymbol(26, 0), "Fe");

        const size_t settings = core.atomPrefs->SettingList().GetCount();
        ASSERT_NE(core.atomPrefs->Get_CrystPref(230, 0, 0, 0), nullptr);  // setting records built
        EXPECT_EQ(core.atomPrefs->Get_CrystPref(230, 0, 0, 0)->key, 230);

        Start_Defaults(&core);  // reads defaults_pref a second time: the records are built once
        EXPECT_EQ(core.atomPrefs->SettingList().GetCount(), settings);
        EXPECT_EQ(Mode(korvix + "/prefs/defaults_pref"), 0600);
        const preference& set = *core.atomPrefs->prefsData->Return_Prefs(0);
        EXPECT_DOUBLE_EQ(set.fontcolor.r, 0.6);
        EXPECT_EQ(set.pathL.size(), 0u);
    }
    EXPECT_TRUE(rec.ui.entries.empty());

    // The next start finds the folder: only a missing element file is written again.
    std::remove((korvix + "/prefs/cryst_rel_pref").c_str());
    std::remove((korvix + "/prefs/korvix_atoms_pref").c_str());
    WriteFile(korvix + "/prefs/povray_tail", "light_source { }\n");
    kxCore core;
    Start_Prefs(&core);
    Start_Defaults(&core);
    EXPECT_TRUE(Exists(korvix + "/prefs/korvix_atoms_pref"));
    EXPECT_FALSE(Exists(korvix + "/prefs/cryst_rel_pref"));
    EXPECT_EQ(core.atomPrefs->prefsData->Return_Prefs(0)->povray_tail.size(), 2u);

    // Quit writes the defaults file only when it is missing.
    WriteFile(korvix + "/prefs/defaults_pref", "display_style=3\n");
    Quit_Prefs(&core);
    EXPECT_EQ(ReadFile(korvix + "/prefs/defaults_pref"), "display_style=3\n");
    std::remove((korvix + "/prefs/defaults_pref").c_str());
    Quit_Prefs(&core);
    EXPECT_TRUE(Exists(korvix + "/prefs/defaults_pref"));
}

// A home where the preference folder cannot be made (here a file stands for the home) no longer
// ends the program: it runs on the built-in preferences and says once, start-up and quit included,
// that they cannot be saved.
TEST(PrefsStart, AFolderThatCannotBeMadeLeavesTheBuiltInPreferences)
{
    kxScopedRecorder rec;
    ScopedDecimalProbe probe;
    TempDir dir;
    WriteFile(dir.file("file"), "not a folder");
    ScopedHome scoped(dir.file("file"));
    kxCore core;
    ASSERT_NO_THROW(Start_Prefs(&core));
    ASSERT_NO_THROW(Start_Defaults(&core));
    ASSERT_NO_THROW(Quit_Prefs(&core));
    EXPECT_TRUE(rec.ui.Texts(kxRecorderUi::FATAL).empty());
    const std::vector<wxString> m = rec.ui.Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(m[0].StartsWith("Can not save default prefs")) << m[0];
    ASSERT_NE(core.atomPrefs, nullptr);
    EXPECT_EQ(core.atomPrefs->prefsData->Get_AtomSymbol(26, 0), "Fe");
    EXPECT_DOUBLE_EQ(core.atomPrefs->prefsData->Get_AtomRadius(1, 0), 0.5801);
    EXPECT_EQ(ReadFile(dir.file("file")), "not a folder");
}

namespace {

// The built-in element file with one line changed (the line that begins with `start`).
std::string ElementFileWith(const std::string& start, const std::string& line)
{
    std::string out;
    for (const std::string& l : Lines(ReadFile(TestData("prefs/korvix_atoms_pref-builtin"))))
        out += (l.rfind(start, 0) == 0 ? line : l) + "\n";
    return out;
}

}  // namespace

// Damaged preference files, met at start-up (Start_Prefs, then Start_Defaults as the program
// runs them): each is told once and the built-in values serve, so that every element keeps its
// symbol, radius and colour and the picture is not empty. Nothing ends the program.
TEST(PrefsStart, DamagedPreferenceFilesAreToldOnceAndTheBuiltInValuesServe)
{
    const std::string builtin = ReadFile(TestData("prefs/korvix_atoms_pref-builtin"));
    const struct Case {
        const char* what;
        std::string elements;  // empty: a folder in the element file's place
        std::string defaults;  // empty: no defaults_pref
        const char* told;
        const char* sparse = nullptr;  // a file of the folder made 2 GB long, zeros after `text`
        std::string text;
    } cases[] = {
        {"a folder in the element file's place", "", "", "cannot be read: the built-in element table is used"},
        {"a garbled version line", ElementFileWith("#VERSION", "#VERSION garbled"), "", "is empty or damaged"},
        {"a version line without a version", ElementFileWith("#VERSION", "#VERSION"), "", "is empty or damaged"},
        {"a radius of nan", ElementFileWith("H ", "H nan 180.00 0.90 0.90 1.00 1.0080 0.74 1.0 2.2 hydrogen"), "",
         "is empty or damaged"},
        {"a radius of 1e300", ElementFileWith("Fe ", "Fe 1e300 180.00 1.00 0.10 0.10 55.8500 2.85 2.0 1.83 iron"),
         "", "is empty or damaged"},
        {"a zoom of nan", builtin, "molecule_zoom=nan\ndisplay_style=3\n", "damaged (molecule_zoom)"},
        {"a display style of -1", builtin, "display_style=-1\nshow=def_len=-1\nbond_scale=nan\n",
         "damaged (display_style, def_len, bond_scale)"},
        {"a colour of nan", builtin, "show=backcolor=nan 0 0\n", "damaged (backcolor)"},
        // Finite numbers that cannot be drawn: every Na would vanish, or be drawn black.
        {"a radius of -1.53", ElementFileWith("Na ", "Na -1.5300 180.00  0.60 0.60 0.70  22.9898 0.01 1.0 0.93 sodium"),
         "", "is empty or damaged"},
        {"a radius of 0", ElementFileWith("Na ", "Na 0 180.00  0.60 0.60 0.70  22.9898 0.01 1.0 0.93 sodium"), "",
         "is empty or damaged"},
        {"a radius of big", ElementFileWith("Na ", "Na big 180.00  0.60 0.60 0.70  22.9898 0.01 1.0 0.93 sodium"), "",
         "is empty or damaged"},
        {"a line cut short", ElementFileWith("Na ", "Na 1.5300 180.00"), "", "is empty or damaged"},
        {"a colour above 1", ElementFileWith("Na ", "Na 1.5300 180.00  0.60 6.0 0.70  22.9898 0.01 1.0 0.93 sodium"),
         "", "is empty or damaged"},
        {"a colour named", builtin, "show=backcolor=grey\n", "damaged (backcolor)"},
        // Gigabytes of zeros are no preference file: refused at once, not read through.
        {"a sparse defaults_pref of 2 GB", builtin, "", "defaults_pref is damaged (it is 2147483648 bytes long",
         "defaults_pref", "display_style=3\n"},
        {"a sparse povray_tail of 2 GB", builtin, "", "povray_tail is damaged (it is 2147483648 bytes long",
         "povray_tail", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kxScopedRecorder rec;
        ScopedDecimalProbe probe;
        TempDir home;
        ScopedHome scoped(home.path());
        const std::string prefs = home.file(".korvix/prefs/");
        ASSERT_EQ(::mkdir(home.file(".korvix").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(prefs.c_str(), 0700), 0);
        if (c.elements.empty())
            ASSERT_EQ(::mkdir((prefs + "korvix_atoms_pref").c_str(), 0700), 0);
        else
            WriteFile(prefs + "korvix_atoms_pref", c.elements);
        if (!c.defaults.empty()) WriteFile(prefs + "defaults_pref", c.defaults);
        if (c.sparse) {
            WriteFile(prefs + c.sparse, c.text);
            ASSERT_EQ(::truncate((prefs + c.sparse).c_str(), off_t(2) << 30), 0);
        }

        kxCore core;
        ASSERT_NO_THROW(Start_Prefs(&core));
        ASSERT_NO_THROW(Start_Defaults(&core));
        const std::vector<wxString> messages = rec.ui.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].Contains(c.told)) << messages[0];

        const PrefsData& d = *core.atomPrefs->prefsData;
        EXPECT_EQ(d.Get_AtomSymbol(1, 0), "H");
        EXPECT_EQ(d.Get_AtomSymbol(26, 0), "Fe");
        EXPECT_DOUBLE_EQ(d.Get_AtomRadius(1, 0), 0.5801);
        EXPECT_DOUBLE_EQ(d.Get_AtomRadius(26, 0), 1.16);
        const preference& set = *d.Return_Prefs(0);
        EXPECT_DOUBLE_EQ(set.molecule_view.zoom, 1.0);
        EXPECT_EQ(set.display_style, c.defaults.find("display_style=3") != std::string::npos ? 3 : 2);
        EXPECT_EQ(core.dispStyle, set.display_style);
        EXPECT_EQ(set.def_len, 0);
        EXPECT_DOUBLE_EQ(set.bond_scale, 1.05);
        EXPECT_DOUBLE_EQ(set.backcolor.r, 0.4);
        EXPECT_DOUBLE_EQ(d.Get_AtomRadius(11, 0), 1.53);
        EXPECT_DOUBLE_EQ(d.Get_AtomColor(11, 0).g, 0.6);
        EXPECT_TRUE(set.povray_tail.empty());
    }
}


// A read-only home, with a preference folder that lacks the element table (and defaults_pref) or
// empty: the files cannot be written, which is said once in the run, start-up and quit included;
// the built-in element table serves and the program goes on.
TEST(PrefsStart, AReadOnlyHomeSaysOnceThatThePreferencesCannotBeSaved)
{
  for (const bool populated : {true, false}) {
    SCOPED_TRACE(populated ? "preference folder" : "empty home");
    TempDir home;
    if (populated) {
        ASSERT_EQ(::mkdir(home.file(".korvix").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(home.file(".korvix/prefs").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(home.file(".korvix/plugin").c_str(), 0700), 0);
    }
    const int status = InMountedFolder(home.path(), MountedFolder::ReadOnly, [&] {
        kxScopedRecorder rec;
        ScopedDecimalProbe probe;
        ScopedHome scoped(home.path());
        kxCore core;
        Start_Prefs(&core);
        Start_Defaults(&core);
        Quit_Prefs(&core);
        const std::vector<wxString> m = rec.ui.Messages();
        const PrefsData& d = *core.atomPrefs->prefsData;
        int fault = 0;
        if (m.size() != 1 || !m[0].StartsWith("Can not save default prefs")) fault |= 1;
        if (d.Get_AtomSymbol(26, 0) != "Fe" || d.Get_AtomRadius(1, 0) != 0.5801) fault |= 2;
        if (Exists(home.file(".korvix/prefs/korvix_atoms_pref")) || (!populated && Exists(home.file(".korvix"))))
            fault |= 4;
        return fault;
    });
    if (status < 0) GTEST_SKIP() << "no mount namespace can be made here";
    EXPECT_EQ(status, 0) << "1: not one message, 2: no built-in elements, 4: a file was written";
  }
}
