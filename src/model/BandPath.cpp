#include "model/BandPath.h"

#include "model/PropData.h"

#include <algorithm>
#include <cmath>

namespace {

struct SpecialPoint {
    double x, y, z;
    const char* label;
};

const double kThird = 1.0 / 3.0;

const SpecialPoint kTable[] = {
    {0, 0, 0, "G"},          {0.5, 0, 0, "X"},          {0.5, 0.5, 0, "L"},      {kThird, kThird, 0, "K"},
    {kThird, kThird, 0.5, "H"}, {0.5, 0, 0.5, "W"},     {0.5, 0.5, 0.5, "M"},    {0, 0.5, 0, "Y"},
    {0, 0.5, 0.5, "V"},      {0.25, 0.25, 0.25, "P"},   {0.25, 0, 0.25, "N"},    {0, 0.25, 0.25, "N"},
    {0.25, 0.25, 0, "N"},    {0, 0.25, 0, "K"},         {0.25, 0, 0, "K"},       {0, 0, 0.25, "K"},
    {0, 0.75, 0, "Q"},       {0.75, 0, 0, "Q"},         {0, 0, 0.75, "Q"},       {0, 0, 0.5, "Z"},
};

}  // namespace

wxString kxBuiltinSpecialPoint(double x, double y, double z, double t)
{
    const double X = std::fabs(x), Y = std::fabs(y), Z = std::fabs(z);
    for (const SpecialPoint& p : kTable)
        if (std::fabs(X - p.x) < t && std::fabs(Y - p.y) < t && std::fabs(Z - p.z) < t) return p.label;
    return wxString();
}

void kxBandSegments(const std::vector<kxBandPoint>& points, const std::vector<double>& energies, int nBands,
                    int nSpin, size_t perSegment, size_t prepared, const kxLabelOf& label, _ldospd* block,
                    bool lastLabel)
{
    block->nSub = nBands;
    block->nSpin = nSpin;
    block->setNames.Clear();
    block->data.Clear();
    for (size_t i = 0; i < std::max<size_t>(prepared, 1); ++i) block->data.Append(new dataset(int(i), nBands, nSpin));
    if (perSegment == 0) perSegment = points.size();
    const size_t stride = size_t(nBands) * size_t(nSpin);

    size_t at = 0;
    int segments = 0;
    while (at < points.size()) {
        if (size_t(segments) >= block->data.size()) block->data.Append(new dataset(segments, nBands, nSpin));
        dataset* set = block->data.Item(size_t(segments));
        const kxBandPoint* previous = &points[at];
        const wxString start = label(previous->x, previous->y, previous->z, 0.0001);
        wxString name = start.empty() ? wxString("1 ") : start + " ";
        double position = 0, step = 0;
        bool ended = false;
        for (size_t n = 0; n < perSegment && at < points.size(); ++n, ++at) {
            const kxBandPoint& p = points[at];
            if (n > 0 && p.whole) {
                step = std::sqrt((p.x - previous->x) * (p.x - previous->x) + (p.y - previous->y) * (p.y - previous->y) +
                                 (p.z - previous->z) * (p.z - previous->z));
                const wxString end = label(p.x, p.y, p.z, 0.00001);
                if (!end.empty()) {
                    name += end + " ";
                    ended = true;
                }
                previous = &p;
            }
            if (n > 0) position += step;
            const double* e = energies.data() + at * stride;
            for (int b = 0; b < nBands; ++b)
                for (int s = 0; s < nSpin; ++s) {
                    const double v = e[size_t(b) * size_t(nSpin) + size_t(s)];
                    if (std::isnan(v)) continue;
                    _datapoints* r = set->Get_Set(b, s);
                    r->y.push_back(v);
                    r->x.push_back(position);
                }
            if (ended) {
                ++at;
                break;
            }
        }
        if (!ended) {
            const wxString end = lastLabel ? label(previous->x, previous->y, previous->z, 0.0001) : wxString();
            name += end.empty() ? wxString("2 ") : end;
        }
        block->setNames.Add(name);
        ++segments;
    }
    block->nSets = segments;
}
