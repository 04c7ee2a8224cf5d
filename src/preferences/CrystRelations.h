// The space-group relation file cryst_rel_pref: for each of the 230 space-group types its maximal
// subgroups and minimal supergroups, one block of six lines per group:
//   a) translationengleiche maximal subgroups      d) isomorphic subgroups of lowest index
//   b) klassengleiche, same cell, centring lost    e) translationengleiche minimal supergroups
//   c) klassengleiche, enlarged cell               f) klassengleiche minimal supergroups
// Lines a) to c) link a group with its subgroups (both ways); d) to f) are for the human reader.
#pragma once

#include <wx/string.h>

#include <set>
#include <vector>

// The file's name in the preference folder.
constexpr const char* CRYST_RELATION_FILE = "cryst_rel_pref";

// The lines of the built-in file, in file order, without line feeds.
const std::vector<const char*>& CrystRelationLines();

constexpr int SPACE_GROUP_COUNT = 230;
// The most group numbers a reader takes from one relation line.
constexpr size_t MAX_RELATION_NUMBERS = 29;

struct CrystRelations {
    // numbers[g][k]: the group numbers (1..230, repeats kept) of line k (0 = a ... 5 = f) of the
    // block of group g; index 0 is unused.
    std::vector<int> numbers[SPACE_GROUP_COUNT + 1][6];

    // The groups linked with g through lines a) to c), in either direction.
    std::set<int> Links(int g) const;
};

// The group numbers of one relation line: everything up to the first ")" is the label; pieces
// between commas that begin with an integer give it when it lies in 1..230; a piece that begins
// with ";" ends the line.
std::vector<int> RelationLineNumbers(const wxString& line);

// Reads a relation file; false when it cannot be opened. A block whose header names no group
// 1..230 is passed over, and a line of more than MAX_RELATION_NUMBERS numbers is read as empty;
// one message says when either happened. A later block of a group replaces an earlier one.
bool ReadCrystRelations(const wxString& path, CrystRelations* relations);
