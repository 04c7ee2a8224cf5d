#!/usr/bin/python3
"""Writes the fixtures of the ABINIT, ASW, bind, FPLO, JANA2000, molstruct, MPQC and CRYSTAL
readers and what ASE makes of the same structures (*.expect).

ASE writes ABINIT input and the CRYSTAL geometry file fort.34; the other files are excerpts in
the layout each program prints, filled with the numbers of the ASE structure.
"""
import io
import os
import sys

import numpy as np
from ase.units import create_units
from ase import Atoms
from ase.build import bulk, molecule
from ase.io import write

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from import_expect import write_expect  # noqa: E402

BOHR = create_units("2018")["Bohr"]  # the program's Bohr (CODATA 2018, as ASE derives it)


def path(*p):
    return os.path.join(here, *p)


def put(name, text):
    with open(path(name), "w") as f:
        f.write(text)


# ---------------------------------------------------------------- ABINIT
# GaAs, zinc blende, primitive cell; the relaxation moves the As atom, the output echoes the
# variables before and after the run and the reader takes the last echo.
acell = 10.68
rprim = np.array([[0.0, 0.5, 0.5], [0.5, 0.0, 0.5], [0.5, 0.5, 0.0]])
xred0 = np.array([[0.0, 0.0, 0.0], [0.25, 0.25, 0.25]])
xred1 = np.array([[0.0, 0.0, 0.0], [0.26, 0.25, 0.24]])
cell = rprim * acell * BOHR
gaas = Atoms("GaAs", cell=cell, scaled_positions=xred1, pbc=True)


def outvars(xred):
    e = lambda v: "%17.10E" % v
    rows = ["            acell     " + " ".join(e(acell) for _ in range(3)) + " Bohr"]
    rows.append("              ecut      8.00000000E+00 Hartree")
    rows.append("            natom           2")
    rows.append("            ntypat           2")
    for i, r in enumerate(rprim):
        rows.append(("            rprim     " if i == 0 else "                      ") + " ".join(e(v) for v in r))
    rows.append("            typat      1  2")
    xc = xred @ (rprim * acell)
    for name, arr in (("xangst", xc * BOHR), ("xcart", xc), ("xred", xred)):
        for i, r in enumerate(arr):
            rows.append(("%16s     " % name if i == 0 else "                      ") + " ".join(e(v) for v in r))
    rows.append("            znucl       31.00000   33.00000")
    return "\n".join(rows) + "\n"


put("abinit/gaas-relax.abo",
    ".Version 9.6.2 of ABINIT\n"
    ".(MPI version, prepared for a x86_64_linux_gnu9.3 computer)\n\n"
    " -outvars: echo values of preprocessed input variables --------\n" + outvars(xred0) +
    "\n================================================================================\n\n"
    " iter   Etot(hartree)      deltaE(h)  residm     vres2\n"
    " ETOT  1  -8.4522181838512    -8.452E+00 1.034E-03 5.637E+00\n\n"
    " == END DATASET(S) ==============================================================\n\n"
    " -outvars: echo values of variables after computation  --------\n" + outvars(xred1) +
    "\n Overall time at end (sec) : cpu=          1.2  wall=          1.2\n")
write_expect(path("abinit/gaas-relax.expect"), gaas)

# ASE's own input writer: variables on a line of their own, values below, Angstrom, xcart in Bohr.
si = bulk("Si", "diamond", a=5.43)
buf = io.StringIO()
write(buf, si, format="abinit-in")
put("abinit/si-ase-input.abi", buf.getvalue())
write_expect(path("abinit/si-ase-input.expect"), si)

# ---------------------------------------------------------------- CRYSTAL
# Keyword input of rock salt: space group 225, one constant, two independent atoms.
put("crystal/nacl.d12", "NaCl crystal torino test\nCRYSTAL\n0 0 0\n225\n5.64\n2\n11 0.0 0.0 0.0\n17 0.5 0.5 0.5\nEND\n")
write_expect(path("crystal/nacl.expect"), bulk("NaCl", "rocksalt", a=5.64, cubic=True))
# A triclinic input lists every atom: six constants, atomic numbers with pseudopotential offsets.
tri = Atoms("NaCl", cell=[4.0, 4.5, 5.0, 80.0, 85.0, 95.0], scaled_positions=[[0.1, 0.2, 0.3], [0.6, 0.7, 0.8]],
            pbc=True)
