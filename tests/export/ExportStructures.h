// Structures as the export read-back tests compare them: the reference files the generator
// scripts write (what ASE, pymatgen or Open Babel read from a written file), the structure the
// program holds, and the faults between two crystals or two molecules.
#pragma once

#include "ExportWorld.h"
#include "model/Matrix_Ops.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace kxExportStructures {

using ExportReadbackVec = std::array<double, 3>;

// A structure as the reference files hold it: Cartesian Angstrom, lattice vectors as rows.
struct Structure {
    std::vector<std::string> symbols;
    std::vector<ExportReadbackVec> places;
    bool periodic = false;
    ExportReadbackVec vectors[3] = {};
};

inline Structure ReadStructure(const std::string& path)
{
    Structure s;
    std::ifstream in(path);
    std::string word;
    in >> word;
    if (word == "vectors") {
        s.periodic = true;
        for (auto& v : s.vectors) in >> v[0] >> v[1] >> v[2];
    } else {
        in >> word;  // "none"
    }
    size_t n = 0;
    in >> word >> n;
    for (size_t k = 0; k < n && in; ++k) {
        std::string symbol;
        ExportReadbackVec p;
        in >> symbol >> p[0] >> p[1] >> p[2];
        s.symbols.push_back(symbol);
        s.places.push_back(p);
    }
    return s;
}

// An atom of a reference with the occupancy its file gives (NAME.occupancies, make_hazards.py).
struct HeldOccupancy {
    std::string symbol;
    ExportReadbackVec place;
    double occupancy;
};

inline std::vector<HeldOccupancy> ReadOccupancies(const std::string& path)
{
    std::vector<HeldOccupancy> out;
    std::ifstream in(path);
    std::string word;
    size_t n = 0;
    in >> word >> n;
    for (size_t k = 0; k < n && in; ++k) {
        HeldOccupancy h;
        in >> h.symbol >> h.place[0] >> h.place[1] >> h.place[2] >> h.occupancy;
        out.push_back(h);
    }
    return out;
}

inline double Det(const ExportReadbackVec m[3])
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Coordinates of a Cartesian point in the lattice of the rows of m.
inline ExportReadbackVec Fractions(const ExportReadbackVec m[3], const ExportReadbackVec& p)
{
    const double d = Det(m);
    ExportReadbackVec f;
    for (int k = 0; k < 3; ++k) {
        ExportReadbackVec r[3] = {m[0], m[1], m[2]};
        r[k] = p;
        f[size_t(k)] = Det(r) / d;
    }
    return f;
}

inline ExportReadbackVec Cartesian(const ExportReadbackVec m[3], const ExportReadbackVec& f)
{
    ExportReadbackVec p{};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) p[size_t(j)] += f[size_t(k)] * m[k][size_t(j)];
    return p;
}

// The atoms of the cell of the document's current record at its current step (the shown block
// folded into one cell, each place once), or its atoms as they stand for a molecule.
inline Structure ProgramStructure(ExportWorld& w, KorvixMolecule* doc)
{
    Structure s;
    const mol* r = doc->CurMol();
    const int step = r->curStep > 0 ? r->curStep - 1 : 0;
    PrefsData& prefs = *w.core.atomPrefs->prefsData;
    auto symbol = [&](int type) { return prefs.Get_AtomSymbol(type, unsigned(doc->prefsIndex)).ToStdString(); };
    if (!r->cell) {
        for (kvo_atom* a : *r->atoms) {
            const veca* p = a->GetPosRef(step);
            s.symbols.push_back(symbol(a->GetType()));
            s.places.push_back({p->x, p->y, p->z});
        }
        return s;
    }
    s.periodic = true;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) s.vectors[k][size_t(j)] = double(r->cell->cellMat[k][j]);
    // Each place of an element once: two elements on one place (a mixed site) are both kept.
    std::vector<std::pair<int, ExportReadbackVec>> folded;
    for (kvo_atom* a : *r->atoms) {
        if (a->GetType() < 1) continue;
        veca g;
        Mult_PosRot(a->GetPosRef(step), r->cell->invCellMat, &g);
        ExportReadbackVec f = {g.x - std::floor(g.x + 1e-6), g.y - std::floor(g.y + 1e-6), g.z - std::floor(g.z + 1e-6)};
        bool seen = false;
        for (const auto& [type, h] : folded)
            if (type == a->GetType() && std::fabs(h[0] - f[0]) < 1e-5 && std::fabs(h[1] - f[1]) < 1e-5 &&
                std::fabs(h[2] - f[2]) < 1e-5)
                seen = true;
        if (seen) continue;
        folded.emplace_back(a->GetType(), f);
        s.symbols.push_back(symbol(a->GetType()));
        s.places.push_back(Cartesian(s.vectors, f));
    }
    return s;
}

