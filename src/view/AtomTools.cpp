/*
 * Turns Handle-menu choices and atom picks into edits of the active document. kxHandleAtomMenu
 * stores a mode in the core; each pick click then reaches kxDo_HandleAtom, which builds a
 * kxToolContext, moves the mode on or runs the matching tool, and registers undo for many of them.
 * The mode and the document's pickAtom array are the shared state, and a multi-atom tool runs only
 * once its mode has climbed by 100 per earlier pick. The cell tool instead walks through its own
 * four modes and rebuilds the atom lists at the last. kxToolOps offers the switching functions
 * directly, without registering undo.
 */
#include "view/AtomTools.h"

#include "base/kxConstants.h"
#include "base/kxUi.h"
#include "build/PolyhedronCore.h"
#include "document/AtomSwitches.h"
#include "document/DocumentChanges.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/GeometryTools.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/SpatialGrid.h"
#include "model/kvocubeplane.h"
#include "model/kvotriang.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "view/PickClick.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace {

// Menu identifiers of the Handle submenus (the menus themselves are built by the application).
enum {
    MENU_STOP = 6193,
    MENU_FIRST_PLAIN = 6199,  // "Handle Atom"; 6199 to 6210 choose modes 0 to 11
    MENU_LAST_PLAIN = 6210,
    MENU_MAGMOM_ARROW = 6211,
    MENU_TRACK = 6787,
    MENU_COLORSCALE = 6789,
    MENU_TEXT = 6838,
    MENU_PLANE = 6891,
    MENU_COLOR_ATOM = 8946,
};

// "Selection" actions applied by the atom mode.
enum { ACTION_HIDE = 6157, ACTION_LAST = 6162 };

const wxString kLeftHandedCell =
    "The New Coordinatesystem was accepted!\nThe axes a, b, c are left-handed (c points against a x b).";
const wxString kAtomToolsNoCell = "The picked atoms span no cell: the origin and the three axis atoms must not lie in one plane.";

kxFrameOps& Ops(const kxToolContext& t) { return kxOps(t.core); }

// The pointer is borrowed, not owned. It is null when the core or its preferences are missing, and
// the callers have a fallback: SetFaceColour then applies the dialog's colour and
// kxHandle_SetLabel offers an empty text.
const PrefsData* AtomToolsPrefsOf(const kxCore* core)
{
    return core && core->atomPrefs ? core->atomPrefs->prefsData.get() : nullptr;
}

// Returns a copy, so a position taken here stays as it was when the atom is moved later.
// AtomToolsMakeCell depends on that. The atom must have a position at this step, as the reference
// is used unchecked.
veca AtomToolsPosAt(kvo_atom* a, int step) { return *a->GetPosRef(step); }

// The own colour of a new face: the polyhedra dialog's colour when it differs from the
// preference surface colour, else none.
template <class Face>
void SetFaceColour(const kxToolContext& t, Face* face)
{
    if (!t.polyhedraColour) return;
    const PrefsData* prefs = AtomToolsPrefsOf(t.core);
    // The index is raised to at least 0 before the cast, since -1 as unsigned would become a huge
    // index. Without a preference set there is nothing to compare with, and the dialog's colour is
    // applied.
    const preference* set = prefs ? prefs->Return_Prefs(unsigned(std::max(t.doc->prefsIndex, 0))) : nullptr;
    const rgbcolor c = *t.polyhedraColour;
    if (!set || c.r != set->surfacecolor.r || c.g != set->surfacecolor.g || c.b != set->surfacecolor.b)
        face->Set_Color(c);
}

void AtomToolsFinish(kxCore& core)
{
    kxOps(&core).Adjust_Menus();
    kxOps(&core).DrawFrame();
}

}  // namespace

// Takes a snapshot for one operation: it holds borrowed pointers and copies the step, so build a
// new one after the active document or step changes. A null core gives a context that tests false.
kxToolContext kxToolsOf(kxCore* core)
{
    kxToolContext t;
    t.core = core;
    t.doc = core ? core->Get_Actmol() : nullptr;
    t.rec = t.doc ? t.doc->CurMol() : nullptr;
    // curStep counts from 1 while positions are indexed from 0: curStep 5 gives step 4, and 0 or
    // less also gives step 0.
    t.step = t.rec && t.rec->curStep > 0 ? t.rec->curStep - 1 : 0;
    t.helper = core ? core->helper.get() : nullptr;
    if (t.doc && t.doc->polyhedron) t.polyhedraColour = t.doc->polyhedron->color;
    return t;
}

// ------------------------------------------------------------------ the Handle menu

