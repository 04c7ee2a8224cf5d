// Sprites hidden behind opaque sprites are left out; anything the rule cannot vouch for is kept.
#include <gtest/gtest.h>

#include "view/HiddenSprites.h"

#include <cmath>
#include <random>
#include <vector>
#include "base/kxConstants.h"

namespace {

struct Sphere {
    double x, y, z, r;
    float alpha = 1.0f;
};

std::vector<float> Sprites(const std::vector<Sphere>& spheres)
{
    std::vector<float> out;
    for (const Sphere& s : spheres)
        out.insert(out.end(), {float(s.x), float(s.y), float(s.z), float(s.r), 0.2f, 0.4f, 0.6f, s.alpha});
    return out;
}

// A 100 x 100 viewport on an orthographic volume 20 units across (5 pixels a unit), the eye 50
// units in front of the origin, near and far planes 1 and 100 away.
kxSpriteScreen Orthographic()
{
    kxSpriteScreen s;
    for (double& v : s.projection) v = 0;
    s.projection[0] = s.projection[5] = 0.1;
    s.projection[10] = -2.0 / 99.0;
    s.projection[14] = -101.0 / 99.0;
    s.projection[15] = 1.0;
    s.modelview[14] = -50.0;
    s.viewport[2] = s.viewport[3] = 100;
    return s;
}

// The same viewport through a 30-degree perspective, eye at the origin.
kxSpriteScreen Perspective()
{
    kxSpriteScreen s = Orthographic();
    const double f = 1.0 / std::tan(15.0 * kxDegToRad), n = 1.0, far = 100.0;
    for (double& v : s.projection) v = 0;
    s.projection[0] = s.projection[5] = f;
    s.projection[10] = (far + n) / (n - far);
    s.projection[11] = -1.0;
    s.projection[14] = 2.0 * far * n / (n - far);
    s.modelview[14] = 0.0;
    return s;
}

// The indices of `all` whose sprites are in `shown`, checking that they kept their order and
// values.
std::vector<size_t> Kept(const std::vector<float>& all, const std::vector<float>& shown)
{
    std::vector<size_t> kept;
    size_t at = 0;
    for (size_t i = 0; i < all.size() / 8 && at < shown.size(); ++i)
        if (std::equal(all.begin() + std::ptrdiff_t(8 * i), all.begin() + std::ptrdiff_t(8 * i + 8),
                       shown.begin() + std::ptrdiff_t(at))) {
            kept.push_back(i);
            at += 8;
        }
    EXPECT_EQ(at, shown.size()) << "the sprites shown are not those given, in their order";
    return kept;
}

// The sprites left once those found hidden are taken out; the count found matches.
std::vector<float> HiddenSpritesShown(const std::vector<float>& sprites, const kxSpriteScreen& screen)
{
    kxHiddenSpriteWork work;
    const size_t hidden = kxFindHiddenSprites(sprites, screen, work);
    std::vector<float> shown = sprites;
    kxRemoveHiddenSprites(shown, work);
    EXPECT_EQ(shown.size(), sprites.size() - 8 * hidden);
    return shown;
}

}  // namespace

