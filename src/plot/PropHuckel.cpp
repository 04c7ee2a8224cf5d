// The extended-Hückel program's band, DOS and COOP files, and the exciting band (laid out as the
// extended-Hückel band file) and PDOS files.
#include "plot/PropertyModel.h"
#include "plot/PropertyText.h"
#include "base/kxLineSaid.h"

#include "base/kxUi.h"
#include "model/block_file.h"

#include <cstdint>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace {


double PropHuckelWord(const std::vector<std::string_view>& words, size_t i) { return i < words.size() ? kxPropAtof(words[i]) : 0.0; }

// The coordinates after the first ":" of a "; K point" line.
void KPoint(std::string_view line, double v[3])
{
    const size_t colon = line.find(':');
    std::vector<std::string_view> words;
    if (colon != std::string_view::npos) kxSplitBlanks(line.substr(colon + 1), words);
    for (size_t i = 0; i < 3; ++i) v[i] = PropHuckelWord(words, i);
}

// The Fermi energy of a "FERMI_ENERGY: value" line: the first word after its first ":".
bool FermiLine(std::string_view line, bool anyCase, double* fermi)
{
    if (line.size() <= 2) return false;
    std::string upper(line);
    if (anyCase) std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (upper.find(anyCase ? "FERMI_ENERGY" : "#FERMI_ENERGY:") == std::string::npos) return false;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    std::vector<std::string_view> words;
    kxSplitBlanks(line.substr(colon + 1), words);
    if (words.empty()) return false;
    *fermi = kxPropAtof(words[0]);
    return true;
}

}  // namespace

bool kxPropertyModel::Read_BINDBAND(kxPropPage* page) { return ReadBindBand(page, FMT_BIND_BAND); }

bool kxPropertyModel::Read_EXCITEBAND(kxPropPage* page) { return ReadBindBand(page, FMT_EXCITING_BAND); }

