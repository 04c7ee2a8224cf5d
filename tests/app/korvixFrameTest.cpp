#include <gtest/gtest.h>

#include "app/korvixFrame.h"

#include <wx/app.h>

TEST(korvixFrame, OpensAndClosesCleanly)
{
    auto* frame = new korvixFrame(nullptr, "Korvix", wxDefaultPosition, wxSize(800, 600));
    frame->Show();
    wxYield();
    EXPECT_EQ(frame->GetTitle(), "Korvix");
    kxCore* core = frame;  // the main window is handed to logic as its non-widget half
    EXPECT_EQ(kxGetCore(), core);  // installed for the records that reach the main window
    EXPECT_TRUE(frame->Close(true));
    wxYield();
    EXPECT_EQ(kxGetCore(), nullptr);
}