int kxHandleModeFor(int id)
{
    switch (id) {
    case MENU_STOP: return HANDLE_NONE;
    case MENU_MAGMOM_ARROW: return HANDLE_MAGMOM_ARROW;
    case MENU_TEXT: return HANDLE_TEXT;
    case MENU_PLANE: return HANDLE_PLANE;
    case MENU_TRACK: return HANDLE_TRACK;
    case MENU_COLORSCALE: return HANDLE_COLORSCALE;
    case MENU_COLOR_ATOM: return HANDLE_COLOR_ATOM;
    default: break;
    }
    // The plain entries map by offset, so their order in the menu must follow kxHandleMode: 6202 -
    // 6199 = 3 is HANDLE_DISTANCE.
    if (id >= MENU_FIRST_PLAIN && id <= MENU_LAST_PLAIN) return id - MENU_FIRST_PLAIN;
    // The marker for an unknown identifier is -2 because -1 is HANDLE_NONE, a real result for the
    // stop entry.
    return -2;
}

// Sorts the choices into three kinds. Stop needs no document and leaves the picks alone, three
// modes only store themselves, and the rest need a document and start from an empty selection, so
// that old picks don't count towards the new mode.
kxHandleMenuEffect kxHandleAtomMenu(kxCore& core, int id)
{
    const int mode = kxHandleModeFor(id);
    if (mode == -2) return HANDLE_MENU_IGNORED;
    if (id == MENU_STOP) {
        core.handleMode = HANDLE_NONE;
        kxOps(&core).Adjust_Menus();
        return HANDLE_MENU_STOPPED;
    }
    // These three keep the picks: a plane can be finished over atoms picked before it was chosen.
    if (id == MENU_MAGMOM_ARROW || id == MENU_TEXT || id == MENU_PLANE) {
        core.handleMode = mode;
        return HANDLE_MENU_SET;
    }
    KorvixMolecule* doc = core.Get_Actmol();
    if (!doc) return HANDLE_MENU_IGNORED;
    kxClearSelection(doc);
    core.handleMode = mode;
    kxOps(&core).Adjust_Menus();
    return HANDLE_MENU_STARTED;
}

// ------------------------------------------------------------------ the click

