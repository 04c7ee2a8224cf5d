// KorvixMolecule: one open document, the structure records drawn together in one view and the
// view state that belongs to them. This part holds the records and the document fields that a new
// record resets (Init_Molec); the rest of the document is built on it.
#pragma once

#include "model/mol.h"
#include "model/block_file.h"
#include "model/NeighbourTable.h"
#include "document/GulpJob.h"
#include "document/UnDo.h"
#include "document/kxMDModule.h"

#include <wx/timer.h>

#include <functional>
#include <memory>
#include <vector>

class block_file;
class kxCore;
class kxPropertyHost;
class kxDocDetectHost;
struct kxGridPage;
struct kxSliceContext;
struct rgbcolor;

// The display defaults (kxCore::Do_Input_Defaults) that opening gives a structure read as file
// type `fileType`: its show mode and bond-search force. False for the types whose readers set
// their atoms up themselves, and for type 0.
bool kxInputDefaults(int fileType, bool fromLines, int* showMode, int* force);

class NewMol;
class NewAMol;
class QCModule;
class SymmetryModule;
class EllipsoidDialog;
class kxCellEditor;
class PolyhedronCore;
class KorvixMolecule : public wxTimer {
public:
    // A document with no records yet, belonging to the main window `frame` (not owned).
    explicit KorvixMolecule(kxCore* frame);
    // A copy of `source` (DocumentCopy.cpp): one record made from the source's current record,
    // holding copies of the atoms of all its records (only the shown ones with `onlyShown`),
    // numbered from 0. With `fullCopy` the atoms keep every position and the copy takes the
    // independent atoms, cell-frame points, movie and vibration atoms, the current step's bonds and
    // the markers, all its own and joined to its own atoms; without it the atoms carry no positions.
    // The reader of the source record is shared. Not listed, not started, not drawn.
    KorvixMolecule(KorvixMolecule* source, bool onlyShown, bool fullCopy);
    ~KorvixMolecule() override;
    KorvixMolecule(const KorvixMolecule&) = delete;
    KorvixMolecule& operator=(const KorvixMolecule&) = delete;

    // Gives a new record its defaults and creates its lists, and resets this document's view
    // defaults (picks and pick colours, colour scale and tables, key flags, user coordinate system,
    // move and selection modes, reference record). Called before the record is appended to mols.
    mol* Init_Molec(mol* record);

    molList mols;  // the records of the document; merged records are shared with their source
    int pickPass = 0;
    int colScaleCount = 0;
    bool running = false;
    bool selectionMode = false;
    bool applyToAll = false;
    bool noOverlay = false;
    bool shiftOrigin = false;
    bool keyTranslucent = false;
    int matrixMode = 0;
    int curMol = 0;
    int prefsIndex = 0;
    wxArrayInt keyElems;
    bool vibShown = false;
    bool zmatPicking = false;
    bool merged = false;
    float ownCoordMat[16];
    float ownCoordVec[3];
    unsigned char colorTable[256][4];
    unsigned char greyTable[256][4];
    bool bwScale = false;
    bool maxRange = false;
    kvo_atom* pickAtom[4] = {nullptr, nullptr, nullptr, nullptr};      // not owned
    // The atoms of the distance, angle or dihedral last switched by a Handle mode, in pick order
    // (the newest first): the Measure window shows that measure while no atom is picked, since the
    // switch empties the picks. Not owned; used only while they are atoms of the current record.
    kvo_atom* handledMeasure[4] = {nullptr, nullptr, nullptr, nullptr};
    kvo_triangles* pickTri[2] = {nullptr, nullptr};                     // not owned
    kvo_cubeplanes* pickPlane[2] = {nullptr, nullptr};                  // not owned
    double pickColor[12];
    bool pickShown[4] = {false, false, false, false};
    double colScaleMin = 0.0;
    double colScaleMax = 1.0;
    // The colour-table entry of a value within colScaleMin..colScaleMax (red, green, blue, alpha);
    // values outside the range take the nearest end.
    const unsigned char* Get_ColorScale(double value) const;
    // Sets the range from two bounds in either order; equal bounds give a range of width 0.01.
    void Set_ColorScaleRange(double a, double b);
    // Says "Save Settings" and does nothing else.
    void Save_Settings();
    // Reads the display range of the cells from the ".wxcdim" file beside the current record's
    // file (crystals, boxes and property data only). True when the file was read.
    bool Check_Dim();
    bool moveMode = false;
    int defaultView = 2;
    int keyPosition = 1;
    // The line reader of the file being loaded; importers read through it. Null when no file is
    // being read.
    std::unique_ptr<block_file> inFile;
    // A reference record some importers make besides the document's records; owned.
    std::unique_ptr<mol> refMol;
    kxCore* frame;

