#include "app/gui/kxScriptHostGui.h"

#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"
#include "document/DocumentMenuIds.h"
#include "export/ExportCore.h"
#include "analysis/gui/diffract.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

namespace {

// The run's hidden "Diffraction Control": it stays a child of the main window after the run, and
// its Calculate adds pages to its own property window as the dialog's button does.
class GuiDiffract : public kxScriptDiffract {
public:
    explicit GuiDiffract(diffract* dialog) : dialog_(dialog) {}
    void SetWavelength(int entry) override { dialog_->wavelengthChoice->SetSelection(entry); }
    void SetPoints(const wxString& text) override { dialog_->pointsText->ChangeValue(text); }
    void Calculate() override
    {
        wxCommandEvent event(wxEVT_BUTTON, ID_DIFFRACT_CALCULATE);
        dialog_->Do_Action(event);
    }
    const PowderPattern& Pattern() const override
    {
        // The listings read the field as it stands now.
        dialog_->pattern.pointsText = dialog_->pointsText->GetValue();
        return dialog_->pattern;
    }

private:
    diffract* dialog_;
};

}  // namespace

void kxScriptHostGui::RequestRepaint() { frame_->Refresh(); }

void kxScriptHostGui::DrawFrame() { frame_->DrawFrame(); }

void kxScriptHostGui::SavePicture(const wxString& name, kxPictureKind kind)
{
    static const wxBitmapType kTypes[] = {
        wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_TIFF, wxBITMAP_TYPE_XPM,
        wxBITMAP_TYPE_BMP,  wxBITMAP_TYPE_GIF, wxBITMAP_TYPE_PCX,  wxBITMAP_TYPE_PNM,
    };
    frame_->Save_Picture(name, kTypes[kind]);
}

void kxScriptHostGui::RunTemplate(int number, int eventId)
{
    if (!kxRunTemplateAction(*frame_, number - 1, eventId) || frame_->hideWindow) return;
    // A person watching the window sees the template's text in its dialog, as its menu entry shows it.
    wxCommandEvent open(wxEVT_MENU, ID_GOM_FIRST - 1 + number);
    frame_->Open_Export(open);
}

void kxScriptHostGui::Quit()
{
    if (frame_->holdScriptQuit) {
        frame_->scriptQuitHeld = true;
        return;
    }
    wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
    frame_->OnExit(quit);
}

std::unique_ptr<kxScriptDiffract> kxScriptHostGui::MakeDiffract(kxCore*, KorvixMolecule* doc, mol* target)
{
    return std::make_unique<GuiDiffract>(new diffract(frame_, doc, target, false));
}

void kxScriptHostGui::Adjust_Menus()
{
    if (frame_->app) frame_->app->Adjust_Menus();
}
