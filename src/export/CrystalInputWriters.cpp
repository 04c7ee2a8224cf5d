// Inputs of the plane-wave programs that take a crystal whole: exciting/ELK, ABINIT and Quantum
// ESPRESSO. Each writes the displayed block of cells as one cell, and leaves out the atoms on its
// upper faces whose images on the lower faces are written already.
#include "export/ExportCore.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportText.h"
#include "model/AddHelp.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/SpatialGrid.h"
#include "model/mol.h"
#include "preferences/PrefsData.h"

#include <cmath>

namespace {

const char* const kNoBox = "I didn't get a crystallographic box definition!\nUps. Finishing.";
constexpr double kBohr = 0.529177249;
constexpr double kFace = 0.01;

// The displayed block of cells as one cell, with a along x and b in the xy plane.
struct WorkingCell {
    cryst cell;
    // Cell coordinates of the record's own cell to those of the working cell, per axis.
    double toWork[3] = {1, 1, 1};
    // Export positions (counted in the own cell from the block's corner) to working coordinates:
    // the first record's constants over the working cell's.
    double scale[3] = {1, 1, 1};
};

bool MakeWorkingCell(KorvixMolecule* doc, ::mol* record, molhelp* helper, WorkingCell& w)
{
    const cryst* own = record ? record->cell.get() : nullptr;
    if (!own || !helper) return false;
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
    w.cell.SetLattice(length[0], length[1], length[2], own->GetAlpha(), own->GetBeta(), own->GetGamma());
    w.cell.SetUOM(0, 0, 0, 1, 1, 1);
    w.cell.SetBoxshape(BOXSHAPE_CONSTANTS);
    if (!helper->Generate_RotMat(&w.cell)) return false;
    const long double mine[3] = {own->GetXLatt(), own->GetYLatt(), own->GetZLatt()};
    const ::mol* first = doc->mols.Item(0);
    const cryst* firstCell = first && first->cell ? first->cell.get() : own;
    const long double base[3] = {firstCell->GetXLatt(), firstCell->GetYLatt(), firstCell->GetZLatt()};
    for (int k = 0; k < 3; ++k) {
        w.toWork[k] = double(mine[k] / length[k]);
        w.scale[k] = double(base[k] / length[k]);
    }
    return true;
}

// Cell coordinates in the working cell of a Cartesian position of the record (not shifted by the
// lower bound of the displayed range, not folded).
veca WorkingFractions(const WorkingCell& w, const cryst& own, const veca* p)
{
    veca f;
    Mult_PosRot(p, own.invCellMat, &f);
    return veca(f.x * w.toWork[0], f.y * w.toWork[1], f.z * w.toWork[2]);
}

bool NearOne(double v) { return std::fabs(v - 1) < kFace; }

const bool kAllAxes[3] = {true, true, true};

// Where the face test looks for an entry of the sorted list: its export position (counted from the
// corner of the block) in working-cell coordinates.
std::function<veca(size_t)> ExportPlace(const WorkingCell& w, const std::vector<_sortdef>& list)
{
    return [&w, &list](size_t e) {
        const veca* d = list[e].atom->GetDPosRef();
        return veca(d->x * w.scale[0], d->y * w.scale[1], d->z * w.scale[2]);
    };
}

}  // namespace

std::vector<char> kxExportCore::FaceSelection(int step, const std::function<veca(size_t)>& place, double t,
                                             const bool axes[3], kxNearIndex& images,
                                             const std::vector<int>* imageTypes, bool acceptedAreImages,
                                             std::vector<int>& counts)
{
    std::vector<char> keep;
    keptPositions.clear();
    keptTypes.clear();
    counts = molecule ? molecule->azNum : std::vector<int>();
    if (!frame) return keep;
    const std::vector<_sortdef>& list = frame->sortList;
    keep.assign(frame->sortIndex.size(), 0);
    auto onFace = [&](double v, int a) { return axes[a] && std::fabs(v - 1) < t; };
    for (size_t m = 0; m < frame->sortIndex.size(); ++m) {
        const int e = frame->sortIndex[m];
        kvo_atom* atom = e >= 0 && size_t(e) < list.size() ? list[size_t(e)].atom : nullptr;
        const int t0 = atom ? atom->GetType() : 0;
        bool accepted = atom && t0 > 0 && atom->GetBDShow(DSHOW_ATOM, step);
        if (accepted) {
            const veca p = place(size_t(e));
            const double f[3] = {p.x, p.y, p.z};
            if (onFace(f[0], 0) || onFace(f[1], 1) || onFace(f[2], 2)) {
                for (double v : f)
                    if (v > 1 + t || v < -t) accepted = false;
                for (int a = 0; a < 3 && accepted; ++a) {
                    if (!onFace(f[a], a)) continue;
                    double g[3] = {f[0], f[1], f[2]};
                    g[a] -= 1;
                    const long found = images.FirstNear(g[0], g[1], g[2]);
                    if (found < 0) continue;
                    const int other = imageTypes ? (*imageTypes)[size_t(found)] : keptTypes[size_t(found)];
                    if (other != t0) ReportClash();
                    accepted = false;
                }
                if (accepted) {
                    keptPositions.emplace_back(f[0], f[1], f[2]);
                    keptTypes.Add(t0);
                    if (acceptedAreImages) images.Add(f[0], f[1], f[2], t0);
                }
            }
        }
        if (!accepted) {
            for (size_t k = 0; k < counts.size(); ++k)
                if (molecule->azTypes[k] == t0) --counts[k];
            continue;
        }
        keep[m] = 1;
    }
    return keep;
}

