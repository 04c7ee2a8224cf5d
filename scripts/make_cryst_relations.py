#!/usr/bin/python3
"""Writes src/preferences/CrystRelationsData.cpp: the lines of the built-in space-group relation
file cryst_rel_pref.

Line a) of each group lists the types of its maximal translationengleiche subgroups. They are
found here from the group's operators (python3-spglib's database, standard setting): every maximal
subgroup K of the point group gives the subgroup of all operators whose rotation lies in K (all
lattice translations kept), and its type is identified by spglib from a crystal of three generic
orbits. Line e) mirrors line a) over the whole file: m stands in e) of n exactly when n stands in
a) of m. Eight blocks are written as given below, verbatim; in the others lines b), c), d) and f)
are left empty.

Run with Debian's Python (python3-spglib, python3-numpy):
    /usr/bin/python3 scripts/make_cryst_relations.py
"""
import os
import sys

import numpy as np
import spglib

CODE_BLOCK = [
    "2x=(2a=a,2b=b,2c=c)",
    "3x=(3a=a,3b=b,3c=c)",
    "x2=(a=2a,b=2b,c=2c)",
    "x3=(a=3a,b=3b,c=3c)",
    "x5=(a=5a,b=5b,c=5c)",
    "ab2=(a=2a,b=2b)",
    "ab3=(a=3a,b=3b)",
    "a2=(a=2a)",
    "a3=(a=3a)",
    "2a=(2a=a)",
    "b2=(b=2b)",
    "b3=(b=3b)",
    "2b=(2b=b)",
    "c2=(c=2c)",
    "c3=(c=3c)",
    "2c=(2c=c)",
    "xx1=(c=2c or a=2a or (a=a+c,c=-a+c))",
    "xx2=(c=3c or (a=3a,c=-a+c) or (a=3a,c=a+c))",
    "xx3=(c=2c or (a=a+2c,c=2c))",
    "xx4=(a=2a or (a=2a,c=2a+c))",
    "xx5=(a=3a or b=3b)",
    "xx6=(a=3a or b=3b or c=3c)",
    "xx7=(a=2a or b=2b or c=2c)",
    "xx8=(a=3a or (a=3a,c=-a+c) or (a=3a,c=a+c))",
    "xx9=(a=2a or (a=2a,c=2a+c))",
    "xx10=(c=2c or (a=a+2c,c=2c))",
    "xx11=(c=2c or a=2a or (a=a+c,c=-a+c))",
    "xx12=(a=2a or b=2b)",
    "xx13=((a=a+2b,b=-2a+b) or (a=a-2b,b=2a+b))",
    "xx14=(a=a-b,b=b-c,c=a+b+c)",
    "xx15=(a=a+2b+2c,b=2a+b+2c,c=2a+2b+c)",
    "xx16=(a=-a+b+c,b=a-b+c,c=a+b-c)",
    "xx17=(2a=-a+b+c,2b=a-b+c,2c=a+b-c)",
    "xx18=(3a=2a-b-c,3b=-a+2b-c,3c=a+b+c)",
    "xx19=(a=-a,b=-b,c=2c)",
    "xx20=(3a=2a+b,3b=-a+b,3c=c)",
    "xx21=(a=a-b,b=a+2b,c=3c)",
    "xx22=(a=2a+b,b=-a+b,c=3c)",
]

# Blocks that are kept exactly as written here.
FIXED_BLOCKS = {
    230: ["a)142,167,206,214,220;", "b);", "c);", "d)230(x3);", "e);", "f)223(2x);"],
    229: ["a)139,166,204,211,217;", "b)221,222,223,224;", "c);", "d)229(x3);", "e);", "f)221(2x);"],
    166: ["a)155,148,160,12;", "b)164;", "c)167(a=-a,b=-b,c=2c);", "d)166(a=-a,b=-b,c=2c),166(a=-2a,b=-2b);",
          "e)221,224,225,227,229;", "f)162(3a=2a+b,3b=-a+b,3c=c);"],
    146: ["a)1;", "b)143,144,145;", "c);", "d)146(a=-a,b=-b,c=2c),146(a=-2a,b=-2b);",
          "e)148,155,160,161,195,196,197,198,199;", "f)143(3a=2a+b,3b=-a+b,3c=c);"],
    123: ["a)89,83,99,111,115,47,65;", "b);",
          "c)124(c2),131(c2),132(c2),125(ab2),127(ab2),129(ab2),139(x2),140(x2);", "d)123(c2),123(ab2);",
          "e)221;", "f)139;"],
    62: ["a)19,14,11,31,33,26;", "b);", "c);", "d)62(a3),62(b3),62(c3);", "e);",
         "f)63,63,64,74,59(2a),55(2b),57(2c);"],
    3: ["a)1;", "b);", "c)4(b2),5(ab2),5(bc2),5(x2);", "d)3(b2),3(c=2c or a=2a or (a=a+c,c=-a+c));",
        "e)10,13,16,17,18,21,25,27,28,30,32,34,35,37,75,77,81,168,171,172;", "f)5,5,5;"],
    1: ["a);", "b);", "c);",
        "d)1(a=2a or b=2b or c=2c or (b=b+c,c=-b+c) or (a=a-c,c=a+c) or (a=a+b,b=-a+b) or (a=b+c,b=a+c,c=a+b));",
        "e)2,3,4,5,6,7,8,9,143,144,145,146;", "f);"],
}


def hall_numbers():
    first = {}
    for hall in range(1, 531):
        number = spglib.get_spacegroup_type(hall)["number"]
        first.setdefault(number, hall)
    return first


