/*
 * Builds the list of space-group setting records from constant tables and finds records in it by
 * key. Write_SymGroup fills an empty list: group zero first, then the low, tetragonal, hexagonal
 * and cubic settings, and last the numeric codes of the operators. AppendSettingRow makes one
 * record from one table row, starting from the defaults of Init_CP. Get_ICrystPref and
 * Get_CrystPref search the finished list by a key composed of the group and three setting numbers.
 */
#include "symmetry/crystpref.h"

#include "symmetry/SettingTables.h"
#include "symmetry/Symetry.h"

#include <cstring>

namespace {

// Component texts in code order: the six plain components, the same shifted by 1/2, 1/4 and 3/4,
// the two hexagonal differences, and z shifted by thirds and sixths.
const char* const kComponents[34] = {
    "x",      "y",      "z",      "-x",      "-y",      "-z",
    "x+0.5",  "y+0.5",  "z+0.5",  "-x+0.5",  "-y+0.5",  "-z+0.5",
    "x+0.25", "y+0.25", "z+0.25", "-x+0.25", "-y+0.25", "-z+0.25",
    "x+0.75", "y+0.75", "z+0.75", "-x+0.75", "-y+0.75", "-z+0.75",
    "x-y",    "-x+y",
    "z+1/3",  "z+2/3",  "-z+1/3", "-z+2/3",  "z+1/6",   "z+5/6",   "-z+1/6", "-z+5/6",
};

// Splits a '|'-separated list into entries (empty entries kept) and appends them.
void AppendList(wxArrayString& array, const char* text)
{
    // A null text adds nothing, whereas an empty one adds a single empty entry; "a||b" gives "a",
    // "" and "b".
    if (!text)
        return;
    const char* start = text;
    for (const char* p = text;; ++p) {
        if (*p == '|' || *p == '\0') {
            array.Add(wxString::FromUTF8(start, p - start));
            if (*p == '\0')
                break;
            start = p + 1;
        }
    }
}

void AppendCodes(const wxString& op, crystpref* record)
{
    wxString parts[3];
    int n = 0;
    size_t i = 0;
    while (n < 3 && i < op.length()) {
        while (i < op.length() && op[i] == ' ')
            ++i;
        const size_t start = i;
        while (i < op.length() && op[i] != ' ')
            ++i;
        if (i > start)
            parts[n++] = op.Mid(start, i - start);
    }
    // Each operator adds one code to all three arrays, which keeps them parallel: "-x y+0.5 -z"
    // gives 3, 7 and 5. A missing component stays empty and is coded -1; words after the third are
    // ignored.
    record->codeX.Add(Get_Code(parts[0]));
    record->codeY.Add(Get_Code(parts[1]));
    record->codeZ.Add(Get_Code(parts[2]));
}

void AddGroupZero(crystprefL& list)
{
    crystpref* record = new crystpref;
    Init_CP(record, 0);
    record->key = 0;
    Default_SymMult(record);
    list.Append(record);
}

} // namespace

void Init_CP(crystpref* record, int group)
{
    record->key = group;
    record->symMultCount = 0;
    record->inversion = false;
    record->symOps.Clear();
    record->reflCond.Clear();
    record->cubicClass = 0;
    if (group >= 0 && group < SYMDB_ROWS) {
        record->freeLengths = symdb[group].freeLengths;
        record->freeAngles = symdb[group].freeAngles;
    } else {
        record->freeLengths = 0;
        record->freeAngles = 0;
    }
    // The identity is the first operator of a record; AppendSettingRow adds the row's own
    // operators after it.
    record->symOps.Add("x y z");
}

void Insert_SymMult(crystpref* record, float x, float y, float z)
{
    // symMultCount is both the count and the next free row, so Init_CP must have zeroed it before
    // the first vector is stored.
    double* t = record->symMult[record->symMultCount++];
    t[0] = x;
    t[1] = y;
    t[2] = z;
}

