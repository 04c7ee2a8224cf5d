// The module-dialog dispatcher as data: for each identifier of the Modules, Display and Action
// entries that open a tool dialog, what it needs before anything happens, the dialog's title
// prefix and how an existing dialog is treated. Rows whose dialog belongs to a subsystem that is
// not built yet are marked not ready: their menu entries stay disabled and the dispatcher does
// nothing for them.
#pragma once

#include "app/MenuState.h"

#include <cstddef>
#include <vector>

enum kxModuleNeed {
    NEED_NOTHING,
    NEED_DOCUMENT,
    NEED_CRYSTAL_OR_BOX,     // structure data kind exactly crystal or exactly box
    NEED_TRAJECTORY,
    NEED_VIBRATIONS,
    NEED_ORBITALS,
    NEED_RECIPROCAL_CELL,    // a cell whose reciprocal space group is above 0
    NEED_PROPERTY_WINDOW,    // the main window shows a property window
    NEED_LATER_POSITION,     // the active document is at list position 1 or later
    NEED_REFERENCE_RECORD,   // a reference record that is not yet in the document's list
};

// What happens to a dialog already in its slot when the identifier is chosen again.
enum kxSlotPolicy {
    SLOT_NONE,     // no slot: acts directly or makes a new window each time
    SLOT_KEEP,     // shown again (and refreshed)
    SLOT_REBUILD,  // destroyed first, so each opening starts from the current structure
    SLOT_REBUILD_UNLESS_GULP,
};

// The main window's function that opens a row's window (or does its action); each names one
// member of the main window (korvixFrame::Open..., bound in its opener table).
enum kxModuleOpener {
    OPEN_NOTHING,  // rows that wait for their subsystem
    OPEN_BondDialog,
    OPEN_AutoBondDialog,
    OPEN_AtomDialog,
    OPEN_PolyhedraDialog,
    OPEN_PlaneWindow,
    OPEN_StepPlayer,
    OPEN_VibrationDialog,
    OPEN_VibrationArrows,
    OPEN_EllipsoidDialog,
    OPEN_ViewControl,
    OPEN_SecondWindow,
    OPEN_ScaleDialog,
    OPEN_MeasureWindow,
    OPEN_InputDialog,
    OPEN_NewZMatrix,
    OPEN_NewMolecule,
    OPEN_NewCrystal,
    OPEN_ModuleOfKind,
    OPEN_GulpJob,
    OPEN_PropertyWindow,
    OPEN_MergeMolecules,
    OPEN_OrbitalDialog,
    OPEN_PeltoSetup,
    OPEN_SymmetryModule,
    OPEN_GomEditor,
    OPEN_VaspJob,
    OPEN_PhononSetup,
    OPEN_BrillouinZone,
    OPEN_CompareCrystals,
    OPEN_ReRange,
    OPEN_COUNT
};

struct kxModuleRow {
    int id;
    kxModuleNeed need;
    kxSlotPolicy policy;
    const char* title;  // fixed title, or prefix followed by the structure's name
    bool titleHasName;
    const char* owner;  // subsystem that provides the dialog; null when the dispatcher acts itself
    // The dispatcher acts on the row (its menu entries follow the menu state); a row that is not
    // ready waits for its owner: its entries stay disabled and choosing them does nothing.
    bool ready;
    kxModuleOpener opener;
};

const kxModuleRow* kxModuleRows(std::size_t* count);
const kxModuleRow* kxFindModuleRow(int id);

// Facts the needs are checked against.
struct kxModuleFacts {
    bool hasDocument = false;
    kxStructureFacts structure;
    bool propertyWindow = false;
    int documentPosition = -1;
    bool referenceRecordPending = false;
};
bool kxModuleNeedMet(kxModuleNeed need, const kxModuleFacts& facts);

// A command whose handler or dialog comes with a subsystem that is not built yet: its menu entries
// are disabled and its handler does nothing.
bool kxCommandPending(int id);
// The commands of other handlers than the dispatcher that wait for their subsystem.
std::vector<int> kxPendingCommandIds();
