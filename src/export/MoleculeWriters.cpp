// The molecule-format writers of the export: simple XYZ, XMol XYZ, Ghemical, PDB and CML. Each
// writes the atoms of the sorted atom list, the last entry first.
#include "export/ExportCore.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportAtoms.h"
#include "export/ExportText.h"
#include "model/Matrix_Ops.h"
#include "model/SpatialGrid.h"
#include "import/ReadStructure.h"
#include "model/mol.h"
#include "preferences/PrefsData.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Element symbols of one writer run, looked up once per element rather than once per atom.
class SymbolCache {
public:
    SymbolCache(const PrefsData* prefs, int set) : prefs_(prefs), set_(unsigned(set)) {}
    const std::string& operator()(int type)
    {
        if (type < 0) type = 0;
        if (size_t(type) >= known_.size()) {
            known_.resize(size_t(type) + 1, false);
            names_.resize(size_t(type) + 1);
        }
        if (!known_[size_t(type)]) {
            known_[size_t(type)] = true;
            names_[size_t(type)] = kxWrittenSymbol(prefs_, type, set_).utf8_string();
        }
        return names_[size_t(type)];
    }

private:
    const PrefsData* prefs_;
    unsigned set_;
    std::vector<bool> known_;
    std::vector<std::string> names_;
};

// The inverse of a 4x4 matrix kept as 16 floats, read row by row; a matrix that cannot be
// inverted leaves the identity, so the coordinates are written as they are.
void Inverse(const float flat[16], float out[4][4])
{
    float in[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            in[r][c] = flat[4 * r + c];
            out[r][c] = r == c ? 1.0f : 0.0f;
        }
    Matrix_Ops::invers_GLmatrix(out, in);
}

}  // namespace

std::vector<kxExportCore::Visit> kxExportCore::WrittenEntries() const
{
    std::vector<Visit> out;
    if (!frame) return out;
    const int step = mol ? mol->curStep - 1 : 0;
    const std::vector<_sortdef>& list = frame->sortList;
    int visited = 0;
    for (size_t e = list.size(); e-- > 0;) {
        ++visited;
        const kvo_atom* atom = list[e].atom;
        if (!atom || atom->GetType() < 1 || !atom->GetBDShow(DSHOW_ATOM, step) || !list[e].pos) continue;
        out.push_back({atom, list[e].pos->x, list[e].pos->y, list[e].pos->z, visited});
    }
    return out;
}

bool kxExportCore::CellEntries(std::vector<Visit>& out, double constants[6], std::vector<veca>* fractions) const
{
    out.clear();
    if (fractions) fractions->clear();
    if (!frame || !mol || !mol->cell || !(mol->dataKind & (DATA_CRYSTAL | DATA_BOX))) return false;
    const int step = mol->curStep - 1;
    // The cell of the step shown: a box trajectory may change its cell from step to step.
    const cryst* shown = kxStepCell(mol, step);
    cryst cell;
    if (!shown || !kxBuiltCell(*shown, helper, cell)) return false;
    // The displayed block is the record's.
    cell.SetUOM(mol->cell->GetUMX(), mol->cell->GetUMY(), mol->cell->GetUMZ(), mol->cell->GetOMX(),
                mol->cell->GetOMY(), mol->cell->GetOMZ());
    double lower[3] = {double(cell.GetUMX()), double(cell.GetUMY()), double(cell.GetUMZ())};
    double range[3] = {double(cell.GetOMX() - cell.GetUMX()), double(cell.GetOMY() - cell.GetUMY()),
                       double(cell.GetOMZ() - cell.GetUMZ())};
    // A displayed block of several cells is written as one cell, as the CIF writer does.
    const bool block = (std::fabs(range[0] - 1) >= 0.0001 || std::fabs(range[1] - 1) >= 0.0001 ||
                        std::fabs(range[2] - 1) >= 0.0001) &&
                       range[0] > 0 && range[1] > 0 && range[2] > 0;
    if (!block)
        for (int k = 0; k < 3; ++k) lower[k] = 0, range[k] = 1;
    // Lattice rows of the block, in the frame its constants make (a along x, b in the xy plane),
    // the frame of every file that states the cell by its constants.
    double rows[3][3];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) rows[k][j] = double(cell.cellMat[k][j]) * range[k];
    kxConstantsFromCell(rows, constants);
    kxCellFromConstants(constants, rows);
    // The frame of the constants is right-handed. A cell of vectors of negative determinant is
    // the same lattice as -a, -b, -c, whose constants are its own: the atoms stand at 1 - f on
    // it, and the crystal keeps its hand (f on the constants' frame would be its mirror image).
    const double hand = kxLeftHanded(cell) ? -1 : 1;
    // Each place once: the copies the view draws on the faces (and the further elements of a
    // mixed site) within the merge distance of a place taken, a length whatever the axes.
    // (A cell that spans no volume gives no distances: within 1e-4 in each cell coordinate.)
    kxCellSites seen(rows);
    kxNearIndex flat(1e-4);
    const std::vector<_sortdef>& list = frame->sortList;
    int visited = 0;
    for (size_t e = list.size(); e-- > 0;) {
        ++visited;
        const kvo_atom* atom = list[e].atom;
        if (!atom || atom->GetType() < 1 || !atom->GetBDShow(DSHOW_ATOM, step)) continue;
        veca g;
        Mult_PosRot(kxPositionAt(const_cast<kvo_atom*>(atom), step), cell.invCellMat, &g);
        double f[3] = {hand * (g.x - lower[0]) / range[0], hand * (g.y - lower[1]) / range[1],
                       hand * (g.z - lower[2]) / range[2]};
        for (double& v : f) {
            v -= std::floor(v);
            if (v > 1 - 1e-6) v = 0;
        }
        if (seen.Usable() ? seen.Find(f) >= 0 : flat.AnyNear(f[0], f[1], f[2])) continue;
        seen.Add(f, atom->GetType());
        flat.Add(f[0], f[1], f[2], atom->GetType());
        double p[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) p[j] += f[k] * rows[k][j];
        out.push_back({atom, p[0], p[1], p[2], visited});
        if (fractions) fractions->emplace_back(f[0], f[1], f[2]);
    }
    return true;
}

