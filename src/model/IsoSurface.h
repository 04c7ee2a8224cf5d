// CIsoSurface: one isosurface piece of a data page, made by marching cubes over the page's grid.
//
// A page keeps one piece per displayed repetition of the unit cell. The mesh lies in plain arrays
// that the view, the vector print and the exports read directly: vertices (x, y, z and a
// visibility value), one normal per vertex, three vertex numbers per triangle and a side flag per
// triangle (1: the triangle belongs to the negative surface of a symmetric pair).
//
// Generation works in grid-index units, welds the crossings of shared cube edges through a map
// keyed by edge identifiers, and leaves the vertices in fractional cell coordinates shifted by the
// repetition; Make_IsoBox then maps them to Cartesian space and marks what lies inside the
// displayed cell range.
#pragma once

#include "model/veca.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class KorvixMolecule;
class kxGLResources;
class mol;
struct kxGridPage;
struct _pdata;

// How the n points of a grid axis lie in one cell.
enum class kxGridSpan {
    BothFaces,  // points 0 and n − 1 on the two faces: n − 1 intervals per cell
    Periodic,   // n intervals per cell; the point after the last is the first again
    Open,       // n intervals per cell, the far face has no point and nothing wraps (cube files)
};

struct POINT3DID {
    unsigned number = 0;
    double x = 0, y = 0, z = 0;
};

struct TRIANGLE {
    unsigned vertex[3];
    int side;
};

// What a slice build needs beyond the page: the view's texture services and size, the document's
// colour-scale switches, the page's "Hide outside Values" and the displayed cell range.
struct kxSliceContext {
    kxGLResources* gl = nullptr;  // none: no texture is made (the raster and values still are)
    double viewWidth = 0, viewHeight = 0;
    bool bwScale = false, invertBW = false, maxRange = false;
    bool hideOutside = false;
    double boxMin[3] = {0, 0, 0}, boxMax[3] = {1, 1, 1};
};

// An atom-centred sphere that hides the surface outside it.
struct kxClipSphere {
    double centre[3];
    double radius;
};

class CIsoSurface {
public:
    CIsoSurface(KorvixMolecule* doc, kxGridPage* page);
    ~CIsoSurface();
    CIsoSurface(const CIsoSurface&) = delete;
    CIsoSurface& operator=(const CIsoSurface&) = delete;

    // Builds the mesh of the level rangeMin + isoFraction·(rangeMax − rangeMin) for repetition
    // (ci, cj, ck). mode 1 draws the surfaces of +level and −level (absolute values) and marks the
    // negative one; a negative mode keeps the previous mode. `span` says where the grid points
    // lie in the cell: a periodic grid has n cubes per axis, the last wrapping round to index 0;
    // the others have n − 1.
    void GenerateIsoSurface(const double* field, double isoFraction, unsigned nx, unsigned ny, unsigned nz,
                            double lenA, double lenB, double lenC, int ci, int cj, int ck, int mode, double rangeMin,
                            double rangeMax, double originX, double originY, double originZ, const rgbcolor* color,
                            kxGridSpan span = kxGridSpan::BothFaces);
    // Takes the mesh of `source` (generated for repetition (0, 0, 0), still fractional) shifted to
    // repetition (ci, cj, ck), with the same settings: one generation serves every repetition.
    void CopyShifted(const CIsoSurface& source, int ci, int cj, int ck);
    void DeleteSurface();
    bool IsSurfaceValid() const { return m_valid; }

    unsigned GetVertexID(unsigned x, unsigned y, unsigned z) const;
    unsigned GetEdgeID(unsigned x, unsigned y, unsigned z, unsigned edge) const;
    POINT3DID CalculateIntersection(unsigned x, unsigned y, unsigned z, unsigned edge) const;
    POINT3DID Interpolate(double x1, double y1, double z1, double x2, double y2, double z2, double value1,
                          double value2) const;
    void RenameVerticesAndTriangles();
    void CalculateNormals();

    void Set_Page(double omx, double omy, double omz, double umx, double umy, double umz);
    // Maps the fractional mesh to Cartesian space with the record's cell and sets the visibility
    // values: inside the displayed range (bounds included) and, with a sphere, within its radius.
    // Returns false (and leaves the mesh) when the record has no cell.
    bool Make_IsoBox(mol* record, const kxClipSphere* sphere = nullptr);

