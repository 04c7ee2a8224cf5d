// korvixPrint: the vector print of one structure. It turns the shown atoms into a list of flat
// primitives with depth (the half of each ball that faces the viewer, cut into small shaded
// patches) and the free text labels, sorts them far to near and writes them as an Encapsulated
// PostScript document with its own procedure prolog (three qualities) or as an XFig 3.2 drawing.
//
// One printer serves one Print command. Everything it makes belongs to it and is released when it
// goes; the print lists that atoms and bonds keep are emptied when a print starts and again when
// it ends, so no list ever refers to a primitive of a finished print.
#pragma once

#include "model/PrintRecords.h"
#include "model/kvotriang.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class KorvixMolecule;
class kxCore;
class kvo_atom;
class kvo_bond;
class kvo_triangles;
struct kxGridPage;
class mol;
class preference;

// Output quality codes.
enum {
    PRINT_HIGH_EPS = 45,
    PRINT_BW_EPS = 46,
    PRINT_LOW_EPS = 47,
    PRINT_FIG = 48,
};

// The progress of a print, shown by the window while the work blocks the event loop; a test or a
// batch run passes none.
class kxPrintProgress {
public:
    enum Gauge { GENERATING, PROCESSING, SORTING, WRITING };
    virtual ~kxPrintProgress() = default;
    virtual void SetRange(Gauge gauge, long range) = 0;
    virtual void SetValue(Gauge gauge, long value) = 0;
};

// The choices of the "Print Options" dialog, with their defaults from a preference set.
struct kxPrintOptions {
    bool perspective = false;
    bool shadedBalls = false;
    bool reducedRadii = false;
    bool fillIso = false;
    int qualityIndex = 0;  // 0 "B&W EPS", 1 "Low EPS", 2 "High EPS", 3 "FIG"

    static const char* const kQualityLabels[4];
    // The defaults of a preference set; a stored quality outside 0..2 is taken as the nearest.
    static kxPrintOptions FromPrefs(const preference* prefs);
    // The quality code of the chosen entry (45 to 48).
    int Quality() const;
};

class korvixPrint {
public:
    explicit korvixPrint(kxCore* frame);
    ~korvixPrint();
    korvixPrint(const korvixPrint&) = delete;
    korvixPrint& operator=(const korvixPrint&) = delete;

    // Takes the choices of the options dialog.
    void Set_Options(const kxPrintOptions& options);
    // Prints `structure` (the current record of the active document) into `path` with the quality
    // code 45 to 48. False, with a message through kxUi and no file, when there is nothing to print
    // (no atom, no cell point) or the file cannot be written.
    bool Do_Printing(const wxString& path, mol* structure, int quality);

    // ---- collectors
    // The shown atoms as circles with their ball patches, the drawing extent, and (through the
    // collectors of bonds, lines, markers and labels) everything hung on atoms.
    void Make_AtomsCirc(mol* structure);
    // The colour definition of an atom and the patches of the half of its ball facing the viewer.
    void Calc_New_Atom(pcir* circle, int number, pdataL* list);
    // The free text labels, "%s", "%T" and "%e" expanded to step, temperature and energy.
    void Make_TextLabels(mol* structure);
    // The first sort position whose entry holds `atom`; -1 when it is not sorted.
    int GetINum(kvo_atom* atom);
    // One bond, cell line or marker line as a shaded tube: two end discs (kinds 38, 39) and the
    // side patches facing the viewer (40 for the first half, 41 for the second) in its print list,
    // and the colour definitions of its two halves. Nothing when an atom is missing or unsorted.
    void Calc_DirectBondNew(kvo_bond* bond);
    // The bonds (kind 0), cell lines (1) or distance markers (2) whose atom i is `atom`.
    void Calc_PrintBonds(mol* structure, kvo_atom* atom, int kind);
    // Angle (kind 3) and dihedral (4) marker lines with their value labels.
    void Calc_PrintMisc(mol* structure, int kind);
    // Symmetry-element lines and magnetic-moment arrows are not printed: their pseudo-atoms are
    // not among the sorted atoms and arrows carry a direction instead of a second atom.
    void Calc_SpezialPrintMagMomArrow(int, int) {}
    void Calc_SpezialPrintBonds(mol*, int, int) {}
    // The value label of a distance, angle or dihedral value line, at its turned midpoint.
    void Calc_DistLabel(kvo_bond* line);
    // The label of the atom at a sort position, in front of its ball.
    void Calc_ALabel(int sortPosition);
    // The simple orbital lobes of the structure's atoms (those the orbital dialog made for its
    // orbital) as circles of kinds 49 to 52 in each atom's orbital print list, turned into the
    // view; nothing without an active orbital set. A lobe of a kind that cannot be printed is
    // left out, with one message for the print.
    void Print_Orbitals(mol* structure);

