// The isosurface pieces of a data page: one per displayed cell repetition, mapped through the
// cell and clipped to the displayed range and the page's atom sphere.
#include "document/Korvix_molecule.h"
#include "model/GeometryFixture.h"
#include "model/VolumeData.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <cmath>
#include <vector>

namespace {

struct IsoSurfaceBuildPage {
    GeometryWorld w;
    kxGridPage* page;
    std::vector<double> field;

    // A cubic cell of edge `a` and a page whose grid has a wall of low values at x index 0:
    // 3 x 2 x 2 points, so the wall crosses at x fraction 0.25 (not periodic).
    explicit IsoSurfaceBuildPage(double a = 4.0, double gamma = 90.0)
    {
        w.structure->cell = std::make_shared<cryst>();
        w.structure->cell->SetLattice(a, a, a, 90, 90, gamma);
        w.structure->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        w.helper.Generate_RotMat(w.structure->cell.get());
        wxFileName file("CHGCAR");
        w.doc.Init_Module(SURF_CHGCAR, &file, 512);
        page = w.structure->surfData->Page(0);
        field.assign(12, 1.0);
        for (int i = 0; i < 12; i += 3) field[size_t(i)] = 0.0;
        page->data = field.data();
        page->gridSize[0] = 3;
        page->gridSize[1] = 2;
        page->gridSize[2] = 2;
        page->rangeMin = 0;
        page->rangeMax = 1;
        page->isoValue = 0.5;
    }
    cryst& cell() { return *w.structure->cell; }
    void Range(double lo, double hi)
    {
        cell().SetUMX(lo);
        cell().SetUMY(lo);
        cell().SetUMZ(lo);
        cell().SetOMX(hi);
        cell().SetOMY(hi);
        cell().SetOMZ(hi);
    }
    bool Build(int mode = 0) { return w.doc.Create_Isosurface(page, mode); }
};

TEST(IsoSurfaceBuild, OnePiecePerDisplayedRepetition)
{
    struct Row {
        double lo, hi;
        size_t pieces;
        bool made;
    } rows[] = {
        {0, 1, 1, true},
        {-0.5, 1.5, 27, true},
        {0.2, 0.7, 1, true},
        {0, 2, 8, true},
        {1, 1, 0, false},  // no repetition lies between ceiling and floor
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.lo << " .. " << r.hi);
        IsoSurfaceBuildPage p;
        p.Range(r.lo, r.hi);
        EXPECT_EQ(p.Build(), r.made);
        EXPECT_EQ(p.page->surfaces.size(), r.pieces);
    }

    // -0.5 .. 1.5: repetitions -1..1 in order (third index innermost); a vertex is shown exactly
    // when its fractional coordinates lie inside the range.
    IsoSurfaceBuildPage p;
    p.Range(-0.5, 1.5);
    ASSERT_TRUE(p.Build());
    const CIsoSurface& first = *p.page->surfaces.front();
    EXPECT_EQ(first.m_cellOffset[0], -1);
    EXPECT_EQ(p.page->surfaces[1]->m_cellOffset[2], 0);
    int shown = 0, hidden = 0;
    for (const auto& piece : p.page->surfaces) {
        ASSERT_TRUE(piece->IsSurfaceValid());
        for (unsigned i = 0; i < piece->m_vertexCount; ++i) {
            const double* v = &piece->m_vertex[i * 4];
            bool inside = true;
            for (int k = 0; k < 3; ++k) inside = inside && v[k] / 4.0 >= -0.5 && v[k] / 4.0 <= 1.5;
            EXPECT_EQ(v[3], inside ? 1.0 : 0.0);
            (inside ? shown : hidden) += 1;
        }
    }
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0);
}

TEST(IsoSurfaceBuild, VertexOnABoundOrOnTheSphereStaysVisible)
{
    // The wall lies at x fraction 0.25, Cartesian x = 1.
    struct Row {
        const char* what;
        double upperX;
        bool sphere;
        int visible;
    } rows[] = {
        {"upper bound on the wall", 0.25, false, 4},
        {"upper bound just before the wall", 0.25 - 1e-9, false, 0},
        {"sphere of radius 0 on a vertex", 1.0, true, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        IsoSurfaceBuildPage p;
        p.cell().SetOMX(r.upperX);
        if (r.sphere) {
            kvo_atom* atom = p.w.AddAtom(8, 1.0, 0.0, 0.0);
            p.page->clip = std::make_unique<kxClipSettings>(8);
            p.page->clip->atomClip = std::make_unique<AtomClip>(AtomClip{atom, 0.0});
        }
        ASSERT_TRUE(p.Build());
        ASSERT_EQ(p.page->surfaces.size(), 1u);
        const CIsoSurface& s = *p.page->surfaces[0];
        ASSERT_EQ(s.m_vertexCount, 4u);
        int visible = 0;
        for (unsigned i = 0; i < s.m_vertexCount; ++i) {
            EXPECT_DOUBLE_EQ(s.m_vertex[i * 4], 1.0);
            visible += s.m_vertex[i * 4 + 3] == 1.0;
        }
        EXPECT_EQ(visible, r.visible);
    }
}

// In a skewed cell the wall of constant fractional x is the plane spanned by b and c: every
// normal must be perpendicular to both, with unit length.
TEST(IsoSurfaceBuild, NormalsStayPerpendicularInASkewedCell)
{
    IsoSurfaceBuildPage p(4.0, 60.0);
    ASSERT_TRUE(p.Build());
    const CIsoSurface& s = *p.page->surfaces[0];
    const long double(*M)[4] = p.cell().cellMat;
    ASSERT_GT(s.m_vertexCount, 0u);
    for (unsigned i = 0; i < s.m_vertexCount; ++i) {
        const double* n = &s.m_normal[i * 3];
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-12);
        for (int row : {1, 2}) {
            const double dot = n[0] * double(M[row][0]) + n[1] * double(M[row][1]) + n[2] * double(M[row][2]);
            EXPECT_NEAR(dot, 0.0, 1e-12) << i;
        }
    }
}

TEST(IsoSurfaceBuild, ModeIsKeptWhileTheRepetitionsStay)
{
    IsoSurfaceBuildPage p;
    ASSERT_TRUE(p.Build(1));
    EXPECT_EQ(p.page->scaleSymmetric, 1);
    ASSERT_TRUE(p.Build(-1));
    EXPECT_EQ(p.page->surfaces[0]->m_mode, 1);
    EXPECT_EQ(p.page->scaleSymmetric, 1);
    // More repetitions: new pieces, plain mode.
    p.Range(0, 2);
    ASSERT_TRUE(p.Build(-1));
    EXPECT_EQ(p.page->surfaces.size(), 8u);
    EXPECT_EQ(p.page->scaleSymmetric, 0);
}

TEST(IsoSurfaceBuild, RecordWithoutCellGetsOneMessageAndNoSurface)
{
    IsoSurfaceBuildPage p;
    p.w.structure->cell.reset();
    EXPECT_FALSE(p.Build());
    EXPECT_TRUE(p.page->surfaces.empty());
    ASSERT_EQ(p.w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(p.w.rec.ui.Messages()[0], "Cannot generate an isosurface: the structure has no unit cell.");
}

}  // namespace