void kxDo_HandleAtom(kxCore& core)
{
    // The context is taken anew for each click, so the tool works on the document, record and step
    // that are current now.
    kxToolContext t = kxToolsOf(&core);
    if (!t) return;
    kvo_atom** p = t.doc->pickAtom;
    // A reference to the core's own field: what is written here is the state the next click starts
    // from. In the same way p points into the live pick array, which empties when the selection is
    // cleared.
    int& mode = core.handleMode;
    // A pick taken back moves a multi-atom mode back to the state of the picks still held.
    if (mode > 300 && !p[3]) mode -= HANDLE_PICK_STEP;
    // The checks cascade, each seeing the mode the one before it left. If a dihedral stands at 305
    // with three picks and one is taken back, the empty p[3] gives 205 and the empty p[2] gives
    // 105; the switch then adds 100 again, and 205 is the state for two picks held.
    if (mode > 200 && !p[2]) mode -= HANDLE_PICK_STEP;
    if (mode > 100 && !p[1]) mode -= HANDLE_PICK_STEP;
    // This return must come after the steps back above, so that taking back the only pick still
    // brings a mode such as 105 down to 5.
    if (!p[0]) return;

    KorvixMolecule& doc = *t.doc;
    kvo_atom* a = p[0];
    // Switches one label bit and registers it while the atom is still picked. The bit drives the
    // switch and the attribute names the same thing to the undo list, so each case must pass a
    // matching pair.
    auto toggle = [&](kxLabelSwitch bit, int attr) {
        kxSwitchLabel(t.rec, a, bit);
        doc.Reg_Undo(UNDO_ATOM_ATTR, a, nullptr, nullptr, nullptr, attr);
        kxClearSelection(&doc);
    };
    // Returns the mode to its base, so the same tool can be used again without another trip to the
    // menu.
    auto complete = [&](int base) {
        kxClearSelection(&doc);
        mode = base;
    };
    // A measure switched stays in the Measure window after its picks are gone.
    auto measured = [&](int base, int atoms) {
        // The picks are copied first because complete() empties the array p points to. Slots
        // beyond the number of atoms are set to null, so a distance after a dihedral leaves no old
        // third or fourth atom behind.
        kvo_atom* picked[4] = {p[0], p[1], p[2], p[3]};
        complete(base);
        for (int k = 0; k < 4; ++k) doc.handledMeasure[k] = k < atoms ? picked[k] : nullptr;
        Ops(t).UpdatePickInfo();
    };

    switch (mode) {
    case HANDLE_ATOM:
        kxHandle_Atom(t, a);
        kxClearSelection(&doc);
        break;
    case HANDLE_ATOM_LABEL: toggle(SWITCH_SYMBOL, UNDO_ATTR_SYMBOL); break;
    case HANDLE_CHARGE1: toggle(SWITCH_CHARGE1, UNDO_ATTR_CHARGE1); break;
    case HANDLE_CHARGE2: toggle(SWITCH_CHARGE2, UNDO_ATTR_CHARGE2); break;
    case HANDLE_MAGMOM1: toggle(SWITCH_MAGMOM1, UNDO_ATTR_MAGMOM1); break;
    case HANDLE_MAGMOM2: toggle(SWITCH_MAGMOM2, UNDO_ATTR_MAGMOM2); break;
    case HANDLE_MAGMOM_ARROW: toggle(SWITCH_MAGMOM_ARROW, UNDO_ATTR_MAGMOM_ARROW); break;
    case HANDLE_SET_LABEL: {
        const wxString* had = a->GetLabel();
        // The old text is copied before the question, since setting the label replaces it. An atom
        // without a label is recorded with an empty text.
        const wxString before = had ? *had : wxString();
        // A cancelled question changes nothing and leaves nothing to take back.
        if (kxHandle_SetLabel(t, a)) doc.Reg_Undo_Label(a, &before);
        kxClearSelection(&doc);
        break;
    }
    case HANDLE_TRACK:
        kxHandle_TrackAtom(a);
        kxClearSelection(&doc);
        break;
    case HANDLE_COLORSCALE:
        kxHandle_ColScaleAtom(&doc, a);
        kxClearSelection(&doc);
        break;
    case HANDLE_COLOR_ATOM:
        kxHandle_ColourAtom(t, a);
        kxClearSelection(&doc);
        break;
    // These states still lack atoms, so the click only counts. A dihedral goes 5, 105, 205, 305,
    // and the fourth pick finds 305 and acts.
    case HANDLE_BOND:
    case HANDLE_DISTANCE:
    case HANDLE_ANGLE:
    case HANDLE_ANGLE + HANDLE_PICK_STEP:
    case HANDLE_DIHEDRAL:
    case HANDLE_DIHEDRAL + HANDLE_PICK_STEP:
    case HANDLE_DIHEDRAL + 2 * HANDLE_PICK_STEP:
    case HANDLE_TRIANGLE:
    case HANDLE_TRIANGLE + HANDLE_PICK_STEP:
    case HANDLE_PLANE + HANDLE_PICK_STEP:
    case HANDLE_PLANE + 2 * HANDLE_PICK_STEP:
        mode += HANDLE_PICK_STEP;
        break;
    case HANDLE_PLANE:
        mode = HANDLE_PLANE + HANDLE_PICK_STEP;
        break;
    case HANDLE_BOND + HANDLE_PICK_STEP:
        // LINK_TOGGLE makes the same pair of picks add the bond or take it away again. The undo
        // record must be registered before complete() drops the picks.
        kxHandle_Bond(t.rec, a, p[1], BOND_SINGLE, LINK_TOGGLE, false, false, false, -1.0, nullptr, 0);
        Ops(t).DrawFrame();
        doc.Reg_Undo(UNDO_BOND, a, p[1], nullptr, nullptr, BOND_SINGLE);
        complete(HANDLE_BOND);
        break;
    // A measure handled is shown: its marker and value are drawn even when the Display menu's
    // switch for such markers was off, which would leave the handled measure nowhere to be seen.
    case HANDLE_DISTANCE + HANDLE_PICK_STEP:
        kxSwitchDistance(t.rec, a, p[1], BOND_MARK_DISTANCE, LINK_TOGGLE);
        t.rec->showDistances = true;
        Ops(t).DrawFrame();
        doc.Reg_Undo(UNDO_BOND, a, p[1], nullptr, nullptr, BOND_MARK_DISTANCE);
        measured(HANDLE_DISTANCE, 2);
        break;
    case HANDLE_ANGLE + 2 * HANDLE_PICK_STEP:
        kxSwitchAngle(t.rec, a, p[1], p[2], BOND_MARK_ANGLE, LINK_TOGGLE);
        t.rec->showAngles = true;
        Ops(t).DrawFrame();
        doc.Reg_Undo(UNDO_BOND, a, p[1], p[2], nullptr, BOND_MARK_ANGLE);
        measured(HANDLE_ANGLE, 3);
        break;
    case HANDLE_DIHEDRAL + 3 * HANDLE_PICK_STEP:
        kxSwitchDihedral(t.rec, a, p[1], p[2], p[3], BOND_MARK_DIHEDRAL, LINK_TOGGLE);
        t.rec->showDiheds = true;
        Ops(t).DrawFrame();
        doc.Reg_Undo(UNDO_BOND, a, p[1], p[2], p[3], BOND_MARK_DIHEDRAL);
        measured(HANDLE_DIHEDRAL, 4);
        break;
    case HANDLE_TRIANGLE + 2 * HANDLE_PICK_STEP:
        kxHandle_Triangle(t);
        complete(HANDLE_TRIANGLE);
        break;
    case HANDLE_PLANE + 3 * HANDLE_PICK_STEP:
        kxHandle_CubePlane(t);
        doc.Reg_Undo(UNDO_CUBEPLANE, a, p[1], p[2], p[3], 101);
        complete(HANDLE_PLANE);
        break;
    case HANDLE_UCS_ORIGIN:
    case HANDLE_UCS_X:
    case HANDLE_UCS_Y:
    case HANDLE_UCS_Z:
        // No undo here: kxHandle_NewCell appends its own record once the cell is accepted, and it
        // also moves the mode itself.
        kxHandle_NewCell(t);
        break;
    default:
        break;
    }
    // Reached from every case, also those that only count a pick, so menus and view follow the
    // changed mode.
    AtomToolsFinish(core);
}

