// What molhelp takes from its context: the active document's fields and current structure, the
// element table and the space-group setting records. A helper without a context answers with none,
// and the element radii then count as 0.
#include "model/MolHelp.h"

kxActiveDocFields molhelp::Get_ActiveDoc() const
{
    kxActiveDocFields fields;
    if (frame) frame->Helper_ActiveDoc(&fields);
    return fields;
}

mol* molhelp::Get_ActiveMol() const { return Get_ActiveDoc().structure; }

int molhelp::Get_ActivePrefsSet() const { return Get_ActiveDoc().prefsIndex; }

double molhelp::Get_Radius(int type, int set) const { return frame ? frame->Helper_Radius(type, set) : 0.0; }

double molhelp::Get_BondDef(int type) const { return frame ? frame->Helper_BondDef(type) : 0.0; }

int molhelp::Get_DispStyle() const { return frame ? frame->Helper_DispStyle() : 0; }

const crystprefL* molhelp::Get_SettingList() const { return frame ? frame->Helper_SettingList() : nullptr; }
