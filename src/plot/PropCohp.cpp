// COHP and COOP files: LMTO COPL and LOBSTER COHPCAR and COOPCAR; writers of COPL and COHPCAR.
#include "plot/PropertyModel.h"
#include "base/kxLineSaid.h"
#include "plot/PropertyText.h"

#include "base/kxConstants.h"
#include "base/kxTextBuffer.h"
#include "base/kxUi.h"
#include "model/block_file.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {


// The bond label of a label line: the text before the first "(" (between the first and second
// "(" when the line starts with one), less its last three characters when it holds "-tr".
wxString CohpLabel(const std::string& line)
{
    std::string text;
    if (!line.empty() && line[0] == '(') {
        const size_t second = line.find('(', 1);
        text = line.substr(1, second == std::string::npos ? std::string::npos : second - 1);
    } else {
        text = line.substr(0, line.find('('));
    }
    if (text.find("-tr") != std::string::npos) text.erase(text.size() - std::min<size_t>(3, text.size()));
    return wxString::FromUTF8(text.c_str());
}

}  // namespace

bool kxPropertyModel::Read_LMTOCOHP(kxPropPage* page) { return ReadCohp(page, FMT_LMTO_COHP); }

bool kxPropertyModel::Read_VASPCOHP(kxPropPage* page) { return ReadCohp(page, FMT_LOBSTER_COHPCAR); }

bool kxPropertyModel::Read_VASPCOOP(kxPropPage* page) { return ReadCohp(page, FMT_LOBSTER_COOPCAR); }

bool kxPropertyModel::ReadCohp(kxPropPage* page, int kind)
{
    auto block = std::make_shared<_ldospd>();
    page->propData = block;
    page->dataKind = kind;
    if (!reader) return false;
    auto corrupt = [&](const wxString& why) {
        kxGetUi().Message(kxPropCorruptText(readPath_, why));
        return false;
    };
    auto nextLine = [&]() { return GetLine() && !reader->eof(); };

    if (!nextLine()) return corrupt("the file is empty.");
    bool shift = false;
    if (kind != FMT_LMTO_COHP) {
        const std::string title(Line());
        shift = title.find("LOBSTER") != std::string::npos &&
                title.find("Fermi level lies at 0 eV") != std::string::npos;
    }
    if (!nextLine()) return corrupt("the file ends after line 1; line 2 states the bonds, spins and points.");
    std::vector<std::string_view> words;
    kxSplitBlanks(Line(), words);
    if (words.size() < 6) return corrupt("line 2 does not give the bonds, spins, points, energy range and Fermi energy.");
    // A control byte inside a count makes it no number (a stray byte would otherwise give another count).
    if (kxStrayInNumbers(Line())) return corrupt(wxString::FromUTF8(kxLineSaid(2, kxStrayByteText(Line())) + "."));
    const int nBonds = kxPropAtoi(words[0]);
    const int nSpin = kxPropAtoi(words[1]);
    const int nPoints = kxPropAtoi(words[2]);
    const double eMin = kxPropAtof(words[3]), eMax = kxPropAtof(words[4]), eFermi = kxPropAtof(words[5]);
    // A label line per bond and a data line per point; a data line holds at least two characters
    // per field.
    const uint64_t lines = reader->GetLineCount();
    const uint64_t bytes = inputBytes_;
    if (nBonds < 1 || nSpin < 1 || nPoints < 0 || uint64_t(nBonds) + uint64_t(nPoints) > lines ||
        uint64_t(nBonds) * uint64_t(nSpin) * 4 > bytes + 4)
        return corrupt("the counts of line 2 (bonds, spins, points) do not fit the file.");
    block->nSets = nBonds;
    block->nSpin = nSpin;
    block->nSub = 0;
    block->yMin = block->yMinShown = eMin;
    block->yMax = block->yMaxShown = eMax;
    block->fermi = eFermi;

    // A data line is long: the reader gets a buffer sized for it, at most the size of the input.
    const uint64_t wanted = uint64_t(nSpin) * (uint64_t(nBonds) + 1) * 40;
    const uint64_t size = std::max<uint64_t>(2, std::min<uint64_t>(wanted, bytes + 2));
    UseLineBuffer(size_t(size - 1));

    block->setNames.Clear();
    for (int j = 0; j < nBonds; ++j) {
        if (!nextLine()) return corrupt(wxString::Format("the file ends among the bond names, after %d of %d.", j, nBonds));
        block->setNames.Add(CohpLabel(std::string(Line())));
    }
    block->data.Clear();
    for (int j = 0; j < nBonds; ++j) {
        auto* set = new dataset(j, 1, nSpin);
        set->hasX = set->hasY = set->hasIntegral = set->enabled = true;
        set->setType = 1;
        block->data.Append(set);
    }
    const size_t fields = 1 + 2 * size_t(nBonds) * size_t(nSpin);
    for (int p = 0; p < nPoints; ++p) {
        if (!nextLine()) return corrupt(wxString::Format("the file ends after %d of the %d energies line 2 states.", p, nPoints));
        kxSplitBlanks(Line(), words);
        if (words.size() < fields) return corrupt(wxString::Format("the line of energy %d holds %zu numbers where %zu are needed.", p + 1, words.size(), fields));
        const double e = kxPropAtof(words[0]) + (shift ? block->fermi : 0.0);
        size_t k = 1;
        for (int s = 0; s < nSpin; ++s)
            for (int j = 0; j < nBonds; ++j) {
                _datapoints* cell = block->data.Item(size_t(j))->Get_Set(0, s);
                cell->y.push_back(e);
                cell->x.push_back(kxPropAtof(words[k++]));
                cell->integral.push_back(kxPropAtof(words[k++]));
            }
    }
    block->xMin = -10;
    block->xMax = 10;

    if (kind == FMT_LOBSTER_COHPCAR) statusText.clear();
    double step = 0.0;
    if (kind == FMT_LMTO_COHP) {
        if (nPoints > 0) step = (eMax - eMin) * kxRydberg / nPoints;
    } else {
        const _datapoints* first = block->data.Item(0)->Get_Set(0, 0);
        if (!first->y.empty()) step = (first->y.back() - first->y.front()) / double(first->y.size());
    }
    const wxString what = kind == FMT_LMTO_COHP ? "COHP-file" : kind == FMT_LOBSTER_COHPCAR ? "COHPCAR" : "COOPCAR";
    PointDensityWarning(step, what, what);
    return true;
}

