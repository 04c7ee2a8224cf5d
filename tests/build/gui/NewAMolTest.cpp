// The picking molecule builder and the QC module on a real main window with its GL view: a chain
// of four carbons built by double clicks, the module of a Gaussian output with the reader's
// buttons and the Z-matrix builder below it, and the Z-matrix entry of the Gaussian export.
#include "app/gui/MainWindowFixture.h"
#include "build/QCModuleCore.h"
#include "build/gui/NewAMol.h"
#include "build/gui/NewMol.h"
#include "build/gui/QCModule.h"
#include "document/FileOpen.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <optional>

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace newamol_test {

constexpr int NewAMolW = 640, NewAMolH = 480;

class PickingBuilder : public MainWindowDraw {
protected:
    void DoubleClick(int x, int y, std::optional<wxString> answer = std::nullopt)
    {
        if (answer) rec.ui.textAnswers.push_back(answer);
        wxMouseEvent e(wxEVT_LEFT_DCLICK);
        e.m_x = x;
        e.m_y = y;
        e.m_leftDown = true;
        e.SetEventObject(view);
        view->MouseThing(e);
        rec.ui.textAnswers.clear();
    }
    // Where the view finds an atom: a scan of the view with its own picking.
    void Pick(KorvixMolecule* doc, size_t atom, const wxString& answer)
    {
        kvo_atom* a = doc->CurMol()->atoms->Item(atom);
        for (int y = 6; y < NewAMolH; y += 12)
            for (int x = 6; x < NewAMolW; x += 12) {
                double depth = 0.0;
                if (view->pickScene(doc, x, y, &depth) != a) continue;
                DoubleClick(x, y, answer);
                return;
            }
        ADD_FAILURE() << "atom " << atom + 1 << " not found in the view";
    }
    static double Distance(const veca& a, const veca& b)
    {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }

    kxGLCanvas* view = nullptr;
};

TEST_F(PickingBuilder, DoubleClicksBuildAChainOfFourAtoms)
{
    view = ShowViews(NewAMolW, NewAMolH);
    ASSERT_NE(view, nullptr);
    Fire(ID_NEW_MOLECULE);
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    NewAMol* builder = doc->newAMol;
    ASSERT_NE(builder, nullptr);
    EXPECT_TRUE(builder->IsShown());
    EXPECT_EQ(builder->GetTitle(), "New Molecule");
    EXPECT_TRUE(frame->builderPicking);
    EXPECT_EQ(builder->promptText->GetLabel(), "DoubleClick to select type of first atom");
    EXPECT_FALSE(builder->acceptButton->IsEnabled());
    EXPECT_FALSE(builder->fields[NF_DIST]->IsEnabled());

    builder->fields[NF_ELEMENT]->SetValue("C");
    DoubleClick(NewAMolW / 2, NewAMolH / 2);
    DoubleClick(NewAMolW / 2, NewAMolH / 2, "1.5");
    mol* m = doc->CurMol();
    ASSERT_EQ(m->atoms->GetCount(), 2u);
    Pick(doc, 1, "1.0");
    EXPECT_EQ(builder->promptText->GetLabel(), "DoubleClick on existing atom to select second atom for angle");
    EXPECT_EQ(builder->fields[NF_DIST_ATOM]->GetValue(), "C2");
    Pick(doc, 0, "60");
    ASSERT_EQ(m->atoms->GetCount(), 3u);
    Pick(doc, 2, "1.5");
    Pick(doc, 1, "60");
    Pick(doc, 0, "40");
    ASSERT_EQ(m->atoms->GetCount(), 4u);

    const veca p4 = *m->atoms->Item(3)->GetPosRef(0);
    EXPECT_NEAR(p4.x, 0.5132, 1e-4);
    EXPECT_NEAR(p4.y, -0.2811, 1e-4);
    EXPECT_NEAR(p4.z, 0.8350, 1e-4);
    EXPECT_NEAR(Distance(p4, *m->atoms->Item(2)->GetPosRef(0)), 1.5, 1e-9);
    ASSERT_EQ(builder->lineList->GetItemCount(), 4);
    EXPECT_EQ(builder->lineList->GetItemText(3, 0), "C4");
    EXPECT_EQ(builder->lineList->GetItemText(3, 6), "40.000000");
    EXPECT_EQ(builder->promptText->GetLabel(), "DoubleClick on existing atom to select atom for distance");
    EXPECT_TRUE(rec.ui.Messages().empty());

    // Finish hides the builder with the other dialogs of the document and stops the picking.
    Press(builder, ID_ZMAT_PAGE_CLOSE);
    EXPECT_FALSE(builder->IsShown());
    EXPECT_FALSE(frame->builderPicking);
    // Shown again from the menu for the same molecule, it takes picks again.
    m->hasZMatrix = true;
    rec.ui.yesNoAnswers = {true};
    Fire(ID_NEW_MOLECULE);
    EXPECT_EQ(doc->newAMol, builder);
    EXPECT_TRUE(builder->IsShown());
    EXPECT_TRUE(frame->builderPicking);

    // Closing the document takes the builder with it.
    wxCommandEvent close;
    frame->MolClose(close);
    wxYield();
    EXPECT_EQ(frame->Get_Actmol(), nullptr);
}

TEST_F(PickingBuilder, FinishWithoutAtomsClosesItsOwnDocument)
{
    KorvixMolecule* ethane = AddEthane();
    Fire(ID_NEW_MOLECULE);  // no Z-matrix to ask about: a new document
    KorvixMolecule* made = frame->Get_Actmol();
    ASSERT_NE(made, ethane);
    ASSERT_NE(made->newAMol, nullptr);
    Press(made->newAMol, ID_ZMAT_PAGE_CLOSE);
    wxYield();
    ASSERT_EQ(frame->docList->CountItems(), 1);
    EXPECT_EQ(frame->docList->ItemAt(0), ethane);
}

TEST_F(PickingBuilder, ModuleDialogOfAGaussianOutput)
{
    kxCharFileOpen(frame, wxString::FromUTF8(TestData("gaussian/H2O_gau.out")), 0);
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->CurMol()->dataKind, DATA_MOLECULE);
    Fire(ID_MODULE_DIALOG);
    QCModule* module = doc->qcModule;
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->IsShown());
    EXPECT_TRUE(module->gaussModule);
    EXPECT_EQ(module->GetTitle(), "QC: " + *doc->CurMol()->name);
    ASSERT_NE(module->densityButton, nullptr);
    EXPECT_EQ(module->densityButton->GetLabel(), "Density");
    EXPECT_FALSE(module->densityButton->IsEnabled());  // no data pages beside the output
    ASSERT_NE(module->closeButton, nullptr);
    EXPECT_EQ(module->closeButton->GetLabel(), "Close");
    EXPECT_EQ(module->cellButton, nullptr);

    // The builder opens on the measured Z-matrix, 120 pixels below the module.
    ASSERT_NE(doc->newMol, nullptr);
    EXPECT_TRUE(doc->newMol->IsShown());
    EXPECT_EQ(doc->CurMol()->zmatList.Item(size_t(doc->CurMol()->nZMat))->GetCount(), 3u);
    EXPECT_EQ(doc->newMol->GetPosition(), module->GetPosition() + wxPoint(0, 120));

    // Close hides the module; the menu shows the same module again.
    Press(module, ID_GAUSS_CLOSE);
    EXPECT_FALSE(module->IsShown());
    Fire(ID_MODULE_DIALOG);
    EXPECT_EQ(doc->qcModule, module);
    EXPECT_TRUE(module->IsShown());
    // A button without an action does nothing.
    Press(module, 6570);
    EXPECT_TRUE(module->IsShown());
}

