/*
 * Runs the crystal dialog of one document: it builds the notebook and button rows, then routes
 * button events to the frame, to helper calls or to further windows. The document and its record
 * are taken once in the constructor and cleared when the document closes, after which the handlers
 * find null and do nothing. Pages handle their own buttons, and only events they do not take
 * arrive at ToggleCell. The pages belong to the notebook, while the occupation window is destroyed
 * by this dialog.
 */
#include "build/gui/Crystal.h"

#include "base/kxUi.h"
#include "build/CrystalConvert.h"
#include "build/gui/CrystDial.h"
#include "build/gui/Occupation.h"
#include "build/gui/ZerazazOded.h"
#include "document/Korvix_molecule.h"
#include "document/gui/FCrysSymDialog.h"
#include "document/gui/kxWindowFit.h"
#include "document/kxFrameOps.h"
#include "model/MolHelp.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "view/gui/kxViewHost.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

namespace {

}  // namespace

Crystal::Crystal(kxViewHost* frame, KorvixMolecule* doc, const wxString& title, bool newCrystal)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kxToolDialogStyle),
      doc(doc), mol_(doc ? doc->CurMol() : nullptr), frame(frame)
{
    if (frame)
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* d) {
            // mol_ belongs to the closing document and must be cleared with it; ToggleCell,
            // Add_Crystal and Convert_2_P1 test for null before they use either.
            if (d != this->doc) return;
            Hide();
            this->doc = nullptr;
            mol_ = nullptr;
        });
    // Leaves a bare dialog when there is no record, or no cell and none is to be entered. The
    // notebook, pages and buttons then stay null, hence the null tests in the other methods.
    if (!mol_ || (!newCrystal && !mol_->cell)) return;

    auto* main = new wxBoxSizer(wxVERTICAL);
    notebook = new wxNotebook(this, wxID_ANY);
    // The cell is put in place before the page for this record is made.
    if (newCrystal) {
        // A new crystal starts from a cell of its own: origin 1, given by its constants.
        mol_->cell = std::make_shared<cryst>();
        mol_->cell->SetOrigin(1);
        mol_->cell->SetDisIso(0, 0, 0);
        mol_->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    }
    firstPage = new CrystDial(this, frame, doc, notebook, doc->curMol);
    notebook->AddPage(firstPage, "Original Crystal", true);
    main->Add(notebook, 0, wxALL, 3);

    // Each entry gives the member that receives the button, then its id and label; a null member
    // means no pointer is kept.
    auto row = [&](std::initializer_list<std::pair<wxButton**, std::pair<int, const char*>>> buttons) {
        auto* r = new wxBoxSizer(wxHORIZONTAL);
        for (const auto& b : buttons) {
            auto* button = new wxButton(this, b.second.first, b.second.second);
            if (b.first) *b.first = button;
            r->Add(button, 0, wxALL, b.second.first == ID_CRYSTAL_CLOSE ? 3 : 2);
        }
        main->Add(r, 0, wxALIGN_CENTER);
    };
    row({{nullptr, {ID_CRYSTAL_TOGGLE_CELL, "Toggle Cell"}},
         {nullptr, {ID_CRYSTAL_SHOW_CELL, "Show Cell"}},
         {&findButton, {ID_CRYSTAL_FIND_SPACEGROUP, "Find Spacegroup"}}});
    // Every row, whatever the screen: a window too high for a low screen scrolls (the main
    // window's placement makes it), so no command of the module is out of reach.
    if (!newCrystal) {
        row({{&mazeButton, {ID_CRYSTAL_MAZE, "Crystal Maze"}},
             {&asymButton, {ID_CRYSTAL_ASYM_CELL, "Find ASym Cell"}},
             {&occupationButton, {ID_CRYSTAL_OCCUPATION, "Occupation"}}});
        row({{&reduceButton, {ID_CRYSTAL_REDUCE_LAGEN, "Reduce Lagen"}},
             {&p1Button, {ID_CRYSTAL_CONVERT_P1, "Convert to P1"}},
             {&zmatButton, {ID_CRYSTAL_CONVERT_ZMATRIX, "Convert to ZMatrix"}}});
        row({{&applyButton, {ID_CRYSTAL_APPLY_POSITIONS, "Apply Positions"}}});
    }
    row({{&addButton, {ID_CRYSTAL_ADD, "Add Crystal"}},
         {&mergeButton, {ID_CRYSTAL_MERGE_FILE, "Merge Crystalfile"}},
         {nullptr, {ID_CRYSTAL_CLOSE, "Close"}}});
    // The asymmetric-unit search and merged files have no use from this dialog; the relations
    // explorer and the added-crystal page are open to the person.
    for (wxButton* b : {asymButton, mergeButton})
        if (b) b->Disable();

    SetSizer(main);
    main->Fit(this);
    main->SetSizeHints(this);
    // Bound without an id, so it receives the button events of the whole dialog, including those
    // that come up from a page unhandled.
    Bind(wxEVT_BUTTON, &Crystal::ToggleCell, this);
    if (newCrystal) {
        Update_Dialog();
        // The core is called directly here, bypassing the page's handler, so SyncOut has to follow
        // to show the result.
        firstPage->core->ProcessInput(ID_CRYST_INPUT);
        firstPage->SyncOut();
    }
    // On a low screen (a laptop's) its rows scroll rather than lose their buttons.
    kxFitToWorkArea(this);
    // Comes after the fitting, because the position is worked out from the final size.
    if (frame) SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
}

