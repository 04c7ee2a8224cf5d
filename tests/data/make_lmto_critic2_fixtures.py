#!/usr/bin/python3
"""Writes what pymatgen makes of the LMTO and CRITIC2 fixtures, for the C++ tests.

lmto/: CTRL and CTRL.BiSe copied from Debian's pymatgen-test-files (see README); CTRL-wurtzite
  written here by pymatgen's LMTOCtrl from a wurtzite ZnO built by pymatgen. For each
  <name>.ref with what pymatgen's LMTOCtrl reads from it:
      cell a b c alpha beta gamma        Angstrom and degrees
      site Symbol fx fy fz               every site, cell coordinates in [0, 1)
  and CTRL.coords.expected: what the batch run with script/coords.gom prints for CTRL.
critic2/: MoS2_critic2_stdout*.txt and MoS2.cif copied from pymatgen-test-files; MoS2.ref holds
  the cell and sites pymatgen reads from MoS2.cif, in the layout above.

pymatgen converts Bohr with CODATA 2018's 0.529177210903 Angstrom; this program with the Bohr that
ASE derives from CODATA 2018 (0.5291772111941798, apart in the tenth digit). Lengths written here
are pymatgen's, scaled to this program's Bohr where they come from Bohr.

Run with Debian's Python (python3-pymatgen):  /usr/bin/python3 make_lmto_critic2_fixtures.py
The C++ tests never run Python.
"""
import os

from ase.units import create_units

from pymatgen.core import Lattice, Structure
from pymatgen.core.units import bohr_to_angstrom
from pymatgen.io.lmto import LMTOCtrl

here = os.path.dirname(os.path.abspath(__file__))
BOHR = create_units("2018")["Bohr"]
SCALE = BOHR / bohr_to_angstrom


def path(*parts):
    return os.path.join(here, *parts)


def write_ref(name, structure, scale):
    lat = structure.lattice
    lines = ["cell %r %r %r %r %r %r" % (lat.a * scale, lat.b * scale, lat.c * scale, *lat.angles)]
    for site in structure:
        f = [float(v) % 1.0 for v in site.frac_coords]
        f = [0.0 if abs(v - 1.0) < 1e-9 else v for v in f]
        lines.append("site %s %r %r %r" % (site.specie.symbol, *f))
    with open(name, "w") as out:
        out.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------- LMTO control files
wurtzite = Structure.from_spacegroup(
    "P6_3mc", Lattice.hexagonal(3.25, 5.21), ["Zn", "O"], [[1 / 3, 2 / 3, 0.0], [1 / 3, 2 / 3, 0.382]])
LMTOCtrl(wurtzite, header="ZnO wurtzite").write_file(path("lmto", "CTRL-wurtzite"))

for name in ("CTRL", "CTRL.BiSe", "CTRL-wurtzite"):
    s = LMTOCtrl.from_file(path("lmto", name)).structure
    write_ref(path("lmto", name + ".ref"), s, SCALE)

# The batch print of CTRL: one Fe atom at the origin of the body-centred cell.
fe = LMTOCtrl.from_file(path("lmto", "CTRL")).structure
lines = ["species Fe", "counts %d" % len(fe), "cell"]
for row in fe.lattice.matrix:
    lines.append(" ".join(repr(float(v) * SCALE) for v in row))
lines.append("")
for site in fe:
    lines.append("atom Fe " + " ".join(repr(float(v) * SCALE) for v in site.coords) + " " +
                 " ".join(repr(float(v)) for v in site.frac_coords))
lines.append("")
with open(path("lmto", "CTRL.coords.expected"), "w") as out:
    out.write("\n".join(lines) + "\n")

# ---------------------------------------------------------------- CRITIC2 outputs
write_ref(path("critic2", "MoS2.ref"), Structure.from_file(path("critic2", "MoS2.cif")), 1.0)
