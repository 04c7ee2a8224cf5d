#!/usr/bin/python3
"""Writes WIEN2k struct files in the fixed columns WIEN2k itself writes, one per lattice letter, and
what ASE reads from each (*.expect).

WIEN2k's formats: line 2 (A4,23X,I3) with free text between and behind the two fields, the cell
line 6F10.6 (or 6F10.7, whose numbers touch), each place (4X,I4,4X,F10.8,3X,F10.8,3X,F10.8), the
multiplicity (15X,I2,17X,I2), the name line (A10,5X,I5,5X,F10.8,5X,F10.5,5X,F10.5), the local
rotation (20X,3F10.7) and the symmetry operations behind the atoms.

ASE reads a centred lattice (F, B, CXY, CYZ, CXZ) into its primitive cell; the reference is that
reading made a supercell again, in the conventional cell of the file, which is the cell the
program opens. R and P, H are compared as read.

Run from any folder: /usr/bin/python3 make_wien2k_columns.py
"""
import itertools
import os
import sys

import numpy as np
from ase import Atoms
from ase.io import read
from ase.io.wien2k import c2p

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

ASE_LETTER = {"P": "P", "H": "P", "R": "R", "F": "F", "B": "I", "CXY": "C", "CXZ": "B", "CYZ": "A"}

# name: (line 2 as written, cell line format, cell constants in bohr and degrees,
#        atoms as (name field, Z, [places]))
CASES = {
    # Old WIEN2k: no colon, a blank inside "NONEQUIV. ATOMS".
    "nacl-f": ("F   LATTICE,NONEQUIV. ATOMS  2", "%10.6f", [10.658, 10.658, 10.658, 90, 90, 90],
               [("Na1", 11, [(0, 0, 0)]), ("Cl1", 17, [(0.5, 0.5, 0.5)])]),
    # Today's header with the group behind the count.
    "w-b": ("B   LATTICE,NONEQUIV.ATOMS:  1 229_Im-3m", "%10.6f", [5.9810, 5.9810, 5.9810, 90, 90, 90],
            [("W", 74, [(0, 0, 0)])]),
    # "NEW format" behind the count, two places of one atom.
    "mg-h-newformat": ("H    LATTICE,NONEQUIV.ATOMS  1,NEW format", "%10.6f", [6.0660, 6.0660, 9.8455, 90, 90, 120],
             [("Mg", 12, [(1 / 3, 2 / 3, 0.25), (2 / 3, 1 / 3, 0.75)])]),
    # The letter and blanks only; the cell in 6F10.7, whose numbers touch.
    "touching-p": ("P" + " " * 26 + "  2", "%10.7f", [8.98943, 24.5432, 10.1, 90, 90, 90],
                   [("Fe1", 26, [(0.1, 0.2, 0.3), (0.9, 0.8, 0.7)]), ("Si", 14, [(0.5, 0.5, 0.25)])]),
    "monoclinic-p": ("P   LATTICE,NONEQUIV.ATOMS:  1 3_P2", "%10.6f", [9.5, 10.2, 11.3, 90, 90, 104.5],
                     [("O", 8, [(0.12, 0.23, 0.34), (0.88, 0.77, 0.34)])]),
    "cxy": ("CXY LATTICE,NONEQUIV.ATOMS:  1 65_Cmmm", "%10.6f", [6.1, 10.3, 8.2, 90, 90, 90],
            [("Ga", 31, [(0.1, 0.2, 0.3)])]),
    "cyz": ("CYZ LATTICE,NONEQUIV.ATOMS:  1 38_Amm2", "%10.6f", [6.1, 10.3, 8.2, 90, 90, 90],
            [("Ga", 31, [(0.1, 0.2, 0.3)])]),
    "cxz": ("CXZ LATTICE,NONEQUIV.ATOMS:  1 12_B2/m", "%10.6f", [6.1, 10.3, 8.2, 90, 90, 90],
            [("Ga", 31, [(0.1, 0.2, 0.3)])]),
    # Hexagonal constants, places in the rhombohedral cell.
    "bi2te3-r": ("R   LATTICE,NONEQUIV.ATOMS:  2 166_R-3m", "%10.6f", [8.2905, 8.2905, 57.6620, 90, 90, 120],
                 [("Bi", 83, [(0.4, 0.4, 0.4), (0.6, 0.6, 0.6)]), ("Te1", 52, [(0, 0, 0)])]),
    # Older files: places, multiplicity and name lines in the same columns without any text.
    "old-columns-f": ("F   LATTICE,NONEQUIV. ATOMS  2", "%10.6f", [10.26, 10.26, 10.26, 90, 90, 90],
                      [("Si", 14, [(0.125, 0.125, 0.125), (0.875, 0.875, 0.875)]), ("Ge", 32, [(0.5, 0.5, 0.5)])],
                      "old"),
    # A cell line with a, b and c only (WIEN2k reads the blank angle fields as zero, a right
    # angle), written as the numbers of an old hexagonal file stand, not in ten columns each.
    "abc-only-h": ("H   LATTICE,NONEQUIV. ATOMS  1", "abc", [9.41, 9.41, 11.199, 90, 90, 120],
                   [("Si", 14, [(0.4735339, 0, 0), (0, 0.4735339, 2 / 3), (0.5264661, 0.5264661, 1 / 3)])], "old"),
    "abc-only-p": ("P   LATTICE,NONEQUIV.ATOMS:  1", "abc", [7.5, 8.25, 9.125, 90, 90, 90],
                   [("O", 8, [(0.1, 0.2, 0.3)])]),
}


