// The undo list of a document (see UnDo.h).
#include "document/UnDo.h"

#include "document/DocumentChanges.h"
#include "document/Korvix_molecule.h"
#include "document/kxCellEditor.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/MarkerKeeper.h"
#include "model/MolHelp.h"
#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Sets a face's corners from its atoms at one step, with vertex and face normals pointing away
// from a point `dz` above (or below) the corners' centroid.
template <int N, class Face>
void PlaceFace(Face* face, int step, double dz)
{
    // The corners are read at one step only, so the face fits the geometry of `step` and has to be
    // placed again for another one.
    veca p[N];
    double c[3] = {0, 0, 0};
    for (int i = 0; i < N; ++i) {
        p[i] = *face->Get_Atom(i)->GetPosRef(step);
        c[0] += p[i].x;
        c[1] += p[i].y;
        c[2] += p[i].z;
    }
    c[0] /= N;
    c[1] /= N;
    // Only z is shifted. With the three corners of a triangle, `away` below comes to -n.z * dz: dz
    // = -10 turns the normal towards +z, dz = 10 towards -z. A triangle standing parallel to the z
    // axis has n.z = 0, so the shift decides nothing there.
    c[2] = c[2] / N + dz;
    double u[3] = {p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
    double v[3] = {p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z};
    // The cross product of two edges from corner 0. For four corners the fourth does not enter it,
    // so a bent quadrilateral gets the normal of its first three corners.
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Corners on one line give a zero vector. It is left at zero rather than divided by its
    // length.
    if (len > 0)
        for (double& k : n) k /= len;
    double away = n[0] * (p[0].x - c[0]) + n[1] * (p[0].y - c[1]) + n[2] * (p[0].z - c[2]);
    if (away < 0)
        for (double& k : n) k = -k;
    // One normal serves all corners, so the face is flat.
    for (int i = 0; i < N; ++i) {
        face->Set_Verts(p[i], i);
        for (int k = 0; k < 3; ++k) face->Set_Norm(i, k, n[k]);
    }
    for (int k = 0; k < 3; ++k) {
        face->Set_CNorm(k, n[k]);
        face->Set_CuNorm(k, n[k]);
    }
    face->Set_Valid(true);
}

}  // namespace

kxNewCellUndo::~kxNewCellUndo()
{
    // The entry owns the atoms it still lists. RestoreNewCell empties the list once the document
    // has them, so an undone entry deletes none here and one that is discarded deletes them all.
    for (kvo_atom* a : atoms) delete a;
}

void KorvixMolecule::RestoreNewCell(kxNewCellUndo& was)
{
    mol* m = was.record;
    molhelp* h = frame ? frame->helper.get() : nullptr;
    // Leaving here changes nothing: `was` keeps its atoms and frees them itself.
    if (!m || !m->atoms || !m->curGStep || !h) return;
    const int step = was.step;
    // Made while the atoms of the new cell are still listed. Restore is called further down, when
    // the earlier atoms have taken their place.
    kxMarkerKeeper markers(m, step);
    // Bonds point at atoms, so they are cleared before the atoms are deleted.
    h->Clear_Bonds(m->curGStep->bonds.get(), true);
    // The atoms of the new cell go; the picks and records that refer to them go first.
    for (kvo_atom*& p : pickAtom) p = nullptr;
    // Detach only takes the atom off the list, and the delete frees it. Counting down keeps the
    // remaining indices valid: three atoms go as 2, 1, 0, and an empty list skips the loop.
    for (size_t k = m->atoms->GetCount(); k-- > 0;) delete m->atoms->Detach(k);
    for (kvo_atom* a : was.atoms) {
        // Positions are shifted by the stored origin at this step only: x = 1.5 with an origin of
        // 2.0 becomes 3.5. An atom without a position at the step is put back unmoved.
        if (veca* p = a->HasPos(step) ? a->GetPosRef(step) : nullptr)
            a->SetPos(p->x + was.origin[0], p->y + was.origin[1], p->z + was.origin[2], step);
        m->atoms->Append(a);
    }
    // The record owns these atoms now. Without this the destructor of `was` would delete them a
    // second time.
    was.atoms.clear();
    if (was.lagen) m->curGStep->atomLagen = std::move(was.lagen);
    // A saved cell is copied into the record's cell, which is created if it has gone. No saved
    // cell means the structure had none before, so the cell, its lattice lines and the flag that
    // shows it go as well.
    if (was.cell) {
        if (!m->cell) m->cell = std::make_shared<cryst>();
        m->cell->CopyCryst(was.cell.get());
        h->Create_Gitter(m);
    } else {
        m->cell.reset();
        if (m->gitterBonds) m->gitterBonds->Clear();
        m->showCell = false;
    }
    // Bonds are worked out last, when the atoms and the cell both stand as they were.
    h->Calc_Bonds(m, 0, prefsIndex, 1.01, nullptr, true, false, -1, false);
    markers.Restore(m->atoms.get());
    kxOps(frame).calculateMoleculeExtents(this);
    if (frame) frame->Get_AzTypes(this);
}

