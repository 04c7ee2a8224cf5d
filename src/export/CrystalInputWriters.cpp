// Inputs of the calculation programs that take a crystal whole: exciting/ELK, ABINIT, Quantum
// ESPRESSO, DL_POLY, CONQUEST, SIESTA, NWChem and FPLO. Each writes the displayed block of cells as
// one cell, and the writers with periodic boundaries leave out the atoms on its upper faces whose
// images on the lower faces are written already. None of them changes the document.
#include "export/ExportCore.h"

#include "base/kxConstants.h"
#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportAtoms.h"
#include "export/ExportText.h"
#include "model/AddHelp.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/SpatialGrid.h"
#include "model/mol.h"
#include "preferences/PrefsData.h"
#include "symmetry/Symetry.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kNoBox = "I didn't get a crystallographic box definition!\nUps. Finishing.";
constexpr double kCrystalInputWritersFace = 0.01;

// The displayed block of cells as one cell, with a along x and b in the xy plane.
struct WorkingCell {
    cryst cell;
    // The record's cell at the step shown (a relaxation or a box trajectory changes it from step
    // to step), over the record's displayed block.
    cryst own;
    // Cell coordinates of the record's own cell to those of the working cell, per axis.
    double toWork[3] = {1, 1, 1};
    // Export positions (counted in the own cell from the block's corner) to working coordinates:
    // the first record's constants over the working cell's.
    double scale[3] = {1, 1, 1};
};

bool MakeWorkingCell(KorvixMolecule* doc, ::mol* record, molhelp* helper, WorkingCell& w)
{
    if (!record || !helper || !kxBuiltStepCell(record, record->curStep - 1, helper, w.own)) return false;
    const cryst* own = &w.own;
    w.cell = cryst(*own);
    long double length[3] = {own->GetXLatt() * (own->GetOMX() - own->GetUMX()),
                             own->GetYLatt() * (own->GetOMY() - own->GetUMY()),
                             own->GetZLatt() * (own->GetOMZ() - own->GetUMZ())};
    // Stacked records give the block their own a and b; one without a cell leaves them.
    for (size_t r = 1; r < doc->mols.GetCount(); ++r) {
        const ::mol* other = doc->mols.Item(r);
        if (!other || !other->cell) continue;
        length[0] = other->cell->GetXLatt();
        length[1] = other->cell->GetYLatt();
    }
    for (long double l : length)
        if (!(l > 0) || !std::isfinite(double(l))) return false;
    const long double mine[3] = {own->GetXLatt(), own->GetYLatt(), own->GetZLatt()};
    w.cell.SetLattice(length[0], length[1], length[2], own->GetAlpha(), own->GetBeta(), own->GetGamma());
    w.cell.SetUOM(0, 0, 0, 1, 1, 1);
    if (kxLeftHanded(*own)) {
        // The frame of the constants is right-handed: the held vectors (scaled to the block) keep
        // the crystal's hand for the writers that state vectors; those that state constants only
        // put the atoms at -f (kxLeftHanded of the working cell tells them).
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) w.cell.boxVec[k][j] = own->cellMat[k][j] * (length[k] / mine[k]);
        w.cell.SetBoxshape(BOXSHAPE_VECTORS);
    } else {
        w.cell.SetBoxshape(BOXSHAPE_CONSTANTS);
    }
    if (!helper->Generate_RotMat(&w.cell)) return false;
    const ::mol* first = doc->mols.Item(0);
    const cryst* firstCell = first && first != record && first->cell ? first->cell.get() : own;
    const long double base[3] = {firstCell->GetXLatt(), firstCell->GetYLatt(), firstCell->GetZLatt()};
    for (int k = 0; k < 3; ++k) {
        w.toWork[k] = double(mine[k] / length[k]);
        w.scale[k] = double(base[k] / length[k]);
    }
    return true;
}

// Cell coordinates in the working cell of a Cartesian position of the record at the step shown
// (not shifted by the lower bound of the displayed range, not folded).
veca WorkingFractions(const WorkingCell& w, const veca* p)
{
    veca f;
    Mult_PosRot(p, w.own.invCellMat, &f);
    return veca(f.x * w.toWork[0], f.y * w.toWork[1], f.z * w.toWork[2]);
}

const bool kAllAxes[3] = {true, true, true};

// The lattice rows a, b and c of a built cell, in Angstrom.
void LatticeRows(const cryst& cell, double rows[3][3])
{
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) rows[k][j] = double(cell.cellMat[k][j]);
}

// Where the face test looks for an entry of the sorted list: its export position (counted from the
// corner of the block) in working-cell coordinates.
std::function<veca(size_t)> ExportPlace(const WorkingCell& w, const std::vector<_sortdef>& list)
{
    return [&w, &list](size_t e) {
        const veca* d = list[e].atom->GetDPosRef();
        return veca(d->x * w.scale[0], d->y * w.scale[1], d->z * w.scale[2]);
    };
}

