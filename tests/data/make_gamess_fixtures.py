#!/usr/bin/python3
"""Writes the fixtures of the GAMESS readers and of the Z-matrix conversion, with what ASE and
Open Babel make of the same molecules (*.expect).

- zmatrix/: ASE's benzene and ethanol (*.expect) and Open Babel's Gaussian Z-matrix of each
  (*.gzmat), whose placed atoms must give the ASE geometry back up to a rigid motion.
- gamess/: input decks written by ASE (gamess-us-in) and Open Babel (gamin) with the atoms the
  writers put in (*.expect); GAMESS-US and GAMESS-UK output excerpts in the layouts the programs
  print, filled with ASE's water moved a little at every optimisation step, and the last step
  as reference.

Run with Debian's Python (python3-ase, openbabel):  /usr/bin/python3 make_gamess_fixtures.py
The C++ tests never run Python.
"""
import os
import subprocess
import sys

import numpy as np
from ase.units import create_units
from ase.build import molecule
from ase.io import write

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from import_expect import write_expect  # noqa: E402

BOHR = create_units("2018")["Bohr"]  # the program's Bohr (CODATA 2018, as ASE derives it)


def path(*p):
    return os.path.join(here, *p)


def put(name, text):
    with open(path(name), "w") as f:
        f.write(text)


def obabel(src, fmt):
    return subprocess.run(["obabel", "-ixyz", src, "-o" + fmt], check=True, capture_output=True, text=True).stdout


# ---------------------------------------------------------------- Z-matrices
for name, formula in (("benzene", "C6H6"), ("ethanol", "CH3CH2OH")):
    atoms = molecule(formula)
    xyz = path("zmatrix", name + ".xyz")
    write(xyz, atoms, format="xyz", comment=name)
    put(os.path.join("zmatrix", name + ".gzmat"), obabel(xyz, "gzmat"))
    os.remove(xyz)
    write_expect(path("zmatrix", name + ".expect"), atoms, periodic=False)

# ---------------------------------------------------------------- input decks
water = molecule("H2O")
write(path("gamess", "water-ase.inp"), water, format="gamess-us-in")
write_expect(path("gamess", "water-ase.expect"), water, periodic=False)

ethanol = molecule("CH3CH2OH")
xyz = path("gamess", "ethanol.xyz")
write(xyz, ethanol, format="xyz", comment="ethanol")
put(os.path.join("gamess", "ethanol-obabel.inp"), obabel(xyz, "gamin"))
os.remove(xyz)
write_expect(path("gamess", "ethanol-obabel.expect"), ethanol, periodic=False)

# ---------------------------------------------------------------- outputs
# An optimisation of water: the input geometry in Bohr, then five cycles in Angstrom, each moved
# along a fixed direction; the energies fall by 0.001 hartree per cycle.
steps = []
for k in range(5):
    a = water.copy()
    a.positions[1] += 0.01 * k * np.array([0.0, 1.0, -0.5])
    a.positions[2] += 0.01 * k * np.array([0.0, -1.0, -0.5])
    steps.append(a)
symbols = water.get_chemical_symbols()
charges = {"O": 8.0, "H": 1.0}


def us_bohr_block(a):
    lines = [" ATOM      ATOMIC                      COORDINATES (BOHR)",
             "           CHARGE         X                   Y                   Z"]
    for s, p in zip(symbols, a.positions / BOHR):
        lines.append(" %-10s%5.1f%20.10f%20.10f%20.10f" % (s, charges[s], p[0], p[1], p[2]))
    return "\n".join(lines) + "\n\n"


def us_angs_block(a):
    lines = [" COORDINATES OF ALL ATOMS ARE (ANGS)",
             "   ATOM   CHARGE       X              Y              Z",
             " ------------------------------------------------------------"]
    for s, p in zip(symbols, a.positions):
        lines.append(" %-10s%5.1f%15.10f%15.10f%15.10f" % (s, charges[s], p[0], p[1], p[2]))
    return "\n".join(lines) + "\n\n"


ORBITALS = [  # energies and coefficients of a water STO-3G printout, rows O s, s, x, y, z, H s, H s
    (-20.2516, [0.9942, 0.0258, 0.0, 0.0, 0.0041, -0.0056, -0.0056]),
    (-1.2575, [-0.2332, 0.8444, 0.0, 0.0, 0.1228, 0.1558, 0.1558]),
    (-0.5938, [0.0, 0.0, 0.0, 0.6072, 0.0, 0.4429, -0.4429]),
    (-0.4599, [0.1040, -0.5382, 0.0, 0.0, 0.7557, 0.2778, 0.2778]),
    (-0.3926, [0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0]),
    (0.5817, [-0.1259, 0.8207, 0.0, 0.0, 0.7634, -0.7691, -0.7691]),
    (0.6925, [0.0, 0.0, 0.0, 0.9873, 0.0, -0.8145, 0.8145]),
]
ROWS = [("O", 1, "S"), ("O", 1, "S"), ("O", 1, "X"), ("O", 1, "Y"), ("O", 1, "Z"), ("H", 2, "S"), ("H", 3, "S")]


