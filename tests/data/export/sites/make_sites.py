#!/usr/bin/python3
"""Small crystals that put each atom of a cell in a writer's way, and how many atoms each holds.

Run with Debian's Python in this folder (it needs nothing beyond the standard library):

    /usr/bin/python3 make_sites.py

It writes
  - pnma-ABC-V.cif: one O of Pnma (a = 20.201, b = 19.991, c = 13.469 A) on the general position
    (0.2, 0.138, 0.424) with its coordinate along axis A (a, b or c) set to V: at and around the
    faces a writer folds atoms into (0.998 to 1 - 1e-4 and 1e-4 to 0.001);
  - rounded-FAMILY.cif: a special position as a file rounds it (0.2865 0.5731 0 where 2x is
    0.5730) in a hexagonal (P6_222, x 2x 0), tetragonal (P4/mmm, x x 0), cubic (Pm-3m, x x x) and
    orthorhombic (Cmcm, 0 y 1/4) group, and the hexagonal one on a 3476 A c axis (rounded-hexagonal-long-c,
    0.2865 0.5735 0: its images 0.0045 A apart along a, 1.3e-6 of the longest axis);
  - mixed-*.cif: Na and K sharing the 3c places of Pm-3m (Cl on 1a), the K row on the Na row,
    0.008 A from it, and at a place the threefold axis makes of it; and over-full: Na and K at
    0.8 each on places the operators put on one another;
  - long-axis-POSCAR: eight Si of a 3.84 x 3.84 x 3476 A cell, four within 5.5 A of the bottom
    face and four within 5.5 A of the top face above them, 1.36 A apart across the face;
  - long-axis-stack-POSCAR and long-axis-stack.cif (P 1): two columns of four Si each along the
    3476 A axis, 2.72 A (0.00078 of the axis) apart, across the bottom face; long-axis-hair.cif (P 1):
    two Si 0.17 A below the top face and 0.10 A above the bottom one;
  - r-3-rhombohedral-pairs.cif: R -3 on rhombohedral axes named by its symbol alone, listing
    every atom of the cell (each site and its image by the inversion), as MgTiO3 is given;
  - expected.txt: a line a file: its name, the atoms of its cell (every place the operators make
    of each listed atom, places within 0.01 A of each other modulo the cell one), the sites (places
    shared by atoms of several elements one), and the composition of the cell by the occupancies
    the file gives (scaled to 1 on a site whose occupancies add up to more than 1).

Every file lists its operators, worked out here from generators.
"""
import math
import os
from fractions import Fraction as F

HERE = os.path.dirname(os.path.abspath(__file__))


def compose(a, b):
    """The operator a after b: x -> Ra (Rb x + tb) + ta."""
    ra, ta = a
    rb, tb = b
    r = tuple(tuple(sum(ra[i][k] * rb[k][j] for k in range(3)) for j in range(3)) for i in range(3))
    t = tuple((sum(ra[i][k] * tb[k] for k in range(3)) + ta[i]) % 1 for i in range(3))
    return (r, t)


def parse(text):
    rows, shifts = [], []
    for part in text.split(","):
        row = [0, 0, 0]
        shift = F(0)
        term = ""
        for c in part.replace(" ", "") + "+":
            if c in "+-" and term:
                sign = -1 if term.startswith("-") else 1
                body = term.lstrip("+-")
                if body in ("x", "y", "z"):
                    row["xyz".index(body)] += sign
                else:
                    shift += sign * F(body)
                term = c
            else:
                term += c
        rows.append(tuple(row))
        shifts.append(shift % 1)
    return (tuple(rows), tuple(shifts))


def closure(generators):
    identity = ((1, 0, 0), (0, 1, 0), (0, 0, 1)), (F(0), F(0), F(0))
    ops = {identity}
    todo = [identity]
    gens = [parse(g) for g in generators]
    while todo:
        op = todo.pop()
        for g in gens:
            new = compose(g, op)
            if new not in ops:
                ops.add(new)
                todo.append(new)
    # The identity first, as files list it.
    return sorted(ops, key=lambda op: (op != identity, op))


def written(op):
    out = []
    for i in range(3):
        s = ""
        for k in range(3):
            c = op[0][i][k]
            if c:
                s += ("-" if c < 0 else ("+" if s else "")) + "xyz"[k]
        if op[1][i]:
            s += "+" + str(op[1][i])
        out.append(s)
    return ",".join(out)


def vectors(k):
    a, b, c, al, be, ga = k
    ca, cb, cg, sg = (math.cos(math.radians(al)), math.cos(math.radians(be)), math.cos(math.radians(ga)),
                      math.sin(math.radians(ga)))
    v = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg
    return [(a, 0, 0), (b * cg, b * sg, 0), (c * cb, c * (ca - cb * cg) / sg, c * math.sqrt(v) / sg)]


def apart(vec, f, g):
    d = [(f[i] - g[i]) - round(f[i] - g[i]) for i in range(3)]
    p = [sum(d[k] * vec[k][j] for k in range(3)) for j in range(3)]
    return math.sqrt(sum(x * x for x in p))


