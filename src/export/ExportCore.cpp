/*
 * Holds the shared machinery of the export: tables that map panel and format codes to their
 * writers, the start options of each format, and the steps that gather, preview and save the text.
 * Writers append to outText; PreviewText() may show only the head of it, and TextToSave() then
 * decides which text goes to the file. PositionsOf() picks the atoms a writer lists, using export
 * positions that must already be filled for the step and the main window's sorted atom list to
 * find copies on cell faces. Run_GOM() drives the same parts step by step for a user template and
 * puts the document's current step back at the end.
 */
#include "export/ExportCore.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "base/kxUi.h"
#include "model/mol.h"
#include "export/ExportAtoms.h"
#include "model/AddHelp.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/SpatialGrid.h"
#include "preferences/AtomPrefs.h"
#include "base/PrivateFileWriter.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>

namespace {

const char* const kNeedsCell = "Not possible: GOM wants crystal or box definition,\nbut the molecule doesn't have one...";

// A record without a step list, or with an empty one, counts as one step, so step 1 can be written
// for it. The record itself must not be null.
int ExportCoreStepCount(const ::mol* record)
{
    const size_t n = record->steps ? record->steps->GetCount() : 0;
    return n > 0 ? int(n) : 1;
}

// A half-open range of 1-based steps: a single step 5 is first 5, end 6.
struct ExportCoreRange {
    int first;
    int end;  // one past the last
    // Index of the first template line to write out. It is 2 when the template opens with an
    // m(...) line, so that line and the one after it are not output, and 0 when the template has
    // no such line.
    size_t firstLine;
};

// The range of steps from the first template line: m(a) every step up to the current one, m(i-j)
// steps i to j, anything else the current step alone.
ExportCoreRange StepRange(const wxArrayString& lines, int current)
{
    const wxString head = lines.empty() ? wxString() : lines[0];
    if (head.StartsWith("m(a)")) return {1, current + 1, 2};
    if (!head.StartsWith("m(")) return {current, current + 1, 0};
    // "m(3-7)" leaves "3-7)" here, split at the dash into "3" and "7)"; the bracket is then cut
    // and the result is first 3, end 8, firstLine 2.
    const wxString inside = head.substr(2);
    const size_t dash = inside.find('-');
    const wxString from = dash == wxString::npos ? inside : inside.substr(0, dash);
    wxString to;
    if (dash != wxString::npos) {
        to = inside.substr(dash + 1);
        const size_t close = to.find(')');
        if (close != wxString::npos) to = to.substr(0, close);
    }
    int first = int(matoi(from));
    if (first <= 0) first = 1;
    int last = int(matoi(to));
    // A missing or zero upper bound falls back to the lower one, and a reversed range such as
    // m(4-2) shrinks to step 4 alone, so the range holds at least one step before Run_GOM() clips
    // it.
    if (last <= 0) last = first;
    if (last < first) last = first;
    return {first, last + 1, 2};
}

// The export request identifiers, in the order of the dialog's dispatch.
const kxExportPanelRow kPanels[] = {
    {6221, "Do_MovieOut", PANEL_OTHER, nullptr, 0, false},
    {6224, "Do_MPEGMovie", PANEL_OTHER, nullptr, 0, true},
    {6229, "Do_adfout", PANEL_OTHER, "ADF Export", FMT_ADF, true},
    {6230, "Do_SolSimout", PANEL_OTHER, nullptr, FMT_PELTO, true},
    {6234, "Do_lmtoout", PANEL_PREVIEW, "LMTO Export", FMT_LMTO, true},
    {6236, "Do_nwchemout", PANEL_OTHER, "NWCHEM Export", FMT_NWCHEM, true},
    {6237, "Do_pdbout", PANEL_PREVIEW, "PDB Export", FMT_PDB, true},
    {6238, "Do_qespressoout", PANEL_OTHER, "QuantumEspresso Export", FMT_QESPRESSO, true},
    {6239, "Do_schakalout", PANEL_PREVIEW, "SCHAKAL Export", FMT_SCHAKAL, true},
    {6240, "Do_xyzout", PANEL_PREVIEW_XYZ, "XYZ Export", FMT_SIMPLE_XYZ, true},
    {6241, "Do_vaspout", PANEL_VASP, "VASP Export", FMT_VASP, true},
    {6242, "Do_exciteout", PANEL_OTHER, "EXCITING/ELK Export", FMT_EXCITING, true},
    {6243, "Do_fploout", PANEL_OTHER, "FPLO Export", FMT_FPLO, true},
    {6244, "Do_abinitout", PANEL_OTHER, "ABINIT Export", FMT_ABINIT, true},
    {6245, "Do_OstrelMultOut", PANEL_OTHER, nullptr, 0, true},
    {6246, "Do_siestaout", PANEL_OTHER, nullptr, FMT_SIESTA, true},
    {6248, "Do_vkelout", PANEL_PREVIEW, "VIEWKEL Export", FMT_VIEWKEL, true},
    {6249, "Do_wienstruct", PANEL_PREVIEW, "WIEN2K Export", FMT_WIEN2K, true},
    {6250, "Do_Xmol", PANEL_PREVIEW, "XMOL Export", FMT_XMOL, true},
    {6251, "Do_cpmdout", PANEL_OTHER, nullptr, FMT_CPMD, true},
    {6252, "Do_cmlout", PANEL_PREVIEW, "CML Export", FMT_CML, true},
    {6253, "Do_cifout", PANEL_OTHER, "CIF Export", FMT_CIF, true},
    {6254, "Do_crysmout", PANEL_OTHER, "CRYSMON Export", FMT_CRYSTALMAKER, true},
    {6255, "Do_crystal06out", PANEL_OTHER, "CRYSTAL06 Export", FMT_CRYSTAL06, true},
    {6256, "Do_MovieOut", PANEL_OTHER, nullptr, 0, false},
    {6257, "Do_PovRayOut", PANEL_OTHER, nullptr, 0, true},
    {6258, "Do_Ghemical", PANEL_PREVIEW, "GHEMICAL Export", FMT_GHEMICAL, true},
    {6822, "Do_Cinema4DOut", PANEL_OTHER, nullptr, 0, true},
    {6825, "Do_DLPOLYout", PANEL_OTHER, "DL-POLY Export", FMT_DLPOLY, true},
    {6846, "Do_conquestout", PANEL_OTHER, nullptr, FMT_CONQUEST, true},
};

// The export codes with their writers and the names Save to File proposes.
const kxExportWriterRow kWriters[] = {
    {FMT_ADF, "Make_ADFFile", &kxExportCore::Make_ADFFile, "*.adf"},
    {FMT_SCHAKAL, "Make_SCHAKALFile", &kxExportCore::Make_SCHAKALFile, "*.log"},
    {FMT_LMTO, "Make_LMTOFile", &kxExportCore::Make_LMTOFile, "INIT"},
    {FMT_CPMD, "Make_CPMDFile", &kxExportCore::Make_CPMDFile, "cpmd_in.*"},
    {FMT_PELTO, "Make_SOLSIMFile", &kxExportCore::Make_SOLSIMFile, "*.sys"},
    {FMT_VASP, "Make_VASPFile", &kxExportCore::Make_VASPFile, "POSCAR"},
    {FMT_SIMPLE_XYZ, "Make_XYZFile", &kxExportCore::Make_XYZFile, "*.xyz"},
    {FMT_PDB, "Make_PDBFile", &kxExportCore::Make_PDBFile, "*.pdb"},
    {FMT_WIEN2K, "Make_WIEN2KFile", &kxExportCore::Make_WIEN2KFile, "*.struct"},
    {FMT_XMOL, "Make_XMOLFile", &kxExportCore::Make_XMOLFile, "*.xmol"},
    {FMT_VIEWKEL, "Make_VIEWKELFile", &kxExportCore::Make_VIEWKELFile, "*.vkl"},
    {FMT_FPLO, "Make_FPLOFile", &kxExportCore::Make_FPLOFile, "=.sym"},
    {FMT_CIF, "Make_CIFFile", &kxExportCore::Make_CIFFile, "*.cif"},
    {FMT_CML, "Make_CMLFile", &kxExportCore::Make_CMLFile, "*.cml"},
    {FMT_SIESTA, "Make_SIESTAFile", &kxExportCore::Make_SIESTAFile, "siesta.fdf"},
    {FMT_DLPOLY, "Make_DLPOLYFile", &kxExportCore::Make_DLPOLYFile, "CONFIG.NEW"},
    {FMT_CRYSTAL06, "Make_CRYSTAL06File", &kxExportCore::Make_CRYSTAL06File, "*.crys"},
    {FMT_GHEMICAL, "Make_GHEMICALFile", &kxExportCore::Make_GHEMICALFile, "*.ghem"},
    {FMT_EXCITING, "Make_EXCITEFile", &kxExportCore::Make_EXCITEFile, "exciting.in"},
    {FMT_ABINIT, "Make_ABINITFile", &kxExportCore::Make_ABINITFile, "abinit.in"},
    {FMT_QESPRESSO, "Make_QESPRESSOFile", &kxExportCore::Make_QESPRESSOFile, "espresso.in"},
    {FMT_CONQUEST, "Make_CONQUESTFile", &kxExportCore::Make_CONQUESTFile, "coord.in"},
    {FMT_CRYSTALMAKER, "Make_CRYSMONFile", &kxExportCore::Make_CRYSMONFile, "*.crm"},
    {FMT_NWCHEM, "Make_NWCHEMFile", &kxExportCore::Make_NWCHEMFile, "nwchem.in"},
};

}  // namespace

