// What molhelp takes from the main window: the active document and structure, the element table
// and the space-group setting records. A helper without a main window (or a main window without
// preferences) answers with none, and the element radii then count as 0.
#include "model/MolHelp.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

KorvixMolecule* molhelp::Get_ActiveDoc() const
{
    return frame ? frame->Get_Actmol() : nullptr;
}

mol* molhelp::Get_ActiveMol() const
{
    KorvixMolecule* doc = Get_ActiveDoc();
    return doc ? doc->CurMol() : nullptr;
}

int molhelp::Get_ActivePrefsSet() const
{
    KorvixMolecule* doc = Get_ActiveDoc();
    return doc ? doc->prefsIndex : 0;
}

double molhelp::Get_Radius(int type, int set) const
{
    if (!frame || !frame->atomPrefs || !frame->atomPrefs->prefsData) return 0.0;
    return frame->atomPrefs->prefsData->Get_AtomRadius(type, unsigned(set < 0 ? 0 : set));
}

double molhelp::Get_BondDef(int type) const
{
    if (!frame || !frame->atomPrefs || !frame->atomPrefs->prefsData) return 0.0;
    return frame->atomPrefs->prefsData->Get_AtomBondDef(type, 0);
}

int molhelp::Get_DispStyle() const
{
    return frame ? frame->dispStyle : 0;
}

const crystprefL* molhelp::Get_SettingList() const
{
    return frame && frame->atomPrefs ? &frame->atomPrefs->crystPrefL : nullptr;
}
