// kxExportCore: the non-widget half of the export dialog korvixExport. It holds the document and
// structure record being exported, the option values of the panel, the export text, the run state
// of the output-template language and the atom lists of a step; it runs the writers and saves
// their text. The dialog adds the controls, the preview and the buttons. A test builds a bare
// kxExportCore on a bare kxCore.
#pragma once

#include "model/FileType.h"
#include "export/GomLine.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <array>
#include <functional>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/veca.h"

class KorvixMolecule;
class PrefsData;
class cryst;
class kvo_atom;
class kxCore;
class kxTextOut;
class mol;
class molhelp;

// Export codes of the formats that are only written (the others are the readers' file types).
constexpr int FMT_VIEWKEL = 41;
constexpr int FMT_CRYSTAL06 = 62;
constexpr int FMT_QESPRESSO = 87;
constexpr int FMT_CONQUEST = 101;
constexpr int FMT_CRYSTALMAKER = 102;
constexpr int FMT_NWCHEM = 103;
constexpr int FMT_GOM = 105;

// The values of the option controls of the panels. A slot is empty until the panel that offers
// its control is built; a writer reads an empty slot as unchecked, 0 or no selection.
struct kxExportOptions {
    template <class T>
    using Slot = std::optional<T>;

    Slot<wxString> randomDispText;            // "Max. Random Displacement"
    Slot<wxString> initTempText;              // "Inital Temperature"
    Slot<wxString> toleranceText;             // "Tolerance"
    std::array<Slot<wxString>, 3> fixedDispText;
    Slot<wxString> selDynFlagsText;
    std::array<Slot<wxString>, 3> vacuumText;
    Slot<bool> crystCoordBox;
    std::array<Slot<bool>, 3> pbcBox;         // [1] is "Use Displayorientation" of the XYZ panel
    Slot<bool> directCoordBox;
    Slot<bool> keepOrderBox;
    Slot<bool> vasp5Box;
    Slot<bool> potcarBox;
    Slot<bool> syncBox;
    Slot<bool> angstromBox;
    Slot<bool> selDynBox;
    std::array<Slot<bool>, 3> vacuumBox;
    Slot<int> digitsChoice;                   // selected item, -1 none
    Slot<int> syncChoice;
    Slot<bool> setP1Box;                      // CIF: "Set P1"
    Slot<int> cifStepChoice;                  // CIF: item of CifStepItems
    Slot<int> uisoChoice;                     // CIF: item of CifUisoItems
    Slot<int> exchangeChoice;                 // CRYSTAL06: "EXCHANGE:"
    Slot<int> correlationChoice;              // CRYSTAL06: "CORRELATION:"
    Slot<int> xcChoice;                       // CRYSTAL06: "Standalone Keywords EXC+COR:"
    Slot<int> hybridChoice;                   // CRYSTAL06: "Global Hybrid functionals:"

    static bool Checked(const Slot<bool>& slot) { return slot.value_or(false); }
    // The number format of a "Digits in Output:" selection ("%.3f" .. "%.20f"; "%f" for none).
    static const char* DigitsFormat(int selection);
    // The number typed into an entry, read as matof reads it (0 for an empty slot).
    static double Number(const Slot<wxString>& slot);
    static int Selection(const Slot<int>& slot) { return slot.value_or(-1); }

    // The shared placement options as numbers: "Tolerance", "Max. Random Displacement", the fixed
    // displacement and the three per-axis boxes (empty slots as 0 and unchecked).
    struct Placement {
        double tolerance;
        double random;
        double fixed[3];
        bool axes[3];
    };
    Placement Placed() const;

    // What the writers of calculation inputs make of the shared options.
    // The random offsets of one written atom along x, y and z: each uniform in [-r, r] when |r|
    // exceeds the tolerance t; otherwise 0, and nothing is drawn.
    static void RandomOffsets(double r, double t, double out[3]);
    // The per-axis boxes on Cartesian coordinates (plane form): the atom lies within t of the
    // plane through the origin across a checked axis.
    static bool OnPlane(const double position[3], const bool axes[3], double t);
    // The per-axis boxes on export positions (far-face form): the atom lies within t of the upper
    // face of the displayed block along a checked axis.
    static bool OnFarFace(const veca& exportPosition, const bool axes[3], double t);
};

