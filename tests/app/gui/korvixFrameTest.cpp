// The main window with its real menus: menu state applied to the widgets, every command fired,
// the Molecule and Generic Output entries, and the colour chooser.
#include <gtest/gtest.h>

#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"
#include "app/ModuleTable.h"
#include "base/kxUi.h"
#include "support/TestSupport.h"
#include "app/gui/MainWindowFixture.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/stockitem.h>

#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <set>


TEST_F(MainWindow, StartsWithPreferenceFolderMenusAndTitle)
{
    EXPECT_EQ(frame->prefsDir, wxString(home_.path()) + "/.korvix/prefs/");
    EXPECT_EQ(frame->GetMenuBar(), menus.menuBar);
    EXPECT_EQ(menus.menuBar->GetMenuCount(), 8u);
    EXPECT_EQ(menus.menuBar->GetMenuLabel(7), "Molec&ule");
    kxCore* core = frame;
    EXPECT_EQ(kxGetCore(), core);
    frame->Set_Title();
    EXPECT_EQ(frame->GetTitle(), "Korvix Version 2.1.0");
}

TEST_F(MainWindow, MenuStateIsAppliedToTheWidgets)
{
    EXPECT_FALSE(Enabled(ID_FILE_CLOSE));
    EXPECT_TRUE(Enabled(ID_NEW_CRYSTAL));
    EXPECT_EQ(menus.menuBar->FindItem(ID_MODULE_DIALOG)->GetItemLabel(), "Module");
    EXPECT_TRUE(menus.menuBar->FindItem(ID_STYLE_BALL_STICK)->IsChecked());
    EXPECT_TRUE(menus.menuBar->FindItem(ID_SELSTYLE_HIDE)->IsChecked());
    EXPECT_FALSE(menus.stereoMenu->FindItem(ID_STEREO_GREEN_RED)->IsEnabled());
    EXPECT_TRUE(menus.stereoMenu->FindItem(ID_STEREO_RED_GREEN)->IsChecked());
    EXPECT_FALSE(menus.stereoMenu->FindItem(ID_STEREO_TOGGLE)->IsChecked());
    EXPECT_TRUE(Enabled(wxID_EXIT));
    // A command whose subsystem is not built yet stays disabled, whatever the state says.
    EXPECT_FALSE(Enabled(ID_PROPS_FPLO_BAND));
    EXPECT_TRUE(Enabled(ID_PROPS_VASP_DOSCAR));
    EXPECT_TRUE(menus.emptyMenu->FindItem(ID_EDIT_PREFS)->IsEnabled());
}

// With no document every command of every menu and every row of the event table does nothing
// harmful; the ones that would ask the person get their answer from the recorder.
TEST_F(MainWindow, EveryCommandWithoutDocument)
{
    std::set<int> ids;
    for (int k = 0; k < MENU_COUNT; ++k) {
        const kxMenuDef& def = kxGetMenuDef(static_cast<kxMenuKey>(k));
        for (std::size_t i = 0; i < def.count; ++i)
            if (def.rows[i].kind == MI_NORMAL || def.rows[i].kind == MI_CHECK) ids.insert(def.rows[i].id);
    }
    std::size_t n = 0;
    const kxEventRow* rows = kxEventRows(&n);
    for (std::size_t i = 0; i < n; ++i) ids.insert(rows[i].firstId);
    ids.insert(ID_MOLECULE_LAST);
    ids.erase(wxID_EXIT);  // ends the window: fired last, below
    // The New entries make a document: below.
    for (int id : {ID_NEW_MOLECULE, ID_NEW_ZMATRIX, ID_NEW_CRYSTAL}) ids.erase(id);

    for (int id : ids) {
        SCOPED_TRACE(id);
        Fire(id);
        Fire(id, wxEVT_BUTTON);
        wxYield();
    }
    EXPECT_EQ(frame->docList->CountItems(), 0);
    // "Phonon" of the spectra menu is the one that speaks.
    EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{"Soon to come"});

    Fire(ID_NEW_CRYSTAL);
    ASSERT_EQ(frame->docList->CountItems(), 1);
    wxMenuItem* entry = menus.moleculeMenu->FindItemByPosition(kxMoleculeMenuFixedEntries);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetItemLabelText(), "New Crystal");
    EXPECT_TRUE(entry->IsChecked());
    EXPECT_TRUE(Enabled(ID_FILE_CLOSE));
    Fire(wxID_EXIT);
    wxYield();
    frame = nullptr;  // destroyed by quitting
    EXPECT_EQ(menus.frame, nullptr);
}

TEST_F(MainWindow, LinkMovementAndShowSelectionFlip)
{
    Fire(ID_LINK_MOVEMENT);
    EXPECT_TRUE(frame->linkWindows);
    Fire(ID_UNLINK_MOVEMENT);
    EXPECT_FALSE(frame->linkWindows);
    Fire(ID_SHOW_SELECTION);
    EXPECT_FALSE(frame->showSelection);
}

