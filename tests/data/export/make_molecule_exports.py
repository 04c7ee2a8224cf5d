#!/usr/bin/python3
"""The molecule-format exports checked by ASE and Open Babel.

molecule-argon.xyz   the input, written here with ASE: ethanol, an argon atom (an uncharged atom)
                     and a chlorine atom far out at x = -123.456 (wider than seven characters).
molecule-argon.pdb, .cml, .xmol, .ghem, .simple.xyz
                     the program's export texts of that input, written by the C++ test with
                         KORVIX_WRITE_GOLDEN=$PWD <build>/tests/korvix_core_tests \\
                             --gtest_filter=MoleculeWriters.TextsThatAseAndOpenBabelReadBack
<text>.<reader>.expect
                     what ASE or Open Babel read from each text (import_expect layout, atoms in the
                     order of the file). This script refuses to write them unless the readers find
                     the input atoms, last first, within 1e-3 Angstrom, and, for PDB, as many ATOM
                     records as the MASTER record counts.

The XMol and Ghemical texts carry the element symbol alone in their first column, as ASE and
Open Babel read it.
Run from this folder: /usr/bin/python3 make_molecule_exports.py
"""
import os
import re
import sys

import numpy as np
from ase import Atoms
from ase.build import molecule
from ase.io import read, write
from openbabel import openbabel, pybel

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

os.chdir(here)
openbabel.obErrorLog.SetOutputLevel(0)

base = molecule("CH3CH2OH")
extra = Atoms("ArCl", positions=[(3.0, 1.5, -0.5), (-123.456, 0.25, 1.0)])
source = base + extra
write("molecule-argon.xyz", source, format="xyz")
source = read("molecule-argon.xyz", format="xyz")
expected = list(zip(source.get_chemical_symbols(), source.get_positions()))[::-1]


def check(name, reader, symbols, positions, with_symbols=True):
    assert len(positions) == len(expected), (name, reader, len(positions))
    for k, ((sym, pos), got_sym, got_pos) in enumerate(zip(expected, symbols, positions)):
        assert np.linalg.norm(np.array(got_pos) - pos) < 1e-3, (name, reader, k, got_pos, pos)
        if with_symbols:
            assert got_sym == sym, (name, reader, k, got_sym, sym)


def with_obabel(name, fmt):
    mol = next(pybel.readfile(fmt, name))
    symbols = [openbabel.GetSymbol(a.atomicnum) for a in mol.atoms]
    positions = [a.coords for a in mol.atoms]
    return symbols, positions


def keep(name, reader, symbols, positions):
    write_expect("%s.%s.expect" % (name, reader), Atoms(symbols, positions=positions), periodic=False)


# PDB: both readers, and the MASTER count.
name = "molecule-argon.pdb"
atoms = read(name, format="proteindatabank")
check(name, "ase", atoms.get_chemical_symbols(), atoms.get_positions())
keep(name, "ase", atoms.get_chemical_symbols(), atoms.get_positions())
symbols, positions = with_obabel(name, "pdb")
check(name, "obabel", symbols, positions)
keep(name, "obabel", symbols, positions)
lines = open(name).read().splitlines()
master = [l for l in lines if l.startswith("MASTER")]
assert len(master) == 1 and int(master[0][50:55]) == sum(l.startswith("ATOM") for l in lines)

# CML through Open Babel.
name = "molecule-argon.cml"
symbols, positions = with_obabel(name, "cml")
check(name, "obabel", symbols, positions)
keep(name, "obabel", symbols, positions)

# XMol and Ghemical: labelled atoms.
for name in ("molecule-argon.xmol", "molecule-argon.ghem"):
    text = open(name).read().splitlines()
    assert int(text[0]) == len(text) - 2
    plain = "\n".join(text[:2] + [re.sub(r"^([A-Za-z]+)\d+", r"\1", l) for l in text[2:]]) + "\n"
    with open("unlabelled.tmp.xyz", "w") as f:
        f.write(plain)
    atoms = read("unlabelled.tmp.xyz", format="xyz")
    os.remove("unlabelled.tmp.xyz")
    check(name, "ase", atoms.get_chemical_symbols(), atoms.get_positions())
    keep(name, "ase", atoms.get_chemical_symbols(), atoms.get_positions())
    symbols, positions = with_obabel(name, "xyz")
    check(name, "obabel", symbols, positions, with_symbols=False)
# Simple XYZ: the frame every XYZ reader takes, read by both as it stands.
name = "molecule-argon.simple.xyz"
atoms = read(name, format="xyz")
check(name, "ase", atoms.get_chemical_symbols(), atoms.get_positions())
keep(name, "ase", atoms.get_chemical_symbols(), atoms.get_positions())
symbols, positions = with_obabel(name, "xyz")
check(name, "obabel", symbols, positions)
keep(name, "obabel", symbols, positions)
print("all exports read back as written")
