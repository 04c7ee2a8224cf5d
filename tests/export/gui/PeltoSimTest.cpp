// The Pelto set-up dialog on a real main window: opened by its command with and without a
// document, each editor from its button, the species of its own document while another is active,
// and "Build" through the file chooser.
#include "app/gui/MainWindowFixture.h"

#include "export/gui/PeltoSim.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace peltosim_test {

class PeltoWindow : public MainWindow {
protected:
    PELTOSimModule* Open()
    {
        Fire(ID_MODULE_PELTO);
        return kxFindPeltoModule(frame, frame->Get_Actmol());
    }
    // A listed, active molecule of water.
    KorvixMolecule* AddWater()
    {
        auto* doc = new KorvixMolecule(frame);
        mol* r = new mol();
        doc->Init_Molec(r);
        r->name = std::make_unique<wxString>("water");
        r->dataKind = DATA_MOLECULE;
        r->fileType = 3;
        auto* step = new _gstep;
        r->steps->Append(step);
        r->curGStep = step;
        r->curStep = 1;
        for (int k = 0; k < 3; ++k) {
            auto* a = new kvo_atom(k == 0 ? 8 : 1);
            a->SetPos(0.7 * k, 0, 0, 0);
            a->SetNum(k + 1);
            r->atoms->Append(a);
        }
        r->menuNumber = frame->nextDocNumber++;
        doc->mols.Append(r);
        frame->docList->Append(std::unique_ptr<KorvixMolecule>(doc));
        menus.AppendMenu("water", kxMoleculeMenuId(r->menuNumber));
        frame->Set_Actmol(frame->docList->CountItems() - 1);
        return doc;
    }
    static std::vector<wxString> Items(wxListCtrl* list)
    {
        std::vector<wxString> out;
        for (long i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetItemText(i));
        return out;
    }
};

TEST_F(PeltoWindow, OpensWithADocumentAndEachEditorFromItsButton)
{
    Fire(ID_MODULE_PELTO);
    EXPECT_EQ(Find<PELTOSimModule>(), nullptr);

    KorvixMolecule* ethane = AddEthane();
    PELTOSimModule* module = Open();
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->IsShown());
    EXPECT_EQ(module->GetTitle(), "Pelto: ethane");
    // A structure that is no Pelto output: "velocity", nothing ticked, Coulomb and shielding locked.
    EXPECT_EQ(module->algorithmChoice->GetStringSelection(), "velocity");
    EXPECT_EQ(module->globalChoice->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(module->coulombBox->GetValue());
    EXPECT_FALSE(module->coulombTypeBox->IsEnabled());
    EXPECT_FALSE(module->simpleHText->IsEditable());
    EXPECT_FALSE(module->shieldZminText->IsEditable());
    EXPECT_EQ(module->boxXText->GetValue(), "");

    const struct {
        int button;
        wxDialog* editor;
    } editors[] = {{0, module->potEditor}, {1, module->tempEditor}, {2, module->rdfEditor}, {3, module->chargeEditor}};
    for (const auto& e : editors) {
        SCOPED_TRACE(e.button);
        Press(module, e.button);
        Press(module, e.button);  // the same editor again, not a second one
        EXPECT_TRUE(e.editor->IsShown());
    }
    EXPECT_EQ(Items(module->potEditor->listA), std::vector<wxString>{"C"});
    EXPECT_EQ(Items(module->chargeEditor->chargeList), std::vector<wxString>{"C"});

    // Another document made active: the editors keep the species of their own document.
    AddWater();
    Press(module, 0);
    Press(module, 2);
    EXPECT_EQ(Items(module->potEditor->listA), std::vector<wxString>{"C"});
    EXPECT_EQ(Items(module->rdfEditor->listB), std::vector<wxString>{"C"});
    module->potEditor->listA->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    module->potEditor->listB->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Press(module->potEditor, 9);  // NEW
    module->potEditor->kindChoice->SetSelection(5);
    for (int k = 0; k < 3; ++k) module->potEditor->paramText[k]->ChangeValue(wxString::Format("%d", k + 1));
    Press(module->potEditor, 15);  // Accept
    EXPECT_EQ(module->potEditor->pairList->GetItemCount(), 1);
    EXPECT_NE(module->KeywordText().Find("INTERACT 1\nC C UBER 1.0000 2.000 3.000000\n"), wxNOT_FOUND);

    // Build writes the file the chooser names and hides the dialog; a cancelled one keeps it open.
    TempDir dir;
    KeepWorkingFolder keep;
    Press(module, 24);
    EXPECT_TRUE(module->IsShown());
    rec.ui.fileAnswers = {wxString::FromUTF8(dir.file("run.in"))};
    Press(module, 24);
    EXPECT_FALSE(module->IsShown());
    EXPECT_EQ(ReadFile(dir.file("run.in")).rfind("GLOBAL\n", 0), 0u);

    // The command again for the same document starts afresh.
    frame->Set_Actmol(0);
    PELTOSimModule* again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, module);
    EXPECT_FALSE(again->setup.potList);
    (void)ethane;
}

}  // namespace peltosim_test
