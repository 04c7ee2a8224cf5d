/*
 * Turns a filled-in selection form into a region, finds the atoms of the current record that the
 * region picks, and applies one display option to them; further actions move the picture. The form
 * is first checked into a kxAtomRegion, kxAtomSelection then tests the atoms against the region's
 * centres, and AtomSelectApply changes each atom found. The moves write the document's shift or
 * the atoms' displacements and leave stored positions alone. Selection measures positions with the
 * displacement added, so an earlier move can change what a region holds. Each action resolves its
 * target first and returns false before touching an atom when that or a check fails.
 */
#include "view/AtomSelect.h"

#include "base/kxUi.h"
#include "document/DocumentChanges.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/AddHelp.h"
#include "model/SpatialGrid.h"
#include "model/kvo_cryst.h"
#include "model/kvoatom.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "view/ToolTarget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace {

using AtomSelectPos = std::array<double, 3>;

// Where an atom is drawn: its position at the step plus its displacement.
AtomSelectPos AtomSelectShown(kvo_atom* a, int step)
{
    const veca* p = a->GetPosRef(step);
    const veca* d = a->GetDisPos();
    return AtomSelectPos{p->x + d->x, p->y + d->y, p->z + d->z};
}

void AtomSelectApply(kvo_atom* a, int option, int step)
{
    // Drawing styles and the track flag are set without a step, while hide and show take one.
    // Hiding passes the complement of the flag that showing passes, so both address the same
    // display bit.
    switch (option) {
    case ATOMOPT_LINE: a->SetShow(DISPLAY_LINES); break;
    case ATOMOPT_BALL_STICK: a->SetShow(DISPLAY_BALL_STICK); break;
    case ATOMOPT_SPACEFILL: a->SetShow(DISPLAY_SPACEFILL); break;
    case ATOMOPT_MOD_BALL_STICK: a->SetShow(DISPLAY_MOD_BALL_STICK); break;
    case ATOMOPT_HIDE: a->SetAndDShow(~DSHOW_ATOM, step); break;
    case ATOMOPT_SHOW: a->SetOrDShow(DSHOW_ATOM, step); break;
    case ATOMOPT_SET_TRACK: a->SetTrack(true); break;
    case ATOMOPT_UNSET_TRACK: a->SetTrack(false); break;
    default: break;
    }
}

// Half the lattice constants of the current step's own cell, else of the record's cell.
bool CellHalves(mol* r, double h[3])
{
    const cryst* cell = r->curGStep && r->curGStep->cell ? r->curGStep->cell.get() : r->cell.get();
    // Here h stays unset, so callers must test the result before reading it.
    if (!cell) return false;
    h[0] = double(cell->GetXLatt()) * 0.5;
    h[1] = double(cell->GetYLatt()) * 0.5;
    h[2] = double(cell->GetZLatt()) * 0.5;
    return true;
}

kvo_atom* AtomSelectPicked(const kxToolTarget& t) { return t.doc->pickAtom[0]; }

}  // namespace

// The distance test takes precedence over the axis tests, and active axes must all agree. Axis
// ranges apply to the absolute offset, so 0.5 to 3.0 on x means two slabs, one on each side of the
// centre. An offset equal to a bound is outside; with rLower 0, a point exactly on the centre is
// outside too.
bool kxAtomRegion::Selects(const double p[3], const double c[3]) const
{
    if (useAll) return true;
    bool inside;
    if (distanceActive) {
        const double r = std::sqrt((p[0] - c[0]) * (p[0] - c[0]) + (p[1] - c[1]) * (p[1] - c[1]) +
                                   (p[2] - c[2]) * (p[2] - c[2]));
        inside = rLower < r && r < rUpper;
    } else if (axisActive[0] || axisActive[1] || axisActive[2]) {
        inside = true;
        for (int k = 0; k < 3; ++k) {
            if (!axisActive[k]) continue;
            const double d = std::fabs(p[k] - c[k]);
            inside = inside && lower[k] < d && d < upper[k];
        }
    } else {
        // Returning before the inversion keeps an exclusive region without any test from selecting
        // everything.
        return false;  // nothing to compare with
    }
    return inclusive ? inside : !inside;
}

