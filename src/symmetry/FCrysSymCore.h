// FCrysSymCore: the non-widget half of the space-group finder FCrysSym. It holds what the element
// tests read (the position index, the tolerance, the geometry helper of the main window) and the
// tests themselves; the dialog adds the candidates, the searches and the controls.
//
// Every element test follows one match rule: it gives the atoms it examines the number 0, marks an
// atom that lies on the element or found its image with the 1-based place k of the atom examined
// (the partner gets k too), and answers with Scan_Atoms, true when no atom is left at 0. The
// numbers are scratch; a test changes no position, element or sort number.
//
// The tests along c run on a candidate's reduced cell with fifteen images of every atom appended
// (Add_CellImages): sort number 0 marks an atom of the cell, k an image of the k-th atom, and a
// mark that an image earns goes to the atom it stands for.
//
// A test never compares a value that is not a number: an atom whose position is not finite finds
// no partner, and a cell whose matrices are not a finite inverse pair fails every test that reads
// them. Wraps into the cell are computed at once, so a coordinate far outside costs no more than
// one inside.
#pragma once

#include "model/kvoatom.h"
#include "symmetry/fcsym.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class cryst;
class kxCore;
class mol;
class molhelp;

class FCrysSymCore {
public:
    // `helper` is the main window's geometry helper (not owned); `frame` is only kept for the
    // dialog built on top.
    FCrysSymCore(kxCore* frame, molhelp* helper);
    virtual ~FCrysSymCore();
    FCrysSymCore(const FCrysSymCore&) = delete;
    FCrysSymCore& operator=(const FCrysSymCore&) = delete;

    kxCore* frame;
    molhelp* helper;
    int groupNr = 0;                   // space-group number of the last search
    std::unique_ptr<atomL> cellAtoms;  // reduced cell of the last element search (owned atoms)
    double accuracy = 0.001;           // tolerance of the axis tests and the cell comparisons
    int step = 0;                      // position index the tests read
    int shownStep = 0;                 // the structure's step (0-based) the finder was opened on

    // ---- the finder's state. A finder made for a structure (Load_Structure) holds copies of its
    // atoms and cell and never changes the structure. The dialog built on top shows these texts
    // and copies its check box into lowerChecked before it runs a search; without a window they
    // are only read by the callers.
    mol* structure = nullptr;            // the structure examined (not owned)
    bool quiet = false;                  // unattended: never shows a message
    fcsymL candL;                        // the candidates; see Set_Candidate for who owns them
    std::vector<std::unique_ptr<::cryst>> cellL;  // entry i is the cell of candidate i
    int chosen = 0;                      // index of the candidate shown
    std::unique_ptr<fcsym> baseCand;     // reference candidate, outside candL until a brute force
    // Cell of the brute-force search: none before the first one, then the trial cell of the last
    // setting tried; after a success it says group 1 and carries the operators of the group found.
    std::unique_ptr<::cryst> searchCell;
    // Cell atoms of the brute-force search (cell coordinates); after a success the asymmetric unit.
    std::unique_ptr<atomL> foundAtoms;
    wxString accuracyText = "0.001";     // the "Accuracy:" box
    bool lowerChecked = false;           // "with lower spacegroup" ticked
    bool lowerEnabled = false;           // ... and enabled (by every element search)
    bool convertEnabled = false;         // "Convert" enabled (by a brute-force success)
    wxString suggestText = "Suggested Spacegroup: Please Search";
    wxString latticeText;                // report and lattice data of the brute-force search
    wxString foundText;                  // atoms of the asymmetric unit found
    wxString startText;                  // start values
    wxArrayString elemRows;              // rows of the "Sym.Element" list
    // Tag and position code of each element row (the closing "And more..." row has none), and
    // the number of the listing: every new listing of elemRows gets the next, so that a row of
    // an earlier one is known.
    wxArrayString rowTags;
    wxArrayInt rowCodes;
    int rowsListing = 0;

    // Makes candidate 0 and the reference candidate from the shown atoms of the structure at
    // `step` and its current step's independent atoms, and a copy of its cell as cell 0. The
    // copies hold the positions of the structure's shown step as their position 0.
    void Load_Structure(mol* m);
    // Candidate i; -1 the last one; null outside the list.
    fcsym* Get_FCSym(int i) const;
    // Makes `cand` the only candidate: every other candidate of the list is deleted, except the
    // reference candidate, which the finder keeps.
    void Set_Candidate(fcsym* cand);
    // Element symbol shown in the found values; the document layer answers from its element table.
    virtual wxString Atom_Symbol(int type) const;
    // Refills candidate 0 from every atom of the structure (shown or not) and the independent
    // atoms of the step the finder was opened on, and forgets the last group and the found values.
    void Reset_Atoms();
    // The independent atoms of the structure's step the finder was opened on; null without.
    atomL* OpenedIndependent() const;

