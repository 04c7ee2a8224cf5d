#include "app/kxApp.h"

#include "app/korvixFrame.h"
#include "app/kxWidgetUi.h"
#include "preferences/PrefsStart.h"

wxIMPLEMENT_APP_NO_MAIN(kxApp);

kxApp::kxApp() = default;
kxApp::~kxApp() = default;

bool kxApp::OnInit()
{
    // Messages of the main window's start (preference files) already need the widget seam.
    ui_ = std::make_unique<kxWidgetUi>(nullptr);
    kxSetUi(ui_.get());
    frame = new korvixFrame(nullptr, "Korvix", wxDefaultPosition, wxSize(800, 600));
    ui_->SetParent(frame);
    Start_Defaults(frame);
    frame->Show(true);
    SetTopWindow(frame);
    return true;
}

int kxApp::OnExit()
{
    kxSetUi(nullptr);
    return wxApp::OnExit();
}
