// The crystal tools on the main window: the plane window of Goodies > Planes, the Brillouin-zone
// window and the re-range module, each opened through the module dispatcher on rock salt read from
// a CIF, and each gone with its document; the crystal dialog that a ".wxcdim" side-car makes.
#include "app/gui/MainWindowFixture.h"

#include "build/BrillouinZone.h"
#include "build/ReRangeCore.h"
#include "build/gui/BrioZone.h"
#include "build/gui/CompareCryst.h"
#include "build/gui/CrystDial.h"
#include "build/gui/Crystal.h"
#include "build/gui/CrystalPlane.h"
#include "build/gui/Occupation.h"
#include "build/gui/ReRangeMod.h"
#include "build/gui/ZerazazOded.h"
#include "document/FileOpen.h"
#include "document/kxList.h"
#include "model/kvo_cryst.h"
#include "model/kvotriang.h"

#include "base/Random.h"
#include "model/kvoatom.h"
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <map>

namespace {

class CrystalTools : public MainWindow {
protected:
    // Rock salt from a CIF, the active document.
    KorvixMolecule* OpenNaCl(const char* sideCar = nullptr)
    {
        const std::string source = dir_.file("nacl.cif");
        WriteFile(source, ReadFile(TestData("cif/nacl-symbol.cif")));
        if (sideCar) WriteFile(dir_.file(".wxcdim"), sideCar);
        EXPECT_TRUE(kxCharFileOpen(frame, source, 0));
        return frame->Get_Actmol();
    }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->Open_ModuleDialog(event);
    }
    // The crystal dialog of the document, after its "Occupation" made the occupation dialog.
    Crystal* PressOccupation(KorvixMolecule* doc)
    {
        Command(ID_MODULE_DIALOG);
        Crystal* dialog = frame->CrystalDialog(doc);
        if (dialog) Press(dialog, ID_CRYSTAL_OCCUPATION);
        return dialog;
    }
    // The comparison dialogs made so far (the main window keeps none of them).
    std::vector<CompareCryst*> Comparisons()
    {
        std::vector<CompareCryst*> out;
        for (wxWindow* w : frame->GetChildren())
            if (auto* c = dynamic_cast<CompareCryst*>(w)) out.push_back(c);
        return out;
    }
    void Close(KorvixMolecule* doc)
    {
        ASSERT_TRUE(frame->Set_Actmol(frame->docList->ItemNr(doc)));
        wxCommandEvent none;
        frame->MolClose(none);
    }
    TempDir dir_;
};

TEST_F(CrystalTools, PlanesOpenOnceAndCutTheCell)
{
    KorvixMolecule* doc = OpenNaCl();
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_TRUE(Enabled(ID_PLANES));
    Command(ID_PLANES);
    CrystalPlane* planes = frame->PlaneWindow(doc);
    ASSERT_NE(planes, nullptr);
    EXPECT_TRUE(planes->IsShown());
    EXPECT_EQ(planes->GetTitle(), "Planes: " + *r->name);
    EXPECT_TRUE(planes->makeButton->IsEnabled());
    EXPECT_FALSE(planes->removeButton->IsEnabled());
    EXPECT_EQ(planes->hText->GetValue(), "1");
    EXPECT_EQ(planes->opacitySlider->GetValue(), 50);

    planes->lText->ChangeValue("0");
    Press(planes, ID_CPLANE_MAKE);
    ASSERT_EQ(r->spezialTriangles->GetCount(), 2u);
    EXPECT_EQ(planes->planeChoice->GetCount(), 2u);
    EXPECT_EQ(planes->planeChoice->GetString(1), "1 1 0");
    EXPECT_EQ(planes->planeChoice->GetSelection(), 1);
    EXPECT_TRUE(planes->removeButton->IsEnabled());
    EXPECT_TRUE(planes->sideChoice->IsEnabled());

    // The spin follows the slider, and the plane's opacity with it.
    planes->opacitySlider->SetValue(29);
    wxCommandEvent moved(wxEVT_SLIDER, ID_CPLANE_OPACITY);
    planes->Shift_Slider(moved);
    EXPECT_EQ(planes->opacitySpin->GetValue(), 29);
    EXPECT_DOUBLE_EQ(r->spezialTriangles->Item(0)->Get_Opac(), 0.29);

    // Hidden by Close and by the main window's DialogClose; shown again, planes kept.
    Press(planes, ID_PLANE_CLOSE);
    EXPECT_FALSE(planes->IsShown());
    Command(ID_PLANES);
    EXPECT_EQ(frame->PlaneWindow(doc), planes);
    EXPECT_TRUE(planes->IsShown());
    EXPECT_EQ(planes->planeChoice->GetCount(), 2u);
    frame->DialogClose();
    EXPECT_FALSE(planes->IsShown());

    Press(planes, ID_CPLANE_REMOVE);
    EXPECT_TRUE(r->spezialTriangles->IsEmpty());
    EXPECT_FALSE(planes->removeButton->IsEnabled());

    planes->Show();
    Close(doc);
    EXPECT_EQ(frame->PlaneWindow(doc), nullptr);
    EXPECT_TRUE(rec.ui.Messages().empty());
}