def us_eigenvectors():
    out = ["          ------------", "          EIGENVECTORS", "          ------------", ""]
    for first in range(0, len(ORBITALS), 5):
        block = ORBITALS[first:first + 5]
        out.append("                " + "".join("%11d" % (first + k + 1) for k in range(len(block))))
        out.append("                " + "".join("%11.4f" % e for e, _ in block))
        out.append("                " + "".join("%11s" % "A1" for _ in block))
        for r, (sym, atom, kind) in enumerate(ROWS):
            out.append("%5d  %-2s%3d  %-4s" % (r + 1, sym, atom, kind) + "".join("%11.6f" % c[r] for _, c in block))
        out.append("")
    out.append(" ...... END OF RHF CALCULATION ......")
    return "\n".join(out) + "\n"


text = [" ----- GAMESS execution script 'rungms' -----",
        "          ******************************************************",
        "          *         GAMESS VERSION = 30 SEP 2023 (R2)          *",
        "          ******************************************************",
        "",
        " RUN TITLE",
        " ---------",
        " water optimisation",
        "",
        us_bohr_block(steps[0]),
        " TOTAL NUMBER OF BASIS SET SHELLS             =    5",
        " NUMBER OF CARTESIAN GAUSSIAN BASIS FUNCTIONS =    7",
        "",
        " SYMMETRIES FOR INITIAL GUESS ORBITALS FOLLOW.   BOTH SET(S).",
        "     5 ORBITALS ARE OCCUPIED (    1 CORE ORBITALS).",
        "     2=A1       3=B2       4=A1       5=B1       6=A1  ",
        "     7=B2  ",
        " ...... END OF INITIAL ORBITAL SELECTION ......",
        ""]
for k, a in enumerate(steps):
    text.append(" NSERCH:   %d" % k)
    text.append(us_angs_block(a))
    text += [" ITER EX DEM     TOTAL ENERGY        E CHANGE  DENSITY CHANGE    DIIS ERROR",
             "   1  0  0      -74.9%d00000000   -74.9000000000   0.066592336   0.000000000" % k,
             "   2  1  0      -74.9%d50000000    -0.0500000000   0.016103521   0.000000000" % k,
             "",
             "          -----------------",
             "          ENERGY COMPONENTS",
             "          -----------------",
             "                       TOTAL ENERGY =      -74.96%d0000000" % k,
             "",
             "          TOTAL MULLIKEN AND LOWDIN ATOMIC POPULATIONS",
             "       ATOM         MULL.POP.    CHARGE          LOW.POP.     CHARGE"]
    for i, s in enumerate(symbols):
        q = (-0.33 - 0.01 * k) if s == "O" else (0.165 + 0.005 * k)
        text.append("    %d %-10s%12.6f%12.6f%16.6f%12.6f" % (i + 1, s, charges[s] - q, q, charges[s] - q * 0.8, q * 0.8))
    text.append("")
    if k == 4:
        text.append(us_eigenvectors())
text.append(" EXECUTION OF GAMESS TERMINATED NORMALLY")
put(os.path.join("gamess", "us-water-opt.log"), "\n".join(text) + "\n")
write_expect(path("gamess", "us-water-opt.last.expect"), steps[-1], periodic=False)
# What the batch run with script/coords.gom prints for the output: the last cycle's atoms.
coords = ["species O H", "counts 1 2", "cell", ""]
for s, p in zip(symbols, steps[-1].positions):
    coords.append("atom %s %r %r %r" % (s, float(p[0]), float(p[1]), float(p[2])))
put(os.path.join("gamess", "us-water-opt.coords.expected"), "\n".join(coords + [""]) + "\n")


def uk_coordinates(a):
    lines = ["          ************************************************",
             "          *   molecular geometry                         *",
             "          ************************************************",
             "           coordinates (a.u.) - prior to orientation",
             "          -----------------------------------------------",
             "             atom        x             y             z",
             "          -----------------------------------------------"]
    for i, (s, p) in enumerate(zip(symbols, a.positions / BOHR)):
        lines.append("   %4d  %-4s%15.7f%15.7f%15.7f" % (i + 1, s.lower(), p[0], p[1], p[2]))
    lines.append("          -----------------------------------------------")
    return "\n".join(lines) + "\n"


uk = ["  *   date    3 jan 2024        time   10:12:00                *",
      "                   G A M E S S - U K",
      ""]
for k, a in enumerate(steps[:3]):
    uk.append(uk_coordinates(a))
    uk += ["          total energy = %.8f" % (-76.02345678 - 0.001 * k), ""]
put(os.path.join("gamess", "uk-water-opt.out"), "\n".join(uk) + "\n")
write_expect(path("gamess", "uk-water-opt.last.expect"), steps[2], periodic=False)
