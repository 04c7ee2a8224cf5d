#!/usr/bin/python3
"""The VASP structure files (POSCAR) of the export checked by ASE, pymatgen, spglib and Open Babel.

Inputs, written here with ASE (the crystals given by symmetry are ../cif/quartz-symbol.cif and
../cif/nacl-symbol.cif):
    POSCAR-nacl-conventional   rock salt, the conventional cell, Na and Cl alternating
    POSCAR-si-primitive        diamond Si, the primitive cell (lattice vectors not along x, y, z)
Outputs of the program, written by the C++ test with
    KORVIX_WRITE_GOLDEN=$PWD <build>/tests/korvix_core_tests \\
        --gtest_filter='VaspWriter.PoscarsThatAsePymatgenAndOpenBabelAgreeWith:VaspWriter.Potcar*'
    quartz.POSCAR, si-primitive.POSCAR   the whole cell of the input
    nacl-2x1x1.POSCAR                    rock salt by symmetry, a display range of two cells along a
    nacl-vacuum.POSCAR                   the same, one cell, vacuum 10, 0 and -5 (a grows by 10)
    nacl-selective.POSCAR                the same, selective dynamics with the flags T T F
    nacl-order.POSCAR                    POSCAR-nacl-conventional with its atom order kept
This script refuses them unless ASE, pymatgen and Open Babel read from each the species and counts,
the cell and the positions that ASE reads from the input (made into the same supercell or slab),
spglib finds the input's space group, and no two atoms come within 0.01 A of each other under the
minimum image. Then make_potcar_stubs.py describes the POTCAR the test assembled.
Run from this folder: /usr/bin/python3 make_vasp_exports.py
"""
import os
import warnings

import numpy as np
import spglib
from ase.build import bulk
from ase.io import read, write
from openbabel import openbabel, pybel
from pymatgen.io.vasp import Poscar

warnings.simplefilter("ignore")
here = os.path.dirname(os.path.abspath(__file__))
os.chdir(here)
openbabel.obErrorLog.SetOutputLevel(0)

write("POSCAR-nacl-conventional", bulk("NaCl", "rocksalt", a=5.64, cubic=True), format="vasp", direct=True,
      vasp5=True)
write("POSCAR-si-primitive", bulk("Si", "diamond", a=5.43), format="vasp", direct=True, vasp5=True)


def group(atoms):
    return spglib.get_symmetry_dataset((atoms.cell[:], atoms.get_scaled_positions(), atoms.numbers),
                                       symprec=1e-3)["number"]


def same_sites(name, reader, cell, symbols, positions, want):
    """Every atom of `want` once among the atoms read, by element, under the minimum image."""
    assert len(symbols) == len(want), (name, reader, len(symbols), len(want))
    assert sorted(symbols) == sorted(want.get_chemical_symbols()), (name, reader)
    assert np.allclose(cell, want.cell[:], atol=1e-6), (name, reader, cell, want.cell[:])
    inv = np.linalg.inv(want.cell[:])
    used = set()
    for sym, pos in zip(want.get_chemical_symbols(), want.positions):
        best = None
        for k, (s, p) in enumerate(zip(symbols, positions)):
            if k in used or s != sym:
                continue
            d = (np.array(p) - pos) @ inv
            d -= np.round(d)
            dist = np.linalg.norm(d @ want.cell[:])
            if best is None or dist < best[0]:
                best = (dist, k)
        assert best is not None and best[0] < 1e-5, (name, reader, sym, pos, best)
        used.add(best[1])


def check(name, want, flags=None):
    got = read(name, format="vasp")
    same_sites(name, "ase", got.cell[:], got.get_chemical_symbols(), got.positions, want)
    pmg = Poscar.from_file(name, check_for_POTCAR=False).structure
    same_sites(name, "pymatgen", pmg.lattice.matrix, [str(s.specie) for s in pmg], pmg.cart_coords, want)
    ob = next(pybel.readfile("vasp", name))
    cell = openbabel.toUnitCell(ob.OBMol.GetData(openbabel.UnitCell))
    rows = np.array([[v.GetX(), v.GetY(), v.GetZ()] for v in cell.GetCellVectors()])
    same_sites(name, "obabel", rows, [openbabel.GetSymbol(a.atomicnum) for a in ob.atoms],
               [a.coords for a in ob.atoms], want)
    if want.pbc.all() and want.cell.rank == 3:
        assert group(got) == group(want), (name, group(got), group(want))
    d = got.get_all_distances(mic=True) + np.eye(len(got)) * 99
    assert d.min() > 0.01, (name, d.min())
    if flags is not None:
        sd = Poscar.from_file(name, check_for_POTCAR=False).selective_dynamics
        assert all(list(row) == flags for row in sd), (name, sd[0])
        # ASE marks the fixed directions: the flags turned round, on every atom.
        assert len(got.constraints) == len(got), (name, len(got.constraints))
        assert all([not m for m in c.mask] == flags for c in got.constraints), (name, got.constraints[0].mask)


def slab(atoms, vacuum):
    out = atoms.copy()
    cell = out.cell[:].copy()
    for k, v in enumerate(vacuum):
        cell[k] *= (np.linalg.norm(cell[k]) + max(v, 0)) / np.linalg.norm(cell[k])
    out.set_cell(cell, scale_atoms=False)
    return out


quartz = read("../cif/quartz-symbol.cif")
nacl = read("../cif/nacl-symbol.cif")
check("quartz.POSCAR", quartz)
check("si-primitive.POSCAR", read("POSCAR-si-primitive"))
check("nacl-2x1x1.POSCAR", nacl * (2, 1, 1))
check("nacl-vacuum.POSCAR", slab(nacl, (10, 0, -5)))
check("nacl-selective.POSCAR", nacl, flags=[True, True, False])
alternating = read("POSCAR-nacl-conventional")
check("nacl-order.POSCAR", alternating)
assert read("nacl-order.POSCAR").get_chemical_symbols() == alternating.get_chemical_symbols()
print("every POSCAR reads back as the input")
