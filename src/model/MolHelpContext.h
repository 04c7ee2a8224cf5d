// What the helper object reads from above the model: the active document of the current view, the
// element radii and default bond lengths, the display style, the space-group setting records and
// the writers' sorted atom list. The main window's data (kxCore) answers these; a test answers
// them with a bare kxCore or a context of its own. The model never sees the documents or the
// preferences themselves.
#pragma once

#include <vector>

class crystprefL;
class kvo_atom;
class mol;
class veca;

// One entry of the writers' sorted atom list: the position a writer exports and the atom.
struct _sortdef {
    veca* pos = nullptr;
    kvo_atom* atom = nullptr;
};

// The few fields of the active document that the helper reads.
struct kxActiveDocFields {
    mol* structure = nullptr;     // its current structure record; null for none
    bool vibShown = false;        // it shows a vibration mode
    int prefsIndex = 0;           // its preference set
    kvo_atom* firstPick = nullptr;  // its first picked atom
};

class kxHelperContext {
public:
    virtual ~kxHelperContext() = default;

    // The fields of the active document of the current view; false (and `fields` untouched) when
    // there is none.
    virtual bool Helper_ActiveDoc(kxActiveDocFields* fields) const = 0;
    // Element radius of a preference set, and the default bond length of set 0; 0 without an
    // element table.
    virtual double Helper_Radius(int type, int set) const = 0;
    virtual double Helper_BondDef(int type) const = 0;
    // The default display style of new documents (negative: atoms hidden).
    virtual int Helper_DispStyle() const = 0;
    // The space-group setting records; null when there are none.
    virtual const crystprefL* Helper_SettingList() const = 0;
    // The writers' sorted atom list and, for each visit position, the index of the entry to visit.
    virtual const std::vector<_sortdef>& Helper_SortList() const = 0;
    virtual const std::vector<int>& Helper_SortIndex() const = 0;
};
