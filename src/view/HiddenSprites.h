// Which sphere sprites of a picture no pixel can show. A large structure drawn as sprites is mostly
// spheres behind other spheres; software GL spends about the same on each of them whether it ends
// up seen or not. A sphere is left out only when, at every pixel centre it could reach, an opaque
// sphere in front writes a depth the buffer keeps apart from the nearest depth the hidden one
// could write. The picture and the depth buffer then come out the same, pixel for pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// How sprites land on the screen: the matrices (column-major, as GL returns them), the viewport,
// the depth range and the bits of the depth buffer.
struct kxSpriteScreen {
    double modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int viewport[4] = {0, 0, 1, 1};
    double depthNear = 0.0, depthFar = 1.0;
    int depthBits = 16;
};

// What the rule found, and working space kept between pictures so that turning a large scene
// allocates nothing.
struct kxHiddenSpriteWork {
    std::vector<unsigned char> hidden;  // per sprite: no pixel shows it
    size_t count = 0;                   // how many are hidden
    std::vector<uint16_t> depths;       // per pixel: the nearest depth some disc surely writes
};

// `sprites` holds 8 floats a sphere: centre x, y, z, radius (model units), red, green, blue,
// alpha. A sprite is a point of diameter "screen diameter + 1" pixels whose disc writes the
// sphere's depth; the sprites are drawn one after another with nothing between them. Marks in
// `work` the sprites that no pixel would show, and returns how many. It marks none when the rule
// cannot vouch for the picture: a translucent sprite, an oblique projection, a reversed depth
// range, a viewport too large. The caller uses it only while the depth test keeps the nearest
// fragment and nothing else (clip planes, stencil, multisampling) decides which pixels a point
// covers.
size_t kxFindHiddenSprites(const std::vector<float>& sprites, const kxSpriteScreen& screen, kxHiddenSpriteWork& work);

// Takes out of `sprites` (the same as were looked at) those marked hidden, keeping the order of
// the others.
void kxRemoveHiddenSprites(std::vector<float>& sprites, const kxHiddenSpriteWork& work);
