#include "volume/Contour.h"

#include "base/kxUi.h"

#include <wx/string.h>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- CContour

CContour::CContour(kxContourField* fieldOwner) : owner(fieldOwner)
{
    for (int i = 0; i < 20; ++i) planes.push_back((i - 10) * 0.1);
}

CContour::~CContour() { CContour::CleanMemory(); }

void CContour::InitMemory()
{
    if (cacheMade) return;
    fieldCache.assign(size_t(fineCellsX) + 1, std::vector<ContourNode>());
    cacheMade = true;
}

void CContour::CleanMemory()
{
    fieldCache.clear();
    fieldCache.shrink_to_fit();
    cacheMade = false;
}

void CContour::SetPlanes(const std::vector<double>& levels)
{
    CleanMemory();
    planes = levels;
}

void CContour::SetFirstGrid(int a, int b)
{
    coarseBandsY = int(std::max(double(a), 2.0) + 1);
    coarseBandsX = int(std::max(double(b), 2.0) + 1);
}

void CContour::SetSecondaryGrid(int a, int b)
{
    CleanMemory();
    fineCellsX = std::max(a, 2) + 1;
    fineCellsY = std::max(b, 2) + 1;
}

void CContour::SetLimits(const double l[4]) { std::copy(l, l + 4, limits); }

void CContour::GetLimits(double l[4]) const { std::copy(limits, limits + 4, l); }

double CContour::GetXi(int index) const
{
    const unsigned i = unsigned(index) % unsigned(fineCellsX + 1);
    return limits[0] + i * (limits[1] - limits[0]) / fineCellsX;
}

double CContour::GetYi(int index) const
{
    const unsigned j = unsigned(index) / unsigned(fineCellsX + 1);
    return limits[2] + j * (limits[3] - limits[2]) / fineCellsY;
}

void CContour::MarkColumn(int x)
{
    std::vector<ContourNode>& column = fieldCache[size_t(x)];
    if (column.empty()) column.resize(size_t(fineCellsY) + 1);
    for (ContourNode& n : column) n.rightSpanCellAbove = -1;
}

ContourNode& CContour::Node(int x, int y)
{
    std::vector<ContourNode>& column = fieldCache[size_t(x)];
    // A column outside the band window is made on demand rather than read from a freed slot.
    if (column.empty()) MarkColumn(x);
    return column[size_t(y)];
}

double CContour::Field(int x, int y)
{
    ContourNode& n = Node(x, y);
    if (n.rightSpanCellAbove != -1) return n.value;
    n.upSpanLeftCell = n.upSpanRightCell = n.rightSpanCellAbove = n.rightSpanCellBelow = 0;
    n.value = owner ? owner->FieldFcn(limits[0] + x * stepX, limits[2] + y * stepY) : 0.0;
    return n.value;
}

void CContour::Generate()
{
    InitMemory();
    stepX = (limits[1] - limits[0]) / fineCellsX;
    stepY = (limits[3] - limits[2]) / fineCellsY;
    const int C = fineCellsX + 1, R = fineCellsY + 1, NX = coarseBandsX, NY = coarseBandsY;
    int p = 0, c = (C - 1) / NX, n = 2 * (C - 1) / NX, r = 0;
    for (int x = 0; x <= n && x < C; ++x) MarkColumn(x);
    auto rows = [&](int j, int* y1, int* y2) {
        *y1 = j * (R - 1) / NY;
        *y2 = (j + 1) * (R - 1) / NY;
    };
    int y1, y2;
    for (int j = 0; j < NY; ++j) {
        rows(j, &y1, &y2);
        Cntr1(p, c, y1, y2);
    }
    for (int i = 1; i < NX; ++i) {
        for (int j = 0; j < NY; ++j) {
            rows(j, &y1, &y2);
            Cntr1(c, n, y1, y2);
        }
        for (int j = 0; j < NY; ++j) {
            rows(j, &y1, &y2);
            Pass2(p, c, y1, y2);
        }
        if (i < NX - 1) {
            p = c;
            c = n;
            n = (i + 2) * (C - 1) / NX;
            for (int x = c + 1; x <= n && x < C; ++x) {
                if (r < p) {
                    // Columns left of the band just traced are done with: reuse them.
                    fieldCache[size_t(x)].swap(fieldCache[size_t(r)]);
                    fieldCache[size_t(r)].clear();
                    fieldCache[size_t(r)].shrink_to_fit();
                    ++r;
                }
                MarkColumn(x);
            }
        }
    }
    for (int j = 0; j < NY; ++j) {
        rows(j, &y1, &y2);
        Pass2(c, n, y1, y2);
    }
}

