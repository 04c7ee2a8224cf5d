// Axes along a diagonal of the cell: threefold axes along the body diagonals through the cell
// centre, and twofold (and 2_1) axes along the face diagonals [110] and [1-10] at a height of c.
// Each test turns copies of the atoms into a frame whose x axis runs along the diagonal and tests
// the rotation about that axis; a mark a copy earns goes to the atom it was made from, so the
// atoms' own numbers serve for both.
#include "base/kxConstants.h"
#include "symmetry/FCrysSymCore.h"
#include "symmetry/SymTestMath.h"

#include <cmath>
#include <vector>

using symtest::Finite;
using symtest::LowerTo;
using symtest::RaiseTo;
using symtest::PolarAngle;
using symtest::Raw;

namespace {

constexpr double kTheta0 = 0.615479623313716;  // angle between a body diagonal of a cube and its base
constexpr double SymTestDiagonalK120 = 2.0943951023931953;

// Direction and height of a face-diagonal axis: 45 degrees along [110], 135 degrees along [-110].
struct FaceAxis {
    int code;
    double phi;
    double h;
};

constexpr FaceAxis kSymTestDiagonalFaceAxes[] = {{1, 45, 1.0 / 3},     {2, 45, 0.25},        {4, 45, 5.0 / 12},   {8, 45, 1.0 / 12},
                                  {16, 45, 1.0 / 6},    {32, 135, 1.0 / 3},   {64, 135, 0.25},     {128, 135, 5.0 / 12},
                                  {256, 135, 1.0 / 12}, {512, 135, 1.0 / 6},  {1024, 45, 0.5},     {2048, 135, 0.5}};

bool FindFaceAxis(int code, bool screw, double* phi, double* h)
{
    if (screw && code >= 1024) return false;  // the 2_1 test has no axis at height 1/2
    for (const FaceAxis& a : kSymTestDiagonalFaceAxes)
        if (a.code == code) {
            *phi = a.phi * kxDegToRad;
            *h = a.h;
            return true;
        }
    return false;
}

// Twofold axis along a face diagonal at height h; the 2_1 form moves the image by half a unit
// across the axis.
bool FaceDiagonal(atomL* list, cryst* cell, int step, double tol, int code, bool screw)
{
    double phi, h;
    if (!FindFaceAxis(code, screw, &phi, &h)) return false;
    std::vector<veca> frac;
    bool verdict;
    if (!symtest::BeginCartesian(list, cell, step, tol, &frac, &verdict)) return verdict;

    // Cell coordinates measured from the cell centre, turned so that x runs along the diagonal,
    // each brought into [-1/2 - tol, 1/2 + tol].
    const size_t n = list->GetCount();
    std::vector<veca> turned(n);
    symtest::PartnerIndex partners(tol * (1 + 1e-9));
    for (size_t i = 0; i < n; ++i) {
        const double x = frac[i].x - 0.5, y = frac[i].y - 0.5, z = frac[i].z - 0.5;
        auto fold = [tol](double v) { return RaiseTo(LowerTo(v, 0.5 + tol), -0.5 - tol); };
        turned[i] = Raw(fold(x * std::cos(phi) + y * std::sin(phi)), fold(y * std::cos(phi) - x * std::sin(phi)), fold(z));
        partners.Add(turned[i], list->Item(i)->GetType());
    }
    const double across = screw ? 0.5 : 0.0;
    for (size_t i = 0; i < n; ++i) {
        kvo_atom* a = list->Item(i);
        const int k = int(i) + 1;
        if (a->GetNum() != 0) continue;
        const veca& t = turned[i];
        if (!Finite(t)) break;
        const double zt = LowerTo(2 * h - t.z, 0.5);
        long b = partners.First(t.x, -t.y - across, zt, a->GetType(), -1, [&](long j) {
            const veca& o = turned[size_t(j)];
            return std::fabs(t.x - o.x) < tol && std::fabs(o.y + t.y + across) < tol && std::fabs(o.z - zt) < tol;
        });
        if (b < 0) break;
        list->Item(size_t(b))->SetNum(k);
        a->SetNum(k);
    }
    return FCrysSymCore::Scan_Atoms(list);
}

}  // namespace