Crystal::~Crystal()
{
    // This window is not a child of the dialog and would outlive it. The weak reference is null if
    // the window has already been destroyed, so it is not destroyed twice.
    if (occupation) occupation->Destroy();
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
}

void Crystal::Update_Dialog()
{
    if (findButton) findButton->Disable();
    if (firstPage) firstPage->Update_Dialog();
    if (findButton) findButton->Disable();
}

void Crystal::ToggleCell(wxCommandEvent& event)
{
    // The page's own buttons reach the page first; what they leave is not the dialog's.
    if (!mol_ || !mol_->cell || !frame) return;
    kxFrameOps& ops = kxOps(frame);
    switch (event.GetId()) {
    case ID_CRYSTAL_SHOW_CELL:
        mol_->showCell = !mol_->showCell;
        frame->DrawFrame();
        break;
    case ID_CRYSTAL_TOGGLE_CELL:
        // Steps through the modes 0 to 3 and back: 3 becomes (3 + 1) % 4 = 0. The lattice is made
        // again before the redraw so that the new mode shows.
        mol_->cellMode = (mol_->cellMode + 1) % 4;
        if (frame->helper) frame->helper->Create_Gitter(mol_);
        frame->DrawFrame();
        break;
    case ID_CRYSTAL_HIDE:
        Hide();
        frame->HostWindow()->Refresh(true);
        break;
    case ID_CRYSTAL_ADD:
        Add_Crystal();
        break;
    case ID_CRYSTAL_MAZE:
        if (!maze) maze = new ZerazazOded(frame, doc, "Crystal Maze", false);
        // The window is kept between uses, so it is preset on each opening.
        maze->Preset();
        maze->Show();
        break;
    case ID_CRYSTAL_OCCUPATION:
        // Replaces any earlier window, so at most one is referred to at a time.
        if (occupation) occupation->Destroy();
        occupation = new Occupation(this, frame, doc);
        occupation->Show();
        break;
    case ID_CRYSTAL_FIND_SPACEGROUP:
        // A finder still on screen is kept and the person told; a hidden one is destroyed and made
        // anew from the current record and name.
        if (symFinder && symFinder->IsShown()) {
            kxGetUi().Message("The Dialog is already open!\nPlease close him first!");
            break;
        }
        if (symFinder) symFinder->Destroy();
        symFinder = new FCrysSym(frame, doc, mol_, mol_->name ? *mol_->name : wxString(), false);
        symFinder->Show();
        break;
    case ID_CRYSTAL_ASYM_CELL:
        if (frame->helper && mol_->atoms) {
            atomL found(false);
            frame->helper->Make_ASym_Cell(mol_->atoms.get(), mol_->cell.get(), &found, mol_->curStep - 1);
        }
        break;
    case ID_CRYSTAL_CONVERT_P1:
        Convert_2_P1(true, false);
        break;
    case ID_CRYSTAL_REDUCE_LAGEN: {
        // The current page is refreshed by its own kind (first or added page).
        if (frame->helper && mol_->curGStep && mol_->curGStep->atomLagen)
            frame->helper->Reduce_Lagen(mol_->curGStep->atomLagen.get(), mol_->cell.get());
        // The cast gives null without a notebook or with a page of another type, and the refresh
        // is then skipped.
        if (auto* page = dynamic_cast<CrystDial*>(notebook ? notebook->GetCurrentPage() : nullptr))
            page->Update_Dialog();
        break;
    }
    case ID_CRYSTAL_CONVERT_ZMATRIX:
        Convert_2_ZMat();
        break;
    case ID_CRYSTAL_APPLY_POSITIONS:
        Convert_2_P1(true, true);
        break;
    case ID_CRYSTAL_CLOSE:
        // A record without atoms takes its document with it, whereas one with atoms only has the
        // dialog hidden.
        if (!mol_->atoms || mol_->atoms->IsEmpty()) {
            // Nothing was built: the dialog's own document goes.
            KorvixMolecule* own = doc;
            if (own && frame->docList) {
                const int at = frame->docList->ItemNr(own);
                // MolClose is given no document, so this one is made the active one first; if that
                // fails, nothing is closed.
                if (at >= 0 && frame->Set_Actmol(at)) {
                    wxCommandEvent none;
                    frame->MolClose(none);
                }
            }
        } else {
            ops.DialogClose();
            Hide();
        }
        ops.Adjust_Menus();
        break;
    default:
        break;
    }
}

void Crystal::Add_Crystal()
{
    if (!doc || !notebook) return;
    auto* record = new mol;
    doc->Init_Molec(record);
    record->displayStyle = frame ? frame->dispStyle : record->displayStyle;
    record->cell = std::make_shared<cryst>();
    doc->mols.Append(record);
    // The new record is the last one: with one record before, count is 2, record 0 is copied to
    // index 1 and the page works on index 1.
    const int count = int(doc->mols.GetCount());
    doc->Copy_Molecl(0, count - 1);
    auto* page = new CrystDial(this, frame, doc, notebook, count - 1, true);
    addedPages.push_back(page);
    notebook->AddPage(page, "Crystal 2", true);
}

// The dialog is hidden before the conversion and is not shown again here, whatever the result.
// Null comes back at once, with the dialog left as it is, when the document, record or frame is
// missing.
KorvixMolecule* Crystal::Convert_2_P1(bool redraw, bool useDisplaced)
{
    if (!doc || !mol_ || !frame) return nullptr;
    Hide();
    return kxConvert_2_P1(frame, doc, mol_, redraw, useDisplaced);
}

void Crystal::Convert_2_ZMat() { kxConvert_2_ZMat(mol_); }