bool kxExportCore::CellSitesP1(std::vector<std::pair<const kvo_atom*, veca>>& out, double constants[6])
{
    out.clear();
    if (!molecule || !frame) return false;
    Prepare_Export();
    std::vector<Visit> atoms;
    std::vector<veca> fractions;
    if (!CellEntries(atoms, constants, &fractions)) return false;
    // A mixed site is shown by its main element: the others follow it at its place.
    const int step = mol->curStep - 1;
    const kxSiteOccupants occupants(mol, step);
    for (size_t k = 0; k < atoms.size(); ++k) {
        out.push_back({atoms[k].atom, fractions[k]});
        if (occupants.Empty()) continue;
        kvo_atom* atom = const_cast<kvo_atom*>(atoms[k].atom);
        for (const kvo_atom* other : occupants.Others(*kxPositionAt(atom, step), atom->GetType()))
            out.push_back({other, fractions[k]});
    }
    return true;
}

bool kxExportCore::MoleculeFormatEntries(std::vector<Visit>& out, double constants[6]) const
{
    if (CellEntries(out, constants)) return true;
    out = WrittenEntries();
    return false;
}

bool kxDocumentCellAtomsOnce(kxCore* core, KorvixMolecule* document, std::vector<std::pair<const kvo_atom*, veca>>& out)
{
    out.clear();
    mol* record = document ? document->CurMol() : nullptr;
    if (!core || !record || !record->cell || !(record->dataKind & (DATA_CRYSTAL | DATA_BOX))) return false;
    kxExportCore exporter(core, document);
    return exporter.CellAtomsOnce(out);
}

bool kxDocumentCellSitesP1(kxCore* core, KorvixMolecule* document, std::vector<std::pair<const kvo_atom*, veca>>& out,
                           double constants[6])
{
    out.clear();
    mol* record = document ? document->CurMol() : nullptr;
    if (!core || !record || !record->cell || !(record->dataKind & (DATA_CRYSTAL | DATA_BOX))) return false;
    kxExportCore exporter(core, document);
    return exporter.CellSitesP1(out, constants);
}

bool kxExportCore::CellAtomsOnce(std::vector<std::pair<const kvo_atom*, veca>>& out)
{
    out.clear();
    if (!molecule || !frame) return false;
    Prepare_Export();
    std::vector<Visit> atoms;
    double constants[6];
    if (!CellEntries(atoms, constants)) return false;
    for (const Visit& v : atoms) out.push_back({v.atom, veca(v.x, v.y, v.z)});
    return true;
}

