/*
 * Carries out the actions of the view-control and arrow-scale dialogs on the current structure
 * record. Most actions fetch that record through Target, stop when it gives null, write their
 * fields and then call Redraw, so no record pointer is kept between calls. The arrow functions
 * reach their fields through two selectors that map an arrow kind to a scale and a visibility
 * flag. The frame size and the zoom script lines are computed without the core, apart from the
 * dialogs that use them.
 */
#include "view/ViewScaleForms.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/AddHelp.h"
#include "model/kvo_cryst.h"
#include "model/mol.h"
#include "native/SaveMol.h"
#include "view/Extents.h"
#include "view/ToolTarget.h"
#include "view/Trackball.h"

namespace {

void Redraw(kxCore& core) { kxOps(&core).DrawFrame(); }

// The current record, or null after telling the person there is none.
mol* Target(kxCore& core, KorvixMolecule** doc = nullptr)
{
    kxToolTarget t;
    if (!kxToolTargetOf(core, &t)) return nullptr;
    // Written only on success, so a caller that passes doc must test the returned record before
    // using it.
    if (doc) *doc = t.doc;
    return t.rec;
}

// The pseudo drags of the "View along" entries: from (p1x, p1y) to (p2x, p2y).
struct Drag {
    double p1x, p1y, p2x, p2y;
};
// One drag for each label except the last, in the order of kxViewAlongLabels; the two tables must
// be changed together.
const Drag kAlong[kxViewAlongCount - 1] = {
    {0, 0, -1.02, 0},    {0, 0, 0, 1.02},     {0, 0, 0, 0},         {0, 0.5, -1.02, 0},
    {1.0, 0, -1.02, 0},  {0, 0, -1.02, 1.02},
};

}  // namespace

const char* const kxViewAlongLabels[kxViewAlongCount] = {"1 0 0", "0 1 0", "0 0 1", "1 1 0",
                                                         "1 0 1", "0 1 1", "1 1 1"};

// The cast cuts toward zero: a zoom of 1.257 gives 125.
int kxZoomPercent(double zoom) { return int(100 * zoom); }

bool kxSetZoom(kxCore& core, int percent)
{
    mol* r = Target(core);
    if (!r) return false;
    r->zoom = percent / 100.0;
    Redraw(core);
    return true;
}

bool kxSetViewAngle(kxCore& core, int degrees)
{
    mol* r = Target(core);
    if (!r) return false;
    r->viewAngle = degrees;
    return true;
}

bool kxSetAxesSize(kxCore& core, int size)
{
    mol* r = Target(core);
    if (!r) return false;
    r->coordSysSize = size;
    Redraw(core);
    return true;
}

// Whole division by 4 drops the remainder: 803 gives 800, and 3 gives 0, which is refused. One
// side over its limit replaces both, so 1000 x 300 becomes 800 x 600 and not 800 x 300, while the
// field values stay 1000 and 300.
kxFrameSize kxFrameSizeFromFields(const wxString& widthText, const wxString& heightText)
{
    kxFrameSize s;
    s.fieldWidth = int(matoi(widthText) / 4 * 4);
    s.fieldHeight = int(matoi(heightText) / 4 * 4);
    s.width = s.fieldWidth;
    s.height = s.fieldHeight;
    if (s.width > 800 || s.height > 600) {
        s.width = 800;
        s.height = 600;
    }
    if (s.width <= 0 || s.height <= 0) s.message = "The width and the height of the frame must be above 0!";
    return s;
}

bool kxViewAlong(kxCore& core, int entry)
{
    mol* r = Target(core);
    if (!r) return false;
    // The last entry, 6, has no row in kAlong. This bound keeps it and negative values from
    // reading outside the table; they just redraw.
    if (entry >= 0 && entry < kxViewAlongCount - 1) {
        const Drag& d = kAlong[entry];
        kx_trackball(r->rotQuat, d.p1x, d.p1y, d.p2x, d.p2y);
        r->quatChanged = true;
    }
    Redraw(core);
    return true;
}

// FromCDouble writes a point whatever the locale, with six decimals. Zoom 1.5, angle 25, axes size
// 10 and visible axes give "set zoom 1.500000 25.000000 10.000000 1".
wxString kxZoomSettingsLines(const mol& r)
{
    // Script numbers always carry a decimal point.
    wxString lines = "set quat";
    for (float q : r.rotQuat) lines += " " + wxString::FromCDouble(q, 6);
    lines += "\nset zoom " + wxString::FromCDouble(r.zoom, 6) + " " + wxString::FromCDouble(r.viewAngle, 6) + " " +
             wxString::FromCDouble(r.coordSysSize, 6) + wxString::Format(" %d\n", r.showCoordSys ? 1 : 0);
    return lines;
}

