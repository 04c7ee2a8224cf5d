#!/usr/bin/python3
"""Read-back of the texts the C++ test ExportRoundtrip.* checks: crystals written to molecule
formats (simple XYZ, XMol, PDB with its CRYST1 record, CML), DL_POLY CONFIG, CPMD, Pelto, WIEN2k and
LMTO, molecules written to simple XYZ, XMol, PDB, CML, CPMD and Pelto, and a periodic box (an MD
trajectory in extended XYZ with its Lattice) written to PDB, CML and simple XYZ.

The crystals and two of the molecules are the inputs of ../readback (make_readback.py there makes
them and their references NAME.ref); water and ammonia are made here. Run with Debian's Python:

    /usr/bin/python3 make_roundtrip.py inputs
        writes water.xyz, ammonia.xyz and their references (ASE's molecules, places rounded to
        the thousandth as the XYZ files hold them), and nacl-box.xyz: three frames of the 64 atoms
        of rock salt in its cubic 11.28 A box (ASE's 2x2x2 block of the conventional cell, the
        atoms moved by up to 0.05 A in each frame, a seeded draw), extended XYZ with the Lattice,
        and nacl-box.ref, its last frame (the one the program shows when it opens the file).

    KORVIX_WRITE_GOLDEN=$PWD <build>/tests/korvix_core_tests --gtest_filter='ExportRoundtrip.*'
        (in this folder) writes the program's texts NAME.EXT, each made through the export core
        with the option values its panel starts with.

    /usr/bin/python3 make_roundtrip.py
        reads every text with ASE, Open Babel or, where no program reads the format, by the
        format's own rules (CPMD: CELL and &ATOMS in Bohr unless ANGSTROM is given; Pelto: the
        header's count and the first line of each atom), writes NAME.EXT.READER.expect and checks
        each reading against NAME.ref: a crystal must come back as the atoms of its cell, each
        once (a molecule format has no cell: its atoms are taken in the reference lattice and
        their count must be that of the cell), and DL_POLY's boundary key must name the cell's
        shape. Prints every fault and exits 1 when there is one.
"""
import os
import sys

import numpy as np
from ase.build import molecule
from ase.units import Bohr

HERE = os.path.dirname(os.path.abspath(__file__))
READBACK = os.path.join(HERE, "..", "readback")
sys.path.insert(0, READBACK)
import make_readback as rb  # noqa: E402

CRYSTALS = ["nacl", "zro2", "corundum", "quartz", "zno"]
MOLECULES = {"ethanol": READBACK, "benzene": READBACK, "water": HERE, "ammonia": HERE}
BOXES = ["nacl-box"]
NEW_MOLECULES = {"water": "H2O", "ammonia": "NH3"}

CRYSTAL_OUTPUTS = {
    "simple.xyz": (["ase", "obabel"], 2e-3),
    "xmol": (["ase", "obabel"], 2e-3),
    "pdb": (["ase", "obabel"], 2e-3),
    "cml": (["obabel"], 2e-3),
    "CONFIG": (["ase"], 2e-3),
    "cpmd": (["cpmd-rules"], 2e-3),
    "sys": (["pelto-rules"], 2e-3),
    "struct": (["ase"], 1e-4),
    "ctrl": (["ase-spacegroup"], 2e-3),
}
MOLECULE_OUTPUTS = {
    "simple.xyz": (["ase", "obabel"], 2e-3),
    "xmol": (["ase", "obabel"], 2e-3),
    "pdb": (["ase", "obabel"], 2e-3),
    "cml": (["obabel"], 2e-3),
    "cpmd": (["cpmd-rules"], 2e-3),
    "sys": (["pelto-rules"], 2e-3),
}

BOX_OUTPUTS = {
    "pdb": (["ase", "obabel"], 2e-3),
    "cml": (["obabel"], 2e-3),
    "simple.xyz": (["ase", "obabel"], 2e-3),
}


def make_box():
    from ase.build import bulk
    from ase.io import write
    block = bulk("NaCl", "rocksalt", a=5.64, cubic=True).repeat((2, 2, 2))
    rng = np.random.default_rng(101)
    frames = []
    for _ in range(3):
        frame = block.copy()
        frame.positions = np.round(frame.positions + rng.uniform(-0.05, 0.05, frame.positions.shape), 6)
        frame.wrap()
        frames.append(frame)
    write(os.path.join(HERE, "nacl-box.xyz"), frames, format="extxyz")
    rb.write_structure(os.path.join(HERE, "nacl-box.ref"), *rb.from_atoms(frames[-1], True))


