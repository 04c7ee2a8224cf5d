// The DOS files of ABINIT, CRYSTAL and WIEN2k.
#include "plot/PropertyModel.h"
#include "plot/PropertyText.h"

#include "base/kxUi.h"
#include "model/block_file.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {


// The first blank-separated word after the `nth` `mark` of `line`; empty when there is none.
std::string_view WordAfter(std::string_view line, char mark, int nth = 1)
{
    size_t from = 0;
    for (int i = 0; i < nth; ++i) {
        const size_t at = line.find(mark, from);
        if (at == std::string_view::npos) return std::string_view();
        from = at + 1;
    }
    std::vector<std::string_view> words;
    kxSplitBlanks(line.substr(from), words);
    return words.empty() ? std::string_view() : words[0];
}

struct PropOtherDosRange {
    double lo = 0, hi = 0;
    bool seeded = false;
    void Take(double v)
    {
        if (!seeded) {
            lo = hi = v;
            seeded = true;
        }
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

}  // namespace

// ---------------------------------------------------------------- ABINIT

bool kxPropertyModel::Read_ABINITDOS(kxPropPage* page)
{
    _ldospd* block = NewBlock(page, FMT_ABINIT_DOS);
    page->dataSubKind = PLOTCLASS_DOS;
    block->nSets = block->nSub = block->nSpin = 1;
    if (!reader || reader->eof()) return false;
    // Columns of the local DOS (a-b) and of its integral (c-d), counted from 1 with the energy.
    int a = 2, b = 2, c = 3, d = 3;
    int stated = 0;  // the energies per spin the header states, 0 when it states none
    GetLine();
    block->fermi = 0;
    while (kxHas(Line(), "#") && !reader->eof()) {
        const std::string_view line = Line();
        if (kxHas(line, "Fermi energy :")) {
            block->fermi = kxPropAtof(WordAfter(line, ':'));
        } else if (kxHas(line, "nsppol")) {
            block->nSpin = std::clamp(kxPropCount(WordAfter(line, '=')), 1, 2);
        } else if (const size_t at = line.find("# at "); at != std::string_view::npos && kxHas(line, " energies")) {
            // "# at  201 energies (in Hartree) covering the interval": the points of each spin.
            std::vector<std::string_view> words;
            kxSplitBlanks(line.substr(at + 5), words);
            if (words.size() > 1 && kxPropIsInteger(words[0]) && words[1] == "energies") stated = kxPropCount(words[0]);
        } else if (kxHas(line, "Local DOS (columns")) {
            // "# Local DOS (columns 2-4) and integrated local DOS (columns 5-7)"
            auto pair = [&](size_t open, int& first, int& last) {
                if (open == std::string_view::npos) return std::string_view::npos;
                std::string_view rest = line.substr(open + 1);
                std::vector<std::string_view> words;
                kxSplitBlanks(rest, words);
                if (words.empty()) return std::string_view::npos;
                const size_t skip = size_t(words[0].data() + words[0].size() - line.data());
                const size_t dash = line.find('-', skip), close = line.find(')', skip);
                first = kxPropCount(line.substr(skip, dash == std::string_view::npos ? std::string_view::npos : dash - skip));
                if (dash != std::string_view::npos)
                    last = kxPropCount(line.substr(dash + 1, close == std::string_view::npos ? std::string_view::npos
                                                                                         : close - dash - 1));
                return close;
            };
            const size_t end = pair(line.find('('), a, b);
            if (end != std::string_view::npos) pair(line.find('(', end), c, d);
        }
        GetLine();
    }
    // Column numbers reach the int range: their spans are taken wider.
    const int nSub = int(std::clamp(int64_t(b) - a + 1, int64_t(1), int64_t(500)));
    const int nIntegral = int(std::clamp(int64_t(d) - c + 1, int64_t(0), int64_t(nSub)));
    block->nSub = nSub;
    block->xMin = block->xMax = -10000;
    block->setNames.Add("TOTAL-DOS");
    block->names2.Add("1");
    auto* set = new dataset(1, nSub, block->nSpin);
    block->data.Append(set);

    std::vector<std::string_view> words;
    int spin = 0;
    PropOtherDosRange energy, dos;
    bool spinSeeded = false;
    size_t columns = 0;
    for (; !reader->eof(); GetLine()) {
        const std::string_view line = Line();
        if (line.size() <= 2) continue;
        if (kxHas(line, "#")) {
            // The second spin block follows a comment; in a file of one channel a comment is
            // passed over.
            if (block->nSpin > 1 && spin == 0) {
                spin = 1;
                spinSeeded = false;
            }
            continue;
        }
        kxSplitBlanks(line, words);
        if (words.empty()) continue;  // blanks only: no energy
        if (!kxWordStartsNumber(words[0])) continue;  // text, not a point
        // Every point holds the columns of the first: a line that lost numbers was cut inside,
        // and the file ends there.
        if (columns == 0) columns = words.size();
        if (words.size() < columns) break;
        const double e = kxPropAtof(words[0]);
        if (!spinSeeded) {
            // Each spin block seeds the energy range anew and widens it from there.
            energy.seeded = false;
            spinSeeded = true;
        }
        energy.Take(e);
        for (int o = 0; o < nSub; ++o) {
            _datapoints* cell = set->Get_Set(o, spin);
            const size_t at = 1 + size_t(o);
            const double v = at < words.size() ? kxPropAtof(words[at]) : 0.0;
            cell->x.push_back(v);
            cell->y.push_back(e);
            dos.Take(v);
        }
        for (int o = 0; o < nIntegral; ++o) {
            const size_t at = 1 + size_t(nSub) + size_t(o);
            set->Get_Set(o, spin)->integral.push_back(at < words.size() ? kxPropAtof(words[at]) : 0.0);
        }
    }
    // A file cut short holds fewer energies than its header states: a whole first spin is kept
    // (the page becomes one of one spin), a cut first spin leaves nothing whole.
    if (stated > 0) {
        auto points = [&](int s) { return set->Get_Set(0, s)->y.size(); };
        if (points(0) > 0 && points(0) < size_t(stated)) {
            kxGetUi().Message(kxPropCorruptText(readPath_, wxString::Format("the file ends after %zu of the %d energies "
                                                                            "its header states.", points(0), stated)));
            return false;
        }
        if (block->nSpin == 2 && points(0) == size_t(stated) && points(1) < size_t(stated)) {
            kxGetUi().Message(wxString::Format("The file ends after %zu of the %d energies of spin 2 its header states:\n",
                                               points(1), stated) +
                              readPath_ + "\nSpin 1 is shown alone.");
            for (int o = 0; o < nSub; ++o) {
                _datapoints* cell = set->Get_Set(o, 1);
                cell->x.clear();
                cell->y.clear();
                cell->integral.clear();
            }
            block->nSpin = 1;
            // The range is that of the spin shown.
            energy = PropOtherDosRange();
            dos = PropOtherDosRange();
            for (int o = 0; o < nSub; ++o) {
                const _datapoints* cell = set->Get_Set(o, 0);
                for (size_t i = 0; i < cell->y.size(); ++i) {
                    energy.Take(cell->y[i]);
                    dos.Take(cell->x[i]);
                }
            }
        }
    }
    if (dos.seeded) {
        block->xMin = dos.lo;
        block->xMax = dos.hi;
    }
    block->yMin = block->yMinShown = energy.lo;
    block->yMax = block->yMaxShown = energy.hi;
    return true;
}

// ---------------------------------------------------------------- CRYSTAL

bool kxPropertyModel::Read_CRYSTAL06DOS(kxPropPage* page)
{
    _ldospd* block = NewBlock(page, FMT_CRYSTAL_DOS);
    auto corrupt = [this](const wxString& why) { return Corrupt(why); };
    if (!reader) return corrupt("it cannot be read.");
    int blocks = 0;
    while (GetLine())
        if (kxHas(Line(), "DOSS")) ++blocks;
    reader->seekg();
    block->nSets = blocks;
    block->nSub = block->nSpin = 1;
    for (int j = 0; j < blocks; ++j) {
        // Header columns (from 0): 13-17 points, 30-41 energy step, 42-53 Fermi energy.
        GetLine();
        if (reader->eof()) return corrupt(wxString::Format("the file ends before the header of DOSS block %d of %d.", j + 1, blocks));
        const int points = std::max(kxPropCount(kxColumns(Line(), 13, 5)), 0);
        const double step = kxPropAtof(kxColumns(Line(), 30, 12));
        block->fermi = 2 * kxPropAtof(kxColumns(Line(), 42, 12));
        GetLine();
        if (reader->eof()) return corrupt(wxString::Format("the file ends inside the header of DOSS block %d of %d.", j + 1, blocks));
        const double emin = kxPropAtof(kxColumns(Line(), 12, 12));
        block->yMin = block->yMinShown = 2 * emin;
        block->yMax = block->yMaxShown = 2 * (step * points + emin);
        GetLine();
        if (reader->eof()) return corrupt(wxString::Format("the file ends inside the header of DOSS block %d of %d.", j + 1, blocks));
        block->setNames.Add(wxString::Format("DOS_%d", j + 1) + wxString::FromUTF8(std::string(kxColumns(Line(), 1, 9))));
        auto* set = new dataset(j, 1, 1);
        _datapoints* cell = set->Get_Set(0, 0);
        GetLine();
        size_t at = 0;
        for (int i = 0; i < points; ++i) {
            bool more = true;
            while (at + 2 > Line().size()) {
                if (reader->eof() || !GetLine() || reader->eof()) {
                    more = false;
                    break;
                }
                at = 0;
            }
            if (!more) break;
            const double v = kxPropAtof(kxColumns(Line(), at, 12));
            at += 12;
            cell->x.push_back(v < 0 ? 0.0 : 2 * v);
            cell->y.push_back(block->yMin + i * (block->yMax - block->yMin) / points);
        }
        // A block that ends before the points its header states was cut: the blocks before it
        // are whole and kept, a cut first block leaves nothing.
        if (cell->x.size() < size_t(points)) {
            const wxString why = wxString::Format("the file ends inside block %d of %d (DOSS), after %zu of its %d "
                                                  "points.", j + 1, blocks, cell->x.size(), points);
            delete set;
            if (j == 0) {
                kxGetUi().Message(kxPropCorruptText(readPath_, why));
                return false;
            }
            kxGetUi().Message("T" + why.Mid(1) + "\n" + readPath_ +
                              wxString::Format("\nThe %d whole block%s before it %s shown.", j, j > 1 ? "s" : "",
                                               j > 1 ? "are" : "is"));
            block->nSets = j;
            while (block->setNames.size() > size_t(j)) block->setNames.RemoveAt(block->setNames.size() - 1);
            break;
        }
        block->data.Append(set);
    }
    block->xMin = 0;
    block->xMax = 10;
    return true;
}

// ---------------------------------------------------------------- WIEN2k

bool kxPropertyModel::Read_WIENDOS(kxPropPage* page)
{
    _ldospd* block = NewBlock(page, FMT_WIEN_DOS);
    if (!reader) return false;
    block->nSets = 0;
    block->nSub = block->nSpin = 1;
    int points = 0;
    std::vector<std::string_view> words;
    bool energyLine = false;
    while (!energyLine && GetLine() && !reader->eof()) {
        std::string_view line = Line();
        // A key that is handled cuts the line at its separator: the later keys see what is left.
        auto cut = [&](char mark) {
            const size_t at = line.find(mark);
            if (at != std::string_view::npos) line = line.substr(0, at);
        };
        if (kxHas(line, " ENERGY  ")) {
            energyLine = true;
            block->setNames.Clear();
            const size_t y = line.find('Y');
            std::string_view rest = line.substr(y);
            kxSplitBlanks(rest, words);
            size_t w = 0;
            for (int i = 0; i < block->nSets; ++i) {
                if (w >= words.size()) break;
                const std::string_view word = words[w++];
                const size_t after = size_t(word.data() + word.size() - rest.data());
                if (word.size() == 1 && rest.substr(after, 2) == "  ") {
                    block->setNames.Add(wxString::Format("%d  ", i + 1));
                } else if (w < words.size()) {
                    block->setNames.Add(wxString::FromUTF8(std::string(words[w++])));
                }
            }
            cut('Y');
        }
        if (kxHas(line, "FERMI ENERGY=")) {
            block->fermi = kxPropAtof(WordAfter(line, '=', 2));
            cut('=');
        }
        if (kxHas(line, " SPIN=")) {
            block->nSpin = 1;
            cut('=');
        }
        if (kxHas(line, "EMIN=")) {
            block->yMin = kxPropAtof(WordAfter(line, '='));
            block->yMax = kxPropAtof(WordAfter(line, '=', 2));
            cut('=');
        }
        if (kxHas(line, "NDOS=")) {
            // Every set needs a value and a further word on each data line.
            block->nSets = std::clamp(kxPropCount(WordAfter(line, '=', 2)), 0, 250);
            cut('=');
        }
        if (kxHas(line, "ENERGY CHANNEL")) {
            const size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                kxSplitBlanks(line.substr(colon + 1), words);
                points = words.size() > 2 ? std::max(kxPropCount(words[2]), 0) : 0;
            }
            cut(':');
        }
    }
    if (energyLine) GetLine();
    block->yMinShown = block->yMin;
    block->yMaxShown = block->yMax;
    for (int i = 0; i < block->nSets; ++i) block->data.Append(new dataset(i, 1, 1));
    while (!reader->eof() && kxHas(Line(), "smearing")) GetLine();
    int read = 0;
    for (int i = 0; i < points && !reader->eof(); ++i, ++read) {
        kxSplitBlanks(Line(), words);
        // A value and a further word of every set: a line that lost some was cut inside.
        if (words.size() < 1 + 2 * size_t(block->nSets)) break;
        const double e = words.empty() ? 0.0 : kxPropAtof(words[0]);
        for (int s = 0; s < block->nSets; ++s) {
            _datapoints* cell = block->data.Item(size_t(s))->Get_Set(0, 0);
            const size_t at = 1 + 2 * size_t(s);
            cell->y.push_back(e);
            cell->x.push_back(at < words.size() ? kxPropAtof(words[at]) : 0.0);
        }
        GetLine();
    }
    // Every energy holds a value of every set: a file cut short holds none of them whole.
    if (read < points) {
        kxGetUi().Message(kxPropCorruptText(readPath_, wxString::Format("the file ends after %d of the %d energies "
                                                                        "its ENERGY CHANNEL line states.", read, points)));
        return false;
    }
    block->xMin = 0;
    block->xMax = 100;
    return true;
}