bool kxSaveZoomSettings(kxCore& core)
{
    mol* r = Target(core);
    if (!r) return false;
    const wxString path = kxGetUi().ChooseSaveFile("Save Zoomsettings", wxString(), "zoom.kxs", "*", true);
    // An empty path means the dialog was cancelled, so it ends without a message, unlike a failed
    // write.
    if (path.empty()) return false;
    wxString failure;
    if (!kxWriteTextFile(path, kxZoomSettingsLines(*r), &failure)) {
        kxGetUi().WriteFailed(failure);
        return false;
    }
    return true;
}

wxString kxShiftOriginLabel(bool shifted)
{
    return shifted ? "Shift Origin into Cellcorner" : "Shift Origin into Cellcenter";
}

wxString kxToggleShiftOrigin(kxCore& core)
{
    KorvixMolecule* doc = nullptr;
    mol* r = Target(core, &doc);
    if (!r) return wxString();
    if (!r->cell) {
        kxGetUi().Message("Sorry, but the requested operation\nis not possible for this kind of data!");
        return wxString();
    }
    const float half[3] = {float(r->cell->GetXLatt() / 2.0), float(r->cell->GetYLatt() / 2.0),
                           float(r->cell->GetZLatt() / 2.0)};
    // Reads the flag before the next statement flips it: a flag that is true on entry stores half
    // the cell lengths and ends false, one that is false stores zeros and ends true. Swapping the
    // two statements would reverse the shift.
    for (int k = 0; k < 3; ++k) doc->shift[k] = doc->shiftOrigin ? half[k] : 0.0f;
    doc->shiftOrigin = !doc->shiftOrigin;
    kxCalculateExtents(doc);
    Redraw(core);
    return kxShiftOriginLabel(doc->shiftOrigin);
}

// Returns a reference into the record, so one selector serves reading and writing; it must not
// outlive the record. Kinds other than force and magnetic moment get the general arrows' field.
double& kxArrowScale(mol& record, kxArrowKind kind)
{
    switch (kind) {
    case ARROWS_FORCE: return record.forceZoom;
    case ARROWS_MAGMOM: return record.magMomZoom;
    default: return record.arrowZoom;
    }
}

bool& kxArrowShown(mol& record, kxArrowKind kind)
{
    switch (kind) {
    case ARROWS_FORCE: return record.showForces;
    case ARROWS_MAGMOM: return record.showMagMomArrows;
    default: return record.showArrows;
    }
}

bool kxSetArrowScale(kxCore& core, kxArrowKind kind, int value)
{
    mol* r = Target(core);
    if (!r) return false;
    kxArrowScale(*r, kind) = value;
    Redraw(core);
    return true;
}

// Looks the record up directly instead of through Target, which would show a message when there is
// none.
void kxResetArrowScale(kxCore& core, kxArrowKind kind)
{
    KorvixMolecule* doc = core.Get_Actmol();
    if (mol* r = doc ? doc->CurMol() : nullptr) kxArrowScale(*r, kind) = 10.0;
}

bool kxSetForceDirections(kxCore& core, const bool d[4])
{
    mol* r = Target(core);
    if (!r) return false;
    r->forceX = d[0];
    r->forceY = d[1];
    r->forceZ = d[2];
    r->forceMajor = d[3];
    Redraw(core);
    return true;
}

wxString kxToggleArrows(kxCore& core, kxArrowKind kind, const bool* directions)
{
    mol* r = Target(core);
    if (!r) return wxString();
    // A reference, so the flip below changes the record itself and the returned label reads the
    // new state. The label names what the next press does: "Hide" once the arrows are shown.
    bool& shown = kxArrowShown(*r, kind);
    shown = !shown;
    if (kind == ARROWS_FORCE && directions) {
        r->forceX = directions[0];
        r->forceY = directions[1];
        r->forceZ = directions[2];
        r->forceMajor = directions[3];
    }
    Redraw(core);
    return shown ? "Hide" : "Show";
}

// The result tells whether a record was found, not the new state of the flag.
bool kxToggleMagMomValue(kxCore& core)
{
    mol* r = Target(core);
    if (!r) return false;
    r->magMomValue = !r->magMomValue;
    return true;
}
