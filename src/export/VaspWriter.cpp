// The VASP structure file (POSCAR) of the export dialog, its pseudopotential file (POTCAR), and
// the synchronisation of the atom order with a second VASP structure.
#include "export/ExportCore.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxList.h"
#include "export/ExportAtoms.h"
#include "export/ExportText.h"
#include "model/AddHelp.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/SpatialGrid.h"
#include "model/mol.h"
#include "base/PrivateFileWriter.h"
#include "preferences/PrefsData.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const char* const kVaspWriterNoCell = "Some essential Data are missing.\nCan't do anything!";

// Cell coordinates of a Cartesian vector for the cell whose rows (lattice vectors) are `rows`.
bool Invert(const double rows[3][3], double inverse[3][3])
{
    const double det = rows[0][0] * (rows[1][1] * rows[2][2] - rows[1][2] * rows[2][1]) -
                       rows[0][1] * (rows[1][0] * rows[2][2] - rows[1][2] * rows[2][0]) +
                       rows[0][2] * (rows[1][0] * rows[2][1] - rows[1][1] * rows[2][0]);
    if (det == 0 || !std::isfinite(det)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            inverse[i][j] = (rows[i1][j1] * rows[i2][j2] - rows[i1][j2] * rows[i2][j1]) / det;
        }
    return true;
}

// Row vector times matrix.
void VaspWriterTimes(const double v[3], const double m[3][3], double out[3])
{
    for (int k = 0; k < 3; ++k) out[k] = v[0] * m[0][k] + v[1] * m[1][k] + v[2] * m[2][k];
}

}  // namespace

const char* kxExportOptions::DigitsFormat(int selection)
{
    static const char* const formats[] = {"%.3f",  "%.4f",  "%.5f",  "%.6f",  "%.7f",  "%.8f", "%.9f",
                                          "%.10f", "%.12f", "%.14f", "%.16f", "%.18f", "%.20f"};
    return selection >= 0 && selection < int(std::size(formats)) ? formats[selection] : "%f";
}

// ------------------------------------------------------------------ grouped position list

