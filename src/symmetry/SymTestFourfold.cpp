// Fourfold rotation and screw tests on a list of Cartesian positions. Unlike the tests along c on
// the reduced cell they take every entry as an atom of its own, compare in cell coordinates folded
// into one cell, and examine every atom, whatever became of the ones before it.
#include "model/Matrix_Ops.h"
#include "symmetry/FCrysSymCore.h"
#include "symmetry/SymTestMath.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using symtest::Finite;
using symtest::LowerTo;
using symtest::RaiseTo;
using symtest::Raw;
using symtest::Window;

namespace {

// Within the tolerance of 0 or of a whole cell.
bool NearWhole(double d, double tol)
{
    d = std::fabs(d);
    return d < tol || std::fabs(d - 1) < tol;
}

}  // namespace

bool FCrysSymCore::Test_C4(atomL* list, cryst* cell, int code)
{
    // The plane (u, v) and height w taken from the cell coordinates, and the axis point.
    int iu, iv, iw;
    double ou = 0.5, ov = 0.5;
    switch (code) {
    case 1: iu = 0; iv = 1; iw = 2; break;
    case 2: iu = 0; iv = 2; iw = 1; break;
    case 4: iu = 1; iv = 2; iw = 0; break;
    case 8: iu = 0; iv = 1; iw = 2; ou = ov = 0; break;
    default: return false;
    }
    const double tol = accuracy;
    std::vector<veca> frac;
    bool verdict;
    if (!symtest::BeginCartesian(list, cell, step, tol, &frac, &verdict)) return verdict;

    const size_t n = list->GetCount();
    std::vector<veca> own(n);  // (u - ou, v - ov, w), not folded
    symtest::PartnerIndex partners(tol);
    for (size_t i = 0; i < n; ++i) {
        const double c[3] = {frac[i].x, frac[i].y, frac[i].z};
        own[i] = Raw(c[iu] - ou, c[iv] - ov, c[iw]);
        partners.Add(Raw(Window(own[i].x, tol), Window(own[i].y, tol), own[i].z), list->Item(i)->GetType());
    }

    for (size_t i = 0; i < n; ++i) {
        kvo_atom* a = list->Item(i);
        const int k = int(i) + 1;
        if (a->GetNum() != 0 || !Finite(own[i])) continue;
        const double u = own[i].x, v = own[i].y, w = own[i].z;
        if (std::fabs(u) < tol && std::fabs(v) < tol) {
            a->SetNum(k);
            continue;
        }
        // Quarter, half and three-quarter turn, and the entries (in list order) on each.
        const double image[3][2] = {{Window(-v, tol), Window(u, tol)},
                                    {Window(-u, tol), Window(-v, tol)},
                                    {Window(v, tol), Window(-u, tol)}};
        std::vector<long> on[3];
        for (int m = 0; m < 3; ++m)
            for (long b = partners.First(image[m][0], image[m][1], w, a->GetType()); b >= 0;
                 b = partners.First(image[m][0], image[m][1], w, a->GetType(), b))
                on[m].push_back(b);
        std::vector<long> candidates;
        for (const auto& list3 : on) candidates.insert(candidates.end(), list3.begin(), list3.end());
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        auto lies = [&](long b, int m) { return std::binary_search(on[m].begin(), on[m].end(), b); };

        // Three levels: each takes, in list order, an entry on an image the levels above do not
        // hold yet (the first such image); a dead end moves the level above to its next entry.
        bool held[3] = {false, false, false};
        long partner[3] = {-1, -1, -1};
        std::function<bool(int)> level = [&](int depth) {
            for (long b : candidates) {
                int m = 0;
                while (m < 3 && (held[m] || !lies(b, m))) ++m;
                if (m == 3) continue;
                held[m] = true;
                partner[depth] = b;
                if (depth == 2 || level(depth + 1)) return true;
                held[m] = false;
            }
            return false;
        };
        if (!level(0)) continue;
        a->SetNum(k);
        for (long b : partner) list->Item(size_t(b))->SetNum(k);
    }
    return Scan_Atoms(list);
}

bool FCrysSymCore::Test_C4i(atomL* list, cryst* cell, int code, bool sense)
{
    double ox = 0, oy = 0, t = 0;
    switch (code) {
    case 1: ox = oy = 0.5; t = 0.25; break;
    case 2: ox = oy = 0.5; t = 0.5; break;
    case 4: ox = oy = 0.5; t = 0.75; break;
    case 8: ox = oy = 0.25; t = 0.25; break;
    case 16: ox = oy = 0.25; t = 0.5; break;
    case 32: ox = oy = 0.25; t = 0.75; break;
    case 64: ox = oy = 0.25; t = 0.75; break;
    case 128: ox = oy = 0.25; t = 0.5; break;
    case 256: ox = 0.5; oy = 0; t = 0.5; break;
    case 512: ox = 0; oy = 0.5; t = 0.5; break;
    default: break;  // a plain fourfold axis through the corner
    }
    const double tol = accuracy;
    std::vector<veca> frac;
    bool verdict;
    if (!symtest::BeginCartesian(list, cell, step, tol, &frac, &verdict)) return verdict;

    // (x - ox, y - oy, z), the first two raised once by a cell when below -0.5001.
    const size_t n = list->GetCount();
    std::vector<veca> g(n);
    symtest::PartnerIndex partners(tol * (1 + 1e-9));
    for (size_t i = 0; i < n; ++i) {
        const veca& f = frac[i];
        double gx = f.x - ox, gy = f.y - oy;
        if (gx < -0.5001) gx += 1;
        if (gy < -0.5001) gy += 1;
        g[i] = Raw(gx, gy, f.z);
        partners.Add(g[i], list->Item(i)->GetType());
    }
    const bool wrap[3] = {true, true, true};
    for (size_t i = 0; i < n; ++i) {
        kvo_atom* a = list->Item(i);
        const int k = int(i) + 1;
        if (a->GetNum() != 0 || !Finite(g[i])) continue;
        const double fx = g[i].x, fy = g[i].y, z = g[i].z;
        const double sign = sense ? 1 : -1;
        const double turned[3][2] = {{-sign * fy, sign * fx}, {-fx, -fy}, {sign * fy, -sign * fx}};
        long partner[3];
        bool all = true;
        for (int m = 0; m < 3 && all; ++m) {
            const double h = RaiseTo(LowerTo(z + (m + 1) * t, 1 - tol), -tol);
            const double target[3] = {turned[m][0], turned[m][1], h};
            partner[m] = partners.FirstShifted(target, wrap, a->GetType(), -1, [&](long b) {
                const veca& o = g[size_t(b)];
                return b != long(i) && NearWhole(o.x - target[0], tol) && NearWhole(o.y - target[1], tol) &&
                       NearWhole(o.z - target[2], tol);
            });
            all = partner[m] >= 0;
        }
        if (!all) continue;
        a->SetNum(k);
        for (long b : partner) list->Item(size_t(b))->SetNum(k);
    }
    return Scan_Atoms(list);
}
