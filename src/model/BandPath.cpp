#include "model/BandPath.h"

#include "base/kxConstants.h"
#include "model/PropData.h"
#include "model/block_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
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

// Whether the KPOINTS file open on `file` writes its points in Cartesian coordinates: its mode
// line (line 4 of a line-mode file, line 3 of an explicit list) begins with "C" or "K". Reads
// the lines before its points.
bool KpointsCartesian(block_file& file, const char* buf)
{
    if (!file.getline() || !file.getline()) return false;
    const std::vector<std::string_view> words = BandPathWords(std::string_view(buf));
    const bool listed = !words.empty() && BandPathNumber(words[0]) > 0;
    if (!file.getline()) return false;
    auto first = [](std::string_view line) {
        const size_t at = line.find_first_not_of(" \t");
        return at == std::string_view::npos ? '\0' : line[at];
    };
    char mode = first(std::string_view(buf));
    if (mode == 'l' || mode == 'L') {
        if (!file.getline()) return false;
        mode = first(std::string_view(buf));
    } else if (!listed) {
        return false;
    }
    return mode == 'c' || mode == 'C' || mode == 'k' || mode == 'K';
}

// A Cartesian k-point (units of 2 pi / scale) in fractions of the reciprocal axes: k . a_i / scale.
void KpointToReciprocal(const kxKpointsCell& cell, double& x, double& y, double& z)
{
    double f[3];
    for (int i = 0; i < 3; ++i)
        f[i] = (x * cell.lattice[i][0] + y * cell.lattice[i][1] + z * cell.lattice[i][2]) / cell.scale;
    x = f[0];
    y = f[1];
    z = f[2];
}

}  // namespace

std::vector<kxKpointLabel> kxReadKpointLabels(const wxString& path, const kxKpointsCell* cell)
{
    std::vector<kxKpointLabel> table;
    block_file file;
    if (!file.ropen(path)) return table;
    std::vector<char> buf(1001, '\0');
    file.SetLine(1000, buf.data());
    const bool cartesian = KpointsCartesian(file, buf.data());
    if (cartesian && !(cell && cell->scale > 0)) return table;
    file.seekg();
    file.getline();
    file.getline();
    while (file.getline()) {
        const std::string_view line(buf.data());
        std::vector<std::string_view> words = BandPathWords(line);
        if (words.size() < 4 || !BandPathCoordinate(words[0])) continue;
        // After the three coordinates: the weight of an explicit list ("0 0 0 1 \Gamma"), or
        // the mark of a line-mode file ("0.5 0 0 ! X"), or both; a mark may touch the label.
        size_t at = 3;
        if (words[at].find('!') == std::string_view::npos && BandPathCoordinate(words[at])) ++at;
        if (at < words.size() && words[at].front() == '!') {
            words[at].remove_prefix(1);
            if (words[at].empty()) ++at;
        }
        if (at >= words.size() || words[at].empty()) continue;
        double x = BandPathNumber(words[0]), y = BandPathNumber(words[1]), z = BandPathNumber(words[2]);
        if (cartesian) KpointToReciprocal(*cell, x, y, z);
        table.push_back({x, y, z, wxString::FromUTF8(words[at].data(), words[at].size())});
    }
    file.close();
    return table;
}

size_t kxKpointsLineLength(const wxString& path)
{
    block_file file;
    if (!file.ropen(path)) return 0;
    std::vector<char> buf(1001, '\0');
    file.SetLine(1000, buf.data());
    size_t count = 0;
    bool lineMode = false;
    if (file.getline() && file.getline()) {
        const std::vector<std::string_view> words = BandPathWords(std::string_view(buf.data()));
        if (!words.empty() && std::all_of(words[0].begin(), words[0].end(), [](char c) { return c >= '0' && c <= '9'; }))
            count = size_t(std::min<double>(BandPathNumber(words[0]), 1e9));
        if (file.getline()) {
            const std::string_view third(buf.data());
            const size_t at = third.find_first_not_of(" \t");
            lineMode = at != std::string_view::npos && (third[at] == 'L' || third[at] == 'l');
        }
    }
    file.close();
    return lineMode && count >= 2 ? count : 0;
}

