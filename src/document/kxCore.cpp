#include "document/kxCore.h"

#include "model/MolHelp.h"
#include "preferences/AtomPrefs.h"

namespace {
kxCore* g_core = nullptr;
}

kxCore::kxCore() : helper(std::make_unique<molhelp>(this)) {}

kxCore::~kxCore() = default;

kxCore* kxGetCore() { return g_core; }

kxCore* kxSetCore(kxCore* core)
{
    kxCore* previous = g_core;
    g_core = core;
    return previous;
}
