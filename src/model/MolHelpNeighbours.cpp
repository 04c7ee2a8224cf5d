// Neighbour tables of a structure and the small sort that goes with them.
#include "model/MolHelp.h"

#include "document/Korvix_molecule.h"
#include "model/mol.h"
#include "model/SpatialGrid.h"

#include <cmath>
#include <utility>

namespace {
const size_t kMaxNeighbours = 200;
}

void molhelp::Make_NTable(KorvixMolecule* doc, double cutoff, bool fold, double boxX, double boxY, double boxZ)
{
    mol* m = doc ? doc->CurMol() : nullptr;
    if (!m || !m->atoms) return;
    auto table = std::make_unique<kxNeighbourTable>();
    int last = m->steps && !m->steps->IsEmpty() ? int(m->steps->GetCount()) - 1 : 0;
    std::vector<kxPairPoint> points;
    for (kvo_atom* a : *m->atoms) {
        if (!a) continue;
        const veca* p = a->GetPosRef(last);
        points.push_back(kxPairPoint{p->x, p->y, p->z, cutoff / 2.0, int(table->size())});
        kxNeighbourEntry e;
        e.atom = a;
        table->push_back(std::move(e));
    }
    kxPairCell box;
    bool periodic = fold && boxX > 0 && boxY > 0 && boxZ > 0;
    if (periodic) {
        const double len[3] = {boxX, boxY, boxZ};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                box.cell[i][j] = i == j ? len[i] : 0.0;
                box.inverse[i][j] = i == j ? 1.0 / len[i] : 0.0;
            }
    }
    // Pairs closer than the cut-off, found with cell lists rather than by comparing every pair.
    for (const kxPairHit& hit : kxFindClosePairs(points, 1.0, periodic ? &box : nullptr)) {
        kxNeighbourEntry& ei = (*table)[size_t(hit.i)];
        kxNeighbourEntry& ej = (*table)[size_t(hit.j)];
        double d = std::sqrt(hit.s);
        if (ei.neighbours.size() < kMaxNeighbours)
            ei.neighbours.push_back(kxNeighbour{hit.s, hit.dx, hit.dy, hit.dz, d, ej.atom->GetType(), ej.atom});
        if (ej.neighbours.size() < kMaxNeighbours)
            ej.neighbours.push_back(kxNeighbour{hit.s, -hit.dx, -hit.dy, -hit.dz, d, ei.atom->GetType(), ei.atom});
    }
    doc->nTable = std::move(table);
}

void molhelp::Sort_Adnum(double* values, unsigned long* numbers, int n)
{
    if (!values || !numbers || n < 2) return;
    // Insertion sort: the lists are a handful of nearest neighbours.
    for (int i = 1; i < n; ++i) {
        double v = values[i];
        unsigned long k = numbers[i];
        int j = i - 1;
        while (j >= 0 && values[j] > v) {
            values[j + 1] = values[j];
            numbers[j + 1] = numbers[j];
            --j;
        }
        values[j + 1] = v;
        numbers[j + 1] = k;
    }
}
