// The volumetric data of a document's current structure record: the pages the importers register,
// the reading of a page's grid by the importer that read the record, and the data window.
#include "document/Korvix_molecule.h"

#include "base/kxUi.h"
#include "document/RecordAcceptance.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/FileType.h"
#include "model/VolumeData.h"
#include "model/import_func.h"
#include "model/mol.h"
#include "model/veca.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <limits>

int KorvixMolecule::Init_Module(int kind, wxFileName* file, int dataMode)
{
    mol* rec = CurMol();
    if (!rec || !file) return 1;
    if (!rec->surfData) rec->surfData = std::make_unique<kxVolumeData>();
    kxGridPage* page = rec->surfData->Add(dataMode, kind, *file);
    // The surface colours of the document's preference set.
    if (frame && frame->atomPrefs && frame->atomPrefs->prefsData && frame->atomPrefs->prefsData->GetCount() > 0) {
        const preference* p = frame->atomPrefs->prefsData->Return_Prefs(unsigned(prefsIndex));
        const rgbcolor pos = p->surfacecolor, neg = p->negsurfacecolor;
        const double posc[3] = {pos.r, pos.g, pos.b}, negc[3] = {neg.r, neg.g, neg.b};
        for (int k = 0; k < 3; ++k) {
            page->posColor[k] = posc[k];
            page->negColor[k] = negc[k];
        }
    }
    return 1;
}

int KorvixMolecule::Read_SurfData(kxGridPage* page)
{
    mol* rec = CurMol();
    if (!page) return -1;
    // A page made by combining sets holds its only grid: the file it names has other values.
    const size_t set = size_t(std::max(page->curSet, 0));
    if (set < page->dataSets.size() && page->dataSets[set]->kind == 1) return page->ShowSet(set);
    if (!rec || !rec->importer) return -1;
    switch (rec->fileType) {
    case FMT_GAUSSIAN:
    case FMT_ADF:
    case FMT_LMTO:
    case FMT_CPMD:
    case FMT_VASP:
    case FMT_JANA:
    case FMT_FPLO:
    case FMT_EXCITING:
    case FMT_CRITIC2:
    {
        // A grid with values that are not numbers is shown by no page: one message, no data.
        kxHeldMessages held;
        const unsigned long unusableBefore = kxUnusableNumbersNoted();
        const int result = rec->importer->Read_IsoData(rec, page);
        if (kxUnusableNumbersNoted() == unusableBefore && kxGridPageUsable(*page)) return result;
        held.Drop();
        held.Message(kxUnusableNumbersMessage);
        kxForgetGrid(*page);
        return -1;
    }
    default:
        return -1;
    }
}

void KorvixMolecule::Module_Dial(bool render)
{
    mol* rec = CurMol();
    if (!rec || !rec->surfData) return;
    kxVolumeData& data = *rec->surfData;
    kxFrameOps& ops = kxOps(frame);
    if (render) {
        for (auto& page : data.pages) ops.RenderSurfPage(this, page.get());
        return;
    }
    // Every press reads every file again: the files may have changed since.
    for (size_t i = 0; i < data.pages.size(); ++i) {
        data.selected = int(i);
        data.pages[i]->Read_Data([this](kxGridPage* p) { return Read_SurfData(p); });
    }
    data.selected = 0;
    data.shown = true;
    ops.ShowVolumeData(this);
}

namespace {

// Whole repetitions covered by a display range: floor of the lower bound to ceiling of the upper.
// Bounds too large for an int cover nothing.
bool RepetitionBounds(long double lo, long double hi, int* first, int* end)
{
    const long double f = std::floor(lo), c = std::ceil(hi);
    const long double limit = std::numeric_limits<int>::max() / 2;
    if (!(std::fabs(f) < limit) || !(std::fabs(c) < limit)) return false;
    *first = int(f);
    *end = int(c);
    return true;
}

}  // namespace

