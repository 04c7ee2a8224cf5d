// The numbers the view draws with: projection, viewport, picture sizes, anaglyph masks, radii,
// dashes and the texts written into the scene.
#include "view/ViewMath.h"

#include "model/kvoatom.h"
#include "model/mol.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ViewMath, OrthographicVolumeKeepsShapesUnstretched)
{
    struct Row {
        double aspect, left, right, bottom, top;
    } rows[] = {
        {2.0, -2.2, 2.2, -1.1, 1.1},
        {0.5, -1.1, 1.1, -2.2, 2.2},
        {1.0, -1.1, 1.1, -1.1, 1.1},
    };
    for (const Row& r : rows) {
        kxProjection p = ViewProjection(false, r.aspect, 40.0);
        EXPECT_FALSE(p.perspective);
        EXPECT_DOUBLE_EQ(p.left, r.left) << r.aspect;
        EXPECT_DOUBLE_EQ(p.right, r.right) << r.aspect;
        EXPECT_DOUBLE_EQ(p.bottom, r.bottom) << r.aspect;
        EXPECT_DOUBLE_EQ(p.top, r.top) << r.aspect;
        EXPECT_DOUBLE_EQ(p.zNear, -2.0);
        EXPECT_DOUBLE_EQ(p.zFar, 120.0);
    }
}

TEST(ViewMath, PerspectiveTakesTheRecordAngle)
{
    kxProjection p = ViewProjection(true, 1.5, 25.0);
    EXPECT_TRUE(p.perspective);
    EXPECT_DOUBLE_EQ(p.fovy, 25.0);
    EXPECT_DOUBLE_EQ(p.aspect, 1.5);
    EXPECT_DOUBLE_EQ(p.zNear, 1.0);
    EXPECT_DOUBLE_EQ(p.zFar, 8.0);
}

TEST(ViewMath, ViewportFollowsTheRealWindowSize)
{
    kxViewport v = ViewportFor(640, 480);
    EXPECT_EQ(v.width, 641);
    EXPECT_EQ(v.height, 481);
    EXPECT_DOUBLE_EQ(v.aspect, 641.0 / 481.0);
    // A large window is not cut to 800 x 600.
    v = ViewportFor(1000, 500);
    EXPECT_EQ(v.width, 1001);
    EXPECT_EQ(v.height, 501);
    EXPECT_DOUBLE_EQ(v.aspect, 1001.0 / 501.0);
}

// On a screen scaled by 2 the view of a 800 x 574 window is 1600 x 1148 screen pixels, and the
// mouse at logical (400, 287) stands on screen pixel (801, 575), the middle of the 2 x 2 block
// that logical pixel covers. A scale the toolkit cannot give (0, negative, NaN) counts as 1.
TEST(ViewMath, LogicalPixelsMeetTheScreenPixels)
{
    struct Row {
        int logical;
        double scale;
        int pixels, pixelAt;
    };
    const Row rows[] = {
        {800, 1.0, 800, 800}, {800, 2.0, 1600, 1601}, {574, 2.0, 1148, 1149}, {0, 2.0, 0, 1},
        {3, 1.5, 5, 5},       {1, 1.5, 2, 2},         {400, 0.0, 400, 400}, {400, -2.0, 400, 400},
        {400, std::nan(""), 400, 400}, {-5, 2.0, 0, -9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.logical << " at scale " << r.scale);
        EXPECT_EQ(kxScreenPixels(r.logical, r.scale), r.pixels);
        EXPECT_EQ(kxScreenPixelAt(r.logical, r.scale), r.pixelAt);
    }
    // Every screen pixel of a window at scale 2 is the middle or the edge of one logical pixel:
    // the logical width fills the screen width exactly.
    for (int w : {1, 2, 799, 800}) EXPECT_EQ(kxScreenPixelAt(w - 1, 2.0), kxScreenPixels(w, 2.0) - 1);
}

