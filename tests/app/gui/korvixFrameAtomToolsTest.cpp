// The atom tools in the main window: the Handle menu sets the click action, the two bond dialogs
// open from their menu entries only with a document, act on it, and go with it when it closes.
#include "app/gui/MainWindowFixture.h"

#include "app/EventId.h"
#include "document/Korvix_molecule.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "view/gui/BondDialogs.h"
#include "view/gui/MeasureWindow.h"

#include <wx/listctrl.h>
#include <wx/stattext.h>

namespace {

using AtomToolsWindow = MainWindow;

}  // namespace

TEST_F(AtomToolsWindow, BondDialogsNeedADocumentAndGoWithIt)
{
    Fire(ID_AUTO_BONDS);
    Fire(ID_CALC_BONDS);
    EXPECT_EQ(Find<CalcABond>(), nullptr);
    EXPECT_EQ(Find<CalcBond>(), nullptr);

    KorvixMolecule* doc = AddEthane();
    mol* r = doc->CurMol();
    Fire(ID_AUTO_BONDS);
    CalcABond* autoBonds = Find<CalcABond>();
    ASSERT_NE(autoBonds, nullptr);
    EXPECT_TRUE(autoBonds->IsShown());
    EXPECT_EQ(autoBonds->GetTitle(), "Calc AutoBond");
    Press(autoBonds, ID_BONDDIALOG_DRAW);
    EXPECT_EQ(r->curGStep->bonds->GetCount(), 1u);
    r->pickBond = r->curGStep->bonds->Item(0);
    Press(autoBonds, ID_BONDDIALOG_REMOVE);
    EXPECT_EQ(r->curGStep->bonds->GetCount(), 0u);
    EXPECT_EQ(r->pickBond, nullptr);
    Press(autoBonds, ID_BONDDIALOG_CLOSE);
    EXPECT_FALSE(autoBonds->IsShown());

    Fire(ID_CALC_BONDS);
    CalcBond* pairs = Find<CalcBond>();
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(pairs->fromList->GetItemCount(), 1);
    EXPECT_EQ(pairs->minDistText->GetValue(), "0.5");
    pairs->fromList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    pairs->toList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Press(pairs, ID_BONDDIALOG_DRAW);
    EXPECT_EQ(r->curGStep->bonds->GetCount(), 1u);
    // Opening again shows the same dialog.
    Fire(ID_AUTO_BONDS);
    EXPECT_EQ(Find<CalcABond>(), autoBonds);

    // Closing the document takes its dialogs along; nothing refers to it afterwards.
    Fire(ID_FILE_CLOSE);
    wxYield();
    EXPECT_EQ(Find<CalcABond>(), nullptr);
    EXPECT_EQ(Find<CalcBond>(), nullptr);
    Fire(ID_AUTO_BONDS);
    EXPECT_EQ(Find<CalcABond>(), nullptr);
}

TEST_F(AtomToolsWindow, HandleMenuSetsTheClickAction)
{
    Fire(ID_HANDLE_BOND);
    EXPECT_EQ(frame->handleMode, -1);  // no document: nothing chosen
    KorvixMolecule* doc = AddEthane();
    mol* r = doc->CurMol();
    Fire(ID_HANDLE_BOND);
    EXPECT_EQ(frame->handleMode, 1);
    EXPECT_TRUE(menus.menuBar->FindItem(ID_HANDLE_BOND)->IsChecked());
    // Two picks make the bond through the click action.
    doc->pickAtom[0] = r->atoms->Item(0);
    frame->Do_HandleAtom();
    doc->pickAtom[1] = doc->pickAtom[0];
    doc->pickAtom[0] = r->atoms->Item(1);
    frame->Do_HandleAtom();
    EXPECT_EQ(r->curGStep->bonds->GetCount(), 1u);
    EXPECT_EQ(frame->handleMode, 1);
    Fire(wxID_UNDO);
    EXPECT_EQ(r->curGStep->bonds->GetCount(), 0u);
    Fire(ID_HANDLE_STOP);
    EXPECT_EQ(frame->handleMode, -1);
}

TEST_F(AtomToolsWindow, MeasureWindowTogglesFollowsPicksAndGoesWithItsDocument)
{
    Fire(ID_MEASURE_WINDOW);
    EXPECT_EQ(Find<MeassureWin>(), nullptr);
    KorvixMolecule* doc = AddEthane();
    Fire(ID_MEASURE_WINDOW);
    MeassureWin* win = Find<MeassureWin>();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->IsShown());
    EXPECT_EQ(win->GetTitle(), "Measures: ethane");
    EXPECT_EQ(menus.actionMenu->GetLabel(ID_MEASURE_WINDOW), "Hide Meassure Win\tCtrl-I");
    EXPECT_EQ(win->measureLine[0]->GetLabel(), "d(AB):    n.a.");
    mol* r = doc->CurMol();
    for (int k = 0; k < 2; ++k) r->atoms->Item(size_t(k))->CalcRPos(r->atoms->Item(size_t(k))->GetPosRef(0));
    doc->pickAtom[0] = r->atoms->Item(1);
    doc->pickAtom[1] = r->atoms->Item(0);
    frame->UpdatePickInfo();
    EXPECT_EQ(win->measureLine[0]->GetLabel(), wxString::Format("d(AB): %8.3f", 1.5));
    Fire(ID_MEASURE_WINDOW);
    EXPECT_FALSE(win->IsShown());
    EXPECT_EQ(menus.actionMenu->GetLabel(ID_MEASURE_WINDOW), "Show Meassure Win\tCtrl-I");
    Fire(ID_MEASURE_WINDOW);
    EXPECT_TRUE(win->IsShown());
    Fire(ID_FILE_CLOSE);
    wxYield();
    EXPECT_EQ(Find<MeassureWin>(), nullptr);
    EXPECT_EQ(menus.actionMenu->GetLabel(ID_MEASURE_WINDOW), "Show Meassure Win\tCtrl-I");
}
