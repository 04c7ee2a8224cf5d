// molhelp: the geometry helper of the program, one object made by the main window and reached as
// its `helper`. It keeps no state between calls; it reaches what lies above the model (element
// radii, the active document's fields, the setting records) through its context `frame`. Its
// operations are spread over several source files: the geometry in the model, the symmetry
// expansion, asymmetric unit and reduction in src/symmetry beside the space-group tables; this
// header gathers them.
#pragma once

#include "model/Matrix_Ops.h"
#include "model/MolHelpContext.h"
#include "model/kvoatom.h"
#include "model/kvo_cryst.h"
#include "model/kvocubeplane.h"
#include "model/kvogstep.h"
#include "model/kvotriang.h"

#include <wx/string.h>

#include <cstdint>

class mol;
struct crystpref;
class crystprefL;
struct SliceVertex;
struct plin;
struct _zmat;

class molhelp : public Matrix_Ops {
public:
    explicit molhelp(kxHelperContext* frame) : frame(frame) {}

    kxHelperContext* frame;  // the main window's data, not owned; null: none

    // ---- cell and Bravais matrices
    // Builds cellMat and invCellMat (and boxVec from the constants) of a cell whose box shape is 1
    // (vectors) or 2 (constants), and makes the box shape negative; other cells are left alone.
    // A cell angle of 0 or 180 degrees (or outside that range), a length that is not positive, or
    // vectors that lie in one plane are refused with a message: the matrices keep their previous
    // values, the box shape still turns negative, and the result is false.
    bool Generate_RotMat(cryst* cell);
    // The Bravais matrix of a lattice-type symbol of a WIEN2k structure file ("P", "F", "B", "CXY",
    // "CYZ", "CXZ", "R", "H"), from the constants of the cell; any other symbol gives the identity.
    // For "R" the cell may hold the hexagonal constants (alpha = beta = 90, gamma = 120) or those of
    // the rhombohedral axes (a = b = c, alpha = beta = gamma); both give the same primitive vectors.
    void Get_BravaisMat(const wxString& symbol, long double M[4][4], const cryst* cell);
    // Converts the positions of `step` of every atom of the list from cell to Cartesian coordinates
    // with the cell's (already built) cellMat; the display bits of the step gain DSHOW_ATOM and
    // DSHOW_LABEL and keep all others.
    void Make_UnitCell(atomL* list, const cryst* cell, int step);

    // ---- geometry steps
    // Resets the step to a new, empty one; with a template also copies the template's markers (new
    // markers with copies of their lines) and its four bond lists (bonds copied shown and not
    // dynamic).
    void Init_GStep(_gstep* step, const _gstep* templ);

    // Copies the source's data into the destination: with `allPositions` every stored position
    // (without flipped copies), then numbers, occupation, marker values, display style and bits,
    // track flag, drawn position, label, type, displacement and colour. The destination gets its
    // own copies of the source's orbital lobes.
    void Copy_Atom_AllPos(kvo_atom* source, kvo_atom* destination, bool allPositions);

    // Fills a face: corners, a normal at each corner pointing from the centre to the corner (not
    // normalised), the face normal, and marks it valid.
    void Make_Plane(veca a, veca b, veca c, veca centre, kvo_triangles* triangle);
    void Make_Plane(veca a, veca b, veca c, veca d, veca centre, kvo_cubeplanes* plane);

