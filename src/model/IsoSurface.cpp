/*
 * Builds a triangle mesh by marching cubes from a scalar grid and then places it in the cell of a
 * molecule record. GenerateIsoSurface walks the grid cube by cube, collecting crossing points
 * keyed by grid edge and triangles that name those edges. RenameVerticesAndTriangles packs both
 * into flat arrays in fractional cell coordinates, from which CalculateNormals derives the shading
 * normals. CopyShifted reuses a finished mesh for another cell without a second pass over the
 * grid. Set_Page supplies the limits that Make_IsoBox needs when it converts the vertices and
 * normals in place, so shifted copies have to be taken before that conversion.
 */
#include "model/IsoSurface.h"

#include "model/VolumeData.h"
#include "model/mol.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The two end corners of each cube edge, in the order the crossing is interpolated.
constexpr int kEdgeCorners[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                     {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
// Corner offsets (dx, dy, dz) from the cube's lowest corner.
constexpr unsigned kCorner[8][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0},
                                    {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};

// Bit e of entry c is set when the corners of edge e lie on different sides in configuration c.
constexpr std::array<int, 256> MakeEdgeTable()
{
    // Starts at zero because the loop only ORs bits in.
    std::array<int, 256> t{};
    // For c = 1 only corner 0 is set, so edges 0, 3 and 8, which meet there, get their bits: 1 + 8
    // + 256 = 265. The complement 254 gives the same mask, while 0 and 255 give no edges at all.
    for (int c = 0; c < 256; ++c)
        for (int e = 0; e < 12; ++e)
            if (((c >> kEdgeCorners[e][0]) & 1) != ((c >> kEdgeCorners[e][1]) & 1)) t[size_t(c)] |= 1 << e;
    return t;
}

// A length factor that keeps the fractional mapping defined: the fraction of a crossing does not
// depend on the factor, so a zero or broken cell length counts as 1.
double Usable(double len) { return std::isfinite(len) && len > 0 ? len : 1.0; }

}  // namespace

// Made from the edge list rather than typed in: it follows from the corner numbering.
const std::array<int, 256> CIsoSurface::m_edgeTable = MakeEdgeTable();

// The standard published marching-cubes triangle table: up to five triangles per configuration,
// as triples of edge numbers, padded with -1.
const int CIsoSurface::m_triTable[256][16] = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 1, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 8, 3, 9, 8, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 3, 1, 2, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9, 2, 10, 0, 2, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {2, 8, 3, 2, 10, 8, 10, 9, 8, -1, -1, -1, -1, -1, -1, -1},
    {3, 11, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 11, 2, 8, 11, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 9, 0, 2, 3, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 11, 2, 1, 9, 11, 9, 8, 11, -1, -1, -1, -1, -1, -1, -1},
    {3, 10, 1, 11, 10, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 10, 1, 0, 8, 10, 8, 11, 10, -1, -1, -1, -1, -1, -1, -1},
    {3, 9, 0, 3, 11, 9, 11, 10, 9, -1, -1, -1, -1, -1, -1, -1},
    {9, 8, 10, 10, 8, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 7, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 3, 0, 7, 3, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 1, 9, 8, 4, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 1, 9, 4, 7, 1, 7, 3, 1, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 10, 8, 4, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {3, 4, 7, 3, 0, 4, 1, 2, 10, -1, -1, -1, -1, -1, -1, -1},
    {9, 2, 10, 9, 0, 2, 8, 4, 7, -1, -1, -1, -1, -1, -1, -1},
    {2, 10, 9, 2, 9, 7, 2, 7, 3, 7, 9, 4, -1, -1, -1, -1},
    {8, 4, 7, 3, 11, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {11, 4, 7, 11, 2, 4, 2, 0, 4, -1, -1, -1, -1, -1, -1, -1},
    {9, 0, 1, 8, 4, 7, 2, 3, 11, -1, -1, -1, -1, -1, -1, -1},
    {4, 7, 11, 9, 4, 11, 9, 11, 2, 9, 2, 1, -1, -1, -1, -1},
    {3, 10, 1, 3, 11, 10, 7, 8, 4, -1, -1, -1, -1, -1, -1, -1},
    {1, 11, 10, 1, 4, 11, 1, 0, 4, 7, 11, 4, -1, -1, -1, -1},
    {4, 7, 8, 9, 0, 11, 9, 11, 10, 11, 0, 3, -1, -1, -1, -1},
    {4, 7, 11, 4, 11, 9, 9, 11, 10, -1, -1, -1, -1, -1, -1, -1},
    {9, 5, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9, 5, 4, 0, 8, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 5, 4, 1, 5, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {8, 5, 4, 8, 3, 5, 3, 1, 5, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 10, 9, 5, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {3, 0, 8, 1, 2, 10, 4, 9, 5, -1, -1, -1, -1, -1, -1, -1},
    {5, 2, 10, 5, 4, 2, 4, 0, 2, -1, -1, -1, -1, -1, -1, -1},
    {2, 10, 5, 3, 2, 5, 3, 5, 4, 3, 4, 8, -1, -1, -1, -1},
    {9, 5, 4, 2, 3, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 11, 2, 0, 8, 11, 4, 9, 5, -1, -1, -1, -1, -1, -1, -1},
    {0, 5, 4, 0, 1, 5, 2, 3, 11, -1, -1, -1, -1, -1, -1, -1},
    {2, 1, 5, 2, 5, 8, 2, 8, 11, 4, 8, 5, -1, -1, -1, -1},
    {10, 3, 11, 10, 1, 3, 9, 5, 4, -1, -1, -1, -1, -1, -1, -1},
    {4, 9, 5, 0, 8, 1, 8, 10, 1, 8, 11, 10, -1, -1, -1, -1},
    {5, 4, 0, 5, 0, 11, 5, 11, 10, 11, 0, 3, -1, -1, -1, -1},
    {5, 4, 8, 5, 8, 10, 10, 8, 11, -1, -1, -1, -1, -1, -1, -1},
    {9, 7, 8, 5, 7, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9, 3, 0, 9, 5, 3, 5, 7, 3, -1, -1, -1, -1, -1, -1, -1},
    {0, 7, 8, 0, 1, 7, 1, 5, 7, -1, -1, -1, -1, -1, -1, -1},
    {1, 5, 3, 3, 5, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9, 7, 8, 9, 5, 7, 10, 1, 2, -1, -1, -1, -1, -1, -1, -1},
    {10, 1, 2, 9, 5, 0, 5, 3, 0, 5, 7, 3, -1, -1, -1, -1},
    {8, 0, 2, 8, 2, 5, 8, 5, 7, 10, 5, 2, -1, -1, -1, -1},
    {2, 10, 5, 2, 5, 3, 3, 5, 7, -1, -1, -1, -1, -1, -1, -1},
    {7, 9, 5, 7, 8, 9, 3, 11, 2, -1, -1, -1, -1, -1, -1, -1},
    {9, 5, 7, 9, 7, 2, 9, 2, 0, 2, 7, 11, -1, -1, -1, -1},
    {2, 3, 11, 0, 1, 8, 1, 7, 8, 1, 5, 7, -1, -1, -1, -1},
    {11, 2, 1, 11, 1, 7, 7, 1, 5, -1, -1, -1, -1, -1, -1, -1},
    {9, 5, 8, 8, 5, 7, 10, 1, 3, 10, 3, 11, -1, -1, -1, -1},
    {5, 7, 0, 5, 0, 9, 7, 11, 0, 1, 0, 10, 11, 10, 0, -1},
    {11, 10, 0, 11, 0, 3, 10, 5, 0, 8, 0, 7, 5, 7, 0, -1},
    {11, 10, 5, 7, 11, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {10, 6, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 3, 5, 10, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9, 0, 1, 5, 10, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 8, 3, 1, 9, 8, 5, 10, 6, -1, -1, -1, -1, -1, -1, -1},
    {1, 6, 5, 2, 6, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 6, 5, 1, 2, 6, 3, 0, 8, -1, -1, -1, -1, -1, -1, -1},
    {9, 6, 5, 9, 0, 6, 0, 2, 6, -1, -1, -1, -1, -1, -1, -1},
    {5, 9, 8, 5, 8, 2, 5, 2, 6, 3, 2, 8, -1, -1, -1, -1},
    {2, 3, 11, 10, 6, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {11, 0, 8, 11, 2, 0, 10, 6, 5, -1, -1, -1, -1, -1, -1, -1},
    {0, 1, 9, 2, 3, 11, 5, 10, 6, -1, -1, -1, -1, -1, -1, -1},
    {5, 10, 6, 1, 9, 2, 9, 11, 2, 9, 8, 11, -1, -1, -1, -1},
    {6, 3, 11, 6, 5, 3, 5, 1, 3, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 11, 0, 11, 5, 0, 5, 1, 5, 11, 6, -1, -1, -1, -1},
    {3, 11, 6, 0, 3, 6, 0, 6, 5, 0, 5, 9, -1, -1, -1, -1},
    {6, 5, 9, 6, 9, 11, 11, 9, 8, -1, -1, -1, -1, -1, -1, -1},
    {5, 10, 6, 4, 7, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 3, 0, 4, 7, 3, 6, 5, 10, -1, -1, -1, -1, -1, -1, -1},
    {1, 9, 0, 5, 10, 6, 8, 4, 7, -1, -1, -1, -1, -1, -1, -1},
    {10, 6, 5, 1, 9, 7, 1, 7, 3, 7, 9, 4, -1, -1, -1, -1},
    {6, 1, 2, 6, 5, 1, 4, 7, 8, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 5, 5, 2, 6, 3, 0, 4, 3, 4, 7, -1, -1, -1, -1},
    {8, 4, 7, 9, 0, 5, 0, 6, 5, 0, 2, 6, -1, -1, -1, -1},
    {7, 3, 9, 7, 9, 4, 3, 2, 9, 5, 9, 6, 2, 6, 9, -1},
    {3, 11, 2, 7, 8, 4, 10, 6, 5, -1, -1, -1, -1, -1, -1, -1},
    {5, 10, 6, 4, 7, 2, 4, 2, 0, 2, 7, 11, -1, -1, -1, -1},
    {0, 1, 9, 4, 7, 8, 2, 3, 11, 5, 10, 6, -1, -1, -1, -1},
    {9, 2, 1, 9, 11, 2, 9, 4, 11, 7, 11, 4, 5, 10, 6, -1},
    {8, 4, 7, 3, 11, 5, 3, 5, 1, 5, 11, 6, -1, -1, -1, -1},
    {5, 1, 11, 5, 11, 6, 1, 0, 11, 7, 11, 4, 0, 4, 11, -1},
    {0, 5, 9, 0, 6, 5, 0, 3, 6, 11, 6, 3, 8, 4, 7, -1},
    {6, 5, 9, 6, 9, 11, 4, 7, 9, 7, 11, 9, -1, -1, -1, -1},
    {10, 4, 9, 6, 4, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 10, 6, 4, 9, 10, 0, 8, 3, -1, -1, -1, -1, -1, -1, -1},
    {10, 0, 1, 10, 6, 0, 6, 4, 0, -1, -1, -1, -1, -1, -1, -1},
    {8, 3, 1, 8, 1, 6, 8, 6, 4, 6, 1, 10, -1, -1, -1, -1},
    {1, 4, 9, 1, 2, 4, 2, 6, 4, -1, -1, -1, -1, -1, -1, -1},
    {3, 0, 8, 1, 2, 9, 2, 4, 9, 2, 6, 4, -1, -1, -1, -1},
    {0, 2, 4, 4, 2, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {8, 3, 2, 8, 2, 4, 4, 2, 6, -1, -1, -1, -1, -1, -1, -1},
    {10, 4, 9, 10, 6, 4, 11, 2, 3, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 2, 2, 8, 11, 4, 9, 10, 4, 10, 6, -1, -1, -1, -1},
    {3, 11, 2, 0, 1, 6, 0, 6, 4, 6, 1, 10, -1, -1, -1, -1},
    {6, 4, 1, 6, 1, 10, 4, 8, 1, 2, 1, 11, 8, 11, 1, -1},
    {9, 6, 4, 9, 3, 6, 9, 1, 3, 11, 6, 3, -1, -1, -1, -1},
    {8, 11, 1, 8, 1, 0, 11, 6, 1, 9, 1, 4, 6, 4, 1, -1},
    {3, 11, 6, 3, 6, 0, 0, 6, 4, -1, -1, -1, -1, -1, -1, -1},
    {6, 4, 8, 11, 6, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {7, 10, 6, 7, 8, 10, 8, 9, 10, -1, -1, -1, -1, -1, -1, -1},
    {0, 7, 3, 0, 10, 7, 0, 9, 10, 6, 7, 10, -1, -1, -1, -1},
    {10, 6, 7, 1, 10, 7, 1, 7, 8, 1, 8, 0, -1, -1, -1, -1},
    {10, 6, 7, 10, 7, 1, 1, 7, 3, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 6, 1, 6, 8, 1, 8, 9, 8, 6, 7, -1, -1, -1, -1},
    {2, 6, 9, 2, 9, 1, 6, 7, 9, 0, 9, 3, 7, 3, 9, -1},
    {7, 8, 0, 7, 0, 6, 6, 0, 2, -1, -1, -1, -1, -1, -1, -1},
    {7, 3, 2, 6, 7, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {2, 3, 11, 10, 6, 8, 10, 8, 9, 8, 6, 7, -1, -1, -1, -1},
    {2, 0, 7, 2, 7, 11, 0, 9, 7, 6, 7, 10, 9, 10, 7, -1},
    {1, 8, 0, 1, 7, 8, 1, 10, 7, 6, 7, 10, 2, 3, 11, -1},
    {11, 2, 1, 11, 1, 7, 10, 6, 1, 6, 7, 1, -1, -1, -1, -1},
    {8, 9, 6, 8, 6, 7, 9, 1, 6, 11, 6, 3, 1, 3, 6, -1},
    {0, 9, 1, 11, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {7, 8, 0, 7, 0, 6, 3, 11, 0, 11, 6, 0, -1, -1, -1, -1},
    {7, 11, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {7, 6, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {3, 0, 8, 11, 7, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 1, 9, 11, 7, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {8, 1, 9, 8, 3, 1, 11, 7, 6, -1, -1, -1, -1, -1, -1, -1},
    {10, 1, 2, 6, 11, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 10, 3, 0, 8, 6, 11, 7, -1, -1, -1, -1, -1, -1, -1},
    {2, 9, 0, 2, 10, 9, 6, 11, 7, -1, -1, -1, -1, -1, -1, -1},
    {6, 11, 7, 2, 10, 3, 10, 8, 3, 10, 9, 8, -1, -1, -1, -1},
    {7, 2, 3, 6, 2, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {7, 0, 8, 7, 6, 0, 6, 2, 0, -1, -1, -1, -1, -1, -1, -1},
    {2, 7, 6, 2, 3, 7, 0, 1, 9, -1, -1, -1, -1, -1, -1, -1},
    {1, 6, 2, 1, 8, 6, 1, 9, 8, 8, 7, 6, -1, -1, -1, -1},
    {10, 7, 6, 10, 1, 7, 1, 3, 7, -1, -1, -1, -1, -1, -1, -1},
    {10, 7, 6, 1, 7, 10, 1, 8, 7, 1, 0, 8, -1, -1, -1, -1},
    {0, 3, 7, 0, 7, 10, 0, 10, 9, 6, 10, 7, -1, -1, -1, -1},
    {7, 6, 10, 7, 10, 8, 8, 10, 9, -1, -1, -1, -1, -1, -1, -1},
    {6, 8, 4, 11, 8, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {3, 6, 11, 3, 0, 6, 0, 4, 6, -1, -1, -1, -1, -1, -1, -1},
    {8, 6, 11, 8, 4, 6, 9, 0, 1, -1, -1, -1, -1, -1, -1, -1},
    {9, 4, 6, 9, 6, 3, 9, 3, 1, 11, 3, 6, -1, -1, -1, -1},
    {6, 8, 4, 6, 11, 8, 2, 10, 1, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 10, 3, 0, 11, 0, 6, 11, 0, 4, 6, -1, -1, -1, -1},
    {4, 11, 8, 4, 6, 11, 0, 2, 9, 2, 10, 9, -1, -1, -1, -1},
    {10, 9, 3, 10, 3, 2, 9, 4, 3, 11, 3, 6, 4, 6, 3, -1},
    {8, 2, 3, 8, 4, 2, 4, 6, 2, -1, -1, -1, -1, -1, -1, -1},
    {0, 4, 2, 4, 6, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 9, 0, 2, 3, 4, 2, 4, 6, 4, 3, 8, -1, -1, -1, -1},
    {1, 9, 4, 1, 4, 2, 2, 4, 6, -1, -1, -1, -1, -1, -1, -1},
    {8, 1, 3, 8, 6, 1, 8, 4, 6, 6, 10, 1, -1, -1, -1, -1},
    {10, 1, 0, 10, 0, 6, 6, 0, 4, -1, -1, -1, -1, -1, -1, -1},
    {4, 6, 3, 4, 3, 8, 6, 10, 3, 0, 3, 9, 10, 9, 3, -1},
    {10, 9, 4, 6, 10, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 9, 5, 7, 6, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 3, 4, 9, 5, 11, 7, 6, -1, -1, -1, -1, -1, -1, -1},
    {5, 0, 1, 5, 4, 0, 7, 6, 11, -1, -1, -1, -1, -1, -1, -1},
    {11, 7, 6, 8, 3, 4, 3, 5, 4, 3, 1, 5, -1, -1, -1, -1},
    {9, 5, 4, 10, 1, 2, 7, 6, 11, -1, -1, -1, -1, -1, -1, -1},
    {6, 11, 7, 1, 2, 10, 0, 8, 3, 4, 9, 5, -1, -1, -1, -1},
    {7, 6, 11, 5, 4, 10, 4, 2, 10, 4, 0, 2, -1, -1, -1, -1},
    {3, 4, 8, 3, 5, 4, 3, 2, 5, 10, 5, 2, 11, 7, 6, -1},
    {7, 2, 3, 7, 6, 2, 5, 4, 9, -1, -1, -1, -1, -1, -1, -1},
    {9, 5, 4, 0, 8, 6, 0, 6, 2, 6, 8, 7, -1, -1, -1, -1},
    {3, 6, 2, 3, 7, 6, 1, 5, 0, 5, 4, 0, -1, -1, -1, -1},
    {6, 2, 8, 6, 8, 7, 2, 1, 8, 4, 8, 5, 1, 5, 8, -1},
    {9, 5, 4, 10, 1, 6, 1, 7, 6, 1, 3, 7, -1, -1, -1, -1},
    {1, 6, 10, 1, 7, 6, 1, 0, 7, 8, 7, 0, 9, 5, 4, -1},
    {4, 0, 10, 4, 10, 5, 0, 3, 10, 6, 10, 7, 3, 7, 10, -1},
    {7, 6, 10, 7, 10, 8, 5, 4, 10, 4, 8, 10, -1, -1, -1, -1},
    {6, 9, 5, 6, 11, 9, 11, 8, 9, -1, -1, -1, -1, -1, -1, -1},
    {3, 6, 11, 0, 6, 3, 0, 5, 6, 0, 9, 5, -1, -1, -1, -1},
    {0, 11, 8, 0, 5, 11, 0, 1, 5, 5, 6, 11, -1, -1, -1, -1},
    {6, 11, 3, 6, 3, 5, 5, 3, 1, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 10, 9, 5, 11, 9, 11, 8, 11, 5, 6, -1, -1, -1, -1},
    {0, 11, 3, 0, 6, 11, 0, 9, 6, 5, 6, 9, 1, 2, 10, -1},
    {11, 8, 5, 11, 5, 6, 8, 0, 5, 10, 5, 2, 0, 2, 5, -1},
    {6, 11, 3, 6, 3, 5, 2, 10, 3, 10, 5, 3, -1, -1, -1, -1},
    {5, 8, 9, 5, 2, 8, 5, 6, 2, 3, 8, 2, -1, -1, -1, -1},
    {9, 5, 6, 9, 6, 0, 0, 6, 2, -1, -1, -1, -1, -1, -1, -1},
    {1, 5, 8, 1, 8, 0, 5, 6, 8, 3, 8, 2, 6, 2, 8, -1},
    {1, 5, 6, 2, 1, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 3, 6, 1, 6, 10, 3, 8, 6, 5, 6, 9, 8, 9, 6, -1},
    {10, 1, 0, 10, 0, 6, 9, 5, 0, 5, 6, 0, -1, -1, -1, -1},
    {0, 3, 8, 5, 6, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {10, 5, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {11, 5, 10, 7, 5, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {11, 5, 10, 11, 7, 5, 8, 3, 0, -1, -1, -1, -1, -1, -1, -1},
    {5, 11, 7, 5, 10, 11, 1, 9, 0, -1, -1, -1, -1, -1, -1, -1},
    {10, 7, 5, 10, 11, 7, 9, 8, 1, 8, 3, 1, -1, -1, -1, -1},
    {11, 1, 2, 11, 7, 1, 7, 5, 1, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 3, 1, 2, 7, 1, 7, 5, 7, 2, 11, -1, -1, -1, -1},
    {9, 7, 5, 9, 2, 7, 9, 0, 2, 2, 11, 7, -1, -1, -1, -1},
    {7, 5, 2, 7, 2, 11, 5, 9, 2, 3, 2, 8, 9, 8, 2, -1},
    {2, 5, 10, 2, 3, 5, 3, 7, 5, -1, -1, -1, -1, -1, -1, -1},
    {8, 2, 0, 8, 5, 2, 8, 7, 5, 10, 2, 5, -1, -1, -1, -1},
    {9, 0, 1, 5, 10, 3, 5, 3, 7, 3, 10, 2, -1, -1, -1, -1},
    {9, 8, 2, 9, 2, 1, 8, 7, 2, 10, 2, 5, 7, 5, 2, -1},
    {1, 3, 5, 3, 7, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 7, 0, 7, 1, 1, 7, 5, -1, -1, -1, -1, -1, -1, -1},
    {9, 0, 3, 9, 3, 5, 5, 3, 7, -1, -1, -1, -1, -1, -1, -1},
    {9, 8, 7, 5, 9, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {5, 8, 4, 5, 10, 8, 10, 11, 8, -1, -1, -1, -1, -1, -1, -1},
    {5, 0, 4, 5, 11, 0, 5, 10, 11, 11, 3, 0, -1, -1, -1, -1},
    {0, 1, 9, 8, 4, 10, 8, 10, 11, 10, 4, 5, -1, -1, -1, -1},
    {10, 11, 4, 10, 4, 5, 11, 3, 4, 9, 4, 1, 3, 1, 4, -1},
    {2, 5, 1, 2, 8, 5, 2, 11, 8, 4, 5, 8, -1, -1, -1, -1},
    {0, 4, 11, 0, 11, 3, 4, 5, 11, 2, 11, 1, 5, 1, 11, -1},
    {0, 2, 5, 0, 5, 9, 2, 11, 5, 4, 5, 8, 11, 8, 5, -1},
    {9, 4, 5, 2, 11, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {2, 5, 10, 3, 5, 2, 3, 4, 5, 3, 8, 4, -1, -1, -1, -1},
    {5, 10, 2, 5, 2, 4, 4, 2, 0, -1, -1, -1, -1, -1, -1, -1},
    {3, 10, 2, 3, 5, 10, 3, 8, 5, 4, 5, 8, 0, 1, 9, -1},
    {5, 10, 2, 5, 2, 4, 1, 9, 2, 9, 4, 2, -1, -1, -1, -1},
    {8, 4, 5, 8, 5, 3, 3, 5, 1, -1, -1, -1, -1, -1, -1, -1},
    {0, 4, 5, 1, 0, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {8, 4, 5, 8, 5, 3, 9, 0, 5, 0, 3, 5, -1, -1, -1, -1},
    {9, 4, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 11, 7, 4, 9, 11, 9, 10, 11, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 3, 4, 9, 7, 9, 11, 7, 9, 10, 11, -1, -1, -1, -1},
    {1, 10, 11, 1, 11, 4, 1, 4, 0, 7, 4, 11, -1, -1, -1, -1},
    {3, 1, 4, 3, 4, 8, 1, 10, 4, 7, 4, 11, 10, 11, 4, -1},
    {4, 11, 7, 9, 11, 4, 9, 2, 11, 9, 1, 2, -1, -1, -1, -1},
    {9, 7, 4, 9, 11, 7, 9, 1, 11, 2, 11, 1, 0, 8, 3, -1},
    {11, 7, 4, 11, 4, 2, 2, 4, 0, -1, -1, -1, -1, -1, -1, -1},
    {11, 7, 4, 11, 4, 2, 8, 3, 4, 3, 2, 4, -1, -1, -1, -1},
    {2, 9, 10, 2, 7, 9, 2, 3, 7, 7, 4, 9, -1, -1, -1, -1},
    {9, 10, 7, 9, 7, 4, 10, 2, 7, 8, 7, 0, 2, 0, 7, -1},
    {3, 7, 10, 3, 10, 2, 7, 4, 10, 1, 10, 0, 4, 0, 10, -1},
    {1, 10, 2, 8, 7, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 9, 1, 4, 1, 7, 7, 1, 3, -1, -1, -1, -1, -1, -1, -1},
    {4, 9, 1, 4, 1, 7, 0, 8, 1, 8, 7, 1, -1, -1, -1, -1},
    {4, 0, 3, 7, 4, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 8, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9, 10, 8, 10, 11, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {3, 0, 9, 3, 9, 11, 11, 9, 10, -1, -1, -1, -1, -1, -1, -1},
    {0, 1, 10, 0, 10, 8, 8, 10, 11, -1, -1, -1, -1, -1, -1, -1},
    {3, 1, 10, 11, 3, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 11, 1, 11, 9, 9, 11, 8, -1, -1, -1, -1, -1, -1, -1},
    {3, 0, 9, 3, 9, 11, 1, 2, 9, 2, 11, 9, -1, -1, -1, -1},
    {0, 2, 11, 8, 0, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {3, 2, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {2, 3, 8, 2, 8, 10, 10, 8, 9, -1, -1, -1, -1, -1, -1, -1},
    {9, 10, 2, 0, 9, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {2, 3, 8, 2, 8, 10, 0, 1, 8, 1, 10, 8, -1, -1, -1, -1},
    {1, 10, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 3, 8, 9, 1, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 9, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 3, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};

// The page may be null. When there is one, its two scale texts are emptied, so it shows no limits
// from an earlier surface.
CIsoSurface::CIsoSurface(KorvixMolecule* doc, kxGridPage* page) : m_page(page), m_doc(doc)
{
    if (page) {
        page->scaleMinText.clear();
        page->scaleMaxText.clear();
    }
}

CIsoSurface::~CIsoSurface() { DeleteSurface(); }

// Resets the mesh and the grid description but leaves colour, range, offsets, mode and page limits
// alone. The surviving mode matters: GenerateIsoSurface falls back on it when it is given a
// negative mode. The build containers are not touched here, as RenameVerticesAndTriangles empties
// them itself.
void CIsoSurface::DeleteSurface()
{
    // clear alone keeps the capacity, so shrink_to_fit asks for the memory of a large mesh to be
    // given back.
    m_triangleIndex.clear();
    m_triangleIndex.shrink_to_fit();
    m_triangleSide.clear();
    m_triangleSide.shrink_to_fit();
    m_vertex.clear();
    m_vertex.shrink_to_fit();
    m_normal.clear();
    m_normal.shrink_to_fit();
    m_triangleCount = m_vertexCount = m_normalCount = 0;
    for (int k = 0; k < 3; ++k) {
        m_gridSize[k] = 0;
        m_cellLength[k] = 0;
    }
    // The samples are only forgotten, not freed: the pointer came from the caller of
    // GenerateIsoSurface.
    m_field = nullptr;
    m_threshold = 0;
    m_valid = false;
}

// Reads one sample by point index. An index past the end becomes 0 rather than being reduced
// modulo the size, so it is right for index n but not for n + 1; callers may step at most one
// point beyond the stored data.
double CIsoSurface::Value(unsigned x, unsigned y, unsigned z) const
{
    // On a periodic axis the point past the last is the first again.
    if (x >= m_gridSize[0]) x = 0;
    if (y >= m_gridSize[1]) y = 0;
    if (z >= m_gridSize[2]) z = 0;
    // x runs fastest, then y, then z. With sizes 4 and 3 in x and y, point (1, 2, 1) is sample (1
    // * 3 + 2) * 4 + 1 = 21. The cast makes the whole product size_t, so a large grid does not
    // wrap at 32 bits.
    return m_field[(size_t(z) * m_gridSize[1] + y) * m_gridSize[0] + x];
}

// Gives each grid point a block of three consecutive numbers, one for each edge that starts there:
// +0 along x, +1 along y, +2 along z. It counts with Points rather than the stored size, so the
// repeated far face of a periodic axis has numbers of its own and its triangles do not stretch
// back across the cell.
unsigned CIsoSurface::GetVertexID(unsigned x, unsigned y, unsigned z) const
{
    return 3 * (x + Points(0) * (y + Points(1) * z));
}

// Names a cube edge by the grid point it starts from and its direction, so that neighbouring cubes
// agree on the number of a shared edge. With 4 points in x and y, edge 1 of cube (1, 0, 0) is 3 *
// (1 + 4 * 1) = 15, and so is edge 3 of cube (1, 1, 0). The cases depend on the corner numbering
// in kCorner and kEdgeCorners; changing one without the others would tear the mesh.
unsigned CIsoSurface::GetEdgeID(unsigned x, unsigned y, unsigned z, unsigned edge) const
{
    switch (edge) {
    case 0: return GetVertexID(x, y, z) + 1;
    case 1: return GetVertexID(x, y + 1, z);
    case 2: return GetVertexID(x + 1, y, z) + 1;
    case 3: return GetVertexID(x, y, z);
    case 4: return GetVertexID(x, y, z + 1) + 1;
    case 5: return GetVertexID(x, y + 1, z + 1);
    case 6: return GetVertexID(x + 1, y, z + 1) + 1;
    case 7: return GetVertexID(x, y, z + 1);
    case 8: return GetVertexID(x, y, z) + 2;
    case 9: return GetVertexID(x, y + 1, z) + 2;
    case 10: return GetVertexID(x + 1, y + 1, z) + 2;
    case 11: return GetVertexID(x + 1, y, z) + 2;
    // No real edge has this number, because GenerateIsoSurface turns away grids whose edge numbers
    // could reach it.
    default: return std::numeric_limits<unsigned>::max();
    }
}

// Finds the point on the line between two corners where the linearly blended value equals the
// threshold. The two values must differ. That holds for a crossed edge, where one value is below
// the threshold and the other is not. The number field is filled in later by
// RenameVerticesAndTriangles.
POINT3DID CIsoSurface::Interpolate(double x1, double y1, double z1, double x2, double y2, double z2, double value1,
                                   double value2) const
{
    POINT3DID p;
    // With threshold 0.5 and values 0.25 and 1.25, mu is 0.25, so a crossing between x = 2 and x =
    // 3 lies at 2.25. For finite values on different sides mu stays within 0 to 1.
    const double mu = (m_threshold - value1) / (value2 - value1);
    p.x = x1 + mu * (x2 - x1);
    p.y = y1 + mu * (y2 - y1);
    p.z = z1 + mu * (z2 - z1);
    return p;
}

// Locates the crossing on one edge of the cube at (x, y, z), measured from the first grid point in
// cell lengths. Meant for edges whose bit is set in the edge mask, as Interpolate divides by the
// difference of the corner values.
POINT3DID CIsoSurface::CalculateIntersection(unsigned x, unsigned y, unsigned z, unsigned edge) const
{
    const unsigned* a = kCorner[kEdgeCorners[edge][0]];
    const unsigned* b = kCorner[kEdgeCorners[edge][1]];
    // These indices stay unwrapped even where Value wraps them for the lookup, so a crossing next
    // to the far face keeps its position there instead of jumping to the near one.
    const unsigned ax = x + a[0], ay = y + a[1], az = z + a[2];
    const unsigned bx = x + b[0], by = y + b[1], bz = z + b[2];
    double v1 = Value(ax, ay, az), v2 = Value(bx, by, bz);
    // Must match the test that classified the corners. With threshold 0.5 and values -0.8 and 0.2,
    // the absolute values give mu = (0.5 - 0.8) / (0.2 - 0.8) = 0.5, while the signed ones would
    // give 1.3, a point off the edge.
    if (m_mode == 1) {
        v1 = std::fabs(v1);
        v2 = std::fabs(v2);
    }
    // RenameVerticesAndTriangles divides by the same adjusted lengths; the factor cancels only as
    // long as both places go through Usable.
    const double la = Usable(m_cellLength[0]), lb = Usable(m_cellLength[1]), lc = Usable(m_cellLength[2]);
    return Interpolate(ax * la, ay * lb, az * lc, bx * la, by * lb, bz * lc, v1, v2);
}

// Rebuilds the mesh from nx * ny * nz samples, which must stay alive during the call because only
// the pointer is kept. The result is in fractional coordinates, moved by the cell offset (ci, cj,
// ck). An unusable grid leaves the settings stored but the mesh empty and m_valid false; a field
// that nowhere crosses the threshold ends as a valid mesh with no triangles.
void CIsoSurface::GenerateIsoSurface(const double* field, double isoFraction, unsigned nx, unsigned ny, unsigned nz,
                                     double lenA, double lenB, double lenC, int ci, int cj, int ck, int mode,
                                     double rangeMin, double rangeMax, double originX, double originY, double originZ,
                                     const rgbcolor* color, kxGridSpan span)
{
    // Has to come first: it zeroes the grid size, cell lengths, threshold and field pointer that
    // are set below.
    DeleteSurface();
    m_rangeMax = rangeMax;
    m_rangeMin = rangeMin;
    // The colour is copied, so the caller's object may go away afterwards; a null pointer means no
    // colour is stored.
    m_color = color ? std::make_unique<rgbcolor>(*color) : nullptr;
    m_cellOffset[0] = ci;
    m_cellOffset[1] = cj;
    m_cellOffset[2] = ck;
    // A negative mode keeps the one already in force.
    if (mode >= 0) m_mode = mode;
    m_gridOrigin[0] = originX;
    m_gridOrigin[1] = originY;
    m_gridOrigin[2] = originZ;
    // The fraction is taken along the given range: with a range of -2 to 6, a fraction of 0.25
    // puts the threshold at 0. It is not clamped, so fractions outside 0 to 1 give thresholds
    // outside the range.
    m_threshold = rangeMin + isoFraction * (rangeMax - rangeMin);
    m_gridSize[0] = nx;
    m_gridSize[1] = ny;
    m_gridSize[2] = nz;
    m_cellLength[0] = lenA;
    m_cellLength[1] = lenB;
    m_cellLength[2] = lenC;
    m_field = field;
    m_span = span;
    if (nx == 0 || ny == 0 || nz == 0 || !field) return;
    const unsigned Nx = Points(0), Ny = Points(1), Nz = Points(2);
    // Edge identifiers are 32-bit: a grid whose edges they cannot all name gets no mesh.
    if (3.0 * Nx * Ny * Nz >= double(std::numeric_limits<unsigned>::max())) return;

    // Mode 1 compares absolute values, so the surfaces at +t and -t come out of a single pass.
    const bool symmetric = m_mode == 1;
    const double t = m_threshold;
    double v[8];
    // There is one cube fewer than points along each axis. Adding 1 on the left, rather than
    // subtracting it from the unsigned count, keeps the test from wrapping.
    for (unsigned z = 0; z + 1 < Nz; ++z)
        for (unsigned y = 0; y + 1 < Ny; ++y)
            for (unsigned x = 0; x + 1 < Nx; ++x) {
                // Bit k of c is set when corner k is below the threshold; c then selects the row
                // in both tables. side is shared by all triangles of the cube.
                int c = 0, side = 0;
                for (int k = 0; k < 8; ++k) {
                    v[k] = Value(x + kCorner[k][0], y + kCorner[k][1], z + kCorner[k][2]);
                    if (symmetric) {
                        // The comparison is strict, so a corner exactly at the threshold counts as
                        // not below. This is what guarantees two different values on a crossed
                        // edge.
                        if (std::fabs(v[k]) < t) {
                            c |= 1 << k;
                            // One negative corner below the threshold is enough to put the whole
                            // cube on side 1, even if its other corners are positive.
                            if (v[k] < 0) side = 1;
                        }
                    } else if (v[k] < t) {
                        c |= 1 << k;
                    }
                }
                const int edges = m_edgeTable[c];
                // The mask is zero only for configurations 0 and 255, where all corners agree. No
                // vertex is lost by skipping, since a cube that owns a crossed edge has that
                // edge's bit set.
                if (edges == 0) continue;
                // Each grid edge is computed by one cube only: the cube it starts from, or the
                // last cube of the row, column or layer for the far faces.
                const bool lastX = x + 2 == Nx, lastY = y + 2 == Ny, lastZ = z + 2 == Nz;
                // Stores a crossing only if this cube's mask has the edge, which also keeps
                // Interpolate away from equal corner values.
                auto add = [&](unsigned e) {
                    if (edges & (1 << e)) m_edgeVertex.emplace(GetEdgeID(x, y, z, e), CalculateIntersection(x, y, z, e));
                };
                // Edges 3, 0 and 8 leave the lowest corner along x, y and z. The cube owns these
                // wherever it sits in the grid.
                add(3);
                add(0);
                add(8);
                // No further cube follows in x, so the y and z edges on the far x face would
                // otherwise have no owner. With 5 points in x this is cube 3.
                if (lastX) {
                    add(2);
                    add(11);
                }
                if (lastY) {
                    add(1);
                    add(9);
                }
                if (lastZ) {
                    add(4);
                    add(7);
                }
                // Edges 10, 6 and 5 lie where two far faces meet, so they are left over only when
                // the cube is last along both axes.
                if (lastX && lastY) add(10);
                if (lastX && lastZ) add(6);
                if (lastY && lastZ) add(5);
                // A row holds at most 15 edge numbers, so the final -1 stops the walk even for
                // five triangles. Configuration 1 gives the single triangle 0, 8, 3, which cuts
                // off corner 0.
                for (const int* row = m_triTable[c]; *row != -1; row += 3) {
                    TRIANGLE tri;
                    // Only the edge number is recorded, because the vertex may belong to a cube
                    // that the loop has not reached yet. The lookup therefore waits until the
                    // whole grid has been walked.
                    for (int k = 0; k < 3; ++k) tri.vertex[k] = GetEdgeID(x, y, z, unsigned(row[k]));
                    tri.side = side;
                    m_triangles.push_back(tri);
                }
            }
    // The order is fixed: the normals are computed from the packed vertices and indices that this
    // call produces.
    RenameVerticesAndTriangles();
    CalculateNormals();
    m_valid = true;
}

// Replaces the sparse edge numbers by consecutive vertex numbers and moves the mesh into the flat
// arrays. It relies on every edge named by a triangle having a stored crossing, which the
// ownership rules in GenerateIsoSurface provide.
void CIsoSurface::RenameVerticesAndTriangles()
{
    unsigned next = 0;
    // Numbers follow the container's iteration order. They must all be assigned before the
    // triangles are translated, since a triangle can refer to any of them.
    for (auto& e : m_edgeVertex) e.second.number = next++;
    for (TRIANGLE& tri : m_triangles)
        for (unsigned& id : tri.vertex) id = m_edgeVertex[id].number;

    m_vertexCount = unsigned(m_edgeVertex.size());
    // Four values per vertex: three coordinates and a visibility flag, which stays 0 until
    // Make_IsoBox decides it.
    m_vertex.assign(size_t(m_vertexCount) * 4, 0.0);
    // Fractional cell coordinates: a grid with points on both faces spans the cell with n - 1
    // intervals, a periodic or open one with n.
    double span[3];
    for (int k = 0; k < 3; ++k) span[k] = double(Intervals(k)) * Usable(m_cellLength[k]);
    for (const auto& e : m_edgeVertex) {
        double* p = &m_vertex[size_t(e.second.number) * 4];
        // With 10 intervals of length 0.5 the span is 5, so a crossing at x = 1.75 has the
        // fraction 0.35, and a cell offset of 2 makes it 2.35. An axis without extent yields just
        // the offset instead of a division by zero.
        p[0] = m_cellOffset[0] + (span[0] > 0 ? e.second.x / span[0] : 0.0);
        p[1] = m_cellOffset[1] + (span[1] > 0 ? e.second.y / span[1] : 0.0);
        p[2] = m_cellOffset[2] + (span[2] > 0 ? e.second.z / span[2] : 0.0);
    }
    m_triangleCount = unsigned(m_triangles.size());
    m_triangleIndex.resize(size_t(m_triangleCount) * 3);
    m_triangleSide.resize(m_triangleCount);
    for (size_t i = 0; i < m_triangles.size(); ++i) {
        for (int k = 0; k < 3; ++k) m_triangleIndex[i * 3 + k] = m_triangles[i].vertex[k];
        m_triangleSide[i] = m_triangles[i].side;
    }
    // The build data must be gone before the next GenerateIsoSurface, which adds to these
    // containers without emptying them; leftovers would mix two surfaces.
    m_edgeVertex.clear();
    m_triangles.clear();
    m_triangles.shrink_to_fit();
}

// Gives each vertex the normalised sum of the normals of the triangles that use it, which makes
// shading smooth across shared vertices. It works in fractional space, which is why Make_IsoBox
// has to transform the result.
void CIsoSurface::CalculateNormals()
{
    m_normalCount = m_vertexCount;
    // Normals take three values per vertex while vertices take four, so the same vertex number is
    // scaled differently in the two arrays. The zeros matter because the loop below accumulates.
    m_normal.assign(size_t(m_normalCount) * 3, 0.0);
    for (unsigned i = 0; i < m_triangleCount; ++i) {
        const unsigned ia = m_triangleIndex[i * 3], ib = m_triangleIndex[i * 3 + 1], ic = m_triangleIndex[i * 3 + 2];
        const double* A = &m_vertex[size_t(ia) * 4];
        const double* B = &m_vertex[size_t(ib) * 4];
        const double* C = &m_vertex[size_t(ic) * 4];
        // The product is (C - A) x (B - A), the reverse of the usual order for A, B, C. For A =
        // (0, 0, 0), B = (1, 0, 0) and C = (0, 1, 0) it points to -z. Swapping u and w would turn
        // the lighting inside out.
        const double u[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
        const double w[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
        double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        if (std::fabs(n[0]) < 1e-4 && std::fabs(n[1]) < 1e-4 && std::fabs(n[2]) < 1e-4) n[0] = n[1] = 1e-4;
        // Added before normalising, so a triangle with a longer cross product has more influence
        // on the shared normal.
        for (unsigned idx : {ia, ib, ic})
            for (int k = 0; k < 3; ++k) m_normal[size_t(idx) * 3 + k] += n[k];
    }
    for (unsigned i = 0; i < m_normalCount; ++i) {
        double* n = &m_normal[size_t(i) * 3];
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Normals that cancel out stay zero rather than becoming NaN.
        if (len > 0)
            for (int k = 0; k < 3; ++k) n[k] /= len;
    }
}

// Makes this object a copy of the source mesh placed in cell (ci, cj, ck). The source must be
// another object, because the first step empties this one, and its vertices must still be
// fractional. Page limits are not taken over, so Set_Page is needed here as well.
void CIsoSurface::CopyShifted(const CIsoSurface& source, int ci, int cj, int ck)
{
    DeleteSurface();
    m_rangeMin = source.m_rangeMin;
    m_rangeMax = source.m_rangeMax;
    m_color = source.m_color ? std::make_unique<rgbcolor>(*source.m_color) : nullptr;
    m_mode = source.m_mode;
    for (int k = 0; k < 3; ++k) {
        m_gridOrigin[k] = source.m_gridOrigin[k];
        m_gridSize[k] = source.m_gridSize[k];
        m_cellLength[k] = source.m_cellLength[k];
    }
    m_cellOffset[0] = ci;
    m_cellOffset[1] = cj;
    m_cellOffset[2] = ck;
    m_field = source.m_field;
    m_span = source.m_span;
    m_threshold = source.m_threshold;
    m_valid = source.m_valid;
    // A source without a mesh passes on its settings only; the arrays stay empty.
    if (!m_valid) return;
    m_vertexCount = source.m_vertexCount;
    m_normalCount = source.m_normalCount;
    m_triangleCount = source.m_triangleCount;
    m_triangleIndex = source.m_triangleIndex;
    m_triangleSide = source.m_triangleSide;
    m_normal = source.m_normal;
    m_vertex = source.m_vertex;
    // The source vertices already contain its own offset, so only the difference is added. Going
    // from cell 1 to cell -1 shifts by -2, and a vertex at 1.35 ends at -0.65.
    const int shift[3] = {ci - source.m_cellOffset[0], cj - source.m_cellOffset[1], ck - source.m_cellOffset[2]};
    // The step of 4 with k below 3 leaves the visibility flag untouched. The normals need no
    // change, as a translation does not turn them.
    for (size_t i = 0; i < m_vertex.size(); i += 4)
        for (int k = 0; k < 3; ++k) m_vertex[i + k] += shift[k];
}

// Takes the three upper limits first and the three lower ones after them. They are in fractional
// coordinates including the cell offset: (1, 1, 1, 0, 0, 0) shows exactly the cell at offset 0.
// They take effect at the next Make_IsoBox.
void CIsoSurface::Set_Page(double omx, double omy, double omz, double umx, double umy, double umz)
{
    m_pageMax[0] = omx;
    m_pageMax[1] = omy;
    m_pageMax[2] = omz;
    m_pageMin[0] = umx;
    m_pageMin[1] = umy;
    m_pageMin[2] = umz;
}

// Converts the mesh from fractional to Cartesian coordinates and sets the visibility flags from
// the page limits and the optional sphere. It overwrites the fractional values, so it may run only
// once per built or copied mesh; a second run would apply the cell matrix again. Without a record
// or cell it returns false and changes nothing.
bool CIsoSurface::Make_IsoBox(mol* record, const kxClipSphere* sphere)
{
    if (!record || !record->cell) return false;
    // The rows of M are the cell axes: a position is the sum of each fraction times its row.
    double M[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) M[r][c] = double(record->cell->cellMat[r][c]);

    // Normals go with the inverse transpose of the position mapping, so that they stay
    // perpendicular to the surface in a skewed cell; a singular cell keeps them as they are.
    const double det = M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
                       M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
                       M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
    // Also keeps a NaN or infinite determinant out of the divisions below.
    if (std::isfinite(det) && det != 0) {
        double inv[3][3];
        inv[0][0] = (M[1][1] * M[2][2] - M[1][2] * M[2][1]) / det;
        inv[0][1] = (M[0][2] * M[2][1] - M[0][1] * M[2][2]) / det;
        inv[0][2] = (M[0][1] * M[1][2] - M[0][2] * M[1][1]) / det;
        inv[1][0] = (M[1][2] * M[2][0] - M[1][0] * M[2][2]) / det;
        inv[1][1] = (M[0][0] * M[2][2] - M[0][2] * M[2][0]) / det;
        inv[1][2] = (M[0][2] * M[1][0] - M[0][0] * M[1][2]) / det;
        inv[2][0] = (M[1][0] * M[2][1] - M[1][1] * M[2][0]) / det;
        inv[2][1] = (M[0][1] * M[2][0] - M[0][0] * M[2][1]) / det;
        inv[2][2] = (M[0][0] * M[1][1] - M[0][1] * M[1][0]) / det;
        for (size_t i = 0; i < m_normal.size(); i += 3) {
            double* n = &m_normal[i];
            double m[3];
            // Positions are row vectors times M, so the inverse transpose of that mapping comes
            // down to the inverse times the normal as a column. For axes of length 2, 1 and 1 at
            // right angles, the normal (0.707, 0.707, 0) becomes (0.354, 0.707, 0), which is
            // (0.447, 0.894, 0) after scaling to unit length.
            for (int r = 0; r < 3; ++r) m[r] = inv[r][0] * n[0] + inv[r][1] * n[1] + inv[r][2] * n[2];
            const double len = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
            // A normal that cancelled to zero in CalculateNormals stays zero here too.
            if (len > 0)
                for (int r = 0; r < 3; ++r) n[r] = m[r] / len;
        }
    }

    // Squared once so that the test for each vertex needs no square root; without a sphere the
    // value is not used.
    const double r2 = sphere ? sphere->radius * sphere->radius : 0.0;
    for (size_t i = 0; i < m_vertex.size(); i += 4) {
        double* p = &m_vertex[i];
        // The fractions are saved first because p is overwritten one component at a time while
        // each sum needs all three, and because the page limits are compared with fractions.
        const double f[3] = {p[0], p[1], p[2]};
        for (int c = 0; c < 3; ++c) p[c] = f[0] * M[0][c] + f[1] * M[1][c] + f[2] * M[2][c];
        bool visible = true;
        for (int k = 0; k < 3; ++k)
            if (f[k] < m_pageMin[k] || f[k] > m_pageMax[k]) visible = false;
        if (visible && sphere) {
            // Unlike the page limits, the sphere is tested against the converted position, so its
            // centre and radius are in Cartesian units. A vertex exactly on the sphere or on a
            // page limit still counts as visible.
            const double dx = p[0] - sphere->centre[0], dy = p[1] - sphere->centre[1], dz = p[2] - sphere->centre[2];
            if (dx * dx + dy * dy + dz * dz > r2) visible = false;
        }
        // Hidden vertices are only flagged. They stay in the array, so the triangle indices remain
        // correct.
        p[3] = visible ? 1.0 : 0.0;
    }
    return true;
}
