#!/usr/bin/python3
"""Writes the symmetry-expansion fixtures: independent atoms of a crystal with the full set of
atoms in the unit cell that ASE's ase.spacegroup.crystal makes from them (cell coordinates
wrapped into [0, 1)).

A case in a permuted axis order ("cab", "bao") is made by ASE in the standard order and then
written in the permuted axes: new coordinate i is sign_i times old coordinate src_i, the same
signed permutation the program applies to the setting's operators. Run with Debian's python3
(python3-ase):

    /usr/bin/python3 tests/data/symmetry/make_expansions.py
"""
import os

import numpy as np
from ase.data import atomic_numbers
from ase.spacegroup import crystal

HERE = os.path.dirname(os.path.abspath(__file__))

# Axis orders: (src, sign) of each new coordinate.
ORDERS = {
    "": ((0, 1, 2), (1, 1, 1)),
    "cab": ((2, 0, 1), (1, 1, 1)),
    "bao": ((1, 0, 2), (1, 1, -1)),
}


def wrap(f):
    f = np.mod(f, 1.0)
    f[np.abs(f - 1.0) < 1e-9] = 0.0
    f[np.abs(f) < 1e-9] = 0.0
    return f


def permute(f, order):
    src, sign = ORDERS[order]
    return wrap(np.array([sign[i] * f[src[i]] for i in range(3)]))


def write(name, note, group, origin, axis, order, symbols, basis, cellpar):
    atoms = crystal(symbols, basis=basis, spacegroup=group, setting=origin, cellpar=cellpar)
    src, _ = ORDERS[order]
    abc = [cellpar[s] for s in src]
    angles = [cellpar[3 + s] for s in src]
    with open(os.path.join(HERE, name), "w") as out:
        out.write("# %s\n" % note)
        out.write("group %d\norigin %d\naxis %d\nsetting %s\n" % (group, origin, axis, order or "-"))
        out.write("cell %.6f %.6f %.6f %.6f %.6f %.6f\n" % tuple(abc + angles))
        out.write("independent %d\n" % len(basis))
        for s, b in zip(symbols, basis):
            p = permute(np.array(b, float), order)
            out.write("%d %.10f %.10f %.10f\n" % (atomic_numbers[s], p[0], p[1], p[2]))
        scaled = atoms.get_scaled_positions(wrap=True)
        out.write("expected %d\n" % len(atoms))
        rows = sorted((int(z), *permute(f, order)) for z, f in zip(atoms.numbers, scaled))
        for z, x, y, zz in rows:
            out.write("%d %.10f %.10f %.10f\n" % (z, x, y, zz))


write("nacl-225.txt", "rock salt, Fm-3m", 225, 1, 0, "", ["Na", "Cl"], [(0, 0, 0), (0.5, 0.5, 0.5)],
      [5.64, 5.64, 5.64, 90, 90, 90])
write("diamond-227-origin1.txt", "diamond, Fd-3m origin choice 1", 227, 1, 0, "", ["Si"], [(0, 0, 0)],
      [5.43, 5.43, 5.43, 90, 90, 90])
write("diamond-227-origin2.txt", "diamond, Fd-3m origin choice 2", 227, 2, 0, "", ["Si"], [(0.125, 0.125, 0.125)],
      [5.43, 5.43, 5.43, 90, 90, 90])
write("rutile-136.txt", "rutile, P4_2/mnm", 136, 1, 0, "", ["Ti", "O"], [(0, 0, 0), (0.3049, 0.3049, 0)],
      [4.594, 4.594, 2.959, 90, 90, 90])
write("corundum-167-hexagonal.txt", "corundum, R-3c on hexagonal axes", 167, 1, 0, "", ["Al", "O"],
      [(0, 0, 0.35216), (0.30624, 0, 0.25)], [4.7602, 4.7602, 12.9933, 90, 90, 120])
pnma = (["Fe", "O", "P"], [(0.1, 0.25, 0.2), (0.3, 0.05, 0.4), (0.41, 0.25, 0.09)], [10.3, 6.0, 4.7, 90, 90, 90])
write("pnma-62.txt", "Pnma, standard axes", 62, 1, 0, "", *pnma)
write("pnma-62-cab.txt", "Pnma in the axis order cab", 62, 1, 0, "cab", *pnma)
write("pnma-62-bao.txt", "Pnma in the axis order bao (reversed c)", 62, 1, 0, "bao", *pnma)
write("p21c-14.txt", "P2_1/c, unique axis b", 14, 1, 0, "", ["Co", "S"], [(0.1, 0.2, 0.3), (0.25, 0.4, 0.15)],
      [5.0, 6.0, 7.0, 90, 100, 90])