def make_inputs():
    for name, formula in NEW_MOLECULES.items():
        atoms = molecule(formula)
        atoms.positions = np.round(atoms.positions, 3)
        with open(os.path.join(HERE, name + ".xyz"), "w") as f:
            f.write("%d\n%s\n" % (len(atoms), name))
            for s, p in zip(atoms.get_chemical_symbols(), atoms.positions):
                f.write("%s %.3f %.3f %.3f\n" % (s, p[0], p[1], p[2]))
        rb.write_structure(os.path.join(HERE, name + ".ref"), *rb.from_atoms(atoms, False))
    make_box()


def cpmd_rules(path):
    """CPMD's &SYSTEM keywords ANGSTROM and CELL (a, b/a, c/a, cos alpha, cos beta, cos gamma) and
    its &ATOMS blocks of Cartesian places; lengths are Bohr unless ANGSTROM is given."""
    lines = [l.strip() for l in open(path)]
    unit = 1.0 if "ANGSTROM" in lines else Bohr
    vectors = None
    if "CELL" in lines:
        v = [float(x) for x in lines[lines.index("CELL") + 1].split()]
        a = v[0] * unit
        from ase.geometry import cellpar_to_cell
        vectors = cellpar_to_cell([a, a * v[1], a * v[2]] + [np.degrees(np.arccos(c)) for c in v[3:6]])
    symbols, positions = rb.cpmd_atoms(lines, unit)
    return symbols, np.array(positions), vectors


def pelto_rules(path):
    """A Pelto start file: "0 N 0 title", then two lines per atom, the first "symbol x y z vx vy vz
    0 0 0 mass" in Angstrom; no cell."""
    lines = open(path).read().splitlines()
    n = int(lines[0].split()[1])
    symbols, positions = [], []
    for k in range(n):
        w = lines[1 + 2 * k].split()
        symbols.append(w[0])
        positions.append([float(x) for x in w[1:4]])
    if len(lines) != 1 + 2 * n:
        raise ValueError("%d lines for %d atoms" % (len(lines), n))
    return symbols, np.array(positions), None


def read_with(reader, path, ext):
    if reader == "cpmd-rules":
        return cpmd_rules(path)
    if reader == "pelto-rules":
        return pelto_rules(path)
    if reader == "ase" and ext == "pdb":
        from ase.io import read
        atoms = read(path, format="proteindatabank")
        return rb.from_atoms(atoms, atoms.cell.rank == 3)
    return rb.read_with(reader, path, ext)


def dlpoly_key(cellpar):
    right = all(abs(x - 90) < 1e-4 for x in cellpar[3:])
    equal = abs(cellpar[0] - cellpar[1]) < 1e-6 and abs(cellpar[0] - cellpar[2]) < 1e-6
    return 3 if not right else (1 if equal else 2)


def check():
    from ase.geometry import cell_to_cellpar
    faults = []
    for names, outputs, periodic in ((CRYSTALS, CRYSTAL_OUTPUTS, True), (list(MOLECULES), MOLECULE_OUTPUTS, False),
                                     (BOXES, BOX_OUTPUTS, True)):
        for name in names:
            folder = HERE if name in BOXES else (READBACK if periodic else MOLECULES[name])
            ref = rb.read_structure(os.path.join(folder, name + ".ref"))
            for ext, (readers, tol) in outputs.items():
                path = os.path.join(HERE, "%s.%s" % (name, ext))
                if not os.path.exists(path):
                    faults.append("%s.%s: missing" % (name, ext))
                    continue
                if ext == "CONFIG":
                    imcon = int(open(path).read().splitlines()[1].split()[1])
                    want = dlpoly_key(cell_to_cellpar(ref[2]))
                    if imcon != want:
                        faults.append("%s.CONFIG: imcon %d for a cell of key %d" % (name, imcon, want))
                for reader in readers:
                    label = "%s.%s by %s" % (name, ext, reader)
                    try:
                        got = read_with(reader, path, ext)
                    except Exception as e:  # a reader that fails is a fault of the text
                        faults.append("%s: %s: %s" % (label, type(e).__name__, e))
                        continue
                    rb.write_structure(path + "." + reader + ".expect", *got)
                    if periodic:
                        held = got
                        if got[2] is None:
                            # No cell in the format: the atoms of the cell, taken in its lattice.
                            held = (got[0], got[1], ref[2])
                            if len(got[0]) != len(ref[0]):
                                faults.append("%s: %d atoms for the %d of the cell" % (label, len(got[0]), len(ref[0])))
                        faults += ["%s: %s" % (label, f) for f in rb.same_crystal(ref, held, tol)]
                    else:
                        faults += ["%s: %s" % (label, f) for f in rb.same_molecule(ref, got, tol)]
                    print("%s: %d atoms" % (label, len(got[0])))
    if faults:
        print("\n".join(faults))
        sys.exit(1)
    print("OK")


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "inputs":
        make_inputs()
    else:
        check()