    // ---- faces
    // The triangles of a list (the document's, or the orbital surface), kind 33; the special
    // triangles of the structure, kind 34; the document's four-cornered planes, kind 35. Each face
    // is cut into 100 small faces shaded alike on both sides, and every colour name is defined.
    void Make_Triangles(trianglesL* triangles);
    // The isosurface triangles of a data page with a corner in the shown range, kind 32 (-32 for
    // the negative part), in each piece's print list, with the two colours of each piece.
    void Make_IsoSurface(mol* structure, kxGridPage* page);
    void Make_SpezialTriangles(mol* structure);
    void Make_CubePlanes(mol* structure);
    // The colour bar of a data page as the view shows it: 256 coloured lines (kind 5) and the two
    // end labels, at the end of the page list.
    void Make_Iso_Legende(mol* structure, kxGridPage* page);
    // Nothing: a surface page is printed through its isosurface, its slice and its colour bar.
    void Make_Surface(mol* structure, kxGridPage* page);
    // The contour lines of a page's shown slice, as "Contourplot" shows them: each level traced
    // over the slice's samples by triangles (molhelp::conrec), in the level's colour, as lines
    // (kind 5) where the slice lies in the displayed cell range, sorted by depth with the faces.
    void Make_SliceContours(mol* structure, kxGridPage* page);

    // ---- crossing tests
    // Splits ball patches where they cross the patches of close atoms, the pieces of close bonds
    // and cell lines, and the collected faces, so that the depth order of the pieces is right.
    void Check_Crossings(mol* structure);
    // Tests ball patch p against entry q and splits (or, for a bond's end disc, drops) them when
    // their boxes overlap in all three axes.
    void Check_Cube_Crossings(_pdata* p, _pdata* q, pdataL* pList, pdataL* qList);
    // The overlap of the two boxes in crossBoxes: 0 when apart in x or y, else the sum of an x
    // code (10, 20, 40, 80), a y code (1, 2, 4, 8) and a z code (100, 200, 800 overlapping).
    int Check_Cube_Cube();
    // Split a four-cornered or triangular entry into segNum^2 pieces appended to `list`; false,
    // nothing made, when its split level has reached maxSplit.
    bool Zerhacke_Cube(_pdata* entry, pdataL* list);
    bool Zerhacke_Triang(_pdata* entry, pdataL* list);
    // The pre-filters of the pair tests.
    bool Are_Atoms_Close(kvo_atom* a, kvo_atom* b);
    bool Are_Atom_Bond_Close(kvo_atom* a, kvo_bond* bond);
    // Bounds of the two entries under test, per axis: first min, first max, second min, second max.
    double crossBoxes[3][4] = {};
    // Whole-ball box tests and the cell grid of atom pairs, which change nothing of the result.
    bool preFilters = true;
    // Faces that nearer filled faces cover wholly are neither made nor written: they would be
    // painted over.
    bool hideCovered = true;
    // A piece whose larger edge on the page is below this many points is not split further: it
    // is smaller than a dot of the printer, and splitting it only makes the file larger.
    double finestPiece = 0.3;
    // How far, in points on the page, the outline of a ball or tube may fall inside the true
    // circle: a ball a few points wide is cut into fewer patches than one filling the page
    // (never more than the segment factor asks for), since finer patches add bytes but nothing
    // a printer shows. 0 cuts every ball and tube by the segment factor alone.
    double outlinePoints = 0.05;
    // The longest a patch's or piece's edge may be on the page, in points, so that the shading
    // steps from patch to patch stay as fine as the eye sees them.
    double patchPoints = 1.2;
    // Filled faces of one paint that share an edge are written as one outline where no other
    // face comes between them.
    bool mergeFaces = true;
    // The segment factor of a ball (perHalfTurn 12: its rings) or a tube (3: its rim pieces on
    // one side) of this radius in print units: the least, at least 1 and at most segNum, whose
    // pieces of a half turn keep the outline within outlinePoints.
    int SegmentsOnPage(double radius, int perHalfTurn) const;

    // How a flat piece lies against a solid the print draws (a ball or a tube): apart from it,
    // meeting its outline (the solid's surface, or the outline it covers from the viewer), or
    // wholly under it and so never seen.
    enum Crossing { APART, MEETS, INSIDE };
    // A shown ball as printed: centre and radius in print units.
    struct Ball {
        double x, y, z, r;
        const kvo_atom* atom;
    };
    // A bond's tube as printed: its two end points and radius.
    struct Tube {
        veca a, b;
        double r;
    };
    static Crossing Against_Ball(const veca* const* corners, int n, const Ball& ball);
    static Crossing Against_Tube(const veca* const* corners, int n, const Tube& tube);
    // Whether a nearer or crossing ball other than `self` covers all of a piece from the viewer.
    bool Covered(const veca* const* corners, int n, const kvo_atom* self) const;

