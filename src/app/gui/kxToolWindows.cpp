#include "app/gui/kxToolWindows.h"

#include "app/gui/korvixFrame.h"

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
#include <dlfcn.h>
#include <deque>
#include <vector>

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

namespace {
const char* const kPaneName = "kxScrolledContents";
}

wxWindow* kxScrolledPaneOf(wxWindow* window)
{
    if (!window) return nullptr;
    for (wxWindow* child : window->GetChildren())
        if (child->GetName() == kPaneName) return child;
    return nullptr;
}

namespace {

// The children of the window that make its contents: not its bars, nor windows of their own.
std::vector<wxWindow*> ContentsOf(wxTopLevelWindow* window)
{
    auto* frame = dynamic_cast<wxFrame*>(window);
    std::vector<wxWindow*> out;
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        if (frame && (child == static_cast<wxWindow*>(frame->GetStatusBar()) ||
                      child == static_cast<wxWindow*>(frame->GetToolBar()) ||
                      child == static_cast<wxWindow*>(frame->GetMenuBar())))
            continue;
        out.push_back(child);
    }
    return out;
}

}  // namespace

wxSize kxContentSizeOf(wxTopLevelWindow* window)
{
    wxSize content(0, 0);
    if (!window) return content;
    if (wxSizer* sizer = window->GetSizer()) return sizer->GetMinSize();
    // The one child of a window without a sizer is made to fill it, whatever its size now.
    const std::vector<wxWindow*> children = ContentsOf(window);
    if (children.size() == 1) return content;
    for (wxWindow* child : children)
        if (child->IsShown()) {
            const wxRect r = child->GetRect();
            content.IncTo(wxSize(r.GetRight() + 1, r.GetBottom() + 1));
        }
    return content;
}

void kxResizeWindow(wxTopLevelWindow* window, const wxRect& frame, const wxSize& frameExtra)
{
    window->SetClientSize(std::max(frame.width - frameExtra.x, 1), std::max(frame.height - frameExtra.y, 1));
    window->Move(frame.GetPosition());
}

namespace {

// Asks the toolkit to lay out `window` and the controls of its `pane` once more, after the event
// being handled. The toolkit ignores such a request made while it sizes a window, and the size
// event, where the window's sizer lays the pane's controls out, comes while it does: controls moved
// into the pane would keep the empty place they had outside any window, and the window show its
// bare background (a plot's control under openbox, without its pages and Show buttons) until a
// person resizes it.
void LayOutPaneAgain(wxTopLevelWindow* window, wxWindow* pane)
{
#ifdef __WXGTK__
    // The toolkit's own function, looked up at run time: this program is linked against the
    // widget library only.
    using QueueResize = void (*)(void*);
    static const QueueResize queueResize =
        reinterpret_cast<QueueResize>(dlsym(RTLD_DEFAULT, "gtk_widget_queue_resize"));
    if (!queueResize || !window || !pane) return;
    wxWeakRef<wxWindow> inside(pane);
    wxWeakRef<wxTopLevelWindow> top(window);
    window->CallAfter([top, inside] {
        if (!top || !inside || inside->IsBeingDeleted()) return;
        queueResize(top->GetHandle());
        queueResize(inside->GetHandle());
        for (wxWindow* child : inside->GetChildren())
            if (!child->IsTopLevel() && child->GetHandle()) queueResize(child->GetHandle());
    });
#else
    (void)window;
    (void)pane;
#endif
}

}  // namespace

wxWindow* kxScrollContents(wxTopLevelWindow* window)
{
    if (!window) return nullptr;
    if (wxWindow* pane = kxScrolledPaneOf(window)) return pane;
    // The area the contents take: what the window's sizer asks for, or where its controls lie.
    wxSize content = window->GetClientSize();
    content.IncTo(kxContentSizeOf(window));
    wxSizer* sizer = window->GetSizer();
    const std::vector<wxWindow*> moving = ContentsOf(window);
    auto* pane = new wxScrolledWindow(window, wxID_ANY, wxPoint(0, 0), window->GetClientSize(),
                                      wxHSCROLL | wxVSCROLL, kPaneName);
    for (wxWindow* child : moving) {
        const wxPoint at = child->GetPosition();
        child->Reparent(pane);
        child->Move(at);
    }
    // The window's own Close button stays in sight below the pane (a page's own Close scrolls
    // with its page).
    wxButton* close = kxCloseButtonOf(window);
    if (close && close->GetParent() == pane) {
        if (wxSizer* holder = close->GetContainingSizer()) holder->Detach(close);
        close->Reparent(window);
    } else {
        close = nullptr;
    }
    if (sizer) {
        window->SetSizer(nullptr, false);
        pane->SetSizer(sizer, false);
    }
    pane->SetVirtualSize(content);
    pane->SetScrollRate(10, 10);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(pane, 1, wxEXPAND);
    if (close) outer->Add(close, 0, wxALIGN_RIGHT | wxALL, 4);
    window->SetSizer(outer, false);
    window->Layout();
    // The pane scrolls over the whole area whatever the sizer makes of the pane's own size.
    pane->SetVirtualSize(content);
    // Each time the window is sized, its sizer lays the pane out anew.
    LayOutPaneAgain(window, pane);
    window->Bind(wxEVT_SIZE, [window, pane](wxSizeEvent& event) {
        event.Skip();
        LayOutPaneAgain(window, pane);
    });
    return pane;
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
