// ZMatPageCore: the Z-matrix builder of a document without its widgets.
//
// The builder edits the first structure record of its document line by line: each page holds one
// Z-matrix of the record, with seven entry fields (atom type, then a reference atom and a value for
// the distance, the angle and the dihedral), three "Static" boxes, the Accept and Delete buttons and
// the list of lines entered so far. Line i of a page belongs to atom baseNumber + i of the record.
// Here live the texts, enabled states, labels and list rows of every page and everything the
// buttons, the list and the view do to them; the dialog (NewMol, build/gui) only mirrors this state
// into its controls and hands user actions back. Messages and questions go through kxUi.
//
// A text set by the builder itself behaves as typed: unless the builder is busy, it runs the quiet
// check at once, which may enable the next row of fields.
#pragma once

#include "build/ZMatFragments.h"
#include "model/kvorecords.h"

#include <wx/string.h>

#include <array>
#include <memory>
#include <vector>

class KorvixMolecule;
class PrefsData;
class kvo_atom;
class kxCore;
class mol;
class molhelp;

// Event identifiers of the builder's controls.
enum {
    ID_ZMAT_TEXT_INPUT = 1,
    ID_ZMAT_APPLY = 6613,
    ID_ZMAT_ACCEPT = 6614,
    ID_ZMAT_CLEAR = 6615,
    ID_ZMAT_DELETE = 6616,
    ID_NEWMOL_CLOSE = 6617,
    ID_ZMAT_ATOMTYPE = 6618,
    ID_ZMAT_DIST_REF = 6619,
    ID_ZMAT_DIST = 6620,
    ID_ZMAT_ANGLE_REF = 6621,
    ID_ZMAT_ANGLE = 6622,
    ID_ZMAT_DIHED_REF = 6623,
    ID_ZMAT_DIHED = 6624,
    ID_ZMAT_LIST = 6625,
    ID_FRAG_LIST = 6627,
    ID_FRAG_OPEN = 6628,
    ID_ZMAT_EDITOR = 6723,
    ID_ZMAT_PAGE_CLOSE = 6902,
    ID_ZMAT_REBOND = 6903,
};

// The seven entry fields of a page, in the order of their identifiers (6618 + field).
enum ZMatField { ZF_TYPE, ZF_DIST_REF, ZF_DIST, ZF_ANGLE_REF, ZF_ANGLE, ZF_DIHED_REF, ZF_DIHED, ZF_COUNT };
// The three value rows; each has a "Static" box and a value label.
enum ZMatRow { ZR_DIST, ZR_ANGLE, ZR_DIHED };
// A Z-matrix line keeps its flags as distance, dihedral, angle (the order every input writer reads),
// which is not the order of the rows on the page.
inline int VaryIndex(ZMatRow row) { return row == ZR_DIST ? 0 : row == ZR_ANGLE ? 2 : 1; }
// Columns of the list of lines.
enum ZMatColumn { ZC_A, ZC_B, ZC_DIST, ZC_C, ZC_ANGLE, ZC_D, ZC_DIHED, ZC_COUNT };

// One page: the state its widgets show.
struct ZMatPage {
    int pageIndex = 0;   // index of its Z-matrix in mol::zmatList
    int baseNumber = 0;  // atoms of the record before the page's atoms
    int buildType = -1;  // element of the line being applied or edited; -1 while a new line is entered
    wxString text[ZF_COUNT];
    bool enabled[ZF_COUNT] = {true, false, false, false, false, false, false};
    bool editable[ZF_COUNT] = {true, false, false, false, false, false, false};
    // Background of the atom-type and reference fields: the colour of the pick mark the field
    // stands for, or the default.
    bool highlighted[ZF_COUNT] = {};
    unsigned char highlight[ZF_COUNT][3] = {};
    bool staticOn[3] = {};
    bool staticEnabled[3] = {};
    wxString valueLabel[3] = {"to A:", "to B,A:", "to C,B,A:"};
    wxString baseLabel = "Basenumber to add: 0";
    bool acceptEnabled = false;
    bool acceptDefault = false;
    bool deleteEnabled = false;
    bool clearEnabled = false;
    bool singleBonds = false;
    std::vector<std::array<wxString, ZC_COUNT>> rows;
    fragmL fragments;
    // What the widgets are asked to do once: focus a field (-1 none) and select its text.
    int focusField = ZF_TYPE;
    bool selectAll = false;
};