// Every pointer is taken behind a null check, so an object made without a frame or document gets
// null members and preference set 0. With a document the export positions are filled at once for
// its current step, because PositionsOf() reads them from the atoms instead of working them out.
kxExportCore::kxExportCore(kxCore* frame, KorvixMolecule* molecule)
    : frame(frame),
      molecule(molecule),
      mol(molecule ? molecule->CurMol() : nullptr),
      helper(frame ? frame->helper.get() : nullptr),
      prefs(frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr),
      prefSet(molecule ? molecule->prefsIndex : 0)
{
    if (molecule) kxFill_DPos(frame, molecule);
}

// The table is static, so the pointer stays valid for the whole run. `count` is written
// unconditionally and must not be null.
const kxExportPanelRow* kxExportPanels(std::size_t* count)
{
    *count = std::size(kPanels);
    return kPanels;
}

// Walks the table and returns the first row with this id, or null for an id it does not list.
const kxExportPanelRow* kxFindExportPanel(int id)
{
    for (const kxExportPanelRow& row : kPanels)
        if (row.id == id) return &row;
    return nullptr;
}

const kxExportWriterRow* kxExportWriters(std::size_t* count)
{
    *count = std::size(kWriters);
    return kWriters;
}

// Null for a code without a writer of its own. The template code FMT_GOM is one of these, so
// Make_File() and DefaultFileName() both have to allow for null.
const kxExportWriterRow* kxFindExportWriter(int code)
{
    for (const kxExportWriterRow& row : kWriters)
        if (row.code == code) return &row;
    return nullptr;
}

