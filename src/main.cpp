#include "app/gui/kxApp.h"
#include "base/kxStartTimes.h"

#if defined(__SANITIZE_ADDRESS__)
// In a sanitised build the widget toolkit's own allocations, kept until exit, would be reported as
// leaks and turn every clean exit into a failure; memory errors are still caught.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

int main(int argc, char** argv)
{
    kxStartStamp("libraries loaded, main entered");
    // Named here so that the application object is linked in from the GUI library.
    wxApp::SetInstance(new kxApp);
    return wxEntry(argc, argv);
}
