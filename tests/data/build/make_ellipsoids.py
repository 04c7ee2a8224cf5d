#!/usr/bin/python3
"""Writes ellipsoids-h2o.txt: the vibration modes of water that pymatgen's GaussianOutput reads
from tests/data/gaussian/H2O_gau_vib.out, pymatgen's atomic masses, and a plain numpy transcription
of the thermal-ellipsoid formula at 270 K and 1000 K with one vibration set:

    w = 15.633 v          x = 10 hbar w / (2 k T)          c = coth x = 1 / tanh x
    f = hbar / (m 2 w N amu)                               point = e f
    U = sum over modes of e e^T c f

with k in 1e-23 J/K, hbar in 1e-34 J s and amu in 1e-27 kg from ASE's CODATA 2018 values (the
program's table of constants). The formula is transcribed as the
program uses it; the frequency is not converted from cm^-1. Water's modes give x up to about 850
at 270 K, where cosh and sinh overflow; coth is taken as 1 / tanh.

Run with Debian's python3-pymatgen: /usr/bin/python3 make_ellipsoids.py
"""
import os

import numpy as np
from ase.units import create_units
from pymatgen.io.gaussian import GaussianOutput

HERE = os.path.dirname(os.path.abspath(__file__))
out = GaussianOutput(os.path.join(HERE, "..", "gaussian", "H2O_gau_vib.out"))
modes = out.frequencies[-1]
sites = out.final_structure
masses = [float(s.specie.atomic_mass) for s in sites]
UNITS = create_units("2018")
K, HBAR, AMU = UNITS["_k"] * 1e23, UNITS["_hbar"] * 1e34, UNITS["_amu"] * 1e27

with open(os.path.join(HERE, "ellipsoids-h2o.txt"), "w") as f:
    f.write("# water from H2O_gau_vib.out (pymatgen GaussianOutput), formula in numpy\n")
    f.write("atoms %d\n" % len(sites))
    for s, m in zip(sites, masses):
        f.write("%d %.6f\n" % (s.specie.Z, m))
    f.write("modes %d\n" % len(modes))
    for mode in modes:
        f.write("%.4f %s\n" % (mode["frequency"], " ".join("%.2f" % v for v in mode["mode"])))
    for T in (270, 1000):
        N = 1
        U = np.zeros((len(sites), 3, 3))
        points = []
        for mode in modes:
            v = mode["frequency"]
            w = 15.633 * v
            x = (10 * HBAR * w) / (2 * K * T)
            c = 1.0 / np.tanh(x)
            e = np.array(mode["mode"]).reshape(-1, 3)
            row = []
            for a, m in enumerate(masses):
                fa = HBAR / (m * 2 * w * N * AMU)
                row.append(e[a] * fa)
                U[a] += np.outer(e[a], e[a]) * c * fa
            points.append(row)
        f.write("temperature %d\n" % T)
        for a in range(len(sites)):
            f.write("U %s\n" % " ".join("%.12e" % u for u in U[a].ravel()))
            for p in points:
                f.write("point %.12e %.12e %.12e\n" % tuple(p[a]))
