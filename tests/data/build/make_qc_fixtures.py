#!/usr/bin/python3
"""Fixtures of the molecule-builder and QC-module tests, made with Debian's python3-ase.

benzene.xyz        ASE's benzene (ase.build.molecule), written as an XYZ file.
benzene-bonds.txt  its bonded pairs (1-based atom numbers) by ASE's natural cutoffs.
fourth-atom.txt    the atom placed 1.5 A from atom 3, at 60 degrees to atom 2 and with the
                   torsion 40 degrees to atom 1, after (0,0,0), (1.5,0,0), (1.0,0.866025,0):
                   the point, checked with ASE's get_distance / get_angle / get_dihedral.
"""
import numpy as np
from ase import Atoms
from ase.build import molecule
from ase.io import write
from ase.neighborlist import natural_cutoffs, NeighborList

benzene = molecule('C6H6')
write('benzene.xyz', benzene, format='xyz')
nl = NeighborList(natural_cutoffs(benzene), self_interaction=False, bothways=False)
nl.update(benzene)
with open('benzene-bonds.txt', 'w') as f:
    f.write('# bonded pairs of benzene.xyz (1-based), ASE natural cutoffs\n')
    for i in range(len(benzene)):
        for j in sorted(nl.get_neighbors(i)[0]):
            f.write('%d %d\n' % (i + 1, j + 1))

# The fourth atom, solved numerically from its three conditions, then measured with ASE.
p1, p2, p3 = np.array([1.0, 0.866025, 0.0]), np.array([1.5, 0, 0]), np.array([0.0, 0, 0])
best = None
for t in np.linspace(0, 2 * np.pi, 36001):
    # Candidates on the circle of points 1.5 from p1 at 60 degrees to p2.
    u = (p2 - p1) / np.linalg.norm(p2 - p1)
    w = (p3 - p1) - np.dot(p3 - p1, u) * u
    w /= np.linalg.norm(w)
    v = np.cross(w, u)
    q = p1 + 1.5 * (np.cos(np.radians(60)) * u + np.sin(np.radians(60)) * (np.cos(t) * w + np.sin(t) * v))
    a = Atoms('C4', positions=[p3, p2, p1, q])
    err = abs(a.get_dihedral(3, 2, 1, 0) - 40.0)
    if best is None or err < best[0]:
        best = (err, q)
q = best[1]
a = Atoms('C4', positions=[p3, p2, p1, q])
with open('fourth-atom.txt', 'w') as f:
    f.write('# position; distance to atom 3, angle at 3 to 2, torsion to 2 and 1 (ASE)\n')
    f.write('%.4f %.4f %.4f\n' % tuple(q))
    f.write('%.4f %.4f %.4f\n' % (a.get_distance(3, 2), a.get_angle(3, 2, 1), a.get_dihedral(3, 2, 1, 0)))
