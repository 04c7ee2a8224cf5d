#!/usr/bin/python3
"""Writes the CML fixtures with Open Babel (obabel) and the reference numbers (*.expect).

Molecule: ASE writes an XYZ file of ethanol with coordinates rounded to four decimals; obabel turns
it into CML (one <atom> element per atom) and into the array form (-xa); obabel reads the CML back
into XYZ, which gives the reference; the CML 1 form (-x1) holds the same atoms. Crystal: a rutile CIF with its operators; obabel turns it into
CML with <crystal> and <transform3> matrices; the reference is what ASE reads from the CIF.
"""
import os
import subprocess
import sys

import numpy as np
from ase.build import molecule
from ase.io import read, write
from ase.spacegroup import Spacegroup

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

os.chdir(here)


def obabel(args):
    subprocess.run(["obabel"] + args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


m = molecule("CH3CH2OH")
m.positions = np.round(m.positions, 4)
write("ethanol-source.xyz", m, format="xyz")
obabel(["ethanol-source.xyz", "-ocml", "-Oethanol-atoms.cml"])
obabel(["ethanol-source.xyz", "-ocml", "-xa", "-Oethanol-array.cml"])
# CML 1: each value in a child of its atom (<string builtin="elementType">, <float builtin="x3">).
obabel(["ethanol-source.xyz", "-ocml", "-x1", "-Oethanol-cml1.cml"])
obabel(["ethanol-atoms.cml", "-oxyz", "-Oethanol-back.xyz"])
write_expect("ethanol.expect", read("ethanol-back.xyz"), periodic=False)
os.remove("ethanol-back.xyz")
os.remove("ethanol-source.xyz")

lines = ["data_rutile", "_cell_length_a 4.5937", "_cell_length_b 4.5937", "_cell_length_c 2.9587",
         "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90",
         "_symmetry_space_group_name_H-M 'P 42/m n m'", "loop_", "_symmetry_equiv_pos_as_xyz"]
for rot, trans in Spacegroup(136).get_symop():
    parts = []
    for row, t in zip(rot, trans):
        s = "".join(("+" if c > 0 else "-") + n for c, n in zip(row, "xyz") if c != 0).lstrip("+")
        if abs(t) > 1e-9:
            s += "+1/2"
        parts.append(s)
    lines.append("'" + ", ".join(parts) + "'")
lines += ["loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
          "_atom_site_fract_z", "Ti1 Ti 0 0 0", "O1 O 0.3048 0.3048 0"]
open("rutile-source.cif", "w").write("\n".join(lines) + "\n")
obabel(["rutile-source.cif", "-ocml", "-Orutile-crystal.cml"])
write_expect("rutile-crystal.expect", read("rutile-source.cif"))
os.remove("rutile-source.cif")