// Cell coordinates in the working cell of the atom of a sorted-list entry, at the record's step.
std::function<veca(size_t)> StepPlace(const WorkingCell& w, const std::vector<_sortdef>& list, int step)
{
    return [&w, &list, step](size_t e) { return WorkingFractions(w, list[e].atom->GetPosRef(step)); };
}

// The start of every writer of the block as one cell: the export prepared and the working cell
// made; without a usable cell the message, and false.
bool StartBlock(kxExportCore& ex, WorkingCell& w)
{
    ex.Prepare_Export();
    if (MakeWorkingCell(ex.molecule, ex.mol, ex.helper, w)) return true;
    kxGetUi().Message(kNoBox);
    return false;
}

}  // namespace

std::vector<char> kxExportCore::ShownSitesOnce(int step, const cryst* cell, const bool clear[3], double width[3])
{
    for (int k = 0; k < 3; ++k) width[k] = 1;
    if (cell) {
        width[0] = double(cell->GetOMX() - cell->GetUMX());
        width[1] = double(cell->GetOMY() - cell->GetUMY());
        width[2] = double(cell->GetOMZ() - cell->GetUMZ());
        for (int k = 0; k < 3; ++k)
            if (!(width[k] > 0)) width[k] = 1;
    }
    const size_t m = frame ? frame->sortIndex.size() : 0;
    std::vector<char> keep(m, 0);
    if (!frame) return keep;
    const std::vector<_sortdef>& list = frame->sortList;
    std::vector<size_t> shown;
    std::vector<veca> places;
    std::vector<int> types;
    for (size_t j = 0; j < m; ++j) {
        kvo_atom* atom = list[size_t(frame->sortIndex[j])].atom;
        if (!atom || atom->GetType() < 1 || !atom->GetBDShow(DSHOW_ATOM, step)) continue;
        const veca* d = atom->GetDPosRef();
        shown.push_back(j);
        places.emplace_back(d->x / width[0], d->y / width[1], d->z / width[2]);
        types.push_back(atom->GetType());
    }
    // Along the cleared axes each site once, the copies on the faces left out; without a cell
    // there are no faces.
    const bool none[3] = {false, false, false};
    double rows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (cell) {
        LatticeRows(*cell, rows);
        for (int k = 0; k < 3; ++k)
            for (double& v : rows[k]) v *= width[k];
    }
    const std::vector<char> once = kxCellSitesOnce(places, types, cell ? clear : none, rows);
    for (size_t i = 0; i < shown.size(); ++i) keep[shown[i]] = once[i];
    return keep;
}

std::vector<char> kxExportCore::SelectOnBlock(int step, const std::function<veca(size_t)>& place, double t,
                                              const bool axes[3], const cryst& block, std::vector<int>& counts)
{
    std::vector<char> keep;
    keptPositions.clear();
    keptTypes.clear();
    counts = molecule ? molecule->azNum : std::vector<int>();
    if (!frame) return keep;
    const std::vector<_sortdef>& list = frame->sortList;
    keep.assign(frame->sortIndex.size(), 0);
    std::vector<size_t> shown;
    std::vector<veca> places;
    std::vector<int> types;
    for (size_t m = 0; m < frame->sortIndex.size(); ++m) {
        const int e = frame->sortIndex[m];
        kvo_atom* atom = e >= 0 && size_t(e) < list.size() ? list[size_t(e)].atom : nullptr;
        const int type = atom ? atom->GetType() : 0;
        if (atom && type > 0 && atom->GetBDShow(DSHOW_ATOM, step)) {
            shown.push_back(m);
            places.push_back(place(size_t(e)));
            types.push_back(type);
            continue;
        }
        for (size_t k = 0; k < counts.size(); ++k)
            if (molecule->azTypes[k] == type) --counts[k];
    }
    // Each site once along the periodic axes: a copy is an atom of the same element one cell on,
    // so an atom bonded across a face to one of another element (an H beside its C on a long
    // axis) is kept.
    double rows[3][3];
    LatticeRows(block, rows);
    const std::vector<char> once = kxCellSitesOnce(places, types, axes, rows);
    for (size_t i = 0; i < shown.size(); ++i) {
        if (!once[i]) {
            for (size_t k = 0; k < counts.size(); ++k)
                if (molecule->azTypes[k] == types[i]) --counts[k];
            continue;
        }
        keep[shown[i]] = 1;
        const veca& f = places[i];
        bool face = false;
        for (int a = 0; a < 3; ++a) face = face || (axes[a] && std::fabs((a == 0 ? f.x : a == 1 ? f.y : f.z) - 1) < t);
        if (face) {
            keptPositions.push_back(f);
            keptTypes.Add(types[i]);
        }
    }
    return keep;
}

// ------------------------------------------------------------------ exciting/ELK

