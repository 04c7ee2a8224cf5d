// Band-structure files: VASP EIGENVAL with the KPOINTS labels and PROCAR projections beside it,
// and the band files of LMTO, CRYSTAL, PWscf, LOBSTER (fat bands), DFTB+, ABINIT and SIESTA.
#include "plot/PropertyModel.h"
#include "plot/PropertyText.h"
#include "document/PropertyFiles.h"

#include "base/kxTextBuffer.h"
#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "model/BandPath.h"
#include "model/block_file.h"
#include "model/kvo_cryst.h"
#include "model/mol.h"

#include <wx/filename.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <cmath>
#include <limits>
#include <string>

namespace {

const double kNone = std::numeric_limits<double>::quiet_NaN();

wxString PropBandsText(std::string_view s) { return wxString::FromUTF8(s.data(), s.size()); }

double PropBandsWord(const std::vector<std::string_view>& words, size_t i) { return i < words.size() ? kxPropAtof(words[i]) : 0.0; }

int CountWord(const std::vector<std::string_view>& words, size_t i)
{
    return i < words.size() ? kxPropCount(words[i]) : 0;
}

// The text after the first `mark`, empty when there is none.
std::string_view PropBandsAfter(std::string_view line, char mark, int nth = 1)
{
    size_t at = std::string_view::npos, from = 0;
    for (int i = 0; i < nth; ++i) {
        at = line.find(mark, from);
        if (at == std::string_view::npos) return std::string_view();
        from = at + 1;
    }
    return line.substr(at + 1);
}

double PropBandsDistance(const kxBandPoint& a, const kxBandPoint& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

void PropBandsWiden(_ldospd* block, double e, bool* seeded)
{
    if (!*seeded) {
        block->yMin = block->yMax = e;
        *seeded = true;
    }
    block->yMin = std::min(block->yMin, e);
    block->yMax = std::max(block->yMax, e);
}

// The next x of a curve: 0 for its first point, else its last x plus the step.
double NextX(const _datapoints* r, bool first, double step) { return first || r->x.empty() ? 0.0 : r->x.back() + step; }

// A companion of `path`: the same folder and extension, the name `name`.
wxString Companion(const wxString& path, const char* name)
{
    wxFileName f(path);
    f.SetName(name);
    return f.GetFullPath();
}

// The cell of the POSCAR at `path` for the points of a Cartesian KPOINTS: its lattice vectors
// (scaled) and its scale factor (from a volume, when line 2 gives one); false when it gives none.
bool PoscarKpointsCell(const wxString& path, kxKpointsCell* cell)
{
    std::ifstream in(std::string(path.fn_str()), std::ios::binary);
    std::string line;
    std::vector<std::string_view> words;
    double scale = 0;
    std::array<std::array<double, 3>, 3> raw{};
    for (int i = 1; i <= 5; ++i) {
        if (!std::getline(in, line)) return false;
        for (char& c : line)
            if (c == '\t' || c == '\r') c = ' ';
        if (i == 1) continue;
        kxSplitBlanks(line, words);
        if (i == 2) {
            // Three scale factors, one per axis, give no one length for the k-points' unit.
            if (words.size() < 1 || !kxWordIsNumber(words[0]) || (words.size() > 1 && kxWordIsNumber(words[1]))) return false;
            scale = kxPropAtof(words[0]);
            continue;
        }
        if (!kxPropLeadingNumbers(words, 3)) return false;
        for (size_t j = 0; j < 3; ++j) raw[size_t(i - 3)][j] = kxPropAtof(words[j]);
    }
    if (scale < 0) {
        const auto& a = raw;
        const double volume = std::fabs(a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                                        a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                                        a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]));
        if (!(volume > 0)) return false;
        scale = std::cbrt(-scale / volume);
    }
    if (!(scale > 0) || !std::isfinite(scale)) return false;
    cell->scale = scale;
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j) cell->lattice[i][j] = raw[i][j] * scale;
    return true;
}

}  // namespace

bool kxPropertyModel::Fits(double cells) const { return cells >= 0 && cells <= double(inputBytes_) / 2 + 64; }

wxString kxPropertyModel::Find_SpecialPoint(long double x, long double y, long double z, long double t) const
{
    if (kLabels.empty()) return kxBuiltinSpecialPoint(double(x), double(y), double(z), double(t));
    const long double X = std::fabs(x), Y = std::fabs(y), Z = std::fabs(z);
    for (size_t i = 0; i < kLabels.size() && i < kCoords.size(); ++i)
        if (std::fabs(X - kCoords[i].x) < t && std::fabs(Y - kCoords[i].y) < t && std::fabs(Z - kCoords[i].z) < t)
            return kLabels[i];
    return wxString();
}

// ---------------------------------------------------------------- VASP

void kxPropertyModel::ReadKpointLabels(const wxString& path, const kxKpointsCell* cell)
{
    if (!wxFileName::FileExists(path)) return;
    kLabels.Clear();
    kCoords.clear();
    for (const kxKpointLabel& p : kxReadKpointLabels(path, cell)) {
        kCoords.emplace_back(p.x, p.y, p.z);
        kLabels.Add(p.label);
    }
}

