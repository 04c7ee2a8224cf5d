/*
 * Builds a graph of space groups from a relation file, finds a chain between two of them by
 * breadth-first search, and rebuilds a crystal in one group of such a chain. Read fills the
 * symmetric link table and derives the neighbour lists from it; Search_Path walks those lists, so
 * Read must have succeeded before a search can find anything. kxMaze_ShowMe works apart from the
 * graph: it copies a document, changes the group of its cell, then derives independent atoms, full
 * atoms and bonds in that order.
 */
#include "build/SpaceGroupMaze.h"

#include "base/kxUi.h"
#include "document/DocumentCopy.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"
#include "model/kvorecords.h"
#include "model/mol.h"
#include "symmetry/Symetry.h"

#include <cmath>
#include <cstring>

const char* const kxMazeCore::systemNames[MAZE_SYSTEM_COUNT] = {
    "Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal", "Hexagonal", "Cubic"};
// The counts match systemNames by position and add up to 230, so running sums give the group
// ranges: 1 to 2, 3 to 15, 16 to 74 and so on.
const int kxMazeCore::groupsPerSystem[MAZE_SYSTEM_COUNT] = {2, 13, 59, 68, 25, 27, 36};

kxMazeCore::kxMazeCore()
{
    std::memset(linked, 0, sizeof linked);
}

wxString kxMazeCore::GroupName(int group)
{
    return wxString::Format("%d - ", group) + symdb[group].symbol;
}

std::vector<wxString> kxMazeCore::GroupNames(int system)
{
    std::vector<wxString> names;
    if (system < 0 || system >= MAZE_SYSTEM_COUNT) return names;
    // Groups are numbered from 1, so a system starts one past the sizes before it: Tetragonal,
    // index 3, starts at 1 + 2 + 13 + 59 = 75.
    int first = 1;
    for (int s = 0; s < system; ++s) first += groupsPerSystem[s];
    for (int k = 0; k < groupsPerSystem[system]; ++k) names.push_back(GroupName(first + k));
    return names;
}

bool kxMazeCore::Calc_AktData(const cryst* cell, int* system, int* index)
{
    if (!cell) return false;
    int rest = cell->GetSpaceGroup();
    // The range test keeps the loop below inside the table. Group 14 loses the 2 triclinic groups
    // and the remaining 12 fits into 13, which gives system 1 and index 11.
    if (rest < 1 || rest > SPACE_GROUP_COUNT) return false;
    int s = 0;
    while (rest > groupsPerSystem[s]) rest -= groupsPerSystem[s++];
    *system = s;
    *index = rest - 1;
    return true;
}

bool kxMazeCore::Read(const wxString& path)
{
    ready = false;
    relations = CrystRelations();
    if (!ReadCrystRelations(path, &relations)) {
        kxGetUi().Message(path + " not found. Exiting!\n");
        return false;
    }
    std::memset(linked, 0, sizeof linked);
    for (int g = 1; g <= SPACE_GROUP_COUNT; ++g)
        for (int k = 0; k < 3; ++k)
            for (int h : relations.numbers[g][k]) linked[g][h] = linked[h][g] = 1;
    for (int g = 1; g <= SPACE_GROUP_COUNT; ++g) {
        neighbours_[g].clear();
        // Going through the table drops links that were listed twice, and the descending loop
        // fixes the order Search_Path depends on.
        for (int h = SPACE_GROUP_COUNT; h >= 1; --h)
            if (linked[g][h]) neighbours_[g].push_back(h);
    }
    ready = true;
    return true;
}

void kxMazeCore::Search_Path(int start, int end)
{
    pathCount = 0;
    paths.clear();
    if (start == end) {
        kxGetUi().Message("Start- and end-spacegroup should be different.\nBelive me...");
        return;
    }
    if (start < 1 || start > SPACE_GROUP_COUNT || end < 1 || end > SPACE_GROUP_COUNT) return;
    const int root = std::max(start, end);
    const int target = std::min(start, end);

    // A parent of 0 means not reached yet, which works because group numbers start at 1. The root
    // is its own parent so that no neighbour can claim it.
    int parent[SPACE_GROUP_COUNT + 1] = {};
    int level[SPACE_GROUP_COUNT + 1] = {};
    parent[root] = root;
    level[root] = 1;
    bool found = false;
    for (int i = 2; i <= MAZE_LAST_LEVEL && !found; ++i) {
        bool grown = false;
        for (int d = SPACE_GROUP_COUNT; d >= 1 && !found; --d) {
            if (level[d] != i - 1 || parent[d] <= 0) continue;
            for (int n : neighbours_[d]) {
                if (parent[n] != 0) continue;
                parent[n] = d;
                level[n] = i;
                grown = true;
                if (n == target) {
                    found = true;
                    break;
                }
            }
        }
        // A level without new groups means that everything reachable was visited, so deeper levels
        // would find nothing.
        if (!grown) break;
    }
    if (!found) {
        kxGetUi().Message("No connection found within search depth of 8!");
        return;
    }

    wxString text = wxString(symdb[root].symbol) + " ";
    // Parents lead from the target back to the root: with links 225-166-12 the loop adds 12, then
    // 166, and stops at 225, whose symbol already opens the text.
    for (int g = target, steps = 0; g != root && steps < level[target]; g = parent[g], ++steps)
        text += wxString("+ ") + symdb[g].symbol + " ";
    paths.push_back(text);
    pathCount = 1;
}

