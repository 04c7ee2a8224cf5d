#!/usr/bin/python3
"""Writes corundum.struct, a WIEN2k structure file of corundum (R-3c) with lattice type "R", whose
header gives the hexagonal a and c in bohr, and corundum-primitive.txt with what ASE reads back
from that file: the constants of the rhombohedral primitive cell (bohr, degrees) and its three
primitive vectors (bohr).

Run from this folder: /usr/bin/python3 make_corundum.py
"""
from ase.geometry import cell_to_cellpar
from ase.io import read, write
from ase.spacegroup import crystal
from ase.units import Bohr

corundum = crystal(["Al", "O"], basis=[(0, 0, 0.35216), (0.30624, 0, 0.25)], spacegroup=167,
                   cellpar=[4.7589, 4.7589, 12.991, 90, 90, 120])
write("corundum.struct", corundum, format="struct", lattice="R")

primitive = read("corundum.struct", format="struct")
cell = primitive.get_cell() / Bohr
par = cell_to_cellpar(cell)
with open("corundum-primitive.txt", "w") as out:
    out.write("# rhombohedral constants aR bR cR alpha beta gamma (bohr, degrees), then the three\n")
    out.write("# primitive vectors (bohr), as ASE reads corundum.struct\n")
    out.write(" ".join("%.12g" % v for v in par) + "\n")
    for row in cell:
        out.write(" ".join("%.12g" % v for v in row) + "\n")
