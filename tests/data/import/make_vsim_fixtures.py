#!/usr/bin/python3
"""Writes V_Sim phonon files of fcc Cu (the four atoms of the cubic cell, the EMT calculator of ASE,
a 2x2x2 supercell) with phonopy, and what phonopy computes for them, for the C++ tests.

vsim/cu-<name>.ascii: phonopy's V_Sim animation file at q = (0,0,0), (1/2,0,0) and (1/3,0,0).
vsim/cu-<name>.ref:
    cell a b c                     the cubic cell, Angstrom
    atom Symbol x y z              the atoms of the cell (Cartesian, Angstrom), then those of the
                                   cell one lattice vector further along a when q needs two cells
    mode f re1 im1 re2 im2 ...     each mode: frequency (THz) and the complex displacement of every
                                   atom above, x y z in turn, as e / sqrt(m) times exp(2 pi i q.R)
"""
import os

import numpy as np
from ase import Atoms
from ase.build import bulk
from ase.calculators.emt import EMT
from phonopy import Phonopy
from phonopy.structure.atoms import PhonopyAtoms

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "vsim")

cu = bulk("Cu", "fcc", a=3.6, cubic=True)
unit = PhonopyAtoms(symbols=cu.get_chemical_symbols(), cell=cu.cell[:], scaled_positions=cu.get_scaled_positions())
ph = Phonopy(unit, supercell_matrix=np.eye(3) * 2, primitive_matrix=None)
ph.generate_displacements(distance=0.01)
forces = []
for sc in ph.supercells_with_displacements:
    a = Atoms(sc.symbols, cell=sc.cell, scaled_positions=sc.scaled_positions, pbc=True)
    a.calc = EMT()
    forces.append(a.get_forces())
ph.forces = forces
ph.produce_force_constants()

masses = unit.masses
for name, q, cells in (("gamma", [0, 0, 0], 1), ("half", [0.5, 0, 0], 2), ("third", [1 / 3, 0, 0], 1)):
    ph.write_animation(q_point=q, anime_type="v_sim", filename=os.path.join(HERE, "cu-%s.ascii" % name))
    freqs, vecs = ph.get_frequencies_with_eigenvectors(q)
    with open(os.path.join(HERE, "cu-%s.ref" % name), "w") as ref:
        ref.write("cell %.6f %.6f %.6f\n" % tuple(np.linalg.norm(unit.cell, axis=1)))
        for r in range(cells):
            for s, p in zip(unit.symbols, unit.positions):
                ref.write("atom %s %.6f %.6f %.6f\n" % ((s,) + tuple(p + r * unit.cell[0])))
        for k, f in enumerate(freqs):
            e = vecs[:, k].reshape(-1, 3) / np.sqrt(masses)[:, None]
            values = []
            for r in range(cells):
                phase = np.exp(2j * np.pi * np.dot(q, [r, 0, 0]))
                for u in e * phase:
                    for c in u:
                        values += [c.real, c.imag]
            ref.write("mode %.6f %s\n" % (f, " ".join("%.6f" % v for v in values)))
