#include "volume/CombineSets.h"

#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "model/VolumeData.h"

#include <algorithm>
#include <memory>

std::vector<kxCombineCandidate> kxCombineCandidates(kxVolumeData& pages, const std::function<int(kxGridPage*)>& read)
{
    std::vector<kxCombineCandidate> out;
    for (auto& owned : pages.pages) {
        kxGridPage& p = *owned;
        if (p.readResult == 0) p.Read_Data(read);
        kxCombineCandidate c;
        c.page = &p;
        wxString name;
        if (!p.dataSets.empty()) {
            const kxGridSet& s = *p.dataSets.front();
            c.values = s.values.data();
            c.nx = s.nx, c.ny = s.ny, c.nz = s.nz;
            if (int64_t(s.values.size()) < s.count) c.values = nullptr;
            name = s.name;
        } else {
            // Readers that keep no data sets leave their grid on the page.
            c.values = p.data;
            c.nx = p.gridSize[0], c.ny = p.gridSize[1], c.nz = p.gridSize[2];
            name = p.title;
            if (p.nPoints < int64_t(c.nx) * c.ny * c.nz) c.values = nullptr;
        }
        if (!c.values || c.nx <= 0 || c.ny <= 0 || c.nz <= 0) continue;
        c.label = name + " / " + p.dataFile;
        out.push_back(c);
    }
    return out;
}

wxArrayString kxCombineLabels(const std::vector<kxCombineCandidate>& candidates)
{
    wxArrayString labels;
    for (const kxCombineCandidate& c : candidates) labels.Add(c.label);
    return labels;
}

double kxCombineFactor(const wxString& text)
{
    const double f = matof(text);
    return f == 0.0 ? 1.0 : f;
}

kxGridPage* kxGenerateNew(kxVolumeData& pages, const std::vector<kxCombineCandidate>& candidates,
                          const kxCombineForm& form)
{
    const auto valid = [&](int i) { return i >= 0 && size_t(i) < candidates.size(); };
    if (!valid(form.first) || !valid(form.second)) return nullptr;
    const kxCombineCandidate& a = candidates[size_t(form.first)];
    const kxCombineCandidate& b = candidates[size_t(form.second)];
    if (a.nx != b.nx || a.ny != b.ny || a.nz != b.nz) {
        kxGetUi().Message(wxString::Format("The two data sets lie on different grids (%d x %d x %d and %d x %d x %d): "
                                           "they cannot be combined.",
                                           a.nx, a.ny, a.nz, b.nx, b.ny, b.nz));
        return nullptr;
    }
    if (form.first == form.second)
        kxGetUi().Message("The Data Set 1 and 2 are identical!\n But you requested it, so you will get it.");

    auto set = std::make_shared<kxGridSet>();
    set->nx = a.nx, set->ny = a.ny, set->nz = a.nz;
    set->count = int64_t(a.nx) * a.ny * a.nz;
    set->name = form.name.empty() ? wxString("Generic Data Set") : form.name;
    const double f = kxCombineFactor(form.factor);
    const double sign = form.subtract ? -1.0 : 1.0;
    set->values.resize(size_t(set->count));
    for (size_t i = 0; i < set->values.size(); ++i) set->values[i] = (a.values[i] + sign * b.values[i]) * f;
    // The range of the new values, which the page shows once it takes the set.
    const auto [lo, hi] = std::minmax_element(set->values.begin(), set->values.end());
    set->minValue = *lo;
    set->maxValue = *hi;
    set->kind = 1;

    const kxGridPage& from = *a.page;
    auto page = std::make_unique<kxGridPage>();
    page->dataMode = 1;
    page->dataKind = from.dataKind;
    page->dataFile = from.dataFile;
    page->title = from.Get_Title();
    page->isoValue = 0.5;
    page->span = from.span;
    page->gridOrigin[0] = from.gridOrigin[0];
    page->gridOrigin[1] = from.gridOrigin[1];
    page->gridOrigin[2] = from.gridOrigin[2];
    std::copy(from.posColor, from.posColor + 3, page->posColor);
    std::copy(from.negColor, from.negColor + 3, page->negColor);
    page->setChoice.Add(set->name);
    page->dataSets.push_back(std::move(set));
    pages.pages.push_back(std::move(page));
    pages.selected = int(pages.pages.size()) - 1;
    return pages.pages.back().get();
}
