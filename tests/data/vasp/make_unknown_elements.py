#!/usr/bin/python3
"""Writes files whose element names are no element symbols, and what they must open as.

vasprun-element-r.xml: the real Zr_Vasprun/vasprun.xml of Debian's pymatgen-test-files cut to its
first ionic step (the densities of states, eigenvalues and projections left out), whose atom table
names zirconium "r"; the pseudopotential title "PAW_PBE Zr_sv" names it. vasprun-element-r.expect
holds pymatgen's reading of the cut file (its last structure, species from the pseudopotentials).
vasprun-element-x.xml names the same atom "X" (as VASP writes a symbol it cannot fit); in
vasprun-element-unnamed.xml no pseudopotential title names it either, which refuses the file.
POSCAR-unknown-element names the species "Zz O", no element; it is refused too.

Run from this directory with Debian's python: /usr/bin/python3 make_unknown_elements.py
"""
import os
import sys
import warnings

from pymatgen.io.vasp.outputs import Vasprun

warnings.simplefilter("ignore")
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402
from pymatgen.io.ase import AseAtomsAdaptor  # noqa: E402

source = "/usr/share/doc/pymatgen-test-files/examples/test_files/Zr_Vasprun/vasprun.xml"
lines = open(source).read().split("\n")
first_end = next(i for i, l in enumerate(lines) if l.strip() == "</structure>" and i > 600)
cut = lines[:first_end + 1]
# Energies of the step, then the end of the calculation and the final structure.
after = lines[first_end + 1:]
energy_end = next(i for i, l in enumerate(after) if l.strip().startswith("<eigenvalues>"))
tail_start = next(i for i, l in enumerate(lines) if l.strip() == "</calculation>")
text = "\n".join(cut + after[:energy_end] + lines[tail_start:])
with open(os.path.join(here, "vasprun-element-r.xml"), "w") as f:
    f.write(text)
run = Vasprun(os.path.join(here, "vasprun-element-r.xml"), parse_dos=False, parse_eigen=False,
              parse_projected_eigen=False, parse_potcar_file=False)
write_expect(os.path.join(here, "vasprun-element-r.expect"), AseAtomsAdaptor.get_atoms(run.final_structure))

x = text.replace("<rc><c>r </c><c>   3</c></rc>", "<rc><c>X </c><c>   3</c></rc>").replace(
    "<c>   1</c><c>r </c>", "<c>   1</c><c>X </c>")
assert x != text
with open(os.path.join(here, "vasprun-element-x.xml"), "w") as f:
    f.write(x)
unnamed = text.replace("PAW_PBE Zr_sv 04Jan2005", "PAW_PBE Qq 04Jan2005")
assert unnamed != text
with open(os.path.join(here, "vasprun-element-unnamed.xml"), "w") as f:
    f.write(unnamed)

with open(os.path.join(here, "POSCAR-unknown-element"), "w") as f:
    f.write("made-up species\n1.0\n4.0 0.0 0.0\n0.0 4.0 0.0\n0.0 0.0 4.0\nZz O\n2 1\nDirect\n"
            "0.0 0.0 0.0\n0.5 0.5 0.0\n0.5 0.0 0.5\n")
