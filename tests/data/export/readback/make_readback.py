#!/usr/bin/python3
"""Read-back of every export writer by the programs the formats are for.

Run with Debian's Python (python3-ase, python3-pymatgen, openbabel's python3-openbabel) from any
folder:

    /usr/bin/python3 make_readback.py inputs
        writes the structures the C++ test ExportReadback.* opens (crystals as NAME-asym.cif with the
        space group and the independent atoms, molecules as XYZ files) and, for each, NAME.ref:
        the whole structure as ASE builds it (ase.spacegroup.crystal expands the group), the
        independent reference every reading is held against.

    KORVIX_WRITE_GOLDEN=$PWD <build>/tests/korvix_core_tests --gtest_filter='ExportReadback.*'
        (in this folder) writes the program's export texts NAME.EXT, each made through the export
        core with the option values its panel starts with.

    /usr/bin/python3 make_readback.py
        reads every text with ASE, pymatgen or Open Babel (or, for formats none of them reads,
        by the format's own rules with ASE doing the symmetry: CRYSTAL input, CPMD, SIESTA's fdf
        through ASE's fdf parser), writes what each reader found to NAME.EXT.READER.expect, and
        checks it against NAME.ref: the same atoms (species, places modulo the lattice within the
        precision the format was written with) in a lattice that holds the same crystal (a reader
        may give the primitive cell of a centred one). It prints every fault and exits 1 when
        there is one.

Layout of .ref and .expect files (lengths in Angstrom, Cartesian):
    vectors ax ay az bx by bz cx cy cz      | cell none
    atoms N
    Symbol x y z
"""
import glob
import io
import os
import re
import sys

import numpy as np
from ase import Atoms
from ase.io import read
from ase.io.siesta import read_fdf
from ase.build import molecule
from ase.spacegroup import crystal
from ase.units import Bohr

HERE = os.path.dirname(os.path.abspath(__file__))

# name: (symbols, independent places, group number, H-M symbol as a CIF writes it, cell constants)
CRYSTALS = {
    "nacl": (["Na", "Cl"], [(0, 0, 0), (0.5, 0.5, 0.5)], 225, "F m -3 m", [5.64, 5.64, 5.64, 90, 90, 90]),
    # Baddeleyite, ZrO2: every atom on the general place 4e, beta = 99.23.
    "zro2": (["Zr", "O", "O"], [(0.2754, 0.0395, 0.2083), (0.0700, 0.3317, 0.3447), (0.4496, 0.7569, 0.4792)],
             14, "P 1 21/c 1", [5.1505, 5.2116, 5.3173, 90, 99.23, 90]),
    # Corundum on hexagonal axes.
    "corundum": (["Al", "O"], [(0, 0, 0.35216), (0.30624, 0, 0.25)], 167, "R -3 c",
                 [4.7589, 4.7589, 12.991, 90, 90, 120]),
    # Alpha quartz, right-handed.
    "quartz": (["Si", "O"], [(0.4697, 0, 0), (0.4135, 0.2669, 0.1191)], 152, "P 31 2 1",
               [4.9134, 4.9134, 5.4052, 90, 90, 120]),
    # Wurtzite ZnO.
    "zno": (["Zn", "O"], [(1 / 3, 2 / 3, 0), (1 / 3, 2 / 3, 0.3819)], 186, "P 63 m c",
            [3.2498, 3.2498, 5.2066, 90, 90, 120]),
    # Images an operator puts a hair beside a cell face: the inversion image of H at z = 0.001
    # (at z = -0.001), and the threefold image of H at y = 0.001 (at x = -0.001).
    "p1bar-face": (["H", "O"], [(0.3, 0.2, 0.001), (0.1, 0.6, 0.3)], 2, "P -1", [5, 6, 7, 90, 100, 90]),
    "p3-face": (["H", "N"], [(0.3, 0.001, 0.2), (1 / 3, 2 / 3, 0.4)], 143, "P 3", [6, 6, 5, 90, 90, 120]),
}
MOLECULES = {"ethanol": "CH3CH2OH", "benzene": "C6H6"}