// The choices of the CRYSTAL06 panel ("Method:" is kept in the syncChoice slot, "Basis set:" in
// digitsChoice), their items (written into the input as they read) and the item each starts on.
enum kxCrystalChoice {
    CRYSTAL_METHOD,
    CRYSTAL_BASIS,
    CRYSTAL_EXCHANGE,
    CRYSTAL_CORRELATION,
    CRYSTAL_XC,
    CRYSTAL_HYBRID,
};
const std::vector<const char*>& kxCrystal06Items(kxCrystalChoice which);
int kxCrystal06Start(kxCrystalChoice which);

// What a writer run leaves for the dialog.
enum class kxWritten {
    Nothing,  // no document, no writer, or refused: preview and buttons stay as they are
    Note,     // outText holds a note for the preview; the buttons keep their state
    Text,     // outText holds the export text: into the preview, Save to File enabled
};

// The kinds of panel the export dialog builds.
enum kxExportPanel {
    PANEL_PREVIEW,      // the preview and the dialog's buttons only
    PANEL_PREVIEW_XYZ,  // the same with "Use Displayorientation"
    PANEL_VASP,
    PANEL_OTHER,        // a panel of its own (movie, POV-Ray, the other calculation inputs, ...)
};

// One export request identifier: what its panel is, its title and export code, and whether that
// panel is built yet.
struct kxExportPanelRow {
    int id;
    const char* builder;  // name of the panel builder
    kxExportPanel panel;
    const char* title;    // null: the panel keeps the title "Export"
    int code;             // export code the panel sets; 0 when the panel sets none
    bool built;
};

class kxExportCore;

// The crystal a writer that names a space group writes: the group and its independent atoms (cell
// coordinates) where the format names the cell's setting, else the cell's atoms once in P1.
struct kxNamedCrystal {
    bool p1 = false;
    int group = 1;
    double constants[6] = {};
    std::vector<std::pair<const kvo_atom*, veca>> atoms;
};

// One export code: its writer and the file name Save to File proposes ("*" stands for the
// document name).
struct kxExportWriterRow {
    int code;
    const char* writer;
    kxWritten (kxExportCore::*run)(bool);  // null while the writer is not built
    const char* defaultName;
};

const kxExportPanelRow* kxExportPanels(std::size_t* count);
// The row of an export request identifier; null for an identifier with no panel.
const kxExportPanelRow* kxFindExportPanel(int id);
const kxExportWriterRow* kxExportWriters(std::size_t* count);
const kxExportWriterRow* kxFindExportWriter(int code);

// The option values the export panel of an export code starts with for a structure record (the
// dialog's controls before anyone touches them; the VASP panel's partner choice as without other
// VASP documents). Codes whose panel has no options give empty slots.
kxExportOptions kxExportStartOptions(int code, const mol* record);

// Whether a structure allows the boundary options of the calculation panels ("Use Cryst.Coord."
// and the per-axis boxes): a crystal or a box, nothing else.
bool kxCellOptionsOffered(const mol* record);

// Lines the preview shows at most; a longer text shows its beginning and a note.
constexpr std::size_t kxPreviewLineLimit = 10000;

class kxExportCore {
public:
    // For the main window's active-document `molecule` (null: nothing to export); the structure
    // record is the document's current one. The export positions of its atoms are set for its
    // current step.
    kxExportCore(kxCore* frame, KorvixMolecule* molecule);
    virtual ~kxExportCore() = default;
    kxExportCore(const kxExportCore&) = delete;
    kxExportCore& operator=(const kxExportCore&) = delete;

    kxCore* frame;
    KorvixMolecule* molecule;
    ::mol* mol;             // the record current when the export was made
    molhelp* helper;
    PrefsData* prefs;
    int prefSet = 0;
    int exportCode = 0;
    wxString outText;
    kxExportOptions options;

    // Run state of the template language and the atom lists of the step being written.
    wxString gomRealFormat;
    wxString gomLongFormat;
    double gomLengthFactor = 1.0;
    wxArrayInt atomIncluded;
    wxArrayInt speciesTypes;
    wxArrayInt speciesCounts;

