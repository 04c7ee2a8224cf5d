#!/usr/bin/python3
"""POSCAR twins of CIF files: the same crystal as ASE reads it from the CIF (every atom of the
cell, no symmetry), written as VASP 5 POSCARs. A POSCAR opens without independent atoms, so its
powder pattern and its displayed cell range must come out as those of its CIF.

Writes Cu2O.poscar (direct coordinates), monoc_1028.poscar (Cartesian coordinates, a triclinic
cell) and ../cif/nacl-symbol.poscar (direct)."""
import os

import ase.io

here = os.path.dirname(os.path.abspath(__file__))
jobs = [
    (os.path.join(here, "Cu2O.cif"), os.path.join(here, "Cu2O.poscar"), True),
    (os.path.join(here, "monoc_1028.cif"), os.path.join(here, "monoc_1028.poscar"), False),
    (os.path.join(here, "..", "cif", "nacl-symbol.cif"), os.path.join(here, "..", "cif", "nacl-symbol.poscar"), True),
]
for cif, poscar, direct in jobs:
    atoms = ase.io.read(cif)
    ase.io.write(poscar, atoms, format="vasp", direct=direct, sort=True)
    print(poscar, len(atoms), "atoms")
