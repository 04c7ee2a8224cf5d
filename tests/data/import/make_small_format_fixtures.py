#!/usr/bin/python3
"""Writes the fixtures of the molfile, SD, HyperChem, Ghemical, DFTB+ gen, VMD and SCHAKAL readers,
with what Open Babel's and ASE's own readers make of the same files, for the C++ tests.

Molecules come from ASE's molecule table; Open Babel (obabel) writes them as mol, sdf, hin and gpr
files, and Open Babel's Python module reads each file back:
    <name>.ref   atom Symbol x y z        every atom of the first molecule, Angstrom
                 bond i j order           every bond, atoms numbered from 1
mdl/ethane.mol and mdl/thiane1.sdf are files of pymatgen-test-files (see mdl/README); their refs
come the same way. mdl/chain120.mol is written here in fixed columns: 120 atoms and 125 bonds, so
that its counts line reads "120125" and the bonds among atoms 100 and up touch ("100101").

dftb/<name>.gen: gen files of ASE (kinds C and S, ASE's writer) and one of kind F (written here
from ASE's cell coordinates; ASE reads all three kinds); <name>.ref holds what ASE reads:
    cell a b c alpha beta gamma, site Symbol fx fy fz     periodic files
    atom Symbol x y z                                     clusters
schakal/<name>.sch: "TITL", "CELL", "SP " and "ATOM" lines (origin choice 1); <name>.ref holds the
sites of the crystal that ASE's space-group module builds, in the origin choice the reader keeps.
vmd/: a script naming a PDB and an XYZ file written by ASE and a file that is not there.
hin/ethanol.coords.expected, mdl/ethanol.coords.expected: what a batch run with script/coords.gom
prints for those files: the atoms as Open Babel's module reads them, species in runs.
pelto/, turbomole/, ploc/: small files in the layouts of the Pelto, TURBOMOLE, PLOC and MULT
readers, written here line by line (water and argon), for the fuzz targets to start from.
"""
import os
import shutil
import subprocess

import numpy as np
from ase.build import bulk, molecule
from ase.io import read, write
from ase.spacegroup import crystal
from openbabel import pybel

HERE = os.path.dirname(os.path.abspath(__file__))
PYMATGEN = "/usr/share/doc/pymatgen-test-files/examples/test_files/molecules"


def path(*parts):
    p = os.path.join(HERE, *parts)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    return p


def obabel(xyz, out):
    subprocess.run(["obabel", xyz, "-O", out], check=True, capture_output=True)


def babel_ref(fmt, src, ref):
    m = next(pybel.readfile(fmt, src))
    with open(ref, "w") as f:
        for a in m.atoms:
            sym = pybel.ob.GetSymbol(a.atomicnum)
            f.write("atom %s %.6f %.6f %.6f\n" % ((sym,) + tuple(a.coords)))
        for b in pybel.ob.OBMolBondIter(m.OBMol):
            f.write("bond %d %d %d\n" % (b.GetBeginAtomIdx(), b.GetEndAtomIdx(), b.GetBondOrder()))


def molecules():
    tmp = path("tmp", "x")
    for name, formula in [("ethanol", "CH3CH2OH"), ("acetic-acid", "CH3COOH"), ("hcn", "HCN")]:
        xyz = path("tmp", name + ".xyz")
        write(xyz, molecule(formula))
        for kind, folder, ext in [("mol", "mdl", "mol"), ("hin", "hin", "hin"), ("gpr", "ghemical", "gpr")]:
            out = path(folder, name + "." + ext)
            obabel(xyz, out)
            babel_ref(kind, out, path(folder, name + ".ref"))
    # An SD file of two molecules: only the first is read.
    sdf = path("mdl", "acetic-acid-hcn.sdf")
    with open(sdf, "w") as f:
        for name in ["acetic-acid", "hcn"]:
            f.write(subprocess.run(["obabel", path("tmp", name + ".xyz"), "-osdf"], check=True,
                                   capture_output=True, text=True).stdout)
    babel_ref("sdf", sdf, path("mdl", "acetic-acid-hcn.ref"))
    shutil.rmtree(os.path.dirname(tmp))


def pymatgen_files():
    for name in ["ethane.mol", "molecule_matcher/thiane1.sdf"]:
        out = path("mdl", os.path.basename(name))
        shutil.copy(os.path.join(PYMATGEN, name), out)
        babel_ref(out.rsplit(".", 1)[1], out, out.rsplit(".", 1)[0] + ".ref")


