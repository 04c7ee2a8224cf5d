#!/usr/bin/python3
"""Copies the EIGENVAL, PROCAR and LOBSTER fat-band files of Debian's pymatgen-test-files (pymatgen's
test files, MIT licence) into the fixtures of the band readers' tests, writes a line-mode EIGENVAL
and its KPOINTS from the band path of Fatband_SiO2's vasprun.xml, and writes what pymatgen's
Eigenval, Procar, Vasprun and Kpoints readers make of each into the *.expect files.

Run with /usr/bin/python3 (python3-pymatgen, pymatgen-test-files) from this folder; the outputs are
committed, the tests need no Python.

Expect files, one record per line:
  B spin band v1 v2 ...       energies of a band, in k-point order over the band path: the points
                              of weight 0 when the file has any (pymatgen's EIGENVAL.gz lists the
                              weighted grid of the self-consistent cycle first, as a hybrid band
                              run does), else every point
  N name                      a segment name (line-mode file), in order
  P column digest-sum digest-weighted   PROCAR column (s py pz px dxy dyz dz2 dxz dx2 by position,
                              0 = first after the ion number) over k-point, band, ion of the first
                              spin block: the sum and the sum weighted by (index mod 97) + 1
  F k band ion v1 ... v9      the projections of the first and the last k-point, whole
"""
import gzip
import os
import re
import shutil

import numpy as np
from pymatgen.electronic_structure.core import Spin
from pymatgen.io.vasp.inputs import Kpoints
from pymatgen.io.vasp.outputs import Eigenval, Procar, Vasprun

SRC = "/usr/share/doc/pymatgen-test-files/examples/test_files/"
HERE = os.path.dirname(os.path.abspath(__file__))
os.chdir(HERE)


def fmt(values):
    return " ".join(repr(float(v)) for v in values)


# ------------------------------------------------------------------ EIGENVAL from pymatgen
for name, out in (("EIGENVAL.gz", "EIGENVAL"), ("EIGENVAL.ispin2.gz", "EIGENVAL.ispin2")):
    with gzip.open(SRC + name, "rb") as f, open(out, "wb") as g:
        shutil.copyfileobj(f, g)
    e = Eigenval(out)
    weights = np.array(e.kpoints_weights)
    path = weights == 0 if (weights == 0).any() else np.ones(len(weights), bool)
    lines = []
    for s, spin in enumerate([Spin.up, Spin.down][: e.ispin]):
        values = e.eigenvalues[spin][path]
        for b in range(e.nbands):
            lines.append(f"B {s} {b} " + fmt(values[:, b, 0]))
    with open(out + ".expect", "w") as f:
        f.write("\n".join(lines) + "\n")

# ------------------------------------------------------------------ line-mode EIGENVAL of Fatband_SiO2
FAT = SRC + "cohp/Fatband_SiO2/Test_p/"
run = Vasprun(FAT + "vasprun.xml", parse_potcar_file=False, parse_dos=False)
kp = Kpoints.from_file(FAT + "KPOINTS")
# The band path: the points of weight 0, with its labels; line mode repeats each inner label.
path = [i for i, w in enumerate(kp.kpts_weights) if w == 0]
labelled = [i for i in path if kp.labels[i]]
points = []
for i in path:
    points.append(i)
    if kp.labels[i] and i not in (labelled[0], labelled[-1]):
        points.append(i)
energies = run.eigenvalues[Spin.up]  # (k, band, [energy, occupation])
nbands = energies.shape[1]
eig = ["    4    4    1    1",
       "  0.1658542E+02  0.4908000E-09  0.4908000E-09  0.4908000E-09  0.5000000E-15",
       "  1.000000000000000E-004",
       "  CAR ",
       " SiO2 band path",
       f"     48 {len(points):6d} {nbands:6d}",
       " "]
for i in points:
    k = kp.kpts[i]
    eig.append(f"  {k[0]: .7E}  {k[1]: .7E}  {k[2]: .7E}  {0.0: .7E}")
    for b in range(nbands):
        eig.append(f"  {b + 1:3d}   {energies[i, b, 0]:14.6f}   {energies[i, b, 1]:9.6f}")
    eig.append(" ")
with open("EIGENVAL.band", "w") as f:
    f.write("\n".join(eig) + "\n")
corners = [kp.kpts[i] for i in labelled]
names = [kp.labels[i] for i in labelled]
line_kpts, line_labels = [], []
for a in range(len(corners) - 1):
    line_kpts += [corners[a], corners[a + 1]]
    line_labels += [names[a], names[a + 1]]
Kpoints(comment="SiO2 band path", num_kpts=len(path), style=Kpoints.supported_modes.Line_mode,
        coord_type="Reciprocal", kpts=line_kpts, labels=line_labels).write_file("KPOINTS.band")
check = Eigenval("EIGENVAL.band")
lines = [f"N {names[a]} {names[a + 1]}" for a in range(len(names) - 1)]
for b in range(nbands):
    lines.append(f"B 0 {b} " + fmt(check.eigenvalues[Spin.up][:, b, 0]))
with open("EIGENVAL.band.expect", "w") as f:
    f.write("\n".join(lines) + "\n")

# ------------------------------------------------------------------ LOBSTER fat bands
for name in ("FATBAND_si1_3p.lobster", "FATBAND_o4_2s.lobster"):
    shutil.copyfile(FAT + name, name)