put("crystal/nacl-p1.d12",
    "NaCl triclinic crystal torino\nCRYSTAL\n0 0 0\n1\n4.0 4.5 5.0 80.0 85.0 95.0\n2\n211 0.1 0.2 0.3\n17 0.6 0.7 0.8\nEND\n")
write_expect(path("crystal/nacl-p1.expect"), tri)
# EXTERNAL: the geometry in fort.34, written by ASE.
rutile = Atoms("Ti2O4", cell=[4.594, 4.594, 2.959], pbc=True,
               scaled_positions=[[0, 0, 0], [0.5, 0.5, 0.5], [0.3053, 0.3053, 0], [0.6947, 0.6947, 0],
                                 [0.8053, 0.1947, 0.5], [0.1947, 0.8053, 0.5]])
os.makedirs(path("crystal/external"), exist_ok=True)
put("crystal/external/rutile.d12", "Rutile crystal torino\nEXTERNAL\nEND\n")
write(path("crystal/external/fort.34"), rutile, format="crystal")
write_expect(path("crystal/rutile-external.expect"), rutile)

# CRYSTAL06 output: the primitive cell of rock salt; a first table before an optimisation step and
# the final one after it (the reader keeps the last).
prim = bulk("NaCl", "rocksalt", a=5.64)
par = prim.cell.cellpar()
frac = prim.get_scaled_positions()


def c06_block(cellpar, frac):
    lines = [" LATTICE PARAMETERS (ANGSTROMS AND DEGREES) - BOHR = 0.5291772083 ANGSTROM",
             " PRIMITIVE CELL - CENTRING CODE 5/0 VOLUME=    44.850864 - DENSITY  2.164 g/cm^3",
             "         A              B              C           ALPHA      BETA       GAMMA ",
             "     %.8f     %.8f     %.8f    %.6f  %.6f  %.6f" % tuple(cellpar),
             " *******************************************************************************",
             " ATOMS IN THE ASYMMETRIC UNIT    2 - ATOMS IN THE UNIT CELL:    2",
             "     ATOM                 X/A                 Y/B                 Z/C    ",
             " *******************************************************************************"]
    for i, (z, s, p) in enumerate(zip((11, 17), ("NA", "CL"), frac)):
        lines.append("  %4d T %3d %-2s   %19.12E %19.12E %19.12E" % (i + 1, z, s, p[0], p[1], p[2]))
    return "\n".join(lines) + "\n"


start = prim.copy()
start.cell *= 1.02
put("crystal/nacl-crystal06.out",
    " *******************************************************************************\n"
    " *                               CRYSTAL06                                     *\n"
    " *******************************************************************************\n"
    " NaCl\n CRYSTAL CALCULATION\n\n" + c06_block(start.cell.cellpar(), frac) +
    "\n OPTIMIZATION - POINT    1\n\n FINAL OPTIMIZED GEOMETRY - DIMENSIONALITY OF THE SYSTEM      3\n\n" +
    c06_block(par, frac) + "\n TTTTTTTTTTTTTTTTTTTTTTTTTTTTTT END\n")
write_expect(path("crystal/nacl-crystal06.expect"), prim)

# ---------------------------------------------------------------- MPQC
# Water: an optimisation prints the molecule twice; the input molecule is in Angstrom, the output
# in Bohr unless it names a unit.
w1 = molecule("H2O")
w2 = w1.copy()
w2.positions[1] += [0.02, 0.0, -0.01]
w2.positions[2] += [-0.02, 0.0, -0.01]


def mpqc_mol(atoms, unit):
    scale = 1.0 if unit == "angstrom" else 1.0 / BOHR
    rows = ["        molecule<Molecule>: (", "          symmetry = c1", '          unit = "%s"' % unit,
            "          {  n atoms                        geometry                     }={"]
    for i, (s, p) in enumerate(zip(atoms.get_chemical_symbols(), atoms.positions * scale)):
        rows.append("             %d     %s [%18.10f%18.10f%18.10f]" % (i + 1, s, p[0], p[1], p[2]))
    rows += ["          }", "        )"]
    return "\n".join(rows) + "\n"


put("mpqc/water-opt.out",
    "\n                    MPQC: Massively Parallel Quantum Chemistry\n                                Version 2.3.1\n\n"
    "  Molecular formula H2O\n\n  MPQC options:\n" + mpqc_mol(w1, "angstrom") +
    "\n  Beginning iteration 1\n  total scf energy =  -75.9834173665\n\n  The optimization has converged.\n\n"
    "  Molecule:\n" + mpqc_mol(w2, "bohr") + "\n  End Time: Sat Apr  6 13:34:51 2002\n")
