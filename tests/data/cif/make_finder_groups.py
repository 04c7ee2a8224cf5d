#!/usr/bin/python3
# Writes the conventional cells hexagonal-W.cif and AlB2.cif (P6/mmm), Cc-I1c1.cif (a made-up Cc
# crystal of 28 atoms, none closer than 1.6 A to another, built in the I-centred cell I1c1 in which
# such crystals are often published), Cc.cif (spglib's conventional C1c1 cell of it), CsI3Pb-bca.cif (the Pnma crystal of CsI3Pb.cif with its axes a, b, c renamed c, a, b:
# Pnma in the axes of Pmcn), each as a P1 list of the atoms of one cell, and
# finder-groups.expect: for these and for the copied real files CsI3Pb.cif, CsSnI3.cif and
# C26H16BeN2O2S2.cif, the file, the number of atoms in one cell as pymatgen reads it, and the space
# group (number and symbol) that spglib finds, the same from 1e-3 to 1e-5.
# Run from this directory with Debian's python.
import warnings

import numpy as np
import spglib
from pymatgen.core import Lattice, Structure
from pymatgen.io.cif import CifParser, CifWriter

warnings.simplefilter("ignore")



def spglib_cell(s):
    return (s.lattice.matrix, s.frac_coords, [site.specie.Z for site in s])


def conventional(s):
    # spglib's conventional cell in the standard setting of the group, origin included.
    lattice, frac, numbers = spglib.standardize_cell(spglib_cell(s), to_primitive=False, symprec=1e-3)
    frac = np.round(frac, 10) % 1.0
    return Structure(Lattice(lattice), numbers, frac)


def group(s):
    found = {spglib.get_spacegroup(spglib_cell(s), symprec=p) for p in (1e-3, 1e-4, 1e-5)}
    assert len(found) == 1, found
    symbol, number = found.pop().split(" (")
    return int(number.rstrip(")")), symbol




def made_up_cc():
    # Four images of each of seven random points under I1c1: x, y, z; x, -y, z + 1/2; and both
    # moved by the centring (1/2, 1/2, 1/2). A point is drawn again while an image comes too close.
    rng = np.random.default_rng(7)
    lattice = Lattice.monoclinic(10.4, 9.2, 9.2, 81.6)
    species, coords = [], []
    for element in ["Al", "P", "P", "O", "O", "O", "O"]:
        while True:
            x = rng.random(3)
            images = [(np.array(p) + t) % 1.0 for p in ([x[0], x[1], x[2]], [x[0], -x[1], x[2] + 0.5])
                      for t in (np.zeros(3), np.full(3, 0.5))]
            trial = Structure(lattice, species + [element] * 4, coords + images)
            if (trial.distance_matrix + 99 * np.eye(len(trial))).min() > 1.6:
                break
        species += [element] * 4
        coords += images
    return Structure(lattice, species, coords)


cc = made_up_cc()
written = {
    "hexagonal-W.cif": Structure(Lattice.hexagonal(2.77, 2.79), ["W"], [[0, 0, 0]]),
    "AlB2.cif": Structure(Lattice.hexagonal(3.009, 3.262), ["Al", "B", "B"],
                          [[0, 0, 0], [1 / 3, 2 / 3, 0.5], [2 / 3, 1 / 3, 0.5]]),
    "Cc.cif": conventional(cc),
    "Cc-I1c1.cif": cc,
}
pnma = CifParser("CsI3Pb.cif").get_structures(primitive=False)[0]
a, b, c = pnma.lattice.abc
written["CsI3Pb-bca.cif"] = Structure(Lattice.orthorhombic(b, c, a), pnma.species,
                                      [[y, z, x] for x, y, z in pnma.frac_coords])
# Real crystals of pymatgen-test-files given there in a primitive cell (or, for V2O3, on
# rhombohedral axes), written in spglib's conventional cell of the standard setting: C2/m (Co8.cif),
# C2/c (AgO_kpath_test.cif), Cmcm (Fe3O4.cif), R-3c on hexagonal axes (V2O3.cif).
TEST_FILES = "/usr/share/doc/pymatgen-test-files/examples/test_files/"
for name, source in (("Co8-C2m.cif", "Co8.cif"), ("AgO-C2c.cif", "AgO_kpath_test.cif"),
                     ("Fe3O4-Cmcm.cif", "Fe3O4.cif"), ("V2O3-R-3c.cif", "V2O3.cif")):
    written[name] = conventional(CifParser(TEST_FILES + source).get_structures(primitive=False)[0])
# Anatase, TiO2 (I4_1/amd): a = 3.785, c = 9.514, Ti at 0 0 0 and O at 0 0 0.2081 (origin choice 1).
written["anatase.cif"] = conventional(Structure.from_spacegroup(
    "I4_1/amd", Lattice.tetragonal(3.785, 9.514), ["Ti", "O"], [[0, 0, 0], [0, 0, 0.2081]]))
for name, s in written.items():
    CifWriter(conventional(s) if name in ("hexagonal-W.cif", "AlB2.cif") else s).write_file(name)

# Graphite.cif (P6_3/mmc) and Li2O.cif (Fm-3m) are copied unchanged from pymatgen-test-files: real
# conventional cells with their symmetry operators.
with open("finder-groups.expect", "w") as out:
    for name in ("CsI3Pb.cif", "CsSnI3.cif", "C26H16BeN2O2S2.cif", "Graphite.cif", "Li2O.cif", *written):
        s = CifParser(name).get_structures(primitive=False)[0]
        number, symbol = group(s)
        out.write(f"{name} {len(s)} {number} {symbol}\n")
