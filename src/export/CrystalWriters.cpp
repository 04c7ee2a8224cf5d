// The crystal-format writers of the export: the cell, the space group and the independent atoms
// of the current step in cell coordinates.
#include "export/ExportCore.h"

#include "export/ExportText.h"
#include "model/mol.h"
#include "preferences/PrefsData.h"
#include "symmetry/Symetry.h"

#include <cstdlib>

namespace {

// The cell coordinates of an independent atom at a step; an atom that has none there is written
// where it stands at the first step.
veca IndependentPosition(kvo_atom* atom, int step)
{
    return *atom->GetPosRef(atom->HasPos(step) ? step : 0);
}

}  // namespace

kxWritten kxExportCore::Make_SCHAKALFile(bool)
{
    if (!molecule || !frame) return kxWritten::Nothing;
    ::mol* m = mol;
    if (!m || m->dataKind != DATA_CRYSTAL || !m->cell || !m->curGStep) return kxWritten::Text;
    Prepare_Export();
    const cryst* cell = m->cell.get();
    const int step = m->curStep - 1;
    const int group = std::abs(cell->GetSpaceGroup()) < SYMDB_ROWS ? std::abs(cell->GetSpaceGroup()) : 0;
    kxTextOut text;
    text << "TITL  " << (m->name ? m->name->utf8_string() : std::string()) << kxFormatC(" (Korvix %d.%d.%d%s)\n", 2, 1, 0, "");
    text << kxFormatC("CELL %.4Lf %.4Lf %.4Lf %.2Lf %.2Lf %.2Lf\n", cell->GetXLatt(), cell->GetYLatt(), cell->GetZLatt(),
                      cell->GetAlpha(), cell->GetBeta(), cell->GetGamma());
    for (kvo_atom* atom : *m->curGStep->atomLagen) {
        if (!atom || atom->GetType() < 1 || !atom->GetBDShow(DSHOW_ATOM, step)) continue;
        const veca p = IndependentPosition(atom, step);
        text << "ATOM " << (prefs ? prefs->Get_AtomSymbol(atom->GetType(), unsigned(prefSet)).utf8_string() : std::string())
             << kxFormatC(" %7.3f %7.3f %7.3f \n", p.x, p.y, p.z);
    }
    text << "SP  " << symdb[group].symbol << "\n";
    text.TakeInto(outText);
    return kxWritten::Text;
}
