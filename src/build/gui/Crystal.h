// Crystal: the crystal module dialog of a document. Its notebook holds the crystal page ("Original
// Crystal") and the pages of added crystals; below it, rows of buttons for the cell frame and the
// crystal tools: the space-group finder, the reduction of the independent atoms, the conversions
// to P1 and to a Z-matrix, and Close. Every button works on the record the dialog was made for.
#pragma once

#include "build/gui/Occupation.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <vector>

class CrystDial;
class FCrysSym;
class KorvixMolecule;
class kxViewHost;
class mol;
class wxButton;
class wxNotebook;
class ZerazazOded;

enum {
    ID_CRYSTAL_SHOW_CELL = 6377,
    ID_CRYSTAL_TOGGLE_CELL = 6378,
    ID_CRYSTAL_HIDE = 6380,  // the hide request of the main window's DialogClose
    ID_CRYSTAL_ADD = 6381,
    ID_CRYSTAL_MERGE_FILE = 6382,
    ID_CRYSTAL_ASYM_CELL = 6871,
    ID_CRYSTAL_OCCUPATION = 6872,
    ID_CRYSTAL_CONVERT_P1 = 6873,
    ID_CRYSTAL_REDUCE_LAGEN = 6874,
    ID_CRYSTAL_CONVERT_ZMATRIX = 6875,
    ID_CRYSTAL_APPLY_POSITIONS = 6877,
    ID_CRYSTAL_CLOSE = 6901,
};

class Crystal : public wxDialog {
public:
    // The dialog of the document's current record; `newCrystal`: the record is a new crystal
    // entered from scratch (it gets a fresh cell and the entry starts). Not shown.
    Crystal(kxViewHost* frame, KorvixMolecule* doc, const wxString& title, bool newCrystal);
    ~Crystal() override;

    void Update_Dialog();
    void ToggleCell(wxCommandEvent& event);
    // Adds a record with an empty cell to the document and its page.
    void Add_Crystal();
    void FAdd_Crystal() {}
    // "Convert to P1" and "Apply Positions": the new document, or null.
    KorvixMolecule* Convert_2_P1(bool redraw, bool useDisplaced);
    void Convert_2_ZMat();

    FCrysSym* symFinder = nullptr;
    ZerazazOded* maze = nullptr;  // the relations explorer, made on first use and kept
    // Made anew by every use of "Occupation"; a child of the main window, which may destroy it first.
    wxWeakRef<Occupation> occupation;
    KorvixMolecule* doc;
    mol* mol_;
    kxViewHost* frame;
    CrystDial* firstPage = nullptr;
    std::vector<CrystDial*> addedPages;
    wxNotebook* notebook = nullptr;
    wxButton* zmatButton = nullptr;
    wxButton* p1Button = nullptr;
    wxButton* reduceButton = nullptr;
    wxButton* asymButton = nullptr;
    wxButton* mazeButton = nullptr;
    wxButton* applyButton = nullptr;
    wxButton* occupationButton = nullptr;
    wxButton* findButton = nullptr;
    wxButton* addButton = nullptr;
    wxButton* mergeButton = nullptr;

private:
    int closing_ = 0;
};
