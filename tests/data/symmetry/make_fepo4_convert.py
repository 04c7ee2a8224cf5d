#!/usr/bin/python3
"""FePO4 (heterosite, Pnma) as a VASP POSCAR without symmetry, for the space-group finder's Convert.

POSCAR-FePO4-pnma  the 24 atoms of the orthorhombic cell, written by pymatgen's Poscar.
fepo4-pnma.txt     what spglib finds in those atoms (number, symbol), then the atoms themselves,
                   one line each: element and fractional coordinates. The converted crystal must
                   hold exactly these atoms, so spglib finds Pnma in it as well.

Run in this folder with Debian's python3-pymatgen and python3-spglib:
    /usr/bin/python3 make_fepo4_convert.py
"""
import spglib
from pymatgen.core import Lattice, Structure
from pymatgen.io.vasp import Poscar

# Heterosite coordinates rounded to four places; Fe, P and two O on 4c, one O on 8d.
structure = Structure.from_spacegroup(
    "Pnma", Lattice.orthorhombic(9.821, 5.792, 4.788), ["Fe", "P", "O", "O", "O"],
    [[0.2757, 0.25, 0.9478], [0.0939, 0.25, 0.3951], [0.1199, 0.25, 0.7112], [0.4434, 0.25, 0.1601],
     [0.1659, 0.0474, 0.2517]])
assert len(structure) == 24

Poscar(structure).write_file("POSCAR-FePO4-pnma")
back = Poscar.from_file("POSCAR-FePO4-pnma").structure
cell = (back.lattice.matrix, back.frac_coords, [s.specie.Z for s in back])
data = spglib.get_symmetry_dataset(cell, symprec=1e-3)
number = data["number"] if isinstance(data, dict) else data.number
symbol = data["international"] if isinstance(data, dict) else data.international
with open("fepo4-pnma.txt", "w") as f:
    f.write("# spglib on POSCAR-FePO4-pnma: group number and symbol, then the atoms of the cell\n")
    f.write("%d %s\n" % (number, symbol))
    for site in back:
        f.write("%s %.6f %.6f %.6f\n" % ((site.specie.symbol,) + tuple(site.frac_coords % 1.0)))
