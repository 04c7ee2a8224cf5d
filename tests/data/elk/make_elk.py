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
