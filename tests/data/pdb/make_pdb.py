#!/usr/bin/python3
"""Writes the PDB fixtures with ASE and what ASE reads back from them (*.expect)."""
import os
import sys

import numpy as np
from ase.build import bulk, molecule
from ase.io import read, write

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

os.chdir(here)

# A periodic crystal: monoclinic cell, CRYST1 with P 1.
crystal = bulk("Cu", "fcc", a=3.6, cubic=True)
crystal.set_cell(crystal.cell.cellpar() + [0.2, -0.1, 0.3, 0, 7.5, 0], scale_atoms=True)
crystal.set_cell(crystal.cell.cellpar() * [1, 1, 1, 1, 1, 1], scale_atoms=False)
crystal.positions[1] += [0.05, 0.02, -0.03]
crystal.symbols[2] = "Fe"
write("cufe-monoclinic.pdb", crystal, format="proteindatabank")
write_expect("cufe-monoclinic.expect", read("cufe-monoclinic.pdb"))

# Two models of a molecule (no cell): the models become steps.
m = molecule("C6H6")
m2 = m.copy()
m2.positions *= 1.01
write("benzene-two-models.pdb", [m, m2], format="proteindatabank")
write_expect("benzene-two-models.expect", read("benzene-two-models.pdb", index=0), periodic=False)
write_expect("benzene-two-models.model2.expect", read("benzene-two-models.pdb", index=1), periodic=False)
