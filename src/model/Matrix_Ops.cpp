/*
 * Computes determinants, inverses and products of small matrices in float, double and long double.
 * The 4x4 determinants and inverses share three templates: MinorDet feeds Det4, and Inverse4 uses
 * both, while an accessor object hides whether the matrix is indexed [row][column] or stored by
 * columns. The products at the end are written out per storage form and collect their results in
 * local variables before writing, so the output may be the same object as an input.
 */
#include "model/Matrix_Ops.h"

#include <cmath>

namespace {

// Element access for the two storage forms.
template <typename T>
struct Indexed {
    const T (*M)[4];
    T operator()(int r, int c) const { return M[r][c]; }
};
template <typename T>
struct ColumnStored {
    const T* M;
    // Columns follow one another in memory: element (1, 2) is M[9].
    T operator()(int r, int c) const { return M[r + 4 * c]; }
};

// Determinant of the 3x3 minor without row n and column m by the rule of Sarrus: each remaining
// row starts once, the remaining rows are walked cyclically from it (row n skipped) and paired
// with the remaining columns in increasing order (down) and decreasing order (up).
// Acc is the type the products and sums are formed in.
template <typename Acc, typename Get>
Acc MinorDet(const Get& at, int n, int m)
{
    int cols[3];
    for (int c = 0, k = 0; c < 4; ++c)
        if (c != m) cols[k++] = c;
    Acc sum = 0;
    // With n = 1 the three walks visit rows 0, 2, 3, then 2, 3, 0, then 3, 0, 2. With n = m = 3
    // the first walk gives down = a00·a11·a22 and up = a02·a11·a20.
    for (int r = 0; r < 4; ++r) {
        if (r == n) continue;
        Acc down = 1, up = 1;
        int row = r;
        for (int k = 0; k < 3; ++k) {
            down *= static_cast<Acc>(at(row, cols[k]));
            up *= static_cast<Acc>(at(row, cols[2 - k]));
            do {
                row = (row + 1) % 4;
            } while (row == n);
        }
        sum = sum + down - up;
    }
    return sum;
}

// Expansion along the last column; the sign factor is a power of -1.0 in double.
template <typename Acc, typename Get>
Acc Det4(const Get& at)
{
    // The cofactor sign of element (i, 3) is (−1)^(i+3), which equals (−1)^(i+1): row 0 counts
    // negative, row 3 positive.
    Acc det = 0;
    for (int i = 0; i < 4; ++i)
        det += std::pow(-1.0, i + 1) * static_cast<Acc>(at(i, 3)) * MinorDet<Acc>(at, i, 3);
    return det;
}

// Adjugate / determinant into a scratch array; `store(row, column, value)` then writes the result.
// Returns false (nothing stored) for an exactly zero determinant.
template <typename Acc, typename Get, typename Store>
bool Inverse4(const Get& at, const Store& store)
{
    Acc d = Det4<Acc>(at);
    if (d == 0) return false;
    // The source is read completely before store first runs, so a matrix can be inverted in place.
    Acc res[4][4];
    // The swapped indices res[j][i] turn the cofactors into the adjugate: the minor without row 0
    // and column 1 lands in row 1, column 0, with sign −1.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) res[j][i] = std::pow(-1.0, i + j) * MinorDet<Acc>(at, i, j) / d;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) store(r, c, res[r][c]);
    return true;
}

}  // namespace

double Matrix_Ops::RCalc_3x3Det(const double M[4][4], int n, int m) { return MinorDet<double>(Indexed<double>{M}, n, m); }
double Matrix_Ops::GLRCalc_3x3Det(const double M[4][4], int n, int m) { return RCalc_3x3Det(M, n, m); }
long double Matrix_Ops::RCalc_3x3Det(const long double M[4][4], int n, int m)
{
    return MinorDet<long double>(Indexed<long double>{M}, n, m);
}
long double Matrix_Ops::GLRCalc_3x3Det(const long double M[4][4], int n, int m) { return RCalc_3x3Det(M, n, m); }
// The float elements are widened before they are multiplied, so products and sums run in double.
double Matrix_Ops::GLRCalc_3x3Det(const float M[4][4], int n, int m) { return MinorDet<double>(Indexed<float>{M}, n, m); }
double Matrix_Ops::Calc_3x3Det(const double* M, int n, int m) { return MinorDet<double>(ColumnStored<double>{M}, n, m); }
long double Matrix_Ops::Calc_3x3Det(const long double* M, int n, int m)
{
    return MinorDet<long double>(ColumnStored<long double>{M}, n, m);
}

