// Reading selection hits, the two nearest-hit rules, the buffer length and the culling test.
#include "view/PickHits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr uint32_t kNear = 1000, kMid = 500000000, kFar = 2000000000;
}

TEST(PickHits, ReadsRecordsAndStopsAtTheBufferEnd)
{
    // Two one-name records, then a record that claims more names than the buffer holds.
    const uint32_t buf[] = {1, kMid, kFar, 7, 1, kNear, kFar, 3, 5, kNear, kNear, 9};
    const auto hits = kxReadHits(buf, std::size(buf), 3);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].name, 7u);
    EXPECT_EQ(hits[1].name, 3u);
    EXPECT_EQ(hits[1].minDepth, kNear);
    // An overflowed pass reports a negative count: nothing.
    EXPECT_TRUE(kxReadHits(buf, std::size(buf), -1).empty());
    // A count beyond what the buffer holds reads only whole records.
    EXPECT_EQ(kxReadHits(buf, 6, 2).size(), 1u);
}

TEST(PickHits, NearestRules)
{
    struct Row {
        const char* what;
        std::vector<kxHitRecord> hits;
        uint32_t atomName;     // the atom rule
        double startDepth;     // the caller's depth before a face pick
        uint32_t faceName;     // the face rule
    };
    const Row rows[] = {
        {"no hits", {}, 0, 0.25, 0},
        {"nearer wins", {{1, kFar}, {2, kNear}, {3, kMid}}, 2, 0.0, 2},
        {"tie: atoms take the later, faces the earlier", {{4, kMid}, {5, kMid}}, 5, 0.0, 4},
        // Unnamed drawing in front hides an atom; the face rule goes on past a kept name 0.
        {"unnamed drawing in front", {{0, kNear}, {6, kMid}}, 0, 0.0, 6},
        // The face rule keeps taking records while the kept name is 0, whatever the depth.
        {"unnamed drawing behind", {{0, kFar}, {6, kMid}}, 6, 0.0, 6},
    };
    for (const Row& r : rows) {
        const kxPickHit atom = kxNearestAtomHit(r.hits);
        EXPECT_EQ(atom.name, r.atomName) << r.what;
        double depth = r.startDepth;
        const kxPickHit face = kxNearestFaceHit(r.hits, &depth);
        EXPECT_EQ(face.name, r.faceName) << r.what;
        if (r.hits.empty()) {
            EXPECT_EQ(depth, r.startDepth) << "the caller's depth is kept when nothing is hit";
        }
    }
    // A face pick started with a depth left by an earlier pick (the three face picks share one
    // variable): the first record is always taken, later ones only when nearer.
    double shared = kxHitDepth(kNear);
    const kxPickHit f = kxNearestFaceHit({{8, kMid}, {9, kFar}}, &shared);
    EXPECT_EQ(f.name, 8u);
    EXPECT_DOUBLE_EQ(shared, kxHitDepth(kMid));
}

TEST(PickHits, DepthScale)
{
    EXPECT_EQ(kxHitDepth(0), 0.0);
    EXPECT_DOUBLE_EQ(kxHitDepth(2147483647u), 1.0);
    EXPECT_NEAR(kxHitDepth(0xffffffffu), 2.0, 1e-9);
}

TEST(PickHits, BufferHoldsOneRecordPerName)
{
    for (size_t names : {0ul, 10ul, 256ul, 100000ul, 3000000ul}) {
        const size_t len = kxSelectBufferLength(names);
        EXPECT_GE(len, 1024u);
        EXPECT_GE(len, 4 * (names + 1)) << names;
    }
}

TEST(PickHits, CullingKeepsWhatCoversThePixel)
{
    // Orthographic box -1..1 on x and y, near 0, far 10 (looking down -z), and a model-view that
    // scales by 0.5 and shifts by 0.2 in x.
    const double proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.2, 0, 0, 0, -1, 1};
    const double mv[16] = {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, 0.2, 0, 0, 1};
    double clip[16];
    kxMultiplyMatrices(proj, mv, clip);
    const kxFrustum f = kxFrustumOf(clip);
    struct Row {
        double x, y, z, r;
        bool may;
    };
    // In model units the box spans x -2.4..1.6, y -2..2, z 0..-20.
    const Row rows[] = {
        {0, 0, -1, 0.1, true},
        {1.7, 0, -1, 0.05, false},    // right of the box
        {1.7, 0, -1, 0.2, true},      // its ball reaches in
        {-2.5, 0, -1, 0.05, false},
        {0, 2.3, -1, 0.2, false},
        {0, 0, 1, 0.5, false},        // behind the near plane
        {0, 0, -21, 0.5, false},      // beyond the far plane
    };
    for (const Row& r : rows) EXPECT_EQ(kxSphereMayHit(f, r.x, r.y, r.z, r.r), r.may) << r.x << " " << r.y << " " << r.z;
}