TEST_F(MainWindow, SecondWindowOpensAndCloses)
{
    Fire(ID_SECOND_WINDOW_OPEN);
    EXPECT_TRUE(frame->secondFrame->IsShown());
    EXPECT_EQ(frame->canvas, frame->secondCanvas);
    Fire(ID_SECOND_WINDOW_CLOSE);
    EXPECT_FALSE(frame->secondFrame->IsShown());
    // The menus act on the document shown: the main view's again.
    EXPECT_EQ(frame->canvas, frame->mainCanvas);
}

TEST_F(MainWindow, BackgroundColourOfTheCurrentViewOnly)
{
    Fire(ID_BACKGROUND_COLOR);
    EXPECT_EQ(colourStart, wxColour(102, 102, 102));
    EXPECT_EQ(custom8, wxColour(102, 102, 102));
    EXPECT_DOUBLE_EQ(frame->canvas->bgColor[0], 1.0);
    EXPECT_DOUBLE_EQ(frame->canvas->bgColor[1], 0.0);
    EXPECT_DOUBLE_EQ(frame->secondCanvas->bgColor[0], 0.4);

    frame->runColourDialog = [](wxColourData&) { return false; };  // cancelled
    Fire(ID_BACKGROUND_COLOR);
    EXPECT_DOUBLE_EQ(frame->canvas->bgColor[0], 1.0);
}

TEST_F(MainWindow, MoleculeMenuEntries)
{
    menus.AppendMenu("/tmp/a.xyz", kxMoleculeMenuId(0));
    menus.AppendMenu("/tmp/b.xyz", kxMoleculeMenuId(61));
    EXPECT_EQ(menus.moleculeMenu->GetMenuItemCount(), 6u);
    EXPECT_TRUE(menus.moleculeMenu->FindItemByPosition(5)->IsCheckable());

    menus.RemoveMenu(3);
    menus.RemoveMenu(6);
    EXPECT_EQ(rec.ui.Messages(), (std::vector<wxString>{"No Molecules to remove from Molecule Menu!",
                                                        "No Molecules to remove from Molecule Menu!"}));
    menus.RemoveMenu(4);
    EXPECT_EQ(menus.moleculeMenu->GetMenuItemCount(), 5u);
    EXPECT_EQ(menus.moleculeMenu->FindItemByPosition(4)->GetId(), kxMoleculeMenuId(61));

    menus.ChangeModLabel("Hide Molecule Info", ID_MOLECULE_INFO);
    EXPECT_EQ(menus.moleculeMenu->GetLabel(ID_MOLECULE_INFO), "Hide Molecule Info");
    menus.ChangeChemLabel("Hide Meassure Win\tCtrl-I", ID_MEASURE_WINDOW);
    EXPECT_EQ(menus.actionMenu->GetLabel(ID_MEASURE_WINDOW), "Hide Meassure Win\tCtrl-I");
}

TEST_F(MainWindow, OutputTemplatesGetTheirOwnRange)
{
    TempDir dir;
    WriteFile(dir.file("atoms.gom"), "Atom list\ni(m)\n");
    EXPECT_TRUE(frame->GOMOpen(dir.file("atoms.gom")));
    EXPECT_FALSE(frame->GOMOpen(dir.file("missing.gom")));
    ASSERT_EQ(menus.gomMenu->GetMenuItemCount(), 1u);
    EXPECT_EQ(menus.gomMenu->FindItemByPosition(0)->GetId(), ID_GOM_FIRST);
    EXPECT_EQ(menus.gomMenu->FindItemByPosition(0)->GetItemLabel(), "Atom list");
    EXPECT_FALSE(menus.AppendGOMMenu("stray", kxMoleculeMenuId(2)));
    EXPECT_EQ(menus.gomMenu->GetMenuItemCount(), 1u);
}

TEST_F(MainWindow, ScriptsLoadAndTellQuit)
{
    TempDir dir;
    WriteFile(dir.file("q.script"), "quit\n");
    WriteFile(dir.file("n.script"), "rotate\n");
    EXPECT_TRUE(frame->ScriptOpen(dir.file("q.script"), false, ""));
    EXPECT_FALSE(frame->ScriptOpen(dir.file("n.script"), false, ""));
    EXPECT_FALSE(frame->ScriptOpen(dir.file("none.script"), false, ""));
    EXPECT_EQ(frame->scripts.size(), 2u);

    rec.ui.fileAnswers.push_back(dir.file("n.script"));
    Fire(ID_FILE_LOAD_SCRIPT);
    EXPECT_EQ(frame->scripts.size(), 3u);
}

