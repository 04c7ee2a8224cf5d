#!/usr/bin/python3
"""Writes element-verdicts.txt: crystals built with ASE's ase.spacegroup.crystal, and for every
element test of the space-group finder and every position code it knows, spglib's verdict on
whether the crystal has that element there.

A position code names one operation (W, w) in cell coordinates: the mirror, glide, inversion or
axis at that place. The verdict is 1 when spglib (symprec 1e-5) lists an operation with rotation
W and a translation equal to w modulo whole cells, else 0. An operation whose Cartesian rotation
is no lattice rotation of the cell (W not integral) has verdict 0.

Each crystal is written with its atoms wrapped into [0, 1) as ASE makes them, followed by the
duplicates at 1 of every atom with a coordinate 0 (the atoms a display of the cell shows on its
upper faces). Run with Debian's python3 (python3-ase, python3-spglib):

    /usr/bin/python3 tests/data/symmetry/make_element_verdicts.py
"""
import itertools
import os

import numpy as np
import spglib
from ase.data import atomic_numbers
from ase.geometry import cellpar_to_cell
from ase.spacegroup import crystal

HERE = os.path.dirname(os.path.abspath(__file__))

ORTHO = [5.21, 6.13, 7.37, 90, 90, 90]
HEX = [5.31, 5.31, 7.93, 90, 90, 120]
A = (0.1373, 0.0617, 0.3211)
B = (0.4129, 0.2283, 0.0871)
HA = (0.1371, 0.2914, 0.0833)
HB = (0.4102, 0.0719, 0.5806)

