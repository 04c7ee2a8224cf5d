// The menus of the main window and of the view as data: every menu is a table of rows (label, kind,
// identifier, help text, handler), and the main window's event table is a table of rows binding
// identifiers to handlers. The GUI builds the widget menus and binds the handlers from these tables;
// tests check the tables against each other without a display.
#pragma once

#include "app/EventId.h"

#include <cstddef>

enum kxMenuItemKind { MI_NORMAL, MI_CHECK, MI_SUBMENU, MI_SEPARATOR };

// One key per menu that the application object holds.
enum kxMenuKey {
    MENU_NONE = -1,
    MENU_FILE,
    MENU_PROPS,
    MENU_LMTO_PROPS,
    MENU_FPLO_PROPS,
    MENU_VASP_PROPS,
    MENU_WIEN_PROPS,
    MENU_DFTB_PROPS,
    MENU_CRYSTAL_PROPS,
    MENU_EXCITING_PROPS,
    MENU_ABINIT_PROPS,
    MENU_SIESTA_PROPS,
    MENU_BIND_PROPS,
    MENU_EDIT,
    MENU_DISPLAY,
    MENU_ATOM_DISPLAY,
    MENU_MISC_DISPLAY,
    MENU_DISPLAY_STYLE,
    MENU_TRAJECTORY,
    MENU_VIBRATION,
    MENU_ORBITALS,
    MENU_VIEWING,
    MENU_ACTION,
    MENU_HANDLE,
    MENU_SELECTION_STYLE,
    MENU_GOODIES,
    MENU_HIDE_ALL,
    MENU_SHOW_ALL,
    MENU_CHEMISTRY,
    MENU_EXPORT,
    MENU_PICTURES,
    MENU_MOVIE,
    MENU_EXPORT_FORMATS,
    MENU_GOM,
    MENU_MODULES,
    MENU_MOLECULE,
    MENU_VIEW,
    MENU_POPUP_HANDLE,
    MENU_EMPTY,
    MENU_STEREO,
    MENU_SELECT,
    MENU_SPECTRA,
    MENU_DIFFRACTION,
    MENU_COUNT
};

// The operation bound to an identifier. H_NONE: nothing binds it. H_VIEW_POPUP: the view's own
// popup handler. Every other value is a handler of the main window.
enum kxHandler {
    H_NONE,
    H_VIEW_POPUP,
    H_ChooseMol,
    H_ChangeDisp,
    H_Open_Export,
    H_Open_ModuleDialog,
    H_Open_Props,
    H_handleAtom,
    H_showallAtom,
    H_Do_Diverses,
    H_OnSavePicture,
    H_FileOpen,
    H_Close_ModuleDialog,
    H_Do_SingleStep,
    H_OnExit,
    H_HelpMe,
    H_Open_PrefDial,
    H_Open_AtPrefDial,
    H_ChooseColor,
    H_DetFileOpen,
    H_FileMerge,
    H_MolClose,
    H_Speicher_Molecule_Intern,
    H_Speicher_Molecule_CML,
    H_printMolecule,
    H_handleAtomkey,
    H_COUNT
};

const char* kxHandlerName(kxHandler handler);

struct kxMenuRow {
    kxMenuItemKind kind;
    const char* label;   // null for a separator; "\t" starts the accelerator
    int id;              // wxID_ANY for a submenu entry whose identifier the widget library picks
    const char* help;    // null: empty help text
    kxHandler handler;
    kxMenuKey submenu;   // the menu a submenu entry opens
};

struct kxMenuDef {
    kxMenuKey key;
    const char* name;    // the application object's field that holds the menu
    const kxMenuRow* rows;
    std::size_t count;
};

struct kxMenuBarEntry {
    const char* title;
    kxMenuKey menu;
};

// Every menu, indexed by its key.
const kxMenuDef& kxGetMenuDef(kxMenuKey key);
// The menu bar, left to right.
const kxMenuBarEntry* kxMenuBarEntries(std::size_t* count);

// Number of fixed entries at the top of the Molecule menu; document entries follow them.
constexpr int kxMoleculeMenuFixedEntries = 4;

// The main window's event table.
enum kxEventKind { EV_MENU, EV_BUTTON };

struct kxEventRow {
    kxEventKind kind;
    int firstId;
    int lastId;  // equal to firstId for a single identifier
    kxHandler handler;
};

const kxEventRow* kxEventRows(std::size_t* count);

// The handler that the event table binds to a menu identifier, H_NONE when none does.
kxHandler kxEventHandlerFor(int id, kxEventKind kind = EV_MENU);