bool KorvixMolecule::Create_Isosurface(const double* data, int nx, int ny, int nz, double isoFraction, int mode,
                                       double originX, double originY, double originZ, double rangeMin,
                                       double rangeMax, kxGridPage* page, const rgbcolor* color)
{
    mol* rec = CurMol();
    if (!rec || !page) return false;
    if (!rec->cell) {
        kxGetUi().Message("Cannot generate an isosurface: the structure has no unit cell.");
        return false;
    }
    const cryst& cell = *rec->cell;
    int lo[3], hi[3];
    if (!RepetitionBounds(cell.GetUMX(), cell.GetOMX(), &lo[0], &hi[0]) ||
        !RepetitionBounds(cell.GetUMY(), cell.GetOMY(), &lo[1], &hi[1]) ||
        !RepetitionBounds(cell.GetUMZ(), cell.GetOMZ(), &lo[2], &hi[2]))
        return false;
    long long expected = 1;
    for (int k = 0; k < 3; ++k) expected *= std::max(hi[k] - lo[k], 1);
    CIsoSurfaceL& pieces = page->surfaces;
    if (pieces.size() != size_t(expected)) pieces.clear();
    const bool fresh = pieces.empty();
    if (hi[0] <= lo[0] || hi[1] <= lo[1] || hi[2] <= lo[2]) return false;

    // One generation serves every repetition: the mesh of repetition (0, 0, 0), shifted.
    const int keptMode = fresh ? 0 : pieces.front()->m_mode;
    CIsoSurface mesh(this, page);
    mesh.m_mode = keptMode;
    const unsigned ux = unsigned(std::max(nx, 0)), uy = unsigned(std::max(ny, 0)), uz = unsigned(std::max(nz, 0));
    mesh.GenerateIsoSurface(data, isoFraction, ux, uy, uz, double(cell.GetXLatt()), double(cell.GetYLatt()),
                            double(cell.GetZLatt()), 0, 0, 0, mode, rangeMin, rangeMax, originX, originY, originZ,
                            color, page->span);

    // The clipping sphere of the page in front, round its atom at the current step.
    kxClipSphere sphere{};
    const kxClipSphere* clip = nullptr;
    if (rec->surfData) {
        kxGridPage* front = rec->surfData->Page(size_t(std::max(rec->surfData->selected, 0)));
        AtomClip* centre = front && front->clip ? front->clip->atomClip.get() : nullptr;
        // The centre may have gone since the sphere was made (a new cell, a rebuilt structure):
        // such a sphere is dropped rather than read through.
        if (centre && centre->atom && !HoldsAtom(centre->atom)) centre->atom = nullptr;
        if (centre && centre->atom) {
            if (const veca* c = centre->atom->GetPosRef(rec->curStep - 1)) {
                sphere = kxClipSphere{{c->x, c->y, c->z}, centre->radius};
                clip = &sphere;
            }
        }
    }

    size_t n = 0;
    for (int i = lo[0]; i < hi[0]; ++i)
        for (int j = lo[1]; j < hi[1]; ++j)
            for (int k = lo[2]; k < hi[2]; ++k, ++n) {
                if (fresh) pieces.push_back(std::make_unique<CIsoSurface>(this, page));
                CIsoSurface& piece = *pieces[n];
                piece.CopyShifted(mesh, i, j, k);
                page->scaleSymmetric = piece.m_mode;
                if (piece.IsSurfaceValid()) {
                    piece.Set_Page(double(cell.GetOMX()), double(cell.GetOMY()), double(cell.GetOMZ()),
                                   double(cell.GetUMX()), double(cell.GetUMY()), double(cell.GetUMZ()));
                    piece.Make_IsoBox(rec, clip);
                }
            }
    return n > 0;
}

bool KorvixMolecule::Create_Isosurface(kxGridPage* page, int mode)
{
    if (!page) return false;
    return Create_Isosurface(page->data, page->gridSize[0], page->gridSize[1], page->gridSize[2], page->isoValue, mode,
                             page->gridOrigin[0], page->gridOrigin[1], page->gridOrigin[2], page->rangeMin,
                             page->rangeMax, page, nullptr);
}

kxSliceContext KorvixMolecule::SliceContext(const kxGridPage* page)
{
    kxSliceContext context;
    context.gl = kxOps(frame).GLResources();
    context.viewWidth = clientSize[0];
    context.viewHeight = clientSize[1];
    context.bwScale = bwScale;
    context.invertBW = invertBW;
    context.maxRange = maxRange;
    context.hideOutside = page && page->controls.hideOutside;
    const mol* rec = CurMol();
    if (!rec || !rec->cell) return context;
    const cryst& cell = *rec->cell;
    const long double lows[3] = {cell.GetUMX(), cell.GetUMY(), cell.GetUMZ()};
    const long double highs[3] = {cell.GetOMX(), cell.GetOMY(), cell.GetOMZ()};
    for (int k = 0; k < 3; ++k) {
        context.boxMin[k] = double(lows[k]);
        context.boxMax[k] = double(highs[k]);
    }
    return context;
}

void KorvixMolecule::Create_Slice(double azimuth, double polar, double offset, int quality, double rangeMin,
                                  double rangeMax, int contours, int index, kxGridPage* page)
{
    mol* rec = CurMol();
    // The slice lives in the first isosurface piece (its grid, mode and colour indices) and is
    // cut to the displayed cell range: without either there is nothing to cut.
    CIsoSurface* host = page && !page->surfaces.empty() ? page->surfaces.front().get() : nullptr;
    if (!host || !host->m_field || !rec || !rec->cell || host->m_gridSize[0] == 0 || host->m_gridSize[1] == 0 ||
        host->m_gridSize[2] == 0) {
        kxGetUi().Message("Cannot generate valid Slice!");
        return;
    }
    host->m_rangeMin = rangeMin;
    host->m_rangeMax = rangeMax;
    const kxSliceContext context = SliceContext(page);
    if (index < 0) {
        if (!page->slices.empty() && page->slices[0].active) {
            const IsoSlice& s = page->slices[0];
            host->slice2d(s.azimuth, s.polar, s.offset, s.highQuality, s.contours, 0, context);
        }
    } else {
        host->slice2d(azimuth, polar, offset, quality, contours, index, context);
    }
    showSliceScale = true;
}