namespace {

// Corners above and below the centre value: more than two on one side means the cell may hold
// an extremum and is split.
bool Split(double fm, const double f[4])
{
    int above = 0, below = 0;
    for (int k = 0; k < 4; ++k) {
        if (f[k] > fm) ++above;
        else if (f[k] < fm) ++below;
    }
    return above > 2 || below > 2;
}

enum Edge { LEFT, RIGHT, BOTTOM, TOP };

}  // namespace

void CContour::Cntr1(int x1, int x2, int y1, int y2)
{
    if (x1 == x2 || y1 == y2) return;
    const double f[4] = {Field(x1, y1), Field(x1, y2), Field(x2, y1), Field(x2, y2)};
    if (x1 + 1 < x2 || y1 + 1 < y2) {
        const int xm = (x1 + x2) / 2, ym = (y1 + y2) / 2;
        if (Split(Field(xm, ym), f)) {
            Cntr1(x1, xm, y1, ym);
            Cntr1(xm, x2, y1, ym);
            Cntr1(x1, xm, ym, y2);
            Cntr1(xm, x2, ym, y2);
            return;
        }
    }
    Node(x1, y1).rightSpanCellAbove = int16_t(x2 - x1);
    Node(x1, y2).rightSpanCellBelow = int16_t(x2 - x1);
    Node(x1, y1).upSpanRightCell = int16_t(y2 - y1);
    Node(x2, y1).upSpanLeftCell = int16_t(y2 - y1);
}

double CContour::Crossing(int edge, int x1, int x2, int y1, int y2, double level, double fa, double fb)
{
    const bool vertical = edge == LEFT || edge == RIGHT;
    const int fixed = edge == LEFT ? x1 : edge == RIGHT ? x2 : edge == BOTTOM ? y1 : y2;
    const int from = vertical ? y1 : x1, length = vertical ? y2 - y1 : x2 - x1;
    auto node = [&](int along) -> ContourNode& { return vertical ? Node(fixed, along) : Node(along, fixed); };
    auto span = [&](const ContourNode& n) -> int {
        switch (edge) {
        case LEFT: return n.upSpanLeftCell;
        case RIGHT: return n.upSpanRightCell;
        case BOTTOM: return n.rightSpanCellBelow;
        default: return n.rightSpanCellAbove;
        }
    };
    const ContourNode& first = node(from);
    const int own = edge == LEFT ? first.upSpanRightCell
                    : edge == RIGHT ? first.upSpanLeftCell
                    : edge == BOTTOM ? first.rightSpanCellAbove
                                     : first.rightSpanCellBelow;
    const int finer = span(first);
    if (finer > 0 && finer < own) {
        // The neighbour across the edge was traced in finer cells: cross where it does.
        for (int at = from; at < from + length;) {
            const int d = span(node(at));
            if (d <= 0 || at + d > from + length) break;
            const double va = node(at).value, vb = node(at + d).value;
            if ((va > level) != (vb > level))
                return (double(at - from) + (level - va) * d / (vb - va)) / double(length);
            at += d;
        }
    }
    return (level - fa) / (fb - fa);
}