std::vector<int> kxAtomSelectElements(kxCore& core, KorvixMolecule* doc)
{
    if (!doc) return {};
    core.Get_AzTypes(doc);
    return doc->azTypes;
}

// The region is built in a local and copied to `out` only at the end, so a refused form leaves the
// caller's region as it was.
wxString kxCheckAtomSelectForm(const kxAtomSelectForm& f, const KorvixMolecule* doc, const std::vector<int>& elements,
                               kxAtomRegion* out)
{
    kxAtomRegion g;
    g.inclusive = !f.exclusive;
    const bool minAxis[3] = {f.minX, f.minY, f.minZ}, maxAxis[3] = {f.maxX, f.maxY, f.maxZ};
    const wxString* minText[3] = {&f.minXText, &f.minYText, &f.minZText};
    const wxString* maxText[3] = {&f.maxXText, &f.maxYText, &f.maxZText};
    const char* inverted[3] = {"X POS: max_x is smaller than min_x", "Y POS: max_y is smaller than min_y",
                               "Z POS: max_z is smaller than min_z"};
    for (int k = 0; k < 3; ++k) {
        // An unticked bound keeps its wide default: with only max x ticked at 3.0, the test
        // becomes -100000 < |dx| < 3.0.
        if (minAxis[k]) g.lower[k] = matof(*minText[k]);
        if (maxAxis[k]) g.upper[k] = matof(*maxText[k]);
        g.axisActive[k] = minAxis[k] || maxAxis[k];
    }
    // This runs before distance or "all" can switch the axes off, so an inverted axis range is
    // refused even when it would not be used.
    for (int k = 0; k < 3; ++k)
        if (g.axisActive[k] && g.lower[k] > g.upper[k]) return inverted[k];
    if (f.minR || f.maxR) {
        g.distanceActive = true;
        for (bool& a : g.axisActive) a = false;
    }
    if (f.minR) {
        g.rLower = matof(f.minRText);
        if (g.rLower < 0) return "Min r is lower than 0!";
    }
    if (f.maxR) {
        g.rUpper = matof(f.maxRText);
        if (g.rUpper < 0) return "Max r is lower than 0!";
    }
    if (g.distanceActive && g.rLower > g.rUpper) return "Max r is lower than Min r!";
    // Only the comparisons are dropped; a centre or an element is still required below, because
    // "all" is resolved against it.
    if (f.useAll) {
        g.useAll = true;
        g.distanceActive = false;
        for (bool& a : g.axisActive) a = false;
    }
    if (f.useSelected) {
        g.centre = doc ? doc->pickAtom[0] : nullptr;
        if (!g.centre) return "Select Atom A First!";
    } else {
        // The row indexes `elements`, so that list must have the same order as the one the person
        // chose from.
        if (f.elementRow < 0 || f.elementRow >= int(elements.size())) return "Select Atom Sort A First!\n";
        g.element = elements[size_t(f.elementRow)];
    }
    *out = g;
    return wxString();
}

