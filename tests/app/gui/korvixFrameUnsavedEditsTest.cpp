// Which doors change what File > Save writes: each row opens a file through detection, acts on it
// through the menus and dialogs a person uses, then leaves by File > Close or File > Quit. An edit of
// atoms, bonds, colours, labels, texts, polyhedra, occupations or the cell is asked about before it
// is lost; looking (turning, zooming, stepping through a relaxation, playing it), an edit taken back
// with Undo, an edit saved, and a question the person cancelled ask nothing.
#include "app/gui/MainWindowFixture.h"

#include "analysis/gui/MStepDialog.h"
#include "build/gui/CrystDial.h"
#include "build/gui/Crystal.h"
#include "build/gui/Occupation.h"
#include "document/FileOpen.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "view/AtomTools.h"
#include "view/gui/AtomDialogs.h"
#include "view/gui/BondDialogs.h"
#include "view/gui/PolyhedronDialog.h"
#include "view/gui/ViewScaleDialogs.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

namespace unsavededits_test {

class UnsavedEdits;

struct EditRow {
    const char* name;
    const char* file;  // under tests/data, or written by the row ("" : the octahedron below)
    std::function<void(UnsavedEdits&, KorvixMolecule*)> act;
    bool asks;  // the document holds an edit that File > Save would write
};

// Six F around an S, 1.56 A away: Polyhedra > Draw finds one regular octahedron.
const char kOctahedron[] = "7\nSF6\nS 0 0 0\nF 1.56 0 0\nF -1.56 0 0\nF 0 1.56 0\nF 0 -1.56 0\nF 0 0 1.56\nF 0 0 -1.56\n";

class UnsavedEdits : public MainWindowDraw, public ::testing::WithParamInterface<std::tuple<EditRow, int>> {
public:
    // A click on the atom with the Handle mode chosen: the pick, then the mode's action.
    void Click(KorvixMolecule* doc, size_t atom)
    {
        doc->pickAtom[0] = doc->CurMol()->atoms->Item(atom);
        kxDo_HandleAtom(*frame);
    }
    void PressOn(wxWindow* w, int id) { Press(w, id); }
    void Select(wxListCtrl* list, const wxString& text)
    {
        const long item = list->FindItem(-1, text);
        ASSERT_GE(item, 0) << text;
        list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // Crystal module, X Mult 2, Make: the structure twice as long along a.
    void MultiplyCell(KorvixMolecule* doc)
    {
        const size_t atoms = doc->CurMol()->atoms->GetCount();
        FireEntry(ID_MODULE_DIALOG);
        Crystal* crystal = Frame()->CrystalDialog(doc);
        ASSERT_NE(crystal, nullptr);
        CrystDial* page = crystal->firstPage;
        page->fields[CRYST_X_MAX]->ChangeValue("2");
        PressOn(page, ID_CRYST_MAKE);
        ASSERT_GT(doc->CurMol()->atoms->GetCount(), 2 * atoms);
    }
    MStepDialog* Player(KorvixMolecule* doc)
    {
        Fire(ID_TRAJ_CONTROL);  // Ctrl+T
        return frame->StepDialog(doc);
    }
    void FireEntry(int id) { Fire(id); }
    // Calculate Bonds' Remove for the pair of elements within 0.1 to 1.5 A; `removed` bonds go.
    void RemovePairBonds(KorvixMolecule* doc, const wxString& a, const wxString& b, size_t removed)
    {
        Fire(ID_CALC_BONDS);
        CalcBond* dialog = Find<CalcBond>();
        ASSERT_NE(dialog, nullptr);
        Select(dialog->fromList, a);
        Select(dialog->toList, b);
        dialog->minDistText->ChangeValue("0.1");
        dialog->maxDistText->ChangeValue("1.5");
        const size_t before = doc->CurMol()->curGStep->bonds->GetCount();
        ASSERT_GT(before, 0u);
        Press(dialog, ID_BONDDIALOG_REMOVE);
        ASSERT_EQ(doc->CurMol()->curGStep->bonds->GetCount(), before - removed);
    }
    // Calculate Auto Bonds > Remove: every bond of the shown step goes.
    void RemoveAllBonds(KorvixMolecule* doc)
    {
        FireEntry(ID_AUTO_BONDS);
        ASSERT_NE(Dialog_<CalcABond>(), nullptr);
        PressOn(Dialog_<CalcABond>(), ID_BONDDIALOG_REMOVE);
        ASSERT_TRUE(doc->CurMol()->curGStep->bonds->IsEmpty());
    }
    // File > Save, answered with saved.kvx in the test's folder.
    void SaveAs()
    {
        Ui().fileAnswers.push_back(wxString::FromUTF8(dir.file("saved.kvx")));
        FireEntry(ID_FILE_SAVE);
        ASSERT_TRUE(wxFileExists(dir.file("saved.kvx")));
    }
    template <class Dialog>
    Dialog* Dialog_()
    {
        return Find<Dialog>();
    }
    kxRecorderUi& Ui() { return rec.ui; }
    korvixFrame* Frame() { return frame; }
    kxGLCanvas* view = nullptr;
    TempDir dir;
};

const EditRow kRows[] = {
    // ---- edits of what File > Save writes
    {"AtomsShiftedByModifyAtom", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.FireEntry(ID_MODIFY_ATOM);
         doc->pickAtom[0] = doc->CurMol()->atoms->Item(3);
         ASSERT_NE(t.Dialog_<CalcAtom>(), nullptr);
         t.PressOn(t.Dialog_<CalcAtom>(), ID_ATOMDIALOG_SHIFT_ATOMS);
     },
     true},
    {"AtomHiddenByHandleAtom", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.FireEntry(ID_SELSTYLE_HIDE);
         t.FireEntry(ID_HANDLE_ATOM);
         t.Click(doc, 0);
         ASSERT_FALSE(doc->CurMol()->atoms->Item(0)->GetBDShow(DSHOW_ATOM, 0));
     },
     true},
    {"BondsRemovedByAutoBondsRemoveAll", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         ASSERT_FALSE(doc->CurMol()->curGStep->bonds->IsEmpty());
         t.RemoveAllBonds(doc);
     },
     true},
    {"CHBondsRemovedByCalculateBonds", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) { t.RemovePairBonds(doc, "C", "H", 6); }, true},
    {"ColourGivenByHandleColourAtom", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.FireEntry(ID_HANDLE_COLOR_ATOM);
         t.Ui().colourAnswers.push_back(kxRgb{255, 0, 0});
         t.Click(doc, 1);
         ASSERT_NE(doc->CurMol()->atoms->Item(1)->GetColor(), nullptr);
     },
     true},
    {"LabelSetBySetAtomLabel", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.FireEntry(ID_HANDLE_SET_LABEL);
         t.Ui().textAnswers.push_back(wxString("ring C"));
         t.Click(doc, 2);
         ASSERT_NE(doc->CurMol()->atoms->Item(2)->GetLabel(), nullptr);
     },
     true},
    {"TextPlacedByTheTextTool", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.FireEntry(ID_HANDLE_TEXT);
         t.Ui().textAnswers.push_back(wxString("benzene ring"));
         // A pick in a corner of the view, away from the molecule: the middle button, or Shift and
         // the left one, as the mouse layout of the preferences says.
         const preference* set0 = t.Frame()->atomPrefs->prefsData->Return_Prefs(0);
         const bool middle = !set0 || set0->mouse_button == 3;
         wxMouseEvent click(middle ? wxEVT_MIDDLE_DOWN : wxEVT_LEFT_DOWN);
         click.m_x = click.m_y = 5;
         click.m_middleDown = middle;
         click.m_leftDown = !middle;
         click.SetShiftDown(!middle);
         click.SetEventObject(t.view);
         t.view->MouseThing(click);
         ASSERT_EQ(doc->CurMol()->texts.GetCount(), 1u);
     },
     true},
    {"PolyhedraDrawn", "",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.FireEntry(ID_POLYHEDRA);
         Polyhedron* p = t.Dialog_<Polyhedron>();
         ASSERT_NE(p, nullptr);
         t.Select(p->centreList, "S");
         t.Select(p->cornerList, "F");
         t.PressOn(p, ID_POLYHEDRON_DRAW);
         ASSERT_EQ(doc->triangles->GetCount(), 8u);
     },
     true},
    {"SitesOccupiedByTheCrystalModule", "cif/cif-mixed-site.cif",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.FireEntry(ID_MODULE_DIALOG);
         Crystal* crystal = t.Frame()->CrystalDialog(doc);
         ASSERT_NE(crystal, nullptr);
         t.PressOn(crystal, ID_CRYSTAL_OCCUPATION);
         ASSERT_NE(crystal->occupation, nullptr);
         t.PressOn(crystal->occupation.get(), wxID_CANCEL);  // "Occupy"
         ASSERT_EQ(doc->CurMol()->partialOcc, 1);
     },
     true},
    {"CellChangedByTheCrystalModule", "cif/AlB2.cif",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.FireEntry(ID_MODULE_DIALOG);
         Crystal* crystal = t.Frame()->CrystalDialog(doc);
         ASSERT_NE(crystal, nullptr);
         CrystDial* page = crystal->firstPage;
         page->fields[CRYST_A]->ChangeValue("3.2");
         wxCommandEvent enter(wxEVT_TEXT_ENTER, ID_CRYST_INPUT);
         page->ProcessInput(enter);
         ASSERT_NEAR(double(doc->CurMol()->cell->GetXLatt()), 3.2, 1e-9);
     },
     true},
    // Make with X Mult 2: the cell twice as long, its atoms rebuilt.
    {"CellMultipliedByTheCrystalModule", "vasp/POSCAR-vasp5-direct",
     [](UnsavedEdits& t, KorvixMolecule* doc) { t.MultiplyCell(doc); }, true},
    // ---- looking, and edits that leave nothing to save
    {"Turned", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.FireEntry(ID_VIEW_CONTROL);
         ZoomDialog* z = t.Frame()->zoomDialog;
         ASSERT_NE(z, nullptr);
         const float before = doc->CurMol()->rotQuat[0];
         z->viewChoice->SetSelection(1);
         wxCommandEvent choice(wxEVT_CHOICE, ID_VIEW_ALONG);
         z->GetEventHandler()->ProcessEvent(choice);
         ASSERT_NE(doc->CurMol()->rotQuat[0], before);
     },
     false},
    {"Zoomed", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.FireEntry(ID_VIEW_CONTROL);
         ZoomDialog* z = t.Frame()->zoomDialog;
         ASSERT_NE(z, nullptr);
         z->zoomSpin->SetValue(150);
         wxSpinEvent spin(wxEVT_SPINCTRL, ID_ZOOM_SPIN);
         z->GetEventHandler()->ProcessEvent(spin);
         ASSERT_DOUBLE_EQ(doc->CurMol()->zoom, 1.5);
     },
     false},
    {"SteppedThroughARelaxation", "vasp/vasprun-vasp5-relax.xml",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         MStepDialog* player = t.Player(doc);
         ASSERT_NE(player, nullptr);
         const int shown = doc->CurMol()->curStep;
         t.PressOn(player, ID_MSTEP_FIRST);
         ASSERT_NE(doc->CurMol()->curStep, shown);
         t.PressOn(player, ID_MSTEP_NEXT);
         t.FireEntry(ID_TRAJ_LAST_STEP);
         t.FireEntry(ID_TRAJ_FIRST_STEP);
     },
     false},
    {"PlayedARelaxation", "vasp/vasprun-vasp5-relax.xml",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         MStepDialog* player = t.Player(doc);
         ASSERT_NE(player, nullptr);
         t.PressOn(player, ID_MSTEP_PLAY);
         for (int i = 0; i < 3; ++i) {
             wxTimerEvent tick(*player->timer);
             player->GetEventHandler()->ProcessEvent(tick);
         }
         t.PressOn(player, ID_MSTEP_STOP);
     },
     false},
    {"HiddenThenUndone", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.FireEntry(ID_SELSTYLE_HIDE);
         t.FireEntry(ID_HANDLE_ATOM);
         t.Click(doc, 0);
         t.FireEntry(wxID_UNDO);
         ASSERT_TRUE(doc->CurMol()->atoms->Item(0)->GetBDShow(DSHOW_ATOM, 0));
     },
     false},
    // Undo takes back the cell and the atoms rebuilt with it, to the state the file holds.
    {"CellMultipliedThenUndone", "vasp/POSCAR-vasp5-direct",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.MultiplyCell(doc);
         const size_t made = doc->CurMol()->atoms->GetCount();
         t.FireEntry(wxID_UNDO);
         ASSERT_LT(doc->CurMol()->atoms->GetCount(), made);
     },
     false},
    {"LabelQuestionCancelled", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.FireEntry(ID_HANDLE_SET_LABEL);
         t.Ui().textAnswers.push_back(std::nullopt);
         t.Click(doc, 2);
         ASSERT_EQ(doc->CurMol()->atoms->Item(2)->GetLabel(), nullptr);
     },
     false},
    // ---- back to what the saved file holds, or never away from it
    {"HiddenSavedHiddenAgainThenUndone", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.FireEntry(ID_SELSTYLE_HIDE);
         t.FireEntry(ID_HANDLE_ATOM);
         t.Click(doc, 0);
         t.SaveAs();
         t.Click(doc, 1);
         t.FireEntry(wxID_UNDO);
         ASSERT_FALSE(doc->CurMol()->atoms->Item(0)->GetBDShow(DSHOW_ATOM, 0));
         ASSERT_TRUE(doc->CurMol()->atoms->Item(1)->GetBDShow(DSHOW_ATOM, 0));
     },
     false},
    {"BondsRemovedSavedThenRemovedAgain", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.RemoveAllBonds(doc);
         t.SaveAs();
         // No bond is left for the second removal to take.
         t.PressOn(t.Dialog_<CalcABond>(), ID_BONDDIALOG_REMOVE);
         ASSERT_TRUE(doc->CurMol()->curGStep->bonds->IsEmpty());
     },
     false},
    // Benzene's hydrogens lie 2.5 A apart or more: no H-H bond is there to remove.
    {"HHBondsRemovedWhereThereAreNone", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) { t.RemovePairBonds(doc, "H", "H", 0); }, false},
    // Undo past the save takes the document away from what the saved file holds.
    {"HiddenSavedThenUndone", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.FireEntry(ID_SELSTYLE_HIDE);
         t.FireEntry(ID_HANDLE_ATOM);
         t.Click(doc, 0);
         t.SaveAs();
         t.FireEntry(wxID_UNDO);
         ASSERT_TRUE(doc->CurMol()->atoms->Item(0)->GetBDShow(DSHOW_ATOM, 0));
     },
     true},
    {"BondsRemovedThenSaved", "../../examples/benzene.xyz",
     [](UnsavedEdits& t, KorvixMolecule* doc) {
         t.RemoveAllBonds(doc);
         t.SaveAs();
     },
     false},
};

