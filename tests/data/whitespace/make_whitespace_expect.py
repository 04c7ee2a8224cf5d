#!/usr/bin/python3
"""Writes what ASE, pymatgen or Open Babel read from each untouched real fixture of the
whitespace table: <name>.expect beside this script, in the layout of import_expect.py, with one
more line "frames N" (the number of geometries the file holds). The shown geometry is the last.

Formats none of the three reads are read here by their own layout (a committed parser of a few
lines), their numbers taken as the file writes them.

Run with Debian's python3 (python3-ase, python3-pymatgen, openbabel):

    /usr/bin/python3 tests/data/whitespace/make_whitespace_expect.py
"""
import os
import subprocess
import sys
import tempfile

from ase import Atoms
from ase.io import read
from ase.spacegroup import crystal

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..")
sys.path.insert(0, DATA)
from import_expect import write_expect  # noqa: E402


def ase_frames(path, fmt):
    return read(path, index=":", format=fmt)


def obabel_frames(path, fmt):
    """Every molecule Open Babel reads, as ASE atoms (through an XYZ Open Babel writes)."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "o.xyz")
        subprocess.run(["obabel", "-i" + fmt, path, "-oxyz", "-O", out], check=True, capture_output=True)
        return read(out, index=":", format="xyz")


def symbol_rows(path, skip, count_at=None):
    """"[number] symbol x y z" rows of a molecule, Cartesian Angstrom."""
    lines = open(path).read().split("\n")
    symbols, positions = [], []
    for line in lines[skip:]:
        w = line.split()
        if len(w) < 4:
            break
        if len(w) >= 5 and w[0].isdigit():
            w = w[1:]
        symbols.append(w[0])
        positions.append([float(v) for v in w[1:4]])
    return [Atoms(symbols, positions)]


def bind_frames(path):
    lines = open(path).read().split("\n")
    start = next(i for i, l in enumerate(lines) if l.startswith("Positions of atoms")) + 2
    return symbol_rows(path, start)


def molstruct_frames(path):
    # "molstruct", title, atom count, then "symbol x y z" rows
    return symbol_rows(path, 3)


def crystal_deck_frames(path):
    """A CRYSTAL deck of a cubic group: title, CRYSTAL, 0 0 0, group, a, site count, sites."""
    w = open(path).read().split("\n")
    group = int(w[3].split()[0])
    a = float(w[4].split()[0])
    n = int(w[5].split()[0])
    symbols, basis = [], []
    for line in w[6:6 + n]:
        t = line.split()
        symbols.append(int(t[0]) % 100)
        basis.append([float(v) for v in t[1:4]])
    return [crystal(symbols, basis, spacegroup=group, cellpar=[a, a, a, 90, 90, 90])]


def elk_frames(path):
    from ase.io.elk import read_elk
    with open(path) as f:
        return [read_elk(f)]


def gaussian_output_frames(path):
    """Every "Input orientation" block (the orientation the program shows); pymatgen counts the
    same steps."""
    from pymatgen.io.gaussian import GaussianOutput
    lines = open(path).read().split("\n")
    frames = []
    for i, line in enumerate(lines):
        if "Input orientation:" not in line:
            continue
        numbers, positions = [], []
        for row in lines[i + 5:]:
            w = row.split()
            if len(w) != 6:
                break
            numbers.append(int(w[1]))
            positions.append([float(v) for v in w[3:6]])
        frames.append(Atoms(numbers=numbers, positions=positions))
    assert len(frames) == len(GaussianOutput(path).structures)
    return frames


def critic2_frames(path):
    # The structure critic2 was run on, written beside its output.
    return [read(os.path.join(os.path.dirname(path), "MoS2.cif"))]


# fixture under tests/data, name of the expectation, how to read it
ROWS = [
    ("xyz/ethanol-two-frames.xyz", "xyz-ethanol", lambda p: ase_frames(p, "xyz")),
    ("cif/rutile-ase.cif", "cif-rutile", lambda p: ase_frames(p, "cif")),
    ("cif/AlB2.cif", "cif-alb2", lambda p: ase_frames(p, "cif")),
    ("vasp/POSCAR-vasp5-direct", "poscar", lambda p: ase_frames(p, "vasp")),
    ("vasp/POSCAR.lobster.spin_DOS", "poscar-lobster-dos", lambda p: ase_frames(p, "vasp")),
    ("vasp/vasprun-vasp6-single.xml", "vasprun", lambda p: ase_frames(p, "vasp-xml")),
    ("vasp/OUTCAR-vasp5-relax-spin", "outcar", lambda p: ase_frames(p, "vasp-out")),
    ("gaussian/input-ase.com", "gaussian-input", lambda p: ase_frames(p, "gaussian-in")),
    ("gaussian/H2O_gau.out", "gaussian-output", gaussian_output_frames),
    ("gamess/water-ase.inp", "gamess-input", lambda p: obabel_frames(p, "gamin")),
    ("crystal/nacl.d12", "crystal-deck", crystal_deck_frames),
    ("import/pwscf/Si.pwscf.out", "pwscf-output", lambda p: ase_frames(p, "espresso-out")),
    ("critic2/MoS2_critic2_stdout.txt", "critic2-output", critic2_frames),
    ("pdb/cufe-monoclinic.pdb", "pdb", lambda p: ase_frames(p, "proteindatabank")),
    ("cml/ethanol-atoms.cml", "cml", lambda p: obabel_frames(p, "cml")),
    ("bind/water.out", "bind-output", bind_frames),
    ("molstruct/water.mst", "molstruct", molstruct_frames),
    ("elk/gaas-elk.in", "elk-input", elk_frames),
    ("dlpoly/CONFIG-nacl", "dlpoly-config", lambda p: ase_frames(p, "dlp4")),
    ("wien2k/fesi-p.struct", "wien2k-struct", lambda p: ase_frames(p, "struct")),
    ("import/hin/hcn.hin", "hin", lambda p: obabel_frames(p, "hin")),
    ("import/mdl/hcn.mol", "mdl", lambda p: obabel_frames(p, "mol")),
    ("cube/co-ase.cube", "cube", lambda p: ase_frames(p, "cube")),
]

if __name__ == "__main__":
    only = set(sys.argv[1:])
    for fixture, name, reader in ROWS:
        if only and name not in only:
            continue
        frames = reader(os.path.join(DATA, fixture))
        if not isinstance(frames, list):
            frames = [frames]
        out = os.path.join(HERE, name + ".expect")
        write_expect(out, frames[-1])
        with open(out, "a") as f:
            f.write("frames %d\n" % len(frames))
        print(name, len(frames), len(frames[-1]))
