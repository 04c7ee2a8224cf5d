#!/usr/bin/python3
"""Pseudopotential stubs for the POTCAR assembly, and what pymatgen reads from an assembled file.

potcar/<El or El_suffix>/POTCAR
    the header of pymatgen-test-files' POT_GGA_PAW_PBE files (up to "END of PSCTR-controll
    parameters") and their last line, so that each stub is a few lines yet still one complete
    data set for pymatgen. Fe comes only as Fe_pv, so finding it tries the suffixes.
<name>.POTCAR.expect
    for each assembled POTCAR that the C++ tests keep (written by them with KORVIX_WRITE_GOLDEN,
    see make_vasp_exports.py), the symbols and TITEL lines pymatgen's Potcar reads, one data set a
    line: "symbol TITEL".
Run from this folder: /usr/bin/python3 make_potcar_stubs.py (needs the Debian package
pymatgen-test-files).
"""
import glob
import gzip
import os
import warnings

from pymatgen.io.vasp.inputs import Potcar

warnings.simplefilter("ignore")
here = os.path.dirname(os.path.abspath(__file__))
os.chdir(here)
source = "/usr/share/doc/pymatgen-test-files/examples/test_files/POT_GGA_PAW_PBE/"

for name in ("O", "Si", "Fe_pv"):
    lines = gzip.open(source + "POTCAR.%s.gz" % name, "rt").read().splitlines()
    end = next(i for i, l in enumerate(lines) if "END of PSCTR" in l)
    os.makedirs("potcar/" + name, exist_ok=True)
    with open("potcar/%s/POTCAR" % name, "w") as f:
        f.write("\n".join(lines[: end + 1] + [lines[-1]]) + "\n")

for path in sorted(glob.glob("*.POTCAR")):
    potcar = Potcar.from_file(path)
    with open(path + ".expect", "w") as f:
        for single in potcar:
            f.write("%s %s\n" % (single.symbol, single.keywords["TITEL"]))
