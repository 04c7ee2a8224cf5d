// MDSimDialog: the window of a trajectory module (MDSimModule). It shows the module's fields in its
// text controls, copies what the person types back into them, and hands every button to the
// module. The module (and with it this window) belongs to the document.
#pragma once

#include "analysis/MDSimModule.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>

class FCrysSym;
class KorvixMolecule;
class kxWindowHost;
class wxButton;
class wxTextCtrl;

class MDSimDialog : public wxDialog, public kxMDView {
public:
    // A hidden window for the module, titled `title`, placed beside the main window.
    MDSimDialog(kxWindowHost* frame, MDSimModule* module, const wxString& title);
    ~MDSimDialog() override;

    void ToggleCell(wxCommandEvent& event);
    void CalcMOD(wxCommandEvent& event);
    void Close_ModuleDialog(wxCommandEvent& event);

    // kxMDView
    void ShowFields() override;
    void HideView() override { Hide(); }
    void ModuleGone() override;

    kxWindowHost* frame;
    MDSimModule* module;  // null once the module went
    int building = 1;
    // The controls of the module's fields; the energy fields are null when not made.
    wxTextCtrl* text[MD_FIELD_COUNT] = {};
    wxButton* p1Button = nullptr;
    wxButton* zmatButton = nullptr;
    wxButton* incarButton = nullptr;
    // The space-group finder of "Convert to Crystal"; owned, one at a time.
    FCrysSym* symWindow = nullptr;
    // "Convert to Crystal": a new finder on the record, unless one is open.
    void OpenSymmetryFinder();

private:
    void OnText(wxCommandEvent& event);
    wxDECLARE_EVENT_TABLE();
};

// The document's trajectory module with its window: made (hidden, titled `title`) when the
// document has none, for the document's current record. The module is the document's.
MDSimModule* kxMDModuleOf(kxWindowHost* frame, KorvixMolecule* doc, const wxString& title);
// The window of a module; null when it has none.
MDSimDialog* kxMDWindowOf(MDSimModule* module);

// An analysis dialog as a module keeps it: shown, hidden and refilled through it, destroyed with it
// (unless the main window destroyed it first).
class kxMDDialogWindow : public kxMDWindow {
public:
    explicit kxMDDialogWindow(wxDialog* dialog, std::function<void()> refill = {});
    ~kxMDDialogWindow() override;
    void ShowWindow() override;
    void HideWindow() override;
    void Refill() override;
    wxDialog* Dialog() const { return dialog_.get(); }

private:
    wxWeakRef<wxDialog> dialog_;
    std::function<void()> refill_;
};

// Gives a module the makers of its analysis windows (RDF, ADF, DDF, distances, MSD), by command id.
// An analysis without a maker has its button disabled.
void kxRegisterMDAnalyses(MDSimModule& module, kxWindowHost* frame);
