// Contour tracing: lines of analytic fields against scikit-image's (tests/data/slice/
// make_slice_fixtures.py), the grid settings, the crossing rules, saddles and the welding and
// compaction of strips.
#include "volume/Contour.h"

#include "base/kxUi.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <locale>
#include <map>
#include <sstream>

namespace {

struct Field : kxContourField {
    std::function<double(double, double)> f;
    int calls = 0;
    explicit Field(std::function<double(double, double)> fn) : f(std::move(fn)) {}
    double FieldFcn(double x, double y) override
    {
        ++calls;
        return f(x, y);
    }
};

// A contour that keeps the segments it is given.
struct ContourRecorder : CContour {
    using CContour::CContour;
    std::vector<std::array<int, 5>> segments;
    void ExportLine(int plane, int x1, int y1, int x2, int y2) override { segments.push_back({plane, x1, y1, x2, y2}); }
};

struct RefContour {
    bool closed;
    std::vector<std::array<double, 2>> points;  // node units
};

std::map<std::string, std::pair<double, std::vector<RefContour>>> ContourLoadReferences()
{
    std::map<std::string, std::pair<double, std::vector<RefContour>>> refs;
    std::ifstream in(TestData("slice/contours.txt"));
    in.imbue(std::locale::classic());
    std::string line;
    std::string name;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        l.imbue(std::locale::classic());
        std::string word;
        l >> word;
        if (word == "case") {
            double level;
            l >> name >> word >> level;
            refs[name].first = level;
            continue;
        }
        RefContour c;
        c.closed = word == "closed";
        size_t count;
        l >> count;
        c.points.resize(count);
        for (auto& p : c.points) l >> p[0] >> p[1];
        refs[name].second.push_back(c);
    }
    return refs;
}

double DistanceToPolyline(double x, double y, const std::vector<std::array<double, 2>>& line)
{
    double best = 1e300;
    for (size_t k = 0; k + 1 < line.size(); ++k) {
        const double ax = line[k][0], ay = line[k][1], bx = line[k + 1][0], by = line[k + 1][1];
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
    }
    return best;
}

TEST(Contour, LinesOfAnalyticFieldsLieOnTheReferenceContours)
{
    const std::map<std::string, std::function<double(double, double)>> fields = {
        {"gaussians",
         [](double x, double y) {
             return std::exp(-((x - 0.3) * (x - 0.3) + (y - 0.35) * (y - 0.35)) / 0.02) +
                    0.8 * std::exp(-((x - 0.7) * (x - 0.7) + (y - 0.65) * (y - 0.65)) / 0.015);
         }},
        {"saddle", [](double x, double y) { return (x - 0.5) * (y - 0.47) * 4.0; }},
        {"ridge", [](double x, double y) { return std::exp(-std::pow(y - 0.4 - 0.2 * x, 2) / 0.01); }},
    };
    const auto refs = ContourLoadReferences();
    ASSERT_EQ(refs.size(), 3u);
    for (const auto& [name, ref] : refs) {
        SCOPED_TRACE(name);
        Field field(fields.at(name));
        CListContour contour(&field);
        const double limits[4] = {0, 1, 0, 1};
        contour.SetLimits(limits);
        contour.SetFirstGrid(7, 7);          // 8 coarse bands
        contour.SetSecondaryGrid(63, 63);    // 64 fine cells: the reference's 65 nodes
        contour.SetPlanes({ref.first});
        kxScopedRecorder rec;
        contour.Generate();
        // Nodes never evaluated twice: at most one call per node and per saddle.
        EXPECT_LE(field.calls, 65 * 65 + 64 * 64);
        const CLineStripList& strips = contour.stripLists[0];
        ASSERT_EQ(strips.size(), ref.second.size());
        size_t closedRefs = 0, closedStrips = 0;
        for (const RefContour& c : ref.second) closedRefs += c.closed;
        for (const auto& s : strips) {
            ASSERT_GE(s->size(), 2u);
            const bool closed = s->front() == s->back();
            closedStrips += closed;
            if (!closed) {
                EXPECT_TRUE(contour.OnBoundary(s.get()));
            }
            for (unsigned node : *s) {
                const double x = contour.GetXi(int(node)) * 64, y = contour.GetYi(int(node)) * 64;
                double best = 1e300;
                for (const RefContour& c : ref.second) best = std::min(best, DistanceToPolyline(x, y, c.points));
                EXPECT_LE(best, 1.0) << "node " << x << " " << y;
            }
        }
        EXPECT_EQ(closedStrips, closedRefs);
        // Every open line ends on the edge and says so; nothing is dropped.
        for (const wxString& m : rec.ui.Messages()) EXPECT_EQ(m, "# open strip ends on boundary, continue.\n");
        EXPECT_EQ(rec.ui.Messages().size(), ref.second.size() - closedRefs);
    }
}

