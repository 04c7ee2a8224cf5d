// The Gaussian, GAMESS-US, LMTO, extended-Hueckel and ESFF module dialogs on a real main window:
// each opened by its command with and without a document, their Save buttons, and the ESFF
// energy, optimisation criteria and energy curve.
#include "app/gui/MainWindowFixture.h"

#include "document/FileOpen.h"
#include "export/gui/EsffExport.h"
#include "export/gui/GamssExport.h"
#include "export/gui/GaussExport.h"
#include "export/gui/PlaceholderModules.h"
#include "model/FileType.h"
#include "model/PropData.h"
#include "plot/gui/Property.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <sstream>

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace inputmodules_test {

class InputModules : public MainWindow {
protected:
    // The shown dialog of a kind (a replaced one is hidden until it goes).
    template <class Dialog>
    Dialog* Shown()
    {
        for (wxWindow* w : frame->GetChildren())
            if (auto* d = dynamic_cast<Dialog*>(w); d && d->IsShown()) return d;
        return nullptr;
    }
    template <class Dialog>
    Dialog* Open(int id)
    {
        Fire(id);
        return Shown<Dialog>();
    }
    static void Send(wxWindow* dialog, wxEventType type, int id)
    {
        wxCommandEvent event(type, id);
        event.SetEventObject(dialog);
        dialog->GetEventHandler()->ProcessEvent(event);
    }
    // A listed, active document of the first three steps of a GAMESS-US optimisation output.
    KorvixMolecule* OpenThreeSteps()
    {
        std::istringstream in(ReadFile(TestData("gamess/us-water-opt.log")));
        std::string text;
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (++n < 98 || n > 145) text += line + "\n";  // without the steps NSERCH 3 and 4
        WriteFile(dir_.file("three.log"), text);
        if (!kxCharFileOpen(frame, dir_.file("three.log"), 0)) return nullptr;
        return frame->Get_Actmol();
    }
    TempDir dir_;
    // The save choosers enter the folder of the file chosen, which goes with the test.
    KeepWorkingFolder keepFolder_;
};

TEST_F(InputModules, EachOpensFromItsCommandOnlyWithADocument)
{
    struct Case {
        int id;
        std::function<wxDialog*()> shown;
        const char* title;
    };
    const Case cases[] = {
        {ID_MODULE_GAUSSIAN, [this] { return Shown<gaussExport>(); }, "Gaussian: ethane"},
        {ID_MODULE_GAMESS_US, [this] { return Shown<gamssExport>(); }, "Gamess: ethane"},
        {ID_MODULE_LMTO, [this] { return Shown<lmtoExport>(); }, "LMTO: ethane"},
        {ID_MODULE_EHT, [this] { return Shown<ehtExport>(); }, "EHT: ethane"},
        {ID_MODULE_ESFF, [this] { return Shown<esffExport>(); }, "ESFF: ethane"},
    };
    for (const Case& c : cases) {
        Fire(c.id);
        EXPECT_EQ(c.shown(), nullptr) << c.title;
    }
    AddEthane();
    EXPECT_TRUE(Enabled(ID_MODULE_GAUSSIAN));
    EXPECT_TRUE(Enabled(ID_MODULE_GAMESS_US));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Fire(c.id);
        wxDialog* first = c.shown();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetTitle(), c.title);
        // Asked again: a new dialog, the first one hidden and going.
        Fire(c.id);
        EXPECT_FALSE(first->IsShown());
        EXPECT_NE(c.shown(), nullptr);
        wxYield();
    }
    // The dialogs go with their document.
    Fire(ID_FILE_CLOSE);
    for (const Case& c : cases) EXPECT_EQ(c.shown(), nullptr) << c.title;
}

