#!/usr/bin/python3
"""Writes round-rint.txt: numbers and numpy's rint of them (round half to even), as the bit
patterns of the doubles, for the test of the program's rounding.

Only numbers where the program's rounding gives rint's value are written; the test lists the
departures on their own: an exact half whose ceiling does not fit 32 bits gives the ceiling, the
number just above 0.5 gives 0 (x + 0.5 rounds onto 1.0 and counts as a half), and small negative
numbers give +0 where rint gives -0 (the table compares values, so -0 equals +0).
Run with Debian's python3-numpy:  /usr/bin/python3 make_round_table.py
"""
import struct

import numpy as np


def bits(v):
    return struct.unpack("<Q", struct.pack("<d", float(v)))[0]


values = []
# Halves and their neighbours around zero.
for k in range(-40, 41):
    h = k + 0.5
    values += [h, np.nextafter(h, -np.inf)]
    if h != 0.5:
        values.append(np.nextafter(h, np.inf))
values += [0.49999999999999994, -0.49999999999999994, 1.4999999999999998,
           2.4, -2.4, 0.0, 1e-300, -1e-300]
# Halves near the ends of the 32-bit range that still fit.
values += [2147483646.5, 2147483645.5, -2147483647.5, -2147483648.5, 2147483647.5]
# Large values: whole numbers, where x + 0.5 rounds onto a neighbour, or beyond any fraction.
values += [2.0**52 + 1, 2.0**52 + 0.5 + 2.0**52, 2.0**53 - 1, 2.0**53, 2.0**60 + 2.0**8, 1e300, -1e300,
           4503599627370497.0, -4503599627370497.0, 9007199254740991.0]
# Random numbers of every size.
rng = np.random.default_rng(20240611)
values += list(rng.uniform(-1000, 1000, 200))
values += list(rng.uniform(-1, 1, 50) * 10.0 ** rng.integers(-8, 9, 50))

with open("round-rint.txt", "w") as f:
    f.write("# x (bits of the double)   numpy.rint(x) (bits)   # x -> rint(x)\n")
    for v in values:
        r = np.rint(np.float64(v))
        f.write("%016x %016x # %r -> %r\n" % (bits(v), bits(r), float(v), float(r)))
