/*
 * Lays out a periodic structure with its steps as a box of cell copies, and feeds the analysis
 * windows and plots of the same record. The text fields hold the limits and the tolerance. Command
 * turns a button into a call, DuplexMDBox moves the limits from the fields into the cells, and
 * RunBuild then replaces the record's atoms by copies that are shown or hidden step by step. Plots
 * take another path: a free function makes a data block from the record or an atom, and ShowPlot
 * puts it on a page of the shared property window.
 */
#include "analysis/MDSimModule.h"

#include "base/kxUi.h"
#include "build/CrystalConvert.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "import/VASP.h"
#include "model/AddHelp.h"
#include "model/FileType.h"
#include "model/MarkerKeeper.h"
#include "model/MolHelp.h"
#include "model/PropData.h"
#include "model/SpatialGrid.h"
#include "model/mol.h"
#include "plot/PropertyModel.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <memory>
#include <vector>

namespace {

const double kMinTolerance = 1e-7;
// A box of more copies than this per step is refused: it would not fit in memory anyway.
const double kMaxCopiesPerStep = 5e6;

const char* const kMDSimModuleNoCell = "No crystallographic data available!";

wxString Format2(long double v) { return wxString::Format("%.2Lf", v); }

// One candidate shift of the box, in cells.
using MDSimModuleShift = std::array<int, 3>;

// Every shift (A, B, C) of the box's range but (0, 0, 0): A from floor(low) while below high,
// likewise B inside it and C innermost.
std::vector<MDSimModuleShift> BoxShifts(const double low[3], const double high[3])
{
    // With limits -0.01 and 1.01 on each axis, floor gives -1 and the loop takes -1, 0 and 1. That
    // makes 27 combinations and, without (0, 0, 0), 26 shifts. The order found here is the
    // numbering that Locate decodes, so changing it renumbers the images.
    std::vector<MDSimModuleShift> out;
    for (double a = std::floor(low[0]); a < high[0]; a += 1)
        for (double b = std::floor(low[1]); b < high[1]; b += 1)
            for (double c = std::floor(low[2]); c < high[2]; c += 1)
                if (a != 0 || b != 0 || c != 0) out.push_back(MDSimModuleShift{int(a), int(b), int(c)});
    return out;
}

// The number of shifts BoxShifts would give, without making them.
double ShiftCount(const double low[3], const double high[3])
{
    // For limits -0.01 and 1.01 an axis counts ceil(1.01 + 1) = 3, so three axes give 27. The
    // unshifted cell is part of that product, which makes it the number of copies per atom. An
    // axis whose upper limit is not above the floor of the lower one counts 0.
    double n = 1;
    for (int k = 0; k < 3; ++k) n *= std::max(0.0, std::ceil(high[k] - std::floor(low[k])));
    return n;
}

// The rows of cellMat are the cell's axes, and f is a row vector multiplied from the left. The
// same function turns a whole-cell shift into the Cartesian vector between an atom and its image.
veca MDSimModuleToCartesian(const veca& f, const cryst& cell)
{
    veca out;
    out.x = double(f.x * cell.cellMat[0][0] + f.y * cell.cellMat[1][0] + f.z * cell.cellMat[2][0]);
    out.y = double(f.x * cell.cellMat[0][1] + f.y * cell.cellMat[1][1] + f.z * cell.cellMat[2][1]);
    out.z = double(f.x * cell.cellMat[0][2] + f.y * cell.cellMat[1][2] + f.z * cell.cellMat[2][2]);
    return out;
}

// Candidate k of a step whose cell-coordinate list holds `count` atoms: the cell copies first,
// then for each cell atom its images in shift order. Gives the cell atom's index and the shift
// (-1 for the cell copy itself).
void Locate(size_t k, size_t count, size_t shifts, size_t* atom, long* shift)
{
    // With 2 atoms and 26 shifts, k = 0 and 1 are the cell copies, k = 2 is atom 0 with shift 0,
    // and k = 28 is atom 1 with shift 0. When there are no shifts, k must stay below count, or the
    // division is by zero; RunBuild's candidate totals ensure that.
    if (k < count) {
        *atom = k;
        *shift = -1;
    } else {
        *atom = (k - count) / shifts;
        *shift = long((k - count) % shifts);
    }
}

}  // namespace

MDSimModule::MDSimModule(kxCore* frame, KorvixMolecule* doc)
    : frame(frame), doc(doc), record(doc ? doc->CurMol() : nullptr)
{
    // These loops, and the MD_A_LOWER + k accesses further down, need the six limit ids to be
    // consecutive: lower A, B, C, then upper A, B, C.
    for (int k = MD_A_LOWER; k <= MD_C_LOWER; ++k) field[k] = "0.";
    for (int k = MD_A_UPPER; k <= MD_C_UPPER; ++k) field[k] = "1.";
    field[MD_TOLERANCE] = "0.01";
}

MDSimModule::~MDSimModule()
{
    rdfModule.reset();
    adfModule.reset();
    ddfModule.reset();
    msdModule.reset();
    distModules.clear();
    distModule = nullptr;
    // The frame may point at this module's property window, so its pointer is cleared before the
    // window is destroyed.
    if (frame && propWindow && frame->curProperty == propWindow.get()) frame->curProperty = nullptr;
    propWindow.reset();
    if (view) {
        // The member is cleared before the call, so nothing that ModuleGone sets off can reach the
        // view through this module again.
        kxMDView* v = view;
        view = nullptr;
        v->ModuleGone();
    }
}