size_t kxKpointsPathCount(const wxString& path)
{
    block_file file;
    if (!file.ropen(path)) return 0;
    std::vector<char> buf(1001, '\0');
    file.SetLine(1000, buf.data());
    auto line = [&]() { return file.getline() && !file.eof() ? std::string_view(buf.data()) : std::string_view(); };
    auto coordinates = [](std::string_view text, double* weight) {
        const std::vector<std::string_view> words = BandPathWords(text);
        if (words.size() < 3) return false;
        for (size_t i = 0; i < 3; ++i)
            if (!BandPathCoordinate(words[i]) || words[i].find_first_of("0123456789") == std::string_view::npos) return false;
        *weight = words.size() > 3 && BandPathCoordinate(words[3]) ? BandPathNumber(words[3]) : 1;
        return true;
    };
    size_t count = 0;
    line();
    std::vector<std::string_view> words = BandPathWords(line());
    const size_t stated = !words.empty() && std::all_of(words[0].begin(), words[0].end(), [](char c) { return c >= '0' && c <= '9'; })
                              ? size_t(std::min<double>(BandPathNumber(words[0]), 1e9))
                              : 0;
    const std::string_view third = line();
    const size_t at = third.find_first_not_of(" \t");
    const char mode = at == std::string_view::npos ? '\0' : third[at];
    if (stated > 0 && (mode == 'L' || mode == 'l')) {
        // The coordinate lines after the line of the coordinate system, two per line of the path.
        line();
        size_t ends = 0;
        double weight = 0;
        while (file.getline() && !file.eof())
            if (coordinates(std::string_view(buf.data()), &weight)) ++ends;
        count = ends >= 2 ? ends / 2 * stated : 0;
    } else if (stated > 0 && mode != '\0') {
        size_t listed = 0, unweighted = 0;
        double weight = 0;
        for (; listed < stated && file.getline() && !file.eof(); ++listed) {
            if (!coordinates(std::string_view(buf.data()), &weight)) break;
            if (weight == 0) ++unweighted;
        }
        count = listed < stated ? 0 : unweighted > 0 ? unweighted : stated;
    }
    file.close();
    return count;
}

bool kxBandLinesFit(const std::vector<kxBandPoint>& points, size_t length)
{
    if (length < 2 || points.empty() || points.size() % length != 0) return false;
    // Files write at least seven significant digits of a coordinate.
    const double tolerance = 1e-5;
    auto same = [tolerance](const kxBandPoint& p, const kxBandPoint& q) {
        return std::fabs(p.x - q.x) < tolerance && std::fabs(p.y - q.y) < tolerance && std::fabs(p.z - q.z) < tolerance;
    };
    for (size_t start = 0; start < points.size(); start += length) {
        const kxBandPoint &a = points[start], &b = points[start + length - 1];
        if (!a.whole || !b.whole || same(a, b)) return false;
        for (size_t i = 1; i + 1 < length; ++i) {
            const kxBandPoint& p = points[start + i];
            if (!p.whole) continue;
            const double f = double(i) / double(length - 1);
            const kxBandPoint on{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z)};
            if (!same(p, on)) return false;
        }
    }
    for (size_t i = 1; i < points.size(); ++i)
        if (i % length != 0 && points[i].whole && points[i - 1].whole && same(points[i], points[i - 1])) return false;
    // Where one line ends and the next begins the path turns, jumps or repeats its corner: a line
    // that runs on straight with the same step is one line cut in two.
    for (size_t b = length; b < points.size(); b += length) {
        const kxBandPoint &p = points[b], &q = points[b - 1], &r = points[b - 2];
        if (!p.whole || !q.whole || !r.whole || same(p, q)) continue;
        if (same(kxBandPoint{p.x - q.x, p.y - q.y, p.z - q.z}, kxBandPoint{q.x - r.x, q.y - r.y, q.z - r.z})) return false;
    }
    return true;
}

