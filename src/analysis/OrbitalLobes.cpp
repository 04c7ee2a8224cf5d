/*
 * Reduces the coefficients of the selected molecular orbital to a few drawable lobes per atom.
 * Calc_SimpleOrbPos first has Make_SimpleOrb add the coefficients into per-atom s, p and d sums in
 * the record's orbGrid, then picks a lobe shape from the relative weight of those sums. The
 * Calc_S... helpers each append one lobe with its sizes and angles to the atom's orbitalL. Homo
 * and Lumo only move curOrbital, so the lobes stay as they were until Calc_SimpleOrbPos runs
 * again.
 */
#include "analysis/OrbitalLobes.h"

#include "base/kxConstants.h"
#include "model/MolHelp.h"
#include "model/kvoatom.h"
#include "model/kvorecords.h"
#include "model/mol.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kShare = 0.1;  // a share or d sum above this counts

// The array of mol::orbGrid for an atomic-orbital code (10 x shell + type), or -1 for a code that
// is not summed: s of shells 1..8, p of shells 2..8, d of shells 3..8.
int GridOf(int code)
{
    // Code 21 is shell 2, type 1 and gives array 1; code 35 is shell 3, type 5 and gives array 4.
    // Type 4 belongs to no array, so d types shift down by one.
    const int shell = code / 10, type = code % 10;
    if (code < 0 || shell > 8) return -1;
    if (type == 0 && shell >= 1) return 0;
    if (type >= 1 && type <= 3 && shell >= 2) return type;
    if (type >= 5 && type <= 9 && shell >= 3) return type - 1;
    return -1;
}

// The in-plane direction of a p pair from its two signed sums.
double PlaneAngle(double u, double v)
{
    // Divides by u, so u must not be zero; callers pass only sums whose share exceeds kShare. With
    // u = v = -1, t is 45 degrees and the result 225.
    const double t = std::atan(std::fabs(v / u));
    if (u < 0 && v < 0) return kxPi + t;
    if (u < 0 && v > 0) return -t;
    if (u > 0 && v < 0) return kxPi - t;
    return t;
}

// Kinds used here: 10 for s, 11 to 13 for p, 14 to 16 for s with one p, 21 to 23 for two p, 24 to
// 26 for s with two p, 28 for three p, 31 to 35 for d.
_sorbital_d* NewLobe(kvo_atom* atom, int kind)
{
    auto* lobe = new _sorbital_d;
    lobe->kind = kind;
    atom->orbitalL.Append(lobe);
    return lobe;
}

}  // namespace

const _orbital_set* kxOrbitalLobes::CurrentSet() const
{
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    if (!record || record->curOrbitalSet < 0) return nullptr;
    return record->orbitalSets.Item(size_t(record->curOrbitalSet));
}

const _molec_orb* kxOrbitalLobes::CurrentOrbital() const
{
    const _orbital_set* set = CurrentSet();
    if (!set || curOrbital < 0) return nullptr;
    return set->orbitals.Item(size_t(curOrbital));
}

int kxOrbitalLobes::OrbitalCount() const
{
    const _orbital_set* set = CurrentSet();
    return set ? int(set->orbitals.GetCount()) : 0;
}

void kxOrbitalLobes::Make_SimpleOrb()
{
    const _molec_orb* orb = CurrentOrbital();
    if (!orb) return;
    // One entry per atom: the sums are indexed by atom, whatever the number of coefficients.
    const size_t atoms = record->atoms ? record->atoms->GetCount() : 0;
    molhelp::Reserve_OrbMem(record, int(atoms));
    // The shortest of the three parallel arrays sets the limit, so an incomplete entry is not
    // read.
    const size_t n = std::min({orb->atomIdx.GetCount(), orb->aoIdx.GetCount(), orb->coef.GetCount()});
    for (size_t i = 0; i < n; ++i) {
        const int a = orb->atomIdx[i];
        const int grid = GridOf(orb->aoIdx[i]);
        if (grid < 0 || a < 0 || size_t(a) >= atoms) continue;
        // Shells of one type share a sum: 0.3 on code 10 and 0.2 on code 20 add 0.5 to the atom's
        // s sum.
        record->orbGrid[grid][size_t(a)] += orb->coef[i];
    }
}

