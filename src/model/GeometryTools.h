// The geometry that the interactive atom tools and the structure model share: the larger of two
// values, bonding and unbonding a pair of atoms, and the measured angle and dihedral markers with
// the lines drawn for them. Pure computations on the records, with no window behind them.
#pragma once

#include "model/kvoatom.h"
#include "model/kvobond.h"
#include "model/kvorecords.h"

#include <cstddef>
#include <vector>

class mol;

// a when a > b, else b (so b for equal values and whenever either is not a number).
inline double gMAX(double a, double b)
{
    return a > b ? a : b;
}
// a when a < b, else b (so b for equal values and whenever either is not a number).
inline double gMIN(double a, double b)
{
    return a < b ? a : b;
}

// The angle a-b-c at b in degrees, 0 to 180 (not a number when a or c sits on b). Shared by the
// measurement window and the Z-matrix conversion, so that a measured angle and a placed one agree.
double Calc_Winkel(const veca* a, const veca* b, const veca* c);
// The dihedral angle a-b-c-d in degrees, from -0.01 up to (not including) 360: a negative sense
// comes out between 180 and 360, a value within 0.01 below 0 stays as it is. Three points in a
// line give zero normals and so 90.
double Calc_Dihed(const veca* a, const veca* b, const veca* c, const veca* d);

// Removes the entry at `index` from a bond list and deletes the bond, after its atoms have
// forgotten it; the list becomes owning.
void kxDropBond(bondL* list, size_t index);

// The bonds of a step's bond list, for callers that hand many pairs to kxHandle_Bond one after
// another: knowing which bonds the list holds spares each call a walk over the whole list. The
// caller keeps it in step with the list; kxHandle_Bond does that for what it adds and removes.
// Addresses are kept in one open table, so that adding a bond costs no allocation of its own.
class kxBondSet {
public:
    template <class It>
    void insert(It first, It last)
    {
        for (; first != last; ++first) insert(*first);
    }
    void insert(const kvo_bond* b);
    void erase(const kvo_bond* b);
    size_t count(const kvo_bond* b) const;
    size_t size() const { return live_; }

private:
    size_t Find(const kvo_bond* b) const;  // the slot of b, or the table's size
    void Grow();
    std::vector<const kvo_bond*> slots_;  // null empty, kGone a removed entry
    size_t live_ = 0, used_ = 0;          // entries, and slots not empty
};

// Makes the bond state of two atoms of the structure's current step agree with a request (action
// 1 toggle, 2 add, 3 remove). The pair's bond is the first bond of the step's list that joins them
// and whose type is the requested one or positive; it is found through the two atoms' own bond
// lists. A bond of the requested type is removed for actions 1 and 3; a bond of another positive
// type takes the requested type for actions 1 and 2 (a removal never retypes); with no such bond
// and action 1 or 2 a new one is made and registered with both atoms. Markers and lines of other
// negative types between the two atoms stay. A removed bond leaves both atoms' lists and the
// structure's picked bond. `inList`, when given, holds exactly the bonds of the step's list.
// Returns the bond that joins them afterwards, or null.
kvo_bond* kxHandle_Bond(mol* m, kvo_atom* first, kvo_atom* second, int type, int action, bool dynamic,
                        bool useColour, bool useRadius, double radius, const rgbcolor* colour, int form,
                        kxBondSet* inList = nullptr);
// A bond from `first` to `second` as kxHandle_Bond makes one, (dx, dy, dz) the line from the first
// atom's place to the second's, `firstNum` and `secondNum` their numbers. Neither atom nor any list
// knows it yet: for a search that hands many new bonds to their atoms at once.
kvo_bond* kxMakeBond(kvo_atom* first, int firstNum, kvo_atom* second, int secondNum, double dx, double dy, double dz,
                     int type, bool dynamic, bool useColour, bool useRadius, double radius, const rgbcolor* colour,
                     int form);

// The angle at the middle atom of the marker (Calc_Winkel), from the positions at the step index.
// The marker's lines are replaced: two legs from the middle atom towards the outer ones (type -2,
// 0.7 of their length) and a closing line (type -3) between the points at 0.7 of each leg, the
// first of which carries the angle.
void kxCalc_Angle(_angle* marker, int step);
// The dihedral angle of the four atoms (Calc_Dihed), from the positions at the step index. Lines:
// legs from the first atom towards the second and from the fourth towards the third (type -4, 0.7
// of their length), and a closing line (type -5) between the points at 0.7 of each leg, the first
// of which carries the dihedral.
void kxCalc_Dihedral(_dihed* marker, int step);

// Angle at b between a and c in degrees; 0 when a or c coincides with b.
double kxAngleDegrees(const veca& a, const veca& b, const veca& c);
// Signed dihedral p1-p2-p3-p4 in degrees; 0 when it is not defined.
double kxDihedralDegrees(const veca& p1, const veca& p2, const veca& p3, const veca& p4);
