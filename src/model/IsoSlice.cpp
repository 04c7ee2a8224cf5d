// Slices through a page's grid: the plane frame, the colour index of every grid point, the two
// raster builders and the clipped polygon that carries the texture.
#include "model/IsoSurface.h"

#include "base/kxConstants.h"
#include "base/kxGLResources.h"
#include "base/kxUi.h"
#include "model/MolHelp.h"
#include "model/VolumeData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace {

// Without a view to ask, the texture limit every OpenGL 2 implementation offers.
constexpr int kDefaultMaxTexture = 2048;
// The edge of a full-quality raster at most: 340 samples per cell across the plane square, more
// than any screen shows, where half the largest texture of a current card (8192 and more) would
// take a gigabyte for the raster and its values.
constexpr int kHighQualityEdge = 2048;

// A coordinate in 32.32 fixed point: the integer part above, the fraction (scaled by 2³² − 1 as
// the stepping has always done) below; steps add with carry.
int64_t IsoSliceFixed(double value)
{
    const double whole = std::floor(value);
    const auto fraction = uint32_t((value - whole) * 4294967295.0);
    return int64_t(whole) * 4294967296LL + int64_t(fraction);
}

// The grid index of a fixed-point coordinate on an axis of n points; the grid repeats.
int IsoSliceWrap(int64_t fixed, int n)
{
    const int64_t whole = fixed >> 32;
    int64_t g = whole % n;
    if (g < 0) g += n;
    return int(g);
}

// The table the slice colours come from: grey, inverted grey or the colour scale.
const unsigned char (*Table(const kxGridPage& page, const kxSliceContext& c))[4]
{
    if (c.bwScale) return c.invertBW ? page.invBwTable : page.bwTable;
    return page.colorTable;
}

// The fixed-point start and the two steps of one axis over an N × N raster of the plane square
// −3 … 3; `half` rounds to the nearest grid point.
struct AxisSteps {
    int64_t start, alongRow, alongColumn;
};

AxisSteps IsoSliceSteps(double (*m)[4], int axis, unsigned n, int N, bool half)
{
    const double* row = m[axis];
    const double span = 6.0 / double(N - 1);
    double g0 = double(n) * (row[3] - 3.0 * row[0] - 3.0 * row[1]);
    if (half) g0 += 0.5;
    return {IsoSliceFixed(g0), IsoSliceFixed(double(n) * row[0] * span), IsoSliceFixed(double(n) * row[1] * span)};
}

// Room for an edge × edge raster and its values (and, for "Max Range", the grid point of every
// pixel); false, with the message and the slice put out, when there is none.
bool Reserve(IsoSlice& slice, int edge, std::vector<int>* cells)
{
    try {
        slice.image.assign(size_t(edge) * edge * 4, 0);
        slice.values.assign(size_t(edge) * edge, 0.0);
        if (cells) cells->assign(size_t(edge) * edge * 3, 0);
    } catch (const std::bad_alloc&) {
        slice.image.clear();
        slice.values.clear();
        kxGetUi().Message("Cannot allocate memory for slice!");
        slice.active = slice.valid = false;
        return false;
    }
    slice.sampleCount = edge;
    return true;
}

// Loads the raster into the slice's texture, made first when it has none.
void Upload(IsoSlice& slice, kxGLResources* gl, int edge, bool mipmapFilter)
{
    if (!gl) return;
    if (!slice.hasTexture) {
        slice.texture = gl->CreateTexture();
        slice.hasTexture = slice.texture != 0;
    }
    if (slice.hasTexture) gl->Upload(slice.texture, slice.image.data(), edge, mipmapFilter);
}

}  // namespace

double CIsoSurface::SliceAngle(double degrees)
{
    if (degrees < 0 || degrees > 360) {
        degrees = std::fmod(degrees, 360.0);
        if (degrees < 0) degrees += 360.0;
    }
    return degrees;
}

unsigned char CIsoSurface::ColourIndex(double x, double lo, double hi, bool symmetric)
{
    // A flat range (and a value that is no number) has nothing to spread: index 0.
    if (!(hi != lo) || std::isnan(x)) return 0;
    double index;
    if (symmetric) {
        if ((x > 0 && x < lo) || (x <= 0 && x > lo)) return 0;
        index = 128.0 + std::trunc((x - lo) / (2.0 * (hi - lo)) * 256.0);
    } else {
        if (x < lo) return 0;
        index = std::trunc((x - lo) / (hi - lo) * 256.0);
    }
    return static_cast<unsigned char>(std::clamp(index, 0.0, 255.0));
}

