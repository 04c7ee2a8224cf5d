#!/usr/bin/python3
"""Writes the ELK/exciting input fixtures with ASE and what ASE reads back from them (*.expect)."""
import os
import sys

from ase.build import bulk
from ase.io import read, write
from ase.io.elk import read_elk

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

os.chdir(here)

# GaAs in its primitive fcc cell, one atom moved.
gaas = bulk("GaAs", "zincblende", a=5.65)
gaas.positions[1] += [0.02, -0.01, 0.03]
write("gaas-elk.in", gaas, format="elk-in")
write_expect("gaas-elk.expect", read_elk(open("gaas-elk.in")))

# The same written with the overall scale and one scale of a single vector.
text = open("gaas-elk.in").read().splitlines()
out = []
i = 0
while i < len(text):
    line = text[i]
    if line.strip() == "avec":
        out.append("scale")
        out.append("  2.0")
        out.append("")
        out.append("scale2")
        out.append("  0.5")
        out.append("")
        out.append(line)
        for k in range(3):
            v = [float(x) / 2.0 for x in text[i + 1 + k].split()]
            if k == 1:
                v = [x * 2.0 for x in v]
            out.append("  " + "  ".join("%.14f" % x for x in v))
        i += 4
        continue
    out.append(line)
    i += 1
open("exciting-scaled.in", "w").write("\n".join(out) + "\n")
write_expect("exciting-scaled.expect", read_elk(open("exciting-scaled.in")))

# A 3-D plot file in the layout ELK and exciting write: "n1 n2 n3 : grid size", then one line per
# point with its Cartesian position (Bohr) and value, the first index fastest. The reference
# (rho3d.grid) holds "name n1 n2 n3", "min max" and the values as written.
import numpy as np  # noqa: E402

n = (4, 3, 2)
cell = gaas.cell[:] / 0.529177210903
rows, values = [], []
for k in range(n[2]):
    for j in range(n[1]):
        for i in range(n[0]):
            f = np.array([i / n[0], j / n[1], k / n[2]])
            v = np.exp(np.cos(2 * np.pi * f[0]) + np.sin(2 * np.pi * f[1])) * (1.0 + 0.1 * k) - 0.75
            rows.append("%18.10G%18.10G%18.10G%18.10G" % (*(f @ cell), v))
            values.append(float("%.10G" % v))
with open("RHO3D.OUT", "w") as f:
    f.write("%6d%6d%6d : grid size\n" % n + "\n".join(rows) + "\n")
with open("RHO3D.grid", "w") as f:
    f.write("RHO3D.OUT %d %d %d\n%.10E %.10E\n" % (*n, min(values), max(values)) +
            "".join("%.10E\n" % v for v in values))