kxWritten kxExportCore::Make_EXCITEFile(bool)
{
    if (!molecule || !frame || !mol) return kxWritten::Nothing;
    const int step = mol->curStep - 1;
    WorkingCell w;
    if (!StartBlock(*this, w)) return kxWritten::Nothing;
    std::vector<int> counts;
    const std::vector<char> keep = SelectOnBlock(step, ExportPlace(w, frame->sortList), kCrystalInputWritersFace, kAllAxes, w.cell, counts);

    const bool bohr = kxExportOptions::Checked(options.pbcBox[0]);
    kxTextOut text;
    text << "Title of Calculation\n\ntasks\n 0\n\n";
    // Both programs read lengths in Bohr: Angstrom numbers go out with the factor that makes them so.
    if (!bohr) text << kxFormatC("scale\n   %.10f\n\n", 1 / kxBohr);
    text << "avec\n";
    for (int i = 0; i < 3; ++i) {
        long double v[3];
        for (int j = 0; j < 3; ++j) v[j] = bohr ? w.cell.cellMat[i][j] / kxBohr : w.cell.cellMat[i][j];
        text << kxFormatC("   %.10Lf %.10Lf %.10Lf\n", v[0], v[1], v[2]);
    }
    text << "\natoms\n" << kxFormatC("  %d     : nspecies\n", int(molecule->azTypes.size()));
    const std::vector<_sortdef>& list = frame->sortList;
    for (int element : molecule->azTypes) {
        kxTextOut lines;
        int written = 0;
        for (size_t m = frame->sortIndex.size(); m-- > 0;) {
            if (!keep[m]) continue;
            kvo_atom* atom = list[size_t(frame->sortIndex[m])].atom;
            if (atom->GetType() != element) continue;
            const veca f = WorkingFractions(w, atom->GetPosRef(step));
            lines << kxFormatC("%.4f %.4f %.4f   0.000 0.000 0.000\n", Make_Zero(f.x), Make_Zero(f.y), Make_Zero(f.z));
            ++written;
        }
        text << "  '" << Symbol(element) << ".in'   : spfname\n" << kxFormatC("  %d     : natoms\n", written) << lines;
    }
    text.TakeInto(outText);
    return kxWritten::Text;
}

// ------------------------------------------------------------------ ABINIT

kxWritten kxExportCore::Make_ABINITFile(bool)
{
    if (!molecule || !frame || !mol) return kxWritten::Nothing;
    const int step = mol->curStep - 1;
    WorkingCell w;
    if (!StartBlock(*this, w)) return kxWritten::Nothing;
    const std::vector<_sortdef>& list = frame->sortList;
    std::vector<int> counts;
    const std::vector<char> keep = SelectOnBlock(step, ExportPlace(w, list), kCrystalInputWritersFace, kAllAxes, w.cell, counts);

    wxString folder = prefs ? prefs->Get_Path(PATH_ABINIT_PP, unsigned(prefSet)) : wxString();
    if (folder.empty()) folder = ".";
    kxTextOut text, psp, xred;
    text << "# abinit input-fragment from Korvix\n\n";
    // In Angstrom with its unit word: Bohr followed by the next keyword would be read as a unit.
    text << "acell " << kxFormatC("  %.5Lf %.5Lf %.5Lf", w.cell.GetXLatt(), w.cell.GetYLatt(), w.cell.GetZLatt())
         << " angstrom\n";
    text << kxFormatC("angdeg    %.5Lf %.5Lf %.5Lf\n", w.cell.GetAlpha(), w.cell.GetBeta(), w.cell.GetGamma());
    text << "\necut 500 eV\nchksymbreak 0\nnstep 50\ntoldfe 1.0d-6\nngkpt 6 6 6\n\nznucl";
    for (int element : molecule->azTypes) text << kxFormatC(" %d", element);
    text << "\n" << kxFormatC("ntypat %d\n", int(molecule->azTypes.size())) << "\ntypat";
    int written = 0;
    for (size_t i = 0; i < molecule->azTypes.size(); ++i) {
        const int element = molecule->azTypes[i];
        psp << kxFormatC("# PSP-File %d -> ", int(i) + 1) << folder << "/" << Symbol(element) << ".psp\n";
        for (size_t m = 0; m < keep.size(); ++m) {
            if (!keep[m]) continue;
            kvo_atom* atom = list[size_t(frame->sortIndex[m])].atom;
            if (atom->GetType() != element) continue;
            text << kxFormatC(" %d", int(i) + 1);
            if (++written % 20 == 0) text << "\n";
            // acell and angdeg make a right-handed cell: on a left-handed one the atoms stand at -f.
            const double hand = kxLeftHanded(w.cell) ? -1 : 1;
            const veca f = WorkingFractions(w, atom->GetPosRef(step));
            xred << kxFormatC("%.5f %.5f %.5f\n", Make_Zero(hand * f.x), Make_Zero(hand * f.y), Make_Zero(hand * f.z));
        }
    }
    text << "\n" << kxFormatC("natom %d\n", written) << psp << "xred\n" << xred << "\n";
    text.TakeInto(outText);
    return kxWritten::Text;
}

// ------------------------------------------------------------------ Quantum ESPRESSO