// The row's edit, then File > Close or File > Quit: an edit is asked about once, naming the file
// (and Cancel keeps the document and the program); anything else closes or quits without a question.
TEST_P(UnsavedEdits, CloseAndQuitAskExactlyWhenSaveWouldWriteSomethingNew)
{
    const EditRow& row = std::get<0>(GetParam());
    const int door = std::get<1>(GetParam());
    view = ShowViews(500, 375);
    ASSERT_NE(view, nullptr);
    std::string path = row.file[0] ? TestData(row.file) : dir.file("octahedron.xyz");
    if (!row.file[0]) WriteFile(path, kOctahedron);
    ASSERT_TRUE(kxCharFileOpen(frame, wxString::FromUTF8(path), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    frame->DrawFrame();
    menus.Adjust_Menus();
    row.act(*this, doc);
    if (HasFatalFailure()) return;
    // Whatever the edit asked or told is not the question looked for.
    const size_t before = rec.ui.Texts(kxRecorderUi::QUESTION).size();
    if (row.asks) rec.ui.saveAnswers.push_back(kxUi::CANCEL);
    menus.Adjust_Menus();
    ASSERT_TRUE(Enabled(door));
    wxGLContext* context = frame->glContext;
    Fire(door);

    std::vector<wxString> asked = rec.ui.Texts(kxRecorderUi::QUESTION);
    asked.erase(asked.begin(), asked.begin() + long(before));
    if (row.asks) {
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].Find(wxFileName(path).GetFullName()), wxNOT_FOUND) << asked[0];
        EXPECT_NE(asked[0].Find(door == wxID_EXIT ? "before Korvix quits" : "before it is closed"), wxNOT_FOUND)
            << asked[0];
    } else {
        EXPECT_TRUE(asked.empty()) << asked.front();
    }
    if (door == wxID_EXIT) {
        EXPECT_EQ(wxPendingDelete.Member(frame), !row.asks);
        if (!row.asks) {
            wxYield();
            frame = nullptr;  // destroyed by quitting, with its views
            delete context;
        }
    } else {
        EXPECT_EQ(frame->docList->CountItems(), row.asks ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, UnsavedEdits, ::testing::Combine(::testing::ValuesIn(kRows),
                                                               ::testing::Values(ID_FILE_CLOSE, wxID_EXIT)),
                         [](const ::testing::TestParamInfo<std::tuple<EditRow, int>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == wxID_EXIT ? "_Quit" : "_Close");
                         });

}  // namespace unsavededits_test
