#!/usr/bin/python3
"""Writes what ASE's espresso-out reader makes of the PWscf outputs in pwscf/, for the C++ tests.

pwscf/<name>.ref:
    step                       one per geometry ASE reads, followed by
    cell x y z                 its three cell vectors (Angstrom)
    atom Symbol x y z          its atoms (Cartesian, Angstrom)
    energy E                   its total energy (eV)
pwscf/Si.pwscf.coords.expected: what the batch run with script/coords.gom prints for the output, worked
    out by hand from the file: the lattice parameter 10.3230 Bohr at 0.5291772111941798 A per Bohr
    (the program's factor, CODATA 2018 as ASE derives it, not the one of ASE's reader) times the cell vectors and positions printed in its units.
"""
import glob
import os

from ase.io import read
from ase.units import create_units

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

alat = 10.3230 * create_units("2018")["Bohr"]
cell = [[-0.5, 0.0, 0.5], [0.0, 0.5, 0.5], [-0.5, 0.5, 0.0]]
sites = [((0.0, 0.0, 0.0), (0.0, 0.0, 0.0)), ((-0.25, 0.25, 0.25), (0.25, 0.25, 0.25))]
with open(os.path.join(HERE, "Si.pwscf.coords.expected"), "w") as out:
    out.write("species Si\ncounts 2\ncell\n")
    for v in cell:
        out.write("%r %r %r\n" % tuple(alat * c for c in v))
    out.write("\n")
    for cart, frac in sites:
        out.write("atom Si %r %r %r %r %r %r\n" % (tuple(alat * c for c in cart) + frac))
    out.write("\n")
