// The trajectory module window on the main window: opened by Modules on a box trajectory (the
// Li-Si frames of tests/data/mdsim, a VASP MD OUTCAR), every button reaching the module, the
// energy plot made once, and the window gone with its document.
#include "app/gui/MainWindowFixture.h"

#include "analysis/gui/MDSimDialog.h"
#include "analysis/gui/MStepDialog.h"
#include "document/gui/FCrysSymDialog.h"
#include "plot/gui/Property.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include <cmath>

namespace {

class MDSimWindow : public MainWindow {
protected:
    KorvixMolecule* Open(const std::string& file)
    {
        EXPECT_TRUE(kxCharFileOpen(frame, wxString::FromUTF8(TestData(file)), 0)) << file;
        return frame->Get_Actmol();
    }
    MDSimModule* ModuleOf(KorvixMolecule* doc) { return dynamic_cast<MDSimModule*>(doc->mdModule.get()); }
    wxButton* ButtonOf(wxWindow* window, int id) { return dynamic_cast<wxButton*>(window->FindWindow(id)); }
};

TEST_F(MDSimWindow, ModulesOpensTheModuleOfABoxAndEveryButtonReachesIt)
{
    KorvixMolecule* doc = Open("mdsim/HISTORY-traj-li-si");
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_TRUE(r->dataKind & DATA_BOX);
    ASSERT_EQ(r->steps->GetCount(), 3u);
    ASSERT_TRUE(Enabled(ID_MODULE_DIALOG));
    Fire(ID_MODULE_DIALOG);
    MDSimModule* module = ModuleOf(doc);
    ASSERT_NE(module, nullptr);
    MDSimDialog* window = kxMDWindowOf(module);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetTitle(), "MDSim: " + *r->name);
    EXPECT_EQ(window->text[MD_LAT_A]->GetValue(), wxString::Format("%.3f", 10.805799));
    EXPECT_EQ(window->text[MD_ENERGY1], nullptr);
    EXPECT_EQ(ButtonOf(window, ID_MDSIM_PLOT_ENERGY), nullptr);
    EXPECT_EQ(ButtonOf(window, ID_MDSIM_SCAN_INCAR), nullptr);
    ASSERT_NE(window->p1Button, nullptr);
    EXPECT_TRUE(window->p1Button->IsEnabled());

    // Typed limits reach the module; Make lays the box of them.
    window->text[MD_A_UPPER]->SetValue("2");
    EXPECT_EQ(module->field[MD_A_UPPER], "2");
    Press(window, ID_MDSIM_MAKE);
    EXPECT_EQ(double(r->cell->GetOMX()), 2.0);
    EXPECT_EQ(window->text[MD_A_UPPER]->GetValue(), wxString::Format("%f", 2.0));

    int asked = 0;
    module->runSelectPair = [&](const wxArrayString&) {
        ++asked;
        return -1;
    };
    const int ids[] = {ID_MDSIM_MAKE, ID_MDSIM_TOGGLE_CELL, ID_MDSIM_SHOW_CELL, ID_MDSIM_RESET, ID_MDSIM_RDF,
                       ID_MDSIM_ADF, ID_MDSIM_DDF, ID_MDSIM_MSD, ID_MDSIM_DIST, ID_MDSIM_VIB, ID_MDSIM_IR,
                       ID_MDSIM_GENPROPS, ID_MDSIM_PLOT_ENERGY, ID_MDSIM_MODULES, ID_MDSIM_PROPERTIES,
                       ID_MDSIM_TO_ZMATRIX, ID_MDSIM_SCAN_INCAR, ID_MDSIM_TO_CRYSTAL};
    for (int id : ids) {
        SCOPED_TRACE(id);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(window);
        EXPECT_TRUE(window->GetEventHandler()->ProcessEvent(event));
        wxYield();
    }
    const std::vector<wxString> said = rec.ui.Messages();
    EXPECT_NE(std::find(said.begin(), said.end(), "Not yet available! Sorry..."), said.end());
    EXPECT_NE(std::find(said.begin(), said.end(), "No Data available!"), said.end());
    ASSERT_NE(window->symWindow, nullptr);
    EXPECT_TRUE(window->symWindow->IsShown());
    EXPECT_EQ(window->symWindow->GetTitle(), "Convert to Crystal: " + *r->name);
    // A second Convert to Crystal while the finder is open only says so.
    FCrysSym* finder = window->symWindow;
    Press(window, ID_MDSIM_TO_CRYSTAL);
    EXPECT_EQ(window->symWindow, finder);
    EXPECT_EQ(rec.ui.Messages().back(), "The Dialog is already open!\nPlease close him first!");

    // Convert to P1 hides the module and makes the crystal the active document.
    const int before = frame->docList->CountItems();
    Press(window, ID_MDSIM_TO_P1);
    EXPECT_EQ(frame->docList->CountItems(), before + 1);
    EXPECT_FALSE(window->IsShown());
    EXPECT_NE(frame->Get_Actmol(), doc);