    // ---- bonds (MolHelpBonds.cpp)
    // Text of a value with 0..10 decimals (11 writes ten; any other count three).
    static wxString Float2String(double value, int decimals);
    // Direction fields of a bond from a vector (BondGeometry); q is |d|^2, negative for "compute
    // it". Null bond: nothing.
    void Calc_BondWinkel(kvo_bond* bond, double dx, double dy, double dz, double q);
    // The same from the bond's atoms: the flipped copies of their positions at the step index, or
    // (flipped false) their relative positions.
    void Calc_BondWinkel(kvo_bond* bond, int step, bool flipped);
    // Bond search for every geometry step (factor 1.01, dynamic bonds, no cell images).
    void Calc_AllBonds(mol* m, int force, int set);
    // Re-evaluates the bonds of `bonds` (null: the current step's) and adds the bonds found.
    // The pair search uses cell lists: its cost grows with the number of atoms, not its square.
    void Calc_Bonds(mol* m, int force, int set, double factor, bondL* bonds, bool dynamic, bool vibration,
                    int type, bool images);
    // The same restricted to one atom: its own bonds, and new bonds to the atoms before it.
    void Calc_Bonds(kvo_atom* atom, mol* m, int force, int set, double factor, bondL* bonds, bool dynamic,
                    bool vibration, int type, bool images);
    // Shows or hides the current step's bonds and the distance markers for a step (number from
    // 1) and rebuilds the angle and dihedral markers; adds, removes or retypes nothing.
    void ReCalc_Bonds(mol* m, int stepNumber, int set, double factor);
    // Bond order guessed from the distance and the default bond lengths of set 0.
    int Set_BondType(int ti, int tj, double distance);
    // Deletes the dynamic bonds of the list, then adds a bond (not recorded with the atoms) for
    // every pair of atoms closer than `limit`.
    void Calc_SimpleBonds(atomL* atoms, bondL* bonds, int step, double limit, int type);
    // The first bond of the list (null: the structure's current step) joining a and b, or touching
    // a when b is null.
    kvo_bond* Find_Bond(mol* m, kvo_atom* a, kvo_atom* b, bondL* list);
    // Deletes every bond (all) or the dynamic bonds but measurement markers; with an atom only the
    // bonds at that atom other than markers.
    void Clear_Bonds(bondL* list, bool all, kvo_atom* atom = nullptr);
    // Deletes the bonds other than markers that touch the atom numbered n (nothing for n < 1).
    void Clear_Bonds(int n, bondL* list);
    // Deletes the bond from the active structure's current-step bonds.
    void Clear_Bond(kvo_bond* bond);
    // Empties an atom list: positions cleared, atoms deleted with `del`; when it is the active
    // structure's atom list, that structure's current-step bonds are deleted too.
    void Clear_AtomL(atomL* atoms, bool del);

    // ---- what the context supplies (MolHelpContext.cpp)
    // The fields of the active document of the current view (all empty for none), and its current
    // structure record (null for none).
    kxActiveDocFields Get_ActiveDoc() const;
    mol* Get_ActiveMol() const;
    // Element radius of a preference set, and the default bond length of set 0.
    double Get_Radius(int type, int set) const;
    double Get_BondDef(int type) const;
    // The main window's default display style (negative: atoms hidden).
    int Get_DispStyle() const;
    // The space-group setting records; null when there are none.
    const crystprefL* Get_SettingList() const;
    // The preference set of the active document (0 without one).
    int Get_ActivePrefsSet() const;

    // ---- atoms, bonds by distance, duplicates (MolHelpAtoms.cpp)
    bool Test_PBCAtom(mol* m, double x, double y, double z, unsigned int num, int type, double tol, cryst* cell);
    bool Test_PBCAtom(kxPtrList<veca>* taken, wxArrayInt types, double x, double y, double z, unsigned int num,
                      int type, double tol);
    int Atom_Is_At_Pos(atomL* atoms, veca* pos, int step, double tol);
    kvo_atom* Atom_Is_At_Pos(veca* pos, atomL* atoms, int step, double tol);
    void Do_Bond(int typeA, int typeB, bool useRadius, bool useColour, bool dynamic, bool fromPick, int action,
                 double radius, double minDist, double maxDist, int bondType, rgbcolor* colour, int form);
    static int Determine_ValenzElectrons(int z, bool inner);
    int Calc_Valenz(kvo_atom* atom, mol* m);

    // ---- Z-matrix and Cartesian conversion (MolHelpZMatrix.cpp)
    // The Cartesian position (Angstrom) of Z-matrix line `number` (from 1) from its distance,
    // angle and dihedral and the positions of its reference atoms at the record's current step:
    // line 1 at (dist, angle, dihed), line 2 on the z axis from its first reference, line 3 in the
    // x-z plane of its first two references (the second seen from a point above it), later lines
    // from all three. An angle within 0.01 of 180 counts as 180 with dihedral 0, line 1 included.
    // A missing reference leaves the origin. `flag` has no effect.
    void Calc_ZMatricPos(_zmat* line, veca* position, mol* m, int number, bool flag);
    // Replaces the lines of the current Z-matrix (which must exist) by one line per atom, measured
    // at `step`, the references chosen along the bonds found anew with the active document's
    // preference set of the context `frame` (the main window's data).
    void Construct_ZMatrix(mol* m, kxHelperContext* frame, int step);