TEST(ViewMath, SceneScaleAndCentring)
{
    EXPECT_DOUBLE_EQ(SceneScale(0.0, 3.0), 1.0);
    EXPECT_DOUBLE_EQ(SceneScale(4.0, 1.5), 0.75);
    const double extent[6] = {-1, 3, 0, 2, 10, 14};
    const double size[3] = {4, 2, 4};
    double c[3];
    CentringVector(extent, size, c);
    EXPECT_DOUBLE_EQ(c[0], -1.0);
    EXPECT_DOUBLE_EQ(c[1], -1.0);
    EXPECT_DOUBLE_EQ(c[2], -12.0);
    EXPECT_DOUBLE_EQ(PanShiftX(0.5, 2.0, true), 0.25);
    EXPECT_DOUBLE_EQ(PanShiftX(0.5, 2.0, false), 0.1875);
}

TEST(ViewMath, BoxGrowsByRadii)
{
    kxBox box;
    EXPECT_DOUBLE_EQ(box.LargestEdge(), 0.0);
    box.Add(0, 0, 0, 0.77);
    EXPECT_DOUBLE_EQ(box.LargestEdge(), 1.54);
    box.Add(3, 0, 0, 0.5);
    EXPECT_DOUBLE_EQ(box.min[0], -0.77);
    EXPECT_DOUBLE_EQ(box.max[0], 3.5);
    kxBox other, empty;
    other.Add(0, -5, 0, 1);
    box.Add(empty);
    box.Add(other);
    EXPECT_DOUBLE_EQ(box.min[1], -6.0);
    EXPECT_DOUBLE_EQ(box.max[1], 0.77);
}

TEST(ViewMath, PictureSizes)
{
    struct Row {
        int w, h, rw, rh;
    } rows[] = {
        {1000, 750, 1000, 748},
        {3000, 1000, 2600, 866},
        {2000, 3000, 1733, 2600},
        {800, 600, 800, 600},
        {3, 3, 0, 0},
    };
    for (const Row& r : rows) {
        kxPicturePlan p = PlanPicture(r.w, r.h, 1L << 40);
        EXPECT_EQ(p.renderWidth, r.rw) << r.w << "x" << r.h;
        EXPECT_EQ(p.renderHeight, r.rh) << r.w << "x" << r.h;
        EXPECT_EQ(p.fileWidth, 4 * r.rw);
        EXPECT_EQ(p.fileHeight, 4 * r.rh);
        EXPECT_EQ(p.ok, r.rw > 0 && r.rh > 0);
    }
}

TEST(ViewMath, OversizedPictureIsRefused)
{
    // The usual view and a full-HD window are written; 2600 x 2600 (a 10400-pixel square file,
    // over 300 MB) is refused.
    EXPECT_TRUE(PlanPicture(800, 600).ok);
    EXPECT_TRUE(PlanPicture(1920, 1080).ok);
    kxPicturePlan big = PlanPicture(3000, 3000);
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.fileWidth, 10400);
}

TEST(ViewMath, AnaglyphMasks)
{
    struct Row {
        int mode;
        kxColorMask first, second;
    } rows[] = {
        {1, {true, false, false}, {false, true, false}},
        {2, {true, false, false}, {false, false, true}},
        {3, {true, false, false}, {false, true, true}},
        {4, {false, true, false}, {true, false, false}},
        {5, {false, false, true}, {true, false, false}},
        {6, {false, true, true}, {true, false, false}},
        {9, {true, false, false}, {true, false, false}},
    };
    for (const Row& r : rows) {
        for (int pass = 1; pass <= 2; ++pass) {
            kxColorMask m = StereoMask(r.mode, pass);
            const kxColorMask& e = pass == 1 ? r.first : r.second;
            EXPECT_EQ(m.red, e.red) << r.mode << " pass " << pass;
            EXPECT_EQ(m.green, e.green) << r.mode << " pass " << pass;
            EXPECT_EQ(m.blue, e.blue) << r.mode << " pass " << pass;
        }
    }
}