TEST_F(CrystalTools, BrillouinZoneIsBuiltAndReplacedAndRefusedForHexagonalGroups)
{
    KorvixMolecule* doc = OpenNaCl();
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_EQ(r->cell->GetSpaceGroup(), 225);
    ASSERT_TRUE(Enabled(ID_BRILLOUIN_ZONE));
    Command(ID_BRILLOUIN_ZONE);
    BrioZone* first = frame->BrillouinWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsShown());
    EXPECT_EQ(first->GetTitle(), "BrillouinZone");
    EXPECT_FALSE(r->curGStep->brioBonds->IsEmpty());
    const size_t edges = r->curGStep->brioBonds->GetCount();
    frame->DrawFrame();

    Command(ID_BRILLOUIN_ZONE);
    EXPECT_NE(frame->BrillouinWindow(), first);
    EXPECT_EQ(r->curGStep->brioBonds->GetCount(), edges);
    Press(frame->BrillouinWindow(), wxID_OK);
    EXPECT_FALSE(frame->BrillouinWindow()->IsShown());

    r->cell->SetSpaceGroup(194);
    Command(ID_BRILLOUIN_ZONE);
    EXPECT_FALSE(frame->BrillouinWindow()->IsShown());
    EXPECT_EQ(rec.ui.Messages(),
              std::vector<wxString>{kxZoneOnlyCentredCubic});

    frame->BrillouinWindow()->Show();
    r->cell->SetSpaceGroup(225);
    Command(ID_BRILLOUIN_ZONE);
    Close(doc);
    EXPECT_FALSE(frame->BrillouinWindow()->IsShown());
    EXPECT_EQ(frame->BrillouinWindow()->doc, nullptr);
}

