// The atom selection dialog as a plain form: one display option (a drawing style, hide, show, set
// or unset the track flag) applied to the atoms inside or outside a region around the picked atom
// or around every atom of a chosen element; the picked atom moved into the origin, all atoms moved
// by half a cell or so that the picked atom sits at the cell's centre; and the document's origin
// shift. Each action checks the form, tells the person what is wrong through kxUi and then changes
// nothing, or acts on the current structure record of the active document and redraws.
#pragma once

#include <wx/string.h>

#include <vector>

class KorvixMolecule;
class kvo_atom;
class kxCore;
class mol;

// The "Options" choices, in the order of the radio box.
enum kxAtomOption {
    ATOMOPT_LINE,
    ATOMOPT_BALL_STICK,
    ATOMOPT_SPACEFILL,
    ATOMOPT_MOD_BALL_STICK,
    ATOMOPT_HIDE,
    ATOMOPT_SHOW,
    ATOMOPT_SET_TRACK,
    ATOMOPT_UNSET_TRACK,
};

// The controls of the dialog as "Set_AtomDial" leaves them.
struct kxAtomSelectForm {
    int option = ATOMOPT_LINE;
    int elementRow = -1;  // selected row of the element list, -1 for none
    bool useSelected = false;
    bool minX = false, maxX = false, minY = false, maxY = false, minZ = false, maxZ = false;
    bool minR = true, maxR = true;
    wxString minXText = "0.5", maxXText = "3.0", minYText = "0.5", maxYText = "3.0";
    wxString minZText = "0.5", maxZText = "3.0", minRText = "0.5", maxRText = "3.0";
    bool useAll = false;
    bool exclusive = false;
    bool inX = true, inY = true, inZ = true;  // the axes the centring buttons act along
};

// What a checked form asks for: the region (bounds compared strictly) and the centres.
struct kxAtomRegion {
    bool axisActive[3] = {false, false, false};
    double lower[3] = {-100000, -100000, -100000};
    double upper[3] = {100000, 100000, 100000};
    bool distanceActive = false;
    double rLower = 0, rUpper = 100000;
    bool useAll = false;
    bool inclusive = true;
    kvo_atom* centre = nullptr;  // the picked atom as the single centre
    int element = -1;            // else every atom of this element is a centre
    // Whether a candidate at shown position p counts against a centre at c.
    bool Selects(const double p[3], const double c[3]) const;
};

// The element numbers the list shows, one per row: the elements of the document's shown atoms.
std::vector<int> kxAtomSelectElements(kxCore& core, KorvixMolecule* doc);
// Checks the form in the order the person is told about faults; the message text, or empty with
// `out` filled. `elements` are the rows of the element list.
wxString kxCheckAtomSelectForm(const kxAtomSelectForm& form, const KorvixMolecule* doc,
                               const std::vector<int>& elements, kxAtomRegion* out);
// The atoms of the record the option goes to, each once, in the order of the record. Searches
// through a grid of cells where the region is bounded; the result is that of comparing every
// candidate with every centre.
std::vector<kvo_atom*> kxAtomSelection(mol* record, int step, const kxAtomRegion& region);
// "Make": the option on the selected atoms, then a redraw. No undo record.
bool kxAtomSelectMake(kxCore& core, const kxAtomSelectForm& form);
// "Shift Selected Atom in Origin and the Rest": the document's origin shift becomes minus the
// picked atom's position.
bool kxAtomShiftOrigin(kxCore& core);
// "Shift Only Selected Atom in Origin": every atom is drawn displaced by minus that position.
bool kxAtomShiftAtoms(kxCore& core);
// "Shift Atoms in Center (PBC)": half a cell up for atoms in the lower half, down for the upper
// half, along the axes ticked in the form.
bool kxAtomCentrePeriodic(kxCore& core, const kxAtomSelectForm& form);
// "Shift Atoms in Center": every atom displaced so that the picked atom is drawn at (a/2, b/2, c/2).
bool kxAtomCentrePicked(kxCore& core);
