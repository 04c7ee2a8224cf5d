// Menu identifiers of the view's popup menus (and the Handle submenu they carry), which the view
// sets and answers itself (ViewPopup). The application's table of identifiers (app/EventId.h)
// lists them with the rest.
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
    ID_POPUP_SELECTION_MODE = 6892,
};