kxWritten kxExportCore::Make_QESPRESSOFile(bool)
{
    if (!molecule || !frame || !mol) return kxWritten::Nothing;
    // Species and positions both of the step shown, so that they belong together.
    const int step = mol->curStep - 1;
    WorkingCell w;
    if (!StartBlock(*this, w)) return kxWritten::Nothing;
    struct Placed {
        int type;
        veca f;
    };
    std::vector<Placed> placed;
    std::vector<veca> places;
    std::vector<int> types;
    for (kvo_atom* atom : *mol->atoms) {
        if (!atom || atom->GetType() <= 0 || !atom->GetBDShow(DSHOW_ATOM, step)) continue;
        places.push_back(WorkingFractions(w, atom->GetPosRef(step)));
        types.push_back(atom->GetType());
    }
    // Each site once: the copies on the faces are images of atoms of the cell.
    double rows[3][3];
    LatticeRows(w.cell, rows);
    const std::vector<char> once = kxCellSitesOnce(places, types, kAllAxes, rows);
    for (size_t i = 0; i < places.size(); ++i)
        if (once[i]) placed.push_back({types[i], places[i]});
    wxString folder = prefs ? prefs->Get_Path(PATH_QESPRESSO_PP, unsigned(prefSet)) : wxString();
    if (folder.empty()) folder = ".";
    // The unit of the vectors: the length of a (the held vectors need not put a along x).
    const long double a = w.cell.GetXLatt();
    kxTextOut text;
    text << "# quantum espresso input-fragment from Korvix\n\n";
    text << "&control\n calculation = 'scf'\n restart_mode='from_scratch',\n prefix='kvo_file',\n pseudo_dir = '"
         << folder << "',\n outdir='.'\n tprnfor = .true., tstress=.true.\n /\n";
    text << kxFormatC("&system\nibrav= 0, celldm(1)=%.5Lf, nat= %d, ntyp= %d\n", a / kxBohr, int(placed.size()),
                      int(molecule->azTypes.size()));
    text << "ecutwfc = 30.0, ecutrho = 240.0,\nnspin=2,\nstarting_magnetization(1)= 0.0,\n"
            "starting_magnetization(2)= 0.5,\nstarting_magnetization(3)=-0.5,\n"
            "occupations='smearing', smearing='gauss', degauss=0.01,\n /\n";
    text << "&electrons\nmixing_mode = 'plain'\nmixing_beta = 0.3\nconv_thr =  1.0d-6\nmixing_fixed_ns = 0\n /\n";
    text << "CELL_PARAMETERS\n";
    for (int i = 0; i < 3; ++i)
        text << kxFormatC("  %.5Lf %.5Lf %.5Lf\n", w.cell.cellMat[i][0] / a, w.cell.cellMat[i][1] / a,
                          w.cell.cellMat[i][2] / a);
    text << "ATOMIC_SPECIES\n";
    for (int element : molecule->azTypes)
        text << " " << Symbol(element)
             << kxFormatC(" %.3f ", prefs ? prefs->Get_AtomMass(element, unsigned(prefSet)) : 0.0) << Symbol(element)
             << ".UPF\n";
    text << "ATOMIC_POSITIONS {crystal}\n";
    for (const Placed& p : placed)
        text << " " << Symbol(p.type)
             << kxFormatC(" %.5f %.5f %.5f\n", Make_Zero(p.f.x), Make_Zero(p.f.y), Make_Zero(p.f.z));
    text << "K_POINTS {automatic}\n6 6 6 0 0 0\n";
    text.TakeInto(outText);
    return kxWritten::Text;
}

// ------------------------------------------------------------------ DL_POLY and CONQUEST

