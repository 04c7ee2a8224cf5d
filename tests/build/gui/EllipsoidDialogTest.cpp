// Vibration > Ellipsoid on the phonons of copper read from a V_Sim file: the dialog is made once,
// computes for the picked atoms only while its first box is ticked, keeps slider and spin equal,
// empties the points on Close and goes with its document.
#include "app/gui/MainWindowFixture.h"

#include "build/gui/EllipsoidDialog.h"
#include "document/FileOpen.h"
#include "document/kxList.h"
#include "model/kvorecords.h"

#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

namespace {

size_t Points(mol* r)
{
    size_t n = 0;
    for (kvo_atom* a : *r->vibAtoms) n += a->vibDispL.GetCount();
    return n;
}

TEST_F(MainWindow, EllipsoidDialogComputesForThePickedOrAllAtoms)
{
    // Without vibrations the entry does nothing.
    AddEthane();
    Fire(ID_VIB_ELLIPSOID);
    EXPECT_EQ(frame->Get_Actmol()->ellipsoidDialog, nullptr);

    ASSERT_TRUE(kxCharFileOpen(frame, TestData("import/vsim/cu-gamma.ascii"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_TRUE(r->hasVibrations);
    ASSERT_TRUE(r->vibAtoms && !r->vibAtoms->IsEmpty());
    Fire(ID_VIB_ELLIPSOID);
    EllipsoidDialog* dialog = doc->ellipsoidDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "Thermal Elipsoid: " + *r->name);
    EXPECT_TRUE(dialog->relativeBox->GetValue());
    EXPECT_EQ(Points(r), 0u);  // nothing picked
    EXPECT_TRUE(rec.ui.Messages().empty());

    // Every atom once the box is cleared; the picked one alone, with its report, once ticked.
    dialog->relativeBox->SetValue(false);
    wxCommandEvent box(wxEVT_CHECKBOX, ID_ELLIPSOID_OPTION);
    dialog->VibAction(box);
    size_t modes = 0;
    for (_freq_set* s : r->freqSets)
        for (_freqinfo* m : s->modes) modes += m->freq >= 1e-6 && !m->disp2.IsEmpty();
    ASSERT_GT(modes, 0u);
    EXPECT_EQ(Points(r), modes * r->vibAtoms->GetCount());
    frame->DrawFrame();
    doc->pickAtom[0] = r->vibAtoms->Item(0);
    dialog->relativeBox->SetValue(true);
    dialog->VibAction(box);
    EXPECT_EQ(Points(r), modes);
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(rec.ui.Messages()[0].StartsWith("Atom selected: Cu 1 (Temp: 270K)\n"));

    // Slider and spin follow each other and compute nothing.
    dialog->tempSlider->SetValue(1000);
    wxCommandEvent slid(wxEVT_SLIDER, ID_ELLIPSOID_TEMP_SLIDER);
    dialog->VibAction(slid);
    EXPECT_EQ(dialog->tempSpin->GetValue(), 1000);
    EXPECT_EQ(dialog->temperature, 1000);
    EXPECT_EQ(rec.ui.Messages().size(), 1u);
    Press(dialog, ID_ELLIPSOID_RECALC);
    ASSERT_EQ(rec.ui.Messages().size(), 2u);
    EXPECT_TRUE(rec.ui.Messages()[1].Contains("(Temp: 1000K)"));

    Press(dialog, ID_ELLIPSOID_CLOSE);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(Points(r), 0u);
    Fire(ID_VIB_ELLIPSOID);
    EXPECT_EQ(doc->ellipsoidDialog, dialog);
    EXPECT_TRUE(dialog->IsShown());

    wxCommandEvent none;
    frame->MolClose(none);
    EXPECT_FALSE(dialog->IsShown());
}

}  // namespace