def orbit(ops, vec, f):
    out = []
    for r, t in ops:
        g = [sum(r[i][k] * f[k] for k in range(3)) + float(t[i]) for i in range(3)]
        g = [x - math.floor(x) for x in g]
        if all(apart(vec, g, h) >= 0.01 for h in out):
            out.append(g)
    return out


def census(ops, k, sites):
    """Atoms, sites and composition of the cell: sites a list of (symbol, x, y, z, occupancy)."""
    vec = vectors(k)
    places = []  # [place, [(symbol, occupancy)]]
    for symbol, x, y, z, occ in sites:
        for g in orbit(ops, vec, (x, y, z)):
            for p in places:
                if apart(vec, p[0], g) < 0.01:
                    if symbol not in [s for s, _ in p[1]]:
                        p[1].append((symbol, occ))
                    break
            else:
                places.append([g, [(symbol, occ)]])
    atoms = sum(len(p[1]) for p in places)
    composition = {}
    for _, held in places:
        total = sum(o for _, o in held)
        scale = 1 / total if total > 1 + 1e-3 else 1
        for s, o in held:
            composition[s] = composition.get(s, 0) + o * scale
    return atoms, len(places), composition


def cif(name, k, ops, sites, group, listed=True):
    lines = ["data_" + name.replace("-", "_").replace(".", "_")]
    lines += ["_symmetry_space_group_name_H-M '%s'" % group[1], "_symmetry_Int_Tables_number %d" % group[0]]
    for key, v in zip(("length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma"), k):
        lines.append("_cell_%s %s" % (key, v))
    if listed:
        lines += ["loop_", "_symmetry_equiv_pos_as_xyz"] + ["'%s'" % written(op) for op in ops]
    lines += ["loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
              "_atom_site_fract_z", "_atom_site_occupancy"]
    count = {}
    for symbol, x, y, z, occ in sites:
        count[symbol] = count.get(symbol, 0) + 1
        lines.append("%s%d %s %s %s %s %s" % (symbol, count[symbol], symbol, x, y, z, occ))
    with open(os.path.join(HERE, name), "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    expected = []

    def record(name, atoms, nsites, composition):
        comp = " ".join("%s%.4f" % (s, composition[s]) for s in sorted(composition))
        expected.append("%s\t%d\t%d\t%s" % (name, atoms, nsites, comp))

    pnma = closure(["-x+1/2,-y,z+1/2", "-x,y+1/2,-z", "-x,-y,-z"])
    pnma_k = (20.201, 19.991, 13.469, 90, 90, 90)
    for axis in range(3):
        for v in ("0.998", "0.999", "0.9991", "0.9995", "0.9999", "0.0001", "0.0005", "0.001"):
            place = ["0.2", "0.138", "0.424"]
            place[axis] = v
            name = "pnma-%s-%s.cif" % ("abc"[axis], v)
            sites = [("O", place[0], place[1], place[2], "1.0")]
            cif(name, pnma_k, pnma, sites, (62, "P n m a"))
            record(name, *census(pnma, pnma_k, [("O", float(place[0]), float(place[1]), float(place[2]), 1.0)]))

    families = [
        ("hexagonal", (180, "P 62 2 2"), ["x-y,x,z+1/3", "y,x,-z+2/3"], (9.0, 9.0, 9.5, 90, 90, 120), ("0.2865", "0.5731", "0")),
        ("tetragonal", (123, "P 4/m m m"), ["-y,x,z", "x,-y,-z", "-x,-y,-z"], (6.0, 6.0, 5.0, 90, 90, 90), ("0.2865", "0.2866", "0")),
        ("cubic", (221, "P m -3 m"), ["-y,x,z", "z,x,y", "-x,-y,-z"], (6.0, 6.0, 6.0, 90, 90, 90), ("0.2865", "0.2866", "0.2865")),
        ("orthorhombic", (63, "C m c m"), ["-x,-y,z+1/2", "-x,y,-z+1/2", "-x,-y,-z", "x+1/2,y+1/2,z"], (4.0, 10.0, 5.0, 90, 90, 90),
         ("0", "0.3", "0.2501")),
    ]
    # The hexagonal one once more on a 3476 A c axis, rounded to 0.0005 (0.0045 A).
    families.append(("hexagonal-long-c", (180, "P 62 2 2"), ["x-y,x,z+1/3", "y,x,-z+2/3"], (9.0, 9.0, 3476.0, 90, 90, 120),
                     ("0.2865", "0.5735", "0")))
    for family, group, gens, k, place in families:
        ops = closure(gens)
        name = "rounded-%s.cif" % family
        cif(name, k, ops, [("Si", place[0], place[1], place[2], "1.0")], group)
        record(name, *census(ops, k, [("Si", float(place[0]), float(place[1]), float(place[2]), 1.0)]))

    cubic = closure(["-y,x,z", "z,x,y", "-x,-y,-z"])
    ck = (10.0, 10.0, 10.0, 90, 90, 90)
    mixed = [
        ("mixed-same-row.cif", [("Na", "0", "0.5", "0.5", "0.5"), ("K", "0", "0.5", "0.5", "0.5")]),
        ("mixed-apart.cif", [("Na", "0", "0.5", "0.5", "0.5"), ("K", "0.0008", "0.5", "0.5", "0.5")]),
        ("mixed-equivalent.cif", [("Na", "0", "0.5", "0.5", "0.5"), ("K", "0.5", "0", "0.5", "0.5")]),
        ("mixed-over-full.cif", [("Na", "0", "0.5", "0.5", "0.8"), ("K", "0.5", "0.5", "0", "0.8")]),
    ]
    for name, sites in mixed:
        sites = sites + [("Cl", "0", "0", "0", "1.0")]
        cif(name, ck, cubic, sites, (221, "P m -3 m"))
        record(name, *census(cubic, ck, [(s, float(x), float(y), float(z), float(o)) for s, x, y, z, o in sites]))

    c = 3476.0
    rows = [(0, 0, 0), (0.5, 0, 1.36), (0.5, 0.5, 2.72), (0, 0.5, 4.08),
            (0, 0, c - 1.36), (0.5, 0, c - 2.72), (0.5, 0.5, c - 4.08), (0, 0.5, c - 5.44)]
    with open(os.path.join(HERE, "long-axis-POSCAR"), "w") as out:
        out.write("Si on a 3476 A axis\n1.0\n3.84 0 0\n0 3.84 0\n0 0 %.1f\nSi\n8\nDirect\n" % c)
        for x, y, z in rows:
            out.write("%.1f %.1f %.12f\n" % (x, y, z / c))
    record("long-axis-POSCAR", 8, 8, {"Si": 8.0})

    # Columns of Si along the long axis, 2.72 A apart (0.00078 of it), on either side of the
    # bottom face: as a POSCAR and as a CIF in P 1.
    stack = [(0, 0, 0), (0, 0, 2.72), (0.5, 0.5, 1.36), (0.5, 0.5, 4.08),
             (0, 0, c - 2.72), (0, 0, c - 5.44), (0.5, 0.5, c - 1.36), (0.5, 0.5, c - 4.08)]
    with open(os.path.join(HERE, "long-axis-stack-POSCAR"), "w") as out:
        out.write("Si columns on a 3476 A axis\n1.0\n3.84 0 0\n0 3.84 0\n0 0 %.1f\nSi\n8\nDirect\n" % c)
        for x, y, z in stack:
            out.write("%.1f %.1f %.12f\n" % (x, y, z / c))
    record("long-axis-stack-POSCAR", 8, 8, {"Si": 8.0})
    ops = closure([])
    cif("long-axis-stack.cif", (3.84, 3.84, c, 90, 90, 90), ops,
        [("Si", "%.1f" % x, "%.1f" % y, "%.12f" % (z / c), "1.0") for x, y, z in stack], (1, "P 1"))
    record("long-axis-stack.cif", *census(ops, (3.84, 3.84, c, 90, 90, 90), [("Si", x, y, z / c, 1.0) for x, y, z in stack]))

    # Two Si a hair from the faces of the long axis: 0.17 A below the top one, 0.10 A above the bottom
    # one (5e-5 and 3e-5 of the axis).
    hair = [("Si", "0.0", "0.0", "0.99995", "1.0"), ("Si", "0.5", "0.5", "0.00003", "1.0")]
    cif("long-axis-hair.cif", (3.84, 3.84, c, 90, 90, 90), ops, hair, (1, "P 1"))
    record("long-axis-hair.cif", *census(ops, (3.84, 3.84, c, 90, 90, 90),
                                         [(e, float(x), float(y), float(z), 1.0) for e, x, y, z, _ in hair]))

    # R -3 on rhombohedral axes (MgTiO3's constants), named by its symbol alone as Avogadro's
    # titanates/MgTiO3.cif is, listing every atom of the cell: each site and the place the inversion
    # makes of it (and the O's threefold images), so that the list repeats what the group makes.
    r3 = closure(["z,x,y", "-x,-y,-z"])
    rk = (5.54, 5.54, 5.54, 54.39, 54.39, 54.39)
    pairs = [("Mg", "0.358", "0.358", "0.358"), ("Mg", "-0.358", "-0.358", "-0.358"),
             ("Ti", "0.142", "0.142", "0.142"), ("Ti", "-0.142", "-0.142", "-0.142"),
             ("O", "0.555", "-0.055", "0.25"), ("O", "-0.555", "0.055", "-0.25"),
             ("O", "-0.055", "0.25", "0.555"), ("O", "0.055", "-0.25", "-0.555"),
             ("O", "0.25", "0.555", "-0.055"), ("O", "-0.25", "-0.555", "0.055")]
    cif("r-3-rhombohedral-pairs.cif", rk, r3, [(e, x, y, z, "1.0") for e, x, y, z in pairs], (148, "R -3"),
        listed=False)
    record("r-3-rhombohedral-pairs.cif",
           *census(r3, rk, [(e, float(x), float(y), float(z), 1.0) for e, x, y, z in pairs]))

    with open(os.path.join(HERE, "expected.txt"), "w") as out:
        out.write("\n".join(expected) + "\n")


if __name__ == "__main__":
    main()