kxWritten kxExportCore::Make_DLPOLYFile(bool)
{
    using O = kxExportOptions;
    if (!molecule || !frame || !mol) return kxWritten::Nothing;
    const int step = mol->curStep - 1;
    const double T = O::Number(options.initTempText);
    const O::Placement placed = options.Placed();
    const double t = placed.tolerance, R = placed.random;
    const bool* axes = placed.axes;
    const double* fixed = placed.fixed;
    const std::vector<_sortdef>& list = frame->sortList;
    WorkingCell w;
    std::vector<char> keep;
    int imcon = 0;
    if (!mol->cell) {
        // A molecule: no cell lines, every shown atom, and DL_POLY's key 0 (no boundary).
        Prepare_Export();
        for (int e : frame->sortIndex) {
            const kvo_atom* a = e >= 0 && size_t(e) < list.size() ? list[size_t(e)].atom : nullptr;
            keep.push_back(a && a->GetType() >= 1 && a->GetBDShow(DSHOW_ATOM, step) && list[size_t(e)].pos);
        }
    } else {
        if (!StartBlock(*this, w)) return kxWritten::Nothing;
        const auto place = StepPlace(w, list, step);
        std::vector<int> counts;
        keep = SelectOnBlock(step, place, t, axes, w.cell, counts);
        // DL_POLY's boundary key: 1 a cube, 2 a rectangular box, 3 any other parallelepiped.
        const double k[6] = {double(w.cell.GetXLatt()), double(w.cell.GetYLatt()), double(w.cell.GetZLatt()),
                             double(w.cell.GetAlpha()), double(w.cell.GetBeta()), double(w.cell.GetGamma())};
        const bool right = std::fabs(k[3] - 90) < 1e-4 && std::fabs(k[4] - 90) < 1e-4 && std::fabs(k[5] - 90) < 1e-4;
        const bool equal = std::fabs(k[0] - k[1]) < 1e-6 * k[0] && std::fabs(k[0] - k[2]) < 1e-6 * k[0];
        imcon = right ? (equal ? 1 : 2) : 3;
    }
    int N = 0;
    for (char k : keep) N += k;

    kxTextOut text;
    text << "Achtung: Title of Simulation\n" << kxFormatC("%10d%10d\n", T > 0 ? 1 : 0, imcon);
    if (mol->cell)
        for (int i = 0; i < 3; ++i)
            text << kxFormatC("%20.10Lf%20.10Lf%20.10Lf\n", w.cell.cellMat[i][0], w.cell.cellMat[i][1],
                              w.cell.cellMat[i][2]);
    int n = 0;
    for (int element : molecule->azTypes) {
        const std::string name = (Symbol(element) + "         ").Left(8).utf8_string();
        const double mass = prefs ? prefs->Get_AtomMass(element, unsigned(prefSet)) : 0.0;
        for (size_t m = keep.size(); m-- > 0;) {
            if (!keep[m]) continue;
            const _sortdef& entry = list[size_t(frame->sortIndex[m])];
            if (entry.atom->GetType() != element) continue;
            double r[3];
            O::RandomOffsets(R, t, r);
            // The places in the frame of the vectors written (a along x), whatever the frame of
            // the structure's own vectors.
            veca p(entry.pos);
            if (mol->cell) {
                const veca f = WorkingFractions(w, entry.pos);
                Mult_PosRot(&f, w.cell.cellMat, &p);
            }
            text << name << kxFormatC("%10d\n", ++n);
            text << kxFormatC("%16.8f%20.8f%20.8f\n", p.x + r[0] + fixed[0], p.y + r[1] + fixed[1], p.z + r[2] + fixed[2]);
            if (!(T > 0)) continue;
            double v[3];
            for (double& c : v) {
                const double u = (4 * (double(RandomInt()) / 2147483647.0) - 2) * 0.3333333333333333;
                c = std::sqrt(80.183 * mass / (N * 2 * T)) * u * 10;
            }
            text << kxFormatC("%16.8f%20.8f%20.8f\n", v[0], v[1], v[2]);
        }
    }
    text.TakeInto(outText);
    return kxWritten::Text;
}

kxWritten kxExportCore::Make_CONQUESTFile(bool)
{
    using O = kxExportOptions;
    if (!molecule || !frame || !mol) return kxWritten::Nothing;
    const int step = mol->curStep - 1;
    const O::Placement placed = options.Placed();
    const double t = placed.tolerance, R = placed.random;
    const bool* axes = placed.axes;
    const double* fixed = placed.fixed;
    WorkingCell w;
    if (!StartBlock(*this, w)) return kxWritten::Nothing;
    const std::vector<_sortdef>& list = frame->sortList;
    const auto place = StepPlace(w, list, step);
    std::vector<int> counts;
    const std::vector<char> keep = SelectOnBlock(step, place, t, axes, w.cell, counts);
    const bool direct = O::Checked(options.directCoordBox);

    kxTextOut text, atoms, legend;
    for (int i = 0; i < 3; ++i)
        text << kxFormatC("   %.10Lf %.10Lf %.10Lf\n", w.cell.cellMat[i][0] / kxBohr, w.cell.cellMat[i][1] / kxBohr,
                          w.cell.cellMat[i][2] / kxBohr);
    int written = 0;
    for (size_t k = 0; k < molecule->azTypes.size(); ++k) {
        const int element = molecule->azTypes[k];
        legend << kxFormatC("%d=", int(k) + 1) << Symbol(element) << " ";
        for (size_t m = keep.size(); m-- > 0;) {
            if (!keep[m]) continue;
            const _sortdef& entry = list[size_t(frame->sortIndex[m])];
            if (entry.atom->GetType() != element) continue;
            double r[3], c[3];
            O::RandomOffsets(R, t, r);
            if (direct) {
                const veca f = place(size_t(frame->sortIndex[m]));
                const double g[3] = {f.x, f.y, f.z};
                for (int a = 0; a < 3; ++a) c[a] = Make_Zero(g[a] + r[a] + fixed[a]);
            } else {
                const double p[3] = {entry.pos->x, entry.pos->y, entry.pos->z};
                for (int a = 0; a < 3; ++a) c[a] = (p[a] + r[a] + fixed[a]) / kxBohr;
            }
            atoms << kxFormatC("%.4f %.4f %.4f %d T T T\n", c[0], c[1], c[2], int(k) + 1);
            ++written;
        }
    }
    // The count is that of the lines written, so that the file always agrees with itself.
    text << kxFormatC(" %d\n", written) << atoms << "# Atom Sort: " << legend << "\n";
    text.TakeInto(outText);
    return kxWritten::Text;
}

