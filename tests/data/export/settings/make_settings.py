#!/usr/bin/python3
"""Crystals in the settings a writer that names a space group meets, a box trajectory with
non-orthogonal vectors, and what ASE reads from the texts of the writers whose formats no other
program reads.

Run with Debian's Python (python3-pymatgen, python3-ase) in this folder:

    /usr/bin/python3 make_settings.py

writes
  - p21c-unique-c.cif: the P 1 21/c 1 crystal of ../p21c.cif on axes a' = c, b' = a, c' = b,
    where the twofold screw axis is c and the glide is along a (P 1 1 21/a), with its operators;
  - cu-fcc-box.xyz: an extended XYZ trajectory of three frames of copper in the primitive cell of
    fcc (vectors at 60 degrees), each frame's atoms moved a little and the vectors strained;
  - NAME.ref for every structure of this folder the C++ test ExportSettings.* opens: the atoms of the cell once
    as pymatgen reads the file (ASE for the box, at its third frame), the cell's a along x and b in
    the xy plane as the program builds a cell from its constants; vasprun-relax-step2.ref the second
    step of ../../vasp/vasprun-vasp5-relax.xml (a relaxation whose cell changes and whose b and c
    are not orthogonal to a) as ASE reads it.

    KORVIX_WRITE_GOLDEN=$PWD <build>/tests/korvix_core_tests --gtest_filter='ExportSettings.*'
        (in this folder) then writes the program's texts NAME.written.EXT of the formats that name a
        group and that no reader of ASE or pymatgen reads (CRYSTAL, LMTO, SCHAKAL, CrystalMaker,
        FPLO), and

    /usr/bin/python3 make_settings.py read

reads each by the format's layout with ASE expanding the group in its standard setting (the
parsers of ../readback/make_readback.py) into NAME.written.EXT.ase-spacegroup.expect and checks it
against NAME.ref (prints every fault, exits 1 on one).
"""
import glob
import os
import sys
import warnings

import numpy as np
from ase import Atoms
from ase.geometry import cellpar_to_cell
from ase.io import read, write
from pymatgen.core import Structure

warnings.filterwarnings("ignore")
HERE = os.path.dirname(os.path.abspath(__file__))
EXPORT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(EXPORT, "readback"))
sys.path.insert(0, os.path.join(EXPORT, "hazards"))
import make_hazards  # noqa: E402
import make_readback  # noqa: E402

CRYSTALS = ("V2O3", "nosymm", "p21c-unique-c", "AgO-C-1", "ICSD_170", "Cu7Te5", "senegalite-P21nb")
RHOMBOHEDRAL = ("V2O3",)
TEST_FILES = "/usr/share/doc/pymatgen-test-files/examples/test_files"
HAZARDS = ("nosymm", "AgO-C-1", "ICSD_170", "Cu7Te5")


def crystal_file(name):
    folder = os.path.join(EXPORT, "hazards") if name in HAZARDS else HERE
    return os.path.join(folder, name + ".cif")


def make_unique_c():
    lines = open(os.path.join(EXPORT, "p21c.cif")).read().split("\n")
    s = Structure.from_file(os.path.join(EXPORT, "p21c.cif"))
    a, b, c = s.lattice.abc
    al, be, ga = s.lattice.angles
    out = [
        "# The crystal of ../p21c.cif on axes a' = c, b' = a, c' = b (make_settings.py)",
        "data_p21c_unique_c",
        "_cell_length_a %.8f" % c, "_cell_length_b %.8f" % a, "_cell_length_c %.8f" % b,
        "_cell_angle_alpha %.8f" % al, "_cell_angle_beta %.8f" % ga, "_cell_angle_gamma %.8f" % be,
        "_symmetry_space_group_name_H-M 'P 1 1 21/a'",
        "loop_", "_symmetry_equiv_pos_as_xyz",
        "'x,y,z'", "'-x+1/2,-y,z+1/2'", "'-x,-y,-z'", "'x+1/2,y,-z+1/2'",
        "loop_", "_atom_site_type_symbol", "_atom_site_label",
        "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
    ]
    body = False
    for l in lines:
        w = l.split()
        if len(w) == 5 and w[0] in ("Na", "Cl"):
            x, y, z = (float(v) for v in w[2:5])
            out.append("%s %s %.8f %.8f %.8f" % (w[0], w[1], z, x, y))
            body = True
    assert body
    with open(os.path.join(HERE, "p21c-unique-c.cif"), "w") as f:
        f.write("\n".join(out) + "\n")


