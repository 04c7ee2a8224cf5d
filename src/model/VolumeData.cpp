#include "model/VolumeData.h"

#include <wx/filename.h>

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
