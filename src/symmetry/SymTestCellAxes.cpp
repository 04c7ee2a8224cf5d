// Twofold and fourfold rotation, screw and rotoinversion axes along a cell axis. They read
// Cartesian positions, turn them into cell coordinates arranged as (p, q, h) with h along the axis,
// and compare with `accuracy` in cell coordinates. Only the image is brought into the cell
// (from -tol to 1 + tol); its partner is taken where it stands, so an image on a face is found
// only when the list holds the atom at that very place.
//
// The fourfold tests look for the partner of the quarter turn, then of the half and of the
// three-quarter turn, each the first in list order. The images do not depend on the partners, so
// a first partner of the quarter turn that leads nowhere could not be replaced by a better one.
#include "symmetry/FCrysSymCore.h"
#include "symmetry/SymTestMath.h"

#include <cmath>
#include <functional>
#include <vector>

using symtest::Finite;
using symtest::LowerTo;
using symtest::RaiseTo;
using symtest::Raw;

namespace {

struct AxisOffset {
    int code;
    double u, v;
};

// Where each test's axis meets the plane of p and q.
constexpr AxisOffset kSymTestCellAxesTwofold[] = {{1, 0, 0},         {2, 0.5, 0.5},     {4, 0.25, 0.25},    {8, 0.5, 0},
                                   {16, 0, 0.5},      {32, 0.25, 0},     {64, 1.0 / 3, 0},   {128, 0.25, 0.5},
                                   {256, 0.5, 0.25},  {512, 0.375, 0.25}, {1024, 0.25, 0.375}};
constexpr AxisOffset kSymTestCellAxesTwofoldScrew[] = {{1, 0, 0},          {2, 0.5, 0.5},     {4, 0.25, 0.25},    {8, 0.5, 0},
                                        {16, 0, 0.5},       {32, 0.75, 0.25},  {64, 0.25, 0},      {128, 0, 0.25},
                                        {256, 0.25, 0.5},   {512, 0.5, 0.25},  {1024, 0.125, 0.5}, {2048, 0.5, 0.125},
                                        {4096, 0.375, 0.5}, {8192, 0.5, 0.375}};
constexpr AxisOffset kSymTestCellAxesFourfold[] = {{1, 0, 0}, {2, 0.5, 0.5}, {4, 0.25, 0.25}, {8, 0.5, 0}, {16, 0, 0.5}};
constexpr AxisOffset kFourfold41[] = {{1, 0, 0},        {2, 0.5, 0.5},   {4, 0.25, 0.25}, {8, 0.5, 0},
                                      {16, 0, 0.5},     {32, 0.75, 0.25}, {64, 0.25, 0},   {128, 0, 0.25},
                                      {256, 0.25, 0.5}, {512, 0.5, 0.25}};
constexpr AxisOffset kFourfold42[] = {{1, 0, 0}, {2, 0.5, 0.5}, {4, 0.25, 0.25}, {8, 0.5, 0}, {16, 0, 0.5},
                                      {32, 0.75, 0.25}};
constexpr AxisOffset kFourfold43[] = {{1, 0, 0},       {2, 0.5, 0.5},    {4, 0.25, 0.25}, {8, 0.5, 0},
                                      {16, 0, 0.5},    {32, 0.75, 0.25}, {64, 0.25, 0},   {128, 0, 0.25},
                                      {256, 0.75, 0},  {512, 0, 0.75}};
constexpr AxisOffset kFourfoldBar[] = {{1, 0, 0},    {2, 0.5, 0.5},    {4, 0.25, 0.25}, {8, 0.5, 0},
                                       {16, 0, 0.5}, {32, 0.75, 0.25}, {64, 0.25, 0},   {128, 0, 0.25}};

// The axis point of a code; a code without one puts the axis at (0, 0).
template <size_t N>
void Offset(const AxisOffset (&table)[N], int code, double* u, double* v)
{
    *u = *v = 0;
    for (const AxisOffset& a : table)
        if (a.code == code) {
            *u = a.u;
            *v = a.v;
        }
}

// (p, q, h) of cell coordinates for an axis along a ('x'), b ('y') or c ('z'); any other letter
// reads every atom as (0, 0, 0).
veca Arrange(const veca& f, char axis)
{
    switch (axis) {
    case 'z': return Raw(f.x, f.y, f.z);
    case 'y': return Raw(f.x, f.z, f.y);
    case 'x': return Raw(f.y, f.z, f.x);
    default: return Raw(0, 0, 0);
    }
}

// An image coordinate brought into [-tol, 1 + tol]: raised, then lowered.
double SymTestCellAxesWrap(double v, double tol)
{
    return LowerTo(RaiseTo(v, -tol), 1 + tol);
}

struct CellAxisTest {
    double u = 0, v = 0;
    bool onAxis = false;  // rotation axes: an atom on the axis needs no partner
    int images = 1;
    // Image j of an atom with offsets (d0, d1) from the axis and height h, wrapped as its test
    // wraps it.
    std::function<veca(int j, double d0, double d1, double h)> image;
};

bool SymTestCellAxesRun(atomL* list, cryst* cell, int step, double tol, char axis, const CellAxisTest& t)
{
    std::vector<veca> frac;
    bool verdict;
    if (!symtest::BeginCartesian(list, cell, step, tol, &frac, &verdict)) return verdict;

    const size_t n = list->GetCount();
    std::vector<veca> arranged(n);
    symtest::PartnerIndex partners(tol);
    for (size_t i = 0; i < n; ++i) {
        arranged[i] = Arrange(frac[i], axis);
        partners.Add(arranged[i], list->Item(i)->GetType());
    }
    long found[3];
    for (size_t i = 0; i < n; ++i) {
        kvo_atom* a = list->Item(i);
        const int k = int(i) + 1;
        if (a->GetNum() != 0) continue;
        const veca& own = arranged[i];
        if (!Finite(own)) break;
        const double d0 = own.x - t.u, d1 = own.y - t.v;
        if (t.onAxis && std::fabs(d0) < tol && std::fabs(d1) < tol) {
            a->SetNum(k);
            continue;
        }
        bool all = true;
        for (int j = 0; j < t.images && all; ++j) {
            const veca img = t.image(j, d0, d1, own.z);
            found[j] = partners.First(img.x, img.y, img.z, a->GetType());
            all = found[j] >= 0;
        }
        if (!all) break;
        a->SetNum(k);
        for (int j = 0; j < t.images; ++j) list->Item(size_t(found[j]))->SetNum(k);
    }
    return FCrysSymCore::Scan_Atoms(list);
}

// The turns of a fourfold axis: quarter (u - d1, v + d0), half (u - d0, v - d1), three-quarter
// (u + d1, v - d0), each at the height `rise` gives it; `wrapHeight` also folds the height.
CellAxisTest Fourfold(double u, double v, double tol, bool onAxis, bool wrapHeight,
                      std::function<double(int, double)> rise)
{
    CellAxisTest t;
    t.u = u;
    t.v = v;
    t.onAxis = onAxis;
    t.images = 3;
    t.image = [u, v, tol, wrapHeight, rise](int j, double d0, double d1, double h) {
        double p, q;
        switch (j) {
        case 0: p = u - d1; q = v + d0; break;
        case 1: p = u - d0; q = v - d1; break;
        default: p = u + d1; q = v - d0; break;
        }
        const double z = rise(j, h);
        return Raw(SymTestCellAxesWrap(p, tol), SymTestCellAxesWrap(q, tol), wrapHeight ? SymTestCellAxesWrap(z, tol) : z);
    };
    return t;
}

}  // namespace

