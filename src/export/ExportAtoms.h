// The atom preparation that every writer of the export shares: the core/shell census of a document
// (its element census is kxCore::Get_AzTypes), the main window's sorted atom list, and the export
// positions (cell coordinates counted from the lower corner of the displayed block of cells).
#pragma once

#include "model/SpatialGrid.h"
#include "model/kvoatom.h"

#include <wx/string.h>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class KorvixMolecule;
class cryst;
class kxCore;
class mol;
class molhelp;
class PrefsData;

// Empties and refills the document's fazTypes, fazNum and fazCS from `atoms` at the 0-based
// `step`: every shown atom of an element counts once for its (element, core/shell kind) pair, and
// so does every atom of its chain of site partners (siteNext), shown or not. A chain that comes
// back to one of its own atoms ends there.
void kxGet_FAzTypes(KorvixMolecule* document, atomL* atoms, int step);

// Empties and refills the main window's sorted atom list from every structure record of a
// document (null: the active document of the current view; with none at all the list stays).
// Each entry holds the atom's position at its record's current step (the shown vibration frame's
// while the document shows a vibration) plus its displacement and the record's move offset;
// `shift` adds the document's view shift less the centre of the record's box, `rotate` turns the
// position back by the record's view rotation. `shownOnly` takes only atoms shown at that step;
// without `noCell` the points of a shown cell frame follow the atoms of their record (turned ones
// 0.001 lower). Real atoms get their entry number as sort number. `sort` orders the visiting
// indices by ascending z (kxSort_VecPos).
void kxSort_Atoms(kxCore* core, KorvixMolecule* document, bool rotate, bool sort, bool shownOnly, bool noCell,
                  bool shift);

// Orders the elements `first` to `last` of the main window's sortIndex by the z of their entries,
// ascending. Entries of equal z end up in the order of a quicksort that takes the first element
// as pivot and moves a hole from either end (see kxHoleQuicksort).
void kxSort_VecPos(kxCore* core, int first, int last);

// Sorts `index[first..last]` by z[index[k]] ascending exactly as the hole-moving quicksort with
// the first element as pivot does, including where entries of equal z end up. Runs in
// O(n log^2 n) whatever the input (presorted, reversed, all equal).
void kxHoleQuicksort(std::vector<int>& index, int first, int last, const std::vector<double>& z);

// Sets the export position of every atom of the record for a step (index from 0): its cell
// coordinates less the lower bounds of the displayed range of `cell`; (0, 0, 0) without a cell.
void kxFill_DPos(mol* record, int step, const cryst* cell);

// Whether the lattice vectors of a built cell have a negative determinant (a left-handed cell, as
// a POSCAR may give one). Its constants are those of -a, -b, -c, a right-handed cell of the same
// lattice, on which an atom at cell coordinates f stands at -f.
bool kxLeftHanded(const cryst& cell);

// The symbol a file for another program carries for an element number: the preference set's,
// except for elements 104 to 109, which the element table keeps under the names they had before
// theirs were settled (104 is Db there): a file carries the settled symbol (Rf for 104), the one
// every reader takes for that number.
wxString kxWrittenSymbol(const PrefsData* prefs, int type, unsigned set);

// The cell of a step: the step's own cell where cells change from step to step, else the record's.
cryst* kxStepCell(mol* record, int step);

// The same for the current record of a document at its current step and the cell of that step,
// after the document's box has been measured again.
void kxFill_DPos(kxCore* core, KorvixMolecule* document);

// The position of an atom at a step, or at the first step for an atom that has none there (one
// added later): a writer never makes a new, zero position.
inline const veca* kxPositionAt(kvo_atom* atom, int step) { return atom->GetPosRef(atom->HasPos(step) ? step : 0); }

// A copy of `cell` with its matrices built (they are, unless the cell is new); false when they
// cannot be. The document's own cell is left as it is.
bool kxBuiltCell(const cryst& cell, molhelp* helper, cryst& out);

// The cell of a record at a 0-based step (kxStepCell), built, over the record's displayed block of
// cells: the cell a writer of the step shown writes. False when the record has no usable cell.
bool kxBuiltStepCell(mol* record, int step, molhelp* helper, cryst& out);