# name, group, setting, cellpar, symbols, basis
CRYSTALS = [
    ("p1", 1, 1, ORTHO, ["Si", "O"], [A, B]),
    ("p-1", 2, 1, ORTHO, ["Si", "O"], [A, B]),
    ("p2_1c", 14, 1, [5.21, 6.13, 7.37, 90, 103.4, 90], ["Si", "O"], [A, B]),
    ("pccm", 49, 1, ORTHO, ["Si", "O"], [A, (0.0, 0.2283, 0.25)]),
    ("pnnn", 48, 1, ORTHO, ["Si"], [A]),
    ("pbca", 61, 1, ORTHO, ["Si", "O"], [A, B]),
    ("pnma", 62, 1, ORTHO, ["Si", "O"], [A, (0.2131, 0.25, 0.4772)]),
    ("pmmm", 47, 1, ORTHO, ["Si", "O", "Na"], [(0, 0, 0), (0.5, 0.5, 0.5), A]),
    ("pbam", 55, 1, ORTHO, ["Si", "O"], [A, (0.2131, 0.3372, 0.5)]),
    ("cmce", 64, 1, ORTHO, ["Si"], [A]),
    ("fddd1", 70, 1, ORTHO, ["Si"], [A]),
    ("fddd2", 70, 2, ORTHO, ["Si"], [A]),
    ("p4mmm", 123, 1, [5.21, 5.21, 7.37, 90, 90, 90], ["Si", "O"], [(0.1373, 0.2617, 0.3211), (0, 0, 0)]),
    ("p4", 75, 1, [5.21, 5.21, 7.37, 90, 90, 90], ["Si", "O"], [(0.1373, 0.2617, 0.3211), (0.5, 0, 0.1)]),
    ("p4_1", 76, 1, [5.21, 5.21, 7.37, 90, 90, 90], ["Si", "O"], [(0.1373, 0.2617, 0.3211), (0.3829, 0.0613, 0.1487)]),
    ("p4_2", 77, 1, [5.21, 5.21, 7.37, 90, 90, 90], ["Si", "O"], [(0.1373, 0.2617, 0.3211), (0.3829, 0.0613, 0.1487)]),
    ("p4_3", 78, 1, [5.21, 5.21, 7.37, 90, 90, 90], ["Si", "O"], [(0.1373, 0.2617, 0.3211), (0.3829, 0.0613, 0.1487)]),
    ("i4", 79, 1, [5.21, 5.21, 7.37, 90, 90, 90], ["Si", "O"], [(0.1373, 0.2617, 0.3211), (0.3829, 0.0613, 0.1487)]),
    ("p4mcc", 124, 1, [5.21, 5.21, 7.37, 90, 90, 90], ["Si", "O"], [(0.1373, 0.2617, 0.3211), (0.3829, 0.0613, 0.1487)]),
    ("rutile", 136, 1, [4.594, 4.594, 2.959, 90, 90, 90], ["Ti", "O"], [(0, 0, 0), (0.3049, 0.3049, 0)]),
    ("pm-3m", 221, 1, [5.21, 5.21, 5.21, 90, 90, 90], ["Si", "O"], [(0.1373, 0.2617, 0.3911), (0, 0, 0)]),
    ("perovskite", 221, 1, [3.905, 3.905, 3.905, 90, 90, 90], ["Sr", "Ti", "O"],
     [(0, 0, 0), (0.5, 0.5, 0.5), (0.5, 0.5, 0)]),
    ("cscl", 221, 1, [4.12, 4.12, 4.12, 90, 90, 90], ["Cs", "Cl"], [(0, 0, 0), (0.5, 0.5, 0.5)]),
    ("cu", 225, 1, [3.615, 3.615, 3.615, 90, 90, 90], ["Cu"], [(0, 0, 0)]),
    ("beta-mn", 213, 1, [6.315, 6.315, 6.315, 90, 90, 90], ["Mn", "Mn"],
     [(0.0636, 0.0636, 0.0636), (0.125, 0.2022, 0.4522)]),
    ("anatase1", 141, 1, [3.785, 3.785, 9.514, 90, 90, 90], ["Ti", "O"], [(0, 0.75, 0.125), (0, 0.75, 0.3333)]),
    ("anatase2", 141, 2, [3.785, 3.785, 9.514, 90, 90, 90], ["Ti", "O"], [(0, 0, 0), (0, 0, 0.2083)]),
    ("p-4", 81, 1, [5.21, 5.21, 7.37, 90, 90, 90], ["Si", "O"], [(0.1373, 0.2617, 0.3211), (0.3829, 0.0613, 0.1487)]),
    ("p4_12_12", 92, 1, [5.21, 5.21, 7.37, 90, 90, 90], ["Si", "O"], [(0.1373, 0.2617, 0.3211), (0.3, 0.3, 0)]),
    ("p3", 143, 1, HEX, ["Si", "O"], [HA, HB]),
    ("p3_1", 144, 1, HEX, ["Si", "O"], [HA, HB]),
    ("p3_2", 145, 1, HEX, ["Si", "O"], [HA, HB]),
    ("p-3", 147, 1, HEX, ["Si", "O"], [HA, HB]),
    ("r-3", 148, 1, HEX, ["Si", "O"], [HA, HB]),
    ("p6", 168, 1, HEX, ["Si", "O"], [HA, HB]),
    ("p6_1", 169, 1, HEX, ["Si", "O"], [HA, HB]),
    ("p6_5", 170, 1, HEX, ["Si", "O"], [HA, HB]),
    ("p6_2", 171, 1, HEX, ["Si", "O"], [HA, HB]),
    ("p6_4", 172, 1, HEX, ["Si", "O"], [HA, HB]),
    ("p6_3", 173, 1, HEX, ["Si", "O"], [HA, HB]),
    ("p-6", 174, 1, HEX, ["Si", "O"], [HA, HB]),
    ("p6mmm", 191, 1, HEX, ["Si", "O"], [HA, (1 / 3, 2 / 3, 0.5)]),
]

# ---- the operations a position code names (W acting on column vectors of cell coordinates)

INVERSION_CENTRES = {1: (0.5, 0.5, 0.5), 2: (0.375, 0.375, 0.375), 4: (0.25, 0.25, 0.25), 8: (0.25, 0, 0),
                     16: (0, 0.25, 0), 32: (0.5, 0, 0), 64: (0, 0.5, 0), 128: (0.25, 0.5, 0),
                     256: (0.25, 0.25, 0.5)}
