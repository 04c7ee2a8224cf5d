/*
 * Carries out a script host's requests on the main window, calling its handlers directly with
 * made-up command events instead of sending them through the event loop.
 */
#include "app/kxScriptHostGui.h"

#include "app/korvixFrame.h"
#include "app/kxApp.h"
#include "export/ExportDialog.h"

void kxScriptHostGui::RequestRepaint() { frame_->Refresh(); }

void kxScriptHostGui::DrawFrame() { frame_->DrawFrame(); }

void kxScriptHostGui::SavePicture(const wxString&, kxPictureKind) {}

void kxScriptHostGui::RunTemplate(int number, int eventId)
{
    // Templates count from 1, as in GOMOpen: number 1 gives ID_GOM_FIRST.
    wxCommandEvent open(wxEVT_MENU, ID_GOM_FIRST - 1 + number);
    frame_->Open_Export(open);
    // Opening may leave no dialog, and then there is nothing to receive the action.
    if (!frame_->exportDialog) return;
    wxCommandEvent action(wxEVT_BUTTON, eventId);
    frame_->exportDialog->Export_Evt(action);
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
