#include "document/kxCore.h"

#include "document/Korvix_molecule.h"
#include "document/kxFrameOps.h"
#include "model/MolHelp.h"
#include "model/veca.h"
#include "preferences/AtomPrefs.h"

namespace {
kxCore* g_core = nullptr;

const PrefsData* ElementTableOf(const kxCore& core)
{
    return core.atomPrefs ? core.atomPrefs->prefsData.get() : nullptr;
}
}  // namespace

kxCore::kxCore() : helper(std::make_unique<molhelp>(this)), docList(std::make_unique<kxList>())
{
    mainCanvas = &mainView_;
    secondCanvas = &secondView_;
    canvas = mainCanvas;
}

kxCore::~kxCore()
{
    if (kxGetElementTable() == this) kxSetElementTable(nullptr);
    if (g_core == this) g_core = nullptr;
}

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

// ---------------------------------------------------------------- what the layers below ask

bool kxCore::Helper_ActiveDoc(kxActiveDocFields* fields) const
{
    KorvixMolecule* doc = Get_Actmol();
    if (!doc || !fields) return false;
    fields->structure = doc->CurMol();
    fields->vibShown = doc->vibShown;
    fields->prefsIndex = doc->prefsIndex;
    fields->firstPick = doc->pickAtom[0];
    return true;
}

double kxCore::Helper_Radius(int type, int set) const
{
    const PrefsData* table = ElementTableOf(*this);
    return table ? table->Get_AtomRadius(type, unsigned(set < 0 ? 0 : set)) : 0.0;
}

double kxCore::Helper_BondDef(int type) const
{
    const PrefsData* table = ElementTableOf(*this);
    return table ? table->Get_AtomBondDef(type, 0) : 0.0;
}

const crystprefL* kxCore::Helper_SettingList() const { return atomPrefs ? &atomPrefs->crystPrefL : nullptr; }

double kxCore::ElementMass(int type) const
{
    const PrefsData* table = ElementTableOf(*this);
    return table ? table->Get_AtomMass(type, 0) : 0.0;
}

double kxCore::ElementCharge(int type) const
{
    const PrefsData* table = ElementTableOf(*this);
    return table ? table->Get_AtomCharge(type, 0) : 0.0;
}

double kxCore::ElementEN(int type) const
{
    const PrefsData* table = ElementTableOf(*this);
    return table ? table->Get_AtomEN(type, 0) : 0.0;
}

// ---------------------------------------------------------------- the process's main window

kxCore* kxGetCore() { return g_core; }

kxCore* kxSetCore(kxCore* core)
{
    kxCore* previous = g_core;
    g_core = core;
    kxSetElementTable(core);
    return previous;
}