# mirror: normal axis and plane position
MIRRORS = {1: (2, 0.5), 2: (1, 0.5), 4: (0, 0.5), 8: (2, 0.25), 16: (1, 0.25), 32: (0, 0.25)}
GLIDE_PLANES = {1: 0.0, 2: 0.25, 4: 0.5, 8: 0.75, 16: 0.125}
GLIDE_LETTERS = {1: "bcnd", 2: "acnd", 4: "abnd"}
NORMAL_OF_PLANE = {1: 0, 2: 1, 4: 2}
# face-diagonal mirrors: the reflection as a map of cell coordinates
DIAGONAL_MIRRORS = {
    8: lambda f: (1 - f[1], 1 - f[0], f[2]),   # x + y = 1
    16: lambda f: (f[1], f[0], f[2]),          # x = y
    32: lambda f: (f[0], 1 - f[2], 1 - f[1]),  # y + z = 1
    64: lambda f: (f[0], f[2], f[1]),          # y = z
    128: lambda f: (1 - f[2], f[1], 1 - f[0]),  # x + z = 1
    256: lambda f: (f[2], f[1], f[0]),         # x = z
}
# the turned frame of the diagonal planes: angle, and which cell axes play p, q (in the plane of
# the turn) and r (the third)
DIAGONAL_FRAMES = {8: (np.pi / 4, 0, 1, 2), 16: (3 * np.pi / 4, 0, 1, 2), 32: (np.pi / 4, 2, 1, 0),
                   64: (3 * np.pi / 4, 2, 1, 0), 128: (np.pi / 4, 2, 0, 1), 256: (3 * np.pi / 4, 2, 0, 1)}
# glide translation in the turned frame (along the normal x', in the plane y', along z')
DIAGONAL_GLIDES = {"n": (0, 0, 0.5), "d": (0, 0.5, 0.5)}

AXES_C = {
    "c3": ({1: (0, 0), 2: (1 / 3, 2 / 3), 4: (2 / 3, 1 / 3)}, 120, 0),
    "c31": ({1: (0, 0), 2: (1 / 3, 2 / 3), 4: (2 / 3, 1 / 3), 8: (1 / 3, 1 / 3), 16: (2 / 3, 2 / 3),
             32: (0, 1 / 3), 64: (0, 2 / 3)}, 120, 1 / 3),
    "c32": ({1: (0, 0), 2: (1 / 3, 2 / 3), 4: (2 / 3, 1 / 3), 8: (1 / 3, 1 / 3), 16: (2 / 3, 2 / 3),
             32: (0, 1 / 3), 64: (0, 2 / 3)}, 120, 2 / 3),
    "c6": ({1: (0, 0)}, 60, 0),
    "c61": ({1: (0, 0)}, 60, 1 / 6),
    "c62": ({1: (0, 0)}, 60, 1 / 3),
    "c63": ({1: (0, 0)}, 60, 1 / 2),
    "c64": ({1: (0, 0)}, 60, 2 / 3),
    "c65": ({1: (0, 0)}, 60, 5 / 6),
}
# fourfold rotation on Cartesian lists: the quarter turn of each code as a map of cell coordinates
FOURFOLD = {
    1: lambda f: (1 - f[1], f[0], f[2]),   # along c through (1/2, 1/2)
    2: lambda f: (1 - f[2], f[1], f[0]),   # along b through (1/2, 1/2) of the plane (x, z)
    4: lambda f: (f[0], 1 - f[2], f[1]),   # along a through (1/2, 1/2) of the plane (y, z)
    8: lambda f: (-f[1], f[0], f[2]),      # along c through the origin
}
# fourfold screws along c: axis point and rise per quarter turn
FOURFOLD_SCREWS = {1: (0.5, 0.5, 0.25), 2: (0.5, 0.5, 0.5), 4: (0.5, 0.5, 0.75), 8: (0.25, 0.25, 0.25),
                   16: (0.25, 0.25, 0.5), 32: (0.25, 0.25, 0.75), 64: (0.25, 0.25, 0.75), 128: (0.25, 0.25, 0.5),
                   256: (0.5, 0, 0.5), 512: (0, 0.5, 0.5)}
