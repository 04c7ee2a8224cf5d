/*
 * Describes the module commands as data and answers two questions about them: whether the current
 * state allows a command, and whether there is anything behind it yet. kModuleTableRows ties an
 * identifier to what it needs, how an existing window is treated and what is opened;
 * kxFindModuleRow looks a row up and kxModuleNeedMet checks its need against facts gathered
 * elsewhere. kxCommandPending reaches beyond the table, to a list of other commands and to the
 * export and property tables, so it can judge commands that have no row. The tables are constant
 * and shared by all callers.
 */
#include "app/ModuleTable.h"

#include "app/EventId.h"
#include "app/MenuTable.h"
#include "document/PropertyFiles.h"
#include "export/ExportCore.h"
#include "plot/PropertyModel.h"

#include <iterator>
#include <vector>

namespace {

// Each identifier may occur once, because the lookup stops at the first match. The fields are
// filled by position, so two neighbours swapped by mistake may still compile. Several commands
// share an opener, as five of them do with OPEN_InputDialog, so the opener alone does not tell
// which command was chosen. The row of ID_SHOW_AUX_STRUCTURE is the only one marked as not ready,
// and it opens nothing.
const kxModuleRow kModuleTableRows[] = {
    {ID_CALC_BONDS, NEED_DOCUMENT, SLOT_KEEP, "Calc Bond", false, "atom tools", true, OPEN_BondDialog},
    {ID_AUTO_BONDS, NEED_DOCUMENT, SLOT_KEEP, "Calc AutoBond", false, "atom tools", true, OPEN_AutoBondDialog},
    {ID_MODIFY_ATOM, NEED_DOCUMENT, SLOT_KEEP, "Calc Atom", false, "atom tools", true, OPEN_AtomDialog},
    {ID_POLYHEDRA, NEED_DOCUMENT, SLOT_KEEP, "Calc Polyhedral", false, "atom tools", true, OPEN_PolyhedraDialog},
    {ID_PLANES, NEED_CRYSTAL_OR_BOX, SLOT_KEEP, "Planes: ", true, "crystal tools", true, OPEN_PlaneWindow},
    {ID_TRAJ_CONTROL, NEED_TRAJECTORY, SLOT_KEEP, "Trajectory: ", true, "animation dialogs", true, OPEN_StepPlayer},
    {ID_VIB_CONTROL, NEED_VIBRATIONS, SLOT_KEEP, "Vibration: ", true, "animation dialogs", true, OPEN_VibrationDialog},
    {ID_VIB_ARROWS, NEED_DOCUMENT, SLOT_NONE, "", false, nullptr, true, OPEN_VibrationArrows},
    {ID_VIB_ELLIPSOID, NEED_VIBRATIONS, SLOT_KEEP, "Thermal Elipsoid: ", true, "crystal tools", true, OPEN_EllipsoidDialog},
    {ID_VIEW_CONTROL, NEED_DOCUMENT, SLOT_KEEP, "Zoom", false, "view-scale dialogs", true, OPEN_ViewControl},
    {ID_SECOND_WINDOW_OPEN, NEED_NOTHING, SLOT_NONE, "", false, nullptr, true, OPEN_SecondWindow},
    {ID_FORCE_SCALE, NEED_DOCUMENT, SLOT_KEEP, "Force", false, "view-scale dialogs", true, OPEN_ScaleDialog},
    {ID_MEASURE_WINDOW, NEED_DOCUMENT, SLOT_KEEP, "Measures: ", true, "atom tools", true, OPEN_MeasureWindow},
    {ID_MODULE_GAMESS_US, NEED_DOCUMENT, SLOT_REBUILD, "Gamess: ", true, "input writers", true, OPEN_InputDialog},
    {ID_MODULE_GAUSSIAN, NEED_DOCUMENT, SLOT_REBUILD, "Gaussian: ", true, "input writers", true, OPEN_InputDialog},
    // The three New entries make and list their document (kxNewDocument) and open their builder
    // on it.
    {ID_NEW_ZMATRIX, NEED_NOTHING, SLOT_KEEP, "New Molecule", false, "Z-matrix builder", true, OPEN_NewZMatrix},
    {ID_NEW_MOLECULE, NEED_NOTHING, SLOT_KEEP, "New Molecule", false, "picking molecule builder", true, OPEN_NewMolecule},
    {ID_NEW_CRYSTAL, NEED_NOTHING, SLOT_KEEP, "NewCrystal", false, "crystal builder", true, OPEN_NewCrystal},
    // The crystal module of crystal records, the QC module of molecules and the trajectory module
    // of boxes; the volumetric-data window of other records that have data.
    {ID_MODULE_DIALOG, NEED_DOCUMENT, SLOT_KEEP, "", true, "crystal, trajectory and QC modules", true, OPEN_ModuleOfKind},
    {ID_MODULE_LMTO, NEED_DOCUMENT, SLOT_REBUILD, "LMTO: ", true, "input writers", true, OPEN_InputDialog},
    {ID_MODULE_VASP, NEED_DOCUMENT, SLOT_REBUILD, "VASP: ", true, "VASP job", true, OPEN_VaspJob},
    {ID_MODULE_GULP, NEED_DOCUMENT, SLOT_REBUILD_UNLESS_GULP, "GULP: ", true, "GULP interface", true, OPEN_GulpJob},
    {ID_MODULE_PROPERTY, NEED_PROPERTY_WINDOW, SLOT_NONE, "", false, nullptr, true, OPEN_PropertyWindow},
    {ID_MERGE_MOLECULES, NEED_LATER_POSITION, SLOT_NONE, "", false, nullptr, true, OPEN_MergeMolecules},
    {ID_ORBITAL_CONTROL, NEED_ORBITALS, SLOT_KEEP, "Orbital: ", true, "animation dialogs", true, OPEN_OrbitalDialog},
    {ID_MODULE_PELTO, NEED_DOCUMENT, SLOT_REBUILD, "Pelto: ", true, "Pelto set-up", true, OPEN_PeltoSetup},
    {ID_SYMMETRY, NEED_DOCUMENT, SLOT_KEEP, "Symmetry: ", true, "symmetry module", true, OPEN_SymmetryModule},
    {ID_MODULE_GOM, NEED_DOCUMENT, SLOT_REBUILD, "GenericOutput Module", false, "output templates", true, OPEN_GomEditor},
    {ID_MODULE_PHONON, NEED_DOCUMENT, SLOT_REBUILD, "Phononspectrum: ", true, "phonon set-up", true, OPEN_PhononSetup},
    {ID_MODULE_ESFF, NEED_DOCUMENT, SLOT_REBUILD, "ESFF: ", true, "input writers", true, OPEN_InputDialog},
    {ID_MODULE_EHT, NEED_DOCUMENT, SLOT_REBUILD, "EHT: ", true, "input writers", true, OPEN_InputDialog},
    {ID_ARROW_SCALE, NEED_DOCUMENT, SLOT_KEEP, "Arrows", false, "view-scale dialogs", true, OPEN_ScaleDialog},
    {ID_MAGMOM_SCALE, NEED_DOCUMENT, SLOT_KEEP, "Mag.Moments", false, "view-scale dialogs", true, OPEN_ScaleDialog},
    {ID_SHOW_AUX_STRUCTURE, NEED_REFERENCE_RECORD, SLOT_NONE, "", false, "document records", false, OPEN_NOTHING},
    {ID_BRILLOUIN_ZONE, NEED_RECIPROCAL_CELL, SLOT_NONE, "", false, "crystal tools", true, OPEN_BrillouinZone},
    {ID_COMPARE_MOLECULES, NEED_DOCUMENT, SLOT_NONE, "", false, "crystal tools", true, OPEN_CompareCrystals},
    {ID_MODULE_RERANGE, NEED_DOCUMENT, SLOT_REBUILD, "", false, "crystal tools", true, OPEN_ReRange},
};

// Commands of other handlers whose subsystem is not built yet.
const int kPendingCommands[] = {
    // the XML save
    ID_FILE_SAVE_XML,
    // the spectra plots (IR, UV/VIS, NMR) and the neutron pattern: their entries do nothing yet
    ID_SPECTRUM_IR,
    ID_SPECTRUM_UVVIS,
    ID_SPECTRUM_NMR,
    ID_DIFFRACTION_NEUTRON,
};

}  // namespace