    // ---- reading a document (DocumentOpen.cpp)
    // The file constructor: reads `path` (or makes a new structure for the name NEWMOL), detecting
    // its type; with a property code, reads the structure file beside it and the property. `valid`
    // tells the caller whether to keep the document.
    KorvixMolecule(kxCore* frame, const wxString& path, int propCode, bool* valid, int readMode, int forcedCode);
    // The same from lines in memory: with forcedCode FMT_CIF one CIF data block, the lines after it
    // going to the main window's pending lines; with a property code, a property document.
    KorvixMolecule(kxCore* frame, const wxArrayString& lines, int propCode, bool* valid, int readMode,
                   int forcedCode);
    int Find_XML_Type(block_file* reader);
    void Add_Prop_To_Molecule(const wxString& path, int code, bool* ok, const wxString& name, int readMode);
    void Add_Prop_To_Molecule(const wxArrayString& lines, int code, bool* ok, const wxString& name, int readMode);
    // Starts the 50 ms spin timer when `running` is set, else stops it.
    void StartStop();
    // A drag on record i from pixel (x1, y1) to (x2, y2) of the view: the record's last rotation
    // step becomes the trackball rotation of the drag.
    void Add_Track_Quat(int i, double x1, double y1, double x2, double y2);
    // Composes record i's last rotation step into its rotation.
    void Add_Last_Cur(int i);
    void Set_DisplayStyle(int style);
    // Record `to` takes the fixed display-list ids and the element symbols, radii and colours of
    // record `from`; its modified radii become `from`'s plain radii.
    void Copy_Molecl(int from, int to);

    // ---- volumetric data (VolumeData.cpp)
    // Registers a data file with the current record as a new page (kind and mode go to the page);
    // nothing is read. Returns 1.
    int Init_Module(int kind, wxFileName* file, int dataMode);
    // Reads a page's grid through the reader of the current record, by its file type; -1 when the
    // record has no reader or its format has no volumetric data.
    int Read_SurfData(kxGridPage* page);
    // render: draws every page of the current record (inside the drawing); otherwise reads every
    // page again, in order, puts the first in front and asks for the pages to be shown.
    void Module_Dial(bool render);
    // Rebuilds the isosurface pieces of `page`: one per displayed repetition of the current
    // record's cell, generated once and shifted, mapped to Cartesian space and clipped to the
    // displayed range. mode -1 keeps the mode of existing pieces. True when a repetition was made;
    // a record without a cell gets a message and no pieces.
    bool Create_Isosurface(const double* data, int nx, int ny, int nz, double isoFraction, int mode, double originX,
                           double originY, double originZ, double rangeMin, double rangeMax, kxGridPage* page,
                           const rgbcolor* color);
    // The same with the page's own grid, iso value, range, origin and mode.
    bool Create_Isosurface(kxGridPage* page, int mode);
    // Builds slice `index` of the page with these settings, or with index < 0 every shown slice
    // again with its own; the first isosurface piece hosts the slice and takes the range. A page
    // without a piece or a record without a cell gets "Cannot generate valid Slice!".
    void Create_Slice(double azimuth, double polar, double offset, int quality, double rangeMin, double rangeMax,
                      int contours, int index, kxGridPage* page);
    // What a slice build of the page takes from the view, the document and the displayed range.
    kxSliceContext SliceContext(const kxGridPage* page);
    // Has no effect: surfaces of data pages are built by Create_Isosurface.
    void Create_Surface(double*, int, int, int, double, int, double, double, double, double, double, rgbcolor*) {}