TEST_F(PickingBuilder, ModuleDialogOfAnotherMoleculeLeavesOnlyTheBuilder)
{
    KorvixMolecule* doc = AddEthane();
    Fire(ID_MODULE_DIALOG);
    wxYield();
    EXPECT_EQ(doc->qcModule, nullptr);
    ASSERT_NE(doc->newMol, nullptr);
    EXPECT_TRUE(doc->newMol->IsShown());
    EXPECT_EQ(doc->CurMol()->zmatList.Item(size_t(doc->CurMol()->nZMat))->GetCount(), 2u);
}

TEST_F(PickingBuilder, ZMatrixForTheExportLeavesAnOpenBuilderAlone)
{
    KorvixMolecule* ethane = AddEthane();
    ethane->CurMol()->hasZMatrix = true;
    rec.ui.yesNoAnswers = {true};
    Fire(ID_NEW_MOLECULE);  // builds on the present molecule
    ASSERT_EQ(frame->Get_Actmol(), ethane);
    NewAMol* builder = ethane->newAMol;
    ASSERT_NE(builder, nullptr);
    mol* m = ethane->CurMol();
    m->showSymbols = !m->showSymbols;
    const bool symbols = m->showSymbols;

    kxQCPrepareZMatrix(frame, m);
    EXPECT_TRUE(kxHasZMatLines(m));
    EXPECT_EQ(ethane->newAMol, builder);
    EXPECT_TRUE(builder->IsShown());
    EXPECT_TRUE(frame->builderPicking);
    EXPECT_EQ(ethane->newMol, nullptr);
    EXPECT_EQ(ethane->qcModule, nullptr);
    EXPECT_EQ(m->showSymbols, symbols);
}

}  // namespace newamol_test
