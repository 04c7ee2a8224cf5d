// A drag on a structure record: the trackball rotation of the drag step becomes the record's last
// rotation step, which is then composed into its rotation (and which the spin timer keeps adding).
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "view/Quaternion.h"
#include "view/Trackball.h"

void KorvixMolecule::Add_Track_Quat(int i, double x1, double y1, double x2, double y2)
{
    mol* rec = mols.Item(size_t(i));
    if (!rec) return;
    const double w = frame ? frame->viewWidth : 800.0;
    const double h = frame ? frame->viewHeight : 600.0;
    if (w <= 0 || h <= 0) return;
    kx_drag_quat(rec->lastQuat, x1, y1, x2, y2, w, h);
}

void KorvixMolecule::Add_Last_Cur(int i)
{
    mol* rec = mols.Item(size_t(i));
    if (!rec) return;
    kx_add_quats(rec->lastQuat, rec->rotQuat, rec->rotQuat);
    rec->quatChanged = true;
}
