// Mirror, glide and inversion tests of the space-group finder. They read Cartesian positions, turn
// them into cell coordinates and compare with the fixed tolerance 0.01. Only the image of an atom
// is brought back into the cell; its partner is taken where it stands, so an image on a face, edge
// or corner is found only when the list holds an atom at that very place (an atom at 0 and its
// duplicate at 1).
#include "base/kxConstants.h"
#include "model/Matrix_Ops.h"
#include "symmetry/FCrysSymCore.h"
#include "symmetry/SymTestMath.h"

#include <cmath>
#include <vector>

using symtest::Finite;
using symtest::PartnerIndex;

namespace {

constexpr double kTol = 0.01;
// Index boxes a little wider than the tolerance: the exact comparison is made on the entries the
// box holds.
constexpr double kLooseTol = 0.0101;

// A difference "modulo one cell": below the tolerance, or above 0.999 as long as it stays within
// a cell and the tolerance of a whole cell (an atom further out is no periodic image of the place).
template <class T>
bool ModularMatch(T d)
{
    d = std::fabs(d);
    return d < T(kTol) || (d > T(0.999) && d < T(1) + T(kTol));
}

// The turned frame of the face-diagonal planes: the plane becomes x' = 0, measured from the cell
// centre. Returns false for a code without a plane.
bool DiagonalFrame(int code, const veca& f, veca* out)
{
    const double cx = f.x - 0.5, cy = f.y - 0.5, cz = f.z - 0.5;
    double t, p, q, r;
    switch (code) {
    case 8: t = kxPi / 4; p = cx; q = cy; r = cz; break;
    case 16: t = 3 * kxPi / 4; p = cx; q = cy; r = cz; break;
    case 32: t = kxPi / 4; p = cz; q = cy; r = cx; break;
    case 64: t = 3 * kxPi / 4; p = cz; q = cy; r = cx; break;
    case 128: t = kxPi / 4; p = cz; q = cx; r = cy; break;
    case 256: t = 3 * kxPi / 4; p = cz; q = cx; r = cy; break;
    default: return false;
    }
    out->x = p * std::cos(t) + q * std::sin(t);
    out->y = q * std::cos(t) - p * std::sin(t);
    out->z = r;
    return true;
}

// The turned copies of the face-diagonal planes, with their partner index.
void TurnedCopies(atomL* list, int code, const std::vector<veca>& f, std::vector<veca>* turned, PartnerIndex* partners)
{
    turned->resize(f.size());
    for (size_t i = 0; i < f.size(); ++i) {
        DiagonalFrame(code, f[i], &(*turned)[i]);
        partners->Add((*turned)[i], list->Item(i)->GetType());
    }
}

}  // namespace

bool FCrysSymCore::Test_Spiegelebene(atomL* list, cryst* cell, int code)
{
    int normal;
    double d;
    switch (code) {
    case 1: normal = 2; d = 0.5; break;
    case 2: normal = 1; d = 0.5; break;
    case 4: normal = 0; d = 0.5; break;
    case 8: normal = 2; d = 0.25; break;
    case 16: normal = 1; d = 0.25; break;
    case 32: normal = 0; d = 0.25; break;
    default: return false;
    }
    std::vector<veca> f;
    bool verdict;
    if (!symtest::BeginCartesian(list, cell, step, kTol, &f, &verdict)) return verdict;
    const int iu = normal == 0 ? 1 : 0, iv = normal == 2 ? 1 : 2;
    auto comp = [](const veca& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; };

    // Key of a partner: its normal value less d folded into 0..1, and its two in-plane values.
    PartnerIndex partners(kTol);
    for (size_t i = 0; i < f.size(); ++i) {
        double t = comp(f[i], normal) - d;
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        partners.Add(symtest::Raw(t, comp(f[i], iu), comp(f[i], iv)), list->Item(i)->GetType());
    }
    for (size_t i = 0; i < f.size(); ++i) {
        kvo_atom* a = list->Item(i);
        const int k = int(i) + 1;
        if (a->GetNum() != 0 || !Finite(f[i])) continue;
        const double s = comp(f[i], normal) - d;
        // On the plane at d, or on its repetition half a cell on when that lies inside the cell
        // (3/4 for the planes at 1/4): such an atom is its own image and has no other.
        if (std::fabs(s) < kTol || (d < 0.5 && std::fabs(s - 0.5) < kTol)) {
            a->SetNum(k);
            continue;
        }
        double image = 1 - s;
        if (image < 0) image += 1;
        if (image > 1) image -= 1;
        long b = partners.First(image, comp(f[i], iu), comp(f[i], iv), a->GetType(), -1,
                                [&](long j) { return j != long(i); });
        if (b < 0) continue;
        list->Item(size_t(b))->SetNum(k);
        a->SetNum(k);
    }
    return Scan_Atoms(list);
}