bool kxPropertyModel::Write_LMTOCOHP(kxPropPage* page, wxString name)
{
    return WriteCohp(page, name, "Save COPL", "COPL.save");
}

bool kxPropertyModel::Write_VASPCOHP(kxPropPage* page, wxString name)
{
    return WriteCohp(page, name, "Save COHPCAR", "COHPCAR.save");
}

bool kxPropertyModel::WriteCohp(kxPropPage* page, wxString name, const wxString& title, const wxString& defName)
{
    if (name.empty()) name = kxGetUi().ChooseSaveFile(title, wxFileName::GetCwd(), defName, "*");
    if (name.empty()) return true;
    const _ldospd* block = page ? page->propData.get() : nullptr;
    std::string out;
    kxAppendC(out, "ESCALE\n");
    const dataset* first = block && !block->data.IsEmpty() ? block->data.Item(0) : nullptr;
    const _datapoints* energies = first ? first->Get_Set(0, 0) : nullptr;
    const size_t n = energies ? energies->y.size() : 0;
    const int nSets = block ? block->nSets : 0;
    const int nSpin = block ? block->nSpin : 0;
    kxAppendC(out, " %d %d %d %e %e %e\n", nSets, nSpin, int(n), block ? block->yMinShown : 0.0,
              block ? block->yMaxShown : 0.0, block ? block->fermi : 0.0);
    if (block)
        for (const wxString& label : block->setNames) {
            out += label.utf8_string();
            out += '\n';
        }
    for (size_t i = 0; i < n; ++i) {
        kxAppendC(out, "%e  ", energies->y[i]);
        for (int s = 0; s < nSpin; ++s)
            for (int j = 0; j < nSets; ++j) {
                // A set without this curve or point (after merging) writes zeros.
                const dataset* set = block->data.Item(size_t(j));
                const _datapoints* cell = set ? set->Get_Set(0, s) : nullptr;
                const double v = cell && i < cell->x.size() ? cell->x[i] : 0.0;
                const double g = cell && i < cell->integral.size() ? cell->integral[i] : 0.0;
                kxAppendC(out, "%e  %e  ", v, g);
            }
        out += '\n';
    }
    out += '\n';
    wxString failure;
    if (!kxWriteTextFile(name, out, &failure)) kxGetUi().WriteFailed(failure);
    return true;
}

