// A main window as start-up makes it, with its real menus, for the GUI tests of the main window.
#pragma once

#include <gtest/gtest.h>

#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"
#include "base/kxUi.h"
#include "support/TestSupport.h"

#include <wx/app.h>
#include <wx/menu.h>

#include <cstdlib>
#include <string>


// A main window as start-up makes it, in a fresh home folder, with a recorder answering for the
// person and a colour chooser that picks pure red instead of opening a modal dialog.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        savedHome_ = home ? home : "";
        setenv("HOME", home_.path().c_str(), 1);
        frame = new korvixFrame(nullptr, &menus, "Korvix", wxDefaultPosition, wxSize(800, 600));
        menus.frame = frame;
        frame->secondFrame = new wxFrame(frame, wxID_ANY, "Korvix2", wxPoint(20, 20), wxSize(800, 600));
        menus.BuildMenus(false);
        menus.drawEnabled = true;
        frame->runColourDialog = [this](wxColourData& data) {
            colourStart = data.GetColour();
            custom8 = data.GetCustomColour(8);
            data.SetColour(*wxRED);
            return true;
        };
        frame->Show();
        menus.Adjust_Menus();
    }
    void TearDown() override
    {
        if (frame) frame->Destroy();
        wxYield();
        setenv("HOME", savedHome_.c_str(), 1);
    }

    void Fire(int id, wxEventType type = wxEVT_MENU)
    {
        wxCommandEvent event(type, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    bool Enabled(int id) { return menus.menuBar->FindItem(id)->IsEnabled(); }

    TempDir home_;
    std::string savedHome_;
    kxScopedRecorder rec;
    kxAppMenus menus;
    korvixFrame* frame = nullptr;
    wxColour colourStart, custom8;
};

