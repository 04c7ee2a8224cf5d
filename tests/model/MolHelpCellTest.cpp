/*
 * Tests how molhelp turns cell constants or vectors into matrices, how it moves atoms from cell to
 * Cartesian coordinates, and its Bravais matrices and colour ramp. The box shape drives the cell
 * tests: a request value asks Generate_RotMat to build, and the call replaces it with -2 after
 * constants or -1 after vectors, so a later call does nothing. Most tests use a helper without a
 * window; where a refusal is expected, a kxScopedRecorder collects the message.
 */
#include "document/kxCore.h"
#include "base/kxUi.h"
#include "model/MolHelp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>

namespace {

// Returns a cell that is described but not built: its matrices are still the identity until the
// caller runs Generate_RotMat. Get_BravaisMat works from the constants and does not need that
// step.
cryst ConstantsCell(double a, double b, double c, double al, double be, double ga)
{
    cryst cell;
    cell.SetLattice(a, b, c, al, be, ga);
    cell.SetBoxshape(BOXSHAPE_CONSTANTS);
    return cell;
}

}  // namespace

TEST(GenerateRotMat, BuiltOrUndescribedCellsAreLeftAlone)
{
    molhelp helper(nullptr);
    // These shapes mean there is nothing to build. Success is reported and the matrix keeps its 1,
    // where building from the constants would have put a = 2.
    for (int shape : {0, -1, -2}) {
        cryst cell = ConstantsCell(2, 2, 2, 90, 90, 90);
        cell.SetBoxshape(shape);
        EXPECT_TRUE(helper.Generate_RotMat(&cell));
        EXPECT_EQ(cell.GetBoxshape(), shape);
        EXPECT_EQ(cell.cellMat[0][0], 1.0L);
    }
    EXPECT_TRUE(helper.Generate_RotMat(nullptr));
}

TEST(GenerateRotMat, HexagonalConstants)
{
    molhelp helper(nullptr);
    // The a vector lies along x and b in the xy plane: b = (3 cos 120°, 3 sin 120°) = (-1.5,
    // 2.598). Building from constants also fills boxVec with the same numbers.
    cryst cell = ConstantsCell(3, 3, 5, 90, 90, 120);
    ASSERT_TRUE(helper.Generate_RotMat(&cell));
    EXPECT_EQ(cell.GetBoxshape(), -2);
    EXPECT_NEAR(double(cell.cellMat[0][0]), 3.0, 1e-12);
    EXPECT_NEAR(double(cell.cellMat[1][0]), -1.5, 1e-12);
    EXPECT_NEAR(double(cell.cellMat[1][1]), 2.598076211353316, 1e-12);
    EXPECT_NEAR(double(cell.cellMat[2][2]), 5.0, 1e-12);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(cell.boxVec[r][c], cell.cellMat[r][c]);
    // invCellMat is the inverse.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            long double s = 0;
            for (int k = 0; k < 3; ++k) s += cell.cellMat[r][k] * cell.invCellMat[k][c];
            EXPECT_NEAR(double(s), r == c ? 1.0 : 0.0, 1e-12);
        }
}

TEST(GenerateRotMat, VectorsAreCopiedAndBoxVecKept)
{
    molhelp helper(nullptr);
    cryst cell;
    cell.boxVec[0][0] = 4;
    cell.boxVec[1][1] = 5;
    cell.boxVec[2][2] = 6;
    // Values in the fourth column and row, outside the 3 x 3 vectors. They must stay in boxVec but
    // not reach cellMat, where they would act as a shift or projection.
    cell.boxVec[0][3] = 9;
    cell.boxVec[3][0] = 8;
    cell.SetBoxshape(BOXSHAPE_VECTORS);
    ASSERT_TRUE(helper.Generate_RotMat(&cell));
    EXPECT_EQ(cell.GetBoxshape(), -1);
    EXPECT_EQ(cell.cellMat[1][1], 5.0L);
    EXPECT_EQ(cell.cellMat[0][3], 0.0L);
    EXPECT_EQ(cell.cellMat[3][0], 0.0L);
    EXPECT_EQ(cell.boxVec[0][3], 9.0L);
    EXPECT_NEAR(double(cell.invCellMat[2][2]), 1.0 / 6.0, 1e-15);
}

