#include "view/Extents.h"

#include "base/kxConstants.h"
#include "base/kxHugePages.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "model/Quaternion.h"
#include "model/kvoatom.h"
#include "view/ViewMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double Radius(const mol* m, int type)
{
    if (type < 0) return 0.001;
    return type < kNumElements ? m->atomRadius[type] : 0.0;
}

kxBox AtomBox(mol* m, int step, bool shownOnly)
{
    kxBox box;
    for (kvo_atom* a : *m->atoms) {
        if (shownOnly && !a->GetBDShow(DSHOW_ATOM, step)) continue;
        const veca* p = a->GetPosRef(step);
        box.Add(p->x + m->molShift[0], p->y + m->molShift[1], p->z + m->molShift[2], Radius(m, a->GetType()));
    }
    return box;
}

}  // namespace

void kxCalculateExtents(KorvixMolecule* doc)
{
    if (!doc) return;
    kxBox total;
    for (const auto& held : doc->mols) {
        mol* m = held.get();
        if (!m) continue;
        if (!m->atoms || m->atoms->IsEmpty()) {
            if (m->cell) {
                const double a = double(m->cell->GetXLatt()), b = double(m->cell->GetYLatt()),
                             c = double(m->cell->GetZLatt());
                for (int i = 0; i < 3; ++i) m->extMin[i] = 0.0;
                m->extSize[0] = a;
                m->extSize[1] = b;
                m->extSize[2] = c;
                m->extMax[2] = c;
                m->extScale = 1.1 * std::max({a, b, c});
            }
            continue;
        }
        const int step = m->curStep - 1;
        kxBox box = AtomBox(m, step, true);
        if ((m->showCell || (m->gitterAtoms && !m->gitterAtoms->IsEmpty())) && m->gitterAtoms) {
            for (kvo_atom* g : *m->gitterAtoms) {
                const veca* p = g->GetPosRef(0);
                box.Add(p->x + m->molShift[0], p->y + m->molShift[1], p->z + m->molShift[2], 1.0);
            }
        }
        if (box.empty) box = AtomBox(m, step, false);
        for (int i = 0; i < 3; ++i) {
            m->extMin[i] = box.min[i];
            m->extMax[i] = box.max[i];
            m->extSize[i] = box.Size(i);
        }
        m->extScale = 1.1 * box.LargestEdge();
        total.Add(box);
    }
    if (total.empty) return;
    for (int i = 0; i < 3; ++i) {
        doc->extent[2 * i] = total.min[i];
        doc->extent[2 * i + 1] = total.max[i];
        doc->extentSize[i] = total.Size(i);
    }
    doc->viewSize = 1.1 * total.LargestEdge();
}

void KorvixMolecule::RefreshAzTypes()
{
    azTypes.clear();
    for (const auto& held : mols) {
        mol* m = held.get();
        if (!m || !m->atoms) continue;
        const int step = m->curStep - 1;
        for (kvo_atom* a : *m->atoms) {
            const int type = a->GetType();
            if (type <= 0 || !a->GetBDShow(DSHOW_ATOM, step)) continue;
            if (std::find(azTypes.begin(), azTypes.end(), type) == azTypes.end()) azTypes.push_back(type);
        }
    }
}

namespace {

double Radius(const KorvixMolecule& doc, int type)
{
    const kxCore* core = doc.frame;
    const PrefsData* table = core && core->atomPrefs ? core->atomPrefs->prefsData.get() : nullptr;
    return table ? table->Get_AtomRadius(type, unsigned(doc.prefsIndex)) : 1.0;
}

}  // namespace

