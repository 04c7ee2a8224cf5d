#include "model/veca.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace {

std::atomic<unsigned long> unusableNumbers{0};

// The largest coordinate a vector holds (Angstrom, or cell coordinates): far beyond any structure,
// cell axes of thousands of Angstrom included, while absurd values (1e300) stay bounded.
constexpr double kxCoordinateBound = 1e6;

// NaN compares false both ways and is kept as it is.
double ClampCoordinate(double v)
{
    if (v > kxCoordinateBound) return kxCoordinateBound;
    if (v < -kxCoordinateBound) return -kxCoordinateBound;
    return v;
}

// Reflects x back into [-1, 1] at the bound it passed, by unit steps. Counting the steps through the
// fractional part gives the same value as stepping one unit at a time (every intermediate value is
// exact below 2^53) and ends for any argument.
template <typename T, typename FMod>
T FoldCosine(T x, FMod fmodFn)
{
    if (!(x < -1) && !(x > 1)) return x;  // inside, or NaN
    if (std::isinf(x)) return std::numeric_limits<T>::quiet_NaN();
    T frac = fmodFn(x, T(1));              // signed like x, |frac| < 1
    if (frac == 0) return T(0);            // a whole number lands on the bound, then 1 - 1
    return x > 1 ? T(1) - frac : T(-1) - frac;
}

}  // namespace

veca::veca(double xv, double yv, double zv) { SetPos(xv, yv, zv); }

veca::veca(const veca* other) { SetPos(other->x, other->y, other->z); }

void kxNoteUnusableNumber() { unusableNumbers.fetch_add(1, std::memory_order_relaxed); }

unsigned long kxUnusableNumbersNoted() { return unusableNumbers.load(std::memory_order_relaxed); }

void veca::SetPos(double xv, double yv, double zv)
{
    if (!(kxUsableNumber(xv) && kxUsableNumber(yv) && kxUsableNumber(zv))) kxNoteUnusableNumber();
    x = ClampCoordinate(xv);
    y = ClampCoordinate(yv);
    z = ClampCoordinate(zv);
}

std::atomic<size_t> veca::flipped_{0};

namespace {

// The flipped copies of the process, keyed by the address of the vector they belong to.
struct FlipTable {
    std::mutex mutex;
    std::unordered_map<const veca*, std::unique_ptr<veca>> copies;
};

FlipTable& Flips()
{
    static FlipTable* table = new FlipTable;  // never destroyed: vectors may outlive the statics
    return *table;
}

}  // namespace

veca* veca::FlipOf(const veca* v)
{
    FlipTable& t = Flips();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.copies.find(v);
    return it == t.copies.end() ? const_cast<veca*>(v) : it->second.get();
}

void veca::SetFlippos(double xv, double yv, double zv)
{
    auto copy = std::make_unique<veca>(xv, yv, zv);
    std::unique_ptr<veca> old;
    FlipTable& t = Flips();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        auto& slot = t.copies[this];
        old = std::move(slot);
        slot = std::move(copy);
        flipped_.store(t.copies.size(), std::memory_order_relaxed);
    }
    // `old` goes here, outside the lock: its own end looks the table up.
}

void veca::SetFlippos(const veca* other) { SetFlippos(other->x, other->y, other->z); }

void veca::ClearFlippos()
{
    std::unique_ptr<veca> old;
    FlipTable& t = Flips();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        auto it = t.copies.find(this);
        if (it == t.copies.end()) return;
        old = std::move(it->second);
        t.copies.erase(it);
        flipped_.store(t.copies.size(), std::memory_order_relaxed);
    }
}

void veca::CopyFlipFrom(const veca& other)
{
    const veca* f = FlipOf(&other);
    if (f != &other)
        SetFlippos(f->x, f->y, f->z);
    else
        ClearFlippos();
}

mata::mata(const double values[3][3])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = values[r][c];
}

mata::mata(const mata* other) : addData(other->addData)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = other->m[r][c];
}

mata::mata(double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21,
           double m22, double add)
    : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}, addData(add)
{
}

double mata::GetMata(int row, int column) const
{
    if (row < 0 || row > 2 || column < 0 || column > 2) return -1000.0;
    return m[row][column];
}