# axes along a cell axis: the cell coordinates that play (p, q, h), h along the axis
ARRANGE = {"z": (0, 1, 2), "y": (0, 2, 1), "x": (1, 2, 0)}
CELL_AXES = {
    "c2ax": {1: (0, 0), 2: (0.5, 0.5), 4: (0.25, 0.25), 8: (0.5, 0), 16: (0, 0.5), 32: (0.25, 0), 64: (1 / 3, 0),
             128: (0.25, 0.5), 256: (0.5, 0.25), 512: (0.375, 0.25), 1024: (0.25, 0.375)},
    "c21ax": {1: (0, 0), 2: (0.5, 0.5), 4: (0.25, 0.25), 8: (0.5, 0), 16: (0, 0.5), 32: (0.75, 0.25), 64: (0.25, 0),
              128: (0, 0.25), 256: (0.25, 0.5), 512: (0.5, 0.25), 1024: (0.125, 0.5), 2048: (0.5, 0.125),
              4096: (0.375, 0.5), 8192: (0.5, 0.375)},
    "c4ax": {1: (0, 0), 2: (0.5, 0.5), 4: (0.25, 0.25), 8: (0.5, 0), 16: (0, 0.5)},
    "c41ax": {1: (0, 0), 2: (0.5, 0.5), 4: (0.25, 0.25), 8: (0.5, 0), 16: (0, 0.5), 32: (0.75, 0.25), 64: (0.25, 0),
              128: (0, 0.25), 256: (0.25, 0.5), 512: (0.5, 0.25)},
    "c42ax": {1: (0, 0), 2: (0.5, 0.5), 4: (0.25, 0.25), 8: (0.5, 0), 16: (0, 0.5), 32: (0.75, 0.25)},
    "c43ax": {1: (0, 0), 2: (0.5, 0.5), 4: (0.25, 0.25), 8: (0.5, 0), 16: (0, 0.5), 32: (0.75, 0.25), 64: (0.25, 0),
              128: (0, 0.25), 256: (0.75, 0), 512: (0, 0.75)},
    "c4barax": {1: (0, 0), 2: (0.5, 0.5), 4: (0.25, 0.25), 8: (0.5, 0), 16: (0, 0.5), 32: (0.75, 0.25), 64: (0.25, 0),
                128: (0, 0.25)},
}
# -4 along c at the other heights the finder tries: code and height
FOURBAR_HEIGHTS = [(8, 0.25), (16, 0.25), (64, 0.375), (128, 0.375), (64, 0.125), (128, 0.125)]
BODY_DIAGONALS = {8: (1, 1, 1), 16: (1, 1, -1), 32: (1, -1, 1), 64: (1, -1, -1)}
# face-diagonal twofold axes: direction (45: [110], 135: [-110]) and height
FACE_AXES = {1: (45, 1 / 3), 2: (45, 0.25), 4: (45, 5 / 12), 8: (45, 1 / 12), 16: (45, 1 / 6), 32: (135, 1 / 3),
             64: (135, 0.25), 128: (135, 5 / 12), 256: (135, 1 / 12), 512: (135, 1 / 6), 1024: (45, 0.5),
             2048: (135, 0.5)}
ROTOINVERSION_POINTS = {1: (0, 0), 2: (1 / 3, 2 / 3), 4: (2 / 3, 1 / 3), 8: (0.5, 0.5)}


def rot_z(degrees):
    t = np.radians(degrees)
    return np.array([[np.cos(t), -np.sin(t), 0], [np.sin(t), np.cos(t), 0], [0, 0, 1]])


def cell_rotation(lattice, cartesian):
    """W of a Cartesian rotation, or None when it maps the lattice onto no lattice."""
    w = np.linalg.inv(lattice.T) @ cartesian @ lattice.T
    r = np.round(w)
    return r.astype(int) if np.allclose(w, r, atol=1e-6) else None


def about_axis(w, p, q, lift):
    """Translation of the operation W about the axis through (p, q) plus `lift` along c."""
    o = np.array([p, q, 0.0])
    return o - w @ o + np.array([0, 0, lift])


def affine_of(mapping):
    """(W, w) of an affine map of cell coordinates given as a function."""
    w = np.array(mapping((0.0, 0.0, 0.0)), float)
    cols = [np.array(mapping(tuple(e)), float) - w for e in np.eye(3)]
    return np.round(np.array(cols).T).astype(int), w


def in_axis(axis, pqh_map):
    """A map of (p, q, h) turned into a map of cell coordinates for an axis along a, b or c."""
    idx = ARRANGE[axis]

    def mapping(f):
        out = [0.0, 0.0, 0.0]
        for k, v in enumerate(pqh_map([f[i] for i in idx])):
            out[idx[k]] = v
        return tuple(out)
    return mapping


