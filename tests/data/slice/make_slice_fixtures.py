#!/usr/bin/python3
"""Fixtures for the slice and contour tests.

CHGCAR-slab: a small charge density with no symmetry between its axes (9 x 7 x 6 points, a
monoclinic cell), written and read back with ASE (Debian python3-ase). slab-cut.txt holds the
grid plane the default slice cuts, z = floor(nz (0.5 + 1e-5) + 0.5) mod nz, as ASE reads it times
the cell volume (the numbers of the file), x fastest.

contours.txt: for three analytic fields on the square 0..1 sampled at 65 x 65 nodes (a fine cell
of 1/64), the level and the contours scikit-image (Debian python3-skimage) finds, in node units:
one line per contour, "closed" or "open" and its points.
Run: /usr/bin/python3 make_slice_fixtures.py (in this folder).
"""
import numpy as np
from ase import Atoms
from ase.calculators.vasp import VaspChargeDensity
from skimage.measure import find_contours

# ---- CHGCAR-slab
atoms = Atoms('SiO', scaled_positions=[(0.1, 0.2, 0.3), (0.6, 0.55, 0.45)],
              cell=[[5.0, 0.0, 0.0], [0.0, 4.2, 0.0], [0.8, 0.0, 3.6]], pbc=True)
n = (9, 7, 6)
ix, iy, iz = np.meshgrid(np.arange(n[0]), np.arange(n[1]), np.arange(n[2]), indexing='ij')
rng = np.random.default_rng(46)
# Distinct values per point, so that a wrong point cannot pass for the right one.
values = 1.0 + 0.1 * ix + 0.01 * iy + 0.001 * iz + 0.0001 * rng.random(n)
chg = VaspChargeDensity(None)
chg.atoms = [atoms]
chg.chg = [values / atoms.get_volume()]
chg.write('CHGCAR-slab', format='chgcar')

back = VaspChargeDensity('CHGCAR-slab')
density = back.chg[-1]
volume = back.atoms[-1].get_volume()
k = int(np.floor(n[2] * (0.5 + 1e-5) + 0.5)) % n[2]
with open('slab-cut.txt', 'w') as out:
    out.write('grid %d %d %d plane %d\n' % (n[0], n[1], n[2], k))
    for y in range(n[1]):
        for x in range(n[0]):
            out.write('%.10e\n' % (density[x, y, k] * volume))


# ---- contours.txt
def two_gaussians(x, y):
    return np.exp(-((x - 0.3) ** 2 + (y - 0.35) ** 2) / 0.02) + 0.8 * np.exp(-((x - 0.7) ** 2 + (y - 0.65) ** 2) / 0.015)


def saddle(x, y):
    return (x - 0.5) * (y - 0.47) * 4.0


def ridge(x, y):
    return np.exp(-((y - 0.4 - 0.2 * x) ** 2) / 0.01)


cases = [('gaussians', two_gaussians, 0.5), ('saddle', saddle, 0.1), ('ridge', ridge, 0.5)]
nodes = 65
t = np.arange(nodes) / 64.0
X, Y = np.meshgrid(t, t, indexing='ij')
with open('contours.txt', 'w') as out:
    for name, f, level in cases:
        grid = f(X, Y)  # grid[i, j]: i along x, j along y
        lines = find_contours(grid, level)
        out.write('case %s level %.6f contours %d\n' % (name, level, len(lines)))
        for c in lines:
            closed = np.allclose(c[0], c[-1])
            out.write('%s %d' % ('closed' if closed else 'open', len(c)))
            for p in c:
                out.write(' %.6f %.6f' % (p[0], p[1]))
            out.write('\n')