    // The document was closed: nothing is exported from it any more.
    void ForgetDocument(KorvixMolecule* closing);

    // The first step of every writer: the sorted atom list of the document (shown atoms, sorted
    // by z, no cell-frame points, neither turned nor shifted), its species census, an empty text.
    void Prepare_Export();

    // Runs the writer of an export code (nothing for a code without one, output templates among
    // them).
    kxWritten Make_File(int code, bool flag);

    // The writers of molecule formats; the flag is not read.
    kxWritten Make_XYZFile(bool);
    kxWritten Make_XMOLFile(bool);
    kxWritten Make_GHEMICALFile(bool);
    kxWritten Make_PDBFile(bool);
    kxWritten Make_CMLFile(bool);
    // The crystal writers (CrystalWriters.cpp): a crystal's cell, group and independent atoms.
    kxWritten Make_SCHAKALFile(bool);
    kxWritten Make_LMTOFile(bool);
    kxWritten Make_VIEWKELFile(bool);
    kxWritten Make_WIEN2KFile(bool);
    // CIF: one block per step of the step choice (and per tensor for "All U_Iso"), the group
    // with every operator of the cell's setting and its independent atoms, or P1 with every atom
    // of the cell ("Set P1", or no independent atoms); the displacement loop of the written sites.
    kxWritten Make_CIFFile(bool);
    // The items of the CIF panel's step and displacement choices for the exported record.
    wxArrayString CifStepItems() const;
    wxArrayString CifUisoItems() const;
    // CrystalMaker: cell, group symbol and the shown independent atoms of the current step.
    kxWritten Make_CRYSMONFile(bool);
    // ADF: a title and the shown atoms of the record in Angstrom; no cell needed.
    kxWritten Make_ADFFile(bool);
    // CRYSTAL06: the group, the free cell parameters, the shown independent atoms and the keywords
    // of the panel's choices. The functional choices count only for "DFT": functionalsEnabled
    // tells the panel whether to offer them.
    kxWritten Make_CRYSTAL06File(bool);
    bool functionalsEnabled = false;
    // Pelto: the shown atoms (less those on the planes through the cell's origin whose "Clear" box
    // is ticked) with velocities drawn for "Inital Temperature", masses and the displacements.
    kxWritten Make_SOLSIMFile(bool);
    // CPMD: the CELL line of a crystal and one &ATOMS block per species, in Angstrom or Bohr.
    kxWritten Make_CPMDFile(bool);

    // The VASP structure file (POSCAR) of the displayed block of cells. `save` writes it at once
    // (asking for its name) with "POTCAR" beside it, and leaves the preview alone.
    kxWritten Make_VASPFile(bool save);
    // The element's pseudopotential file in `folder` (folder/El/POTCAR, then the suffixes _sv, _pv,
    // _s, _p, _h, _d, _2, _3), or " " after a message when there is none.
    wxString Make_POTCAR_Pfad(int element, const wxString& folder);
    // Writes the pseudopotentials of `species`, in that order, into one file at `target` (through
    // a temporary file). When any is missing: one message naming them all and the folder, and no
    // file. The folder is the program path vasp_pp of the document's preference set.
    bool Assemble_POTCAR(const std::vector<int>& species, const wxString& target);
    // The species of the counts line of the last VASP text, in its order.
    std::vector<int> writtenSpecies;

    // The POV-Ray scene of the exported record: the head (built in, or the preference head with
    // "Use Pref Files" in crystCoordBox), one declaration per element, the union ALL of atoms,
    // bonds, cell edges, isosurfaces, triangles, planes and vibration arrows, turned by the view
    // rotation and centred on the record's box, and the tail. pbcBox[1] is "Complex format",
    // pbcBox[0] "Dont use central atomdefinitions". The text goes to outText.
    void Make_PovScene();
    // The Cinema 4D header "kern.c4d" in the working folder (no data of the structure goes into
    // it). False, after a message, when it could not be written.
    bool Do_Cinema4DOut();

