#!/usr/bin/python3
# Writes the conventional cells hexagonal-W.cif and AlB2.cif (P6/mmm) and AlP3O9-Cc.cif (a real Cc
# crystal, the AlP3O9 of space_group_structs/ICSD_170.cif of Debian's pymatgen-test-files, given
# there in the I-centred cell I1c1), AlP3O9-I1c1.cif (the same crystal in that cell, as pymatgen
# reads it), CsI3Pb-bca.cif (the Pnma crystal of CsI3Pb.cif with its axes a, b, c renamed c, a, b:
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

TESTFILES = "/usr/share/doc/pymatgen-test-files/examples/test_files/"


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


icsd170 = CifParser(TESTFILES + "space_group_structs/ICSD_170.cif").get_structures(primitive=False)[0]
written = {
    "hexagonal-W.cif": Structure(Lattice.hexagonal(2.77, 2.79), ["W"], [[0, 0, 0]]),
    "AlB2.cif": Structure(Lattice.hexagonal(3.009, 3.262), ["Al", "B", "B"],
                          [[0, 0, 0], [1 / 3, 2 / 3, 0.5], [2 / 3, 1 / 3, 0.5]]),
    "AlP3O9-Cc.cif": conventional(icsd170),
    "AlP3O9-I1c1.cif": icsd170,
}
pnma = CifParser("CsI3Pb.cif").get_structures(primitive=False)[0]
a, b, c = pnma.lattice.abc
written["CsI3Pb-bca.cif"] = Structure(Lattice.orthorhombic(b, c, a), pnma.species,
                                      [[y, z, x] for x, y, z in pnma.frac_coords])
for name, s in written.items():
    CifWriter(conventional(s) if name in ("hexagonal-W.cif", "AlB2.cif") else s).write_file(name)

with open("finder-groups.expect", "w") as out:
    for name in ("CsI3Pb.cif", "CsSnI3.cif", "C26H16BeN2O2S2.cif", *written):
        s = CifParser(name).get_structures(primitive=False)[0]
        number, symbol = group(s)
        out.write(f"{name} {len(s)} {number} {symbol}\n")
