#!/usr/bin/python3
"""Writes the XYZ fixtures with ASE and what ASE reads back from them (*.expect)."""
import os
import sys

import numpy as np
from ase import Atoms
from ase.build import bulk, molecule
from ase.io import read, write

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

os.chdir(here)

# Plain XYZ, two frames of ethanol: the second frame moves the atoms a little.
mol = molecule("CH3CH2OH")
mol2 = mol.copy()
mol2.positions += np.linspace(0.0, 0.3, len(mol) * 3).reshape(-1, 3)
write("ethanol-two-frames.xyz", [mol, mol2], format="xyz")
write_expect("ethanol-two-frames.expect", read("ethanol-two-frames.xyz", index=0), periodic=False)
write_expect("ethanol-two-frames.frame2.expect", read("ethanol-two-frames.xyz", index=1), periodic=False)

# Extended XYZ with a triclinic cell and extra columns before the positions.
crystal = bulk("NaCl", "rocksalt", a=5.64) * (1, 1, 2)
crystal.set_cell(crystal.cell.array @ np.array([[1.0, 0.05, 0.0], [0.0, 1.0, 0.1], [0.02, 0.0, 1.0]]),
                 scale_atoms=True)
crystal.positions[0] += [0.11, -0.07, 0.05]
crystal.new_array("charge", np.arange(len(crystal)) * 0.5)
write("nacl-triclinic.extxyz", crystal, format="extxyz", columns=["numbers", "charge", "symbols", "positions"])
write_expect("nacl-triclinic.expect", read("nacl-triclinic.extxyz", format="extxyz"))
