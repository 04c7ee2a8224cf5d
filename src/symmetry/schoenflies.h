// schoenflies: the point-group finder of one structure record at one geometry step. It looks for
// rotation axes of order 2 to 6 through the centre of the atoms, rotation-reflection axes, mirror
// planes through the centre and an inversion centre, and names the group by its Schoenflies and
// Hermann-Mauguin symbols.
//
// The elements found are five parallel lists (text, kind, order and two points per element); an
// element's direction is the line through its two points. One object serves one run: the lists
// are appended to and never cleared.
//
// Candidate axes come from every single atom and every pair to sextuple of atoms, so the work
// grows with a high power of the atom count. An axis of an order already in the list along the
// same line (as the reduction compares them) is not tested again: the reduction would drop it.
#pragma once

#include "model/kvoatom.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <memory>
#include <vector>

class cryst;
class mol;
class molhelp;

using kxPoint3 = std::array<double, 3>;

class schoenflies {
public:
    // `helper` is the main window's geometry helper (not owned); `m` the record examined.
    schoenflies(molhelp* helper, mol* m);
    schoenflies(const schoenflies&) = delete;
    schoenflies& operator=(const schoenflies&) = delete;

    wxArrayString elemText;
    wxArrayString elemKind;
    std::vector<int> elemOrder;
    std::vector<kxPoint3> elemFirst;
    std::vector<kxPoint3> elemSecond;

    molhelp* helper;
    mol* molecule;
    std::unique_ptr<atomL> atomCopies;  // owned copies of the record's atoms (cell six-fold tests)
    double centre[3] = {0, 0, 0};
    // Off: every candidate axis is tested, as in the plain search (the result is the same).
    bool prune = true;

    // Names the point group; false only for a record of one atom or none ("C1").
    bool Find_Schoenflies(wxString* schoenfliesText, wxString* hmText, int step);

    // Rotation axes through the centre and the axis point h.
    bool Find_C2Axes(atomL* atoms, const double* c, const double* h, int step);
    bool Find_C3Axes(atomL* atoms, const double* c, const double* h, int step);
    bool Find_C4Axes(atomL* atoms, const double* c, const double* h, int step);
    bool Find_C5Axes(atomL* atoms, const double* c, const double* h, int step);
    bool Find_C6Axes(atomL* atoms, const double* c, const double* h, int step);
    // Rotation-reflection axes through the centre and the point.
    bool Find_S4Axes(atomL* atoms, const double* h, int step);
    bool Find_S6Axes(atomL* atoms, const double* h, int step);
    // The twofold turn about the line through the centre and the point, then half a cell along c.
    bool Find_S2Axes(atomL* atoms, const double* h, int step);
    bool has_mirror(atomL* atoms, const double* normal, int step);
    bool has_vertical_mirror(atomL* atoms, int step);
    bool has_diag_mirror(atomL* atoms, int step);
    bool has_inversion(atomL* atoms, int step);
    bool Molecule_Is_Linear(atomL* atoms, int step);
    void Find_HighAxes(atomL* atoms, int step);
    // True when an entry of order n already lies along the line through the centre and h.
    bool Check_Axes(const double* c, const double* h, int n);
    // The six-fold axis parallel to c through the cell point (o, o, 0), o = 0 (mode 1) or 1/2.
    bool Test_C6C(atomL* atoms, cryst* cell, int mode);
    // Removes repeated axes of one order and sorts the entries by the order digit of their text.
    void Reduce_Axes();
    bool Find_SnAxes(atomL* atoms, int step);
    bool Test_DnAxes();

    // Appends one entry to the five lists.
    void Add_Entry(const wxString& text, const wxString& kind, int order, const double* first, const double* second);

private:
    // Every image of every atom found among the atoms of its element, each coordinate strictly
    // within tol; `images` gives the images of one position.
    template <class Images>
    bool AllImaged(atomL* atoms, int step, double tol, int count, Images images);
    void RefreshCopies();
    // The direction of an axis entry as the reduction reads it: from its three-decimal text.
    static bool TextDirection(const wxString& text, double* d);
    bool KnownByReduction(const double* h, int order);
    std::vector<kxPoint3> textDirs_;  // directions read from the entry texts; rebuilt after a change
};
