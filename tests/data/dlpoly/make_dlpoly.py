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

# A HISTORY file (DL_POLY classic layout: "levcfg imcon natoms" in its second line, a "timestep"
# line, the cell and per atom "name index mass charge" with positions and velocities in each
# frame), written here from an ASE trajectory since ASE writes no HISTORY; what ASE reads back
# from the first and the last frame goes to the references.
from ase.io.dlp4 import iread_dlp_history  # noqa: E402

water = molecule("H2O")
cell = np.array([[9.0, 0.0, 0.0], [1.0, 8.5, 0.0], [0.5, -0.7, 10.0]])
frames = []
for step in range(3):
    rows = ["timestep %9d %9d %9d %9d %11.6f" % (step * 10, len(water), 1, 3, 0.001)]
    rows += ["%20.10f%20.10f%20.10f" % tuple(v) for v in cell * (1 + 0.01 * step)]
    for i, (s, p) in enumerate(zip(water.get_chemical_symbols(), water.positions)):
        rows.append("%-8s%10d%12.6f%12.6f" % (s + "W", i + 1, 15.9994 if s == "O" else 1.008, -0.8 if s == "O" else 0.4))
        rows.append("%20.10f%20.10f%20.10f" % tuple(p + 4.0 + 0.05 * step * (i + 1)))
        rows.append("%20.10f%20.10f%20.10f" % (0.1 * i, -0.2, 0.3 * step))
    frames.append("\n".join(rows) + "\n")
with open("HISTORY-water", "w") as f:
    f.write("water in a skewed box\n%10d%10d%10d\n" % (1, 3, len(water)) + "".join(frames))
with open("HISTORY-water") as f:
    images = list(iread_dlp_history(f))
assert len(images) == 3
write_expect("HISTORY-water.frame1.expect", images[0])
write_expect("HISTORY-water.frame3.expect", images[-1])