void kxExportCore::Make_PositionsSort(wxArrayInt& atomFlags, bool cellCoords, double tolerance, int step, int,
                                      cryst* newCell, bool, bool pbcX, bool pbcY, bool pbcZ, double, double, double)
{
    keptPositions.clear();
    keptTypes.clear();
    atomFlags.clear();
    blockWraps.clear();
    runCounts = molecule ? molecule->azNum : std::vector<int>();
    ::mol* first = molecule ? molecule->mols.Item(0) : nullptr;
    if (!frame || !first) return;
    // Positions are taken relative to the displayed block (the old lengths over the new ones
    // without vacuum): vacuum added to the written cell must not move the far faces of the block
    // away from 1, or the images on them would no longer be recognised.
    const cryst* old = first->cell.get();
    double s[3] = {1, 1, 1};
    if (old && newCell) {
        const long double o[3] = {old->GetXLatt(), old->GetYLatt(), old->GetZLatt()};
        const long double n[3] = {newCell->GetXLatt(), newCell->GetYLatt(), newCell->GetZLatt()};
        const long double w[3] = {old->GetOMX() - old->GetUMX(), old->GetOMY() - old->GetUMY(),
                                  old->GetOMZ() - old->GetUMZ()};
        for (int k = 0; k < 3; ++k) {
            const long double block = o[k] * w[k];
            s[k] = block != 0 ? double(o[k] / block) : (n[k] != 0 ? double(o[k] / n[k]) : 1.0);
        }
    }
    const bool pbc[3] = {pbcX, pbcY, pbcZ};
    const bool anyPbc = pbcX || pbcY || pbcZ;
    // The atoms left out lower the counts of this run only.
    auto drop = [&](size_t m, int t) {
        atomFlags[m] = 0;
        for (size_t k = 0; k < runCounts.size() && molecule; ++k)
            if (molecule->azTypes[k] == t) --runCounts[k];
    };
    // The kept places, in the block's cell coordinates: an atom is the copy of a kept one when it
    // stands within the merge distance of it modulo the block, a length whatever the axes' length
    // (a band of the tolerance in cell coordinates is metres wide on a long axis, and a face copy
    // drawn just beyond the tolerance is no copy to it).
    double blockRows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (old) {
        const long double w[3] = {old->GetOMX() - old->GetUMX(), old->GetOMY() - old->GetUMY(),
                                  old->GetOMZ() - old->GetUMZ()};
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) blockRows[k][j] = double(old->cellMat[k][j] * w[k]);
    }
    kxCellSites kept(blockRows, pbc);
    std::vector<int> indexTypes;  // the element of each place of `kept`
    const std::vector<_sortdef>& list = frame->sortList;
    const size_t count = frame->sortIndex.size();
    for (size_t m = 0; m < count; ++m) atomFlags.Add(1);
    // An atom on a far face (within kxFaceSnapWidths of it along a periodic axis) or beyond a
    // face is looked at after every other one: it is left out only when its copy in the cell is
    // written, and kept when nothing stands there (a real atom at z = 0.99999 of a relaxed cell).
    double onFace[3], blockLengths[3];
    for (int k = 0; k < 3; ++k)
        blockLengths[k] = std::sqrt(blockRows[k][0] * blockRows[k][0] + blockRows[k][1] * blockRows[k][1] +
                                    blockRows[k][2] * blockRows[k][2]);
    kxFaceSnapWidths(blockLengths, onFace);
    auto onFarFace = [&](const double c[3]) {
        for (int a = 0; a < 3; ++a)
            if (pbc[a] && (c[a] > 1 - onFace[a] || c[a] < -1e-6)) return true;
        return false;
    };
    std::vector<size_t> order, farFace;
    order.reserve(count);
    for (size_t m = 0; m < count; ++m) {
        const int e = frame->sortIndex[m];
        const kvo_atom* atom = e >= 0 && size_t(e) < list.size() ? list[size_t(e)].atom : nullptr;
        if (cellCoords && anyPbc && atom) {
            const veca* d = const_cast<kvo_atom*>(atom)->GetDPosRef();
            const double c[3] = {d->x * s[0], d->y * s[1], d->z * s[2]};
            if (onFarFace(c)) {
                farFace.push_back(m);
                continue;
            }
        }
        order.push_back(m);
    }
    order.insert(order.end(), farFace.begin(), farFace.end());
    for (const size_t m : order) {
        const int e = frame->sortIndex[m];
        const kvo_atom* atom = e >= 0 && size_t(e) < list.size() ? list[size_t(e)].atom : nullptr;
        const int t = atom ? atom->GetType() : 0;
        if (!atom || t <= 0 || !atom->GetBDShow(DSHOW_ATOM, step)) {
            drop(m, t);
            continue;
        }
        if (!cellCoords) {
            const veca* p = list[size_t(e)].pos;
            const double at[3] = {p->x, p->y, p->z};
            if (kxExportOptions::OnPlane(at, pbc, tolerance)) drop(m, t);
            continue;
        }
        const veca* d = const_cast<kvo_atom*>(atom)->GetDPosRef();
        double c[3] = {d->x * s[0], d->y * s[1], d->z * s[2]};
        // An atom outside the block along a periodic axis is that atom moved by whole blocks:
        // it is written wrapped in, once.
        std::array<int, 3> shift = {0, 0, 0};
        for (int a = 0; a < 3; ++a)
            if (pbc[a] && std::isfinite(c[a]) && (c[a] < -tolerance || c[a] > 1 + tolerance)) {
                shift[size_t(a)] = int(std::floor(c[a]));
                c[a] -= shift[size_t(a)];
            }
        bool keep = true;
        for (double v : c)
            if (v > 1 + tolerance || v < -tolerance) keep = false;
        const bool wrapped = shift != std::array<int, 3>{0, 0, 0};
        if (keep && wrapped) {
            if (kept.Find(c, t) >= 0)
                keep = false;
            else
                blockWraps[atom] = shift;
        }
        // An atom on or beyond a face whose copy was kept is that atom: whichever of them comes
        // first is written (a site at z = 0.9995 and its copy at z = -0.0005 drawn on the lower
        // face are one atom, at an edge or a corner too).
        bool beyond = false;
        for (int a = 0; a < 3 && keep && anyPbc; ++a) {
            if (!pbc[a]) continue;
            if (c[a] < -tolerance || c[a] > 1 + tolerance) keep = false;
            beyond = beyond || c[a] < -1e-6 || c[a] >= 1;
        }
        if (keep && !wrapped && anyPbc && (beyond || kept.NearFace(c))) {
            const long found = kept.Find(c);
            if (found >= 0) {
                if (indexTypes[size_t(found)] != t) ReportClash();
                keep = false;
            }
        }
        if (!keep) {
            drop(m, t);
            continue;
        }
        indexTypes.push_back(t);
        kept.Add(c, t);
    }
    // The kept atoms in the order of the list.
    for (size_t m = 0; m < count; ++m) {
        if (atomFlags[m] != 1 || !cellCoords) continue;
        kvo_atom* atom = list[size_t(frame->sortIndex[m])].atom;
        const veca* d = atom->GetDPosRef();
        const std::array<int, 3> shift = BlockWrap(atom);
        keptPositions.emplace_back(d->x * s[0] - shift[0], d->y * s[1] - shift[1], d->z * s[2] - shift[2]);
        keptTypes.Add(atom->GetType());
    }
}

