#include "build/BrillouinZone.h"

#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"
#include "model/mol.h"

#include <wx/tokenzr.h>

#include <cmath>
#include <limits>

namespace {

// Corners closer than this are one corner met twice, not an edge.
constexpr double kSamePoint = 1e-4;

// The shortest distance between two corners at a step; 0 for fewer than two.
double ShortestDistance(atomL* corners, int step)
{
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < corners->GetCount(); ++i) {
        const veca* p = corners->Item(i)->GetPosRef(step);
        for (size_t j = i + 1; j < corners->GetCount(); ++j) {
            const veca* q = corners->Item(j)->GetPosRef(step);
            const double d = std::sqrt((p->x - q->x) * (p->x - q->x) + (p->y - q->y) * (p->y - q->y) +
                                       (p->z - q->z) * (p->z - q->z));
            if (d > kSamePoint && d < best) best = d;
        }
    }
    return std::isfinite(best) ? best : 0.0;
}

}  // namespace

kxZoneResult kxBuild_BrillouinZone(molhelp* helper, mol* m)
{
    if (!helper || !m || !m->cell || !m->curGStep) return ZONE_NO_DEFINITION;
    // A private copy: loading the operators of origin 1 and the standard axes must not change the
    // record's own setting.
    cryst work(m->cell.get());
    work.settingCode.Clear();
    work.bzPoints.Clear();
    if (work.GetBoxshape() > 0) helper->Generate_RotMat(&work);
    const int group = work.GetSpaceGroup();
    work.SetOrigin(1);
    work.SetNaxis(0);
    helper->Get_NSymOpsStr(&work, group, nullptr, nullptr, 1, 0, false);
    if (work.bzPoints.IsEmpty()) {
        kxGetUi().Message("Couldn't find definition of the Brillouinzone.\nSorry. Quitting now!");
        return ZONE_NO_DEFINITION;
    }

    _gstep* gs = m->curGStep;
    const int step = m->curStep - 1 < 0 ? 0 : m->curStep - 1;
    // The edges go before the corners they join; a second zone replaces the first.
    helper->Clear_Bonds(gs->brioBonds.get(), true);
    helper->Clear_AtomL(gs->brioAtoms.get(), true);
    helper->Clear_AtomL(gs->brioAtoms2.get(), true);
    for (size_t i = 0; i < work.bzPoints.GetCount(); ++i) {
        const wxString& line = work.bzPoints[i];
        if (!line.StartsWith("B")) continue;
        wxArrayString pieces = wxStringTokenize(line, " ", wxTOKEN_STRTOK);
        double f[3] = {0, 0, 0};
        for (size_t k = 0; k < 3; ++k)
            if (k + 1 < pieces.GetCount()) f[k] = matof(pieces[k + 1]);
        auto* a = new kvo_atom(-1);
        a->SetNum(int(i));
        a->SetOccupation(1.0);
        a->SetPos(f[0], f[1], f[2], step);
        gs->brioAtoms2->Append(a);
    }
    if (gs->brioAtoms2->IsEmpty()) return ZONE_NO_CORNERS;

    // The corners of one cell, those on its upper faces included (the margin the crystal's own box
    // uses; without it the corners at fractional 1 are missing and the zone lacks most of one half).
    work.SetUOM(0, 0, 0, 1, 1, 1);
    helper->Create_AtomPos(gs->brioAtoms.get(), gs->brioAtoms2.get(), &work, 0.001, step, true, false, true, false);
    const double half[3] = {double(work.GetXLatt()) / 2, double(work.GetYLatt()) / 2, double(work.GetZLatt()) / 2};
    for (kvo_atom* a : *gs->brioAtoms)
        if (veca* p = a->GetPosRef(step)) a->SetPos(p->x - half[0], p->y - half[1], p->z - half[2], step);

    const double edge = ShortestDistance(gs->brioAtoms.get(), step);
    helper->Calc_SimpleBonds(gs->brioAtoms.get(), gs->brioBonds.get(), step, edge * 1.01, BOND_ZONE_EDGE);
    return ZONE_BUILT;
}
