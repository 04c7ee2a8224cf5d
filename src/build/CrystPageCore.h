// CrystPageCore: the crystal page of the crystal dialog without its widgets. The page edits the cell
// of one structure record: the space group (by number, by symbol or from the list), its origin
// choice and cell setting, the lattice constants and angles, the independent atoms and the display
// range. Every accepted change rebuilds the crystal at once.
//
// The core keeps the texts, enabled states, focus, choices, list rows and check box of the page as
// plain values; the page's widgets copy themselves in before a call and show the values afterwards.
// Writing a value here sends no event: where the page relies on one entry being followed by the
// refresh, the core calls that step itself.
//
// A page of an added crystal (a further structure record of the same document) is the same core
// with `added` set. The core registers itself as the cell editor of its record with the document,
// and lets go of the document when that closes (every action then does nothing).
#pragma once

#include "document/kxCellEditor.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <functional>
#include <vector>

class KorvixMolecule;
class cryst;
class kxCore;
class mol;

// Event identifiers of the crystal pages (the first and every added page use the same numbers).
enum {
    ID_CRYST_ATOMLIST = 6366,
    ID_CRYST_INPUT = 6367,
    ID_CRYST_SHIFT_ROT = 6368,
    ID_CRYST_AXIS = 6369,
    ID_CRYST_SPACEGROUP = 6370,
    ID_CRYST_CONVERT = 6371,
    ID_CRYST_ATOM_ENTRY = 6372,
    ID_CRYST_ATOM_ADD = 6373,
    ID_CRYST_MOLECULAR = 6374,
    ID_CRYST_ATOM_REMOVE = 6375,
    ID_CRYST_MAKE = 6376,
    ID_CRYST_RESET = 6379,
    ID_CRYST_MODULE = 6383,
    // Identifiers of the crystal dialog that the page's table also routes to its cell actions.
    ID_CRYSTAL_MAZE = 6384,
    ID_CRYSTAL_FIND_SPACEGROUP = 6385,
};

// The controls of a page. The text fields come first (their texts are kept), then the buttons,
// choices and the check box.
enum kxCrystControl {
    CRYST_GROUP,
    CRYST_ORIGIN,
    CRYST_A,
    CRYST_B,
    CRYST_C,
    CRYST_ALPHA,
    CRYST_BETA,
    CRYST_GAMMA,
    CRYST_ATOM_ENTRY,
    CRYST_X_MIN,
    CRYST_Y_MIN,
    CRYST_Z_MIN,
    CRYST_X_MAX,
    CRYST_Y_MAX,
    CRYST_Z_MAX,
    CRYST_X_SHIFT,
    CRYST_Y_SHIFT,
    CRYST_Z_SHIFT,
    CRYST_X_ROT,
    CRYST_Y_ROT,
    CRYST_Z_ROT,
    CRYST_TEXT_COUNT,
    CRYST_CONVERT = CRYST_TEXT_COUNT,
    CRYST_ADD,
    CRYST_REMOVE,
    CRYST_MAKE,
    CRYST_RESET,
    CRYST_AXIS,
    CRYST_GROUP_LIST,
    CRYST_MOLECULAR,
    CRYST_CONTROL_COUNT
};

// The 231 items of the space-group list: "--", then "N symbol" for the groups 1 to 230.
wxArrayString kxCrystGroupItems();

class CrystPageCore {
public:
    using Row = std::array<wxString, 5>;  // Atom, X, Y, Z, Occ

    // The page of record `molIndex` of `doc`; `added` for the page of an added crystal, which has
    // the shift and rotation fields whatever the screen size. `withShiftRot`: the page shows the
    // shift and rotation rows (the main window's dialog reduction level is below 1).
    CrystPageCore(kxCore* frame, KorvixMolecule* doc, int molIndex, bool added, bool withShiftRot);
    ~CrystPageCore();
    CrystPageCore(const CrystPageCore&) = delete;
    CrystPageCore& operator=(const CrystPageCore&) = delete;

    kxCore* frame;
    KorvixMolecule* doc;        // null once the document has closed
    mol* record;                // the record edited; null once the document has closed
    const bool added;
    const bool withShiftRot;

    int busy = 0;
    int inputStage = 1;
    int spaceGroup = 0;
    int selAtom = -1;
    int inputMask = 0;
    int molIndex;

    // What the widgets show.
    wxString text[CRYST_TEXT_COUNT];
    bool enabled[CRYST_CONTROL_COUNT];
    int focus = -1;             // the control that has the focus; -1 none given
    wxArrayString axisItems;    // the cell-setting choice
    int axisSel = -1;
    int groupSel = 0;           // the space-group list
    bool molecular = false;     // "Molecular Crystal"
    wxString addLabel = "ADD";  // "ADD", or "CHANGE" while a row is being changed
    std::vector<Row> rows;      // the atom list
    bool hasModule = false;     // the record has a volumetric-data window: the page has "Module"

    // Fills the page from the record's cell and independent atoms (the entry counts as complete).
    void Preset();
    // Applies the multipliers and lattice fields to the cell and rebuilds.
    void Make_Me();
    // Called around a refill or rebuild that comes from outside the page (an undo, a side-car
    // range): the widgets are copied in before and shown after. Empty: nothing.
    std::function<void()> syncIn, syncOut;
    // True while the page is on screen; a step shown of the record's trajectory refills such a
    // page (Preset). Empty: never.
    std::function<bool()> onScreen;

    // Enables, fills and focuses the controls by the entry mask; writes the lattice fields into the
    // cell.
    void Update_Dialog();
    // Enter in the group, origin or a lattice field (ID_CRYST_INPUT), a pick in the setting choice
    // (ID_CRYST_AXIS) or in the group list (ID_CRYST_SPACEGROUP).
    void ProcessInput(int id);
    // The shift and rotation fields of an added page (ID_CRYST_SHIFT_ROT): the record's drawing
    // offset and rotation.
    void ShiftRot();
    // A row of the atom list activated.
    void OnSelected(int row);
    // "ADD" or Enter in the entry line.
    void AddAtomList();
    // Makes an independent atom from the five texts: row -1 appends one, row n changes atom n; then
    // rebuilds.
    void AddLatticeCoord(const wxString& name, const wxString& x, const wxString& y, const wxString& z,
                         const wxString& occupation, int row);
    // "Remove".
    void RemoveAtomList();
    // The list rebuilt from the independent atoms.
    void Update_Atomlist();
    // The listed atoms as they are, without symmetry, make the structure.
    void Make_MolecCrystal();
    // "Make", "Reset", "Convert", "Module" and the "Molecular Crystal" box.
    void ToggleCell(int id);
    // Does nothing (the cell-frame actions call it).
    void DuplexBox() {}

    // The record's cell; null without one.
    cryst* Cell() const;

private:
    // What the document sees of the page.
    class Editor : public kxCellEditor {
    public:
        explicit Editor(CrystPageCore* page) : page_(page) {}
        mol* EditedRecord() const override { return page_->record; }
        void Preset() override;
        void Make_Me() override;
        void StepShown() override;

    private:
        CrystPageCore* page_;
    };
    Editor editor_{this};
    int closing_ = 0;
    void Document_Closing(KorvixMolecule* closing);
    void Rebuild();
    void Build();
    bool Lookup(int* lengths, int* angles);
    int Step() const;
    wxString Symbol(int type) const;
    int PrefsSet() const;
    void ReadBounds();
    void WriteBounds();
    void ReadLattice();
    void SetEnabled(std::initializer_list<int> controls, bool on);
};