// Tells the user when the cell or the current step is missing, so a caller only has to stop on
// false.
bool MDSimModule::Ready() const
{
    if (record && record->cell && record->curGStep) return true;
    kxGetUi().Message(kMDSimModuleNoCell);
    return false;
}

// ------------------------------------------------------------------ fields

void MDSimModule::Update_MDSim()
{
    if (record && record->cell) {
        const cryst& c = *record->cell;
        field[MD_LAT_A] = wxString::Format("%.3Lf", c.GetXLatt());
        field[MD_LAT_B] = wxString::Format("%.3Lf", c.GetYLatt());
        field[MD_LAT_C] = wxString::Format("%.3Lf", c.GetZLatt());
        field[MD_ALPHA] = Format2(c.GetAlpha());
        field[MD_BETA] = Format2(c.GetBeta());
        field[MD_GAMMA] = Format2(c.GetGamma());
        Update_Dynamic();
        // Two decimals can move a limit by up to 0.005. At the default tolerance of 0.01 an
        // unforced DuplexMDBox does not take that as a change, but a finer tolerance may.
        field[MD_A_LOWER] = Format2(c.GetUMX());
        field[MD_B_LOWER] = Format2(c.GetUMY());
        field[MD_C_LOWER] = Format2(c.GetUMZ());
        field[MD_A_UPPER] = Format2(c.GetOMX());
        field[MD_B_UPPER] = Format2(c.GetOMY());
        field[MD_C_UPPER] = Format2(c.GetOMZ());
    }
    if (view) view->ShowFields();
}

void MDSimModule::Update_Dynamic()
{
    const _gstep* s = record ? record->curGStep : nullptr;
    if (!s) return;
    // A step without a temperature holds -10 and leaves the field as it is.
    if (s->temperature > -0.0001) field[MD_TEMPERATURE] = wxString::Format("%.2f", s->temperature);
    if (record->hasEnergy1) field[MD_ENERGY1] = wxString::Format("%.3f", s->energy1);
    if (record->hasEnergy2) field[MD_ENERGY2] = wxString::Format("%.3f", s->energy2);
    if (view) view->ShowFields();
}

void MDSimModule::CellRestored()
{
    if (!record || !record->cell) return;
    // The fields take the restored limits, so that the build lays the box the undo put back.
    const cryst& c = *record->cell;
    const long double limits[6] = {c.GetUMX(), c.GetUMY(), c.GetUMZ(), c.GetOMX(), c.GetOMY(), c.GetOMZ()};
    for (int k = 0; k < 6; ++k) field[MD_A_LOWER + k] = wxString::Format("%Lf", limits[k]);
    // The build is forced because the fields have just been filled from the cell, and without a
    // difference DuplexMDBox would return early. For the same reason the undo does not record a
    // new undo step, as long as the tolerance is above the rounding of six decimals.
    DuplexMDBox(0, true, record->curStep, nullptr);
    Update_MDSim();
}

// ------------------------------------------------------------------ the supercell box

void MDSimModule::DuplexMDBox(int mode, bool force, int step, cryst* cellArg)
{
    (void)step;
    // Mode 0 takes the limits from the fields and writes them to the cells. Other modes build with
    // the limits the cell already has. A null cellArg means the record's own cell.
    if (!record || !record->atoms || !record->steps || record->steps->IsEmpty() || !frame || !frame->helper) return;
    cryst* cell = cellArg ? cellArg : record->cell.get();
    if (!cell) return;

    double t = matof(field[MD_TOLERANCE]);
    // Written as a negated comparison so that NaN, as well as zero or a negative entry, ends up at
    // the minimum.
    if (!(t >= kMinTolerance)) t = kMinTolerance;

    if (mode == 0) {
        long double want[6];
        // The array order matches SetUOM and the field ids: three lower limits, then three upper
        // ones.
        for (int k = 0; k < 6; ++k) want[k] = matof(field[MD_A_LOWER + k]);
        const long double have[6] = {cell->GetUMX(), cell->GetUMY(), cell->GetUMZ(),
                                     cell->GetOMX(), cell->GetOMY(), cell->GetOMZ()};
        bool changed = false;
        // With a tolerance of 0.01, a move from 1 to 1.005 is no change and a move from 1 to 2 is
        // one. NaN fails the comparison and so counts as changed.
        for (int k = 0; k < 6; ++k) changed = changed || !(std::fabs(double(have[k] - want[k])) < t);
        if (!force && !changed) return;
        // The cell as it was, for Edit > Undo; a build that changes no limit leaves nothing to undo.
        if (changed && doc) doc->Reg_Undo(UNDO_CELL, cell);
        cell->SetUOM(want[0], want[1], want[2], want[3], want[4], want[5]);
        // Steps may carry their own cells, and these get the same limits. The cell set above is
        // left out because a step can share it.
        if (record->steps->GetCount() > 1)
            for (_gstep* s : *record->steps)
                if (s && s->cell && s->cell.get() != cell)
                    s->cell->SetUOM(want[0], want[1], want[2], want[3], want[4], want[5]);
    }
    const long double limits[6] = {cell->GetUMX(), cell->GetUMY(), cell->GetUMZ(),
                                   cell->GetOMX(), cell->GetOMY(), cell->GetOMZ()};
    // The fields are written back from the cell, so they show the limits the build uses, also in
    // the modes that did not read them.
    for (int k = 0; k < 6; ++k) field[MD_A_LOWER + k] = wxString::Format("%Lf", limits[k]);
    if (view) view->ShowFields();

    if (cell->GetBoxshape() > 0) frame->helper->Generate_RotMat(cell);
    RunBuild(mode, cell, t);

    if (mode == 0) {
        kxOps(frame).calculateMoleculeExtents(doc);
        frame->Do_Input_Defaults(doc, 2, record->fileType == FMT_VASP ? 1 : 0, record->curStep - 1);
    }
}