bool FCrysSymCore::Test_GleitSpiegelebene(atomL* list, cryst* cell, int code, char glide, int plane)
{
    double d;
    switch (code) {
    case 1: d = 0; break;
    case 2: d = 0.25; break;
    case 4: d = 0.5; break;
    case 8: d = 0.75; break;
    case 16: d = 0.125; break;
    default: return false;
    }
    int normal;
    switch (plane) {
    case 1: normal = 0; break;
    case 2: normal = 1; break;
    case 4: normal = 2; break;
    default: return false;
    }
    // The glide translation; a glide along the normal is no glide, and the test fails.
    double shift[3] = {0, 0, 0};
    bool valid = true;
    switch (glide) {
    case 'a': shift[0] = 0.5; valid = normal != 0; break;
    case 'b': shift[1] = 0.5; valid = normal != 1; break;
    case 'c': shift[2] = 0.5; valid = normal != 2; break;
    case 'n':
    case 'd':
        for (int c = 0; c < 3; ++c)
            if (c != normal) shift[c] = glide == 'n' ? 0.5 : 0.25;
        break;
    default: valid = false;
    }
    std::vector<veca> f;
    bool verdict;
    if (!symtest::BeginCartesian(list, cell, step, kTol, &f, &verdict)) return verdict;
    if (!valid) return false;

    PartnerIndex partners(kTol);
    for (size_t i = 0; i < f.size(); ++i) partners.Add(f[i], list->Item(i)->GetType());
    for (size_t i = 0; i < f.size(); ++i) {
        kvo_atom* a = list->Item(i);
        if (!Finite(f[i])) break;
        double image[3] = {f[i].x + shift[0], f[i].y + shift[1], f[i].z + shift[2]};
        image[normal] = 2 * d - (normal == 0 ? f[i].x : normal == 1 ? f[i].y : f[i].z);
        for (double& v : image) {
            if (v > 0.999) v -= 1;
            if (v < -0.001) v += 1;
        }
        long b = partners.First(image[0], image[1], image[2], a->GetType());
        if (b < 0) break;
        list->Item(size_t(b))->SetNum(int(i) + 1);
        a->SetNum(int(i) + 1);
    }
    return Scan_Atoms(list);
}

bool FCrysSymCore::Test_FD_Spiegelebene(atomL* list, cryst* cell, int code)
{
    veca probe;
    if (!DiagonalFrame(code, veca(), &probe)) return false;
    std::vector<veca> f;
    bool verdict;
    if (!symtest::BeginCartesian(list, cell, step, kTol, &f, &verdict)) return verdict;

    // The turned copies; a mark a copy earns goes to the atom it was made from, so the atoms'
    // own numbers serve for both.
    std::vector<veca> turned;
    PartnerIndex partners(kTol);
    TurnedCopies(list, code, f, &turned, &partners);
    for (size_t i = 0; i < f.size(); ++i) {
        kvo_atom* a = list->Item(i);
        const int k = int(i) + 1;
        if (a->GetNum() != 0 || !Finite(turned[i])) continue;
        const veca& t = turned[i];
        if (std::fabs(t.x) < kTol) {
            a->SetNum(k);
            continue;
        }
        long b = partners.First(-t.x, t.y, t.z, a->GetType(), long(i),
                                [&](long j) { return list->Item(size_t(j))->GetNum() == 0; });
        if (b < 0) continue;
        list->Item(size_t(b))->SetNum(k);
        a->SetNum(k);
    }
    return Scan_Atoms(list);
}

