// The space-group relations explorer without its widgets: the relation graph read from the
// relation file (lines a) to c) of every group, each link both ways), the search for a shortest
// chain of links between two groups, and "Show Me!", which describes a crystal anew in one group
// of a chain.
#pragma once

#include "preferences/CrystRelations.h"

#include <wx/string.h>

#include <vector>

class KorvixMolecule;
class cryst;
class kxCore;

constexpr int MAZE_SYSTEM_COUNT = 7;
// The root of a search is level 1; the search gives up after level 9, so a chain has at most
// eight links.
constexpr int MAZE_LAST_LEVEL = 9;

class kxMazeCore {
public:
    kxMazeCore();

    // The crystal systems in the order of the system choices, and how many groups each holds (the
    // group numbers of a system follow one another).
    static const char* const systemNames[MAZE_SYSTEM_COUNT];
    static const int groupsPerSystem[MAZE_SYSTEM_COUNT];
    // "14 - P2_1/c": the entry of a group in the group choices.
    static wxString GroupName(int group);
    // The entries of the group choice of a system.
    static std::vector<wxString> GroupNames(int system);
    // The crystal system of the cell's group and the group's 0-based position in it; false (and
    // nothing written) without a cell or for a group outside 1..230.
    static bool Calc_AktData(const cryst* cell, int* system, int* index);

    // Reads the relation file and builds the graph. A missing file is said in a message, and the
    // explorer stays not ready.
    bool Read(const wxString& path);

    // Looks for a shortest chain between two groups. Each level scans the groups of the level
    // before from 230 down and hangs every new neighbour below the first of them it is linked
    // with, so of several equally short chains the one through the highest numbers is found. On
    // success `paths` holds the chain text: the larger group's symbol, then the smaller group and
    // the groups above it up to the larger one, each after "+ " (the same text whichever of the
    // two was the start). Equal groups, or no chain within eight links, are said in a message and
    // leave `paths` empty.
    void Search_Path(int start, int end);

    bool ready = false;
    CrystRelations relations;
    unsigned char linked[SPACE_GROUP_COUNT + 1][SPACE_GROUP_COUNT + 1];
    std::vector<wxString> paths;
    int pathCount = 0;

private:
    // The groups linked with each group, highest first: the order in which a level's scan meets them.
    std::vector<int> neighbours_[SPACE_GROUP_COUNT + 1];
};

// "Show Me!": a new document copied from `source`, named "Struct-" and the row text, whose
// current record's cell is set to the group the row names (its default setting) with a = 5.5 Å.
// The independent atoms are found again in that group with the accuracy the person gives
// (kxMaze_GenAtomlagen), moved to a new current step and expanded; bonds, cell frame, extents and
// the information text follow. The view has no active document while the copy is built and gets
// the earlier one back. Null when the source's current record has no cell or the row names no group.
KorvixMolecule* kxMaze_ShowMe(kxCore* core, KorvixMolecule* source, const wxString& row);

// Asks for the accuracy ("Please enter accuracy!", default 0.01). Cancel keeps the independent
// atoms of the document's current step as they are; otherwise cell coordinates of the shown atoms
// are appended to them and the list is reduced to the asymmetric unit of the cell's group.
void kxMaze_GenAtomlagen(kxCore* core, KorvixMolecule* doc);
