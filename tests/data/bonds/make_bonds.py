#!/usr/bin/python3
"""Writes the bond fixtures: structures with the pairs that ASE's neighbour list finds.

Each file holds a factor, the radius of every element present (ASE's covalent radii), an optional
periodic cell, the atoms (element number and Cartesian position) and the bonded pairs (0-based
indices, i < j). The program bonds two atoms when d^2 < (ri + rj)^2 * factor, so ASE is asked with
cutoffs r * sqrt(factor) and no skin. Run with Debian's python3 (python3-ase):

    /usr/bin/python3 tests/data/bonds/make_bonds.py
"""
import math
import os

import numpy as np
from ase.build import bulk, molecule
from ase.data import covalent_radii
from ase.neighborlist import NeighborList

HERE = os.path.dirname(os.path.abspath(__file__))


def pairs_of(atoms, factor):
    cut = [covalent_radii[z] * math.sqrt(factor) for z in atoms.numbers]
    nl = NeighborList(cut, skin=0.0, self_interaction=False, bothways=True)
    nl.update(atoms)
    found = set()
    for i in range(len(atoms)):
        idx, offsets = nl.get_neighbors(i)
        for j, off in zip(idx, offsets):
            if i < j:
                found.add((i, int(j)))
    # No pair may lie so close to its limit that rounding could decide it.
    pos = atoms.positions
    for i in range(len(atoms)):
        for j in range(i + 1, len(atoms)):
            d = pos[j] - pos[i]
            if atoms.pbc.any():
                f = np.linalg.solve(atoms.cell.array.T, d)
                f -= np.round(f)
                d = f @ atoms.cell.array
            r = covalent_radii[atoms.numbers[i]] + covalent_radii[atoms.numbers[j]]
            assert abs(d @ d - r * r * factor) > 1e-6, (i, j)
    return sorted(found)


def write(name, atoms, factor, note):
    pairs = pairs_of(atoms, factor)
    with open(os.path.join(HERE, name), "w") as f:
        f.write("# %s\n" % note)
        f.write("factor %.6f\n" % factor)
        for z in sorted(set(atoms.numbers)):
            f.write("radius %d %.6f\n" % (z, covalent_radii[z]))
        if atoms.pbc.all():
            f.write("cell\n")
            for v in atoms.cell.array:
                f.write("%.10f %.10f %.10f\n" % tuple(v))
        f.write("atoms %d\n" % len(atoms))
        for z, p in zip(atoms.numbers, atoms.positions):
            f.write("%d %.10f %.10f %.10f\n" % (z, p[0], p[1], p[2]))
        f.write("pairs %d\n" % len(pairs))
        for i, j in pairs:
            f.write("%d %d\n" % (i, j))


def cluster(atoms):
    atoms = atoms.copy()
    atoms.pbc = False
    return atoms


write("ethanol.txt", molecule("CH3CH2OH"), 1.3, "ethanol")
write("benzene.txt", molecule("C6H6"), 1.3, "benzene")
write("acetamide-wide.txt", molecule("CH3CONH2"), 3.0, "acetamide, a factor that also bonds H to H")
write("silicon-cluster.txt", cluster(bulk("Si", "diamond", a=5.43).repeat((3, 3, 3))), 1.25,
      "silicon 3x3x3 diamond cells as a cluster")
write("nacl-cluster.txt", cluster(bulk("NaCl", "rocksalt", a=5.64, cubic=True).repeat((2, 2, 2))), 1.2,
      "rock salt 2x2x2 cubic cells as a cluster")
cu = bulk("Cu", "fcc", a=3.61, cubic=True).repeat((3, 3, 3))
cu.rattle(0.05, seed=3)
write("copper-periodic.txt", cu, 1.01, "copper 3x3x3 cubic cells, rattled, periodic (nearest images)")
