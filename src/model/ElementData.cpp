#include "model/ElementData.h"

#include "document/kxCore.h"
#include "preferences/AtomPrefs.h"

namespace {

// The element table of the main window, or null while none is installed.
const PrefsData* Table()
{
    const kxCore* core = kxGetCore();
    if (!core || !core->atomPrefs) return nullptr;
    return core->atomPrefs->prefsData.get();
}

}  // namespace

double kxElementMass(int type)
{
    const PrefsData* table = Table();
    return table ? table->Get_AtomMass(type, 0) : 0.0;
}

double kxElementCharge(int type)
{
    const PrefsData* table = Table();
    return table ? table->Get_AtomCharge(type, 0) : 0.0;
}

double kxElementEN(int type)
{
    const PrefsData* table = Table();
    return table ? table->Get_AtomEN(type, 0) : 0.0;
}
