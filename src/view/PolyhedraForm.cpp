/*
 * Turns the choices of the polyhedra form, or the atoms selected in the picture, into input for
 * PolyhedronCore and runs the matching search. Both actions first resolve the target, then let
 * Start reset the shared core, gather corner atoms with their positions, call the Make_ functions
 * and redraw. The core is the caller's and keeps its contents between calls, so whatever an action
 * does not reset carries over from the one before. Row numbers from the form only make sense
 * against the lists that kxPolyhedraListRows hands out.
 */
#include "view/PolyhedraForm.h"

#include "base/kxUi.h"
#include "build/PolyhedronCore.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/AddHelp.h"
#include "model/kvoatom.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "view/PickClick.h"
#include "view/ShowAll.h"
#include "view/ToolTarget.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const PrefsData* PolyhedraFormPrefs(kxCore& core) { return core.atomPrefs ? core.atomPrefs->prefsData.get() : nullptr; }

unsigned SetOf(const KorvixMolecule* doc) { return unsigned(doc->prefsIndex < 0 ? 0 : doc->prefsIndex); }

bool PolyhedraFormContains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// The step, the distances and the emptied lists that every action starts from.
void Start(PolyhedronCore& p, const kxToolTarget& t, const kxPolyhedraForm& form, bool keepCentres)
{
    p.step = t.step;
    p.cornerAtoms.clear();
    p.cornerPos.clear();
    p.cornerTypes.clear();
    p.centreTypes.clear();
    // The form action gathers its centres anew, while the action on selected atoms leaves those
    // already in the core.
    if (!keepCentres) {
        p.centreAtoms.clear();
        p.centrePos.clear();
    }
    p.minDist = matof(form.minText);
    p.maxDist = matof(form.maxText);
    p.minDist2 = p.minDist * p.minDist;
    p.maxDist2 = p.maxDist * p.maxDist;
    // The limits are also kept squared: a maximum of 3.0 gives maxDist2 = 9 and maxDist2x2 = 18,
    // the squared diagonal of a square with side 3.0.
    p.maxDist2x2 = 2 * p.maxDist2;
    p.toleranceText = form.toleranceText;
    p.styleIndex = form.style;
}

// The pyramid search's tables: the gathered corners with their distances and the gathered centres.
void FillPyramidTables(PolyhedronCore& p, bool centred)
{
    const size_t n = p.cornerAtoms.size();
    p.pyramidCorners = p.cornerAtoms;
    p.pyramidCornerCount = long(n);
    // A full n by n table stored row by row, symmetric and with zeros on the diagonal. For n = 4
    // the distance between corners 1 and 3 stands at entries 7 and 13. cornerPos must run parallel
    // to cornerAtoms.
    p.pyramidDist.assign(n * n, 0.0);
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b) {
            const veca& u = *p.cornerPos[a];
            const veca& v = *p.cornerPos[b];
            const double d = std::sqrt((u.x - v.x) * (u.x - v.x) + (u.y - v.y) * (u.y - v.y) + (u.z - v.z) * (u.z - v.z));
            p.pyramidDist[a * n + b] = p.pyramidDist[b * n + a] = d;
        }
    p.pyramidCentres = centred ? p.centreAtoms : std::vector<kvo_atom*>();
    p.pyramidCentreCount = long(p.pyramidCentres.size());
}

}  // namespace

kxPolyhedraRows kxPolyhedraListRows(kxCore& core, KorvixMolecule* doc)
{
    kxPolyhedraRows rows;
    if (!doc) return rows;
    rows.corner = kxShownElementSymbols(core, doc);
    // These two rows shift the elements in the centre list by two: row 2 there is the same element
    // as row 0 in the corner list. kxMake_Polys undoes this with r - 2.
    rows.centre = {"ALL", "NONE"};
    rows.centre.insert(rows.centre.end(), rows.corner.begin(), rows.corner.end());
    return rows;
}