kxWritten kxExportCore::Make_XYZFile(bool)
{
    if (!molecule || !frame) return kxWritten::Nothing;
    Prepare_Export();
    SymbolCache sym(prefs, prefSet);
    std::vector<Visit> atoms;
    double constants[6];
    // A crystal's atoms are those of its cell, each once; a molecule's the shown ones.
    const bool crystal = MoleculeFormatEntries(atoms, constants);
    // The matrices and the shift are those of the document being exported.
    const bool viewOriented = kxExportOptions::Checked(options.pbcBox[1]);
    float inverse[4][4];
    Inverse(viewOriented ? molecule->rotMatrix : molecule->ownCoordMat, inverse);
    double shift[3] = {0, 0, 0};
    if (!viewOriented && !crystal)
        for (int k = 0; k < 3; ++k) shift[k] = double(molecule->shift[k]);
    // The frame every XYZ reader takes: the atom count, a title line, and the element and its
    // place on each atom line (a fifth column would be read as something else, or refused).
    kxTextOut text;
    text << kxFormatC("%d\n", int(atoms.size())) << "File " << DocumentName() << " (Korvix)\n";
    for (const Visit& v : atoms) {
        double p[3];
        for (int r = 0; r < 3; ++r)
            p[r] = double(inverse[r][0]) * v.x + double(inverse[r][1]) * v.y + double(inverse[r][2]) * v.z + shift[r];
        text << sym(v.atom->GetType()) << kxFormatC(" %7.3f %7.3f %7.3f\n", p[0], p[1], p[2]);
    }
    text.TakeInto(outText);
    return kxWritten::Text;
}

kxWritten kxExportCore::Make_XMOLFile(bool)
{
    if (!molecule || !frame) return kxWritten::Nothing;
    Prepare_Export();
    SymbolCache sym(prefs, prefSet);
    std::vector<Visit> atoms;
    double constants[6];
    // A crystal's atoms are those of its cell, where they stand; a molecule's are moved as shown.
    const bool crystal = MoleculeFormatEntries(atoms, constants);
    const float noShift[3] = {0, 0, 0};
    const float* shift = crystal ? noShift : molecule->shift;
    kxTextOut text;
    text << kxFormatC(" %d \n", int(atoms.size())) << "File " << DocumentName() << " (Korvix)\n";
    // The first column is the element, as every reader of the format takes it: a running number
    // behind the symbol ("H3") would make it an unknown element.
    for (const Visit& v : atoms)
        text << sym(v.atom->GetType())
             << kxFormatC("  %7.3f %7.3f %7.3f\n", v.x + double(shift[0]), v.y + double(shift[1]), v.z + double(shift[2]));
    text.TakeInto(outText);
    return kxWritten::Text;
}

kxWritten kxExportCore::Make_GHEMICALFile(bool)
{
    if (!molecule || !frame) return kxWritten::Nothing;
    Prepare_Export();
    SymbolCache sym(prefs, prefSet);
    // A crystal's atoms are those of its cell, each once (the copies the view draws on the faces
    // are the same atoms); a molecule's the shown ones.
    std::vector<Visit> atoms;
    double constants[6];
    MoleculeFormatEntries(atoms, constants);
    kxTextOut text;
    text << kxFormatC(" %d \n", int(atoms.size())) << "File " << DocumentName() << " (Korvix)\n";
    // The element alone in the first column, as for XMol.
    for (const Visit& v : atoms) text << sym(v.atom->GetType()) << kxFormatC("  %7.3f %7.3f %7.3f\n", v.x, v.y, v.z);
    text.TakeInto(outText);
    return kxWritten::Text;
}

