// The volumetric data of a document's current structure record: the pages the importers register,
// the reading of a page's grid by the importer that read the record, and the data window.
#include "document/Korvix_molecule.h"

#include "document/kxFrameOps.h"
#include "model/FileType.h"
#include "model/VolumeData.h"
#include "model/import_func.h"

#include <wx/filename.h>

int KorvixMolecule::Init_Module(int kind, wxFileName* file, int dataMode)
{
    mol* rec = CurMol();
    if (!rec || !file) return 1;
    if (!rec->surfData) rec->surfData = std::make_unique<kxVolumeData>();
    rec->surfData->Add(dataMode, kind, *file);
    return 1;
}

int KorvixMolecule::Read_SurfData(kxGridPage* page)
{
    mol* rec = CurMol();
    if (!rec || !rec->importer || !page) return -1;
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
        return rec->importer->Read_IsoData(rec, page);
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
        data.pages[i]->readResult = Read_SurfData(data.pages[i].get());
    }
    data.selected = 0;
    data.shown = true;
    ops.ShowVolumeData(this);
}