void MDSimModule::ListCellAtoms(atomL* source, atomL* target, const cryst& cell, double t, int step)
{
    // As molhelp::Make_RevUnitCell with duplicate removal: the list's entries stand first, and a
    // copy within t of an earlier entry on each axis is left out.
    auto wrap = [](double x) { return std::fabs(1 - x) < 0.0001 ? x - 1 : x; };
    kxNearIndex taken(t);
    for (kvo_atom* a : *target) {
        veca* p = a->GetPosRef(0);
        const double x = wrap(p->x), y = wrap(p->y), z = wrap(p->z);
        if (x != p->x || y != p->y || z != p->z) a->SetPos(x, y, z, 0);
        taken.Add(x, y, z, -1);
    }
    for (kvo_atom* a : *source) {
        // An atom hidden at this step is not part of it and must not be listed. This lets a step
        // have fewer atoms than step 0.
        if (!a || !a->GetBDShow(DSHOW_ATOM, step)) continue;
        veca f;
        // The step's Cartesian position times the inverse cell matrix gives cell coordinates.
        Mult_PosRot(a->GetPosRef(step), cell.invCellMat, &f);
        f.x = wrap(f.x), f.y = wrap(f.y), f.z = wrap(f.z);
        // The test has to come before Add, or each atom would find itself and be dropped.
        if (taken.AnyNear(f.x, f.y, f.z)) continue;
        taken.Add(f.x, f.y, f.z, -1);
        auto* c = new kvo_atom(a->GetType());
        c->SetNum(a->GetNum());
        c->SetVibNum(a->GetVibNum());
        c->SetParentNum(a->GetParentNum());
        c->SetOccupation(a->GetOccupation());
        c->SetShow(0);
        // The position goes into slot 0 whatever the step, because each step has its own list and
        // RunBuild reads slot 0 from all of them.
        c->SetPos(f.x, f.y, f.z, 0);
        target->Append(c);
    }
}