bool kxPropertyModel::Read_VASPBAND(kxPropPage* page, const wxString& path)
{
    _ldospd* block = NewBlock(page, FMT_VASP_EIGENVAL);
    auto corrupt = [this](const wxString& why) { return Corrupt(why); };
    if (!reader) return corrupt("it cannot be read.");
    // A POSCAR beside it of another atom count is another run's: the document does not open it,
    // and its cell would give the path other lengths; it is told. The run's own gives the cell in
    // which the points of a Cartesian KPOINTS are the run's reciprocal coordinates.
    kxKpointsCell kpointsCell;
    bool haveCell = false;
    if (!path.empty()) {
        // The structure the document opens beside it: "POSCAR" in its folder, whatever its name.
        const wxString poscar = wxFileName(wxFileName(path).GetPath(), kxCompanionName(FMT_VASP_EIGENVAL)).GetFullPath();
        if (wxFileName::FileExists(poscar) && kxCompanionFits(path, FMT_VASP_EIGENVAL, poscar)) {
            haveCell = PoscarKpointsCell(poscar, &kpointsCell);
        } else if (wxFileName::FileExists(poscar)) {
            kxGetUi().Message(kxCompanionMisfit(path, FMT_VASP_EIGENVAL, poscar, "EIGENVAL") + "\n" + path);
        }
    }
    const kxKpointsCell* cell = haveCell ? &kpointsCell : nullptr;
    if (!path.empty() && wxFileName::FileExists(Companion(path, "KPOINTS")))
        ReadKpointLabels(Companion(path, "KPOINTS"), cell);

    std::vector<std::string_view> words;
    int nSpin = 1, nBands = 0, K = 0, fileIons = 0;
    // The header states the spin channels (line 1) and the k-point and band counts (line 6); the
    // file must hold what they state, else it is no EIGENVAL or it was cut short.
    auto refuse = [&](const wxString& why) {
        kxGetUi().Message(kxPropCorruptText(path, why));
        return false;
    };
    for (int i = 1; i <= 7; ++i) {
        if (!GetLine() || reader->eof() || (i == 1 && Line().empty())) {
            if (i == 1) return corrupt("line 1 is empty.");
            return refuse(wxString::Format("the file ends in its header, at line %d.", i));
        }
        if (i == 1) {
            kxSplitBlanks(Line(), words);
            if (words.size() < 4 || !kxPropIsInteger(words[0]) || !kxPropIsInteger(words[3]) ||
                (CountWord(words, 3) != 1 && CountWord(words, 3) != 2))
                return refuse("line 1 does not give the atom and spin counts of an EIGENVAL file.");
            nSpin = CountWord(words, 3);
            fileIons = CountWord(words, 0);
        } else if (i == 6) {
            kxSplitBlanks(Line(), words);
            if (words.size() < 3 || !kxPropIsInteger(words[0]) || !kxPropIsInteger(words[1]) ||
                !kxPropIsInteger(words[2]) || CountWord(words, 1) < 1 || CountWord(words, 2) < 1)
                return refuse("line 6 does not give the electron, k-point and band counts of an EIGENVAL file.");
            K = CountWord(words, 1);
            nBands = CountWord(words, 2);
        }
    }
    if (!Fits(double(nBands) * nSpin)) return corrupt("the counts of its header are more than the file can hold.");
    const int fileK = K;

    // The k-points with their energies: K blocks of a k-point line (three coordinates and a
    // weight) and a line per band (its number, then an energy per spin channel).
    std::vector<kxBandPoint> points;
    std::vector<double> weights;
    std::vector<double> energies;
    const size_t stride = size_t(nBands) * size_t(nSpin);
    size_t lineNo = 7;
    auto next = [&]() {
        if (!GetLine() || reader->eof()) return false;
        ++lineNo;
        return true;
    };
    auto blank = [](std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; };
    // A file cut inside a line is told as cut where its last, broken line stands.
    // (Text that zeros stopped ends inside a line only where they stand inside one.)
    const bool stopped = !reader->BinaryContent().empty();
    const bool cut = stopped ? reader->EndsInsideLine() : kxPropFileEndsInsideLine(path);
    auto endsInside = [&](int k) {
        return wxString::Format("the file ends inside k-point %d of the %d its header states.", k + 1, K);
    };
    size_t bandWords = 0, lastBandWords = 0;
    for (int k = 0; k < K; ++k) {
        bool got;
        while ((got = next()) && blank(Line())) {}
        if (!got)
            return refuse(wxString::Format("the file ends after %d of the %d k-points its header states.", k, K));
        kxSplitBlanks(Line(), words);
        if (!kxPropLeadingNumbers(words, 4)) {
            if (cut && !next()) return refuse(endsInside(k));
            return refuse(wxString::Format("line %zu should be k-point %d: three coordinates and a weight.", lineNo, k + 1));
        }
        points.push_back(kxBandPoint{kxPropAtof(words[0]), kxPropAtof(words[1]), kxPropAtof(words[2]), true});
        weights.push_back(kxPropAtof(words[3]));
        energies.resize(energies.size() + stride, kNone);
        double* e = energies.data() + energies.size() - stride;
        for (int b = 0; b < nBands; ++b) {
            if (!next()) return refuse(endsInside(k));
            kxSplitBlanks(Line(), words);
            if (words.empty() || !kxPropIsInteger(words[0]) || !kxPropLeadingNumbers(words, size_t(nSpin) + 1)) {
                if (cut && !next()) return refuse(endsInside(k));
                return refuse(wxString::Format("line %zu should be band %d of k-point %d: its number and %d energ%s.",
                                               lineNo, b + 1, k + 1, nSpin, nSpin == 1 ? "y" : "ies"));
            }
            // Every band line holds as many numbers as the first (the occupations follow the
            // energies): a last line broken by a cut lost some of them.
            if (bandWords == 0) bandWords = words.size();
            lastBandWords = words.size();
            for (int s = 0; s < nSpin; ++s) e[size_t(b) * size_t(nSpin) + size_t(s)] = kxPropAtof(words[size_t(s) + 1]);
        }
    }
    // What follows the last k-point is blank; text there (another file run into it, a note) is
    // no part of the bands, and is told.
    size_t junk = 0;
    while (junk == 0 && next())
        if (!blank(Line())) junk = lineNo;
    reader->close();
    // A whole last line without its line feed is a whole line; one that lost numbers was cut.
    if (cut && junk == 0 && (lastBandWords < bandWords || (!stopped && kxPropLastLineLacksNumbers(path))))
        return refuse(endsInside(K - 1));
    if (junk > 0)
        kxGetUi().Message(wxString::Format("Line %zu follows the %d k-points the header states and is no part of them:\n",
                                           junk, K) +
                          path + "\nThe bands of those k-points are shown.");
    // A hybrid-functional band run lists the weighted grid of its self-consistent cycle before
    // the path, which has weight 0: the path alone is the band structure, as in its vasprun.xml.
    const std::vector<size_t> taken = kxBandPathPoints(weights, points.size());
    std::vector<double> fileEnergies;  // those of every k-point, when the path is a part of them
    if (taken.size() < points.size()) {
        std::vector<kxBandPoint> pathPoints;
        std::vector<double> pathEnergies;
        for (size_t k : taken) {
            pathPoints.push_back(points[k]);
            pathEnergies.insert(pathEnergies.end(), energies.begin() + std::ptrdiff_t(k * stride),
                                energies.begin() + std::ptrdiff_t((k + 1) * stride));
        }
        points.swap(pathPoints);
        energies.swap(pathEnergies);
        fileEnergies.swap(pathEnergies);
        K = int(points.size());
    }
    // A repeated point of a line-mode path starts a segment.
    size_t repeated = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const kxBandPoint &p = points[i], &q = points[i - 1];
        if (p.whole && p.x == q.x && p.y == q.y && p.z == q.z) ++repeated;
    }
    // The lines of a line-mode path break where the k-points show it (a corner written twice); a
    // KPOINTS beside the file that states other lines belongs to another run, and is told.
    wxString pathNote;
    const size_t lineLength = kxBandPathLineLength(
        points, 0, path.empty() ? 0 : kxKpointsLineLength(Companion(path, "KPOINTS")), "EIGENVAL", &pathNote);
    if (pathNote.empty() && !path.empty() && wxFileName::FileExists(Companion(path, "KPOINTS"))) {
        // Of the same lines, but its corners are not the run's points: its labels are left out.
        pathNote = kxKpointsCornersTold(points, lineLength, Companion(path, "KPOINTS"), "EIGENVAL", cell);
        if (!pathNote.empty()) {
            kLabels.Clear();
            kCoords.clear();
        }
    }
    if (!pathNote.empty()) kxGetUi().Message(pathNote);
    // An EIGENVAL holds no cell: the path runs through reciprocal space of the document's crystal
    // when the page belongs to one, else along the coordinates as written.
    kxReciprocalCell reciprocal;
    bool metric = false;
    kxLatticeTable table;
    if (const mol* m = doc_ ? doc_->CurMol() : nullptr; m && m->cell) {
        std::array<std::array<double, 3>, 3> lattice;
        for (size_t i = 0; i < 3; ++i)
            for (size_t j = 0; j < 3; ++j) lattice[i][j] = double(m->cell->boxVec[i][j]);
        metric = kxReciprocalOf(lattice, &reciprocal);
        kxLatticeOf(lattice, &table);
    }
    // Without KPOINTS labels a crystal's points are named by the table of its own lattice (or not
    // at all); only a page without a crystal falls back on the built-in table.
    const bool ownLattice = metric && kLabels.empty();
    kxBandSegments(points, energies, nBands, nSpin, size_t(std::max(K, 0)), std::min(repeated + 1, points.size()),
                   [this, ownLattice, &table](double x, double y, double z, double t) {
                       return ownLattice ? kxLatticeSpecialPoint(table, x, y, z, t) : Find_SpecialPoint(x, y, z, t);
                   },
                   block, true, metric ? &reciprocal : nullptr, lineLength);
    block->xMin = 0;
    block->xMax = K;
    block->yMin = block->yMinShown = -10;
    block->yMax = block->yMaxShown = 10;

    page->procarKPoints.clear();
    const wxString procar = path.empty() ? wxString() : Companion(path, "PROCAR");
    if (!procar.empty() && wxFileName::FileExists(procar)) {
        // A PROCAR that is not whole gives no projections: the band page says so.
        wxString why = wxString::FromUTF8(kxBinaryContentReason(std::string(procar.fn_str())).c_str());
        if (why.empty()) kxReadProcar(procar, page->procarKPoints, &why);
        if (why.empty() && kxPropLastLineLacksNumbers(procar)) why = "it ends inside a line";
        if (!why.empty()) {
            page->procarKPoints.clear();
            kxGetUi().Message("The PROCAR beside the EIGENVAL is not whole (" + why + "):\n" + procar +
                              "\nThe bands are shown without its projections.");
        }
        // A PROCAR of another run would mark the bands with another run's atoms: its k-points,
        // bands and ions must be the EIGENVAL's (line 1 states the ions).
        const auto& kp = page->procarKPoints;
        if (!kp.empty()) {
            const size_t bands = kp.front().bands.size();
            const size_t ions = bands > 0 ? kp.front().bands.front().Ions() : 0;
            if (kp.size() != size_t(fileK) || bands != size_t(nBands) || (ions > 0 && ions != size_t(fileIons))) {
                kxGetUi().Message(wxString::Format("The PROCAR beside the EIGENVAL is of another run: it holds %zu "
                                                   "k-points, %zu bands and %zu ions where the EIGENVAL holds %d, %d "
                                                   "and %d:\n", kp.size(), bands, ions, fileK, nBands, fileIons) +
                                  procar + "\nThe bands are shown without its projections.");
                page->procarKPoints.clear();
            }
        }
        // Of the right counts, it is of another run all the same (a rerun without projections
        // left the old PROCAR) when the energy it states for a band is not the EIGENVAL's. Both
        // files write the energies to a micro-eV; 1 meV passes the rounding of either.
        const std::vector<double>& all = fileEnergies.empty() ? energies : fileEnergies;
        for (size_t k = 0; k < kp.size() && k * stride < all.size(); ++k) {
            size_t b = 0;
            while (b < kp[k].bands.size() && b < size_t(nBands) &&
                   std::fabs(kp[k].bands[b].energy - all[k * stride + b * size_t(nSpin)]) <= 1e-3)
                ++b;
            if (b < kp[k].bands.size() && b < size_t(nBands)) {
                kxGetUi().Message(wxString::Format("The PROCAR beside the EIGENVAL is of another run: it gives band %zu "
                                                   "of k-point %zu the energy %.6f eV where the EIGENVAL gives %.6f "
                                                   "eV:\n", b + 1, k + 1, kp[k].bands[b].energy,
                                                   all[k * stride + b * size_t(nSpin)]) +
                                  procar + "\nThe bands are shown without its projections.");
                page->procarKPoints.clear();
                break;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- LMTO

bool kxPropertyModel::Read_LMTOBAND(kxPropPage* page)
{
    _ldospd* block = NewBlock(page, FMT_LMTO_BAND);
    block->yMin = 1000;
    block->yMax = -1000;
    block->nSets = 0;
    if (!reader) return false;
    std::vector<std::string_view> words;
    GetLine();
    kxSplitBlanks(Line(), words);
    const int B = std::max(CountWord(words, 0), 0), C = std::max(CountWord(words, 3), 0);
    block->nSub = B;
    block->nSpin = C;
    block->fermi = PropBandsWord(words, 1);
    if (!Fits(kxPropCells({double(B), double(C)}))) {
        return Corrupt("the counts of its header are more than the file can hold.");
    }
    GetLine();
    // Each segment header states its k-points, and line 1 the bands and columns of each: a
    // segment that ends before them was cut, and the segments before it are whole.
    wxString cut;
    while (!reader->eof() && !kxHas(Line(), "X X") && cut.empty()) {
        kxSplitBlanks(Line(), words);
        const int N = CountWord(words, 0);
        if (block->nSets == 0) block->setNames.Clear();
        ++block->nSets;
        block->setNames.Add((words.size() > 1 ? PropBandsText(words[1]) : wxString()) + " " +
                            (words.size() > 2 ? PropBandsText(words[2]) : wxString()));
        auto* set = new dataset(block->nSets - 1, B, C);
        block->data.Append(set);
        kxBandPoint previous;
        double step = 0;
        int wholeK = 0;
        // Each k-point reads a line per column; without columns nothing would end the count.
        for (int i = 0; i < N && C > 0 && !reader->eof(); ++i) {
            bool whole = true;
            for (int j = 0; j < C && !reader->eof(); ++j) {
                GetLine();
                kxSplitBlanks(Line(), words);
                const kxBandPoint k{PropBandsWord(words, 0), PropBandsWord(words, 1), PropBandsWord(words, 2)};
                // Every column repeats the k-point line: the step is taken from the first.
                if (i > 0 && j == 0) step = PropBandsDistance(previous, k);
                previous = k;
                words.clear();
                size_t at = 0;
                for (int b = 0; b < B; ++b) {
                    while (at >= words.size() && !reader->eof()) {
                        GetLine();
                        kxSplitBlanks(Line(), words);
                        at = 0;
                    }
                    if (at >= words.size()) {
                        whole = false;
                        break;
                    }
                    const double e = kxPropAtof(words[at++]);
                    _datapoints* r = set->Get_Set(b, j);
                    r->x.push_back(NextX(r, i == 0, step));
                    r->y.push_back(e);
                    block->yMin = std::min(block->yMin, e);
                    block->yMax = std::max(block->yMax, e);
                }
                if (j + 1 < C && reader->eof()) whole = false;
            }
            if (!whole) break;
            ++wholeK;
        }
        if (C > 0 && wholeK < N)
            cut = wxString::Format("segment %d ends after %d of the %d k-points its header states", block->nSets, wholeK, N);
        GetLine();
    }
    if (!cut.empty() && !KeepWholeSegments(block, block->nSets - 1, cut)) return false;
    block->xMin = -10;
    block->xMax = 10;
    block->yMinShown = block->yMin;
    block->yMaxShown = block->yMax;
    return true;
}

bool kxPropertyModel::Read_LMTOFBAND(kxPropPage* page, const wxString& path)
{
    kxGetUi().Message("Nothing read: LMTO fat-band files are not supported!\n" + path);
    return false;
}

bool kxPropertyModel::Read_LMTOFBAND64(kxPropPage* page, const wxString& path) { return Read_LMTOFBAND(page, path); }

// ---------------------------------------------------------------- CRYSTAL

bool kxPropertyModel::Read_CRYSTAL06BAND(kxPropPage* page)
{
    _ldospd* block = NewBlock(page, FMT_CRYSTAL_BAND);
    auto corrupt = [this](const wxString& why) { return Corrupt(why); };
    if (!reader) return corrupt("it cannot be read.");
    // Header columns (from 1): 9-13 bands, 14-18 k-points, 31-42 step, 43-54 Fermi energy.
    bool seen = false;
    int nBands = 0, nK = 0, blocks = 0;
    while (GetLine()) {
        const std::string_view line = Line();
        if (!seen) {
            nBands = std::max(kxPropCount(kxColumns(line, 8, 5)), 0);
            nK = std::max(kxPropCount(kxColumns(line, 13, 5)), 0);
            block->fermi = 2 * kxPropAtof(kxColumns(line, 42, 12));
        }
        if (kxHas(line, "BAND")) {
            seen = true;
            ++blocks;
        }
    }
    block->nSets = blocks;
    block->nSub = nBands;
    block->nSpin = 1;
    // Every block holds at least one 12-character field per band.
    if (!Fits(kxPropCells({double(blocks), double(nBands), 6}))) return corrupt("the counts of its header are more than the file can hold.");
    reader->seekg();
    for (int j = 0; j < blocks; ++j) {
        auto* set = new dataset(j, nBands, 1);
        block->data.Append(set);
        GetLine();
        if (reader->eof()) return corrupt(wxString::Format("the file ends before the header of band block %d of %d.", j + 1, blocks));
        const double step = kxPropAtof(kxColumns(Line(), 30, 12));
        block->fermi = 2 * kxPropAtof(kxColumns(Line(), 42, 12));
        GetLine();
        if (reader->eof()) return corrupt(wxString::Format("the file ends inside the header of band block %d of %d.", j + 1, blocks));
        block->yMin = block->yMinShown = 2 * kxPropAtof(kxColumns(Line(), 0, 12));
        block->yMax = block->yMaxShown = 2 * kxPropAtof(kxColumns(Line(), 12, 12));
        GetLine();
        if (reader->eof()) return corrupt(wxString::Format("the file ends inside the header of band block %d of %d.", j + 1, blocks));
        block->setNames.Add(PropBandsText(Line()));
        GetLine();
        size_t at = 0;
        bool more = !reader->eof();
        int values = 0;
        for (int k = 0; k < nK && more; ++k)
            for (int b = 0; b < nBands; ++b) {
                while (at + 2 > Line().size()) {
                    if (reader->eof() || !GetLine() || reader->eof()) {
                        more = false;
                        break;
                    }
                    at = 0;
                }
                if (!more) break;
                // Energies are doubled as the Fermi energy and the window are, so that the
                // Fermi line meets the bands.
                const double e = 2 * kxPropAtof(kxColumns(Line(), at, 12));
                at += 12;
                _datapoints* r = set->Get_Set(b, 0);
                r->x.push_back(NextX(r, k == 0, step));
                r->y.push_back(e);
                ++values;
            }
        // The header states the bands and k-points of every block: a block that ends before them
        // was cut, and the blocks before it are whole.
        if (!more) {
            if (!KeepWholeSegments(block, j, wxString::Format("band block %d of %d ends after %d of the %lld energies "
                                                              "its header states", j + 1, blocks, values, (long long)nK * nBands)))
                return false;
            break;
        }
    }
    block->xMin = -10;
    block->xMax = 10;
    return true;
}

// ---------------------------------------------------------------- PWscf

bool kxPropertyModel::Read_PWSCFBAND(kxPropPage* page)
{
    _ldospd* block = NewBlock(page, FMT_PWSCF_BAND);
    block->nSets = 1;
    block->nSpin = 1;
    if (!reader) return false;
    std::vector<std::string_view> words;
    GetLine();
    GetLine();
    const int K = kxPropCount(Line());
    // Three coordinates and one energy per band on every k-point line.
    GetLine();
    kxSplitBlanks(Line(), words);
    const int nBands = std::max(int(words.size()) - 3, 0);
    reader->seekg();
    GetLine();
    GetLine();

    std::vector<kxBandPoint> points;
    std::vector<double> energies;
    bool seeded = false;
    while (GetLine()) {
        if (Line().size() <= 2) continue;
        kxSplitBlanks(Line(), words);
        points.push_back(kxBandPoint{PropBandsWord(words, 0), PropBandsWord(words, 1), PropBandsWord(words, 2), words.size() >= 3});
        for (int b = 0; b < nBands; ++b) {
            const size_t at = 3 + size_t(b);
            energies.push_back(at < words.size() ? kxPropAtof(words[at]) : kNone);
            if (at < words.size()) PropBandsWiden(block, energies.back(), &seeded);
        }
    }
    kxBandSegments(points, energies, nBands, 1, size_t(std::max(K, 0)), 1,
                   [this](double x, double y, double z, double t) { return Find_SpecialPoint(x, y, z, t); },
                   block, false);
    if (block->nSets <= 1 && block->setNames.empty()) block->setNames.Add("BAND 1");
    block->xMin = -10;
    block->xMax = 10;
    return true;
}

bool kxPropertyModel::Read_PWSCFDOS(kxPropPage* page)
{
    kxGetUi().Message("NOT YET IMPLEMENTED!\nPlease send DOS-file to korvix-support@example.org\nThanks!");
    NewBlock(page, FMT_PWSCF_DOS);
    return false;
}

// ---------------------------------------------------------------- LOBSTER fat bands

bool kxPropertyModel::Read_LOBSTER_FATBAND(kxPropPage* page, const wxString& path)
{
    _ldospd* block = NewBlock(page, FMT_LOBSTER_FATBAND);
    if (!reader) return false;
    auto refuse = [&](const wxString& why) {
        kxGetUi().Message(kxPropCorruptText(path, why));
        return false;
    };
    std::vector<std::string_view> words;
    GetLine();
    // LOBSTER names the file's kind on its first line ("# FATBAND for si 3p NBANDS 36", or
    // "LOBSTER FATBAND: names").
    if (reader->eof() && Line().empty()) return refuse("the file is empty.");
    if (!kxHas(Line(), "FATBAND")) return refuse("line 1 does not name a LOBSTER fat-band file.");
    int stated = 0;  // the band count line 1 states, 0 when it states none
    if (const size_t at = Line().find("NBANDS"); at != std::string_view::npos) {
        kxSplitBlanks(Line().substr(at + 6), words);
        if (!words.empty() && kxPropIsInteger(words[0])) stated = kxPropCount(words[0]);
    }
    block->nSets = 1;
    if (kxHas(Line(), "LOBSTER FATBAND")) {
        kxSplitBlanks(PropBandsAfter(Line(), ':'), words);
        block->nSets = int(words.size());
        for (std::string_view w : words) block->setNames.Add(PropBandsText(w));
        GetLine();
    } else {
        block->setNames.Add("FATBAND");
    }
    // LOBSTER writes a decimal point whatever the locale of the reading program.
    if (kxHas(Line(), "FERMI")) block->fermi = kxPropAtof(PropBandsAfter(Line(), ':'));
    // The lines before the first block: the marks, and the name and Fermi lines also without one.
    auto header = [&]() { return kxHas(Line(), "#") || kxHas(Line(), "LOBSTER FATBAND") || kxHas(Line(), "FERMI"); };
    while (header() && !reader->eof()) GetLine();
    int L = 0;
    while (!reader->eof() && !kxHas(Line(), "#")) {
        ++L;
        GetLine();
    }
    if (L == 0) return refuse("the file holds no band of a k-point.");
    // A spin-polarised run writes each k-point's bands twice, spin up before spin down.
    const int spins = stated > 0 && L == 2 * stated ? 2 : 1;
    if (stated > 0 && L != stated * spins)
        return refuse(wxString::Format("its first k-point holds %d bands where line 1 states %d (or twice as many "
                                       "for two spins).", L, stated));
    const int lines = L;  // band lines per k-point, every spin
    L /= spins;
    block->nSub = L;
    block->nSpin = spins;
    if (!Fits(double(L) * block->nSets)) {
        return Corrupt("the counts of its header are more than the file can hold.");
    }
    // Each band line: the k-point's number, the energy and a weight per named set.
    const bool cut = kxPropFileEndsInsideLine(path);
    const size_t columns = 2 + size_t(std::max(block->nSets, 1));
    reader->seekg();
    for (int d = 0; d < block->nSets; ++d) block->data.Append(new dataset(d, L, spins));
    GetLine();
    size_t lineNo = 1;
    auto next = [&]() {
        GetLine();
        ++lineNo;
    };
    while (header() && !reader->eof()) next();
    size_t lastCount = 0, kpoints = 0;
    bool announced = false;  // a k-point's "#" line was read, its bands not yet
    while (!reader->eof()) {
        if (Line().size() <= 1 || kxHas(Line(), "#")) {
            announced = announced || kxHas(Line(), "#");
            next();
            continue;
        }
        announced = false;
        for (int r = 0; r < lines; ++r) {
            if (reader->eof() || kxHas(Line(), "#")) {
                if (spins == 1)
                    return refuse(wxString::Format("k-point %zu ends after %d of its %d bands.", kpoints + 1, r, L));
                return refuse(wxString::Format("k-point %zu ends after %d of its %d bands of spin %d.", kpoints + 1,
                                               r % L, L, r / L + 1));
            }
            kxSplitBlanks(Line(), words);
            if (!kxPropLeadingNumbers(words, columns)) {
                if (cut) {
                    next();
                    if (reader->eof())
                        return refuse(wxString::Format("the file ends inside k-point %zu.", kpoints + 1));
                }
                return refuse(wxString::Format("line %zu should be band %d of k-point %zu: the k-point, the energy and "
                                               "%zu weight%s.", lineNo, r % L + 1, kpoints + 1, columns - 2, columns > 3 ? "s" : ""));
            }
            const double x = kxPropAtof(words[0]), y = kxPropAtof(words[1]);
            for (int d = 0; d < block->nSets; ++d) {
                _datapoints* p = block->data.Item(size_t(d))->Get_Set(r % L, r / L);
                p->x.push_back(x);
                p->y.push_back(y);
                p->b.push_back(kxPropAtof(words[2 + size_t(d)]));
                lastCount = p->x.size();
            }
            next();
        }
        ++kpoints;
    }
    if (announced) return refuse(wxString::Format("the file ends at the line of k-point %zu, before its bands.", kpoints + 1));
    // A whole last line without its line feed is a whole line; one that lost numbers was cut.
    if (cut && kxPropLastLineLacksNumbers(path)) return refuse(wxString::Format("the file ends inside k-point %zu.", kpoints));
    block->xMin = 0;
    block->xMax = double(block->nSets > 0 ? lastCount : kpoints);
    // The file states no k-point count; the KPOINTS beside it lists the path. A file cut at the end
    // of a k-point, or one of another run, shows the k-points it holds and says so.
    const wxString kpointsFile = path.empty() ? wxString() : wxFileName(wxFileName(path).GetPath(), "KPOINTS").GetFullPath();
    if (const size_t listed = kpointsFile.empty() || !wxFileName::FileExists(kpointsFile) ? 0 : kxKpointsPathCount(kpointsFile);
        listed > 0 && listed != kpoints)
        kxGetUi().Message(wxString::Format("The KPOINTS beside the fat-band file lists %zu k-points along the path; "
                                           "the file holds %zu: it was cut short or belongs to another run.\n", listed,
                                           kpoints) + path + "\nThe " + wxString::Format("%zu", kpoints) +
                          " k-points it holds are shown.");
    return true;
}

// ---------------------------------------------------------------- DFTB+

bool kxPropertyModel::Read_DFTBBAND(kxPropPage* page, const wxString& path)
{
    _ldospd* block = NewBlock(page, FMT_DFTB_BAND);
    if (!reader || !GetLine() || Line().empty()) {
        return Corrupt("line 1, the first k-point, is empty.");
    }
    std::vector<std::string_view> words;
    kxSplitBlanks(Line(), words);
    const int nBands = std::max(int(words.size()) - 1, 0);
    block->nSub = nBands;
    block->nSets = block->nSpin = 1;
    auto* set = new dataset(0, nBands, 1);
    block->data.Append(set);
    // The program writes every band at every k-point: the first line states the bands of all.
    int lineNo = 1;
    while (!reader->eof()) {
        kxSplitBlanks(Line(), words);
        if (!words.empty() && words.size() < size_t(nBands) + 1)
            return Corrupt(wxString::Format("line %d holds %zu of the %d energies line 1 gives: the file was cut short "
                                            "or damaged there.", lineNo, words.size() - 1, nBands));
        ++lineNo;
        // Values beyond the bands of the first line have no band and are left.
        for (size_t i = 1; i < words.size() && i <= size_t(nBands); ++i) {
            _datapoints* r = set->Get_Set(int(i - 1), 0);
            r->x.push_back(kxPropAtof(words[0]));
            r->y.push_back(kxPropAtof(words[i]));
        }
        GetLine();
    }
    block->setNames.Add("BAND 1");
    block->xMin = -10;
    block->xMax = 10;
    return true;
}

// ---------------------------------------------------------------- ABINIT

bool kxPropertyModel::Read_ABINITBAND(kxPropPage* page)
{
    _ldospd* block = NewBlock(page, FMT_ABINIT_BAND);
    block->nSpin = 1;
    if (!reader) return false;
    std::vector<std::string_view> words;
    auto firstAfterEquals = [&](std::string_view line) {
        kxSplitBlanks(PropBandsAfter(line, '='), words);
        return CountWord(words, 0);
    };
    GetLine();
    const int K = firstAfterEquals(Line());
    block->nSets = 1;
    block->setNames.Clear();
    GetLine();
    const int nBands = std::max(firstAfterEquals(Line()), 0);
    block->nSub = nBands;
    if (!Fits(nBands)) {
        return Corrupt("the counts of its header are more than the file can hold.");
    }
    block->data.Clear();
    dataset* current = new dataset(0, nBands, 1);
    block->data.Append(current);

    wxString text;
    kxBandPoint previous;
    double step = 0;
    size_t j = 0;
    bool seeded = false;
    // The k-point line in hand, once the energies of the one before ran into it.
    bool haveKLine = true;
    int wholeK = 0;  // k-points read with every band's energy
    for (int i = 0; i < K; ++i) {
        if (!haveKLine && (reader->eof() || !GetLine())) break;
        haveKLine = false;
        if (reader->eof() && Line().empty()) break;
        // "kpt#   2, nband=  8, wtk=  0.125, kpt=  0.5000  0.0000  0.0000 (reduced coord)"
        kxSplitBlanks(PropBandsAfter(Line(), '=', 3), words);
        const kxBandPoint p{PropBandsWord(words, 0), PropBandsWord(words, 1), PropBandsWord(words, 2)};
        const wxString label = Find_SpecialPoint(p.x, p.y, p.z, 0.0001);
        dataset* next = nullptr;
        if (!label.empty()) {
            if (i == 0) {
                text = label;
            } else {
                text += " " + label;
                block->setNames.Add(text);
                ++block->nSets;
                next = new dataset(block->nSets - 1, nBands, 1);
                block->data.Append(next);
                text = i == K - 1 ? wxString() : label;
            }
        }
        if (i > 0) step = PropBandsDistance(previous, p);
        previous = p;
        // The energies of the k-point, over as many lines as they take.
        words.clear();
        size_t at = 0;
        int read = 0;
        for (int b = 0; b < nBands; ++b) {
            while (at >= words.size() && !reader->eof()) {
                GetLine();
                if (kxHas(Line(), "=")) {
                    haveKLine = true;
                    break;
                }
                kxSplitBlanks(Line(), words);
                at = 0;
            }
            if (haveKLine || at >= words.size()) break;
            const double e = kxPropAtof(words[at++]);
            _datapoints* r = current->Get_Set(b, 0);
            r->x.push_back(NextX(r, j == 0, step));
            r->y.push_back(e);
            if (next) {
                _datapoints* n = next->Get_Set(b, 0);
                n->x.push_back(0);
                n->y.push_back(e);
            }
            PropBandsWiden(block, e, &seeded);
            ++read;
        }
        if (read == nBands) ++wholeK;
        ++j;
        if (next) {
            current = next;
            j = 1;
        }
    }
    // The header states the k-points and line 2 the bands of each: a file that holds fewer was cut,
    // and a path cut short is no band structure of the run.
    if (wholeK < K)
        return Corrupt(wxString::Format("the file ends after %d of the %d k-points its header states.", wholeK, K));
    if (!text.empty()) block->setNames.Add(text + " e");
    if (block->nSets <= 1 && block->setNames.empty()) block->setNames.Add("BAND 1");
    block->xMin = -10;
    block->xMax = 10;
    return true;
}

// ---------------------------------------------------------------- SIESTA

bool kxPropertyModel::Read_SIESTABAND(kxPropPage* page)
{
    _ldospd* block = NewBlock(page, FMT_SIESTA_BAND);
    block->nSets = 1;
    auto corrupt = [this](const wxString& why) { return Corrupt(why); };
    if (!reader || !GetLine() || Line().empty()) return corrupt("line 1, the Fermi energy, is empty.");
    std::vector<std::string_view> words;
    kxSplitBlanks(Line(), words);
    block->fermi = PropBandsWord(words, 0);
    GetLine();
    if (reader->eof()) return corrupt("the file ends in its header, at line 2.");
    kxSplitBlanks(Line(), words);
    const double lo = PropBandsWord(words, 0), hi = PropBandsWord(words, 1);
    block->yMin = block->yMinShown = lo;
    block->yMax = block->yMaxShown = hi;
    GetLine();
    if (reader->eof()) return corrupt("the file ends in its header, at line 3.");
    kxSplitBlanks(Line(), words);
    const int B = std::max(CountWord(words, 0), 0), S = std::max(CountWord(words, 1), 0), K = CountWord(words, 2);
    block->nSub = B;
    block->nSpin = S;
    if (!Fits(kxPropCells({double(B), double(S)}))) return corrupt("the counts of its header are more than the file can hold.");
    const double step = K > 0 ? (hi - lo) / K : 0;
    block->setNames.Clear();
    block->data.Clear();
    // The energies all go to one data set.
    auto* set = new dataset(0, B, S);
    block->data.Append(set);

    // Per k-point a line that starts with its path position, then its energies band by band of
    // spin 1, then of spin 2, continued on further lines as they are wrapped.
    double position = 0;
    int whole = 0;  // k-points read with all their energies
    for (int j = 0; j < K && !reader->eof(); ++j) {
        if (!GetLine() || reader->eof()) break;
        kxSplitBlanks(Line(), words);
        size_t at = 1;
        if (j > 0) position += step;
        bool stop = false;
        for (int s = 0; s < S && !stop; ++s)
            for (int b = 0; b < B; ++b) {
                while (at >= words.size()) {
                    if (reader->eof() || !GetLine() || reader->eof()) {
                        stop = true;
                        break;
                    }
                    kxSplitBlanks(Line(), words);
                    at = 0;
                }
                if (stop) break;
                _datapoints* r = set->Get_Set(b, s);
                r->x.push_back(position);
                r->y.push_back(kxPropAtof(words[at++]));
            }
        if (!stop) ++whole;
    }
    // The header states the k-points; a file with fewer was cut, and a path cut short is no band
    // structure of the run.
    if (whole < K) {
        kxGetUi().Message(kxPropCorruptText(readPath_, wxString::Format("the file ends after %d of the %d k-points its "
                                                                        "header states.", whole, K)));
        return false;
    }
    GetLine();
    if (Line().size() > 4) {
        kxSplitBlanks(Line(), words);
        const int labels = CountWord(words, 0);
        for (int i = 0; i < labels && !reader->eof(); ++i) {
            if (!GetLine() || reader->eof()) break;
            kxSplitBlanks(Line(), words);
            if (words.size() > 1) block->setNames.Add(PropBandsText(words[1]));
        }
    }
    block->xMin = -10;
    block->xMax = 10;
    return true;
}
