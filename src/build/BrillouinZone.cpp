#include "build/BrillouinZone.h"

#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"
#include "model/mol.h"

#include <wx/tokenzr.h>

#include <cmath>
#include <set>

const char* const kxZoneOnlyCentredCubic =
    "The Brillouin zone is drawn for face- and body-centred cubic crystals only.";

namespace {

using BrillouinZonePoint = std::array<double, 3>;

// Corners and planes closer than this (in fractions of the cell) are one.
constexpr double kSame = 1e-6;

double Dot(const BrillouinZonePoint& a, const BrillouinZonePoint& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The reciprocal lattice vectors near the origin, drawn in the cell's scale: (h, k, l) / 2 for
// every (h, k, l) that no centring translation extinguishes ((h, k, l) . t whole).
std::vector<BrillouinZonePoint> ReciprocalNeighbours(const std::vector<BrillouinZonePoint>& translations)
{
    std::vector<BrillouinZonePoint> out;
    for (int h = -3; h <= 3; ++h)
        for (int k = -3; k <= 3; ++k)
            for (int l = -3; l <= 3; ++l) {
                if (!h && !k && !l) continue;
                bool allowed = true;
                for (const BrillouinZonePoint& t : translations) {
                    const double phase = h * t[0] + k * t[1] + l * t[2];
                    allowed = allowed && std::fabs(phase - std::round(phase)) < 1e-6;
                }
                if (allowed) out.push_back({h / 2.0, k / 2.0, l / 2.0});
            }
    return out;
}

// The 48 operations of the cube: every permutation of the axes with every choice of signs.
std::vector<BrillouinZonePoint> CubeImages(const BrillouinZonePoint& p)
{
    static const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    std::vector<BrillouinZonePoint> out;
    for (const auto& perm : perms)
        for (int signs = 0; signs < 8; ++signs) {
            BrillouinZonePoint q;
            for (int c = 0; c < 3; ++c) q[size_t(c)] = (signs >> c & 1 ? -1 : 1) * p[size_t(perm[c])];
            out.push_back(q);
        }
    return out;
}

}  // namespace

kxZoneShape kxZoneOfLattice(const std::vector<BrillouinZonePoint>& generators, const std::vector<BrillouinZonePoint>& translations)
{
    kxZoneShape zone;
    const std::vector<BrillouinZonePoint> G = ReciprocalNeighbours(translations);
    // A point belongs to the zone when it lies on the origin's side of every bisecting plane.
    auto inside = [&](const BrillouinZonePoint& p) {
        for (const BrillouinZonePoint& g : G)
            if (Dot(p, g) > Dot(g, g) / 2 + kSame) return false;
        return true;
    };
    auto known = [&](const BrillouinZonePoint& p) {
        for (const BrillouinZonePoint& q : zone.corners)
            if (std::fabs(p[0] - q[0]) < kSame && std::fabs(p[1] - q[1]) < kSame && std::fabs(p[2] - q[2]) < kSame)
                return true;
        return false;
    };
    for (const BrillouinZonePoint& g : generators)
        for (const BrillouinZonePoint& p : CubeImages(g))
            if (inside(p) && !known(p)) zone.corners.push_back(p);

    // The faces: the bisecting planes that hold three corners or more.
    std::vector<std::vector<int>> onFace;
    for (const BrillouinZonePoint& g : G) {
        std::vector<int> on;
        for (size_t i = 0; i < zone.corners.size(); ++i)
            if (std::fabs(Dot(zone.corners[i], g) - Dot(g, g) / 2) < kSame) on.push_back(int(i));
        if (on.size() >= 3) onFace.push_back(on);
    }
    zone.faces = int(onFace.size());
    // An edge: two corners that share two faces.
    std::vector<std::set<int>> facesOf(zone.corners.size());
    for (size_t f = 0; f < onFace.size(); ++f)
        for (int i : onFace[f]) facesOf[size_t(i)].insert(int(f));
    for (size_t i = 0; i < zone.corners.size(); ++i)
        for (size_t j = i + 1; j < zone.corners.size(); ++j) {
            int shared = 0;
            for (int f : facesOf[i]) shared += int(facesOf[j].count(f));
            if (shared >= 2) zone.edges.push_back({int(i), int(j)});
        }
    return zone;
}

kxZoneResult kxBuild_BrillouinZone(molhelp* helper, mol* m, kxZoneShape* shape)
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
        kxGetUi().Message(kxZoneOnlyCentredCubic);
        return ZONE_NO_DEFINITION;
    }

    std::vector<BrillouinZonePoint> generators;
    std::vector<int> lines;
    for (size_t i = 0; i < work.bzPoints.GetCount(); ++i) {
        const wxString& line = work.bzPoints[i];
        if (!line.StartsWith("B")) continue;
        wxArrayString pieces = wxStringTokenize(line, " ", wxTOKEN_STRTOK);
        BrillouinZonePoint f = {0, 0, 0};
        for (size_t k = 0; k < 3; ++k)
            if (k + 1 < pieces.GetCount()) f[k] = matof(pieces[k + 1]);
        generators.push_back(f);
        lines.push_back(int(i));
    }
    if (generators.empty()) {
        kxGetUi().Message(kxZoneOnlyCentredCubic);
        return ZONE_NO_CORNERS;
    }
    std::vector<BrillouinZonePoint> translations;
    for (int i = 0; i < work.nTrans && i < 15; ++i)
        translations.push_back({work.transTable[i][0], work.transTable[i][1], work.transTable[i][2]});
    const kxZoneShape zone = kxZoneOfLattice(generators, translations);
    if (shape) *shape = zone;

    _gstep* gs = m->curGStep;
    const int step = m->curStep - 1 < 0 ? 0 : m->curStep - 1;
    // The edges go before the corners they join; a second zone replaces the first.
    helper->Clear_Bonds(gs->brioBonds.get(), true);
    helper->Clear_AtomL(gs->brioAtoms.get(), true);
    helper->Clear_AtomL(gs->brioAtoms2.get(), true);
    for (size_t g = 0; g < generators.size(); ++g) {
        auto* a = new kvo_atom(-1);
        a->SetNum(lines[g]);
        a->SetOccupation(1.0);
        a->SetPos(generators[g][0], generators[g][1], generators[g][2], step);
        gs->brioAtoms2->Append(a);
    }
    // Fractions of the cell to Cartesian positions through the cell's matrix, centred at the origin.
    std::vector<kvo_atom*> corners;
    for (const BrillouinZonePoint& f : zone.corners) {
        double p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = double(f[0] * work.cellMat[0][c] + f[1] * work.cellMat[1][c] + f[2] * work.cellMat[2][c]);
        auto* a = new kvo_atom(-1);
        a->SetOccupation(1.0);
        a->SetPos(p[0], p[1], p[2], step);
        gs->brioAtoms->Append(a);
        corners.push_back(a);
    }
    for (const auto& e : zone.edges) {
        auto* b = new kvo_bond;
        b->SetAtomi(corners[size_t(e.first)]);
        b->SetAtomj(corners[size_t(e.second)]);
        b->SetDynamic(false);
        helper->Calc_BondWinkel(b, step, true);
        b->SetType(BOND_ZONE_EDGE);
        gs->brioBonds->Append(b);
    }
    return ZONE_BUILT;
}