    // ---- undo (UnDo.cpp)
    void Reg_Undo(int kind, cryst* cell);
    // A cell undo that names its record (its form is refilled when it is taken back) and, with
    // `keepPositions`, also keeps the positions of the record's independent atoms at its current
    // step, so that one undo puts back a change that moved them with the cell.
    void Reg_Undo_Cell(mol* record, bool keepPositions);
    void Reg_Undo(int kind, kvo_atom* a1, kvo_atom* a2, kvo_atom* a3, kvo_atom* a4, int value);
    // Registrations that keep the style of what changed, so that undoing a removal restores it.
    void Reg_Undo_Bond(const kvo_bond* asItWas, int value);
    void Reg_Undo_Label(kvo_atom* atom, const wxString* oldLabel);
    void Reg_Undo_Face(const kvo_triangles* asItWas, int value);
    void Reg_Undo_Face(const kvo_cubeplanes* asItWas, int value);
    // Takes back the last record.
    void do_un();
    // Puts back the structure a new cell from picked atoms replaced (UNDO_NEW_CELL).
    void RestoreNewCell(kxNewCellUndo& was);
    // Appends an undo record made for an edit (owned from now on); the edit gives the document a
    // new version (DocumentChanges.h).
    void Append_Undo(_undu* record);
    // Drops every record that refers to atoms; tools that delete or rebuild atoms call it.
    void Drop_AtomUndo();
    // The edit that registered the last record is over: what it changed on the way (the atoms a
    // cell change rebuilds) belongs to that record, and Undo gives back the version from before
    // the edit, the saved one when the edit started from it.
    void Seal_Undo();
    // True when `atom` is an atom of one of this document's records (compared by address only).
    bool HoldsAtom(const kvo_atom* atom) const;

    // ---- property dialogs (AtomBondPropsDialog.cpp)
    void AtomMod(kvo_atom* atom, int x, int y);
    void BondMod(kvo_bond* bond, int x, int y);

    std::unique_ptr<trianglesL> triangles{new trianglesL};    // user triangles, owned
    std::unique_ptr<cubeplanesL> cubePlanes{new cubeplanesL}; // user planes, owned
    unduL undoList;                                           // undo records, owned
    // The version of what File > Save writes, the last version given out and the version when
    // the document was listed or last saved (DocumentChanges.h).
    uint64_t version = 0;
    uint64_t lastVersion = 0;
    uint64_t savedVersion = 0;
    std::unique_ptr<kxPropertyHost> propWindow;  // the property window this document made
    // The property windows that analyses of the document made (the powder pattern's); they stay
    // after the dialog that made them and go with the document.
    std::vector<std::unique_ptr<kxPropertyHost>> analysisWindows;
    // The neighbour table (kxCore::Make_NTable); null until one is made.
    std::unique_ptr<kxNeighbourTable> nTable;
    double extent[6] = {0, 0, 0, 0, 0, 0};
    double extentSize[3] = {0, 0, 0};
    double viewSize = 0.0;
    float shift[3] = {0, 0, 0};
    long nextAtomNum = 1;
    bool showSliceScale = false;
    bool appliedPerspective = false;
    wxString symmetryText;
    void* infoDialog = nullptr;  // dialog slots the reading clears
    void* gulpDialog = nullptr;
    // The GULP calculation of the document (what a GULP reader found, what the GULP dialog
    // edits); null until a GULP file is read or the dialog is first opened.
    std::unique_ptr<GulpJob> gulpJob;
    // The symmetry module of the document (a window, owned by the main window); null until the
    // first opening. The module lets go of the document when that closes.
    SymmetryModule* symmetryModule = nullptr;
    // The thermal-ellipsoid dialog (a window, owned by the main window); null until the first
    // opening. It lets go of the document when that closes.
    EllipsoidDialog* ellipsoidDialog = nullptr;
    NewMol* newMol = nullptr;  // the Z-matrix builder, a window of the main window
    NewAMol* newAMol = nullptr;    // the picking molecule builder, a window of the main window
    QCModule* qcModule = nullptr;  // the quantum-chemistry module kept for a Gaussian record
    // The trajectory module of a box record (with its window, plots and analyses); null until it is
    // first opened. Owned: it goes, windows and all, with the document.
    std::unique_ptr<kxMDModule> mdModule;
    // The forms that edit the cells of this document's records (the crystal pages), in the order
    // they registered; not owned. A form registers while it lives and leaves when it goes or the
    // document closes.
    std::vector<kxCellEditor*> cellEditors;
    void Register_CellEditor(kxCellEditor* editor);
    void Unregister_CellEditor(kxCellEditor* editor);
    // The first registered form of a record; null when none edits it.
    kxCellEditor* Find_CellEditor(const mol* record) const;
    // The coordination-polyhedra dialog of the document (a window, owned by the main window); null
    // until the first opening. Its opacity is that of every face of the document, its colour that
    // of new faces.
    PolyhedronCore* polyhedron = nullptr;

