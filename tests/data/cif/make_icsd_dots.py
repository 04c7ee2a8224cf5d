#!/usr/bin/python3
"""An ICSD-style CIF that writes zeros as "." (and one unknown value as "?"), with what ASE makes
of the same crystal.

rutile-icsd-dots.cif: rutile (P4_2/mnm) in the layout of an ICSD export: oxidation states in the
type symbols, numbers like ".3049" and "1.", uncertainties, and "." for every coordinate that is 0
(one z written "?"), an empty displacement given as ".".
rutile-icsd-dots.expect: the atoms of the cell as ASE's crystal() expands the same sites.

Run with Debian's Python (python3-ase):  /usr/bin/python3 make_icsd_dots.py
"""
import os
import sys

from ase.spacegroup import crystal

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

a, c, x = 4.5937, 2.9587, 0.3049
atoms = crystal(["Ti", "O"], basis=[(0, 0, 0), (x, x, 0)], spacegroup=136, cellpar=[a, a, c, 90, 90, 90])
write_expect(os.path.join(here, "rutile-icsd-dots.expect"), atoms)

cif = """data_9161-ICSD
_database_code_ICSD 9161
_chemical_name_systematic 'Titanium oxide - rutile'
_chemical_formula_sum 'O2 Ti1'
_cell_length_a %(a).4f(2)
_cell_length_b %(a).4f(2)
_cell_length_c %(c).4f(1)
_cell_angle_alpha 90.
_cell_angle_beta 90.
_cell_angle_gamma 90.
_cell_volume 62.43
_cell_formula_units_Z 2
_symmetry_space_group_name_H-M 'P 42/m n m'
_symmetry_Int_Tables_number 136
loop_
_atom_type_symbol
_atom_type_oxidation_number
Ti4+ 4
O2- -2
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_symmetry_multiplicity
_atom_site_Wyckoff_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_B_iso_or_equiv
_atom_site_occupancy
_atom_site_attached_hydrogens
Ti1 Ti4+ 2 a . . ? .42(2) 1. 0
O1 O2- 4 f %(x)s(2) %(x)s(2) . . 1. 0
#End of TTdata_9161-ICSD
""" % {"a": a, "c": c, "x": ("%.4f" % x)[1:]}
with open(os.path.join(here, "rutile-icsd-dots.cif"), "w") as out:
    out.write(cif)
print(len(atoms), "atoms")
