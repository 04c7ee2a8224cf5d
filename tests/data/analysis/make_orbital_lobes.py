#!/usr/bin/python3
"""Writes orbital-lobes-h2o.txt: for every alpha orbital of tests/data/gaussian/H2O_gau.out, as
pymatgen's GaussianOutput reads it (the last coefficient listing of the file), the coefficients
summed per atom and type with numpy (s, px, py, pz, then the five d types), and the simple lobes
of each atom from a plain Python transcription of the lobe rules at scale factor 1:

  d glyph: the first |d| > 0.1 gives kind 30 + type with size |d|
  s-p:     T = |s| + |px| + |py| + |pz|; a share |x| / T > 0.1 is present; the row of present
           parts decides the lobe (s with all three p: a sphere; s with one or two p: hybrid;
           no s: a p pair along an axis, in a plane or in space)

Line per atom: "orbital atom s px py pz dz2 dx2y2 dxy dxz dyz | kind size size2 angle angle2 ...".

Run with Debian's python3-pymatgen: /usr/bin/python3 make_orbital_lobes.py
"""
import math
import os

import numpy as np
from pymatgen.electronic_structure.core import Spin
from pymatgen.io.gaussian import GaussianOutput

HERE = os.path.dirname(os.path.abspath(__file__))
out = GaussianOutput(os.path.join(HERE, "..", "gaussian", "H2O_gau.out"))
vectors = np.array(out.eigenvectors[Spin.up])  # rows: basis functions, columns: orbitals
labels = out.atom_basis_labels
TYPES = {"S": 0, "PX": 1, "PY": 2, "PZ": 3, "D0": 4, "D+2": 5, "D-2": 6, "D+1": 7, "D-1": 8}


def plane_angle(u, v):
    t = math.atan(abs(v / u))
    if u < 0 and v < 0:
        return math.pi + t
    if u < 0 < v:
        return -t
    if u > 0 > v:
        return math.pi - t
    return t


def lobes(g):
    s, px, py, pz = g[:4]
    made = []
    for k, d in enumerate(g[4:]):
        if abs(d) > 0.1:
            made.append((31 + k, abs(d), 0.0, 0.0, 0.0))
            break
    T = abs(s) + abs(px) + abs(py) + abs(pz)
    if T == 0:
        return made
    S, X, Y, Z = (abs(v) / T > 0.1 for v in (s, px, py, pz))

    def sph(a, p, axis):
        A, B = p + s, p - s
        if A * B > 0:
            B = -B
        elif p * s < 0:
            A, B = -A, -B
        return (13 + axis, A, B, 0.0, 0.0)

    def spp(u, v, plane):
        return (20 + plane, math.hypot(u, v), 0.0, plane_angle(u, v), 0.0)

    def spph(u, v, plane):
        r = math.hypot(u, v)
        A, B = r + s, -abs(r - s)
        if u < 0 and v < 0:
            A, B = -A, -B
        if s < 0:
            A, B = -A, -B
        return (20 + plane, A, B, plane_angle(u, v), 0.0)

    if S and X and Y and Z:
        made.append((10, s, 0.0, 0.0, 0.0))
    elif S and X and Y:
        made.append(spph(px, py, 4))
    elif S and X and Z:
        made.append(spph(px, pz, 5))
    elif S and X:
        made.append(sph(s, px, 1))
    elif S and Y and Z:
        made.append(spph(py, pz, 6))
    elif S and Y:
        made.append(sph(s, py, 2))
    elif S and Z:
        made.append(sph(s, pz, 3))
    elif S:
        made.append((10, s, 0.0, 0.0, 0.0))
    elif X and Y and Z:
        ang = math.atan(py / px) + (math.pi if px < 0 else 0.0)
        made.append((28, math.sqrt(px * px + py * py + pz * pz), 0.0, ang, math.atan(pz / abs(px / math.cos(ang)))))
    elif X and Y:
        made.append(spp(px, py, 1))
    elif X and Z:
        made.append(spp(px, pz, 2))
    elif X:
        made.append((11, px, 0.0, 0.0, 0.0))
    elif Y and Z:
        made.append(spp(py, pz, 3))
    elif Y:
        made.append((12, py, 0.0, 0.0, 0.0))
    elif Z:
        made.append((13, pz, 0.0, 0.0, 0.0))
    return made


rows = []  # (atom, type) of each basis function
for atom, names in enumerate(labels):
    for name in names:
        shell, kind = int(name[0]), name[1:]
        rows.append((atom, TYPES.get(kind, -1), shell))

with open(os.path.join(HERE, "orbital-lobes-h2o.txt"), "w") as f:
    f.write("# H2O_gau.out alpha orbitals (pymatgen GaussianOutput), sums in numpy, lobes at scale 1\n")
    for j in range(vectors.shape[1]):
        sums = np.zeros((len(labels), 9))
        for i, (atom, kind, shell) in enumerate(rows):
            if kind >= 0:
                sums[atom, kind] += vectors[i, j]
        for atom in range(len(labels)):
            g = sums[atom]
            parts = " ".join("%.6f" % v for v in g)
            glyphs = " ".join("%d %.6f %.6f %.6f %.6f" % l for l in lobes(list(g)))
            f.write("%d %d %s | %s\n" % (j, atom, parts, glyphs))