    // ---- the searches
    // The element search of one candidate: family flags, every element test, the reduced cell,
    // the centring, the decision, the list of elements and the group number (groupNr). It empties
    // the candidate's atom lists; the row list is emptied too (the callers fill it). Always false.
    bool Find_SymElement(::cryst* cell, fcsym* cand);
    // The element search of every candidate; the one whose cell carries the highest group number
    // is chosen and its elements listed.
    bool Find_SymElement();
    // Tries the groups of the cell's lattice families from the highest number down, every axis
    // setting and origin choice of each, in the group's own axes and then in the other axis orders
    // (cryst::settingCode) that fit the cell, and stops at the first setting under which the atoms
    // of the cell are invariant; on success reduces them to the asymmetric unit, fills the found
    // values and searches the elements of a new candidate.
    void Brute_ForceFind();
    // True when the fractional atoms `cellAtomsIn`, expanded with the operators of `group` in the
    // cell's origin choice, axis setting and axis order, are the atoms of candidate 0, one to one
    // within tol, both taken as the content of one cell (each atom once modulo the lattice).
    bool Test_Zelle(int group, ::cryst* cell, atomL* cellAtomsIn, double tol);
    // Rows of the element list from a candidate's texts: twelve at most, then "And more...".
    void Fill_ElemRows(const fcsym* cand);
    // Empties the rows, their tags and codes, and starts a new listing.
    void Clear_ElemRows();
    // The centring letter of the working list (positions at `step`): 'I' or 'F' by the body and
    // face tests for the families that allow them, 'C' by the atom at (1/2, 1/2, 0) of the
    // structure's own cell, else 'P'. Needs an atom at the origin of `cell`.
    char Find_Centring(atomL* working, const ::cryst* cell, const fcsym* cand);

    // Clears a candidate: settingCode, the masks from invMask to fdGlideMask4 and c3barMask to 0,
    // an empty label, and its atoms and independent atoms deleted.
    void Init_FC(fcsym* cand);

    // True when every atom of the list carries a number other than 0 (an empty list, too).
    static bool Scan_Atoms(atomL* list);

    // ---- reduced cell
    // Empties the candidate's reduced cell and the finder's copy and fills both with the shown
    // atoms of `working` at position 0 in cell coordinates: coordinates within 0.0001 of 1 folded
    // to 0, atoms within 0.0001 of an earlier one dropped. Returns the number of atoms.
    size_t Make_CellAtoms(mol* structure, atomL* working, cryst* cell, fcsym* cand);
    // Appends to the candidate's reduced cell fifteen images of each of its atoms, shifted by
    // -2..1 cells along a and b (not both 0; a outer, b inner), each with the number and sort
    // number of the atom's 1-based place; the atoms of the cell get sort number 0.
    void Add_CellImages(fcsym* cand);
    // Deletes everything after the first n atoms of the candidate's reduced cell.
    void Drop_CellImages(fcsym* cand, size_t n);

    // ---- planes and centres, on a list of Cartesian positions; fixed tolerance 0.01 in cell
    // coordinates
    // Mirror plane: code 1, 2, 4 normal to c, b, a at 0 and 1/2; 8, 16, 32 at 1/4 and 3/4.
    bool Test_Spiegelebene(atomL* list, cryst* cell, int code);
    // Glide plane normal to a (plane 1), b (2) or c (4) at 0, 1/4, 1/2, 3/4 (codes 1, 2, 4, 8) or
    // 1/8 (16), glide 'a', 'b', 'c', 'n' or 'd'.
    bool Test_GleitSpiegelebene(atomL* list, cryst* cell, int code, char glide, int plane);
    // Mirror plane through the cell centre along a face diagonal: 8 x+y=1, 16 x=y, 32 y+z=1,
    // 64 y=z, 128 x+z=1, 256 x=z.
    bool Test_FD_Spiegelebene(atomL* list, cryst* cell, int code);
    // The same planes with a glide 'n' to 'j' in the turned frame.
    bool Test_FD_GleitSpiegelebene(atomL* list, cryst* cell, int code, char glide);
    // Centre of inversion; returns the code when it holds, else 0.
    int Test_Invers(atomL* list, cryst* cell, int code);

    // ---- axes along c, on the reduced cell with its images; tolerance `accuracy`
    bool Test_C3(atomL* list, cryst* cell, int code);
    bool Test_C31(atomL* list, cryst* cell, int code);
    bool Test_C32(atomL* list, cryst* cell, int code);
    bool Test_C65(atomL* list, cryst* cell, int code);
    // -3 with the inversion points at height/2 and height/2 + 1/2.
    bool Test_C3i(atomL* list, cryst* cell, int code, double height);
    bool Test_C6(atomL* list, cryst* cell, int code);
    bool Test_C61(atomL* list, cryst* cell, int code);
    bool Test_C62(atomL* list, cryst* cell, int code);
    bool Test_C63(atomL* list, cryst* cell, int code);
    bool Test_C64(atomL* list, cryst* cell, int code);
    // -6 with the inversion centre at height/2.
    bool Test_C6i(atomL* list, cryst* cell, int code, double height);

