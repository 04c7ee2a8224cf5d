// Threefold and sixfold rotation, screw and rotoinversion axes along c. They run on a candidate's
// reduced cell in cell coordinates with the fifteen in-plane images of every atom appended: the
// tests wrap nothing in the ab plane and find an image that falls outside the cell among those
// images, whose marks go to the atom they stand for. Only the height of an image is brought back
// into the cell (the rotoinversion tests fold every coordinate into one cell).
//
// All of them share one search: the atom examined is put in polar form about the axis, its images
// are formed, and each image needs a partner of the atom's element; the first atom without a full
// set of partners ends the test. The images of an atom do not depend on the partners chosen for
// the others, so the first partner of each image in list order is the one a nested walk with
// backtracking would settle on.
#include "base/kxConstants.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "symmetry/FCrysSymCore.h"
#include "symmetry/SymTestMath.h"

#include <cmath>
#include <functional>
#include <iterator>

using symtest::Finite;
using symtest::LowerTo;
using symtest::RaiseTo;
using symtest::PolarAngle;
using symtest::Raw;
using symtest::Window;

namespace {

constexpr double k60 = 1.0471975511965976;   // 60 degrees
constexpr double SymTestAxesCK120 = 2.0943951023931953;  // 120 degrees
constexpr int kMaxImages = 5;

struct AxisPoint {
    int code;
    double p, q;
};

constexpr AxisPoint kSymTestAxesCOrigin[] = {{1, 0, 0}};
constexpr AxisPoint kThreefold[] = {{1, 0, 0}, {2, 1.0 / 3, 2.0 / 3}, {4, 2.0 / 3, 1.0 / 3}};
constexpr AxisPoint kSymTestAxesCThreefoldScrew[] = {{1, 0, 0},           {2, 1.0 / 3, 2.0 / 3}, {4, 2.0 / 3, 1.0 / 3},
                                         {8, 1.0 / 3, 1.0 / 3}, {16, 2.0 / 3, 2.0 / 3}, {32, 0, 1.0 / 3},
                                         {64, 0, 2.0 / 3}};
constexpr AxisPoint kRotoinversion[] = {{1, 0, 0}, {2, 1.0 / 3, 2.0 / 3}, {4, 2.0 / 3, 1.0 / 3}, {8, 0.5, 0.5}};

// The atom examined: its cell coordinates, its Cartesian offsets from the axis (X, Y) and height
// Z, and the polar form of (X, Y).
struct Examined {
    veca f;
    veca P;
    double r, phi;
};

struct AxisSearch {
    double p = 0, q = 0;     // axis point in cell coordinates of the ab plane
    int images = 0;          // images, and so partners, per atom
    bool onAxis = false;     // an atom on the axis is matched without partners
    bool fractional = false; // compare in cell coordinates folded into one cell, else Cartesian
    std::function<void(const Examined&, veca*)> makeImages;
};

bool SymTestAxesCRun(atomL* list, cryst* cell, molhelp* helper, int step, double tol, const AxisSearch& s)
{
    if (!list) return true;
    const bool built = cell && (!helper || helper->Generate_RotMat(cell));
    for (kvo_atom* a : *list)
        if (a->GetSortNum() == 0) a->SetNum(0);
    auto finish = [&](bool ok) {
        for (kvo_atom* a : *list)
            if (a->GetSortNum() > 0) a->SetNum(1);
        return ok && FCrysSymCore::Scan_Atoms(list);
    };
    if (list->IsEmpty()) return true;
    if (!built || !symtest::CellUsable(cell) || !symtest::ToleranceUsable(tol)) return finish(false);

    symtest::PartnerIndex partners(tol);
    for (kvo_atom* b : *list) {
        const veca* f = b->GetPosRef(step);
        veca key;
        if (s.fractional)
            key = Raw(Window(f->x - s.p, tol), Window(f->y - s.q, tol), Window(f->z, tol));
        else
            Mult_PosRot(f->x - s.p, f->y - s.q, f->z, cell->cellMat, &key);
        partners.Add(key, b->GetType());
    }

    veca targets[kMaxImages];
    long found[kMaxImages];
    for (size_t i = 0; i < list->GetCount(); ++i) {
        kvo_atom* a = list->Item(i);
        const int k = int(i) + 1;
        if (a->GetNum() != 0 || a->GetSortNum() != 0) continue;
        Examined e;
        e.f = *a->GetPosRef(step);
        Mult_PosRot(e.f.x - s.p, e.f.y - s.q, e.f.z, cell->cellMat, &e.P);
        if (!Finite(e.f) || !Finite(e.P)) return finish(false);
        if (s.onAxis && std::fabs(e.P.x) < tol && std::fabs(e.P.y) < tol) {
            a->SetNum(k);
            continue;
        }
        e.r = std::sqrt(e.P.x * e.P.x + e.P.y * e.P.y);
        e.phi = PolarAngle(e.P.x, e.P.y);
        s.makeImages(e, targets);
        for (int j = 0; j < s.images; ++j) {
            found[j] = partners.First(targets[j].x, targets[j].y, targets[j].z, a->GetType());
            if (found[j] < 0) return finish(false);
        }
        a->SetNum(k);
        for (int j = 0; j < s.images; ++j) {
            kvo_atom* b = list->Item(size_t(found[j]));
            const int sort = b->GetSortNum();
            if (sort > 0) b = list->Item(size_t(sort - 1));
            if (b) b->SetNum(k);
        }
    }
    return finish(true);
}

// Rotation by `turn` per image at the atom's own Cartesian height.
AxisSearch Rotation(int images, double turn)
{
    AxisSearch s;
    s.images = images;
    s.onAxis = true;
    s.makeImages = [turn, images](const Examined& e, veca* out) {
        double theta = e.phi;
        for (int j = 0; j < images; ++j) {
            theta += turn;
            out[j] = Raw(e.r * std::cos(theta), e.r * std::sin(theta), e.P.z);
        }
    };
    return s;
}

// Screw: rotation by `turn` and a rise of `rise` (fraction of c) per image; a height above
// 1 - tol loses whole cells.
AxisSearch Screw(int images, double turn, double rise, double tol, const cryst* cell)
{
    AxisSearch s;
    s.images = images;
    s.makeImages = [=](const Examined& e, veca* out) {
        const double c = double(cell->GetZLatt());
        double theta = e.phi, h = e.f.z;
        for (int j = 0; j < images; ++j) {
            theta += turn;
            h += rise;
            out[j] = Raw(e.r * std::cos(theta), e.r * std::sin(theta), LowerTo(h, 1 - tol) * c);
        }
    };
    return s;
}

// An image of a rotoinversion test given by its angle and its height in cell coordinates: the
// height is folded (lowered, then raised) into [-tol, 1 - tol], the image turned back into cell
// coordinates and each coordinate folded into the same window.
veca RotoinversionImage(const cryst* cell, double r, double theta, double h, double tol)
{
    h = RaiseTo(LowerTo(h, 1 - tol), -tol);
    veca f;
    Mult_PosRot(static_cast<long double>(r * std::cos(theta)), static_cast<long double>(r * std::sin(theta)),
                static_cast<long double>(h * double(cell->GetZLatt())), cell->invCellMat, &f);
    return Raw(Window(f.x, tol), Window(f.y, tol), Window(f.z, tol));
}

bool Prepare(const AxisPoint* table, size_t n, int code, AxisSearch* s)
{
    for (size_t i = 0; i < n; ++i)
        if (table[i].code == code) {
            s->p = table[i].p;
            s->q = table[i].q;
            return true;
        }
    return false;
}

}  // namespace