bool FCrysSymCore::Test_FD_GleitSpiegelebene(atomL* list, cryst* cell, int code, char glide)
{
    veca probe;
    if (!DiagonalFrame(code, veca(), &probe)) return false;
    double shift[3] = {0, 0, 0};
    bool valid = true;
    switch (glide) {
    case 'n': shift[0] = 0; shift[1] = 0; shift[2] = 0.5; break;
    case 'd': shift[0] = 0; shift[1] = 0.5; shift[2] = 0.5; break;
    case 'e': shift[0] = 0.5; shift[1] = 0; shift[2] = 0.5; break;
    case 'f': shift[0] = 0.5; shift[1] = 0.5; shift[2] = 0; break;
    case 'g': shift[0] = 0; shift[1] = 0; shift[2] = 0.25; break;
    case 'h': shift[0] = 0; shift[1] = 0.25; shift[2] = 0.25; break;
    case 'i': shift[0] = 0.25; shift[1] = 0; shift[2] = 0.25; break;
    case 'j': shift[0] = 0.25; shift[1] = 0.25; shift[2] = 0; break;
    default: valid = false;
    }
    std::vector<veca> f;
    bool verdict;
    if (!symtest::BeginCartesian(list, cell, step, kTol, &f, &verdict)) return verdict;
    if (!valid) return false;

    std::vector<veca> turned;
    PartnerIndex partners(kLooseTol);
    TurnedCopies(list, code, f, &turned, &partners);
    const bool wrap[3] = {false, false, true};
    for (size_t i = 0; i < f.size(); ++i) {
        kvo_atom* a = list->Item(i);
        const int k = int(i) + 1;
        if (a->GetNum() != 0) continue;
        const veca& t = turned[i];
        if (!Finite(t)) break;
        const double gx = t.x + shift[0], gy = t.y + shift[1];
        const double gz = symtest::LowerTo(t.z + shift[2], 0.5 - accuracy);
        const double target[3] = {-gx, gy, gz};
        long b = partners.FirstShifted(target, wrap, a->GetType(), -1, [&](long j) {
            const veca& o = turned[size_t(j)];
            return std::fabs(gx + o.x) < kTol && std::fabs(gy - o.y) < kTol && ModularMatch(o.z - gz);
        });
        if (b < 0) break;
        list->Item(size_t(b))->SetNum(k);
        a->SetNum(k);
    }
    return Scan_Atoms(list);
}

int FCrysSymCore::Test_Invers(atomL* list, cryst* cell, int code)
{
    long double p[3];
    switch (code) {
    case 1: p[0] = 0.5L; p[1] = 0.5L; p[2] = 0.5L; break;
    case 2: p[0] = 0.375L; p[1] = 0.375L; p[2] = 0.375L; break;
    case 4: p[0] = 0.25L; p[1] = 0.25L; p[2] = 0.25L; break;
    case 8: p[0] = 0.25L; p[1] = 0; p[2] = 0; break;
    case 16: p[0] = 0; p[1] = 0.25L; p[2] = 0; break;
    case 32: p[0] = 0.5L; p[1] = 0; p[2] = 0; break;
    case 64: p[0] = 0; p[1] = 0.5L; p[2] = 0; break;
    case 128: p[0] = 0.25L; p[1] = 0.5L; p[2] = 0; break;
    case 256: p[0] = 0.25L; p[1] = 0.25L; p[2] = 0.5L; break;
    default: return 0;
    }
    std::vector<veca> f;
    bool verdict;
    if (!symtest::BeginCartesian(list, cell, step, kTol, &f, &verdict)) return verdict ? code : 0;

    PartnerIndex partners(kLooseTol);
    for (size_t i = 0; i < f.size(); ++i) partners.Add(f[i], list->Item(i)->GetType());
    const bool wrap[3] = {true, true, true};
    for (size_t i = 0; i < f.size(); ++i) {
        kvo_atom* a = list->Item(i);
        const int k = int(i) + 1;
        if (a->GetNum() != 0 || !Finite(f[i])) continue;
        const long double own[3] = {f[i].x, f[i].y, f[i].z};
        long double image[3];
        for (int c = 0; c < 3; ++c) image[c] = symtest::RaiseTo(2 * p[c] - own[c], -0.001L);
        for (long double& v : image) v = symtest::LowerTo(v, 1.001L);
        if (std::fabs(image[0]) < kTol && std::fabs(image[1]) < kTol && std::fabs(image[2]) < kTol) {
            a->SetNum(k);
            continue;
        }
        const double target[3] = {double(image[0]), double(image[1]), double(image[2])};
        long b = partners.FirstShifted(target, wrap, a->GetType(), -1, [&](long j) {
            const veca& o = f[size_t(j)];
            return ModularMatch(o.x - image[0]) && ModularMatch(o.y - image[1]) && ModularMatch(o.z - image[2]);
        });
        if (b < 0) continue;
        list->Item(size_t(b))->SetNum(k);
        a->SetNum(k);
    }
    return Scan_Atoms(list) ? code : 0;
}