// Cells that cannot exist are refused with a message; the matrices keep their previous values
// instead of receiving inf or NaN, and the cell is not asked about again.
TEST(GenerateRotMat, ImpossibleCellsAreRefused)
{
    struct Case {
        const char* name;
        double a, b, c, al, be, ga;
    };
    // The five angle cases all describe a flat cell: 1 - cos²α - cos²β - cos²γ + 2 cosα cosβ cosγ
    // is 0. For three angles of 120° it is 1 - 3/4 - 2/8. The last case has no volume because one
    // edge is zero.
    const Case cases[] = {
        {"gamma 0", 3, 3, 3, 90, 90, 0},
        {"gamma 180", 3, 3, 3, 90, 90, 180},
        {"alpha 180", 3, 3, 3, 180, 90, 90},
        {"beta 0", 3, 3, 3, 90, 0, 90},
        {"angles no cell has", 3, 3, 3, 120, 120, 120},
        {"zero length", 0, 3, 3, 90, 90, 90},
    };
    molhelp helper(nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new recorder for each case, so the message counts start from zero.
        kxScopedRecorder rec;
        cryst cell = ConstantsCell(k.a, k.b, k.c, k.al, k.be, k.ga);
        EXPECT_FALSE(helper.Generate_RotMat(&cell));
        ASSERT_EQ(rec.ui.Messages().size(), 1u);
        EXPECT_TRUE(rec.ui.Messages()[0].Contains("cell cannot be built"));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                EXPECT_TRUE(std::isfinite(double(cell.cellMat[r][c])));
                EXPECT_EQ(cell.invCellMat[r][c], r == c ? 1.0L : 0.0L);
            }
        // A refused cell gets the same shape as a built one. The next call therefore returns true
        // without a message, and true by itself does not tell that the matrices describe this
        // cell.
        EXPECT_EQ(cell.GetBoxshape(), -2);
        EXPECT_TRUE(helper.Generate_RotMat(&cell));
        EXPECT_EQ(rec.ui.Messages().size(), 1u);
    }

    kxScopedRecorder rec;
    cryst flat;
    // Only the third vector is changed; the others keep their unit values, so c = a + b and the
    // determinant is 0.
    flat.boxVec[2][0] = 1;
    flat.boxVec[2][1] = 1;
    flat.boxVec[2][2] = 0;  // c lies in the plane of a and b
    flat.SetBoxshape(BOXSHAPE_VECTORS);
    EXPECT_FALSE(helper.Generate_RotMat(&flat));
    EXPECT_EQ(rec.ui.Messages().size(), 1u);
}

TEST(MakeUnitCell, CellToCartesianKeepsDisplayBits)
{
    molhelp helper(nullptr);
    cryst cell = ConstantsCell(4, 4, 4, 90, 90, 90);
    cell.SetDisIso(1, 1, 1);
    ASSERT_TRUE(helper.Generate_RotMat(&cell));
    atomL list;
    list.DeleteContents(true);
    auto* atom = new kvo_atom;
    // The position is given in cell coordinates for step index 1, the step passed to
    // Make_UnitCell; 0.5 of an edge of 4 becomes 2.
    atom->SetPos(0.5, 0.5, 0.5, 1);
    // Clears every display bit of that step, then sets one. The conversion has to add the atom and
    // label bits without losing the charge bit.
    atom->SetAndDShow(0, 1);
    atom->SetOrDShow(DSHOW_CHARGE2, 1);
    list.Append(atom);
    helper.Make_UnitCell(&list, &cell, 1);
    EXPECT_NEAR(atom->GetPosRef(1)->x, 2.0, 1e-12);
    EXPECT_NEAR(atom->GetPosRef(1)->z, 2.0, 1e-12);
    EXPECT_EQ(atom->GetDShow(1), DSHOW_CHARGE2 | DSHOW_ATOM | DSHOW_LABEL);
}