def struct_text(title, header, cellformat, cell, atoms, style="today"):
    if cellformat == "abc":
        cellline = "  %9.7f %9.7f %9.6f" % tuple(cell[:3])
    else:
        cellline = "".join(cellformat % v for v in cell)
    lines = [title, header, "MODE OF CALC=RELA unit=bohr", cellline]
    for k, (name, z, places) in enumerate(atoms):
        for e, p in enumerate(places):
            if style == "old":
                lines.append("%8d    %10.7f   %10.7f   %10.7f" % (-(k + 1), p[0], p[1], p[2]))
                if e == 0:
                    lines.append("%17d%19d" % (len(places), 8))
            else:
                lead = "ATOM" if e == 0 else "    "
                lines.append("%s%4d: X=%10.8f Y=%10.8f Z=%10.8f" % (lead, -(k + 1), p[0], p[1], p[2]))
                if e == 0:
                    lines.append("          MULT=%2d          ISPLIT=%2d" % (len(places), 8))
        if style == "old":
            lines.append("%-10s     %5d     %10s     %10.5f     %10.5f" % (name, 781, ("%.9f" % 0.0005)[1:], 2.0, z))
        else:
            lines.append("%-10s NPT=%5d  R0=%10.8f RMT=%10.5f   Z:%10.5f" % (name, 781, 0.0001, 2.0, z))
        lines.append("LOCAL ROT MATRIX:   %10.7f%10.7f%10.7f" % (1, 0, 0))
        lines.append("                    %10.7f%10.7f%10.7f" % (0, 1, 0))
        lines.append("                    %10.7f%10.7f%10.7f" % (0, 0, 1))
    lines.append("   1      NUMBER OF SYMMETRY OPERATIONS")
    lines += [" 1 0 0 0.00000000", " 0 1 0 0.00000000", " 0 0 1 0.00000000", "       1"]
    return "\n".join(lines) + "\n"


for name, (header, cellformat, cell, atoms, *style) in CASES.items():
    path = os.path.join(here, name + ".struct")
    with open(path, "w") as f:
        f.write(struct_text("%s as WIEN2k writes it" % name, header, cellformat, cell, atoms, *style))
    if cellformat == "abc":
        # ASE reads six cell fields: it is given the same file with the right angles written out.
        full = path + ".full"
        with open(full, "w") as f:
            f.write(struct_text(name, header, "%10.6f", cell, atoms, *style))
        got = read(full, format="struct")
        os.remove(full)
    else:
        got = read(path, format="struct")
    letter = ASE_LETTER[header[:4].split()[0]]
    if letter not in ("P", "R"):
        # Back to the conventional cell of the file: every point of ASE's primitive lattice that
        # lies in it carries a copy of the atoms read.
        conventional = np.linalg.inv(c2p(letter)) @ got.cell[:]
        inside = set()
        for n in itertools.product(range(-2, 3), repeat=3):
            f = np.linalg.solve(conventional.T, np.array(n) @ got.cell[:])
            f -= np.floor(f + 1e-9)
            inside.add(tuple(np.round(f, 9)))
        whole = Atoms(cell=conventional, pbc=True)
        for t in sorted(inside):
            copy = got.copy()
            copy.positions += np.array(t) @ conventional
            whole += copy
        whole.set_cell(conventional)
        got = whole
    write_expect(os.path.join(here, name + ".expect"), got)