// ------------------------------------------------------------------ single atoms

void kxHandle_Atom(const kxToolContext& t, kvo_atom* atom)
{
    if (!t || !atom) return;
    static const int kStyles[] = {DISPLAY_LINES, DISPLAY_BALL_STICK, DISPLAY_SPACEFILL, DISPLAY_ATOM,
                                  DISPLAY_MOD_BALL_STICK};
    // The action comes from the core, not from the handle mode. 6157 switches visibility at the
    // current step; 6158 to 6162 pick a style by offset, so 6160 gives index 2, DISPLAY_SPACEFILL.
    // The order of kStyles must therefore follow the identifiers.
    const int action = t.core->atomAction;
    // Stays -1 for a hide or show, which is how the undo record tells that apart from a change of
    // style.
    int oldStyle = -1;
    if (action == ACTION_HIDE) {
        if (atom->GetBDShow(DSHOW_ATOM, t.step))
            atom->SetAndDShow(0xffff & ~int(DSHOW_ATOM), t.step);
        else
            atom->SetOrDShow(DSHOW_ATOM, t.step);
    } else if (action > ACTION_HIDE && action <= ACTION_LAST) {
        oldStyle = atom->GetShow();
        atom->SetShow(kStyles[action - ACTION_HIDE - 1]);
    }
    t.doc->Reg_Undo(UNDO_ATOM_SHOW, atom, nullptr, nullptr, nullptr, 0);
    // Taking a style action back restores the style; taking a hide back shows or hides again.
    t.doc->undoList.GetLast()->oldStyle = oldStyle;
}

// Works as a switch: an atom with a colour loses it without a question, and one without gets the
// chosen colour. Cancelling leaves both the atom and the document's edited mark untouched.
void kxHandle_ColourAtom(const kxToolContext& t, kvo_atom* atom)
{
    if (!atom) return;
    if (atom->GetColor()) {
        atom->ClearColor();
        kxMarkDocumentEdited(t.doc);
        return;
    }
    // The chooser is offered 16 custom colours, a grey ramp in steps of 16 that ends at 240.
    std::vector<kxRgb> custom(16);
    for (int k = 0; k < 16; ++k) {
        const auto grey = static_cast<unsigned char>(16 * k);
        custom[size_t(k)] = kxRgb{grey, grey, grey};
    }
    custom[0] = kxRgb{};
    kxRgb chosen;
    if (!kxGetUi().ChooseColour("Choose the Bond-Color", chosen, custom)) return;
    // The chooser works with bytes and the atom with fractions, so 51 is stored as 0.2.
    atom->SetColor(chosen.r / 255.0, chosen.g / 255.0, chosen.b / 255.0);
    kxMarkDocumentEdited(t.doc);
}

// Registers no undo itself. The caller must save the old label beforehand and register it only
// when this returns true.
bool kxHandle_SetLabel(const kxToolContext& t, kvo_atom* atom)
{
    if (!t || !atom) return false;
    wxString text;
    if (atom->GetLabelLen() > 0) {
        text = *atom->GetLabel();
    } else if (const PrefsData* prefs = AtomToolsPrefsOf(t.core)) {
        text = prefs->Get_AtomSymbol(atom->GetType(), unsigned(std::max(t.doc->prefsIndex, 0)));
    }
    if (!kxGetUi().AskText("Label:", "Set Label", text)) return false;
    atom->SetLabel(text);
    int steps = t.rec->steps ? int(t.rec->steps->GetCount()) : 0;
    // Takes the larger of the record's step count and the atom's own number of positions, and at
    // least 1. With 3 steps and 5 positions the label bit is set for steps 0 to 4.
    steps = std::max({steps, atom->GetPosSize(), 1});
    for (int s = 0; s < steps; ++s) atom->SetOrDShow(DSHOW_LABEL, s);
    return true;
}

void kxHandle_TrackAtom(kvo_atom* atom)
{
    if (atom) atom->SetTrack(!atom->GetTrack());
}

void kxHandle_ColScaleAtom(KorvixMolecule* doc, kvo_atom* atom)
{
    if (!doc || !atom) return;
    atom->SetColScale(!atom->GetColScale());
    // The flag has already been flipped here, so its new value decides: now on adds one, now off
    // takes one away. The count stays right only if the flag is changed together with it.
    doc->colScaleCount += atom->GetColScale() ? 1 : -1;
}