// Hands out the static table itself: the pointer stays valid for the whole run and must not be
// freed. The count must point to a variable, which receives the number of rows.
const kxModuleRow* kxModuleRows(std::size_t* count)
{
    *count = std::size(kModuleTableRows);
    return kModuleTableRows;
}

// Returns a copy of the explicit list only. Rows that are not ready and unbuilt export formats are
// not in it; kxCommandPending takes those into account too.
std::vector<int> kxPendingCommandIds()
{
    return std::vector<int>(std::begin(kPendingCommands), std::end(kPendingCommands));
}

// Null is an ordinary answer, meaning that the command is not a module command, so callers have to
// test for it.
const kxModuleRow* kxFindModuleRow(int id)
{
    for (const kxModuleRow& row : kModuleTableRows)
        if (row.id == id) return &row;
    return nullptr;
}

// Tests that look at the structure also ask for a document, and a document without a current
// record carries default facts, so such needs fail rather than act on leftovers.
bool kxModuleNeedMet(kxModuleNeed need, const kxModuleFacts& f)
{
    const kxStructureFacts& s = f.structure;
    switch (need) {
    case NEED_NOTHING: return true;
    case NEED_DOCUMENT: return f.hasDocument;
    // Compares the whole value: 2 is a crystal and 4 a box, and a document without a record has 0
    // and fails.
    case NEED_CRYSTAL_OR_BOX: return f.hasDocument && (s.dataKind == 2 || s.dataKind == 4);
    case NEED_TRAJECTORY: return f.hasDocument && s.hasTrajectory;
    case NEED_VIBRATIONS: return f.hasDocument && s.hasVibrations;
    case NEED_ORBITALS: return f.hasDocument && s.hasOrbitals;
    case NEED_RECIPROCAL_CELL: return f.hasDocument && s.hasCell && s.reciprocalSpaceGroup > 0;
    // Independent of any document, since the property window may be there without one.
    case NEED_PROPERTY_WINDOW: return f.propertyWindow;
    // Position 0 fails, and so does the -1 that stands for no view; the second document in the
    // list is the first to pass.
    case NEED_LATER_POSITION: return f.hasDocument && f.documentPosition >= 1;
    case NEED_REFERENCE_RECORD: return f.hasDocument && f.referenceRecordPending;
    }
    // Reached only by a value that is no enumerator. The switch has no default on purpose of this
    // line, so a compiler can warn when a new need is left unhandled.
    return false;
}

