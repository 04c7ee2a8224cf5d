#!/usr/bin/python3
"""Writes brillouin-fcc.txt: the Brillouin zone of face-centred cubic copper (a = 3.61) as pymatgen
gives it (Lattice.get_brillouin_zone of the primitive cell), its corners scaled into the direct
space of the conventional cell (k * a^2 / (4 pi), so that the W point (2 pi / a)(1, 1/2, 0) becomes
a (1/2, 1/4, 0)), and its edges as pairs of corner indices: two corners share an edge when they
share two facets.

Run with Debian's python3-pymatgen: /usr/bin/python3 make_brillouin_zone.py
"""
import math
import os

import numpy as np
from pymatgen.core import Lattice

A = 3.61
lattice = Lattice([[0, A / 2, A / 2], [A / 2, 0, A / 2], [A / 2, A / 2, 0]])
facets = lattice.get_brillouin_zone()
corners = []
members = []
for f, facet in enumerate(facets):
    for v in facet:
        for i, w in enumerate(corners):
            if np.allclose(v, w, atol=1e-8):
                break
        else:
            corners.append(np.array(v))
            members.append(set())
            i = len(corners) - 1
        members[i].add(f)
edges = [(i, j) for i in range(len(corners)) for j in range(i + 1, len(corners))
         if len(members[i] & members[j]) >= 2]
scale = A * A / (4 * math.pi)
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "brillouin-fcc.txt")
with open(out, "w") as f:
    f.write("# Brillouin zone of fcc a = %.2f (pymatgen), corners in Angstrom of the direct cell\n" % A)
    f.write("corners %d\n" % len(corners))
    for c in corners:
        f.write("%.6f %.6f %.6f\n" % tuple(x * scale + 0.0 for x in c))
    f.write("edges %d\n" % len(edges))
    for i, j in edges:
        f.write("%d %d\n" % (i, j))
