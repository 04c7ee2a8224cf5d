#!/usr/bin/python3
"""Writes the ICSD fixtures, hand-written to the layout of ICSD text records with the numbers of
the ASE crystals, and what ASE expands them to (*.expect).

diamond-origin2.icsd  one record (plain mode), "F d -3 m Z": the second origin choice.
collection.txt        a collection export of two records, each opened by "*data for ICSD"; the
                      first is corundum in "R -3 c H" (hexagonal axes).
"""
import os
import sys

from ase.spacegroup import crystal

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

os.chdir(here)


def record(code, name, cellpar, symbol, number, atoms):
    lines = ["*data for ICSD #  %d" % code, "Coll Code       %d" % code, "Rec Date        1980/01/01",
             "Chem Name       %s" % name, "Unit Cell       " + " ".join(
                 ("%.4f(2)" if i < 3 else "%.2f") % v for i, v in enumerate(cellpar)),
             "Vol             0.", "Z               1", "Space Group     %s" % symbol, "SG Number       %d" % number,
             "R Value         0.021", "Red Cell        P", "Trans           Red",
             "Atom  #  OX  SITE      x           y           z           SOF      H"]
    for el, n, ox, site, (x, y, z) in atoms:
        lines.append("%-5s %-2d %+d  %-8s %-11.5f %-11.5f %-11.5f 1.       0" % (el, n, ox, site, x, y, z))
    lines += ["", "Lbl  Type    U11       U22       U33       U12       U13       U23",
              "%-4s %-2s%+d  0.0050(1) 0.0050(1) 0.0050(1) 0.        0.        0." % (atoms[0][0] + "1", atoms[0][0],
                                                                                   atoms[0][2]),
              "*end for ICSD #%d" % code]
    return "\n".join(lines) + "\n"


diamond = [("Si", 1, 0, "8 a", (0.125, 0.125, 0.125))]
with open("diamond-origin2.icsd", "w") as f:
    f.write(record(51688, "Silicon", [5.4309, 5.4309, 5.4309, 90, 90, 90], "F d -3 m Z", 227, diamond))
write_expect("diamond-origin2.expect", crystal(["Si"], [(0.125, 0.125, 0.125)], spacegroup=227, setting=2,
                                              cellpar=[5.4309, 5.4309, 5.4309, 90, 90, 90]))

corundum = [("Al", 1, 3, "12 c", (0, 0, 0.35216)), ("O", 1, -2, "18 e", (0.30624, 0, 0.25))]
rutile = [("Ti", 1, 4, "2 a", (0, 0, 0)), ("O", 1, -2, "4 f", (0.3049, 0.3049, 0))]
with open("collection.txt", "w") as f:
    f.write("ICSD Collection export, 2 records\n\n" +
            record(9770, "Aluminium Oxide", [4.7589, 4.7589, 12.991, 90, 90, 120], "R -3 c H", 167, corundum) +
            record(9161, "Titanium Oxide", [4.5937, 4.5937, 2.9587, 90, 90, 90], "P 42/m n m", 136, rutile))
write_expect("collection-first.expect", crystal(["Al", "O"], [(0, 0, 0.35216), (0.30624, 0, 0.25)], spacegroup=167,
                                                cellpar=[4.7589, 4.7589, 12.991, 90, 90, 120]))