void mata::SetMata(int row, int column, double value)
{
    if (row < 0 || row > 2 || column < 0 || column > 2) return;
    m[row][column] = value;
}

double veca_squaredlength(const veca* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }

double veca_length(const veca* v) { return std::sqrt(veca_squaredlength(v)); }

double veca_dot(const veca* a, const veca* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

veca* veca_cross(const veca* a, const veca* b, veca* out)
{
    out->x = a->y * b->z - a->z * b->y;
    out->y = a->z * b->x - a->x * b->z;
    out->z = a->x * b->y - a->y * b->x;
    return out;
}

veca* veca_normalize(veca* v)
{
    double len = veca_length(v);
    if (len != 0.0) {
        v->x /= len;
        v->y /= len;
        v->z /= len;
    }
    return v;
}

double veca_angle(const veca* a, const veca* b, const veca* c)
{
    veca u, v;
    veca_sub(a, b, &u);
    veca_sub(c, b, &v);
    double q = veca_dot(&u, &v) / (veca_length(&v) * veca_length(&u));
    return std::acos(do_acos(q));
}

double veca_dihedral(const veca* p1, const veca* p2, const veca* p3, const veca* p4)
{
    veca b1, b2, b3, nA, nB, w;
    veca_sub(p2, p1, &b1);
    veca_sub(p3, p2, &b2);
    veca_sub(p4, p3, &b3);
    veca_normalize(veca_cross(&b1, &b2, &nA));
    veca_normalize(veca_cross(&b2, &b3, &nB));
    double d = veca_dot(&nA, &nB);
    veca_cross(&nA, &nB, &w);

    // The sign of (nA x nB) . b2, read off the dominant component of nA x nB (ties: later one).
    double ax = std::fabs(w.x), ay = std::fabs(w.y), az = std::fabs(w.z);
    double wk, bk;
    if (ax > ay && ax > az) {
        wk = w.x;
        bk = b2.x;
    } else if (ay > ax && ay > az) {
        wk = w.y;
        bk = b2.y;
    } else {
        wk = w.z;
        bk = b2.z;
    }
    double sign = (wk * bk < 0.0) ? -1.0 : 1.0;
    return sign * std::acos(do_acos(d));
}

veca* veca_negate(veca* v)
{
    v->x = -v->x;
    v->y = -v->y;
    v->z = -v->z;
    return v;
}

veca* veca_constscale(veca* v, double factor)
{
    v->x *= factor;
    v->y *= factor;
    v->z *= factor;
    return v;
}

veca* veca_scale(veca* v, double length)
{
    double len = veca_length(v);
    if (len != 0.0) veca_constscale(v, length / len);
    return v;
}

veca* veca_add(const veca* a, const veca* b, veca* out)
{
    out->x = a->x + b->x;
    out->y = a->y + b->y;
    out->z = a->z + b->z;
    return out;
}

veca* veca_sub(const veca* a, const veca* b, veca* out)
{
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
    return out;
}

veca* veca_mul(const veca* a, const veca* b, veca* out)
{
    out->x = a->x * b->x;
    out->y = a->y * b->y;
    out->z = a->z * b->z;
    return out;
}

veca* veca_lerp(const veca* a, const veca* b, double t, veca* out)
{
    out->x = a->x + (b->x - a->x) * t;
    out->y = a->y + (b->y - a->y) * t;
    out->z = a->z + (b->z - a->z) * t;
    return out;
}

veca* veca_combine(const veca* a, const veca* b, double s, double t, veca* out)
{
    out->x = a->x * s + b->x * t;
    out->y = a->y * s + b->y * t;
    out->z = a->z * s + b->z * t;
    return out;
}

double veca_distance(const veca* a, const veca* b)
{
    veca d;
    veca_sub(a, b, &d);
    return veca_length(&d);
}

double do_acos(double x)
{
    return FoldCosine<double>(x, [](double a, double b) { return std::fmod(a, b); });
}

long double do_lacos(long double x)
{
    return FoldCosine<long double>(x, [](long double a, long double b) { return std::fmod(a, b); });
}
