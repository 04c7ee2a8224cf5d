#!/usr/bin/python3
"""Writes the trajectory-module fixtures and their reference values.

HISTORY-nacl-box: the 8-atom rock-salt cell (ASE) as a DL_POLY HISTORY box of two frames, the
second shifted by 0.003 of a cell along a. nacl-box.counts: for each box range, the number of Na
and Cl copies of each frame that lie in the range widened by the tolerance 0.01 (numpy, over the
shifts of the range), and the range of the shifts along a. nacl-p1.ref: the doubled cell (limits 0
to 2 along a) as the P1 crystal expects it, one line per atom in supercell coordinates, and the
space groups spglib finds for the box and for that crystal.

HISTORY-traj-li-si: the first three frames of pymatgen-test-files' Traj_XDATCAR (Li-Si box) in
the same HISTORY layout, for the module window's tests.
"""
import itertools
import math
import os

import numpy as np
import spglib
from ase.build import bulk

here = os.path.dirname(os.path.abspath(__file__))
os.chdir(here)

MASS = {"Na": 22.99, "Cl": 35.45, "Li": 6.94, "Si": 28.086}


def write_history(path, title, frames):
    """frames: list of (cell 3x3, symbols, Cartesian positions)."""
    n = len(frames[0][1])
    out = ["%s\n%10d%10d%10d\n" % (title, 0, 1, n)]
    for k, (cell, symbols, positions) in enumerate(frames):
        rows = ["timestep %9d %9d %9d %9d %11.6f" % (k, n, 0, 1, 0.001)]
        rows += ["%20.10f%20.10f%20.10f" % tuple(v) for v in cell]
        for i, (s, p) in enumerate(zip(symbols, positions)):
            rows.append("%-8s%10d%12.6f%12.6f" % (s, i + 1, MASS[s], 0.0))
            rows.append("%20.10f%20.10f%20.10f" % tuple(p))
        out.append("\n".join(rows) + "\n")
    with open(path, "w") as f:
        f.write("".join(out))


# ---------------------------------------------------------------- the NaCl box
nacl = bulk("NaCl", "rocksalt", a=5.64, cubic=True)
cell = np.array(nacl.cell)
symbols = nacl.get_chemical_symbols()
frac0 = nacl.get_scaled_positions(wrap=True)
frac1 = (frac0 + [0.003, 0.0, 0.0]) % 1.0
fracs = [frac0, frac1]
write_history("HISTORY-nacl-box", "NaCl rock salt box", [(cell, symbols, f @ cell) for f in fracs])

TOL = 0.01
ranges = [
    (0, 1, 0, 1, 0, 1),
    (0, 2, 0, 1, 0, 1),
    (-0.5, 0.5, -0.5, 0.5, -0.5, 0.5),
]
with open("nacl-box.counts", "w") as f:
    f.write("# lower a, upper a, lower b, upper b, lower c, upper c, frame, Na, Cl, first and last shift along a\n")
    for r in ranges:
        lo = np.array(r[0::2], float) - TOL
        hi = np.array(r[1::2], float) + TOL
        shifts = [np.arange(math.floor(lo[k]), hi[k]) for k in range(3)]
        for frame, frac in enumerate(fracs):
            count = {"Na": 0, "Cl": 0}
            for s, p in zip(symbols, frac):
                for d in itertools.product(*shifts):
                    q = p + np.array(d)
                    if np.all(q >= lo) and np.all(q <= hi):
                        count[s] += 1
            f.write("%g %g %g %g %g %g %d %d %d %d %d\n"
                    % (*r, frame, count["Na"], count["Cl"], shifts[0][0], shifts[0][-1]))

# The crystal of the range 0..2 along a at frame 0: every copy in the range but those on its far
# faces, in coordinates of the doubled cell.
double = []
for s, p in zip(symbols, frac0):
    for d in itertools.product(range(-1, 3), range(-1, 2), range(-1, 2)):
        q = (p + np.array(d)) / [2, 1, 1]
        if np.all(q > -1e-6) and np.all(q < 1 - 1e-4):
            double.append((s, q))
numbers = {"Na": 11, "Cl": 17}
box_group = spglib.get_symmetry_dataset((cell, frac0, [numbers[s] for s in symbols]))["number"]
big = cell * [[2], [1], [1]]
p1_group = spglib.get_symmetry_dataset((big, [q for _, q in double], [numbers[s] for s, _ in double]))["number"]
with open("nacl-p1.ref", "w") as f:
    f.write("# the box's space group, the P1 crystal's space group (spglib), then element and supercell coordinates\n")
    f.write("groups %d %d\n" % (box_group, p1_group))
    for s, q in double:
        f.write("%s %.6f %.6f %.6f\n" % (s, *q))

# ---------------------------------------------------------------- the Li-Si trajectory
source = "/usr/share/doc/pymatgen-test-files/examples/test_files/Traj_XDATCAR"
with open(source) as f:
    lines = f.read().splitlines()
scale = float(lines[1])
lattice = np.array([[float(x) for x in lines[k].split()] for k in (2, 3, 4)]) * scale
kinds = lines[5].split()
counts = [int(x) for x in lines[6].split()]
names = [k for k, c in zip(kinds, counts) for _ in range(c)]
n = len(names)
frames = []
at = 7
while at < len(lines) and len(frames) < 3:
    assert lines[at].startswith("Direct configuration")
    frac = np.array([[float(x) for x in lines[at + 1 + i].split()[:3]] for i in range(n)])
    frames.append((lattice, names, frac @ lattice))
    at += 1 + n
write_history("HISTORY-traj-li-si", "Li-Si box, first frames of Traj_XDATCAR", frames)
