#!/usr/bin/python3
"""Writes the WIEN2k struct fixtures with ASE and what ASE reads back from them (*.expect)."""
import os
import sys

from ase.build import bulk
from ase.io import read, write

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

os.chdir(here)

# Lattice P: orthorhombic FeSi-like cell with four atoms of two kinds.
p = bulk("Fe", "bcc", a=2.87, cubic=True) * (1, 1, 2)
p.set_cell(p.cell.cellpar() * [1, 1.05, 1, 1, 1, 1], scale_atoms=True)
p.symbols[1] = "Si"
p.positions[2] += [0.03, 0.0, 0.0]
write("fesi-p.struct", p, format="struct")
write_expect("fesi-p.expect", read("fesi-p.struct"))

# Lattice H: hexagonal cell.
h = bulk("Mg", "hcp", a=3.21, c=5.21)
write("mg-h.struct", h, format="struct", lattice="H")
write_expect("mg-h.expect", read("mg-h.struct"))
