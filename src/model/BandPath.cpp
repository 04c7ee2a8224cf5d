#include "model/BandPath.h"

#include "base/kxConstants.h"
#include "model/PropData.h"
#include "model/block_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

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

// The words of a line, split at blanks only.
std::vector<std::string_view> BandPathWords(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ') ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

// A KPOINTS coordinate word whose integer part (or, when that is empty, its fraction) is a
// number: empty, or an optional sign and digits only.
bool BandPathCoordinate(std::string_view word)
{
    const size_t dot = word.find('.');
    std::string_view part = word.substr(0, dot);
    if (part.empty() && dot != std::string_view::npos) part = word.substr(dot + 1);
    if (!part.empty() && (part[0] == '+' || part[0] == '-')) part.remove_prefix(1);
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A coordinate word read with a decimal point whatever the locale; 0 when it holds no number.
double BandPathNumber(std::string_view word)
{
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    double value = 0.0;
    const auto r = std::from_chars(word.data(), word.data() + word.size(), value);
    return r.ec == std::errc() ? value : 0.0;
}

}  // namespace

std::vector<kxKpointLabel> kxReadKpointLabels(const wxString& path)
{
    std::vector<kxKpointLabel> table;
    block_file file;
    if (!file.ropen(path)) return table;
    std::vector<char> buf(1001, '\0');
    file.SetLine(1000, buf.data());
    file.getline();
    file.getline();
    while (file.getline()) {
        const std::string_view line(buf.data());
        if (line.size() <= 5 || line.find('!') == std::string_view::npos) continue;
        const std::vector<std::string_view> words = BandPathWords(line);
        // "0.5 0.0 0.0 ! X": a label stands apart from the mark; the label is kept whole.
        if (words.size() < 5 || !BandPathCoordinate(words[0])) continue;
        table.push_back({BandPathNumber(words[0]), BandPathNumber(words[1]), BandPathNumber(words[2]),
                         wxString::FromUTF8(words[4].data(), words[4].size())});
    }
    file.close();
    return table;
}

wxString kxTableSpecialPoint(const std::vector<kxKpointLabel>& table, double x, double y, double z, double t)
{
    const double X = std::fabs(x), Y = std::fabs(y), Z = std::fabs(z);
    for (const kxKpointLabel& p : table)
        if (std::fabs(X - p.x) < t && std::fabs(Y - p.y) < t && std::fabs(Z - p.z) < t) return p.label;
    return wxString();
}

wxString kxBandTickText(const wxString& label)
{
    wxString t = label;
    if (t.StartsWith("\\")) t.Remove(0, 1);
    return t.IsSameAs("gamma", false) ? wxString("G") : t;
}

bool kxReciprocalOf(const std::array<std::array<double, 3>, 3>& a, kxReciprocalCell* out)
{
    auto cross = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
        return std::array<double, 3>{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    };
    const std::array<double, 3> bc = cross(a[1], a[2]), ca = cross(a[2], a[0]), ab = cross(a[0], a[1]);
    const double volume = a[0][0] * bc[0] + a[0][1] * bc[1] + a[0][2] * bc[2];
    if (!(std::fabs(volume) > 1e-12) || !std::isfinite(volume)) return false;
    const double f = kxTwoPi / volume;
    for (int i = 0; i < 3; ++i) {
        (*out)[0][size_t(i)] = f * bc[size_t(i)];
        (*out)[1][size_t(i)] = f * ca[size_t(i)];
        (*out)[2][size_t(i)] = f * ab[size_t(i)];
    }
    return true;
}

wxString kxBuiltinSpecialPoint(double x, double y, double z, double t)
{
    const double X = std::fabs(x), Y = std::fabs(y), Z = std::fabs(z);
    for (const SpecialPoint& p : kTable)
        if (std::fabs(X - p.x) < t && std::fabs(Y - p.y) < t && std::fabs(Z - p.z) < t) return p.label;
    return wxString();
}

void kxBandSegments(const std::vector<kxBandPoint>& points, const std::vector<double>& energies, int nBands,
                    int nSpin, size_t perSegment, size_t prepared, const kxLabelOf& label, _ldospd* block,
                    bool lastLabel, const kxReciprocalCell* reciprocal)
{
    // The length of the step from p to q: in reciprocal space, or on the numbers as written.
    auto length = [reciprocal](const kxBandPoint& p, const kxBandPoint& q) {
        double d[3] = {q.x - p.x, q.y - p.y, q.z - p.z};
        if (reciprocal) {
            const kxReciprocalCell& b = *reciprocal;
            double c[3];
            for (size_t i = 0; i < 3; ++i) c[i] = d[0] * b[0][i] + d[1] * b[1][i] + d[2] * b[2][i];
            std::copy(c, c + 3, d);
        }
        return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    };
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
                step = length(*previous, p);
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