void MDSimModule::RunBuild(int mode, cryst* cell, double t)
{
    // The work runs in a fixed order: list the cell atoms of each step, decide which copies are
    // visible, let go of the old atoms and their references, then make the new ones. Visibility is
    // settled from the lists alone, so the old atoms can be dropped before the new ones exist.
    molhelp& h = *frame->helper;
    mol* m = record;
    gstepL& steps = *m->steps;
    const size_t nSteps = steps.GetCount();

    // Pass 1, once per step: the step's atoms in cell coordinates (duplicates within t dropped).
    // Later builds start from this list again, so the images a build made never become cell atoms.
    // Step 0's list gives the atoms their data (a full copy of each atom); the later steps' lists
    // only give positions, so they hold lean copies: a full copy carries every step's values, and
    // one per atom and step would cost steps squared.
    for (size_t i = 0; i < nSteps; ++i) {
        _gstep* s = steps.Item(i);
        // The lists are made from the record's atoms as they stand before the first build.
        // Clearing boxListed after a build would list atoms that are already copies.
        if (!s || s->boxListed) continue;
        cryst* own = s->cell ? s->cell.get() : cell;
        if (own->GetBoxshape() > 0) h.Generate_RotMat(own);
        if (i == 0)
            h.Make_RevUnitCell(m, m->atoms.get(), s->atomLagen.get(), own, t, 0, 0, true, false, false, false, false);
        else
            ListCellAtoms(m->atoms.get(), s->atomLagen.get(), *own, t, int(i));
        s->boxListed = true;
    }

    // The box limits are widened by t directly in cell units, but duplicates are compared with t
    // divided by the longest axis. With t = 0.01 and a longest axis of 10, two candidates within
    // 0.001 are one atom. A cell without a length falls back to t itself.
    const double lat = std::max(std::max(double(cell->GetXLatt()), double(cell->GetYLatt())), double(cell->GetZLatt()));
    const double tFrac = lat > 0 ? t / lat : t;
    // The widening keeps atoms that lie on a face. For limits 0 and 1 with t = 0.01 the box runs
    // from -0.01 to 1.01, so an atom at 0 and its image at 1 are both inside.
    const double low[3] = {double(cell->GetUMX()) - t, double(cell->GetUMY()) - t, double(cell->GetUMZ()) - t};
    const double high[3] = {double(cell->GetOMX()) + t, double(cell->GetOMY()) + t, double(cell->GetOMZ()) + t};

    _gstep* first = steps.Item(0);
    const size_t p0 = first && first->atomLagen ? first->atomLagen->GetCount() : 0;
    // Checked before the shift list is allocated and before an atom is touched, so a refusal
    // leaves the present atoms in place. An empty step 0 counts as one atom, because the shift
    // list alone could be too long.
    if (ShiftCount(low, high) * double(p0 ? p0 : 1) > kMaxCopiesPerStep) {
        kxGetUi().Message("The box is too large!");
        return;
    }
    const std::vector<MDSimModuleShift> shifts = BoxShifts(low, high);
    const size_t nShift = shifts.size();
    const size_t perAtom = nShift + 1;
    const size_t total = p0 * perAtom;  // atoms that step 0 makes; later steps reuse them by index

    // Visibility of every candidate at every step: the box test, then the duplicate test against
    // every earlier candidate of the step (earliest wins). A candidate farther than tFrac outside
    // the box can never be the duplicate of one inside it, so only the others are indexed.
    auto position = [&](const atomL& lagen, size_t k, size_t count) {
        // Gives candidate k in cell coordinates: the listed position plus a whole number of cells
        // on each axis.
        size_t atom;
        long shift;
        Locate(k, count, nShift, &atom, &shift);
        veca v = *lagen.Item(atom)->GetPosRef(0);
        if (shift >= 0) {
            v.x += shifts[size_t(shift)][0];
            v.y += shifts[size_t(shift)][1];
            v.z += shifts[size_t(shift)][2];
        }
        return v;
    };
    std::vector<size_t> reach(nSteps, 0);  // candidates of each step that have an atom
    // One flat table: the flag of candidate k at step s is at s * total + k. With total = 54,
    // candidate 5 of step 2 is entry 113. Entries that are not reached stay 0, which means hidden.
    std::vector<uint8_t> shown(total * nSteps, 0);
    for (size_t s = 0; s < nSteps; ++s) {
        _gstep* g = steps.Item(s);
        if (!g || !g->atomLagen) continue;
        const atomL& lagen = *g->atomLagen;
        const size_t count = lagen.GetCount();
        // A step with more atoms than step 0 is cut at the atoms that will exist. One with fewer
        // leaves the rest without a position.
        reach[s] = std::min(count * perAtom, total);
        // A new index for each step, since atoms of different steps may well share a place.
        kxNearIndex taken(tFrac);
        for (size_t k = 0; k < reach[s]; ++k) {
            const veca v = position(lagen, k, count);
            const bool image = k >= count;
            const bool inBox = v.x >= low[0] && v.x <= high[0] && v.y >= low[1] && v.y <= high[1] &&
                               v.z >= low[2] && v.z <= high[2];
            bool on;
            // In mode 2 images are shown without either test. Otherwise, for limits 0 to 1, an
            // atom at the origin is shown at the 8 corners, while one at the cell's centre appears
            // once because its images lie at -0.5 or 1.5. FirstNear must run before the candidate
            // is added, or it would meet itself.
            if (mode == 2 && image)
                on = true;
            else
                on = inBox && taken.FirstNear(v.x, v.y, v.z) < 0;
            shown[s * total + k] = on;
            if (v.x >= low[0] - tFrac && v.x <= high[0] + tFrac && v.y >= low[1] - tFrac &&
                v.y <= high[1] + tFrac && v.z >= low[2] - tFrac && v.z <= high[2] + tFrac)
                taken.Add(v.x, v.y, v.z, -1);
        }
    }

    // The old atoms go; what refers to them first: the bonds of every step, the picks, the undo
    // records of atoms. Markers are moved onto the new atoms at the same place.
    const int cur = m->curStep > 0 ? m->curStep - 1 : 0;
    // Made while the old atoms are still in the record, because it has to know where the marked
    // ones are.
    kxMarkerKeeper markers(m, cur);
    for (_gstep* g : steps) {
        if (!g) continue;
        if (g->bonds) h.Clear_Bonds(g->bonds.get(), true);
        if (g->extraBonds) h.Clear_Bonds(g->extraBonds.get(), true);
        if (g->state != 0) g->state &= ~(2 | 4 | 8 | 16);
    }
    // The old atoms are taken out of the list but kept alive here until the markers have been
    // restored. Detaching from the end leaves the remaining indices valid.
    std::vector<std::unique_ptr<kvo_atom>> old;
    for (size_t k = m->atoms->GetCount(); k-- > 0;) old.emplace_back(m->atoms->Detach(k));
    // More than one listed document may hold this record, so the picks, the atom undo and the
    // table are dropped in each that does. Otherwise they would point at atoms that are about to
    // be deleted.
    if (frame->docList)
        for (int d = 0; d < frame->docList->CountItems(); ++d) {
            KorvixMolecule* holder = frame->docList->ItemAt(d);
            if (!holder) continue;
            bool holds = false;
            for (const auto& r : holder->mols) holds = holds || r.get() == m;
            if (!holds) continue;
            holder->Drop_AtomUndo();
            for (kvo_atom*& p : holder->pickAtom) p = nullptr;
            holder->nTable.reset();
        }
    // The module's own document is handled as well, as it need not be in the list.
    if (doc) {
        for (kvo_atom*& p : doc->pickAtom) p = nullptr;
        doc->nTable.reset();
        doc->nextAtomNum = 1;
    }
    frame->sortList.clear();
    frame->sortIndex.clear();
    ++frame->sortGeneration;

    // Pass 2: the atoms that are shown at some step (and the cell copies that copy themselves),
    // in the order step 0 makes them, with one Cartesian position per step.
    const atomL& lagen0 = *first->atomLagen;
    for (size_t k = 0; k < total; ++k) {
        size_t atom;
        long shift;
        Locate(k, p0, nShift, &atom, &shift);
        kvo_atom* p = lagen0.Item(atom);
        // A cell copy keeps its own number and parent. An image is numbered by its candidate
        // place: with 2 atoms and 26 shifts, k = 28 gets number 29 and the second atom's number as
        // parent. Dropped candidates leave gaps, so two images never share a number.
        const int num = shift < 0 ? p->GetNum() : int(k) + 1;
        const int parent = shift < 0 ? p->GetParentNum() : p->GetNum();
        // A cell copy that is its own parent stays in the list even if no step shows it. For the
        // others, one visible step is enough.
        bool keep = num == parent;
        for (size_t s = 0; s < nSteps && !keep; ++s) keep = k < reach[s] && shown[s * total + k];
        if (!keep) continue;

        auto* a = new kvo_atom(p, 0, 0);
        a->SetVibNum(p->GetVibNum());
        if (shift < 0) {
            a->SetOrDShow(DSHOW_ATOM, 0);
        } else {
            const MDSimModuleShift& d = shifts[size_t(shift)];
            // For a cubic cell with an edge of 10, shift (1, 0, 0) moves the copy by (10, 0, 0).
            const veca move = MDSimModuleToCartesian(veca(d[0], d[1], d[2]), *cell);
            a->CopyVPos(p, move.x, move.y, move.z);
            a->SetNum(num);
            a->SetParentNum(parent);
            a->SetType(p->GetType());
            a->SetShow(p->GetShow());
        }
        size_t lastStep = 0;
        for (size_t s = 0; s < nSteps; ++s) {
            const _gstep* g = steps.Item(s);
            // k < reach[s] also guarantees that the step has a list, since reach stays 0 for a
            // step without one. The dereference below relies on that.
            if (k >= reach[s] || !g) {
                // This step has no copy for the atom: hidden there.
                a->SetAndDShow(~DSHOW_ATOM, int(s));
                continue;
            }
            const atomL& lagen = *g->atomLagen;
            size_t at;
            long sh;
            // Decoded with this step's own atom count, which may differ from that of step 0.
            Locate(k, lagen.GetCount(), nShift, &at, &sh);
            veca v = MDSimModuleToCartesian(position(lagen, k, lagen.GetCount()), *cell);
            a->SetPosDel(&v, int(s), false);
            if (shown[s * total + k])
                a->SetOrDShow(DSHOW_ATOM, int(s));
            else
                a->SetAndDShow(~DSHOW_ATOM, int(s));
            if (s > 0) a->SetType(lagen.Item(at)->GetType());
            lastStep = s;
        }
        // The arrows (every step's) of the atom copied, with the moment arrow of its cell atom.
        if (lastStep > 0) a->CopyArrows(p, 0, int(lastStep));
        m->atoms->Append(a);
    }
    for (_gstep* g : steps)
        if (g) g->state |= 1;

    markers.Restore(m->atoms.get());
    // Only now may the old atoms go, after the marker keeper has moved the markers to the new
    // ones.
    old.clear();
    // The vibration code works on the same list as the display, so it has to follow the rebuilt
    // atoms.
    m->vibAtoms = m->atoms;
    if (!m->freqSets.IsEmpty())
        for (_freqinfo* f : m->freqSets.Item(0)->modes)
            if (f) f->flag = 0;
}

