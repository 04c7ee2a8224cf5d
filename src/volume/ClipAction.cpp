#include "volume/ClipAction.h"

#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "model/VolumeData.h"
#include "volume/SurfAction.h"

#include <memory>

void clip_actionC(kxGridPage& page, int id, kvo_atom* picked, kxSurfServices& services)
{
    kxClipSettings* clip = page.clip.get();
    if (!clip) return;
    ClipPlane* plane = clip->Selected();
    switch (id) {
    case ID_CLIP_ACTIVE:
        if (plane) plane->active = clip->active ? 1.0 : 0.0;
        break;
    case ID_CLIP_DISTANCE:
        if (plane) plane->coef[3] = clip->distance / 100.0;
        break;
    case ID_CLIP_MAKE:
        if (!plane) break;
        plane->active = clip->active ? 1.0 : 0.0;
        plane->coef[0] = matof(clip->coefA);
        plane->coef[1] = matof(clip->coefB);
        plane->coef[2] = matof(clip->coefC);
        plane->coef[3] = clip->distance / 100.0;
        break;
    case ID_CLIP_ATOM_MAKE:
        if (!picked) {
            kxGetUi().Message("Select central atom first!");
            break;
        }
        if (!clip->atomClip) clip->atomClip = std::make_unique<AtomClip>();
        clip->atomClip->atom = picked;
        clip->atomClip->radius = matof(clip->radius);
        // The page rebuilds its surface with the new sphere, as if its iso slider had moved.
        kxSurfPageAction(page, ID_SURF_LEVEL_SLIDER, page.controls.iso, false, services);
        break;
    default:
        break;
    }
    services.Redraw();
}