void kxDo_HandleText(const kxToolContext& t, int x, int y)
{
    if (!t) return;
    const int w = t.doc->clientSize[0], h = t.doc->clientSize[1];
    // A view without area is turned away before the question, as its size is the divisor below.
    if (w <= 0 || h <= 0) return;
    wxString text;
    if (!kxGetUi().AskText("Text:", "Set Label", text) || text.empty()) return;
    auto* label = new _text;
    // The place is kept as a fraction of the view, not in pixels, so it does not depend on the
    // window size: x = 200 in a view 800 wide is stored as 0.25.
    label->pos.x = double(x) / w;
    label->pos.y = double(y) / h;
    label->size = 18;
    label->text = text;
    t.rec->texts.Append(label);
    kxMarkDocumentEdited(t.doc);
    Ops(t).DrawFrame();
}

// ------------------------------------------------------------------ faces

void kxHandle_Triangle(const kxToolContext& t)
{
    if (!t) return;
    kvo_atom** p = t.doc->pickAtom;
    if (!p[0] || !p[1] || !p[2]) return;
    trianglesL& list = *t.doc->triangles;
    bool added = false;
    size_t n = 0;
    for (; n < list.GetCount(); ++n) {
        kvo_triangles* f = list.Item(n);
        // The order of the corners doesn't count: a face over A, B, C is found again by picks C,
        // A, B.
        kvo_atom* have[3] = {f->Get_Atom(0), f->Get_Atom(1), f->Get_Atom(2)};
        if (std::is_permutation(have, have + 3, p)) break;
    }
    if (n < list.GetCount()) {
        list.Erase(n);
    } else {
        auto* f = new kvo_triangles;
        f->Set_Part(0);
        SetFaceColour(t, f);
        f->Set_Type(1);
        f->Set_Atoms(p[0], p[1], p[2]);
        const veca p0 = AtomToolsPosAt(p[0], t.step), p1 = AtomToolsPosAt(p[1], t.step), p2 = AtomToolsPosAt(p[2], t.step);
        // The reference point handed to Make_Plane is the centre of the corners moved by -10 along
        // z: corner heights 0, 3 and 6 give 3 - 10 = -7. kxHandle_CubePlane moves its point by +10
        // instead.
        veca r;
        r.x = (p0.x + p1.x + p2.x) * 0.3333333333333333;
        r.y = (p0.y + p1.y + p2.y) * 0.3333333333333333;
        r.z = (p0.z + p1.z + p2.z) * 0.3333333333333333 - 10.0;
        if (t.helper) t.helper->Make_Plane(p0, p1, p2, r, f);
        list.Append(f);
        added = true;
    }
    // The last argument tells the undo list what happened: 1 for a face added, 0 for one removed.
    t.doc->Reg_Undo(UNDO_TRIANGLE, p[0], p[1], p[2], nullptr, added ? 1 : 0);
}

// The same switch as for triangles, but it registers no undo. The caller does that, and must do so
// before it clears the picks.
void kxHandle_CubePlane(const kxToolContext& t)
{
    if (!t) return;
    kvo_atom** p = t.doc->pickAtom;
    if (!p[0] || !p[1] || !p[2] || !p[3]) return;
    cubeplanesL& list = *t.doc->cubePlanes;
    for (size_t n = 0; n < list.GetCount(); ++n) {
        kvo_cubeplanes* f = list.Item(n);
        bool same = true;
        // Each corner of the face is looked up among the four picks in any order, and the search
        // stops at the first corner that isn't there.
        for (int c = 0; c < 4 && same; ++c) same = std::find(p, p + 4, f->Get_Atom(c)) != p + 4;
        if (same) {
            list.Erase(n);
            return;
        }
    }
    auto* f = new kvo_cubeplanes;
    f->Set_Part(0);
    SetFaceColour(t, f);
    f->Set_Type(1);
    f->Set_Atoms(p[0], p[1], p[2], p[3]);
    f->Set_Code(0);
    f->Set_CAtom(0);
    veca q[4];
    // The sums below need r to start at zero, which is left to veca's default constructor.
    veca r;
    for (int k = 0; k < 4; ++k) {
        q[k] = AtomToolsPosAt(p[k], t.step);
        r.x += q[k].x;
        r.y += q[k].y;
        r.z += q[k].z;
    }
    r.x *= 0.25;
    r.y *= 0.25;
    r.z = r.z * 0.25 + 10.0;
    if (t.helper) t.helper->Make_Plane(q[0], q[1], q[2], q[3], r, f);
    list.Append(f);
}

// ------------------------------------------------------------------ a new unit cell