// ------------------------------------------------------------------ commands

bool MDSimModule::Command(int id)
{
    // While a build is running a command is swallowed and reported as handled. In general true
    // means that the id belongs to this module, even if nothing could be done, and false leaves it
    // to the caller.
    if (building) return true;
    kxFrameOps& ops = kxOps(frame);
    switch (id) {
    case ID_MDSIM_MAKE:
        if (!Ready()) break;
        DuplexMDBox(0, true, record->curStep, nullptr);
        ops.DrawFrame();
        break;
    case ID_MDSIM_RESET:
        if (!Ready()) break;
        for (_gstep* s : *record->steps)
            if (s) s->state = 0;
        for (int k = MD_A_LOWER; k <= MD_C_LOWER; ++k) field[k] = "0.00";
        for (int k = MD_A_UPPER; k <= MD_C_UPPER; ++k) field[k] = "1.00";
        // Not forced: a box that already runs from 0 to 1 is not built again.
        DuplexMDBox(0, false, record->curStep, nullptr);
        Update_MDSim();
        ops.DrawFrame();
        break;
    case ID_MDSIM_TOGGLE_CELL:
        if (!Ready()) break;
        // Steps through 0, 1, 2, 3 and back to 0.
        record->cellMode = record->cellMode + 1 > 3 ? 0 : record->cellMode + 1;
        if (frame && frame->helper) frame->helper->Create_Gitter(record);
        ops.DrawFrame();
        break;
    case ID_MDSIM_SHOW_CELL:
        if (!record) break;
        record->showCell = !record->showCell;
        ops.DrawFrame();
        break;
    case ID_MDSIM_MODULES:
        if (doc) doc->Module_Dial(false);
        break;
    case ID_MDSIM_PROPERTIES:
        if (frame && frame->curProperty) frame->curProperty->Show();
        break;
    case ID_MDSIM_PLOT_ENERGY:
        PlotEnergy();
        break;
    case ID_MDSIM_SCAN_INCAR:
        // Only a record read by the VASP reader has an INCAR to scan. The cast gives null for
        // another importer or none, and the command then does nothing.
        if (auto* reader = record ? dynamic_cast<vasp*>(record->importer.get()) : nullptr) reader->ScanINCAR(record);
        break;
    case ID_MDSIM_TO_CRYSTAL:
        if (!Ready()) break;
        if (openSymmetryFinder) openSymmetryFinder();
        break;
    case ID_MDSIM_TO_P1:
        Convert_2_P1();
        break;
    case ID_MDSIM_TO_ZMATRIX:
        if (!Ready()) break;
        kxGetUi().Message("Not yet available! Sorry...");
        break;
    case ID_MDSIM_CLOSE:
        Close_ModuleDialog();
        break;
    case ID_MDSIM_RDF:
    case ID_MDSIM_ADF:
    case ID_MDSIM_DDF:
    case ID_MDSIM_DIST:
    case ID_MDSIM_MSD:
        OpenAnalysis(id);
        break;
    case ID_MDSIM_VIB:
        Spectrum(false);
        break;
    case ID_MDSIM_IR:
        Spectrum(true);
        break;
    case ID_MDSIM_GENPROPS: {
        if (!record || !record->atoms || record->atoms->IsEmpty()) break;
        // The first atom stands for the whole structure here: if it has no tensors, no choice is
        // offered. Without a selection callback the choice is -1, which plots nothing.
        if (record->atoms->Item(0)->anisoL.IsEmpty()) break;
        const wxArrayString choices = GenPropsChoices();
        const int chosen = runSelectPair ? runSelectPair(choices) : -1;
        if (chosen >= 0) GenProps(chosen);
        break;
    }
    default:
        return false;
    }
    return true;
}

