// Cell and Bravais matrices against numbers written by ASE (tests/data/cell/make_cellpar_reference.py
// and tests/data/wien2k/make_corundum.py).
#include "model/MolHelp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<double> MolHelpCellReferenceNumbers(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::vector<double> values;
    double v;
    while (in >> v) values.push_back(v);
    return values;
}

std::vector<std::string> DataLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

}  // namespace

// Cells built from constants put a along x and b in the xy plane, as ASE's cellpar_to_cell does.
TEST(CellMatrixReference, MatchesCellparToCell)
{
    auto lines = DataLines(ReadFile(TestData("cell/cellpar-to-cell.txt")));
    ASSERT_EQ(lines.size(), 7u);
    molhelp helper(nullptr);
    for (const std::string& line : lines) {
        std::string name = line.substr(0, line.find(' '));
        SCOPED_TRACE(name);
        std::vector<double> v = MolHelpCellReferenceNumbers(line.substr(name.size()));
        ASSERT_EQ(v.size(), 15u);
        cryst cell;
        cell.SetLattice(v[0], v[1], v[2], v[3], v[4], v[5]);
        cell.SetBoxshape(BOXSHAPE_CONSTANTS);
        ASSERT_TRUE(helper.Generate_RotMat(&cell));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(double(cell.cellMat[r][c]), v[6 + 3 * r + c], 1e-9);
        // A point at cell coordinates (u, v, w) lies at u a + v b + w c.
        kvo_atom atom;
        veca frac;
        atom.SetPos(0.25 * v[6] + 0.5 * v[9] + 0.75 * v[12], 0.25 * v[7] + 0.5 * v[10] + 0.75 * v[13],
                    0.25 * v[8] + 0.5 * v[11] + 0.75 * v[14], 0);
        atom.GetCrystPos(&cell, &frac, 0);
        EXPECT_NEAR(frac.x, 0.25, 1e-12);
        EXPECT_NEAR(frac.y, 0.5, 1e-12);
        EXPECT_NEAR(frac.z, 0.75, 1e-12);
    }
}

// The header of a WIEN2k structure file of a rhombohedral crystal gives the hexagonal a and c; the
// "R" matrix must give the primitive cell ASE reads from that file, whether the cell holds the
// hexagonal constants or (as after switching to rhombohedral axes) the rhombohedral ones.
TEST(CellMatrixReference, RhombohedralBravaisMatrixOfCorundum)
{
    std::istringstream file(ReadFile(TestData("wien2k/corundum.struct")));
    std::string title, lattice, mode, constants;
    std::getline(file, title);
    std::getline(file, lattice);
    std::getline(file, mode);
    std::getline(file, constants);
    ASSERT_EQ(lattice.substr(0, 3), "R  ");
    std::vector<double> header;
    for (int i = 0; i < 6; ++i) header.push_back(MolHelpCellReferenceNumbers(constants.substr(size_t(10 * i), 10)).at(0));
    const double ah = header[0], ch = header[2];

    auto ref = DataLines(ReadFile(TestData("wien2k/corundum-primitive.txt")));
    ASSERT_EQ(ref.size(), 4u);
    std::vector<double> par = MolHelpCellReferenceNumbers(ref[0]);
    double P[3][3];
    for (int r = 0; r < 3; ++r) {
        std::vector<double> row = MolHelpCellReferenceNumbers(ref[1 + r]);
        for (int c = 0; c < 3; ++c) P[r][c] = row.at(c);
    }

    molhelp helper(nullptr);
    cryst hexagonal;
    hexagonal.SetLattice(header[0], header[1], header[2], header[3], header[4], header[5]);
    cryst rhombohedral;
    rhombohedral.SetLattice(par[0], par[1], par[2], par[3], par[4], par[5]);
    long double fromHex[4][4], fromRhomb[4][4], H[4][4];
    helper.Get_BravaisMat("R", fromHex, &hexagonal);
    helper.Get_BravaisMat("R", fromRhomb, &rhombohedral);
    helper.Get_BravaisMat("H", H, &hexagonal);

    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(double(fromRhomb[r][c]), double(fromHex[r][c]), 1e-6);

    // Same lengths and angles as ASE's primitive vectors (the frames differ by a rotation).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double mine = 0, ase = 0;
            for (int c = 0; c < 3; ++c) {
                mine += double(fromRhomb[i][c] * fromRhomb[j][c]);
                ase += P[i][c] * P[j][c];
            }
            EXPECT_NEAR(mine, ase, 1e-6 * std::fabs(ase) + 1e-9) << i << " " << j;
        }
    // One third of the hexagonal cell, and every primitive vector a lattice vector of the
    // rhombohedrally centred hexagonal cell: its coordinates in "H" are thirds.
    long double invH[4][4];
    Init_4x4Mat(invH);
    Matrix_Ops::invers_matrix(invH, H);
    double volume = std::fabs(double(Matrix_Ops::RCalc_4x4Det(fromRhomb)));
    EXPECT_NEAR(volume, std::sqrt(3.0) / 2 * ah * ah * ch / 3, 1e-6 * volume);
    for (int r = 0; r < 3; ++r) {
        veca row(double(fromRhomb[r][0]), double(fromRhomb[r][1]), double(fromRhomb[r][2])), frac;
        Mult_PosRot(&row, invH, &frac);
        for (double f : {frac.x, frac.y, frac.z}) EXPECT_NEAR(3 * f, std::round(3 * f), 1e-9);
        EXPECT_NEAR(frac.z, 1.0 / 3.0, 1e-9);
    }
}
