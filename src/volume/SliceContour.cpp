/*
 * Draws the contour lines of a page's current slice into an RGBA image and uploads that image as
 * the slice's texture. The constructor sets limits, grids and levels and then runs the inherited
 * tracing, which calls back into FieldFcn for samples and ExportLine for segments. Each callback
 * looks the slice up again through the page, so curSlice and the slice list must not change while
 * the constructor runs.
 */
#include "volume/SliceContour.h"

#include "base/kxGLResources.h"
#include "model/VolumeData.h"

#include <algorithm>

namespace {

IsoSlice* CurrentSlice(kxGridPage* page)
{
    if (!page || page->curSlice < 0 || size_t(page->curSlice) >= page->slices.size()) return nullptr;
    return &page->slices[size_t(page->curSlice)];
}

}  // namespace

std::vector<double> kxSliceContourLevels(const IsoSlice& slice, int count)
{
    // The clamp also keeps the divisor from being zero.
    const int n = std::clamp(count, 1, 20);
    const double step = (slice.valueMax - slice.valueMin) / n;
    std::vector<double> levels;
    double level = slice.valueMin;
    // With values 0 to 1 and a count of 4 the levels are 0.25, 0.5, 0.75 and 1. The spare round
    // serves sums that rounding leaves just short of the maximum.
    for (int remaining = n + 1; slice.valueMax > level && remaining > 0; --remaining) {
        level += step;
        levels.push_back(level);
    }
    return levels;
}

const unsigned char* kxSliceContourColour(const kxGridPage& page, int plane)
{
    // Plane 3 reads entry 192 of colorTable, plane 4 entry 0 of bwTable, and plane 12 is held at
    // entry 255 of invBwTable.
    const int entry = std::clamp(64 * plane, 0, 767);
    return entry < 256 ? page.colorTable[entry] : entry < 512 ? page.bwTable[entry - 256] : page.invBwTable[entry - 512];
}

KorvixContour::KorvixContour(kxGridPage* p, kxGLResources* gl) : CListContour(this), page(p)
{
    IsoSlice* slice = CurrentSlice(page);
    // Leaving here keeps the slice's old texture, image and valid flag, and imageSize stays 0.
    if (!slice || slice->values.empty() || slice->sampleCount < 2) return;
    if (slice->hasTexture && gl) gl->DeleteTexture(slice->texture);
    slice->hasTexture = false;
    imageSize = slice->sampleCount;
    slice->image.assign(size_t(imageSize) * imageSize * 4, 0);
    const double box[4] = {0, double(imageSize - 1), 0, double(imageSize - 1)};
    SetLimits(box);
    const std::vector<double> levels = kxSliceContourLevels(*slice, page->controls.contourCount);
    SetFirstGrid(imageSize, imageSize);
    SetSecondaryGrid(imageSize, imageSize);
    SetPlanes(levels);
    CListContour::Generate();
    if (gl) {
        slice->texture = gl->CreateTexture();
        slice->hasTexture = slice->texture != 0;
        if (slice->hasTexture) gl->Upload(slice->texture, slice->image.data(), imageSize, false);
    }
    slice->valid = true;
}

double KorvixContour::FieldFcn(double x, double y)
{
    const IsoSlice* slice = CurrentSlice(page);
    if (!slice || x < 0 || y < 0) return 0;
    // The fine grid has imageSize + 2 nodes over imageSize samples: the last node reads past the
    // last sample only through rounding, which stays on the grid.
    const int N = slice->sampleCount;
    const int i = std::min(int(x), N - 1), j = std::min(int(y), N - 1);
    return slice->Value(i, j);
}

void KorvixContour::ExportLine(int plane, int x1, int y1, int x2, int y2)
{
    IsoSlice* slice = CurrentSlice(page);
    if (!slice || plane < 0) return;
    const unsigned char* colour = kxSliceContourColour(*page, plane);
    // A diagonal segment from (3, 5) to (4, 6) paints four pixels; a horizontal or vertical one
    // paints its two end pixels twice.
    const int xs[4] = {x1, x1, x2, x2}, ys[4] = {y1, y2, y1, y2};
    for (int k = 0; k < 4; ++k) {
        // Fine nodes can lie beyond the last sample; writing them would run past the image or into
        // the next row.
        if (xs[k] < 0 || ys[k] < 0 || xs[k] >= imageSize || ys[k] >= imageSize) continue;
        std::copy(colour, colour + 4, &slice->image[(size_t(imageSize) * size_t(ys[k]) + size_t(xs[k])) * 4]);
    }
}