void CContour::Pass2(int x1, int x2, int y1, int y2)
{
    if (x1 == x2 || y1 == y2) return;
    const double f11 = Node(x1, y1).value, f12 = Node(x1, y2).value, f21 = Node(x2, y1).value,
                 f22 = Node(x2, y2).value;
    if (x1 + 1 < x2 || y1 + 1 < y2) {
        const int xm = (x1 + x2) / 2, ym = (y1 + y2) / 2;
        const double f[4] = {f11, f12, f21, f22};
        if (Split(Node(xm, ym).value, f)) {
            Pass2(x1, xm, y1, ym);
            Pass2(xm, x2, y1, ym);
            Pass2(x1, xm, ym, y2);
            Pass2(xm, x2, ym, y2);
            return;
        }
    }
    for (unsigned p = 0; p < planes.size(); ++p) {
        const double L = planes[p];
        const int code = (f21 > L ? 1 : 0) + (f11 > L ? 2 : 0) + (f22 > L ? 4 : 0) + (f12 > L ? 8 : 0);
        if (code == 0 || code == 15) continue;
        double tL = 0, tR = 0, tB = 0, tT = 0;
        int yL = y1, yR = y1, xB = x1, xT = x1;
        if ((f11 > L) != (f12 > L)) {
            tL = Crossing(LEFT, x1, x2, y1, y2, L, f11, f12);
            yL = int(y1 + (y2 - y1) * tL + 0.5);
        }
        if ((f21 > L) != (f22 > L)) {
            tR = Crossing(RIGHT, x1, x2, y1, y2, L, f21, f22);
            yR = int(y1 + (y2 - y1) * tR + 0.5);
        }
        if ((f11 > L) != (f21 > L)) {
            tB = Crossing(BOTTOM, x1, x2, y1, y2, L, f11, f21);
            xB = int(x1 + (x2 - x1) * tB + 0.5);
        }
        if ((f12 > L) != (f22 > L)) {
            tT = Crossing(TOP, x1, x2, y1, y2, L, f12, f22);
            xT = int(x1 + (x2 - x1) * tT + 0.5);
        }
        const int plane = int(p);
        switch (code) {
        case 1:
        case 14: ExportLine(plane, xB, y1, x2, yR); break;
        case 2:
        case 13: ExportLine(plane, x1, yL, xB, y1); break;
        case 3:
        case 12: ExportLine(plane, x1, yL, x2, yR); break;
        case 4:
        case 11: ExportLine(plane, xT, y2, x2, yR); break;
        case 5:
        case 10: ExportLine(plane, xB, y1, xT, y2); break;
        case 7:
        case 8: ExportLine(plane, x1, yL, xT, y2); break;
        default: {
            // A saddle: the value where the two crossing lines meet decides the pairing.
            double ty = (tL + (tR - tL) * tB) / (1 - (tR - tL) * (tT - tB));
            double tx = tB + (tT - tB) * ty;
            if (!std::isfinite(tx) || !std::isfinite(ty)) tx = ty = 0.5;
            tx = std::clamp(tx, 0.0, 1.0);
            ty = std::clamp(ty, 0.0, 1.0);
            const double fc = owner ? owner->FieldFcn(limits[0] + stepX * (x1 + (x2 - x1) * tx),
                                                      limits[2] + stepY * (y1 + (y2 - y1) * ty))
                                    : L;
            if (fc == L) {
                ExportLine(plane, xB, y1, xT, y2);
                ExportLine(plane, x1, yL, x2, yR);
            } else if ((fc > L) == (f22 > L)) {
                ExportLine(plane, x1, yL, xT, y2);
                ExportLine(plane, xB, y1, x2, yR);
            } else {
                ExportLine(plane, x1, yL, xB, y1);
                ExportLine(plane, xT, y2, x2, yR);
            }
        }
        }
    }
}

// ---------------------------------------------------------------- CListContour

CListContour::CListContour(kxContourField* fieldOwner) : CContour(fieldOwner) {}

CListContour::~CListContour() { CListContour::ListCleanMemory(); }

void CListContour::InitMemory()
{
    CContour::InitMemory();
    if (stripLists.empty()) {
        stripLists.resize(planes.size());
        return;
    }
    for (CLineStripList& list : stripLists) list.clear();
    stripLists.resize(planes.size());
}