// Returns false only when it stops before the search, for want of a target, a choice or a cell, or
// for too many corners. A search that finds nothing still returns true.
bool kxMake_Polys(kxCore& core, PolyhedronCore& p, const kxPolyhedraForm& form, int draw)
{
    kxToolTarget t;
    if (!kxToolTargetOf(core, &t)) return false;
    Start(p, t, form, false);
    p.centreMode = 0;
    if (form.centreRows.empty()) {
        kxGetUi().Message("Please select the central atom type or NONE!");
        return false;
    }
    if (form.cornerRows.empty()) {
        kxGetUi().Message("Please select the corner atom type!");
        return false;
    }
    if (form.form == POLYFORM_TRIGONAL_PYRAMID) {
        // The corners are counted before anything is gathered, because the distance table grows
        // with the square of their number. The break counts an atom once even if several rows name
        // its element.
        size_t corners = 0;
        core.Get_AzTypes(t.doc);
        for (kvo_atom* a : *t.rec->atoms)
            for (int r : form.cornerRows)
                if (a && a->GetBDShow(DSHOW_ATOM, p.step) && r >= 0 && r < int(t.doc->azTypes.size()) &&
                    a->GetType() == t.doc->azTypes[size_t(r)]) {
                    ++corners;
                    break;
                }
        if (corners > kxMaxPyramidCorners) {
            kxGetUi().Message(wxString::Format("The pyramid search takes at most %zu corner atoms (%zu chosen).",
                                               kxMaxPyramidCorners, corners));
            return false;
        }
    }
    // The cube's size test needs the lattice constants.
    if (form.form == POLYFORM_CUBIC && !t.rec->cell) {
        kxGetUi().Message("Cubic polyhedra need a unit cell, and this structure has none.");
        return false;
    }
    core.Get_AzTypes(t.doc);
    const std::vector<int>& types = t.doc->azTypes;
    // Rows outside the current type list become -1 and are dropped by the callers below.
    auto typeAt = [&](int index) { return index >= 0 && index < int(types.size()) ? types[size_t(index)] : -1; };
    for (int r : form.cornerRows)
        if (typeAt(r) >= 0) p.cornerTypes.push_back(typeAt(r));
    // The first centre row decides the mode. Rows {0, 3} mean any centre and row 3 is ignored;
    // rows {3, 5} mean the types at indices 1 and 3.
    const int first = form.centreRows.front();
    if (first == 0) {
        p.centreMode |= POLY_CENTRE_ANY;
    } else if (first == 1) {
        p.centreMode |= POLY_CENTRE_EMPTY;
    } else {
        p.centreMode |= POLY_CENTRE_TYPES;
        for (int r : form.centreRows)
            if (r >= first && typeAt(r - 2) >= 0) p.centreTypes.push_back(typeAt(r - 2));
    }
    const bool centred = p.centreMode & POLY_CENTRE_TYPES;
    for (kvo_atom* a : *t.rec->atoms) {
        if (!a || !a->GetBDShow(DSHOW_ATOM, p.step)) continue;
        // The two tests are independent, so an atom whose element is chosen for both roles enters
        // both lists. Atoms and positions are pushed in pairs to keep the lists parallel.
        if (PolyhedraFormContains(p.cornerTypes, a->GetType())) {
            p.cornerAtoms.push_back(a);
            p.cornerPos.push_back(a->GetPosRef(p.step));
        }
        if (centred && PolyhedraFormContains(p.centreTypes, a->GetType())) {
            p.centreAtoms.push_back(a);
            p.centrePos.push_back(a->GetPosRef(p.step));
        }
    }

    // Face colour: the corner element's, the centre element's, or the preference set's.
    const PrefsData* prefs = PolyhedraFormPrefs(core);
    const preference* set = prefs ? prefs->Return_Prefs(SetOf(t.doc)) : nullptr;
    // Only the first type of a list gives the colour, and only when it lies between 1 and 109. If
    // the wanted colour cannot be had, the next branch is tried; without preferences p.color keeps
    // its earlier value.
    auto element = [](const std::vector<int>& list) { return !list.empty() && list[0] >= 1 && list[0] <= 109; };
    if (form.useCornerColour && element(p.cornerTypes) && prefs)
        p.color = prefs->Get_AtomColor(p.cornerTypes[0], SetOf(t.doc));
    else if (form.useCentreColour && element(p.centreTypes) && prefs)
        p.color = prefs->Get_AtomColor(p.centreTypes[0], SetOf(t.doc));
    else if (set)
        p.color = set->surfacecolor;

    bool found = true;
    switch (form.form) {
    case POLYFORM_ALL:
        // The tetrahedron search runs only when no octahedron was found, so this form does not
        // give both in one call.
        if (centred)
            found = p.Make_RegularOctaederC(draw) || p.Make_TetraederC(draw);
        else
            found = p.Make_RegularOctaeder(draw) || p.Make_Tetraeder(draw);
        break;
    case POLYFORM_REGULAR_OCTAHEDRON:
        found = centred ? p.Make_RegularOctaederC(draw) : p.Make_RegularOctaeder(draw);
        break;
    case POLYFORM_TETRAHEDRON: found = centred ? p.Make_TetraederC(draw) : p.Make_Tetraeder(draw); break;
    // Cube and prism have a single search, called the same way with or without chosen centre
    // types.
    case POLYFORM_CUBIC: found = p.Make_Cube(draw); break;
    case POLYFORM_DISTORTED_OCTAHEDRON:
        found = centred ? p.Make_DistortedOctaederC(draw) : p.Make_DistortedOctaeder(draw);
        break;
    case POLYFORM_PRISMATIC: found = p.Make_Prisma(draw); break;
    case POLYFORM_TRIGONAL_PYRAMID:
        // Each gathered centre is tried; without centres the corners' mean stands in.
        FillPyramidTables(p, centred);
        found = p.Make_TrigPyramid(centred ? 0 : -1, 0, draw);
        break;
    default: break;
    }
    kxOps(&core).DrawFrame();
    // A Draw that finds no polyhedron of the form would leave the picture as it was without a
    // word: the person is told, and what to change.
    if (draw && !found) {
        // Indexed by the form's value, so the order must follow the POLYFORM_ values; a value
        // outside the table is called "polyhedron".
        static const char* const names[] = {"octahedron or tetrahedron", "regular octahedron", "tetrahedron", "cube",
                                            "distorted octahedron", "prism", "trigonal pyramid"};
        const char* name = form.form >= 0 && form.form < int(std::size(names)) ? names[form.form] : "polyhedron";
        kxGetUi().Message(wxString::Format(
            "No %s was found around the chosen atoms (corner distances %s to %s A, tolerance %s A): nothing is "
            "drawn.\nChoose another form, other atoms or wider distances.",
            name, form.minText, form.maxText, form.toleranceText));
    }
    return true;
}