# Writer outputs: extension -> (readers, precision in Angstrom of the written places).
CRYSTAL_OUTPUTS = {
    "POSCAR": (["ase", "pymatgen"], 2e-4),
    "cif": (["ase", "pymatgen"], 1e-4),
    "struct": (["ase"], 1e-4),
    "elk.in": (["ase"], 2e-3),
    "fdf": (["ase-fdf"], 2e-3),
    "espresso.in": (["ase"], 2e-3),
    "abinit.in": (["abinit-rules"], 2e-3),
    "CONFIG": (["ase"], 2e-3),
    "d12": (["ase-spacegroup"], 2e-3),
    "cpmd": (["cpmd-rules"], 2e-3),
    "ctrl": (["ase-spacegroup"], 2e-3),
    "sch": (["ase-spacegroup"], 1e-2),
    "crm": (["ase-spacegroup"], 2e-3),
    "fplo": (["ase-spacegroup"], 2e-3),
}
# The Hermann-Mauguin symbols the program writes for the groups of the crystals the export tests
# open (these, ../settings and ../hazards).
GROUPS = {"Fm-3m": 225, "P2_1/c": 14, "R-3c": 167, "P3_121": 152, "P6_3mc": 186, "P-1": 2, "P3": 143, "P1": 1,
          "Cc": 9, "C2/c": 15, "Pna2_1": 33, "P4/nmm": 129}
MOLECULE_OUTPUTS = {
    "xmol": (["ase", "obabel"], 2e-3),
    "ghem": (["ase", "obabel"], 2e-3),
    "pdb": (["ase", "obabel"], 2e-3),
    "cml": (["obabel"], 2e-3),
}


def write_structure(path, symbols, positions, vectors):
    with open(path, "w") as f:
        if vectors is None:
            f.write("cell none\n")
        else:
            f.write("vectors " + " ".join("%.10f" % v for v in np.asarray(vectors).ravel()) + "\n")
        f.write("atoms %d\n" % len(symbols))
        for s, p in zip(symbols, positions):
            f.write("%s %.10f %.10f %.10f\n" % (s, p[0], p[1], p[2]))


def read_structure(path):
    with open(path) as f:
        head = f.readline().split()
        vectors = None if head[1] == "none" else np.array([float(v) for v in head[1:]]).reshape(3, 3)
        n = int(f.readline().split()[1])
        symbols, positions = [], []
        for _ in range(n):
            w = f.readline().split()
            symbols.append(w[0])
            positions.append([float(v) for v in w[1:4]])
    return symbols, np.array(positions), vectors


def from_atoms(atoms, periodic=True):
    return (atoms.get_chemical_symbols(), atoms.get_positions(), atoms.cell[:] if periodic else None)


# ---------------------------------------------------------------- inputs