class ZMatPageCore {
public:
    // The builder of `doc`'s first structure record: copies the display defaults of preference set
    // 0 into the document and the record, gives a record without a Z-matrix an empty one, makes a
    // page per Z-matrix and sets the document's zmatPicking. `doc` and its frame must outlive it.
    explicit ZMatPageCore(KorvixMolecule* doc);
    ~ZMatPageCore();
    ZMatPageCore(const ZMatPageCore&) = delete;
    ZMatPageCore& operator=(const ZMatPageCore&) = delete;

    int fragNumber = 0;   // 1-based position of the fragment being inserted; 0 none
    int fragAtom = 0;     // index of the fragment atom offered
    int fragOffset = 0;   // lines the Z-matrix had when the fragment was chosen
    ZMatPage* curPage = nullptr;
    int applyLine = -1;   // 1-based number of the line being applied
    bool applyNew = false;
    int refCount = 0;     // how far the entry of a line has got: 1 distance row valid, 2 angle row
    int editLine = 0;     // index of the line entered (the line count) or edited (the row chosen)
    kvo_atom* refSlots[3] = {nullptr, nullptr, nullptr};
    bool busy = true;
    mol* structure = nullptr;
    KorvixMolecule* document = nullptr;

    std::vector<std::unique_ptr<ZMatPage>> pages;
    int selected = 0;  // the notebook's selected page

    // ---- the dialog
    // Selects a page as the notebook does and runs the page change.
    void SelectPage(int n);
    void Activate();
    // The buttons and the text-input box. Returns what the dialog itself has to do afterwards.
    enum ClearResult { CR_NONE, CR_HIDE, CR_OPEN_EDITOR, CR_HIDE_MODULES, CR_CLOSE_DOCUMENT };
    ClearResult Clear_Atom(int id);
    // A field's text, set by the person or by the builder.
    void SetText(int field, const wxString& text);
    void SetStatic(int row, bool on);

    // ---- line entry
    void DInit_ZMat(int n);
    void DActual_Build(int n);
    void DZMat_Action(int id);
    void DTake_Atom(int id);
    int DApply_Atom(int id);
    bool DCheck_Build(bool skip, int id);
    void DIdent_ZMatAtom(int* type, int* number, const wxString& text);
    void DClear_ZMatDat();
    void DSetDefaultZMat() {}
    void DSetActualAtom(kvo_atom*) {}

    // ---- the list of lines
    void DFill_ZMatrix(int n);
    void DSel_MatItem(int row);
    void DClear_ZLage();
    // After a drag of `atom` in the view: the values of the lines that involve it.
    void UpdateMatrix(kvo_atom* atom);

    // ---- fragments
    // Asks for a fragment file and reads it into the selected page.
    void FragmentOpen();
    // Reads a fragment file into the selected page; false when it gives nothing.
    bool ReadFragments(const wxString& path);
    void FragmentSel(int row);
    int Insert_Frag(_fraga_d* atom);
    void Fragment_Part();

    // The Z-matrix of a page (null for none).
    zmatL* Matrix(const ZMatPage* page) const;
    ZMatPage* SelectedPage() const;

private:
    kxCore* Core() const;
    const PrefsData* Prefs() const;
    molhelp* Helper() const;
    int CheckSet() const;
    wxString Label(int type, int number) const;
    void Message(const wxString& text, int field);
    void Finish(bool redraw);
    void Delete();
    void Place(int line);

    double dist_ = -1000.0, angle_ = -1000.0, dihed_ = -1000.0;
    // Atoms of deleted lines: kept until the builder goes, so that a marker still naming one
    // never points at freed memory.
    std::vector<std::unique_ptr<kvo_atom>> removed_;
};

// Gives the document and its record the molecule display defaults of preference set 0: both
// builders start from them whatever the record showed before.
void kxApplyMoleculeViewDefaults(KorvixMolecule* doc, mol* record);