bool FCrysSymCore::Test_C3(atomL* list, cryst* cell, int code)
{
    AxisSearch s = Rotation(2, SymTestAxesCK120);
    if (!Prepare(kThreefold, std::size(kThreefold), code, &s)) return false;
    return SymTestAxesCRun(list, cell, helper, step, accuracy, s);
}

bool FCrysSymCore::Test_C31(atomL* list, cryst* cell, int code)
{
    AxisSearch s = Screw(2, SymTestAxesCK120, 1.0 / 3, accuracy, cell);
    if (!Prepare(kSymTestAxesCThreefoldScrew, std::size(kSymTestAxesCThreefoldScrew), code, &s)) return false;
    return SymTestAxesCRun(list, cell, helper, step, accuracy, s);
}

bool FCrysSymCore::Test_C32(atomL* list, cryst* cell, int code)
{
    AxisSearch s = Screw(2, SymTestAxesCK120, 2.0 / 3, accuracy, cell);
    if (!Prepare(kSymTestAxesCThreefoldScrew, std::size(kSymTestAxesCThreefoldScrew), code, &s)) return false;
    return SymTestAxesCRun(list, cell, helper, step, accuracy, s);
}

bool FCrysSymCore::Test_C65(atomL* list, cryst* cell, int code)
{
    AxisSearch s = Screw(5, k60, 5.0 / 6, accuracy, cell);
    if (!Prepare(kSymTestAxesCOrigin, std::size(kSymTestAxesCOrigin), code, &s)) return false;
    return SymTestAxesCRun(list, cell, helper, step, accuracy, s);
}