    // Close hides; Modules on the box shows the same window again.
    ASSERT_TRUE(frame->Set_Actmol(frame->docList->ItemNr(doc)));
    Fire(ID_MODULE_DIALOG);
    EXPECT_EQ(kxMDWindowOf(ModuleOf(doc)), window);
    EXPECT_TRUE(window->IsShown());
    Press(window, ID_MDSIM_CLOSE);
    EXPECT_FALSE(window->IsShown());

    // The module and its window go with the document.
    wxWeakRef<MDSimDialog> alive(window);
    wxCommandEvent none;
    frame->MolClose(none);
    wxYield();
    EXPECT_FALSE(alive);
}

TEST_F(MDSimWindow, PlotEnergyOfAnMDOutcarMakesOnePage)
{
    KorvixMolecule* doc = Open("vasp/OUTCAR-vasp6-md");
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_TRUE(r->dataKind & DATA_BOX);
    Fire(ID_MODULE_DIALOG);
    MDSimModule* module = ModuleOf(doc);
    ASSERT_NE(module, nullptr);
    MDSimDialog* window = kxMDWindowOf(module);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->text[MD_ENERGY1], nullptr);
    ASSERT_NE(window->text[MD_ENERGY2], nullptr);
    EXPECT_EQ(window->text[MD_ENERGY1]->GetValue(), wxString::Format("%.3f", r->curGStep->energy1));
    ASSERT_NE(window->incarButton, nullptr);
    ASSERT_NE(ButtonOf(window, ID_MDSIM_PLOT_ENERGY), nullptr);

    Press(window, ID_MDSIM_PLOT_ENERGY);
    Press(window, ID_MDSIM_PLOT_ENERGY);
    auto* plots = dynamic_cast<Property*>(module->propWindow.get());
    ASSERT_NE(plots, nullptr);
    EXPECT_EQ(plots->PageCount(), 1);
    EXPECT_EQ(plots->Model().Page(0)->propData->nSets, 2);
    EXPECT_EQ(plots->Model().Page(0)->ui.xLabelText.text, "Step");
    EXPECT_EQ(plots->xDimText->GetValue(), "780");
}

TEST_F(MDSimWindow, StepPlayerLaysTheModulesBoxOverTheStepItShows)
{
    // The rock-salt box of two frames, the second moved by 0.003 of a cell along a.
    KorvixMolecule* doc = Open("mdsim/HISTORY-nacl-box");
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_EQ(r->steps->GetCount(), 2u);
    Fire(ID_MODULE_DIALOG);
    MDSimModule* module = ModuleOf(doc);
    ASSERT_NE(module, nullptr);
    MDSimDialog* window = kxMDWindowOf(module);
    ASSERT_NE(window, nullptr);

    // The first Na as the file places it at step 2.
    kvo_atom* na = r->atoms->Item(0);
    ASSERT_EQ(na->GetType(), 11);
    ASSERT_TRUE(na->HasPos(1));
    const veca atStep2 = *na->GetPosRef(1);
    const double a = double(r->cell->GetXLatt());

    // Limits 0 to 2 along a on the cells, and no step prepared yet (as after an edit of the bonds):
    // whoever shows a step lays the box over it.
    r->cell->SetUOM(0, 0, 0, 2, 1, 1);
    for (_gstep* s : *r->steps) {
        if (s->cell) s->cell->SetUOM(0, 0, 0, 2, 1, 1);
        s->state = 0;
    }
    Fire(ID_TRAJ_CONTROL);
    MStepDialog* player = frame->StepDialog(doc);
    ASSERT_NE(player, nullptr);
    player->player.Set_StepGeometry(2);
    ASSERT_EQ(r->curStep, 2);

    // The box of step 2 (tests/data/mdsim/nacl-box.counts, range 0..2 along a, frame 1): 23 Na and
    // 22 Cl, the first Na among them also one cell further along a.
    int shownNa = 0, shownCl = 0;
    bool copyFound = false;
    for (kvo_atom* x : *r->atoms) {
        if (!x->GetBDShow(DSHOW_ATOM, 1)) continue;
        shownNa += x->GetType() == 11;
        shownCl += x->GetType() == 17;
        const veca* p = x->HasPos(1) ? x->GetPosRef(1) : nullptr;
        if (p && x->GetType() == 11 && std::fabs(p->x - (atStep2.x + a)) < 1e-6 &&
            std::fabs(p->y - atStep2.y) < 1e-6 && std::fabs(p->z - atStep2.z) < 1e-6)
            copyFound = true;
    }
    EXPECT_EQ(shownNa, 23);
    EXPECT_EQ(shownCl, 22);
    EXPECT_TRUE(copyFound);
    for (_gstep* s : *r->steps) EXPECT_TRUE(s->state & 1);
    // The module window shows the limits of the step on screen.
    EXPECT_EQ(window->text[MD_A_UPPER]->GetValue(), "2.00");
}

}  // namespace
