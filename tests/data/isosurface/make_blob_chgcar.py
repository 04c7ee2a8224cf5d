#!/usr/bin/python3
"""CHGCAR-blob: a 32 x 32 x 32 charge density that is one Gaussian blob, written by ASE
(Debian python3-ase). Cubic cell of 8 A with oxygen atoms at (0.2, 0.2, 0.5) and (0.95, 0.9, 0.5),
so that the view spans the cell; the blob is centred at (0.65, 0.45, 0.5), away from both, with a
width of 0.9 A, so that its isosurface shows between them. Run: python3 make_blob_chgcar.py (writes CHGCAR-blob beside it)."""
import os

import numpy as np
from ase import Atoms
from ase.calculators.vasp import VaspChargeDensity

n, a = 32, 8.0
atoms = Atoms("O2", scaled_positions=[(0.2, 0.2, 0.5), (0.95, 0.9, 0.5)], cell=[a, a, a], pbc=True)
f = np.arange(n) / n
x, y, z = np.meshgrid(f, f, f, indexing="ij")
centre, width = (0.65, 0.45, 0.5), 0.9
d2 = ((x - centre[0]) ** 2 + (y - centre[1]) ** 2 + (z - centre[2]) ** 2) * a * a
rho = np.exp(-d2 / (2 * width * width))

chg = VaspChargeDensity(None)
chg.atoms = [atoms]
chg.chg = [rho]
chg.write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "CHGCAR-blob"), format="chgcar")
