// The crystal-format writers of the export: the cell, the space group and the independent atoms
// of the current step in cell coordinates.
#include "export/ExportCore.h"

#include "base/kxConstants.h"
#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportAtoms.h"
#include "export/ExportText.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "preferences/PrefsData.h"
#include "symmetry/Symetry.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The independent atoms a crystal writer writes: of an element, and shown at the step.
bool CrystalWritersWritten(const kvo_atom* atom, int step) { return atom && atom->GetType() >= 1 && atom->GetBDShow(DSHOW_ATOM, step); }

int CrystalWritersGroupRow(const cryst* cell)
{
    const int g = std::abs(cell->GetSpaceGroup());
    return g < SYMDB_ROWS ? g : 0;
}

std::string AtomSymbolOf(const PrefsData* prefs, int set, int type)
{
    return prefs ? prefs->Get_AtomSymbol(type, unsigned(set)).utf8_string() : std::string();
}

// A crystal the crystal writers write: its cell and independent atoms.
bool WritableCrystal(const mol* m) { return m && m->dataKind == DATA_CRYSTAL && m->cell && m->curGStep; }

// A structure of a kind the format cannot hold is refused with a word to the person: an empty
// text would be saved as an empty file.
kxWritten CrystalWritersRefused(const char* format, const char* needs)
{
    kxGetUi().Message(wxString::Format("The %s format needs %s: nothing is written.", format, needs));
    return kxWritten::Nothing;
}

}  // namespace

