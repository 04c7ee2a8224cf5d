// The space-group relations explorer on a crystal document: it opens on the crystal's group,
// "Search" fills the chain choice and lists the groups of the chain it selects, with the end group
// ready for "Show Me!", which makes the new document; choosing another chain or row follows the
// choice; the document closing hides the explorer.
#include "app/gui/MainWindowFixture.h"

#include "build/gui/ZerazazOded.h"
#include "document/kxList.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>

namespace {

void ZerazazOdedChoose(wxChoice* choice, int selection)
{
    choice->SetSelection(selection);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(selection);
    choice->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

TEST_F(MainWindow, CrystalMazeSearchesChainsAndShowsAGroupOfOne)
{
    KorvixMolecule* source = OpenRockSalt();
    ASSERT_NE(source, nullptr);

    auto* maze = new ZerazazOded(frame, source, "Crystal Maze", false);
    EXPECT_EQ(maze->notReady, 0);
    maze->Show();
    EXPECT_EQ(maze->GetTitle(), "Crystal Maze");
    // Both sides start on the crystal's own group, Fm-3m among the cubic groups.
    EXPECT_EQ(maze->startSystemChoice->GetStringSelection(), "Cubic");
    EXPECT_EQ(maze->endSystemChoice->GetStringSelection(), "Cubic");
    EXPECT_EQ(maze->startGroupChoice->GetStringSelection(), "225 - Fm-3m");
    EXPECT_EQ(maze->endGroupChoice->GetStringSelection(), "225 - Fm-3m");
    EXPECT_EQ(maze->startSystemChoice->GetCount(), 7u);
    for (wxWindow* w : std::initializer_list<wxWindow*>{maze->pathChoice, maze->groupList, maze->showButton,
                                                         maze->secondWindowCheck})
        EXPECT_FALSE(w->IsEnabled());

    // End group Pm-3m; two searches leave the chain twice.
    ZerazazOdedChoose(maze->endGroupChoice, 221 - 195);
    Press(maze, ID_MAZE_SEARCH);
    Press(maze, ID_MAZE_SEARCH);
    ASSERT_EQ(maze->pathChoice->GetCount(), 2u);
    EXPECT_EQ(maze->pathChoice->GetString(0), "Fm-3m + Pm-3m ");
    EXPECT_EQ(maze->pathChoice->GetSelection(), 0);
    EXPECT_TRUE(maze->pathChoice->IsEnabled());
    // The selected chain's groups are listed at once, the end group selected.
    auto listed = [&] {
        ASSERT_EQ(maze->groupList->GetItemCount(), 2);
        EXPECT_EQ(maze->groupList->GetItemText(0), "Fm-3m ");
        EXPECT_EQ(maze->groupList->GetItemText(1), "Pm-3m ");
        EXPECT_TRUE(maze->groupList->IsEnabled());
        EXPECT_EQ(maze->groupList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
        EXPECT_TRUE(maze->showButton->IsEnabled());
        EXPECT_TRUE(maze->secondWindowCheck->IsEnabled());
    };
    listed();
    ZerazazOdedChoose(maze->pathChoice, 1);
    listed();

    maze->groupList->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, ID_MAZE_GROUP_LIST);
    activated.SetEventObject(maze->groupList);
    maze->groupList->GetEventHandler()->ProcessEvent(activated);
    EXPECT_TRUE(maze->showButton->IsEnabled());

    const int documents = frame->docList->CountItems();
    rec.ui.textAnswers.push_back(wxString("0.01"));
    Press(maze, ID_MAZE_SHOW_ME);
    ASSERT_EQ(frame->docList->CountItems(), documents + 1);
    EXPECT_EQ(frame->Get_Actmol(), source);
    mol* shown = frame->docList->ItemAt(documents)->CurMol();
    EXPECT_EQ(shown->cell->GetSpaceGroup(), 221);
    EXPECT_TRUE(shown->info.EndsWith("Spcgrp Pm-3m\n"));

    // Changing a system to the one it has changes nothing; another group forgets the chains.
    ZerazazOdedChoose(maze->startSystemChoice, 6);
    EXPECT_EQ(maze->pathChoice->GetCount(), 2u);
    ZerazazOdedChoose(maze->startGroupChoice, 0);
    EXPECT_EQ(maze->pathChoice->GetCount(), 0u);
    EXPECT_EQ(maze->groupList->GetItemCount(), 0);
    EXPECT_FALSE(maze->showButton->IsEnabled());

    // The explorer goes out of sight with its document.
    std::unique_ptr<KorvixMolecule> closed = frame->Remove_Document(source);
    EXPECT_FALSE(maze->IsShown());
    EXPECT_EQ(maze->doc, nullptr);
    maze->Destroy();
}

// An antifluorite (Fm-3m) to the tetragonal P4: the one chain found is listed by "Search" alone,
// and "Show Me!" describes the crystal in P4.
TEST_F(MainWindow, CrystalMazeSearchWithOneChainCanShowItsGroups)
{
    KorvixMolecule* source = OpenRockSalt();
    ASSERT_NE(source, nullptr);
    auto* maze = new ZerazazOded(frame, source, "Crystal Maze", false);
    ASSERT_EQ(maze->notReady, 0);
    maze->Show();
    ZerazazOdedChoose(maze->endSystemChoice, 3);  // Tetragonal, first group 75 - P4
    EXPECT_EQ(maze->endGroupChoice->GetStringSelection(), "75 - P4");
    EXPECT_FALSE(maze->showButton->IsEnabled());
    Press(maze, ID_MAZE_SEARCH);
    ASSERT_EQ(maze->pathChoice->GetCount(), 1u);
    const int rows = maze->groupList->GetItemCount();
    ASSERT_GE(rows, 2);
    EXPECT_EQ(maze->groupList->GetItemText(0), "Fm-3m ");
    const long chosen = maze->groupList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(maze->groupList->GetItemText(chosen), "P4 ");
    ASSERT_TRUE(maze->showButton->IsEnabled());

    const int documents = frame->docList->CountItems();
    rec.ui.textAnswers.push_back(wxString("0.01"));
    Press(maze, ID_MAZE_SHOW_ME);
    ASSERT_EQ(frame->docList->CountItems(), documents + 1);
    mol* shown = frame->docList->ItemAt(documents)->CurMol();
    EXPECT_EQ(shown->cell->GetSpaceGroup(), 75);
    EXPECT_TRUE(shown->info.EndsWith("Spcgrp P4\n"));
    EXPECT_GT(shown->atoms->GetCount(), 0u);
    maze->Destroy();
}

TEST_F(MainWindow, CrystalMazeWithoutItsRelationFileIgnoresItsControls)
{
    KorvixMolecule* doc = AddEthane();
    ASSERT_EQ(std::remove((frame->prefsDir + CRYST_RELATION_FILE).utf8_str()), 0);
    auto* maze = new ZerazazOded(frame, doc, "Crystal Maze", false);
    EXPECT_EQ(maze->notReady, 1);
    ASSERT_FALSE(rec.ui.Messages().empty());
    EXPECT_EQ(rec.ui.Messages().back(), frame->prefsDir + "cryst_rel_pref not found. Exiting!\n");
    // A record without a cell opens on the first system and group.
    EXPECT_EQ(maze->startSystemChoice->GetStringSelection(), "Triclinic");
    EXPECT_EQ(maze->endGroupChoice->GetStringSelection(), "1 - P1");
    maze->Show();
    Press(maze, ID_MAZE_CLOSE);
    EXPECT_TRUE(maze->IsShown());
    maze->Destroy();
}