    // ---- slices (MolHelpSlice.cpp)
    int ViewSliceClipPlane(SliceVertex* verts, int n, double* plane);
    void Clip_Slice(mol* m, float (*out)[3], SliceVertex* verts, int n);

    // Contours of the grid d[i][j] (i from ilb to iub, j from jlb to jub, at x[i], y[j]) for the
    // nc increasing levels z, each cell cut into four triangles round its centre. Every segment
    // is appended to `lines` (start and end x and y, style 1) at *count; the array, made with
    // new[], grows by 10000 records when full: the result is the array to go on with and
    // *capacity its new size. When it cannot grow, the records so far are kept and no more are
    // added.
    plin* conrec(double** d, int ilb, int iub, int jlb, int jub, const double* x, const double* y, int nc,
                 const double* z, plin* lines, unsigned long* count, unsigned long* capacity);

    // ---- steps, atom lists and markers (MolHelpSteps.cpp)
    void Make_Distance(int step);
    void Make_Angle(int step);
    void Make_Dihed(int step);
    kvo_atom* Find_Atom(mol* m, int type, int number);
    kvo_atom* Find_Atom(mol* m, veca* point);
    kvo_atom* Find_BackBond(mol* m, int first, int end, kvo_atom* atom, kvo_atom* excluded);
    void GetFullMolecule(kvo_atom* atom, atomL* out);
    void GetAllBondedAtoms(kvo_atom* atom, atomL* list1, atomL* list2, int depth, bondL* out, bondL* in,
                           cryst* cell);
    bool FindAtomCombination(kvo_atom* a, kvo_atom* b, atomL* list1, atomL* list2);
    void Calc_MinAtomDist(kvo_atom* a, kvo_atom* b, double* dx, double* dy, double* dz, double* dist, cryst* cell);

    // ---- space-group setting lookup (src/symmetry/MolHelpSymmetry.cpp)
    // Fills the cell from the setting record of its group, origin and axis choice, rewritten for
    // the cell's axis order. A cell in a permuted order gets a private copy of the record with the
    // permuted operators and their codes; the shared record is never changed. With no record the
    // person is told and the result is false (the cell's operators are left empty).
    bool Get_NSymOpsStr(cryst* cell, int group, int* freeLengths, int* freeAngles, int origin, int axis,
                        bool alternative);
    void Check_Rhombohedral(cryst* cell);
    // Advances the cell's origin choice (wrapping to 1), optionally shifting the independent
    // positions of the current step; returns the new origin.
    int Change_Origin(mol* m, bool moveAtoms, bool ask);

    // ---- symmetry expansion (src/symmetry/MolHelpSymmetry.cpp)
    void Create_AtomPos(atomL* out, atomL* in, cryst* cell, double margin, int step, bool addTranslations,
                        bool keepDuplicates, bool fillBox, bool sameElement);
    void Make_TransAtom(atomL* out, kvo_atom* atom, cryst* cell, int step, bool sameElement);
    bool Calc_AtomGitter(atomL* out, kvo_atom* atom, double x, double y, double z, int sx, int sy, int sz, int row,
                         cryst* cell, int step, bool sameElement);
    void Make_DoubleCellAtom(atomL* out, int first, cryst* cell, double margin, int step, bool sameElement);
    void Create_TempKoord(cryst* cell, int op, kvo_atom* atom, double* x, double* y, double* z, int negate, int step);
    void Create_TempKoord(cryst* cell, int op, kvo_bond* arrow, double* x, double* y, double* z, int negate);
    void Create_CartTempKoord(wxString op, kvo_atom* atom, double* x, double* y, double* z, int negate, int step);
    void Create_TempKoord(wxString op, kvo_atom* atom, double* x, double* y, double* z, int negate, int step);
    void Create_TempKoord(wxString op, kvo_bond* arrow, double* x, double* y, double* z, int negate);
    void analyse_cubsym(int code, kvo_atom* atom, int negate, double* out, int step);
    void analyse_cubsym(int code, double x, double y, double z, int negate, double* out);
    void analyse_cubsym(wxString term, kvo_atom* atom, int negate, double* out, int step);
    void analyse_cubsym(wxString term, double x, double y, double z, int negate, double* out);
    int Test_DoubleAtom(atomL* list, double x, double y, double z, double tol, int step, kvo_atom* self,
                        bool sameElement, int element);

