#!/usr/bin/python3
# Writes crystals whose symmetry images fall a hair beside a cell face, made there by an operator
# (not given there): p-1-near-face.cif (P -1, the inversion image of an H at z = 0.001 lands at
# z = -0.001), p3-near-face.cif (P 3: the threefold axis turns an atom at y = 0.001 to x = -0.001),
# r-3-near-face.cif (R -3 on hexagonal axes: inversion and the rhombohedral centring), and
# near-face-sites.expect: for these and the copied real C26H16BeN2O2S2.cif, the file, the number of
# atoms in one cell as pymatgen reads it, the number of its hydrogen atoms, and the space group
# spglib finds. Run from this directory with Debian's python.
import warnings

import spglib
from pymatgen.io.cif import CifParser

warnings.simplefilter("ignore")

CASES = {
    "p-1-near-face.cif": ("P -1", 2, (5, 6, 7, 90, 100, 90), ["x, y, z", "-x, -y, -z"],
                          [("H1", "H", (0.3, 0.2, 0.001)), ("O1", "O", (0.1, 0.6, 0.3))]),
    "p3-near-face.cif": ("P 3", 143, (6, 6, 5, 90, 90, 120), ["x, y, z", "-y, x-y, z", "-x+y, -x, z"],
                         [("H1", "H", (0.3, 0.001, 0.2)), ("N1", "N", (1 / 3, 2 / 3, 0.4))]),
    "r-3-near-face.cif": ("R -3", 148, (7, 7, 9, 90, 90, 120),
                          None, [("H1", "H", (0.23, 0.07, 0.9995)), ("Li1", "Li", (0, 0, 0.25))]),
}

with open("near-face-sites.expect", "w") as out:
    for name, (symbol, number, cell, ops, sites) in CASES.items():
        with open(name, "w") as f:
            f.write("data_%s\n" % name.split(".")[0])
            for key, v in zip(["length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma"], cell):
                f.write("_cell_%s %g\n" % (key, v))
            f.write("_symmetry_space_group_name_H-M '%s'\n_symmetry_Int_Tables_number %d\n" % (symbol, number))
            if ops:
                f.write("loop_\n_symmetry_equiv_pos_as_xyz\n")
                for op in ops:
                    f.write("'%s'\n" % op)
            f.write("loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                    "_atom_site_fract_z\n")
            for label, element, p in sites:
                f.write("%s %s %.6f %.6f %.6f\n" % (label, element, *p))
    for name in (*CASES, "C26H16BeN2O2S2.cif"):
        s = CifParser(name).get_structures(primitive=False)[0]
        cell = (s.lattice.matrix, s.frac_coords, [site.specie.Z for site in s])
        groups = {spglib.get_spacegroup(cell, symprec=p) for p in (1e-3, 1e-4, 1e-5)}
        assert len(groups) == 1, groups
        number = int(groups.pop().split("(")[1].rstrip(")"))
        hydrogens = sum(1 for site in s if site.specie.symbol == "H")
        out.write(f"{name} {len(s)} {hydrogens} {number}\n")
