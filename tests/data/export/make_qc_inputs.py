#!/usr/bin/python3
"""The Gaussian job and GAMESS-US input composed for water, read back by ASE and Open Babel.

water.xyz            the input, written here with ASE: its water molecule.
water-cartesian.gjf  the Gaussian job the program composes for it with the dialog's defaults and
water-gamess.inp     the GAMESS-US input with the defaults and the point group C2v, both written
                     by the C++ test with
                         KORVIX_WRITE_GOLDEN=$PWD <build>/tests/korvix_core_tests \\
                             --gtest_filter='*ReadsBack*'
water-cartesian.gjf.ase.expect, water-cartesian.gjf.ase.params
                     what ASE's gaussian-in reader found: the atoms (import_expect layout) and the
                     charge and multiplicity ("charge 0", "mult 1").
water-gamess.inp.obabel.expect
                     what Open Babel's gamin reader found.
The script refuses to write them unless the readers find the input atoms in order within 1e-5
Angstrom.
Run from this folder: /usr/bin/python3 make_qc_inputs.py
"""
import os
import sys

import numpy as np
from ase import Atoms
from ase.build import molecule
from ase.io import read, write
from ase.io.gaussian import read_gaussian_in
from openbabel import openbabel, pybel

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

os.chdir(here)
openbabel.obErrorLog.SetOutputLevel(0)

write("water.xyz", molecule("H2O"), format="xyz")
source = read("water.xyz", format="xyz")


def check(name, symbols, positions):
    assert list(symbols) == source.get_chemical_symbols(), (name, symbols)
    assert np.allclose(positions, source.get_positions(), atol=1e-5), (name, positions)


# Gaussian: ASE's reader, with the charge and multiplicity it took.
name = "water-cartesian.gjf"
with open(name) as f:
    atoms = read_gaussian_in(f, attach_calculator=True)
check(name, atoms.get_chemical_symbols(), atoms.get_positions())
write_expect(name + ".ase.expect", atoms, periodic=False)
params = atoms.calc.parameters
with open(name + ".ase.params", "w") as f:
    f.write("charge %d\nmult %d\n" % (params["charge"], params["mult"]))

# GAMESS-US: Open Babel's reader.
name = "water-gamess.inp"
mol = next(pybel.readfile("gamin", name))
symbols = [openbabel.GetSymbol(a.atomicnum) for a in mol.atoms]
positions = [a.coords for a in mol.atoms]
check(name, symbols, positions)
write_expect(name + ".obabel.expect", Atoms(symbols, positions=positions), periodic=False)
print("both inputs read back as written")
