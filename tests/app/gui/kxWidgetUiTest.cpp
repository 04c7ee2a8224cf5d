// The widget kxUi's small value box (the picking builder's "Setting the ..." questions): it opens
// beside the mouse pointer, wherever the main window is.
#include <gtest/gtest.h>

#include "app/gui/kxWidgetUi.h"

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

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