namespace {

// Cell coordinates in the working cell of the atom of a sorted-list entry, at the record's step.
std::function<veca(size_t)> StepPlace(const WorkingCell& w, const cryst& own, const std::vector<_sortdef>& list,
                                      int step)
{
    return [&w, &own, &list, step](size_t e) { return WorkingFractions(w, own, list[e].atom->GetPosRef(step)); };
}

// Every atom of the sorted list with an element, at its working-cell place: the images the
// periodic boxes look for, the first in list order answering.
void ListPlaces(const kxCore& core, const std::function<veca(size_t)>& place, kxNearIndex& images,
                std::vector<int>& types)
{
    for (int e : core.sortIndex) {
        const kvo_atom* a = e >= 0 && size_t(e) < core.sortList.size() ? core.sortList[size_t(e)].atom : nullptr;
        if (!a || a->GetType() <= 0) continue;
        const veca f = place(size_t(e));
        images.Add(f.x, f.y, f.z, a->GetType());
        types.push_back(a->GetType());
    }
}

}  // namespace

// ------------------------------------------------------------------ exciting/ELK

kxWritten kxExportCore::Make_EXCITEFile(bool)
{
    if (!molecule || !frame || !mol) return kxWritten::Nothing;
    const int step = mol->curStep - 1;
    Prepare_Export();
    WorkingCell w;
    if (!MakeWorkingCell(molecule, mol, helper, w)) {
        kxGetUi().Message(kNoBox);
        return kxWritten::Nothing;
    }
    // Every atom of the list is a possible image: were only the face atoms accepted earlier to
    // count, an atom at (1, 0, 0) would be written beside its image at the origin.
    kxNearIndex images(2 * kFace);
    std::vector<int> imageTypes, counts;
    ListPlaces(*frame, ExportPlace(w, frame->sortList), images, imageTypes);
    const std::vector<char> keep =
        FaceSelection(step, ExportPlace(w, frame->sortList), kFace, kAllAxes, images, &imageTypes, false, counts);

    const bool bohr = kxExportOptions::Checked(options.pbcBox[0]);
    kxTextOut text;
    text << "Title of Calculation\n\ntasks\n 0\n\navec\n";
    for (int i = 0; i < 3; ++i) {
        long double v[3];
        for (int j = 0; j < 3; ++j) v[j] = bohr ? w.cell.cellMat[i][j] / kBohr : w.cell.cellMat[i][j];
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
            const veca f = WorkingFractions(w, *mol->cell, atom->GetPosRef(step));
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
    Prepare_Export();
    WorkingCell w;
    if (!MakeWorkingCell(molecule, mol, helper, w)) {
        kxGetUi().Message(kNoBox);
        return kxWritten::Nothing;
    }
    // Every atom of the list with an element is a possible image, the first in list order
    // answering.
    kxNearIndex images(2 * kFace);
    std::vector<int> imageTypes;
    const std::vector<_sortdef>& list = frame->sortList;
    ListPlaces(*frame, ExportPlace(w, list), images, imageTypes);
    std::vector<int> counts;
    const std::vector<char> keep =
        FaceSelection(step, ExportPlace(w, frame->sortList), kFace, kAllAxes, images, &imageTypes, false, counts);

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
            const veca f = WorkingFractions(w, *mol->cell, atom->GetPosRef(step));
            xred << kxFormatC("%.5f %.5f %.5f\n", Make_Zero(f.x), Make_Zero(f.y), Make_Zero(f.z));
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
    Prepare_Export();
    WorkingCell w;
    if (!MakeWorkingCell(molecule, mol, helper, w)) {
        kxGetUi().Message(kNoBox);
        return kxWritten::Nothing;
    }
    struct Placed {
        int type;
        veca f;
    };
    std::vector<Placed> placed;
    for (kvo_atom* atom : *mol->atoms) {
        if (!atom || atom->GetType() <= 0 || !atom->GetBDShow(DSHOW_ATOM, step)) continue;
        const veca f = WorkingFractions(w, *mol->cell, atom->GetPosRef(step));
        // Atoms on the upper faces are images of those on the lower ones.
        if (NearOne(f.x) || NearOne(f.y) || NearOne(f.z)) continue;
        placed.push_back({atom->GetType(), f});
    }
    wxString folder = prefs ? prefs->Get_Path(PATH_QESPRESSO_PP, unsigned(prefSet)) : wxString();
    if (folder.empty()) folder = ".";
    const long double a = w.cell.cellMat[0][0];
    kxTextOut text;
    text << "# quantum espresso input-fragment from Korvix\n\n";
    text << "&control\n calculation = 'scf'\n restart_mode='from_scratch',\n prefix='kvo_file',\n pseudo_dir = '"
         << folder << "',\n outdir='.'\n tprnfor = .true., tstress=.true.\n /\n";
    text << kxFormatC("&system\nibrav= 0, celldm(1)=%.5Lf, nat= %d, ntyp= %d\n", a / kBohr, int(placed.size()),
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
    Prepare_Export();
    const double T = O::Number(options.initTempText);
    const double t = O::Number(options.toleranceText);
    const bool axes[3] = {O::Checked(options.pbcBox[0]), O::Checked(options.pbcBox[1]), O::Checked(options.pbcBox[2])};
    WorkingCell w;
    if (!MakeWorkingCell(molecule, mol, helper, w)) {
        kxGetUi().Message(kNoBox);
        return kxWritten::Nothing;
    }
    const std::vector<_sortdef>& list = frame->sortList;
    const auto place = StepPlace(w, *mol->cell, list, step);
    kxNearIndex images(2 * t);
    std::vector<int> imageTypes, counts;
    ListPlaces(*frame, place, images, imageTypes);
    const std::vector<char> keep = FaceSelection(step, place, t, axes, images, &imageTypes, false, counts);
    int N = 0;
    for (char k : keep) N += k;
    const double R = O::Number(options.randomDispText);
    const double fixed[3] = {O::Number(options.fixedDispText[0]), O::Number(options.fixedDispText[1]),
                             O::Number(options.fixedDispText[2])};

    kxTextOut text;
    text << "Achtung: Title of Simulation\n" << (T > 0 ? "         1         1\n" : "         0         1\n");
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
            text << name << kxFormatC("%10d\n", ++n);
            text << kxFormatC("%16.8f%20.8f%20.8f\n", entry.pos->x + r[0] + fixed[0], entry.pos->y + r[1] + fixed[1],
                              entry.pos->z + r[2] + fixed[2]);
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
    Prepare_Export();
    const double t = O::Number(options.toleranceText);
    const bool axes[3] = {O::Checked(options.pbcBox[0]), O::Checked(options.pbcBox[1]), O::Checked(options.pbcBox[2])};
    WorkingCell w;
    if (!MakeWorkingCell(molecule, mol, helper, w)) {
        kxGetUi().Message(kNoBox);
        return kxWritten::Nothing;
    }
    const std::vector<_sortdef>& list = frame->sortList;
    const auto place = StepPlace(w, *mol->cell, list, step);
    kxNearIndex images(2 * t);
    std::vector<int> imageTypes, counts;
    ListPlaces(*frame, place, images, imageTypes);
    const std::vector<char> keep = FaceSelection(step, place, t, axes, images, &imageTypes, false, counts);
    const double R = O::Number(options.randomDispText);
    const double fixed[3] = {O::Number(options.fixedDispText[0]), O::Number(options.fixedDispText[1]),
                             O::Number(options.fixedDispText[2])};
    const bool direct = O::Checked(options.directCoordBox);

    kxTextOut text, atoms, legend;
    for (int i = 0; i < 3; ++i)
        text << kxFormatC("   %.10Lf %.10Lf %.10Lf\n", w.cell.cellMat[i][0] / kBohr, w.cell.cellMat[i][1] / kBohr,
                          w.cell.cellMat[i][2] / kBohr);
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
                for (int a = 0; a < 3; ++a) c[a] = (p[a] + r[a] + fixed[a]) / kBohr;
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
