#!/usr/bin/python3
"""Reference values for the atom tools, written by ASE and spglib (Debian's python3-ase and
python3-spglib), so that the C++ tests compare with numbers this program did not compute.

Writes beside this script:
  angles.txt    - rows "x0 y0 z0 x1 y1 z1 x2 y2 z2 x3 y3 z3 angle012 angle123 dihedral0123"
                  (ASE get_angle and get_dihedral, degrees, dihedral 0..360)
  measure.txt   - four picked atoms A, B, C, D of a crystal: the cell "a b c alpha beta gamma", then
                  "Z x y z" of each, then ASE's d(AB), d(BC), d(CD), <(ABC), <(BCD), <<(ABCD) and the
                  fractional coordinates of each atom
  zincblende-block.txt - a 2x2x2 block of the cubic zincblende cell as a molecule: "Z x y z"
                  per atom, after a line "pick O X Y Z" with the 1-based numbers of the origin atom
                  and the atoms one cube edge away from it along x, y and z
  zincblende-cell.txt - "a b c alpha beta gamma", then the space-group number spglib finds for the
                  new cell, then the sorted fractional coordinates of the 8 independent atoms
"""
import os

import numpy as np
import spglib
from ase import Atoms
from ase.build import bulk

here = os.path.dirname(os.path.abspath(__file__))
rng = np.random.default_rng(25)

# Random chains of four points, plus hand-picked ones whose dihedral is negative in the -180..180
# sense (so 180..360 here) and small.
chains = [rng.uniform(-3.0, 3.0, size=(4, 3)) for _ in range(12)]
chains.append(np.array([[1.0, 0.2, 0.0], [0.0, 0.0, 0.0], [0.0, 1.5, 0.0], [1.2, 1.7, -0.9]]))
chains.append(np.array([[0.3, -1.0, 0.4], [0.0, 0.0, 0.0], [0.0, 0.0, 1.4], [-0.8, 0.6, 1.9]]))
with open(os.path.join(here, "angles.txt"), "w") as out:
    for p in chains:
        atoms = Atoms("C4", positions=p)
        row = list(p.reshape(-1)) + [atoms.get_angle(0, 1, 2), atoms.get_angle(1, 2, 3),
                                     atoms.get_dihedral(0, 1, 2, 3)]
        out.write(" ".join("%.12f" % v for v in row) + "\n")

# Zincblende: 2x2x2 conventional cells, shifted so that no atom sits on the origin of the frame.
a = 5.41
block = bulk("ZnS", "zincblende", a=a, cubic=True).repeat((2, 2, 2))
pos = block.get_positions() + np.array([0.37, -0.21, 0.55])
nums = block.get_atomic_numbers()


def find(p):
    d = np.linalg.norm(pos - p, axis=1)
    i = int(np.argmin(d))
    assert d[i] < 1e-6
    return i


# A Zn in the middle of the block, so that atoms on both sides of it get negative and positive
# fractions of the new cell.
origin = find(pos[0] + np.array([0.5 * a, 0.5 * a, 0.0]))
o = pos[origin]
ix, iy, iz = find(o + [a, 0, 0]), find(o + [0, a, 0]), find(o + [0, 0, a])
with open(os.path.join(here, "zincblende-block.txt"), "w") as out:
    out.write("pick %d %d %d %d\n" % (origin + 1, ix + 1, iy + 1, iz + 1))
    for z, p in zip(nums, pos):
        out.write("%d %.10f %.10f %.10f\n" % (z, p[0], p[1], p[2]))

# The new cell: spanned by the three picked vectors, origin at the origin atom; every atom folded
# into it, duplicates merged.
cell = np.array([pos[ix] - o, pos[iy] - o, pos[iz] - o])
frac = np.linalg.solve(cell.T, (pos - o).T).T
frac = frac - np.floor(frac + 1e-9)
frac[np.abs(frac - 1.0) < 1e-4] -= 1.0
unique, kinds = [], []
for f, z in zip(frac, nums):
    if not any(np.all(np.abs(f - u) < 1e-3) for u in unique):
        unique.append(f)
        kinds.append(z)
order = sorted(range(len(unique)), key=lambda k: tuple(np.round(unique[k], 6)))
group = spglib.get_symmetry_dataset((cell, np.array(unique), np.array(kinds)), symprec=1e-3)["number"]
lengths = np.linalg.norm(cell, axis=1)


def ang(u, v):
    return np.degrees(np.arccos(np.dot(u, v) / np.linalg.norm(u) / np.linalg.norm(v)))


with open(os.path.join(here, "zincblende-cell.txt"), "w") as out:
    out.write("%.10f %.10f %.10f %.10f %.10f %.10f\n" % (lengths[0], lengths[1], lengths[2], ang(cell[1], cell[2]),
                                                        ang(cell[0], cell[2]), ang(cell[0], cell[1])))
    out.write("%d\n" % group)
    for k in order:
        out.write("%d %.10f %.10f %.10f\n" % (kinds[k], unique[k][0], unique[k][1], unique[k][2]))

# Four atoms of a rutile cell as the measurement window shows them.
rutile = Atoms("Ti2O4", cell=[4.594, 4.594, 2.959], pbc=True,
               scaled_positions=[[0, 0, 0], [0.5, 0.5, 0.5], [0.3053, 0.3053, 0], [0.6947, 0.6947, 0],
                                 [0.8053, 0.1947, 0.5], [0.1947, 0.8053, 0.5]])
pick = [2, 0, 4, 1]  # A, B, C, D
with open(os.path.join(here, "measure.txt"), "w") as out:
    out.write("%.10f %.10f %.10f %.10f %.10f %.10f\n" % tuple(rutile.cell.cellpar()))
    for i in pick:
        p = rutile.positions[i]
        out.write("%d %.10f %.10f %.10f\n" % (rutile.numbers[i], p[0], p[1], p[2]))
    a, b, c, d = pick
    out.write("%.10f %.10f %.10f %.10f %.10f %.10f\n" % (
        rutile.get_distance(a, b), rutile.get_distance(b, c), rutile.get_distance(c, d),
        rutile.get_angle(a, b, c), rutile.get_angle(b, c, d), rutile.get_dihedral(a, b, c, d)))
    for i in pick:
        f = rutile.get_scaled_positions(wrap=False)[i]
        out.write("%.10f %.10f %.10f\n" % (f[0], f[1], f[2]))
