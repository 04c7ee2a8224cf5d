// The symmetry module as Chemistry > Symmetry opens it on a document of the main window.
#include "app/gui/MainWindowFixture.h"

#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "document/gui/SymmetryModule.h"
#include "model/kvobond.h"
#include "model/mol.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

namespace {

void SymmetryModuleActivate(SymmetryModule* module, long row)
{
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, ID_SYMMETRY_ELEMENTS);
    event.m_itemIndex = row;
    event.SetEventObject(module->elemList);
    module->GetEventHandler()->ProcessEvent(event);
}

// Water well off the origin.
const char* kWater = "3\nwater\nO 3.0 2.0 1.0\nH 3.757 2.586 1.0\nH 2.243 2.586 1.0\n";

}  // namespace

TEST_F(MainWindow, SymmetryModuleNamesTheGroupAndDrawsAnAxis)
{
    TempDir dir;
    WriteFile(dir.file("water.xyz"), kWater);
    ASSERT_TRUE(kxCharFileOpen(frame, dir.file("water.xyz"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    menus.Adjust_Menus();
    EXPECT_TRUE(Enabled(ID_SYMMETRY));
    Fire(ID_SYMMETRY);
    SymmetryModule* module = doc->symmetryModule;
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->IsShown());
    EXPECT_TRUE(module->GetTitle().StartsWith("Symmetry: "));
    EXPECT_FALSE(module->crystButton->IsEnabled());
    EXPECT_FALSE(module->vibButton->IsEnabled());

    Press(module, ID_SYMMETRY_MOLECULE);
    EXPECT_EQ(module->groupText->GetLabel(), "C2v");
    EXPECT_EQ(module->classText->GetLabel(), "mm2");
    ASSERT_EQ(module->elemList->GetItemCount(), 1);
    EXPECT_TRUE(module->elemList->GetItemText(0).StartsWith("C2 3.000 2.391 1.000 = "));

    SymmetryModuleActivate(module, 0);
    mol* r = doc->CurMol();
    ASSERT_EQ(r->spezialBonds->GetCount(), 1u);
    // The arrow lies on the twofold axis x = 3, z = 1 through the centre of the three atoms.
    kvo_bond* arrow = r->spezialBonds->Item(0);
    EXPECT_NEAR(arrow->GetAtomi()->GetPosRef(0)->x, 3.0, 1e-6);
    EXPECT_NEAR(arrow->GetAtomi()->GetPosRef(0)->z, 1.0, 1e-6);
    EXPECT_NEAR(arrow->GetDX(), 0, 1e-9);
    EXPECT_NEAR(arrow->GetDZ(), 0, 1e-9);
    EXPECT_TRUE(rec.ui.Messages().empty());

    // Choosing the entry again shows the same module with its rows.
    Press(module, ID_SYMMETRY_CLOSE);
    EXPECT_FALSE(module->IsShown());
    EXPECT_TRUE(r->spezialBonds->IsEmpty());
    Fire(ID_SYMMETRY);
    EXPECT_EQ(doc->symmetryModule, module);
    EXPECT_TRUE(module->IsShown());
    EXPECT_EQ(module->elemList->GetItemCount(), 1);

    // Closing the document takes the module with it.
    std::unique_ptr<KorvixMolecule> closed = frame->Remove_Document(doc);
    EXPECT_FALSE(module->IsShown());
    EXPECT_EQ(module->molecule, nullptr);
    wxYield();
}
