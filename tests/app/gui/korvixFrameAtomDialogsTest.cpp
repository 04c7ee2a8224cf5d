// The atom-selection, polyhedra, zoom and arrow-scale dialogs, the Goodies entries, the atom key
// and the user coordinate system in the main window: each dialog opens from its menu entry only
// with a document, acts on it, hides when the documents change and goes with its document.
#include "app/gui/MainWindowFixture.h"

#include "build/PolyhedronCore.h"
#include "document/FileOpen.h"
#include "view/AtomSelect.h"
#include "view/ShowAll.h"
#include "view/ToolTarget.h"
#include "view/gui/AtomDialogs.h"
#include "view/gui/PolyhedronDialog.h"
#include "view/gui/ViewScaleDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace {

using DialogWindow = MainWindow;

}  // namespace

TEST_F(DialogWindow, EachDialogOpensFromItsEntryOnlyWithADocument)
{
    const int ids[] = {ID_MODIFY_ATOM, ID_POLYHEDRA, ID_VIEW_CONTROL, ID_FORCE_SCALE, ID_MAGMOM_SCALE, ID_ARROW_SCALE};
    for (int id : ids) Fire(id);
    EXPECT_EQ(Find<CalcAtom>(), nullptr);
    EXPECT_EQ(Find<Polyhedron>(), nullptr);
    EXPECT_EQ(Find<ZoomDialog>(), nullptr);
    EXPECT_EQ(Find<ForceZoomDialog>(), nullptr);

    KorvixMolecule* doc = AddEthane();
    mol* r = doc->CurMol();
    r->forceZoom = 100;
    // The magnetic-moment entry is offered for structures with moments.
    r->hasMagMom2 = true;
    menus.Adjust_Menus();
    for (int id : ids) {
        EXPECT_TRUE(Enabled(id)) << id;
        Fire(id);
    }
    struct Row {
        wxDialog* dialog;
        const char* title;
    };
    for (const Row& row : {Row{Find<CalcAtom>(), "Calc Atom"}, Row{Find<Polyhedron>(), "Calc Polyhedral"},
                           Row{Find<ZoomDialog>(), "Zoom"}, Row{Find<ForceZoomDialog>(), "Force"},
                           Row{Find<MagMomZoomDialog>(), "Mag.Moments"}, Row{Find<ArrowZoomDialog>(), "Arrows"}}) {
        ASSERT_NE(row.dialog, nullptr) << row.title;
        EXPECT_TRUE(row.dialog->IsShown()) << row.title;
        EXPECT_EQ(row.dialog->GetTitle(), row.title);
    }
    // The first opening starts the force arrows at scale 10.
    EXPECT_EQ(r->forceZoom, 10.0);
    EXPECT_EQ(frame->forceZoomDialog->zoomSpin->GetValue(), 10);
    EXPECT_EQ(doc->polyhedron, static_cast<PolyhedronCore*>(Find<Polyhedron>()));

    // Opening again shows the same dialogs.
    Fire(ID_MODIFY_ATOM);
    Fire(ID_VIEW_CONTROL);
    EXPECT_EQ(frame->zoomDialog, Find<ZoomDialog>());

    // Switching documents hides the document's dialogs, the zoom and the force dialog; the
    // magnetic-moment and arrow dialogs stay.
    AddEthane();
    EXPECT_FALSE(Find<CalcAtom>()->IsShown());
    EXPECT_FALSE(Find<Polyhedron>()->IsShown());
    EXPECT_FALSE(frame->zoomDialog->IsShown());
    EXPECT_FALSE(frame->forceZoomDialog->IsShown());
    EXPECT_TRUE(frame->magMomZoomDialog->IsShown());
    EXPECT_TRUE(frame->arrowZoomDialog->IsShown());

    // Closing the documents takes the per-document dialogs along; the arrow dialog answers with a
    // message and changes nothing.
    Fire(ID_FILE_CLOSE);
    Fire(ID_FILE_CLOSE);
    wxYield();
    EXPECT_EQ(Find<CalcAtom>(), nullptr);
    EXPECT_EQ(Find<Polyhedron>(), nullptr);
    ASSERT_NE(frame->arrowZoomDialog, nullptr);
    rec.ui.Clear();
    Press(frame->arrowZoomDialog, ID_ARROWZOOM_SHOW);
    EXPECT_EQ(frame->arrowZoomDialog->showButton->GetLabel(), "Show");
    EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{kxNoStructureMessage});
}