def chain120():
    out = path("mdl", "chain120.mol")
    bonds = [(i, i + 1, 2 if i % 10 == 0 else 1) for i in range(1, 120)]
    bonds += [(1, 120, 1), (10, 110, 1), (20, 100, 1), (101, 118, 3), (100, 105, 1), (3, 117, 1)]
    with open(out, "w") as f:
        f.write("chain120\n  written in fixed columns\n\n")
        f.write("%3d%3d  0  0  0  0  0  0  0  0999 V2000\n" % (120, len(bonds)))
        for i in range(120):
            t = 0.4 * i
            x, y, z = 20 * np.cos(t), 20 * np.sin(t), 0.3 * i - 18
            f.write("%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n" % (x, y, z, "C"))
        for i, j, o in bonds:
            f.write("%3d%3d%3d  0  0  0  0\n" % (i, j, o))
        f.write("M  END\n")
    babel_ref("mol", out, path("mdl", "chain120.ref"))


def gen_files():
    si = bulk("Si")
    write(path("dftb", "si-s.gen"), si, format="gen")
    write(path("dftb", "water-c.gen"), molecule("H2O"), format="gen")
    # A monoclinic cell with atoms outside it in kind F; ASE has no writer of that kind.
    cell = np.array([[4.0, 0.0, 0.0], [0.5, 5.0, 0.0], [-1.0, 0.3, 6.0]])
    frac = np.array([[0.1, 0.2, 0.3], [0.6, -0.25, 0.75], [1.2, 0.5, 0.05]])
    with open(path("dftb", "gaas-f.gen"), "w") as f:
        f.write("3 F\nGa As\n")
        for k, (p, s) in enumerate(zip(frac, [1, 2, 2])):
            f.write("%d %d %.10f %.10f %.10f\n" % (k + 1, s, p[0], p[1], p[2]))
        f.write("0.0 0.0 0.0\n")
        for v in cell:
            f.write("%.10f %.10f %.10f\n" % tuple(v))
    for name in ["si-s", "water-c", "gaas-f"]:
        atoms = read(path("dftb", name + ".gen"), format="gen")
        with open(path("dftb", name + ".ref"), "w") as f:
            if atoms.pbc.any():
                f.write("cell %.8f %.8f %.8f %.8f %.8f %.8f\n" % tuple(atoms.cell.cellpar()))
                for s, p in zip(atoms.get_chemical_symbols(), atoms.get_scaled_positions(wrap=True)):
                    f.write("site %s %.8f %.8f %.8f\n" % ((s,) + tuple(p)))
            else:
                for s, p in zip(atoms.get_chemical_symbols(), atoms.positions):
                    f.write("atom %s %.8f %.8f %.8f\n" % ((s,) + tuple(p)))


def schakal():
    cases = [
        # P2_1/c: one origin; the atoms stay where the file puts them.
        ("p21c", "P 21/c", 14, 1, [5.1, 6.2, 7.3, 90, 101.5, 90],
         [("Na1", "Na", (0.12, 0.23, 0.34)), ("Cl1", "Cl", (0.61, 0.08, 0.77))]),
        # Fd-3m: read in origin choice 1, kept in origin choice 2.
        ("diamond", "Fd-3m", 227, 2, [5.43, 5.43, 5.43, 90, 90, 90], [("Si1", "Si", (0.0, 0.0, 0.0))]),
    ]
    shift227 = np.array([0.125, 0.125, 0.125])  # positions from origin choice 1 to 2
    for name, symbol, number, setting, cellpar, atoms in cases:
        with open(path("schakal", name + ".sch"), "w") as f:
            f.write("TITL %s\nCELL %s\nSP %s\n" % (name, " ".join("%g" % v for v in cellpar), symbol))
            for label, _, p in atoms:
                f.write("ATOM %s %.5f %.5f %.5f\n" % ((label,) + p))
        basis = [np.array(p) + (shift227 if setting == 2 else 0) for _, _, p in atoms]
        c = crystal([s for _, s, _ in atoms], basis, spacegroup=number, setting=setting, cellpar=cellpar)
        with open(path("schakal", name + ".ref"), "w") as f:
            f.write("cell %s\n" % " ".join("%.8f" % v for v in cellpar))
            for s, p in zip(c.get_chemical_symbols(), c.get_scaled_positions(wrap=True)):
                f.write("site %s %.8f %.8f %.8f\n" % ((s,) + tuple(p)))


