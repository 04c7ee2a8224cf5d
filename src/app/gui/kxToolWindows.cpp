#include "app/gui/kxToolWindows.h"

#include "app/gui/korvixFrame.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <deque>

namespace {

// The closing button nearest the window: the window's own buttons before those of its pages (a
// page of a notebook may have a Close of its own that closes the page only).
wxButton* FindButton(wxWindow* window, bool byLabel)
{
    std::deque<wxWindow*> queue(window->GetChildren().begin(), window->GetChildren().end());
    while (!queue.empty()) {
        wxWindow* child = queue.front();
        queue.pop_front();
        if (child->IsTopLevel()) continue;
        if (auto* b = dynamic_cast<wxButton*>(child)) {
            if (!byLabel && (b->GetId() == wxID_CANCEL || b->GetId() == wxID_CLOSE)) return b;
            const wxString label = wxStripMenuCodes(b->GetLabel());
            // A builder's Finish is its way out.
            if (byLabel && (label == "Close" || label == "Cancel" || label == "Finish")) return b;
        }
        queue.insert(queue.end(), child->GetChildren().begin(), child->GetChildren().end());
    }
    return nullptr;
}

}  // namespace

wxButton* kxCloseButtonOf(wxWindow* window)
{
    if (!window) return nullptr;
    if (wxButton* b = FindButton(window, false)) return b;
    return FindButton(window, true);
}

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

kxToolWindows::kxToolWindows(korvixFrame* frame) : frame_(frame) { wxEvtHandler::AddFilter(this); }

kxToolWindows::~kxToolWindows() { wxEvtHandler::RemoveFilter(this); }

int kxToolWindows::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SHOW) {
        auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
        if (window && window != frame_ && static_cast<wxShowEvent&>(event).IsShown())
            frame_->PlaceToolWindow(window);
    } else if (type == wxEVT_SIZE) {
        // A window that grows once shown (the toolkit gives its controls their natural size as it
        // maps them, a list fills) is moved back onto the screen; its size is left to it.
        auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
        if (window && window != frame_ && window->IsShown()) frame_->PlaceToolWindow(window, false);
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
