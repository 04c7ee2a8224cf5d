#!/usr/bin/python3
"""Expected band-page figures of the Si band-structure vasprun.xml beside this script, from
pymatgen: the valence-band top and the conduction-band bottom relative to the Fermi energy, and
the special k-points of the path at pymatgen's path distances (2 pi / Angstrom) with its labels.

Writes bands.expected. Run with Debian's python3 (python3-pymatgen):
    /usr/bin/python3 make_expected.py
"""
import os

from pymatgen.io.vasp import Vasprun

here = os.path.dirname(os.path.abspath(__file__))
run = Vasprun(os.path.join(here, "vasprun.xml"), parse_projected_eigen=False, parse_potcar_file=False)
bs = run.get_band_structure(kpoints_filename=os.path.join(here, "KPOINTS"), line_mode=True)

vbm = bs.get_vbm()["energy"] - bs.efermi
# The lowest energy of the total DOS, relative to the Fermi energy of the run.
dos_low = run.tdos.energies[0] - run.efermi
cbm = bs.get_cbm()["energy"] - bs.efermi


def tick_text(label):
    # The plots write Gamma as G (their fonts are plain ASCII).
    return "G" if label.lstrip("\\").lower() == "gamma" else label


# One tick per place on the path: a point repeated at the end of one line and the start of the
# next is one tick; a jump between two points (K|U) puts both labels on one tick.
ticks = []
for k, d in zip(bs.kpoints, bs.distance):
    if k.label is None:
        continue
    text = tick_text(k.label)
    if ticks and abs(ticks[-1][0] - d) < 1e-9:
        if ticks[-1][1].split("|")[-1] != text:
            ticks[-1][1] += "|" + text
    else:
        ticks.append([d, text])

with open(os.path.join(here, "bands.expected"), "w") as out:
    out.write("# written by make_expected.py from pymatgen %s\n" % __import__("pymatgen.core").core.__version__)
    out.write("efermi %.6f\n" % bs.efermi)
    out.write("vbm %.6f\n" % vbm)
    out.write("cbm %.6f\n" % cbm)
    out.write("length %.6f\n" % bs.distance[-1])
    out.write("doslow %.6f\n" % dos_low)
    for d, text in ticks:
        out.write("tick %.6f %s\n" % (d, text))
