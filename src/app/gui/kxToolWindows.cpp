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
#include <wx/weakref.h>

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

bool kxToolWindows::OffOthers(wxTopLevelWindow* window) const
{
    const auto it = placed_.find(window);
    return it != placed_.end() && it->second.offOthers;
}

std::vector<wxTopLevelWindow*> kxToolWindows::Together(wxTopLevelWindow* window) const
{
    std::vector<wxTopLevelWindow*> out;
    const auto it = placed_.find(window);
    if (it == placed_.end()) return out;
    for (const wxWeakRef<wxTopLevelWindow>& w : it->second.together)
        if (w && w->IsShown()) out.push_back(w.get());
    return out;
}

kxToolWindows::kxToolWindows(korvixFrame* frame) : frame_(frame) { wxEvtHandler::AddFilter(this); }

kxToolWindows::~kxToolWindows() { wxEvtHandler::RemoveFilter(this); }

int kxToolWindows::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SHOW) {
        auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
        if (window && window != frame_ && static_cast<wxShowEvent&>(event).IsShown()) {
            // The windows shown a moment before it opened with it, from the same entry.
            JustShown(nullptr);
            Placed& placed = placed_[window];
            placed.together.clear();
            // (Only windows still alive: the list of the program's top-level windows holds those.)
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* other = dynamic_cast<wxTopLevelWindow*>(w); other && other != window &&
                                                                       justShown_.count(other) && other->IsShown())
                    placed.together.emplace_back(other);
            placed.offOthers = frame_->PlaceToolWindow(window, true, true, Together(window));
            justShown_[window] = {wxGetLocalTimeMillis(), window->GetSize() - window->GetClientSize(),
                                  window->GetClientSize()};
        } else if (window) {
            placed_.erase(window);
        }
    } else if (type == wxEVT_MOVE) {
        // Where the window manager put a window it has just framed; a window a person moves later
        // stays where it is put.
        auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
        if (JustShown(window)) frame_->PlaceToolWindow(window, false, OffOthers(window), Together(window));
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
        // A window placed off the others as it showed keeps off them while it is shown.
        frame_->PlaceToolWindow(window, false, OffOthers(window), Together(window));
    } else if (type == wxEVT_DESTROY) {
        // The window is half gone: it is known by its address only.
        for (auto it = placed_.begin(); it != placed_.end();)
            it = static_cast<wxObject*>(it->first) == event.GetEventObject() ? placed_.erase(it) : std::next(it);
        for (auto it = justShown_.begin(); it != justShown_.end();)
            it = static_cast<wxObject*>(it->first) == event.GetEventObject() ? justShown_.erase(it) : std::next(it);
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