// Diamond silicon read from a CIF gets the zone of its face-centred lattice; a primitive cubic
// crystal gets a message and no window.
TEST_F(CrystalTools, BrillouinZoneOfDiamondAndTheMessageForPrimitiveCubic)
{
    const std::string source = dir_.file("si.cif");
    WriteFile(source, ReadFile(TestData("build/si-227.cif")));
    ASSERT_TRUE(kxCharFileOpen(frame, source, 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_EQ(r->cell->GetSpaceGroup(), 227);
    ASSERT_TRUE(Enabled(ID_BRILLOUIN_ZONE));
    Command(ID_BRILLOUIN_ZONE);
    ASSERT_NE(frame->BrillouinWindow(), nullptr);
    EXPECT_TRUE(frame->BrillouinWindow()->IsShown());
    EXPECT_EQ(r->curGStep->brioAtoms->GetCount(), 24u);
    EXPECT_EQ(r->curGStep->brioBonds->GetCount(), 36u);
    EXPECT_TRUE(rec.ui.Messages().empty());
    frame->DrawFrame();
    Press(frame->BrillouinWindow(), wxID_OK);

    r->cell->SetSpaceGroup(221);
    Command(ID_BRILLOUIN_ZONE);
    EXPECT_FALSE(frame->BrillouinWindow()->IsShown());
    EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{kxZoneOnlyCentredCubic});
    EXPECT_EQ(r->curGStep->brioAtoms->GetCount(), 24u);
}

TEST_F(CrystalTools, ReRangeIsMadeAnewAndStripsTheUpperFaces)
{
    KorvixMolecule* doc = OpenNaCl();
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    Command(ID_MODULE_RERANGE);
    ReRangeMod* window = frame->ReRangeWindow(doc);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    ASSERT_EQ(window->centerList->GetItemCount(), 2);
    EXPECT_EQ(window->centerList->GetItemText(0), "Na");
    EXPECT_EQ(window->cornerList->GetItemText(1), "Cl");
    EXPECT_FALSE(window->makeButton->IsEnabled());

    // Make opens once both lists have a choice and the steps a positive number; it only says so.
    window->centerList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    window->stepsText->ChangeValue("3");
    wxListEvent picked(wxEVT_LIST_ITEM_SELECTED, ID_RERANGE_CENTER_LIST);
    window->Panel_Action2(picked);
    EXPECT_FALSE(window->makeButton->IsEnabled());
    window->cornerList->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    window->Panel_Action2(picked);
    EXPECT_TRUE(window->makeButton->IsEnabled());
    Press(window, ID_RERANGE_MAKE);
    EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{"ReArange"});

    // One cell of rock salt shows 27 atoms; 19 of them are copies on the upper faces.
    const int step = r->curStep - 1;
    auto shown = [&] {
        int n = 0;
        for (kvo_atom* a : *r->atoms) n += a->GetBDShow(DSHOW_ATOM, step);
        return n;
    };
    ASSERT_EQ(shown(), 27);
    Press(window, ID_RERANGE_STRIP_CELL);
    EXPECT_EQ(shown(), 8);

    Command(ID_MODULE_RERANGE);
    EXPECT_NE(frame->ReRangeWindow(doc), window);
    Close(doc);
    EXPECT_EQ(frame->ReRangeWindow(doc), nullptr);
}

// A side-car range beside a crystal makes the crystal dialog, hidden, titled for the MD module, its
// page showing the range read; Module Dialog then shows that dialog.
TEST_F(CrystalTools, SideCarMakesTheHiddenCrystalDialog)
{
    KorvixMolecule* doc = OpenNaCl("x 0 2\n");
    ASSERT_NE(doc, nullptr);
    Crystal* dialog = frame->CrystalDialog(doc);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "MDSim Module " + *doc->CurMol()->name);
    ASSERT_NE(dialog->firstPage, nullptr);
    EXPECT_EQ(dialog->firstPage->fields[CRYST_X_MAX]->GetValue(), "2.0000");
    Command(ID_MODULE_DIALOG);
    EXPECT_EQ(frame->CrystalDialog(doc), dialog);
    EXPECT_TRUE(dialog->IsShown());
}

// Module Dialog on a crystal read from a CIF: the rows of an existing crystal, every one of them
// also where the dialogs are reduced for a low screen (a window too high for it scrolls).
TEST_F(CrystalTools, ModuleDialogKeepsEveryRowOnALowScreen)
{
    for (int small : {0, 1}) {
        frame->smallScreen = small;
        KorvixMolecule* doc = OpenNaCl();
        ASSERT_NE(doc, nullptr);
        Command(ID_MODULE_DIALOG);
        Crystal* dialog = frame->CrystalDialog(doc);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_EQ(dialog->GetTitle(), *doc->CurMol()->name);
        ASSERT_NE(dialog->mazeButton, nullptr);
        EXPECT_TRUE(dialog->mazeButton->IsEnabled());
        EXPECT_FALSE(dialog->asymButton->IsEnabled());
        EXPECT_TRUE(dialog->findButton->IsEnabled());
        EXPECT_NE(dialog->p1Button, nullptr);
        EXPECT_NE(dialog->applyButton, nullptr);
        EXPECT_NE(dialog->reduceButton, nullptr);
        EXPECT_NE(dialog->zmatButton, nullptr);
        EXPECT_TRUE(dialog->addButton->IsEnabled());
        EXPECT_FALSE(dialog->mergeButton->IsEnabled());
        EXPECT_TRUE(dialog->occupationButton->IsEnabled());
        EXPECT_EQ(dialog->firstPage->fields[CRYST_GROUP]->GetValue().BeforeFirst(' '), "225");
        // The relations explorer and the added-crystal page open from their buttons.
        Press(dialog, ID_CRYSTAL_MAZE);
        ASSERT_NE(dialog->maze, nullptr);
        EXPECT_TRUE(dialog->maze->IsShown());
        EXPECT_EQ(dialog->maze->notReady, 0);
        EXPECT_EQ(dialog->maze->startGroupChoice->GetStringSelection(), "225 - Fm-3m");
        Press(dialog, ID_CRYSTAL_ADD);
        ASSERT_EQ(dialog->addedPages.size(), 1u);
        EXPECT_EQ(dialog->notebook->GetPageCount(), 2u);
        EXPECT_EQ(dialog->notebook->GetPageText(1), "Crystal 2");
        Close(doc);
    }
}