int CIsoSurface::SliceTextureSize(double points, int maxTextureSize)
{
    const int h = maxTextureSize / 2;
    if (points >= h) return h;
    int size = 8;
    while (points > size) size *= 2;
    return size;
}

int CIsoSurface::StretchIndex(int g, int smallest, int largest, int n)
{
    int scale = 1;
    if (largest == smallest) smallest = 0;
    else scale = n / (largest - smallest);
    return std::clamp((g - smallest) * scale, 0, std::max(n - 1, 0));
}

bool CIsoSurface::IsSliceValid() const
{
    if (!m_page || m_page->curSlice < 0 || size_t(m_page->curSlice) >= m_page->slices.size()) return false;
    return m_page->slices[size_t(m_page->curSlice)].valid;
}

void CIsoSurface::GeneratePlane_Vec(const double* field, double isoFraction, unsigned nx, unsigned ny, unsigned nz,
                                    double lenA, double lenB, double lenC, int ci, int cj, int ck, int mode,
                                    double rangeMin, double rangeMax, double originX, double originY, double originZ)
{
    if (m_valid) return;
    GenerateIsoSurface(field, isoFraction, nx, ny, nz, lenA, lenB, lenC, ci, cj, ck, mode, rangeMin, rangeMax, originX,
                       originY, originZ, nullptr);
}

void CIsoSurface::ViewSetSlice(double azimuth, double polar, double offset, const kxSliceContext& context)
{
    const double a = SliceAngle(azimuth) * kxDegToRad, b = SliceAngle(polar) * kxDegToRad;
    const double u[3] = {std::cos(a), std::sin(b) * std::sin(a), -std::cos(b) * std::sin(a)};
    const double v[3] = {0.0, std::cos(b), std::sin(b)};
    const double n[3] = {std::sin(a), -std::sin(b) * std::cos(a), std::cos(b) * std::cos(a)};
    for (int k = 0; k < 3; ++k) {
        m_sliceBoxMin[k] = context.boxMin[k];
        m_sliceBoxMax[k] = context.boxMax[k];
    }
    double dmin = 0, dmax = 0;
    for (int corner = 0; corner < 8; ++corner) {
        double d = 0;
        for (int k = 0; k < 3; ++k) d += n[k] * (((corner >> k) & 1 ? m_sliceBoxMax[k] : m_sliceBoxMin[k]) - 0.5);
        dmin = std::min(dmin, d);
        dmax = std::max(dmax, d);
    }
    double w = dmin + offset * (dmax - dmin);
    if (w < dmin) w = dmin;
    else if (w > dmax) w = dmax - 1e-4;
    for (int r = 0; r < 3; ++r) {
        m_sliceMatrix[r][0] = u[r];
        m_sliceMatrix[r][1] = v[r];
        m_sliceMatrix[r][2] = n[r];
        m_sliceMatrix[r][3] = n[r] * w + 0.5;
    }
}

bool CIsoSurface::SliceColor()
{
    if (!m_field || m_gridSize[0] == 0 || m_gridSize[1] == 0 || m_gridSize[2] == 0) return false;
    const size_t count = size_t(m_gridSize[0]) * m_gridSize[1] * m_gridSize[2];
    try {
        if (m_colorIndex.size() != count) m_colorIndex.assign(count, 0);
    } catch (const std::bad_alloc&) {
        m_colorIndex.clear();
        return false;
    }
    const bool symmetric = m_mode == 1;
    for (size_t i = 0; i < count; ++i) m_colorIndex[i] = ColourIndex(m_field[i], m_rangeMin, m_rangeMax, symmetric);
    return true;
}

