#include "app/gui/kxApp.h"
#include "base/kxStartTimes.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// In a sanitised build the widget toolkit's own allocations, kept until exit, would be reported as
// leaks and turn every clean exit into a failure; memory errors are still caught.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

int main(int argc, char** argv)
{
    kxStartStamp("libraries loaded, main entered");
    if (const int status = kxPrepareStart(argc, argv)) return status;
    // Named here so that the application object is linked in from the GUI library.
    wxApp::SetInstance(new kxApp);
    const int status = wxEntry(argc, argv);
    if (status < 0) {
        // The toolkit did not start although the display opened a moment ago.
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "korvix: cannot open display \"%s\" (the toolkit did not start)\n",
                     display ? display : "");
        return 1;
    }
    return status;
}