def make_inputs():
    for name, (symbols, basis, group, hm, cellpar) in CRYSTALS.items():
        with open(os.path.join(HERE, name + "-asym.cif"), "w") as f:
            f.write("data_%s\n" % name)
            for key, v in zip(["length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma"],
                              cellpar):
                f.write("_cell_%s %.4f\n" % (key, v))
            f.write("_symmetry_space_group_name_H-M '%s'\n_symmetry_Int_Tables_number %d\n" % (hm, group))
            f.write("loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                    "_atom_site_fract_z\n")
            for k, (s, p) in enumerate(zip(symbols, basis)):
                f.write("%s%d %s %.6f %.6f %.6f\n" % (s, k + 1, s, p[0], p[1], p[2]))
        atoms = crystal(symbols, basis, spacegroup=group, cellpar=cellpar)
        write_structure(os.path.join(HERE, name + ".ref"), *from_atoms(atoms))
    for name, formula in MOLECULES.items():
        atoms = molecule(formula)
        atoms.positions = np.round(atoms.positions, 3)
        with open(os.path.join(HERE, name + ".xyz"), "w") as f:
            f.write("%d\n%s\n" % (len(atoms), name))
            for s, p in zip(atoms.get_chemical_symbols(), atoms.positions):
                f.write("%s %.3f %.3f %.3f\n" % (s, p[0], p[1], p[2]))
        write_structure(os.path.join(HERE, name + ".ref"), *from_atoms(atoms, False))


# ---------------------------------------------------------------- readers of formats nobody reads

def crystal_input(path):
    """A CRYSTAL input: group number, the free constants of its lattice, the independent atoms by
    atomic number; ASE expands the group as CRYSTAL does for the standard setting."""
    lines = [l.rstrip("\n") for l in open(path)]
    group = int(lines[3].split()[0])
    free = [float(v) for v in lines[4].split()]
    if group >= 195:
        cellpar = [free[0]] * 3 + [90, 90, 90]
    elif group >= 143:
        cellpar = [free[0], free[0], free[1], 90, 90, 120]
    elif group >= 75:
        cellpar = [free[0], free[0], free[1], 90, 90, 90]
    elif group >= 16:
        cellpar = free[:3] + [90, 90, 90]
    elif group >= 3:
        cellpar = free[:3] + [90, free[3], 90]
    else:
        cellpar = free[:6]
    n = int(lines[5])
    numbers, basis = [], []
    for l in lines[6:6 + n]:
        w = l.split()
        numbers.append(int(w[0]) % 100)
        basis.append([float(v) for v in w[1:4]])
    return crystal(numbers, basis, spacegroup=group, cellpar=cellpar)


def cellpar_of(group, free):
    """The six constants from a dictionary of those a file gives (a, b, c, alpha, beta, gamma),
    the others fixed by the lattice of the group."""
    a = free["a"]
    if group >= 195:
        return [a, a, a, 90, 90, 90]
    if group >= 143:
        return [a, a, free["c"], 90, 90, 120]
    if group >= 75:
        return [a, a, free["c"], 90, 90, 90]
    return [a, free.get("b", a), free.get("c", a), free.get("alpha", 90), free.get("beta", 90),
            free.get("gamma", 90)]


NUMBER = r"(-?[0-9.]+)"


def symmetric_input(path, ext):
    """The formats that give a group, the cell and the independent atoms (LMTO CTRL, SCHAKAL,
    CrystalMaker, FPLO): ASE expands the group."""
    text = open(path).read()
    if ext == "ctrl":
        group = GROUPS[re.search(r"SPCGRP=(\S+)", text).group(1)]
        free = {k.lower(): float(v) for k, v in re.findall(r"\b(A|B|C|ALPHA|BETA|GAMMA)=" + NUMBER, text)}
        cellpar = cellpar_of(group, free)
        atoms = re.findall(r"ATOM=([A-Z][a-z]?)\d+\s+Z=\d+\s+X=\s*" + r"\s+".join([NUMBER] * 3), text)
    elif ext in ("sch", "crm"):
        cellpar = [float(v) for v in re.search(r"^CELL\s+(.*)$", text, re.M).group(1).split()]
        key = "SP" if ext == "sch" else "SPGR"
        group = GROUPS[re.search(r"^%s\s+(\S+)" % key, text, re.M).group(1)]
        if ext == "sch":
            atoms = re.findall(r"^ATOM ([A-Z][a-z]?)\s+" + r"\s+".join([NUMBER] * 3), text, re.M)
        else:
            body = text.split("\nATOM\n", 1)[1]
            atoms = re.findall(r"^([A-Z][a-z]?)\s+\S+\s+" + r"\s+".join([NUMBER] * 3), body, re.M)
    else:
        group = int(re.search(r"spacegroup\s*=\{(\d+),", text).group(1))
        lengths = [float(v) for v in re.search(r"lattice_constants\[3\]=\{\s*([^}]*)\}", text).group(1).split(",")]
        angles = [float(v) for v in re.search(r"axis_angles\[3\]=\{\s*([^}]*)\}", text).group(1).split(",")]
        cellpar = lengths + angles
        atoms = re.findall(r'\{"([A-Z][a-z]?)",\{\s*' + r",\s*".join([NUMBER] * 3) + r"\}\}", text)
    symbols = [a[0] for a in atoms]
    basis = [[float(v) for v in a[1:4]] for a in atoms]
    # Three decimals (SCHAKAL) put special places up to 5e-4 off.
    return crystal(symbols, basis, spacegroup=group, cellpar=cellpar, symprec=2e-3 if ext == "sch" else 1e-3)


def cpmd_input(path):
    """CPMD's CELL (a, b/a, c/a, cos alpha, cos beta, cos gamma) and its &ATOMS blocks, Cartesian,
    in Bohr unless the ANGSTROM keyword is given."""
    lines = [l.strip() for l in open(path)]
    unit = 1.0 if "ANGSTROM" in lines else Bohr
    v = [float(x) for x in lines[lines.index("CELL") + 1].split()]
    angles = [np.degrees(np.arccos(c)) for c in v[3:6]]
    cellpar = [v[0] * unit, v[0] * unit * v[1], v[0] * unit * v[2]] + angles
    symbols, positions = cpmd_atoms(lines, unit)
    return Atoms(symbols, positions=positions, cell=cellpar, pbc=True)


def cpmd_atoms(lines, unit):
    """The symbols and Cartesian places of CPMD's &ATOMS blocks, scaled by unit."""
    symbols, positions = [], []
    k = 0
    while k < len(lines):
        if lines[k] == "&ATOMS":
            symbol = lines[k + 1].lstrip("*")
            n = int(lines[k + 2])
            for l in lines[k + 3:k + 3 + n]:
                symbols.append(symbol)
                positions.append([float(x) * unit for x in l.split()])
            k += 3 + n
        else:
            k += 1
    return symbols, positions


def siesta_input(path):
    """SIESTA's fdf, parsed by ASE's read_fdf and read by the manual's rules."""
    fdf = read_fdf(path)
    labels = {int(r[0]): r[2] for r in fdf["chemicalspecieslabel"]}
    scale = float(fdf["latticeconstant"][0])
    if fdf["latticeconstant"][1].lower() == "bohr":
        scale *= Bohr
    cell = np.array([[float(x) for x in r[:3]] for r in fdf["latticevectors"]]) * scale
    rows = fdf["atomiccoordinatesandatomicspecies"]
    places = np.array([[float(x) for x in r[:3]] for r in rows])
    symbols = [labels[int(r[3])] for r in rows]
    form = fdf["atomiccoordinatesformat"][0].lower()
    if form in ("fractional", "scaledbylatticevectors"):
        return Atoms(symbols, scaled_positions=places, cell=cell, pbc=True)
    unit = Bohr if form == "bohr" else 1.0
    return Atoms(symbols, positions=places * unit, cell=cell, pbc=True)


def abinit_input(path):
    """ABINIT's acell (with its unit), angdeg or rprim, znucl, typat and xred, by the manual's rules
    (ASE's reader wants rprim, which ABINIT does not)."""
    words = []
    for line in open(path):
        words += line.split("#")[0].split()

    def values(key, n, kind=float):
        k = words.index(key)
        return [kind(v) for v in words[k + 1:k + 1 + n]]

    acell = values("acell", 3)
    k = words.index("acell")
    if k + 4 < len(words) and words[k + 4].lower().startswith("ang"):
        unit = 1.0
    else:
        unit = Bohr
    znucl = values("znucl", int(values("ntypat", 1, int)[0]), lambda v: int(float(v)))
    natom = values("natom", 1, int)[0]
    typat = values("typat", natom, int)
    xred = np.array(values("xred", 3 * natom)).reshape(natom, 3)
    if "angdeg" in words:
        cell = [a * unit for a in acell] + values("angdeg", 3)
    else:
        cell = np.array(values("rprim", 9)).reshape(3, 3) * (np.array(acell)[:, None] * unit)
    return Atoms([znucl[t - 1] for t in typat], scaled_positions=xred, cell=cell, pbc=True)


def standard(reading):
    """A periodic reading turned into the orientation ASE and the program give a cell from its
    constants (a along x, b in the xy plane): pymatgen puts c along z."""
    symbols, positions, vectors = reading
    if vectors is None:
        return reading
    from ase.geometry import cell_to_cellpar, cellpar_to_cell
    frac = np.linalg.solve(np.asarray(vectors).T, np.asarray(positions).T).T
    turned = cellpar_to_cell(cell_to_cellpar(np.asarray(vectors)))
    return symbols, frac @ turned, turned


def read_with(reader, path, ext):
    """(symbols, positions, vectors) as the reader gives them; pymatgen's turned into the standard
    orientation (the others build their cells in it, or take the vectors the file gives)."""
    reading = read_raw(reader, path, ext)
    return standard(reading) if reader == "pymatgen" else reading


def read_raw(reader, path, ext):
    if reader == "ase":
        fmt = {"POSCAR": "vasp", "cif": "cif", "struct": "struct", "elk.in": "elk", "espresso.in": "espresso-in",
               "abinit.in": "abinit-in", "CONFIG": "dlp4", "xmol": "xyz", "ghem": "xyz",
               "pdb": "proteindatabank", "simple.xyz": "xyz"}[ext]
        atoms = read(path, format=fmt)
        return from_atoms(atoms, atoms.cell.rank == 3 and ext not in ("xmol", "ghem", "pdb", "simple.xyz"))
    if reader == "pymatgen":
        from pymatgen.core import Structure
        s = Structure.from_file(path) if ext == "cif" else None
        if ext == "POSCAR":
            from pymatgen.io.vasp import Poscar
            s = Poscar.from_file(path, check_for_POTCAR=False).structure
        if ext == "cif":
            from pymatgen.io.cif import CifParser
            s = CifParser(path).get_structures(primitive=False)[0]
        return ([site.specie.symbol for site in s], s.cart_coords, s.lattice.matrix)
    if reader == "obabel":
        from openbabel import pybel
        fmt = {"xmol": "xyz", "ghem": "xyz", "pdb": "pdb", "cml": "cml", "simple.xyz": "xyz"}[ext]
        mol = next(pybel.readfile(fmt, path))
        from openbabel import openbabel as ob
        table = ob.GetSymbol
        try:  # the cell Open Babel found (PDB's CRYST1, CML's crystal), if any
            vectors = np.array([[v.GetX(), v.GetY(), v.GetZ()] for v in mol.unitcell.GetCellVectors()])
        except AttributeError:
            vectors = None
        return ([table(a.atomicnum) for a in mol.atoms], np.array([a.coords for a in mol.atoms]), vectors)
    if reader == "ase-spacegroup":
        return from_atoms(crystal_input(path) if ext == "d12" else symmetric_input(path, ext))
    if reader == "cpmd-rules":
        return from_atoms(cpmd_input(path))
    if reader == "ase-fdf":
        return from_atoms(siesta_input(path))
    if reader == "abinit-rules":
        return from_atoms(abinit_input(path))
    raise ValueError(reader)


# ---------------------------------------------------------------- the comparison

def same_crystal(a, b, tol):
    """Faults (empty when none) between two periodic structures: b's lattice vectors are whole
    combinations of a's or the other way round, the densities agree, and every atom of each has one
    of the same element at the same place modulo the finer lattice."""
    sa, pa, la = a
    sb, pb, lb = b
    faults = []
    va, vb = abs(np.linalg.det(la)), abs(np.linalg.det(lb))
    if abs(len(sa) / va - len(sb) / vb) > 1e-3 * len(sa) / va:
        return ["%d atoms in %.3f A^3 against %d in %.3f" % (len(sb), vb, len(sa), va)]
    fine, coarse = (la, lb) if va <= vb else (lb, la)
    whole = np.linalg.solve(fine.T, coarse.T).T
    if np.max(np.abs(whole - np.round(whole))) > 1e-3:
        faults.append("the lattices differ: %s" % np.round(whole, 4).tolist())
    inv = np.linalg.inv(fine)

    def matched(s1, p1, s2, p2):
        out = []
        for s, p in zip(s1, p1):
            d = (p2 - p) @ inv
            d -= np.round(d)
            dist = np.linalg.norm(d @ fine, axis=1)
            ok = [k for k in range(len(s2)) if s2[k] == s and dist[k] < tol]
            if not ok:
                out.append("%s at %s has no partner (nearest %.4f A)" % (s, np.round(p, 4).tolist(), dist.min()))
        return out

    faults += matched(sa, pa, sb, pb)
    faults += matched(sb, pb, sa, pa)
    return faults


def same_molecule(a, b, tol):
    sa, pa, _ = a
    sb, pb, _ = b
    if sorted(sa) != sorted(sb):
        return ["elements %s against %s" % (sorted(sb), sorted(sa))]
    ca, cb = pa - pa.mean(axis=0), pb - pb.mean(axis=0)
    faults = []
    for s, p in zip(sa, ca):
        dist = np.linalg.norm(cb - p, axis=1)
        if not any(sb[k] == s and dist[k] < tol for k in range(len(sb))):
            faults.append("%s at %s has no partner" % (s, np.round(p, 3).tolist()))
    return faults


def check():
    faults = []
    for names, outputs, compare in ((CRYSTALS, CRYSTAL_OUTPUTS, same_crystal),
                                    (MOLECULES, MOLECULE_OUTPUTS, same_molecule)):
        for name in names:
            ref = read_structure(os.path.join(HERE, name + ".ref"))
            for ext, (readers, tol) in outputs.items():
                path = os.path.join(HERE, "%s.%s" % (name, ext))
                if not os.path.exists(path):
                    faults.append("%s.%s: missing" % (name, ext))
                    continue
                for reader in readers:
                    label = "%s.%s by %s" % (name, ext, reader)
                    try:
                        got = read_with(reader, path, ext)
                    except Exception as e:  # a reader that fails is a fault of the text
                        faults.append("%s: %s: %s" % (label, type(e).__name__, e))
                        continue
                    write_structure(path + "." + reader + ".expect", *got)
                    faults += ["%s: %s" % (label, f) for f in compare(ref, got, tol)]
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
