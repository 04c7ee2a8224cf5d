// The analysis windows of the trajectory module, by command. Each row makes its dialog with the
// module, the main window and the title, and wraps it so that the module shows, hides, refills and
// destroys it; an analysis without a row has its button disabled and its command does nothing.
#include "analysis/gui/MDSimDialog.h"

void kxRegisterMDAnalyses(MDSimModule& module, kxWindowHost* frame)
{
    (void)module;
    (void)frame;

}
