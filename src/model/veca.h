// Three-component vectors, 3x3 matrices with one extra value, colours, and the small vector library
// that the geometry code of the whole program uses.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

// A vector of three doubles: atom positions, displacements, shift vectors, plane normals.
//
// Constructors and SetPos clamp each component to [-1e6, 1e6] (far beyond any structure, cell
// axes of thousands of Angstrom included); stores into x, y, z directly are not clamped. A
// component that is no usable number at all (kxUsableNumber) is noted before the clamp hides it.
// A vector may carry a "flipped" copy: the same position moved by whole lattice vectors, drawn
// instead of the vector itself when an atom jumped across the periodic cell.
// The flipped copy is owned by its vector; a copy of the vector gets its own copy of it, so
// releasing one never leaves the other pointing at freed memory.
//
// A vector is three doubles and nothing more, so that the positions of a trajectory frame are one
// plain block of numbers. The few flipped copies (only the trajectory player makes them) live in a
// table of their own keyed by the vector's address; while there are none, a vector's copy and end
// cost nothing extra.
class veca {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    veca() = default;
    veca(double x, double y, double z);
    // Takes other's components (clamped) but not its flipped copy.
    explicit veca(const veca* other);
    veca(const veca& other) : x(other.x), y(other.y), z(other.z)
    {
        if (AnyFlipped()) CopyFlipFrom(other);
    }
    veca& operator=(const veca& other)
    {
        x = other.x;
        y = other.y;
        z = other.z;
        if (AnyFlipped() && this != &other) CopyFlipFrom(other);
        return *this;
    }
    ~veca()
    {
        if (AnyFlipped()) ClearFlippos();
    }

    void SetPos(double x, double y, double z);

    // The flipped copy when there is one, otherwise the vector itself.
    veca* GetFlippos() { return AnyFlipped() ? FlipOf(this) : this; }
    const veca* GetFlippos() const { return AnyFlipped() ? FlipOf(this) : this; }
    bool HasFlippos() const { return AnyFlipped() && FlipOf(this) != this; }
    // Replace the flipped copy by a new one (components clamped).
    void SetFlippos(double x, double y, double z);
    void SetFlippos(const veca* other);
    void ClearFlippos();

    // True while any vector of the process has a flipped copy.
    static bool AnyFlipped() { return flipped_.load(std::memory_order_relaxed) != 0; }

private:
    // The flipped copy of v, or v itself.
    static veca* FlipOf(const veca* v);
    void CopyFlipFrom(const veca& other);
    static std::atomic<size_t> flipped_;
};
static_assert(sizeof(veca) == 3 * sizeof(double), "a block of vectors is a block of numbers");

// A 3x3 matrix indexed [row][column] with one additional value (for a displacement tensor: the
// isotropic value).
class mata {
public:
    double m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    double addData = 0.0;

    mata() = default;
    explicit mata(const double values[3][3]);
    explicit mata(const mata* other);
    mata(double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21,
         double m22, double add);

    // -1000.0 when an index lies outside 0..2.
    double GetMata(int row, int column) const;
    // Out-of-range indices change nothing.
    void SetMata(int row, int column, double value);
    double GetAddData() const { return addData; }
    void SetAddData(double value) { addData = value; }
};

// A colour, each component a fraction 0..1.
struct rgbcolor {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

// Free vector functions. Results go into a vector the caller supplies, which must not be one of
// the inputs.
double veca_squaredlength(const veca* v);
double veca_length(const veca* v);
double veca_dot(const veca* a, const veca* b);
veca* veca_cross(const veca* a, const veca* b, veca* out);
// In place; a zero vector is left unchanged.
veca* veca_normalize(veca* v);
// Angle at b between a and c, radians in [0, pi]; NaN when a or c equals b.
double veca_angle(const veca* a, const veca* b, const veca* c);
// Signed dihedral angle p1-p2-p3-p4 in radians, -pi..pi; coplanar cis gives 0, trans +pi.
double veca_dihedral(const veca* p1, const veca* p2, const veca* p3, const veca* p4);
veca* veca_negate(veca* v);
veca* veca_constscale(veca* v, double factor);
// Rescales in place to the given length; a zero vector is left unchanged.
veca* veca_scale(veca* v, double length);
veca* veca_add(const veca* a, const veca* b, veca* out);
veca* veca_sub(const veca* a, const veca* b, veca* out);
veca* veca_mul(const veca* a, const veca* b, veca* out);
veca* veca_lerp(const veca* a, const veca* b, double t, veca* out);
veca* veca_combine(const veca* a, const veca* b, double s, double t, veca* out);
double veca_distance(const veca* a, const veca* b);

// Numbers that no coordinate can be: not finite, or so large that a volume made of them (their
// cube) is not finite either. Readers see them before anything clamps them: each one met is
// counted, and a file whose reading met one is refused where its record is accepted.
constexpr double kxLargestUsableNumber = 1e100;
inline bool kxUsableNumber(double v) { return v >= -kxLargestUsableNumber && v <= kxLargestUsableNumber; }
void kxNoteUnusableNumber();
// How many unusable numbers were met so far (by any thread): a reader's share is the difference
// across its run.
unsigned long kxUnusableNumbersNoted();

// Guard in front of every arc cosine: a value that overshot [-1, 1] is reflected back at the
// bound it passed (1.25 -> 0.75, -1.25 -> -0.75, 2 -> 0); values inside, and NaN, pass through.
// An infinite argument gives NaN; a huge finite one is folded by its fractional part.
double do_acos(double x);
long double do_lacos(long double x);
