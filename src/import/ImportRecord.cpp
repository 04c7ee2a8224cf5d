#include "import/ImportRecord.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "base/kxUi.h"
#include "model/mol.h"
#include "model/MolHelp.h"
#include "model/kxFrameStore.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace {

std::shared_ptr<cryst> ImportRecordMakeCell(const kxStructure& s, const double (*vectors)[3])
{
    auto cell = std::make_shared<cryst>();
    if (vectors) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) cell->boxVec[i][j] = vectors[i][j];
        double k[6];
        kxConstantsFromCell(vectors, k);
        cell->SetLattice(k[0], k[1], k[2], k[3], k[4], k[5]);
        cell->SetBoxshape(BOXSHAPE_VECTORS);
    } else {
        // The file wrote these lengths, so a length of 0 is a wrong number, not a cell left
        // unsaid (which is what zero lengths mean to the check that accepts a record). It is kept
        // as no number, so that the file is refused for it like any other unusable length.
        double k[6];
        for (int i = 0; i < 6; ++i) k[i] = s.constants[i];
        for (int i = 0; i < 3; ++i)
            if (k[i] == 0) k[i] = std::numeric_limits<double>::quiet_NaN();
        cell->SetLattice(k[0], k[1], k[2], k[3], k[4], k[5]);
        cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    }
    cell->SetSpaceGroup(s.group);
    cell->SetOrigin(s.origin);
    cell->SetNaxis(s.axis);
    cell->settingCode = s.settingCode;
    cell->groupSymbol = s.groupSymbol;
    return cell;
}

kvo_atom* NewAtom(const kxSite& site, bool names)
{
    auto* a = new kvo_atom(site.type);
    if (!site.label.empty()) {
        if (names)
            a->SetLabel(site.label);
        else
            a->SetCLabel(site.label);
    }
    a->SetOccupation(site.occupancy);
    if (site.hasCharge) a->SetCharge1(site.charge, 0);
    a->Set_CSType(site.csType);
    if (site.number > 0) a->SetNum(site.number);
    return a;
}

// Makes the chain of site partners of `site` behind `atom`: each partner is a new atom owned by
// `owner`, at the position `place` gives it, linked through siteNext. A chain that comes back to
// itself ends there.
void LinkPartners(const kxFrame& f, bool names, const kxSite& site, kvo_atom* atom, atomL* owner,
                  const std::function<void(kvo_atom*, const kxSite&)>& place)
{
    kvo_atom* prev = atom;
    int idx = site.partner;
    for (size_t n = 0; idx >= 0 && size_t(idx) < f.partners.size() && n < f.partners.size(); ++n) {
        const kxSite& p = f.partners[size_t(idx)];
        kvo_atom* a = NewAtom(p, names);
        place(a, p);
        owner->Append(a);
        prev->siteNext = a;
        prev = a;
        idx = p.partner;
    }
}

_gstep* AppendStep(mol* m)
{
    auto* step = new _gstep();
    m->steps->Append(step);
    m->curGStep = step;
    m->curStep = int(m->steps->GetCount());
    return step;
}

}  // namespace