TEST_F(DialogWindow, CalcAtomMakesAndShifts)
{
    KorvixMolecule* doc = AddEthane();
    mol* r = doc->CurMol();
    Fire(ID_MODIFY_ATOM);
    CalcAtom* d = Find<CalcAtom>();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->typeList->GetItemCount(), 1);
    EXPECT_EQ(d->typeList->GetItemText(0), "C");
    EXPECT_TRUE(d->minRBox->GetValue());
    EXPECT_EQ(d->maxRText->GetValue(), "3.0");
    // Hide the atoms around the carbons: each carbon has the other within the shell.
    d->optionsBox->SetSelection(ATOMOPT_HIDE);
    Press(d, ID_ATOMDIALOG_MAKE);
    EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{"Select Atom Sort A First!\n"});
    d->typeList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Press(d, ID_ATOMDIALOG_MAKE);
    for (kvo_atom* a : *r->atoms) EXPECT_FALSE(a->GetBDShow(DSHOW_ATOM, 0));
    // Shift the picked atom into the origin.
    doc->pickAtom[0] = r->atoms->Item(1);
    Press(d, ID_ATOMDIALOG_SHIFT_ATOMS);
    EXPECT_DOUBLE_EQ(r->atoms->Item(1)->GetRPosRef()->x, 0.0);
    EXPECT_DOUBLE_EQ(r->atoms->Item(0)->GetRPosRef()->x, -1.5);
    Press(d, ID_ATOMDIALOG_CLOSE);
    EXPECT_FALSE(d->IsShown());
}

TEST_F(DialogWindow, ZoomDialogControls)
{
    KorvixMolecule* doc = AddEthane();
    mol* r = doc->CurMol();
    r->zoom = 0.29;
    Fire(ID_VIEW_CONTROL);
    ZoomDialog* z = frame->zoomDialog;
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->zoomSlider->GetValue(), 28);
    z->zoomSpin->SetValue(150);
    wxSpinEvent spin(wxEVT_SPINCTRL, ID_ZOOM_SPIN);
    z->GetEventHandler()->ProcessEvent(spin);
    EXPECT_DOUBLE_EQ(r->zoom, 1.5);
    EXPECT_EQ(z->zoomSlider->GetValue(), 150);
    // Set Size: 803 x 601 gives the main window 800 x 600.
    z->widthText->SetValue("803");
    z->heightText->SetValue("601");
    Press(z, ID_SET_FRAME_SIZE);
    EXPECT_EQ(frame->GetSize(), wxSize(800, 600));
    EXPECT_EQ(z->widthText->GetValue(), "800");
    z->widthText->SetValue("0");
    Press(z, ID_SET_FRAME_SIZE);
    EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{"The width and the height of the frame must be above 0!"});
    EXPECT_EQ(frame->GetSize(), wxSize(800, 600));
    // The view choice "0 1 0".
    z->viewChoice->SetSelection(1);
    wxCommandEvent choice(wxEVT_CHOICE, ID_VIEW_ALONG);
    z->GetEventHandler()->ProcessEvent(choice);
    EXPECT_NEAR(r->rotQuat[0], 0.70624, 2e-5);
    // A molecule has no cell to shift the origin into.
    Press(z, ID_SHIFT_ORIGIN);
    EXPECT_EQ(z->shiftButton->GetLabel(), "Shift Origin into Cellcenter");
    Press(z, ID_ZOOM_CLOSE);
    EXPECT_FALSE(z->IsShown());
}

TEST_F(DialogWindow, MagneticMomentChoiceReachesTheRenderer)
{
    AddEthane();
    EXPECT_EQ(frame->MagMomOrientation(), 2);
    Fire(ID_MAGMOM_SCALE);
    ASSERT_NE(frame->magMomZoomDialog, nullptr);
    frame->magMomZoomDialog->orientationBox->SetSelection(0);
    EXPECT_EQ(frame->MagMomOrientation(), 0);
}

TEST_F(DialogWindow, PolyhedraDialogGathersAndSetsTheOpacity)
{
    KorvixMolecule* doc = AddEthane();
    Fire(ID_POLYHEDRA);
    Polyhedron* p = Find<Polyhedron>();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->centreList->GetItemCount(), 3);
    EXPECT_EQ(p->centreList->GetItemText(1), "NONE");
    EXPECT_EQ(p->cornerList->GetItemText(0), "C");
    Press(p, ID_POLYHEDRON_DRAW);
    EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{"Please select the central atom type or NONE!"});
    p->centreList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    p->cornerList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Press(p, ID_POLYHEDRON_DRAW);
    EXPECT_EQ(p->cornerAtoms.size(), 2u);
    EXPECT_EQ(p->centreMode, POLY_CENTRE_ANY);
    p->opacitySlider->SetValue(29);
    wxCommandEvent slide(wxEVT_SLIDER, ID_POLYHEDRON_OPACITY);
    p->GetEventHandler()->ProcessEvent(slide);
    EXPECT_EQ(p->opacitySpin->GetValue(), 29);
    EXPECT_DOUBLE_EQ(doc->polyhedron->opacity, 0.29);
    // The pyramid search takes the tolerance field and shows the value it used.
    p->toleranceTextCtrl->SetValue("-1");
    EXPECT_FALSE(p->Make_TrigPyramid(-2, 0, 1));
    EXPECT_EQ(p->toleranceTextCtrl->GetValue(), "0.000100");
    Press(p, ID_POLYHEDRON_CLOSE);
    EXPECT_FALSE(p->IsShown());
}

