#!/usr/bin/python3
"""Writes point-groups.txt: molecules of ASE's G2 collection, ASE's C60, hand-built SF6, staggered
ferrocene, a centrosymmetric molecule without any other element and bromochlorofluoromethane, and
the b12h12.xyz molecule of pymatgen-test-files (copied beside this script, see README), each with
the Schoenflies symbol pymatgen's PointGroupAnalyzer gives at tolerance 0.1. Every molecule is moved
off the origin by (1.3, -0.7, 2.1) A, so that nothing depends on its centre lying at 0.

Run with Debian's python3 (python3-ase, python3-pymatgen):

    /usr/bin/python3 tests/data/symmetry/make_point_groups.py
"""
import math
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


def ferrocene():
    """Staggered: two rings of five carbons 1.65 A above and below the iron, the lower turned by 36
    degrees, each carbon with its hydrogen further out in the ring's plane."""
    symbols, pos = ["Fe"], [(0.0, 0.0, 0.0)]
    for z, turn in ((1.65, 0.0), (-1.65, math.pi / 5)):
        for k in range(5):
            a = turn + 2 * math.pi * k / 5
            symbols += ["C", "H"]
            pos += [(1.22 * math.cos(a), 1.22 * math.sin(a), z), (2.29 * math.cos(a), 2.29 * math.sin(a), z)]
    return symbols, pos


def inversion_only():
    """Four atoms of four elements and their images through the origin, placed off every plane and
    axis: the inversion centre is the only element."""
    half = [("C", (0.76, 0.10, 0.20)), ("Cl", (1.30, 1.50, -0.40)), ("F", (1.40, -0.90, 0.90)),
            ("H", (1.00, -0.20, -1.00))]
    symbols = [s for s, _ in half] * 2
    pos = [p for _, p in half] + [tuple(-x for x in p) for _, p in half]
    return symbols, pos


def chbrclf():
    """Bromochlorofluoromethane: four different neighbours round a carbon, no element."""
    return ["C", "H", "F", "Cl", "Br"], [(0.0, 0.0, 0.0), (0.0, 0.0, 1.09), (1.30, 0.0, -0.46),
                                         (-0.83, 1.45, -0.59), (-0.96, -1.67, -0.68)]


def main():
    molecules = []
    for name in G2:
        m = molecule(name)
        molecules.append((name, m.get_chemical_symbols(), m.get_positions().tolist()))
    c60 = molecule("C60")
    molecules.append(("C60", c60.get_chemical_symbols(), c60.get_positions().tolist()))
    molecules.append(("SF6",) + sf6())
    molecules.append(("ferrocene",) + ferrocene())
    molecules.append(("inversion-only",) + inversion_only())
    molecules.append(("CHBrClF",) + chbrclf())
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
