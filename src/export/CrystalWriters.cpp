// The crystal-format writers of the export: the cell, the space group and the independent atoms
// of the current step in cell coordinates.
#include "export/ExportCore.h"

#include "base/kxConstants.h"
#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportAtoms.h"
#include "export/ExportText.h"
#include "import/ReadStructure.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "model/SpatialGrid.h"
#include "model/mol.h"
#include "preferences/PrefsData.h"
#include "symmetry/Symetry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_set>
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
    return kxWrittenSymbol(prefs, type, unsigned(set)).utf8_string();
}

// A crystal the crystal writers write: its cell and independent atoms, or a periodic box (its
// atoms in P1).
bool WritableCrystal(const mol* m) { return m && (m->dataKind & (DATA_CRYSTAL | DATA_BOX)) && m->cell && m->curGStep; }

// A structure of a kind the format cannot hold is refused with a word to the person: an empty
// text would be saved as an empty file.
// The most inequivalent atoms a WIEN2k struct file can number.
constexpr size_t kWienMaxAtoms = 999;

kxWritten CrystalWritersRefused(const char* format, const char* needs)
{
    kxGetUi().Message(wxString::Format("The %s format needs %s: nothing is written.", format, needs));
    return kxWritten::Nothing;
}

}  // namespace

bool kxExportCore::CrystalToName(int origin, kxNamedCrystal& out)
{
    out = kxNamedCrystal();
    if (!molecule || !frame || !mol || !mol->cell) return false;
    Prepare_Export();
    const cryst* cell = mol->cell.get();
    const int step = mol->curStep - 1;
    if (kxGroupNamed(mol, helper, origin)) {
        out.group = CrystalWritersGroupRow(cell);
        const long double k[6] = {cell->GetXLatt(), cell->GetYLatt(), cell->GetZLatt(),
                                  cell->GetAlpha(), cell->GetBeta(), cell->GetGamma()};
        for (int i = 0; i < 6; ++i) out.constants[i] = double(k[i]);
        // Rhombohedral axes are stated as the hexagonal cell the group's symbol stands for.
        const bool rhombohedral = kxRhombohedralAxes(*cell);
        if (rhombohedral) kxHexagonalConstants(out.constants[0], out.constants[3], out.constants);
        const std::unordered_set<const kvo_atom*> repeats = kxIndependentRepeats(mol);
        for (kvo_atom* atom : *mol->curGStep->atomLagen)
            if (CrystalWritersWritten(atom, step) && !repeats.count(atom)) {
                const veca& p = *kxPositionAt(atom, step);
                out.atoms.push_back({atom, rhombohedral ? kxHexagonalPlace(p) : p});
            }
        return true;
    }
    out.p1 = true;
    out.group = 1;
    return CellSitesP1(out.atoms, out.constants);
}

// The places and elements of the listed atoms a writer writes, in their order.
static void CrystalWritersPlaces(const ::mol* record, int step, std::vector<veca>* places, std::vector<int>* types)
{
    for (kvo_atom* atom : *record->curGStep->atomLagen)
        if (CrystalWritersWritten(atom, step)) {
            places->push_back(*kxPositionAt(atom, step));
            types->push_back(atom->GetType());
        }
}

bool kxGroupNamed(const ::mol* record, molhelp* helper, int origin)
{
    const cryst* cell = record ? record->cell.get() : nullptr;
    const bool independent = cell && record->dataKind == DATA_CRYSTAL && record->curGStep &&
                             record->curGStep->atomLagen && !record->curGStep->atomLagen->IsEmpty();
    // The operators of a group stand on a right-handed cell; on a left-handed one they would make
    // the other hand.
    if (!independent || kxLeftHanded(*cell) || !kxSettingStated(*cell, helper, origin)) return false;
    // An atom listed where the operators put another is left out by the writers (kxIndependentRepeats).
    if (std::abs(cell->GetSpaceGroup()) != 1) return true;
    // In P1 the independent atoms are whatever the file listed: where the list repeats an atom
    // (its copies on the faces and corners), the cell's atoms once are written instead.
    const int step = record->curStep - 1;
    std::vector<veca> places;
    std::vector<int> types;
    CrystalWritersPlaces(record, step, &places, &types);
    double rows[3][3];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) rows[k][j] = double(cell->cellMat[k][j]);
    const bool periodic[3] = {true, true, true};
    const std::vector<char> once = kxCellSitesOnce(places, types, periodic, rows);
    return std::all_of(once.begin(), once.end(), [](char kept) { return kept != 0; });
}