    // ---- drawing (KorvixDrawGui.cpp, DocumentTimer.cpp)
    // View state of the drawing besides the box and view size above: the rotation of the first
    // record, the view's client size at the last drawing, whether the scene was drawn without the
    // left shift of axes, key or colour bar.
    float rotMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int clientSize[2] = {0, 0};
    bool sceneCentred = true;
    bool invertBW = false;
    std::vector<int> azTypes;  // element numbers of the shown atoms, in order of first appearance
    std::vector<int> azNum;    // the number of shown atoms of each of azTypes (the writers' census)
    // The census by element and core/shell kind of one atom list (kxGet_FAzTypes): element, count
    // and kind (1 core, 2 shell) of each pair, in order of first appearance.
    std::vector<int> fazTypes;
    std::vector<int> fazNum;
    std::vector<int> fazCS;
    bondL docBonds;            // bonds of the document itself, drawn as arrows

    // Refills azTypes from the atoms shown at their record's current step.
    void RefreshAzTypes();
    // Draws record n, or every record for -1, into the current view (the GL context is current).
    void DrawMolecule(int n);
    // Draws one record; scale and (tx, ty, tz) come from DrawMolecule, pass is 1 or 2 for the
    // anaglyph eyes and -1 otherwise.
    void DrawSingle(unsigned index, double scale, double tx, double ty, double tz, int pass);
    // Turns the current record by its last drag step and redraws (the spin timer's tick).
    void Notify() override;

    // The current record, or null.
    mol* CurMol() const { return mols.Item(size_t(curMol)); }

private:
    friend class kxDocDetectHost;
    void BeginDocument(const wxString& path);
    void SetupRecord(mol* rec);
    void ResetRecord();
    void EndBusy();
    void FailureReport();
    void TakeCifTail(bool everyLine);
    void Finish(int propCode, bool newMol, bool fromLines = false);
    // The checks after a property was attached: messages for an unknown type or kind, then the
    // side-car range (and, for the file form, the active document of the view).
    void CheckAttached(bool fromFile);
    // Puts a property into the main window's current property window, or into a new one that
    // becomes current, then labels the current record. False (and `ok` false for a new window
    // without pages) when nothing was attached.
    bool AttachProperty(const wxString& name, const wxArrayString& lines, int code, bool* ok, int readMode);
    bool busy_ = false;
    void DrawPickPass(mol* rec, double scale, const double c[3]);
};
