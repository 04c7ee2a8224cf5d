#!/usr/bin/python3
"""Writes PWscf outputs that give the start positions in two blocks, as older versions do: first in
units of the lattice parameter ("Carthesian axes ... positions (a_0 units)", or "Cartesian axes ...
positions (alat units)" in later ones), then in crystal coordinates ("Crystallographic axes ...
positions (cryst. coord.)"), and one that gives the crystal block alone. The geometry is a small
slab (Al, C, H) in a tetragonal cell with a vacuum gap; each *.expect holds it as ASE writes a
structure (cell constants, fractions of the cell), made here from the geometry itself.

Run from this directory with Debian's python: /usr/bin/python3 make_older_positions.py
"""
import os
import sys

import numpy as np
from ase import Atoms
from ase.units import Bohr

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", ".."))
from import_expect import write_expect  # noqa: E402

alat = 10.8476  # Bohr
axes = np.array([[1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 2.6]])  # in units of alat
cell = axes * alat * Bohr
symbols = ["Al", "Al", "Al", "Al", "C", "C", "H", "H"]
frac = np.array([
    [0.0, 0.0, 0.0], [0.5, 0.5, 0.0], [0.5, 0.0, 0.15], [0.0, 0.5, 0.15],
    [0.25, 0.3265, 0.2713], [0.25, 0.1735, 0.2713], [0.3402, 0.4107, 0.2788], [0.1598, 0.0893, 0.2788],
])
cart_alat = frac @ axes


def block(lines_header, axes_name, values):
    out = ["", "   %s" % axes_name, "", "     site n.     atom                  %s" % lines_header]
    for k, (s, v) in enumerate(zip(symbols, values)):
        out.append("        %2d           %-2s  tau(%4d) = ( %11.7f %11.7f %11.7f  )" % (k + 1, s, k + 1, *v))
    out.append("")
    return out


def output(blocks, lattice_name):
    lines = ["     Program PWSCF v.1.3.0  starts ...", "",
             "     bravais-lattice index     =            6",
             "     lattice parameter %-6s =  %11.4f  a.u." % (lattice_name, alat), "",
             "     crystal axes: (cart. coord. in units of %s)" % lattice_name.strip("()")]
    for i, a in enumerate(axes):
        lines.append("               a(%d) = ( %10.6f %10.6f %10.6f )  " % (i + 1, *a))
    for b in blocks:
        lines += b
    lines += ["!    total energy              =    -153.21545671 Ry", ""]
    return "\n".join(lines) + "\n"


crystal = block("positions (cryst. coord.)", "Crystallographic axes", frac)
cases = {
    "older-both-blocks.out": output([block("positions (a_0 units)", "Carthesian axes", cart_alat), crystal], "(a_0)"),
    "later-both-blocks.out": output([block("positions (alat units)", "Cartesian axes", cart_alat), crystal], "(alat)"),
    "crystal-block-only.out": output([crystal], "(alat)"),
}
for name, text in cases.items():
    with open(os.path.join(here, name), "w") as f:
        f.write(text)
write_expect(os.path.join(here, "slab-positions.expect"), Atoms(symbols, scaled_positions=frac, cell=cell, pbc=True))