bool KorvixMolecule::HoldsAtom(const kvo_atom* atom) const
{
    // Looks through every record of the document, not just the current one. do_un asks this before
    // it uses an atom pointer from an entry, since the atom may have been deleted after the entry
    // was made.
    if (!atom) return false;
    for (const auto& rec : mols)
        if (rec && rec->atoms && rec->atoms->Contains(atom)) return true;
    return false;
}

void KorvixMolecule::Reg_Undo(int kind, cryst* cell)
{
    std::unique_ptr<_undu> u(new _undu);
    u->kind = kind;
    // The cell is copied, so later edits of the original don't reach the entry. UNDO_CELL with a
    // null cell still makes an entry, but do_un finds no cell in it and restores nothing.
    if (kind == UNDO_CELL && cell) {
        u->cell.reset(new cryst);
        u->cell->CopyCryst(cell);
    }
    Append_Undo(u.release());
}

void KorvixMolecule::Reg_Undo_Cell(mol* record, bool keepPositions)
{
    if (!record || !record->cell) return;
    std::unique_ptr<_undu> u(new _undu);
    u->kind = UNDO_CELL;
    u->cell.reset(new cryst);
    u->cell->CopyCryst(record->cell.get());
    // Names the structure, so that the undo reaches it even when another one is current by then.
    u->cellRecord = record;
    if (keepPositions && record->curGStep && record->curGStep->atomLagen) {
        // curStep counts from 1 and positions are stored from 0: step 5 is read at index 4. A
        // curStep of 0 also gives index 0.
        u->lagenStep = record->curStep > 0 ? record->curStep - 1 : 0;
        // An atom that is null or has no position still takes a place in the list, so entry k
        // belongs to atom k and the two counts agree when do_un compares them.
        for (kvo_atom* a : *record->curGStep->atomLagen)
            u->lagenPositions.push_back(a && a->HasPos(u->lagenStep) ? *a->GetPosRef(u->lagenStep) : veca());
    }
    Append_Undo(u.release());
}

void KorvixMolecule::Register_CellEditor(kxCellEditor* editor)
{
    // An editor that is already found for its record is not added again. When two editors have the
    // same record, Find_CellEditor gives the one registered first.
    if (editor && Find_CellEditor(editor->EditedRecord()) != editor) cellEditors.push_back(editor);
}

void KorvixMolecule::Unregister_CellEditor(kxCellEditor* editor)
{
    // Takes out every entry of this editor, and does nothing when it was not registered.
    cellEditors.erase(std::remove(cellEditors.begin(), cellEditors.end(), editor), cellEditors.end());
}

kxCellEditor* KorvixMolecule::Find_CellEditor(const mol* record) const
{
    for (kxCellEditor* e : cellEditors)
        if (e && e->EditedRecord() == record) return e;
    return nullptr;
}

