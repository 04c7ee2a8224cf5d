#!/usr/bin/python3
"""Writes what pymatgen, ASE and Open Babel make of the Gaussian fixtures, for the C++ tests.

gaussian/: Gaussian outputs copied from Debian's pymatgen-test-files (see README), and for each
  <name>.ref with what pymatgen's GaussianOutput reads from it:
      steps N                        geometry blocks of the orientation printed first
      atom Symbol x y z              the atoms of the last of them
      energy E                       every "SCF Done" energy in file order
      freq f label dx dy dz ...      the first frequency block: value, symmetry, displacements
      state eV nm f                  the excited states
  input-ase.com written by ASE (gaussian-in), with input-ase.expect;
  <name>-zmat.com: Open Babel's Gaussian Z-matrix of a molecule with the route asking for ZMAT,
  and <name>-zmat.expect: the Cartesian coordinates Open Babel makes of that Z-matrix.
cube/: a cube written by ASE and pymatgen's bader/elec.cube (README), each with <name>.ref:
      grid nx ny nz
      origin x y z                   Angstrom
      axis x y z                     three lines, Angstrom per step
      atom Z x y z                   Angstrom
      value index v                  a sample of values, index ix + iy nx + iz nx ny
      range min max

Run with Debian's Python (python3-ase, python3-pymatgen, openbabel):
    /usr/bin/python3 make_gaussian_fixtures.py
The C++ tests never run Python.
"""
import gzip
import os
import shutil
import subprocess
import sys

import numpy as np
from ase.build import molecule
from ase.io import read, write
from ase.io.cube import read_cube_data, write_cube
from ase.units import Bohr
from pymatgen.io.gaussian import GaussianOutput

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from import_expect import write_expect  # noqa: E402

SOURCE = "/usr/share/doc/pymatgen-test-files/examples/test_files"


def path(*p):
    return os.path.join(here, *p)


os.makedirs(path("gaussian"), exist_ok=True)
os.makedirs(path("cube"), exist_ok=True)

# ---------------------------------------------------------------- outputs read by pymatgen
for name in ("H2O_gau.out", "H2O_gau_vib.out", "methane.log", "so2_td.log"):
    shutil.copy(os.path.join(SOURCE, "molecules", name), path("gaussian", name))
    g = GaussianOutput(path("gaussian", name))
    structures = g.structures_input_orientation
    lines = ["steps %d" % len(structures)]
    for site in structures[-1]:
        lines.append("atom %s %.6f %.6f %.6f" % (site.specie.symbol, *site.coords))
    for e in g.energies:
        lines.append("energy %.10f" % e)
    if g.frequencies:
        for mode in g.frequencies[0]:
            lines.append("freq %.4f %s %s" % (mode["frequency"], mode["symmetry"],
                                              " ".join("%.2f" % v for v in np.ravel(mode["mode"]))))
    try:
        for e, nm, f in g.read_excitation_energies():
            lines.append("state %.4f %.2f %.4f" % (e, nm, f))
    except Exception:
        pass
    with open(path("gaussian", name + ".ref"), "w") as out:
        out.write("\n".join(lines) + "\n")
    if name == "H2O_gau.out":
        # What the batch run with script/coords.gom prints: the last geometry's atoms.
        coords = ["species O H", "counts 1 2", "cell", ""]
        for site in structures[-1]:
            coords.append("atom %s %r %r %r" % (site.specie.symbol, *(float(v) for v in site.coords)))
        with open(path("gaussian", "H2O_gau.coords.expected"), "w") as out:
            out.write("\n".join(coords + [""]) + "\n")

# ---------------------------------------------------------------- input files
water = molecule("H2O")
write(path("gaussian", "input-ase.com"), water, format="gaussian-in", method="B3LYP", basis="6-31G*")
write_expect(path("gaussian", "input-ase.expect"), water, periodic=False)

for name, formula in (("ethanol", "CH3CH2OH"), ("benzene", "C6H6")):
    xyz = path("gaussian", name + ".xyz")
    write(xyz, molecule(formula), format="xyz", comment=name)
    gz = subprocess.run(["obabel", "-ixyz", xyz, "-ogzmat"], check=True, capture_output=True, text=True).stdout
    os.remove(xyz)
    gz = gz.replace("\n#\n", "\n# B3LYP/6-31G* ZMAT\n", 1)
    com = path("gaussian", name + "-zmat.com")
    with open(com, "w") as out:
        out.write(gz)
    back = subprocess.run(["obabel", "-igzmat", com, "-oxyz"], check=True, capture_output=True, text=True).stdout
    tmp = path("gaussian", name + "-back.xyz")
    with open(tmp, "w") as out:
        out.write(back)
    write_expect(path("gaussian", name + "-zmat.expect"), read(tmp, format="xyz"), periodic=False)
    os.remove(tmp)

# ---------------------------------------------------------------- cube files


def cube_ref(name, data, atoms, origin, axes):
    lines = ["grid %d %d %d" % data.shape, "origin %.10f %.10f %.10f" % tuple(origin)]
    for a in axes:
        lines.append("axis %.10f %.10f %.10f" % tuple(a))
    for z, p in zip(atoms.numbers, atoms.positions):
        lines.append("atom %d %.10f %.10f %.10f" % (z, *p))
    nx, ny, nz = data.shape
    rng = np.random.default_rng(7)
    for _ in range(40):
        ix, iy, iz = (int(rng.integers(n)) for n in data.shape)
        lines.append("value %d %.10g" % (ix + iy * nx + iz * nx * ny, data[ix, iy, iz]))
    lines.append("value %d %.10g" % (nx * ny * nz - 1, data[-1, -1, -1]))
    lines.append("range %.10g %.10g" % (data.min(), data.max()))
    with open(path("cube", name + ".ref"), "w") as out:
        out.write("\n".join(lines) + "\n")


def cube_header(path_):
    with open(path_) as f:
        f.readline(), f.readline()
        origin = np.array(f.readline().split()[1:4], float) * Bohr
        axes = [np.array(f.readline().split()[1:4], float) * Bohr for _ in range(3)]
    return origin, axes


co = molecule("CO")
co.center(vacuum=2.0)
grid = np.fromfunction(lambda i, j, k: np.sin(0.3 * i) * np.cos(0.2 * j) + 0.01 * k, (7, 6, 5))
with open(path("cube", "co-ase.cube"), "w") as out:
    write_cube(out, co, data=grid)
data, atoms = read_cube_data(path("cube", "co-ase.cube"))
cube_ref("co-ase", data, atoms, *cube_header(path("cube", "co-ase.cube")))

with gzip.open(os.path.join(SOURCE, "bader", "elec.cube.gz"), "rt") as src, open(path("cube", "elec.cube"), "w") as out:
    out.write(src.read())
data, atoms = read_cube_data(path("cube", "elec.cube"))
cube_ref("elec", data, atoms, *cube_header(path("cube", "elec.cube")))
