#include <gtest/gtest.h>

#include "base/kxUi.h"
#include "preferences/PrefsFixture.h"
#include "document/PrefsStart.h"

#include <cstdio>
#include <cstdlib>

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

TEST(PrefsStart, AFolderThatCannotBeMadeEndsTheProgram)
{
    kxScopedRecorder rec;
    TempDir dir;
    WriteFile(dir.file("file"), "not a folder");
    ScopedHome scoped(dir.file("file"));
    kxCore core;
    EXPECT_THROW(Start_Prefs(&core), kxFatalError);
    EXPECT_EQ(rec.ui.Texts(kxRecorderUi::FATAL),
              std::vector<wxString>{"Could not generate Pref's folder.\nThats bad, so I'm quitting!"});
    EXPECT_EQ(core.atomPrefs, nullptr);
}
