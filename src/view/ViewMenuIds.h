// Menu identifiers of the view's popup menus (and the Handle submenu they carry), which the view
// sets and answers itself (ViewPopup), and of the atom tools that act on a whole structure. The
// application's table of identifiers (app/EventId.h) lists them with the rest.
#pragma once

enum ViewMenuId {
    ID_HANDLE_SUBMENU = 6212,
    ID_POPUP_SAVE_PICTURE = 6213,
    ID_POPUP_SOLID = 6295,
    ID_POPUP_WIREFRAME = 6296,
    ID_POPUP_SPIN_MOMENTUM = 6297,
    ID_POPUP_HIGHRES = 6298,
    ID_POPUP_PREV_MOL = 6299,
    ID_POPUP_REREAD_MOL = 6300,
    ID_POPUP_NEXT_MOL = 6301,
    ID_POPUP_PERSPECTIVE = 6303,
    ID_POPUP_ORTHO = 6304,
    ID_POPUP_APPLY_TO_ALL = 6313,
    // The Anaglyph submenu: the switch and the colour pairs, in the order of their stereo modes.
    ID_STEREO_TOGGLE = 6305,
    ID_STEREO_RED_GREEN = 6307,
    ID_STEREO_RED_BLUE = 6308,
    ID_STEREO_RED_CYAN = 6309,
    ID_STEREO_GREEN_RED = 6310,
    ID_STEREO_BLUE_RED = 6311,
    ID_STEREO_CYAN_RED = 6312,
    ID_POPUP_SELECTION_MODE = 6892,
    // The Goodies entries that change every atom of the current structure at once, the atom key
    // of the Handle menus and the user coordinate system of the Action menu.
    ID_SHOW_ALL_ATOMS = 6163,
    ID_HIDE_ALL_LABELS = 6164,
    ID_HIDE_ALL_CHARGE1 = 6165,
    ID_HIDE_ALL_CHARGE2 = 6166,
    ID_HIDE_ALL_MAGMOM1 = 6167,
    ID_HIDE_ALL_MAGMOM2 = 6168,
    ID_HANDLE_ATOMKEY = 6790,
    ID_REMOVE_TRACKED = 6791,
    ID_REMOVE_COLORSCALED = 6792,
    ID_SHOW_ALL_LABELS = 6808,
    ID_SHOW_ALL_CHARGE1 = 6809,
    ID_SHOW_ALL_CHARGE2 = 6810,
    ID_SHOW_ALL_MAGMOM1 = 6811,
    ID_SHOW_ALL_MAGMOM2 = 6812,
    ID_RESET_ATOM_POSITIONS = 6813,
    ID_UCS_DEFINE = 6847,
    ID_UCS_MERGE = 6848,
    ID_UCS_TAKE = 6849,
};