// Sets only the options that a format starts with and leaves the others as a new kxExportOptions
// has them. Several slots serve more than one format: syncChoice is -1 for VASP but carries the
// method choice for CRYSTAL06, and digitsChoice its basis choice.
kxExportOptions kxExportStartOptions(int code, const ::mol* record)
{
    kxExportOptions o;
    const bool periodic = kxCellOptionsOffered(record);
    // The block of options that the atom-placing formats share: no random or fixed displacement,
    // one tolerance, and the three periodic boxes all set alike. It runs first in its cases, so
    // that a case can set its own options after it.
    auto placement = [&o](const char* tolerance, bool boxes) {
        o.randomDispText = wxString("0.0");
        for (auto& box : o.pbcBox) box = boxes;
        o.toleranceText = wxString(tolerance);
        for (auto& text : o.fixedDispText) text = wxString("0.0");
    };
    switch (code) {
    case FMT_SIMPLE_XYZ: o.pbcBox[1] = false; break;
    case FMT_VASP: {
        // A record marked as partly occupied starts with the periodic boxes and crystCoordBox off;
        // other records, and a null one, start with them on.
        const bool partial = record && record->partialOcc == 1;
        placement("0.001", !partial);
        o.crystCoordBox = !partial;
        o.directCoordBox = true;
        o.selDynFlagsText = wxString("F F F");
        o.selDynBox = false;
        for (auto& text : o.vacuumText) text = wxString("0.0");
        for (auto& box : o.vacuumBox) box = false;
        o.keepOrderBox = false;
        o.syncBox = false;
        o.vasp5Box = true;
        o.potcarBox = false;
        o.digitsChoice = 10;
        o.syncChoice = -1;
        break;
    }
    case FMT_EXCITING: o.pbcBox[0] = false; break;
    case FMT_NWCHEM: o.digitsChoice = 10; break;
    case FMT_CIF:
        o.setP1Box = false;
        o.cifStepChoice = 0;
        o.uisoChoice = 0;
        break;
    case FMT_CRYSTAL06:
        o.syncChoice = kxCrystal06Start(CRYSTAL_METHOD);
        o.digitsChoice = kxCrystal06Start(CRYSTAL_BASIS);
        o.exchangeChoice = kxCrystal06Start(CRYSTAL_EXCHANGE);
        o.correlationChoice = kxCrystal06Start(CRYSTAL_CORRELATION);
        o.xcChoice = kxCrystal06Start(CRYSTAL_XC);
        o.hybridChoice = kxCrystal06Start(CRYSTAL_HYBRID);
        break;
    case FMT_CPMD:
        placement("0.01", true);
        o.crystCoordBox = false;
        o.angstromBox = true;
        break;
    case FMT_PELTO:
        placement("0.01", periodic);
        o.initTempText = wxString("300.");
        o.directCoordBox = periodic;
        break;
    case FMT_DLPOLY:
    case FMT_CONQUEST:
    case FMT_SIESTA:
        // The three formats part after the shared block: DL-POLY gets a temperature and
        // crystCoordBox, CONQUEST gets crystCoordBox and directCoordBox both on, and SIESTA gets
        // directCoordBox and selDynBox both off with crystCoordBox left alone.
        placement("0.01", true);
        if (code == FMT_DLPOLY) o.initTempText = wxString("300.");
        if (code != FMT_SIESTA) o.crystCoordBox = true;
        if (code != FMT_DLPOLY) o.directCoordBox = code != FMT_SIESTA;
        if (code == FMT_SIESTA) o.selDynBox = false;
        break;
    default: break;
    }
    return o;
}

bool kxCellOptionsOffered(const ::mol* record)
{
    return record && (record->dataKind == DATA_CRYSTAL || record->dataKind == DATA_BOX);
}

// A slot that was not set for the format reads as 0.0, so callers need not know which formats
// offer it.
double kxExportOptions::Number(const Slot<wxString>& slot) { return slot ? matof(*slot) : 0.0; }

