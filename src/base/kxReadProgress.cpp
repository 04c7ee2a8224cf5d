#include "base/kxReadProgress.h"

#include "base/kxUi.h"

uint64_t kxReadNextReport = 0;
bool kxReadStopped = false;

namespace {
int g_depth = 0;
wxString g_what;
bool g_lastStopped = false;
}  // namespace

kxReadSession::kxReadSession(const wxString& what)
{
    if (g_depth++ > 0) return;
    g_what = what;
    kxReadNextReport = 0;
    kxReadStopped = false;
    g_lastStopped = false;
}

kxReadSession::~kxReadSession()
{
    if (--g_depth > 0) return;
    kxGetUi().EndReadProgress();
    kxReadNextReport = 0;
    g_lastStopped = kxReadStopped;
    kxReadStopped = false;
}

bool kxReadGoesOnSlow(uint64_t done, uint64_t total)
{
    if (kxReadStopped) return false;
    if (g_depth == 0) return true;
    // A pass over the text starts at 0, which always reports: a second pass, or another file of
    // the session, counts afresh.
    kxReadNextReport = done + total / 100 + 1;
    if (!kxGetUi().ReadProgress(g_what, done, total)) kxReadStopped = true;
    return !kxReadStopped;
}

bool kxReadWasStopped() { return kxReadStopped || (g_depth == 0 && g_lastStopped); }
