#!/usr/bin/python3
"""The inputs of exciting/ELK, ABINIT, Quantum ESPRESSO and DL_POLY written by the export, checked by ASE.

Outputs of the program, written by the C++ test with
    KORVIX_WRITE_GOLDEN=$PWD <build>/tests/korvix_core_tests \\
        --gtest_filter='CrystalInputWriters.TextsThatAseReadsAsTheInput'
from ../cif/nacl-symbol.cif (rock salt by symmetry, 8 atoms in the conventional cell):
    nacl.elk.in              exciting/ELK, cell vectors in Bohr
    nacl.abinit.in           ABINIT
    nacl.espresso.in         Quantum ESPRESSO, one cell
    nacl-2x2x2.espresso.in   Quantum ESPRESSO, a display of 2 x 2 x 2 cells (coordinates halved)
    nacl.CONFIG              DL_POLY at 300 K (velocities), random numbers seeded by the test
    nacl-still.CONFIG        DL_POLY at 0 K (header "0 1", no velocities)
This script refuses them unless each reads back as the cell and the atoms that ASE reads from the
input (made into the same supercell): ASE's dlp4, elk, abinit-in (after an rprim line, which its reader
needs beside angdeg) and espresso-in readers.
Run from this folder: /usr/bin/python3 make_crystal_inputs.py
"""
import io
import os
import warnings

import numpy as np
from ase.io import read
from ase.io.abinit import read_abinit_in
from ase.io.dlp4 import read_dlp4
from ase.io.elk import read_elk
from ase.io.espresso import read_espresso_in

warnings.simplefilter("ignore")
here = os.path.dirname(os.path.abspath(__file__))
os.chdir(here)


def same_sites(name, reader, cell, symbols, positions, want, atol=1e-4):
    """Every atom of `want` exactly once among the atoms read, by element, under the minimum image."""
    assert len(symbols) == len(want), (name, reader, len(symbols), len(want))
    assert sorted(symbols) == sorted(want.get_chemical_symbols()), (name, reader)
    assert np.allclose(cell, want.cell[:], atol=atol), (name, reader, cell, want.cell[:])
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
        assert best is not None and best[0] < atol, (name, reader, sym, pos, best)
        used.add(best[1])


nacl = read("../cif/nacl-symbol.cif")

with open("nacl.elk.in") as f:
    got = read_elk(f)
# The text has the cell in Bohr of 0.529177249 A; ASE's Bohr differs in the eighth digit.
same_sites("nacl.elk.in", "ase elk", got.cell[:], got.get_chemical_symbols(), got.positions, nacl)

with open("nacl.abinit.in") as f:
    text = f.read()
got = read_abinit_in(io.StringIO(text + "rprim 1 0 0 0 1 0 0 0 1\n"))
same_sites("nacl.abinit.in", "ase abinit-in", got.cell[:], got.get_chemical_symbols(), got.positions, nacl)

for name, want in (("nacl.espresso.in", nacl), ("nacl-2x2x2.espresso.in", nacl * (2, 2, 2))):
    with open(name) as f:
        got = read_espresso_in(f)
    same_sites(name, "ase espresso-in", got.cell[:], got.get_chemical_symbols(), got.positions, want)
for name, moving in (("nacl.CONFIG", True), ("nacl-still.CONFIG", False)):
    with open(name) as f:
        lines = f.read().split("\n")
    assert lines[1].split() == (["1", "1"] if moving else ["0", "1"]), (name, lines[1])
    with open(name) as f:
        got = next(read_dlp4(f))
    same_sites(name, "ase dlp4", got.cell[:], got.get_chemical_symbols(), got.positions, nacl)
    # Three lines per atom with velocities, two without.
    assert len([l for l in lines[5:] if l.strip()]) == len(nacl) * (3 if moving else 2), name
    assert (got.get_velocities() is not None and abs(got.get_velocities()).max() > 0) == moving, name
print("every input reads back as the crystal it was written from")