size_t kxBandRunLineLength(const std::vector<kxBandPoint>& points)
{
    // A line-mode list writes the corner between two lines twice, but where the path jumps: lines
    // of which none starts at the end of the one before are a list of points that happens to fit.
    auto cornerWrittenTwice = [&points](size_t length) {
        for (size_t i = length; i < points.size(); i += length) {
            const kxBandPoint &p = points[i], &q = points[i - 1];
            if (std::fabs(p.x - q.x) < 1e-5 && std::fabs(p.y - q.y) < 1e-5 && std::fabs(p.z - q.z) < 1e-5) return true;
        }
        return length == points.size();
    };
    for (size_t length = points.size(); length >= 3; --length)
        if (points.size() % length == 0 && kxBandLinesFit(points, length) && cornerWrittenTwice(length)) return length;
    return 0;
}

size_t kxBandPathLineLength(const std::vector<kxBandPoint>& points, size_t runLength, size_t kpointsLength,
                            const wxString& what, wxString* told)
{
    told->clear();
    size_t length = runLength > 0 && kxBandLinesFit(points, runLength) ? runLength : 0;
    if (length == 0 && kpointsLength > 0 && kxBandLinesFit(points, kpointsLength)) length = kpointsLength;
    if (length == 0) length = kxBandRunLineLength(points);
    // Points that lie in no lines of one length (a list written point by point) are split at their
    // labels, which the KPOINTS may still give: only lines the run shows can contradict it.
    if (kpointsLength > 0 && length > 0 && kpointsLength != length)
        *told = wxString::Format("The KPOINTS beside the %s gives %zu points per line, where the run made %zu: the band "
                                 "path follows the run's own k-points.", what, kpointsLength, length);
    return length;
}

wxString kxKpointsCornersTold(const std::vector<kxBandPoint>& points, size_t lineLength, const wxString& path,
                              const wxString& what, const kxKpointsCell* cell)
{
    if (lineLength < 2 || path.empty() || kxKpointsLineLength(path) != lineLength) return wxString();
    block_file file;
    if (!file.ropen(path)) return wxString();
    std::vector<char> buf(1001, '\0');
    file.SetLine(1000, buf.data());
    // Line 4 says how the corners are written: reciprocal coordinates are the run's own, Cartesian
    // ones become so by the cell.
    const bool cartesian = KpointsCartesian(file, buf.data());
    const bool reciprocal = !cartesian || (cell && cell->scale > 0);
    wxString told;
    size_t corner = 0;
    while (reciprocal && told.empty() && !file.eof() && file.getline()) {
        const std::vector<std::string_view> words = BandPathWords(std::string_view(buf.data()));
        if (words.size() < 3 || !BandPathCoordinate(words[0]) || !BandPathCoordinate(words[1]) ||
            !BandPathCoordinate(words[2]) || words[0].find_first_of("0123456789") == std::string_view::npos)
            continue;
        // Corner j begins (even j) or ends (odd j) line j / 2 of the path.
        const size_t at = corner / 2 * lineLength + (corner % 2) * (lineLength - 1);
        if (at >= points.size()) break;
        const kxBandPoint& p = points[at];
        double x = BandPathNumber(words[0]), y = BandPathNumber(words[1]), z = BandPathNumber(words[2]);
        if (cartesian) KpointToReciprocal(*cell, x, y, z);
        // The KPOINTS writes its corners to a few digits; the run's points were made from them.
        const double t = 2e-3;
        if (p.whole && (std::fabs(p.x - x) > t || std::fabs(p.y - y) > t || std::fabs(p.z - z) > t))
        {
            // Coordinates as the files write them, with a decimal point in every locale.
            const auto c = [](double v) {
                char text[32];
                const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6);
                return wxString(text, size_t(r.ptr - text));
            };
            told = wxString::Format("The KPOINTS beside the %s is of another run: its corner %zu (%s %s %s) is not the "
                                    "run's k-point %zu there (%s %s %s). The band path is shown without its labels.",
                                    what, corner + 1, c(x), c(y), c(z), at + 1, c(p.x), c(p.y), c(p.z));
        }
        ++corner;
    }
    file.close();
    return told;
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