void kxMaze_GenAtomlagen(kxCore* core, KorvixMolecule* doc)
{
    mol* r = doc ? doc->CurMol() : nullptr;
    if (!core || !core->helper || !r || !r->cell || !r->curGStep) return;
    wxString answer = "0.01";
    if (!kxGetUi().AskText("", "Please enter accuracy!", answer)) return;
    const double accuracy = std::fabs(matof(answer));
    atomL* independent = r->curGStep->atomLagen.get();
    core->helper->Make_RevUnitCell(r, r->atoms.get(), independent, r->cell.get(), accuracy, -1, -1, true, false,
                                   false, false, false);
    core->helper->Reduce_Lagen(independent, r->cell.get());
}

KorvixMolecule* kxMaze_ShowMe(kxCore* core, KorvixMolecule* source, const wxString& row)
{
    mol* from = source ? source->CurMol() : nullptr;
    if (!core || !core->helper || !from || !from->cell) return nullptr;
    int origin = 1, axis = 0, namedChoice = -1, namedAxis = -1;
    char code[8] = {};
    const int group = GetSpcGrpNr(row, &origin, &axis, code, &namedChoice, &namedAxis);
    if (group < 1 || group > SPACE_GROUP_COUNT) return nullptr;

    KorvixMolecule* copy = kxCopy_Molecule(core, source, "Struct-" + row, false, true);
    mol* r = copy ? copy->CurMol() : nullptr;
    if (!r || !r->cell || !r->atoms) return copy;
    molhelp& h = *core->helper;
    cryst* cell = r->cell.get();
    cell->SetSpaceGroup(group);
    cell->SetOrigin(origin);
    cell->SetNaxis(axis);
    cell->settingCode = code;

    // While the person answers the accuracy question no view shows a document half built.
    kxViewDoc* view = core->canvas;
    const int keep = view ? view->actMolIndex : -1;
    if (view) {
        view->actMolIndex = -1;
        view->actMol = nullptr;
    }

    // The operators belong to the group, origin and axis set above and have to exist before
    // kxMaze_GenAtomlagen reduces the atoms by symmetry.
    h.Get_NSymOpsStr(cell, cell->GetSpaceGroup(), nullptr, nullptr, cell->GetOrigin(), cell->GetNaxis(), false);
    cell->SetXLatt(5.5);
    kxMaze_GenAtomlagen(core, copy);

    // A new step holds the independent atoms found; the earlier steps described the source's group.
    auto* step = new _gstep;
    h.Init_GStep(step, nullptr);
    // kxMaze_GenAtomlagen wrote to the step that was current then, so its list is moved over; the
    // old step gets an empty list instead of a null pointer.
    if (r->curGStep && r->curGStep->atomLagen) {
        step->atomLagen = std::move(r->curGStep->atomLagen);
        r->curGStep->atomLagen = std::make_unique<atomL>();
    }
    r->steps->Append(step);
    r->curGStep = step;

    h.Create_AtomPos(r->atoms.get(), step->atomLagen.get(), cell, 0.001, 0, true, false, true, false);
    h.Create_Gitter(r);
    h.Calc_Bonds(r, 0, copy->prefsIndex, 1.01, nullptr, true, false, -1, false);
    r->info += wxString::Format("%d Atoms\nSpcgrp ", int(r->atoms->GetCount())) +
               symdb[std::abs(cell->GetSpaceGroup())].symbol + "\n";
    kxOps(core).calculateMoleculeExtents(copy);
    if (view) {
        view->actMolIndex = keep;
        // The pointer is looked up afresh from the kept index, and an index outside the list gives
        // null.
        view->actMol = keep >= 0 && keep < core->docList->CountItems() ? core->docList->ItemAt(keep) : nullptr;
    }
    return copy;
}