bool kxPropertyModel::ReadBindBand(kxPropPage* page, int kind)
{
    _ldospd* block = NewBlock(page, kind);
    auto corrupt = [this](const wxString& why) { return Corrupt(why); };
    if (!reader || !GetLine() || Line().empty() || !kxHas(Line(), "#BAND_DATA")) return corrupt("line 1 does not name a band file (#BAND_DATA).");
    std::vector<std::string_view> words;
    int specials = 0, perSegment = 0, bands = 0;
    bool segmented = false, counted = false;
    for (int i = 2; i <= 5; ++i) {
        if (!GetLine() || reader->eof()) return corrupt("the file ends in its header.");
        kxSplitBlanks(Line(), words);
        const int n = words.empty() ? 0 : kxPropCount(words[0]);
        const bool word = words.size() > 1;
        if (i == 3) {
            specials = n;
            segmented = word && kxHas(words[1], "Special");
        } else if (i == 4) {
            perSegment = n;
            counted = word && kxHas(words[1], "k");
        } else if (i == 5) {
            // Without the "orbitals" word the count is taken all the same.
            bands = std::max(n, 0);
        }
    }
    const int nSets = segmented ? specials - 1 : 1;
    block->nSub = bands;
    block->nSpin = 1;
    if (!Fits(kxPropCells({double(std::max(nSets, 0)), double(bands)}))) return corrupt("the counts of its header are more than the file can hold.");
    std::vector<wxString> labels;
    for (int i = 0; i < nSets + 1 && !reader->eof(); ++i) {
        if (!GetLine() || reader->eof()) break;
        kxSplitBlanks(Line(), words);
        labels.push_back(words.empty() ? wxString() : wxString::FromUTF8(std::string(words[0])));
    }
    while (!kxHas(Line(), "; K point")) {
        if (!GetLine() || reader->eof()) return corrupt("no line of a k-point (\"; K point\") follows the special points.");
    }
    double previous[3];
    KPoint(Line(), previous);
    double distance = 0;

    block->data.Clear();
    block->setNames.Clear();
    for (int j = 0; j < nSets; ++j) {
        block->data.Append(new dataset(j, bands, 1));
        const wxString a = size_t(j) < labels.size() ? labels[size_t(j)] : wxString();
        const wxString b = size_t(j + 1) < labels.size() ? labels[size_t(j + 1)] : wxString();
        block->setNames.Add(a + " " + b);
    }
    block->nSets = std::max(nSets, 0);

    int segment = 0, point = 0, kpoints = 0;
    bool seeded = false;
    bool atKLine = true;
    bool brokenK = false;  // a k-point with fewer energies than the header's bands
    while (atKLine && segment < block->nSets && !brokenK) {
        dataset* set = block->data.Item(size_t(segment));
        int row = 0;
        atKLine = false;
        while (GetLine() && !reader->eof()) {
            if (kxHas(Line(), "; K point")) {
                atKLine = true;
                break;
            }
            kxSplitBlanks(Line(), words);
            // Band lines beyond the bands and empty lines carry nothing.
            if (words.empty() || row >= bands) continue;
            const double e = kxPropAtof(words[0]);
            _datapoints* r = set->Get_Set(row++, 0);
            r->x.push_back(point == 0 || r->x.empty() ? 0.0 : r->x.back() + distance);
            r->y.push_back(e);
            if (!seeded) {
                block->yMin = block->yMax = e;
                seeded = true;
            }
            block->yMin = std::min(block->yMin, e);
            block->yMax = std::max(block->yMax, e);
        }
        if (row < bands) {
            brokenK = true;
            break;
        }
        ++point;
        ++kpoints;
        if (counted && int64_t(point) >= (segment == 0 ? int64_t(perSegment) + 1 : int64_t(perSegment))) {
            ++segment;
            point = 0;
        }
        if (atKLine) {
            double k[3];
            KPoint(Line(), k);
            distance = std::sqrt((k[0] - previous[0]) * (k[0] - previous[0]) + (k[1] - previous[1]) * (k[1] - previous[1]) +
                                 (k[2] - previous[2]) * (k[2] - previous[2]));
            std::copy(k, k + 3, previous);
        }
    }
    // The header states the bands of every k-point and, with "k points per segment", the k-points
    // of every segment: a file that ends before them was cut. The segments before the cut one are
    // whole and kept; a cut first segment leaves no band structure.
    const bool shortPath = counted && segment < block->nSets;
    if (brokenK || shortPath) {
        const int whole = segment;
        const wxString where =
            brokenK ? wxString::Format("k-point %d holds fewer than the %d energies its header states", kpoints + 1, bands)
                    : wxString::Format("the file ends after %d k-points, in segment %d of the %d its header states",
                                       kpoints, segment + 1, block->nSets);
        if (!KeepWholeSegments(block, whole, where)) return false;
    }
    if (block->setNames.empty()) block->setNames.Add("BAND 1");
    block->yMinShown = block->yMin;
    block->yMaxShown = block->yMax;
    block->xMin = -10;
    block->xMax = 10;
    return true;
}

bool kxPropertyModel::Read_BINDDOS(kxPropPage* page) { return ReadBindTable(page, false); }

bool kxPropertyModel::Read_BINDCOOP(kxPropPage* page) { return ReadBindTable(page, true); }