    // ---- cell frames and unit cells (MolHelpCrystal.cpp)
    // Rebuilds the cell matrices and the cell frame (pairs of pseudo-atoms of type -1 at the box
    // edges, by mol::cellMode), the frame lines, and shows the cell.
    void Create_Gitter(mol* m);
    // Appends the 12 edges of one box (cell coordinates), plus the two short face diagonals of a
    // hexagonal cell, to the frame; `clear` empties the frame first.
    void Build_Gitter(mol* m, double ux, double uy, double uz, double lx, double ly, double lz, bool clear);
    // One cell-edge line per pair of cell-frame points, replacing the frame lines.
    void Calc_GitBonds(mol* m);
    // Appends cell-coordinate copies of the shown atoms of `source` to `target`, then filters the
    // whole target list (range, upper faces, duplicates). A step of -1 is the current step.
    // Copies filtered out again are deleted; atoms the list held before are removed as its
    // delete-contents switch says.
    void Make_RevUnitCell(mol* m, atomL* source, atomL* target, cryst* cell, double tol, int sourceStep,
                          int targetStep, bool noDuplicates, bool insideOnly, bool dropUpperFaces,
                          bool sameElementOnly, bool useRelative);
    void Resort_ParentNum(atomL* list, int oldParent, int newParent);
    static double CalcVol(const cryst* cell);
    static void r2hconv(double aR, double alphaR, double* aH, double* cH, double* volume);
    static void h2rconv(double aH, double cH, double* aR, double* alphaR, double* volume);
    static bool PosIsNear(const veca* p, const veca* q, double limit, bool fold, double* largest);
    void Clear_SGRPos(mol* m);
    static int Eval_MinimalAtomset(atomL* list);

    // ---- reduction to independent positions (src/symmetry/MolHelpReduce.cpp)
    static int sort_lagen(const void* a, const void* b);
    // Reduces a list of positions (cell coordinates, step 0) to symmetry-independent ones under
    // the cell's operators (and its centring translations), comparing positions across the cell's
    // faces and only with atoms of the same element; false (after removing duplicates) when two
    // elements share a site. The list's atoms belong to its holder: removed atoms are deleted.
    // Partly occupied sites keep each image with the probability of their occupation, drawn from
    // the shared generator (AddHelp's RandomGenerator).
    bool Reduce_Lagen(atomL* list, cryst* cell);
    // The same for a list that owns its atoms: removed atoms are deleted.
    bool Reduce_Lagen2(atomL* list, cryst* cell);
    // The older duplicate tests and translation routines (squared distances, cell coordinates).
    int Test_DoubleAtom_Old(atomL* list, kvo_atom* self, double x, double y, double z, double tol2, int step);
    int Test_DoubleAtom_Old2(atomL* list, int n, double x, double y, double z, double tol2, int step);
    bool Make_TransAtom_Old(atomL* out, kvo_atom* atom, double occupancy, cryst* cell, kvo_atom* exclude, int step);
    bool Make_TransAtom_Old2(atomL* out, kvo_atom* atom, double occupancy, cryst* cell, atomL* testList, int n,
                             int step);

    // ---- asymmetric unit (src/symmetry/MolHelpAsym.cpp)
    // Value of one side of an asymmetric-unit inequality at a position ("1/2-x", "min(x,y)").
    static double Analyse_Expr(const veca* position, const wxString& expression);
    // Whether the position satisfies "a <= b" or "lo <= m <= hi" (tolerance on the second form).
    static bool Analyse_AsymCell(const veca* position, const wxString& inequality, double tolerance);
    // Empties `target` and fills it with the atoms of `atoms` whose cell coordinates at `step` lie
    // in the asymmetric unit of the cell's group, standard setting. `target` refers to them and is
    // switched to not releasing its entries. Returns the count, 0 when the group has no record.
    int Make_ASym_Cell(atomL* atoms, cryst* cell, atomL* target, int step);

    // ---- neighbour lists (MolHelpNeighbours.cpp)
    // Sorts values ascending, moving the atom numbers along.
    static void Sort_Adnum(double* values, unsigned long* numbers, int n);

    // ---- colours
    // Colour of t in 0..1 (0 blue, 1 red, hue 240 (1 - t) degrees), packed as red in the lowest
    // byte, then green, then blue, and 255 in the highest byte.
    static uint32_t ColorScale(double t);
    // Empties the nine orbital work arrays of a record and fills each with n zeros.
    static void Reserve_OrbMem(mol* m, int n);
};
