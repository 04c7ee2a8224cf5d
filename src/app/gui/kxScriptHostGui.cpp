#include "app/gui/kxScriptHostGui.h"

#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"
#include "document/DocumentMenuIds.h"
#include "export/ExportCore.h"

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
    wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
    frame_->OnExit(quit);
}

void kxScriptHostGui::Adjust_Menus()
{
    if (frame_->app) frame_->app->Adjust_Menus();
}
