#!/usr/bin/python3
"""Writes the radial-distribution fixtures of cells that are not right-angled, and what numpy and
ASE's neighbour list count in them.

Three one-frame DL_POLY HISTORY files (classic layout, positions only, Cartesian):
  HISTORY-cu-primitive  copper, the primitive fcc cell (a = 3.61) repeated 5 x 5 x 5 (125 atoms)
  HISTORY-mg-hexagonal  magnesium, hcp (a = 3.21, c = 5.21) repeated 3 x 3 x 2 (36 atoms)
  HISTORY-water         16 rigid water molecules (ASE's H2O) placed and turned at random in a
                        monoclinic box (9.5, 9.0, 9.2 A, beta = 100 degrees)
Each window stays below half the shortest height of its cell, where every pair is its own minimum
image. rdf-cells.ref holds, per case and sort pair A-B, one line per bin: the lower bin edge, the
standard g(r) = C V / (nA nB' 4/3 pi (rhi^3 - rlo^3)) with C the count of ordered pairs (P of A,
Q of B, P != Q) in the bin and nB' the number of B atoms other than P, and the mean number of B
atoms within rhi of an A atom (the running coordination number, counted pair by pair).

Run with Debian's python3 (python3-ase, python3-numpy):
    /usr/bin/python3 tests/data/traj/make_rdf_cells.py
"""
import os

import numpy as np
from ase import Atoms
from ase.build import bulk, molecule
from ase.neighborlist import neighbor_list

HERE = os.path.dirname(os.path.abspath(__file__))


def write_history(path, atoms, title):
    with open(path, "w") as f:
        f.write("%s\n%10d%10d%10d\n" % (title, 0, 3, len(atoms)))
        f.write("timestep %9d %9d %9d %9d %11.6f\n" % (0, len(atoms), 0, 3, 1.0))
        for v in atoms.cell.array:
            f.write("%20.10f%20.10f%20.10f\n" % tuple(v))
        for i, (s, p) in enumerate(zip(atoms.get_chemical_symbols(), atoms.positions)):
            f.write("%-8s%10d%12.6f%12.6f\n" % (s, i + 1, atoms[i].mass, 0.0))
            f.write("%20.10f%20.10f%20.10f\n" % tuple(p))


def water_box():
    rng = np.random.default_rng(83)
    cell = Atoms(cell=[9.5, 9.0, 9.2, 90, 100, 90], pbc=True).cell
    w = molecule("H2O")
    w.positions -= w.positions[0]
    box = Atoms(cell=cell, pbc=True)
    while len(box) < 48:
        m = w.copy()
        m.rotate(rng.uniform(0, 360), rng.normal(size=3), center=(0, 0, 0))
        m.rotate(rng.uniform(0, 360), rng.normal(size=3), center=(0, 0, 0))
        m.positions += rng.uniform(0, 1, 3) @ cell.array
        trial = box + m
        trial.wrap()
        if len(box):
            d = trial.get_all_distances(mic=True)[len(box):, :len(box)]
            if d.min() < 2.4:
                continue
        box = trial
    return box


def rows(atoms, a, b, rmax, nbins):
    V = abs(np.linalg.det(atoms.cell.array))
    sym = np.array(atoms.get_chemical_symbols())
    i, j, d = neighbor_list("ijd", atoms, rmax)
    keep = (sym[i] == a) & (sym[j] == b)
    w = rmax / nbins
    # No distance on a bin edge, where rounding could move a pair between bins.
    edge = d[keep] / w
    assert np.abs(edge - np.round(edge)).min() > 1e-4, (a, b)
    C = np.bincount((d[keep] / w).astype(int), minlength=nbins)[:nbins].astype(float)
    nA = int((sym == a).sum())
    nB = int((sym == b).sum()) - (1 if a == b else 0)
    lo = np.arange(nbins) * w
    hi = lo + w
    g = C * V / (nA * nB * 4.0 / 3.0 * np.pi * (hi ** 3 - lo ** 3))
    return lo, g, np.cumsum(C) / nA


cases = [
    ("cu-primitive", bulk("Cu", "fcc", a=3.61).repeat((5, 5, 5)), [("Cu", "Cu")], 5.0, 480),
    ("mg-hexagonal", bulk("Mg", "hcp", a=3.21, c=5.21).repeat((3, 3, 2)), [("Mg", "Mg")], 4.0, 390),
    ("water", water_box(), [("H", "O"), ("O", "H"), ("O", "O")], 4.0, 400),
]
out = ["# Written by make_rdf_cells.py; do not edit. case A B nbins, then lo g n per bin"]
for name, atoms, pairs, rmax, nbins in cases:
    write_history(os.path.join(HERE, "HISTORY-" + name), atoms, name)
    heights = abs(np.linalg.det(atoms.cell.array)) / np.linalg.norm(
        np.cross(atoms.cell.array[[1, 2, 0]], atoms.cell.array[[2, 0, 1]]), axis=1)
    assert rmax < heights.min() / 2, (name, heights)
    for a, b in pairs:
        lo, g, n = rows(atoms, a, b, rmax, nbins)
        out.append("case %s %s %s %d %.6f" % (name, a, b, nbins, rmax))
        out += ["%.12g %.12g %.12g" % t for t in zip(lo, g, n)]
with open(os.path.join(HERE, "rdf-cells.ref"), "w") as f:
    f.write("\n".join(out) + "\n")