write_expect(path("mpqc/water-opt.step2.expect"), w2, periodic=False)

# ---------------------------------------------------------------- FPLO
# Silicon in FPLO's structure information: vectors and sites in Bohr.
fcell = si.cell[:] / BOHR
fpos = si.positions / BOHR
put("fplo/si.out",
    "\n   FULL-POTENTIAL LOCAL-ORBITAL MINIMUM-BASIS BANDSTRUCTURE CODE\n\n"
    " ===============================================================================\n"
    " Structure information\n"
    " ===============================================================================\n"
    " Spacegroup: 227   F d -3 m\n"
    " lattice constants:   %.7f  %.7f  %.7f\n" % (5.43 / BOHR, 5.43 / BOHR, 5.43 / BOHR) +
    " axis angles:   90.0000000   90.0000000   90.0000000\n\n"
    " lattice vectors\n" +
    "".join(" a%d :  %14.9f %14.9f %14.9f\n" % (i + 1, *fcell[i]) for i in range(3)) +
    "\n Number of sites :    2\n"
    " No.  Element WPS CPA-Block    X                      Y                      Z\n" +
    "".join("  %2d    Si     %03d    %d      %22.17f %22.17f %22.17f\n" % (i + 1, i + 1, i + 1, *fpos[i])
            for i in range(2)) +
    "\n ===============================================================================\n")
write_expect(path("fplo/si.expect"), si)

# ---------------------------------------------------------------- ASW
# Silicon as an ASW control file: ALAT in Bohr, PLAT and POS in units of ALAT.
alat = 5.43 / BOHR
plat = si.cell[:] / 5.43
pos = si.positions / 5.43
put("asw/CTRL.si",
    "HEADER  Si diamond\nVERS    ASW-2.0\n"
    "STRUC   NBAS=2 NCLASS=1 NL=3\n        ALAT=%.10f PLAT=%s\n" % (alat, " ".join("%.6f" % v for v in plat.flat)) +
    "CLASS   ATOM=SI Z=14 R=2.2\n"
    "SITE    ATOM=SI POS=%s\n        ATOM=SI POS=%s\n" % (" ".join("%.8f" % v for v in pos[0]),
                                                        " ".join("%.8f" % v for v in pos[1])))
write_expect(path("asw/si.expect"), si)

# ---------------------------------------------------------------- bind
put("bind/water.out",
    "#BIND_OUTPUT version: 3.0\n\n#JOB_TITLE: water\n\n; RCS Info: 3.0\n\n"
    "Molecular Calculation\n\n# ******* Atomic Positions *******\nPositions of atoms (in Angstroms)\n3 atoms\n" +
    "".join("%4d  %-2s %12.6f %12.6f %12.6f\n" % (i + 1, s, *p)
            for i, (s, p) in enumerate(zip(w1.get_chemical_symbols(), w1.positions))) +
    "\n# ******* Charge Matrix *******\n")
write_expect(path("bind/water.expect"), w1, periodic=False)

# ---------------------------------------------------------------- molstruct
put("molstruct/water.mst",
    "molstruct\nwater\n3\n" +
    "".join("%-2s %12.6f %12.6f %12.6f\n" % (s, *p) for s, p in zip(w1.get_chemical_symbols(), w1.positions)))

# ---------------------------------------------------------------- JANA2000
# Rutile in P1: cell and atom types in the m50 file, atoms in the m40 file beside it.
cp = rutile.cell.cellpar()
os.makedirs(path("jana/rutile"), exist_ok=True)
put("jana/rutile/rutile.m50",
    "Version JANA2000\ntitle rutile\ncell %.4f %.4f %.4f %.2f %.2f %.2f\n" % tuple(cp) +
    "esdcell 0.0001 0.0001 0.0001 0 0 0\nspgroup P1 1 1\nlattice P\nsymmetry x1 x2 x3\n"
    "atom Ti atradius 1.47 color 191191191\natom O atradius 0.74 color 255000000\n")
m40 = ["    6    0    0    0    0    0    0    0    0    0    0   0", " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000"]
for i, (s, p) in enumerate(zip(rutile.get_chemical_symbols(), rutile.get_scaled_positions())):
    m40.append("%-8s  %d  1     %.6f %.6f %.6f %.6f      000  0  0  0" % ("%s%d" % (s, i + 1), 1 if s == "Ti" else 2,
                                                                        0.5, p[0], p[1], p[2]))
    m40.append(" 0.010000                                                    0")