bool FCrysSymCore::Test_RD_C3(atomL* list, cryst* cell, int code)
{
    double phi, theta;
    switch (code) {
    case 8: phi = kxPi / 4; theta = kTheta0; break;
    case 16: phi = kxPi / 4; theta = -kTheta0; break;
    case 32: phi = -kxPi / 4; theta = kTheta0; break;
    case 64: phi = -kxPi / 4; theta = -kTheta0; break;
    default: return false;
    }
    if (!list) return true;
    for (kvo_atom* a : *list) a->SetNum(0);
    if (list->IsEmpty()) return true;
    const double tol = accuracy;
    if (!cell || !symtest::ToleranceUsable(tol)) return false;

    // Cartesian positions measured from the centre of a cell with right angles, turned so that
    // the diagonal becomes the x axis.
    const double ha = double(cell->GetXLatt()) / 2, hb = double(cell->GetYLatt()) / 2,
                 hc = double(cell->GetZLatt()) / 2;
    const size_t n = list->GetCount();
    std::vector<veca> turned(n);
    symtest::PartnerIndex partners(tol);
    for (size_t i = 0; i < n; ++i) {
        const veca* p = list->Item(i)->GetPosRef(step);
        const double x = p->x - ha, y = p->y - hb, z = p->z - hc;
        const double u = x * std::cos(phi) + y * std::sin(phi), v = -x * std::sin(phi) + y * std::cos(phi);
        turned[i] = Raw(u * std::cos(theta) + z * std::sin(theta), v, -u * std::sin(theta) + z * std::cos(theta));
        partners.Add(turned[i], list->Item(i)->GetType());
    }
    auto unmatched = [&](long j) { return list->Item(size_t(j))->GetNum() == 0; };
    for (size_t i = 0; i < n; ++i) {
        kvo_atom* a = list->Item(i);
        const int k = int(i) + 1;
        if (a->GetNum() != 0) continue;
        const veca& t = turned[i];
        if (!Finite(t)) continue;
        if (std::fabs(t.y) < tol && std::fabs(t.z) < tol) {
            a->SetNum(k);
            continue;
        }
        // The two images about the x axis, as (x, y, z).
        const double r = std::sqrt(t.y * t.y + t.z * t.z), psi = PolarAngle(t.z, t.y);
        const veca img[2] = {Raw(t.x, r * std::sin(psi + SymTestDiagonalK120), r * std::cos(psi + SymTestDiagonalK120)),
                             Raw(t.x, r * std::sin(psi + 2 * SymTestDiagonalK120), r * std::cos(psi + 2 * SymTestDiagonalK120))};
        // Partners only later in the list and still unmatched: B on either image (the first one
        // preferred), then C after B on the other.
        for (long after = long(i);;) {
            const long b1 = partners.First(img[0].x, img[0].y, img[0].z, a->GetType(), after, unmatched);
            const long b2 = partners.First(img[1].x, img[1].y, img[1].z, a->GetType(), after, unmatched);
            if (b1 < 0 && b2 < 0) break;
            const bool first = b1 >= 0 && (b2 < 0 || b1 <= b2);
            const long b = first ? b1 : b2;
            const veca& other = img[first ? 1 : 0];
            const long c = partners.First(other.x, other.y, other.z, a->GetType(), b, unmatched);
            if (c >= 0) {
                a->SetNum(k);
                list->Item(size_t(b))->SetNum(k);
                list->Item(size_t(c))->SetNum(k);
                break;
            }
            after = b;
        }
    }
    return Scan_Atoms(list);
}

bool FCrysSymCore::Test_FD_C2(atomL* list, cryst* cell, int code)
{
    return FaceDiagonal(list, cell, step, accuracy, code, false);
}

bool FCrysSymCore::Test_FD_C21_Achse(atomL* list, cryst* cell, int code)
{
    return FaceDiagonal(list, cell, step, accuracy, code, true);
}
