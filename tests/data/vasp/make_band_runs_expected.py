#!/usr/bin/python3
"""Expected band-page figures of the real band runs in si-bands/, sio2-bands/, sio2-bands-spin/
and si-bands-nokpoints/, from pymatgen's band structure along the path (line_mode=True): the Fermi
energy, the valence-band top and the conduction-band bottom relative to it, the path length, the
special points of the path at pymatgen's distances (2 pi / Angstrom) with their labels, and the
energies of the total DOS relative to the Fermi energy.

The Si line-mode run and the SiO2 runs carry their KPOINTS (a weighted grid, then a zero-weight path with labels after the
weights), which pymatgen reads. The Si run has none: its labels are those of pymatgen's own
table of special points for the crystal's lattice (HighSymmKpath, Setyawan-Curtarolo), whose
primitive cell is the run's own cell (checked below).

Writes bands.expected in each folder. Run with Debian's python3 (python3-pymatgen):
    /usr/bin/python3 make_band_runs_expected.py
"""
import os

import numpy as np
from pymatgen.electronic_structure.bandstructure import BandStructureSymmLine
from pymatgen.symmetry.bandstructure import HighSymmKpath
from pymatgen.io.vasp import Vasprun

here = os.path.dirname(os.path.abspath(__file__))


def tick_text(label):
    # The plots write Gamma as G (their fonts are plain ASCII).
    return "G" if label.lstrip("\\").lower() == "gamma" else label.lstrip("\\")


def band_structure(folder, run):
    kpoints = os.path.join(folder, "KPOINTS")
    if os.path.exists(kpoints):
        return run.get_band_structure(kpoints_filename=kpoints, line_mode=True)
    structure = run.final_structure
    path = HighSymmKpath(structure, path_type="setyawan_curtarolo")
    assert np.allclose(path.prim.lattice.matrix, structure.lattice.matrix, atol=1e-5), "not the standard cell"
    labels = {k: v for k, v in path.kpath["kpoints"].items()}
    eigenvalues = {spin: v[:, :, 0].T for spin, v in run.eigenvalues.items()}
    return BandStructureSymmLine(run.actual_kpoints, eigenvalues, structure.lattice.reciprocal_lattice,
                                 run.efermi, labels, structure=structure)


for name in ("si-bands", "sio2-bands", "sio2-bands-spin", "si-bands-nokpoints"):
    folder = os.path.join(here, name)
    run = Vasprun(os.path.join(folder, "vasprun.xml"), parse_projected_eigen=False, parse_potcar_file=False)
    bs = band_structure(folder, run)
    # One tick per place on the path: a point repeated at the end of one line and the start of
    # the next is one tick; a jump between two points (K|U) puts both labels on one tick.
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
    with open(os.path.join(folder, "bands.expected"), "w") as out:
        out.write("# written by make_band_runs_expected.py from pymatgen %s\n"
                  % __import__("pymatgen.core").core.__version__)
        out.write("efermi %.6f\n" % bs.efermi)
        out.write("vbm %.6f\n" % (bs.get_vbm()["energy"] - bs.efermi))
        out.write("cbm %.6f\n" % (bs.get_cbm()["energy"] - bs.efermi))
        out.write("length %.6f\n" % bs.distance[-1])
        out.write("points %d\n" % len(bs.kpoints))
        for d, text in ticks:
            out.write("tick %.6f %s\n" % (d, text))
        for e in run.tdos.energies - run.efermi:
            out.write("dos %.6f\n" % e)