// ------------------------------------------------------------------ SIESTA, NWChem and FPLO

namespace {

// The vectors of the block of cells as one cell, in the frame of the Cartesian positions: vector k
// of the own cell stretched to length[k]. False for a cell whose matrices give no vector.
bool BlockVectors(const cryst& own, const long double length[3], long double out[3][3])
{
    for (int k = 0; k < 3; ++k) {
        const long double* row = own.cellMat[k];
        const long double norm = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
        if (!(norm > 0) || !std::isfinite(double(length[k]))) return false;
        for (int j = 0; j < 3; ++j) out[k][j] = row[j] * (length[k] / norm);
    }
    return true;
}

}  // namespace

kxWritten kxExportCore::Make_SIESTAFile(bool)
{
    using O = kxExportOptions;
    if (!molecule || !frame || !mol) return kxWritten::Nothing;
    const int step = mol->curStep - 1;
    Prepare_Export();
    const O::Placement placed = options.Placed();
    const double t = placed.tolerance, A = placed.random;
    const bool* clear = placed.axes;
    const double* fixed = placed.fixed;
    const bool direct = O::Checked(options.directCoordBox);

    // The displayed block of cells is the cell written (the cell of the step shown: a relaxation
    // changes it); the clear boxes take off its upper faces.
    cryst own;
    const bool hasCell = mol->cell && kxBuiltCell(*kxStepCell(mol, step), helper, own);
    double w[3] = {1, 1, 1};
    const std::vector<char> keep = ShownSitesOnce(step, hasCell ? &own : nullptr, clear, w);
    long double vectors[3][3] = {};
    if (hasCell) {
        const long double length[3] = {own.GetXLatt() * w[0], own.GetYLatt() * w[1], own.GetZLatt() * w[2]};
        BlockVectors(own, length, vectors);
    }
    const std::vector<_sortdef>& list = frame->sortList;
    const size_t m = frame->sortIndex.size();

    kxTextOut body;
    const std::vector<int>& species = molecule->azTypes;
    body << kxFormatC("NumberOfSpecies %d\n\n%%block Chemical_Species_label\n", int(species.size()));
    for (size_t i = 0; i < species.size(); ++i)
        body << kxFormatC("%d %d ", int(i) + 1, species[i]) << Symbol(species[i]) << "\n";
    body << "%endblock Chemical_Species_label\n\n";
    if (hasCell) {
        body << "LatticeConstant 1.0 Ang\n%block LatticeVectors\n";
        for (const auto& v : vectors) body << kxFormatC(" %.10Lf %.10Lf %.10Lf\n", v[0], v[1], v[2]);
        body << "%endblock LatticeVectors\n\n";
    }
    int N = 0;
    const zmatL* zmat = O::Checked(options.selDynBox) && mol->nZMat >= 0 &&
                                size_t(mol->nZMat) < mol->zmatList.GetCount()
                            ? mol->zmatList.Item(size_t(mol->nZMat))
                            : nullptr;
    if (zmat && !zmat->IsEmpty()) {
        body << "%block Zmatrix\nmolecule fractional\n";
        // Values whose flag is clear, then those whose flag is set; each list starts a line.
        kxTextOut fixedValues, variedValues;
        fixedValues << "\n";
        variedValues << "\n";
        int k = 0;
        for (const _zmat* z : *zmat) {
            // The tag of line k: letters counting from AA, then the line number (BA2, ..., AB27).
            const std::string tag = std::string(1, char('A' + k % 26)) + char('A' + k / 26) + std::to_string(k + 1);
            ++k;
            ++N;
            int sp = 0;
            for (size_t i = 0; i < species.size() && !sp; ++i)
                if (species[i] == z->type) sp = int(i) + 1;
            const int r1 = z->refAtom1 ? z->refAtom1->GetNum() : 0;
            const int r2 = z->refAtom2 ? z->refAtom2->GetNum() : 0;
            const int r3 = z->refAtom3 ? z->refAtom3->GetNum() : 0;
            auto value = [&](char kind, double v, bool varied) {
                (varied ? variedValues : fixedValues) << std::string(1, kind) << tag << kxFormatC("= %.4f\n", v);
            };
            if (z->num == 1) {
                body << kxFormatC("%d 0 0 0   0.0 0.0 0.0 0 0 0\n", sp);
            } else if (z->num == 2) {
                body << kxFormatC("%d %d 0 0   R", sp, r1) << tag << " 90.0 0.0 1 0 0\n";
                value('R', z->dist, z->vary[0]);
            } else if (z->num == 3) {
                body << kxFormatC("%d %d %d 0   R", sp, r1, r2) << tag << "  W" << tag << " 90.0 1 1 0\n";
                value('R', z->dist, z->vary[0]);
                value('W', z->angle, z->vary[2]);
            } else {
                body << kxFormatC("%d %d %d %d   R", sp, r1, r2, r3) << tag << "  W" << tag << " D" << tag
                     << " 1 1 1\n";
                value('R', z->dist, z->vary[0]);
                value('W', z->angle, z->vary[2]);
                value('D', z->dihed, z->vary[1]);
            }
        }
        body << "variables" << fixedValues << variedValues << "%endblock Zmatrix\n";
    } else {
        body << (direct ? "AtomicCoordinatesFormat  Fractional\n" : "\nAtomicCoordinatesFormat Ang\n");
        body << "%block  AtomicCoordinatesAndAtomicSpecies\n";
        for (size_t i = 0; i < species.size(); ++i) {
            for (size_t j = m; j-- > 0;) {
                if (!keep[j]) continue;
                kvo_atom* atom = list[size_t(frame->sortIndex[j])].atom;
                if (atom->GetType() != species[i]) continue;
                double r[3];
                O::RandomOffsets(A, t, r);
                const veca* p = atom->GetPosRef(step);
                double v[3] = {p->x, p->y, p->z};
                if (direct && hasCell) {
                    veca f;
                    Mult_PosRot(p, own.invCellMat, &f);
                    v[0] = f.x / w[0];
                    v[1] = f.y / w[1];
                    v[2] = f.z / w[2];
                }
                for (int a = 0; a < 3; ++a) {
                    v[a] += r[a] + fixed[a];
                    // A displacement that carries an atom onto a cleared face brings it in at 0.
                    if (direct && clear[a] && std::fabs(v[a] - 1) < t) v[a] = std::max(v[a] - 1, 0.0);
                    v[a] = Make_Zero(v[a]);
                }
                body << kxFormatC("%.4f %.4f %.4f %d\n", v[0], v[1], v[2], int(i) + 1);
                ++N;
            }
        }
        body << "%endblock  AtomicCoordinatesAndAtomicSpecies\n";
    }
    kxTextOut text;
    const wxString name = DocumentName();
    text << "SystemName " << name << "\nSystemLabel " << name << "\n\n" << kxFormatC("NumberOfAtoms %d\n", N) << body;
    text.TakeInto(outText);
    return kxWritten::Text;
}

