// FCrysSymBase: the space-group finder of one structure of a document, without a window. It holds
// copies of the structure's atoms and cell, fills the start values, answers the buttons of the
// finder (Convert, Close, Equalize Atoms, Reset Atoms, Symmetry-based Search) and turns the result
// of a brute-force search into a new crystal document.
//
// Made quiet, it is the finder that tools run unattended: it never asks anything and shows no
// message. The dialog FCrysSym derives from it and only shows its state. When its document closes
// the finder hides and lets go of it; afterwards its buttons do nothing.
#pragma once

#include "symmetry/FCrysSymCore.h"

#include <wx/string.h>

class KorvixMolecule;
class kxCore;
class mol;

// The finder's own identifiers: the buttons, and the element list.
enum {
    ID_FCRYS_CONVERT = 6960,
    ID_FCRYS_CLOSE = 6961,
    ID_FCRYS_EQUALIZE = 6962,
    ID_FCRYS_RESET = 6963,
    ID_FCRYS_SEARCH = 6964,
    ID_FCRYS_LIST = 6965,
};

class FCrysSymBase : public FCrysSymCore {
public:
    // `frame` is the main window (its helper serves every atom-list operation); `m` a structure
    // record of `doc`, usually its current one; `name` goes into the title.
    FCrysSymBase(kxCore* frame, KorvixMolecule* doc, mol* m, const wxString& name, bool quiet);
    ~FCrysSymBase() override;

    KorvixMolecule* molecule = nullptr;  // the document examined; null once it has closed
    wxString title;                      // "Convert to Crystal: " and the name
    int building = 1;                    // 1 while the finder is being made: buttons are ignored

    // The start values of the chosen candidate: group, lattice constants and independent atoms.
    void Fill_Startvalues();
    // A button: Convert, Close, Equalize Atoms, Reset Atoms or Symmetry-based Search by
    // identifier; any other identifier, and any button while the finder is being made, does
    // nothing.
    void ToggleCell(int id);
    // The new crystal document "NAME.cryst" from the last successful brute-force search: group 1
    // with the operators of the group found attached to its cell, the asymmetric unit found as its
    // independent atoms. Made active in the current view; the finder then closes. Nothing without
    // a success or once the document has closed. Returns the new document.
    KorvixMolecule* Convert();
    // Every atom and independent atom of element `from`, in every candidate, becomes `to`; the
    // start values are refilled.
    void Equalize_Types(int from, int to);

    // Shows the element of row `row` of listing `listing` (FCrysSymCore::rowsListing when the
    // rows were shown) in the current structure of the document and redraws. An element that no
    // row draws says "Element not yet supported!\nSorry." and redraws the emptied lists; a row of
    // an earlier listing, the closing "And more..." row and a structure without a cell say so and
    // change nothing. Nothing once the document has closed.
    void ListAction(long row, int listing);

    // The element symbol from the document's preference set.
    wxString Atom_Symbol(int type) const override;

    // Hides the finder; the dialog hides its window and refreshes the view.
    virtual void Close_ModuleDialog() {}
    // The Equalize Atoms button; the dialog asks for the two elements.
    virtual void Equalize_Atoms() {}
    // After a button changed the state: the dialog shows it.
    virtual void Show_State() {}

private:
    int closing_ = 0;  // subscription to the "document closing" notification
    void Document_Closing(KorvixMolecule* doc);
};