TEST(BravaisMat, UnknownSymbolsGiveIdentity)
{
    molhelp helper(nullptr);
    cryst cell = ConstantsCell(3, 4, 5, 90, 90, 90);
    for (const char* symbol : {"p", "CXY ", "", "Q"}) {
        SCOPED_TRACE(symbol);
        long double m[4][4];
        // Filled with 9 so that the identity must really be written, including the fourth row and
        // column. Symbols match exactly: a lower-case letter or a trailing blank makes them
        // unknown.
        for (auto& row : m)
            for (auto& v : row) v = 9;
        helper.Get_BravaisMat(symbol, m, &cell);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(m[r][c], r == c ? 1.0L : 0.0L);
    }
}

TEST(BravaisMat, PrimitiveRightAnglesIsDiagonal)
{
    molhelp helper(nullptr);
    cryst cell = ConstantsCell(3, 4, 5, 90, 90, 90);
    long double m[4][4];
    helper.Get_BravaisMat("P", m, &cell);
    const double want[3][3] = {{3, 0, 0}, {0, 4, 0}, {0, 0, 5}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(double(m[r][c]), want[r][c], 1e-12);
    EXPECT_EQ(m[3][3], 1.0L);
}

// "H" equals "P" for a hexagonal cell.
TEST(BravaisMat, HexagonalEqualsPrimitive)
{
    molhelp helper(nullptr);
    cryst cell = ConstantsCell(3, 3, 7, 90, 90, 120);
    long double h[4][4], p[4][4];
    helper.Get_BravaisMat("H", h, &cell);
    helper.Get_BravaisMat("P", p, &cell);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(double(h[r][c]), double(p[r][c]), 1e-12);
}

TEST(ColorScale, BlueToRed)
{
    // The colour is packed with red in the lowest byte, then green, blue and a full alpha in the
    // highest.
    EXPECT_EQ(molhelp::ColorScale(0.0), 0xffff0000u);  // blue in the third byte
    EXPECT_EQ(molhelp::ColorScale(1.0), 0xff0000ffu);  // red in the lowest byte
    EXPECT_EQ(molhelp::ColorScale(0.5), 0xff00ff00u);  // green
}

// The ramp is hue 240 (1 - x) degrees at full saturation: within one unit of Python's colorsys
// (tests/data/colorscale/make_hsv.py), whose rounding differs, and exactly the entries the ramp's
// product by 1/60 gives where the two roundings part.
TEST(ColorScale, TableAgainstColorsysAndTheListedEntries)
{
    std::istringstream in(ReadFile(TestData("colorscale/hsv_to_rgb.txt")));
    int i, r, g, b, rows = 0;
    while (in >> i >> r >> g >> b) {
        const uint32_t c = molhelp::ColorScale(i / 255.0);
        const int got[3] = {int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff)};
        EXPECT_NEAR(got[0], r, 1) << i;
        EXPECT_NEAR(got[1], g, 1) << i;
        EXPECT_NEAR(got[2], b, 1) << i;
        EXPECT_EQ(c >> 24, 255u);
        ++rows;
    }
    // Guards against a file that is missing or cut short, for which the loop would check little or
    // nothing.
    EXPECT_EQ(rows, 256);
    // One step of the index moves a channel by 4 units, so exact arithmetic gives green 4 at index
    // 1 and blue 254 at index 64. The table expects 3 and 253, so reordering the floating-point
    // operations can shift an entry by one and fail here.
    const int entries[][4] = {{1, 0, 3, 255}, {64, 0, 255, 253}, {127, 0, 255, 1}, {128, 1, 255, 0}, {192, 255, 252, 0}};
    for (const auto& e : entries) {
        const uint32_t c = molhelp::ColorScale(e[0] / 255.0);
        EXPECT_EQ(c, uint32_t(e[1]) | uint32_t(e[2]) << 8 | uint32_t(e[3]) << 16 | 0xff000000u) << e[0];
    }
}

TEST(MolHelp, MadeWithTheMainWindowData)
{
    // The core creates its helper itself, and the helper points back to it through frame.
    kxCore core;
    ASSERT_NE(core.helper, nullptr);
    EXPECT_EQ(core.helper->frame, &core);
}
