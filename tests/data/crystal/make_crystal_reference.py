#!/usr/bin/python3
"""Writes the reference numbers of the crystal-construction tests, all from ASE and spglib:

- cell-volumes.txt: cell volumes of a few cells (ASE's Cell.volume);
- rhombohedral.txt: rhombohedral (a, alpha) against the hexagonal (a, c) of the same lattice,
  with both volumes, from ASE's cells (the obverse hexagonal cell of the rhombohedral vectors,
  and the primitive cell of R-3m given in hexagonal axes);
- orbits.txt: for each symmetry-expansion fixture of ../symmetry, the number of
  crystallographic orbits spglib finds in its full cell;
- nacl-box-2x1x1.txt: the atoms of two rock-salt cells along a (ASE's repeat), in cell
  coordinates of one cell.

Run with Debian's python3 (python3-ase, python3-spglib):

    /usr/bin/python3 tests/data/crystal/make_crystal_reference.py
"""
import os

import numpy as np
import spglib
from ase.build import bulk
from ase.cell import Cell
from ase.geometry import cell_to_cellpar
from ase.spacegroup import crystal

HERE = os.path.dirname(os.path.abspath(__file__))
SYMMETRY = os.path.join(HERE, "..", "symmetry")


def volumes():
    cells = [
        ("cubic", [4.0, 4.0, 4.0, 90, 90, 90]),
        ("hexagonal", [3.0, 3.0, 5.0, 90, 90, 120]),
        ("monoclinic", [5.1, 6.2, 7.3, 90, 103.5, 90]),
        ("triclinic", [4.2, 5.3, 6.4, 71.5, 83.25, 97.75]),
        ("rhombohedral", [5.0, 5.0, 5.0, 60, 60, 60]),
    ]
    with open(os.path.join(HERE, "cell-volumes.txt"), "w") as out:
        out.write("# name a b c alpha beta gamma volume (ASE Cell.fromcellpar(...).volume)\n")
        for name, par in cells:
            out.write("%s %s %.12f\n" % (name, " ".join("%g" % v for v in par), Cell.fromcellpar(par).volume))


def rhombohedral():
    # Rhombohedral vectors to the obverse hexagonal cell: a_h = a1 - a2, b_h = a2 - a3,
    # c_h = a1 + a2 + a3.
    to_hex = np.array([[1, -1, 0], [0, 1, -1], [1, 1, 1]], float)
    with open(os.path.join(HERE, "rhombohedral.txt"), "w") as out:
        out.write("# r2h aR alphaR aH cH volume-of-hexagonal-cell\n")
        for a, alpha in [(5.0, 60.0), (5.43, 55.25), (4.1, 84.0), (6.0, 101.5)]:
            rh = Cell.fromcellpar([a, a, a, alpha, alpha, alpha])
            hx = Cell(to_hex @ rh.array)
            par = cell_to_cellpar(hx.array)
            out.write("r2h %.12g %.12g %.12f %.12f %.12f\n" % (a, alpha, par[0], par[2], hx.volume))
        out.write("# h2r aH cH aR alphaR volume-of-rhombohedral-cell\n")
        for ah, ch in [(5.0, 12.247448713915890), (4.76, 12.99), (3.0, 20.0), (6.2, 4.5)]:
            prim = crystal("C", [(0, 0, 0)], spacegroup=166, cellpar=[ah, ah, ch, 90, 90, 120],
                           primitive_cell=True)
            par = cell_to_cellpar(prim.cell.array)
            out.write("h2r %.12g %.12g %.12f %.12f %.12f\n" % (ah, ch, par[0], par[3], prim.cell.volume))


def read_fixture(path):
    cell, sites, section = None, [], None
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w or w[0].startswith("#"):
                continue
            if w[0] == "cell":
                cell = [float(v) for v in w[1:7]]
            elif w[0] in ("independent", "expected"):
                section = w[0]
            elif section == "expected" and len(w) == 4:
                sites.append((int(w[0]), [float(v) for v in w[1:]]))
    return cell, sites


def orbits():
    with open(os.path.join(HERE, "orbits.txt"), "w") as out:
        out.write("# fixture of ../symmetry, crystallographic orbits of its full cell (spglib)\n")
        for name in sorted(os.listdir(SYMMETRY)):
            if not name.endswith(".txt"):
                continue
            par, sites = read_fixture(os.path.join(SYMMETRY, name))
            lattice = Cell.fromcellpar(par).array
            positions = [s[1] for s in sites]
            numbers = [s[0] for s in sites]
            data = spglib.get_symmetry_dataset((lattice, positions, numbers), symprec=1e-4)
            out.write("%s %d\n" % (name, len(set(data["crystallographic_orbits"]))))


def nacl_box():
    atoms = bulk("NaCl", "rocksalt", a=5.64, cubic=True).repeat((2, 1, 1))
    frac = atoms.get_scaled_positions(wrap=True) * np.array([2.0, 1.0, 1.0])
    frac[np.abs(frac) < 1e-9] = 0.0
    with open(os.path.join(HERE, "nacl-box-2x1x1.txt"), "w") as out:
        out.write("# Z x y z: rock salt (a = 5.64) repeated twice along a by ASE, in cell coordinates of one cell\n")
        for z, f in sorted(zip(atoms.numbers, frac.tolist())):
            out.write("%d %.10f %.10f %.10f\n" % (z, f[0], f[1], f[2]))


if __name__ == "__main__":
    volumes()
    rhombohedral()
    orbits()
    nacl_box()