    // Inputs of the plane-wave programs, of the displayed block of cells as one cell; a structure
    // without a cell gets a message and no text. The flag is not read. exciting/ELK writes its
    // cell vectors in Bohr when the first per-axis box ("in Bohr-Units") is checked.
    kxWritten Make_EXCITEFile(bool);
    kxWritten Make_ABINITFile(bool);
    kxWritten Make_QESPRESSOFile(bool);
    // The DL_POLY configuration (velocities drawn for "Inital Temperature" above 0) and the
    // CONQUEST coordinates (Bohr, or cell coordinates with "Direct Coord."), with the periodic
    // boxes, the tolerance and the random and fixed displacements of their panels.
    kxWritten Make_DLPOLYFile(bool);
    kxWritten Make_CONQUESTFile(bool);
    // The SIESTA input: species, the block's vectors for a crystal, and the shown atoms per species
    // (Angstrom, or cell coordinates with "Direct Coord."; the "Clear" boxes take off the block's
    // upper faces), or the current Z-matrix when "Use Z-Matrix" (the selDynBox slot) is ticked.
    kxWritten Make_SIESTAFile(bool);
    // A POSCAR-like text of the block's vectors and every shown atom in Cartesian coordinates, in
    // the "Digits in Output:" format; the NWChem panel has no placement options. `save` writes it
    // at once (asking for its name). A structure without a cell gets a message and no text.
    kxWritten Make_NWCHEMFile(bool save);
    // The FPLO structure section: group, the block's constants, the shown independent atoms.
    kxWritten Make_FPLOFile(bool);

    // The other open VASP documents the exported structure can take its atom order from: first
    // record of file type VASP, as many independent atoms and as many elements. In list order.
    std::vector<KorvixMolecule*> SyncPartners();
    enum class SyncResult { Skipped, Done, Failed };
    // Reorders the exported structure's independent atoms after the partner chosen in syncChoice,
    // pairing atoms by element and position; the one left over on each side is the moving atom.
    SyncResult Synchronize();

    // Like Make_Positions, but over the sorted atom list (the flags in sortIndex order): decides on
    // the export positions scaled to the displayed block, with their signs, and leaves out an atom
    // near faces whose copy near the opposite faces is kept, the copy off the far faces preferred
    // (an atom within 0.0001 of a far face stays when no copy is written). The kept positions (new cell
    // coordinates) and elements go to keptPositions and keptTypes; runCounts is the document's
    // census less the atoms left out. The document itself is not changed.
    void Make_PositionsSort(wxArrayInt& atomFlags, bool cellCoords, double tolerance, int step, int vibFrame,
                            cryst* newCell, bool vibration, bool pbcX, bool pbcY, bool pbcZ, double shiftX,
                            double shiftY, double shiftZ);
    std::vector<veca> keptPositions;
    // The whole blocks by which PositionsOf and Make_PositionsSort moved an atom lying outside
    // the written block along a periodic axis to write it inside; atoms not listed stay.
    std::unordered_map<const kvo_atom*, std::array<int, 3>> blockWraps;
    std::array<int, 3> BlockWrap(const kvo_atom* atom) const
    {
        const auto it = blockWraps.find(atom);
        return it == blockWraps.end() ? std::array<int, 3>{0, 0, 0} : it->second;
    }
    wxArrayInt keptTypes;
    std::vector<int> runCounts;

    // A command of the dialog other than Close: Apply runs the writer of exportCode again; Save to
    // File (to a file asked for) and the standard-output action write the text to save. Returns
    // the writer's result for Apply, Nothing otherwise.
    kxWritten Export_Action(int id, const wxString& previewValue);

    // The text for the preview: outText, or its first kxPreviewLineLimit lines and a note when it
    // is longer (the preview is then read-only).
    wxString PreviewText();
    bool PreviewCut() const { return previewCut_; }
    // What Save to File writes: the preview's content with the user's edits, or the whole of
    // outText when the preview shows only its beginning.
    wxString TextToSave(const wxString& previewValue) const;

