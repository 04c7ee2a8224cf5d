/*
 * Turns a menu id into a change of state, spread over three owners: the structure record holds the
 * label and marker switches, the document holds the ellipsoid style, move mode and user coordinate
 * system, and the core holds the current display style and the action for clicked atoms. An id is
 * first looked up in a table of plain on/off switches, and one not found there goes to a switch
 * statement for the entries that need more than a flip. Two further functions reset the view by
 * writing the record's rotation, pan and offset. Nothing is drawn here, so the caller has to
 * redraw.
 */
#include "app/DisplayCommands.h"

#include "app/EventId.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/mol.h"
#include "view/Extents.h"
#include "view/PickClick.h"
#include "view/Trackball.h"
#include "view/UserCoords.h"

namespace {

// The entries that flip one switch of the structure record.
struct Switch {
    int id;
    // A pointer to member, so one table serves whichever record is current.
    bool mol::*flag;
};
const Switch kDisplayCommandsSwitches[] = {
    {ID_SHOW_SYMBOLS, &mol::showSymbols},       {ID_SHOW_CSYMBOLS, &mol::showCrystSymbols},
    {ID_SHOW_NUMBERS, &mol::showNumbers},       {ID_SHOW_DISTANCES, &mol::showDistances},
    {ID_SHOW_ANGLES, &mol::showAngles},         {ID_SHOW_DIHEDRALS, &mol::showDiheds},
    {ID_SHOW_CHARGE1, &mol::showCharge1},       {ID_SHOW_CHARGE2, &mol::showCharge2},
    {ID_SHOW_MAGMOM1, &mol::showMagMom1},       {ID_SHOW_MAGMOM2, &mol::showMagMom2},
    {ID_SHOW_ENERGY1, &mol::showEnergy1},       {ID_SHOW_ENERGY2, &mol::showEnergy2},
    {ID_SHOW_TEMPERATURE, &mol::showTemperature}, {ID_IGNORE_HYDROGEN, &mol::ignoreH},
    {ID_SHOW_H_SYMBOL, &mol::showHSymbol},      {ID_SHOW_H_NUMBER, &mol::showHNumber},
    {ID_NO_BONDS, &mol::noBonds},               {ID_SHOW_COORDSYS, &mol::showCoordSys},
    {ID_SHOW_COORDSYS_ZERO, &mol::coordSysAtZero}, {ID_LABEL_UNITS, &mol::labelUnits},
    {ID_LABEL_STATIC_SIZE, &mol::staticLabelSize}, {ID_LABEL_RELOCATE, &mol::relocateLabels},
    {ID_LABEL_NO_HIDE, &mol::keepLabels},       {ID_LABEL_LINES, &mol::labelLines},
    {ID_LABEL_1A_ORDER, &mol::labelOrder1A},    {ID_SHOW_ATOMKEY, &mol::showAtomKey},
    {ID_COLORED_BONDS, &mol::coloredBonds},     {ID_TRACK_ATOMS, &mol::trackAtoms},
};

// What Clean Display switches off.
bool mol::*const kCleaned[] = {
    &mol::showSymbols,  &mol::showCrystSymbols, &mol::showAtomKey,  &mol::showNumbers, &mol::showCharge1,
    &mol::showCharge2,  &mol::showMagMom1,      &mol::showMagMom2,  &mol::showTemperature,
    &mol::showEnergy1,  &mol::showEnergy2,      &mol::showCoordSys, &mol::coordSysAtZero, &mol::showCell,
};

}  // namespace

