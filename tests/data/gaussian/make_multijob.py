#!/usr/bin/python3
"""Copies a Gaussian log of several jobs (--Link1--: CH2O, then CO2 optimised with its
frequencies) from Debian's pymatgen-test-files and writes CH2O_CO2.log.ref, in the layout of
make_gaussian_fixtures.py, for the structure of the last job:
    steps N            geometry blocks of the input orientation of the last job
    atom Symbol x y z  the atoms of the last of them (pymatgen's GaussianOutput)
A job starts where the log enters link 1 of the program; the internal job step of an
"opt freq" run belongs to the job it continues.

Run with Debian's Python (python3-pymatgen):  /usr/bin/python3 make_multijob.py
"""
import os
import shutil

from pymatgen.io.gaussian import GaussianOutput

here = os.path.dirname(os.path.abspath(__file__))
SOURCE = "/usr/share/doc/pymatgen-test-files/examples/test_files/molecules/CH2O_CO2.log"
target = os.path.join(here, "CH2O_CO2.log")
shutil.copy(SOURCE, target)

g = GaussianOutput(target)
structures = g.structures_input_orientation
with open(target) as f:
    text = f.read()
last_job = text.split(" Entering Link 1 = ")[-1]
steps = last_job.count("Input orientation:")
lines = ["steps %d" % steps]
for site in structures[-1]:
    lines.append("atom %s %.6f %.6f %.6f" % (site.specie.symbol, *site.coords))
with open(target + ".ref", "w") as out:
    out.write("\n".join(lines) + "\n")
