#!/usr/bin/python3
"""Writes the box trajectory fixture and the reference values of the trajectory analyses.

The frames are the first ten of pymatgen-test-files' Traj_XDATCAR (38 Li and 38 Si in a cubic box
of 10.805799 A), read with pymatgen's Xdatcar and turned into ASE atoms with AseAtomsAdaptor (ASE
3.22 cannot read that file itself). They are written as a DL_POLY HISTORY (classic layout, positions
only) and every reference below is computed from the positions as written (rounded to 1e-10 A).

lisi.ref holds one array per line: a name, then its numbers.
"""
import os

import numpy as np
from ase.ga.utilities import get_rdf
from ase.geometry import get_angles, get_dihedrals
from ase.md.analysis import DiffusionCoefficient
from ase.neighborlist import neighbor_list
from pymatgen.io.ase import AseAtomsAdaptor
from pymatgen.io.vasp.outputs import Xdatcar

here = os.path.dirname(os.path.abspath(__file__))
os.chdir(here)

SOURCE = "/usr/share/doc/pymatgen-test-files/examples/test_files/Traj_XDATCAR"
FRAMES = 10
frames = [AseAtomsAdaptor.get_atoms(s) for s in Xdatcar(SOURCE).structures[:FRAMES]]
for a in frames:
    a.positions = np.round(a.positions, 10)
    a.pbc = True
cell = frames[0].cell.array
symbols = frames[0].get_chemical_symbols()

with open("HISTORY-lisi", "w") as f:
    f.write("Li-Si box, the first %d frames of Traj_XDATCAR\n%10d%10d%10d\n" % (FRAMES, 0, 3, len(symbols)))
    for step, a in enumerate(frames):
        f.write("timestep %9d %9d %9d %9d %11.6f\n" % (step, len(a), 0, 3, 1.0))
        for v in a.cell.array:
            f.write("%20.10f%20.10f%20.10f\n" % tuple(v))
        for i, (s, p) in enumerate(zip(a.get_chemical_symbols(), a.positions)):
            f.write("%-8s%10d%12.6f%12.6f\n" % (s, i + 1, a[i].mass, 0.0))
            f.write("%20.10f%20.10f%20.10f\n" % tuple(p))

out = []


def put(name, values):
    out.append(name + " " + " ".join("%.17g" % v for v in values))


# Radial distribution functions: 5 A, 100 bins, every frame, the mean over the frames.
for name, elements in (("rdf_LiSi", [3, 14]), ("rdf_LiLi", [3, 3]), ("rdf_all", None)):
    g = np.mean([get_rdf(a, 5.0, 100, elements=elements, no_dists=True) for a in frames], axis=0)
    put(name, g)

# Mean-square displacement from step 3 (ignore two images, one segment) on unwrapped frames.
unwrapped = [frames[0].copy()]
for a in frames[1:]:
    prev = unwrapped[-1]
    d = a.get_scaled_positions() - prev.get_scaled_positions(wrap=False)
    d -= np.round(d)
    u = a.copy()
    u.set_scaled_positions(prev.get_scaled_positions(wrap=False) + d)
    unwrapped.append(u)
dc = DiffusionCoefficient(unwrapped, 1.0)
dc.calculate(ignore_n_images=2, number_of_segments=1)
for t, sym in enumerate(dc.types_of_atoms):
    put("msd_%s_from3" % sym, 2 * dc.xyz_segment_ensemble_average[0][t].sum(axis=0))

# Diff. Step 3 from step 1 with the lengths instead of their squares, straight from numpy.
li = np.array(symbols) == "Li"
curve = np.zeros(FRAMES)
for k in range(3, FRAMES, 3):
    curve[k] = np.mean(np.linalg.norm(unwrapped[k].positions[li] - unwrapped[0].positions[li], axis=1))
put("msd_Li_diff3_sqrt", curve)