// A Cartesian place of a structure with cell `own` in the frame of `standard`, a cell of the same
// shape built from its constants (a along x, b in the xy plane): where a file that states the cell
// by its constants, or by vectors in that frame, must put the atom. A left-handed `own` is taken
// as -a, -b, -c (the same lattice and constants), so that the crystal keeps its hand.
veca kxPlaceInFrame(const cryst& own, const cryst& standard, const veca& place);

// The places the operators of the cell's setting make of a place in its cell coordinates, each
// once and folded into [0, 1), the place itself first. Places that differ by
// whole cells or by a centring translation of the setting count as one, so a centred cell lists
// only the places its centring does not make.
std::vector<veca> kxSettingOrbit(const cryst& cell, const veca& place);

// Every place the operators of the cell's setting make of a place in its cell coordinates, with
// each centring translation, once each and folded into [0, 1).
std::vector<veca> kxSettingFullOrbit(const cryst& cell, const veca& place);

// The lattice rows (Angstrom) of a cell whose matrices are built.
void kxCellRows(const cryst& cell, double rows[3][3]);

// The site of each place (cell coordinates of the cell whose lattice rows are `rows`): places
// within kxSiteMergeDistance of each other modulo the cell are one site (of one element when
// `types` is given, else of any). With `orbitCell` the places are independent atoms of that
// cell's setting and stand for every place its operators make of them: a place the operators
// put on an earlier one's shares its site. Sites are numbered from 0 in order of first
// appearance; `orbits` gets the places of each site's first atom (itself alone without
// `orbitCell`). A place with a coordinate that is no number is a site of its own. The one home
// of folding a place into the cell and finding the atoms that share it, for every writer.
// `at` gets, for each place, the place of its site it stands on: its own for the first atom of a
// site, else the place of the first atom's orbit it was found at (where a file lists an element of
// a mixed site a hair off the others', or at a place the operators make of theirs).
std::vector<size_t> kxSitesOf(const std::vector<veca>& places, const std::vector<int>& types, const double rows[3][3],
                              const cryst* orbitCell, std::vector<std::vector<veca>>* orbits = nullptr,
                              std::vector<veca>* at = nullptr);

// The places independent atoms of a cell's setting are written at by a format that names the
// group: each at the place of its site (kxSitesOf `at`), so that every reader puts the elements
// of a mixed site on one place, whatever distance it merges places within.
std::vector<veca> kxSitePlaces(const std::vector<veca>& places, const cryst& cell);

// The further elements of the mixed sites of a record at a 0-based step. The cell shows a mixed
// site (independent atoms of several elements that share a place once the operators have acted,
// kxSitesOf) by one atom, of its main element; the others stand only among the independent
// atoms. A writer with an occupancy column asks here for them at each shown atom of the cell, to
// write every element of the site.
class kxSiteOccupants {
public:
    kxSiteOccupants(mol* record, int step);
    ~kxSiteOccupants();
    kxSiteOccupants(const kxSiteOccupants&) = delete;
    kxSiteOccupants& operator=(const kxSiteOccupants&) = delete;
    // The independent atoms of the other elements listed at the site of a shown atom of the
    // cell (at Cartesian `place`, of element `type`), in their listed order; empty for a site of
    // one element.
    std::vector<kvo_atom*> Others(const veca& place, int type) const;
    bool Empty() const { return groups_.empty(); }

private:
    struct Group {
        std::vector<kvo_atom*> atoms;
    };
    std::vector<Group> groups_;
    std::vector<size_t> groupOf_;  // of each place of index_
    std::unique_ptr<kxCellSites> index_;
    std::unique_ptr<cryst> cell_;  // the step's cell, built
};

// Whether a format that names the cell's space group by its number or standard symbol (at origin
// choice `origin`, 1 unless the format can name the second) names the cell's own setting: the
// operators of that standard setting make the same places as the cell's. A cell whose setting is
// another (P 1 21/n 1, C -1, I 1 c 1, an origin given only by operators) is not named so; without
// the setting records nothing is.
bool kxSettingStated(const cryst& cell, molhelp* helper, int origin);

// Whether a writer that names a space group (at origin `origin`, see kxSettingStated) writes a
// record as its group and independent atoms: a crystal on a right-handed cell in a setting the
// format names (its listed atoms each once, kxIndependentRepeats left out). Otherwise (a P1 list
// that repeats atoms on the faces, a left-handed cell, another setting, a box) it writes the
// cell's atoms once in P1.
bool kxGroupNamed(const mol* record, molhelp* helper, int origin);