bool kxPropertyModel::Write_VASPDOS(kxPropPage* page, wxString name)
{
    if (name.empty()) name = kxGetUi().ChooseSaveFile("Save DOSCAR", wxString(), "DOSCAR.save", "*");
    if (name.empty()) return true;
    const _ldospd* block = page ? page->propData.get() : nullptr;
    const dataset* first = block && !block->data.IsEmpty() ? block->data.Item(0) : nullptr;
    const _datapoints* energies = first ? first->Get_Set(0, 0) : nullptr;
    const size_t n = energies ? energies->y.size() : 0;
    const int nSets = block ? block->nSets : 0;
    const int nSpin = block ? block->nSpin : 0;
    const int nSub = block ? block->nSub : 0;
    const double ef = block ? block->fermi : 0.0;
    const double emax = block ? block->yMaxShown : 0.0, emin = block ? block->yMinShown : 0.0;
    const size_t sets = block ? block->data.GetCount() : 0;

    // The energies are written as the page holds them, on the scale of the Fermi energy in the
    // header, so that the file opens again as the page it was written from. A block of NEDOS lines
    // is read as NEDOS - 1 points: each block ends with its last point once more. The numbers keep
    // the digits the page holds.
    const size_t lines = n > 0 ? n + 1 : 0;
    auto point = [n](size_t line) { return std::min(line, n - 1); };
    std::string header;
    kxAppendC(header, " %.8f %.8f %d %.8f   1.0000", emax, emin, int(lines), ef);
    std::string out;
    kxAppendC(out, " %d %d %d %d\n", nSets, nSets, nSpin, nSpin);
    out += "Num2a Num2b Num2c Num2d Num2e\nNum3a\n CAR\n";
    out += "DOS and projected DOS file saved by Korvix.\n";
    out += header + '\n';

    // The total: per spin channel (two at most) the sum over all sets and orbital columns, then
    // per channel the sum of the integrals the sets hold (a page of the total DOS holds them), as
    // the reader takes a total line.
    const int channels = std::min(nSpin, 2);
    std::vector<double> sum(size_t(std::max(channels, 0))), integral(sum.size());
    for (size_t line = 0; line < lines; ++line) {
        const size_t j = point(line);
        std::fill(sum.begin(), sum.end(), 0.0);
        std::fill(integral.begin(), integral.end(), 0.0);
        for (size_t m = 0; m < sets; ++m) {
            const dataset* set = block->data.Item(m);
            for (int r = 0; r < nSub; ++r)
                for (int s = 0; s < channels; ++s) {
                    const _datapoints* cell = set->Get_Set(r, s);
                    if (!cell) continue;
                    if (j < cell->x.size()) sum[size_t(s)] += cell->x[j];
                    if (set->hasIntegral && j < cell->integral.size()) integral[size_t(s)] += cell->integral[j];
                }
        }
        kxAppendC(out, "%.8f", energies->y[j]);
        for (int s = 0; s < channels; ++s) kxAppendC(out, "  %.8E", sum[size_t(s)]);
        for (int s = 0; s < channels; ++s) kxAppendC(out, "  %.8E", integral[size_t(s)]);
        out += '\n';
    }

    for (size_t m = 0; m < sets; ++m) {
        const dataset* set = block->data.Item(m);
        const wxString setName = m < block->setNames.GetCount() ? block->setNames[m] : wxString();
        out += header;
        kxAppendC(out, "; Z= %d;", ElementOf(setName));
        for (const wxString& orbital : block->names2) {
            out += ' ';
            out += orbital.utf8_string();
        }
        out += '\n';
        for (size_t line = 0; line < lines; ++line) {
            const size_t j = point(line);
            kxAppendC(out, "%.8f", energies->y[j]);
            for (int r = 0; r < nSub; ++r)
                for (int s = 0; s < nSpin; ++s) {
                    const _datapoints* cell = set->Get_Set(r, s);
                    kxAppendC(out, "  %.8E", cell && j < cell->x.size() ? cell->x[j] : 0.0);
                }
            out += '\n';
        }
    }
    wxString failure;
    if (!kxWriteTextFile(name, out, &failure)) kxGetUi().WriteFailed(failure);
    return true;
}
