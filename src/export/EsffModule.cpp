/*
 * Turns option texts into the engine's stop criteria, formats an energy and builds a plottable
 * curve from a record's geometry steps. The curve reads the stored step energies alone, so the
 * constant from DoEnergy never enters it.
 */
#include "export/EsffModule.h"

#include "export/ExportText.h"
#include "model/AddHelp.h"
#include "model/PropData.h"
#include "model/kvogstep.h"
#include "model/mol.h"

#include <algorithm>

esffmod::esffmod(esffExport* owner, atomL* atoms, bondL* bonds) : owner(owner), atoms(atoms), bonds(bonds)
{
    // The in-class initialisers leave each criterion off with a limit of 0; this call puts the
    // working defaults in place.
    Init_Values();
}

void esffmod::Init_Values()
{
    Enable_NSteps(true);
    Set_MaxNStep(10);
    Enable_Grad(false);
    Set_Treshold_Grad(0.001);
    Enable_Delta_E(false);
    Set_Treshold_Delta_E(0.001);
}

double esffmod::DoEnergy() { return -0.001; }

void esffmod::DoGeomOpt() {}

void esffmod::DoMolDyn() {}

void kxEsffApplyCriteria(esffmod& engine, const kxEsffCriteria& c)
{
    // On a fresh engine an unticked steps option still leaves the limit of 10 steps switched on.
    if (c.steps) {
        engine.Enable_NSteps(true);
        engine.Set_MaxNStep(int(matoi(c.stepsText)));
    }
    if (c.gradient) {
        engine.Enable_Grad(true);
        engine.Set_Treshold_Grad(matof(c.gradientText));
    }
    if (c.deltaE) {
        engine.Enable_Delta_E(true);
        engine.Set_Treshold_Delta_E(matof(c.deltaEText));
    }
}

wxString kxEsffEnergyText(double energy) { return wxString::FromUTF8(kxFormatC("E = %.8f kJ/mol", energy)); }

std::shared_ptr<_ldospd> kxEsffEnergyCurve(const mol* record)
{
    auto block = std::make_shared<_ldospd>();
    block->nSets = block->nSub = block->nSpin = 1;
    block->setNames.Add("Energy");
    block->data.Append(new dataset(1, 1, 1));
    _datapoints* points = block->data.Item(0)->Get_Set(0, 0);
    // A null record or one without steps gives n = 0: an empty curve whose ranges are all 0 to 0.
    const gstepL* steps = record ? record->steps.get() : nullptr;
    const size_t n = steps ? steps->GetCount() : 0;
    // Starting from 0 keeps zero in the range: energies -5 and -3 give low = -5, high = 0.
    double low = 0, high = 0;
    for (size_t i = 0; i < n; ++i) {
        const double e = steps->Item(i)->energy1;
        points->x.push_back(double(i + 1));
        points->y.push_back(e);
        low = std::min(low, e);
        high = std::max(high, e);
    }
    block->xMin = 0;
    block->xMax = double(n);
    block->yMin = block->yMinShown = low;
    block->yMax = block->yMaxShown = high;
    return block;
}
