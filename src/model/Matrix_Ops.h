// Fixed-size matrix routines: cofactor determinants, adjugate inverses and small products.
//
// Two storage forms are used: indexed arrays M[row][column], and flat runs of 16 values stored
// column by column as OpenGL keeps them (element (r, c) at r + 4c). Determinants come from
// cofactors and inverses are adjugate / determinant, without pivoting: only an exactly zero
// determinant counts as singular, and then the result array is left as it was.
//
// The routines belong to the helper object: `molhelp` derives from Matrix_Ops, so that
// `helper->invers_matrix(R, M)` works; they touch no state and can also be called as
// `Matrix_Ops::invers_matrix(R, M)`. Every routine may be given the same array as input and
// result.
#pragma once

#include "model/veca.h"

class Matrix_Ops {
public:
    // Determinant of the 3x3 minor of M without row n and column m.
    static double RCalc_3x3Det(const double M[4][4], int n, int m);
    static double GLRCalc_3x3Det(const double M[4][4], int n, int m);
    static long double RCalc_3x3Det(const long double M[4][4], int n, int m);
    static long double GLRCalc_3x3Det(const long double M[4][4], int n, int m);
    static double GLRCalc_3x3Det(const float M[4][4], int n, int m);  // arithmetic in double
    // The same for a flat column-stored matrix.
    static double Calc_3x3Det(const double* M, int n, int m);
    static long double Calc_3x3Det(const long double* M, int n, int m);

    // 4x4 determinants, expanded along the last column.
    static double GLRCalc_4x4Det(const float M[4][4]);  // arithmetic in double
    static double GLRCalc_4x4Det(const double M[4][4]);
    static long double GLRCalc_4x4Det(const long double M[4][4]);
    static double RCalc_4x4Det(const double M[4][4]);
    static long double RCalc_4x4Det(const long double M[4][4]);
    static double Calc_4x4Det(const double* M);
    static long double Calc_4x4Det(const long double* M);

    // 3x3 matrices: the 2x2 minor without row a and column b, and the determinant.
    static double RCalc_2x2Det(const double A[3][3], int a, int b);
    static double RCalc_3x3Det(const double A[3][3]);

    // Inverses. Result first, input second, except dlinrg (input first, flat column-stored).
    // A singular input leaves the result untouched.
    static void invers_matrix(long double R[4][4], const long double M[4][4]);
    static void invers_matrix(double R[4][4], const double M[4][4]);
    static void invers_matrix(double R[3][3], const double M[3][3]);
    static void invers_GLmatrix(float R[4][4], const float M[4][4]);  // arithmetic in double
    static void dlinrg(const double* M, double* R);

    // out_i = M[i][0]*v.x + M[i][1]*v.y + M[i][2]*v.z over the upper-left 3x3 block (each row
    // dotted with v). The long double form rounds the running sum to double after each addition.
    static void Mat_VecMult(const veca& v, const long double M[4][4], veca* out);
    static void Mat_VecMult(const veca& v, const float M[4][4], veca* out);
    // The same for a flat column-stored matrix.
    static void Mat_VecMult3(const veca& v, const double* M, veca* out);
    // C = A*B for flat column-stored 4x4 matrices.
    static void dmrrrr(const double* A, const double* B, double* C);
    // Copies 16 doubles.
    static void dcrgrg(const double* src, double* dst);
    static void Mat_MatMult(const long double A[4][4], const long double B[4][4], long double C[4][4]);
};

// Row vector times the upper-left 3x3 block of M: out_i = x*M[0][i] + y*M[1][i] + z*M[2][i].
// The fourth row and column (a translation) take no part. With a cell matrix whose rows are the
// lattice vectors this turns cell coordinates into Cartesian ones; with its inverse, back.
// The result is stored unclamped.
void Mult_PosRot(double x, double y, double z, const double (*M)[4], veca* out);
void Mult_PosRot(const veca* v, const double (*M)[4], veca* out);
void Mult_PosRot(const veca* v, const long double (*M)[4], veca* out);
void Mult_PosRot(long double x, long double y, long double z, const long double (*M)[4], veca* out);

// Sets M to the identity.
void Init_4x4Mat(long double M[4][4]);