void CListContour::ListCleanMemory()
{
    CContour::CleanMemory();
    for (CLineStripList& list : stripLists) list.clear();
}

void CListContour::Generate()
{
    CContour::Generate();
    CompactStrips();
}

void CListContour::ExportLine(int plane, int x1, int y1, int x2, int y2)
{
    if (plane < 0 || size_t(plane) >= stripLists.size()) return;
    const unsigned a = unsigned(y1) * unsigned(fineCellsX + 1) + unsigned(x1);
    const unsigned b = unsigned(y2) * unsigned(fineCellsX + 1) + unsigned(x2);
    for (auto& strip : stripLists[size_t(plane)]) {
        CLineStrip& s = *strip;
        if (s.front() == a) {
            s.push_front(b);
            return;
        }
        if (s.back() == a) {
            s.push_back(b);
            return;
        }
        if (s.front() == b) {
            s.push_front(a);
            return;
        }
        if (s.back() == b) {
            s.push_back(a);
            return;
        }
    }
    auto strip = std::make_unique<CLineStrip>();
    strip->push_back(a);
    strip->push_back(b);
    stripLists[size_t(plane)].push_back(std::move(strip));
}

bool CListContour::MergeStrips(CLineStrip* a, CLineStrip* b)
{
    if (b->empty() || a->empty()) return false;
    if (b->front() == a->front()) {
        b->pop_front();
        for (unsigned v : *b) a->push_front(v);
    } else if (b->front() == a->back()) {
        b->pop_front();
        for (unsigned v : *b) a->push_back(v);
    } else if (b->back() == a->front()) {
        b->pop_back();
        for (auto it = b->rbegin(); it != b->rend(); ++it) a->push_front(*it);
    } else if (b->back() == a->back()) {
        b->pop_back();
        for (auto it = b->rbegin(); it != b->rend(); ++it) a->push_back(*it);
    } else {
        return false;
    }
    b->clear();
    return true;
}

double CListContour::Distance2(unsigned a, unsigned b) const
{
    const double dx = GetXi(int(a)) - GetXi(int(b)), dy = GetYi(int(a)) - GetYi(int(b));
    return dx * dx + dy * dy;
}

bool CListContour::ForceMerge(CLineStrip* a, CLineStrip* b)
{
    if (b->empty() || a->empty()) return false;
    const double W = Weld();
    if (Distance2(a->back(), b->front()) < W) {
        for (unsigned v : *b) a->push_back(v);
    } else if (Distance2(b->back(), a->front()) < W) {
        for (auto it = b->rbegin(); it != b->rend(); ++it) a->push_front(*it);
    } else if (Distance2(a->back(), b->back()) < W) {
        for (auto it = b->rbegin(); it != b->rend(); ++it) a->push_back(*it);
    } else if (Distance2(a->front(), b->front()) < W) {
        for (unsigned v : *b) a->push_front(v);
    } else {
        return false;
    }
    b->clear();
    return true;
}

bool CListContour::OnBoundary(const CLineStrip* strip) const
{
    if (!strip || strip->empty()) return false;
    auto edge = [&](unsigned n) {
        const double x = GetXi(int(n)), y = GetYi(int(n));
        return x == limits[0] || x == limits[1] || y == limits[2] || y == limits[3];
    };
    return edge(strip->front()) && edge(strip->back());
}

double CListContour::Area(const CLineStrip* strip) const
{
    if (!strip || strip->empty()) return 0;
    double sum = 0;
    auto term = [&](unsigned from, unsigned to) {
        const double x0 = GetXi(int(from)), y0 = GetYi(int(from)), x1 = GetXi(int(to)), y1 = GetYi(int(to));
        return (x1 + x0) * (y1 - y0) - (y1 + y0) * (x1 - x0);
    };
    for (size_t i = 1; i < strip->size(); ++i) sum += term((*strip)[i - 1], (*strip)[i]);
    sum += term(strip->back(), strip->front());
    if (Distance2(strip->front(), strip->back()) > 20.0 * (stepX * stepX + stepY * stepY)) {
        kxGetUi().Message("# open curve!\n");
        return 0;
    }
    return sum / 4.0;
}

