// The atom tools: what a click on an atom does while a mode of the Handle menu is chosen. Each
// mode acts on the picked atoms of the active document (slot 0 the newest pick): it hides or
// restyles an atom, switches its labels and values, gives it a colour, makes or removes a bond, a
// distance, angle or dihedral marker, a triangle or a four-cornered plane, or steps through the
// definition of a new unit cell. Modes that need several atoms advance by 100 per pick and act
// when enough atoms are picked; a pick taken back moves them one state back. Every completed
// action (but track, colour scale, colour and the new cell's steps) leaves an undo record.
//
// All of it works without a window: questions go through kxUi, drawing and menus through the
// main window's operations (kxOps), so the main window only forwards its menu and click events.
#pragma once

#include "document/kxFrameOps.h"
#include "model/veca.h"

#include <optional>

class KorvixMolecule;
class kvo_atom;
class kxCore;
class mol;
class molhelp;

enum kxHandleMode {
    HANDLE_NONE = -1,
    HANDLE_ATOM = 0,
    HANDLE_BOND = 1,
    HANDLE_ATOM_LABEL = 2,
    HANDLE_DISTANCE = 3,
    HANDLE_ANGLE = 4,
    HANDLE_DIHEDRAL = 5,
    HANDLE_CHARGE1 = 6,
    HANDLE_CHARGE2 = 7,
    HANDLE_TRIANGLE = 8,
    HANDLE_MAGMOM1 = 9,
    HANDLE_MAGMOM2 = 10,
    HANDLE_SET_LABEL = 11,
    HANDLE_TRACK = 17,
    HANDLE_COLORSCALE = 19,
    HANDLE_COLOR_ATOM = 20,
    HANDLE_MAGMOM_ARROW = 21,
    HANDLE_PLANE = 22,
    HANDLE_UCS_ORIGIN = 30,
    HANDLE_UCS_X = 31,
    HANDLE_UCS_Y = 32,
    HANDLE_UCS_Z = 33,
    HANDLE_PICK_STEP = 100,
    HANDLE_TEXT = 120,
};

// The link actions of the bond and marker switches.
enum kxLinkAction { LINK_TOGGLE = 1, LINK_ADD = 2, LINK_REMOVE = 3 };

// What the tools work on: the active document of the current view, its current structure record
// and step index, and the main window's geometry helper. False when there is no document or record.
struct kxToolContext {
    kxCore* core = nullptr;
    KorvixMolecule* doc = nullptr;
    mol* rec = nullptr;
    int step = 0;
    molhelp* helper = nullptr;
    // The face colour of the document's coordination-polyhedra dialog, when it has one.
    std::optional<rgbcolor> polyhedraColour;
    explicit operator bool() const { return doc && rec; }
};
kxToolContext kxToolsOf(kxCore* core);

// ---- the Handle menu

// What the window still has to do after a Handle-menu choice.
enum kxHandleMenuEffect {
    HANDLE_MENU_IGNORED,  // no document for a mode that needs one: nothing changed
    HANDLE_MENU_STOPPED,  // "Stop Action": the normal cursor again
    HANDLE_MENU_SET,      // the mode alone changed
    HANDLE_MENU_STARTED,  // picks cleared: the cross-hair cursor and a repaint of the window
};
// The mode a Handle-menu identifier chooses, or -2 for an identifier that is not one of them.
int kxHandleModeFor(int id);
// Sets the main window's handle mode from a Handle-menu identifier.
kxHandleMenuEffect kxHandleAtomMenu(kxCore& core, int id);

// Applies the handle mode to the picked atoms of the active document after a pick click; then the
// menus are refreshed and the view redrawn. Nothing at all when slot 0 holds no atom.
void kxDo_HandleAtom(kxCore& core);

// ---- single-atom actions

// The chosen "Selection" action on one atom: hide or show it at the current step, or give it a
// drawing style; registers its undo record.
void kxHandle_Atom(const kxToolContext& t, kvo_atom* atom);
// The atom's own colour is removed, or chosen with the colour chooser when it has none.
void kxHandle_ColourAtom(const kxToolContext& t, kvo_atom* atom);
// The user label, asked for with the element symbol (or the label it has) offered; "Apply" sets it
// (an empty text removes it) and shows labels of the atom in every step; false when cancelled.
bool kxHandle_SetLabel(const kxToolContext& t, kvo_atom* atom);
void kxHandle_TrackAtom(kvo_atom* atom);
// Flips the atom's colour-scale flag and keeps the document's count of colour-scaled atoms.
void kxHandle_ColScaleAtom(KorvixMolecule* doc, kvo_atom* atom);
// A free text at pixel (x, y) of the view, asked for; nothing when cancelled or empty.
void kxDo_HandleText(const kxToolContext& t, int x, int y);

// ---- faces over the picked atoms (slots 0 to 2, or 0 to 3)

// Adds the triangle over the three picks, or removes one over the same atoms; registers the undo.
void kxHandle_Triangle(const kxToolContext& t);
// Adds the four-cornered plane over the four picks, or removes one over the same atoms.
void kxHandle_CubePlane(const kxToolContext& t);

// ---- a new unit cell from four picks (modes 30 to 33)

// One step of the definition; at the fourth pick the atoms are moved so that the origin atom
// sits at zero and the record gets the cell spanned by the three picked vectors (space group 1),
// with one undo record for both.
void kxHandle_NewCell(kxToolContext& t);

// The main window's atom-tool operations as the undo list and the pick click reach them: each
// runs the tool on the current structure record of the active document of `core` and redraws
// when asked (through DrawFrame, which the main window overrides).
class kxToolOps : public kxFrameOps {
public:
    explicit kxToolOps(kxCore* core) : core_(core) {}
    void Handle_Bond(kvo_atom* i, kvo_atom* j, int type, int mode, int redraw, bool dynamic, bool useColour,
                     bool useRadScale, double radScale, rgbcolor* colour, int form) override;
    void Handle_Distance(kvo_atom* i, kvo_atom* j, int type, int mode, int redraw) override;
    void Handle_Angle(kvo_atom* i, kvo_atom* j, kvo_atom* k, int type, int mode, int redraw) override;
    void Handle_Dihedral(kvo_atom* i, kvo_atom* j, kvo_atom* k, kvo_atom* l, int type, int mode,
                         int redraw) override;
    void Handle_Symbols(kvo_atom* a) override;
    void Handle_Charge1(kvo_atom* a) override;
    void Handle_Charge2(kvo_atom* a) override;
    void Handle_MagMom1(kvo_atom* a) override;
    void Handle_MagMom2(kvo_atom* a) override;
    void Handle_MagMomArrow(kvo_atom* a) override;
    void Do_HandleAtom(KorvixMolecule* doc) override;

protected:
    kxCore* core_;

private:
    mol* Current() const;
    void Redraw(int redraw);
};