void CIsoSurface::slice2d(double azimuth, double polar, double offset, int quality, int contours, int index,
                          const kxSliceContext& context)
{
    if (!m_page || index < 0 || size_t(index) >= m_page->slices.size()) return;
    m_page->curSlice = index;
    m_page->scaleMinText = wxString::Format("%.3f", m_rangeMin);
    m_page->scaleMaxText = wxString::Format("%.3f", m_rangeMax);
    IsoSlice& slice = m_page->slices[size_t(index)];
    slice.contours = contours;
    slice.highQuality = quality;
    slice.active = true;
    slice.azimuth = azimuth;
    slice.polar = polar;
    slice.offset = offset;
    slice.valid = false;

    const double points = double(m_gridSize[0]) * m_gridSize[1] * m_gridSize[2];
    const int maxTexture = context.gl ? context.gl->MaxTextureSize() : kDefaultMaxTexture;
    slice.texSize = SliceTextureSize(points, maxTexture);
    if (slice.hasTexture && context.gl) context.gl->DeleteTexture(slice.texture);
    slice.hasTexture = false;
    slice.texture = 0;
    slice.image.clear();
    slice.image.shrink_to_fit();

    ViewSetSlice(azimuth, polar, offset + 1e-5, context);
    if (quality != 0) SliceMake(context);
    else SliceMakeFast(context);

    // The plane square −3 … 3 (it covers any cell range crossing the cell), cut to the displayed
    // cell range.
    static const double corners[4][4] = {{-3, -3, 0, 0}, {-3, 3, 0, 1}, {3, 3, 1, 1}, {3, -3, 1, 0}};
    for (int f = 0; f < 4; ++f) {
        double p[3];
        for (int r = 0; r < 3; ++r)
            p[r] = corners[f][0] * m_sliceMatrix[r][0] + corners[f][1] * m_sliceMatrix[r][1] + m_sliceMatrix[r][3];
        slice.vertex[f] = SliceVertex{p[0], p[1], p[2], corners[f][2], corners[f][3]};
    }
    slice.vertexCount = 4;
    molhelp helper(nullptr);
    for (int axis = 0; axis < 3; ++axis) {
        double low[4] = {0, 0, 0, -(m_sliceBoxMin[axis] + 1e-6)};
        low[axis] = 1.0;
        slice.vertexCount = helper.ViewSliceClipPlane(slice.vertex, slice.vertexCount, low);
        double high[4] = {0, 0, 0, m_sliceBoxMax[axis] + 1e-6};
        high[axis] = -1.0;
        slice.vertexCount = helper.ViewSliceClipPlane(slice.vertex, slice.vertexCount, high);
    }
}

bool CIsoSurface::SliceMakeFast(const kxSliceContext& context)
{
    IsoSlice& slice = m_page->slices[size_t(m_page->curSlice)];
    if (!SliceColor()) {
        kxGetUi().Message("Cannot allocate color scale!");
        slice.active = slice.valid = false;
        return false;
    }
    // The raster edge: half the texture size, halved until it is no more than twice the
    // geometric mean of the view's sides. Only the sampled N × N pixels are kept.
    int N = slice.texSize / 2;
    const double mean = std::sqrt(std::max(0.0, context.viewHeight * context.viewWidth));
    while (N / 2 > mean && N > 2) N /= 2;
    N = std::max(N, 2);
    const unsigned n[3] = {m_gridSize[0], m_gridSize[1], m_gridSize[2]};
    std::vector<int> cells;
    if (!Reserve(slice, N, context.maxRange ? &cells : nullptr)) return false;

    const unsigned char(*table)[4] = Table(*m_page, context);
    AxisSteps steps[3];
    for (int c = 0; c < 3; ++c) steps[c] = IsoSliceSteps(m_sliceMatrix, c, n[c], N, true);
    int smallest[3] = {int(n[0]), int(n[1]), int(n[2])}, largest[3] = {0, 0, 0};
    double vmax = -1, vmin = -1;
    int64_t rowStart[3] = {steps[0].start, steps[1].start, steps[2].start};
    for (int i = 0; i < N; ++i) {
        int64_t at[3] = {rowStart[0], rowStart[1], rowStart[2]};
        for (int j = 0; j < N; ++j) {
            int g[3];
            for (int c = 0; c < 3; ++c) {
                g[c] = IsoSliceWrap(at[c], int(n[c]));
                smallest[c] = std::min(smallest[c], g[c]);
                largest[c] = std::max(largest[c], g[c]);
                at[c] += steps[c].alongRow;
            }
            const size_t point = (size_t(g[2]) * n[1] + size_t(g[1])) * n[0] + size_t(g[0]);
            unsigned char* pixel = &slice.image[(size_t(i) * N + j) * 4];
            if (context.maxRange) {
                int* cell = &cells[(size_t(i) * N + j) * 3];
                cell[0] = g[0];
                cell[1] = g[1];
                cell[2] = g[2];
            } else {
                const unsigned char* colour = table[m_colorIndex[point]];
                const bool end = (colour[0] == 255 && colour[1] == 0 && colour[2] == 0 && colour[3] == 255) ||
                                 (colour[0] == 0 && colour[1] == 0 && colour[2] == 255 && colour[3] == 255);
                if (!(context.hideOutside && end)) std::copy(colour, colour + 4, pixel);
            }
            const double value = m_field[point];
            slice.values[size_t(j) * N + size_t(i)] = value;
            if (value > vmax || std::fabs(vmax + 1.0) < 0.001) vmax = value;
            if (value < vmin || std::fabs(vmin + 1.0) < 0.001) vmin = value;
        }
        for (int c = 0; c < 3; ++c) rowStart[c] += steps[c].alongColumn;
    }
    if (context.maxRange) {
        // The whole grid stretched over the range of indices the plane actually crossed.
        for (size_t p = 0; p < size_t(N) * N; ++p) {
            const int* cell = &cells[p * 3];
            size_t point = 0;
            for (int c = 2; c >= 0; --c)
                point = point * n[c] + size_t(StretchIndex(cell[c], smallest[c], largest[c], int(n[c])));
            std::copy(table[m_colorIndex[point]], table[m_colorIndex[point]] + 4, &slice.image[p * 4]);
        }
    }
    Upload(slice, context.gl, N, false);
    slice.valid = true;
    slice.valueMin = vmin;
    slice.valueMax = vmax;
    return true;
}

