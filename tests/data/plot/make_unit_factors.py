#!/usr/bin/python3
"""Writes unit-factors.txt: the factors from the energy unit of property data (eV, Rydberg,
Hartree) to the units a property page offers (eV, Ryd, kJ/mol, erg), from ASE's CODATA 2018 values
(the program's table of constants is CODATA 2018).
With the argument "frequencies" it writes frequency-factors.txt instead: the factors from a
frequency stored in cm-1 to the units of the vibration dialog and of a frequency page (cm-1, meV,
THz).

Run with Debian's python3-ase:
    /usr/bin/python3 make_unit_factors.py > unit-factors.txt
    /usr/bin/python3 make_unit_factors.py frequencies > frequency-factors.txt
"""
import sys

import ase.units

u = ase.units.create_units('2018')

if sys.argv[1:] == ["frequencies"]:
    per_cm = {
        "cm-1": 1.0,
        "meV": 1000.0 * u.invcm,               # u.invcm: eV per cm-1
        "THz": 100.0 * u._c / 1.0e12,          # c in cm/s, per 1e12
    }
    print("# stored-unit shown-unit factor (ase %s, CODATA 2018)" % __import__("ase").__version__)
    for shown, f in per_cm.items():
        print("cm-1 %s %.12e" % (shown, f))
    sys.exit(0)

ev_in = {
    "eV": 1.0,
    "Ryd": 1.0 / u.Rydberg,
    "kJ/mol": 1.0 / (u.kJ / u.mol),
    "erg": 1.0e7 / u.J,   # 1 erg = 1e-7 J; u.J is eV per joule
}
data_in_ev = {"eV": 1.0, "Ryd": u.Rydberg, "Hartree": u.Hartree}

print("# data-unit shown-unit factor (ase %s, CODATA 2018)" % __import__("ase").__version__)
for data, e in data_in_ev.items():
    for shown, f in ev_in.items():
        print("%s %s %.12e" % (data, shown, e * f))
