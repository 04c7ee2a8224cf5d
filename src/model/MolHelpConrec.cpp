// Contours of a rectangular grid by triangles: every cell is cut into four triangles round its
// centre (the mean of its corners), and each triangle gives at most one straight segment per level.
#include "model/MolHelp.h"

#include "base/kxUi.h"
#include "model/PrintRecords.h"

#include <algorithm>
#include <new>

namespace {

// The case of a triangle by the signs (below, on, above the level) of its vertices m1, m2, m3:
// 0 none; 1 m1–m2, 2 m2–m3, 3 m3–m1 (two vertices on the level); 4 m1 to side m2–m3, 5 m2 to
// side m3–m1, 6 m3 to side m1–m2 (one vertex on it, the others either side); 7 side m1–m2 to
// side m2–m3, 8 side m2–m3 to side m3–m1, 9 side m3–m1 to side m1–m2 (one vertex apart).
// A triangle lying wholly on the level gives no segment.
const int kCase[3][3][3] = {
    {{0, 0, 8}, {0, 2, 5}, {7, 6, 9}},
    {{0, 3, 4}, {1, 0, 1}, {4, 3, 0}},
    {{9, 6, 7}, {5, 2, 0}, {8, 0, 0}},
};

}  // namespace

plin* molhelp::conrec(double** d, int ilb, int iub, int jlb, int jub, const double* x, const double* y, int nc,
                      const double* z, plin* lines, unsigned long* count, unsigned long* capacity)
{
    if (!d || !x || !y || !z || nc <= 0 || !lines || !count || !capacity) return lines;
    static const int im[4] = {0, 1, 1, 0}, jm[4] = {0, 0, 1, 1};
    double h[5], xh[5], yh[5];
    int sh[5];
    auto cross = [&](int p, int q, double* px, double* py) {
        *px = (h[q] * xh[p] - h[p] * xh[q]) / (h[q] - h[p]);
        *py = (h[q] * yh[p] - h[p] * yh[q]) / (h[q] - h[p]);
    };
    for (int j = jub - 1; j >= jlb; --j) {
        for (int i = ilb; i < iub; ++i) {
            const double corners[4] = {d[i][j], d[i + 1][j], d[i + 1][j + 1], d[i][j + 1]};
            const double dmin = *std::min_element(corners, corners + 4), dmax = *std::max_element(corners, corners + 4);
            if (dmax < z[0] || dmin > z[nc - 1]) continue;
            for (int k = 0; k < nc; ++k) {
                if (z[k] < dmin || z[k] > dmax) continue;
                for (int m = 4; m >= 0; --m) {
                    if (m > 0) {
                        h[m] = d[i + im[m - 1]][j + jm[m - 1]] - z[k];
                        xh[m] = x[i + im[m - 1]];
                        yh[m] = y[j + jm[m - 1]];
                    } else {
                        h[0] = 0.25 * (h[1] + h[2] + h[3] + h[4]);
                        xh[0] = 0.5 * (x[i] + x[i + 1]);
                        yh[0] = 0.5 * (y[j] + y[j + 1]);
                    }
                    sh[m] = h[m] > 0 ? 1 : h[m] < 0 ? -1 : 0;
                }
                for (int m = 1; m <= 4; ++m) {
                    const int m1 = m, m2 = 0, m3 = m == 4 ? 1 : m + 1;
                    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                    switch (kCase[sh[m1] + 1][sh[m2] + 1][sh[m3] + 1]) {
                    case 0: continue;
                    case 1: x1 = xh[m1], y1 = yh[m1], x2 = xh[m2], y2 = yh[m2]; break;
                    case 2: x1 = xh[m2], y1 = yh[m2], x2 = xh[m3], y2 = yh[m3]; break;
                    case 3: x1 = xh[m3], y1 = yh[m3], x2 = xh[m1], y2 = yh[m1]; break;
                    case 4: x1 = xh[m1], y1 = yh[m1], cross(m2, m3, &x2, &y2); break;
                    case 5: x1 = xh[m2], y1 = yh[m2], cross(m3, m1, &x2, &y2); break;
                    case 6: x1 = xh[m3], y1 = yh[m3], cross(m1, m2, &x2, &y2); break;
                    case 7: cross(m1, m2, &x1, &y1), cross(m2, m3, &x2, &y2); break;
                    case 8: cross(m2, m3, &x1, &y1), cross(m3, m1, &x2, &y2); break;
                    case 9: cross(m3, m1, &x1, &y1), cross(m1, m2, &x2, &y2); break;
                    }
                    if (*count >= *capacity) return lines;  // a full array that could not grow
                    plin& line = lines[*count];
                    line.start.x = x1;
                    line.start.y = y1;
                    line.end.x = x2;
                    line.end.y = y2;
                    line.style = 1;
                    if (++*count < *capacity) continue;
                    plin* grown = new (std::nothrow) plin[*capacity + 10000];
                    if (!grown) {
                        // The lines so far stay; there is no room for more.
                        kxGetUi().Message("Not enough memory for more contour lines.");
                        return lines;
                    }
                    std::copy(lines, lines + *count, grown);
                    delete[] lines;
                    lines = grown;
                    *capacity += 10000;
                }
            }
        }
    }
    return lines;
}