std::vector<kvo_atom*> kxAtomSelection(mol* record, int step, const kxAtomRegion& g)
{
    std::vector<kvo_atom*> atoms;
    if (!record || !record->atoms) return atoms;
    for (kvo_atom* a : *record->atoms)
        if (a) atoms.push_back(a);
    std::vector<kvo_atom*> picked;
    if (g.useAll) {
        // With a picked atom this takes every other atom, otherwise every atom of the element;
        // `inclusive` plays no part.
        for (kvo_atom* a : atoms)
            if (g.centre ? a != g.centre : a->GetType() == g.element) picked.push_back(a);
        return picked;
    }
    const bool anyAxis = g.axisActive[0] || g.axisActive[1] || g.axisActive[2];
    if (!g.distanceActive && !anyAxis) return picked;

    std::vector<AtomSelectPos> where(atoms.size());
    for (size_t i = 0; i < atoms.size(); ++i) where[i] = AtomSelectShown(atoms[i], step);
    // The centres: the picked atom (wherever it is listed), or every atom of the element.
    std::vector<AtomSelectPos> centres;
    std::vector<kvo_atom*> centreAtoms;
    if (g.centre) {
        centres.push_back(AtomSelectShown(g.centre, step));
        centreAtoms.push_back(g.centre);
    } else {
        for (size_t i = 0; i < atoms.size(); ++i)
            if (atoms[i]->GetType() == g.element) {
                centres.push_back(where[i]);
                centreAtoms.push_back(atoms[i]);
            }
    }
    if (centres.empty()) return picked;
    // Maps an atom to its own place among the centres, so that it is never compared with itself.
    // Identity decides, not position: another atom at the same spot still counts as a centre.
    std::unordered_map<const kvo_atom*, size_t> centreIndex;
    for (size_t c = 0; c < centreAtoms.size(); ++c) centreIndex.emplace(centreAtoms[c], c);

    // The inside of the region lies within `reach` of its centre along every axis when the
    // distance shell is used, or when all three axis ranges are.
    const bool bounded = g.distanceActive || (g.axisActive[0] && g.axisActive[1] && g.axisActive[2]);
    // A distance below rUpper implies that each axis offset is below it too. For axis ranges the
    // largest upper bound serves: 3, 2 and 5 give a reach of 5. With one axis inactive the region
    // is endless along it, so no reach would do.
    const double reach = g.distanceActive ? g.rUpper : std::max({g.upper[0], g.upper[1], g.upper[2]});
    std::unique_ptr<kxBoxGrid> grid;
    if (bounded && reach > 0 && std::isfinite(reach)) grid = std::make_unique<kxBoxGrid>(centres, reach);

    // The grid only visits near centres, so it can count those that hold the atom but not those
    // that don't. The copy therefore tests for inside, and the exclusive case is derived from the
    // count.
    kxAtomRegion inside = g;
    inside.inclusive = true;
    for (size_t i = 0; i < atoms.size(); ++i) {
        auto self = centreIndex.find(atoms[i]);
        const size_t own = self == centreIndex.end() ? centres.size() : self->second;
        const size_t others = centres.size() - (own < centres.size() ? 1 : 0);
        bool selected = false;
        if (grid) {
            // Count the other centres that hold the atom inside their region; inclusive wants one,
            // exclusive wants one that does not.
            size_t in = 0;
            grid->ForNear(where[i][0], where[i][1], where[i][2], reach, [&](size_t c) {
                if (c != own && inside.Selects(where[i].data(), centres[c].data())) ++in;
            });
            // With four centres of which the atom is one, `others` is 3: exclusive selects it at a
            // count of 2 but not at 3. A lone centre has `others` 0 and is never selected.
            selected = g.inclusive ? in > 0 : in < others;
        } else if (bounded && reach <= 0) {
            // An empty shell holds nothing: every other centre leaves the atom outside.
            selected = !g.inclusive && others > 0;
        } else {
            // Used when the region is open along some axis or the reach is not finite. Selects
            // applies the exclusive inversion itself here, and the first matching centre ends the
            // search.
            for (size_t c = 0; c < centres.size() && !selected; ++c)
                selected = c != own && g.Selects(where[i].data(), centres[c].data());
        }
        if (selected) picked.push_back(atoms[i]);
    }
    return picked;
}

bool kxAtomSelectMake(kxCore& core, const kxAtomSelectForm& form)
{
    kxBusy busy;
    kxToolTarget t;
    if (!kxToolTargetOf(core, &t)) return false;
    kxAtomRegion region;
    const wxString message = kxCheckAtomSelectForm(form, t.doc, kxAtomSelectElements(core, t.doc), &region);
    if (!message.empty()) {
        kxGetUi().Message(message);
        return false;
    }
    // The selection is complete before the first option is applied, so changing one atom cannot
    // affect whether another is chosen.
    for (kvo_atom* a : kxAtomSelection(t.rec, t.step, region)) AtomSelectApply(a, form.option, t.step);
    kxMarkDocumentEdited(t.doc);
    kxOps(&core).DrawFrame();
    return true;
}

