#include "import/VaspDosBlock.h"

#include "model/BandPath.h"
#include "model/PropData.h"

#include <algorithm>

namespace {

int FieldIndex(const vaspfile::DosBlock& b, const char* name)
{
    const auto it = std::find(b.fields.begin(), b.fields.end(), name);
    return it == b.fields.end() ? -1 : int(it - b.fields.begin());
}

// The points of the block that are there whole, for every spin channel.
size_t WholePoints(const vaspfile::DosBlock& b)
{
    const size_t nf = b.fields.size();
    if (nf == 0 || b.nspin <= 0 || b.npoints <= 0) return 0;
    // The channels follow one another, each of npoints points: a cut lies in the last one.
    const size_t channel = size_t(b.npoints) * nf;
    const size_t before = channel * size_t(b.nspin - 1);
    if (b.values.size() < before) return 0;
    return std::min(size_t(b.npoints), (b.values.size() - before) / nf);
}

double VaspDosBlockValue(const vaspfile::DosBlock& b, int spin, size_t point, int field)
{
    return b.values[(size_t(spin) * size_t(b.npoints) + point) * b.fields.size() + size_t(field)];
}

void VaspDosBlockWiden(_ldospd* block, double v, bool* seeded)
{
    if (!*seeded) {
        block->xMin = block->xMax = v;
        *seeded = true;
    } else {
        block->xMin = std::min(block->xMin, v);
        block->xMax = std::max(block->xMax, v);
    }
}

std::shared_ptr<_ldospd> VaspDosBlockNewBlock(const vaspfile::Dos& dos, const vaspfile::DosBlock& b, size_t n, int energy)
{
    auto block = std::make_shared<_ldospd>();
    block->fermi = dos.efermi;
    block->nSpin = b.nspin;
    block->yMin = block->yMinShown = VaspDosBlockValue(b, 0, 0, energy);
    block->yMax = block->yMaxShown = VaspDosBlockValue(b, 0, n - 1, energy);
    return block;
}

}  // namespace

std::vector<std::shared_ptr<_ldospd>> kxVasprunDosBlocks(const vaspfile::Dos& dos)
{
    std::vector<std::shared_ptr<_ldospd>> out;
    const vaspfile::DosBlock& t = dos.total;
    const size_t n = WholePoints(t);
    const int energy = std::max(FieldIndex(t, "energy"), 0);
    const int total = FieldIndex(t, "total");
    if (!dos.present || n == 0 || total < 0) return out;
    const int integrated = FieldIndex(t, "integrated");

    auto block = VaspDosBlockNewBlock(dos, t, n, energy);
    block->nSets = 1;
    block->nSub = 1;
    block->setNames.Add("TOTAL-DOS");
    auto* set = new dataset(1, 1, t.nspin);
    set->hasIntegral = integrated >= 0;
    block->data.Append(set);
    bool seeded = false;
    for (int s = 0; s < t.nspin; ++s) {
        _datapoints* cell = set->Get_Set(0, s);
        for (size_t p = 0; p < n; ++p) {
            cell->y.push_back(VaspDosBlockValue(t, s, p, energy));
            cell->x.push_back(VaspDosBlockValue(t, s, p, total));
            if (integrated >= 0) cell->integral.push_back(VaspDosBlockValue(t, s, p, integrated));
            VaspDosBlockWiden(block.get(), cell->x.back(), &seeded);
        }
    }
    out.push_back(block);

    if (dos.partial.empty()) return out;
    const vaspfile::DosBlock& first = dos.partial.front();
    const int pe = std::max(FieldIndex(first, "energy"), 0);
    const size_t pn = WholePoints(first);
    if (pn == 0 || first.fields.size() < 2) return out;
    auto projected = VaspDosBlockNewBlock(dos, first, pn, pe);
    std::vector<int> columns;
    for (int f = 0; f < int(first.fields.size()); ++f)
        if (f != pe) {
            columns.push_back(f);
            projected->names2.Add(wxString::FromUTF8(first.fields[size_t(f)].c_str()));
        }
    projected->nSub = int(columns.size());
    seeded = false;
    for (const vaspfile::DosBlock& atom : dos.partial) {
        // Every atom's block has the layout of the first; one cut short ends the projections.
        if (atom.fields != first.fields || atom.nspin != first.nspin || WholePoints(atom) < pn) break;
        const int number = projected->nSets + 1;
        auto* aset = new dataset(number, projected->nSub, atom.nspin);
        for (size_t r = 0; r < columns.size(); ++r)
            for (int s = 0; s < atom.nspin; ++s) {
                _datapoints* cell = aset->Get_Set(int(r), s);
                for (size_t p = 0; p < pn; ++p) {
                    cell->y.push_back(VaspDosBlockValue(atom, s, p, pe));
                    cell->x.push_back(VaspDosBlockValue(atom, s, p, columns[r]));
                    VaspDosBlockWiden(projected.get(), cell->x.back(), &seeded);
                }
            }
        projected->data.Append(aset);
        projected->setNames.Add(wxString::Format("DOS%d", number));
        ++projected->nSets;
    }
    if (projected->nSets > 0) out.push_back(projected);
    return out;
}