kxWritten kxExportCore::Make_PDBFile(bool)
{
    if (!molecule || !frame) return kxWritten::Nothing;
    Prepare_Export();
    SymbolCache sym(prefs, prefSet);
    const int step = mol ? mol->curStep - 1 : 0;
    std::vector<Visit> atoms;
    double constants[6];
    const bool crystal = MoleculeFormatEntries(atoms, constants);
    const float noShift[3] = {0, 0, 0};
    const float* shift = crystal ? noShift : molecule->shift;
    kxTextOut text;
    text << "HEADER  " << DocumentName() << " \n";
    text << "COMPND    " << DocumentName() << "\n";
    text << kxFormatC("AUTHOR    Created by KORVIX %d.%d.%d\n", 2, 1, 0);
    // The cell, as the record's columns give it (a along x, b in the xy plane, as the places).
    if (crystal)
        text << kxFormatC("CRYST1%9.3f%9.3f%9.3f%7.2f%7.2f%7.2f P 1           1\n", constants[0], constants[1],
                          constants[2], constants[3], constants[4], constants[5]);
    int serial = 0;
    for (const Visit& v : atoms) {
        ++serial;
        // Every atom gets its record, an uncharged one too; the charge goes to the occupancy
        // field. The atom name keeps to columns 13-16, so the residue name stays in 18-20.
        std::string name = sym(v.atom->GetType()) + std::to_string(serial);
        if (name.size() > 4) name.resize(4);
        std::string head = kxFormatC("ATOM %6d ", serial) + name;
        if (head.size() < 17) head.append(17 - head.size(), ' ');
        // Each number in its whole column field (x 31-38, y 39-46, z 47-54, occupancy 55-60): the
        // same text as a blank and a 7-wide number, and still in its columns when it is wider.
        const double charge = v.atom->GetCharge1(step);
        text << head
             << kxFormatC("UNK     1    %8.3f%8.3f%8.3f%6.2f  0.00 \n", v.x + double(shift[0]),
                          v.y + double(shift[1]), v.z + double(shift[2]), charge);
    }
    text << kxFormatC("MASTER        0    0    0    0    0    0    0    0 %4d    0 %4d    0\nEND\n", serial, 0);
    text.TakeInto(outText);
    return kxWritten::Text;
}

kxWritten kxExportCore::Make_CMLFile(bool)
{
    if (!molecule || !frame) return kxWritten::Nothing;
    Prepare_Export();
    SymbolCache sym(prefs, prefSet);
    kxTextOut text;
    text << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
            "<!DOCTYPE molecule SYSTEM \"cml.dtd\" [\n"
            "<!ATTLIST list convention CDATA #IMPLIED>\n"
            "]>\n"
            "<list convention=\"JMOL-ANIMATION\">\n"
            "<molecule id=\"FRAME0\">\n";
    std::vector<Visit> atoms;
    double constants[6];
    if (MoleculeFormatEntries(atoms, constants)) {
        // The cell of the places, so that the crystal is read back as one.
        const char* names[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
        text << "<crystal>\n";
        for (int k = 0; k < 6; ++k)
            text << "<scalar title=\"" << names[k] << "\" units=\"units:" << (k < 3 ? "angstrom" : "degree") << "\">"
                 << kxFormatC("%.6f", constants[k]) << "</scalar>\n";
        text << "</crystal>\n";
    }
    for (const Visit& v : atoms)
        text << kxFormatC("<atom id=\"a%d\">\n<string builtin=\"elementType\">", v.visited)
             << sym(v.atom->GetType())
             << kxFormatC("</string>\n<coordinate3 builtin=\"xyz3\">%7.3f %7.3f %7.3f</coordinate3>\n</atom>\n", v.x,
                          v.y, v.z);
    text << "</molecule>\n</list>\n";
    text.TakeInto(outText);
    return kxWritten::Text;
}

kxWritten kxExportCore::Make_ADFFile(bool)
{
    if (!molecule || !frame || !mol) return kxWritten::Nothing;
    const int step = mol->curStep - 1;
    Prepare_Export();
    SymbolCache symbol(prefs, prefSet);
    kxTextOut text;
    text << "TITLE    " << DocumentName() << " (Korvix)\n\nATOMS\n";
    std::vector<Visit> cellAtoms;
    double constants[6];
    if (mol->cell && CellEntries(cellAtoms, constants)) {
        // A crystal's atoms are those of its cell, each once.
        for (const Visit& v : cellAtoms)
            text << symbol(v.atom->GetType()) << kxFormatC("  %7.3f %7.3f %7.3f\n", v.x, v.y, v.z);
    } else if (mol->atoms)
        for (kvo_atom* atom : *mol->atoms) {
            if (!atom || atom->GetType() < 1 || !atom->HasPos(step) || !atom->GetBDShow(DSHOW_ATOM, step)) continue;
            const veca* p = atom->GetPosRef(step);
            text << symbol(atom->GetType()) << kxFormatC("  %7.3f %7.3f %7.3f\n", p->x, p->y, p->z);
        }
    text << "END\n";
    text.TakeInto(outText);
    return kxWritten::Text;
}
