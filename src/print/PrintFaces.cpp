// The flat faces of the scene (the document's triangles and four-cornered planes, the special
// triangles of the structure, the orbital surface) cut into small faces that the depth sort can
// interleave with the atoms and tubes in front of and behind them.
#include "print/korvixPrint.h"

#include "base/kxConstants.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportText.h"
#include "model/Matrix_Ops.h"
#include "model/IsoSurface.h"
#include "model/MolHelp.h"
#include "model/PrintRecords.h"
#include "model/kvo_cryst.h"
#include "model/Quaternion.h"
#include "model/VolumeData.h"
#include "model/kvocubeplane.h"
#include "model/kvotriang.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "volume/SliceContour.h"

#include <algorithm>
#include <cmath>

namespace {

// Direction towards the light for the flat faces, not of unit length: Shade divides by its length,
// the square root of 0.75. The orbital surface does not use it and has its own light in
// Make_IsoSurface.
const veca kFaceLight(-0.5, 0.5, 0.5);

veca PrintFacesLerp(const veca& a, const veca& b, double t)
{
    return veca(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
}

}  // namespace

// The view rotation of the printed structure and the centre of its view.
struct korvixPrint::FaceView {
    float back[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    double cx = 0, cy = 0;
    // Borrowed, not owned: Corner calls Factor through it, so the print object must outlive the
    // view.
    const korvixPrint* print = nullptr;

    // Either pointer may be null. Without a structure the rotation stays the identity, and without
    // a document the perspective spreads x and y about (0, 0) instead of the print's centre.
    FaceView(const korvixPrint& p, const mol* structure, const KorvixMolecule* doc) : print(&p)
    {
        if (structure) {
            float view[4][4];
            kx_build_rotmatrix(view, structure->rotQuat);
            Matrix_Ops::invers_GLmatrix(back, view);
        }
        if (doc) {
            cx = p.centre_[0];
            cy = p.centre_[1];
        }
    }
    veca Turn(const veca& p) const
    {
        veca r;
        Matrix_Ops::Mat_VecMult(p, back, &r);
        return r;
    }
    // A corner in print coordinates: turned, x and y spread by its perspective factor, z kept.
    veca Corner(const float* v) const
    {
        // The turn has to come first, because the perspective factor depends on the depth the
        // corner has after it.
        const veca r = Turn(veca(v[0], v[1], v[2]));
        const double f = print->Factor(r.z);
        return veca((r.x - cx) * f + cx, (r.y - cy) * f + cy, r.z);
    }
    // The turned unit normal and its light angle, both sides of a face alike.
    void Shade(const float* n, veca* normal, double* shade) const
    {
        *normal = Turn(veca(n[0], n[1], n[2]));
        const double ln = std::sqrt(normal->x * normal->x + normal->y * normal->y + normal->z * normal->z);
        const double ll = std::sqrt(0.25 + 0.25 + 0.25);
        // The normal's length is divided out here only for the angle; the normal handed back keeps
        // the length it had. The clamp keeps rounding from pushing the cosine past 1, where acos
        // would give NaN. A normal of (0, 0, 1) gives 0.5 / 0.866 = 0.577, about 54.7 degrees; (0,
        // 0, -1) gives 125.3, which the last step folds back to 54.7.
        double a = std::acos(std::clamp((normal->x * kFaceLight.x + normal->y * kFaceLight.y + normal->z * kFaceLight.z) /
                                            (ln * ll),
                                        -1.0, 1.0)) *
                   kxRadToDeg;
        // A zero normal makes the quotient 0 / 0, and that NaN passes through both clamp and acos,
        // so it has to be caught before the fold below.
        if (!std::isfinite(a)) a = 90;  // a face without a normal is lit from the side
        *shade = a > 90 ? 180 - a : a;
    }
};

// Picks the colour in three steps: the face's own, then the positive surface colour of the
// preferences entry at prefsIndex, then plain red if no preferences table is reachable.
rgbcolor korvixPrint::FaceColour(const rgbcolor* own) const
{
    if (own) return *own;
    const PrefsData* table = frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
    return table ? table->Get_PosSurfaceColor(unsigned(prefsIndex)) : rgbcolor{1, 0, 0};
}

// Writes a PostScript colour name such as /C3c into colorDefs. definedNames_ remembers the names
// across calls, so triangles and planes, which share the letter C, do not define one twice unless
// again is set. With again set the line is added regardless, and a later def in PostScript
// replaces the earlier value.
void korvixPrint::Define(char letter, int number, const rgbcolor* own, bool again)
{
    const std::string name = std::string(1, letter) + std::to_string(number);
    if (!again && definedNames_.count(name)) return;
    definedNames_.insert(name);
    const rgbcolor c = FaceColour(own);
    colorDefs.Add(wxString::FromUTF8(kxFormatC("/%s%dc {%.2f %.2f %.2f} def\n", std::string(1, letter).c_str(),
                                               number, c.r, c.g, c.b)));
}

// Works in two passes: the first defines the colours of the numbered parts, the second cuts each
// triangle into 100 flat pieces and passes them to Fill_UnSort. An empty or null list returns
// before persp is touched.
void korvixPrint::FaceTriangles(trianglesL* list, int kind)
{
    if (!list || list->GetCount() == 0) return;
    persp = 1;
    const char letter = kind == PK_SPECIAL_TRIANGLE ? 'I' : 'C';
    for (kvo_triangles* t : *list) {
        const int p = t->Get_Part();
        if (p == 0) continue;
        const bool known = std::find(colorParts.begin(), colorParts.end(), p) != colorParts.end();
        // For ordinary triangles the first one of a part settles its colour. Special triangles
        // define it again each time, so the last one of a part wins.
        if (kind == PK_SPECIAL_TRIANGLE || !known) {
            Define(letter, p, t->Get_Color(), kind == PK_SPECIAL_TRIANGLE);
            colorParts.Add(p);
        }
    }
    // The rotation comes from printed_, not from an argument, so printed_ must be set before this
    // call; if it is null the faces stay unturned.
    const FaceView view(*this, printed_, document_);
    int running = int(list->GetCount());
    for (kvo_triangles* t : *list) {
        veca normal;
        double shade;
        view.Shade(t->Get_CNorm(), &normal, &shade);
        const veca T0 = view.Corner(t->Get_Verts(0)), T1 = view.Corner(t->Get_Verts(1)),
                   T2 = view.Corner(t->Get_Verts(2));
        const int number = t->Get_Part() > 0 ? t->Get_Part() : running;
        // Every name a face is written with is defined, from its colour or the surface colour.
        Define(letter, number, t->Get_Color(), false);
        // Point i of row j: row 0 is the edge T0-T1 and row 10 the corner T2. Row j is divided
        // into 10 - j steps, so g(5, 2) lies two fifths of the way between the midpoints of T0-T2
        // and T1-T2. Row 10 has no steps and returns early to avoid dividing by zero.
        auto g = [&](int j, int i) {
            const veca L = PrintFacesLerp(T0, T2, j / 10.0), R = PrintFacesLerp(T1, T2, j / 10.0);
            return j == 10 ? L : PrintFacesLerp(L, R, double(i) / (10 - j));
        };
        // All pieces carry the whole triangle's normal and shade, so the cuts do not show as
        // changes of brightness; only their depths differ.
        auto make = [&](const veca& a, const veca& b, const veca& c) {
            auto* f = new ptriang;
            f->pt0 = a;
            f->pt1 = b;
            f->pt2 = c;
            f->normal = normal;
            f->shade = shade;
            Fill_UnSort(f, number, t->Get_Color(), kind, &triangList, -2);
        };
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 10 - j; ++i) {
                // Row j gives 10 - j pieces pointing towards T2, and the line after it fills the 9
                // - j gaps between them: 55 + 45 = 100 pieces. Neighbours call g with the same
                // arguments for a shared corner, so no seams open.
                make(g(j, i), g(j + 1, i), g(j, i + 1));
                if (i > 0) make(g(j, i), g(j + 1, i), g(j + 1, i - 1));
            }
        ++running;
    }
}

void korvixPrint::Make_Triangles(trianglesL* triangles) { FaceTriangles(triangles, PK_TRIANGLE); }

void korvixPrint::Make_SpezialTriangles(mol* structure)
{
    if (structure) FaceTriangles(structure->spezialTriangles.get(), PK_SPECIAL_TRIANGLE);
}

void korvixPrint::Make_CubePlanes(mol* structure)
{
    cubeplanesL* list = document_ ? document_->cubePlanes.get() : nullptr;
    if (!list || list->GetCount() == 0) return;
    persp = 1;
    // Parts already in colorParts are skipped, including those added by triangles, since both
    // kinds use the letter C. The loop over the pieces below still makes sure that each name it
    // uses is defined.
    for (kvo_cubeplanes* q : *list) {
        const int p = q->Get_Part();
        if (p == 0 || std::find(colorParts.begin(), colorParts.end(), p) != colorParts.end()) continue;
        Define('C', p, q->Get_Color(), false);
        colorParts.Add(p);
    }
    const FaceView view(*this, structure, document_);
    int running = int(list->GetCount());
    for (kvo_cubeplanes* q : *list) {
        veca normal;
        double shade;
        view.Shade(q->Get_CNorm(), &normal, &shade);
        // This must stay after Shade: the light angle is already fixed, and only the normal stored
        // with the pieces is altered.
        if (normal.z > 0) normal.z = -normal.z;
        const veca Q0 = view.Corner(q->Get_Verts(0)), Q1 = view.Corner(q->Get_Verts(1)),
                   Q2 = view.Corner(q->Get_Verts(2)), Q3 = view.Corner(q->Get_Verts(3));
        // Bilinear point of the plane, whose corners run round it in order: j moves along Q0-Q1
        // and Q3-Q2 together, k crosses from the first edge to the second. So g(5, 0) is the
        // midpoint of Q0-Q1 and g(10, 10) is Q2.
        auto g = [&](int j, int k) { return PrintFacesLerp(PrintFacesLerp(Q0, Q1, j / 10.0), PrintFacesLerp(Q3, Q2, j / 10.0), k / 10.0); };
        for (int j = 0; j < 10; ++j)
            for (int k = 0; k < 10; ++k) {
                auto* f = new pcubeplane;
                f->pt0 = g(j, k);
                f->pt1 = g(j + 1, k);
                f->pt2 = g(j + 1, k + 1);
                f->pt3 = g(j, k + 1);
                f->normal = normal;
                f->shade = shade;
                int number = q->Get_Part();
                // A plane without a positive part gets a new number and colour definition for
                // every piece, not one for the whole plane. As running also advances over numbered
                // planes, the second of 2 planes would use 102 to 201.
                if (number <= 0) {
                    number = running;
                    Define('C', number, q->Get_Color(), true);
                } else {
                    Define('C', number, q->Get_Color(), false);
                }
                Fill_UnSort(f, number, q->Get_Color(), PK_PLANE, &planeList, -2);
                ++running;
            }
    }
}

// Turns each surface piece of the page into shaded triangles and leaves their entries in the
// piece's own m_printList, not in triangList. A null page changes nothing.
void korvixPrint::Make_IsoSurface(mol* structure, kxGridPage* page)
{
    if (!page) return;
    persp = 1;
    const PrefsData* table = frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
    const rgbcolor pos = table ? table->Get_PosSurfaceColor(unsigned(prefsIndex)) : rgbcolor{1, 0, 0};
    const rgbcolor neg = table ? table->Get_NegSurfaceColor(unsigned(prefsIndex)) : rgbcolor{0, 1, 0};
    const FaceView view(*this, structure, document_);
    const double cz = centre_[2];
    int number = 0;
    for (const auto& piece : page->surfaces) {
        // Counted before the null test, so the number stays the piece's position in the page plus
        // one, and its two colour names exist even when the piece is null.
        ++number;
        colorDefs.Add(wxString::FromUTF8(kxFormatC("/F%dc1 {%.2f %.2f %.2f} def\n", number, pos.r, pos.g, pos.b)));
        colorDefs.Add(wxString::FromUTF8(kxFormatC("/F%dc2 {%.2f %.2f %.2f} def\n", number, neg.r, neg.g, neg.b)));
        if (!piece) continue;
        CIsoSurface& s = *piece;
        // The vertices in print coordinates, z spread like x and y.
        const size_t nv = std::min<size_t>(s.m_vertexCount, s.m_vertex.size() / 4);
        s.printVertices.assign(nv, veca());
        for (size_t v = 0; v < nv; ++v) {
            const veca r = view.Turn(veca(s.m_vertex[4 * v] + s.m_gridOrigin[0], s.m_vertex[4 * v + 1] + s.m_gridOrigin[1],
                                          s.m_vertex[4 * v + 2] + s.m_gridOrigin[2]));
            const double f = Factor(r.z);
            s.printVertices[v] = veca((r.x - view.cx) * f + view.cx, (r.y - view.cy) * f + view.cy, (r.z - cz) * f + cz);
        }
        // The list is rebuilt on each call; without the clear, a second print would add its
        // entries to those of the first.
        s.m_printList.clear();
        pdataL list;
        const size_t nt = std::min<size_t>(s.m_triangleCount, s.m_triangleIndex.size() / 3);
        for (size_t t = 0; t < nt; ++t) {
            const unsigned* idx = &s.m_triangleIndex[3 * t];
            // Skips a triangle that refers to a vertex beyond nv, which would read past the end of
            // printVertices.
            if (idx[0] >= nv || idx[1] >= nv || idx[2] >= nv) continue;
            // Vertices are stored as four values, and the fourth acts as a flag: a triangle is
            // kept as soon as one of its corners has exactly 1.0 there.
            if (!(s.m_vertex[4 * idx[0] + 3] == 1.0 || s.m_vertex[4 * idx[1] + 3] == 1.0 ||
                  s.m_vertex[4 * idx[2] + 3] == 1.0))
                continue;
            auto* f = new ptriang;
            f->pt0 = s.printVertices[idx[0]];
            f->pt1 = s.printVertices[idx[1]];
            f->pt2 = s.printVertices[idx[2]];
            // The normal is the cross product of two edges in print coordinates, so it follows the
            // shape after the perspective, and its direction depends on the order of the corners.
            const long double ax = f->pt0.x - f->pt1.x, ay = f->pt0.y - f->pt1.y, az = f->pt0.z - f->pt1.z;
            const long double bx = f->pt0.x - f->pt2.x, by = f->pt0.y - f->pt2.y, bz = f->pt0.z - f->pt2.z;
            const long double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
            const long double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            f->normal = len > 0 ? veca(double(nx / len), double(ny / len), double(nz / len)) : veca(0, 0, 0);
            // The light here is (-0.5, -0.5, -0.8), with length sqrt(1.14). Unlike Shade, nothing
            // folds the angle, so it runs from 0 to 180: a normal of (0, 0, -1) gives about 41.5
            // degrees, (0, 0, 1) about 138.5.
            const double ll = std::sqrt(0.25 + 0.25 + 0.64);
            const double c = len > 0 ? (-0.5 * f->normal.x - 0.5 * f->normal.y - 0.8 * f->normal.z) / ll : 0;
            f->shade = std::acos(std::clamp(c, -1.0, 1.0)) * kxRadToDeg;  // a degenerate piece: from the side
            // The sign of the kind carries the side of the surface. Only mode 1 has a negative
            // side, and a triangle without an entry in m_triangleSide counts as positive.
            const bool negative = s.m_mode == 1 && t < s.m_triangleSide.size() && s.m_triangleSide[t] != 0;
            Fill_UnSort(f, number, nullptr, negative ? -PK_ISO : PK_ISO, &list, -2);
        }
        for (_pdata* e : list) s.m_printList.push_back(e);
    }
}

void korvixPrint::Make_Surface(mol*, kxGridPage*) {}

// Traces contour lines on the page's first slice, maps their ends from the plane into the view and
// appends them as line entries. The first surface supplies the plane's matrix and the limits of
// the displayed range, so a page without surfaces gets no contours.
void korvixPrint::Make_SliceContours(mol* structure, kxGridPage* page)
{
    if (!structure || !structure->cell || !page || page->slices.empty() || page->surfaces.empty()) return;
    const IsoSlice& slice = page->slices[0];
    const int N = slice.sampleCount;
    if (!slice.active || !slice.valid || N < 2 || slice.values.size() < size_t(N) * size_t(N)) return;
    const CIsoSurface& host = *page->surfaces.front();
    const cryst& cell = *structure->cell;
    const FaceView view(*this, structure, document_);
    const double cz = centre_[2];
    // The sampled values as a grid over the plane square: column j (along u) at p = -3 + 6j/(N-1),
    // row i (along v) at q likewise.
    std::vector<double*> columns(size_t(N), nullptr);
    // The pointers lead straight into slice.values without a copy, so the slice must stay
    // unchanged while the tracer runs.
    for (int j = 0; j < N; ++j) columns[size_t(j)] = const_cast<double*>(&slice.values[size_t(j) * size_t(N)]);
    std::vector<double> at(static_cast<size_t>(N));
    // Needs N of at least 2, as checked above. With N = 101, at[0] is -3, at[50] is 0 and at[100]
    // is 3; the same positions serve both axes.
    for (int k = 0; k < N; ++k) at[size_t(k)] = -3.0 + 6.0 * k / (N - 1);
    // A point of the plane: in the displayed cell range (fractional), then where the view has it.
    auto place = [&](const veca& pq, veca* out) {
        double f[3];
        for (int r = 0; r < 3; ++r) {
            const double* row = host.m_sliceMatrix[r];
            f[r] = pq.x * row[0] + pq.y * row[1] + row[3];
            // The small tolerance keeps points that lie on the border of the range from being lost
            // to rounding.
            if (f[r] < host.m_sliceBoxMin[r] - 1e-6 || f[r] > host.m_sliceBoxMax[r] + 1e-6) return false;
        }
        double c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = double(f[0] * cell.cellMat[0][k] + f[1] * cell.cellMat[1][k] + f[2] * cell.cellMat[2][k]);
        const veca r = view.Turn(veca(c[0] + double(cell.GetDisIsoX()), c[1] + double(cell.GetDisIsoY()),
                                      c[2] + double(cell.GetDisIsoZ())));
        const double factor = Factor(r.z);
        *out = veca((r.x - view.cx) * factor + view.cx, (r.y - view.cy) * factor + view.cy, (r.z - cz) * factor + cz);
        return true;
    };
    molhelp tracer(nullptr);
    const std::vector<double> levels = kxSliceContourLevels(slice, page->controls.contourCount);
    for (size_t level = 0; level < levels.size(); ++level) {
        // One level at a time, so that each segment is known to belong to it.
        unsigned long found = 0, capacity = 1000;
        plin* segments = new plin[capacity];
        // The result replaces segments, and the delete[] at the end of the loop frees whichever
        // array came back, so the pointer passed in must not be kept or freed separately.
        segments = tracer.conrec(columns.data(), 0, N - 1, 0, N - 1, at.data(), at.data(), 1, &levels[level], segments,
                                 &found, &capacity);
        const unsigned char* c = kxSliceContourColour(*page, int(level));
        // Each line stores the address of its colour in barColours_, so that container must not
        // move its elements as it grows, nor be emptied while the lines are still in use.
        barColours_.push_back(rgbcolor{c[0] / 255.0, c[1] / 255.0, c[2] / 255.0});
        for (unsigned long k = 0; k < found; ++k) {
            veca a, b;
            // A segment with one end outside the range is dropped whole, not shortened to the
            // border.
            if (!place(segments[k].start, &a) || !place(segments[k].end, &b)) continue;
            auto* line = new plin;
            line->start = a;
            line->end = b;
            line->width = 0.02;
            line->color = &barColours_.back();
            _pdata* e = New_Entry();
            e->kind = PK_LINE;
            e->number = 0;
            // The depth is the mean z of the two ends, so a long segment is sorted as if it lay at
            // its middle.
            e->depth = (a.z + b.z) / 2;
            e->prim.reset(line);
            ++count;
            Fill_Append(e, nullptr, -2);
        }
        delete[] segments;
    }
}

// Appends the colour bar and its two end values at fixed print positions, without turn or
// perspective. The structure is only tested for null.
void korvixPrint::Make_Iso_Legende(mol* structure, kxGridPage* page)
{
    if (!structure || !page) return;
    // 256 strokes a hundredth apart, each a little wider than the gap, stack into a bar.
    for (int i = 0; i < 256; ++i) {
        // The index runs from 0 to 254: i = 128 gives 127 and i = 255 gives 254.
        const unsigned char* c = page->colorTable[i * 255 / 256];
        barColours_.push_back(rgbcolor{c[0] / 256.0, c[1] / 256.0, c[2] / 256.0});
        auto* line = new plin;
        line->start = veca(10, 2 + i / 100.0, -0.01);
        line->end = veca(10.2, 2 + i / 100.0, -0.01);
        line->width = 0.012;
        line->color = &barColours_.back();
        _pdata* e = New_Entry();
        e->kind = PK_LINE;
        e->number = 0;
        e->depth = -0.01;
        e->prim.reset(line);
        ++count;
        Fill_Append(e, nullptr, -2);
    }
    // The two end values, in the text colour: the view's white would vanish on paper.
    const wxString* texts[2] = {&page->scaleMinText, &page->scaleMaxText};
    // The lower value stands level with the first stroke at 2, the upper just above the last at
    // 4.55.
    const double heights[2] = {2, 4.56};
    for (int k = 0; k < 2; ++k) {
        auto* label = new plab;
        label->pos = veca(10.25, heights[k], 900);
        label->size = 1.8;
        label->text = *texts[k];
        _pdata* e = New_Entry();
        e->kind = PK_LABEL;
        e->number = 0;
        e->depth = 900;
        e->prim.reset(label);
        ++count;
        Fill_Append(e, nullptr, -2);
    }
    // Reached only after the whole bar has been appended, so a call that returned early leaves the
    // page unrecorded.
    barsListed_.insert(page);
}