TEST_F(InputModules, GaussianJobOfAMoleculeWithoutZMatrixAndItsSave)
{
    KorvixMolecule* doc = AddEthane();
    ASSERT_FALSE(doc->CurMol()->hasZMatrix);
    gaussExport* g = Open<gaussExport>(ID_MODULE_GAUSSIAN);
    ASSERT_NE(g, nullptr);
    // The dialog gave the molecule a Z-matrix; with the Z-Matrix box unticked the job holds the
    // atoms in Cartesian coordinates, and ticking it writes the Z-matrix.
    EXPECT_TRUE(doc->CurMol()->hasZMatrix);
    const wxString cartesian = g->jobText->GetValue();
    EXPECT_TRUE(cartesian.StartsWith("%chk=a.chk\n%mem=2MW\n# RHF/STO-3G SCF \n\nNothing important\n\n0 1\nC1 "))
        << cartesian;
    EXPECT_EQ(cartesian.Find("Variables:"), wxNOT_FOUND) << cartesian;
    g->zMatrixBox->SetValue(true);
    Send(g, wxEVT_CHECKBOX, ID_GAUSS_CHECK);
    const wxString job = g->jobText->GetValue();
    EXPECT_TRUE(job.StartsWith("%chk=a.chk\n%mem=2MW\n# RHF/STO-3G SCF(Z-Matrix) \n\nNothing important\n\n0 1\nC1\n"
                               "C2 C1 RBA2 \n"))
        << job;
    EXPECT_NE(job.Find("Variables:\nRBA2= 1.500000\n"), wxNOT_FOUND) << job;

    // A choice event rebuilds; text typed without Enter waits for the next event.
    g->titleText->ChangeValue("typed");
    g->basisChoice->SetSelection(6);
    Send(g, wxEVT_CHOICE, ID_GAUSS_CHOICE);
    EXPECT_FALSE(g->hydrPolBox->IsEnabled());
    EXPECT_NE(g->jobText->GetValue().Find("# RHF/LANL2DZ SCF(Z-Matrix) \n\ntyped\n"), wxNOT_FOUND);
    EXPECT_FALSE(g->cubeBox->IsEnabled());

    // Save writes the rebuilt job, not an edit of the preview, and hides the dialog.
    g->jobText->ChangeValue("edited");
    rec.ui.fileAnswers.push_back(dir_.file("ethane.gjf"));
    Send(g, wxEVT_BUTTON, ID_GAUSS_SAVE);
    EXPECT_EQ(wxString::FromUTF8(ReadFile(dir_.file("ethane.gjf"))), g->jobText->GetValue());
    EXPECT_NE(g->jobText->GetValue(), "edited");
    EXPECT_FALSE(g->IsShown());

    // A file that cannot be written (a folder is in the way) keeps the dialog open and says so.
    g->Show();
    ASSERT_TRUE(wxMkdir(dir_.file("taken")));
    rec.ui.fileAnswers.push_back(dir_.file("taken"));
    Send(g, wxEVT_BUTTON, ID_GAUSS_SAVE);
    EXPECT_TRUE(g->IsShown());
    ASSERT_FALSE(rec.ui.Messages().empty());
    EXPECT_EQ(rec.ui.Messages().back(), "Could not write \"" + dir_.file("taken") + "\": Is a directory.");
    // A cancelled chooser hides it.
    Send(g, wxEVT_BUTTON, ID_GAUSS_SAVE);
    EXPECT_FALSE(g->IsShown());
}

TEST_F(InputModules, GamessInputFollowsItsControlsAndSavesEdits)
{
    AddEthane();
    gamssExport* g = Open<gamssExport>(ID_MODULE_GAMESS_US);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->inputText->GetValue().StartsWith(" $CONTRL\n SCFTYP=RHF  RUNTYP=Energy \n"));
    EXPECT_FALSE(g->zmatBox->IsEnabled());
    EXPECT_FALSE(g->dftCorrChoice->IsEnabled());
    EXPECT_EQ(g->symText->GetValue(), "Duh");  // a linear molecule with a mirror plane

    g->dftExchChoice->SetSelection(3);
    Send(g, wxEVT_CHOICE, ID_GAMESS_CHOICE);
    EXPECT_TRUE(g->dftCorrChoice->IsEnabled());
    g->methodChoice->SetSelection(1);
    Send(g, wxEVT_CHOICE, ID_GAMESS_CHOICE);
    EXPECT_EQ(g->dftExchChoice->GetSelection(), 0);
    EXPECT_FALSE(g->dftExchChoice->IsEnabled());
    EXPECT_TRUE(g->coreText->IsEnabled());
    // Each keystroke in a small field composes again.
    g->coreText->SetValue("2");
    EXPECT_NE(g->inputText->GetValue().Find(" $MP2 NACORE=2 $END\n"), wxNOT_FOUND);

    // Save writes the text as the person left it.
    g->inputText->ChangeValue("my own deck\n");
    rec.ui.fileAnswers.push_back(dir_.file("ethane.inp"));
    Send(g, wxEVT_BUTTON, ID_GAMESS_SAVE);
    EXPECT_EQ(ReadFile(dir_.file("ethane.inp")), "my own deck\n");
    EXPECT_FALSE(g->IsShown());
}

