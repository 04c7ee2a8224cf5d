// Space-group setting records: one `crystpref` per setting (group, origin or cell choice, axis
// setting), the list `crystprefL` that holds them all, and the operations that build, encode and
// look them up. The preferences object owns the list (`AtomPrefs::crystPrefL`) and forwards its
// setting operations to the functions here, which work on any list handed to them.
#pragma once

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <memory>
#include <vector>

struct crystpref {
    int key = 0;          // group + 1000 x origin/cell code + 10000 x axis code (+ 50000 x extra)
    int freeLengths = 0;  // cell lengths the user gives, minus one: 0 a, 1 a and c, 2 a, b and c
    int freeAngles = 0;   // 0 none, 1 the monoclinic angle, 3 all three, 4 one shared by all three
    double symMult[25][3] = {};  // translations: the eight cell corners, then the centring vectors
    wxArrayInt codeX;     // component code of the new x of every operator string (Get_Code)
    wxArrayInt codeY;
    wxArrayInt codeZ;
    int symMultCount = 0; // triples of symMult in use
    bool inversion = false;  // symOps holds half the group; the other half is each one times -1
    int cubicClass = 0;   // 2 for groups 196 to 206, 1 for 207 to 230, else 0
    wxArrayString symOps;    // operator strings, "x y z" first
    wxArrayString reflCond;  // general reflection conditions, "h0l l=2n"
    wxArrayString specCond;  // special-position conditions, "(0.0,0.5,z) hkl l=2n"
    wxArrayString asymUnit;  // inequalities of the asymmetric unit, "0 <= x <= 1/2"
    wxArrayString wyckoff;   // "2 a"; cubic settings only
    wxArrayString kPoints;   // special k-points, "X 0 1/2 0"; cubic settings only
};

// The setting list. It owns its records: they live until the list is cleared or destroyed, so a
// pointer handed out by a lookup stays valid for the life of the list.
class crystprefL {
public:
    crystprefL() = default;
    crystprefL(const crystprefL&) = delete;
    crystprefL& operator=(const crystprefL&) = delete;

    void Append(crystpref* record) { records_.emplace_back(record); }
    size_t GetCount() const { return records_.size(); }
    bool IsEmpty() const { return records_.empty(); }
    // The record at `index`; null at or beyond the count.
    crystpref* Item(size_t index) const { return index < records_.size() ? records_[index].get() : nullptr; }
    crystpref* operator[](size_t index) const { return Item(index); }
    void Clear() { records_.clear(); }

private:
    std::vector<std::unique_ptr<crystpref>> records_;
};

// Resets a fresh record for `group`: key = group, no translations, no inversion, cubicClass 0,
// symOps and reflCond emptied, freeLengths and freeAngles from the group's symdb row (0 and 0 for a
// group without a row, the entry 234), and "x y z" appended to symOps.
void Init_CP(crystpref* record, int group);
// Appends one translation, each value passing through single precision.
void Insert_SymMult(crystpref* record, float x, float y, float z);
// Appends the eight cell corners (0,0,0), (1,0,0), (0,1,0), (0,0,1), (1,1,0), (1,0,1), (0,1,1), (1,1,1).
void Default_SymMult(crystpref* record);

// Code of one operator component: "x" 0 ... "-z+5/6" 33, by exact comparison; -1 for any other text.
int Get_Code(const wxString& component);
// Appends the codes of every operator string of the record (or of `operators`) to codeX, codeY and
// codeZ. A run of blanks separates components; a missing component has code -1, extra ones are ignored.
void Code_SymGroups(crystpref* record);
void Code_SymGroups(wxArrayString operators, crystpref* record);

// Builds the whole setting list: group 0, the groups 1 to 142, the trigonal and hexagonal groups,
// the cubic groups and the lattice entries 231 to 234, then encodes every record. A list that
// already holds records is left as it is, so calling it twice changes nothing.
void Write_SymGroup(crystprefL& list);
// The two builders of the higher groups (they append and encode nothing).
void Write_HexaSymGroup(crystprefL& list);
void Write_CubicSymGroup(crystprefL& list);

// The first record whose key is group + 1000 x b + 10000 x c + 50000 x d; null when none has it.
crystpref* Get_CrystPref(const crystprefL& list, int group, int b, int c, int d);
// The index of that record; the count of the list when none has the key.
int Get_ICrystPref(const crystprefL& list, int group, int b, int c, int d);