// Gathers the texts and boxes as numbers and flags. A tolerance that was never set becomes 0, and
// OnPlane() and OnFarFace() then match nothing, since they compare with a strict "less than".
kxExportOptions::Placement kxExportOptions::Placed() const
{
    return {Number(toleranceText),
            Number(randomDispText),
            {Number(fixedDispText[0]), Number(fixedDispText[1]), Number(fixedDispText[2])},
            {Checked(pbcBox[0]), Checked(pbcBox[1]), Checked(pbcBox[2])}};
}

// Fills one offset per axis, each from its own random draw. A draw of 0 gives -r, 2147483647 gives
// +r and half of that about 0.
void kxExportOptions::RandomOffsets(double r, double t, double out[3])
{
    // An amplitude no larger than the tolerance counts as none: r = 0.01 with t = 0.01 gives three
    // zeros and takes no random numbers.
    const bool active = std::fabs(r) > t;
    for (int k = 0; k < 3; ++k) out[k] = active ? double(RandomInt()) / 2147483647.0 * 2 * r - r : 0.0;
}

// True as soon as one of the chosen axes has a coordinate within t of 0, on either side. The
// tolerance is in the unit of the position passed in.
bool kxExportOptions::OnPlane(const double position[3], const bool axes[3], double t)
{
    for (int k = 0; k < 3; ++k)
        if (axes[k] && std::fabs(position[k]) < t) return true;
    return false;
}

// The counterpart of OnPlane() for coordinate 1. It works on both sides of the face: with t =
// 0.001, 0.9995 and 1.0005 both match, while 1.002 does not.
bool kxExportOptions::OnFarFace(const veca& exportPosition, const bool axes[3], double t)
{
    const double f[3] = {exportPosition.x, exportPosition.y, exportPosition.z};
    for (int k = 0; k < 3; ++k)
        if (axes[k] && std::fabs(f[k] - 1) < t) return true;
    return false;
}

// Drops the pointers to a document that is being closed, so that later calls meet null instead of
// a dead object. The closing of another document changes nothing.
void kxExportCore::ForgetDocument(KorvixMolecule* closing)
{
    if (!closing || closing != molecule) return;
    molecule = nullptr;
    mol = nullptr;
}

// Brings the shared state up to date for one export: the clash message may appear again, the text
// starts empty, and the sorted list and element census are rebuilt for this document. The flags
// passed to kxSort_Atoms ask for shown atoms only, in z order, without cell frame points, view
// rotation or view shift.
void kxExportCore::Prepare_Export()
{
    clashReported_ = false;
    kxSort_Atoms(frame, molecule, false, true, true, true, false);
    if (frame) frame->Get_AzTypes(molecule);
    outText.clear();
}

// Finds the writer by code and calls it through its member pointer. A code without a writer gives
// Nothing, and the result is returned unchanged whether or not the occupancy message is shown.
kxWritten kxExportCore::Make_File(int code, bool flag)
{
    const kxExportWriterRow* row = kxFindExportWriter(code);
    if (!row || !row->run) return kxWritten::Nothing;
    const kxWritten written = (this->*row->run)(flag);
    // A format with no column for occupancies writes a partly occupied site as a whole atom: the
    // person is told once. (CIF and the LMTO-ASA atom lines state the occupancy.)
    if (written == kxWritten::Text && code != FMT_CIF && code != FMT_LMTO && kxPartlyOccupied(mol, mol ? mol->curStep - 1 : 0))
        kxGetUi().Message(kxWholeAtomsNote);
    return written;
}

// Only Apply returns a writer's result. The two save actions return Nothing even when a file was
// written; the path of a saved file is in lastSavedPath.
kxWritten kxExportCore::Export_Action(int id, const wxString& previewValue)
{
    switch (id) {
    case 6931: return Make_File(exportCode, false);                          // Apply
    case 6933: SaveFile(exportCode, TextToSave(previewValue), false); break;  // Save to File
    case 6934: SaveFile(exportCode, TextToSave(previewValue), true); break;   // standard output
    default: break;
    }
    return kxWritten::Nothing;
}

// Steps from newline to newline until the limit is reached, leaving `at` just behind the last line
// shown.
wxString kxExportCore::PreviewText()
{
    size_t lines = 0;
    size_t at = 0;
    while (lines < kxPreviewLineLimit) {
        at = outText.find('\n', at);
        if (at == wxString::npos) break;
        ++at;
        ++lines;
    }
    // Text that ends exactly at the limit is not cut, because `at` then equals the length. The
    // flag is kept for TextToSave().
    previewCut_ = lines == kxPreviewLineLimit && at < outText.length();
    if (!previewCut_) return outText;
    size_t rest = 0;
    for (size_t k = at; k < outText.length(); ++k)
        if (outText[k] == '\n') ++rest;
    // A last line without a newline still counts: a remainder of "a\nb" holds one newline but is
    // two lines.
    if (outText.Last() != '\n') ++rest;
    return outText.substr(0, at) +
           wxString::Format("... %zu more lines are not shown here; Save to File writes the whole text.\n", rest);
}

