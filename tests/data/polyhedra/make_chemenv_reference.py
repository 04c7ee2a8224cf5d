#!/usr/bin/python3
"""Coordination environments of four crystals as pymatgen's chemenv names them (Debian's
python3-pymatgen, LocalGeometryFinder over Structure.from_spacegroup), written beside this script
with a block of each crystal for the C++ test of the polyhedra builders.

Writes chemenv.txt, one section per crystal:
  "crystal NAME SYMBOL CENTRE CORNER"  (chemenv's symbol of the centre element's site, and the
                                        element numbers of centre and corner atoms)
  "cell a b c"                          (the lattice constants, for the cube search bound)
  "site x y z"                          (an interior centre atom of the block)
  "atoms N" and N lines "Z x y z"       (the block: a supercell, Cartesian, without periodicity)
"""
import os
import warnings

import numpy as np
from pymatgen.analysis.chemenv.coordination_environments.chemenv_strategies import SimplestChemenvStrategy
from pymatgen.analysis.chemenv.coordination_environments.coordination_geometry_finder import LocalGeometryFinder
from pymatgen.core import Lattice, Structure

warnings.filterwarnings("ignore")
here = os.path.dirname(os.path.abspath(__file__))

CRYSTALS = [
    ("NaCl", Structure.from_spacegroup("Fm-3m", Lattice.cubic(5.64), ["Na", "Cl"], [[0, 0, 0], [0.5, 0.5, 0.5]]),
     "Na", "Cl", (2, 2, 2)),
    ("ZnS", Structure.from_spacegroup("F-43m", Lattice.cubic(5.41), ["Zn", "S"], [[0, 0, 0], [0.25, 0.25, 0.25]]),
     "Zn", "S", (2, 2, 2)),
    ("CsCl", Structure.from_spacegroup("Pm-3m", Lattice.cubic(4.12), ["Cs", "Cl"], [[0.5, 0.5, 0.5], [0, 0, 0]]),
     "Cs", "Cl", (3, 3, 3)),
    ("MoS2", Structure.from_spacegroup("P6_3/mmc", Lattice.hexagonal(3.16, 12.29), ["Mo", "S"],
                                       [[1 / 3, 2 / 3, 0.25], [1 / 3, 2 / 3, 0.621]]),
     "Mo", "S", (3, 3, 1)),
]

with open(os.path.join(here, "chemenv.txt"), "w") as out:
    for name, s, centre, corner, reps in CRYSTALS:
        lgf = LocalGeometryFinder()
        lgf.setup_structure(s)
        site = next(i for i, x in enumerate(s) if x.specie.symbol == centre)
        envs = lgf.compute_structure_environments(only_indices=[site], maximum_distance_factor=1.1)
        strategy = SimplestChemenvStrategy(distance_cutoff=1.1, angle_cutoff=0.3)
        strategy.set_structure_environments(envs)
        symbol = strategy.get_site_coordination_environment(s[site])[0]
        block = s * reps
        pos = block.cart_coords
        nums = [x.specie.Z for x in block]
        mid = pos.mean(axis=0)
        centres = [i for i, z in enumerate(nums) if block[i].specie.symbol == centre]
        inner = min(centres, key=lambda i: np.linalg.norm(pos[i] - mid))
        abc = s.lattice.abc
        z_centre = next(x.specie.Z for x in block if x.specie.symbol == centre)
        z_corner = next(x.specie.Z for x in block if x.specie.symbol == corner)
        out.write("crystal %s %s %d %d\n" % (name, symbol, z_centre, z_corner))
        out.write("cell %.6f %.6f %.6f\n" % tuple(abc))
        out.write("site %.8f %.8f %.8f\n" % tuple(pos[inner]))
        out.write("atoms %d\n" % len(nums))
        for z, p in zip(nums, pos):
            out.write("%d %.8f %.8f %.8f\n" % (z, p[0], p[1], p[2]))
