#!/usr/bin/python3
"""Writes the DL_POLY CONFIG fixtures with ASE and what ASE reads back from them (*.expect)."""
import os
import sys

import numpy as np
from ase.build import bulk, molecule
from ase.calculators.singlepoint import SinglePointCalculator
from ase.io import read, write

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

os.chdir(here)

# Periodic, positions only (levcfg 0), a skewed cell.
crystal = bulk("NaCl", "rocksalt", a=5.64) * (2, 1, 1)
crystal.positions[3] += [0.1, 0.0, -0.2]
write("CONFIG-nacl", crystal, format="dlp4", levcfg=0)
write_expect("CONFIG-nacl.expect", read("CONFIG-nacl", format="dlp4"))

# Periodic with velocities and forces (levcfg 2), orthorhombic box.
box = bulk("Si", "diamond", a=5.43, cubic=True)
box.set_velocities(np.arange(len(box) * 3).reshape(-1, 3) * 0.01)
box.calc = SinglePointCalculator(box, forces=np.ones((len(box), 3)) * 0.5)
write("REVCON-si-levcfg2", box, format="dlp4", levcfg=2)
write_expect("REVCON-si-levcfg2.expect", read("REVCON-si-levcfg2", format="dlp4"))
