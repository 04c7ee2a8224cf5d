// A glyph of a bitmap font as OpenGL's glBitmap draws it, made from what the glyph covered when it
// was drawn, and enlarged by a whole factor: each pixel becomes a square of factor x factor
// pixels, so that text keeps its size on a screen that has factor times the pixels in each
// direction.
#pragma once

#include <cstdint>
#include <vector>

struct kxBitmapGlyph {
    // glBitmap's arguments: size, origin (the distance from the raster position to the bitmap's
    // lower left corner, negated) and the move of the raster position after the glyph.
    int width = 0, height = 0;
    float xorig = 0, yorig = 0, advance = 0;
    // Rows from the bottom up, each (width + 7) / 8 bytes, the leftmost pixel in the highest bit.
    std::vector<uint8_t> bits;
};

// The glyph that covered the pixels of `cover` (cellWidth x cellHeight bytes, rows from the bottom
// up, non-zero where the glyph drew) when it was drawn with its raster position at pixel (atX, atY)
// of the cell and moved the raster position by `advance` pixels; enlarged by `factor` (1 or more).
kxBitmapGlyph kxGlyphFromCover(const uint8_t* cover, int cellWidth, int cellHeight, int atX, int atY, int advance,
                               int factor);
