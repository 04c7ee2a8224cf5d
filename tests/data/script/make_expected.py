#!/usr/bin/python3
"""Writes what ASE reads from the POSCAR of the batch-output test, in the layout of the output
template coords.gom: the species, their counts, the cell vectors and each atom with its Cartesian
and fractional coordinates, an atom outside the cell (the O at -0.305 -0.305 0) wrapped into it.

Run with Debian's Python (python3-ase):  /usr/bin/python3 make_expected.py
The C++ test never runs Python; it compares the program's output with coords.expected.
"""
import os

from ase.io import read

HERE = os.path.dirname(os.path.abspath(__file__))
POSCAR = os.path.join(HERE, "..", "vasp", "POSCAR-vasp5-direct")

atoms = read(POSCAR, format="vasp")
atoms.wrap()
symbols = atoms.get_chemical_symbols()
species, counts = [], []
for s in symbols:
    if species and species[-1] == s:
        counts[-1] += 1
    else:
        species.append(s)
        counts.append(1)

lines = ["species " + " ".join(species), "counts " + " ".join(str(c) for c in counts), "cell"]
for row in atoms.cell:
    lines.append(" ".join(repr(float(v)) for v in row))
lines.append("")
for s, p, f in zip(symbols, atoms.get_positions(), atoms.get_scaled_positions()):
    lines.append("atom " + s + " " + " ".join(repr(float(v)) for v in list(p) + list(f)))
lines.append("")
with open(os.path.join(HERE, "coords.expected"), "w") as out:
    out.write("\n".join(lines) + "\n")
