#!/usr/bin/python3
"""Reads the WIEN2k struct texts the crystal writers wrote (wien2k-*.struct, made by the test
CrystalWriters.Wien2kTextsOfCentredLattices with KORVIX_WRITE_GOLDEN set) with ASE and finds their
space group with spglib, so that the committed texts are known to mean the crystals they were
written from: NaCl (Fm-3m, 225), CsCl (Pm-3m, 221) and bcc tungsten (Im-3m, 229).

<name>.spglib:   group N     natoms M (of ASE's cell)
Run with Debian's Python (python3-ase, python3-spglib): /usr/bin/python3 make_crystal_exports.py
"""
import glob
import os

import spglib
from ase.io import read

HERE = os.path.dirname(os.path.abspath(__file__))
for path in sorted(glob.glob(os.path.join(HERE, "wien2k-*.struct"))):
    atoms = read(path, format="struct")
    cell = (atoms.cell[:], atoms.get_scaled_positions(), atoms.numbers)
    data = spglib.get_symmetry_dataset(cell, symprec=1e-4)
    with open(path.rsplit(".", 1)[0] + ".spglib", "w") as out:
        out.write("group %d\nnatoms %d\n" % (data["number"], len(atoms)))
