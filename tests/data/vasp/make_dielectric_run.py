#!/usr/bin/python3
"""Writes vasprun-dielectric-only.xml and pymatgen's reading of it, vasprun-dielectric-only.expect.

vasprun-dielectric-only.xml is vasprun.xml.dielectric_5.4.4 of Debian's pymatgen-test-files (the
pymatgen project's test files, MIT licence), a run that computed only dielectric functions: its
calculation holds no structure, and the file no initial one (only "primitive_cell" before and
"finalpos" after the calculation). Whole lines are kept: the head up to the first rows of the
first dielectric function, the lines that close its imaginary and open its real part with a few
rows, the lines that close it, and the file from the end of the second dielectric function on.
The .expect file holds the structure pymatgen reads (its final structure, 46 atoms).

Run from this directory with Debian's python: /usr/bin/python3 make_dielectric_run.py
"""
import os
import sys
import warnings

from pymatgen.io.ase import AseAtomsAdaptor
from pymatgen.io.vasp.outputs import Vasprun

warnings.simplefilter("ignore")
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

source = "/usr/share/doc/pymatgen-test-files/examples/test_files/vasprun.xml.dielectric_5.4.4"
lines = open(source).read().split("\n")
strip = [l.strip() for l in lines]
first_set = strip.index("<set>", strip.index("<dielectricfunction>"))
imag_end = strip.index("</set>", first_set)
real_set = strip.index("<set>", imag_end)
real_end = strip.index("</set>", real_set)
first_end = strip.index("</dielectricfunction>", real_end)
calc_end = strip.index("</calculation>")
kept = (lines[:first_set + 4] + lines[imag_end:real_set + 4] + lines[real_end:first_end + 1] + lines[calc_end:])
out = os.path.join(here, "vasprun-dielectric-only.xml")
with open(out, "w") as f:
    f.write("\n".join(kept))
run = Vasprun(out, parse_dos=False, parse_eigen=False, parse_projected_eigen=False, parse_potcar_file=False)
atoms = AseAtomsAdaptor.get_atoms(run.final_structure)
assert len(atoms) == 46, len(atoms)
write_expect(os.path.join(here, "vasprun-dielectric-only.expect"), atoms)
