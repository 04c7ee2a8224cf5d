#!/usr/bin/python3
"""Writes unit-factors.txt: the factors from the energy unit of property data (eV, Rydberg,
Hartree) to the units a property page offers (eV, Ryd, kJ/mol, erg), from ASE's CODATA values.

Run with Debian's python3-ase: /usr/bin/python3 make_unit_factors.py > unit-factors.txt
"""
import ase.units as u

ev_in = {
    "eV": 1.0,
    "Ryd": 1.0 / u.Rydberg,
    "kJ/mol": 1.0 / (u.kJ / u.mol),
    "erg": 1.0e7 / u.J,   # 1 erg = 1e-7 J; u.J is eV per joule
}
data_in_ev = {"eV": 1.0, "Ryd": u.Rydberg, "Hartree": u.Hartree}

print("# data-unit shown-unit factor (ase %s)" % __import__("ase").__version__)
for data, e in data_in_ev.items():
    for shown, f in ev_in.items():
        print("%s %s %.12e" % (data, shown, e * f))
