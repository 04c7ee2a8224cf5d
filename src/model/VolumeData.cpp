#include "model/VolumeData.h"

#include <wx/filename.h>

int kxGridPage::TakeSets(std::vector<std::shared_ptr<kxGridSet>> sets)
{
    dataSets = std::move(sets);
    setChoice.clear();
    for (const auto& s : dataSets) setChoice.Add(s->name);
    if (curSet < 0 || size_t(curSet) >= dataSets.size()) curSet = 0;
    return ShowSet(size_t(curSet));
}

int kxGridPage::ShowSet(size_t i)
{
    if (i >= dataSets.size()) {
        data = nullptr;
        gridSize[0] = gridSize[1] = gridSize[2] = 0;
        nPoints = 0;
        return -1;
    }
    const kxGridSet& s = *dataSets[i];
    data = s.values.data();
    gridSize[0] = s.nx;
    gridSize[1] = s.ny;
    gridSize[2] = s.nz;
    nPoints = s.count;
    dataMax = s.maxValue;
    dataMin = s.minValue;
    return s.kind;
}

kxGridPage* kxVolumeData::Add(int dataMode, int kind, const wxFileName& file)
{
    auto page = std::make_unique<kxGridPage>();
    page->dataMode = dataMode;
    page->dataKind = kind;
    page->dataFile = file.GetFullPath();
    page->title = pages.empty() ? file.GetFullName() : file.GetName();
    pages.push_back(std::move(page));
    selected = int(pages.size()) - 1;
    return pages.back().get();
}
