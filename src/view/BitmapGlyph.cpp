/*
 * Crops a cell of coverage bytes to the box the glyph touched, then enlarges that box and packs it
 * into bit rows.
 */
#include "view/BitmapGlyph.h"

#include <algorithm>

kxBitmapGlyph kxGlyphFromCover(const uint8_t* cover, int cellWidth, int cellHeight, int atX, int atY, int advance,
                               int factor)
{
    factor = std::max(factor, 1);
    kxBitmapGlyph g;
    g.advance = float(advance * factor);
    // The box starts inverted, so the first covered pixel sets all four edges, and x1 stays -1
    // when nothing is covered.
    int x0 = cellWidth, y0 = cellHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x)
            if (cover[size_t(y) * size_t(cellWidth) + size_t(x)]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return g;  // a blank (a space): only the move
    g.width = (x1 - x0 + 1) * factor;
    g.height = (y1 - y0 + 1) * factor;
    g.xorig = float((atX - x0) * factor);
    g.yorig = float((atY - y0) * factor);
    const size_t rowBytes = size_t(g.width + 7) / 8;
    g.bits.assign(rowBytes * size_t(g.height), 0);
    // With factor 2, columns 0 and 1 both read cover column x0; column 9 sets bit 0x40 of its
    // row's byte 1.
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (cover[size_t(y0 + y / factor) * size_t(cellWidth) + size_t(x0 + x / factor)])
                g.bits[size_t(y) * rowBytes + size_t(x) / 8] |= uint8_t(0x80u >> (x % 8));
    return g;
}