double CListContour::EdgeWeight(const CLineStrip* strip, double r) const
{
    if (!strip || strip->empty()) return 0;
    size_t outside = 0;
    for (unsigned n : *strip)
        if (std::fabs(GetXi(int(n))) > r || std::fabs(GetYi(int(n))) > r) ++outside;
    return double(outside) / double(strip->size());
}

void CListContour::DumpPlane(unsigned plane) const
{
    if (plane >= stripLists.size() || plane >= planes.size()) return;
    const CLineStripList& list = stripLists[plane];
    wxString text = wxString::Format("Level : %f\n", planes[plane]);
    text += wxString::Format("Number of strips : %d\n", int(list.size()));
    text += "i np start end xstart ystart xend yend\n";
    int i = 0;
    for (const auto& s : list) {
        if (s->empty()) continue;
        text += wxString::Format("%d %d %d %d %g %g %g %g\r\n", i++, int(s->size()), int(s->front()), int(s->back()),
                                 GetXi(int(s->front())), GetYi(int(s->front())), GetXi(int(s->back())),
                                 GetYi(int(s->back())));
    }
    kxGetUi().Message(text);
}

void CListContour::CompactStrips()
{
    const double W = Weld();
    for (unsigned p = 0; p < stripLists.size(); ++p) {
        CLineStripList& list = stripLists[p];
        // Join strips that share an end node until nothing joins any more.
        for (bool joined = true; joined;) {
            joined = false;
            CLineStripList t;
            for (auto& s : list) {
                for (auto& other : t) {
                    if (MergeStrips(other.get(), s.get())) joined = true;
                    if (s->empty()) break;
                }
                if (!s->empty()) t.push_front(std::move(s));
            }
            list.clear();
            for (auto& s : t) {
                s->erase(std::unique(s->begin(), s->end()), s->end());
                if (s->size() > 1) list.push_front(std::move(s));
            }
        }
        if (list.empty()) continue;
        auto closed = [&](const CLineStrip& s) { return s.front() == s.back() || Distance2(s.front(), s.back()) < W; };
        size_t open = 0;
        for (const auto& s : list)
            if (!closed(*s)) ++open;
        const wxString boundary = "# open strip ends on boundary, continue.\n";
        if (open >= 2) {
            CLineStripList t;
            for (auto it = list.begin(); it != list.end();) {
                if (!closed(**it)) {
                    t.push_front(std::move(*it));
                    it = list.erase(it);
                } else {
                    ++it;
                }
            }
            while (t.size() >= 2) {
                CLineStrip* b = t.front().get();
                for (bool merged = true; merged;) {
                    merged = false;
                    for (auto it = std::next(t.begin()); it != t.end();) {
                        if (ForceMerge(b, it->get())) {
                            it = t.erase(it);
                            merged = true;
                        } else {
                            ++it;
                        }
                    }
                }
                if (Distance2(b->front(), b->back()) < W) {
                    list.push_front(std::move(t.front()));
                } else if (OnBoundary(b)) {
                    kxGetUi().Message(boundary);
                    list.push_front(std::move(t.front()));
                } else {
                    // A line that neither closes nor reaches the edge cannot be drawn as a
                    // contour: say so and leave it out.
                    kxGetUi().Message("unpaird open strip at 1!");
                }
                t.pop_front();
            }
            if (t.size() == 1) {
                if (OnBoundary(t.front().get())) {
                    kxGetUi().Message(boundary);
                    list.push_front(std::move(t.front()));
                } else {
                    kxGetUi().Message("unpaird open strip at 2!");
                    DumpPlane(p);
                }
            }
            t.clear();
        } else if (open == 1) {
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (closed(**it)) continue;
                if (OnBoundary(it->get())) {
                    kxGetUi().Message(boundary);
                } else {
                    kxGetUi().Message("unpaird open strip at 3!");
                    DumpPlane(p);
                    list.erase(it);
                }
                break;
            }
        }
    }
}