# ------------------------------------------------------------------ PROCAR from pymatgen
for name in ("PROCAR", "PROCAR.simple", "PROCAR.new_format_5.4.4", "PROCAR.phase"):
    target = os.path.join("..", "procar", name)
    shutil.copyfile(SRC + name, target)
    p = Procar(target)
    data = p.data[Spin.up]  # (k, band, ion, orbital)
    lines = []
    flat = data.reshape(-1, data.shape[3])
    weights = (np.arange(flat.shape[0]) % 97) + 1
    for c in range(flat.shape[1]):
        lines.append(f"P {c} {flat[:, c].sum()!r} {(flat[:, c] * weights).sum()!r}")
    for k in (0, data.shape[0] - 1):
        for b in range(data.shape[1]):
            for ion in range(data.shape[2]):
                lines.append(f"F {k} {b} {ion} " + fmt(data[k, b, ion]))
    with open(target + ".expect", "w") as f:
        f.write("\n".join(lines) + "\n")

# ------------------------------------------------------------------ spin-polarised LOBSTER fat bands
# Fatband_SiO2/Test_Spin: each k-point holds the 36 bands of spin up, then those of spin down.
# Records "FK spin band e0 eLast w0 wLast sumE sumW": the energy (as the file writes it, pymatgen
# adds E_F) and the weight of the band at the first and the last k-point, and their sums over the
# k-points, as pymatgen's Fatband reads them.
from pymatgen.io.lobster import Fatband

SPIN = SRC + "cohp/Fatband_SiO2/Test_Spin/"
for name in ("FATBAND_si1_3p.lobster", "KPOINTS"):
    shutil.copyfile(SPIN + name, os.path.join("spin", name))
fat = Fatband(filenames=[SPIN + "FATBAND_si1_3p.lobster"], vasprun=SPIN + "vasprun.xml", Kpointsfile=SPIN + "KPOINTS")
assert fat.is_spinpolarized and fat.nbands == 36 and fat.number_kpts == 71
lines = [f"N {fat.nbands} {fat.number_kpts} 2"]
for s, spin in enumerate((Spin.up, Spin.down)):
    for b in range(fat.nbands):
        e = [fat.eigenvals[spin][b][k] - fat.efermi for k in range(fat.number_kpts)]
        w = [fat.p_eigenvals[spin][b][k]["Si1"]["3p"] for k in range(fat.number_kpts)]
        lines.append(f"FK {s} {b} " + fmt([e[0], e[-1], w[0], w[-1], sum(e), sum(w)]))
with open(os.path.join("spin", "FATBAND_si1_3p.lobster.expect"), "w") as f:
    f.write("\n".join(lines) + "\n")

# ------------------------------------------------------------------ the EIGENVAL of PROCAR.simple's run
# PROCAR.simple holds two spin blocks of 10 k-points, 10 bands and 3 ions, each band line with its
# energy: the EIGENVAL of that run is written from them (EIGENVAL.simple, two spins), and the run's
# spin-up half as a run of one spin (PROCAR.simple.onespin, the first block, beside
# EIGENVAL.simple.onespin). pymatgen's Eigenval reads each back into its expect file ("B spin band").
with open(os.path.join("..", "procar", "PROCAR.simple")) as f:
    procar = f.read().split("\n")
blocks = []  # per spin: [(k-point words, [energies])]
for i, line in enumerate(procar):
    if line.startswith(" k-point"):
        # Coordinates may touch ("-0.37500000-0.37500000"): numbers, not words.
        words = re.findall(r"-?\d+\.\d+", line.split(":")[1].split("weight")[0])
        assert len(words) == 3
        if line.split()[1] == "1":
            blocks.append([])
        blocks[-1].append((words + [line.split("=")[1].split()[0]], []))
    elif line.startswith("band"):
        blocks[-1][-1][1].append(float(line.split("#")[1].split()[1]))
assert len(blocks) == 2 and all(len(b) == 10 for b in blocks)
first_block_end = [i for i, l in enumerate(procar) if l.startswith(" k-point    1 :")][1]
while not procar[first_block_end - 1].startswith("PROCAR") and not procar[first_block_end - 1].startswith("# of"):
    first_block_end -= 1
with open(os.path.join("..", "procar", "PROCAR.simple.onespin"), "w") as f:
    f.write("\n".join(procar[:first_block_end - 1]).rstrip("\n") + "\n\n")
for name, spins in (("EIGENVAL.simple", 2), ("EIGENVAL.simple.onespin", 1)):
    out = [f"    3    3    1    {spins}", "  0.1000000E+02  0.3000000E-09  0.3000000E-09  0.3000000E-09  0.5000000E-15",
           "  1.000000000000000E-004", "  CAR ", " PROCAR.simple's run", f"     10     10     10", " "]
    for k in range(10):
        words = blocks[0][k][0]
        out.append("  " + "  ".join(f"{float(w): .7E}" for w in words))
        for b in range(10):
            energies = "".join(f"   {blocks[s][k][1][b]:14.6f}" for s in range(spins))
            out.append(f"  {b + 1:3d}{energies}" + "   1.000000" * spins)
        out.append(" ")
    with open(name, "w") as f:
        f.write("\n".join(out) + "\n")
    e = Eigenval(name)
    lines = []
    for s, spin in enumerate([Spin.up, Spin.down][: e.ispin]):
        for b in range(e.nbands):
            lines.append(f"B {s} {b} " + fmt(e.eigenvalues[spin][:, b, 0]))
    with open(name + ".expect", "w") as f:
        f.write("\n".join(lines) + "\n")