    // The atoms of a crystal's or a periodic box's cell once, as the molecule formats write them
    // (the copies on the faces that the view draws are not atoms of the cell): each atom with its
    // Cartesian place. Prepares the export list first. False, leaving `out` empty, for a structure
    // without a usable cell.
    bool CellAtomsOnce(std::vector<std::pair<const kvo_atom*, veca>>& out);
    // The same atoms in the cell coordinates of the cell written (the displayed block as one cell,
    // of the step shown), with that cell's constants: what a writer that names a space group writes
    // in P1 of a periodic box or of a setting it cannot name. Each further element of a mixed site
    // (kxSiteOccupants) follows the atom that shows the site, at its place.
    bool CellSitesP1(std::vector<std::pair<const kvo_atom*, veca>>& out, double constants[6]);
    // What a writer that names a space group writes of the current structure: for a crystal whose
    // setting it names (at origin `origin`, see kxSettingStated) the group and the independent
    // atoms shown; for another setting, a crystal without independent atoms or a periodic box, the
    // cell's atoms in P1. False without a usable cell.
    bool CrystalToName(int origin, kxNamedCrystal& out);

    // The file name Save to File proposes for an export code.
    wxString DefaultFileName(int code) const;
    // To standard output, or to a file asked for with "Save Exportfile" (default name by code).
    // Returns the path written, empty when cancelled, failed (with a message) or on standard output.
    wxString SaveFile(int code, const wxString& text, bool toStdout);
    // The path the last SaveFile(code, ...) wrote; empty when it was cancelled or failed.
    wxString lastSavedPath;
    // Writes the text to standard output, or to the file at `path` (through a temporary file beside
    // it, so that an existing file is replaced only by a complete one). False when it could not be
    // written; then `failure` (when given) receives the message naming the file and the reason.
    static bool SaveFile(const wxString& path, const wxString& text, bool toStdout, wxString* failure = nullptr);

    // The entry number (in the main window's sorted atom list) of the first entry whose atom has
    // the number `number`, or is `atom`; 0 when there is none.
    int Find_SortAtomNum(int number);
    int Find_SortAtomNum(const kvo_atom* atom);

    // Decides which atoms of the document's first structure record a writer writes (1 in
    // `atomFlags`, one entry per atom) and groups the runs of consecutive written atoms of one
    // element into (element, count) pairs. Hidden atoms and atoms of no element are left out (and
    // hidden at the step); with a cell and a periodic flag, atoms outside the displayed block and
    // periodic images on its upper faces are left out too. `cellCoords` decides on the export
    // positions, otherwise on the Cartesian positions (or the vibration positions of `vibFrame`).
    void Make_Positions(wxArrayInt& types, wxArrayInt& counts, wxArrayInt& atomFlags, bool cellCoords,
                        double tolerance, int step, int vibFrame, cryst* cell, bool vibration, bool pbcX, bool pbcY,
                        bool pbcZ)
    {
        PositionsOf(types, counts, atomFlags, cellCoords, tolerance, step, vibFrame, cell, vibration, pbcX, pbcY, pbcZ,
                    true);
    }

    // Expands one template line for the step being written and appends it to outText.
    void Make_GOMLineOut(const wxString& line);