    // ---- the print list
    // Wrap a finished face in a new entry (which owns it and a copy of `color`) and add it to
    // `list`, or to the page list when null. Returns the entry.
    _pdata* Fill_UnSort(ptriang* face, int number, const rgbcolor* color, int kind, pdataL* list, int position);
    _pdata* Fill_UnSort(pcubeplane* face, int number, const rgbcolor* color, int kind, pdataL* list, int position);
    // Adds an entry of this print to `list`, or to the page list when `list` is null, at the end.
    void Fill_Append(_pdata* entry, pdataL* list, int position);
    // A new entry owned by this print.
    _pdata* New_Entry();
    // The print's copy of a face colour: the copy last taken when it has the same value.
    std::shared_ptr<const rgbcolor> Colour_Copy(const rgbcolor& colour);
    // Copies the page list into records, order and depths and sorts order by ascending depth.
    void Sort_UnSortL();
    // Orders order[left..right] by ascending depth; equal depths keep their entry order. Works
    // without recursion, whatever the input.
    void Sort_EPD(int left, int right);
    // Gathers the pieces of every object list into the page list, in the fixed order the pieces
    // are written in (atom patches, ...).
    void Copy_BackTo(mol* structure);

    // ---- the writer
    // Sorts and writes the page list; false when the file could not be written.
    bool Print_LineBalls(const wxString& path, int quality, mol* structure);

    kxCore* frame;
    kxPrintProgress* progress = nullptr;
    int step = 0;
    int segNum = 3;
    const preference* prefs = nullptr;
    int prefsIndex = 0;
    long count = 0;
    // The sort arrays: the depth of each page position, and the positions far to near.
    std::vector<int> order;
    std::vector<double> depths;
    int bondNum = 1;
    int maxSplit = 0;
    double persp = 1.0;
    double radDiv = 0.6;
    double sliceCell[9] = {};
    pdataL triangList, planeList, pageList;
    int pageWidth = 573, pageHeight = 792;
    double pageMaxX = 0, pageMinX = 0, pageMaxY = 0, pageMinY = 0;
    bool orthographic = true;
    bool reducedRadii = false;
    bool shadedBalls = false;
    bool bwMode = true;
    bool fillIso = false;
    _pdata* curRecord = nullptr;
    _pdata* curFace = nullptr;
    wxArrayString colorDefs;
    wxArrayInt colorParts;
    int quality = PRINT_BW_EPS;
    double minX = 1000, minY = 1000, maxY = -1000, maxX = -1000;
    bool extentSet = false;  // a circle or a point has widened the extent

private:
    KorvixMolecule* Document() const;
    // The perspective factor of a view z: how much larger the view's camera shows a piece there
    // than at the depth of the scene's centre.
    double Factor(double z) const;
    // Takes the centre and the scale of the view of the structure for Factor.
    void Place_View(const mol* structure);
    void Widen(double x0, double x1, double y0, double y1);
    void Progress(long value);
    // Empties the print lists that the atoms and bonds of the document keep.
    void Clear_ObjectLists();
    void Index_SortPositions();
    void Index_Bonds(mol* structure);
    const veca* SortedPos(int position) const;
    void LoadBox(int slot, const _pdata* e);
    struct FaceView;
    struct Writer;
    // The page scale the writer uses: page points per written unit.
    double PageScale() const;
    // The balls of the shown atoms, before their patches are made, and a grid of their discs.
    void Index_Balls();
    std::vector<Ball> balls_;
    std::unordered_map<const kvo_atom*, size_t> ballOf_;
    std::unordered_map<const kvo_bond*, Tube> tubes_;
    struct BallGrid;
    std::shared_ptr<BallGrid> ballGrid_;
    const kvo_atom* curAtom_ = nullptr;  // the atom whose patches are being made
    // The atom labels made, with their atoms; a label whose atom a nearer ball covers goes.
    std::vector<std::pair<_pdata*, const kvo_atom*>> atomLabels_;
    void Drop_CoveredLabels();
    // The slice colour bars that went into the page list; the writer's own legend leaves them out.
    std::set<const void*> barsListed_;
    std::deque<rgbcolor> barColours_;  // the colours of the bars' strokes and the contour lines
    // The coordinate axes and the key of element types beside the picture.
    void Write_Axes(Writer& w, mol* structure);
    // The right edge of the axis cross and its letters as written (minus infinity without axes).
    double axisRight_ = 0;
    void Write_Key(Writer& w, mol* structure);
    void Write_Legends(Writer& w, mol* structure);
    void FaceTriangles(trianglesL* list, int kind);
    // A face's colour, or the positive surface colour for a face without one.
    rgbcolor FaceColour(const rgbcolor* own) const;
    // Adds the definition of colour name letter+number+"c" unless it exists (or always, `again`).
    void Define(char letter, int number, const rgbcolor* own, bool again);