bool FCrysSymCore::Test_C2_Achse(atomL* list, cryst* cell, int code, char axis)
{
    CellAxisTest t;
    Offset(kSymTestCellAxesTwofold, code, &t.u, &t.v);
    t.onAxis = true;
    const double u = t.u, v = t.v, tol = accuracy;
    t.image = [u, v, tol](int, double d0, double d1, double h) { return Raw(SymTestCellAxesWrap(u - d0, tol), SymTestCellAxesWrap(v - d1, tol), h); };
    return SymTestCellAxesRun(list, cell, step, accuracy, axis, t);
}

bool FCrysSymCore::Test_C21_Achse(atomL* list, cryst* cell, int code, char axis, double)
{
    CellAxisTest t;
    Offset(kSymTestCellAxesTwofoldScrew, code, &t.u, &t.v);
    const double u = t.u, v = t.v, tol = accuracy;
    t.image = [u, v, tol](int, double d0, double d1, double h) {
        return Raw(SymTestCellAxesWrap(u - d0, tol), SymTestCellAxesWrap(v - d1, tol), SymTestCellAxesWrap(h + 0.5, tol));
    };
    return SymTestCellAxesRun(list, cell, step, accuracy, axis, t);
}

bool FCrysSymCore::Test_C4_Achse(atomL* list, cryst* cell, int code, char axis)
{
    double u, v;
    Offset(kSymTestCellAxesFourfold, code, &u, &v);
    return SymTestCellAxesRun(list, cell, step, accuracy, axis,
               Fourfold(u, v, accuracy, true, false, [](int, double h) { return h; }));
}

bool FCrysSymCore::Test_C41_Achse(atomL* list, cryst* cell, int code, char axis, double)
{
    double u, v;
    Offset(kFourfold41, code, &u, &v);
    return SymTestCellAxesRun(list, cell, step, accuracy, axis,
               Fourfold(u, v, accuracy, false, true, [](int j, double h) { return h + 0.25 * (j + 1); }));
}

bool FCrysSymCore::Test_C42_Achse(atomL* list, cryst* cell, int code, char axis, double)
{
    double u, v;
    Offset(kFourfold42, code, &u, &v);
    return SymTestCellAxesRun(list, cell, step, accuracy, axis,
               Fourfold(u, v, accuracy, false, true, [](int j, double h) { return h + 0.5 * (j + 1); }));
}

bool FCrysSymCore::Test_C43_Achse(atomL* list, cryst* cell, int code, char axis, double)
{
    double u, v;
    Offset(kFourfold43, code, &u, &v);
    return SymTestCellAxesRun(list, cell, step, accuracy, axis,
               Fourfold(u, v, accuracy, false, true, [](int j, double h) { return h + 0.75 * (j + 1); }));
}

bool FCrysSymCore::Test_C4bar_Achse(atomL* list, cryst* cell, int code, char axis, double height)
{
    double u, v;
    Offset(kFourfoldBar, code, &u, &v);
    // The quarter and three-quarter turns are reflected through the height s (2s - h); the half
    // turn keeps its height.
    return SymTestCellAxesRun(list, cell, step, accuracy, axis, Fourfold(u, v, accuracy, false, true, [height](int j, double h) {
                   return j == 1 ? h : 2 * height - h;
               }));
}
