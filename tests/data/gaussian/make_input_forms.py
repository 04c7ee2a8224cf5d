#!/usr/bin/python3
"""Writes l-cysteine.expect: the Cartesian coordinates Open Babel makes of the Z-matrix of
l-cysteine.inp (Debian's pymatgen-test-files, molecules/l-cysteine.inp; see README), a Gaussian
input whose route runs over two lines.

Run from this directory with Debian's python: /usr/bin/python3 make_input_forms.py
"""
import os
import subprocess
import sys
import tempfile

from ase.io import read

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

xyz = subprocess.run(["obabel", "-igzmat", os.path.join(here, "l-cysteine.inp"), "-oxyz"], check=True,
                     capture_output=True, text=True).stdout
with tempfile.NamedTemporaryFile("w", suffix=".xyz", delete=False) as f:
    f.write(xyz)
atoms = read(f.name, format="xyz")
os.unlink(f.name)
assert len(atoms) == 14, len(atoms)
write_expect(os.path.join(here, "l-cysteine.expect"), atoms, periodic=False)