bool kxPolys_Single(kxCore& core, PolyhedronCore& p, const kxPolyhedraForm& form)
{
    kxToolTarget t;
    if (!kxToolTargetOf(core, &t)) return false;
    Start(p, t, form, true);
    for (kvo_atom* a : *t.rec->atoms) {
        // Unlike the form action, this one does not ask whether the atom is shown: a selected atom
        // counts as a corner even when hidden.
        if (!a || !a->IsSelected()) continue;
        p.cornerAtoms.push_back(a);
        p.cornerPos.push_back(a->GetPosRef(p.step));
    }
    p.centreMode = POLY_CENTRE_ANY;
    bool made = false;
    // The number of selected atoms picks the shape. Six are tried as a regular octahedron, then a
    // distorted one, then a prism, stopping at the first success; a count other than 4, 6 or 8
    // makes nothing. No colour is set here, so p.color stays as it was.
    switch (p.cornerAtoms.size()) {
    case 6: made = p.Make_RegularOctaeder(1) || p.Make_DistortedOctaeder(1) || p.Make_Prisma(1); break;
    case 4: made = p.Make_Tetraeder(1); break;
    case 8: made = p.Make_Cube(1); break;
    default: break;
    }
    // Leaving before the clearing keeps the person's selection when nothing could be made.
    if (!made) return false;
    kxClearSelection(t.doc);
    kxOps(&core).DrawFrame();
    return true;
}