void KorvixMolecule::Reg_Undo(int kind, kvo_atom* a1, kvo_atom* a2, kvo_atom* a3, kvo_atom* a4, int value)
{
    std::unique_ptr<_undu> u(new _undu);
    u->kind = kind;
    switch (kind) {
    case UNDO_BOND: {
        // The entry holds a bond object of its own, outside the record's bond list. Its type
        // carries `value`, which do_un reads to choose what to take back: -1 a distance, -2 an
        // angle, -4 a dihedral, anything else a bond.
        u->bond.reset(new kvo_bond);
        kvo_bond* b = u->bond.get();
        b->SetAtomi(a1, false);
        b->SetAtomj(a2, false);
        b->SetAtomiNr(a1 ? a1->GetNum() : 0);
        b->SetAtomjNr(a2 ? a2->GetNum() : 0);
        b->SetType(value);
        // An angle needs a third atom and a dihedral a third and a fourth. For other values a3 and
        // a4 are ignored.
        if (value == -2 || value == -4) {
            b->SetAtomk(a3);
            b->SetAtomkNr(a3 ? a3->GetNum() : 0);
        }
        if (value == -4) {
            b->SetAtoml(a4);
            b->SetAtomlNr(a4 ? a4->GetNum() : 0);
        }
        break;
    }
    case UNDO_ATOM_SHOW:
        u->atom = a1;
        break;
    case UNDO_ATOM_ATTR:
        u->atom = a1;
        // For this kind `value` is one of the UNDO_ATTR_ codes that do_un switches on.
        u->value = value;
        break;
    case UNDO_TRIANGLE:
        u->triangle.reset(new kvo_triangles);
        u->triangle->Set_Atoms(a1, a2, a3);
        u->triangle->Set_Type(value);
        break;
    case UNDO_CUBEPLANE:
        u->plane.reset(new kvo_cubeplanes);
        u->plane->Set_Atoms(a1, a2, a3, a4);
        u->plane->Set_Type(value);
        break;
    default:
        break;
    }
    Append_Undo(u.release());
}

void KorvixMolecule::Reg_Undo_Bond(const kvo_bond* asItWas, int value)
{
    Reg_Undo(UNDO_BOND, asItWas->GetAtomi(false), asItWas->GetAtomj(false), asItWas->GetAtomk(),
             asItWas->GetAtoml(), value);
    // Append_Undo puts the new entry at the end, so the last one is the entry just made. The style
    // is added to it afterwards.
    _undu* u = undoList.GetLast();
    kvo_bond* b = u->bond.get();
    b->SetRadScale(asItWas->GetRadScale());
    b->SetDynamic(asItWas->GetDynamic());
    b->SetForm(asItWas->GetForm());
    // A bond without a colour of its own leaves the entry's colour unset, and do_un passes on
    // whether there was one.
    if (const rgbcolor* c = asItWas->GetColor()) b->SetColor(c);
    u->bondStyle = true;
}

void KorvixMolecule::Reg_Undo_Label(kvo_atom* atom, const wxString* oldLabel)
{
    Reg_Undo(UNDO_ATOM_ATTR, atom, nullptr, nullptr, nullptr, UNDO_ATTR_LABEL);
    _undu* u = undoList.GetLast();
    // A null and an empty old label are recorded alike. Both make the undo clear the label.
    u->hasOldLabel = oldLabel && !oldLabel->empty();
    if (u->hasOldLabel) u->oldLabel = *oldLabel;
}

void KorvixMolecule::Reg_Undo_Face(const kvo_triangles* asItWas, int value)
{
    Reg_Undo(UNDO_TRIANGLE, asItWas->Get_Atom(0), asItWas->Get_Atom(1), asItWas->Get_Atom(2), nullptr, value);
    _undu* u = undoList.GetLast();
    // The type of the face as it was replaces the one Reg_Undo has just set from `value`.
    u->triangle->Set_Type(asItWas->Get_Type());
    if (const rgbcolor* c = const_cast<kvo_triangles*>(asItWas)->Get_Color()) u->triangle->Set_Color(c);
    u->faceStyle = true;
}

