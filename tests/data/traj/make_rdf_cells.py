#!/usr/bin/python3
"""Writes the radial-distribution fixtures of cells that are not right-angled, and what ASE and
numpy count in them.

One-frame DL_POLY HISTORY files (classic layout, positions only, Cartesian):
  HISTORY-cu-primitive    copper, the primitive fcc cell (a = 3.61) repeated 5 x 5 x 5 (125 atoms)
  HISTORY-cu-primitive-4  the same cell repeated 4 x 4 x 4 (64 atoms; half its height is 4.17 A)
  HISTORY-cu-one          the primitive fcc cell alone (one atom)
  HISTORY-mg-hexagonal    magnesium, hcp (a = 3.21, c = 5.21) repeated 3 x 3 x 2 (36 atoms)
  HISTORY-mg-one          the hcp cell alone (two atoms)
  HISTORY-water           16 rigid water molecules (ASE's H2O) placed and turned at random in a
                          monoclinic box (9.5, 9.0, 9.2 A, beta = 100 degrees)
rdf-cells.ref holds, per case and sort pair A-B, one line per bin: the lower bin edge, g(r) and the
mean number of B atoms within rhi of an A atom (the running coordination number). g is C V / (nA nB
4/3 pi (rhi^3 - rlo^3)) with C the count of pairs of an A atom and an image of a B atom in the bin
(an atom's own place left out), nB the number of B atoms in the cell: it tends to 1 at large r.
  - Where the window stays below half the shortest height of the cell ("ase" cases) g is ASE's
    partial get_rdf (ase.ga.utilities) times N / nB, ASE normalising by the total density N / V,
    and the coordination number is counted pair by pair from ASE's neighbour list.
  - Beyond it ("images" cases) numpy counts every image of a supercell around the cell.

Run with Debian's python3 (python3-ase, python3-numpy):
    /usr/bin/python3 tests/data/traj/make_rdf_cells.py
"""
import os

import numpy as np
from ase import Atoms
from ase.build import bulk, molecule
from ase.ga.utilities import get_rdf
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


def heights(atoms):
    m = atoms.cell.array
    return abs(np.linalg.det(m)) / np.linalg.norm(np.cross(m[[1, 2, 0]], m[[2, 0, 1]]), axis=1)


def no_edge(d, w, what):
    # No distance on a bin edge, where rounding could move a pair between bins.
    edge = d / w
    assert len(d) == 0 or np.abs(edge - np.round(edge)).min() > 1e-6, what


def rows_ase(atoms, a, b, rmax, nbins):
    sym = np.array(atoms.get_chemical_symbols())
    i, j, d = neighbor_list("ijd", atoms, rmax)
    keep = (sym[i] == a) & (sym[j] == b)
    w = rmax / nbins
    no_edge(d[keep], w, (a, b))
    C = np.bincount((d[keep] / w).astype(int), minlength=nbins)[:nbins].astype(float)
    nA = int((sym == a).sum())
    nB = int((sym == b).sum())
    za, zb = atoms[list(sym).index(a)].number, atoms[list(sym).index(b)].number
    g, _ = get_rdf(atoms, rmax, nbins, elements=[za, zb])
    lo = np.arange(nbins) * w
    return lo, g * len(atoms) / nB, np.cumsum(C) / nA


def rows_images(atoms, a, b, rmax, nbins, rmin=0.0):
    """Every pair of an A atom of the cell and an image of a B atom, counted over a supercell."""
    sym = np.array(atoms.get_chemical_symbols())
    m = atoms.cell.array
    frac = atoms.get_scaled_positions(wrap=True)
    K = [int(np.ceil(rmax / h)) + 1 for h in heights(atoms)]
    shifts = np.array([(x, y, z) for x in range(-K[0], K[0] + 1) for y in range(-K[1], K[1] + 1)
                       for z in range(-K[2], K[2] + 1)], dtype=float)
    A = np.where(sym == a)[0]
    B = np.where(sym == b)[0]
    d = []
    for i in A:
        for j in B:
            e = (frac[j] + shifts - frac[i]) @ m
            r = np.sqrt((e * e).sum(axis=1))
            if i == j:
                r = r[np.any(shifts != 0, axis=1)]
            d.append(r[(r > rmin) & (r < rmax)])
    d = np.concatenate(d)
    w = (rmax - rmin) / nbins
    no_edge(d - rmin, w, (a, b))
    C = np.bincount(((d - rmin) / w).astype(int), minlength=nbins)[:nbins].astype(float)
    V = abs(np.linalg.det(m))
    lo = rmin + np.arange(nbins) * w
    hi = lo + w
    g = C * V / (len(A) * len(B) * 4.0 / 3.0 * np.pi * (hi ** 3 - lo ** 3))
    return lo, g, np.cumsum(C) / len(A)


cu = bulk("Cu", "fcc", a=3.61)
mg = bulk("Mg", "hcp", a=3.21, c=5.21)
water = water_box()
cases = [
    ("cu-primitive", cu.repeat((5, 5, 5)), [("Cu", "Cu")], 5.0, 480, "ase"),
    ("mg-hexagonal", mg.repeat((3, 3, 2)), [("Mg", "Mg")], 4.0, 390, "ase"),
    ("water", water, [("H", "O"), ("O", "H"), ("O", "O")], 4.0, 400, "ase"),
    ("cu-primitive-4", cu.repeat((4, 4, 4)), [("Cu", "Cu")], 7.0, 697, "images"),
    ("cu-one", cu, [("Cu", "Cu")], 9.0, 447, "images"),
    ("mg-one", mg, [("Mg", "Mg")], 9.0, 447, "images"),
    ("water", water, [("H", "O"), ("O", "O")], 8.7, 437, "images"),
]
out = ["# Written by make_rdf_cells.py; do not edit. case A B nbins rmax, then lo g n per bin"]
for name, atoms, pairs, rmax, nbins, how in cases:
    write_history(os.path.join(HERE, "HISTORY-" + name), atoms, name)
    if how == "ase":
        assert rmax < heights(atoms).min() / 2, (name, heights(atoms))
    else:
        assert rmax > heights(atoms).min() / 2, (name, heights(atoms))
    for a, b in pairs:
        lo, g, n = (rows_ase if how == "ase" else rows_images)(atoms, a, b, rmax, nbins)
        out.append("case %s %s %s %d %.6f" % (name, a, b, nbins, rmax))
        out += ["%.12g %.12g %.12g" % t for t in zip(lo, g, n)]
with open(os.path.join(HERE, "rdf-cells.ref"), "w") as f:
    f.write("\n".join(out) + "\n")
