// A document with a Z-matrix builder on it, and the person's moves: typing into a field, ticking a
// box, pressing Accept, choosing a list row.
#pragma once

#include "build/ZMatPageCore.h"
#include "model/CrystalFixture.h"
#include "model/GeometryTools.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include "base/kxConstants.h"

namespace zmattest {

// One line as typed: the seven field texts in field order (atom type, distance reference,
// distance, angle reference, angle, dihedral reference, dihedral).
using Typed = std::vector<wxString>;

struct BuilderWorld : crystaltest::StartedWorld {
    BuilderWorld()
    {
        core.helper = std::make_unique<molhelp>(&core);
        builder = std::make_unique<ZMatPageCore>(&doc);
    }
    ZMatPage& page() { return *builder->SelectedPage(); }
    zmatL& lines() { return *builder->Matrix(&page()); }
    // Types the texts into the fields that are given (an entry of "-" is left alone), in field order.
    void Type(const Typed& texts)
    {
        for (size_t f = 0; f < texts.size() && f < ZF_COUNT; ++f)
            if (texts[f] != "-") builder->SetText(int(f), texts[f]);
    }
    // Types a line and presses Accept; true when a line was added.
    bool Enter(const Typed& texts)
    {
        const size_t before = lines().GetCount();
        Type(texts);
        builder->Clear_Atom(ID_ZMAT_ACCEPT);
        return lines().GetCount() == before + 1;
    }
    veca Pos(size_t index) { return *structure->atoms->Item(index)->GetPosRef(structure->curStep - 1); }

    std::unique_ptr<ZMatPageCore> builder;
};

// Independent measures of built geometry.
inline double Length(const veca& a, const veca& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
// The angle a-b-c at b in degrees.
inline double Angle(const veca& a, const veca& b, const veca& c)
{
    const double u[3] = {a.x - b.x, a.y - b.y, a.z - b.z}, v[3] = {c.x - b.x, c.y - b.y, c.z - b.z};
    const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    return std::acos(dot / (Length(a, b) * Length(c, b))) * kxRadToDeg;
}
// The torsion a-b-c-d in degrees, 0 to 360 (atan2 of the projections on the plane normal to b-c).
inline double Torsion(const veca& a, const veca& b, const veca& c, const veca& d)
{
    auto sub = [](const veca& p, const veca& q) { return std::vector<double>{p.x - q.x, p.y - q.y, p.z - q.z}; };
    auto cross = [](const std::vector<double>& p, const std::vector<double>& q) {
        return std::vector<double>{p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
    };
    auto dot = [](const std::vector<double>& p, const std::vector<double>& q) {
        return p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
    };
    const auto b1 = sub(b, a), b2 = sub(c, b), b3 = sub(d, c);
    const auto n1 = cross(b1, b2), n2 = cross(b2, b3);
    const double len = std::sqrt(dot(b2, b2));
    const std::vector<double> u{b2[0] / len, b2[1] / len, b2[2] / len};
    const double t = std::atan2(dot(cross(n1, n2), u), dot(n1, n2)) * kxRadToDeg;
    return t < 0 ? t + 360.0 : t;
}
// Difference of two angles on the circle.
inline double AngleGap(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

}  // namespace zmattest