void KorvixMolecule::Reg_Undo_Face(const kvo_cubeplanes* asItWas, int value)
{
    Reg_Undo(UNDO_CUBEPLANE, asItWas->Get_Atom(0), asItWas->Get_Atom(1), asItWas->Get_Atom(2), asItWas->Get_Atom(3),
             value);
    _undu* u = undoList.GetLast();
    u->plane->Set_Type(asItWas->Get_Type());
    u->plane->Set_Code(asItWas->Get_Code());
    // Code and centre atom are kept too, because do_un builds a new plane from this entry and has
    // no other source for them.
    u->plane->Set_CAtom(asItWas->Get_CAtom());
    if (const rgbcolor* c = const_cast<kvo_cubeplanes*>(asItWas)->Get_Color()) u->plane->Set_Color(c);
    u->faceStyle = true;
}

void KorvixMolecule::Append_Undo(_undu* record)
{
    if (!record) return;
    // The version is read on both sides of the marking. If it goes from 7 to 8, an undo at version
    // 8 returns the document to 7, while one at 9 counts as a further edit. The order of these
    // three lines matters.
    record->versionBefore = version;
    kxMarkDocumentEdited(this);
    record->versionAfter = version;
    undoList.Append(record);
    kxOps(frame).Adjust_Menus();
}

void KorvixMolecule::Seal_Undo()
{
    // For an edit that changes the version again after registering its entry. With an entry made
    // at 7 to 8 and a version now at 9, storing 9 lets do_un still recognise it as the last edit.
    if (_undu* u = undoList.IsEmpty() ? nullptr : undoList.GetLast()) u->versionAfter = version;
}

void KorvixMolecule::Drop_AtomUndo()
{
    // Tools drop these records as they delete or rebuild atoms: an edit of what Save writes.
    kxMarkDocumentEdited(this);
    // Runs backwards because erasing moves the later entries down. Cell entries stay: they hold a
    // cell and positions, not pointers to atoms.
    for (size_t i = undoList.GetCount(); i-- > 0;) {
        _undu* u = undoList.Item(i);
        if (u->kind != UNDO_CELL) undoList.Erase(i);
    }
}