// The extended-Hueckel window as it opens: it says that it writes nothing, stands clear of the
// main window's menu bar, and goes by its Close button or by Escape (a screen without a window
// manager has no title bar to close it by).
TEST_F(InputModules, EhtWindowSaysWhatItIsAndCanBeLeft)
{
    AddEthane();
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Close");
        ehtExport* e = Open<ehtExport>(ID_MODULE_EHT);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->IsShown());
        ASSERT_NE(e->closeButton, nullptr);
        EXPECT_EQ(e->closeButton->GetLabel(), "Close");
        EXPECT_TRUE(e->closeButton->IsShownOnScreen());
        const wxRect menuBar = frame->GetMenuBar()->GetScreenRect();
        EXPECT_FALSE(e->GetScreenRect().Intersects(menuBar))
            << e->GetScreenRect().x << "," << e->GetScreenRect().y << " over the menu bar";
        EXPECT_LT(e->GetSize().y, 300);
        if (escape) {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            key.SetEventObject(e);
            e->GetEventHandler()->ProcessEvent(key);
        } else {
            Send(e, wxEVT_BUTTON, wxID_CANCEL);
        }
        EXPECT_FALSE(e->IsShown());
    }
    EXPECT_TRUE(rec.ui.Messages().empty());
}

TEST_F(InputModules, LmtoSaveWritesNothingAndAsksForNoFile)
{
    AddEthane();
    lmtoExport* l = Open<lmtoExport>(ID_MODULE_LMTO);
    ASSERT_NE(l, nullptr);
    l->inputText->ChangeValue("notes");
    Send(l, wxEVT_BUTTON, ID_LMTO_SAVE);
    EXPECT_FALSE(l->IsShown());
    EXPECT_TRUE(l->inputText->GetValue().empty());
    EXPECT_TRUE(rec.ui.Texts(kxRecorderUi::SAVE_FILE).empty());
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_NE(rec.ui.Messages()[0].Find("No LMTO input is written"), wxNOT_FOUND);
}

TEST_F(InputModules, EsffEnergyIsShownNotStored)
{
    KorvixMolecule* doc = AddEthane();
    doc->CurMol()->curGStep->energy1 = -12.5;
    esffExport* e = Open<esffExport>(ID_MODULE_ESFF);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->curveButton->IsEnabled());
    EXPECT_FALSE(e->mdButton->IsEnabled());
    Send(e, wxEVT_BUTTON, ID_ESFF_ENERGY);
    EXPECT_EQ(e->energyLabel->GetLabel(), "E = -0.00100000 kJ/mol");
    EXPECT_EQ(doc->CurMol()->curGStep->energy1, -12.5);

    // Only "Delta E Cutoff:" ticked: it is switched on, the step limit stays as it was.
    e->runOptimisationOptions = [](kxEsffCriteria& c) {
        c.steps = c.gradient = false;
        c.deltaE = true;
        c.deltaEText = "0.00001";
        return true;
    };
    Send(e, wxEVT_BUTTON, ID_ESFF_GEOMOPT);
    EXPECT_TRUE(e->engine->deltaEEnabled);
    EXPECT_DOUBLE_EQ(e->engine->tresholdDeltaE, 0.00001);
    EXPECT_TRUE(e->engine->nStepsEnabled);
    EXPECT_EQ(e->engine->maxNStep, 10);
    EXPECT_FALSE(e->engine->gradEnabled);
    // A cancelled dialog changes nothing.
    e->runOptimisationOptions = [](kxEsffCriteria& c) {
        c.stepsText = "99";
        return false;
    };
    Send(e, wxEVT_BUTTON, ID_ESFF_GEOMOPT);
    EXPECT_EQ(e->engine->maxNStep, 10);
    Send(e, wxEVT_BUTTON, ID_ESFF_CLOSE);
    EXPECT_FALSE(e->IsShown());
}