// Faults between two crystals: one lattice holds the other's vectors as whole combinations, the
// densities agree, and every atom of each has one of its element at its place modulo the finer
// lattice, within tol Angstrom.
inline std::vector<std::string> CrystalFaults(const Structure& a, const Structure& b, double tol)
{
    std::vector<std::string> faults;
    const double va = std::fabs(Det(a.vectors)), vb = std::fabs(Det(b.vectors));
    if (std::fabs(double(a.places.size()) / va - double(b.places.size()) / vb) > 1e-3 * double(a.places.size()) / va) {
        faults.push_back(std::to_string(b.places.size()) + " atoms read where the cell holds " +
                         std::to_string(a.places.size()));
        return faults;
    }
    const Structure& fine = va <= vb ? a : b;
    const Structure& coarse = va <= vb ? b : a;
    for (const ExportReadbackVec& v : coarse.vectors) {
        const ExportReadbackVec f = Fractions(fine.vectors, v);
        for (double c : f)
            if (std::fabs(c - std::round(c)) > 1e-3) faults.push_back("the lattices differ");
    }
    auto matched = [&](const Structure& x, const Structure& y) {
        for (size_t i = 0; i < x.places.size(); ++i) {
            double nearest = 1e9;
            for (size_t j = 0; j < y.places.size(); ++j) {
                if (y.symbols[j] != x.symbols[i]) continue;
                ExportReadbackVec d = {y.places[j][0] - x.places[i][0], y.places[j][1] - x.places[i][1],
                         y.places[j][2] - x.places[i][2]};
                ExportReadbackVec f = Fractions(fine.vectors, d);
                for (double& c : f) c -= std::round(c);
                const ExportReadbackVec r = Cartesian(fine.vectors, f);
                nearest = std::min(nearest, std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]));
            }
            if (nearest > tol)
                faults.push_back(x.symbols[i] + " " + std::to_string(i) + " has no partner (nearest " +
                                 std::to_string(nearest) + ")");
        }
    };
    matched(a, b);
    matched(b, a);
    return faults;
}

// Faults between two molecules, each taken about its centre.
inline std::vector<std::string> MoleculeFaults(const Structure& a, const Structure& b, double tol)
{
    std::vector<std::string> faults;
    if (a.places.size() != b.places.size()) return {"atom counts differ"};
    auto centre = [](const Structure& s) {
        ExportReadbackVec c{};
        for (const ExportReadbackVec& p : s.places)
            for (int k = 0; k < 3; ++k) c[size_t(k)] += p[size_t(k)] / double(s.places.size());
        return c;
    };
    const ExportReadbackVec ca = centre(a), cb = centre(b);
    for (size_t i = 0; i < a.places.size(); ++i) {
        bool found = false;
        for (size_t j = 0; j < b.places.size() && !found; ++j) {
            double d2 = 0;
            for (int k = 0; k < 3; ++k) {
                const double d = (a.places[i][size_t(k)] - ca[size_t(k)]) - (b.places[j][size_t(k)] - cb[size_t(k)]);
                d2 += d * d;
            }
            found = b.symbols[j] == a.symbols[i] && std::sqrt(d2) < tol;
        }
        if (!found) faults.push_back(a.symbols[i] + " " + std::to_string(i) + " has no partner");
    }
    return faults;
}

// A periodic structure in the frame its cell constants make (a along x, b in the xy plane), each
// atom at its own cell coordinates: two readings of one crystal compare whatever frame each file
// put its vectors in.
inline Structure StandardFrame(const Structure& s)
{
    if (!s.periodic) return s;
    auto dot = [](const ExportReadbackVec& x, const ExportReadbackVec& y) {
        return x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
    };
    const double a = std::sqrt(dot(s.vectors[0], s.vectors[0])), b = std::sqrt(dot(s.vectors[1], s.vectors[1])),
                 c = std::sqrt(dot(s.vectors[2], s.vectors[2]));
    const double ca = dot(s.vectors[1], s.vectors[2]) / (b * c), cb = dot(s.vectors[0], s.vectors[2]) / (a * c),
                 cg = dot(s.vectors[0], s.vectors[1]) / (a * b), sg = std::sqrt(std::max(0.0, 1 - cg * cg));
    Structure out = s;
    out.vectors[0] = {a, 0, 0};
    out.vectors[1] = {b * cg, b * sg, 0};
    const double cy = (ca - cb * cg) / sg;
    out.vectors[2] = {c * cb, c * cy, c * std::sqrt(std::max(0.0, 1 - cb * cb - cy * cy))};
    for (size_t k = 0; k < s.places.size(); ++k) out.places[k] = Cartesian(out.vectors, Fractions(s.vectors, s.places[k]));
    return out;
}

}  // namespace kxExportStructures
