#!/usr/bin/python3
"""Writes the fixtures of the GULP readers and what independent readers make of them.

example21.gout        a GULP output of pymatgen-test-files (see README); example21.ref holds the
                      relaxed structure that pymatgen's GulpIO.get_relaxed_structure reads from it.
two-configs.gout      a GULP output of two configurations, written here in GULP's layout from the
                      two structures whose sites two-configs.ref lists (config 1, config 2).
mgo-shells.gin        a GULP input written by pymatgen's GulpIO (keyword, structure lines with
                      shells on the anions and the space group) for rock salt MgO;
                      mgo-shells.ref holds the structure it was written from.
quartz-traj.arc       a periodic Biosym archive of three frames of a 20-atom cell, written by
                      ASE's dmol-arc writer; quartz-traj.ref holds what ASE reads back per frame.
water-traj.arc        the same for a molecule (PBC=OFF) of two frames.

Reference lines:  config n | frame n  start a structure
                  cell a b c alpha beta gamma
                  site Symbol fx fy fz    cell coordinates
                  atom Symbol x y z       Cartesian Angstrom
"""
import os
import shutil

import numpy as np
from ase.build import molecule
from ase.io import read, write
from ase.spacegroup import crystal
from pymatgen.command_line.gulp_caller import GulpIO
from pymatgen.core import Lattice, Structure

HERE = os.path.dirname(os.path.abspath(__file__))
PYMATGEN = "/usr/share/doc/pymatgen-test-files/examples/test_files"


def path(name):
    return os.path.join(HERE, name)


def write_structure(f, s):
    a, b, c = s.lattice.abc
    al, be, ga = s.lattice.angles
    f.write("cell %.6f %.6f %.6f %.6f %.6f %.6f\n" % (a, b, c, al, be, ga))
    for site in s:
        f.write("site %s %.6f %.6f %.6f\n" % ((site.specie.symbol,) + tuple(site.frac_coords)))


def example21():
    shutil.copy(os.path.join(PYMATGEN, "example21.gout"), path("example21.gout"))
    text = open(path("example21.gout")).read()
    with open(path("example21.ref"), "w") as f:
        write_structure(f, GulpIO().get_relaxed_structure(text))


TABLE_HEAD = """--------------------------------------------------------------------------------
   No.  Atomic        x           y          z          Radius
        Label       (Frac)      (Frac)     (Frac)       (Angs) 
--------------------------------------------------------------------------------
"""
DASHES = "--------------------------------------------------------------------------------\n"


def two_configs():
    first = Structure(Lattice.cubic(4.2), ["Mg", "O"], [[0, 0, 0], [0.5, 0.5, 0.5]])
    second = Structure(Lattice.tetragonal(3.9, 5.1), ["Ti", "O", "O"],
                       [[0, 0, 0], [0.5, 0.5, 0.3], [0.5, 0.5, 0.7]])
    out = ["*                       GENERAL UTILITY LATTICE PROGRAM                        *\n",
           "  Total number of configurations input =   2\n\n"]
    for n, s in enumerate((first, second), 1):
        out.append("********************************************************************************\n")
        out.append("*  Input for Configuration =   %d                                               *\n" % n)
        out.append("********************************************************************************\n\n")
        out.append("  Dimensionality = 3               :  Bulk   \n\n")
        out.append("  Cartesian lattice vectors (Angstroms) :\n\n")
        for row in s.lattice.matrix:
            out.append("     %12.6f%12.6f%12.6f\n" % tuple(row))
        out.append("\n")
    for n, s in enumerate((first, second), 1):
        out.append("********************************************************************************\n")
        out.append("*  Output for configuration   %d                                                *\n" % n)
        out.append("********************************************************************************\n\n")
        out.append("  Final fractional coordinates of atoms :\n\n")
        out.append(TABLE_HEAD)
        for i, site in enumerate(s, 1):
            out.append("%6d  %-4s c  %11.6f %11.6f %11.6f    0.000000\n" % ((i, site.specie.symbol) + tuple(site.frac_coords)))
        out.append(DASHES + "\n")
    with open(path("two-configs.gout"), "w") as f:
        f.writelines(out)
    with open(path("two-configs.ref"), "w") as f:
        for n, s in enumerate((first, second), 1):
            f.write("config %d\n" % n)
            write_structure(f, s)


def mgo_input():
    s = Structure.from_spacegroup("Fm-3m", Lattice.cubic(4.212), ["Mg", "O"], [[0, 0, 0], [0.5, 0.5, 0.5]])
    g = GulpIO()
    text = g.keyword_line("opti", "conp") + g.structure_lines(s, anion_shell_flg=True, cation_shell_flg=False,
                                                              symm_flg=True)
    with open(path("mgo-shells.gin"), "w") as f:
        f.write(text)
    with open(path("mgo-shells.ref"), "w") as f:
        write_structure(f, s)


def archives():
    # Quartz with hydrogen on a general position (18 atoms) and two more, 20 atoms in all.
    quartz20 = crystal(["Si", "O", "H"], basis=[(0.4697, 0, 0), (0.4135, 0.2669, 0.1191), (0.1, 0.2, 0.3)],
                       spacegroup=152, cellpar=[4.916, 4.916, 5.405, 90, 90, 120])
    assert len(quartz20) == 18
    quartz20 = quartz20 + quartz20[:2]
    quartz20.positions[-2:] += [0.7, 0.3, 0.2]
    rng = np.random.RandomState(7)
    frames = []
    for k in range(3):
        f = quartz20.copy()
        f.set_cell(quartz20.cell * (1.0 + 0.01 * k), scale_atoms=True)
        f.positions += rng.uniform(-0.05, 0.05, f.positions.shape)
        f.pbc = True
        frames.append(f)
    write(path("quartz-traj.arc"), frames, format="dmol-arc")
    water = []
    for k in range(2):
        w = molecule("H2O")
        w.positions += rng.uniform(-0.05, 0.05, w.positions.shape)
        w.pbc = False
        water.append(w)
    write(path("water-traj.arc"), water, format="dmol-arc")
    for name in ("quartz-traj", "water-traj"):
        back = read(path(name + ".arc"), index=":", format="dmol-arc")
        with open(path(name + ".ref"), "w") as f:
            for n, a in enumerate(back, 1):
                f.write("frame %d\n" % n)
                if a.pbc.all():
                    f.write("cell %.6f %.6f %.6f %.6f %.6f %.6f\n" % tuple(a.cell.cellpar()))
                for sym, p in zip(a.get_chemical_symbols(), a.positions):
                    f.write("atom %s %.8f %.8f %.8f\n" % ((sym,) + tuple(p)))


if __name__ == "__main__":
    example21()
    two_configs()
    mgo_input()
    archives()