// A cut preview holds only the first lines and the sentence about the rest, so saving it would
// lose text; the whole outText is taken instead. An uncut preview is saved as the caller passes
// it.
wxString kxExportCore::TextToSave(const wxString& previewValue) const
{
    return previewCut_ ? outText : previewValue;
}

wxString kxExportCore::DefaultFileName(int code) const
{
    const kxExportWriterRow* row = kxFindExportWriter(code);
    if (!row) return wxString();
    // The structure's name is mostly the file it came from ("zro2.cif", "al2o3.struct"): its last
    // extension goes, however long, so the proposal carries only the export's ("zro2.cif", not
    // "zro2.cif.cif"). A part after a point that starts with a digit ("NaCl-1.5") is part of the
    // name.
    wxString base = DocumentName();
    const int dot = base.Find('.', true);
    // The point must not open the name or directly follow a slash, and must lie in the last path
    // part, so ".cif" keeps its whole name. The length check also makes sure there is a character
    // to read after the point.
    if (dot > 0 && dot > base.Find('/', true) + 1 && size_t(dot) + 1 < base.length()) {
        const wxUniChar first = base[size_t(dot) + 1];
        if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) base.Truncate(size_t(dot));
    }
    wxString name(row->defaultName);
    // The star stands for the structure's name: "*.cif" becomes "zro2.cif" and "cpmd_in.*" becomes
    // "cpmd_in.zro2", while a fixed name such as "POSCAR" stays as it is.
    name.Replace("*", base);
    return name;
}

// Returns the path written, or an empty string after a cancelled dialog, a failed write or output
// to standard output. lastSavedPath is cleared first and set only at the end, so it never keeps
// the path of an earlier save.
wxString kxExportCore::SaveFile(int code, const wxString& text, bool toStdout)
{
    lastSavedPath.clear();
    if (toStdout) {
        SaveFile(wxString(), text, true);
        return wxString();
    }
    const wxString path = kxGetUi().ChooseSaveFile("Save Exportfile", wxString(), DefaultFileName(code), "*");
    if (path.empty()) return wxString();
    wxString failure;
    if (!SaveFile(path, text, false, &failure)) {
        kxGetUi().WriteFailed(failure);
        return wxString();
    }
    // The pseudopotentials of the species the text lists, beside it.
    if (code == FMT_VASP && kxExportOptions::Checked(options.potcarBox)) Assemble_POTCAR(writtenSpecies, path + ".POTCAR");
    lastSavedPath = path;
    return path;
}

// Asks for a path and writes the text, keeping a cancelled dialog apart from a failed write, which
// the user has already been told about when Failed is returned.
kxSaved kxSaveAskedText(const wxString& text)
{
    const wxString path = kxGetUi().ChooseSaveFile("Save Exportfile", wxString(), wxString(), "*", true);
    if (path.empty()) return kxSaved::Cancelled;
    wxString failure;
    if (!kxExportCore::SaveFile(path, text, false, &failure)) {
        kxGetUi().WriteFailed(failure);
        return kxSaved::Failed;
    }
    return kxSaved::Written;
}

// Builds both lookup maps from the sorted list and keeps them until the frame's sortGeneration
// differs from the one they were built for.
void kxExportCore::BuildLookup()
{
    if (!frame || lookupGeneration_ == frame->sortGeneration) return;
    byNumber_.clear();
    byAtom_.clear();
    const std::vector<_sortdef>& list = frame->sortList;
    // Walks from the end so that the earliest entry wins: for a key found at entries 2 and 5, 5 is
    // stored first and then overwritten by 2. Entries without an atom are passed over.
    for (size_t e = list.size(); e-- > 0;) {
        if (!list[e].atom) continue;
        byNumber_[list[e].atom->GetNum()] = int(e);
        byAtom_[list[e].atom] = int(e);
    }
    lookupGeneration_ = frame->sortGeneration;
}

// Returns an index into frame->sortList, not into sortIndex. A number that is not listed gives 0,
// which is also the index of the first entry.
int kxExportCore::Find_SortAtomNum(int number)
{
    BuildLookup();
    const auto it = byNumber_.find(number);
    return it == byNumber_.end() ? 0 : it->second;
}

int kxExportCore::Find_SortAtomNum(const kvo_atom* atom)
{
    BuildLookup();
    const auto it = byAtom_.find(atom);
    return it == byAtom_.end() ? 0 : it->second;
}

wxString kxExportCore::Symbol(int type) const { return kxWrittenSymbol(prefs, type, unsigned(prefSet)); }

wxString kxExportCore::DocumentName() const { return mol && mol->name ? *mol->name : wxString(); }