void MDSimModule::Close_ModuleDialog()
{
    if (rdfModule) rdfModule->HideWindow();
    if (ddfModule) ddfModule->HideWindow();
    if (adfModule) adfModule->HideWindow();
    if (view) view->HideView();
    kxOps(frame).RefreshView();
}

void MDSimModule::OpenAnalysis(int id)
{
    // The windows come from makers registered by id. An id without a maker, or with an empty one,
    // does nothing.
    auto maker = windowMakers.find(id);
    if (maker == windowMakers.end() || !maker->second) return;
    if (id == ID_MDSIM_DIST) {
        // Every request opens one more distance window.
        std::unique_ptr<kxMDWindow> made = maker->second(*this, "Dist.+And.");
        if (!made) return;
        // The raw pointer is taken before the move empties made. distModule therefore refers to
        // the newest window, while distModules owns them all.
        distModule = made.get();
        distModules.push_back(std::move(made));
        distModule->ShowWindow();
        return;
    }
    std::unique_ptr<kxMDWindow>* slot = id == ID_MDSIM_RDF   ? &rdfModule
                                        : id == ID_MDSIM_ADF ? &adfModule
                                        : id == ID_MDSIM_DDF ? &ddfModule
                                                             : &msdModule;
    const char* title = id == ID_MDSIM_RDF ? "RDF" : id == ID_MDSIM_ADF ? "ADF" : id == ID_MDSIM_DDF ? "DDF" : "MSD";
    // The other analyses have one window each, made at the first request. Later requests reuse it
    // and fill it again, so it shows the present data.
    if (!*slot) *slot = maker->second(*this, title);
    if (!*slot) return;
    (*slot)->Refill();
    (*slot)->ShowWindow();
}

// ------------------------------------------------------------------ plots

kxPropPage* MDSimModule::ShowPlot(const wxString& pageName, std::shared_ptr<_ldospd> block, int kind, int subkind,
                                  const wxString& title, const wxString& xLabel, const wxString& yLabel)
{
    // A block becomes a page in one of three ways: added to the open property window, as the last
    // page of a new plot window, or in a bare model when no window can be made. propWindow owns
    // the result in each case. A null return means that there is no page.
    if (!block) return nullptr;
    const _ldospd& b = *block;
    kxPropPage* page = nullptr;
    if (propWindow) {
        page = propWindow->Add_Property(pageName, block, kind, subkind);
    } else {
        const wxString name = record && record->name ? *record->name : wxString();
        propWindow.reset(kxOps(frame).NewPlotWindow(doc, name, kind, subkind, block));
        if (propWindow) {
            kxPropertyModel* model = propWindow->PropModel();
            page = model ? model->Page(model->PageCount() - 1) : nullptr;
        } else {
            // No window to show it in: the pages are kept as data.
            auto* model = new kxPropertyModel(frame, doc);
            propWindow.reset(model);
            page = model->Add_Property(name, block, kind, subkind);
        }
    }
    kxPropertyModel* model = propWindow ? propWindow->PropModel() : nullptr;
    if (!page || !model) return page;
    page->propKind = kind;
    page->dataSubKind = subkind;
    model->xDimText = "780";
    model->yDimText = "500";
    model->plotSizeX = 780;
    model->plotSizeY = 500;
    // Called before the ranges and labels are written, so that the values set below are the ones
    // that stand.
    model->Set_Propdial(0, page);
    page->ui.yMinText.text = wxString::Format("%.3f", b.yMinShown);
    page->ui.yMaxText.text = wxString::Format("%.3f", b.yMaxShown);
    page->ui.xMinText.text = wxString::Format("%.3f", b.xMin);
    page->ui.xMaxText.text = wxString::Format("%.3f", b.xMax);
    page->ui.titleText.text = title;
    page->ui.xLabelText.text = xLabel;
    page->ui.yLabelText.text = yLabel;
    if (model->view) model->view->SyncPages(page);
    propWindow->Show();
    return page;
}

