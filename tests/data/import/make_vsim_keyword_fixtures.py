#!/usr/bin/python3
"""Writes V_Sim ascii files of a monoclinic crystal whose atoms are given in cell coordinates
(`#keyword: reduced`), with ASE's writer, and the same cell given by its constants
(`#keyword: reduced angdeg`); and what ASE reads from each, for the C++ tests.

vsim/monoclinic-reduced.ascii, vsim/monoclinic-angdeg.ascii
vsim/monoclinic.ref:  cell a b c alpha beta gamma, then "atom Symbol x y z" (Cartesian, Angstrom)
"""
import os

from ase import Atoms
from ase.geometry import cell_to_cellpar
from ase.io import read, write

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "vsim")

crystal = Atoms("Na2Cl2", cell=[4.1, 5.3, 6.2, 90.0, 104.0, 90.0],
                scaled_positions=[[0.1, 0.2, 0.3], [0.6, 0.7, 0.8], [0.35, 0.15, 0.55], [0.85, 0.65, 0.05]], pbc=True)
reduced = os.path.join(HERE, "monoclinic-reduced.ascii")
write(reduced, crystal, format="v-sim")
angdeg = os.path.join(HERE, "monoclinic-angdeg.ascii")
with open(angdeg, "w") as f:
    par = cell_to_cellpar(crystal.cell)
    f.write("v_sim file of a monoclinic cell by its constants\n")
    f.write("%.6f %.6f %.6f\n%.6f %.6f %.6f\n" % tuple(par))
    f.write("#keyword: reduced angdeg\n")
    for s, p in zip(crystal.get_chemical_symbols(), crystal.get_scaled_positions()):
        f.write("%.6f %.6f %.6f %s\n" % (p[0], p[1], p[2], s))
with open(os.path.join(HERE, "monoclinic.ref"), "w") as ref:
    for path in (reduced, angdeg):
        a = read(path, format="v-sim")
        ref.write("file %s\n" % os.path.basename(path))
        ref.write("cell %.6f %.6f %.6f %.6f %.6f %.6f\n" % tuple(cell_to_cellpar(a.cell)))
        for s, p in zip(a.get_chemical_symbols(), a.positions):
            ref.write("atom %s %.6f %.6f %.6f\n" % (s, p[0], p[1], p[2]))
