// The widget implementation of kxUi: modal message boxes, file dialogs and the busy cursor.
#pragma once

#include "base/kxUi.h"

#include <wx/gdicmn.h>
#include <wx/longlong.h>

#include <memory>

class wxWindow;
class wxProgressDialog;

// A rectangle moved (and, where larger, shrunk) to lie whole in `area`.
wxRect kxFitRect(const wxRect& r, const wxRect& area);
// Fits a window the toolkit sizes itself (a native file chooser) to the work area of its display
// when it stands out of it; true when it was moved or resized.
bool kxFitNativeWindow(wxWindow* window);

class kxWidgetUi : public kxUi {
public:
    explicit kxWidgetUi(wxWindow* parent = nullptr);
    ~kxWidgetUi() override;
    void SetParent(wxWindow* parent) { parent_ = parent; }

    void Message(const wxString& text, const wxString& caption = "Message") override;
    bool AskYesNo(const wxString& text, const wxString& caption = "Message", bool defaultYes = true) override;
    SaveAnswer AskSaveChanges(const wxString& text, const wxString& caption) override;
    void LastLines(const wxString& title, const wxString& text, const wxArrayString& lines) override;
    wxString ChooseOpenFile(const wxString& title, const wxString& dir, const wxString& wildcard,
                            bool enterFolder = false) override;
    wxString ChooseSaveFile(const wxString& title, const wxString& dir, const wxString& name,
                            const wxString& wildcard, bool enterFolder = false) override;
    wxString ChooseFolder(const wxString& title, const wxString& dir) override;
    bool AskText(const wxString& prompt, const wxString& caption, wxString& value) override;
    bool AskTextAt(const wxString& prompt, const wxString& caption, wxString& value, int x, int y) override;
    bool ChooseColour(const wxString& title, kxRgb& colour, const std::vector<kxRgb>& custom = {}) override;
    void BeginBusy() override;
    void EndBusy() override;
    // The progress bar shows once a read has run for the delay; its Cancel stops the read.
    bool ReadProgress(const wxString& what, uint64_t done, uint64_t total) override;
    void EndReadProgress() override;
    [[noreturn]] void Fatal(const wxString& text, int exitCode = -1) override;

    // The progress window of the read under way, while it shows.
    wxWindow* ProgressWindow() const;
    void SetProgressDelay(long milliseconds) { progressDelay_ = milliseconds; }

private:
    wxWindow* parent_;
    std::unique_ptr<wxProgressDialog> progress_;
    bool reading_ = false;
    wxLongLong readStart_ = 0;
    long progressDelay_ = 500;
};

// Where a box of `size` goes beside the mouse pointer: just below and right of it, whole on the
// pointer's display.
wxPoint kxBesidePointer(const wxSize& size);
