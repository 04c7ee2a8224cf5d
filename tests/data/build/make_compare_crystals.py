#!/usr/bin/python3
"""Writes compare-crystals.txt: pairs of crystals built with ASE and the mean distances between
their atoms, paired in list order, as numpy works them out:

    each pair of cell coordinates a, b is brought together across the cell boundary axis by axis
    (a - b > 0.5 lowers a by 1, then b - a > 0.5 lowers b by 1);
    own    = mean of |a A - b B|            (each crystal in its own cell, rows are cell vectors)
    common = mean of |(a - b) (A + B) / 2|  (both in the element-wise mean of the two cells)
    first  = mean of |(a - b) A|            (both in the first crystal's cell)

pymatgen's StructureMatcher says whether the two crystals of a pair are one structure.

Run with Debian's python3-ase, python3-numpy and python3-pymatgen:
    /usr/bin/python3 make_compare_crystals.py
"""
import os

import numpy as np
from ase import Atoms
from ase.build import bulk
from ase.spacegroup import crystal
from pymatgen.analysis.structure_matcher import StructureMatcher
from pymatgen.io.ase import AseAtomsAdaptor

HERE = os.path.dirname(os.path.abspath(__file__))


def folded(a, b):
    a, b = a.copy(), b.copy()
    for k in range(3):
        if a[k] - b[k] > 0.5:
            a[k] -= 1.0
        if b[k] - a[k] > 0.5:
            b[k] -= 1.0
    return a, b


def means(first, second):
    A, B = np.array(first.cell), np.array(second.cell)
    M = (A + B) / 2.0
    own, common, one = [], [], []
    for a, b in zip(first.get_scaled_positions(wrap=False), second.get_scaled_positions(wrap=False)):
        a, b = folded(a, b)
        own.append(np.linalg.norm(a @ A - b @ B))
        common.append(np.linalg.norm((a - b) @ M))
        one.append(np.linalg.norm((a - b) @ A))
    return np.mean(own), np.mean(common), np.mean(one)


pairs = []

# Rock salt against itself.
salt = bulk("NaCl", "rocksalt", a=5.64, cubic=True)
pairs.append(("identical", salt, salt.copy()))

# Two copper atoms in a hexagonal cell, one at x = 0.95 against 0.02 and one at 0.02 against 0.95:
# both lie 0.07 of the a axis apart across the boundary.
hexagonal = np.array([[3.0, 0.0, 0.0], [-1.5, 1.5 * np.sqrt(3.0), 0.0], [0.0, 0.0, 5.0]])
near = Atoms("Cu2", cell=hexagonal, scaled_positions=[[0.95, 0.5, 0.5], [0.02, 0.3, 0.7]], pbc=True)
far = Atoms("Cu2", cell=hexagonal, scaled_positions=[[0.02, 0.5, 0.5], [0.95, 0.3, 0.7]], pbc=True)
pairs.append(("fold", near, far))

# Rutile, and rutile in a strained, sheared cell with its atoms shaken a little.
rutile = crystal(["Ti", "O"], basis=[(0, 0, 0), (0.3, 0.3, 0.0)], spacegroup=136,
                 cellpar=[4.6, 4.6, 2.95, 90, 90, 90])
strained = rutile.copy()
cell = np.array(strained.cell)
cell[2] = [0.12, -0.08, 3.04]
cell[0] *= 1.02
strained.set_cell(cell, scale_atoms=True)
strained.rattle(stdev=0.05, seed=7)
pairs.append(("strained", rutile, strained))

matcher = StructureMatcher()
with open(os.path.join(HERE, "compare-crystals.txt"), "w") as out:
    out.write("# pairs of crystals (ASE), their mean distances (numpy) and pymatgen's verdict\n")
    for name, first, second in pairs:
        same = matcher.fit(AseAtomsAdaptor.get_structure(first), AseAtomsAdaptor.get_structure(second))
        out.write("pair %s matched %d\n" % (name, 1 if same else 0))
        for atoms in (first, second):
            out.write("cell %s\n" % " ".join("%.12f" % v for v in np.array(atoms.cell).ravel()))
            out.write("atoms %d\n" % len(atoms))
            for z, f in zip(atoms.numbers, atoms.get_scaled_positions(wrap=False)):
                out.write("%d %.12f %.12f %.12f\n" % (z, f[0], f[1], f[2]))
        out.write("means %.12f %.12f %.12f\n" % means(first, second))