std::unordered_set<const kvo_atom*> kxIndependentRepeats(const ::mol* record)
{
    std::unordered_set<const kvo_atom*> repeats;
    const cryst* cell = record ? record->cell.get() : nullptr;
    if (!cell || !record->curGStep || !record->curGStep->atomLagen) return repeats;
    const int step = record->curStep - 1;
    // An atom of an element listed on a place the operators make of an earlier one of that
    // element shares its site: it is a copy.
    std::vector<const kvo_atom*> atoms;
    std::vector<veca> places;
    std::vector<int> types;
    for (kvo_atom* atom : *record->curGStep->atomLagen)
        if (CrystalWritersWritten(atom, step)) {
            atoms.push_back(atom);
            places.push_back(*kxPositionAt(atom, step));
            types.push_back(atom->GetType());
        }
    double rows[3][3];
    kxCellRows(*cell, rows);
    const std::vector<size_t> site = kxSitesOf(places, types, rows, cell);
    std::vector<char> taken(site.size(), 0);
    for (size_t i = 0; i < site.size(); ++i) {
        if (taken[site[i]]) repeats.insert(atoms[i]);
        taken[site[i]] = 1;
    }
    return repeats;
}

kxWritten kxExportCore::Make_SCHAKALFile(bool)
{
    if (!molecule || !frame) return kxWritten::Nothing;
    ::mol* m = mol;
    if (!WritableCrystal(m)) return CrystalWritersRefused("SCHAKAL", "a crystal");
    if (MixedSitesRefused("SCHAKAL")) return kxWritten::Nothing;
    // The symbol names the group's standard setting at its first origin; another setting goes out
    // as the cell's atoms in P1.
    kxNamedCrystal c;
    if (!CrystalToName(1, c)) return CrystalWritersRefused("SCHAKAL", "a crystal with a usable cell");
    const double* k = c.constants;
    kxTextOut text;
    text << "TITL  " << (m->name ? m->name->utf8_string() : std::string()) << kxFormatC(" (Korvix %d.%d.%d%s)\n", 2, 1, 0, "");
    text << kxFormatC("CELL %.4f %.4f %.4f %.2f %.2f %.2f\n", k[0], k[1], k[2], k[3], k[4], k[5]);
    // Three decimals place an atom within 0.05 A on an axis up to 100 A; a longer axis gets as
    // many more as keep it so (on a 3476 A axis the third decimal is 3.5 A).
    const int decimals = kxCellDecimals(3, c.constants, 0.05);
    for (const auto& [atom, p] : c.atoms)
        text << "ATOM " << AtomSymbolOf(prefs, prefSet, atom->GetType())
             << kxFormatC(" %7.*f %7.*f %7.*f \n", decimals, p.x, decimals, p.y, decimals, p.z);
    text << "SP  " << kxSymbolReadWhole(c.group) << "\n";
    text.TakeInto(outText);
    return kxWritten::Text;
}

