// The crystal module dialog on the main window: New Crystal opens it with the rows of a new
// crystal and the page's entry started; Module Dialog opens it for a crystal read from a file with
// the page preset; Convert to P1 makes the active copy; a closing document hides it.
#include "app/gui/MainWindowFixture.h"

#include "build/gui/CrystDial.h"
#include "build/gui/Crystal.h"
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "document/kxList.h"
#include "model/kvo_cryst.h"
#include "model/mol.h"

#include <wx/button.h>
#include <wx/textctrl.h>

namespace {

void Command(korvixFrame* frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    frame->Open_ModuleDialog(event);
}

}  // namespace

TEST_F(MainWindow, NewCrystalOpensTheCrystalDialogWithItsEntryStarted)
{
    Command(frame, ID_NEW_CRYSTAL);
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    Crystal* dialog = frame->CrystalDialog(doc);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "NewCrystal");
    ASSERT_NE(dialog->findButton, nullptr);
    EXPECT_FALSE(dialog->findButton->IsEnabled());
    EXPECT_EQ(dialog->p1Button, nullptr);  // a new crystal has rows 1 and 5 only
    EXPECT_TRUE(dialog->addButton->IsEnabled());
    CrystDial* page = dialog->firstPage;
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->fields[CRYST_GROUP]->IsEnabled());
    EXPECT_FALSE(page->fields[CRYST_A]->IsEnabled());

    // Typing into the widgets and pressing Enter goes through the page's core.
    page->fields[CRYST_GROUP]->ChangeValue("Fm-3m");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, ID_CRYST_INPUT);
    page->ProcessInput(enter);
    EXPECT_EQ(page->fields[CRYST_GROUP]->GetValue(), "225 Fm-3m");
    EXPECT_TRUE(page->fields[CRYST_A]->IsEnabled());
    EXPECT_EQ(doc->CurMol()->cell->GetSpaceGroup(), 225);
}

TEST_F(MainWindow, ModuleDialogPresetsACrystalAndConvertsItToP1)
{
    KorvixMolecule* source = OpenRockSalt();
    ASSERT_NE(source, nullptr);

    Command(frame, ID_MODULE_DIALOG);
    Crystal* dialog = frame->CrystalDialog(source);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->firstPage->fields[CRYST_GROUP]->GetValue(), "225 Fm-3m");
    ASSERT_NE(dialog->p1Button, nullptr);

    const int documents = frame->docList->CountItems();
    Press(dialog, ID_CRYSTAL_CONVERT_P1);
    EXPECT_FALSE(dialog->IsShown());
    ASSERT_EQ(frame->docList->CountItems(), documents + 1);
    KorvixMolecule* copy = frame->Get_Actmol();
    ASSERT_NE(copy, source);
    mol* p1 = copy->CurMol();
    EXPECT_EQ(p1->cell->GetSpaceGroup(), 1);
    EXPECT_EQ(p1->curGStep->atomLagen->GetCount(), 8u);

    // The dialog goes with its document.
    dialog->Show();
    ASSERT_TRUE(frame->Set_Actmol(frame->docList->ItemNr(source)));
    wxCommandEvent none;
    frame->MolClose(none);
    EXPECT_EQ(frame->CrystalDialog(source), nullptr);
}
