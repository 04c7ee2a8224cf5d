#!/usr/bin/python3
"""Writes sio2-bands-eigenval/: the hybrid-functional SiO2 band run of sio2-bands/ as the files a
run leaves beside its vasprun.xml, and what pymatgen makes of the run's band structure.

  EIGENVAL        the run's 119 k-points with their weights (48 of the self-consistent grid, then 71
                  of weight 0 along Gamma-M-K) and every band's energy, in VASP's layout, from
                  pymatgen's Vasprun; read back with pymatgen's Eigenval to check it
  POSCAR          the run's final structure (pymatgen's Poscar)
  KPOINTS         sio2-bands/KPOINTS, unchanged (labels after the weights)
  bands.expected  from run.get_band_structure(line_mode=True) with that KPOINTS: the path's length,
                  its number of points, the ticks at pymatgen's distances (2 pi / Angstrom) and the
                  valence-band top and conduction-band bottom in eV as the EIGENVAL holds them
                  (absolute: an EIGENVAL has no Fermi energy)

Run with Debian's python3 (python3-pymatgen):
    /usr/bin/python3 make_eigenval_run.py
"""
import os
import shutil

import numpy as np
from pymatgen.io.vasp import Poscar, Vasprun
from pymatgen.io.vasp.outputs import Eigenval

here = os.path.dirname(os.path.abspath(__file__))
source = os.path.join(here, "sio2-bands")
target = os.path.join(here, "sio2-bands-eigenval")
os.makedirs(target, exist_ok=True)

run = Vasprun(os.path.join(source, "vasprun.xml"), parse_projected_eigen=False, parse_potcar_file=False)
kpoints = run.actual_kpoints
weights = run.actual_kpoints_weights
spins = sorted(run.eigenvalues, key=lambda s: s.value, reverse=True)
values = [run.eigenvalues[s] for s in spins]  # each [k][band][energy, occupation]
nkpoints, nbands = values[0].shape[0], values[0].shape[1]
natoms = len(run.final_structure)

lines = ["%5d%5d%5d%5d" % (natoms, natoms, 1, len(spins)),
         "  0.1000000E+02  0.1000000E-09  0.1000000E-09  0.1000000E-08  0.5000000E-15",
         "  1.000000000000000E-004", "  CAR", " SiO2",
         "%7d%7d%7d" % (int(round(run.parameters.get("NELECT", 48))), nkpoints, nbands)]
for k in range(nkpoints):
    lines.append("")
    lines.append("  %.7E  %.7E  %.7E  %.7E" % (kpoints[k][0], kpoints[k][1], kpoints[k][2], weights[k]))
    for b in range(nbands):
        row = "%5d" % (b + 1)
        for v in values:
            row += "  %12.6f" % v[k][b][0]
        for v in values:
            row += "  %9.6f" % v[k][b][1]
        lines.append(row)
with open(os.path.join(target, "EIGENVAL"), "w") as f:
    f.write("\n".join(lines) + "\n")

back = Eigenval(os.path.join(target, "EIGENVAL"))
assert back.nkpt == nkpoints and back.nbands == nbands
assert np.allclose(back.kpoints_weights, weights, atol=1e-9)
for s, v in zip(spins, values):
    assert np.allclose(back.eigenvalues[s][:, :, 0], v[:, :, 0], atol=1e-6)

Poscar(run.final_structure).write_file(os.path.join(target, "POSCAR"))
shutil.copy(os.path.join(source, "KPOINTS"), os.path.join(target, "KPOINTS"))

bs = run.get_band_structure(kpoints_filename=os.path.join(source, "KPOINTS"), line_mode=True)
ticks = []
for k, d in zip(bs.kpoints, bs.distance):
    if k.label is None:
        continue
    text = "G" if k.label.lstrip("\\").lower() == "gamma" else k.label.lstrip("\\")
    if not ticks or abs(ticks[-1][0] - d) > 1e-9:
        ticks.append([d, text])
with open(os.path.join(target, "bands.expected"), "w") as out:
    out.write("# written by make_eigenval_run.py from pymatgen %s\n"
              % __import__("pymatgen.core").core.__version__)
    out.write("vbm %.6f\n" % bs.get_vbm()["energy"])
    out.write("cbm %.6f\n" % bs.get_cbm()["energy"])
    out.write("length %.6f\n" % bs.distance[-1])
    out.write("points %d\n" % len(bs.kpoints))
    for d, text in ticks:
        out.write("tick %.6f %s\n" % (d, text))