namespace {

// Draws a red line from the origin atom to the end of an axis as a guide. It belongs to the
// document's own bond list, not to the structure record, and lasts until EmptyAxisLines.
void AxisLine(const kxToolContext& t, kvo_atom* origin, kvo_atom* end)
{
    auto* line = new kvo_bond;
    line->SetAtomi(origin);
    line->SetAtomj(end);
    line->SetAtomiNr(origin->GetNum());
    line->SetAtomjNr(end->GetNum());
    line->SetType(BOND_SINGLE);
    line->SetColor(rgbcolor{1.0, 0.0, 0.0});
    line->SetDirection(*origin->GetPosRef(t.step)->GetFlippos(), *end->GetPosRef(t.step)->GetFlippos());
    t.doc->docBonds.Append(line);
}

void EmptyAxisLines(KorvixMolecule& doc)
{
    // Deleting must be switched on before Clear, so that the lines AxisLine made with new are
    // freed and not just dropped from the list.
    doc.docBonds.DeleteContents(true);
    doc.docBonds.Clear();
}

// Only the first three components count; the fourth fills up the matrix row.
double AtomToolsLength(const long double v[4]) { return std::sqrt(double(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])); }

// The angle in degrees. Neither vector may have zero length, since the lengths are divisors;
// AtomToolsMakeCell rejects such vectors before it calls this.
double AngleOf(const long double u[4], const long double v[4])
{
    const double c = double(u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (AtomToolsLength(u) * AtomToolsLength(v));
    return std::acos(do_acos(c)) * kxRadToDeg;
}

// The cell of the three picked vectors, or false when they span none. `leftHanded` tells whether
// a, b and c form a left-handed set (a negative triple product).
bool AtomToolsMakeCell(const kxToolContext& t, kvo_atom* const picks[4], std::unique_ptr<kxNewCellUndo>& undo,
              bool& leftHanded)
{
    mol* m = t.rec;
    // The newest pick is in slot 0, so the first one, the origin, is in slot 3, and slots 2, 1 and
    // 0 are the ends of a, b and c. The origin must be a copy: its own atom is moved in the loop
    // below, and a reference would turn to zero halfway through.
    const veca o = AtomToolsPosAt(picks[3], t.step);
    const veca ends[3] = {AtomToolsPosAt(picks[2], t.step), AtomToolsPosAt(picks[1], t.step), AtomToolsPosAt(picks[0], t.step)};
    long double axes[3][4];
    for (int k = 0; k < 3; ++k) {
        axes[k][0] = ends[k].x - o.x;
        axes[k][1] = ends[k].y - o.y;
        axes[k][2] = ends[k].z - o.z;
        axes[k][3] = 0;
    }
    // The triple product a . (b x c), which is the signed volume. With a = (1,0,0), b = (0,1,0)
    // and c = (0,0,-1) it is -1, a left-handed set.
    const long double det = axes[0][0] * (axes[1][1] * axes[2][2] - axes[1][2] * axes[2][1]) -
                            axes[0][1] * (axes[1][0] * axes[2][2] - axes[1][2] * axes[2][0]) +
                            axes[0][2] * (axes[1][0] * axes[2][1] - axes[1][1] * axes[2][0]);
    const double scale = AtomToolsLength(axes[0]) * AtomToolsLength(axes[1]) * AtomToolsLength(axes[2]);
    // The limit is relative to the product of the lengths, so it judges the shape and not the
    // size: three perpendicular axes of length 5 give 125 against a limit of 0.00000125. Writing
    // !(scale > 0) also catches NaN. All tests come before the first change, so a refusal leaves
    // the record as it was.
    if (!(scale > 0) || std::fabs(double(det)) <= 1e-8 * scale) return false;
    leftHanded = det < 0;

    // The old state must be saved before the atoms and the cell are changed. The cell is copied
    // into an object of its own because the present one is overwritten in place; without an
    // earlier cell undo->cell stays null.
    undo->record = m;
    undo->step = t.step;
    undo->origin[0] = o.x;
    undo->origin[1] = o.y;
    undo->origin[2] = o.z;
    if (m->cell) {
        undo->cell.reset(new cryst);
        undo->cell->CopyCryst(m->cell.get());
    }
    for (kvo_atom* a : *m->atoms)
        if (a && a->HasPos(t.step)) {
            // Only positions at the current step are shifted, and atoms without one are passed
            // over.
            const veca* p = a->GetPosRef(t.step);
            a->SetPos(p->x - o.x, p->y - o.y, p->z - o.z, t.step);
        }
    if (!m->cell) m->cell = std::make_shared<cryst>();
    cryst* c = m->cell.get();
    c->SetBoxshape(-1);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 4; ++i) c->boxVec[k][i] = axes[k][i];
    // The last row keeps the origin in the old coordinates, while cellMat below has no shift, as
    // the atoms have already been moved.
    c->boxVec[3][0] = o.x;
    c->boxVec[3][1] = o.y;
    c->boxVec[3][2] = o.z;
    c->boxVec[3][3] = 1;
    c->SetXLatt(AtomToolsLength(axes[0]));
    c->SetYLatt(AtomToolsLength(axes[1]));
    c->SetZLatt(AtomToolsLength(axes[2]));
    // By the usual convention each angle lies between the two other axes: alpha between b and c,
    // beta between a and c, gamma between a and b.
    c->SetAlpha(AngleOf(axes[1], axes[2]));
    c->SetBeta(AngleOf(axes[0], axes[2]));
    c->SetGamma(AngleOf(axes[0], axes[1]));
    // Space group 1 has no symmetry beyond the lattice translations, so every atom in the cell has
    // to be listed as an independent one.
    c->SetSpaceGroup(1);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 4; ++i) c->cellMat[k][i] = axes[k][i];
    c->cellMat[3][0] = c->cellMat[3][1] = c->cellMat[3][2] = 0;
    c->cellMat[3][3] = 1;
    // Must come after cellMat is completely filled, since the inverse is taken from it.
    Matrix_Ops::invers_matrix(c->invCellMat, c->cellMat);
    c->SetUMX(0);
    c->SetUMY(0);
    c->SetUMZ(0);
    c->SetOMX(1);
    c->SetOMY(1);
    c->SetOMZ(1);
    return true;
}

}  // namespace

