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

// Middle clicks on the ring atoms of the README's benzene, each at its own pixel, while a Handle
// mode for a measure is set: the Measure window shows the measure the clicks handled, whether it
// was open during the clicks or opened afterwards. The file's ring is a regular hexagon of side
// 1.396792 A in the xy plane, so each angle is 120 degrees and each dihedral 0; the row without a
// mode shows what plain picks give.
TEST_F(MainWindowDraw, MeasureWindowShowsTheHandledMeasure)
{
    constexpr int W = 600, H = 500;
    kxGLCanvas* view = ShowViews(W, H);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(kxCharFileOpen(frame, wxString::FromUTF8(SourceDir() + "/examples/benzene.xyz"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_EQ(r->atoms->GetCount(), 12u);
    view->MakeCurrent();
    frame->DrawFrame();

    auto click = [&](int atom) {
        const veca* p = r->atoms->Item(size_t(atom))->GetPosRef(0);
        int px = 0, py = 0;
        Project(doc, p->x, p->y, p->z, W, H, &px, &py);
        view->lastPick = nullptr;
        wxMouseEvent e(wxEVT_MIDDLE_DOWN);
        e.m_x = px;
        e.m_y = H - 1 - py;
        e.m_middleDown = true;
        e.SetEventObject(view);
        view->MouseThing(e);
        return view->lastPick;
    };
    const wxString side = wxString::Format("%8.3f", 1.396792);
    const struct {
        int menu;
        int clicks;
        int line;  // the measurement line that holds the measure
        wxString text;
    } rows[] = {
        {ID_HANDLE_STOP, 2, 0, "d(AB): " + side},
        {ID_HANDLE_DISTANCE, 2, 0, "d(AB): " + side},
        {ID_HANDLE_ANGLE, 3, 1, wxString::Format("d(BC): %s  <(ABC): %7.2f  ", side, 120.0)},
        {ID_HANDLE_DIHEDRAL, 4, 2, wxString::Format("d(CD): %s  <(BCD): %7.2f  <<(ABCD): %7.2f  -", side, 120.0, 0.0)},
    };
    for (const auto& row : rows)
        for (bool openDuringClicks : {true, false}) {
            SCOPED_TRACE(wxString::Format("menu %d, window open during the clicks: %d", row.menu, openDuringClicks));
            MeassureWin* win = Find<MeassureWin>();
            if (openDuringClicks != (win && win->IsShown())) Fire(ID_MEASURE_WINDOW);
            Fire(ID_CLEAR_SELECTION);
            Fire(row.menu);
            for (int k = 0; k < row.clicks; ++k) ASSERT_EQ(click(k), r->atoms->Item(size_t(k)));
            win = Find<MeassureWin>();
            if (!win || !win->IsShown()) Fire(ID_MEASURE_WINDOW);
            win = Find<MeassureWin>();
            ASSERT_NE(win, nullptr);
            ASSERT_TRUE(win->IsShown());
            EXPECT_EQ(win->measureLine[row.line]->GetLabel(), row.text);
            // The newest click is atom A.
            EXPECT_TRUE(win->atomLine[0]->GetLabel().StartsWith(
                wxString::Format("ATOM A: %8.3f %8.3f", r->atoms->Item(size_t(row.clicks - 1))->GetRPosRef()->x,
                                 r->atoms->Item(size_t(row.clicks - 1))->GetRPosRef()->y)))
                << win->atomLine[0]->GetLabel();
        }
    // Clear Selection empties the window.
    Fire(ID_CLEAR_SELECTION);
    EXPECT_EQ(Find<MeassureWin>()->measureLine[0]->GetLabel(), "d(AB):    n.a.");
}
