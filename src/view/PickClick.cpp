/*
 * Carries one pick click from the objects found to the changed document. Faces are toggled first,
 * then depths decide whether the atom acts; if it does, the list of four picks is updated,
 * otherwise the record's own picks are cleared. The document owns the pick slots, and the
 * functions here only move pointers between them.
 */
#include "view/PickClick.h"

#include "document/Korvix_molecule.h"
#include "document/kxFrameOps.h"
#include "model/kvoatom.h"

#include <cmath>

bool kxAtomActs(const kxPickResult& r)
{
    if (!r.atom) return false;
    const bool bond = r.bond != nullptr, tri = r.triangle != nullptr;
    if (bond && tri) return r.dA < r.dB && r.dA < r.dF;
    if (bond) return r.dA < r.dB;
    if (tri) return r.dA < r.dF;
    // A cube plane is asked about only when neither bond nor triangle was hit, and then its depth
    // does not matter. With an atom at 0.2, a bond at 0.3 and a plane, the atom acts.
    return r.plane == nullptr;
}

namespace {

// The rules for a face of one kind (mine) against the slots of the other kind.
template <class Mine, class Other>
void ToggleFace(Mine* mine[2], Other* other[2], Mine* hit)
{
    // A null hit has to leave here, because it would compare equal to an empty slot below.
    if (!hit) return;
    if (hit == mine[0]) {
        if (mine[1]) {
            mine[0] = mine[1];
            mine[1] = nullptr;
        } else if (other[1]) {
            mine[0] = nullptr;
            other[0] = other[1];
            other[1] = nullptr;
        } else {
            mine[0] = nullptr;
        }
    } else if (hit == mine[1]) {
        mine[1] = nullptr;
    } else if (mine[0]) {
        mine[1] = mine[0];
        mine[0] = hit;
        other[0] = other[1] = nullptr;
    } else if (other[0]) {
        other[1] = other[0];
        other[0] = nullptr;
        mine[0] = hit;
    } else {
        mine[0] = hit;
    }
}

}  // namespace

void kxToggleFace(kvo_triangles* tri[2], kvo_cubeplanes* plane[2], kvo_triangles* hit) { ToggleFace(tri, plane, hit); }
void kxToggleFace(kvo_triangles* tri[2], kvo_cubeplanes* plane[2], kvo_cubeplanes* hit)
{
    ToggleFace(plane, tri, hit);
}

kxAtomPickEffect kxPickAtomInList(kvo_atom* picks[4], kvo_atom* atom, bool selectionMode)
{
    for (int k = 0; k < 4; ++k) {
        if (picks[k] != atom) continue;
        for (int i = k; i < 3; ++i) picks[i] = picks[i + 1];
        picks[3] = nullptr;
        if (selectionMode) atom->SetSelected(false);
        return PICK_EFFECT_REMOVED;
    }
    // Reached only by atoms outside the four picks. In selection mode a fifth pick pushes the
    // oldest out of the list but leaves its selected flag set, so the next click on that atom ends
    // here.
    if (atom->IsSelected()) {
        atom->SetSelected(false);
        return PICK_EFFECT_DESELECTED;
    }
    for (int i = 3; i > 0; --i) picks[i] = picks[i - 1];
    picks[0] = atom;
    if (selectionMode) atom->SetSelected(true);
    return PICK_EFFECT_ADDED;
}

kxPickOutcome kxApplyPickClick(KorvixMolecule* doc, kxPickResult r)
{
    kxPickOutcome out;
    if (!doc) return out;
    if (doc->zmatPicking) {
        // With its rivals removed, any atom found acts, whatever lies in front of it, and the face
        // slots stay untouched.
        r.bond = nullptr;
        r.triangle = r.specialTriangle = nullptr;
        r.plane = nullptr;
    } else {
        kxToggleFace(doc->pickTri, doc->pickPlane, r.triangle);
        kxToggleFace(doc->pickTri, doc->pickPlane, r.plane);
    }
    if (kxAtomActs(r)) {
        out.atomActed = true;
        out.effect = kxPickAtomInList(doc->pickAtom, r.atom, doc->selectionMode);
        // While the Z-matrix builder is shown it takes the atom instead of the picks.
        if (doc->zmatPicking && out.effect != PICK_EFFECT_REMOVED && kxOps(doc->frame).ZMatAtomPicked(doc, r.atom)) {
            doc->pickAtom[0] = nullptr;
            if (doc->selectionMode) r.atom->SetSelected(false);
        }
    } else if (mol* rec = doc->CurMol()) {
        rec->pickBond = nullptr;
        rec->pickTriangle = nullptr;
        rec->pickCubePlane = nullptr;
    }
    return out;
}

int kxFindLabel(const textL& texts, double fx, double fy, double window)
{
    int number = 0;
    for (const _text* t : texts) {
        // Empty labels are counted before they are skipped, so the number is the position in the
        // list: if the first label is empty and the second matches, the result is 2.
        ++number;
        if (!t || t->text.empty()) continue;
        if (std::fabs(t->pos.x - fx) < window && std::fabs(t->pos.y - fy) < window) return number;
    }
    return 0;
}

void kxClearSelection(KorvixMolecule* doc)
{
    if (!doc) return;
    for (auto*& atom : doc->pickAtom) atom = nullptr;
    // Both lists have to go, since the measurement texts fall back on handledMeasure once no atom
    // is picked.
    for (auto*& atom : doc->handledMeasure) atom = nullptr;
    mol* r = doc->CurMol();
    if (!r) return;
    r->pickTriangle = nullptr;
    r->pickCubePlane = nullptr;
    if (doc->selectionMode && r->atoms)
        for (kvo_atom* atom : *r->atoms) atom->SetSelected(false);
}
