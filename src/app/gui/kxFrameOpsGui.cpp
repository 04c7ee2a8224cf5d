#include "app/gui/kxFrameOpsGui.h"

#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"

#include <wx/menu.h>

void kxFrameOpsGui::Adjust_Menus()
{
    if (frame_->app) frame_->app->Adjust_Menus();
}

void kxFrameOpsGui::AppendMenu(const wxString& label, int id)
{
    if (frame_->app) frame_->app->AppendMenu(label, id);
}

void kxFrameOpsGui::CheckMenu(int id, bool on)
{
    if (frame_->app && frame_->app->menuBar && frame_->app->menuBar->FindItem(id))
        frame_->app->menuBar->Check(id, on);
}

void kxFrameOpsGui::Set_Title() { frame_->Set_Title(); }
void kxFrameOpsGui::DrawFrame() { frame_->DrawFrame(); }
void kxFrameOpsGui::SaveMovieFrame(const wxString& path) { frame_->SaveMovieFrame(path); }
void kxFrameOpsGui::DefaultRot(KorvixMolecule* doc) { frame_->DefaultRot(doc); }
void kxFrameOpsGui::calculateMoleculeExtents(KorvixMolecule* doc) { frame_->calculateMoleculeExtents(doc); }
void kxFrameOpsGui::RefreshView() { frame_->Refresh(true, nullptr); }
void kxFrameOpsGui::ReplayScript() { frame_->ReplayScript(); }

bool kxFrameOpsGui::ScriptOpen(const wxString& path, bool checkOnly, const wxString& name)
{
    return frame_->ScriptOpen(path, checkOnly, name);
}

bool kxFrameOpsGui::GOMOpen(const wxString& path) { return frame_->GOMOpen(path); }