TEST(Contour, GridSettings)
{
    Field field([](double, double) { return 0.0; });
    ContourRecorder c(&field);
    EXPECT_EQ(c.GetNPlanes(), 20u);
    EXPECT_DOUBLE_EQ(c.GetPlane(0), -1.0);
    EXPECT_DOUBLE_EQ(c.GetPlane(19), 0.9);
    c.SetFirstGrid(32, 32);
    EXPECT_EQ(c.coarseBandsX, 33);
    EXPECT_EQ(c.coarseBandsY, 33);
    c.SetFirstGrid(0, 1);
    EXPECT_EQ(c.coarseBandsY, 3);
    EXPECT_EQ(c.coarseBandsX, 3);
    c.SetSecondaryGrid(1, 1);
    EXPECT_EQ(c.fineCellsX, 3);
    EXPECT_EQ(c.fineCellsY, 3);
    // Node index j·(cells + 1) + i at xmin + i·(xmax − xmin)/cells.
    const double limits[4] = {1, 4, -2, 4};
    c.SetLimits(limits);
    EXPECT_DOUBLE_EQ(c.GetXi(4 * 2 + 3), 4.0);
    EXPECT_DOUBLE_EQ(c.GetYi(4 * 2 + 3), 2.0);
}

TEST(Contour, CrossingsCornersAndSaddles)
{
    // A field linear in x crossing the level 2.5 fine cells from the left: the crossing goes to
    // node 3; a corner exactly at a level counts below it, so the level 2 (on a node column)
    // marks the cells right of it only.
    {
        Field field([](double x, double) { return x; });
        ContourRecorder c(&field);
        const double limits[4] = {0, 6, 0, 6};
        c.SetLimits(limits);
        c.SetFirstGrid(5, 5);
        c.SetSecondaryGrid(5, 5);
        c.SetPlanes({2.5, 2.0});
        c.Generate();
        ASSERT_FALSE(c.segments.empty());
        for (const auto& s : c.segments) {
            if (s[0] == 0) {
                EXPECT_EQ(s[1], 3);
                EXPECT_EQ(s[3], 3);
            } else {
                // Cells whose left corners sit on the level: their crossing is at t = 0.
                EXPECT_EQ(s[1], 2);
                EXPECT_EQ(s[3], 2);
            }
        }
    }
    // A constant field at the level gives nothing.
    {
        Field field([](double, double) { return 0.5; });
        ContourRecorder c(&field);
        c.SetPlanes({0.5});
        c.Generate();
        EXPECT_TRUE(c.segments.empty());
    }
    // A saddle whose centre is exactly at the level: bottom–top and left–right segments, in that
    // order, for the middle cell of a 3 × 3 grid.
    {
        Field field([](double x, double y) { return (x - 1.5) * (y - 1.5); });
        ContourRecorder c(&field);
        const double limits[4] = {0, 3, 0, 3};
        c.SetLimits(limits);
        c.SetFirstGrid(2, 2);
        c.SetSecondaryGrid(2, 2);
        c.SetPlanes({0.0});
        c.Generate();
        std::vector<std::array<int, 5>> middle;
        for (const auto& s : c.segments)
            if (std::min(s[1], s[3]) >= 1 && std::max(s[1], s[3]) <= 2 && std::min(s[2], s[4]) >= 1 &&
                std::max(s[2], s[4]) <= 2)
                middle.push_back(s);
        EXPECT_EQ(middle, (std::vector<std::array<int, 5>>{{0, 2, 1, 2, 2}, {0, 1, 2, 2, 2}}));
    }
}

