#!/usr/bin/python3
"""The CIF texts written by the export, read back by ASE, pymatgen and Open Babel.

Outputs of the program, written by the C++ test with
    KORVIX_WRITE_GOLDEN=$PWD <build>/tests/korvix_core_tests \\
        --gtest_filter='CifWriter.TextsThatOtherReadersReadAsTheCrystal'
    nacl.cif                rock salt from ../cif/nacl-symbol.cif (225, Na 0 0 0, Cl 1/2 1/2 1/2)
    diamond-origin2.cif     diamond in the second origin of Fd-3m, C at 1/8 1/8 1/8
    p21c.cif                the P2_1/c crystal of ../import/schakal/p21c.sch
    bi2te3-hexagonal.cif    an R-3m crystal on hexagonal axes (Te 0 0 0, Bi 0 0 0.4001, Te 0 0 0.2095)
    three-steps.cif         "All Steps" of a cubic crystal of three steps: three data blocks
This script refuses them unless every reader builds the crystal that was written:
- nacl.cif: 8 atoms and spglib group 225 in ASE, in pymatgen's CifParser and in Open Babel (unit cell
  filled with --fillUC strict);
- diamond-origin2.cif: 8 atoms and group 227 in ASE and pymatgen; 16 atoms in ASE once the operator
  loop is taken out, ASE then reading the symbol in the first origin (so the loop is what carries the
  origin);
- p21c.cif and bi2te3-hexagonal.cif: spglib groups 14 and 166 in ASE and pymatgen, with 8 and 15 atoms;
- three-steps.cif: three structures for ASE with index ':', each of 2 atoms.
Run from this folder: /usr/bin/python3 make_cif_exports.py
"""
import io
import os
import subprocess
import tempfile
import warnings

import spglib
from ase.io import read
from pymatgen.io.cif import CifParser

warnings.simplefilter("ignore")
here = os.path.dirname(os.path.abspath(__file__))
os.chdir(here)


def group(cell, positions, numbers):
    dataset = spglib.get_symmetry_dataset((cell, positions, numbers), symprec=1e-3)
    return dataset["number"] if isinstance(dataset, dict) else dataset.number


def check_ase(name, atoms_wanted, group_wanted, text=None):
    atoms = read(io.StringIO(text), format="cif") if text else read(name)
    assert len(atoms) == atoms_wanted, (name, "ase", len(atoms))
    if group_wanted:
        got = group(atoms.cell[:], atoms.get_scaled_positions(), atoms.numbers)
        assert got == group_wanted, (name, "ase", got)


def check_pymatgen(name, atoms_wanted, group_wanted):
    parser = CifParser(name)
    s = (parser.parse_structures if hasattr(parser, "parse_structures") else parser.get_structures)(primitive=False)[0]
    assert len(s) == atoms_wanted, (name, "pymatgen", len(s))
    got = group(s.lattice.matrix, s.frac_coords, [site.specie.Z for site in s])
    assert got == group_wanted, (name, "pymatgen", got)


def check_openbabel(name, atoms_wanted, group_wanted):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "filled.cif")
        subprocess.run(["obabel", "-icif", name, "-ocif", "-O", out, "--fillUC", "strict"],
                       check=True, capture_output=True)
        atoms = read(out)
    assert len(atoms) == atoms_wanted, (name, "openbabel", len(atoms))
    got = group(atoms.cell[:], atoms.get_scaled_positions(), atoms.numbers)
    assert got == group_wanted, (name, "openbabel", got)


check_ase("nacl.cif", 8, 225)
check_pymatgen("nacl.cif", 8, 225)
check_openbabel("nacl.cif", 8, 225)

check_ase("diamond-origin2.cif", 8, 227)
check_pymatgen("diamond-origin2.cif", 8, 227)
with open("diamond-origin2.cif") as f:
    lines = f.read().split("\n")
start = lines.index("_symmetry_equiv_pos_as_xyz") - 1
end = lines.index("", start)
check_ase("diamond-origin2.cif without operators", 16, None, "\n".join(lines[:start] + lines[end:]))

for name, atoms, number in (("p21c.cif", 8, 14), ("bi2te3-hexagonal.cif", 15, 166)):
    check_ase(name, atoms, number)
    check_pymatgen(name, atoms, number)

steps = read("three-steps.cif", index=":")
assert len(steps) == 3 and all(len(s) == 2 for s in steps), [len(s) for s in steps]
print("every CIF reads back as the crystal it was written from")