namespace {

// The places of the atoms of the sorted atom list (shown, of an element), in cell coordinates of
// `cell` divided by its displayed range, for the test whether a place one cell further down is
// taken. The first place found is the one the list order reaches first.
class SortedPlaces {
public:
    // Places are compared by distance in Angstrom (the merge distance), whatever the tolerance in
    // cell coordinates that chose the atoms to look at: on a long axis that tolerance is Angstroms
    // wide, and an atom bonded across a face would be taken for its neighbour's copy.
    SortedPlaces(const kxCore& core, ::mol* record, cryst* cell) : index_(kxSiteMergeDistance)
    {
        const double w[3] = {double(cell->GetOMX() - cell->GetUMX()), double(cell->GetOMY() - cell->GetUMY()),
                             double(cell->GetOMZ() - cell->GetUMZ())};
        // Each lattice row is stretched to the length of the whole block: for a 4 A axis shown
        // over two cells the row is 8 A long, and 0.5 in block units means 4 A. The rows must be
        // filled before At() is called for the atoms below.
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) rows_[k][j] = double(cell->cellMat[k][j]) * w[k];
        const int step = record ? record->curStep - 1 : 0;
        // Atoms are added in the order of sortIndex, which is what lets the search return the
        // first match in list order.
        for (int e : core.sortIndex) {
            if (e < 0 || size_t(e) >= core.sortList.size()) continue;
            kvo_atom* a = core.sortList[size_t(e)].atom;
            if (!a || a->GetType() <= 0) continue;
            veca f;
            Mult_PosRot(a->GetPosRef(step), cell->invCellMat, &f);
            const double u[3] = {f.x / w[0], f.y / w[1], f.z / w[2]};
            const std::array<double, 3> p = At(u);
            // index_ and types_ grow together, so a place number found in one gives the element in
            // the other. An atom must not be added to only one of them.
            index_.Add(p[0], p[1], p[2], a->GetType());
            types_.push_back(a->GetType());
        }
    }
    // The element at the first place near (x, y, z) (block coordinates); 0 when there is none.
    int ElementNear(double x, double y, double z) const
    {
        const long k = Near(x, y, z, -1);
        return k < 0 ? 0 : types_[size_t(k)];
    }
    // Whether an atom of `element` stands near (x, y, z).
    bool ElementNear(double x, double y, double z, int element) const { return Near(x, y, z, element) >= 0; }

private:
    // Turns block coordinates into a Cartesian place: the sum of the stretched lattice rows, each
    // weighted by its coordinate.
    std::array<double, 3> At(const double u[3]) const
    {
        std::array<double, 3> p = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) p[size_t(j)] += u[k] * rows_[k][j];
        return p;
    }
    // Returns the number of the first place that fits, or a negative value. The final test is a
    // plain distance that does not fold across the cell, so callers shift the coordinates by a
    // whole block themselves. An element of -1 accepts any element.
    long Near(double x, double y, double z, int element) const
    {
        const double u[3] = {x, y, z};
        const std::array<double, 3> p = At(u);
        return index_.FirstNear(p[0], p[1], p[2], element, -1, [&](long k) {
            const std::array<double, 3> q = index_.At(size_t(k));
            const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
            return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) < kxSiteMergeDistance;
        });
    }

    double rows_[3][3];
    kxNearIndex index_;
    std::vector<int> types_;
};

}  // namespace

// True means that the record has mixed sites and the user has been told, so the calling writer has
// to stop.
bool kxExportCore::MixedSitesRefused(const wxString& format) const
{
    const wxString mixed = kxMixedSites(mol, mol ? mol->curStep - 1 : 0, [this](int z) { return Symbol(z); });
    if (mixed.empty()) return false;
    kxGetUi().Message(kxMixedSitesRefusal(format, mixed));
    return true;
}

// Shown once per export, however many atoms clash; Prepare_Export() and Run_GOM() set the flag
// back.
void kxExportCore::ReportClash()
{
    if (clashReported_) return;
    clashReported_ = true;
    kxGetUi().Message("Found two different Atoms\non the same crystallographic spot!\nThats bad! Please check.");
}

