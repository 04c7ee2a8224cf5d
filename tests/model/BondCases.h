// The bond fixtures of tests/data/bonds (written by make_bonds.py): structures with the pairs
// that ASE's neighbour list finds for the same radii and factor.
#pragma once

#include "support/TestSupport.h"

#include <array>
#include <locale>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// A structure of the bond fixtures (tests/data/bonds/make_bonds.py): atoms, radii, an optional
// periodic cell and the pairs ASE's neighbour list found.
struct BondCase {
    double factor = 1.0;
    std::map<int, double> radius;
    bool periodic = false;
    // Stays all zero unless the fixture has a cell line, so check periodic before inverting it.
    double cell[3][3] = {};
    std::vector<int> z;
    std::vector<std::array<double, 3>> pos;
    // Ordered pairs, kept as the file gives them: a repeated pair collapses, but (1, 2) and (2, 1)
    // would be two entries.
    std::set<std::pair<int, int>> pairs;
};

// Reads keyword by keyword, so sections may come in any order; an absent one leaves its default,
// and an unknown word is skipped alone.
inline BondCase ReadBondCase(const std::string& name)
{
    std::istringstream in(ReadFile(TestData("bonds/" + name)));
    // The fixtures write decimals with a point, which a stream under a decimal-comma global locale
    // would misread.
    in.imbue(std::locale::classic());
    BondCase c;
    std::string word;
    while (in >> word) {
        if (word[0] == '#') {
            // Drops the rest of the comment line; word serves only as a scratch buffer.
            std::getline(in, word);
        } else if (word == "factor") {
            in >> c.factor;
        } else if (word == "radius") {
            int z;
            double r;
            in >> z >> r;
            c.radius[z] = r;
        } else if (word == "cell") {
            c.periodic = true;
            for (auto& row : c.cell) in >> row[0] >> row[1] >> row[2];
        } else if (word == "atoms") {
            size_t n;
            in >> n;
            for (size_t i = 0; i < n; ++i) {
                int z;
                std::array<double, 3> p;
                in >> z >> p[0] >> p[1] >> p[2];
                c.z.push_back(z);
                c.pos.push_back(p);
            }
        } else if (word == "pairs") {
            size_t n;
            in >> n;
            for (size_t k = 0; k < n; ++k) {
                int i, j;
                in >> i >> j;
                c.pairs.emplace(i, j);
            }
        }
    }
    return c;
}

// Inverse by cofactors over the determinant. m must be non-singular, and r a separate array, since
// m is still read while r is filled.
inline void Invert3(const double m[3][3], double r[3][3])
{
    double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                 m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Rows come from j and columns from i, which transposes the cofactors. Wrapping modulo
            // 3 also supplies their sign: r[0][1] takes rows 2, 0 and columns 1, 2, giving
            // m[2][1]*m[0][2] - m[2][2]*m[0][1].
            int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            r[i][j] = (m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1]) / det;
        }
}