void MDSimModule::PlotEnergy()
{
    // The plot is made once; later presses only show the property window, whatever it holds.
    if (propWindow) {
        propWindow->Show();
        return;
    }
    if (!record || !record->steps) return;
    ShowPlot(record->name ? *record->name : wxString(), kxMDEnergyBlock(record), FMT_SIMPLE_XYZ, FMT_ENERGY_CURVE,
             "Energy", "Step", "Energy");
}

void MDSimModule::Spectrum(bool ir)
{
    if (!record) return;
    // Bit 32 of spectrumKind marks a record with IR data. The plain vibration spectrum needs only
    // a frequency set, which the block function checks.
    if (ir && !(record->spectrumKind & 32)) {
        kxGetUi().Message("No Data available!");
        return;
    }
    std::shared_ptr<_ldospd> block = kxMDSpectrumBlock(record, ir);
    if (!block) {
        kxGetUi().Message("No Data available!");
        return;
    }
    if (ir)
        ShowPlot("IR", block, FMT_SPECTRUM, FMT_SPECTRUM, "IR-Spectra", "Wave Number (cm-1)", "Transmittance");
    else
        ShowPlot("VIB", block, FMT_SPECTRUM, FMT_ENERGY_CURVE, "VibSpectra", "Wave Number (cm-1)", "rel.Intensity");
}

// The order matters, because GenProps uses the chosen index directly as an atom index. The atoms
// must come first, in list order, with the "All" entries behind them: with 3 atoms, choices 0 to 2
// are atoms and 3 onwards are "All" entries.
wxArrayString MDSimModule::GenPropsChoices()
{
    wxArrayString out;
    if (!record || !record->atoms) return out;
    PrefsData* prefs = frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
    const unsigned set = doc && doc->prefsIndex > 0 ? unsigned(doc->prefsIndex) : 0;
    auto symbol = [&](int type, unsigned n) { return prefs ? prefs->Get_AtomSymbol(type, n) : wxString(); };
    for (kvo_atom* a : *record->atoms)
        if (a) out.Add(symbol(a->GetType(), set) + wxString::Format("%d", a->GetNum()));
    KorvixMolecule* active = frame ? frame->Get_Actmol() : nullptr;
    if (frame && active) {
        frame->Get_AzTypes(active);
        for (int type : active->azTypes) out.Add("All " + symbol(type, 0));
    }
    out.Add("All Atoms");
    return out;
}

void MDSimModule::GenProps(int choice)
{
    if (!record || !record->atoms || record->atoms->IsEmpty()) return;
    // The "All" entries plot the first atom.
    kvo_atom* atom = choice >= 0 && size_t(choice) < record->atoms->GetCount() ? record->atoms->Item(size_t(choice))
                                                                               : record->atoms->Item(0);
    // ShowPlot gives null when there is no page. The labels below are then skipped, as propWindow
    // may be null too.
    if (!ShowPlot("U(An)ISO", kxMDUAnisoBlock(atom), FMT_SIMPLE_XYZ, FMT_ENERGY_CURVE, "U(An)ISO", "Temperature",
                  "U_ISO(A)"))
        return;
    propWindow->SetPropLabel(0, "Range1");
    propWindow->SetPropLabel(1, "-");
    propWindow->SetPropLabel(2, "Uij");
}

// ------------------------------------------------------------------ conversion

KorvixMolecule* MDSimModule::Convert_2_P1()
{
    if (!Ready()) return nullptr;
    if (view) view->HideView();
    return kxConvert_2_P1(frame, doc, record, true, false);
}

// ------------------------------------------------------------------ plot blocks

namespace {

// Makes a block of empty curves with one spin each. The names are left empty, so the caller has to
// add one for each set.
std::shared_ptr<_ldospd> MDSimModuleNewBlock(int sets, int rows)
{
    auto b = std::make_shared<_ldospd>();
    b->nSets = sets;
    b->nSub = rows;
    b->nSpin = 1;
    b->setNames.Clear();
    b->data.Clear();
    for (int k = 0; k < sets; ++k) b->data.Append(new dataset(k, rows, 1));
    return b;
}

void AddPoint(_datapoints* p, double x, double y)
{
    p->x.push_back(x);
    p->y.push_back(y);
}

}  // namespace