TEST(Contour, StripsJoinOnSharedNodesAndWeldNearEnds)
{
    Field field([](double, double) { return 0.0; });
    CListContour c(&field);
    c.stepX = c.stepY = 1.0 / c.fineCellsX * 5;  // limits 0..5 over 256 cells
    const unsigned row = unsigned(c.fineCellsX + 1);
    // Shared node: b's front is a's back; the node is not doubled.
    {
        CLineStrip a{1, 2, 3}, b{3, 4};
        EXPECT_TRUE(c.MergeStrips(&a, &b));
        EXPECT_EQ(a, (CLineStrip{1, 2, 3, 4}));
        EXPECT_TRUE(b.empty());
        CLineStrip d{1, 2}, e{1, 9, 8};
        EXPECT_TRUE(c.MergeStrips(&d, &e));
        EXPECT_EQ(d, (CLineStrip{8, 9, 1, 2}));
        CLineStrip f{5, 6}, g{7, 8};
        EXPECT_FALSE(c.MergeStrips(&f, &g));
    }
    // Weld distance 20 s² for square cells: ends 4 cells apart weld (16 s²), 5 apart do not.
    {
        CLineStrip a{0, 2}, b{6, 9};
        EXPECT_TRUE(c.ForceMerge(&a, &b));
        EXPECT_EQ(a, (CLineStrip{0, 2, 6, 9}));
        CLineStrip d{0, 2}, e{7, 9};
        EXPECT_FALSE(c.ForceMerge(&d, &e));
        CLineStrip f{0, 2 * row}, g{4 * row + 2, 9};  // (0, 2) to (2, 4): 8 s²
        EXPECT_TRUE(c.ForceMerge(&f, &g));
    }
}

TEST(Contour, UnpairedOpenStripIsToldAndDropped)
{
    Field field([](double, double) { return 0.0; });
    CListContour c(&field);
    const double limits[4] = {0, 10, 0, 10};
    c.SetLimits(limits);
    c.SetSecondaryGrid(9, 9);  // 10 cells: nodes at whole numbers
    c.SetPlanes({0.5});
    c.InitMemory();
    c.stepX = c.stepY = 1.0;
    const unsigned row = 11;
    // A closed square, one line across the whole field (boundary to boundary) and one loose line
    // inside, far from both.
    c.stripLists[0].push_back(std::make_unique<CLineStrip>(CLineStrip{row + 1, row + 2, 2 * row + 2, 2 * row + 1,
                                                                      row + 1}));
    c.stripLists[0].push_back(std::make_unique<CLineStrip>(CLineStrip{5 * row, 5 * row + 10}));
    c.stripLists[0].push_back(std::make_unique<CLineStrip>(CLineStrip{row + 4, 9 * row + 6}));
    kxScopedRecorder rec;
    c.CompactStrips();
    ASSERT_EQ(c.stripLists[0].size(), 2u);
    ASSERT_EQ(rec.ui.Messages().size(), 2u);
    EXPECT_EQ(rec.ui.Messages()[0], "unpaird open strip at 1!");
    EXPECT_EQ(rec.ui.Messages()[1], "# open strip ends on boundary, continue.\n");
    for (const auto& strip : c.stripLists[0]) EXPECT_NE(strip->front(), row + 4);

    // Alone, the loose line is told with the plane's strips in one message, and dropped.
    c.stripLists[0].clear();
    c.stripLists[0].push_back(std::make_unique<CLineStrip>(CLineStrip{row + 4, 9 * row + 6}));
    kxScopedRecorder alone;
    c.CompactStrips();
    EXPECT_TRUE(c.stripLists[0].empty());
    ASSERT_EQ(alone.ui.Messages().size(), 2u);
    EXPECT_EQ(alone.ui.Messages()[0], "unpaird open strip at 3!");
    wxString dump = alone.ui.Messages()[1];
    dump.Replace(",", ".");  // the level as the suite's locale writes it
    EXPECT_TRUE(dump.StartsWith("Level : 0.500000\nNumber of strips : 1\n"));
}

TEST(Contour, AreaAndEdgeWeight)
{
    Field field([](double, double) { return 0.0; });
    CListContour c(&field);
    const double limits[4] = {0, 4, 0, 4};
    c.SetLimits(limits);
    c.SetSecondaryGrid(3, 3);  // 4 cells
    c.stepX = c.stepY = 0.5;  // ends further apart than 20 · 0.5 (squared) do not close a strip
    // The unit square (1,1) (2,1) (2,2) (1,2) counter-clockwise: area 1 (the sum of the terms is
    // twice the area, halved once more by the formula's 4).
    const CLineStrip square{6, 7, 12, 11, 6};
    EXPECT_DOUBLE_EQ(c.Area(&square), 1.0);
    const CLineStrip far{0, 24};
    kxScopedRecorder rec;
    EXPECT_EQ(c.Area(&far), 0.0);
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_EQ(rec.ui.Messages()[0], "# open curve!\n");
    EXPECT_DOUBLE_EQ(c.EdgeWeight(&square, 1.5), 0.6);  // three of the five nodes reach 2
}

}  // namespace