def vmd():
    write(path("vmd", "water.pdb"), molecule("H2O"))
    write(path("vmd", "ethanol.xyz"), molecule("CH3CH2OH"))
    with open(path("vmd", "load.vmd"), "w") as f:
        f.write("# two structures and one that is not there\n"
                "mol new water.pdb type pdb waitfor all\n"
                "mol modstyle 0 0 CPK\n"
                "mol new missing.xyz type xyz\n"
                "mol new ethanol.xyz type xyz\n")


def layouts():
    with open(path("pelto", "argon.out"), "w") as f:
        f.write(" Pelto Version 3.1\n Job title: two argon atoms\n Boxsize: 12.0 12.0 12.0\n"
                " Timestep: 0.002\n Number of Steps in run: 200\n Print info every 100 steps\n")
        for step, dx in enumerate([0.0, 0.1]):
            f.write(" *    ATOMIC COORDINATES\n  no  atom     x       y       z\n")
            f.write("  1  Ar %.3f 2.0 3.0 Ch 0.0\n  2  Ar %.3f 5.0 6.0 Ch 0.0\n" % (1 + dx, 4 - dx))
            f.write(" *****************\n1 %.1f K\n2 %.3f E(kin)\n3 %.3f E(pot)\n" % (300 - 10 * step, 1.5, -10.0))
    water = [(0.0, 0.0, -0.12, "o"), (1.43, 0.0, 0.98, "h"), (-1.43, 0.0, 0.98, "h")]
    with open(path("turbomole", "water.out"), "w") as f:
        f.write(" TURBOMOLE V7.5 ( 2021 )\n                    atomic coordinates            atom    charge  isotop\n")
        for x, y, z, e in water:
            f.write("    %14.8f %14.8f %14.8f    %s      1.000     0\n" % (x, y, z, e))
        f.write("\n          NORMAL MODES and VIBRATIONAL FREQUENCIES (cm**(-1))\n")
        f.write("".join(" line %d\n" % i for i in range(9)))
        freqs = ["i12.3", "0.00", "0.00", "0.00", "0.00", "0.00", "1595.1", "3657.0", "3756.2"]
        for q in range(0, 9, 6):
            n = min(6, 9 - q)
            f.write("       frequency " + "  ".join(freqs[q:q + n]) + "\n" + "\n" * 10)
            for k, (_, _, _, e) in enumerate(water):
                for a, name in enumerate("xyz"):
                    lead = "  %d  %s       x" % (k + 1, e) if a == 0 else "                " + name
                    f.write(lead + "".join("  %.5f" % (0.01 * (q + i + 1) + 0.1 * k) for i in range(n)) + "\n")
            f.write("\n" * 6)
    with open(path("ploc", "water.ploc"), "w") as f:
        f.write(" p l o c   nddo\nO H\nwater\n0 3 0\n8 0.0 0.0 0.0\n1 0.96 0.0 0.0\n1 -0.24 0.93 0.0\n")
    with open(path("ploc", "layer.mult"), "w") as f:
        f.write("mult layer\nC\ngraphene-like layer\n2 2 0\n2.46 2.46\n90 90\n6 0.0 0.0 0.0\n6 0.333 0.667 0.0\n")


def batch_expected():
    for src, fmt in [(path("hin", "ethanol.hin"), "hin"), (path("mdl", "ethanol.mol"), "mol")]:
        m = next(pybel.readfile(fmt, src))
        symbols = [pybel.ob.GetSymbol(a.atomicnum) for a in m.atoms]
        species, counts = [], []
        for x in symbols:
            if species and species[-1] == x:
                counts[-1] += 1
            else:
                species.append(x)
                counts.append(1)
        lines = ["species " + " ".join(species), "counts " + " ".join(map(str, counts)), "cell", ""]
        for x, a in zip(symbols, m.atoms):
            lines.append("atom %s %r %r %r" % ((x,) + tuple(float(v) for v in a.coords)))
        with open(src.rsplit(".", 1)[0] + ".coords.expected", "w") as f:
            f.write("\n".join(lines + [""]) + "\n")


molecules()
batch_expected()
layouts()
pymatgen_files()
chain120()
gen_files()
schakal()
vmd()