// One call handles one click, and the mode names the atom that click delivers: origin, x, y, then
// z. Until the fourth pick only guide lines, messages and the mode change; after it the cell is
// either refused with the structure unchanged or built with one undo record.
void kxHandle_NewCell(kxToolContext& t)
{
    if (!t) return;
    KorvixMolecule& doc = *t.doc;
    kvo_atom** p = doc.pickAtom;
    int& mode = t.core->handleMode;
    kxUi& ui = kxGetUi();
    switch (mode) {
    case HANDLE_UCS_ORIGIN:
        EmptyAxisLines(doc);
        ui.Message("Select the atom to define the new X-Axis");
        mode = HANDLE_UCS_X;
        return;
    case HANDLE_UCS_X:
        if (!p[0] || !p[1]) return;
        // The new pick pushes the older ones up a slot, so the origin is p[1] here, p[2] at the y
        // pick and p[3] at the z pick.
        AxisLine(t, p[1], p[0]);
        ui.Message("Select the atom to define the new Y-Axis");
        mode = HANDLE_UCS_Y;
        return;
    case HANDLE_UCS_Y:
        if (p[0] && p[1] && p[2]) {
            ui.Message("Select the atom to define the new Z-Axis");
            mode = HANDLE_UCS_Z;
            AxisLine(t, p[2], p[0]);
        }
        if (!p[1]) {
            ui.Message("Select the atom to define the new Y-Axis");
            mode = HANDLE_UCS_X;
        }
        return;
    case HANDLE_UCS_Z:
        break;
    default:
        return;
    }
    if (!p[2]) {
        ui.Message("Select the atom to define the new Z-Axis");
        mode = HANDLE_UCS_Y;
        return;
    }
    if (!p[0] || !p[1] || !p[3]) return;
    mol* m = t.rec;
    // Everything the rebuild needs is checked before the mode ends and the picks are cleared.
    if (!m->atoms || !m->curGStep || !t.helper) return;
    AxisLine(t, p[3], p[0]);
    mode = HANDLE_NONE;
    // Copied out because kxClearSelection below empties the array p points to, and the cell is
    // computed after that.
    kvo_atom* const picks[4] = {p[0], p[1], p[2], p[3]};
    doc.ownCoordVec[0] = doc.ownCoordVec[1] = doc.ownCoordVec[2] = 0.0f;
    kxClearSelection(&doc);

    auto undo = std::make_unique<kxNewCellUndo>();
    bool leftHanded = false;
    if (!AtomToolsMakeCell(t, picks, undo, leftHanded)) {
        // Nothing of the structure has changed; the axis lines go with the sequence.
        ui.Message(kAtomToolsNoCell);
        EmptyAxisLines(doc);
        return;
    }
    // A left-handed cell is kept as picked (its volume is negative); the person is told, since most
    // programs that read the cell expect right-handed axes.
    ui.Message(leftHanded ? kLeftHandedCell : wxString("The New Coordinatesystem was accepted!"));
    EmptyAxisLines(doc);

    // The independent atoms: one per shown atom, in fractions of the new cell, duplicates merged;
    // every fraction folded into 0..1 (f - floor f), so that atoms on either side of the cell land
    // where their periodic images are.
    _gstep* g = m->curGStep;
    // The old list goes over to the undo record whole, and the record gets a fresh one.
    // Make_RevUnitCell fills it from the shifted atoms and the new cell, so it has to run after
    // AtomToolsMakeCell and before m->atoms is emptied.
    undo->lagen = std::move(g->atomLagen);
    g->atomLagen = std::make_unique<atomL>(true);
    t.helper->Make_RevUnitCell(m, m->atoms.get(), g->atomLagen.get(), m->cell.get(), 0.001, t.step, t.step, true,
                               false, false, false, false);
    // Atoms on either side of the origin that are images of one another become one.
    kxNearIndex taken(0.001);
    // Atoms to keep, in list order. Of several at the same place the first one stays.
    std::vector<kvo_atom*> kept;
    for (size_t k = 0; k < g->atomLagen->GetCount(); ++k) {
        kvo_atom* a = g->atomLagen->Item(k);
        if (!a || !a->HasPos(t.step)) continue;
        veca f = *a->GetPosRef(t.step);
        for (double* v : {&f.x, &f.y, &f.z}) {
            *v -= std::floor(*v);
            // Rounding can leave an atom on the cell's face just below 1. 0.99995 becomes -0.00005
            // and so lies within 0.001 of its image at 0, where AnyNear can find it; -0.25 simply
            // folds to 0.75.
            if (std::fabs(*v - 1.0) < 0.0001) *v -= 1.0;
        }
        a->SetPos(f.x, f.y, f.z, t.step);
        if (taken.AnyNear(f.x, f.y, f.z)) continue;
        taken.Add(f.x, f.y, f.z, -1);
        kept.push_back(a);
    }
    const std::unordered_set<kvo_atom*> keep(kept.begin(), kept.end());
    // Running from the back keeps the remaining indices valid. Each atom is detached first, so
    // that the owning list no longer holds it when it is deleted; those to keep are put back below
    // in their old order.
    for (size_t k = g->atomLagen->GetCount(); k-- > 0;) {
        kvo_atom* a = g->atomLagen->Detach(k);
        if (!keep.count(a)) delete a;
    }
    for (kvo_atom* a : kept) g->atomLagen->Append(a);
    // The atoms before the rebuild stay with the undo record.
    for (size_t k = m->atoms->GetCount(); k-- > 0;) undo->atoms.push_back(m->atoms->Detach(k));
    // Detaching from the back collected the atoms in reverse, C, B, A for a list A, B, C; this
    // restores their order for the undo record.
    std::reverse(undo->atoms.begin(), undo->atoms.end());
    // By now the old atoms are out of m->atoms, and the cell and the independent atoms are final.
    // Moving this call up would mix it with the old atoms.
    t.core->Add_Box(m, m->cell.get(), 0.001);
    t.helper->Create_Gitter(m);

    auto* record = new _undu;
    record->kind = UNDO_NEW_CELL;
    // The record takes over the saved state, and undo is empty from here on.
    record->newCell = std::move(undo);
    doc.Append_Undo(record);
}