void KorvixMolecule::do_un()
{
    kxFrameOps& ops = kxOps(frame);
    mol* rec = CurMol();
    if (undoList.IsEmpty() || !rec) {
        ops.Adjust_Menus();
        return;
    }
    // Index of the shown step, counted from 0.
    const int s = rec->curStep - 1;
    // Taken off the list first: whatever the undo registers itself is not kept, and the record
    // is released when this scope ends.
    std::unique_ptr<_undu> u(undoList.GetLast());
    // Detach leaves the entry alive for `u`, which owns it from here on.
    undoList.Detach(undoList.GetCount() - 1);
    // Remembers the entries present before the undo acts. Whatever is on the list afterwards and
    // not in this set was registered by the undo itself.
    std::set<const _undu*> before(undoList.begin(), undoList.end());
    // Taking back the last edit made returns the document to the version before it; after other
    // edits since, the result is a state of its own.
    const bool lastEdit = version == u->versionAfter;

    switch (u->kind) {
    case UNDO_BOND: {
        kvo_bond* b = u->bond.get();
        kvo_atom* i = b->GetAtomi(false);
        kvo_atom* j = b->GetAtomj(false);
        kvo_atom* k = b->GetAtomk();
        kvo_atom* l = b->GetAtoml();
        const int t = b->GetType();
        // If an atom has gone, nothing is changed, but the entry is used up all the same.
        if (!HoldsAtom(i) || !HoldsAtom(j)) break;
        if (t == -1) {
            ops.Handle_Distance(i, j, -1, 1, 1);
        } else if (t == -2) {
            if (HoldsAtom(k)) ops.Handle_Angle(i, j, k, -2, 1, 1);
        } else if (t == -4) {
            if (HoldsAtom(k) && HoldsAtom(l)) ops.Handle_Dihedral(i, j, k, l, -4, 1, 1);
        } else if (u->bondStyle) {
            rgbcolor* c = b->GetColor();
            ops.Handle_Bond(i, j, t, 1, 1, b->GetDynamic(), c != nullptr, true, b->GetRadScale(), c, b->GetForm());
        } else {
            ops.Handle_Bond(i, j, t, 1, 1, false, false, false, -1.0, nullptr, 0);
        }
        break;
    }
    case UNDO_ATOM_SHOW:
        if (!HoldsAtom(u->atom)) break;
        // A stored style is put back as it was. Otherwise the atom's visibility is flipped for the
        // shown step alone: the flag is masked out when set and added when not.
        if (u->oldStyle >= 0)
            u->atom->SetShow(u->oldStyle);
        else if (u->atom->GetBDShow(DSHOW_ATOM, s))
            u->atom->SetAndDShow(0xFFFE, s);
        else
            u->atom->SetOrDShow(DSHOW_ATOM, s);
        break;
    case UNDO_ATOM_ATTR:
        if (!HoldsAtom(u->atom)) break;
        // Only the label is restored from a value in the entry. The other attributes are left to
        // the frame's handlers, which are given just the atom.
        switch (u->value) {
        case UNDO_ATTR_SYMBOL: ops.Handle_Symbols(u->atom); break;
        case UNDO_ATTR_CHARGE1: ops.Handle_Charge1(u->atom); break;
        case UNDO_ATTR_CHARGE2: ops.Handle_Charge2(u->atom); break;
        case UNDO_ATTR_MAGMOM1: ops.Handle_MagMom1(u->atom); break;
        case UNDO_ATTR_MAGMOM2: ops.Handle_MagMom2(u->atom); break;
        case UNDO_ATTR_MAGMOM_ARROW: ops.Handle_MagMomArrow(u->atom); break;
        case UNDO_ATTR_LABEL: u->atom->SetLabel(u->hasOldLabel ? u->oldLabel : wxString()); break;
        default: break;
        }
        break;
    case UNDO_TRIANGLE: {
        kvo_triangles* r = u->triangle.get();
        kvo_atom* a[3] = {r->Get_Atom(0), r->Get_Atom(1), r->Get_Atom(2)};
        if (!HoldsAtom(a[0]) || !HoldsAtom(a[1]) || !HoldsAtom(a[2])) break;
        // Undo works as a toggle: a triangle on these three atoms is removed if there is one, else
        // it is made again.
        for (size_t n = 0; n < triangles->GetCount(); ++n) {
            kvo_triangles* t = triangles->Item(n);
            bool same = true;
            for (int c = 0; c < 3 && same; ++c) {
                kvo_atom* x = t->Get_Atom(c);
                // Corner order doesn't matter: C, A, B matches A, B, C. A, A, B would pass this
                // test too, which is why the corners are also compared with each other below.
                same = x == a[0] || x == a[1] || x == a[2];
            }
            // All three corners among the record's atoms and no corner twice: the same triangle.
            if (same && t->Get_Atom(0) != t->Get_Atom(1) && t->Get_Atom(1) != t->Get_Atom(2) &&
                t->Get_Atom(0) != t->Get_Atom(2)) {
                triangles->Erase(n);
                // Marks that a triangle was removed, so none is built below. The entry still owns
                // the object.
                r = nullptr;
                break;
            }
        }
        if (r) {
            kvo_triangles* t = new kvo_triangles;
            t->Set_Type(r->Get_Type());
            t->Set_Atoms(a[0], a[1], a[2]);
            if (u->faceStyle && r->Get_Color()) t->Set_Color(r->Get_Color());
            // Reads the corners through the face's atoms, so it must follow Set_Atoms.
            PlaceFace<3>(t, s, -10.0);
            triangles->Append(t);
        }
        break;
    }
    case UNDO_CUBEPLANE: {
        kvo_cubeplanes* r = u->plane.get();
        kvo_atom* a[4] = {r->Get_Atom(0), r->Get_Atom(1), r->Get_Atom(2), r->Get_Atom(3)};
        if (!HoldsAtom(a[0]) || !HoldsAtom(a[1]) || !HoldsAtom(a[2]) || !HoldsAtom(a[3])) break;
        bool removed = false;
        for (size_t n = 0; n < cubePlanes->GetCount() && !removed; ++n) {
            kvo_cubeplanes* p = cubePlanes->Item(n);
            bool same = true;
            for (int c = 0; c < 4 && same; ++c) {
                kvo_atom* x = p->Get_Atom(c);
                same = x == a[0] || x == a[1] || x == a[2] || x == a[3];
            }
            if (same) {
                cubePlanes->Erase(n);
                removed = true;
            }
        }
        if (!removed) {
            kvo_cubeplanes* p = new kvo_cubeplanes;
            // An entry made without the face's style gives code and centre atom 0, and the type
            // stays as the constructor set it.
            p->Set_Code(u->faceStyle ? r->Get_Code() : 0);
            p->Set_CAtom(u->faceStyle ? r->Get_CAtom() : 0);
            p->Set_Atoms(a[0], a[1], a[2], a[3]);
            if (u->faceStyle) {
                p->Set_Type(r->Get_Type());
                if (r->Get_Color()) p->Set_Color(r->Get_Color());
            }
            PlaceFace<4>(p, s, 10.0);
            cubePlanes->Append(p);
        }
        break;
    }
    case UNDO_NEW_CELL:
        // Acts only while the structure that got the new cell is the current one.
        if (u->newCell && u->newCell->record == rec) RestoreNewCell(*u->newCell);
        break;
    case UNDO_CELL: {
        // A record that names its structure restores that one, when it is still in the document.
        mol* target = rec;
        if (u->cellRecord) {
            // The pointer is only compared with the records present, never followed, so a
            // structure closed since then leaves the target null and the undo stops below.
            target = nullptr;
            for (const auto& r : mols)
                if (r.get() == u->cellRecord) target = r.get();
        }
        if (!target || !target->cell || !u->cell) break;
        target->cell->CopyCryst(u->cell.get());
        atomL* lagen = target->curGStep ? target->curGStep->atomLagen.get() : nullptr;
        // Positions go back only if the number of independent atoms is unchanged. With 4 saved and
        // 6 now present, the cell is restored and the atoms stay where they are.
        if (lagen && u->lagenStep >= 0 && lagen->GetCount() == u->lagenPositions.size())
            for (size_t k = 0; k < u->lagenPositions.size(); ++k) {
                const veca& p = u->lagenPositions[k];
                if (kvo_atom* a = lagen->Item(k)) a->SetPos(p.x, p.y, p.z, u->lagenStep);
            }
        // The form that edits the cell shows it again and rebuilds; without one the main window
        // rebuilds. Rebuilding makes new atoms: the records of the old ones go. A box with its
        // trajectory module takes its limits back into the module and lays the box again.
        if (mdModule && mdModule->Record() == target) {
            mdModule->CellRestored();
            Drop_AtomUndo();
        } else if (kxCellEditor* editor = Find_CellEditor(target)) {
            editor->Preset();
            editor->Make_Me();
            Drop_AtomUndo();
        } else if (target == rec && ops.CellRestored(this)) {
            Drop_AtomUndo();
        }
        break;
    }
    default:
        break;
    }
    // What the undo itself registered (a box rebuild registers a cell) is not kept.
    for (size_t n = undoList.GetCount(); n-- > 0;)
        if (!before.count(undoList.Item(n))) undoList.Erase(n);
    // The version is set last, since steps above such as Drop_AtomUndo mark the document as
    // edited. For the same reason `lastEdit` was worked out before the switch.
    if (lastEdit)
        version = u->versionBefore;
    else
        kxMarkDocumentEdited(this);
    u.reset();
    ops.DrawFrame();
    ops.Adjust_Menus();
}
