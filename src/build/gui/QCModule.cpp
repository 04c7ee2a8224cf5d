/*
 * Opens the module window for a document's current structure and, where there are Z-matrix lines,
 * a new builder window below it. The constructor has the Z-matrix prepared first, then lets a
 * Gaussian reader describe its controls, then makes and places the windows. Button ids later go
 * through ToggleCell to the document or back to the reader. The document and the reader both hold
 * pointers to this dialog, which the closing callback and the destructor take back.
 */
#include "build/gui/QCModule.h"

#include "build/QCModuleCore.h"
#include "build/gui/NewMol.h"
#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "model/FileType.h"
#include "model/mol.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/choice.h>
#include <wx/sizer.h>

namespace {

// The builder opens below the module, so that both can be seen.
constexpr int kBuilderBelow = 120;

}  // namespace

QCModule::QCModule(kxWindowHost* frame, KorvixMolecule* doc, const wxString& title, bool show)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kxToolDialogStyle),
      frame(frame),
      document(doc)
{
    // While busy is set ToggleCell ignores what it gets, so nothing is acted on before the window
    // is complete.
    busy = 1;
    mol* r = doc ? doc->CurMol() : nullptr;
    // Has to run before kxHasZMatLines is asked below, since that answer decides whether a builder
    // opens.
    kxQCPrepareZMatrix(frame, r);
    if (r && r->fileType == FMT_GAUSSIAN)
        if (gaussian* reader = Reader()) {
            kxQCControls controls;
            // The reader fills in the controls; if it answers false, the dialog gets none of them
            // and gaussModule stays false.
            if (reader->OpenModule(this, &controls)) {
                gaussModule = true;
                AddControls(controls);
            }
        }
    if (kxHasZMatLines(r)) {
        // A document has one builder at a time, so the pointer is cleared and the old window goes
        // before the new one is stored.
        if (NewMol* old = doc->newMol) {
            doc->newMol = nullptr;
            old->Hide();
            old->Destroy();
        }
        doc->newMol = new NewMol(frame, doc, title);
        if (show) doc->newMol->Show();
    }
    if (frame) {
        const wxPoint at = frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight());
        SetPosition(at);
        if (doc && doc->newMol) {
            // With the module at y = 50, for example, the builder is first put at y = 170.
            doc->newMol->SetPosition(wxPoint(at.x, at.y + kBuilderBelow));
            // Where the builder would reach off the screen or over the menu bar, the main
            // window's rule places it.
            frame->PlaceToolWindow(doc->newMol);
        }
        // The module lets go of a closing document and goes with it.
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* closing) {
            // The pointers are cleared before Destroy, so the destructor finds no document and
            // does not reach into the closing one through Reader.
            if (closing != document) return;
            Hide();
            if (document->qcModule == this) document->qcModule = nullptr;
            document = nullptr;
            Destroy();
        });
    }
    if (show) Show();
    // The cast picks the event overload of ToggleCell; the two numbers are the first and last id
    // of the range bound.
    Bind(wxEVT_BUTTON, static_cast<void (QCModule::*)(wxCommandEvent&)>(&QCModule::ToggleCell), this, 6568, 6588);
    Bind(wxEVT_SLIDER, static_cast<void (QCModule::*)(wxCommandEvent&)>(&QCModule::ToggleCell), this, 6585);
    for (int id : {6586, 6588, 6575})
        Bind(wxEVT_CHOICE, static_cast<void (QCModule::*)(wxCommandEvent&)>(&QCModule::ToggleCell), this, id);
    busy = 0;
}

QCModule::~QCModule()
{
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
    // The pointer is cleared only if it still names this dialog, so another module registered with
    // the reader keeps its place.
    if (gaussian* reader = Reader())
        if (reader->qcDialog == this) reader->qcDialog = nullptr;
    if (document && document->qcModule == this) document->qcModule = nullptr;
}

// Looks the reader up anew on each call, so it follows the document's current structure. The
// result is null without a document, without a structure or with another kind of importer; the
// record's smart pointer keeps the ownership.
gaussian* QCModule::Reader() const
{
    mol* r = document ? document->CurMol() : nullptr;
    return r ? dynamic_cast<gaussian*>(r->importer.get()) : nullptr;
}

void QCModule::AddControls(const kxQCControls& c)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    densityButton = new wxButton(this, ID_GAUSS_DENSITY, "Density");
    pageChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, c.pageEntries);
    densityButton->Enable(c.densityEnabled);
    pageChoice->Enable(c.pageChoiceEnabled);
    // A negative selection means that no entry is chosen.
    if (c.pageSelection >= 0) pageChoice->SetSelection(c.pageSelection);
    row1->Add(densityButton, 0, wxALL, 5);
    row1->Add(pageChoice, 0, wxALL, 5);
    // Hidden before Fit runs, so the window is sized without room for it.
    pageChoice->Hide();
    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    // spectraButton, like cellButton below, stays null when the reader does not offer the
    // function.
    if (c.spectra) {
        spectraButton = new wxButton(this, ID_GAUSS_SPECTRA, "Spectra");
        row2->Add(spectraButton, 0, wxALL, 5);
    }
    auto* row3 = new wxBoxSizer(wxHORIZONTAL);
    if (c.cellThings) {
        cellButton = new wxButton(this, ID_GAUSS_CELL, "Cell-Things");
        row3->Add(cellButton, 0, wxALL, 5);
    }
    auto* row4 = new wxBoxSizer(wxHORIZONTAL);
    closeButton = new wxButton(this, ID_GAUSS_CLOSE, "Close");
    row4->Add(closeButton, 0, wxALL, 5);
    column->Add(row1, 0);
    column->Add(row2, 0);
    column->Add(row3, 0);
    column->Add(row4, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(column);
    column->Fit(this);
    column->SetSizeHints(this);
}

void QCModule::ToggleCell(wxCommandEvent& event) { ToggleCell(event.GetId()); }

// Sends an id to its target. Both ends of the importer range are included, and these ids count
// only for a Gaussian record.
void QCModule::ToggleCell(int id)
{
    if (busy || !document) return;
    mol* r = document->CurMol();
    const bool gaussianRecord = r && r->fileType == FMT_GAUSSIAN;
    if (id == ID_QC_SURFACE) {
        document->Module_Dial(false);
    } else if (id == ID_QC_CLOSE) {
        // Closing only hides the window; a Gaussian reader is told as well.
        Hide();
        if (gaussianRecord)
            if (gaussian* reader = Reader()) reader->Dialog_Action(id, nullptr);
    } else if (id >= ID_QC_FIRST_IMPORTER && id <= ID_QC_LAST_IMPORTER && gaussianRecord) {
        if (gaussian* reader = Reader()) reader->Dialog_Action(id, nullptr);
    }
}