namespace {

using BandVec = std::array<double, 3>;

BandVec BandPathCross(const BandVec& u, const BandVec& v)
{
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

double BandPathDot(const BandVec& u, const BandVec& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

double BandPathDet(const BandVec& a, const BandVec& b, const BandVec& c) { return BandPathDot(a, BandPathCross(b, c)); }

// The special points of each lattice in the coordinates the matching uses: for the cubic
// lattices the absolute components along the cube edges in units of 2 pi / a, sorted; for the
// hexagonal lattice the in-plane length in units of 2 pi / a, the in-plane angle from the first
// reciprocal axis folded into 0..30 degrees, and |k_z| in units of 2 pi / c.
struct LatticePoint {
    double u, v, w;
    const char* label;
};

const LatticePoint kSimpleCubic[] = {{0, 0, 0, "G"}, {0, 0, 0.5, "X"}, {0, 0.5, 0.5, "M"}, {0.5, 0.5, 0.5, "R"}};
const LatticePoint kFaceCentred[] = {{0, 0, 0, "G"},       {0, 0, 1, "X"},        {0.5, 0.5, 0.5, "L"},
                                     {0, 0.5, 1, "W"},     {0, 0.75, 0.75, "K"},  {0.25, 0.25, 1, "U"}};
const LatticePoint kBodyCentred[] = {{0, 0, 0, "G"}, {0, 0, 1, "H"}, {0, 0.5, 0.5, "N"}, {0.5, 0.5, 0.5, "P"}};
const double kRootThird = 0.57735026918962576;
const LatticePoint kHexagonal[] = {{0, 0, 0, "G"},          {0, 0, 0.5, "A"},          {kRootThird, 0, 0, "M"},
                                   {kRootThird, 0, 0.5, "L"}, {2.0 / 3.0, 30, 0, "K"}, {2.0 / 3.0, 30, 0.5, "H"}};

// Whether v is a lattice vector of the cell with rows a (its fractions whole).
bool BandPathOnLattice(const std::array<std::array<double, 3>, 3>& a, const BandVec& v)
{
    const double det = BandPathDet(a[0], a[1], a[2]);
    const double f[3] = {BandPathDet(v, a[1], a[2]) / det, BandPathDet(a[0], v, a[2]) / det,
                         BandPathDet(a[0], a[1], v) / det};
    for (double x : f)
        if (std::fabs(x - std::round(x)) > 1e-4) return false;
    return true;
}

}  // namespace

bool kxLatticeOf(const std::array<std::array<double, 3>, 3>& a, kxLatticeTable* out)
{
    *out = kxLatticeTable();
    const double volume = std::fabs(BandPathDet(a[0], a[1], a[2]));
    if (!(volume > 1e-9) || !std::isfinite(volume) || !kxReciprocalOf(a, &out->reciprocal)) return false;
    // The lattice vectors of small combinations of the cell's, shortest first: the edges of a
    // conventional cell are among them for any cell that is not badly skewed.
    std::vector<BandVec> vectors;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
            for (int k = -2; k <= 2; ++k) {
                if (i == 0 && j == 0 && k == 0) continue;
                BandVec v;
                for (size_t c = 0; c < 3; ++c) v[c] = i * a[0][c] + j * a[1][c] + k * a[2][c];
                vectors.push_back(v);
            }
    std::stable_sort(vectors.begin(), vectors.end(),
                     [](const BandVec& p, const BandVec& q) { return BandPathDot(p, p) < BandPathDot(q, q); });
    auto same = [](double x, double y) { return std::fabs(x - y) <= 1e-4 * std::max(std::fabs(x), std::fabs(y)); };
    auto length = [](const BandVec& v) { return std::sqrt(BandPathDot(v, v)); };
    auto half = [](const BandVec& p, const BandVec& q, const BandVec& r) {
        return BandVec{(p[0] + q[0] + r[0]) / 2, (p[1] + q[1] + r[1]) / 2, (p[2] + q[2] + r[2]) / 2};
    };
    const BandVec zero{0, 0, 0};
    // Cubic: three equal, mutually perpendicular lattice vectors whose cube holds one, two (its
    // centre) or four (its face centres) lattice points.
    for (size_t i = 0; i < vectors.size() && out->kind == kxLatticeTable::NONE; ++i) {
        const BandVec& p = vectors[i];
        const double L = length(p);
        for (size_t j = i + 1; j < vectors.size() && out->kind == kxLatticeTable::NONE; ++j) {
            const BandVec& q = vectors[j];
            if (!same(length(q), L) || std::fabs(BandPathDot(p, q)) > 1e-4 * L * L) continue;
            for (size_t k = j + 1; k < vectors.size(); ++k) {
                const BandVec& r = vectors[k];
                if (!same(length(r), L) || std::fabs(BandPathDot(p, r)) > 1e-4 * L * L ||
                    std::fabs(BandPathDot(q, r)) > 1e-4 * L * L)
                    continue;
                const double ratio = L * L * L / volume;
                kxLatticeTable::Kind kind = kxLatticeTable::NONE;
                if (std::fabs(ratio - 1) < 1e-3) kind = kxLatticeTable::SIMPLE_CUBIC;
                else if (std::fabs(ratio - 2) < 2e-3 && BandPathOnLattice(a, half(p, q, r)))
                    kind = kxLatticeTable::BODY_CENTRED_CUBIC;
                else if (std::fabs(ratio - 4) < 4e-3 && BandPathOnLattice(a, half(p, q, zero)) &&
                         BandPathOnLattice(a, half(q, r, zero)) && BandPathOnLattice(a, half(p, r, zero)))
                    kind = kxLatticeTable::FACE_CENTRED_CUBIC;
                if (kind == kxLatticeTable::NONE) continue;
                out->kind = kind;
                out->a = out->c = L;
                for (size_t c = 0; c < 3; ++c) {
                    out->axes[0][c] = p[c] / L;
                    out->axes[1][c] = q[c] / L;
                    out->axes[2][c] = r[c] / L;
                }
                break;
            }
        }
    }
    if (out->kind != kxLatticeTable::NONE) return true;
    // Hexagonal: two equal lattice vectors at 120 degrees and a third perpendicular to both that
    // span one lattice point.
    for (size_t i = 0; i < vectors.size() && out->kind == kxLatticeTable::NONE; ++i) {
        const BandVec& p = vectors[i];
        const double L = length(p);
        for (size_t j = i + 1; j < vectors.size() && out->kind == kxLatticeTable::NONE; ++j) {
            const BandVec& q = vectors[j];
            if (!same(length(q), L) || std::fabs(BandPathDot(p, q) + 0.5 * L * L) > 1e-4 * L * L) continue;
            for (const BandVec& r : vectors) {
                const double C = length(r);
                if (std::fabs(BandPathDot(p, r)) > 1e-4 * L * C || std::fabs(BandPathDot(q, r)) > 1e-4 * L * C) continue;
                if (std::fabs(std::fabs(BandPathDet(p, q, r)) / volume - 1) > 1e-3) continue;
                out->kind = kxLatticeTable::HEXAGONAL;
                out->a = L;
                out->c = C;
                // The first reciprocal axis lies in the plane, perpendicular to q.
                BandVec u = BandPathCross(q, r);
                const double n = length(u);
                for (size_t c = 0; c < 3; ++c) {
                    out->axes[0][c] = u[c] / n;
                    out->axes[2][c] = r[c] / C;
                }
                out->axes[1] = BandPathCross(out->axes[2], out->axes[0]);
                break;
            }
        }
    }
    return out->kind != kxLatticeTable::NONE;
}

wxString kxLatticeSpecialPoint(const kxLatticeTable& lattice, double x, double y, double z, double t)
{
    if (lattice.kind == kxLatticeTable::NONE) return wxString();
    const kxReciprocalCell& b = lattice.reciprocal;
    BandVec k;
    for (size_t c = 0; c < 3; ++c) k[c] = x * b[0][c] + y * b[1][c] + z * b[2][c];
    BandVec along;
    for (size_t i = 0; i < 3; ++i) along[i] = BandPathDot(k, lattice.axes[i]);
    const LatticePoint* table = nullptr;
    size_t n = 0;
    BandVec where;
    switch (lattice.kind) {
    case kxLatticeTable::SIMPLE_CUBIC: table = kSimpleCubic, n = std::size(kSimpleCubic); break;
    case kxLatticeTable::BODY_CENTRED_CUBIC: table = kBodyCentred, n = std::size(kBodyCentred); break;
    case kxLatticeTable::FACE_CENTRED_CUBIC: table = kFaceCentred, n = std::size(kFaceCentred); break;
    case kxLatticeTable::HEXAGONAL: table = kHexagonal, n = std::size(kHexagonal); break;
    default: return wxString();
    }
    if (lattice.kind == kxLatticeTable::HEXAGONAL) {
        // The twelve in-plane operations of the hexagonal point group fold the angle into 0..30.
        double angle = std::atan2(along[1], along[0]) * kxRadToDeg;
        angle = std::fmod(angle + 360.0, 60.0);
        if (angle > 30) angle = 60 - angle;
        where = {std::hypot(along[0], along[1]) * lattice.a / kxTwoPi, angle, std::fabs(along[2]) * lattice.c / kxTwoPi};
    } else {
        for (size_t i = 0; i < 3; ++i) where[i] = std::fabs(along[i]) * lattice.a / kxTwoPi;
        std::sort(where.begin(), where.end());
    }
    for (size_t i = 0; i < n; ++i) {
        const LatticePoint& p = table[i];
        const bool hex = lattice.kind == kxLatticeTable::HEXAGONAL;
        // An angle counts by the arc it makes at the point's distance from the axis.
        const double dv = hex ? std::fabs(where[1] - p.v) * kxDegToRad * p.u : std::fabs(where[1] - p.v);
        if (std::fabs(where[0] - p.u) < t && dv < t && std::fabs(where[2] - p.w) < t) return p.label;
    }
    return wxString();
}

std::vector<size_t> kxBandPathPoints(const std::vector<double>& weights, size_t count)
{
    std::vector<size_t> taken;
    if (weights.size() >= count)
        for (size_t k = 0; k < count; ++k)
            if (weights[k] == 0) taken.push_back(k);
    if (taken.empty())
        for (size_t k = 0; k < count; ++k) taken.push_back(k);
    return taken;
}

bool kxBandPathIsOnePoint(const _ldospd& block)
{
    size_t points = 0;
    for (size_t i = 0; i < block.data.size(); ++i)
        if (const dataset* set = block.data.Item(i))
            if (const _datapoints* r = set->Get_Set(0, 0)) points += r->x.size();
    return points == 1;
}

void kxBandSegments(const std::vector<kxBandPoint>& points, const std::vector<double>& energies, int nBands,
                    int nSpin, size_t perSegment, size_t prepared, const kxLabelOf& label, _ldospd* block,
                    bool lastLabel, const kxReciprocalCell* reciprocal, size_t lineLength)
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

    if (lineLength > 0 && !points.empty() && points.size() % lineLength == 0) {
        const size_t lines = points.size() / lineLength;
        for (size_t i = block->data.size(); i < lines; ++i) block->data.Append(new dataset(int(i), nBands, nSpin));
        for (size_t l = 0; l < lines; ++l) {
            dataset* set = block->data.Item(l);
            const kxBandPoint& first = points[l * lineLength];
            const kxBandPoint& last = points[(l + 1) * lineLength - 1];
            const wxString start = label(first.x, first.y, first.z, 0.0001);
            const wxString end = lastLabel ? label(last.x, last.y, last.z, 0.0001) : wxString();
            block->setNames.Add((start.empty() ? wxString("1") : start) + " " + (end.empty() ? wxString("2") : end) + " ");
            const kxBandPoint* previous = &first;
            double position = 0;
            for (size_t at = l * lineLength; at < (l + 1) * lineLength; ++at) {
                const kxBandPoint& p = points[at];
                if (at > l * lineLength && p.whole) {
                    position += length(*previous, p);
                    previous = &p;
                }
                const double* e = energies.data() + at * stride;
                for (int b = 0; b < nBands; ++b)
                    for (int s = 0; s < nSpin; ++s) {
                        const double v = e[size_t(b) * size_t(nSpin) + size_t(s)];
                        if (std::isnan(v)) continue;
                        _datapoints* r = set->Get_Set(b, s);
                        r->y.push_back(v);
                        r->x.push_back(position);
                    }
            }
        }
        block->nSets = int(lines);
        return;
    }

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
                // A corner written once (an explicit list) is also the start of the next
                // segment, so that the step after it keeps its length; a corner written twice
                // (line mode) or followed by another corner (a jump such as K|U) is not.
                if (at < points.size() && label(points[at].x, points[at].y, points[at].z, 0.0001).empty()) --at;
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
