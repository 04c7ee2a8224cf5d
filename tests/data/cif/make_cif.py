#!/usr/bin/python3
"""Writes the CIF fixtures and what ASE reads from them (*.expect).

quartz-operators.cif lists the operators of P3_221 and labels without _atom_site_type_symbol;
quartz-symbol.cif is the same block with only the Hermann-Mauguin symbol. Both expand to one crystal.
rutile-ase.cif is written by ASE itself (P1, all atoms, type symbols).
"""
import os
import sys

from ase.io import read, write
from ase.spacegroup import Spacegroup, crystal

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

os.chdir(here)

a, c = 4.9134, 5.4052
sites = [("Si1", (0.4697, 0.0, 0.0)), ("O1", (0.4135, 0.2669, 0.1191))]


def fmt_op(rot, trans):
    parts = []
    for row, t in zip(rot, trans):
        s = ""
        for coef, name in zip(row, "xyz"):
            if coef == 1:
                s += "+" + name
            elif coef == -1:
                s += "-" + name
        s = s.lstrip("+")
        if abs(t) > 1e-9:
            from fractions import Fraction
            s += "+" + str(Fraction(t).limit_denominator(12))
        parts.append(s)
    return ", ".join(parts)


def quartz_block(with_ops, name="quartz", extra=""):
    lines = ["data_" + name,
             "_chemical_formula_sum 'O2 Si'",
             "_cell_length_a %.4f" % a, "_cell_length_b %.4f" % a, "_cell_length_c %.4f" % c,
             "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 120",
             "_symmetry_space_group_name_H-M 'P 32 2 1'",
             "_symmetry_Int_Tables_number 154"]
    lines += extra.splitlines()
    if with_ops:
        lines += ["loop_", "_symmetry_equiv_pos_site_id", "_symmetry_equiv_pos_as_xyz"]
        for i, (rot, trans) in enumerate(Spacegroup(154).get_symop()):
            lines.append("%d '%s'" % (i + 1, fmt_op(rot, trans)))
    lines += ["loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
              "_atom_site_occupancy"]
    for label, (x, y, z) in sites:
        lines.append("%s %.4f(2) %.4f %.4f 1.0" % (label, x, y, z))
    return "\n".join(lines) + "\n"


with open("quartz-operators.cif", "w") as f:
    f.write(quartz_block(True))
with open("quartz-symbol.cif", "w") as f:
    f.write(quartz_block(False))
write_expect("quartz.expect", read("quartz-operators.cif"))
write_expect("quartz-symbol.expect", read("quartz-symbol.cif"))

# Two data blocks; the first has a text field holding a line that starts with data_ and a line
# of 3000 characters.
long_title = "_publ_section_title '" + "long " * 600 + "'"
first = quartz_block(True, "first", ";\nnotes\ndata_not_a_block\n;\n" + long_title).replace(
    "_chemical_formula_sum 'O2 Si'", "_chemical_formula_sum 'O2 Si'\n_publ_section_comment")
with open("cif-two-blocks.cif", "w") as f:
    f.write(first + "\n" + quartz_block(False, "second"))

# ASE's own CIF writer: rutile, all atoms in P1.
rutile = crystal(["Ti", "O"], basis=[(0, 0, 0), (0.3, 0.3, 0.0)], spacegroup=136, cellpar=[4.6, 4.6, 2.95, 90, 90, 90])
write("rutile-ase.cif", rutile)
write_expect("rutile-ase.expect", read("rutile-ase.cif"))

# Crystals given only by their Hermann-Mauguin symbol: ASE expands them, and spglib, given ASE's
# cell, finds the same group; the number of atoms of the cell goes to symbol-counts.expect.
import numpy as np  # noqa: E402
import spglib  # noqa: E402


def symbol_block(name, cellpar, symbol, number, atoms):
    lines = ["data_" + name] + ["_cell_%s %.4f" % (t, v) for t, v in zip(
        ["length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma"], cellpar)]
    lines += ["_symmetry_space_group_name_H-M '%s'" % symbol, "_symmetry_Int_Tables_number %d" % number,
              "loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
              "_atom_site_fract_z"]
    lines += ["%s %s %.4f %.4f %.4f" % (label, el, *p) for label, el, p in atoms]
    return "\n".join(lines) + "\n"


symbol_only = [
    ("nacl-symbol", [5.64, 5.64, 5.64, 90, 90, 90], "F m -3 m", 225,
     [("Na1", "Na", (0, 0, 0)), ("Cl1", "Cl", (0.5, 0.5, 0.5))]),
    ("corundum-symbol", [4.7589, 4.7589, 12.991, 90, 90, 120], "R -3 c", 167,
     [("Al1", "Al", (0, 0, 0.35216)), ("O1", "O", (0.30624, 0, 0.25))]),
    ("p21c-symbol", [5.2, 6.1, 7.3, 90, 104.5, 90], "P 1 21/c 1", 14,
     [("C1", "C", (0.1234, 0.2345, 0.3456)), ("N1", "N", (0.5, 0, 0))]),
]
counts = []
for name, cellpar, symbol, number, sites_ in symbol_only:
    with open(name + ".cif", "w") as f:
        f.write(symbol_block(name, cellpar, symbol, number, sites_))
    atoms = read(name + ".cif")
    write_expect(name + ".expect", atoms)
    found = spglib.get_symmetry_dataset((atoms.cell[:], atoms.get_scaled_positions(), atoms.numbers), symprec=1e-3)
    number_found = found["number"] if isinstance(found, dict) else found.number
    assert number_found == number, (name, number_found)
    counts.append("%s.cif %d %d\n" % (name, len(atoms), number))
atoms = read("quartz-symbol.cif")
found = spglib.get_symmetry_dataset((atoms.cell[:], atoms.get_scaled_positions(), atoms.numbers), symprec=1e-3)
assert (found["number"] if isinstance(found, dict) else found.number) == 154
counts.append("quartz-symbol.cif %d 154\n" % len(atoms))
with open("symbol-counts.expect", "w") as f:
    f.write("".join(counts))