put("jana/rutile/rutile.m40", "\n".join(m40) + "\n")
write_expect(path("jana/rutile.expect"), rutile)

# The same rutile in P4_2/mnm: the m50 file lists the operators of the group, the m40 file the two
# independent atoms.
from ase.spacegroup import Spacegroup  # noqa: E402


def jana_op(rot, trans):
    parts = []
    for row, t in zip(rot, trans):
        c = ""
        for coef, name in zip(row, ("x1", "x2", "x3")):
            if coef:
                c += ("-" if coef < 0 else "+") + name
        c = c.lstrip("+")
        if abs(t) > 1e-9:
            c += "+1/2" if abs(t - 0.5) < 1e-9 else "+%g" % t
        parts.append(c)
    return "symmetry " + " ".join(parts)


os.makedirs(path("jana/rutile-p42mnm"), exist_ok=True)
put("jana/rutile-p42mnm/rutile.m50",
    "Version JANA2000\ntitle rutile\ncell %.4f %.4f %.4f %.2f %.2f %.2f\n" % tuple(cp) +
    "spgroup P42/mnm 136 1\nlattice P\n" +
    "".join(jana_op(r, t) + "\n" for r, t in Spacegroup(136).get_symop()) +
    "atom Ti atradius 1.47 color 191191191\natom O atradius 0.74 color 255000000\n")
put("jana/rutile-p42mnm/rutile.m40",
    "    2    0    0    0    0    0    0    0    0    0    0   0\n"
    " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
    "Ti1       1  1     0.125000 0.000000 0.000000 0.000000      000  0  0  0\n"
    " 0.010000                                                    0\n"
    "O1        2  1     0.250000 0.305300 0.305300 0.000000      000  0  0  0\n"
    " 0.010000                                                    0\n")

# ---------------------------------------------------------------- grid files
# FPLO grid files and JANA density maps as XSF 3-D data grids: a general grid whose last point
# along each axis repeats the first. The reference (*.grid) lists each set's periodic part:
# "name nx ny nz", "min max", then the values with the x index fastest.


def periodic_grid(n, phase):
    i, j, k = np.meshgrid(*(np.arange(m) / m for m in n), indexing="ij")
    return np.exp(np.cos(2 * np.pi * (i + phase)) + 0.5 * np.sin(2 * np.pi * j) * np.cos(2 * np.pi * k))


def xsf_block(name, data, cell):
    g = np.pad(data, [(0, 1)] * 3, mode="wrap")  # the far faces
    rows = [" BEGIN_DATAGRID_3D_" + name, "  %d %d %d" % g.shape, "  0.0 0.0 0.0"]
    rows += ["  %.6f %.6f %.6f" % tuple(v) for v in cell]
    flat = g.flatten(order="F")  # x fastest
    rows += ["  " + " ".join("%.8E" % v for v in flat[s:s + 6]) for s in range(0, len(flat), 6)]
    return "\n".join(rows) + "\n END_DATAGRID_3D\n"


def grid_reference(sets):
    out = []
    for name, data in sets:
        # The values as the file writes them (eight digits), read back.
        v = np.array(["%.8E" % x for x in data.flatten(order="F")], dtype=float)
        out.append("%s %d %d %d\n%.10E %.10E\n" % (name, *data.shape, v.min(), v.max()))
        out.append("".join("%.8E\n" % x for x in v))
    return "".join(out)


fplo_sets = [("density", periodic_grid((3, 4, 5), 0.0)), ("spin", periodic_grid((3, 4, 5), 0.25) - 1.5)]
put("fplo/si-grids.xsf",
    "CRYSTAL\nPRIMVEC\n" + "".join(" %.8f %.8f %.8f\n" % tuple(v) for v in si.cell) +
    "BEGIN_BLOCK_DATAGRID_3D\n si density and spin\n" +
    "".join(xsf_block(n, d, si.cell) for n, d in fplo_sets) + "END_BLOCK_DATAGRID_3D\n")
put("fplo/si-grids.grid", grid_reference(fplo_sets))

jana_sets = [("rho", periodic_grid((4, 4, 3), 0.1))]
put("jana/rutile/rutile-map.xsf",
    "BEGIN_BLOCK_DATAGRID_3D\n rutile map\n" + xsf_block("rho", jana_sets[0][1], rutile.cell) +
    "END_BLOCK_DATAGRID_3D\n")
put("jana/rutile-map.grid", grid_reference(jana_sets))
