// The space-group finder dialog on a document of the main window: it opens with its start values,
// Symmetry-based Search fills the found values and enables Convert, Convert adds the crystal
// document and hides the finder, and a finder whose document closes hides.
#include "app/gui/MainWindowFixture.h"

#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "document/gui/FCrysSymDialog.h"
#include "document/kxList.h"
#include "model/mol.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

void Press(FCrysSym* finder, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(finder);
    finder->GetEventHandler()->ProcessEvent(event);
}

const char* kCsCl =
    "CsCl\n1.0\n4.12 0 0\n0 4.12 0\n0 0 4.12\nCs Cl\n1 1\nDirect\n0 0 0\n0.5 0.5 0.5\n";

}  // namespace

TEST_F(MainWindow, SymmetryFinderSearchesConvertsAndHidesWithItsDocument)
{
    TempDir dir;
    WriteFile(dir.file("POSCAR"), kCsCl);
    ASSERT_TRUE(kxCharFileOpen(frame, dir.file("POSCAR"), 0));
    KorvixMolecule* source = frame->Get_Actmol();
    ASSERT_NE(source, nullptr);
    mol* record = source->CurMol();
    const int documents = frame->docList->CountItems();

    auto* finder = new FCrysSym(frame, source, record, *record->name, false);
    finder->Show();
    wxYield();
    EXPECT_EQ(finder->GetTitle(), "Convert to Crystal: " + *record->name);
    EXPECT_TRUE(finder->startBox->GetValue().StartsWith("Spacegroup: 1 ( P1 )\n\nLattice data:\n"));
    EXPECT_EQ(finder->suggestLabel->GetLabel(), "Suggested Spacegroup: Please Search");
    EXPECT_FALSE(finder->convertButton->IsEnabled());
    EXPECT_FALSE(finder->lowerBox->IsEnabled());
    EXPECT_FALSE(finder->accuracyBox->IsEnabled());
    EXPECT_FALSE(finder->equalizeButton->IsEnabled());
    EXPECT_FALSE(finder->resetButton->IsEnabled());
    EXPECT_EQ(finder->elemList->GetItemCount(), 0);

    Press(finder, ID_FCRYS_SEARCH);
    EXPECT_TRUE(finder->latticeBox->GetValue().StartsWith("Spacegroup: FOUND!\nBut reseted to P1...\n"));
    EXPECT_EQ(finder->foundBox->GetValue(), "Cl Pos: 0.500 0.500 0.500\nCs Pos: 0.000 0.000 0.000\n");
    EXPECT_EQ(finder->suggestLabel->GetLabel(), "Suggested Spacegroup: Found!");
    EXPECT_TRUE(finder->convertButton->IsEnabled());
    EXPECT_TRUE(finder->lowerBox->IsEnabled());
    EXPECT_GT(finder->elemList->GetItemCount(), 0);
    EXPECT_EQ(finder->elemList->GetItemCount(), int(finder->elemRows.GetCount()));
    EXPECT_TRUE(rec.ui.Messages().empty());

    Press(finder, ID_FCRYS_CONVERT);
    wxYield();
    ASSERT_EQ(frame->docList->CountItems(), documents + 1);
    KorvixMolecule* made = frame->Get_Actmol();
    ASSERT_NE(made, source);
    EXPECT_EQ(*made->CurMol()->name, *record->name + ".cryst");
    EXPECT_EQ(made->CurMol()->cell->GetOSpaceGroup(), 221);
    EXPECT_FALSE(finder->IsShown());

    // A finder on the source document hides when that document closes, and lets go of it.
    auto* second = new FCrysSym(frame, source, record, *record->name, false);
    second->Show();
    wxYield();
    std::unique_ptr<KorvixMolecule> closed = frame->Remove_Document(source);
    EXPECT_FALSE(second->IsShown());
    EXPECT_EQ(second->molecule, nullptr);
    Press(second, ID_FCRYS_SEARCH);
    EXPECT_TRUE(second->latticeBox->GetValue().empty());
    finder->Destroy();
    second->Destroy();
    wxYield();
}
