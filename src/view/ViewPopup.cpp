/*
 * Works out check marks and enabled states for the view's popup menus and applies the entries that
 * flip plain state. The state functions read the document and return rows of identifier, enable
 * and check values, while kxViewPopupCommand writes to the view, the document's current record or
 * the core. Nothing here redraws or touches a widget, so the caller does both. The stereo table
 * serves both directions, marking the current mode and turning a chosen entry back into its mode.
 */
#include "view/ViewPopup.h"

#include "view/ViewMenuIds.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"

namespace {
constexpr int kFineSphereList = 20482;
}

// Without a current record solid, perspective and fine are all false, so Wireframe and Ortho carry
// the check marks. Previous and next are enabled from two documents upwards.
std::vector<kxMenuItemState> kxViewMenuState(const KorvixMolecule& doc, int saveFrames, bool spinMomentum,
                                             int documents)
{
    const mol* rec = doc.CurMol();
    const bool solid = rec && rec->solid;
    const bool persp = rec && rec->perspective;
    const bool fine = rec && rec->atomDList == kFineSphereList;
    const int several = documents > 1 ? 1 : 0;
    return {
        {ID_HANDLE_SUBMENU, 1, -1},
        {ID_POPUP_SAVE_PICTURE, 1, saveFrames == 1},
        {ID_POPUP_SOLID, 1, solid},
        {ID_POPUP_WIREFRAME, 1, !solid},
        {ID_POPUP_SPIN_MOMENTUM, 1, spinMomentum},
        {ID_POPUP_SELECTION_MODE, 1, doc.selectionMode},
        {ID_POPUP_HIGHRES, 0, fine},
        {ID_POPUP_PERSPECTIVE, 1, persp},
        {ID_POPUP_ORTHO, 1, !persp},
        {ID_POPUP_APPLY_TO_ALL, -1, doc.applyToAll},
        {ID_POPUP_REREAD_MOL, 1, -1},
        {ID_POPUP_PREV_MOL, several, -1},
        {ID_POPUP_NEXT_MOL, several, -1},
    };
}

namespace {
// The colour entries of the Anaglyph submenu, each with its stereo mode (1 to 6).
constexpr struct {
    int id, mode;
} kStereoEntries[] = {
    {ID_STEREO_RED_GREEN, 1}, {ID_STEREO_RED_BLUE, 2}, {ID_STEREO_RED_CYAN, 3},
    {ID_STEREO_GREEN_RED, 4}, {ID_STEREO_BLUE_RED, 5}, {ID_STEREO_CYAN_RED, 6},
};
}  // namespace

std::vector<kxMenuItemState> kxStereoMenuState(int stereo, int stereoMode)
{
    std::vector<kxMenuItemState> out{{ID_STEREO_TOGGLE, -1, stereo != 0}};
    // The modes in the table differ, so at most one pair is checked; a stereoMode outside 1 to 6
    // checks none.
    for (const auto& e : kStereoEntries) out.push_back({e.id, -1, e.mode == stereoMode});
    return out;
}

bool kxShowsViewMenu(const kxViewDoc& view) { return view.actMol != nullptr && view.actMolIndex >= 0; }

// True means the identifier belongs here, even when a null record, document or core left nothing
// to change.
bool kxViewPopupCommand(kxCore* core, kxViewDoc* view, int id)
{
    KorvixMolecule* doc = view ? view->actMol : nullptr;
    mol* rec = doc ? doc->CurMol() : nullptr;
    switch (id) {
    case ID_POPUP_SAVE_PICTURE:
        if (!view) return false;
        view->saveFrames = 1 - view->saveFrames;
        // The next recording starts again at frame 1.
        if (view->saveFrames == 0) view->frameCounter = 1;
        return true;
    case ID_POPUP_SOLID:
    case ID_POPUP_WIREFRAME:
        if (rec) rec->solid = id == ID_POPUP_SOLID;
        return true;
    case ID_POPUP_SPIN_MOMENTUM:
        if (core) core->spinMomentum = !core->spinMomentum;
        return true;
    case ID_POPUP_PERSPECTIVE:
    case ID_POPUP_ORTHO:
        // The choice goes into the record and the core alike, so the two agree afterwards.
        if (rec) rec->perspective = id == ID_POPUP_PERSPECTIVE;
        if (core) core->perspective = id == ID_POPUP_PERSPECTIVE;
        return true;
    case ID_POPUP_APPLY_TO_ALL:
        if (doc) doc->applyToAll = !doc->applyToAll;
        return true;
    case ID_POPUP_SELECTION_MODE:
        if (doc) doc->selectionMode = !doc->selectionMode;
        return true;
    case ID_STEREO_TOGGLE:
        if (core) core->stereo = core->stereo ? 0 : 1;
        return true;
    default:
        for (const auto& e : kStereoEntries)
            if (id == e.id) {
                if (core) core->stereoMode = e.mode;
                return true;
            }
        return false;
    }
}