def angle_histogram(sorts, rmin, rmax, nbins, steps):
    """Angles A-B-C at B, both legs strictly inside the window, C after A for equal sorts."""
    count = np.zeros(nbins)
    for a in (frames[s - 1] for s in steps):
        i, j, D = neighbor_list("ijD", a, rmax)
        num = a.get_chemical_symbols()
        for b in range(len(a)):
            if num[b] != sorts[1]:
                continue
            legs = [(n, v) for n, v in zip(j[i == b], D[i == b]) if np.linalg.norm(v) > rmin]
            for na, va in legs:
                for nc, vc in legs:
                    if num[na] != sorts[0] or num[nc] != sorts[2] or nc == na:
                        continue
                    if sorts[0] == sorts[2] and nc < na:
                        continue
                    theta = get_angles(va[None], vc[None])[0]
                    if 0 < theta < 180:
                        count[min(int(nbins * theta / 180), nbins - 1)] += 1
    return count


def dihedral_histogram(sorts, rmin, rmax, nbins, steps):
    """Dihedrals A-B-C-D: A-B and C-D inside the window, C the image nearest B at any distance."""
    count = np.zeros(nbins)
    for a in (frames[s - 1] for s in steps):
        i, j, D = neighbor_list("ijD", a, rmax)
        num = a.get_chemical_symbols()
        near = {n: [(m, v) for m, v in zip(j[i == n], D[i == n]) if np.linalg.norm(v) > rmin] for n in range(len(a))}
        for na in range(len(a)):
            if num[na] != sorts[0]:
                continue
            for nb, vab in near[na]:
                if num[nb] != sorts[1]:
                    continue
                for nc in range(len(a)):
                    if num[nc] != sorts[2] or nc in (na, nb) or (sorts[0] == sorts[2] and nc < na):
                        continue
                    vbc = a.get_distance(nb, nc, mic=True, vector=True)
                    for nd, vcd in near[nc]:
                        if num[nd] != sorts[3] or nd in (na, nb, nc):
                            continue
                        phi = get_dihedrals(vab[None], vbc[None], vcd[None])[0]
                        if 0 < phi < 180:
                            count[min(int(nbins * phi / 180), nbins - 1)] += 1
    return count


put("adf_SiSiSi", angle_histogram(("Si", "Si", "Si"), 0.0, 2.6, 180, [1, 2, 3]))
put("adf_LiSiSi", angle_histogram(("Li", "Si", "Si"), 0.0, 2.8, 180, [1, 3]))
put("ddf_SiSiSiSi", dihedral_histogram(("Si", "Si", "Si", "Si"), 0.0, 2.5, 180, [1, 2]))
put("ddf_LiSiLiSi", dihedral_histogram(("Li", "Si", "Li", "Si"), 0.0, 2.6, 90, [2]))
# Windows wider than a third of the box, from 2 A.
put("adf_SiLiSi_wide", angle_histogram(("Si", "Li", "Si"), 2.0, 3.7, 90, [1]))
put("ddf_SiSiLiLi_wide", dihedral_histogram(("Si", "Si", "Li", "Li"), 2.0, 3.7, 90, [1]))

# Picked atoms 1, 2, 3 and the atom whose plain distance from atom 1 in the first frame differs
# most from the minimum-image one (so the box rule matters): distances with and without the box
# rule, the angle 1-2-3 and the dihedral 1-2-3-far.
plain0 = frames[0].get_distances(0, range(len(symbols)))
mic0 = frames[0].get_distances(0, range(len(symbols)), mic=True)
far = int(np.argmax(plain0 - mic0))
put("far_atom", [far + 1])
put("dist_1_far_mic", [frames[s].get_distance(0, far, mic=True) for s in range(FRAMES)])
put("dist_1_far_plain", [frames[s].get_distance(0, far) for s in range(FRAMES)])
put("angle_1_2_3", [frames[s].get_angle(0, 1, 2) for s in range(FRAMES)])
put("dihedral_1_2_3_far", [frames[s].get_dihedral(0, 1, 2, far) for s in range(FRAMES)])

with open("lisi.ref", "w") as f:
    f.write("\n".join(out) + "\n")