kxWritten kxExportCore::Make_LMTOFile(bool)
{
    if (!molecule || !frame) return kxWritten::Nothing;
    ::mol* m = mol;
    if (!WritableCrystal(m)) return CrystalWritersRefused("LMTO-ASA", "a crystal");
    // The control file names the origin of a group with two; another setting goes out as the
    // cell's atoms in P1.
    const int origin = m->cell->GetOrigin() == 2 ? 2 : 1;
    kxNamedCrystal c;
    if (!CrystalToName(origin, c)) return CrystalWritersRefused("LMTO-ASA", "a crystal with a usable cell");
    const _spacegroup& row = symdb[c.group];
    const double* k = c.constants;
    std::string line = std::string("SPCGRP=") + row.symbol + kxFormatC(" IORIGIN=%d ATUNITS=F ", c.p1 ? 1 : origin);
    if (row.freeLengths == 0)
        line += kxFormatC("A=%.4f", k[0]);
    else if (row.freeLengths == 1)
        line += kxFormatC("A=%.4f C=%.4f", k[0], k[2]);
    else
        line += kxFormatC("A=%.4f B=%.4f C=%.4f ", k[0], k[1], k[2]);
    if (row.freeAngles == 1)
        line += kxFormatC("BETA=%.2f\n", k[4]);
    else if (row.freeAngles == 3)
        line += kxFormatC("ALPHA=%.4f BETA=%.4f GAMMA=%.4f\n", k[3], k[4], k[5]);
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
    // The occupancy column states every element of a mixed site, each with its share.
    // A group named: the independent atoms in the cell of its operators (where the operators may
    // put atoms listed apart on one site); P1: the cell's atoms in the cell of the constants.
    std::vector<double> held;
    std::vector<veca> places;
    double rows[3][3];
    if (c.p1) {
        kxCellFromConstants(k, rows);
        for (const auto& [atom, p] : c.atoms) held.push_back(atom->GetOccupation()), places.push_back(p);
    } else {
        kxCellRows(*m->cell, rows);
        for (const auto& [atom, p] : c.atoms)
            held.push_back(atom->GetOccupation()), places.push_back(*kxPositionAt(const_cast<kvo_atom*>(atom), m->curStep - 1));
    }
    bool scaled = false;
    const std::vector<double> shared = kxSiteOccupancies(held, places, rows, c.p1 ? nullptr : m->cell.get(), &scaled);
    if (scaled) kxGetUi().Message(kxScaledOccupanciesNote);
    int number = 0;
    for (size_t i = 0; i < c.atoms.size(); ++i) {
        const auto& [atom, p] = c.atoms[i];
        text << "ATOM=" << AtomSymbolOf(prefs, prefSet, atom->GetType())
             << kxFormatC("%d   Z=%d  X=%8.4f %8.4f %8.4f (%.2f)\n", ++number, atom->GetType(), p.x, p.y, p.z,
                          shared.empty() ? atom->GetOccupation() : shared[i]);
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
    // The atoms of the cell, each once, in the frame of its constants (a along x, b in the xy
    // plane), and the lattice vectors of that frame, so that an oblique cell keeps its angles.
    std::vector<Visit> atoms;
    double k[6];
    if (!CellEntries(atoms, k)) {
        outText = "No crystallographic data found!";
        return kxWritten::Note;
    }
    kxTextOut text;
    text << kxFormatC("# NUMBER OF ATOMS: \n  \t%d \n# Positions of atoms from crystal coordinates\n",
                      int(atoms.size()));
    int number = 0;
    for (const Visit& v : atoms)
        text << kxFormatC("%d ", ++number)
             << AtomSymbolOf(prefs, prefSet, v.atom->GetType())
             << kxFormatC(" %7.3f %7.3f %7.3f \n", v.x, v.y, v.z);
    const double d = kxDegToRad, ca = std::cos(k[3] * d), cb = std::cos(k[4] * d), cg = std::cos(k[5] * d),
                 sg = std::sin(k[5] * d);
    const double cy = (ca - cb * cg) / sg, cz = std::sqrt(std::max(0.0, 1 - cb * cb - cy * cy));
    text << "#Dimensionality: 3\n#Lattice Vectors\n"
         << kxFormatC("(a) %.3f 0.000 0.000\n", k[0])
         << kxFormatC("(b) %.3f %.3f 0.000\n", Make_Zero(k[1] * cg), k[1] * sg)
         << kxFormatC("(c) %.3f %.3f %.3f\n", Make_Zero(k[2] * cb), Make_Zero(k[2] * cy), k[2] * cz);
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

// A lattice length of the cell line, whose fields are ten columns wide: six decimals, fewer for
// an axis of 1000 Bohr or more, whose figure would run into the next field.
std::string WienLength(double bohr)
{
    int decimals = 6;
    while (decimals > 0 && std::fabs(bohr) >= std::pow(10.0, 9 - decimals) - 0.5 * std::pow(10.0, -decimals))
        --decimals;
    return kxFormatC("%10.*f", decimals, bohr);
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
    if (MixedSitesRefused("WIEN2k")) return kxWritten::Nothing;
    if (!m->cell || !m->curGStep) {
        outText = "No crystallographic data found!";
        return kxWritten::Note;
    }
    const cryst* cell = m->cell.get();
    const int step = m->curStep - 1;
    std::vector<std::pair<const kvo_atom*, std::vector<veca>>> atoms;
    std::string header;
    double constants[6] = {double(cell->GetXLatt()), double(cell->GetYLatt()), double(cell->GetZLatt()),
                           double(cell->GetAlpha()), double(cell->GetBeta()),  double(cell->GetGamma())};
    // The struct file lists every place of an atom and names the lattice's centring; its positions
    // are written at the second origin of a group with two. A setting of another centring or of
    // operators of its own goes out as the cell's atoms in P1, as a periodic box does.
    if (kxGroupNamed(m, helper, cell->GetOrigin() == 2 ? 2 : 1)) {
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
        const std::unordered_set<const kvo_atom*> repeats = kxIndependentRepeats(m);
        for (kvo_atom* atom : *m->curGStep->atomLagen)
            if (CrystalWritersWritten(atom, step) && !repeats.count(atom)) {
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
        // The atoms of the cell of the step shown, each once.
        std::vector<std::pair<const kvo_atom*, veca>> sites;
        if (!CellSitesP1(sites, constants)) {
            outText = "No crystallographic data found!";
            return kxWritten::Note;
        }
        for (const auto& [atom, p] : sites) atoms.push_back({atom, {p}});
        header = "P   " + kxFormatC("LATTICE,NONEQUIV. ATOMS%3d1_P1", int(atoms.size()));
    }
    // The count of inequivalent atoms has three columns (and so has each ATOM= number): a
    // larger one runs into the group number beside it, and the file reads back short.
    if (atoms.size() > kWienMaxAtoms) {
        kxGetUi().Message(wxString::Format("The WIEN2k struct file holds at most %d inequivalent atoms; this structure "
                                           "has %d: nothing is written.",
                                           int(kWienMaxAtoms), int(atoms.size())));
        return kxWritten::Nothing;
    }
    kxTextOut text;
    text << "Korvix Struct File\n" << header << "\nMODE OF CALC=RELA unit=ang\n"
         << WienLength(constants[0] * kxAngstromToBohr) << WienLength(constants[1] * kxAngstromToBohr)
         << WienLength(constants[2] * kxAngstromToBohr)
         << kxFormatC("%10.6f%10.6f%10.6f\n", constants[3], constants[4], constants[5]);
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
    if (MixedSitesRefused("CrystalMaker")) return kxWritten::Nothing;
    // The symbol names the group's standard setting at its first origin; another setting and a
    // periodic box go out as the cell's atoms in P1 (at the step shown).
    kxNamedCrystal c;
    if (!CrystalToName(1, c)) {
        kxGetUi().Message("No crystallographic data found!");
        return kxWritten::Nothing;
    }
    const double* k = c.constants;
    kxTextOut text;
    text << "TITL  Generated by Korvix\n"
         << kxFormatC("CELL  %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f\n", k[0], k[1], k[2], k[3], k[4], k[5])
         << "SPGR  " << symdb[c.group].symbol << "\n"
         << "XYZR    0.0000  1.0000  0.0000  1.0000  0.0000  1.0000\nATOM\n";
    for (const auto& [atom, p] : c.atoms) {
        const std::string symbol = AtomSymbolOf(prefs, prefSet, atom->GetType());
        text << symbol << "   " << symbol << kxFormatC("     %8.4f %8.4f %8.4f\n", p.x, p.y, p.z);
    }
    text.TakeInto(outText);
    return kxWritten::Text;
}
