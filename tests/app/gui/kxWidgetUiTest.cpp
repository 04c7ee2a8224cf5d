// The widget kxUi's small value box (the picking builder's "Setting the ..." questions): it opens
// beside the mouse pointer, wherever the main window is. The progress window of a long read.
#include <gtest/gtest.h>

#include "app/gui/kxWidgetUi.h"
#include "document/FileOpen.h"
#include "document/kxCore.h"
#include "document/kxList.h"
#include "import/BuiltinImporters.h"
#include "support/TestSupport.h"
#include "support/WindowFrames.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(WidgetUi, ValueBoxOpensBesideThePointer)
{
    auto* top = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(600, 400));
    top->Show();
    // The pointer far from the main window's centre.
    wxUIActionSimulator().MouseMove(900, 700);
    for (int i = 0; i < 10; ++i) wxYield();
    const wxPoint pointer = wxGetMousePosition();

    wxPoint seen(-1, -1), wanted(-2, -2);
    int polls = 0;
    wxTimer poll;
    // While the modal box is up: once it stands still, note where it is and answer it.
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : top->GetChildren()) {
            auto* d = dynamic_cast<wxDialog*>(w);
            if (!d || !d->IsModal() || d->GetTitle() != "Setting the distance") continue;
            if (++polls < 5) return;
            seen = d->GetScreenPosition();
            wanted = kxBesidePointer(d->GetSize());
            d->EndModal(wxID_OK);
            return;
        }
    });
    poll.Start(50);
    kxWidgetUi ui(top);
    wxString value = "1.5";
    EXPECT_TRUE(ui.AskTextAt("Distance to C1", "Setting the distance", value, 3, 3));
    poll.Stop();
    EXPECT_EQ(value, "1.5");
    EXPECT_EQ(seen, wanted) << "pointer at " << pointer.x << "," << pointer.y;
    // Just below and right of the pointer (when the display leaves room there).
    EXPECT_EQ(wanted, wxPoint(pointer.x + 12, pointer.y + 12));
    top->Destroy();
    wxYield();
}

// A long read through File > Open's path: once it has run for the delay, a progress window shows
// the file's name; its Cancel button stops the read, nothing opens, and the window goes.
namespace widgetui {

class PressingCancel : public kxWidgetUi {
public:
    using kxWidgetUi::kxWidgetUi;
    bool ReadProgress(const wxString& what, uint64_t done, uint64_t total) override
    {
        const bool goOn = kxWidgetUi::ReadProgress(what, done, total);
        if (wxWindow* window = ProgressWindow()) {
            seen = true;
            for (wxWindow* child : window->GetChildren())
                if (auto* text = dynamic_cast<wxStaticText*>(child)) labels += text->GetLabel() + "\n";
            if (auto* cancel = dynamic_cast<wxButton*>(window->FindWindow(wxID_CANCEL)); cancel && !pressed) {
                wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                click.SetEventObject(cancel);
                cancel->GetEventHandler()->ProcessEvent(click);
                pressed = true;
            }
        }
        return goOn;
    }
    void Message(const wxString& text, const wxString&) override { messages.push_back(text); }
    bool seen = false, pressed = false;
    wxString labels;
    std::vector<wxString> messages;
};

}  // namespace widgetui

TEST(WidgetUi, ProgressWindowOfALongReadStopsItWithCancel)
{
    auto* top = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(600, 400));
    top->Show();
    TempDir dir;
    std::string text;
    for (int f = 0; f < 40000; ++f) {
        text += "2\nframe\n";
        text += "Na 0.000000 0.000000 " + std::to_string(0.001 * f) + "\nCl 2.820000 2.820000 2.820000\n";
    }
    while (text.size() < (size_t(9) << 20)) text += text;  // large enough to report its progress
    WriteFile(dir.file("long.xyz"), text);
    kxCore core;
    kxRegisterBuiltinImporters(core.importers);
    widgetui::PressingCancel ui(top);
    ui.SetProgressDelay(0);
    kxUi* previous = kxSetUi(&ui);
    const bool opened = kxCharFileOpen(&core, wxString::FromUTF8(dir.file("long.xyz")), 0);
    kxSetUi(previous);

    EXPECT_TRUE(ui.seen);
    EXPECT_TRUE(ui.pressed);
    EXPECT_TRUE(ui.labels.Contains("long.xyz")) << ui.labels;
    EXPECT_FALSE(opened);
    EXPECT_EQ(core.docList ? core.docList->CountItems() : 0, 0);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.ProgressWindow(), nullptr);
    top->Destroy();
    wxYield();
}