def lattice(g):
    """A cell of the group's crystal family with no metric symmetry beyond it."""
    if g <= 2:
        a, b, c, al, be, ga = 1.0, 1.1, 1.3, 80, 85, 95
    elif g <= 15:
        a, b, c, al, be, ga = 1.0, 1.1, 1.3, 90, 100, 90
    elif g <= 74:
        a, b, c, al, be, ga = 1.0, 1.1, 1.3, 90, 90, 90
    elif g <= 142:
        a, b, c, al, be, ga = 1.0, 1.0, 1.3, 90, 90, 90
    elif g <= 194:
        a, b, c, al, be, ga = 1.0, 1.0, 1.3, 90, 90, 120
    else:
        a, b, c, al, be, ga = 1.0, 1.0, 1.0, 90, 90, 90
    al, be, ga = np.radians([al, be, ga])
    cx = c * np.cos(be)
    cy = c * (np.cos(al) - np.cos(be) * np.cos(ga)) / np.sin(ga)
    return np.array([[a, 0, 0], [b * np.cos(ga), b * np.sin(ga), 0], [cx, cy, np.sqrt(c * c - cx * cx - cy * cy)]])


def key(r):
    return tuple(int(v) for v in np.asarray(r).flatten())


def closure(elements, table, identity):
    group = set(elements) | {identity}
    while True:
        grown = group | {table[(a, b)] for a in group for b in group}
        if grown == group:
            return frozenset(group)
        group = grown


def identify(rotations, translations, cell, rng):
    """Space-group number of the operators, from a crystal of three generic orbits."""
    positions = []
    for _ in range(3):
        p = rng.random(3)
        for r, t in zip(rotations, translations):
            q = (r @ p + t) % 1.0
            if not any(np.allclose(((q - x + 0.5) % 1.0) - 0.5, 0.0, atol=1e-6) for x in positions):
                positions.append(q)
    data = spglib.get_symmetry_dataset((cell, positions, [1] * len(positions)), symprec=1e-4)
    return data["number"] if isinstance(data, dict) else data.number


def maximal_t_subgroups(g, hall, seed):
    sym = spglib.get_symmetry_from_database(hall)
    rotations, translations = sym["rotations"], sym["translations"]
    matrices = {key(r): np.array(r) for r in rotations}
    keys = list(matrices)
    table = {(a, b): key(matrices[a] @ matrices[b]) for a in keys for b in keys}
    identity = key(np.eye(3, dtype=int))
    subgroups = {closure([], table, identity)}
    frontier = list(subgroups)
    while frontier:
        found = []
        for s in frontier:
            for k in keys:
                if k not in s:
                    t = closure(list(s) + [k], table, identity)
                    if t not in subgroups:
                        subgroups.add(t)
                        found.append(t)
        frontier = found
    whole = frozenset(keys)
    proper = [s for s in subgroups if s != whole]
    maximal = [s for s in proper if not any(s < t for t in proper)]
    rng = np.random.default_rng(seed)
    cell = lattice(g)
    types = set()
    for s in maximal:
        chosen = [i for i, r in enumerate(rotations) if key(r) in s]
        types.add(identify(rotations[chosen], translations[chosen], cell, rng))
    return sorted(types)


def numbers(line):
    body = line[2:-1]
    return [int(p.split("(")[0]) for p in body.split(",")] if body else []


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    halls = hall_numbers()
    line_a = {}
    for g in range(1, 231):
        first = maximal_t_subgroups(g, halls[g], 1)
        again = maximal_t_subgroups(g, halls[g], 2)
        if first != again:
            sys.exit("group %d: identification is not stable (%s, %s)" % (g, first, again))
        line_a[g] = first
    for g, lines in FIXED_BLOCKS.items():
        if sorted(numbers(lines[0])) != line_a[g]:
            sys.exit("group %d: line a) %s differs from the computed %s" % (g, lines[0], line_a[g]))
    line_e = {g: [] for g in range(1, 231)}
    for g in range(1, 231):
        for m in line_a[g]:
            line_e[m].append(g)
    for g, lines in FIXED_BLOCKS.items():
        if sorted(numbers(lines[4])) != sorted(line_e[g]):
            sys.exit("group %d: line e) %s differs from the mirrored %s" % (g, lines[4], line_e[g]))

    out = list(CODE_BLOCK) + [""]
    for g in range(230, 0, -1):
        out.append("Nr. %d" % g)
        if g in FIXED_BLOCKS:
            out.extend(FIXED_BLOCKS[g])
        else:
            out.append("a)" + ",".join(str(m) for m in line_a[g]) + ";")
            out.extend(["b);", "c);", "d);"])
            out.append("e)" + ",".join(str(m) for m in sorted(line_e[g])) + ";")
            out.append("f);")
        if g > 1:
            out.append("")
    assert len(out) == 1878, len(out)

    path = os.path.join(root, "src", "preferences", "CrystRelationsData.cpp")
    with open(path, "w") as f:
        f.write("// Generated by scripts/make_cryst_relations.py; do not edit.\n")
        f.write("// The lines of the built-in space-group relation file, in file order.\n")
        f.write('#include "preferences/CrystRelations.h"\n\n')
        f.write("const std::vector<const char*>& CrystRelationLines()\n{\n")
        f.write("    static const std::vector<const char*> lines = {\n")
        for line in out:
            f.write('        "%s",\n' % line)
        f.write("    };\n    return lines;\n}\n")
    print("wrote %s (%d lines)" % (path, len(out)))


if __name__ == "__main__":
    main()
