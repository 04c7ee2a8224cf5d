#include "app/gui/kxWidgetUi.h"

#include "document/gui/kxWindowHost.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/dialog.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/utils.h>
#include <wx/textdlg.h>
#include <wx/colordlg.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/progdlg.h>
#include <wx/time.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <algorithm>

#include <cstdlib>
#include <dlfcn.h>

kxWidgetUi::kxWidgetUi(wxWindow* parent) : parent_(parent) {}

kxWidgetUi::~kxWidgetUi() = default;

bool kxWidgetUi::ReadProgress(const wxString& what, uint64_t done, uint64_t total)
{
    if (!reading_) {
        reading_ = true;
        readStart_ = wxGetLocalTimeMillis();
    }
    if (!progress_) {
        // A read that ends within a moment shows nothing.
        if (wxGetLocalTimeMillis() - readStart_ < progressDelay_) return true;
        progress_ = std::make_unique<wxProgressDialog>(
            "Reading", "Reading " + wxFileName(what).GetFullName(), 1000, parent_,
            wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME);
    }
    const int value = total ? int(std::min<uint64_t>(999, done * 1000 / total)) : 0;
    // A read that begins as the main window is shown (a file named on the command line) makes
    // this window before a window manager has mapped the main one; mapped after it, the main
    // window comes in front and covers it for the whole read, never painted, its Cancel out of
    // sight. While the read lasts, the main window does not stay active in front of it.
    if (wxTopLevelWindow* top = parent_ ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(parent_)) : nullptr)
        if (top->IsActive()) progress_->Raise();
    return progress_->Update(value);
}

void kxWidgetUi::EndReadProgress()
{
    progress_.reset();
    reading_ = false;
}

wxWindow* kxWidgetUi::ProgressWindow() const { return progress_.get(); }

void kxWidgetUi::Message(const wxString& text, const wxString& caption)
{
    wxMessageBox(kxShownText(text), caption, wxOK | wxCENTRE, parent_);
}

bool kxWidgetUi::AskYesNo(const wxString& text, const wxString& caption, bool defaultYes)
{
    long style = wxYES_NO | wxCENTRE | (defaultYes ? 0 : wxNO_DEFAULT);
    return wxMessageBox(kxShownText(text), caption, style, parent_) == wxYES;
}

kxUi::SaveAnswer kxWidgetUi::AskSaveChanges(const wxString& text, const wxString& caption)
{
    wxMessageDialog ask(parent_, kxShownText(text), caption, wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxCENTRE);
    ask.SetYesNoCancelLabels("&Save", "&Discard", "&Cancel");
    switch (ask.ShowModal()) {
    case wxID_YES:
        return SAVE;
    case wxID_NO:
        return DISCARD;
    default:
        return CANCEL;
    }
}