TEST(ViewMath, AtomRadiiByStyle)
{
    struct Row {
        int style;
        double own, sphere, label, charge;
    } rows[] = {
        {-1, -1000, -1.0, -1.0, -1.0},
        {1, -1000, 0.1, 0.1, 0.1},
        {2, -1000, 0.5, 0.5, 0.5},
        {3, -1000, 0.3, 0.3, 1.0},
        {4, -1000, 1.0, 1.0, 1.0},
        {5, -1000, 1.0, 1.0, 1.0},
        {3, 2.0, 0.6, 0.6, 2.0},
        {4, -0.95, 1.0, -0.95, -0.95},
    };
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(AtomSphereRadius(r.style, 1.0, 0.3, r.own), r.sphere) << r.style << " " << r.own;
        EXPECT_DOUBLE_EQ(AtomTextRadius(r.style, 1.0, 0.3, r.own, true), r.label) << r.style << " " << r.own;
        EXPECT_DOUBLE_EQ(AtomTextRadius(r.style, 1.0, 0.3, r.own, false), r.charge) << r.style << " " << r.own;
    }
}

TEST(ViewMath, BondRadii)
{
    struct Row {
        int type, form, si, sj, rec;
        double radScale, bondScale;
        bool ell, doc;
        double r;
    } rows[] = {
        {1, 0, 4, 0, 1, 1, 1, false, false, 0.2},    // the larger code wins
        {1, 0, 0, 0, 1, 1, 1, false, false, 0.03},   // both 0: the record's style
        {1, 4, 0, 0, 2, 1, 1, false, false, 0.015},  // line form
        {-1, 4, 0, 0, 2, 1, 1, false, false, 0.03},  // markers keep 0.03
        {1, 0, 0, 0, 2, 0.001, 1, false, false, 0.1},
        {1, 0, 0, 0, 2, 2.0, 1.5, false, false, 0.3},
        {1, 0, 0, 0, 4, 1, 1, true, false, 0.1},
        {1, 0, 0, 0, 3, 1, 1, false, true, 0.11},
        {1, 0, 0, 0, 7, 1, 1, false, false, 0.1},
        {0, 0, 0, 0, 4, 1, 1, false, false, 0.03},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(BondRadius(r.type, r.form, r.si, r.sj, r.rec, r.radScale, r.bondScale, r.ell, r.doc), r.r, 1e-12)
            << r.type << "/" << r.form << "/" << r.rec;
}

TEST(ViewMath, Dashes)
{
    kxDashes d = DashPattern(1.0, 1.0);
    EXPECT_EQ(d.n, 4);
    EXPECT_DOUBLE_EQ(d.d, 0.125);
    ASSERT_EQ(d.starts.size(), 4u);
    EXPECT_DOUBLE_EQ(d.starts[0], 0.0625);
    EXPECT_DOUBLE_EQ(d.starts[3], 0.8125);
    // The dashed line of a conjugated bond: n from the bond length, over a unit cylinder.
    d = DashPattern(2.0, 1.0);
    EXPECT_EQ(d.n, 6);
    EXPECT_EQ(d.starts.size(), 6u);
    EXPECT_DOUBLE_EQ(d.d, 1.0 / 12.0);
    EXPECT_EQ(DashPattern(0.0, 0.0).starts.size(), 0u);
    EXPECT_EQ(BondOffsets(BOND_TRIPLE), (std::vector<double>{3.0, 0.0, -3.0}));
    EXPECT_EQ(BondOffsets(BOND_DOUBLE), (std::vector<double>{1.5, -1.5}));
    EXPECT_EQ(BondOffsets(BOND_QUADRUPLE), (std::vector<double>{0.0}));
}

TEST(ViewMath, MarkerTexts)
{
    EXPECT_EQ(MarkerText(-1, 1.5, 0, 0, true), "1.500A");
    EXPECT_EQ(MarkerText(-1, 1.5, 0, 0, false), "1.500");
    EXPECT_EQ(MarkerText(-3, 0, 109.47, 0, true), "109.470'");
    EXPECT_EQ(MarkerText(-13, 0, 109.47, 0, false), "109.470");
    EXPECT_EQ(MarkerText(-15, 0, 0, -60.0, false), "-60.000");
    EXPECT_EQ(MarkerText(-13, 0, 109.47, 0, false, false), "");
    EXPECT_EQ(MarkerText(-2, 1, 1, 1, false), "");
    EXPECT_EQ(FixedText(0.12345, 2), "0.12");
    EXPECT_EQ(FixedText(0.12345, 15), "0.123");
}

TEST(ViewMath, AtomLabels)
{
    kxLabelInput c;
    c.symbol = "C";
    c.number = 12;
    c.showSymbols = c.showNumbers = true;
    EXPECT_EQ(AtomLabelText(c), "C12");
    c.order1A = true;
    EXPECT_EQ(AtomLabelText(c), "12C");
    c.order1A = false;
    c.crystLabel = "C1";
    c.hasCrystLabel = true;
    c.showCrystSymbols = true;
    EXPECT_EQ(AtomLabelText(c), "C(C1)12");

    kxLabelInput h;
    h.hydrogen = true;
    h.symbol = "H";
    h.number = 3;
    h.showSymbols = true;
    h.showNumbers = true;
    h.showHNumber = true;
    EXPECT_EQ(AtomLabelText(h), "3");

    kxLabelInput fe;
    fe.symbol = "Fe";
    fe.userLabel = "Fe1";
    fe.showSymbols = true;
    EXPECT_EQ(AtomLabelText(fe), "Fe1");
    fe.showSymbols = false;
    EXPECT_EQ(AtomLabelText(fe), "");

    kxLabelInput o;
    o.symbol = "O";
    o.crystLabel = "O2";
    o.hasCrystLabel = true;
    o.showCrystSymbols = true;
    EXPECT_EQ(AtomLabelText(o), "(O2)");
}

TEST(ViewMath, FreeTexts)
{
    EXPECT_EQ(ExpandFreeText("Step %s: %T K, E=%e", 3, 300.0, -12.5), "Step 3: 300.00 K, E=-12.500000");
    double r[2];
    FreeTextRaster(0.5, 0.5, r);
    EXPECT_DOUBLE_EQ(r[0], 0.0);
    EXPECT_DOUBLE_EQ(r[1], 0.0);
    FreeTextRaster(0.0, 0.0, r);
    EXPECT_DOUBLE_EQ(r[0], -1.0);
    EXPECT_DOUBLE_EQ(r[1], 1.0);
    int o[2];
    CentredMessageOffset(801, 600, o);
    EXPECT_EQ(o[0], 325);
    EXPECT_EQ(o[1], 300);
}

TEST(ViewMath, DimmingAndColourScale)
{
    const double face[3] = {0.2, 0.5, 0.05};
    double out[3];
    DimmedColour(face, out);
    EXPECT_NEAR(out[0], 0.52, 1e-12);
    EXPECT_NEAR(out[1], 0.2, 1e-12);
    EXPECT_NEAR(out[2], 0.58, 1e-12);
    const double black[3] = {0, 0, 0};
    DimmedColour(black, out);
    EXPECT_DOUBLE_EQ(out[0], 0.6);

    EXPECT_EQ(ColourScaleIndex(0.5, 0.0, 1.0), 127);
    EXPECT_EQ(ColourScaleIndex(-3.0, 0.0, 1.0), 0);
    EXPECT_EQ(ColourScaleIndex(7.0, 0.0, 1.0), 255);
    EXPECT_EQ(ColourScaleIndex(1.0, 1.0, 1.0), 0);
}

TEST(ViewMath, DetailLevels)
{
    EXPECT_EQ(SphereDetail(0).slices, 10);
    EXPECT_EQ(SphereDetail(0).stacks, 6);
    EXPECT_EQ(CylinderSides(0), 6);
    EXPECT_EQ(DetailLevel(20.0), 0);
    EXPECT_EQ(DetailLevel(5.0), 1);
    EXPECT_EQ(DetailLevel(1.0), 2);
    EXPECT_EQ(SphereDetail(99).slices, SphereDetail(kLodLevels - 1).slices);
}

// A quarter turn about each axis, worked by hand on the point (1, 2, 3): the two coordinates
// across the axis turn (u, v) -> (v, -u); only the first angle that is not zero counts.
TEST(ViewMath, AxisTurnOfARecord)
{
    struct Row {
        double rot[3];
        double x, y, z;
    } rows[] = {
        {{0, 0, 0}, 1, 2, 3},
        {{90, 0, 0}, 1, 3, -2},
        {{0, 90, 0}, 3, 2, -1},
        {{0, 0, 90}, 2, -1, 3},
        {{0, -90, 45}, -3, 2, 1},
        {{0, 0, 180}, -1, -2, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.rot[0] << " " << r.rot[1] << " " << r.rot[2]);
        double x = 1, y = 2, z = 3;
        AxisTurn(r.rot).Apply(x, y, z);
        EXPECT_NEAR(x, r.x, 1e-12);
        EXPECT_NEAR(y, r.y, 1e-12);
        EXPECT_NEAR(z, r.z, 1e-12);
    }
}

// The drawn place of an atom: its position (or the flipped copy the record draws), plus its own
// displacement and the record's shift, then the turn; the atom keeps it for bonds and texts.
TEST(ViewMath, PlaceAtomShiftsTurnsAndKeepsTheDrawnPosition)
{
    struct Row {
        bool flipped;
        bool displaced;
        double x, y, z;
    } rows[] = {
        // (1, 0, 0) + shift (0, 1, 0) = (1, 1, 0), turned about z: (1, -1, 0).
        {false, false, 1, -1, 0},
        // The flipped copy (2, 0, 0) + shift = (2, 1, 0): (1, -2, 0).
        {true, false, 1, -2, 0},
        // Displacement (0, 0, 1) + shift: (1, 1, 1), turned: (1, -1, 1).
        {false, true, 1, -1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.flipped << r.displaced);
        mol m;
        m.useFlipPos = r.flipped ? 1 : 0;
        m.molShift[0] = 0;
        m.molShift[1] = 1;
        m.molShift[2] = 0;
        const double rot[3] = {0, 0, 90};
        kvo_atom a(6);
        veca p(1, 0, 0);
        p.SetFlippos(2, 0, 0);
        if (r.displaced) a.SetDisPos(0, 0, 1);
        const veca& placed = PlaceAtom(&a, &p, m, AxisTurn(rot));
        EXPECT_NEAR(placed.x, r.x, 1e-12);
        EXPECT_NEAR(placed.y, r.y, 1e-12);
        EXPECT_NEAR(placed.z, r.z, 1e-12);
        EXPECT_EQ(&placed, a.GetRPosRef());
    }
}

// The displacement cloud keeps each point's direction and its size relative to the largest
// displacement, laid from the sphere's surface out to twice its radius (0.5 A from the centre
// of a hidden atom).
TEST(ViewMath, CloudPointsLieAroundTheSphere)
{
    struct Row {
        double v[3], radius, largest, expected[3];
    } rows[] = {
        {{2e-6, 0, 0}, 0.4, 2e-6, {0.8, 0, 0}},      // the largest: twice the radius out
        {{0, -1e-6, 0}, 0.4, 2e-6, {0, -0.6, 0}},    // half of it: halfway out
        {{3e-6, 4e-6, 0}, 1.0, 1e-5, {0.9, 1.2, 0}}, // |v| = 5e-6: 1.5 along (0.6, 0.8)
        {{0, 0, 1e-6}, -1.0, 1e-6, {0, 0, 0.5}},     // hidden atom
        {{0, 0, 0}, 0.4, 1e-6, {0, 0, 0}},           // no displacement: no direction
        {{1e-6, 0, 0}, 0.4, 0.0, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        double out[3];
        CloudPoint(r.v, r.radius, r.largest, out);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], r.expected[i], 1e-12) << r.v[0] << " " << r.v[1] << " " << i;
    }
    EXPECT_DOUBLE_EQ(CloudBallRadius(0.4), 0.06);
    EXPECT_DOUBLE_EQ(CloudBallRadius(-1), 0.075);
}