// Compare Molecules: without a document nothing opens; with one document the dialog has no
// "Assimilate"; with two it compares them, refuses "Select", and takes the second crystal into the
// first document, which then survives the second one's closing.
TEST_F(CrystalTools, CompareCrystalsOpensComparesAndAssimilates)
{
    Command(ID_COMPARE_MOLECULES);
    EXPECT_TRUE(Comparisons().empty());

    KorvixMolecule* first = OpenNaCl();
    ASSERT_NE(first, nullptr);
    Command(ID_COMPARE_MOLECULES);
    ASSERT_EQ(Comparisons().size(), 1u);
    CompareCryst* lone = Comparisons()[0];
    EXPECT_TRUE(lone->IsShown());
    EXPECT_EQ(lone->GetTitle(), "Compare Crystals");
    EXPECT_EQ(lone->FindWindow(ID_COMPARE_ASSIMILATE), nullptr);
    Press(lone, ID_COMPARE_ALL);
    EXPECT_EQ(lone->pairChoice->GetCount(), 1u);

    KorvixMolecule* second = OpenNaCl();
    ASSERT_NE(second, first);
    Command(ID_COMPARE_MOLECULES);
    CompareCryst* both = Comparisons().back();
    ASSERT_NE(both, lone);
    ASSERT_NE(both->FindWindow(ID_COMPARE_ASSIMILATE), nullptr);
    Press(both, ID_COMPARE_ALL);
    ASSERT_EQ(both->pairChoice->GetCount(), 2u);
    EXPECT_EQ(both->pairChoice->GetString(1), "1 - 2 : 0.0000");
    EXPECT_EQ(both->pairChoice->GetSelection(), 0);
    Press(both, ID_COMPARE_ASSIMILATE);
    EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{"Select Items first!"});

    both->pairChoice->SetSelection(1);
    Press(both, ID_COMPARE_ASSIMILATE);
    EXPECT_EQ(first->mols.GetCount(), 2u);
    EXPECT_EQ(frame->Get_Actmol(), first);
    frame->DrawFrame();
    Close(second);
    EXPECT_EQ(first->mols.GetCount(), 2u);
    frame->DrawFrame();
    Press(both, ID_COMPARE_CLOSE);
    EXPECT_FALSE(both->IsShown());
    Close(first);
}

// The crystal dialog's "Occupation" makes the dialog anew each time; on rock salt the quiet search
// finds the group, so the dialog gets its Close button; it lets go of its document on closing.
TEST_F(CrystalTools, OccupationOpensFromTheCrystalDialog)
{
    KorvixMolecule* doc = OpenNaCl();
    ASSERT_NE(doc, nullptr);
    Crystal* dialog = PressOccupation(doc);
    ASSERT_NE(dialog, nullptr);
    Occupation* made = dialog->occupation;
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsShown());
    EXPECT_EQ(made->GetTitle(), "Occupation");
    EXPECT_EQ(made->notReady, 0);
    EXPECT_NE(made->FindWindow(wxID_OK), nullptr);
    Press(dialog, ID_CRYSTAL_OCCUPATION);
    EXPECT_NE(dialog->occupation.get(), nullptr);
    Press(dialog->occupation, wxID_OK);
    EXPECT_FALSE(dialog->occupation->IsShown());
    wxWeakRef<Occupation> last = dialog->occupation;
    last->Show();
    Close(doc);
    // The crystal dialog may take it along; if it is still there it has let go.
    if (last) {
        EXPECT_EQ(last->doc, nullptr);
        EXPECT_FALSE(last->IsShown());
    }
}

