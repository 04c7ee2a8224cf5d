// The orbital and ion projections of a VASP PROCAR as a band-structure page keeps them: per
// k-point its bands, per band one row of floats per ion line.
#pragma once

#include "model/veca.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// One band at one k-point. The projections are kept as floats, one row of kColumns per ion line,
// so that a PROCAR of many ions and k-points takes well under its file size in memory.
struct _vband {
    // Columns of a row; the orbitals in the order the page's orbital choice names them after
    // "Total" is kept by Proj().
    enum Column { kIon, kTotal, kS, kPy, kPz, kPx, kDxy, kDyz, kDz2, kDxz, kDx2, kColumns };

    int bandNo = 0;
    double energy = 0;
    int occupation = 0;
    std::vector<float> rows;

    size_t Ions() const { return rows.size() / kColumns; }
    int IonNo(size_t ion) const { return int(rows[ion * kColumns + kIon]); }
    // Projection `column` (kTotal ... kDx2) of ion line `ion` (from 0).
    float Value(int column, size_t ion) const { return rows[ion * kColumns + size_t(column)]; }
    // The projection of orbital choice q: 0 "Total", 1 "s", 2 "py", 3 "pz", 4 "px", 5 "dxy",
    // 6 "dyz", 7 "dz2", 8 "dxz", 9 "dx2".
    float Proj(int q, size_t ion) const { return Value(kTotal + q, ion); }
};

// One k-point of a PROCAR: its number and coordinates as written, and its bands in file order.
struct _PROCAR_VASP_KPOINT {
    int kIndex = 0;
    veca kVec;
    std::vector<_vband> bands;
};

// Reads the first spin block of the PROCAR at `path` into `out` (appended). The file is read as a
// stream, line by line, so that its size does not count against memory. False when the file
// cannot be opened. With `damage`, what keeps the file from holding the k-points, bands and ions its
// line 2 states (no counts, an end before them, an ion line that is no row of numbers), else empty.
bool kxReadProcar(const wxString& path, std::vector<_PROCAR_VASP_KPOINT>& out, wxString* damage = nullptr);