bool kxOrbitalLobes::Calc_SimpleOrbPos()
{
    if (!CurrentOrbital()) return false;
    Make_SimpleOrb();
    if (!record->atoms) return true;
    const size_t sums = record->orbGrid[0].GetCount();
    size_t i = 0;
    for (kvo_atom* atom : *record->atoms) {
        // Old lobes go even when the atom has no sums, so none survive from an earlier orbital.
        atom->orbitalL.Clear();
        if (i >= sums) {
            ++i;
            continue;
        }
        double v[9];
        for (int g = 0; g < 9; ++g) v[g] = record->orbGrid[g][i];
        ++i;
        const double s = v[0], px = v[1], py = v[2], pz = v[3];
        // The d sums are compared directly, not as shares, and stay out of T. The first one above
        // the limit wins, and its lobe comes in addition to an s/p lobe.
        for (int d = 0; d < 5; ++d) {
            if (std::fabs(v[4 + d]) > kShare) {
                Calc_SDxOrb(atom, std::fabs(v[4 + d]), d + 1);
                break;
            }
        }
        const double T = std::fabs(s) + std::fabs(px) + std::fabs(py) + std::fabs(pz);
        if (T == 0) continue;
        // With s = 0.3, px = 0.5, py = 0.02 and pz = 0, T is 0.82 and the shares are about 0.37,
        // 0.61, 0.02 and 0, which selects the s and x lobe. The largest of four shares is at least
        // 0.25, so one branch below always applies.
        const bool S = std::fabs(s) / T > kShare, X = std::fabs(px) / T > kShare, Y = std::fabs(py) / T > kShare,
                   Z = std::fabs(pz) / T > kShare;
        if (S) {
            if (X && Y && Z) Calc_SSOrb(atom, s);
            else if (X && Y) Calc_SPPHOrb(atom, s, px, py, 4);
            else if (X && Z) Calc_SPPHOrb(atom, s, px, pz, 5);
            else if (X) Calc_SPHOrb(atom, s, px, 1);
            else if (Y && Z) Calc_SPPHOrb(atom, s, py, pz, 6);
            else if (Y) Calc_SPHOrb(atom, s, py, 2);
            else if (Z) Calc_SPHOrb(atom, s, pz, 3);
            else Calc_SSOrb(atom, s);
        } else {
            if (X && Y && Z) Calc_SPPPOrb(atom, px, py, pz, 0);
            else if (X && Y) Calc_SPPOrb(atom, px, py, 1);
            else if (X && Z) Calc_SPPOrb(atom, px, pz, 2);
            else if (X) Calc_SPxOrb(atom, px, 1);
            else if (Y && Z) Calc_SPPOrb(atom, py, pz, 3);
            else if (Y) Calc_SPxOrb(atom, py, 2);
            else if (Z) Calc_SPxOrb(atom, pz, 3);
        }
    }
    return true;
}

void kxOrbitalLobes::Calc_SSOrb(kvo_atom* atom, double s)
{
    NewLobe(atom, 10)->size1 = scale * s;
}

void kxOrbitalLobes::Calc_SPxOrb(kvo_atom* atom, double p, int axis)
{
    NewLobe(atom, 10 + axis)->size1 = scale * p;
}

void kxOrbitalLobes::Calc_SDxOrb(kvo_atom* atom, double d, int type)
{
    NewLobe(atom, 30 + type)->size1 = scale * d;
}

