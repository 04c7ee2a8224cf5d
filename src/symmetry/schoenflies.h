// schoenflies: the point-group finder of one structure record at one geometry step. It looks for
// rotation axes of order 2 to 6 through the centre of the atoms, rotation-reflection axes, mirror
// planes through the centre and an inversion centre, and names the group by its Schoenflies and
// Hermann-Mauguin symbols.
//
// The elements found are five parallel lists (text, kind, order and two points per element); an
// element's direction is the line through its two points. One object serves one run: the lists
// are appended to and never cleared.
//
// Every axis passes through the centre and maps each shell of atoms (one element at one distance
// from the centre) onto itself, so the candidate directions come from the shells alone: the atoms,
// the midpoints and cross products of pairs within one shell, and the normals of the planes through
// triples of the smallest shell of three atoms or more, where every turn of order three or more
// moves an atom round a circle of at least three. Each direction is tested once, for the highest
// order that holds on it. The work grows with the square of a shell's size, not with a power of
// the whole count.
#pragma once

#include "model/kvoatom.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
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
    // Told how far the axis search has come (0 to 1) now and then; answering false stops the
    // search, and Find_Schoenflies then returns false and names no group.
    std::function<bool(double)> progress;
    bool stopped = false;

    // Names the point group; false for a record of one atom or none ("C1") and for a search that
    // was stopped (the texts as passed).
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
    // True when an atom of `type` (after list place `after`) lies within tol of q in each coordinate.
    bool Imaged(atomL* atoms, int step, int type, const double* q, double tol, long after = -1);
    void RefreshCopies();
    // The direction of an axis entry as the reduction reads it: from its three-decimal text.
    static bool TextDirection(const wxString& text, double* d);

    // The atoms of one list at one step, binned in space so that the atom near a point is found
    // without a walk over all of them.
    struct Index {
        const atomL* atoms = nullptr;
        int step = -1;
        size_t count = 0;
        std::vector<kxPoint3> pos;
        std::vector<int> type;
        std::unordered_map<long long, std::vector<int>> bins;
    };
    const Index& IndexOf(atomL* atoms, int step);
    Index index_;
};
