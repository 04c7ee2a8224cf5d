// What the controls of a page's clipping window do to the page's clipping settings
// (kxClipSettings): the window copies its controls into the settings and calls here.
#pragma once

class kvo_atom;
class kxSurfServices;
struct kxGridPage;

enum {
    ID_CLIP_PLANE_CHOICE = 6767,
    ID_CLIP_ACTIVE = 6768,
    ID_CLIP_DISTANCE = 6769,
    ID_CLIP_MAKE = 6770,
    ID_CLIP_ATOM_LIST = 6771,
    ID_CLIP_ATOM_MAKE = 6772,
    ID_CLIP_ATOM_DELETE = 6773,
    ID_CLIP_ATOM_ACTIVE = 6774,
};

// One command of the clipping window. `picked` is the first picked atom of the active document
// (the centre of an atom-centred "Make"); the page rebuilds its isosurface after one. The view is
// redrawn after every command.
void clip_actionC(kxGridPage& page, int id, kvo_atom* picked, kxSurfServices& services);
