#!/usr/bin/python3
"""Writes what ASE's espresso-out reader makes of the PWscf outputs in pwscf/, for the C++ tests.

pwscf/<name>.ref:
    step                       one per geometry ASE reads, followed by
    cell x y z                 its three cell vectors (Angstrom)
    atom Symbol x y z          its atoms (Cartesian, Angstrom)
    energy E                   its total energy (eV)
"""
import glob
import os

from ase.io import read

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pwscf")

for path in sorted(glob.glob(os.path.join(HERE, "*.out"))):
    images = read(path, index=":", format="espresso-out")
    with open(path[:-4] + ".ref", "w") as ref:
        for atoms in images:
            ref.write("step\n")
            for v in atoms.cell:
                ref.write("cell %.8f %.8f %.8f\n" % tuple(v))
            for s, p in zip(atoms.get_chemical_symbols(), atoms.positions):
                ref.write("atom %s %.8f %.8f %.8f\n" % (s, *p))
            ref.write("energy %.8f\n" % atoms.get_potential_energy())
