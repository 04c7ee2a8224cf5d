#!/usr/bin/python3
"""Reference selections of the atom selection dialog's "Make", computed with numpy over an
ASE-built crystal (Debian's python3-ase), so that the C++ test compares with atoms this program did
not choose.

Writes selection.txt beside this script:
  "atoms N", then "Z x y z" of each atom (a rattled 2x2x2 block of rock-salt MgO, shifted away
  from the origin), then one line per case: "case NAME K i1 .. iK", the 0-based indices of the
  atoms the option goes to. The cases (centre, ranges, mode) are listed in CASES below and, with
  the same names, in the C++ test.
"""
import os

import numpy as np
from ase.build import bulk

here = os.path.dirname(os.path.abspath(__file__))

block = bulk("MgO", "rocksalt", a=4.21, cubic=True).repeat((2, 2, 2))
block.rattle(stdev=0.05, seed=26)
pos = block.get_positions() + np.array([0.31, 0.17, -0.23])
nums = block.get_atomic_numbers()
PICK = 5  # the picked atom of the cases that use it

# name: centre ("pick" or an element number), mode ("in" or "out"), use_all, ranges.
# Ranges: "r": (lo, hi) of the distance; "x", "y", "z": (lo, hi) of an axis; an absent range is
# inactive. Unticked bounds are those the dialog starts from (-1e5, 1e5 for axes, 0, 1e5 for r).
CASES = [
    ("shell-in-O", 8, "in", False, {"r": (0.5, 2.5)}),
    ("shell-out-O", 8, "out", False, {"r": (0.5, 3.0)}),
    ("shell-in-pick", "pick", "in", False, {"r": (2.5, 4.5)}),
    ("shell-out-pick", "pick", "out", False, {"r": (2.5, 4.5)}),
    ("shell-min-only-Mg", 12, "in", False, {"r": (3.5, 1e5)}),
    ("minx-pick", "pick", "in", False, {"x": (1.0, 1e5)}),
    ("minx-miny-in-pick", "pick", "in", False, {"x": (1.0, 1e5), "y": (1.0, 1e5)}),
    ("minx-miny-out-pick", "pick", "out", False, {"x": (1.0, 1e5), "y": (1.0, 1e5)}),
    ("box-in-O", 8, "in", False, {"x": (0.5, 2.5), "y": (0.5, 2.5), "z": (0.5, 2.5)}),
    ("box-out-pick", "pick", "out", False, {"x": (0.5, 2.5), "y": (0.5, 2.5), "z": (0.5, 2.5)}),
    ("all-O", 8, "in", True, {}),
    ("all-pick", "pick", "in", True, {}),
    ("nothing-ticked-O", 8, "in", False, {}),
]


def inside(p, c, ranges):
    if "r" in ranges:
        lo, hi = ranges["r"]
        r = np.linalg.norm(p - c)
        return lo < r < hi
    ok = True
    for k, axis in enumerate("xyz"):
        if axis in ranges:
            lo, hi = ranges[axis]
            d = abs(p[k] - c[k])
            ok = ok and lo < d < hi
    return ok


def select(centre, mode, use_all, ranges):
    n = len(pos)
    if centre == "pick":
        centres = [PICK]
    else:
        centres = [i for i in range(n) if nums[i] == centre]
    if use_all:
        if centre == "pick":
            return [i for i in range(n) if i != PICK]
        return centres
    if not ranges:
        return []
    chosen = []
    for i in range(n):
        hit = False
        for c in centres:
            if c == i:
                continue
            isin = inside(pos[i], pos[c], ranges)
            if (mode == "in" and isin) or (mode == "out" and not isin):
                hit = True
                break
        if hit:
            chosen.append(i)
    return chosen


with open(os.path.join(here, "selection.txt"), "w") as out:
    out.write("atoms %d\n" % len(pos))
    for z, p in zip(nums, pos):
        out.write("%d %.10f %.10f %.10f\n" % (z, p[0], p[1], p[2]))
    for name, centre, mode, use_all, ranges in CASES:
        chosen = select(centre, mode, use_all, ranges)
        out.write("case %s %d %s\n" % (name, len(chosen), " ".join(str(i) for i in chosen)))