def make_senegalite():
    """Senegalite_implicit_hydrogen.cif of pymatgen-test-files (P 21 n b) with a type symbol for each
    site: its labels O-H(n) and Wat are oxygen atoms whose hydrogen atoms are not given."""
    out = []
    for line in open(os.path.join(TEST_FILES, "Senegalite_implicit_hydrogen.cif")):
        w = line.split()
        if line.startswith("_atom_site_label"):
            out.append("_atom_site_type_symbol\n")
        elif len(w) == 4 and line[0] not in " _'" and w[0] not in ("loop_",):
            symbol = "O" if w[0].startswith(("O", "Wat")) else w[0].split("(")[0]
            line = symbol + " " + line
        out.append(line)
    with open(os.path.join(HERE, "senegalite-P21nb.cif"), "w") as f:
        f.write("# Senegalite_implicit_hydrogen.cif of pymatgen-test-files with type symbols (make_settings.py)\n")
        f.writelines(out)


def make_box():
    rng = np.random.default_rng(114)
    frames = []
    for k in range(3):
        # The primitive vectors of fcc as a relaxation keeps them: no vector along x.
        cell = np.array([[0, 1.8, 1.8], [1.8, 0, 1.8], [1.8, 1.8, 0]]) * (1 + 0.01 * k)
        cell[0] *= 1 + 0.004 * k
        frac = np.array([[0, 0, 0], [0.5, 0, 0], [0, 0.5, 0], [0, 0, 0.5], [0.5, 0.5, 0.5], [0.25, 0.3, 0.7]])
        atoms = Atoms(["Cu"] * 5 + ["O"], scaled_positions=frac, cell=cell, pbc=True)
        atoms.positions += rng.normal(0, 0.05, (6, 3))
        frames.append(atoms)
    write(os.path.join(HERE, "cu-fcc-box.xyz"), frames, format="extxyz")


def main():
    make_unique_c()
    make_senegalite()
    make_box()
    for name in CRYSTALS:
        if name in HAZARDS:
            continue  # their .ref is in ../hazards
        s = Structure.from_file(crystal_file(name))
        vectors = cellpar_to_cell(list(s.lattice.abc) + list(s.lattice.angles))
        symbols = [site.species.elements[0].symbol for site in s]
        fractions = np.array([site.frac_coords % 1.0 for site in s])
        make_hazards.write_ref(os.path.join(HERE, name + ".ref"), vectors, symbols, fractions @ vectors)
    relaxation = read(os.path.join(os.path.dirname(EXPORT), "vasp", "vasprun-vasp5-relax.xml"), index=1)
    frac = relaxation.get_scaled_positions(wrap=True)
    make_hazards.write_ref(os.path.join(HERE, "vasprun-relax-step2.ref"), relaxation.cell.array,
                           relaxation.get_chemical_symbols(), frac @ relaxation.cell.array)
    box = read(os.path.join(HERE, "cu-fcc-box.xyz"), index=2)
    frac = box.get_scaled_positions(wrap=True)
    make_hazards.write_ref(os.path.join(HERE, "cu-fcc-box-step3.ref"), box.cell.array, box.get_chemical_symbols(),
                           frac @ box.cell.array)


def read_written():
    faults = []
    for path in sorted(glob.glob(os.path.join(HERE, "*.written.*"))):
        if path.endswith(".expect"):
            continue
        name, ext = os.path.basename(path).split(".written.")
        folder = os.path.join(EXPORT, "hazards") if name in HAZARDS else HERE
        ref = make_readback.standard(make_readback.read_structure(os.path.join(folder, name + ".ref")))
        try:
            got = make_readback.standard(make_readback.read_with("ase-spacegroup", path, ext))
        except Exception as e:  # a text the layout does not read is a fault of the text
            faults.append("%s: %s: %s" % (os.path.basename(path), type(e).__name__, e))
            continue
        make_readback.write_structure(path + ".ase-spacegroup.expect", *got)
        tol = 3e-2 if ext == "sch" else 5e-3
        found = make_readback.same_crystal(ref, got, tol)
        if found and name in RHOMBOHEDRAL:
            # A writer may state rhombohedral axes as their hexagonal cell (a - b, b - c, a + b + c).
            s = Structure.from_file(crystal_file(name))
            s.make_supercell([[1, -1, 0], [0, 1, -1], [1, 1, 1]])
            hexagonal = make_readback.standard(([site.species.elements[0].symbol for site in s], s.cart_coords,
                                                s.lattice.matrix))
            on_hexagonal = make_readback.same_crystal(hexagonal, got, tol)
            found = on_hexagonal if len(on_hexagonal) < len(found) else found
        faults += ["%s: %s" % (os.path.basename(path), f) for f in found]
        print("%s: %d atoms" % (os.path.basename(path), len(got[0])))
    if faults:
        print("\n".join(faults))
        sys.exit(1)
    print("OK")


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "read":
        read_written()
    else:
        main()