kxWritten kxExportCore::Make_NWCHEMFile(bool save)
{
    if (!molecule || !frame || !mol) return kxWritten::Nothing;
    // While a vibration is shown, the positions of its frame.
    const bool vibration = molecule->vibShown;
    const int step = vibration ? 0 : mol->curStep - 1;
    const int vibFrame = vibration ? mol->vibFrame : 0;
    Prepare_Export();
    cryst own;
    long double vectors[3][3];
    bool usable = mol->cell && kxBuiltCell(*kxStepCell(mol, step), helper, own);
    if (usable) {
        long double length[3] = {own.GetXLatt() * (own.GetOMX() - own.GetUMX()),
                                 own.GetYLatt() * (own.GetOMY() - own.GetUMY()),
                                 own.GetZLatt() * (own.GetOMZ() - own.GetUMZ())};
        // Structures stacked on this one widen the cell: by their shift along it, or to the larger
        // of the two lengths when they lie in place. One without a cell changes nothing.
        for (size_t k = 1; k < molecule->mols.GetCount(); ++k) {
            const ::mol* other = molecule->mols.Item(k);
            if (!other || !other->cell) continue;
            const long double theirs[3] = {other->cell->GetXLatt(), other->cell->GetYLatt(),
                                           other->cell->GetZLatt()};
            for (int a = 0; a < 3; ++a) {
                const double d = other->molShift[a];
                if (std::fabs(d) > 0)
                    length[a] = a == 0 ? theirs[a] + d : theirs[a] + length[a] + d;
                else if (theirs[a] > length[a])
                    length[a] = theirs[a];
            }
        }
        usable = BlockVectors(own, length, vectors);
    }
    if (!usable) {
        kxGetUi().Message(kNoBox);
        return kxWritten::Nothing;
    }
    const char* number = kxExportOptions::DigitsFormat(kxExportOptions::Selection(options.digitsChoice));
    kxTextOut text;
    text << "Achtung: Title of Simulation\n   1.0000\n";
    for (const auto& v : vectors) text << kxFormatC("   %.10Lf %.10Lf %.10Lf\n", v[0], v[1], v[2]);
    // No placement options: every shown atom of an element, in Cartesian coordinates, each site of
    // the displayed block once (the copies the view draws on its faces are the same atoms).
    wxArrayInt types, counts, flags;
    PositionsOf(types, counts, flags, false, 0.001, step, vibFrame, mol->cell.get(), vibration, false, false,
                false, false);
    const ::mol* first = molecule->mols.Item(0);
    {
        const double width[3] = {double(own.GetOMX() - own.GetUMX()), double(own.GetOMY() - own.GetUMY()),
                                 double(own.GetOMZ() - own.GetUMZ())};
        const double lower[3] = {double(own.GetUMX()), double(own.GetUMY()), double(own.GetUMZ())};
        std::vector<veca> places;
        std::vector<int> kinds;
        std::vector<size_t> shown;
        size_t k = 0;
        for (kvo_atom* atom : *first->atoms) {
            const size_t index = k++;
            if (index >= flags.size() || !flags[index]) continue;
            veca p, f;
            if (vibration)
                atom->GetVPos(&p.x, &p.y, &p.z, vibFrame);
            else
                atom->GetPos(&p.x, &p.y, &p.z, step);
            Mult_PosRot(&p, own.invCellMat, &f);
            const double c[3] = {f.x, f.y, f.z};
            double b[3];
            for (int a = 0; a < 3; ++a) b[a] = (c[a] - lower[a]) / (width[a] > 0 ? width[a] : 1.0);
            places.emplace_back(b[0], b[1], b[2]);
            kinds.push_back(atom->GetType());
            shown.push_back(index);
        }
        double rows[3][3];
        LatticeRows(own, rows);
        for (int k = 0; k < 3; ++k)
            for (double& v : rows[k]) v *= width[k] > 0 ? width[k] : 1.0;
        const std::vector<char> once = kxCellSitesOnce(places, kinds, kAllAxes, rows);
        for (size_t j = 0; j < shown.size(); ++j) flags[shown[j]] = once[j];
        // The counts are those of the runs of one element among the atoms written.
        counts.clear();
        int previous = 0;
        for (size_t j = 0; j < shown.size(); ++j) {
            if (!once[j]) continue;
            if (counts.empty() || kinds[j] != previous) counts.Add(0);
            ++counts[counts.size() - 1];
            previous = kinds[j];
        }
    }
    for (int n : counts) text << kxFormatC(" %d", n);
    text << "\nCartesian\n";
    size_t i = 0;
    for (kvo_atom* atom : *first->atoms) {
        if (!flags[i++]) continue;
        double p[3];
        if (vibration)
            atom->GetVPos(&p[0], &p[1], &p[2], vibFrame);
        else
            atom->GetPos(&p[0], &p[1], &p[2], step);
        for (int k = 0; k < 3; ++k) text << (k ? " " : "") << kxFormatC(number, Make_Zero(p[k]));
        text << "\n";
    }
    text.TakeInto(outText);
    if (!save) return kxWritten::Text;
    SaveFile(FMT_NWCHEM, outText, false);
    return kxWritten::Nothing;
}