    // Every entry of this print, made in blocks: a large print makes tens of millions of them,
    // and one allocation each would be the larger part of its time. Entries let go of come back.
    std::vector<std::unique_ptr<_pdata[]>> entries_;
    size_t entriesUsed_ = 0;  // of the last block
    std::vector<_pdata*> freeEntries_;
    void Release(_pdata* entry);

    // A ball patch or tube piece that the crossing tests have settled, kept as it is written:
    // its corners on the page and its light angle in single precision (a written coordinate
    // may differ in its last digit, a hundredth of a unit, where it rounds the other way), and
    // the kind, number and colour it shares with the pieces of its object. A print of a
    // thousand atoms keeps over a million of them.
    struct Piece {
        float x[4], y[4];
        float shade;
        uint32_t owner;
        // Where a ball patch or tube piece was cut (pcubeplane::cut), its first corner on the
        // grid of its split level, and that level.
        uint32_t cut;
        uint16_t cutA, cutB;
        uint8_t level;
    };
    struct Owner {
        int kind, number, corners;
        std::shared_ptr<const rgbcolor> colour;
    };
    // The settled pieces of one object, with their depths until the sort takes them.
    struct Run {
        std::vector<Piece> pieces;
        std::vector<double> depths;
    };
    std::vector<Owner> owners_;
    std::vector<Run> runs_;
    std::unordered_map<const void*, size_t> runOf_;  // by atom or bond
    // The page list holds, for the pieces of a run, one entry of this kind whose number is the
    // run; the sort spreads it into the run's pieces.
    static constexpr int kRunKind = 1000;
    // Moves the live faces of an object's list into a run and lets every entry of the list go.
    void Settle_List(const void* object, pdataL& list);
    // Adds the run of an object to the page list, when it has one.
    void Append_Run(const void* object);
    void Forget_Runs();
    // The page positions: where each page entry's first position is, for the writer.
    std::vector<size_t> spanStart_;
    std::vector<_pdata*> spanEntry_;
    // The page entry a sort position belongs to.
    size_t Span(size_t position) const;
    // Ball patches are made when their atom's crossing tests come, so that only one atom's
    // unsettled patches are held at a time: the circle and number of each atom waiting.
    std::unordered_map<const kvo_atom*, std::pair<pcir*, int>> pendingBalls_;
    void Make_BallPatches(pcir* circle, int number, pdataL* list);
    void Make_PendingPatches(kvo_atom* atom);
    // A tube as it is cut into pieces: its ends, the turn of its rim, radius, colours and number.
    struct TubeShape {
        veca A, B;
        double K[4][4], J[4][4];
        double r = 0;
        rgbcolor c1{}, c2{};
        int number = 0;
    };
    void Make_TubePieces(const TubeShape& tube, pdataL* list);
public:
    // A tube's side as it was cut, on the page (print units): the corner of piece (k, g) at rim
    // angle a is A + g s + T + cos(a) U + sin(a) V, a = -pi + k pi / m, for g < n along it.
    struct TubeCut {
        double A[2], s[2], T[2], U[2], V[2];
        int m = 0, n = 0;
    };
private:
    std::unordered_map<int, TubeCut> tubeCuts_;  // by bond number
    // The pieces of bonds and cell lines wait likewise for their crossing tests.
    bool deferTubes_ = false;
    std::unordered_map<const kvo_bond*, TubeShape> pendingTubes_;
    void Make_PendingPieces(kvo_bond* bond);
    std::shared_ptr<const rgbcolor> lastColour_;
    KorvixMolecule* document_ = nullptr;            // the document printed
    // The centre the view's perspective spreads the picture from (the document's box turned,
    // shifted as the view shifts it) with its depth, and the view's scale (view units per
    // Angstrom; 0 before Place_View).
    double centre_[3] = {0, 0, 0};
    double sceneScale_ = 0;
    mol* printed_ = nullptr;                               // the structure printed
    std::unordered_map<const kvo_atom*, int> sortPos_;     // first sort position of each atom
    std::unordered_map<const kvo_atom*, std::vector<kvo_bond*>> bondsFrom_[3];
    bool bondsIndexed_ = false;
    std::set<std::string> definedNames_;
};