bool kxPropertyModel::ReadBindTable(kxPropPage* page, bool coop)
{
    _ldospd* block = NewBlock(page, coop ? FMT_BIND_COOP : FMT_BIND_DOS);
    auto fail = [](const char* suffix) {
        kxGetUi().Message(wxString("Corrupt File?\nAborting!") + suffix);
        return false;
    };
    if (!reader || !GetLine() || Line().empty()) return fail("1");
    if (!kxHas(Line(), coop ? "#COOP DATA" : "#DOS DATA")) return fail("2");
    std::vector<std::string_view> words;
    GetLine();
    if (reader->eof()) return fail("3");
    kxSplitBlanks(Line(), words);
    block->yMin = block->yMinShown = PropHuckelWord(words, 1);
    GetLine();
    if (reader->eof()) return fail("4");
    kxSplitBlanks(Line(), words);
    const double eMax = PropHuckelWord(words, 1);
    block->yMax = block->yMaxShown = eMax;
    for (int i = 4; i <= 5; ++i) {
        GetLine();
        if (reader->eof()) return fail("");
    }
    block->nSub = block->nSpin = 1;
    block->xMin = 0;
    block->xMax = 10;
    bool inData = true;
    double fermi = 0;
    bool first = true;

    if (!coop) {
        auto* set = new dataset(0, 1, 1);
        block->data.Append(set);
        block->nSets = 1;
        block->setNames.Add("1 2 ");
        _datapoints* cell = set->Get_Set(0, 0);
        // Previous and last energy (none below -999) and the running step, for the gaps.
        const double none = -1000;
        double P = none, L = none, D = 0;
        while (GetLine() && !reader->eof()) {
            const std::string_view line = Line();
            if (inData && kxHas(line, "#")) inData = false;
            if (!inData) {
                if (FermiLine(line, true, &fermi)) block->fermi = fermi;
                continue;
            }
            kxSplitBlanks(line, words);
            // A line without the two numbers of a point (a last line cut inside) is none.
            if (words.size() < 2 || !kxWordStartsNumber(words[0]) || !kxWordStartsNumber(words[1])) continue;
            const double V = kxPropAtof(words[0]), E = kxPropAtof(words[1]);
            if (!(L >= -999)) {
                L = E;
            } else if (!(P >= -999)) {
                P = L;
                L = E;
                D = L - P;
            } else {
                P = L;
                L = E;
                if (L - P > 100 * D) {
                    cell->x.push_back(0);
                    cell->y.push_back(P + D);
                    cell->x.push_back(0);
                    cell->y.push_back(L - D);
                } else {
                    D = (L - P + D) / 2;
                }
            }
            cell->x.push_back(V < 0 ? 0.0 : V);
            cell->y.push_back(E);
            if (std::fabs(E - eMax) < 0.001) inData = false;
        }
        // The energies rise in steps to the EMAX of the header: data that end a step or more short
        // of it (its last point alone missing too), with no line after them, were cut off.
        if (inData && !cell->y.empty() && L >= -999 && D > 0 && L + 0.5 * D < eMax) {
            kxGetUi().Message(kxPropCorruptText(readPath_, wxString::Format("the data end at the energy %g, before the "
                                                                            "EMAX %g its header states: the file was "
                                                                            "cut short.", L, eMax)));
            return false;
        }
        return true;
    }

    // COOP: one data set per population column; the energy is the last column.
    int n = 0;
    while (GetLine() && !reader->eof()) {
        const std::string_view line = Line();
        if (first) {
            kxSplitBlanks(line, words);
            n = std::clamp(int(words.size()) - 1, 0, 500);
            block->nSets = n;
            for (int l = 0; l < n; ++l) {
                auto* set = new dataset(l, 1, 1);
                set->setType = 1;
                block->data.Append(set);
                block->setNames.Add(wxString::Format("%d %d", l, l + 1));
            }
            first = false;
        }
        if (inData && kxHas(line, "#")) inData = false;
        if (!inData) {
            if (FermiLine(line, false, &fermi)) block->fermi = fermi;
            continue;
        }
        kxSplitBlanks(line, words);
        if (words.size() < size_t(n) + 1) continue;
        // A line whose numbers are not all there (a last line cut inside) is no point.
        if (!std::all_of(words.begin(), words.begin() + n + 1, kxWordStartsNumber)) continue;
        const double E = kxPropAtof(words[size_t(n)]);
        for (int l = 0; l < n; ++l) {
            _datapoints* cell = block->data.Item(size_t(l))->Get_Set(0, 0);
            cell->x.push_back(kxPropAtof(words[size_t(l)]));
            cell->y.push_back(E);
        }
    }
    // As in the DOS file, the energies rise in steps to the EMAX of the header: every column
    // ends a step or more short of it in a file that was cut.
    if (inData && n > 0) {
        const std::vector<double>& e = block->data.Item(0)->Get_Set(0, 0)->y;
        const size_t m = e.size();
        if (m >= 2 && e[m - 1] > e[m - 2] && e[m - 1] + 0.5 * (e[m - 1] - e[m - 2]) < eMax) {
            kxGetUi().Message(kxPropCorruptText(readPath_, wxString::Format("the data end at the energy %g, before the "
                                                                            "EMAX %g its header states: the file was "
                                                                            "cut short.", e[m - 1], eMax)));
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- exciting PDOS

bool kxPropertyModel::Read_EXCITEDOS(kxPropPage* page)
{
    _ldospd* block = NewBlock(page, FMT_EXCITING_PDOS);
    if (!reader) return true;
    std::vector<std::string_view> words;
    // Blocks per spin channel: separators (lines of seven characters or fewer) counted up to the
    // first negative density, which opens the second channel.
    int nSub = 1;
    while (GetLine()) {
        if (Line().size() <= 7) {
            ++nSub;
            continue;
        }
        kxSplitBlanks(Line(), words);
        if (PropHuckelWord(words, 1) < 0) {
            --nSub;
            break;
        }
    }
    nSub = std::max(nSub, 1);
    block->nSets = 1;
    block->nSub = nSub;
    block->nSpin = 2;
    block->setNames.Add(wxString::Format("Class %d", 1));
    auto* set = new dataset(1, nSub, 2);
    block->data.Append(set);
    reader->seekg();
    block->yMinShown = block->yMaxShown = 0;
    int row = 0, col = 0;
    while (GetLine()) {
        if (Line().size() <= 7) {
            if (row == nSub - 1 && col == 1) break;
            if (++row == nSub) {
                row = 0;
                ++col;
            }
            continue;
        }
        kxSplitBlanks(Line(), words);
        // The file holds data lines and separators alone: a line of text (a header, a comment)
        // is another program's file under the name, not a point.
        if (!words.empty() && !kxWordStartsNumber(words[0])) {
            kxGetUi().Message(kxPropCorruptText(
                readPath_, wxString::FromUTF8(kxLineSaid(reader->FileLine(), "a line of text, which no exciting PDOS "
                                                                              "file holds: the file is another program's.")
                                                  .c_str())));
            return false;
        }
        if (words.empty()) continue;
        // A line without the density after its energy (the last line, cut inside) is no point:
        // its block is then shorter than the first, which tells the cut.
        if (words.size() < 2 || !kxWordStartsNumber(words[1])) continue;
        const double e = PropHuckelWord(words, 0), d = PropHuckelWord(words, 1);
        _datapoints* cell = set->Get_Set(row, col);
        cell->x.push_back(std::fabs(d));
        cell->y.push_back(e);
        block->yMinShown = std::min(block->yMinShown, e);
        block->yMaxShown = std::max(block->yMaxShown, e);
    }
    // Every block of the file holds the energies of the first. A block with fewer was cut (the
    // blocks after it are missing too); so was a file whose second spin holds fewer blocks than
    // its first. A whole first spin is kept alone; a cut first spin leaves nothing whole.
    size_t energies = 0;
    for (int r = 0; r < nSub && energies == 0; ++r) energies = set->Get_Set(r, 0)->y.size();
    auto spinWhole = [&](int s, bool* any) {
        bool whole = true;
        *any = false;
        for (int r = 0; r < nSub; ++r) {
            const size_t n = set->Get_Set(r, s)->y.size();
            *any = *any || n > 0;
            if (n > 0 ? n != energies : s == 1 && !set->Get_Set(r, 0)->y.empty()) whole = false;
        }
        return whole;
    };
    bool up = false, down = false;
    const bool upWhole = spinWhole(0, &up), downWhole = spinWhole(1, &down);
    if (!upWhole) {
        kxGetUi().Message(kxPropCorruptText(readPath_, wxString::Format("a block of spin 1 holds fewer than the %zu "
                                                                        "energies of the first: the file was cut "
                                                                        "short.", energies)));
        return false;
    }
    if (down && !downWhole) {
        kxGetUi().Message(wxString::Format("The file ends inside spin 2: a block holds fewer than the %zu energies of "
                                           "the first, or is missing:\n", energies) +
                          readPath_ + "\nSpin 1 is shown alone.");
        block->yMinShown = block->yMaxShown = 0;
        for (int r = 0; r < nSub; ++r) {
            _datapoints* cell = set->Get_Set(r, 1);
            cell->x.clear();
            cell->y.clear();
            for (double e : set->Get_Set(r, 0)->y) {
                block->yMinShown = std::min(block->yMinShown, e);
                block->yMaxShown = std::max(block->yMaxShown, e);
            }
        }
        block->nSpin = 1;
    }
    block->yMin = block->yMinShown;
    block->yMax = block->yMaxShown;
    block->xMin = 0;
    block->xMax = 10;
    return true;
}