bool kxChangeDisplay(kxCore& core, int id)
{
    if (!core.canvas || core.canvas->actMolIndex < 0 || !core.docList) return false;
    // The pointer is fetched again from the index before use; a null result ends in the return of
    // false below.
    core.canvas->actMol = core.docList->ItemAt(core.canvas->actMolIndex);
    KorvixMolecule* doc = core.canvas->actMol;
    mol* r = doc ? doc->CurMol() : nullptr;
    if (!r) return false;

    // The shortcuts of the value entries (Ctrl-9, Ctrl-0) reach them greyed too: a structure
    // without the value has nothing to show.
    if ((id == ID_SHOW_ENERGY1 && !r->hasEnergy1) || (id == ID_SHOW_ENERGY2 && !r->hasEnergy2) ||
        (id == ID_SHOW_CHARGE1 && !r->hasCharge1) || (id == ID_SHOW_CHARGE2 && !r->hasCharge2))
        return false;
    // A match returns at once, so an id listed in the table never reaches the switch below.
    for (const Switch& sw : kDisplayCommandsSwitches)
        if (sw.id == id) {
            r->*sw.flag = !(r->*sw.flag);
            return true;
        }
    switch (id) {
    case ID_STYLE_HIDE:
    case ID_STYLE_LINES:
    case ID_STYLE_BALL_STICK:
    case ID_STYLE_MOD_BALL_STICK:
    case ID_STYLE_SPACEFILL:
        // The style number is the distance from ID_STYLE_HIDE, so the style ids must keep their
        // order and spacing: ID_STYLE_HIDE + 2 gives 2. Hide itself would give 0 and is stored as
        // -1 instead.
        core.dispStyle = id == ID_STYLE_HIDE ? -1 : id - ID_STYLE_HIDE;
        r->displayStyle = core.dispStyle;
        break;
    case ID_SHOW_CELL:
        core.Toggle_Cell();
        break;
    case ID_SHOW_X_ATOM:
        r->showXAtom = !r->showXAtom;
        // Switching one X form on switches the other off; both may be off together.
        if (r->showXAtom) r->showXCube = false;
        break;
    case ID_SHOW_X_CUBE:
        r->showXCube = !r->showXCube;
        if (r->showXCube) r->showXAtom = false;
        break;
    case ID_TOGGLE_DOC_FLAG: doc->keyTranslucent = !doc->keyTranslucent; break;
    case ID_MOVE_MODE: doc->moveMode = !doc->moveMode; break;
    case ID_ELLIPSOID_STYLE_1:
    case ID_ELLIPSOID_STYLE_2:
    case ID_ELLIPSOID_STYLE_3:
    case ID_ELLIPSOID_STYLE_4: {
        const int k = id - (ID_ELLIPSOID_STYLE_1 - 1);
        // Choosing the style already in force turns it off: with matrixMode 2, the second entry
        // gives k = 2 and sets 0, while the third sets 3.
        doc->matrixMode = doc->matrixMode == k ? 0 : k;
        break;
    }
    case ID_CLEAN_DISPLAY:
        // Flags are cleared, not flipped, so a repeat changes nothing; switches outside the list,
        // such as distances and angles, stay as they are.
        for (bool mol::*flag : kCleaned) r->*flag = false;
        break;
    case ID_SELSTYLE_HIDE:
    case ID_SELSTYLE_LINE:
    case ID_SELSTYLE_BALL_STICK:
    case ID_SELSTYLE_SPACEFILL:
    case ID_SELSTYLE_ATOM:
    case ID_SELSTYLE_MOD_BALL_STICK:
        // The raw menu id is kept here, not an offset as for the display style.
        core.atomAction = id;
        break;
    case ID_UCS_CLEAR:
        // Leaving a coordinate-system tool drops what it had picked.
        if (core.handleMode >= 30 && core.handleMode <= 35) {
            core.handleMode = -1;
            kxClearSelection(doc);
        }
        // Indices 0, 5 and 10 become 1, the diagonal of three rows of four; with the zero vector
        // this is the identity.
        for (int i = 0; i < 12; ++i) doc->ownCoordMat[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        doc->ownCoordVec[0] = doc->ownCoordVec[1] = doc->ownCoordVec[2] = 0.0f;
        break;
    case ID_UCS_DEFINE: kxMake_OwnCoord(core); break;
    case ID_UCS_MERGE: kxMerge_Coord(core); break;
    case ID_UCS_TAKE: kxTake_OwnCoord(core); break;
    case ID_DISPLAY_CENTER:
        // New extents re-centre the scene.
        kxCalculateExtents(doc);
        break;
    default:  // the ids that do nothing more
        break;
    }
    // Ids without a case also end here and report true.
    return true;
}

void kxDefaultRot(KorvixMolecule* document)
{
    mol* rec = document ? document->CurMol() : nullptr;
    if (!rec) return;
    if (rec->hasDefQuat) {
        for (int i = 0; i < 4; ++i) rec->rotQuat[i] = rec->defQuat[i];
    } else {
        switch (document->defaultView) {
        // A drag from the middle of the view: to the left edge, to the top edge, or none.
        case 0: kx_trackball(rec->rotQuat, 0.0, 0.0, -1.02, 0.0); break;
        case 1: kx_trackball(rec->rotQuat, 0.0, 0.0, 0.0, 1.02); break;
        case 2: kx_trackball(rec->rotQuat, 0.0, 0.0, 0.0, 0.0); break;
        // An unknown default view leaves the rotation and its changed mark untouched.
        default: return;
        }
    }
    // Set only once rotQuat has been written, from either source.
    rec->quatChanged = true;
}

void kxRestoreOrientation(KorvixMolecule* document)
{
    mol* rec = document ? document->CurMol() : nullptr;
    if (!rec) return;
    kxDefaultRot(document);
    // Pan and offset are cleared even when the default view left the rotation alone.
    rec->pan[0] = rec->pan[1] = 0.0;
    rec->moveOffset[0] = rec->moveOffset[1] = rec->moveOffset[2] = 0.0;
}
