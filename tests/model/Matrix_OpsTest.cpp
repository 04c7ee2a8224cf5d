/*
 * Checks the determinant, inverse and multiplication routines for 3x3 and 4x4 matrices, held
 * either as two-dimensional arrays or as flat arrays of 16 with element (r, c) at r + 4 * c. Most
 * tests start from one double matrix, copy it into long double, float or flat form, and compare
 * the results with each other or with hand-worked values. The argument order differs between
 * routines: the invers_ functions take the result first, while dlinrg, dmrrrr and dcrgrg take
 * their input first. The tests share only the constant matrix and the helpers, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "model/Matrix_Ops.h"

namespace {

// A general, well-conditioned matrix with a translation in its last row, as cell matrices have.
const double kGeneral[4][4] = {
    {4.2, 0.3, -1.1, 0.0},
    {0.7, 5.1, 0.4, 0.0},
    {-0.2, 1.3, 6.6, 0.0},
    {0.5, -0.25, 2.0, 1.0},
};

// Conversion to float rounds, so a float copy of kGeneral is a slightly different matrix from the
// double one; the looser tolerances on float results allow for that.
template <typename T>
void Copy4(const double src[4][4], T dst[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) dst[r][c] = static_cast<T>(src[r][c]);
}

// Forms A times B and compares each element with the identity. The caller passes the matrix that
// was actually inverted, so rounding from an earlier conversion does not count as error of the
// inverse.
template <typename T>
void ExpectProductIsIdentity(const T A[4][4], const T B[4][4], double tol)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // The sum runs in double for every T, so for float input the products add almost no
            // rounding of their own. For long double input the cast limits what can be seen to
            // double precision, hence a tolerance of 1e-15 at best.
            double s = 0;
            for (int k = 0; k < 4; ++k) s += static_cast<double>(A[i][k]) * static_cast<double>(B[k][j]);
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, tol) << i << "," << j;
        }
}

void MatrixOpsExpectVec(const veca& v, double x, double y, double z)
{
    EXPECT_NEAR(v.x, x, 1e-12);
    EXPECT_NEAR(v.y, y, 1e-12);
    EXPECT_NEAR(v.z, z, 1e-12);
}

}  // namespace

// The indices n and m name the row and column to strike out. The result is the plain determinant
// of what remains, without the cofactor sign (-1)^(n+m).
TEST(Matrix_Ops, MinorDeterminantEqualsTheStruckOutMatrixInBothStorageForms)
{
    long double L[4][4];
    float F[4][4];
    double flat[16];
    Copy4(kGeneral, L);
    Copy4(kGeneral, F);
    // Columns lie one after another: element (1, 2), which is 0.4, lands at 1 + 4 * 2 = 9.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) flat[r + 4 * c] = kGeneral[r][c];
    for (int n = 0; n < 4; ++n)
        for (int m = 0; m < 4; ++m) {
            double A[3][3];
            // i and j count only the kept rows and columns. The continue skips the ++i below, so
            // with n = 1 source rows 0, 2, 3 fill rows 0, 1, 2 of A.
            for (int r = 0, i = 0; r < 4; ++r) {
                if (r == n) continue;
                for (int c = 0, j = 0; c < 4; ++c)
                    if (c != m) A[i][j++] = kGeneral[r][c];
                ++i;
            }
            double expected = Matrix_Ops::RCalc_3x3Det(A);
            EXPECT_NEAR(Matrix_Ops::RCalc_3x3Det(kGeneral, n, m), expected, 1e-11) << n << "," << m;
            EXPECT_NEAR(static_cast<double>(Matrix_Ops::RCalc_3x3Det(L, n, m)), expected, 1e-11);
            EXPECT_NEAR(Matrix_Ops::GLRCalc_3x3Det(F, n, m), expected, 1e-4);
            // Compared exactly, unlike the lines above: the flat and the two-dimensional version
            // must round alike, so reordering the arithmetic in just one of them can fail here.
            EXPECT_EQ(Matrix_Ops::Calc_3x3Det(flat, n, m), Matrix_Ops::RCalc_3x3Det(kGeneral, n, m));
        }
}

TEST(Matrix_Ops, FourByFourDeterminants)
{
    // Upper triangular: the product of the diagonal. A swap of two rows: -1.
    const double tri[4][4] = {{2, 7, 1, 9}, {0, 3, 5, 4}, {0, 0, -1, 8}, {0, 0, 0, 0.5}};
    const double swap[4][4] = {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // 2 * 3 * -1 * 0.5 = -3; the entries above the diagonal must cancel out.
    EXPECT_DOUBLE_EQ(Matrix_Ops::RCalc_4x4Det(tri), -3.0);
    EXPECT_DOUBLE_EQ(Matrix_Ops::GLRCalc_4x4Det(swap), -1.0);
    long double L[4][4];
    Copy4(tri, L);
    EXPECT_DOUBLE_EQ(static_cast<double>(Matrix_Ops::RCalc_4x4Det(L)), -3.0);
    long double flat[16];
    // A determinant is unchanged by transposing, so the expected value is -3 whichever way the
    // flat array is read.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) flat[r + 4 * c] = tri[r][c];
    EXPECT_DOUBLE_EQ(static_cast<double>(Matrix_Ops::Calc_4x4Det(flat)), -3.0);
    const double A3[3][3] = {{1, 2, 3}, {0, 4, 5}, {1, 0, 6}};
    // Along the first row: 1 * (4*6 - 5*0) - 2 * (0*6 - 5*1) + 3 * (0*0 - 4*1) = 24 + 10 - 12 =
    // 22.
    EXPECT_DOUBLE_EQ(Matrix_Ops::RCalc_3x3Det(A3), 22.0);
    // Striking row 0 and column 0 leaves {4, 5}, {0, 6}, so 4*6 - 5*0 = 24.
    EXPECT_DOUBLE_EQ(Matrix_Ops::RCalc_2x2Det(A3, 0, 0), 24.0);
}

TEST(Matrix_Ops, InverseOfIdentityAndDiagonal)
{
    const double diag[4][4] = {{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 5, 0}, {0, 0, 0, 1}};
    const double invDiag[4][4] = {{0.5, 0, 0, 0}, {0, 0.25, 0, 0}, {0, 0, 0.2, 0}, {0, 0, 0, 1}};
    long double L[4][4], LR[4][4];
    Init_4x4Mat(L);
    Matrix_Ops::invers_matrix(LR, L);
    // The identity must come back exactly. Comparison is by value, so a negative zero from a
    // cofactor sign would still pass.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(LR[r][c], r == c ? 1.0L : 0.0L);

    double R[4][4];
    Matrix_Ops::invers_matrix(R, diag);
    float F[4][4], FR[4][4];
    Copy4(diag, F);
    Matrix_Ops::invers_GLmatrix(FR, F);
    double flat[16], flatR[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) flat[r + 4 * c] = diag[r][c];
    Matrix_Ops::dlinrg(flat, flatR);  // input first
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Equality here allows a few units in the last place, since 0.2 has no exact binary
            // form.
            EXPECT_DOUBLE_EQ(R[r][c], invDiag[r][c]);
            EXPECT_FLOAT_EQ(FR[r][c], static_cast<float>(invDiag[r][c]));
            EXPECT_DOUBLE_EQ(flatR[r + 4 * c], invDiag[r][c]);
        }

    const double D3[3][3] = {{2, 0, 0}, {0, 4, 0}, {0, 0, 5}};
    double R3[3][3];
    Matrix_Ops::invers_matrix(R3, D3);
    EXPECT_DOUBLE_EQ(R3[0][0], 0.5);
    EXPECT_DOUBLE_EQ(R3[1][1], 0.25);
    EXPECT_DOUBLE_EQ(R3[2][2], 0.2);
    EXPECT_EQ(R3[0][1], 0.0);
}

// Multiplying back tests the inverse without a table of expected values; the tolerance widens from
// long double through double to float.
TEST(Matrix_Ops, InverseOfAGeneralMatrixInEveryForm)
{
    long double L[4][4], LR[4][4];
    Copy4(kGeneral, L);
    Matrix_Ops::invers_matrix(LR, L);
    ExpectProductIsIdentity(L, LR, 1e-15);

    double R[4][4];
    Matrix_Ops::invers_matrix(R, kGeneral);
    ExpectProductIsIdentity(kGeneral, R, 1e-13);

    float F[4][4], FR[4][4];
    Copy4(kGeneral, F);
    Matrix_Ops::invers_GLmatrix(FR, F);
    ExpectProductIsIdentity(F, FR, 1e-6);

    // Column-stored: the inverse of the transposed storage is the transposed inverse.
    double flat[16], flatR[16], product[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) flat[r + 4 * c] = kGeneral[r][c];
    Matrix_Ops::dlinrg(flat, flatR);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(flatR[r + 4 * c], R[r][c], 1e-13);
    Matrix_Ops::dmrrrr(flat, flatR, product);
    // Diagonal elements sit at r + 4 * r = 5 * r, that is 0, 5, 10 and 15.
    for (int p = 0; p < 16; ++p) EXPECT_NEAR(product[p], p % 5 == 0 ? 1.0 : 0.0, 1e-13) << p;

    // Same array as input and result.
    Matrix_Ops::invers_matrix(L, L);
    // Exact equality with the earlier separate-output result: the routine must not overwrite input
    // elements that it still has to read.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(L[r][c], LR[r][c]);
}

// A row of zeros makes the determinant exactly zero. Each output is filled beforehand with
// recognisable values, and the exact comparisons show that no element was written. Callers get no
// return value checked here, only an untouched result.
TEST(Matrix_Ops, SingularInputLeavesTheResultAsItWas)
{
    const double zeroRow[4][4] = {{1, 2, 3, 0}, {0, 0, 0, 0}, {4, 5, 6, 0}, {0, 0, 0, 1}};
    long double L[4][4], LR[4][4];
    Copy4(zeroRow, L);
    Init_4x4Mat(LR);
    Matrix_Ops::invers_matrix(LR, L);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(LR[r][c], r == c ? 1.0L : 0.0L);

    double R[4][4];
    for (auto& row : R)
        for (double& v : row) v = 7.0;
    Matrix_Ops::invers_matrix(R, zeroRow);
    float F[4][4], FR[4][4];
    Copy4(zeroRow, F);
    std::memset(FR, 0, sizeof FR);
    // One nonzero entry among zeros, so that clearing the output would be noticed too.
    FR[2][1] = 3.0f;
    Matrix_Ops::invers_GLmatrix(FR, F);
    double flat[16], flatR[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) flat[r + 4 * c] = zeroRow[r][c];
    for (double& v : flatR) v = -2.0;
    Matrix_Ops::dlinrg(flat, flatR);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(R[r][c], 7.0);
            EXPECT_EQ(FR[r][c], (r == 2 && c == 1) ? 3.0f : 0.0f);
            EXPECT_EQ(flatR[r + 4 * c], -2.0);
        }
}

// Mat_VecMult multiplies the upper-left 3x3 block by v as a column vector, the transposed
// convention to Mult_PosRot below.
TEST(Matrix_Ops, MatVecMultIgnoresTranslationAndAgreesAcrossForms)
{
    long double L[4][4];
    float F[4][4];
    Copy4(kGeneral, L);
    Copy4(kGeneral, F);
    veca v(1.5, -2.0, 0.25), withT, withoutT, fromFloat, fromFlat;
    Matrix_Ops::Mat_VecMult(v, L, &withT);
    // Clears the fourth row and column except for the corner 1, which removes the translation
    // (0.5, -0.25, 2.0) used in the first call. The 9.0 set next must have no effect either.
    for (int i = 0; i < 4; ++i) L[i][3] = 0, L[3][i] = (i == 3);
    L[0][3] = 9.0;  // a translation in the fourth column
    Matrix_Ops::Mat_VecMult(v, L, &withoutT);
    MatrixOpsExpectVec(withT, withoutT.x, withoutT.y, withoutT.z);
    // Each row of the block dotted with v.
    MatrixOpsExpectVec(withT, 4.2 * 1.5 - 0.3 * 2.0 - 1.1 * 0.25, 0.7 * 1.5 - 5.1 * 2.0 + 0.4 * 0.25,
              -0.2 * 1.5 - 1.3 * 2.0 + 6.6 * 0.25);

    Matrix_Ops::Mat_VecMult(v, F, &fromFloat);
    EXPECT_NEAR(fromFloat.x, withT.x, 1e-6);
    EXPECT_NEAR(fromFloat.z, withT.z, 1e-6);

    double flat[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) flat[r + 4 * c] = kGeneral[r][c];
    Matrix_Ops::Mat_VecMult3(v, flat, &fromFlat);
    MatrixOpsExpectVec(fromFlat, withT.x, withT.y, withT.z);
}

// Here the vector stands on the left, so the rows of the matrix act as cell vectors and fractional
// coordinates become Cartesian ones.
TEST(Matrix_Ops, MultPosRotIsRowVectorTimesTheBlock)
{
    long double I[4][4];
    Init_4x4Mat(I);
    veca v(0.25, -3.0, 7.5), out;
    Mult_PosRot(&v, I, &out);
    MatrixOpsExpectVec(out, 0.25, -3.0, 7.5);
    I[3][0] = I[3][1] = I[3][2] = 0.5;  // a fourth row changes nothing
    Mult_PosRot(&v, I, &out);
    MatrixOpsExpectVec(out, 0.25, -3.0, 7.5);

    // Rows a, b, c: x*a + y*b + z*c, unclamped.
    const double cell[4][4] = {{3, 0, 0, 0}, {1, 4, 0, 0}, {0.5, 0.5, 900, 0}, {0, 0, 0, 1}};
    veca f(0.5, 0.25, 2.0), cart;
    Mult_PosRot(&f, cell, &cart);
    // x = 1.5 + 0.25 + 1.0 = 2.75, y = 1 + 1 = 2, z = 2 * 900 = 1800. A column-vector product
    // would give x = 1.5, so the off-diagonal entries fix the convention.
    MatrixOpsExpectVec(cart, 0.5 * 3 + 0.25 * 1 + 2.0 * 0.5, 0.25 * 4 + 2.0 * 0.5, 1800);
    long double cellL[4][4];
    Copy4(cell, cellL);
    veca cartL, cartXYZ, cartD;
    Mult_PosRot(&f, cellL, &cartL);
    Mult_PosRot(0.5L, 0.25L, 2.0L, cellL, &cartXYZ);
    Mult_PosRot(0.5, 0.25, 2.0, cell, &cartD);
    MatrixOpsExpectVec(cartL, cart.x, cart.y, cart.z);
    MatrixOpsExpectVec(cartXYZ, cart.x, cart.y, cart.z);
    MatrixOpsExpectVec(cartD, cart.x, cart.y, cart.z);

    // And back through the inverse.
    long double inv[4][4];
    // With row vectors, (f * cell) * inv = f, so the inverse turns Cartesian coordinates back into
    // fractional ones.
    Matrix_Ops::invers_matrix(inv, cellL);
    veca back;
    Mult_PosRot(&cartL, inv, &back);
    MatrixOpsExpectVec(back, 0.5, 0.25, 2.0);
}

TEST(Matrix_Ops, InitAndProducts)
{
    long double M[4][4];
    // Init_4x4Mat has to write all sixteen elements; any it missed would still hold 42.
    for (auto& row : M)
        for (long double& v : row) v = 42.0L;
    Init_4x4Mat(M);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(M[r][c], r == c ? 1.0L : 0.0L);

    long double A[4][4], B[4][4], C[4][4];
    Copy4(kGeneral, A);
    Init_4x4Mat(B);
    B[0][1] = 2.0L;  // column 1 of the product gains 2 x column 0
    // The order is A times B into C. In row 0, column 1 becomes 0.3 + 2 * 4.2 = 8.7; with the
    // factors swapped, row 0 would change instead of column 1.
    Matrix_Ops::Mat_MatMult(A, B, C);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(C[r][0], A[r][0]);
        EXPECT_EQ(C[r][1], A[r][1] + 2.0L * A[r][0]);
    }

    double src[16], dst[16];
    // The source values are all different and none is -1, so a skipped or misplaced element shows
    // up in the byte comparison.
    for (int p = 0; p < 16; ++p) src[p] = p * 0.5, dst[p] = -1;
    Matrix_Ops::dcrgrg(src, dst);
    EXPECT_EQ(0, std::memcmp(src, dst, sizeof src));
}