TEST_F(MainWindow, DialogsGoBesideTheMainWindow)
{
    menus.displayArea[0] = 0;
    menus.displayArea[1] = 0;
    menus.displayArea[2] = 1920;
    menus.displayArea[3] = 1080;
    frame->Move(100, 100);
    // A window manager answers the move in its own time, and may frame or resize the window
    // meanwhile: the place is judged against a frame that stood still while it was worked out.
    wxRect before, after;
    wxPoint p;
    for (int tries = 0; tries < 40; ++tries) {
        wxYield();
        before = frame->GetRect();
        p = frame->Get_OptPosition(300, 400);
        wxMilliSleep(50);
        wxYield();
        after = frame->GetRect();
        if (before == after) break;
    }
    ASSERT_EQ(before, after);
    EXPECT_EQ(p.x, before.x + before.width);
    EXPECT_EQ(p.y, before.y);
}

TEST_F(MainWindow, FilePassLoadsTemplatesAndScriptsAndReportsMissingFiles)
{
    TempDir dir;
    WriteFile(dir.file("t.gom"), "Template\n");
    WriteFile(dir.file("s.script"), "quit\n");
    using A = kxStartAction;
    EXPECT_EQ(kxRunFilePass(frame, {{A::LOAD_TEMPLATE, dir.file("t.gom"), 0}, {A::LOAD_SCRIPT, dir.file("s.script"), 0}}),
              0);
    EXPECT_EQ(frame->gomTemplates.size(), 1u);
    EXPECT_EQ(frame->scripts.size(), 1u);
    EXPECT_EQ(kxRunFilePass(frame, {{A::OPEN_STRUCTURE, dir.file("no-such-file"), 0}}), 1);
    EXPECT_EQ(kxRunFilePass(frame, {{A::LOAD_SCRIPT, dir.file("no-such.script"), 0}}), 1);
    EXPECT_EQ(frame->docList->CountItems(), 0);
}

namespace {

// How many accelerators the toolkit has bound to an entry's widget: the keys it shows beside the
// label, whether the label names them or the toolkit adds its own for a standard identifier. The
// toolkit is loaded with the widget library; its functions are looked up, not linked.
int ToolkitKeys(wxMenuItem* item)
{
    using ListClosures = void* (*)(void*);
    using ListLength = unsigned (*)(void*);
    using ListFree = void (*)(void*);
    static auto list = reinterpret_cast<ListClosures>(dlsym(RTLD_DEFAULT, "gtk_widget_list_accel_closures"));
    static auto length = reinterpret_cast<ListLength>(dlsym(RTLD_DEFAULT, "g_list_length"));
    static auto release = reinterpret_cast<ListFree>(dlsym(RTLD_DEFAULT, "g_list_free"));
    if (!list || !length || !release || !item->GetMenuItem()) return -1;
    void* closures = list(item->GetMenuItem());
    const int n = int(length(closures));
    release(closures);
    return n;
}

void CollectKeys(wxMenu* menu, std::map<wxString, std::vector<wxString>>& byKey, std::vector<wxString>& unnamed)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        if (item->IsSubMenu()) {
            CollectKeys(item->GetSubMenu(), byKey, unnamed);
            continue;
        }
        // The key the label names, as written after its tab ("Ctrl-9").
        const wxString named = item->GetItemLabel().AfterFirst('\t').Lower();
        const int bound = ToolkitKeys(item);
        ASSERT_GE(bound, 0) << "the toolkit's accelerator list is not reachable";
        if (!named.empty()) byKey[named].push_back(item->GetItemLabelText());
        else if (bound > 0 && wxIsStockID(item->GetId())) unnamed.push_back(item->GetItemLabelText());
    }
}

}  // namespace

// No two entries of the menu bar show the same key, and none shows a key its label does not name
// (the toolkit's own key of a standard entry such as Copy): the entry that runs on a key is the
// one that shows it. Checked with a molecule open, whose menus carry the module's key too.
TEST_F(MainWindow, NoTwoEntriesShowTheSameKey)
{
    AddEthane();
    menus.Adjust_Menus();
    std::map<wxString, std::vector<wxString>> byKey;
    std::vector<wxString> unnamed;
    for (size_t i = 0; i < menus.menuBar->GetMenuCount(); ++i) CollectKeys(menus.menuBar->GetMenu(i), byKey, unnamed);
    EXPECT_GT(byKey.size(), 25u);
    for (const auto& k : byKey)
        EXPECT_EQ(k.second.size(), 1u) << k.first << " is shown by " << k.second.front() << " and " << k.second.back();
    for (const wxString& label : unnamed) ADD_FAILURE() << label << " shows a key of the toolkit's own";
    ASSERT_TRUE(byKey.count("ctrl-c"));
    EXPECT_EQ(byKey["ctrl-c"].front(), "New Crystal");
}
