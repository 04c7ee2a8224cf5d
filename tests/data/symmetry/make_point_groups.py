#!/usr/bin/python3
"""Writes point-groups.txt: molecules of ASE's G2 collection, a hand-built SF6 and the
b12h12.xyz molecule of pymatgen-test-files (copied beside this script, see README), each with the
Schoenflies symbol pymatgen's PointGroupAnalyzer gives at tolerance 0.1. Every molecule is moved
off the origin by (1.3, -0.7, 2.1) A, so that nothing depends on its centre lying at 0.

Run with Debian's python3 (python3-ase, python3-pymatgen):

    /usr/bin/python3 tests/data/symmetry/make_point_groups.py
"""
import os

from ase.build import molecule
from ase.io import read
from pymatgen.core import Molecule
from pymatgen.symmetry.analyzer import PointGroupAnalyzer

HERE = os.path.dirname(os.path.abspath(__file__))
SHIFT = (1.3, -0.7, 2.1)
G2 = ["H2O", "NH3", "CH4", "C6H6", "C2H6", "CO2", "HCN", "C2H4", "H2O2", "BF3", "CH3CH2OH", "trans-butane"]


def sf6():
    d = 1.56
    pos = [(0, 0, 0), (d, 0, 0), (-d, 0, 0), (0, d, 0), (0, -d, 0), (0, 0, d), (0, 0, -d)]
    return ["S"] + ["F"] * 6, pos


def main():
    molecules = []
    for name in G2:
        m = molecule(name)
        molecules.append((name, m.get_chemical_symbols(), m.get_positions().tolist()))
    molecules.append(("SF6",) + sf6())
    b12 = read(os.path.join(HERE, "b12h12.xyz"))
    molecules.append(("B12H12", b12.get_chemical_symbols(), b12.get_positions().tolist()))

    out = ["# Written by make_point_groups.py; do not edit."]
    for name, symbols, positions in molecules:
        group = PointGroupAnalyzer(Molecule(symbols, positions), tolerance=0.1).sch_symbol
        out.append(f"molecule {name} {group} {len(symbols)}")
        for s, p in zip(symbols, positions):
            out.append(f"{s} {p[0] + SHIFT[0]:.8f} {p[1] + SHIFT[1]:.8f} {p[2] + SHIFT[2]:.8f}")
    with open(os.path.join(HERE, "point-groups.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
