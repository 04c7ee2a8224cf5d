// Contour lines of a scalar field over a rectangle, for a list of levels.
//
// CContour samples the field adaptively: a coarse grid of bands whose cells are split into
// quarters, down to single cells of a fine grid, only where the centre value says the cell may
// hold an extremum. Every crossing segment goes, as a pair of fine-grid nodes, to the sink
// ExportLine. Sampling runs one band ahead of tracing, so a traced cell finds the cell sizes of
// its right-hand neighbours recorded and can place its crossings on their finer edges; only the
// columns of three bands are kept at a time and freed columns are reused.
//
// CListContour chains the segments of each level into line strips and compacts them into
// closed loops or lines that end on the rectangle's edge.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <vector>

// What supplies the field values: the value at (x, y) in field coordinates.
class kxContourField {
public:
    virtual ~kxContourField() = default;
    virtual double FieldFcn(double x, double y) = 0;
};

// One fine-grid node of the cache: its value and the sizes (in fine cells) of the traced cells
// whose edges start at it.
struct ContourNode {
    double value = 0;
    int16_t upSpanLeftCell = 0;      // vertical edge up, as the right edge of the cell on its left
    int16_t upSpanRightCell = 0;     // the same edge as the left edge of the cell on its right
    int16_t rightSpanCellAbove = -1; // horizontal edge right, as the bottom edge of the cell above; −1: not computed
    int16_t rightSpanCellBelow = 0;  // the same edge as the top edge of the cell below
};

class CContour {
public:
    explicit CContour(kxContourField* owner);
    virtual ~CContour();
    CContour(const CContour&) = delete;
    CContour& operator=(const CContour&) = delete;

    virtual void InitMemory();
    virtual void CleanMemory();
    virtual void Generate();
    // One segment from fine node (x1, y1) to (x2, y2) of level `plane`.
    virtual void ExportLine(int plane, int x1, int y1, int x2, int y2) = 0;

    void SetPlanes(const std::vector<double>& levels);
    void SetFirstGrid(int a, int b);
    void SetSecondaryGrid(int a, int b);
    void SetLimits(const double limits[4]);
    void GetLimits(double limits[4]) const;
    // Has no effect: the values always come from the owner.
    void SetFieldFcn(double (*)(double, double)) {}
    unsigned GetNPlanes() const { return unsigned(planes.size()); }
    double GetPlane(unsigned i) const { return planes[i]; }
    double GetXi(int index) const;
    double GetYi(int index) const;

    std::vector<double> planes;
    double limits[4] = {0, 5, 0, 5};  // xmin, xmax, ymin, ymax
    int coarseBandsY = 32, coarseBandsX = 32;
    int fineCellsX = 256, fineCellsY = 256;
    double stepX = 0, stepY = 0;
    // fineCellsX + 1 column slots of fineCellsY + 1 nodes; an empty column is a free slot. No
    // table at all until the first generation.
    std::vector<std::vector<ContourNode>> fieldCache;
    bool cacheMade = false;
    kxContourField* owner;

protected:
    double Field(int x, int y);
    ContourNode& Node(int x, int y);
    void Cntr1(int x1, int x2, int y1, int y2);
    void Pass2(int x1, int x2, int y1, int y2);

private:
    void MarkColumn(int x);
    // The crossing fraction along one cell edge, refined on the finer edges of a neighbour.
    double Crossing(int edge, int x1, int x2, int y1, int y2, double level, double fa, double fb);
};

using CLineStrip = std::deque<unsigned>;
using CLineStripList = std::list<std::unique_ptr<CLineStrip>>;

class CListContour : public CContour {
public:
    explicit CListContour(kxContourField* owner);
    ~CListContour() override;

    void InitMemory() override;
    virtual void ListCleanMemory();
    void Generate() override;
    void ExportLine(int plane, int x1, int y1, int x2, int y2) override;

    bool MergeStrips(CLineStrip* a, CLineStrip* b);
    bool ForceMerge(CLineStrip* a, CLineStrip* b);
    void CompactStrips();
    bool OnBoundary(const CLineStrip* strip) const;
    double Area(const CLineStrip* strip) const;
    double EdgeWeight(const CLineStrip* strip, double r) const;
    void DumpPlane(unsigned plane) const;
    bool PrintContour(const char*) const { return true; }

    std::vector<CLineStripList> stripLists;  // one list per plane

private:
    double Distance2(unsigned a, unsigned b) const;
    double Weld() const { return 10.0 * (stepX * stepX + stepY * stepY); }
};