// A crystal with mixed sites read from a CIF: the dialog lists the four half-occupied atoms (two
// places, each magnesium and iron half and half), and its "Occupy" button, pressed as the person
// presses it, fills the cell with whole atoms. The olivine cell has 4 places of each metal site:
// half of them magnesium and half iron, so 4 + 4 of the two, besides 4 silicon and 16 oxygen
// atoms that are whole. A seed gives its arrangement again.
TEST_F(CrystalTools, OccupationFillsMixedSitesByTheirOccupancies)
{
    const std::string source = dir_.file("olivine.cif");
    WriteFile(source, ReadFile(TestData("diffraction/olivine-mixed.cif")));
    ASSERT_TRUE(kxCharFileOpen(frame, source, 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    Crystal* dialog = PressOccupation(doc);
    ASSERT_NE(dialog, nullptr);
    Occupation* occupation = dialog->occupation;
    ASSERT_NE(occupation, nullptr);
    ASSERT_EQ(occupation->notReady, 0);
    ASSERT_NE(occupation->siteRows, nullptr);
    ASSERT_EQ(occupation->siteRows->GetItemCount(), 4);
    const char* elements[4] = {"Mg", "Fe", "Mg", "Fe"};
    for (long row = 0; row < 4; ++row) {
        EXPECT_EQ(occupation->siteRows->GetItemText(row, 0), elements[row]);
        EXPECT_EQ(occupation->siteRows->GetItemText(row, 2), "0.5000");
    }
    EXPECT_EQ(occupation->siteRows->GetItemText(0, 1), "0.0000 0.0000 0.0000");
    EXPECT_TRUE(occupation->toleranceText->IsShown());

    auto* occupy = wxDynamicCast(occupation->FindWindow(wxID_CANCEL), wxButton);
    ASSERT_NE(occupy, nullptr);
    EXPECT_EQ(occupy->GetLabel(), "Occupy");
    auto press = [&](uint32_t seed) {
        SeedRandom(seed);
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(occupy);
        occupy->GetEventHandler()->ProcessEvent(click);
        std::map<int, int> count;
        std::vector<std::array<double, 4>> placed;
        for (kvo_atom* a : *doc->CurMol()->atoms) {
            ++count[a->GetType()];
            const veca* p = a->GetPosRef(0);
            placed.push_back({double(a->GetType()), p->x, p->y, p->z});
        }
        return std::make_pair(count, placed);
    };
    for (uint32_t seed : {1u, 2u, 7u, 123u}) {
        SCOPED_TRACE(seed);
        const auto [count, placed] = press(seed);
        EXPECT_EQ(count, (std::map<int, int>{{8, 16}, {12, 4}, {14, 4}, {26, 4}}));
        // The dialog shows what the cell now holds.
        const wxString shown = occupation->resultText->GetLabel();
        EXPECT_TRUE(shown.StartsWith("Cell: ")) << shown;
        for (const char* part : {"Mg 4", "Fe 4", "Si 4", "O 16"}) EXPECT_NE(shown.Find(part), wxNOT_FOUND) << shown;
        EXPECT_EQ(press(seed).second, placed) << "same seed, same arrangement";
    }
    EXPECT_EQ(doc->CurMol()->partialOcc, 1);
    EXPECT_TRUE(occupation->IsShown());
}

// Made for a structure without a cell, the occupation dialog stays empty and ignores its events.
TEST_F(CrystalTools, OccupationWithoutACellStaysInert)
{
    KorvixMolecule* doc = AddEthane();
    Occupation* empty = new Occupation(nullptr, frame, doc);
    EXPECT_EQ(empty->notReady, 1);
    EXPECT_EQ(empty->FindWindow(wxID_OK), nullptr);
    empty->Show();
    for (int id : {wxID_OK, wxID_CANCEL}) Press(empty, id);
    EXPECT_TRUE(empty->IsShown());
    EXPECT_EQ(doc->CurMol()->atoms->GetCount(), 2u);
    EXPECT_EQ(doc->CurMol()->partialOcc, 0);
    empty->Destroy();
}

}  // namespace
