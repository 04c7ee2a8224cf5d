/*
 * Reduces a page's grid to three plane-averaged curves and puts them on a page of the property
 * window. kxCalcWorkFunc drives it: it needs a current record with a cell, has kxWorkFunctionBlock
 * compute the curves, then finds or makes the window and writes the axis texts chosen by
 * kxWorkFunctionAxes. The record, cell and grid checks come before a window is touched, so a
 * refusal there leaves the document as it was. The other two functions work on their arguments
 * alone and need neither document nor display.
 */
#include "volume/WorkFunction.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/FileType.h"
#include "model/PropData.h"
#include "model/VolumeData.h"
#include "model/mol.h"
#include "plot/PropertyModel.h"

#include <algorithm>
#include <vector>

std::shared_ptr<_ldospd> kxWorkFunctionBlock(const double* data, const int gridSize[3], double a, double b, double c)
{
    const int nx = gridSize[0], ny = gridSize[1], nz = gridSize[2];
    // Beyond refusing an empty grid, this keeps the divisions by the plane sizes and the read of
    // az[0] below valid.
    if (!data || nx <= 0 || ny <= 0 || nz <= 0) return nullptr;
    std::vector<double> ax(size_t(nx), 0.0), ay(size_t(ny), 0.0), az(size_t(nz), 0.0);
    // Each value goes into the mean of its plane along every axis; the plane sizes are counted
    // in integers so that a large grid divides by its exact count.
    const double inX = double(int64_t(ny) * nz), inY = double(int64_t(nx) * nz), inZ = double(int64_t(nx) * ny);
    // One pointer walks the grid in storage order, so the loops must keep x innermost. In a 2 × 3
    // × 4 grid the value at i=1, j=2, k=3 is number 1 + 2·(2 + 3·3) = 23, the last of 24, and each
    // x plane averages 12 values.
    const double* v = data;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i, ++v) {
                ax[size_t(i)] += *v / inX;
                ay[size_t(j)] += *v / inY;
                az[size_t(k)] += *v / inZ;
            }

    auto block = std::make_shared<_ldospd>();
    block->nSets = 3;
    block->nSub = 1;
    block->nSpin = 1;
    block->setNames.Add("Workfunction z");
    block->setNames.Add("Workfunction y");
    block->setNames.Add("Workfunction x");
    // The names above, these means and the steps below share one order, z, y, x; changing one
    // alone would label a curve with the wrong axis.
    const std::vector<double>* means[3] = {&az, &ay, &ax};
    // The step is the edge divided by the number of points, so the far edge itself gets no point:
    // c = 20 with nz = 100 gives steps of 0.2, and the last point lies at 19.8.
    const double steps[3] = {c / nz, b / ny, a / nx};
    // The range starts from a real mean rather than zero, so a curve that lies wholly below or
    // above zero keeps its true limits. It then grows over all three curves, which share one y
    // range.
    block->yMin = block->yMax = az[0];
    for (int s = 0; s < 3; ++s) {
        auto* set = new dataset(s, 1, 1);
        _datapoints& p = *set->Get_Set(0, 0);
        const std::vector<double>& m = *means[s];
        for (size_t i = 0; i < m.size(); ++i) {
            p.x.push_back(double(i) * steps[s]);
            p.y.push_back(m[i]);
            // Each entry is the point's own mean times the step, not a running sum.
            p.integral.push_back(m[i] * steps[s]);
            block->yMin = std::min(block->yMin, m[i]);
            block->yMax = std::max(block->yMax, m[i]);
        }
        block->data.Append(set);
    }
    block->xMin = 0;
    block->xMax = std::max({nx, ny, nz});
    block->yMinShown = block->yMin;
    block->yMaxShown = block->yMax;
    return block;
}