void kxWidgetUi::LastLines(const wxString& title, const wxString& text, const wxArrayString& lines)
{
    wxDialog dlg(parent_, wxID_ANY, kxShownText(title), wxPoint(10, 10), wxSize(800, 430));
    new wxStaticText(&dlg, wxID_ANY, kxShownText(text), wxPoint(5, 5));
    auto* box = new wxTextCtrl(&dlg, wxID_ANY, wxString(), wxPoint(10, 50), wxSize(790, 310),
                               wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    for (const wxString& l : lines) box->AppendText(kxShownText(l) + "\n");
    auto* close = new wxButton(&dlg, wxID_OK, "Close", wxPoint(100, 365), wxSize(130, 30));
    close->SetDefault();
    dlg.ShowModal();
}

bool kxFitNativeWindow(wxWindow* window)
{
#ifdef __WXGTK__
    // The toolkit's own window functions, looked up at run time: the widget library is linked
    // against GTK, this program only against the widget library. Sizes and places count the
    // toolkit's logical pixels, as the work area does.
    using GetInts = void (*)(void*, int*, int*);
    using SetInts = void (*)(void*, int, int);
    using WindowOf = void* (*)(void*);
    struct Box {
        int x, y, width, height;
    };
    using FrameOf = void (*)(void*, Box*);
    static const GetInts getSize = reinterpret_cast<GetInts>(dlsym(RTLD_DEFAULT, "gtk_window_get_size"));
    static const SetInts resize = reinterpret_cast<SetInts>(dlsym(RTLD_DEFAULT, "gtk_window_resize"));
    static const SetInts move = reinterpret_cast<SetInts>(dlsym(RTLD_DEFAULT, "gtk_window_move"));
    static const WindowOf windowOf = reinterpret_cast<WindowOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const FrameOf frameOf = reinterpret_cast<FrameOf>(dlsym(RTLD_DEFAULT, "gdk_window_get_frame_extents"));
    void* handle = window ? window->GetHandle() : nullptr;
    if (!getSize || !resize || !move || !windowOf || !frameOf || !handle) return false;
    void* shown = windowOf(handle);
    if (!shown) return false;
    // The window with the frame a window manager put around it (the window alone without one).
    int w = 0, h = 0;
    getSize(handle, &w, &h);
    Box f{0, 0, 0, 0};
    frameOf(shown, &f);
    const wxRect frame(f.x, f.y, f.width, f.height);
    if (frame.IsEmpty()) return false;
    const int display = wxDisplay::GetFromPoint(frame.GetPosition() + frame.GetSize() / 2);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const wxRect inside = kxFitRect(frame, area);
    if (inside == frame) return false;
    if (inside.GetSize() != frame.GetSize())
        resize(handle, std::max(1, w - (frame.width - inside.width)), std::max(1, h - (frame.height - inside.height)));
    move(handle, inside.x, inside.y);
    return true;
#else
    (void)window;
    return false;
#endif
}

wxRect kxFitRect(const wxRect& r, const wxRect& area)
{
    wxRect out(r.GetPosition(), wxSize(std::min(r.width, area.width), std::min(r.height, area.height)));
    out.x = std::clamp(out.x, area.x, area.GetRight() + 1 - out.width);
    out.y = std::clamp(out.y, area.y, area.GetBottom() + 1 - out.height);
    return out;
}

namespace {

// The toolkit's file chooser sizes itself by its own rule as it maps, whatever size it was made
// with, and on a screen scaled by 2 without a window manager it came out taller than the screen,
// its buttons below the edge. While it is up (the timer runs in its modal loop), it is fitted to
// the work area whenever it stands out of it; after a few seconds it is left to the person.
class ChooserFit : public wxTimer {
public:
    explicit ChooserFit(wxWindow* chooser) : chooser_(chooser) { Start(50); }
    void Notify() override
    {
        if (++ticks_ > 80) {
            Stop();
            return;
        }
        kxFitNativeWindow(chooser_);
    }

private:
    wxWindow* chooser_;
    int ticks_ = 0;
};

}  // namespace

wxString kxWidgetUi::ChooseOpenFile(const wxString& title, const wxString& dir, const wxString& wildcard,
                                    bool enterFolder)
{
    wxFileDialog dlg(parent_, title, dir, wxString(), wildcard.empty() ? wxString("*") : wildcard,
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST | (enterFolder ? wxFD_CHANGE_DIR : 0));
    ChooserFit fit(&dlg);
    return dlg.ShowModal() == wxID_OK ? dlg.GetPath() : wxString();
}

wxString kxWidgetUi::ChooseFolder(const wxString& title, const wxString& dir)
{
    wxDirDialog dlg(parent_, title, dir);
    ChooserFit fit(&dlg);
    return dlg.ShowModal() == wxID_OK ? dlg.GetPath() : wxString();
}

wxString kxWidgetUi::ChooseSaveFile(const wxString& title, const wxString& dir, const wxString& name,
                                    const wxString& wildcard, bool enterFolder)
{
    wxFileDialog dlg(parent_, title, dir, name, wildcard.empty() ? wxString("*") : wildcard,
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT | (enterFolder ? wxFD_CHANGE_DIR : 0));
    ChooserFit fit(&dlg);
    return dlg.ShowModal() == wxID_OK ? dlg.GetPath() : wxString();
}

bool kxWidgetUi::AskText(const wxString& prompt, const wxString& caption, wxString& value)
{
    wxTextEntryDialog dlg(parent_, prompt, caption, value);
    if (dlg.ShowModal() != wxID_OK) return false;
    value = dlg.GetValue();
    return true;
}

wxPoint kxBesidePointer(const wxSize& size)
{
    // Just below and right of the pointer, kept whole on the display the pointer is on.
    const wxPoint pointer = wxGetMousePosition();
    int display = wxDisplay::GetFromPoint(pointer);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    wxPoint at(pointer.x + 12, pointer.y + 12);
    at.x = std::max(area.x, std::min(at.x, area.GetRight() + 1 - size.x));
    at.y = std::max(area.y, std::min(at.y, area.GetBottom() + 1 - size.y));
    return at;
}

bool kxWidgetUi::AskTextAt(const wxString& prompt, const wxString& caption, wxString& value, int x, int y)
{
    (void)x;
    (void)y;
    // A small box for one number, put where the person was pointing. The window manager places a
    // dialog as it likes when it is shown, whatever position it was made with: it is moved there
    // once it is on the screen.
    wxDialog dlg(parent_, wxID_ANY, caption, wxDefaultPosition, wxSize(200, 100),
                 kxToolDialogStyle);
    const wxPoint at = kxBesidePointer(dlg.GetSize());
    dlg.Bind(wxEVT_SHOW, [&dlg, at](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown()) dlg.CallAfter([&dlg, at] { dlg.Move(at); });
    });
    new wxStaticText(&dlg, wxID_ANY, prompt, wxPoint(5, 5), wxSize(-1, 30));
    auto* field = new wxTextCtrl(&dlg, wxID_ANY, value, wxPoint(120, 5), wxSize(50, 30));
    auto* ok = new wxButton(&dlg, wxID_OK, "Ok", wxPoint(10, 40), wxSize(80, 30));
    new wxButton(&dlg, wxID_CANCEL, "Cancel", wxPoint(100, 40), wxSize(80, 30));
    ok->SetDefault();
    dlg.SetEscapeId(wxID_CANCEL);
    field->SetFocus();
    field->SelectAll();
    if (dlg.ShowModal() != wxID_OK) return false;
    value = field->GetValue();
    return true;
}

bool kxWidgetUi::ChooseColour(const wxString& title, kxRgb& colour, const std::vector<kxRgb>& custom)
{
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(wxColour(colour.r, colour.g, colour.b));
    for (size_t i = 0; i < custom.size() && i < 16; ++i)
        data.SetCustomColour(static_cast<int>(i), wxColour(custom[i].r, custom[i].g, custom[i].b));
    wxColourDialog dlg(parent_, &data);
    dlg.SetTitle(title);
    if (dlg.ShowModal() != wxID_OK) return false;
    wxColour c = dlg.GetColourData().GetColour();
    colour = kxRgb{c.Red(), c.Green(), c.Blue()};
    return true;
}

void kxWidgetUi::BeginBusy() { wxBeginBusyCursor(); }

void kxWidgetUi::EndBusy()
{
    if (wxIsBusy()) wxEndBusyCursor();
}

void kxWidgetUi::Fatal(const wxString& text, int exitCode)
{
    wxMessageBox(kxShownText(text), "Message", wxOK | wxCENTRE, parent_);
    std::exit(exitCode);
}