bool CIsoSurface::SliceMake(const kxSliceContext& context)
{
    IsoSlice& slice = m_page->slices[size_t(m_page->curSlice)];
    if (!SliceColor()) return false;
    const int N = std::min(slice.texSize, kHighQualityEdge);
    if (!Reserve(slice, N, nullptr)) return false;
    const unsigned n[3] = {m_gridSize[0], m_gridSize[1], m_gridSize[2]};
    const unsigned char(*table)[4] = Table(*m_page, context);
    AxisSteps steps[3];
    for (int c = 0; c < 3; ++c) steps[c] = IsoSliceSteps(m_sliceMatrix, c, n[c], N, false);
    auto lerp = [](int64_t a, int64_t b, int64_t w) { return a + (((b - a) * w) >> 23); };
    double vmin = 0, vmax = 0;
    int64_t rowStart[3] = {steps[0].start, steps[1].start, steps[2].start};
    for (int i = 0; i < N; ++i) {
        int64_t at[3] = {rowStart[0], rowStart[1], rowStart[2]};
        for (int j = 0; j < N; ++j) {
            int g[3], next[3];
            int64_t w[3];
            for (int c = 0; c < 3; ++c) {
                g[c] = IsoSliceWrap(at[c], int(n[c]));
                next[c] = g[c] + 1 < int(n[c]) ? g[c] + 1 : 0;
                const auto fraction = uint32_t(at[c] & 0xffffffffLL);
                w[c] = ((fraction >> 8) + 1) >> 1;
                at[c] += steps[c].alongRow;
            }
            unsigned char ci[8];
            bool allTop = true, allBottom = true;
            for (int k = 0; k < 8; ++k) {
                const size_t x = size_t(k & 1 ? next[0] : g[0]), y = size_t(k & 2 ? next[1] : g[1]),
                             z = size_t(k & 4 ? next[2] : g[2]);
                ci[k] = m_colorIndex[(z * n[1] + y) * n[0] + x];
                allTop = allTop && ci[k] == 255;
                allBottom = allBottom && ci[k] == 0;
            }
            unsigned char* pixel = &slice.image[(size_t(i) * N + j) * 4];
            if (!(context.hideOutside && (allTop || allBottom))) {
                for (int ch = 0; ch < 4; ++ch) {
                    const int64_t z0 = lerp(table[ci[0]][ch], table[ci[4]][ch], w[2]);
                    const int64_t z1 = lerp(table[ci[1]][ch], table[ci[5]][ch], w[2]);
                    const int64_t z2 = lerp(table[ci[2]][ch], table[ci[6]][ch], w[2]);
                    const int64_t z3 = lerp(table[ci[3]][ch], table[ci[7]][ch], w[2]);
                    const int64_t y0 = lerp(z0, z2, w[1]), y1 = lerp(z1, z3, w[1]);
                    pixel[ch] = static_cast<unsigned char>(lerp(y0, y1, w[0]));
                }
            }
            const double value = m_field[(size_t(g[2]) * n[1] + size_t(g[1])) * n[0] + size_t(g[0])];
            slice.values[size_t(j) * N + size_t(i)] = value;
            // The range the contour levels are spread over is this plane's, as the fast build's is.
            if (i == 0 && j == 0) vmin = vmax = value;
            vmin = std::min(vmin, value);
            vmax = std::max(vmax, value);
        }
        for (int c = 0; c < 3; ++c) rowStart[c] += steps[c].alongColumn;
    }
    Upload(slice, context.gl, N, true);
    slice.valid = true;
    slice.valueMin = vmin;
    slice.valueMax = vmax;
    return true;
}