def axis_op(name, u, v, height):
    """The test's first image as a map of (p, q, h): a half turn for the twofold tests, the quarter
    turn from p towards q for the fourfold ones."""
    if name in ("c2ax", "c21ax"):
        lift = 0.5 if name == "c21ax" else 0.0
        return lambda f: (2 * u - f[0], 2 * v - f[1], f[2] + lift)
    turn = lambda f: (u + v - f[1], v - u + f[0])
    if name == "c4barax":
        return lambda f: turn(f) + (2 * height - f[2],)
    lift = {"c4ax": 0.0, "c41ax": 0.25, "c42ax": 0.5, "c43ax": 0.75}[name]
    return lambda f: turn(f) + (f[2] + lift,)


def rodrigues(axis, degrees):
    n = np.array(axis, float) / np.linalg.norm(axis)
    k = np.array([[0, -n[2], n[1]], [n[2], 0, -n[0]], [-n[1], n[0], 0]])
    t = np.radians(degrees)
    return np.eye(3) + np.sin(t) * k + (1 - np.cos(t)) * k @ k


def present(ops, w, t):
    if w is None:
        return False
    for rot, trans in zip(ops["rotations"], ops["translations"]):
        if np.array_equal(rot, w):
            d = trans - t
            if np.allclose(d, np.round(d), atol=1e-5):
                return True
    return False


def on_face(frac, w, t):
    """True when the operation takes some atom onto a face of the cell (a coordinate that is a
    whole number), where a test that takes partners as they stand may need the duplicate at 1."""
    for f in frac:
        g = w @ np.array(f) + t
        if np.any(np.abs(g - np.round(g)) < 1e-6):
            return True
    return False


def verdicts(lattice, ops, frac):
    rows = []

    def check(w, t):
        if w is None or not present(ops, w, t):
            return (False, False)
        return (True, on_face(frac, w, t))
    for code, p in INVERSION_CENTRES.items():
        rows.append(("invers", code, "-", check(-np.eye(3, dtype=int), 2 * np.array(p))))
    for code, (n, d) in MIRRORS.items():
        w = np.eye(3, dtype=int)
        w[n, n] = -1
        t = np.zeros(3)
        t[n] = 2 * d
        rows.append(("mirror", code, "-", check(w, t)))
    for plane, letters in GLIDE_LETTERS.items():
        n = NORMAL_OF_PLANE[plane]
        for code, d in GLIDE_PLANES.items():
            for letter in letters:
                w = np.eye(3, dtype=int)
                w[n, n] = -1
                t = np.zeros(3)
                t[n] = 2 * d
                for axis in range(3):
                    if axis == n:
                        continue
                    if letter == "n":
                        t[axis] = 0.5
                    elif letter == "d":
                        t[axis] = 0.25
                    elif "abc".index(letter) == axis:
                        t[axis] = 0.5
                rows.append(("glide", code, "%s/%d" % (letter, plane), check(w, t)))
    for code, mapping in DIAGONAL_MIRRORS.items():
        w, t = affine_of(mapping)
        rows.append(("fdmirror", code, "-", check(w, t)))
        angle, ip, iq, ir = DIAGONAL_FRAMES[code]
        ex, ey, ez = np.zeros(3), np.zeros(3), np.zeros(3)
        ex[ip], ex[iq] = np.cos(angle), np.sin(angle)
        ey[ip], ey[iq] = -np.sin(angle), np.cos(angle)
        ez[ir] = 1
        for letter, (sx, sy, sz) in DIAGONAL_GLIDES.items():
            # the image is the mirror image of the atom moved by the translation: its normal
            # component turns with it
            rows.append(("fdglide", code, letter, check(w, t - sx * ex + sy * ey + sz * ez)))
    for name, (points, turn, lift) in AXES_C.items():
        w = cell_rotation(lattice, rot_z(turn))
        for code, (p, q) in points.items():
            rows.append((name, code, "-", check(w, None if w is None else about_axis(w, p, q, lift))))
    for name, turn in (("c3i", 300), ("c6i", 240)):
        w = cell_rotation(lattice, rot_z(turn) @ np.diag([1, 1, -1]))
        for height in (1.0, 0.5):
            for code, (p, q) in ROTOINVERSION_POINTS.items():
                t = None if w is None else about_axis(w, p, q, height)
                rows.append((name, code, "%g" % height, check(w, t)))
    for name, points in CELL_AXES.items():
        for axis in "zyx":
            for code, (u, v) in points.items():
                w, t = affine_of(in_axis(axis, axis_op(name, u, v, 0.5)))
                rows.append((name, code, axis + ("0.5" if name == "c4barax" else ""), check(w, t)))
    for code, height in FOURBAR_HEIGHTS:
        u, v = CELL_AXES["c4barax"][code]
        w, t = affine_of(in_axis("z", axis_op("c4barax", u, v, height)))
        rows.append(("c4barax", code, "z%g" % height, check(w, t)))
    centre = np.array([0.5, 0.5, 0.5])
    for code, direction in BODY_DIAGONALS.items():
        w = cell_rotation(lattice, rodrigues(direction, 120))
        rows.append(("rdc3", code, "-", check(w, None if w is None else centre - w @ centre)))
    for code, (angle, h) in FACE_AXES.items():
        if angle == 45:
            w, t = affine_of(lambda f, h=h: (f[1], f[0], 2 * h - f[2]))
        else:
            w, t = affine_of(lambda f, h=h: (1 - f[1], 1 - f[0], 2 * h - f[2]))
        rows.append(("fdc2", code, "-", check(w, t)))
        if code < 1024:
            # the 2_1 form moves the image half a unit across the axis in the turned frame
            a = np.radians(angle)
            rows.append(("fdc21", code, "-", check(w, t + 0.5 * np.array([np.sin(a), -np.cos(a), 0]))))
    for code, mapping in FOURFOLD.items():
        w, t = affine_of(mapping)
        rows.append(("c4", code, "-", check(w, t)))
    for code, (ox, oy, rise) in FOURFOLD_SCREWS.items():
        for sense in (1, -1):
            def screw(f, ox=ox, oy=oy, rise=rise, sense=sense):
                return (ox - sense * (f[1] - oy), oy + sense * (f[0] - ox), f[2] + rise)
            w, t = affine_of(screw)
            rows.append(("c4i", code, "+" if sense > 0 else "-", check(w, t)))
    return rows


