#include "document/kxCore.h"

namespace {
kxCore* g_core = nullptr;
}

kxCore* kxGetCore() { return g_core; }

kxCore* kxSetCore(kxCore* core)
{
    kxCore* previous = g_core;
    g_core = core;
    return previous;
}