double Matrix_Ops::GLRCalc_4x4Det(const float M[4][4]) { return Det4<double>(Indexed<float>{M}); }
double Matrix_Ops::GLRCalc_4x4Det(const double M[4][4]) { return Det4<double>(Indexed<double>{M}); }
long double Matrix_Ops::GLRCalc_4x4Det(const long double M[4][4]) { return Det4<long double>(Indexed<long double>{M}); }
double Matrix_Ops::RCalc_4x4Det(const double M[4][4]) { return GLRCalc_4x4Det(M); }
long double Matrix_Ops::RCalc_4x4Det(const long double M[4][4]) { return GLRCalc_4x4Det(M); }
double Matrix_Ops::Calc_4x4Det(const double* M) { return Det4<double>(ColumnStored<double>{M}); }
long double Matrix_Ops::Calc_4x4Det(const long double* M) { return Det4<long double>(ColumnStored<long double>{M}); }

// Determinant left after striking row a and column b: a = 0, b = 2 gives A[1][0]·A[2][1] −
// A[1][1]·A[2][0].
double Matrix_Ops::RCalc_2x2Det(const double A[3][3], int a, int b)
{
    int r[2], c[2];
    for (int i = 0, k = 0; i < 3; ++i)
        if (i != a) r[k++] = i;
    for (int i = 0, k = 0; i < 3; ++i)
        if (i != b) c[k++] = i;
    return A[r[0]][c[0]] * A[r[1]][c[1]] - A[r[0]][c[1]] * A[r[1]][c[0]];
}

double Matrix_Ops::RCalc_3x3Det(const double A[3][3])
{
    // Expansion along column 2; (−1)^(p+2) equals (−1)^p, so the terms count +, −, +.
    double det = 0;
    for (int p = 0; p < 3; ++p) det += std::pow(-1.0, p) * A[p][2] * RCalc_2x2Det(A, p, 2);
    return det;
}

// For a zero determinant R keeps its earlier contents, as in the other inverses below.
void Matrix_Ops::invers_matrix(long double R[4][4], const long double M[4][4])
{
    Inverse4<long double>(Indexed<long double>{M}, [R](int r, int c, long double v) { R[r][c] = v; });
}

void Matrix_Ops::invers_matrix(double R[4][4], const double M[4][4])
{
    Inverse4<double>(Indexed<double>{M}, [R](int r, int c, double v) { R[r][c] = v; });
}

// Works in double throughout and narrows to float only when an element is stored.
void Matrix_Ops::invers_GLmatrix(float R[4][4], const float M[4][4])
{
    Inverse4<double>(Indexed<float>{M}, [R](int r, int c, double v) { R[r][c] = static_cast<float>(v); });
}

void Matrix_Ops::dlinrg(const double* M, double* R)
{
    // Element (row j, column i) of the column-stored result lies at 4i + j.
    Inverse4<double>(ColumnStored<double>{M}, [R](int r, int c, double v) { R[r + 4 * c] = v; });
}

void Matrix_Ops::invers_matrix(double R[3][3], const double M[3][3])
{
    double d = RCalc_3x3Det(M);
    if (d == 0) return;
    double res[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) res[j][i] = std::pow(-1.0, i + j) * RCalc_2x2Det(M, i, j) / d;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) R[r][c] = res[r][c];
}

