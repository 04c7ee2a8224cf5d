// Test main of the GUI tier: a real wxApp on the X display that xvfb-run provides.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/gui/kxApp.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

// GTK, fontconfig and the GL driver keep allocations until the process ends; in a sanitised build
// their leak reports would hide real faults, so the GUI tier checks memory errors but not leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
// A failed check inside the widget library would open a modal box that nobody closes under
// xvfb-run: the test would look hung. It fails the running test instead, saying where.
void FailOnWidgetAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                        const wxString& msg)
{
    ADD_FAILURE() << "widget library check failed at " << file.ToStdString() << ":" << line << " in "
                  << func.ToStdString() << ": " << cond.ToStdString() << " " << msg.ToStdString();
}

class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// The main window keeps its preferences in $HOME/.korvix. Many tests run in one process, so each
// gets a fresh home of its own, as if it ran alone, and no test sees what another one saved.
// Each also starts in the folder the suite started in: the file choosers enter the folder of the
// file chosen, which often goes with the test, and outside programs started later from a folder
// that no longer exists may never finish (the ray tracer spins).
class FreshHomePerTest : public ::testing::EmptyTestEventListener {
public:
    FreshHomePerTest() : folder_(std::filesystem::current_path()) {}
    void OnTestStart(const ::testing::TestInfo&) override
    {
        home_ = std::make_unique<TempDir>();
        ::setenv("HOME", home_->path().c_str(), 1);
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // Windows a test closed are destroyed at idle time, and may write their preferences then.
        wxYield();
        home_.reset();
        std::error_code ignored;
        std::filesystem::current_path(folder_, ignored);
    }

private:
    std::unique_ptr<TempDir> home_;
    std::filesystem::path folder_;
};
}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    // Mesa's software GL, unless the caller chose a driver.
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // The windows the tests make are the program's: with the screen's own visual, as it starts them.
    kxKeepToolkitOpenGlOff();
    TempDir home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
    wxApp::SetInstance(new GuiTestApp);
    wxSetAssertHandler(FailOnWidgetAssert);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "could not start the widget library (is DISPLAY set? use xvfb-run)\n");
        return 1;
    }
    // Messages the widget library logs go to the test's output: kept for a log window, they would
    // be shown in a modal box when the program ends, which nobody closes under xvfb-run.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
