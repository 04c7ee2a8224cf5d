#!/usr/bin/python3
"""Copies orbital-wise LOBSTER COHPCAR files of Debian's pymatgen-test-files (pymatgen's test files,
MIT licence) into the fixtures of the COHP page tests, and writes what pymatgen's Cohpcar reader
makes of each: the energies and, per spin, the sum over the bonds of their COHP (each bond once,
without its orbital parts and without LOBSTER's average of the bonds).

COHPCAR.lobster.notot.orbitalwise holds orbital parts alone; its fixture keeps every tenth energy
(line 2's count changed to match) to stay small, and its sum is that of the orbital parts.

Run with /usr/bin/python3 (python3-pymatgen, pymatgen-test-files) from this folder; the outputs are
committed, the tests need no Python.

Expect files, one record per line:
  E v1 v2 ...          the energies (shifted as pymatgen shifts them, to E_F at 0)
  S spin v1 v2 ...     the sum of the bonds' COHP of that spin
"""
import os
import shutil

import numpy as np
from pymatgen.electronic_structure.core import Spin
from pymatgen.io.lobster import Cohpcar

SRC = "/usr/share/doc/pymatgen-test-files/examples/test_files/cohp/"
HERE = os.path.dirname(os.path.abspath(__file__))
os.chdir(HERE)


def fmt(values):
    return " ".join(repr(float(v)) for v in values)


for name in ("COHPCAR.lobster.orbitalwise", "COHPCAR.lobster.KF"):
    shutil.copyfile(SRC + name, name)

with open(SRC + "COHPCAR.lobster.notot.orbitalwise") as f:
    lines = f.read().split("\n")
head = lines[1].split()
labels = int(head[0])
data = [l for l in lines[2 + labels:] if l.strip()]
kept = data[::10]
head[2] = str(len(kept))
with open("COHPCAR.lobster.notot.orbitalwise", "w") as f:
    # Ended as LOBSTER ends it, without a line end after the last line.
    f.write("\n".join([lines[0], "  " + "   ".join(head) + " "] + lines[2:2 + labels] + kept))

for name in ("COHPCAR.lobster.orbitalwise", "COHPCAR.lobster.KF", "COHPCAR.lobster.notot.orbitalwise"):
    c = Cohpcar(filename=name)
    out = ["E " + fmt(c.energies)]
    spins = [Spin.up, Spin.down] if c.is_spin_polarized else [Spin.up]
    for s, spin in enumerate(spins):
        total = np.zeros(len(c.energies))
        for key, bond in c.cohp_data.items():
            if key == "average":
                continue
            if bond["COHP"] is not None:
                total += np.array(bond["COHP"][spin])
            else:
                for part in c.orb_res_cohp[key].values():
                    total += np.array(part["COHP"][spin])
        out.append(f"S {s} " + fmt(total))
    with open(name + ".expect", "w") as f:
        f.write("\n".join(out) + "\n")