// Multiplies the upper-left 3x3 part by v as a column vector; M[i][3] is not read, so a
// translation there has no effect. The partial sum is rounded to double after each term, not once
// at the end.
void Matrix_Ops::Mat_VecMult(const veca& v, const long double M[4][4], veca* out)
{
    double res[3];
    for (int i = 0; i < 3; ++i) {
        double s = static_cast<double>(M[i][0] * v.x);
        s = static_cast<double>(s + M[i][1] * v.y);
        s = static_cast<double>(s + M[i][2] * v.z);
        res[i] = s;
    }
    out->x = res[0];
    out->y = res[1];
    out->z = res[2];
}

void Matrix_Ops::Mat_VecMult(const veca& v, const float M[4][4], veca* out)
{
    double res[3];
    for (int i = 0; i < 3; ++i)
        res[i] = static_cast<double>(M[i][0]) * v.x + static_cast<double>(M[i][1]) * v.y +
                 static_cast<double>(M[i][2]) * v.z;
    out->x = res[0];
    out->y = res[1];
    out->z = res[2];
}

// The column-stored form of the same product: row i lies at i, i + 4 and i + 8, and M[12] to M[14]
// are not read.
void Matrix_Ops::Mat_VecMult3(const veca& v, const double* M, veca* out)
{
    double res[3];
    for (int i = 0; i < 3; ++i) res[i] = M[i] * v.x + M[i + 4] * v.y + M[i + 8] * v.z;
    out->x = res[0];
    out->y = res[1];
    out->z = res[2];
}

// C = A·B with all three stored by columns. Element (1, 2), at C[9], sums A[1 + 4k]·B[k + 8] over
// k.
void Matrix_Ops::dmrrrr(const double* A, const double* B, double* C)
{
    double res[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += A[i + 4 * k] * B[k + 4 * j];
            res[i + 4 * j] = s;
        }
    for (int p = 0; p < 16; ++p) C[p] = res[p];
}

void Matrix_Ops::dcrgrg(const double* src, double* dst)
{
    for (int p = 0; p < 16; ++p) dst[p] = src[p];
}

void Matrix_Ops::Mat_MatMult(const long double A[4][4], const long double B[4][4], long double C[4][4])
{
    long double res[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            long double s = 0;
            for (int k = 0; k < 4; ++k) s += A[i][k] * B[k][j];
            res[i][j] = s;
        }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) C[i][j] = res[i][j];
}

// Treats (x, y, z) as a row vector, so the indices run the other way from Mat_VecMult. With
// M[0][1] = 1, M[1][0] = −1 and M[2][2] = 1, the rest zero, (1, 0, 0) becomes (0, 1, 0) here but
// (0, −1, 0) there. Row 3 and column 3 are not read.
void Mult_PosRot(double x, double y, double z, const double (*M)[4], veca* out)
{
    double r0 = x * M[0][0] + y * M[1][0] + z * M[2][0];
    double r1 = x * M[0][1] + y * M[1][1] + z * M[2][1];
    double r2 = x * M[0][2] + y * M[1][2] + z * M[2][2];
    out->x = r0;
    out->y = r1;
    out->z = r2;
}

void Mult_PosRot(const veca* v, const double (*M)[4], veca* out) { Mult_PosRot(v->x, v->y, v->z, M, out); }

// Sums in long double and rounds once per component, unlike the long double Mat_VecMult.
void Mult_PosRot(long double x, long double y, long double z, const long double (*M)[4], veca* out)
{
    double r0 = static_cast<double>(x * M[0][0] + y * M[1][0] + z * M[2][0]);
    double r1 = static_cast<double>(x * M[0][1] + y * M[1][1] + z * M[2][1]);
    double r2 = static_cast<double>(x * M[0][2] + y * M[1][2] + z * M[2][2]);
    out->x = r0;
    out->y = r1;
    out->z = r2;
}

void Mult_PosRot(const veca* v, const long double (*M)[4], veca* out)
{
    Mult_PosRot(static_cast<long double>(v->x), static_cast<long double>(v->y), static_cast<long double>(v->z), M,
                out);
}

void Init_4x4Mat(long double M[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) M[r][c] = (r == c) ? 1.0L : 0.0L;
}
