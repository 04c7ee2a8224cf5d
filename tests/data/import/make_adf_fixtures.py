#!/usr/bin/python3
"""Cuts small excerpts of the ADF outputs of Debian's pymatgen-test-files (molecules/adf) and writes
what pymatgen's AdfOutput reads from the whole files, for the C++ tests.

adf/<run>.out: the lines of <run>/adf.out named in EXCERPTS, verbatim and in file order.
adf/<run>.ref:
    atom Symbol x y z          pymatgen's final structure
    freq f d1x d1y d1z ...     each frequency with its normal mode, atom by atom
"""
import os

from pymatgen.io.adf import AdfOutput

SRC = "/usr/share/doc/pymatgen-test-files/examples/test_files/molecules/adf"
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "adf")
# Line ranges (from 1, both ends included): the program header, the geometry section or the
# Cartesian blocks, the gross charges of the molecule and the normal modes.
EXCERPTS = {
    "sp": [(1, 10), (1341, 1358), (2028, 2035)],
    "numerical_freq": [(1, 10), (1348, 1365), (2040, 2047), (2700, 2725)],
    "analytical_freq": [(1, 10), (1355, 1368), (1645, 1662), (1929, 1935), (1984, 1995)],
}

# The geometry cycles of the optimisation alone (each block with the line that closes it), for the
# table of damaged steps: the same layout in every step. No reference: the sound excerpt itself is
# what the damaged copies are compared with.
CYCLES = {"geometry_cycles": ("analytical_freq", [(1, 10), (3679, 3684), (3715, 3720), (3750, 3755),
                                                  (3783, 3788), (3818, 3823)])}
for name, (run, ranges) in CYCLES.items():
    with open(os.path.join(SRC, run, "adf.out")) as f:
        lines = f.readlines()
    with open(os.path.join(HERE, name + ".out"), "w") as out:
        for first, last in ranges:
            out.writelines(lines[first - 1:last])

for run, ranges in EXCERPTS.items():
    path = os.path.join(SRC, run, "adf.out")
    with open(path) as f:
        lines = f.readlines()
    with open(os.path.join(HERE, run + ".out"), "w") as out:
        for first, last in ranges:
            out.writelines(lines[first - 1:last])
    o = AdfOutput(path)
    with open(os.path.join(HERE, run + ".ref"), "w") as ref:
        for site in o.final_structure:
            ref.write("atom %s %.6f %.6f %.6f\n" % (site.specie.symbol, *site.coords))
        for k, f in enumerate(o.frequencies or []):
            ref.write("freq %.2f %s\n" % (f, " ".join("%.3f" % v for v in o.normal_modes[k])))
