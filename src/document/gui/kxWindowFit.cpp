#include "document/gui/kxWindowFit.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <dlfcn.h>
#include <vector>

namespace {

// The closing button nearest the window: the window's own buttons before those of its pages (a
// page of a notebook may have a Close of its own that closes the page only).
wxButton* NearestCloseButton(wxWindow* window, bool byLabel)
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
    if (wxButton* b = NearestCloseButton(window, false)) return b;
    return NearestCloseButton(window, true);
}

namespace {
const char* const kScrolledPaneName = "kxScrolledContents";
}

wxWindow* kxScrolledPaneOf(wxWindow* window)
{
    if (!window) return nullptr;
    for (wxWindow* child : window->GetChildren())
        if (child->GetName() == kScrolledPaneName) return child;
    return nullptr;
}

namespace {

// The children of the window that make its contents: not its bars, nor windows of their own.
std::vector<wxWindow*> ContentChildrenOf(wxTopLevelWindow* window)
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
    const std::vector<wxWindow*> children = ContentChildrenOf(window);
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
    const std::vector<wxWindow*> moving = ContentChildrenOf(window);
    auto* pane = new wxScrolledWindow(window, wxID_ANY, wxPoint(0, 0), window->GetClientSize(),
                                      wxHSCROLL | wxVSCROLL, kScrolledPaneName);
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

int kxFrameRoundingOf(const wxWindow* window)
{
    const double scale = window ? window->GetContentScaleFactor() : 1.0;
    // Two sides, each short of a screen pixel at most.
    return scale > 1.0 ? int(std::ceil(2.0 * (scale - 1.0) / scale)) : 0;
}

wxRect kxOuterRectOf(const wxWindow* window)
{
    if (!window) return wxRect();
    const int lost = kxFrameRoundingOf(window);
    wxRect r = window->GetRect();
    r.width += lost;
    r.height += lost;
    return r;
}

wxRect kxWorkAreaOf(const wxWindow* window)
{
    const int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    const int lost = kxFrameRoundingOf(window);
    area.width = std::max(area.width - lost, 1);
    area.height = std::max(area.height - lost, 1);
    return area;
}

wxSize kxFrameExtraOf(wxTopLevelWindow* window)
{
    if (!window) return wxSize(0, 0);
    const wxSize own = window->GetSize() - window->GetClientSize();
    if (own.x > 0 || own.y > 0) return own;
    // Not framed yet: a window manager gives it the frame it gave the main window.
    auto* main = dynamic_cast<wxFrame*>(wxGetTopLevelParent(window->GetParent()));
    if (!main || !main->IsShown()) return own;
    wxSize extra = main->GetSize() - main->GetClientSize();
    for (wxWindow* bar : {static_cast<wxWindow*>(main->GetMenuBar()), static_cast<wxWindow*>(main->GetToolBar()),
                          static_cast<wxWindow*>(main->GetStatusBar())})
        if (bar && bar->IsShown()) extra.y -= bar->GetSize().y;
    return wxSize(std::max(extra.x, 0), std::max(extra.y, 0));
}

bool kxFitToWorkArea(wxTopLevelWindow* window)
{
    if (!window || kxScrolledPaneOf(window)) return false;
    const wxRect area = kxWorkAreaOf(window);
    const wxSize extra = kxFrameExtraOf(window);
    const wxSize room(std::max(area.width - extra.x, 1), std::max(area.height - extra.y, 1));
    wxSize content = kxContentSizeOf(window);
    content.IncTo(window->GetClientSize());
    if (content.x <= room.x && content.y <= room.y) return false;
    // The least size the window was laid out with is what no longer fits.
    window->SetSizeHints(wxDefaultSize);
    wxWindow* pane = kxScrollContents(window);
    // A pane that scrolls up and down takes a scroll bar's width beside the controls.
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, window);
    const wxSize fit(std::min(content.x + (content.y > room.y ? bar : 0), room.x),
                     std::min(content.y + (content.x > room.x ? bar : 0), room.y));
    pane->SetMinSize(wxSize(std::min(fit.x, 100), std::min(fit.y, 100)));
    window->SetClientSize(fit);
    window->Layout();
    pane->SetVirtualSize(content);
    return true;
}
