#!/usr/bin/python3
"""Writes spglib-operations.txt: the symmetry operations of every space-group setting that has a
built-in setting record, as python3-spglib's database gives them, so that the C++ test compares the
records with an independent source without needing Python.

One line per setting:  KEY | CENTRING... | OPERATION...
  KEY        group + 1000 x (origin or cell choice - 1) + 10000 x (1 for unique axis c or
             rhombohedral axes)
  CENTRING   the lattice translations of the conventional cell, each "a,b,c" in 24ths of the axes
  OPERATION  one coset of the lattice translations: the rotation written row by row as nine
             characters '-', '0', '+', a colon, and the translation "a,b,c" in 24ths, reduced to
             the smallest representative of the coset (component-wise in 0..23, then
             lexicographically)

Run from the repository root:  /usr/bin/python3 tests/data/spacegroups/make_spglib_operations.py
"""
import os

import spglib


def key_of(number, choice):
    if choice == "":
        return number
    if choice in ("b", "c"):
        return number + (10000 if choice == "c" else 0)
    if len(choice) == 2 and choice[0] in "bc" and choice[1] in "123":
        return number + 1000 * (int(choice[1]) - 1) + (10000 if choice[0] == "c" else 0)
    if choice in ("1", "2"):
        return number + 1000 * (int(choice) - 1)
    if choice in ("H", "R"):
        return number + (10000 if choice == "R" else 0)
    return None  # other axis orders and cell choices have no record of their own


def main():
    lines = []
    for hall in range(1, 531):
        t = spglib.get_spacegroup_type(hall)
        key = key_of(t["number"], t["choice"])
        if key is None:
            continue
        sym = spglib.get_symmetry_from_database(hall)
        ops = []
        for rot, trans in zip(sym["rotations"], sym["translations"]):
            t24 = tuple(int(round(x * 24)) % 24 for x in trans)
            ops.append((tuple(int(x) for x in rot.flatten()), t24))
        centring = sorted({t for r, t in ops if r == (1, 0, 0, 0, 1, 0, 0, 0, 1)})
        cosets = {}
        for r, t in ops:
            rep = min(tuple((a + b) % 24 for a, b in zip(t, c)) for c in centring)
            cosets[r] = rep
        assert len(cosets) * len(centring) == len(ops), hall
        text = " ".join(
            "".join("-0+"[x + 1] for x in r) + ":" + ",".join(map(str, t))
            for r, t in sorted(cosets.items()))
        cen = " ".join(",".join(map(str, c)) for c in centring)
        lines.append("%d | %s | %s" % (key, cen, text))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "spglib-operations.txt"), "w") as fh:
        fh.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
