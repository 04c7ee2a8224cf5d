#!/usr/bin/python3
# Writes iodine-below-face.cif (one iodine just below the c face of a P1 cell) and, for it and
# the copied real files CsI3Pb.cif and CsSnI3.cif, face-duplicates.expect: the file, the number
# of atoms in one cell as pymatgen reads it, and the space group spglib finds (the same from
# 1e-3 to 1e-5). Run from this directory with Debian's python.
import warnings

import spglib
from pymatgen.io.cif import CifParser

warnings.simplefilter("ignore")

with open("iodine-below-face.cif", "w") as f:
    f.write("""data_iodine
_cell_length_a 7.0
_cell_length_b 7.0
_cell_length_c 7.0
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
_symmetry_space_group_name_H-M 'P 1'
_symmetry_Int_Tables_number 1
loop_
_symmetry_equiv_pos_as_xyz
'x, y, z'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
I1 I 0.3 0.3 -0.0016
""")

with open("face-duplicates.expect", "w") as out:
    for name in ("iodine-below-face.cif", "CsI3Pb.cif", "CsSnI3.cif"):
        s = CifParser(name).get_structures(primitive=False)[0]
        cell = (s.lattice.matrix, s.frac_coords, [site.specie.Z for site in s])
        groups = {spglib.get_spacegroup(cell, symprec=p) for p in (1e-3, 1e-4, 1e-5)}
        assert len(groups) == 1, groups
        number = int(groups.pop().split("(")[1].rstrip(")"))
        out.write(f"{name} {len(s)} {number}\n")