kxProfileAxes kxWorkFunctionAxes(const wxString& dataFile)
{
    // Only the last part of the path counts, in upper case, so a folder name cannot decide the
    // labels. A name without a slash is taken whole.
    const wxString name = dataFile.AfterLast('/').Upper();
    const wxString position = "Position (Angstrom)";
    // These are substring tests: "locpot_slab" still counts as a LOCPOT, and "CHG" covers CHGCAR
    // as well.
    if (name.Contains("LOCPOT")) return {"Workfunction", position, "Potential energy (eV)"};
    if (name.Contains("ELFCAR")) return {"Plane average", position, "ELF"};
    if (name.Contains("CHG")) return {"Plane average", position, "Charge density x volume (e)"};
    return {"Plane average", position, "Plane average"};
}

bool kxCalcWorkFunc(KorvixMolecule* doc, kxGridPage& page)
{
    mol* rec = doc ? doc->CurMol() : nullptr;
    if (!rec) return false;
    if (!rec->cell) {
        kxGetUi().Message("The structure has no unit cell: no work function can be computed.");
        return false;
    }
    std::shared_ptr<_ldospd> block = kxWorkFunctionBlock(
        page.data, page.gridSize, double(rec->cell->GetXLatt()), double(rec->cell->GetYLatt()),
        double(rec->cell->GetZLatt()));
    if (!block) {
        kxGetUi().Message("The page holds no grid data: no work function can be computed.");
        return false;
    }

    // The current property window takes the page; without one the document makes its own.
    kxCore* core = doc->frame;
    // The window the frame holds as current comes first, then the one the document owns; both may
    // be null, and a host may also have no model, which leads to the making of a new window below.
    kxPropertyHost* host = core && core->curProperty ? core->curProperty : doc->propWindow.get();
    kxPropertyModel* model = host ? host->PropModel() : nullptr;
    kxPropPage* prop = nullptr;
    if (model) {
        prop = model->Add_Property("Workfunction", block, FMT_SIMPLE_XYZ, FMT_ENERGY_CURVE);
        if (model->view) model->view->PageAdded(prop);
    } else {
        // The new window stays in this local pointer until it is known to have a page. If it has
        // none, the early return destroys it and the document keeps the window it had.
        std::unique_ptr<kxPropertyHost> own(
            kxOps(core).NewPlotWindow(doc, "Workfunction", FMT_SIMPLE_XYZ, FMT_ENERGY_CURVE, block));
        if (!own) {
            // Without a plot window the bare model serves as the host itself, so the page is still
            // made.
            auto bare = std::make_unique<kxPropertyModel>(core, doc);
            bare->Add_Property("Workfunction", block, FMT_SIMPLE_XYZ, FMT_ENERGY_CURVE);
            own = std::move(bare);
        }
        model = own->PropModel();
        if (!model || model->pages.empty()) return false;
        prop = model->pages.back().get();
        // The move empties `own` and destroys the document's former window, so `host` is fetched
        // again from the document. `model` and `prop` stay valid, since only the pointer moves,
        // not the object.
        doc->propWindow = std::move(own);
        host = doc->propWindow.get();
        if (core && !core->curProperty) core->curProperty = host;
    }
    if (!prop) return false;
    model->selectedPage = model->IndexOf(prop);

    // A distribution-like page of plain curves, 780 × 500.
    prop->propKind = FMT_RDF;
    prop->dataKind = FMT_ENERGY_CURVE;
    model->xDimText = "780";
    model->yDimText = "500";
    if (prop->plot) prop->plot->ReSize(780, 500);
    model->Set_Propdial(0, prop);
    PageState& ui = prop->ui;
    const kxProfileAxes axes = kxWorkFunctionAxes(page.dataFile);
    ui.titleText.text = axes.title;
    ui.xLabelText.text = axes.xLabel;
    ui.yLabelText.text = axes.yLabel;
    ui.yMinText.text = wxString::Format("%f", block->yMinShown);
    ui.yMaxText.text = wxString::Format("%f", block->yMaxShown);
    ui.xMinText.text = wxString::Format("%f", block->xMin);
    ui.xMaxText.text = wxString::Format("%f", block->xMax / 100);
    if (model->view) model->view->SyncPages(prop);
    host->Show();
    return true;
}