TEST_F(DialogWindow, GoodiesAtomKeyAndUserCoordinates)
{
    KorvixMolecule* doc = AddEthane();
    mol* r = doc->CurMol();
    EXPECT_TRUE(Enabled(ID_SHOW_ALL_ATOMS));
    r->atoms->Item(0)->SetAndDShow(~DSHOW_ATOM, 0);
    Fire(ID_SHOW_ALL_ATOMS);
    EXPECT_TRUE(r->atoms->Item(0)->GetBDShow(DSHOW_ATOM, 0));
    Fire(ID_HIDE_ALL_LABELS);
    EXPECT_FALSE(r->atoms->Item(1)->GetBDShow(DSHOW_LABEL, 0));

    // The key dialog's answer goes to the document's flags.
    frame->runAtomKeyDialog = [](std::vector<kxAtomKeyRow>& rows) {
        rows[0].ticked = false;
        return true;
    };
    EXPECT_TRUE(Enabled(ID_HANDLE_ATOMKEY));
    Fire(ID_HANDLE_ATOMKEY);
    ASSERT_EQ(doc->keyElems.GetCount(), 1u);
    EXPECT_EQ(doc->keyElems[0], 0);

    // The user coordinate system.
    EXPECT_TRUE(Enabled(ID_UCS_DEFINE));
    Fire(ID_UCS_DEFINE);
    EXPECT_EQ(frame->handleMode, 30);
    Fire(ID_UCS_TAKE);
    EXPECT_EQ(rec.ui.Messages().back(), "Will take! Sooner or later...");
    Fire(ID_UCS_MERGE);
    ASSERT_EQ(frame->docList->CountItems(), 2);
    EXPECT_EQ(*frame->Get_Actmol()->CurMol()->name, "MergedMolecule");
}

TEST_F(DialogWindow, PickedPolyhedronFaceRemovedAndRedrawn)
{
    // Six C at +-1.5 A on the axes: "Draw" makes a regular octahedron, a face is picked, "Remove"
    // takes the faces away and nothing keeps the picked one.
    KorvixMolecule* doc = AddEthane();
    mol* r = doc->CurMol();
    r->atoms->Item(0)->SetPos(-1.5, 0, 0, 0);
    const double corners[4][3] = {{0, 1.5, 0}, {0, -1.5, 0}, {0, 0, 1.5}, {0, 0, -1.5}};
    for (const double* p : corners) {
        auto* a = new kvo_atom(6);
        a->SetPos(p[0], p[1], p[2], 0);
        r->atoms->Append(a);
    }
    Fire(ID_POLYHEDRA);
    Polyhedron* dialog = Find<Polyhedron>();
    ASSERT_NE(dialog, nullptr);
    dialog->centreList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    dialog->cornerList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Press(dialog, ID_POLYHEDRON_DRAW);
    ASSERT_EQ(doc->triangles->GetCount(), 8u);
    doc->pickTri[0] = doc->triangles->Item(3);
    r->pickTriangle = doc->triangles->Item(3);
    Press(dialog, ID_POLYHEDRON_REMOVE);
    EXPECT_EQ(doc->triangles->GetCount(), 0u);
    EXPECT_EQ(doc->pickTri[0], nullptr);
    EXPECT_EQ(r->pickTriangle, nullptr);
    frame->DrawFrame();
}

// Li2O (antifluorite) has Li in O tetrahedra and no octahedron: Draw with the form the dialog
// opens with says so instead of leaving the picture as it was; Tetrahedron then draws faces.
TEST_F(DialogWindow, PolyhedraDrawThatFindsNothingSaysWhy)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("polyhedra/POSCAR.Li2O"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    Fire(ID_POLYHEDRA);
    Polyhedron* p = Find<Polyhedron>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->formChoice->GetStringSelection(), "Regular Octahedron");
    auto select = [](wxListCtrl* list, const wxString& text) {
        const long row = list->FindItem(-1, text);
        ASSERT_GE(row, 0) << text;
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    };
    select(p->centreList, "Li");
    select(p->cornerList, "O");
    rec.ui.Clear();
    Press(p, ID_POLYHEDRON_DRAW);
    EXPECT_EQ(doc->triangles->GetCount(), 0u);
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(rec.ui.Messages()[0].StartsWith("No regular octahedron was found around the chosen atoms"))
        << rec.ui.Messages()[0];

    p->formChoice->SetStringSelection("Tetrahedron");
    rec.ui.Clear();
    Press(p, ID_POLYHEDRON_DRAW);
    EXPECT_GT(doc->triangles->GetCount(), 0u);
    EXPECT_TRUE(rec.ui.Messages().empty());
}