// The independent atoms of a record that repeat earlier ones: an atom listed where the operators
// of the cell's setting or its centring put an earlier one of its element (a file listing the
// face-centred copies of rock salt's atoms in F m -3 m, or both atoms of each pair the inversion
// of R -3 makes). The atoms the group makes of the others are those of the whole list, so a
// writer naming the group writes the others alone and keeps the name; writing a repeat as a site
// of its own would put its copies on one another.
std::unordered_set<const kvo_atom*> kxIndependentRepeats(const mol* record);

// Whether the cell holds a rhombohedral group on rhombohedral axes (a = b = c, alpha = beta =
// gamma), the setting a file that states only the group's number or symbol reads on hexagonal axes.
bool kxRhombohedralAxes(const cryst& cell);

// The hexagonal cell of a rhombohedral one (obverse setting: the rhombohedral vectors are
// (2/3 1/3 1/3), (-1/3 1/3 1/3) and (-1/3 -2/3 1/3) of the hexagonal ones): its six constants from
// the rhombohedral a and alpha, and a place's hexagonal cell coordinates from its rhombohedral ones.
void kxHexagonalConstants(double a, double alpha, double out[6]);
veca kxHexagonalPlace(const veca& rhombohedral);

// The name of the cell's setting for a message: the symbol its file gave, else its group number.
wxString kxSettingName(const cryst& cell);

// Which of the atoms at `places` (cell coordinates of the block written, counted from its corner,
// whose lattice rows are `rows` in Angstrom), of elements `types`, are the atoms of the cell: an
// atom is a copy of an earlier one of its element that stands within kxSiteMergeDistance of it
// modulo the cell along the `periodic` axes (kxCellSites: across a face too, a length whatever
// the axes). Copies are written once, the one that lies in [0, 1) along those axes preferred; the
// copies the view draws on the faces are left out, a site a hair inside a face is never taken for
// such a copy, nor an atom bonded across a face on a long axis. Along the other axes every atom is
// kept.
std::vector<char> kxCellSitesOnce(const std::vector<veca>& places, const std::vector<int>& types,
                                  const bool periodic[3], const double rows[3][3]);

// The decimals of cell coordinates that place an atom within `precision` (Angstrom) along axes
// of the given lengths: `decimals`, or as many more (up to 9) as a long axis needs (on a 3,476 A
// axis the fourth decimal is 0.35 A).
int kxCellDecimals(int decimals, const double lengths[3], double precision);

// The mixed sites of a record at a 0-based step: sites (kxSitesOf) that atoms of more than one
// element share. The independent atoms are looked at where the record has them (sharing a site
// once the operators have acted), else every shown atom. Named for a message, at most three ("Ge and P
// at 0.0000 0.5000 0.6907"); empty when there is none or no cell.
wxString kxMixedSites(mol* record, int step, const std::function<wxString(int)>& symbol);

// The occupancy of each site written, for a format that states it, from the occupations the
// atoms hold (`held`) at `places` (cell coordinates of the cell whose lattice rows are `rows`);
// empty when every site holds one whole atom. Atoms on one site (kxSitesOf: with `orbitCell`
// the places are that cell's independent atoms, and atoms the operators put on one place share
// it) share it by the occupations the file gave them, or in equal parts where it gave none (each
// atom whole). Occupancies adding up to more than 1 on a site keep their ratios, scaled to a sum
// of 1 (`scaled` is then set; equal parts only where the file gave none).
std::vector<double> kxSiteOccupancies(const std::vector<double>& held, const std::vector<veca>& places,
                                      const double rows[3][3], const cryst* orbitCell, bool* scaled = nullptr);

// What a writer says once when it scaled the occupancies of a site (kxSiteOccupancies).
inline const char* const kxScaledOccupanciesNote =
    "The occupancies of a site add up to more than 1: they are written scaled to a sum of 1, in the ratios the file "
    "gives.";

// What a writer with no column for occupancies says once when it writes partly occupied sites.
inline const char* const kxWholeAtomsNote =
    "This format has no column for occupancies: the partly occupied sites are written as whole atoms.";

// Whether a record at a 0-based step holds partly occupied atoms: its independent atoms where it
// has them, else its shown atoms.
bool kxPartlyOccupied(const mol* record, int step);

// The message of a writer whose format holds one atom on a place, refusing a record with mixed
// sites (`sites` as kxMixedSites names them).
wxString kxMixedSitesRefusal(const wxString& format, const wxString& sites);