namespace {

const char* const kNoPick = "Don't know what atom to shift in the origin.\nPlease select an atom first!";

}  // namespace

bool kxAtomShiftOrigin(kxCore& core)
{
    kxToolTarget t;
    if (!kxToolTargetOf(core, &t)) return false;
    kvo_atom* p = AtomSelectPicked(t);
    if (!p) {
        kxGetUi().Message(kNoPick);
        return false;
    }
    const veca* v = p->GetPosRef(t.step);
    // Only the document's shift changes; the atoms keep their displacements, and the document is
    // not marked as edited.
    t.doc->shift[0] = float(-v->x);
    t.doc->shift[1] = float(-v->y);
    t.doc->shift[2] = float(-v->z);
    kxOps(&core).DrawFrame();
    return true;
}

bool kxAtomShiftAtoms(kxCore& core)
{
    kxToolTarget t;
    if (!kxToolTargetOf(core, &t)) return false;
    kvo_atom* p = AtomSelectPicked(t);
    if (!p) {
        kxGetUi().Message(kNoPick);
        return false;
    }
    // Taken by value before the loop, so that every atom gets the same offset. With the picked
    // atom at x = 1, an atom at 1.5 is drawn at 0.5.
    const veca v = *p->GetPosRef(t.step);
    for (kvo_atom* a : *t.rec->atoms)
        if (a) a->SetDisPos(-v.x, -v.y, -v.z);
    kxMarkDocumentEdited(t.doc);
    kxOps(&core).DrawFrame();
    return true;
}

bool kxAtomCentrePeriodic(kxCore& core, const kxAtomSelectForm& form)
{
    kxToolTarget t;
    if (!kxToolTargetOf(core, &t)) return false;
    double h[3];
    if (!CellHalves(t.rec, h)) {
        kxGetUi().Message("Sorry, no crystallographic definition found!");
        return false;
    }
    const bool along[3] = {form.inX, form.inY, form.inZ};
    for (kvo_atom* a : *t.rec->atoms) {
        if (!a) continue;
        const veca* p = a->GetPosRef(t.step);
        const double x[3] = {p->x, p->y, p->z};
        double d[3];
        // For a cell length of 10, h is 5: an atom at 7 is drawn at 2 and one at 3 at 8. The
        // comparison is strict, so an atom exactly at 5 moves up to 10. Unticked axes get a
        // displacement of zero.
        for (int k = 0; k < 3; ++k) d[k] = along[k] ? (x[k] > h[k] ? -h[k] : h[k]) : 0.0;
        a->SetDisPos(d[0], d[1], d[2]);
    }
    kxMarkDocumentEdited(t.doc);
    kxOps(&core).DrawFrame();
    return true;
}

bool kxAtomCentrePicked(kxCore& core)
{
    kxToolTarget t;
    if (!kxToolTargetOf(core, &t)) return false;
    double h[3];
    kvo_atom* p = AtomSelectPicked(t);
    // CellHalves comes first so that h is filled whenever the test passes; a missing cell and a
    // missing pick share one message.
    if (!CellHalves(t.rec, h) || !p) {
        kxGetUi().Message("Sorry, no crystallographic definition found!\nOr no Atom selected!");
        return false;
    }
    const veca v = *p->GetPosRef(t.step);
    // One common offset keeps the arrangement rigid, with no wrapping at the cell border: for h =
    // 5 and the picked atom at 2, an atom at 9 is drawn at 12.
    for (kvo_atom* a : *t.rec->atoms)
        if (a) a->SetDisPos(h[0] - v.x, h[1] - v.y, h[2] - v.z);
    kxMarkDocumentEdited(t.doc);
    kxOps(&core).DrawFrame();
    return true;
}
