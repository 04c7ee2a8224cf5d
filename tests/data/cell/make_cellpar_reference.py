#!/usr/bin/python3
"""Writes cellpar-to-cell.txt: for a few cells, the six constants and the three cell vectors that
ASE's cellpar_to_cell gives (a along x, b in the xy plane, c with positive z).

Run from this folder: /usr/bin/python3 make_cellpar_reference.py
"""
from ase.geometry import cellpar_to_cell

CELLS = [
    ("cubic", [4.0, 4.0, 4.0, 90, 90, 90]),
    ("tetragonal", [3.5, 3.5, 7.25, 90, 90, 90]),
    ("hexagonal", [3.0, 3.0, 5.0, 90, 90, 120]),
    ("monoclinic", [5.1, 6.2, 7.3, 90, 103.5, 90]),
    ("triclinic", [4.2, 5.3, 6.4, 78.5, 95.25, 104.75]),
    ("rhombohedral", [5.128, 5.128, 5.128, 55.28, 55.28, 55.28]),
    ("acute-gamma", [2.5, 3.1, 9.0, 90, 90, 60]),
]

with open("cellpar-to-cell.txt", "w") as out:
    out.write("# name a b c alpha beta gamma, then the rows a, b, c (x y z each), from ASE cellpar_to_cell\n")
    for name, par in CELLS:
        cell = cellpar_to_cell(par)
        numbers = list(par) + [v for row in cell for v in row]
        out.write(name + " " + " ".join("%.15g" % v for v in numbers) + "\n")