kxWritten kxExportCore::Make_SCHAKALFile(bool)
{
    if (!molecule || !frame) return kxWritten::Nothing;
    ::mol* m = mol;
    if (!WritableCrystal(m)) return CrystalWritersRefused("SCHAKAL", "a crystal");
    Prepare_Export();
    const cryst* cell = m->cell.get();
    const int step = m->curStep - 1;
    const int group = CrystalWritersGroupRow(cell);
    kxTextOut text;
    text << "TITL  " << (m->name ? m->name->utf8_string() : std::string()) << kxFormatC(" (Korvix %d.%d.%d%s)\n", 2, 1, 0, "");
    text << kxFormatC("CELL %.4Lf %.4Lf %.4Lf %.2Lf %.2Lf %.2Lf\n", cell->GetXLatt(), cell->GetYLatt(), cell->GetZLatt(),
                      cell->GetAlpha(), cell->GetBeta(), cell->GetGamma());
    for (kvo_atom* atom : *m->curGStep->atomLagen) {
        if (!CrystalWritersWritten(atom, step)) continue;
        const veca p = *kxPositionAt(atom, step);
        text << "ATOM " << AtomSymbolOf(prefs, prefSet, atom->GetType())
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
    if (!WritableCrystal(m)) return CrystalWritersRefused("LMTO-ASA", "a crystal");
    Prepare_Export();
    const cryst* cell = m->cell.get();
    const int step = m->curStep - 1;
    const _spacegroup& row = symdb[CrystalWritersGroupRow(cell)];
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
        if (!CrystalWritersWritten(atom, step)) continue;
        const veca p = *kxPositionAt(atom, step);
        text << "ATOM=" << AtomSymbolOf(prefs, prefSet, atom->GetType())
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
             << AtomSymbolOf(prefs, prefSet, v.atom->GetType())
             << kxFormatC(" %7.3f %7.3f %7.3f \n", v.x, v.y, v.z);
    // The lattice is written as three orthogonal vectors, whatever the angles.
    text << "#Dimensionality: 3\n#Lattice Vectors\n"
         << kxFormatC("(a) %.3Lf 0.000 0.000\n(b) 0.000 %.3Lf 0.000\n(c) 0.000 0.000 %.3Lf\n", cell->GetXLatt(),
                      cell->GetYLatt(), cell->GetZLatt());
    text.TakeInto(outText);
    return kxWritten::Text;
}

namespace {

// The lattice field of a struct file, four columns wide: the letter of the group's symbol, body
// centring as B and the one-face centrings as the faces they centre.
std::string WienLattice(char letter)
{
    switch (letter) {
    case 'I': return "B   ";
    case 'A': return "CYZ ";
    case 'C': return "CXY ";
    default: return std::string(1, letter) + "   ";
    }
}

}  // namespace

void kxExportCore::WienAtoms(const std::vector<std::pair<const kvo_atom*, std::vector<veca>>>& atoms,
                             kxTextOut& text) const
{
    // The radius comes from the preference set of the document the view shows.
    KorvixMolecule* shown = frame ? frame->Get_Actmol() : nullptr;
    const unsigned set = unsigned(shown ? shown->prefsIndex : prefSet);
    int k = 0;
    for (const auto& [atom, places] : atoms) {
        const int type = atom->GetType();
        const veca& p = places.front();
        text << kxFormatC("ATOM=%3d: X=%10.8f Y=%10.8f Z=%10.8f\n", ++k, p.x, p.y, p.z)
             << kxFormatC("          MULT=%2d          ISPLIT= 8\n", int(places.size()));
        // The reader takes the atom's other places from the lines below its multiplicity.
        for (size_t e = 1; e < places.size(); ++e)
            text << kxFormatC("    %4d: X=%10.8f Y=%10.8f Z=%10.8f\n", k, places[e].x, places[e].y, places[e].z);
        text << AtomSymbolOf(prefs, prefSet, type)
             << kxFormatC("         NPT=  781  R0=0.00010000 RMT=   %7.4f   Z: %i.0\n",
                          prefs ? prefs->Get_AtomRadius(type, set) : 0.0, type);
        text << "LOCAL ROT MATRIX:    0.0000000 0.0000000 0.00000000\n";
        if (k == 1)
            text << "                     0.0000000 1.0000000 0.0000000\n"
                 << "                     0.0000000 0.0000000 1.0000000\n";
        else
            text << "                     0.0000000 0.0000000 0.0000000\n"
                 << "                     0.0000000 0.0000000 0.0000000\n";
    }
}

kxWritten kxExportCore::Make_WIEN2KFile(bool)
{
    if (!molecule || !frame) return kxWritten::Nothing;
    ::mol* m = mol;
    // A molecule in a periodic box (an extended XYZ trajectory) is written as a box.
    if (!m || !(m->dataKind & (DATA_CRYSTAL | DATA_BOX)))
        return CrystalWritersRefused("WIEN2k", "a crystal or a periodic box");
    if (!m->cell || !m->curGStep) {
        outText = "No crystallographic data found!";
        return kxWritten::Note;
    }
    const cryst* cell = m->cell.get();
    const int step = m->curStep - 1;
    std::vector<std::pair<const kvo_atom*, std::vector<veca>>> atoms;
    std::string header;
    atomL copies;  // the box form's cell-coordinate copies, its own: the document keeps its lists
    copies.DeleteContents(true);
    if (m->dataKind == DATA_CRYSTAL) {
        const int g = CrystalWritersGroupRow(cell);
        // A group with two origins is written in the second; the document stays in the one it has.
        double shift[3] = {0, 0, 0};
        if (symdb[g].originCount == 2 && cell->GetOrigin() == 1)
            for (int i = 0; i < 3; ++i) shift[i] = symdb[g].originShift[i];
        // A rhombohedral group on hexagonal axes: the format wants the hexagonal constants and
        // the places in the rhombohedral cell, whose vectors are (2/3 1/3 1/3), (-1/3 1/3 1/3)
        // and (-1/3 -2/3 1/3) of the hexagonal ones. On rhombohedral axes the cell is primitive.
        char letter = symdb[g].symbol[0];
        const bool hexagonalAxes = std::fabs(double(cell->GetGamma()) - 120) < 1e-3 &&
                                   std::fabs(double(cell->GetAlpha()) - 90) < 1e-3;
        const bool rhombohedral = letter == 'R' && hexagonalAxes;
        if (letter == 'R' && !hexagonalAxes) letter = 'P';
        for (kvo_atom* atom : *m->curGStep->atomLagen)
            if (CrystalWritersWritten(atom, step)) {
                std::vector<veca> places = kxSettingOrbit(*cell, *kxPositionAt(atom, step));
                for (veca& p : places) {
                    p = veca(p.x + shift[0], p.y + shift[1], p.z + shift[2]);
                    if (rhombohedral) p = veca(p.x + p.z, -p.x + p.y + p.z, -p.y + p.z);
                    if (shift[0] != 0 || shift[1] != 0 || shift[2] != 0 || rhombohedral)
                        p = veca(p.x - std::floor(p.x + 1e-9), p.y - std::floor(p.y + 1e-9), p.z - std::floor(p.z + 1e-9));
                }
                atoms.push_back({atom, std::move(places)});
            }
        Prepare_Export();
        std::string symbol;
        for (const char* c = symdb[g].symbol; *c; ++c)
            if (*c != '_') symbol += *c;
        header = WienLattice(letter) + kxFormatC("LATTICE,NONEQUIV. ATOMS%3d%d_", int(atoms.size()), g) + symbol;
    } else {
        Prepare_Export();
        helper->Make_RevUnitCell(m, m->atoms.get(), &copies, m->cell.get(), 0.01, 0, 0, true, false, false, false, false);
        // The copies come from shown atoms; they are made hidden themselves.
        for (kvo_atom* atom : copies)
            if (atom && atom->GetType() >= 1) atoms.push_back({atom, {*atom->GetPosRef(0)}});
        header = "P   " + kxFormatC("LATTICE,NONEQUIV. ATOMS%3d1_P1", int(atoms.size()));
    }
    kxTextOut text;
    text << "Korvix Struct File\n" << header << "\nMODE OF CALC=RELA unit=ang\n"
         << kxFormatC("%10.6f%10.6f%10.6f%10.6f%10.6f%10.6f\n", double(cell->GetXLatt()) * kxAngstromToBohr,
                      double(cell->GetYLatt()) * kxAngstromToBohr, double(cell->GetZLatt()) * kxAngstromToBohr,
                      double(cell->GetAlpha()), double(cell->GetBeta()), double(cell->GetGamma()));
    WienAtoms(atoms, text);
    text.TakeInto(outText);
    return kxWritten::Text;
}

kxWritten kxExportCore::Make_CRYSMONFile(bool)
{
    if (!molecule || !frame || !mol) return kxWritten::Nothing;
    if (!mol->cell) {
        kxGetUi().Message("No crystallographic data found!");
        return kxWritten::Nothing;
    }
    const int step = mol->curStep - 1;
    Prepare_Export();
    const cryst* cell = mol->cell.get();
    kxTextOut text;
    text << "TITL  Generated by Korvix\n"
         << kxFormatC("CELL  %10.4Lf %10.4Lf %10.4Lf %10.4Lf %10.4Lf %10.4Lf\n", cell->GetXLatt(), cell->GetYLatt(),
                      cell->GetZLatt(), cell->GetAlpha(), cell->GetBeta(), cell->GetGamma())
         << "SPGR  " << symdb[CrystalWritersGroupRow(cell)].symbol << "\n"
         << "XYZR    0.0000  1.0000  0.0000  1.0000  0.0000  1.0000\nATOM\n";
    if (mol->curGStep && mol->curGStep->atomLagen)
        for (kvo_atom* atom : *mol->curGStep->atomLagen) {
            if (!CrystalWritersWritten(atom, step)) continue;
            const std::string symbol = AtomSymbolOf(prefs, prefSet, atom->GetType());
            const veca p = *kxPositionAt(atom, step);
            text << symbol << "   " << symbol << kxFormatC("     %8.4f %8.4f %8.4f\n", p.x, p.y, p.z);
        }
    text.TakeInto(outText);
    return kxWritten::Text;
}
