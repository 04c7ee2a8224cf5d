// The crystal-format writers of the export: the cell, the space group and the independent atoms
// of the current step in cell coordinates.
#include "export/ExportCore.h"

#include "export/ExportText.h"
#include "model/mol.h"
#include "preferences/PrefsData.h"
#include "symmetry/Symetry.h"

#include <cstdlib>
#include <string>

namespace {

// The cell coordinates of an independent atom at a step; an atom that has none there is written
// where it stands at the first step.
veca IndependentPosition(kvo_atom* atom, int step)
{
    return *atom->GetPosRef(atom->HasPos(step) ? step : 0);
}

// The independent atoms a crystal writer writes: of an element, and shown at the step.
bool Written(const kvo_atom* atom, int step) { return atom && atom->GetType() >= 1 && atom->GetBDShow(DSHOW_ATOM, step); }

int GroupRow(const cryst* cell)
{
    const int g = std::abs(cell->GetSpaceGroup());
    return g < SYMDB_ROWS ? g : 0;
}

// A crystal the crystal writers write: its cell and independent atoms.
bool WritableCrystal(const mol* m) { return m && m->dataKind == DATA_CRYSTAL && m->cell && m->curGStep; }

}  // namespace

kxWritten kxExportCore::Make_SCHAKALFile(bool)
{
    if (!molecule || !frame) return kxWritten::Nothing;
    ::mol* m = mol;
    if (!WritableCrystal(m)) return kxWritten::Text;
    Prepare_Export();
    const cryst* cell = m->cell.get();
    const int step = m->curStep - 1;
    const int group = GroupRow(cell);
    kxTextOut text;
    text << "TITL  " << (m->name ? m->name->utf8_string() : std::string()) << kxFormatC(" (Korvix %d.%d.%d%s)\n", 2, 1, 0, "");
    text << kxFormatC("CELL %.4Lf %.4Lf %.4Lf %.2Lf %.2Lf %.2Lf\n", cell->GetXLatt(), cell->GetYLatt(), cell->GetZLatt(),
                      cell->GetAlpha(), cell->GetBeta(), cell->GetGamma());
    for (kvo_atom* atom : *m->curGStep->atomLagen) {
        if (!Written(atom, step)) continue;
        const veca p = IndependentPosition(atom, step);
        text << "ATOM " << (prefs ? prefs->Get_AtomSymbol(atom->GetType(), unsigned(prefSet)).utf8_string() : std::string())
             << kxFormatC(" %7.3f %7.3f %7.3f \n", p.x, p.y, p.z);
    }
    text << "SP  " << symdb[group].symbol << "\n";
    text.TakeInto(outText);
    return kxWritten::Text;
}

kxWritten kxExportCore::Make_LMTOFile(bool)
{
    if (!molecule || !frame) return kxWritten::Nothing;
    ::mol* m = mol;
    if (!WritableCrystal(m)) return kxWritten::Text;
    Prepare_Export();
    const cryst* cell = m->cell.get();
    const int step = m->curStep - 1;
    const _spacegroup& row = symdb[GroupRow(cell)];
    std::string line = std::string("SPCGRP=") + row.symbol + kxFormatC(" IORIGIN=%d ATUNITS=F ", cell->GetOrigin());
    if (row.freeLengths == 0)
        line += kxFormatC("A=%.4Lf", cell->GetXLatt());
    else if (row.freeLengths == 1)
        line += kxFormatC("A=%.4Lf C=%.4Lf", cell->GetXLatt(), cell->GetZLatt());
    else
        line += kxFormatC("A=%.4Lf B=%.4Lf C=%.4Lf ", cell->GetXLatt(), cell->GetYLatt(), cell->GetZLatt());
    if (row.freeAngles == 1)
        line += kxFormatC("BETA=%.2Lf\n", cell->GetBeta());
    else if (row.freeAngles == 3)
        line += kxFormatC("ALPHA=%.4Lf BETA=%.4Lf GAMMA=%.4Lf\n", cell->GetAlpha(), cell->GetBeta(), cell->GetGamma());
    else
        line += "\n";
    // One break, at the last blank at or before column 66 (the first character is never one).
    if (line.size() > 66)
        for (size_t i = 66; i >= 1; --i)
            if (line[i] == ' ') {
                line[i] = '\n';
                break;
            }
    kxTextOut text;
    text << line;
    int number = 0;
    for (kvo_atom* atom : *m->curGStep->atomLagen) {
        if (!Written(atom, step)) continue;
        const veca p = IndependentPosition(atom, step);
        text << "ATOM=" << (prefs ? prefs->Get_AtomSymbol(atom->GetType(), unsigned(prefSet)).utf8_string() : std::string())
             << kxFormatC("%d   Z=%d  X=%8.4f %8.4f %8.4f (%.2f)\n", ++number, atom->GetType(), p.x, p.y, p.z,
                          atom->GetOccupation());
    }
    text.TakeInto(outText);
    return kxWritten::Text;
}

kxWritten kxExportCore::Make_VIEWKELFile(bool)
{
    if (!molecule || !frame) return kxWritten::Nothing;
    ::mol* m = mol;
    if (!m || !m->cell) {
        outText = "No crystallographic data found!";
        return kxWritten::Note;
    }
    Prepare_Export();
    const cryst* cell = m->cell.get();
    kxTextOut text;
    text << kxFormatC("# NUMBER OF ATOMS: \n  \t%d \n# Positions of atoms from crystal coordinates\n",
                      int(m->atoms->GetCount()));
    int number = 0;
    for (const Visit& v : WrittenEntries())
        text << kxFormatC("%d ", ++number)
             << (prefs ? prefs->Get_AtomSymbol(v.atom->GetType(), unsigned(prefSet)).utf8_string() : std::string())
             << kxFormatC(" %7.3f %7.3f %7.3f \n", v.x, v.y, v.z);
    // The lattice is written as three orthogonal vectors, whatever the angles.
    text << "#Dimensionality: 3\n#Lattice Vectors\n"
         << kxFormatC("(a) %.3Lf 0.000 0.000\n(b) 0.000 %.3Lf 0.000\n(c) 0.000 0.000 %.3Lf\n", cell->GetXLatt(),
                      cell->GetYLatt(), cell->GetZLatt());
    text.TakeInto(outText);
    return kxWritten::Text;
}