std::shared_ptr<_ldospd> kxVasprunBandBlock(const vaspfile::Vasprun& run, const wxString& kpoints, wxString* told)
{
    if (told) told->clear();
    const vaspfile::Eigenvalues& ev = run.eigenvalues;
    if (ev.nspin <= 0 || ev.nbands <= 0 || ev.nkpoints <= 0) return nullptr;
    const size_t nk = std::min(size_t(ev.nkpoints), run.kpoints.size());
    const size_t stride = size_t(ev.nbands) * size_t(ev.nspin);
    // A file cut short has fewer energies than its counts say.
    if (nk == 0 || ev.energies.size() < size_t(ev.nspin) * size_t(ev.nkpoints) * size_t(ev.nbands)) return nullptr;
    // A band run of a hybrid functional adds its path with weight 0 to the weighted grid of the
    // self-consistent cycle: the path alone is the band structure.
    const std::vector<size_t> taken = kxBandPathPoints(run.kpointWeights, nk);
    std::vector<kxBandPoint> points(taken.size());
    std::vector<double> energies(taken.size() * stride);
    size_t repeated = 0;
    for (size_t i = 0; i < taken.size(); ++i) {
        const size_t k = taken[i];
        const vaspfile::Vec3& q = run.kpoints[k];
        points[i] = kxBandPoint{q[0], q[1], q[2], true};
        if (i > 0 && points[i].x == points[i - 1].x && points[i].y == points[i - 1].y && points[i].z == points[i - 1].z)
            ++repeated;
        for (int b = 0; b < ev.nbands; ++b)
            for (int s = 0; s < ev.nspin; ++s) energies[i * stride + size_t(b) * size_t(ev.nspin) + size_t(s)] = ev.At(s, int(k), b);
    }
    auto block = std::make_shared<_ldospd>();
    const vaspfile::Mat3& cell = run.steps.empty() ? run.initial.cell : run.steps.back().cell;
    kxReciprocalCell reciprocal;
    const bool metric = kxReciprocalOf(cell, &reciprocal);
    // The labels of the KPOINTS beside the run; without them, those of the crystal's own lattice
    // (none for a lattice without a table: a letter of another lattice would mislead).
    std::vector<kxKpointLabel> labels = kpoints.empty() ? std::vector<kxKpointLabel>() : kxReadKpointLabels(kpoints);
    // The run states the points per line it made; a line-mode KPOINTS beside it that states others
    // belongs to another run, and is told (its labels still name the points they match). One of
    // the same lines whose corners are not the run's points is of another lattice: its labels
    // would name other points, and are left out.
    wxString note;
    const size_t lineLength =
        kxBandPathLineLength(points, size_t(std::max(run.kpointDivisions, 0)),
                             kpoints.empty() ? 0 : kxKpointsLineLength(kpoints), "vasprun.xml", &note);
    if (note.empty() && !kpoints.empty()) {
        note = kxKpointsCornersTold(points, lineLength, kpoints, "vasprun.xml");
        if (!note.empty()) labels.clear();
    }
    if (told) *told = note;
    kxLatticeTable lattice;
    if (labels.empty()) kxLatticeOf(cell, &lattice);
    const kxLabelOf labelOf = [&labels, &lattice](double x, double y, double z, double t) {
        return labels.empty() ? kxLatticeSpecialPoint(lattice, x, y, z, t) : kxTableSpecialPoint(labels, x, y, z, t);
    };
    kxBandSegments(points, energies, ev.nbands, ev.nspin, points.size(), repeated + 1, labelOf, block.get(), true,
                   metric ? &reciprocal : nullptr, lineLength);
    if (run.dos.present || run.dos.efermiRead) block->fermi = run.dos.efermi;
    block->xMin = 0;
    block->xMax = double(points.size());
    // Ten eV either side of E_F, as the page's range entries give it relative to E_F.
    block->yMin = block->yMinShown = block->fermi - 10;
    block->yMax = block->yMaxShown = block->fermi + 10;
    return block;
}