// ------------------------------------------------------------------ POTCAR

namespace {

// The first pseudopotential file of an element symbol in the folder, empty when there is none.
wxString FindPotcar(const wxString& folder, const wxString& symbol)
{
    static const char* const suffixes[] = {"", "_sv", "_pv", "_s", "_p", "_h", "_d", "_2", "_3"};
    for (const char* suffix : suffixes) {
        const wxString path = folder + "/" + symbol + suffix + "/POTCAR";
        if (wxFileName::FileExists(path)) return path;
    }
    return wxString();
}

}  // namespace

wxString kxExportCore::Make_POTCAR_Pfad(int element, const wxString& folder)
{
    const wxString symbol = Symbol(element);
    const wxString path = FindPotcar(folder, symbol);
    if (!path.empty()) return path;
    kxGetUi().Message("Could not find POTCAR for " + symbol + " in '" + folder + "'!");
    return " ";
}

bool kxExportCore::Assemble_POTCAR(const std::vector<int>& species, const wxString& target)
{
    wxString folder = prefs ? prefs->Get_Path(PATH_VASP_POTCAR, unsigned(prefSet)) : wxString();
    if (folder.empty()) folder = ".";  // no folder set: the working directory
    std::vector<wxString> files;
    wxString missing;
    for (int element : species) {
        const wxString symbol = Symbol(element);
        const wxString path = FindPotcar(folder, symbol);
        if (path.empty()) {
            if (!(" " + missing + ",").Contains(" " + symbol + ",")) missing += (missing.empty() ? "" : ", ") + symbol;
            continue;
        }
        files.push_back(path);
    }
    if (!missing.empty()) {
        kxGetUi().Message("Could not find POTCAR for " + missing + " in '" + folder + "'!");
        return false;
    }
    PrivateFileWriter out(kxFileAccess::User);
    if (!out.Open(target)) {
        kxGetUi().WriteFailed(out.FailureMessage());
        return false;
    }
    for (const wxString& path : files) {
        std::ifstream in(static_cast<const char*>(path.fn_str()), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            kxGetUi().Message("Could not read \"" + path + "\".");
            return false;
        }
        out.WriteRaw(bytes.data(), bytes.size());
    }
    if (!out.Commit()) {
        kxGetUi().WriteFailed(out.FailureMessage());
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ POSCAR

kxWritten kxExportCore::Make_VASPFile(bool save)
{
    using O = kxExportOptions;
    if (!molecule || !frame || !mol) return kxWritten::Nothing;
    const bool vibration = molecule->vibShown;
    const int vibFrame = mol->vibFrame;
    const int step = vibration ? 0 : mol->curStep - 1;
    if (!mol->cell) {
        outText = kVaspWriterNoCell;
        return kxWritten::Note;
    }
    if (O::Checked(options.syncBox) && Synchronize() == SyncResult::Failed) return kxWritten::Nothing;
    Prepare_Export();
    if (mol->cell->GetBoxshape() > 0 && helper) helper->Generate_RotMat(mol->cell.get());
    // The cell of the step shown: a relaxation or a box trajectory changes it from step to step.
    cryst shownCell;
    if (!kxBuiltStepCell(mol, step, helper, shownCell)) shownCell = cryst(*mol->cell);
    cryst* cell = &shownCell;

    // The written cell is the displayed block along the structure's own lattice vectors, so that
    // its rows and the Cartesian positions share one frame; the lower corner of the block is the
    // origin of the written coordinates.
    const double lower[3] = {double(cell->GetUMX()), double(cell->GetUMY()), double(cell->GetUMZ())};
    const double width[3] = {double(cell->GetOMX() - cell->GetUMX()), double(cell->GetOMY() - cell->GetUMY()),
                             double(cell->GetOMZ() - cell->GetUMZ())};
    double rows[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rows[i][j] = double(cell->cellMat[i][j]);
    double origin[3];
    VaspWriterTimes(lower, rows, origin);
    const long double constants[3] = {cell->GetXLatt(), cell->GetYLatt(), cell->GetZLatt()};
    double length[3], vacuum[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        // Each vacuum box switches its own axis; a negative amount counts as none.
        if (O::Checked(options.vacuumBox[size_t(k)]))
            vacuum[k] = std::max(0.0f, float(O::Number(options.vacuumText[size_t(k)])));
        length[k] = double(constants[k]) * width[k] + vacuum[k];
    }
    for (size_t r = 1; r < molecule->mols.GetCount(); ++r) {
        const ::mol* other = molecule->mols.Item(r);
        if (!other || !other->cell) continue;  // a record without a cell has no lengths to give
        const long double own[3] = {other->cell->GetXLatt(), other->cell->GetYLatt(), other->cell->GetZLatt()};
        for (int k = 0; k < 3; ++k) {
            const double d = other->molShift[k];
            if (std::fabs(d) > 0)
                length[k] = k == 0 ? ((length[k] + d) - length[k]) + double(own[k]) + vacuum[k]
                                   : double(own[k]) + length[k] + d + vacuum[k];
            else
                length[k] += vacuum[k];
        }
    }
    double newRows[3][3], inverse[3][3];
    for (int k = 0; k < 3; ++k) {
        const double norm = std::sqrt(rows[k][0] * rows[k][0] + rows[k][1] * rows[k][1] + rows[k][2] * rows[k][2]);
        for (int j = 0; j < 3; ++j) newRows[k][j] = norm > 0 ? rows[k][j] / norm * length[k] : 0.0;
    }
    if (!Invert(newRows, inverse)) {
        outText = kVaspWriterNoCell;
        return kxWritten::Note;
    }
    cryst newCell(*cell);
    newCell.SetLattice(length[0], length[1], length[2], cell->GetAlpha(), cell->GetBeta(), cell->GetGamma());

    const char* number = O::DigitsFormat(O::Selection(options.digitsChoice));
    const bool selective = O::Checked(options.selDynBox);
    const std::string flagsText = selective && options.selDynFlagsText ? options.selDynFlagsText->utf8_string() : "";
    const bool direct = O::Checked(options.directCoordBox);
    const double R = O::Number(options.randomDispText);
    const double t = O::Number(options.toleranceText);
    const double fixed[3] = {O::Number(options.fixedDispText[0]), O::Number(options.fixedDispText[1]),
                             O::Number(options.fixedDispText[2])};
    const bool cellCoords = O::Checked(options.crystCoordBox);
    const bool pbc[3] = {O::Checked(options.pbcBox[0]), O::Checked(options.pbcBox[1]), O::Checked(options.pbcBox[2])};
    if (O::Checked(options.syncBox)) options.keepOrderBox = true;
    const bool preserved = O::Checked(options.keepOrderBox);

    kxTextOut atoms;
    auto line = [&](const double c[3], const double r[3], const double shift[3]) {
        for (int k = 0; k < 3; ++k)
            atoms << (k ? "  " : "") << kxFormatC(number, Make_Zero(c[k] + r[k] + fixed[k] - shift[k]));
        if (selective) atoms << " " << flagsText;
        atoms << "\n";
    };
    auto draw = [&](double r[3]) { O::RandomOffsets(R, t, r); };
    // Cell coordinates, in the written cell, of an atom's drawn place counted from the corner.
    // An atom the choice wrapped into the block moves by those whole blocks.
    auto wrapOf = [&](const kvo_atom* atom, double out[3]) {
        const std::array<int, 3> shift = BlockWrap(atom);
        for (int j = 0; j < 3; ++j) {
            out[j] = 0;
            for (int k = 0; k < 3; ++k) out[j] += shift[size_t(k)] * width[k] * rows[k][j];
        }
    };
    auto cellOf = [&](kvo_atom* atom, double f[3]) {
        const veca* p = vibration ? atom->GetVPosRef(vibFrame) : nullptr;
        if (!p) p = atom->GetPosRef(step);
        const veca* d = atom->GetDisPos();
        double wrap[3];
        wrapOf(atom, wrap);
        const double c[3] = {p->x + d->x - origin[0] - wrap[0], p->y + d->y - origin[1] - wrap[1],
                             p->z + d->z - origin[2] - wrap[2]};
        VaspWriterTimes(c, inverse, f);
    };
    const double none[3] = {0, 0, 0};
    std::vector<int> species, counts;
    if (preserved) {
        wxArrayInt types, runs, flags;
        PositionsOf(types, runs, flags, cellCoords, float(t), step, vibFrame, cell, vibration, pbc[0], pbc[1], pbc[2],
                    false);
        ::mol* first = molecule->mols.Item(0);
        size_t i = 0;
        for (kvo_atom* atom : *first->atoms) {
            const size_t index = i++;
            if (!atom || !atom->GetBDShow(DSHOW_ATOM, step) || index >= flags.size() || flags[index] != 1) continue;
            double r[3], c[3];
            draw(r);
            if (direct) {
                cellOf(atom, c);
                line(c, r, none);
            } else {
                atom->GetPos(&c[0], &c[1], &c[2], step);
                if (vibration && atom->GetVPosRef(vibFrame)) atom->GetVPos(&c[0], &c[1], &c[2], vibFrame);
                double wrap[3];
                wrapOf(atom, wrap);
                for (int k = 0; k < 3; ++k) c[k] -= wrap[k];
                line(c, r, origin);
            }
        }
        species.assign(types.begin(), types.end());
        counts.assign(runs.begin(), runs.end());
    } else {
        wxArrayInt flags;
        Make_PositionsSort(flags, cellCoords, t, step, vibFrame, &newCell, vibration, pbc[0], pbc[1], pbc[2], fixed[0],
                           fixed[1], fixed[2]);
        const std::vector<_sortdef>& list = frame->sortList;
        for (int element : molecule->azTypes) {
            int written = 0;
            for (size_t m = frame->sortIndex.size(); m-- > 0;) {
                const int e = frame->sortIndex[m];
                kvo_atom* atom = list[size_t(e)].atom;
                if (!atom || atom->GetType() != element || !atom->GetBDShow(DSHOW_ATOM, step) || m >= flags.size() ||
                    flags[m] != 1)
                    continue;
                double r[3], c[3];
                draw(r);
                if (direct) {
                    cellOf(atom, c);
                    line(c, r, none);
                } else {
                    const veca* p = list[size_t(e)].pos;
                    double wrap[3];
                    wrapOf(atom, wrap);
                    const double at[3] = {p->x - wrap[0], p->y - wrap[1], p->z - wrap[2]};
                    line(at, r, origin);
                }
                ++written;
            }
            if (written == 0) continue;  // a species with no atom line is not listed
            species.push_back(element);
            counts.push_back(written);
        }
    }

    kxTextOut text;
    text << "Title of Simulation\n   1.0000\n";
    for (const auto& row : newRows)
        text << kxFormatC("   %.10Lf %.10Lf %.10Lf\n", (long double)row[0], (long double)row[1], (long double)row[2]);
    if (O::Checked(options.vasp5Box)) {
        for (int element : species) text << " " << Symbol(element);
        text << "\n";
    }
    for (int n : counts) text << kxFormatC(" %d", n);
    text << "\n";
    if (selective) text << "Selective Dynamics\n";
    text << (direct ? "Direct\n" : "Cartesian\n");
    text << atoms;
    text.TakeInto(outText);
    writtenSpecies = species;
    if (!save) return kxWritten::Text;

    // Written at once: the file, and the pseudopotentials of its species beside it.
    const wxString path = SaveFile(FMT_VASP, outText, false);
    if (!path.empty()) Assemble_POTCAR(writtenSpecies, wxFileName(path).GetPathWithSep() + "POTCAR");
    return kxWritten::Nothing;
}

// ------------------------------------------------------------------ synchronisation

namespace {

// The independent atoms of a record's current step (cell coordinates, step 0). A structure read
// without symmetry (a VASP file) has none stored: every atom is independent then, and the list is
// made into `made` from the atoms, leaving the record as it is.
atomL* VaspWriterIndependent(::mol* record, atomL& made)
{
    if (!record || !record->curGStep || !record->curGStep->atomLagen || !record->cell || !record->atoms) return nullptr;
    atomL* list = record->curGStep->atomLagen.get();
    if (!list->IsEmpty()) return list;
    made.DeleteContents(true);
    made.Clear();
    const cryst* cell = record->cell.get();
    const int step = record->curStep - 1;
    for (kvo_atom* atom : *record->atoms) {
        if (!atom || atom->GetType() <= 0) continue;
        veca f;
        Mult_PosRot(atom->GetPosRef(step), cell->invCellMat, &f);
        auto* copy = new kvo_atom(atom->GetType());
        copy->SetPos(f.x, f.y, f.z, 0);
        copy->SetNum(atom->GetNum());
        made.Append(copy);
    }
    return &made;
}

}  // namespace

std::vector<KorvixMolecule*> kxExportCore::SyncPartners()
{
    std::vector<KorvixMolecule*> out;
    if (!frame || !frame->docList || !molecule || frame->docList->CountItems() <= 1) return out;
    atomL madeOwn;
    const atomL* own = VaspWriterIndependent(mol, madeOwn);
    if (!own) return out;
    const size_t n = own->GetCount();
    frame->Get_AzTypes(molecule);
    for (int i = 0; i < frame->docList->CountItems(); ++i) {
        KorvixMolecule* doc = frame->docList->ItemAt(i);
        ::mol* first = doc ? doc->mols.Item(0) : nullptr;
        if (!first || first == mol || first->fileType != FMT_VASP) continue;
        frame->Get_AzTypes(doc);
        atomL made;
        const atomL* theirs = VaspWriterIndependent(first, made);
        if (!theirs || theirs->GetCount() != n) continue;
        if (doc->azTypes.size() != molecule->azTypes.size()) continue;
        out.push_back(doc);
    }
    return out;
}

kxExportCore::SyncResult kxExportCore::Synchronize()
{
    using O = kxExportOptions;
    if (!O::Checked(options.syncBox) || !frame || !mol || !mol->cell) return SyncResult::Skipped;
    const std::vector<KorvixMolecule*> partners = SyncPartners();
    const int chosen = O::Selection(options.syncChoice);
    if (chosen < 0 || size_t(chosen) >= partners.size()) return SyncResult::Skipped;
    atomL madeRef, madeOwn;
    atomL& ref = *VaspWriterIndependent(partners[size_t(chosen)]->mols.Item(0), madeRef);
    atomL& own = *VaspWriterIndependent(mol, madeOwn);
    const size_t n = own.GetCount();
    const double tol = O::Number(options.toleranceText);

    // First pass: each reference atom takes the first atom of its element within the tolerance;
    // an atom of the exported structure is taken at most once.
    std::vector<long> pairOf(n, -1);
    std::vector<bool> taken(n, false);
    double largest = 0;
    size_t pairs = 0;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            if (taken[j]) continue;
            const bool near = molhelp::PosIsNear(ref.Item(i)->GetPosRef(0), own.Item(j)->GetPosRef(0), tol, true, &largest);
            if (near && ref.Item(i)->GetType() == own.Item(j)->GetType()) {
                pairOf[i] = long(j);
                taken[j] = true;
                ++pairs;
                break;
            }
        }
    // Second pass: one pair at a time, the closest pair of one element among those left (the first
    // in reference and then own order among equal distances), as long as it lies between 0.0001
    // and 990. The candidates are measured once and taken in that order, instead of measuring all
    // that are left again for every pair.
    std::vector<bool> refUsed(n);
    for (size_t i = 0; i < n; ++i) refUsed[i] = pairOf[i] >= 0;
    if (n > 0 && pairs < n - 1) {
        struct Candidate {
            double d;
            size_t i, j;
        };
        std::vector<Candidate> candidates;
        for (size_t i = 0; i < n; ++i) {
            if (refUsed[i]) continue;
            for (size_t j = 0; j < n; ++j) {
                if (taken[j] || ref.Item(i)->GetType() != own.Item(j)->GetType()) continue;
                double d = 0;
                molhelp::PosIsNear(ref.Item(i)->GetPosRef(0), own.Item(j)->GetPosRef(0), 0, true, &d);
                if (d < 1000) candidates.push_back({d, i, j});
            }
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.d < b.d; });
        for (const Candidate& c : candidates) {
            if (pairs >= n - 1) break;
            if (refUsed[c.i] || taken[c.j]) continue;
            if (!(c.d > 0.0001 && c.d < 990)) break;
            pairOf[c.i] = long(c.j);
            refUsed[c.i] = taken[c.j] = true;
            ++pairs;
        }
    }
    if (pairs + 1 < n) {
        wxString text = kxFormatC("Found %d differing atoms after many tries. What should I do here?\n"
                                  "They are in the first POSCAR file:\n",
                                  int(n - pairs));
        int listed = 0;
        for (size_t i = 0; i < n; ++i) {
            if (pairOf[i] >= 0) continue;
            if (listed == 12) {
                text += "and many more...\n";
                break;
            }
            const veca* p = ref.Item(i)->GetPosRef(0);
            text += wxString(kxFormatC("nb. %d (", int(i) + 1)) + Symbol(ref.Item(i)->GetType()) +
                    wxString(kxFormatC(") at %f / %f / %f\n", p->x, p->y, p->z));
            ++listed;
        }
        text += "You should increase the Tolerance and retry again...\n(" +
                wxString(kxFormatC("The max distance was %f)\n", largest)) +
                "Do you want to select the atom pairs by hand?\n";
        if (kxGetUi().AskYesNo(text, "Attention!", false)) kxGetUi().Message("Not Yet Implemented! Sorry.");
        return SyncResult::Failed;
    }
    size_t movingRef = n, movingOwn = n;
    for (size_t i = 0; i < n && movingRef == n; ++i)
        if (pairOf[i] < 0) movingRef = i;
    for (size_t j = 0; j < n && movingOwn == n; ++j)
        if (!taken[j]) movingOwn = j;
    if (movingRef == n || movingOwn == n) {
        kxGetUi().Message("Could not identify the moving atom.\nPlease decrease Tolerance and try again!\n" +
                          wxString(kxFormatC("(The max distance was %f)\n", largest)));
        return SyncResult::Failed;
    }
    // The exported structure's independent atoms in the reference's order, the moving atom at the
    // reference's free place; then its atoms are made again from them without symmetry.
    std::vector<kvo_atom*> order;
    for (size_t c = 0; c < n; ++c)
        if (pairOf[c] >= 0) order.push_back(own.Item(size_t(pairOf[c])));
    order.insert(order.begin() + long(movingRef), own.Item(movingOwn));
    for (size_t k = n; k-- > 0;) own.Detach(k);
    atomL& stored = *mol->curGStep->atomLagen;
    for (kvo_atom* a : order) stored.Append(a);
    mol->cell->SetSpaceGroup(0);
    frame->Add_Box(mol, mol->cell.get(), 0.001);
    // The new atoms need their export positions before anything is written from them.
    kxFill_DPos(frame, molecule);
    return SyncResult::Done;
}
