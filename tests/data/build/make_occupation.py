#!/usr/bin/python3
"""Writes occupation-Li10GeP2S12.txt: the unit cell of Li10GeP2S12.cif (pymatgen-test-files) as
pymatgen's CifParser expands it with the file's operators. For every atom site of the file: its
label, element number, occupancy and its places in the unit cell (cell coordinates in [0, 1)), each
site expanded from a copy of the file that holds only that site; "share" names the sites that lie
on one place (germanium and phosphorus share theirs).

Run with Debian's python3-pymatgen: /usr/bin/python3 make_occupation.py
"""
import itertools
import os
import warnings

import numpy as np
from pymatgen.io.cif import CifParser

HERE = os.path.dirname(os.path.abspath(__file__))
NAME = "Li10GeP2S12"

with open(os.path.join(HERE, NAME + ".cif")) as f:
    lines = f.read().split("\n")
# The site rows: the lines after the last loop header that starts with "_atom_site".
first = max(i for i, l in enumerate(lines) if l.strip().startswith("_atom_site")) + 1
rows = [i for i in range(first, len(lines)) if lines[i].split()]

sites = []
for i in rows:
    words = lines[i].split()
    label, occupancy, symbol = words[0], float(words[1]), words[-1]
    alone = "\n".join(l for k, l in enumerate(lines) if k not in rows or k == i)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        structure = CifParser.from_string(alone).get_structures(primitive=False)[0]
    elements = {e for s in structure for e in s.species.elements}
    assert len(elements) == 1 and elements.pop().symbol == symbol
    places = [np.mod(s.frac_coords, 1.0) for s in structure]
    sites.append((label, structure[0].species.elements[0].Z, structure[0].species.num_atoms, places))


def same_place(p, q):
    d = np.abs(p - q)
    return np.all(np.minimum(d, 1 - d) < 1e-4)


shared = [(a[0], b[0]) for a, b in itertools.combinations(sites, 2)
          if any(same_place(p, q) for p in a[3] for q in b[3])]

with open(os.path.join(HERE, "occupation-%s.txt" % NAME), "w") as out:
    out.write("# the unit cell of %s.cif as pymatgen expands it\n" % NAME)
    for label, z, occupancy, places in sites:
        out.write("site %s %d %.3f %d\n" % (label, z, occupancy, len(places)))
        for p in places:
            out.write("at %.6f %.6f %.6f\n" % tuple(p))
    for pair in shared:
        out.write("share %s %s\n" % pair)
