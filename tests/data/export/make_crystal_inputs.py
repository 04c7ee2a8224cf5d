#!/usr/bin/python3
"""The inputs of exciting/ELK, ABINIT, Quantum ESPRESSO, DL_POLY and SIESTA written by the export, checked by
ASE (and pymatgen for Quantum ESPRESSO).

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
    nacl.fdf                 SIESTA, Angstrom, the three "Clear" boxes ticked
    nacl-fractional.fdf      SIESTA, fractional coordinates
    nacl-2x2x2.fdf           SIESTA, fractional, a display of 2 x 2 x 2 cells
and, with --gtest_filter='CrystalInputWriters.SiestaZMatrixOfTwentySevenLines',
    chain27.fdf              SIESTA, the Z-matrix of a chain of 27 carbon atoms
This script refuses them unless each reads back as the cell and the atoms that ASE reads from the
input (made into the same supercell): ASE's dlp4, elk, abinit-in (after an rprim line, which its reader
needs beside angdeg), espresso-in and fdf readers, and pymatgen's PWInput for the species and crystal
coordinates of the Quantum ESPRESSO texts. The Z-matrix text must have
one line per atom, each line's variables named with its tag (BA2, CA3, ..., AB27) and defined below
"variables".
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
from ase.io.siesta import read_fdf
from pymatgen.io.pwscf import PWInput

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
# The text has the cell in Bohr of 0.5291772111941798 A (CODATA 2018); ASE's reader takes its
# default Bohr (CODATA 2014, 0.52917721067), apart in the ninth digit.
same_sites("nacl.elk.in", "ase elk", got.cell[:], got.get_chemical_symbols(), got.positions, nacl)

with open("nacl.abinit.in") as f:
    text = f.read()
got = read_abinit_in(io.StringIO(text + "rprim 1 0 0 0 1 0 0 0 1\n"))
same_sites("nacl.abinit.in", "ase abinit-in", got.cell[:], got.get_chemical_symbols(), got.positions, nacl)

for name, want in (("nacl.espresso.in", nacl), ("nacl-2x2x2.espresso.in", nacl * (2, 2, 2))):
    with open(name) as f:
        got = read_espresso_in(f)
    same_sites(name, "ase espresso-in", got.cell[:], got.get_chemical_symbols(), got.positions, want)
    # This pymatgen wants a unit word after CELL_PARAMETERS (a bare one means alat to Quantum
    # ESPRESSO) and the position mode without braces, and takes the cell lines as Angstrom: it
    # checks the species and the crystal coordinates, in the cell ASE read. Its site properties of
    # indexed keywords (starting_magnetization(1)) break it, so those lines stay out.
    with open(name) as f:
        text = f.read().replace("CELL_PARAMETERS\n", "CELL_PARAMETERS alat\n").replace("{crystal}", "crystal")
    text = "\n".join(l for l in text.split("\n") if not l.startswith("starting_magnetization"))
    pw = PWInput.from_str(text).structure if hasattr(PWInput, "from_str") else PWInput.from_string(text).structure
    same_sites(name, "pymatgen PWInput", got.cell[:], [s.specie.symbol for s in pw], pw.frac_coords @ got.cell[:],
               want)

for name, want in (("nacl.fdf", nacl), ("nacl-fractional.fdf", nacl), ("nacl-2x2x2.fdf", nacl * (2, 2, 2))):
    fdf = read_fdf(name)
    species = {int(row[0]): row[2] for row in fdf["chemicalspecieslabel"]}
    assert int(fdf["numberofspecies"][0]) == len(species), name
    assert fdf["latticeconstant"] == ["1.0", "Ang"], name
    cell = np.array([[float(x) for x in row] for row in fdf["latticevectors"]])
    rows = fdf["atomiccoordinatesandatomicspecies"]
    assert int(fdf["numberofatoms"][0]) == len(rows), name
    xyz = np.array([[float(x) for x in row[:3]] for row in rows])
    if fdf["atomiccoordinatesformat"][0].lower() == "fractional":
        xyz = xyz @ cell
    same_sites(name, "ase read_fdf", cell, [species[int(row[3])] for row in rows], xyz, want)

fdf = read_fdf("chain27.fdf")
block = fdf["zmatrix"]
assert block[0] == ["molecule", "fractional"], block[0]
split = block.index(["variables"])
lines, values = block[1:split], {row[0].rstrip("="): float(row[1]) for row in block[split + 1:]}
assert len(lines) == 27 == int(fdf["numberofatoms"][0]), len(lines)
for k, line in enumerate(lines):
    tag = chr(65 + k % 26) + chr(65 + k // 26) + str(k + 1)
    names = [w for w in line if w[0] in "RWD" and w[1:] == tag]
    assert len(names) == min(k, 3), (k, line)
    for n in names:
        assert n in values, (n, sorted(values))
assert values["RAB27"] == 1.54 and values["WAB27"] == 109.47 and values["DAB27"] == 180.0, values
assert len(values) == 1 + 2 + 3 * 24, len(values)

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
