#include <gtest/gtest.h>

#include "app/gui/korvixFrame.h"
#include "preferences/gui/AtomPrefsFrame.h"
#include "document/PrefsStart.h"
#include "support/TestSupport.h"

#include <wx/app.h>

#include <cstdlib>
#include <cstdio>

TEST(AtomPrefsFrame, MainWindowStartsThePreferencesAndSaveWritesThroughTheFrame)
{
    const std::string prefs = std::string(std::getenv("HOME")) + "/.korvix/prefs/";
    std::remove((prefs + "defaults_pref").c_str());

    auto* frame = new korvixFrame(nullptr, nullptr, "Korvix", wxDefaultPosition, wxSize(800, 600));
    ASSERT_NE(frame->atomPrefs, nullptr);
    EXPECT_EQ(frame->atomPrefs->prefsData->Get_AtomSymbol(8, 0), "O");
    EXPECT_FALSE(ReadFile(prefs + "korvix_atoms_pref").empty());

    AtomPrefsFrame* options = frame->prefsFrame;
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetTitle(), "Preferences");
    EXPECT_FALSE(options->IsShown());

    options->Show();
    options->controls.zoomText[0] = "250 %";
    wxCommandEvent save(wxEVT_MENU, ID_PREFS_SAVE);
    options->ProcessWindowEvent(save);
    EXPECT_FALSE(options->IsShown());
    EXPECT_NE(ReadFile(prefs + "defaults_pref").find("molecule_zoom=250\n"), std::string::npos);
    EXPECT_EQ(frame->atomPrefs->prefsData->Return_Prefs(0)->molecule_view.zoom, 2.5);

    EXPECT_TRUE(frame->Close(true));
    wxYield();
}
