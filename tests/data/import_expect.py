"""Writes what ASE reads from a structure file into a small reference file for the C++ tests.

Layout of a reference file:
    cell none                      | cell a b c alpha beta gamma
    atoms N
    Symbol x y z                   (Cartesian Angstrom without a cell, cell coordinates in [0, 1) with one)
"""
import numpy as np


def write_expect(path, atoms, periodic=None):
    if periodic is None:
        periodic = atoms.cell.rank == 3
    with open(path, "w") as f:
        if periodic:
            f.write("cell " + " ".join("%.10f" % v for v in atoms.cell.cellpar()) + "\n")
            frac = atoms.get_scaled_positions(wrap=False)
            frac = frac - np.floor(frac)
            frac[np.abs(frac - 1.0) < 1e-12] = 0.0
            rows = frac
        else:
            f.write("cell none\n")
            rows = atoms.get_positions()
        f.write("atoms %d\n" % len(atoms))
        for s, p in zip(atoms.get_chemical_symbols(), rows):
            f.write("%s %.12f %.12f %.12f\n" % (s, p[0], p[1], p[2]))