    // ---- fourfold axes on a list of Cartesian positions (the cell matrices must be built); every
    // atom is examined
    // Fourfold rotation: code 1 along c, 2 along b, 4 along a through (1/2, 1/2); 8 along c
    // through the origin.
    bool Test_C4(atomL* list, cryst* cell, int code);
    // Fourfold screw along c; `sense` turns from a towards b.
    bool Test_C4i(atomL* list, cryst* cell, int code, bool sense);

    // ---- axes along a cell axis ('x', 'y' or 'z'), on a list of Cartesian positions; tolerance
    // `accuracy` in cell coordinates. Codes name where the axis meets the plane of the other two
    // coordinates; the first atom without its images ends a test.
    bool Test_C2_Achse(atomL* list, cryst* cell, int code, char axis);
    // 2_1 with half a cell along the axis; the last argument is read by nothing.
    bool Test_C21_Achse(atomL* list, cryst* cell, int code, char axis, double unused);
    bool Test_C4_Achse(atomL* list, cryst* cell, int code, char axis);
    // 4_1, 4_2, 4_3: a quarter, half or three-quarter cell per quarter turn, the turn from the
    // first to the second of the other coordinates (so along b the opposite sense to a and c);
    // the last argument is read by nothing.
    bool Test_C41_Achse(atomL* list, cryst* cell, int code, char axis, double unused);
    bool Test_C42_Achse(atomL* list, cryst* cell, int code, char axis, double unused);
    bool Test_C43_Achse(atomL* list, cryst* cell, int code, char axis, double unused);
    // -4 with the inversion point at `height` (fraction of the axis) on the axis.
    bool Test_C4bar_Achse(atomL* list, cryst* cell, int code, char axis, double height);

    // ---- axes along diagonals, on a list of Cartesian positions; tolerance `accuracy`
    // Threefold along a body diagonal through the cell centre: 8 [111], 16 [11-1], 32 [1-11],
    // 64 [1-1-1] (Cartesian, for a cell with right angles).
    bool Test_RD_C3(atomL* list, cryst* cell, int code);
    // Twofold along [110] (codes 1 to 16, 1024) or [-110] (32 to 512, 2048) at a height of c.
    bool Test_FD_C2(atomL* list, cryst* cell, int code);
    // The same with the image moved by half a unit across the axis (codes 1 to 512).
    bool Test_FD_C21_Achse(atomL* list, cryst* cell, int code);

    // ---- display of one element of the list
    // Empties the symmetry-display lists of the structure (markers, arrow with its start atom,
    // planes: whatever any tool put there) and shows in them the element of list tag `tag` and
    // position code `code` in the structure's own cell: a plane as two translucent triangles over
    // -0.25..1.25 of the cell, a glide translation or an axis as the one arrow, an inversion
    // centre as a grey marker of radius 1. False, with the lists left empty, when no row draws
    // that element; false and nothing changed for a structure without a cell.
    static bool Show_Element(mol* m, const wxString& tag, int code);
    // Empties the structure's symmetry-display lists, freeing the markers and arrow atoms.
    static void Clear_ElementDisplay(mol* m);

    // ---- space-group decision
    // Writes the candidate's symbolBody (the symbol after the lattice letter) from its masks,
    // family flags and centring, trying the cubic, hexagonal, trigonal, tetragonal, orthorhombic
    // and monoclinic tables in turn (each only when its flag is set); only groups numbered below
    // `limit` qualify unless it is 0. Without any, "-1" when an inversion centre was found, else
    // "1". A rule may change the centring letter. Always true.
    bool Determine_SpaceGroup(int limit, fcsym* cand);
    // One table each: true when one of its rules applied (and wrote symbolBody).
    bool Determine_Klin(int limit, fcsym* cand);
    bool Determine_Ortho(int limit, fcsym* cand);
    bool Determine_Tetra(int limit, fcsym* cand);
    bool Determine_Trigonal(int limit, fcsym* cand);
    bool Determine_Hex(int limit, fcsym* cand);
    bool Determine_Cub(int limit, fcsym* cand);

private:
    // Points of a crystal taken modulo the lattice of a cell (FCrysSymSearch.cpp).
    class CellPoints;
    // The reference atoms modulo the lattice, made once by the brute-force search for every
    // setting it tries; none outside it.
    std::shared_ptr<const CellPoints> refPoints;
};
