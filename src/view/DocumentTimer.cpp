// The document timer: while it runs, every tick turns the current record by its last drag step
// and redraws, so that a model let go during a drag keeps spinning.
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "view/Quaternion.h"

#include <wx/string.h>

// DrawFrame is given no view, so core->canvas is pointed at the view to draw before each call and
// put back at the end.
void KorvixMolecule::Notify()
{
    kxCore* core = frame;
    mol* rec = CurMol();
    if (!core || !rec) return;
    kxViewDoc* remembered = core->canvas;
    // With linked windows only the document in the main canvas drives the turn; a tick of another
    // document draws nothing.
    if (core->linkWindows) {
        if (core->mainCanvas && core->mainCanvas->actMol == this) {
            core->canvas = core->mainCanvas;
            kx_add_quats(rec->lastQuat, rec->rotQuat, rec->rotQuat);
            rec->quatChanged = true;
            kxOps(core).DrawFrame();
            kxViewDoc* second = core->secondCanvas;
            if (second && second->actMol) {
                if (mol* other = second->actMol->CurMol()) {
                    // The rotation is copied, not composed, so both records end up with the same
                    // orientation whatever the second had before.
                    for (int i = 0; i < 4; ++i) other->rotQuat[i] = rec->rotQuat[i];
                    other->quatChanged = true;
                }
                core->canvas = second;
                kxOps(core).DrawFrame();
            }
        }
    } else {
        kxViewDoc* view = core->mainCanvas && core->mainCanvas->actMol == this ? core->mainCanvas : core->secondCanvas;
        if (view) {
            core->canvas = view;
            kx_add_quats(rec->lastQuat, rec->rotQuat, rec->rotQuat);
            rec->quatChanged = true;
            kxOps(core).DrawFrame();
            if (view->saveFrames) {
                const wxString name = wxString::Format("motion_movie.%ld.pnm", view->frameCounter);
                // The name was built from the old count: frame 100000 is still saved under its
                // number, then counting restarts at 1 and names repeat.
                if (++view->frameCounter > 100000) view->frameCounter = 1;
                kxOps(core).SaveMovieFrame(name);
            }
        }
    }
    core->canvas = remembered;
}
