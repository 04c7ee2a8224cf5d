// The view's popup menus without widgets: which menu a right click shows, the check marks and
// enabled states of the view menu for the document, and the view's own entries that only change
// document or main-window state.
#pragma once

#include <vector>

class KorvixMolecule;
class kxCore;
struct kxViewDoc;

// One entry's state before the menu is shown; -1 leaves it as it is.
struct kxMenuItemState {
    int id;
    int enable;  // 1 enabled, 0 disabled, -1 unchanged
    int check;   // 1 checked, 0 not, -1 unchanged
};

// The view menu's states for a view with a document (its current record decides solid,
// perspective and the sphere detail); documents is the number of open documents.
std::vector<kxMenuItemState> kxViewMenuState(const KorvixMolecule& doc, int saveFrames, bool spinMomentum,
                                             int documents);

// The check marks of the Anaglyph submenu: "3D" while the stereo picture is on, and the colour
// pair of the stereo mode.
std::vector<kxMenuItemState> kxStereoMenuState(int stereo, int stereoMode);

// True when the right click shows the view menu, false for the menu of an empty view.
bool kxShowsViewMenu(const kxViewDoc& view);

// Carries out a view-menu entry that changes only state (picture saving, solid or wireframe, spin
// momentum, projection, apply to all, selection mode, the stereo picture and its colour pair);
// false for any other identifier.
bool kxViewPopupCommand(kxCore* core, kxViewDoc* view, int id);