// Chooses the atoms to write and counts them in runs of one element, in list order. atomFlags gets
// one entry for each atom of the first record, 1 for written and 0 for left out, so it can be read
// in parallel with the atom list. With cellCoords, kxFill_DPos must have run for this step and
// cell. The copy tests also need the sorted list of the same document.
void kxExportCore::PositionsOf(wxArrayInt& types, wxArrayInt& counts, wxArrayInt& atomFlags, bool cellCoords,
                               double tolerance, int step, int vibFrame, cryst* cell, bool vibration, bool pbcX,
                               bool pbcY, bool pbcZ, bool hide)
{
    types.clear();
    counts.clear();
    atomFlags.clear();
    blockWraps.clear();
    ::mol* first = molecule ? molecule->mols.Item(0) : nullptr;
    if (!first || !first->atoms) return;
    // Without a cell no axis counts as periodic, whatever the caller asked for, so no atom is
    // treated as a copy across a face.
    const bool pbc[3] = {cell && pbcX, cell && pbcY, cell && pbcZ};
    const bool anyPbc = pbc[0] || pbc[1] || pbc[2];
    const double w[3] = {cell ? double(cell->GetOMX() - cell->GetUMX()) : 1.0,
                         cell ? double(cell->GetOMY() - cell->GetUMY()) : 1.0,
                         cell ? double(cell->GetOMZ() - cell->GetUMZ()) : 1.0};
    // Made on the first atom that needs it: the places of the sorted list, searched by position
    // instead of walking the whole list for every atom on a face.
    std::unique_ptr<SortedPlaces> places;
    int n = 0;
    int previous = 0;
    size_t i = 0;
    for (kvo_atom* atom : *first->atoms) {
        const size_t index = i++;
        const int t = atom ? atom->GetType() : 0;
        if (!atom || t <= 0 || !atom->GetBDShow(DSHOW_ATOM, step)) {
            // Clears the lowest display bit of an atom that is not written anyway. The atom still
            // gets its 0 in atomFlags, which keeps the two lists in step.
            if (atom && hide) atom->SetAndDShow(0xFFFE, step);
            atomFlags.Add(0);
            continue;
        }
        atomFlags.Add(1);
        if (cellCoords) {
            const veca* d = atom->GetDPosRef();
            // Export positions count cells from the block's lower corner; dividing by the number
            // of cells shown makes the block run from 0 to 1. A range of zero divides by 1
            // instead.
            double u[3] = {d->x / (w[0] != 0 ? w[0] : 1.0), d->y / (w[1] != 0 ? w[1] : 1.0),
                           d->z / (w[2] != 0 ? w[2] : 1.0)};
            if (anyPbc) {
                // An atom outside the block along a periodic axis (a relaxed atom at 1.0067, one
                // at -0.305 in its file) is that atom moved by whole blocks: it is written once,
                // wrapped in, unless an atom of its element stands there already.
                std::array<int, 3> shift = {0, 0, 0};
                for (int a = 0; a < 3; ++a)
                    if (pbc[a] && std::isfinite(u[a]) && (u[a] < -tolerance || u[a] > 1 + tolerance)) {
                        // With tolerance 0.001, 1.0067 gives shift 1 and 0.0067, and -0.305 gives
                        // shift -1 and 0.695. A value such as 1.0005 is not moved but left to the
                        // face test below. Values that are not finite are kept out because they
                        // cannot be converted to int.
                        shift[size_t(a)] = int(std::floor(u[a]));
                        u[a] -= shift[size_t(a)];
                    }
                bool keep = true;
                for (int a = 0; a < 3; ++a)
                    if (!pbc[a] && std::fabs(u[a]) > 1 + tolerance) keep = false;
                if (keep && shift != std::array<int, 3>{0, 0, 0}) {
                    if (!places && frame) places = std::make_unique<SortedPlaces>(*frame, mol, cell);
                    if (places && places->ElementNear(u[0], u[1], u[2], t)) keep = false;
                    else blockWraps[atom] = shift;
                }
                for (int a = 0; a < 3 && keep; ++a) {
                    if (!pbc[a]) continue;
                    if (std::fabs(u[a]) < tolerance || std::fabs(u[a] - 1) < tolerance) {
                        double v[3] = {u[0], u[1], u[2]};
                        // Looks one block lower for an atom that this one repeats. At 1.0 the
                        // search is at 0.0, so the upper copy goes if the lower atom is there; at
                        // 0.0 it is at -1.0, where normally nothing stands, so the lower atom
                        // stays.
                        v[a] -= 1;
                        if (!places && frame) places = std::make_unique<SortedPlaces>(*frame, mol, cell);
                        const int found = places ? places->ElementNear(v[0], v[1], v[2]) : 0;
                        if (found != 0) {
                            // A different element at that place is reported as a clash, but the
                            // atom is left out all the same.
                            if (found != t) ReportClash();
                            keep = false;
                        }
                    } else if (u[a] > 1 + tolerance) {
                        keep = false;
                    }
                }
                if (!keep) atomFlags[index] = 0;
            }
        } else {
            double p[3];
            if (vibration)
                atom->GetVPos(&p[0], &p[1], &p[2], vibFrame);
            else
                atom->GetPos(&p[0], &p[1], &p[2], step);
            // Here the tolerance applies to the Cartesian coordinates themselves, and the atom
            // near 0 is the one left out, the reverse of the cell coordinate branch. No search is
            // made for a partner on the other side.
            if (kxExportOptions::OnPlane(p, pbc, tolerance)) atomFlags[index] = 0;
        }
        if (atomFlags[index] != 1) continue;
        // A change of element closes the current run, so Na Na Cl Na gives types Na, Cl, Na with
        // counts 2, 1, 1; equal elements are not gathered over the whole list. Atoms left out do
        // not get here and so do not break a run.
        if (t != previous && index > 0) {
            if (n > 0) {
                types.Add(previous);
                counts.Add(n);
            }
            n = 0;
            previous = t;
        }
        if (index == 0) previous = t;
        ++n;
    }
    // The last run has no following element to close it. When no atom was written, both lists stay
    // empty.
    if (n >= 1) {
        types.Add(previous);
        counts.Add(n);
    }
}