TEST_F(InputModules, EsffCurvePlotsTheStoredStepEnergies)
{
    KorvixMolecule* doc = OpenThreeSteps();
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_EQ(r->steps->GetCount(), 3u);
    esffExport* e = Open<esffExport>(ID_MODULE_ESFF);
    ASSERT_NE(e, nullptr);
    Send(e, wxEVT_BUTTON, ID_ESFF_ENERGY);
    Send(e, wxEVT_BUTTON, ID_ESFF_CURVE);
    ASSERT_NE(e->curveWindow, nullptr);
    kxPropertyModel& model = e->curveWindow->Model();
    ASSERT_EQ(model.PageCount(), 1);
    kxPropPage* page = model.Page(0);
    EXPECT_EQ(page->ui.titleText.text, "Energy");
    EXPECT_EQ(page->ui.yLabelText.text, "E (kJ/mol)");
    const _datapoints* points = page->propData->data.Item(0)->Get_Set(0, 0);
    ASSERT_EQ(points->y.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(points->x[i], double(i + 1));
        EXPECT_EQ(points->y[i], r->steps->Item(i)->energy1);
    }
    // The file's energies, not the engine's.
    EXPECT_DOUBLE_EQ(points->y[0], -74.96);
    EXPECT_DOUBLE_EQ(points->y[2], -74.962);
    EXPECT_DOUBLE_EQ(page->propData->xMax, 3);

    // A second curve is a second page of the same window; a new dialog leaves that window alone.
    Send(e, wxEVT_BUTTON, ID_ESFF_CURVE);
    EXPECT_EQ(model.PageCount(), 2);
    Property* window = e->curveWindow.get();
    Fire(ID_MODULE_ESFF);
    wxYield();
    EXPECT_TRUE(window->plotFrame->IsShown());
    EXPECT_EQ(Shown<esffExport>()->curveWindow, nullptr);
    // Closing the document takes the old curve window with it.
    Fire(ID_FILE_CLOSE);
    wxYield();
    EXPECT_EQ(Shown<esffExport>(), nullptr);
}

// Nothing opens the parameter editor yet; made directly, it offers loading a set whatever the
// atom type, and OK hides it.
TEST_F(InputModules, EsffParameterEditor)
{
    AddEthane();
    esffExport* e = Open<esffExport>(ID_MODULE_ESFF);
    ASSERT_NE(e, nullptr);
    auto* editor = new esffDialog(e);
    editor->Show();
    EXPECT_EQ(editor->atomTypeChoice->GetString(0), "Please Select");
    EXPECT_FALSE(editor->atomTypeChoice->IsEnabled());
    EXPECT_FALSE(editor->showButton->IsEnabled());
    editor->bondSymbolText->ChangeValue("C_1");
    Send(editor, wxEVT_CHOICE, ID_ESFF_ATOMTYPE);
    EXPECT_TRUE(editor->bondSymbolText->GetValue().empty());
    EXPECT_TRUE(editor->loadButton->IsEnabled());
    EXPECT_FALSE(editor->deleteButton->IsEnabled());
    Send(editor, wxEVT_BUTTON, wxID_OK);
    EXPECT_FALSE(editor->IsShown());
    // "Edit Parameters" lets the editor the dialog holds go.
    e->paramDialog = editor;
    Send(e, wxEVT_BUTTON, ID_ESFF_PARAMS);
    EXPECT_EQ(e->paramDialog, nullptr);
}

}  // namespace inputmodules_test