    // The arguments of GenerateIsoSurface: generates only when the piece holds no mesh yet.
    void GeneratePlane_Vec(const double* field, double isoFraction, unsigned nx, unsigned ny, unsigned nz,
                           double lenA, double lenB, double lenC, int ci, int cj, int ck, int mode, double rangeMin,
                           double rangeMax, double originX, double originY, double originZ);

    // Slices. The first piece of a page hosts them: it samples its grid on a plane given by two
    // angles and an offset (fractional cell coordinates), colours the samples from the page's
    // table and keeps raster, values, texture and clipped polygon in the page's slice `index`.
    void slice2d(double azimuth, double polar, double offset, int quality, int contours, int index,
                 const kxSliceContext& context);
    // The slice frame: columns u, v, n and the origin of the plane, in m_sliceMatrix.
    void ViewSetSlice(double azimuth, double polar, double offset, const kxSliceContext& context);
    // The colour index of every grid point, from the value range and the mode.
    bool SliceColor();
    // Nearest-point raster limited by the view's size, with the "Max Range" stretch.
    bool SliceMakeFast(const kxSliceContext& context);
    // Full-size raster whose colours are interpolated between the eight surrounding points.
    bool SliceMake(const kxSliceContext& context);
    bool IsSliceValid() const;
    // An angle outside 0 … 360 brought into it (360 itself stays).
    static double SliceAngle(double degrees);
    // Colour index of a value in the range lo … hi; `symmetric` maps −hi … hi round index 128.
    static unsigned char ColourIndex(double x, double lo, double hi, bool symmetric);
    // Edge of the full-quality raster for a grid of `points` points and a texture limit.
    static int SliceTextureSize(double points, int maxTextureSize);
    // "Max Range": grid index g of an axis of n points whose samples met indices smallest …
    // largest, stretched over the whole axis; stays below n.
    static int StretchIndex(int g, int smallest, int largest, int n);

    static const std::array<int, 256> m_edgeTable;
    static const int m_triTable[256][16];

    double m_gridOrigin[3] = {0, 0, 0};
    double m_rangeMin = 0, m_rangeMax = 0;
    int m_mode = 0;
    unsigned m_triangleCount = 0;
    std::vector<unsigned> m_triangleIndex;
    std::vector<int> m_triangleSide;
    std::vector<double> m_vertex;   // 4 per vertex: x, y, z, visibility
    std::vector<double> m_normal;   // 3 per vertex
    unsigned m_gridSize[3] = {0, 0, 0};
    const double* m_field = nullptr;
    std::vector<unsigned char> m_colorIndex;
    std::unique_ptr<rgbcolor> m_color;
    double m_sliceMatrix[3][4] = {};
    double m_sliceBoxMin[3] = {}, m_sliceBoxMax[3] = {};
    std::map<unsigned, POINT3DID> m_edgeVertex;
    unsigned m_vertexCount = 0;
    unsigned m_normalCount = 0;
    std::vector<_pdata*> m_printList;     // print primitives, filled and walked by the vector print
    std::vector<veca> printVertices;      // the vertices as the vector print projects them
    kxGridPage* m_page;
    KorvixMolecule* m_doc;
    int m_cellOffset[3] = {0, 0, 0};
    std::vector<TRIANGLE> m_triangles;
    double m_cellLength[3] = {0, 0, 0};
    double m_pageMin[3] = {0, 0, 0}, m_pageMax[3] = {1, 1, 1};
    double m_threshold = 0;
    bool m_valid = false;
    kxGridSpan m_span = kxGridSpan::BothFaces;

private:
    // Points per axis as the cubes see them: a periodic axis has one more, the copy of index 0.
    unsigned Points(int axis) const { return m_gridSize[axis] + (m_span == kxGridSpan::Periodic ? 1u : 0u); }
    // Intervals per cell along an axis.
    unsigned Intervals(int axis) const
    {
        return m_span == kxGridSpan::BothFaces ? m_gridSize[axis] - 1 : m_gridSize[axis];
    }
    double Value(unsigned x, unsigned y, unsigned z) const;
};

using CIsoSurfaceL = std::vector<std::unique_ptr<CIsoSurface>>;
