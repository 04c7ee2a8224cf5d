#!/usr/bin/python3
"""Writes codata2018.txt: the program's physical constants as ASE derives them from CODATA 2018
(ase.units.create_units('2018')), one "name value" line each, with every digit of the double.
The names are those of src/base/kxConstants.h; tests/base/kxConstantsTest.cpp compares them.

Run with Debian's python: /usr/bin/python3 tests/data/constants/make_constants.py
"""
import math
import os

from ase.units import create_units

u = create_units('2018')
rows = [
    ('kxBohr', u['Bohr']),
    ('kxAngstromToBohr', 1.0 / u['Bohr']),
    ('kxHartree', u['Hartree']),
    ('kxRydberg', u['Rydberg']),
    ('kxKJPerMolPerEV', u['mol'] / u['kJ']),
    ('kxErgPerEV', u['_e'] * 1e7),
    ('kxMeVPerWavenumber', u['invcm'] * 1000.0),
    ('kxTHzPerWavenumber', 100.0 * u['_c'] * 1e-12),
    ('kxBoltzmannSI', u['_k']),
    ('kxHbarSI', u['_hplanck'] / (2.0 * math.pi)),
    ('kxAmuSI', u['_amu']),
    ('kxPi', math.pi),
    ('kxTwoPi', 2.0 * math.pi),
    ('kxFourPi', 4.0 * math.pi),
    ('kxDegToRad', math.pi / 180.0),
    ('kxRadToDeg', 180.0 / math.pi),
]
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, 'codata2018.txt'), 'w') as out:
    for name, value in rows:
        out.write('%s %r\n' % (name, value))
