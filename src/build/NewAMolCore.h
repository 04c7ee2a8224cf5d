// NewAMolCore: the picking molecule builder of a document without its widgets.
//
// The person types the element of the next atom and double-clicks atoms in the view: the first two
// atoms need no reference, the third a distance and an angle reference, every later one a
// distance, an angle and a dihedral reference. Each value is asked in a small question at the
// mouse position; each finished atom becomes one line of the structure's current Z-matrix, line i
// belonging to atom i. The list of lines can be loaded row by row to correct the values (Accept)
// or to delete a line no other line depends on. The dialog (NewAMol, build/gui) mirrors this state
// into its controls; questions and messages go through kxUi.
#pragma once

#include "build/ZMatPageCore.h"

#include <wx/string.h>

#include <array>
#include <memory>
#include <vector>

class KorvixMolecule;
class kvo_atom;
class kxCore;
class mol;
class molhelp;
struct _zmat;

enum {
    ID_NEWAMOL_DELETE = 6619,
    ID_NEWAMOL_ACCEPT = 6620,
};

// The element field and the three reference-atom and value pairs, in window order.
enum NewAMolField { NF_ELEMENT, NF_DIST_ATOM, NF_DIST, NF_ANGLE_ATOM, NF_ANGLE, NF_DIHED_ATOM, NF_DIHED, NF_COUNT };

class NewAMolCore {
public:
    // The builder of `doc`'s first structure record: the record and the document take the
    // molecule display defaults of preference set 0, and the main window's picks go to the
    // builder (kxCore::builderPicking). `doc` must outlive it.
    explicit NewAMolCore(KorvixMolecule* doc);
    ~NewAMolCore();
    NewAMolCore(const NewAMolCore&) = delete;
    NewAMolCore& operator=(const NewAMolCore&) = delete;

    // A pick in the view: the atom under the mouse (or null) and the mouse position, where the
    // value questions appear.
    void CallBack(kvo_atom* atom, int x, int y);
    // Places the atom of line k of the current Z-matrix, making it when the structure has no atom
    // k yet.
    void Build_ZMat(int k);
    // Empties the element field and the six reference and value fields.
    void Clear_ZMat();
    // Deletes the loaded line and its atom, unless another line refers to that atom.
    void Clear_ZLage();
    // A list row activated: loads the line for editing.
    void Sel_MatItem(int row);

    // The buttons (and the close request of the main window). Says what the window has to do.
    enum PanelResult { PR_NONE, PR_HIDE, PR_HIDE_MODULES, PR_CLOSE_DOCUMENT };
    PanelResult Panel_Action(int id);

    // The current Z-matrix; with `make`, a structure without one gets one first (measured from its
    // atoms when it has any, so that line i stays with atom i). Null when there is none.
    zmatL* Matrix(bool make);

    int inInit = 1;
    int pickStep = 0;
    int selRow = -1;
    mol* structure = nullptr;
    KorvixMolecule* document = nullptr;

    wxString text[NF_COUNT];
    bool enabled[NF_COUNT] = {true, false, false, false, false, false, false};
    wxString prompt = "What to do";
    bool acceptEnabled = false;
    bool deleteEnabled = false;
    std::vector<std::array<wxString, ZC_COUNT>> rows;

    double dist = 0.0, angle = 0.0, dihed = 0.0;
    kvo_atom* refAtom1 = nullptr;
    kvo_atom* refAtom2 = nullptr;
    kvo_atom* refAtom3 = nullptr;

private:
    kxCore* Core() const;
    molhelp* Helper() const;
    int Element() const;
    wxString Symbol(int type) const;
    wxString Label(const kvo_atom* a) const;
    // Asks value `kind` (0 distance, 1 angle, 2 dihedral) to the reference atom; false on Cancel.
    bool Ask(int kind, const kvo_atom* ref, int x, int y, double* value, wxString* typed) const;
    // The element of the line about to be completed, or a refusal.
    bool ElementOk(int* element) const;
    _zmat* NewLine(int number, int element, const wxString& typed) const;
    void Pick(kvo_atom* atom, int x, int y);
    void DropLine(int atoms);
    void SetMark(int i, kvo_atom* atom);
    void DisableValues();
    void Rebond();
    void RowValues(size_t row, const _zmat* line);
    std::array<wxString, ZC_COUNT> Row(size_t index, const _zmat* line) const;

    // Atoms of deleted lines: kept until the builder goes, so that nothing still naming one points
    // at freed memory.
    std::vector<std::unique_ptr<kvo_atom>> removed_;
};

// The texts of the builder's prompt line.
extern const char* const kNewAMolFirstPrompt;
extern const char* const kNewAMolDistancePrompt;
extern const char* const kNewAMolAnglePrompt;
extern const char* const kNewAMolDihedralPrompt;