    // Runs the loaded template at `index` (from 0) over its range of steps into outText. False when
    // the index names no template or the structure lacks the cell the template needs (with its
    // message); the dialog then leaves its preview alone.
    bool Run_GOM(int index);
    // What a script line "print export gom" (standard output, 6934) or "save export gom" (Save to
    // File, 6933) does with the template at `index` (from 0): runs it as its panel does and hands
    // on the text the preview then shows. A template that cannot run leaves the preview empty
    // (after its message), and that empty text is handed on. False when the template did not run.
    bool Run_GOMAction(int index, int actionId);

private:
    // The entries of the sorted atom list (one per entry, 1 written) that a writer with Clear boxes
    // writes: its shown atoms of an element, each site of the displayed block once along the
    // cleared axes `clear` (the copies the view draws on the faces left out, kxCellSitesOnce); with
    // no cell (`cell` null) every shown atom. `width` receives the block's widths in cells.
    std::vector<char> ShownSitesOnce(int step, const cryst* cell, const bool clear[3], double width[3]);
    // The entries of the sorted atom list (one per entry, 1 written) that a writer of the block as
    // one cell writes: shown atoms of an element, each site once along the axes `axes` (at
    // `place`, the cell coordinates of the entry in the cell `block`): an atom of the same element
    // within the merge distance of it modulo the cell is its copy (kxCellSitesOnce). The kept atoms
    // within t (cell coordinates) of a far face go to
    // keptPositions and keptTypes. `counts` is the document's census less the atoms left out; the
    // document itself is not changed.
    std::vector<char> SelectOnBlock(int step, const std::function<veca(size_t entry)>& place, double t,
                                    const bool axes[3], const cryst& block, std::vector<int>& counts);
    // Make_Positions; `hide` clears the shown bit of the atoms of no element.
    void PositionsOf(wxArrayInt& types, wxArrayInt& counts, wxArrayInt& atomFlags, bool cellCoords, double tolerance,
                     int step, int vibFrame, cryst* cell, bool vibration, bool pbcX, bool pbcY, bool pbcZ, bool hide);
    // "Found two different Atoms ..." at most once per writer run.
    void ReportClash();
    bool clashReported_ = false;
    // The element symbol of an element number in the document's preference set.
    wxString Symbol(int type) const;
    // With mixed sites in the record at its step: the refusal of `format` (which holds one atom
    // on a place) told, and true.
    bool MixedSitesRefused(const wxString& format) const;
    wxString DocumentName() const;
    // The atoms a molecule writer writes, in the order written (last entry of the sorted list
    // first), each with its position and the number of entries visited up to it.
    struct Visit {
        const kvo_atom* atom;
        double x, y, z;
        int visited;
    };
    std::vector<Visit> WrittenEntries() const;
    // For a crystal or box: every atom of its cell once (the displayed block of cells taken as
    // one cell), in the order of WrittenEntries, at its Cartesian place folded into that cell (a
    // along x, counted from the cell's corner); the copies on the cell's faces that the view
    // shows are not atoms of the cell. `cell` receives the block's constants. Empty, with false,
    // for a structure without a usable cell.
    bool CellEntries(std::vector<Visit>& out, double cell[6], std::vector<veca>* fractions = nullptr) const;
    // The atoms a molecule format writes: those of the cell for a crystal (true), else the
    // written entries.
    bool MoleculeFormatEntries(std::vector<Visit>& out, double cell[6]) const;
    // The atom blocks of a WIEN2k struct file: each independent atom with its equivalent places
    // in cell coordinates, the first its own.
    void WienAtoms(const std::vector<std::pair<const kvo_atom*, std::vector<veca>>>& atoms, kxTextOut& text) const;

    // Step index and cell the line expansion works on.
    int gomStep_ = 0;
    cryst* gomCell_ = nullptr;
    bool previewCut_ = false;
    // Atom number and atom to first entry, for the sorted list of generation lookupGeneration_.
    std::unordered_map<int, int> byNumber_;
    std::unordered_map<const kvo_atom*, int> byAtom_;
    unsigned long lookupGeneration_ = ~0UL;
    void BuildLookup();
};

// Asks for a file ("Save Exportfile", the chosen folder becoming the working folder) and writes
// the text there through a temporary file; a file that could not be written is told to the
// person.
enum class kxSaved { Written, Cancelled, Failed };
kxSaved kxSaveAskedText(const wxString& text);

// The same on the active document of the current view, with no dialog; false, doing nothing,
// when there is no active document.
bool kxRunTemplateAction(kxCore& core, int index, int actionId);

// The atoms of the cell of a crystal or a periodic box, each once, with their Cartesian places, as
// the job inputs of a quantum-chemistry program hold them; false, leaving `out` empty, for a
// molecule or a structure without a usable cell.
bool kxDocumentCellAtomsOnce(kxCore* core, KorvixMolecule* document, std::vector<std::pair<const kvo_atom*, veca>>& out);
// The same atoms in cell coordinates of the cell written, with its constants (kxExportCore::
// CellSitesP1): what the GULP input writes in P1.
bool kxDocumentCellSitesP1(kxCore* core, KorvixMolecule* document, std::vector<std::pair<const kvo_atom*, veca>>& out,
                           double constants[6]);
