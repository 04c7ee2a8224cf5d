#!/usr/bin/python3
"""Writes CRYSTAL inputs that name their group by a symbol (IFLAG 1) in a non-standard setting and
what they must open as: aragonite, CaCO3, in Pmcn ("P M C N", Pnma with its axes in the order
c, a, b), a = 4.9614, b = 7.9671, c = 5.7404 (its usual published setting), four independent atoms.

- aragonite-pmcn.d12 (opened by its "crystal torino" title) and aragonite/INPUT (a CRYSTAL deck by
  its name): the deck; aragonite-pmcn.expect: the cell pymatgen expands from the same symbol, 20
  atoms (Ca4 C4 O12);
- aragonite-slab.d12: the same deck with a SLAB cut after the atoms, which is not applied;
- monoclinic-c-axis.d12: P 1 1 21/B (P2_1/c with the unique axis c), a setting that is not built.

Run from this directory with Debian's python: /usr/bin/python3 make_setting_decks.py
"""
import os
import sys

from pymatgen.core import Lattice, Structure
from pymatgen.io.ase import AseAtomsAdaptor

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

cell = (4.9614, 7.9671, 5.7404)
sites = [(20, "Ca", (0.25, 0.4151, 0.7597)), (6, "C", (0.25, 0.7622, -0.0850)),
         (8, "O", (0.25, 0.9224, -0.0962)), (8, "O", (0.4736, 0.6810, -0.0862))]


def deck(title, symbol, after=""):
    lines = [title, "CRYSTAL", "1 0 0", symbol, "%.4f %.4f %.4f" % cell, str(len(sites))]
    lines += ["%d %.4f %.4f %.4f" % (z, *p) for z, _, p in sites]
    return "\n".join(lines) + "\n" + after + "END\nEND\n"


with open(os.path.join(here, "aragonite-pmcn.d12"), "w") as f:
    f.write(deck("aragonite in Pmcn crystal torino", "P M C N"))
with open(os.path.join(here, "aragonite", "INPUT"), "w") as f:
    f.write(deck("aragonite in Pmcn", "P M C N"))
with open(os.path.join(here, "aragonite-slab.d12"), "w") as f:
    f.write(deck("aragonite slab crystal torino", "P M C N", "SLAB\n0 1 0\n1 4\n"))
with open(os.path.join(here, "monoclinic-c-axis.d12"), "w") as f:
    f.write(deck("unique axis c crystal torino", "P 1 1 21/B"))

s = Structure.from_spacegroup("Pmcn", Lattice.orthorhombic(*cell), [e for _, e, _ in sites], [p for _, _, p in sites])
assert len(s) == 20
write_expect(os.path.join(here, "aragonite-pmcn.expect"), AseAtomsAdaptor.get_atoms(s))