double kxFitZoom(const KorvixMolecule& doc, const mol& rec, double zoom, double aspect)
{
    if (!rec.atoms || doc.viewSize == 0.0 || doc.mols.GetCount() == 0 || !(zoom > 0)) return zoom;
    const int step = rec.curStep - 1;
    float m[4][4];
    kx_build_rotmatrix(m, doc.mols.Item(0)->rotQuat);
    double c[3];
    CentringVector(doc.extent, doc.extentSize, c);
    // The turned centre and the drawn radius of each shown atom.
    struct Point {
        double x, y, z, r;
    };
    // One array, its pages made ready at once: filled point by point, a growing array of a big
    // structure would move and take its pages' faults several times over.
    std::vector<Point> points;
    points.reserve(rec.atoms->GetCount());
    kxAdviseHugePages(points.data(), points.capacity() * sizeof(Point));
    for (kvo_atom* a : *rec.atoms) {
        if (!a || !a->GetBDShow(DSHOW_ATOM, step)) continue;
        const int type = a->GetType();
        if (type < 0 || type >= kNumElements) continue;
        const veca* p = a->GetPosRef(step);
        const double v[3] = {p->x + rec.molShift[0] + c[0], p->y + rec.molShift[1] + c[1], p->z + rec.molShift[2] + c[2]};
        Point q{0, 0, 0, 0};
        double* out[3] = {&q.x, &q.y, &q.z};
        for (int k = 0; k < 3; ++k)
            *out[k] = v[0] * double(m[0][k]) + v[1] * double(m[1][k]) + v[2] * double(m[2][k]);
        const int style = a->GetShow() != 0 ? a->GetShow() : rec.displayStyle;
        // A record is given its element radii at the end of its reading; until then the
        // preference set's stand in.
        const double element = rec.atomRadius[type] > 0 ? rec.atomRadius[type] : Radius(doc, type);
        const double modified = rec.modAtomRadius[type] > 0 ? rec.modAtomRadius[type] : element;
        q.r = std::max(0.0, AtomSphereRadius(style, element, modified, a->GetRadius(step)));
        if (std::isfinite(q.x + q.y + q.z + q.r)) points.push_back(q);
    }
    if (points.empty()) return zoom;
    const bool centred = SceneCentred(rec.showAtomKey, doc.colScaleCount);
    const double shift = centred ? rec.pan[0] : rec.pan[0] - 0.125;
    const double wide = aspect > 0 && std::isfinite(aspect) ? std::min(aspect, 1.0) : 1.0;
    constexpr double kRoom = 0.95;
    const double f = 1.0 / std::tan(rec.viewAngle * kxDegToRad / 2);
    // Whether one atom lies inside the picture at scene scale s.
    auto inside = [&](const Point& p, double s) {
        const double x = s * p.x + shift, y = s * p.y + rec.pan[1], r = s * p.r;
        if (rec.perspective) {
            // The camera 5 units before the scene's centre, near plane 1.
            const double depth = kxCameraDistance - s * p.z;
            if (depth - r < 1.0) return false;
            // A ball seen from close by looks wider than its radius at its depth.
            const double spread = r / std::sqrt(std::max(1e-12, depth * depth - r * r));
            return !(f / wide * (std::fabs(x) / depth + spread) > kRoom || f * (std::fabs(y) / depth + spread) > kRoom);
        }
        return !(std::fabs(x) + r > kRoom * 1.1 * wide || std::fabs(y) + r > kRoom * 1.1);
    };
    // The largest zoom (to the last bit of a bisection) at which every atom is inside. An atom
    // inside at the upper end of the interval is inside below it too: it can no longer decide a
    // step and is left out of the later ones, so the bisection looks at every atom only until the
    // few at the picture's edge remain. The atoms still deciding are the first `open` points;
    // each step moves those outside at its zoom to the front, in place.
    size_t open = points.size();
    // The number of the first `open` points outside the picture at zoom z, moved to the front.
    auto outside = [&](double z) {
        const double s = SceneScale(doc.viewSize, z);
        return size_t(std::partition(points.begin(), points.begin() + std::ptrdiff_t(open),
                                     [&](const Point& p) { return !inside(p, s); }) -
                      points.begin());
    };
    open = outside(zoom);
    if (open == 0) return zoom;
    double lo = 0, hi = zoom;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        const size_t out = outside(mid);
        if (out == 0) {
            lo = mid;
        } else {
            hi = mid;
            open = out;
        }
    }
    return lo > 0 ? lo : zoom;
}