bool FCrysSymCore::Test_C6(atomL* list, cryst* cell, int code)
{
    AxisSearch s = Rotation(5, k60);
    if (!Prepare(kSymTestAxesCOrigin, std::size(kSymTestAxesCOrigin), code, &s)) return false;
    return SymTestAxesCRun(list, cell, helper, step, accuracy, s);
}

bool FCrysSymCore::Test_C61(atomL* list, cryst* cell, int code)
{
    AxisSearch s = Screw(5, k60, 1.0 / 6, accuracy, cell);
    if (!Prepare(kSymTestAxesCOrigin, std::size(kSymTestAxesCOrigin), code, &s)) return false;
    return SymTestAxesCRun(list, cell, helper, step, accuracy, s);
}

bool FCrysSymCore::Test_C62(atomL* list, cryst* cell, int code)
{
    AxisSearch s = Screw(5, k60, 1.0 / 3, accuracy, cell);
    if (!Prepare(kSymTestAxesCOrigin, std::size(kSymTestAxesCOrigin), code, &s)) return false;
    return SymTestAxesCRun(list, cell, helper, step, accuracy, s);
}

bool FCrysSymCore::Test_C63(atomL* list, cryst* cell, int code)
{
    AxisSearch s = Screw(5, k60, 1.0 / 2, accuracy, cell);
    if (!Prepare(kSymTestAxesCOrigin, std::size(kSymTestAxesCOrigin), code, &s)) return false;
    return SymTestAxesCRun(list, cell, helper, step, accuracy, s);
}

bool FCrysSymCore::Test_C64(atomL* list, cryst* cell, int code)
{
    AxisSearch s = Screw(5, k60, 2.0 / 3, accuracy, cell);
    if (!Prepare(kSymTestAxesCOrigin, std::size(kSymTestAxesCOrigin), code, &s)) return false;
    return SymTestAxesCRun(list, cell, helper, step, accuracy, s);
}

bool FCrysSymCore::Test_C3i(atomL* list, cryst* cell, int code, double height)
{
    AxisSearch s;
    if (!Prepare(kRotoinversion, std::size(kRotoinversion), code, &s)) return false;
    s.images = 2;
    s.fractional = true;
    const double tol = accuracy;
    // Turned by 120 and 240 degrees, then inverted through the point on the axis: 300 and 60
    // degrees, both at height `height` - z.
    s.makeImages = [cell, tol, height](const Examined& e, veca* out) {
        const double h = height - e.f.z;
        out[0] = RotoinversionImage(cell, e.r, e.phi + SymTestAxesCK120 + kxPi, h, tol);
        out[1] = RotoinversionImage(cell, e.r, e.phi + 2 * SymTestAxesCK120 + kxPi, h, tol);
    };
    return SymTestAxesCRun(list, cell, helper, step, accuracy, s);
}

bool FCrysSymCore::Test_C6i(atomL* list, cryst* cell, int code, double height)
{
    AxisSearch s;
    if (!Prepare(kRotoinversion, std::size(kRotoinversion), code, &s)) return false;
    s.images = 5;
    s.fractional = true;
    const double tol = accuracy;
    // The powers 1 to 5 of a turn by 60 degrees followed by the inversion: the odd ones inverted
    // (height `height` - z), the even ones plain turns by 120 and 240 degrees.
    s.makeImages = [cell, tol, height](const Examined& e, veca* out) {
        const double down = height - e.f.z, same = e.f.z;
        out[0] = RotoinversionImage(cell, e.r, e.phi + kxPi / 3 + kxPi, down, tol);
        out[1] = RotoinversionImage(cell, e.r, e.phi + 2 * kxPi / 3, same, tol);
        out[2] = RotoinversionImage(cell, e.r, e.phi + kxPi + kxPi, down, tol);
        out[3] = RotoinversionImage(cell, e.r, e.phi + 4 * kxPi / 3, same, tol);
        out[4] = RotoinversionImage(cell, e.r, e.phi + 5 * kxPi / 3 + kxPi, down, tol);
    };
    return SymTestAxesCRun(list, cell, helper, step, accuracy, s);
}