void Default_SymMult(crystpref* record)
{
    // These are the eight corners of the unit cell. They are added behind vectors already stored,
    // not in place of them.
    Insert_SymMult(record, 0, 0, 0);
    Insert_SymMult(record, 1, 0, 0);
    Insert_SymMult(record, 0, 1, 0);
    Insert_SymMult(record, 0, 0, 1);
    Insert_SymMult(record, 1, 1, 0);
    Insert_SymMult(record, 1, 0, 1);
    Insert_SymMult(record, 0, 1, 1);
    Insert_SymMult(record, 1, 1, 1);
}

int Get_Code(const wxString& component)
{
    // The code is the position in kComponents, so reordering that table changes the codes. The
    // text must match exactly; "0.5+x" gives -1.
    for (int code = 0; code < 34; ++code)
        if (component == kComponents[code])
            return code;
    return -1;
}

void Code_SymGroups(crystpref* record)
{
    for (const wxString& op : record->symOps)
        AppendCodes(op, record);
}

void Code_SymGroups(wxArrayString operators, crystpref* record)
{
    // The codes come from the given operators and are appended to the record, whose symOps stay as
    // they are.
    for (const wxString& op : operators)
        AppendCodes(op, record);
}

void AppendSettingRow(crystprefL& list, const SettingRow& row)
{
    crystpref* record = new crystpref;
    Init_CP(record, row.group);
    record->key = row.key;
    // This must follow Init_CP, which sets both values from the group's row in symdb.
    if (row.rhombohedralAxes) {
        record->freeLengths = 0;
        record->freeAngles = 4;
    }
    AppendList(record->symOps, row.ops ? row.ops : GeneratedOperators(row.key));
    record->inversion = row.inversion;
    record->cubicClass = row.cubicClass;
    // Centring vectors are stored as given (the rhombohedral thirds must not pass through floats).
    auto addCentring = [&] {
        for (int i = 0; i < row.nCentring; ++i) {
            std::memcpy(record->symMult[record->symMultCount], row.centring[i], sizeof row.centring[i]);
            ++record->symMultCount;
        }
    };
    // The flag decides the numbering of the vectors: with two centring vectors they take rows 0
    // and 1 and the corners 2 to 9, or else the corners take 0 to 7 and the centring 8 and 9.
    if (row.centringFirst)
        addCentring();
    Default_SymMult(record);
    if (!row.centringFirst)
        addCentring();
    AppendList(record->reflCond, row.reflCond);
    AppendList(record->specCond, row.specCond);
    AppendList(record->asymUnit, row.asymUnit);
    AppendList(record->wyckoff, row.wyckoff);
    AppendList(record->kPoints, row.kPoints);
    list.Append(record);
}

void Write_SymGroup(crystprefL& list)
{
    // A filled list is left alone, so repeated calls add no duplicate records or codes.
    if (!list.IsEmpty())
        return;
    AddGroupZero(list);
    for (int i = 0; i < kLowSettingCount; ++i)
        AppendSettingRow(list, kLowSettings[i]);
    for (int i = 0; i < kTetragonalSettingCount; ++i)
        AppendSettingRow(list, kTetragonalSettings[i]);
    Write_HexaSymGroup(list);
    Write_CubicSymGroup(list);
    // Coding waits until the settings have been appended, and Code_SymGroups adds to the code
    // arrays, so a further pass would double them.
    for (size_t i = 0; i < list.GetCount(); ++i)
        Code_SymGroups(list[i]);
}

crystpref* Get_CrystPref(const crystprefL& list, int group, int b, int c, int d)
{
    // The setting must be in the list, since the index is used as it comes.
    return list.Item(static_cast<size_t>(Get_ICrystPref(list, group, b, c, d)));
}

int Get_ICrystPref(const crystprefL& list, int group, int b, int c, int d)
{
    // Group 15 with b = 1, c = 2 and d = 0 gives 21015; d = 1 would give 71015. The first record
    // with the key wins, and when none has it the result is the list's count.
    const int key = b * 1000 + c * 10000 + group + d * 50000;
    size_t index = 0;
    while (index < list.GetCount() && list[index]->key != key)
        ++index;
    return static_cast<int>(index);
}