// The progress window of a read that begins as the main window is shown (a file named on the
// command line): a window manager may map the main window after it and put it in front. The
// progress window stays in front of the main window, painted, its Cancel in sight, for the rest
// of the read.
namespace widgetui {

// Half-way through the read, gives the window manager time to map the main window (as a long
// file does), then notes where both windows stand and what shows over the progress window.
class WatchingFront : public kxWidgetUi {
public:
    WatchingFront(wxWindow* parent, const std::string& mainTitle) : kxWidgetUi(parent), mainTitle_(mainTitle) {}
    bool ReadProgress(const wxString& what, uint64_t done, uint64_t total) override
    {
        bool goOn = kxWidgetUi::ReadProgress(what, done, total);
        if (checked || !ProgressWindow() || done < total / 2) return goOn;
        checked = true;
        for (int i = 0; i < 150; ++i) {  // up to 3 s of a read going on
            goOn = kxWidgetUi::ReadProgress(what, done, total) && goOn;
            wxMilliSleep(20);
            stacked = kxTestStackedTitles();
            const auto place = [&](const std::string& title) {
                const auto at = std::find(stacked.begin(), stacked.end(), title);
                return at == stacked.end() ? -1 : int(at - stacked.begin());
            };
            mainPlace = place(mainTitle_);
            progressPlace = place("Reading");
            colours = kxTestShownColours("Reading");
            if (i >= 25 && mainPlace >= 0 && progressPlace > mainPlace && colours > 2) break;
        }
        return goOn;
    }
    bool checked = false;
    int mainPlace = -1, progressPlace = -1;
    size_t colours = 0;
    std::vector<std::string> stacked;

private:
    std::string mainTitle_;
};

}  // namespace widgetui

TEST(WidgetUi, ProgressWindowOfAReadBegunAsTheMainWindowShowsStaysInFront)
{
    const std::string title = "the main window of a long read";
    auto* top = new wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), wxSize(600, 400));
    TempDir dir;
    std::string text;
    for (int f = 0; f < 40000; ++f) {
        text += "2\nframe\n";
        text += "Na 0.000000 0.000000 " + std::to_string(0.001 * f) + "\nCl 2.820000 2.820000 2.820000\n";
    }
    while (text.size() < (size_t(9) << 20)) text += text;
    WriteFile(dir.file("long.xyz"), text);
    kxCore core;
    kxRegisterBuiltinImporters(core.importers);
    widgetui::WatchingFront ui(top, title);
    ui.SetProgressDelay(0);
    kxUi* previous = kxSetUi(&ui);
    // Shown just before the read begins, as the program's start shows it before the files named:
    // the window manager's answer waits until the read lets events through.
    top->Show();
    wxMilliSleep(300);
    const bool opened = kxCharFileOpen(&core, wxString::FromUTF8(dir.file("long.xyz")), 0);
    kxSetUi(previous);

    std::string stacked;
    for (const std::string& t : ui.stacked) stacked += " \"" + t + "\"";
    EXPECT_TRUE(opened);
    ASSERT_TRUE(ui.checked);
    EXPECT_GE(ui.mainPlace, 0) << "the main window was never shown:" << stacked;
    EXPECT_GT(ui.progressPlace, ui.mainPlace) << "the progress window is behind the main window:" << stacked;
    EXPECT_GT(ui.colours, 2u) << "the progress window is not painted";
    top->Destroy();
    wxYield();
}