kxWritten kxExportCore::Make_FPLOFile(bool)
{
    if (!molecule || !frame || !mol) return kxWritten::Nothing;
    if (MixedSitesRefused("FPLO")) return kxWritten::Nothing;
    // The file names a group by its number and standard symbol: a crystal of the group's standard
    // setting goes out as its independent atoms; another setting, a crystal without independent
    // atoms and a periodic box as the atoms of the cell of the step shown, in P1.
    kxNamedCrystal c;
    if (!CrystalToName(1, c)) {
        kxGetUi().Message(kNoBox);
        return kxWritten::Nothing;
    }
    kxTextOut atoms;
    int nsort = 0;
    for (const auto& [atom, p] : c.atoms)
        atoms << (nsort++ ? ",{\"" : "{\"") << Symbol(atom->GetType())
              << kxFormatC("\",{%8.4f,%8.4f,%8.4f}}\n", Make_Zero(p.x), Make_Zero(p.y), Make_Zero(p.z));
    const double* k = c.constants;
    kxTextOut text;
    text << "# this file is part of the FPLO bandstructure package\n# generated with Korvix\nsection header{\n\n"
            "struct {char[*] mainversion;char[*] subversion;} version\n"
            "={\"5.00\",\"M-CPA\"};char[*] status=\"ready\";\nchar[*] compound=\"Korvix example\";\n};\n\n"
            "section structure_definition{\n\nstruct {int number;char[*] symbol;} spacegroup\n";
    text << kxFormatC("={%d,\"%s\"};\n\n", c.group, c.group < SYMDB_ROWS ? symdb[c.group].symbol : "");
    text << "struct {int type;char[*] description;} lengthunit={2,\"Angstroem\"};\n\nreal lattice_constants[3]={\n"
         << kxFormatC("%.10f,%.10f,%.10f};\n\n", k[0], k[1], k[2]) << "real axis_angles[3]={\n"
         << kxFormatC("%.3f,%.3f,%.3f};\n\n", k[3], k[4], k[5]) << "int max_L=12;\n"
         << kxFormatC("int nsort=%d;\n\n", nsort)
         << "    struct {char[2] element;real tau[3];} wyckoff_positions[nsort]\n={\n"
         << atoms << "};\n\n};\n";
    text.TakeInto(outText);
    return kxWritten::Text;
}
