// The application object.
#pragma once

#include <wx/app.h>

#include <memory>

class korvixFrame;
class kxWidgetUi;

class kxApp : public wxApp {
public:
    // Constructor and destructor are defined where kxWidgetUi is complete, because ui_ cannot
    // delete a merely declared type.
    kxApp();
    ~kxApp() override;
    bool OnInit() override;
    int OnExit() override;

    korvixFrame* frame = nullptr;

private:
    std::unique_ptr<kxWidgetUi> ui_;
};

wxDECLARE_APP(kxApp);