bool kxStoreStructure(mol* m, kxStructure& s, kxCore* frame)
{
    if (!m || s.frames.empty() || s.AtomCount() == 0) return false;
    if (!m->steps) m->steps = std::make_unique<gstepL>();
    if (!m->atoms) m->atoms = std::make_shared<atomL>();
    molhelp helper(frame);
    const bool hasCell = s.cellKind != kxCellKind::None;
    const size_t n = s.AtomCount();

    if (hasCell && s.frames.size() == 1) {
        // A crystal: independent positions in cell coordinates, the cell and its matrices, the
        // operators, then the expansion into the shown atoms.
        m->cell = ImportRecordMakeCell(s, s.cellKind == kxCellKind::Vectors ? s.vectors : nullptr);
        cryst* cell = m->cell.get();
        helper.Generate_RotMat(cell);
        _gstep* step = AppendStep(m);
        const int si = m->curStep - 1;
        double inv[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) inv[i][j] = double(cell->invCellMat[i][j]);
        auto placeAt = [&](kvo_atom* a, const double* p) {
            double f[3] = {p[0], p[1], p[2]};
            if (!s.fractional) kxCartToFrac(inv, p, f);
            a->SetPos(f[0], f[1], f[2], si);
        };
        auto place = [&](kvo_atom* a, const kxSite& site) { placeAt(a, site.pos); };
        step->atomLagen->Reserve(n);
        for (size_t k = 0; k < n; ++k) {
            const kxSite& site = s.Site(k);
            kvo_atom* a = NewAtom(site, s.siteNames);
            placeAt(a, kxFramePos(s.frames[0], k));
            step->atomLagen->Append(a);
            if (!s.box) LinkPartners(s.frames[0], s.siteNames, site, a, step->reservedAtoms.get(), place);
        }
        if (s.box) {
            m->atoms->Reserve(m->atoms->GetCount() + n);
            for (kvo_atom* lagen : *step->atomLagen) {
                auto* a = new kvo_atom(lagen->GetType());
                if (lagen->GetCLabel()) a->SetCLabel(*lagen->GetCLabel());
                a->SetOccupation(lagen->GetOccupation());
                veca* p = lagen->GetPosRef(si);
                a->SetPos(p->x, p->y, p->z, si);
                m->atoms->Append(a);
            }
            helper.Make_UnitCell(m->atoms.get(), cell, si);
            m->info += wxString::Format("%zu atoms in a periodic box\n", n);
            return true;
        }
        if (!s.symOps.IsEmpty()) {
            // The file's own operators.
            cell->symOps = s.symOps;
        } else if (s.group == 1 && !helper.Get_SettingList()) {
            // Without a main window there are no setting records; P1 needs none.
            cell->symOps.Add("x y z");
        } else if (!helper.Get_NSymOpsStr(cell, s.group, nullptr, nullptr, s.origin, s.axis, false)) {
            // The person has been told; the independent atoms are shown as read.
            cell->symOps.Add("x y z");
        }
        helper.Create_AtomPos(m->atoms.get(), step->atomLagen.get(), cell, 0.001, si, true, false, true, false);
        m->info += wxString::Format("%zu independent atoms, space group %d\n", n, s.group);
        return true;
    }

    // Molecules and trajectories: one Cartesian position per step.
    std::vector<kvo_atom*> atoms;
    atoms.reserve(n);
    m->atoms->Reserve(m->atoms->GetCount() + n);
    const int steps = int(std::min<size_t>(s.frames.size(), size_t(1) << 24));
    // A trajectory keeps one block of positions per frame, shared by the atoms, instead of a copy
    // of every number in each atom: a frame read as a block of positions hands it over as it is,
    // a frame of sites gives its positions to a new block.
    bool shared = steps > 1 && size_t(steps) == s.frames.size() && n < (size_t(1) << 31);
    for (size_t fi = 0; shared && fi < s.frames.size(); ++fi) {
        const kxFrame& f = s.frames[fi];
        shared = f.partners.empty() && (f.sites.empty() ? f.positions.size() == 3 * n : f.sites.size() == n);
    }
    std::unique_ptr<kxFrameStore> store;
    if (shared) store = std::make_unique<kxFrameStore>(n);
    for (size_t k = 0; k < n; ++k) {
        kvo_atom* a = NewAtom(s.Site(k), s.siteNames);
        if (steps > 1 && !shared) a->ReserveSteps(steps);
        m->atoms->Append(a);
        atoms.push_back(a);
    }
    bool cellPerStep = false;
    if (hasCell) {
        m->cell = ImportRecordMakeCell(s, s.cellKind == kxCellKind::Vectors ? s.vectors : nullptr);
        helper.Generate_RotMat(m->cell.get());
        for (const kxFrame& f : s.frames)
            if (f.hasCell)
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) cellPerStep = cellPerStep || f.cellVec[i][j] != s.vectors[i][j];
    }
    for (size_t fi = 0; fi < s.frames.size(); ++fi) {
        const kxFrame& f = s.frames[fi];
        _gstep* step = AppendStep(m);
        std::shared_ptr<cryst> cell = m->cell;
        if (cellPerStep && f.hasCell) {
            cell = ImportRecordMakeCell(s, f.cellVec);
            helper.Generate_RotMat(cell.get());
            step->cell = cell;
        }
        double rows[3][3];
        if (cell)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) rows[i][j] = double(cell->cellMat[i][j]);
        if (store) {
            std::vector<double>& block = s.frames[fi].positions;
            if (!f.sites.empty()) {
                block.resize(3 * n);
                for (size_t k = 0; k < n; ++k)
                    for (int i = 0; i < 3; ++i) block[3 * k + size_t(i)] = f.sites[k].pos[i];
            }
            if (s.fractional && cell)
                for (size_t k = 0; k < n; ++k) {
                    double* p = &block[3 * k];
                    const double frac[3] = {p[0], p[1], p[2]};
                    kxFracToCart(rows, frac, p);
                }
            store->AddFrame(std::move(block));
            continue;
        }
        const size_t sites = kxFrameSize(f);
        for (size_t k = 0; k < n && k < sites; ++k) {
            const double* p = kxFramePos(f, k);
            double c[3] = {p[0], p[1], p[2]};
            if (s.fractional && cell) kxFracToCart(rows, p, c);
            atoms[k]->SetPos(c[0], c[1], c[2], int(fi));
        }
        if (fi == 0)
            for (size_t k = 0; k < n && k < f.sites.size(); ++k)
                LinkPartners(f, s.siteNames, f.sites[k], atoms[k], step->reservedAtoms.get(), [&](kvo_atom* a, const kxSite& p) {
                    double c[3] = {p.pos[0], p.pos[1], p.pos[2]};
                    if (s.fractional && cell) kxFracToCart(rows, p.pos, c);
                    a->SetPos(c[0], c[1], c[2], 0);
                });
    }
    if (store) {
        kxFrameStore* frames = store.release();
        for (size_t k = 0; k < n; ++k) atoms[k]->AttachFrames(frames, uint32_t(k));
    }
    if (cellPerStep) {
        m->cellPerStep = true;
        m->cell = m->steps->GetLast()->cell;
    }
    m->hasTrajectory = s.frames.size() > 1;
    m->info += wxString::Format("%zu atoms, %zu steps\n", n, s.frames.size());
    return true;
}

block_file* kxDocReader(KorvixMolecule* doc) { return doc ? doc->inFile.get() : nullptr; }

void kxReportReadError(const wxString& format, const wxString& reason) { kxGetUi().Message(format + ": " + reason); }
