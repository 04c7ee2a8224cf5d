#!/usr/bin/python3
"""Writes small outputs of several geometry steps in the layouts of CPMD and TURBOMOLE, for the
table of damaged steps: a water molecule whose hydrogens move a little from step to step. The
layouts follow the programs' printed outputs (the CPMD gradient block of a geometry optimisation,
the TURBOMOLE "atomic coordinates" block of every cycle of a relaxation); positions in Bohr. And
an optimisation of the rock-salt cell in the layout of a CRYSTAL14 listing: the primitive cell of
every geometry and its table of atoms.

    cpmd/water-geo-opt.out        four gradient blocks
    turbomole/water-relax.out     four coordinate blocks
    crystal14/nacl-opt.out        four geometries
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
STEPS = 4
ATOMS = [("O", 0.0, 0.0, -0.2268), ("H", 1.4305, 0.0, 0.9072), ("H", -1.4305, 0.0, 0.9072)]


def positions(step):
    d = 0.01 * step
    return [(s, x * (1 + d), y, z + (d if s == "H" else -d / 8)) for s, x, y, z in ATOMS]


with open(os.path.join(HERE, "cpmd", "water-geo-opt.out"), "w") as f:
    f.write("   ******  ******    ****  ****  ******\n")
    f.write("  *******  *******   **********  *******\n")
    f.write("                 PROGRAM CPMD STARTED AT: 2026-12-16 10:00:00.000\n")
    f.write(" SYMMETRY:                                        SIMPLE CUBIC\n")
    f.write(" CELL DIMENSION:  12.0000  1.0000  1.0000  0.0000  0.0000  0.0000\n\n")
    for k in range(STEPS):
        f.write(" ================================================================\n")
        f.write(" =                  GEOMETRY OPTIMIZATION                       =\n")
        f.write(" ================================================================\n")
        f.write(" NFI      GEMAX       CNORM           ETOT        DETOT      TCPU\n")
        f.write("   %d  1.234E-03   2.345E-04     -17.160000   -1.000E-04     0.50\n\n" % (k + 1))
        f.write(" ATOM          COORDINATES            GRADIENTS (-FORCES)\n")
        for n, (s, x, y, z) in enumerate(positions(k), 1):
            f.write("%4d%4s%11.4f%11.4f%11.4f%13.3E%13.3E%13.3E\n" % (n, s, x, y, z, 1e-3 * n, -2e-3 * n, 3e-4 * k))
        f.write(" " + "*" * 64 + "\n")
        f.write(" TOTAL ENERGY =        -17.16%04d A.U.\n\n" % k)
    f.write(" ****************************************************************\n")
    f.write(" *                      JOB DONE                                *\n")

with open(os.path.join(HERE, "turbomole", "water-relax.out"), "w") as f:
    for k in range(STEPS):
        f.write("\n          TURBOMOLE V7.5 ( 2021 )\n\n")
        f.write(" ridft (node) : cycle %d\n\n" % (k + 1))
        f.write("                    atomic coordinates            atom    charge  isotop\n")
        for s, x, y, z in positions(k):
            f.write("    %14.8f %14.8f %14.8f    %-2s     %5.3f     0\n" % (x, y, z, s.lower(), {"O": 8, "H": 1}[s]))
        f.write("\n")
        f.write("          center of nuclear mass  :    0.00000000    0.00000000   -0.09839549\n")
        f.write("          center of nuclear charge:    0.00000000    0.00000000   -0.07560000\n\n")
        f.write("                     SCF-energy   :   -76.%06d\n\n" % (400000 + k))

os.makedirs(os.path.join(HERE, "crystal14"), exist_ok=True)
with open(os.path.join(HERE, "crystal14", "nacl-opt.out"), "w") as f:
    f.write(" " + "*" * 79 + "\n")
    f.write(" *" + " " * 31 + "CRYSTAL14" + " " * 37 + "*\n")
    f.write(" " + "*" * 79 + "\n")
    f.write(" NaCl\n CRYSTAL CALCULATION\n\n")
    for k in range(STEPS):
        a = 4.06784389 - 0.02 * k
        f.write(" LATTICE PARAMETERS  (ANGSTROMS AND DEGREES) - PRIMITIVE CELL\n")
        f.write("         A              B              C           ALPHA      BETA       GAMMA\n")
        f.write("     %.8f     %.8f     %.8f    60.000000  60.000000  60.000000\n" % (a, a, a))
        f.write(" " + "*" * 79 + "\n")
        f.write(" ATOMS IN THE ASYMMETRIC UNIT    2 - ATOMS IN THE UNIT CELL:    2\n")
        f.write("     ATOM                 X/A                 Y/B                 Z/C    \n")
        f.write(" " + "*" * 79 + "\n")
        f.write("      1 T  11 NA    0.000000000000E+00  0.000000000000E+00  0.000000000000E+00\n")
        f.write("      2 T  17 CL   -5.000000000000E-01 -5.000000000000E-01 -5.000000000000E-01\n\n")
        f.write(" TOTAL ENERGY(DFT)(AU)(  %d) -6.2188979364456E+02 DE-1.5E-08 tester\n\n" % (k + 5))
        f.write(" OPTIMIZATION - POINT    %d\n\n" % (k + 1))