void kxOrbitalLobes::Calc_SPHOrb(kvo_atom* atom, double s, double p, int axis)
{
    double A = (p + s) * scale, B = (p - s) * scale;
    // Leaves the two sizes with opposite signs, unless one is zero. At scale 1, s = 0.3 and p =
    // 0.5 give 0.8 and 0.2, stored as 0.8 and -0.2; s = 0.5 and p = -0.3 give 0.2 and -0.8, stored
    // as -0.2 and 0.8.
    if (A * B > 0) {
        B = -B;
    } else if (p * s < 0) {
        A = -A;
        B = -B;
    }
    _sorbital_d* lobe = NewLobe(atom, 13 + axis);
    lobe->size1 = A;
    lobe->size2 = B;
}

void kxOrbitalLobes::Calc_SPPOrb(kvo_atom* atom, double u, double v, int plane)
{
    _sorbital_d* lobe = NewLobe(atom, 20 + plane);
    lobe->size1 = scale * std::sqrt(u * u + v * v);
    lobe->angle = PlaneAngle(u, v);
}

void kxOrbitalLobes::Calc_SPPHOrb(kvo_atom* atom, double s, double u, double v, int plane)
{
    const double r = scale * std::sqrt(u * u + v * v);
    double A = (r + s) * scale, B = -scale * std::fabs(r - s);
    // The two sign flips are independent and cancel when u, v and s are all negative.
    if (u < 0 && v < 0) {
        A = -A;
        B = -B;
    }
    if (s < 0) {
        A = -A;
        B = -B;
    }
    _sorbital_d* lobe = NewLobe(atom, 20 + plane);
    lobe->size1 = A;
    lobe->size2 = B;
    lobe->angle = PlaneAngle(u, v);
}

void kxOrbitalLobes::Calc_SPPPOrb(kvo_atom* atom, double x, double y, double z, int)
{
    _sorbital_d* lobe = NewLobe(atom, 28);
    lobe->size1 = scale * std::sqrt(x * x + y * y + z * z);
    double angle = std::atan(y / x);
    if (x < 0) angle += kxPi;
    lobe->angle = angle;
    // x / cos(angle) is the length of the xy part, so this is the elevation above that plane: x =
    // y = 1 and z = 1.414 give 45 degrees for both angles.
    lobe->extra = std::atan(z / std::fabs(x / std::cos(angle)));
}

namespace {

// The index of the first orbital with a positive energy, or -1.
int FirstPositive(const _orbital_set* set)
{
    int j = 0;
    for (const _molec_orb* o : set->orbitals) {
        if (o->energy > 0) return j;
        ++j;
    }
    return -1;
}

}  // namespace

// A negative first means falling back on energies: the orbital before the first positive one,
// which relies on ascending order. If none is positive, the selection stays unchanged.
void kxOrbitalLobes::Homo()
{
    const _orbital_set* set = CurrentSet();
    if (!set) return;
    if (set->first < 0) {
        const int j = FirstPositive(set);
        if (j >= 0) curOrbital = std::max(0, j - 1);
    } else {
        curOrbital = std::max(0, set->first - 1);
    }
}

void kxOrbitalLobes::Lumo()
{
    const _orbital_set* set = CurrentSet();
    if (!set) return;
    if (set->first < 0) {
        const int j = FirstPositive(set);
        if (j >= 0) curOrbital = j;
    } else {
        // Reduced by one like first in Homo, as curOrbital counts from zero: a second of 6 selects
        // index 5.
        curOrbital = std::max(0, set->second - 1);
    }
}

wxString kxOrbitalLobes::LabelText() const
{
    const _molec_orb* orb = CurrentOrbital();
    if (!orb) return wxString();
    // "NA" marks an orbital without a label, while an empty text means no orbital is selected.
    return orb->label.empty() ? wxString("NA") : orb->label;
}

wxString kxOrbitalLobes::EnergyText() const
{
    const _molec_orb* orb = CurrentOrbital();
    return orb ? wxString::Format("%.3f", orb->energy) : wxString();
}
