#include "app/gui/kxToolWindows.h"

#include "app/gui/korvixFrame.h"
#include "document/gui/kxWindowFit.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/time.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <deque>
#include <vector>

void kxCloseToolWindow(wxTopLevelWindow* window)
{
    if (wxButton* b = kxCloseButtonOf(window); b && b->IsEnabled()) {
        wxCommandEvent press(wxEVT_BUTTON, b->GetId());
        press.SetEventObject(b);
        b->GetEventHandler()->ProcessEvent(press);
        return;
    }
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog && dialog->IsModal()) {
        dialog->EndModal(dialog->GetEscapeId() == wxID_ANY ? wxID_CANCEL : dialog->GetEscapeId());
        return;
    }
    window->Close();
}

bool kxToolWindows::JustShown(wxTopLevelWindow* window)
{
    const wxLongLong now = wxGetLocalTimeMillis();
    for (auto it = justShown_.begin(); it != justShown_.end();)
        it = now - it->second.at > 2000 ? justShown_.erase(it) : std::next(it);
    return window && justShown_.count(window) && window->IsShown();
}

kxToolWindows::kxToolWindows(korvixFrame* frame) : frame_(frame) { wxEvtHandler::AddFilter(this); }

kxToolWindows::~kxToolWindows() { wxEvtHandler::RemoveFilter(this); }

int kxToolWindows::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SHOW) {
        auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
        if (window && window != frame_ && static_cast<wxShowEvent&>(event).IsShown()) {
            const bool offOthers = frame_->PlaceToolWindow(window, true, true);
            justShown_[window] = {wxGetLocalTimeMillis(), window->GetSize() - window->GetClientSize(),
                                  window->GetClientSize(), offOthers};
        }
    } else if (type == wxEVT_MOVE) {
        // Where the window manager put a window it has just framed; a window a person moves later
        // stays where it is put.
        auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
        if (JustShown(window)) frame_->PlaceToolWindow(window, false, justShown_[window].offOthers);
    } else if (type == wxEVT_SIZE) {
        // A window that grows once shown (the toolkit gives its controls their natural size as it
        // maps them, a list fills) is moved back onto the screen; its size is left to it.
        auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
        if (!window || window == frame_ || !window->IsShown()) return Event_Skip;
        if (JustShown(window)) {
            // The window manager's frame, arriving after the window showed, keeps the window's
            // outer size and takes its title bar from the client area. A window that needs that
            // height for its controls gets it back, and no less width than it showed with (its
            // width is left alone otherwise: borders take a few pixels that the controls spare).
            Shown& shown = justShown_[window];
            const wxSize extra = window->GetSize() - window->GetClientSize();
            const wxSize client = window->GetClientSize();
            const int height = kxContentSizeOf(window).y;
            const bool framed = extra != shown.frameExtra;
            shown.frameExtra = extra;
            if (framed && client.y < height && !kxScrolledPaneOf(window))
                window->SetClientSize(std::max(client.x, shown.client.x), height);
        }
        frame_->PlaceToolWindow(window, false, JustShown(window) && justShown_[window].offOthers);
    } else if (type == wxEVT_CHAR_HOOK) {
        const auto& key = static_cast<wxKeyEvent&>(event);
        auto* at = dynamic_cast<wxWindow*>(event.GetEventObject());
        auto* window = at ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(at)) : nullptr;
        if (key.GetKeyCode() == WXK_ESCAPE && key.GetModifiers() == wxMOD_NONE && window && window != frame_) {
            kxCloseToolWindow(window);
            return Event_Processed;
        }
    }
    return Event_Skip;
}