// Asks the sources in a fixed order and stops at the first that knows the command: the module row,
// then the pending list, then the table that belongs to the command's handler.
bool kxCommandPending(int id)
{
    // A row settles the matter either way: ID_CALC_BONDS is ready and returns false here,
    // ID_SHOW_AUX_STRUCTURE returns true.
    if (const kxModuleRow* row = kxFindModuleRow(id)) return !row->ready;
    for (int pending : kPendingCommands)
        if (pending == id) return true;
    // Commands without a row are sorted by the handler the menu event table binds to them, because
    // exports and property files keep their own record of what is built.
    switch (kxEventHandlerFor(id)) {
    case H_Open_Export: {
        // Each format's panel comes with its writer.
        const kxExportPanelRow* panel = kxFindExportPanel(id);
        // A format without a panel row counts as pending, just like one whose panel is not built.
        return !panel || !panel->built;
    }
    case H_Open_Props: {
        // An entry is offered once this build reads its kind of file.
        const kxPropsMenuRow* row = kxFindPropsMenuRow(id);
        // The order matters: the row must exist before its title and code are read. A row without
        // a title is pending as well, whatever its code.
        return !row || !row->title || !kxPropertyModel::CanRead(row->code);
    }
    default:
        // Any other handler, or none at all, is taken as not pending, so a command that does
        // nothing yet has to be entered in kPendingCommands.
        return false;
    }
}