std::shared_ptr<_ldospd> kxMDEnergyBlock(const mol* record)
{
    // Maps a set of the block to its energy, because the sets are packed: if the record has only
    // the second energy, which is {2} and set 0 holds energy2.
    std::vector<int> which;
    wxArrayString names;
    if (record->hasEnergy1) {
        which.push_back(1);
        names.Add(record->energy1Name);
    }
    if (record->hasEnergy2) {
        which.push_back(2);
        names.Add(record->energy2Name);
    }
    auto b = MDSimModuleNewBlock(int(which.size()), 1);
    b->setNames = names;
    b->xMin = 0;
    b->xMax = record->steps ? double(record->steps->GetCount()) : 0;
    // The range is not taken from the energies: the page opens with 1 to 500.
    b->yMin = 1.0;
    b->yMax = 500.0;
    b->yMinShown = b->yMin;
    b->yMaxShown = b->yMax;
    if (!record->steps) return b;
    size_t i = 0;
    for (const _gstep* s : *record->steps) {
        // Counted before use, so the first step is plotted at x = 1 and the last one at xMax. A
        // null entry in the list is not expected here.
        ++i;
        for (size_t k = 0; k < which.size(); ++k)
            AddPoint(b->data.Item(k)->Get_Set(0, 0), double(i), which[k] == 1 ? s->energy1 : s->energy2);
    }
    return b;
}

std::shared_ptr<_ldospd> kxMDSpectrumBlock(mol* record, bool ir)
{
    if (!record || record->freqSets.IsEmpty()) return nullptr;
    const _freq_set& set = *record->freqSets.Item(0);
    // The first entry of q scales the frequencies of the set.
    const double scale = set.q[0];
    auto b = MDSimModuleNewBlock(1, 1);
    b->setNames.Add(ir ? "IR" : "VIB");
    b->xMin = 0;
    b->xMax = 1.0;
    b->yMin = 0;
    b->yMax = 1.01;
    b->yMinShown = b->yMin;
    b->yMaxShown = b->yMax;
    _datapoints* p = b->data.Item(0)->Get_Set(0, 0);
    // The x range starts at 0 to 1 and only grows: a mode at 1000 raises the upper end to 1100,
    // and a negative frequency lowers the start to its own value. The y range stays as set above.
    auto range = [&](double f) {
        if (b->xMin > f) b->xMin = f;
        if (1.1 * f > b->xMax) b->xMax = 1.1 * f;
    };
    if (ir) {
        // The IR branch also leaves its data in the record, which is why record is not const. The
        // frequencies are stored unscaled; only the plotted points carry the scale.
        wxArrayDouble& freqs = record->modArrays[0];
        wxArrayDouble& intens = record->modArrays[1];
        freqs.Clear();
        intens.Clear();
        for (const _freqinfo* m : set.modes) {
            freqs.Add(m->freq);
            intens.Add(m->value2);
        }
        for (size_t k = 0; k < freqs.GetCount(); ++k) {
            const double f = scale * freqs[k], i = intens[k];
            // Each mode becomes a narrow spike of three points. A frequency of 1000 with intensity
            // 0.5 gives (999.9, 0), (1000, 0.5) and (1000.1, 0).
            AddPoint(p, 0.9999 * f, 0);
            AddPoint(p, f, i);
            AddPoint(p, 1.0001 * f, 0);
            range(f);
        }
        return b;
    }
    std::vector<double> f, in;
    for (const _freqinfo* m : set.modes) {
        f.push_back(scale * m->freq);
        in.push_back(m->value2);
    }
    const size_t n = f.size();
    // Modes at 1000 and 1000.05 with intensities 1 and 0.5 are close, as 1000 is above 0.9999 *
    // 1000.05. The right foot of the first and the left foot of the second are then both
    // (1000.025, 0.75). Modes at 1000 and 1100 are far apart, so both feet between them are at 0.
    for (size_t i = 0; i < n; ++i) {
        // A foot lies halfway to a neighbouring mode that is close (or listed out of order), so
        // that the curve does not drop to 0 between them.
        if (i > 0 && f[i - 1] > 0.9999 * f[i])
            AddPoint(p, (f[i] + f[i - 1]) / 2, (in[i] + in[i - 1]) / 2);
        else
            AddPoint(p, 0.9999 * f[i], 0);
        AddPoint(p, f[i], in[i]);
        if (i + 1 < n && 1.0001 * f[i] > f[i + 1])
            AddPoint(p, (f[i] + f[i + 1]) / 2, (in[i] + in[i + 1]) / 2);
        else
            AddPoint(p, 1.0001 * f[i], 0);
        range(f[i]);
    }
    return b;
}

std::shared_ptr<_ldospd> kxMDUAnisoBlock(const kvo_atom* atom)
{
    auto b = MDSimModuleNewBlock(1, 6);
    b->setNames.Add("Temp");
    b->names2.Clear();
    for (const char* n : {"U11", "U12", "U13", "U22", "U23", "U33"}) b->names2.Add(n);
    b->xMin = 0;
    b->xMax = 1.0;
    b->yMin = 0;
    b->yMax = 1.01;
    // The row and column of each curve in the tensor, in the order of the names above: entry 3 is
    // {1, 1}, which is U22. Both lists must change together.
    static const int kRC[6][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 2}};
    if (atom)
        for (const mata* t : atom->anisoL)
            for (int r = 0; r < 6; ++r) {
                // Each tensor adds one point to each of the six curves, with its added value as x.
                // The y range starts at 0 to 1.01 and widens only for values outside it. A null
                // atom leaves the curves empty.
                const double y = t->GetMata(kRC[r][0], kRC[r][1]);
                AddPoint(b->data.Item(0)->Get_Set(r, 0), t->GetAddData(), y);
                if (y > b->yMax) b->yMax = y;
                if (y < b->yMin) b->yMin = y;
            }
    b->yMinShown = b->yMin;
    b->yMaxShown = b->yMax;
    return b;
}
