#!/usr/bin/python3
"""Writes rdf-mg-bins.ref: where the radial distribution page of hcp magnesium (HISTORY-mg-one,
a = 3.21, c = 5.21, the two-atom cell) puts its values with the dialog's defaults but 70 bins of
0.1 A, from ASE's neighbour list of the same cell.

One line per bin: the bin's centre, g there, the bin's upper edge and the mean number of
neighbours within it. g is the count of pairs in the bin over what an ideal gas of the cell's
density would give in the shell (C V / (nA nB 4/3 pi (rhi^3 - rlo^3))); the count is a count of
neighbours at distances below rhi, which ASE's neighbour list gives pair by pair for any reach.

Run with Debian's python3 (python3-ase, python3-numpy):
    /usr/bin/python3 tests/data/traj/make_rdf_mg_bins.py
"""
import os

import numpy as np
from ase.build import bulk
from ase.neighborlist import neighbor_list

HERE = os.path.dirname(os.path.abspath(__file__))

mg = bulk("Mg", "hcp", a=3.21, c=5.21)
rmax, nbins = 7.0, 70
w = rmax / nbins
d = neighbor_list("d", mg, rmax)
edge = d / w
assert np.abs(edge - np.round(edge)).min() > 1e-6, "a distance on a bin edge"
lo = np.arange(nbins) * w
hi = lo + w
C = np.bincount((d / w).astype(int), minlength=nbins)[:nbins].astype(float)
n = np.array([(d < r).sum() for r in hi]) / len(mg)
V = mg.get_volume()
g = C * V / (len(mg) * len(mg) * 4.0 / 3.0 * np.pi * (hi ** 3 - lo ** 3))
out = ["# Written by make_rdf_mg_bins.py; do not edit. centre g upper-edge n per bin"]
out += ["%.12g %.12g %.12g %.12g" % t for t in zip(lo + w / 2, g, hi, n)]
with open(os.path.join(HERE, "rdf-mg-bins.ref"), "w") as f:
    f.write("\n".join(out) + "\n")
