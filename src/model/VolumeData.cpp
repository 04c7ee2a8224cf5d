/*
 * Keeps the pages of volumetric data and the settings that decide how each is shown. A page is
 * added empty; Read_Data later runs a reader callback on it, which can pass its grids to TakeSets,
 * and that ends in ShowSet, which points the page's grid fields at one set. Read_Data then copies
 * the resulting range and set index into the controls, so it relies on the callback having
 * finished.
 */
#include "model/VolumeData.h"

#include "model/MolHelp.h"

#include <wx/filename.h>

#include <algorithm>


const char* kxSurfTitle(int kind)
{
    switch (kind) {
    case SURF_ELFCAR: return "ELFCAR";
    case SURF_CHGCAR: return "CHGCAR";
    case SURF_CHG: return "CHG";
    case SURF_JANA: return "JANA Dens";
    case SURF_LOCPOT: return "LOCPOT";
    case SURF_ADF_T41: return "ADF T41";
    case SURF_GAUSS_FCHK: return "Gauss FCHK";
    case SURF_LMTO_CHARGE: return "LMTO CHAGRE";
    case SURF_LMTO_ELF: return "LMTO ELF";
    case SURF_CPMD_CUBE: return "CPMD Cube";
    case SURF_GAUSSIAN_CUBE: return "Gaussian Cube";
    case SURF_PARCHG: return "PARCHG";
    default: return "Unkwn";
    }
}

// nClipPlanes is declared before clipPlanes and so is initialised first; the vector's size depends
// on that order.
kxClipSettings::kxClipSettings(int planes) : nClipPlanes(std::max(planes, 0)), clipPlanes(size_t(nClipPlanes)) {}

ClipPlane* kxClipSettings::Selected()
{
    return planeChoice >= 0 && size_t(planeChoice) < clipPlanes.size() ? &clipPlanes[size_t(planeChoice)] : nullptr;
}

kxGridPage::kxGridPage() : slices(1)
{
    for (int i = 0; i < 256; ++i) {
        // Dividing by 255 makes the first and last entries the exact ends of the scale, 0.0 and
        // 1.0. The packed colour is unpacked lowest byte first.
        const uint32_t c = molhelp::ColorScale(i / 255.0);
        for (int k = 0; k < 4; ++k) colorTable[i][k] = static_cast<unsigned char>(c >> (8 * k));
        for (int k = 0; k < 3; ++k) {
            bwTable[i][k] = static_cast<unsigned char>(i);
            invBwTable[i][k] = static_cast<unsigned char>(255 - i);
        }
        bwTable[i][3] = invBwTable[i][3] = 255;
    }
}

kxGridPage::~kxGridPage() = default;

void kxGridPage::Read_Data(const std::function<int(kxGridPage*)>& read)
{
    readResult = read ? read(this) : -1;
    rangeMin = dataMin;
    rangeMax = dataMax;
    controls.minText = wxString::Format("%.6f", rangeMin);
    controls.maxText = wxString::Format("%.6f", rangeMax);
    controls.setChoice = curSet;
}

void kxGridPage::Preset_Dialog(bool iso, bool slice, double isoPos, double opacityValue, double offsetPosition,
                               double azimuthValue, double polarValue)
{
    opacity = opacityValue;
    isoValue = isoPos;
    presetAzimuth = azimuthValue;
    presetPolar = polarValue;
    controls.showIso = iso;
    controls.showSlice = slice;
    // The controls hold whole numbers, so the casts cut fractions: 49.9 shows as 49 while isoValue
    // keeps 49.9.
    controls.iso = int(isoPos);
    controls.opacity = int(opacityValue);
    controls.azimuth = int(azimuthValue);
    controls.polar = int(polarValue);
    controls.offset = int(offsetPosition);
}

int kxGridPage::TakeSets(std::vector<std::shared_ptr<kxGridSet>> sets)
{
    dataSets = std::move(sets);
    setChoice.clear();
    for (const auto& s : dataSets) setChoice.Add(s->name);
    // A valid choice survives a new read. With no sets curSet becomes 0 and ShowSet returns -1.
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
    // Borrowed pointer: it dangles once the set is released or its values are reallocated.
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
    // Pages are held by pointer, so this address stays valid when the vector grows.
    return pages.back().get();
}
