#!/usr/bin/python3
"""Writes crossing-cases.txt: for every pair of regions of a segment's end points around the plot
rectangle [0, 1000] x [0, 800] (one end inside, or both outside and not in one corner region), a
segment and the visible piece and fill path that the clipping must give.

The crossings with the border lines are computed with numpy's 80-bit long double: the parameter t
where the segment meets the line, then its offsets from the first point t * (x2 - x1) and
t * (y2 - y1) truncated toward zero. (Exact fractions would put a cut that the long double lands a
hair short of, 999.99999, on 1000 instead of 999.) An end point moved
onto the rectangle is clamped into it; next to a crossing on the border line it was moved onto, it
takes that crossing's coordinate on the line (a first point left of the rectangle stays at 0).

Line format:  x1 y1 x2 y2 | visible x y ... | fill x y ...
Run on x86-64 (where numpy's longdouble is the 80-bit format):
    /usr/bin/python3 make_crossing_cases.py
"""
import numpy as np

W, H = 1000, 800

# Two points per region: the first serves as P1, the second as P2.
POINTS = {
    "IN": [(500, 400), (430, 370)],
    "L": [(-100, 300), (-130, 620)],
    "R": [(1100, 500), (1170, 230)],
    "B": [(300, -50), (640, -80)],
    "T": [(700, 850), (220, 930)],
    "LB": [(-100, -100), (-170, -40)],
    "LT": [(-150, 900), (-60, 1030)],
    "RB": [(1200, -60), (1090, -140)],
    "RT": [(1100, 950), (1230, 870)],
}
CODES = {"IN": (0, 0), "L": (1, 0), "R": (2, 0), "B": (0, 1), "T": (0, 2),
         "LB": (1, 1), "LT": (1, 2), "RB": (2, 1), "RT": (2, 2)}

# Visible piece and fill path per pair of outside regions.
TABLE = """
B B | P1c P2c | P1c P2c
B T | XB XT | P1c XB XT P2c
B L | XB XL | XB XL P2c
B LB | - | -
B LT | XB XL | XB XL
B R | XR XB | XR XB
B RB | - | -
B RT | XB XR | XB XR
T B | XT XB | P1c XT XB P2c
T T | - | P1c P2c
T L | XL XT | XL XT
T LB | XT XL | XT XL
T LT | - | -
T R | XR XT | XR XT
T RB | XT XR | XT XR
T RT | - | -
L B | XL XB | P1c XL XB P2c
L T | XL XT | XL XT
L L | - | P1c P2c
L LB | - | P1c P2c
L LT | - | P1c P2c
L R | XL XR | XL XR
L RB | XL XR | XL XR
L RT | XL XR | XL XR
LB B | - | -
LB T | XT XL | XT XL
LB L | - | P1c P2c
LB LT | - | P1c P2c
LB R | XR XL | XR XL
LB RB | - | P1c P2c
LB RT | XL XR | XL XR
LT B | XB XL | XB XL
LT T | - | -
LT L | - | P1c P2c
LT LB | - | P1c P2c
LT R | XR XL | XR XL
LT RB | XL XR | XL XR
LT RT | - | P1c P2c
R B | XR XB | XR XB
R T | XR XT | XR XT
R L | XL XR | XL XR
R LB | XR XL | XR XL
R LT | XR XL | XR XL
R R | - | P1c P2c
R RB | - | P1c P2c
R RT | - | P1c P2c
RB B | - | -
RB T | XT XR | XT XR
RB L | XL XR | XL XR
RB LB | - | -
RB LT | XL XR | XL XR
RB R | - | P1c P2c
RB RT | - | P1c P2c
RT B | XB XR | XB XR
RT T | - | -
RT L | XL XR | XL XR
RT LB | XL XR | XL XR
RT LT | - | P1c P2c
RT R | - | P1c P2c
RT RB | - | P1c P2c
"""

LINES = {"XL": ((0, 0), (0, H)), "XR": ((W, 0), (W, H)), "XB": ((0, 0), (W, 0)), "XT": ((0, H), (W, H))}


assert np.finfo(np.longdouble).nmant == 63, "needs the 80-bit long double"


def crossing(p1, p2, name):
    (x3, y3), (x4, y4) = LINES[name]
    (x1, y1), (x2, y2) = p1, p2
    d = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1)
    assert d != 0
    ld = np.longdouble
    t = (ld((x4 - x3) * (y1 - y3)) - ld((y4 - y3) * (x1 - x3))) / (ld(y4 - y3) * ld(x2 - x1) - ld(x4 - x3) * ld(y2 - y1))
    assert 0 <= t <= 1, (p1, p2, name)
    return (x1 + int(np.trunc(t * ld(x2 - x1))), y1 + int(np.trunc(t * ld(y2 - y1))))


def on_line(name, code):
    cx, cy = code
    return {"XL": cx == 1, "XR": cx == 2, "XB": cy == 1, "XT": cy == 2}[name]


def moved(p, code, neighbour, first):
    x = min(max(p[0], 0), W)
    y = min(max(p[1], 0), H)
    if neighbour is not None:
        name, (nx, ny) = neighbour
        if on_line(name, code):
            if name in ("XL", "XR"):
                if not (first and code == (1, 0)):
                    x = nx
            else:
                y = ny
    return (x, y)


def points(tokens, p1, p2, c1, c2):
    cross = {t: crossing(p1, p2, t) for t in tokens if t.startswith("X")}
    out = []
    for i, t in enumerate(tokens):
        if t == "P1":
            out.append(p1)
        elif t == "P2":
            out.append(p2)
        elif t == "P1c":
            nxt = tokens[i + 1] if i + 1 < len(tokens) else None
            out.append(moved(p1, c1, (nxt, cross[nxt]) if nxt in cross else None, True))
        elif t == "P2c":
            prv = tokens[i - 1] if i > 0 else None
            out.append(moved(p2, c2, (prv, cross[prv]) if prv in cross else None, False))
        else:
            out.append(cross[t])
    return out


def side_crossing(code):
    cx, cy = code
    return "XL" if cx == 1 else "XR" if cx == 2 else "XB" if cy == 1 else "XT"


rows = []
for region in CODES:
    if region == "IN":
        continue
    out_pt, in_pt = POINTS[region][0], POINTS["IN"][1]
    x = side_crossing(CODES[region])
    rows.append((out_pt, in_pt, CODES[region], (0, 0), [x, "P2"], ["P1c", x, "P2"]))
    out_pt, in_pt = POINTS[region][1], POINTS["IN"][0]
    rows.append((in_pt, out_pt, (0, 0), CODES[region], ["P1", x], ["P1", x, "P2c"]))
for line in TABLE.strip().splitlines():
    pair, vis, fill = [part.split() for part in line.split("|")]
    r1, r2 = pair
    p1, p2 = POINTS[r1][0], POINTS[r2][1]
    rows.append((p1, p2, CODES[r1], CODES[r2], [] if vis == ["-"] else vis, [] if fill == ["-"] else fill))

with open("crossing-cases.txt", "w") as f:
    f.write("# x1 y1 x2 y2 | visible piece | fill path   (rectangle 1000 x 800)\n")
    for p1, p2, c1, c2, vis, fill in rows:
        v = points(vis, p1, p2, c1, c2)
        fl = points(fill, p1, p2, c1, c2)
        f.write("%d %d %d %d | %s | %s\n" % (p1[0], p1[1], p2[0], p2[1],
                                              " ".join("%d %d" % p for p in v),
                                              " ".join("%d %d" % p for p in fl)))
