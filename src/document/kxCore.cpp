#include "document/kxCore.h"

#include "document/kxFrameOps.h"
#include "model/MolHelp.h"
#include "model/veca.h"
#include "preferences/AtomPrefs.h"

namespace {
kxCore* g_core = nullptr;
}

kxCore::kxCore() : helper(std::make_unique<molhelp>(this)), docList(std::make_unique<kxList>())
{
    mainCanvas = &mainView_;
    secondCanvas = &secondView_;
    canvas = mainCanvas;
    kxRegisterBuiltinImporters(importers);
}

kxCore::~kxCore() = default;

kxFrameOps& kxOps(kxCore* core)
{
    static kxFrameOps none;
    return core && core->ops ? *core->ops : none;
}

bool kxCore::Get_ViewBackColor(rgbcolor* colour) const
{
    if (!canvas || !colour) return false;
    colour->r = canvas->bgColor[0];
    colour->g = canvas->bgColor[1];
    colour->b = canvas->bgColor[2];
    return true;
}

KorvixMolecule* kxCore::Get_Actmol() const
{
    return canvas && docList ? docList->ItemAt(canvas->actMolIndex) : nullptr;
}

kxCore* kxGetCore() { return g_core; }

kxCore* kxSetCore(kxCore* core)
{
    kxCore* previous = g_core;
    g_core = core;
    return previous;
}