// ------------------------------------------------------------------ the main window's tool operations

mol* kxToolOps::Current() const
{
    KorvixMolecule* doc = core_ ? core_->Get_Actmol() : nullptr;
    return doc ? doc->CurMol() : nullptr;
}

void kxToolOps::Redraw(int redraw)
{
    // Only the value 1 draws; any other number leaves the view for the caller to refresh.
    if (redraw == 1) DrawFrame();
}

// Like the other operations of this class it changes the record without registering undo, so the
// undo list can call it to take a step back without adding a new one.
void kxToolOps::Handle_Bond(kvo_atom* i, kvo_atom* j, int type, int mode, int redraw, bool dynamic, bool useColour,
                            bool useRadScale, double radScale, rgbcolor* colour, int form)
{
    kxHandle_Bond(Current(), i, j, type, mode, dynamic, useColour, useRadScale, radScale, colour, form);
    Redraw(redraw);
}

void kxToolOps::Handle_Distance(kvo_atom* i, kvo_atom* j, int type, int mode, int redraw)
{
    kxSwitchDistance(Current(), i, j, type, mode);
    Redraw(redraw);
}

void kxToolOps::Handle_Angle(kvo_atom* i, kvo_atom* j, kvo_atom* k, int type, int mode, int redraw)
{
    kxSwitchAngle(Current(), i, j, k, type, mode);
    Redraw(redraw);
}

void kxToolOps::Handle_Dihedral(kvo_atom* i, kvo_atom* j, kvo_atom* k, kvo_atom* l, int type, int mode, int redraw)
{
    kxSwitchDihedral(Current(), i, j, k, l, type, mode);
    Redraw(redraw);
}

// The label switches take no redraw argument and do not draw, so the caller has to refresh the
// view.
void kxToolOps::Handle_Symbols(kvo_atom* a) { kxSwitchLabel(Current(), a, SWITCH_SYMBOL); }
void kxToolOps::Handle_Charge1(kvo_atom* a) { kxSwitchLabel(Current(), a, SWITCH_CHARGE1); }
void kxToolOps::Handle_Charge2(kvo_atom* a) { kxSwitchLabel(Current(), a, SWITCH_CHARGE2); }
void kxToolOps::Handle_MagMom1(kvo_atom* a) { kxSwitchLabel(Current(), a, SWITCH_MAGMOM1); }
void kxToolOps::Handle_MagMom2(kvo_atom* a) { kxSwitchLabel(Current(), a, SWITCH_MAGMOM2); }
void kxToolOps::Handle_MagMomArrow(kvo_atom* a) { kxSwitchLabel(Current(), a, SWITCH_MAGMOM_ARROW); }

// The document passed in is not used: kxDo_HandleAtom works on the core's active document.
void kxToolOps::Do_HandleAtom(KorvixMolecule*)
{
    if (core_) kxDo_HandleAtom(*core_);
}