def clean(f):
    f = np.mod(np.array(f, float), 1.0)
    f[np.abs(f) < 1e-8] = 0.0
    f[np.abs(f - 1.0) < 1e-8] = 0.0
    return f


def main():
    out = open(os.path.join(HERE, "element-verdicts.txt"), "w")
    out.write("# made by make_element_verdicts.py: ASE crystals, spglib verdicts (symprec 1e-5)\n")
    out.write("# v TEST CODE EXTRA VERDICT FACE; EXTRA is glide/plane, diagonal glide, height, axis or sense;\n")
    out.write("# FACE 1: the operation takes an atom onto a face of the cell\n")
    for name, group, setting, cellpar, symbols, basis in CRYSTALS:
        atoms = crystal(symbols, basis=basis, spacegroup=group, setting=setting, cellpar=cellpar)
        lattice = cellpar_to_cell(cellpar)
        frac = [clean(f) for f in atoms.get_scaled_positions(wrap=True)]
        numbers = [int(z) for z in atoms.numbers]
        ops = spglib.get_symmetry((lattice, frac, numbers), symprec=1e-5)
        found = spglib.get_spacegroup((lattice, frac, numbers), symprec=1e-5)
        assert found.endswith("(%d)" % group), (name, found)
        extra = []
        for z, f in zip(numbers, frac):
            zeros = [k for k in range(3) if f[k] == 0.0]
            for n in range(1, len(zeros) + 1):
                for chosen in itertools.combinations(zeros, n):
                    g = f.copy()
                    g[list(chosen)] = 1.0
                    extra.append((z, g))
        out.write("crystal %s\n# %s\n" % (name, found))
        out.write("cell %.6f %.6f %.6f %.6f %.6f %.6f\n" % tuple(cellpar))
        out.write("atoms %d\n" % len(frac))
        for z, f in zip(numbers, frac):
            out.write("%d %.10f %.10f %.10f\n" % (z, f[0], f[1], f[2]))
        out.write("duplicates %d\n" % len(extra))
        for z, f in extra:
            out.write("%d %.10f %.10f %.10f\n" % (z, f[0], f[1], f[2]))
        for test, code, extra_arg, (ok, face) in verdicts(lattice, ops, frac):
            out.write("v %s %d %s %d %d\n" % (test, code, extra_arg, 1 if ok else 0, 1 if face else 0))
        out.write("end\n")


if __name__ == "__main__":
    main()
