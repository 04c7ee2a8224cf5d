#!/usr/bin/python3
"""Writes zone-voronoi.txt: the Brillouin zones of the face-centred and the body-centred cubic
lattice as scipy's Voronoi cell of the reciprocal lattice point at the origin, and si-227.cif,
diamond silicon (Fd-3m, a = 5.431) whose zone is that of fcc.

The reciprocal lattice of the primitive cell (2 pi inv(A)^T, cube edge a = 1) is laid out over
-3..3 in each index; the Voronoi region of the origin gives the corners, its ridges the faces, and
two corners share an edge when they follow each other round a ridge. Corners are written in
fractions of the direct cube (k a^2 / (4 pi) divided by a), as the program draws them.

Run with Debian's python3-scipy: /usr/bin/python3 make_zone_voronoi.py
"""
import itertools
import math
import os

import numpy as np
from scipy.spatial import Voronoi

HERE = os.path.dirname(os.path.abspath(__file__))
LATTICES = {
    "fcc": np.array([[0, 0.5, 0.5], [0.5, 0, 0.5], [0.5, 0.5, 0]]),
    "bcc": np.array([[-0.5, 0.5, 0.5], [0.5, -0.5, 0.5], [0.5, 0.5, -0.5]]),
}

out = ["# Written by make_zone_voronoi.py; do not edit. zone NAME corners edges faces, then the corners"]
for name, direct in LATTICES.items():
    recip = 2 * math.pi * np.linalg.inv(direct).T
    points = np.array([np.dot(n, recip) for n in itertools.product(range(-3, 4), repeat=3)])
    origin = int(np.argmin(np.linalg.norm(points, axis=1)))
    v = Voronoi(points)
    region = v.regions[v.point_region[origin]]
    assert -1 not in region
    corners = v.vertices[region] / (4 * math.pi)
    faces = [r for p, r in zip(v.ridge_points, v.ridge_vertices) if origin in p]
    edges = set()
    for r in faces:
        for a, b in zip(r, r[1:] + r[:1]):
            edges.add((min(a, b), max(a, b)))
    out.append("zone %s %d %d %d" % (name, len(corners), len(edges), len(faces)))
    out += ["%.9f %.9f %.9f" % tuple(c + 0.0) for c in corners]
with open(os.path.join(HERE, "zone-voronoi.txt"), "w") as f:
    f.write("\n".join(out) + "\n")

with open(os.path.join(HERE, "si-227.cif"), "w") as f:
    f.write("""data_si
_cell_length_a 5.4310
_cell_length_b 5.4310
_cell_length_c 5.4310
_cell_angle_alpha 90.0000
_cell_angle_beta 90.0000
_cell_angle_gamma 90.0000
_symmetry_space_group_name_H-M 'F d -3 m'
_symmetry_Int_Tables_number 227
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
Si1 Si 0.0000 0.0000 0.0000
""")