TEST(HiddenSprites, LeavesOutOnlyWhatOpaqueSpritesInFrontCover)
{
    const Sphere big{0, 0, 0, 2};
    struct Case {
        const char* what;
        std::vector<Sphere> spheres;
        std::vector<size_t> kept;
    } cases[] = {
        {"a small sphere right behind a large one", {big, {0.3, -0.2, -5, 0.5}}, {0}},
        {"drawn before the one that hides it", {{0.3, -0.2, -5, 0.5}, big}, {1}},
        {"a chain: each hidden by the next in front", {{0, 0, -10, 0.3}, {0, 0, -5, 1}, big}, {2}},
        {"one that reaches past the large one's edge", {big, {2.2, 0, -5, 0.5}}, {0, 1}},
        {"a small sphere in front of a large one", {{0, 0, 5, 0.5}, big}, {0, 1}},
        {"one touching the large one's centre depth", {big, {0, 0, -0.5, 0.5}}, {0, 1}},
        {"one just beyond that", {big, {0, 0, -0.6, 0.5}}, {0}},
        // Two steps of a 16-bit depth buffer: the buffer may store both depths as one.
        {"one two depth steps behind the large one's centre", {big, {0, 0, -0.50302, 0.5}}, {0, 1}},
        {"behind a sphere in front of the near plane", {{0, 0, 49.5, 2}, {0, 0, -5, 0.5}}, {0, 1}},
        {"hidden by a translucent sphere", {{0, 0, 0, 2, 0.5f}, {0, 0, -5, 0.5}}, {0, 1}},
        {"behind a sphere whose centre is outside the view", {{11, 0, 0, 3}, {9.5, 0, -5, 0.2}}, {0, 1}},
        {"behind a sphere beyond the far plane", {{0, 0, -60, 5}, {0, 0, -70, 0.5}}, {0, 1}},
        {"reaching past the viewport's edge", {{9.5, 0, 0, 3}, {9.8, 0, -5, 0.4}}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> sprites = Sprites(c.spheres);
        const std::vector<float> shown = HiddenSpritesShown(sprites, Orthographic());
        EXPECT_EQ(Kept(sprites, shown), c.kept);
    }
}

TEST(HiddenSprites, PerspectiveHidesAlongTheLineOfSight)
{
    // A large sphere ahead hides a far one just off the line of sight, not one further aside on
    // screen, nor a small one inside it but in front of its centre (the rule knows no more of a
    // disc's depth than its centre's).
    const std::vector<float> sprites =
        Sprites({{0, 0, -20, 2}, {0.2, 0.1, -40, 1}, {4, 0, -40, 1}, {0, 0, -19.9, 0.1}});
    EXPECT_EQ(Kept(sprites, HiddenSpritesShown(sprites, Perspective())), (std::vector<size_t>{0, 2, 3}));
}

TEST(HiddenSprites, KeepsAllWhenTheScreenIsOneItCannotVouchFor)
{
    // A small sphere behind a large one, and a large one behind a small one: whichever way a
    // screen turns depths round, one of them would look hidden.
    const std::vector<float> sprites = Sprites({{0, 0, 0, 2}, {0, 0, -5, 0.5}, {6, 0, -5, 2}, {6, 0, 0, 0.5}});
    kxSpriteScreen oblique = Orthographic();
    oblique.projection[3] = 0.01;  // depth and w then depend on x
    kxSpriteScreen reversed = Orthographic();
    reversed.depthNear = 1.0;
    reversed.depthFar = 0.0;
    kxSpriteScreen huge = Orthographic();
    huge.viewport[2] = huge.viewport[3] = 100000;
    kxSpriteScreen empty = Orthographic();
    empty.viewport[3] = 0;
    kxSpriteScreen farNearer = Orthographic();  // a volume whose far plane is the nearer one
    farNearer.projection[10] = -farNearer.projection[10];
    farNearer.projection[14] = -farNearer.projection[14];
    kxSpriteScreen upsideDown = Orthographic();
    upsideDown.projection[5] = -upsideDown.projection[5];
    for (const kxSpriteScreen& screen : {oblique, reversed, huge, empty, farNearer, upsideDown})
        EXPECT_EQ(HiddenSpritesShown(sprites, screen), sprites);
}

// A sphere around the eye has no front depth: a wall behind its centre does not hide it.
TEST(HiddenSprites, ASphereReachingTheEyeIsKept)
{
    kxSpriteScreen wide = Perspective();
    wide.projection[0] = wide.projection[5] = 0.3;
    std::vector<Sphere> spheres = {{0, 0, -2, 2.5}};
    for (int i = -8; i <= 8; ++i)
        for (int j = -8; j <= 8; ++j) spheres.push_back({double(i), double(j), -3, 0.8});
    const std::vector<float> sprites = Sprites(spheres);
    EXPECT_EQ(HiddenSpritesShown(sprites, wide), sprites);
}

// Enough sprites that several threads share the work where there are several processors: a wall of large spheres hides a crowd of
// small ones behind it, and a column of small ones beside the wall stays.
TEST(HiddenSprites, AWallHidesACrowdBehindIt)
{
    std::vector<Sphere> spheres;
    for (int i = -8; i <= 8; ++i)
        for (int j = -8; j <= 8; ++j) spheres.push_back({double(i), double(j), 0, 0.8});
    const size_t wall = spheres.size();
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> inside(-7, 7), beside(9.2, 9.6), depth(-20, -2);
    for (int k = 0; k < 40000; ++k) spheres.push_back({inside(rng), inside(rng), depth(rng), 0.05});
    // All at one depth, so that none of them hides another.
    for (int k = 0; k < 100; ++k) spheres.push_back({beside(rng), inside(rng), -10, 0.05});
    const std::vector<float> sprites = Sprites(spheres);
    kxHiddenSpriteWork work;
    // Twice with the same working space, as a view draws picture after picture.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(kxFindHiddenSprites(sprites, Orthographic(), work), 40000u);
        std::vector<float> shown = sprites;
        kxRemoveHiddenSprites(shown, work);
        const std::vector<size_t> kept = Kept(sprites, shown);
        ASSERT_EQ(kept.size(), wall + 100);
        EXPECT_EQ(kept[wall], wall + 40000);
    }
}
