#!/usr/bin/python3
"""Writes the reference data of the crystal-page tests. Run with Debian's python3 (python3-ase,
python3-spglib, python3-pymatgen):

    /usr/bin/python3 tests/data/build/make_crystal_page.py

- group62-settings.txt: every setting symbol spglib knows for space group 62 with its axis order
  ("ba-c" written with "o" for "-c", as the program names the orders).
- corundum-167-rhombohedral.txt: corundum on rhombohedral axes, independent atoms and the full
  cell that ASE's ase.spacegroup.crystal makes (cell coordinates wrapped into [0, 1)).
- cif-*.txt: for five CIFs of pymatgen-test-files (copied beside this script), the conventional
  standard cell of pymatgen's SpacegroupAnalyzer: group, origin choice (2 where spglib's standard
  is the second origin), cell constants, one representative of every set of equivalent sites and
  every atom of the cell.
"""
import os

import numpy as np
import spglib
from ase.data import atomic_numbers
from ase.spacegroup import crystal
from pymatgen.core import Structure
from pymatgen.symmetry.analyzer import SpacegroupAnalyzer

HERE = os.path.dirname(os.path.abspath(__file__))


def wrap(f):
    f = np.mod(np.array(f, float), 1.0)
    f[np.abs(f - 1.0) < 1e-6] = 0.0
    f[np.abs(f) < 1e-6] = 0.0
    return f


def settings():
    with open(os.path.join(HERE, "group62-settings.txt"), "w") as out:
        out.write("# symbol axis-order (spglib %s)\n" % spglib.__version__)
        for hall in range(1, 531):
            t = spglib.get_spacegroup_type(hall)
            if t["number"] != 62:
                continue
            order = t["choice"].replace("-c", "o") or "-"
            out.write("%s %s\n" % (t["international_short"], order))


def write_sites(out, group, origin, axis, cellpar, independent, full):
    out.write("group %d\norigin %d\naxis %d\n" % (group, origin, axis))
    out.write("cell %.6f %.6f %.6f %.6f %.6f %.6f\n" % tuple(cellpar))
    out.write("independent %d\n" % len(independent))
    for z, f in independent:
        out.write("%d %.10f %.10f %.10f\n" % (z, f[0], f[1], f[2]))
    out.write("expected %d\n" % len(full))
    for z, x, y, zz in sorted((int(z), *wrap(f)) for z, f in full):
        out.write("%d %.10f %.10f %.10f\n" % (z, x, y, zz))


def corundum():
    # The rhombohedral axes of corundum's hexagonal cell (a 4.7602, c 12.9933); Al at (x, x, x),
    # O at (x, 1/2 - x, 1/4).
    a, c = 4.7602, 12.9933
    ar = np.sqrt(a * a / 3 + c * c / 9)
    al = np.degrees(np.arccos((2 * c * c - 3 * a * a) / (2 * c * c + 6 * a * a)))
    basis = [(0.35216, 0.35216, 0.35216), (0.55624, -0.05624, 0.25)]
    atoms = crystal(["Al", "O"], basis=basis, spacegroup=167, setting=2, cellpar=[ar, ar, ar, al, al, al])
    assert len(atoms) == 10
    with open(os.path.join(HERE, "corundum-167-rhombohedral.txt"), "w") as out:
        out.write("# corundum, R-3c on rhombohedral axes (ASE)\n")
        write_sites(out, 167, 1, 1, [ar, ar, ar, al, al, al],
                    [(13, wrap(basis[0])), (8, wrap(basis[1]))],
                    list(zip(atoms.numbers, atoms.get_scaled_positions(wrap=True))))


# Groups whose standard setting in spglib is the second origin choice.
SECOND_ORIGIN = {48, 50, 59, 68, 70, 85, 86, 88, 125, 126, 129, 130, 133, 134, 137, 138, 141, 142, 201, 203,
                 222, 224, 227, 228}


def from_cif(name):
    s = Structure.from_file(os.path.join(HERE, name))
    conv = SpacegroupAnalyzer(s, symprec=0.01).get_refined_structure()
    sga = SpacegroupAnalyzer(conv, symprec=0.01)
    group = sga.get_space_group_number()
    sym = sga.get_symmetrized_structure()
    independent = [(atomic_numbers[sites[0].specie.symbol], wrap(sites[0].frac_coords))
                   for sites in sym.equivalent_sites]
    full = [(atomic_numbers[site.specie.symbol], site.frac_coords) for site in conv]
    lat = conv.lattice
    base = os.path.splitext(name)[0]
    with open(os.path.join(HERE, "cif-%s.txt" % base), "w") as out:
        out.write("# %s: conventional standard cell of pymatgen's SpacegroupAnalyzer (%s)\n"
                  % (name, sga.get_space_group_symbol()))
        write_sites(out, group, 2 if group in SECOND_ORIGIN else 1, 0,
                    [lat.a, lat.b, lat.c, lat.alpha, lat.beta, lat.gamma], independent, full)


settings()
corundum()
for cif in ["Li2O.cif", "LiFePO4.cif", "V2O3.cif", "Graphite.cif", "Fe3O4.cif"]:
    from_cif(cif)