// Writes one template line to outText. The input holds pointers to the species lists and flags, so
// these must already be filled for the step.
void kxExportCore::Make_GOMLineOut(const wxString& line)
{
    ::mol* first = molecule ? molecule->mols.Item(0) : nullptr;
    kxGomInput in;
    in.atoms = first ? first->atoms.get() : nullptr;
    in.step = gomStep_;
    in.included = &atomIncluded;
    in.speciesTypes = &speciesTypes;
    in.speciesCounts = &speciesCounts;
    in.cell = gomCell_;
    const PrefsData* p = prefs;
    const unsigned set = unsigned(prefSet);
    in.symbol = [p, set](int z) { return p ? p->Get_AtomSymbol(z, set) : wxString(); };
    in.wrap = [this](const kvo_atom* atom) { return BlockWrap(atom); };
    // The number formats and length factor go in and are copied back, so what one line sets still
    // holds for the following lines and steps of the run.
    kxGomState state{gomRealFormat, gomLongFormat, gomLengthFactor};
    kxGomLineOut(line, in, state, outText);
    gomRealFormat = state.realFormat;
    gomLongFormat = state.longFormat;
    gomLengthFactor = state.lengthFactor;
}

// Writes a template's text into outText, once for each step of its range. False means a bad index,
// no document or a missing cell; true does not promise any text, since the range may hold no
// existing step.
bool kxExportCore::Run_GOM(int index)
{
    if (!frame || index < 0 || size_t(index) >= frame->gomTemplates.size()) return false;
    const _GomAr& gom = *frame->gomTemplates[size_t(index)];
    outText.clear();
    if (!molecule || !mol) return false;
    clashReported_ = false;
    frame->Get_AzTypes(molecule);
    kxSort_Atoms(frame, molecule, false, true, true, true, false);
    gomLengthFactor = 1.0;
    const int current = mol->curStep;
    // A template that also accepts a plain molecule runs without a cell. The test comes before the
    // current step is touched, so this early return has nothing to restore.
    if ((gom.needCrystal || gom.needBox) && !gom.needMolecule && !mol->cell) {
        kxGetUi().Message(kNeedsCell);
        return false;
    }
    ExportCoreRange range = StepRange(gom.lines, current);
    // Steps the structure does not have are not written.
    range.first = std::max(range.first, 1);
    // The end is one past the last step, hence the + 1: m(2-9) on a record of 4 steps has its end
    // cut from 10 to 5 and writes steps 2, 3 and 4.
    range.end = std::min(range.end, ExportCoreStepCount(mol) + 1);
    gomRealFormat = "%.10f";
    gomLongFormat = "%.10Lf";
    ::mol* first = molecule->mols.Item(0);
    for (int s = range.first; s < range.end; ++s) {
        // The step is really switched on the record, because the search for copies on faces reads
        // its positions at curStep. gomStep_ is the same step counted from 0.
        mol->curStep = s;
        gomStep_ = s - 1;
        // Each step is written in its own cell, and its atoms are chosen by its own positions.
        gomCell_ = kxStepCell(mol, gomStep_);
        // Has to come before Make_Positions, since the choice of atoms in cell coordinates rests
        // on these positions.
        kxFill_DPos(first, gomStep_, gomCell_);
        atomIncluded.clear();
        Make_Positions(speciesTypes, speciesCounts, atomIncluded, true, 0.001, gomStep_, 0, gomCell_, false, true,
                       true, true);
        for (size_t l = range.firstLine; l < gom.lines.size(); ++l) Make_GOMLineOut(gom.lines[l]);
    }
    mol->curStep = current;
    gomCell_ = nullptr;
    // The loop left the atoms with the export positions of the last step written; they are filled
    // again for the step the document shows.
    if (first) kxFill_DPos(first, current - 1, kxStepCell(mol, current - 1));
    return true;
}

bool kxExportCore::Run_GOMAction(int index, int actionId)
{
    // Set before Export_Action(), which passes it on. As this code has no writer row, Apply adds
    // nothing here and a save proposes no file name.
    exportCode = FMT_GOM;
    const bool ran = Run_GOM(index);
    // PreviewText() also records whether the preview was cut, so a long result is still saved
    // whole.
    Export_Action(actionId, ran ? PreviewText() : wxString());
    return ran;
}

// Runs a template on the active document with an exporter that lives only for this call; false
// when no document is active.
bool kxRunTemplateAction(kxCore& core, int index, int actionId)
{
    KorvixMolecule* doc = core.Get_Actmol();
    if (!doc) return false;
    kxExportCore exporter(&core, doc);
    return exporter.Run_GOMAction(index, actionId);
}

// For standard output the path and `failure` are not used. The text goes out as UTF-8 with its
// explicit length, so a null character inside it does not end it early.
bool kxExportCore::SaveFile(const wxString& path, const wxString& text, bool toStdout, wxString* failure)
{
    if (toStdout) {
        // A failure is told by the standard output's writer itself, once for the run.
        const wxScopedCharBuffer utf8 = text.utf8_str();
        return kxWriteStandardOutput(std::string(utf8.data(), utf8.length()));
    }
    return kxWriteTextFile(path, text, failure);
}
