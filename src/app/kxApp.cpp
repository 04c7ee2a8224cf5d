#include "app/kxApp.h"

#include "app/korvixFrame.h"
#include "app/kxWidgetUi.h"

wxIMPLEMENT_APP_NO_MAIN(kxApp);

kxApp::kxApp() = default;
kxApp::~kxApp() = default;

bool kxApp::OnInit()
{
    frame = new korvixFrame(nullptr, "Korvix", wxDefaultPosition, wxSize(800, 600));
    ui_ = std::make_unique<kxWidgetUi>(frame);
    kxSetUi(ui_.get());
    frame->Show(true);
    SetTopWindow(frame);
    return true;
}

int kxApp::OnExit()
{
    kxSetUi(nullptr);
    return wxApp::OnExit();
}
