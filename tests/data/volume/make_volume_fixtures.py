#!/usr/bin/python3
"""Writes the grid files of the data-page tests and, beside them, what pymatgen computes from them.

Run with Debian's Python (python3-pymatgen, numpy):  /usr/bin/python3 make_volume_fixtures.py
The C++ tests never run Python; they compare against the committed *.expected files.

- LOCPOT-slab: a hexagonal slab cell (c much longer than a, b) on a 4 x 5 x 18 grid whose
  potential is flat in the vacuum and dips inside the slab. LOCPOT-slab.profiles and
  LOCPOT.profiles (for tests/data/vasp/LOCPOT) hold, per axis, pymatgen's plane averages
  (Locpot.get_average_along_axis) and their distances (Locpot.get_axis_grid).
- CHGCAR-a and CHGCAR-b: two densities of one structure on one 5 x 4 x 3 grid; CHGCAR-c the same
  structure on a 4 x 4 x 3 grid. CHGCAR-ab.expected holds (a + b) * f and (a - b) * f over the file
  values as numpy computes them, x index fastest.
"""
import os

import numpy as np
from pymatgen.core import Lattice, Structure
from pymatgen.io.vasp.inputs import Poscar
from pymatgen.io.vasp.outputs import Chgcar, Locpot

HERE = os.path.dirname(os.path.abspath(__file__))
VASP = os.path.join(HERE, '..', 'vasp')


def path(name):
    return os.path.join(HERE, name)


def fmt(v):
    return repr(float(v))


def profiles(name, locpot):
    """Lines 'axis N' then 'x y' per point, for the axes c, b, a (the program's order)."""
    lines = []
    for axis in (2, 1, 0):
        avg = locpot.get_average_along_axis(axis)
        grid = locpot.get_axis_grid(axis)
        lines.append('axis %d %d' % (axis, len(avg)))
        lines += ['%s %s' % (fmt(x), fmt(y)) for x, y in zip(grid, avg)]
    with open(path(name), 'w') as fd:
        fd.write('\n'.join(lines) + '\n')


def slab():
    lattice = Lattice.hexagonal(3.19, 21.5)
    s = Structure(lattice, ['Mo', 'S', 'S'], [[0, 0, 0.5], [1 / 3, 2 / 3, 0.43], [1 / 3, 2 / 3, 0.57]])
    shape = (4, 5, 18)
    rng = np.random.default_rng(11)
    z = (np.arange(shape[2]) + 0.5) / shape[2]
    well = 4.5 - 12.0 * np.exp(-((z - 0.5) / 0.08) ** 2)
    data = np.empty(shape)
    for k in range(shape[2]):
        data[:, :, k] = well[k] + rng.normal(scale=0.4, size=shape[:2])
    Locpot(Poscar(s), {'total': data}).write_file(path('LOCPOT-slab'))
    profiles('LOCPOT-slab.profiles', Locpot.from_file(path('LOCPOT-slab')))
    profiles('LOCPOT.profiles', Locpot.from_file(os.path.join(VASP, 'LOCPOT')))


def densities():
    lattice = Lattice.from_parameters(4.1, 3.7, 3.3, 90, 100, 90)
    s = Structure(lattice, ['Fe', 'O'], [[0, 0, 0], [0.5, 0.5, 0.5]])
    rng = np.random.default_rng(7)
    a = rng.normal(loc=30.0, scale=5.0, size=(5, 4, 3))
    b = rng.normal(loc=10.0, scale=4.0, size=(5, 4, 3))
    c = rng.normal(loc=10.0, scale=4.0, size=(4, 4, 3))
    for name, values in (('CHGCAR-a', a), ('CHGCAR-b', b), ('CHGCAR-c', c)):
        Chgcar(Poscar(s), {'total': values}).write_file(path(name))
    fa = Chgcar.from_file(path('CHGCAR-a')).data['total']
    fb = Chgcar.from_file(path('CHGCAR-b')).data['total']
    lines = []
    for op, sign in (('+', 1.0), ('-', -1.0)):
        for f in (1.0, 2.5, -1.0):
            combined = (fa + b_sign(fb, sign)) * f
            flat = combined.flatten(order='F')
            lines.append('%s %s %d' % (op, fmt(f), len(flat)))
            lines += [fmt(v) for v in flat]
    with open(path('CHGCAR-ab.expected'), 'w') as fd:
        fd.write('\n'.join(lines) + '\n')


def b_sign(fb, sign):
    return fb if sign > 0 else -fb


if __name__ == '__main__':
    slab()
    densities()
