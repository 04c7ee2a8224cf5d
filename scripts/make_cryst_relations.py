#!/usr/bin/python3
"""Writes src/preferences/CrystRelationsData.cpp: the lines of the built-in space-group relation
file cryst_rel_pref.

Line a) of each group lists the types of its maximal translationengleiche subgroups. They are
found here from the group's operators (python3-spglib's database, standard setting): every maximal
subgroup K of the point group gives the subgroup of all operators whose rotation lies in K (all
lattice translations kept), and its type is identified by spglib from a crystal of three generic
orbits. Line e) mirrors line a) over the whole file: m stands in e) of n exactly when n stands in
a) of m.

Lines b), c) and d) come from GAP (Debian's gap-core, gap-cryst, gap-crystcat, run by argument
vector): its maximal klassengleiche subgroups of prime-power index (primes 2, 3, 5, 7) of each group
in the standard setting, one per conjugacy class. Each is identified by spglib from generic orbits
as above. A subgroup that keeps the conventional cell (it loses centring) goes to b); one with an
enlarged cell of index 2 to 4 and another type goes to c), with the code of its cell: edge letters
and a factor when the sublattice is a (centred) multiple of the cell, else the transformation to
spglib's conventional cell written out; each type and code once. Subgroups of the group's own type
or of its enantiomorphic partner are isomorphic and go to d): for each type and set of enlarged
edges, those of the lowest prime. Line d) of group 102 stays empty. Line f) mirrors b) and c), with
the inverse codes. Eight blocks are written as given below, verbatim; the computed lines must agree
with them. The script also writes pymatgen's table of maximal subgroups (python3-pymatgen) to
tests/data/prefs/maximal-subgroups-pymatgen.txt as the reference the tests check lines a) to c)
against, and stops when the file breaks a limit of the readers.

Run with Debian's Python (python3-spglib, python3-numpy, python3-pymatgen) and GAP:
    /usr/bin/python3 scripts/make_cryst_relations.py
"""
import math
import os
import re
import subprocess
import tempfile
from fractions import Fraction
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


def generic_dataset(rotations, translations, cell, rng):
    """spglib's dataset of a crystal of three generic orbits of the operators."""
    positions = []
    for _ in range(3):
        p = rng.random(3)
        for r, t in zip(rotations, translations):
            q = (r @ p + t) % 1.0
            if not any(np.allclose(((q - x + 0.5) % 1.0) - 0.5, 0.0, atol=1e-6) for x in positions):
                positions.append(q)
    return spglib.get_symmetry_dataset((cell, positions, [1] * len(positions)), symprec=1e-4)


def identify(rotations, translations, cell, rng):
    """Space-group number of the operators."""
    data = generic_dataset(rotations, translations, cell, rng)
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


# ---------------------------------------------------------------------------------------------
# Klassengleiche subgroups (lines b), c) and d)) from GAP's crystallographic packages.

GAP_SCRIPT = r"""
LoadPackage("cryst");
Flatten := function(m) return JoinStringsWithSeparator(List(Flat(m), String), " "); end;
for n in [1..230] do
  S := SpaceGroupIT(3, n);
  Print("G ", n, " ", Flatten(TranslationBasis(S)), "\n");
  for g in GeneratorsOfGroup(S) do Print("g ", Flatten(g), "\n"); od;
  for H in MaximalSubgroupClassReps(S, rec(primes := [2, 3, 5, 7], classequal := true)) do
    Print("H ", Index(S, H), " ", Flatten(TranslationBasis(H)), "\n");
    for g in GeneratorsOfGroup(H) do Print("g ", Flatten(g), "\n"); od;
  od;
od;
QUIT;
"""

# The eleven enantiomorphic pairs: a subgroup of the partner's type is isomorphic.
ENANTIOMORPHS = [(76, 78), (91, 95), (92, 96), (144, 145), (151, 153), (152, 154), (169, 170),
                 (171, 172), (178, 179), (180, 181), (212, 213)]
PARTNER = {}
for _p, _q in ENANTIOMORPHS:
    PARTNER[_p], PARTNER[_q] = _q, _p


def fractions(words):
    return [Fraction(w) for w in words]


def square(values, n):
    return [values[i * n:(i + 1) * n] for i in range(n)]


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(len(b))) for j in range(len(b[0]))] for i in range(len(a))]


def det3(m):
    return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
            + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))


def inv3(m):
    d = det3(m)
    cof = [[(m[(j + 1) % 3][(i + 1) % 3] * m[(j + 2) % 3][(i + 2) % 3]
             - m[(j + 1) % 3][(i + 2) % 3] * m[(j + 2) % 3][(i + 1) % 3]) for j in range(3)] for i in range(3)]
    return [[cof[i][j] / d for j in range(3)] for i in range(3)]


def run_gap():
    """GAP's maximal klassengleiche subgroups of prime-power index (primes 2, 3, 5, 7) of every
    group in its standard setting, as translation bases and generators (row vectors, affine 4x4)."""
    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, "ksub.g")
        with open(script, "w") as f:
            f.write(GAP_SCRIPT)
        text = subprocess.run(["gap", "-q", "-b", "-o", "8g", script], stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, check=True).stdout
    groups = {}
    current = None
    for line in text.splitlines():
        words = line.split()
        if not words:
            continue
        if words[0] == "G":
            current = {"basis": square(fractions(words[2:]), 3), "gens": []}
            groups[int(words[1])] = {"group": current, "subgroups": []}
            owner = groups[int(words[1])]
        elif words[0] == "H":
            current = {"index": int(words[1]), "basis": square(fractions(words[2:]), 3), "gens": []}
            owner["subgroups"].append(current)
        elif words[0] == "g":
            current["gens"].append(square(fractions(words[1:]), 4))
    if sorted(groups) != list(range(1, 231)):
        sys.exit("GAP did not give all 230 groups")
    return groups


def operations(gens, basis):
    """All operations modulo the lattice of basis, in coordinates of that basis (row convention)."""
    inverse = inv3(basis)
    steps = []
    for g in gens:
        rot = mat_mul(mat_mul(basis, [row[:3] for row in g[:3]]), inverse)
        if any(v.denominator != 1 for row in rot for v in row):
            sys.exit("an operation does not keep the lattice")
        trans = mat_mul([g[3][:3]], inverse)[0]
        steps.append((tuple(tuple(int(v) for v in row) for row in rot), tuple(v % 1 for v in trans)))
    identity = (((1, 0, 0), (0, 1, 0), (0, 0, 1)), (Fraction(0),) * 3)
    found = {identity}
    frontier = [identity]
    while frontier:
        grown = []
        for r1, t1 in frontier:
            for r2, t2 in steps:
                r = tuple(tuple(sum(r1[i][k] * r2[k][j] for k in range(3)) for j in range(3)) for i in range(3))
                t = tuple((sum(t1[k] * r2[k][j] for k in range(3)) + t2[j]) % 1 for j in range(3))
                if (r, t) not in found:
                    found.add((r, t))
                    grown.append((r, t))
        frontier = grown
    return sorted(found)


def invariant_metric(ops, rng):
    """A metric kept by the rotations (row convention) and otherwise generic."""
    m = rng.random((3, 3))
    g0 = m @ m.T + 3 * np.eye(3)
    g = np.zeros((3, 3))
    for rot, _ in ops:
        r = np.array(rot, dtype=float)
        g += r @ g0 @ r.T
    return g / len(ops)


def identify_subgroup(ops, basis, metric, rng):
    """spglib's dataset for the operations (in basis coordinates) on a crystal of generic orbits."""
    b = np.array(basis, dtype=float)
    cell = np.linalg.cholesky(b @ metric @ b.T)
    rotations = np.array([np.array(r).T for r, _ in ops])
    translations = np.array([[float(v) for v in t] for _, t in ops])
    return generic_dataset(rotations, translations, cell, rng)


def term_list(coefficients, letters="abc"):
    text = ""
    for c, letter in zip(coefficients, letters):
        if c == 0:
            continue
        sign = "-" if c < 0 else ("+" if text else "")
        size = abs(c)
        text += sign + ("" if size == 1 else str(size)) + letter
    return text


def written_out(rows):
    """'a=..,b=..,c=..' for the edges that change; the rows give the new edges in the old ones."""
    parts = []
    for i, row in enumerate(rows):
        if any(row[j] != (1 if i == j else 0) for j in range(3)):
            parts.append("abc"[i] + "=" + term_list(row))
    return ",".join(parts)


def cell_code(factors, points, rows):
    """The code of an enlarged conventional cell: edge letters and one factor when the sublattice is
    a (possibly centred) multiple of the cell, else the transformation written out."""
    grown = [i for i in range(3) if factors[i] > 1]
    if points in (1, 2, 3, 4) and len({factors[i] for i in grown}) == 1:
        factor = factors[grown[0]]
        letters = "x" if len(grown) == 3 else "".join("abc"[i] for i in grown)
        return letters + str(factor)
    return written_out(rows)


def super_code(rows):
    """The inverse of a written transformation, as written in line f): each old edge, times the
    smallest factor that makes it whole, in the new edges."""
    parts = []
    for i, row in enumerate(inv3(rows)):
        scale = 1
        for v in row:
            scale = scale * v.denominator // math.gcd(scale, v.denominator)
        scaled = [v * scale for v in row]
        if scale != 1 or any(scaled[j] != (1 if i == j else 0) for j in range(3)):
            parts.append(("" if scale == 1 else str(scale)) + "abc"[i] + "=" + term_list(scaled))
    return ",".join(parts)


def inverse_code(code):
    """The code of line f) for a subgroup code of line c): "ab2" gives "2ab", a written
    transformation its inverse ("a=a-b,b=a+2b,c=3c" gives "3a=2a+b,3b=-a+b,3c=c")."""
    edge = re.match(r"^(x|[abc]+)(\d+)$", code)
    if edge:
        return edge.group(2) + edge.group(1)
    rows = [[Fraction(int(i == j)) for j in range(3)] for i in range(3)]
    for assignment in code.split(","):
        target, expression = assignment.split("=")
        row = [Fraction(0)] * 3
        for sign, factor, letter in re.findall(r"([+-]?)(\d*)([abc])", expression):
            row["abc".index(letter)] += (-1 if sign == "-" else 1) * int(factor or 1)
        rows["abc".index(target)] = row
    return super_code(rows)


def klassengleiche(gap_groups):
    """Per group: line b) as [number], lines c) and d) as [(number, code, index, edge factors)]."""
    rng = np.random.default_rng(7)
    result = {}
    for n in range(1, 231):
        group = gap_groups[n]["group"]
        group_ops = operations(group["gens"], [[Fraction(int(i == j)) for j in range(3)] for i in range(3)])
        metric = invariant_metric(group_ops, rng)
        lose, enlarge, iso = [], [], []
        for sub in gap_groups[n]["subgroups"]:
            basis = sub["basis"]
            ops = operations(sub["gens"], basis)
            numbers = set()
            for _ in range(2):
                data = identify_subgroup(ops, basis, metric, rng)
                numbers.add(data["number"])
            if len(numbers) != 1:
                sys.exit("group %d: subgroup identification is not stable (%s)" % (n, numbers))
            t = numbers.pop()
            inverse = inv3(basis)
            factors = []
            for i in range(3):
                k = 1
                while any((k * inverse[i][j]).denominator != 1 for j in range(3)):
                    k += 1
                factors.append(k)
            if factors == [1, 1, 1]:
                if t == n or PARTNER.get(n) == t:
                    sys.exit("group %d: an isomorphic subgroup keeps the conventional cell" % n)
                if sub["index"] <= 4 and t not in lose:
                    lose.append(t)
                continue
            points = Fraction(factors[0] * factors[1] * factors[2]) / abs(det3(basis))
            p_inv = np.linalg.inv(np.array(data["transformation_matrix"], dtype=float))
            rows = [[Fraction(v).limit_denominator(12) for v in row]
                    for row in (p_inv.T @ np.array(basis, dtype=float)).tolist()]
            code = cell_code(factors, points if points.denominator == 1 else 0, rows)
            entry = (t, code, sub["index"], factors)
            if t == n or PARTNER.get(n) == t:
                iso.append(entry)
            elif sub["index"] <= 4:
                if all(e[:2] != entry[:2] for e in enlarge):
                    enlarge.append(entry)
        # Isomorphic subgroups of lowest index: for every type and set of enlarged edges, the
        # entries of the smallest prime.
        lowest = {}
        for e in iso:
            prime = min(p for p in (2, 3, 5, 7) if e[2] % p == 0)
            key = (e[0], tuple(f > 1 for f in e[3]))
            lowest[key] = min(lowest.get(key, prime), prime)
        chosen = []
        for e in sorted(iso, key=lambda e: (e[2], e[0] != n, e[1])):
            prime = min(p for p in (2, 3, 5, 7) if e[2] % p == 0)
            if lowest[(e[0], tuple(f > 1 for f in e[3]))] == prime and all(c[:2] != e[:2] for c in chosen):
                chosen.append(e)
        result[n] = {"b": sorted(lose), "c": sorted(enlarge, key=lambda e: (e[2], e[0], e[1])), "d": chosen}
    return result


def numbers(line):
    """The group numbers of a written relation line, as the program's reader takes them."""
    values = []
    for piece in line[2:].split(","):
        if piece.startswith(";"):
            break
        digits = re.match(r"\s*([+-]?\d+)", piece)
        if digits and 1 <= int(digits.group(1)) <= 230:
            values.append(int(digits.group(1)))
    return values


def entries_of(line):
    """The entries of a written relation line: its pieces between commas outside parentheses."""
    entries, depth, piece = [], 0, ""
    for ch in line[2:].rstrip(";"):
        depth += {"(": 1, ")": -1}.get(ch, 0)
        if ch == "," and depth == 0:
            entries.append(piece)
            piece = ""
        else:
            piece += ch
    return entries + [piece] if piece else entries


def entry_list(label, entries):
    return label + ",".join(entries) + ";"


def shortest_chains(links):
    """The longest of the shortest chains between two groups."""
    longest = 0
    for start in range(1, 231):
        level = {start: 0}
        frontier = [start]
        while frontier:
            grown = []
            for g in frontier:
                for h in links[g]:
                    if h not in level:
                        level[h] = level[g] + 1
                        grown.append(h)
            frontier = grown
        if len(level) != 230:
            sys.exit("group %d does not reach every group" % start)
        longest = max(longest, max(level.values()))
    return longest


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

    k = klassengleiche(run_gap())
    blocks = {}
    for g in range(1, 231):
        if g in FIXED_BLOCKS:
            blocks[g] = list(FIXED_BLOCKS[g])
            continue
        d = [] if g == 102 else ["%d(%s)" % (e[0], e[1]) for e in k[g]["d"]]
        blocks[g] = [entry_list("a)", [str(m) for m in line_a[g]]),
                     entry_list("b)", [str(m) for m in k[g]["b"]]),
                     entry_list("c)", ["%d(%s)" % (e[0], e[1]) for e in k[g]["c"]]),
                     entry_list("d)", d),
                     entry_list("e)", [str(m) for m in sorted(line_e[g])]),
                     None]
    # Line f) mirrors lines b) and c): a lost centring needs no code, an enlarged cell its inverse.
    line_f = {g: [] for g in range(1, 231)}
    for g in range(230, 0, -1):
        for m in numbers(blocks[g][1]):
            line_f[m].append(str(g))
        for entry in entries_of(blocks[g][2]):
            m, code = re.match(r"(\d+)\((.*)\)$", entry).groups()
            line_f[int(m)].append("%d(%s)" % (g, inverse_code(code)))
    def leading(entries):
        return sorted({int(re.match(r"\d+", e).group()) for e in entries})

    for g in range(1, 231):
        if g not in FIXED_BLOCKS:
            blocks[g][5] = entry_list("f)", line_f[g])
        elif leading(entries_of(blocks[g][5])) != leading(line_f[g]):
            sys.exit("group %d: line f) %s differs from the mirrored %s" % (g, blocks[g][5], line_f[g]))
    for g, lines in FIXED_BLOCKS.items():
        for label, computed, at in (("b", k[g]["b"], 1), ("c", [e[0] for e in k[g]["c"]], 2)):
            if sorted(set(computed)) != sorted(set(numbers(lines[at]))):
                sys.exit("group %d: line %s) %s differs from the computed %s" % (g, label, lines[at], computed))

    out = list(CODE_BLOCK) + [""]
    for g in range(230, 0, -1):
        out.append("Nr. %d" % g)
        out.extend(blocks[g])
        if g > 1:
            out.append("")
    assert len(out) == 1878, len(out)
    for line in out:
        if len(line) >= 200 or len(numbers(line)) > 26:
            sys.exit("line too long for the readers: %s" % line)
    for g in range(1, 231):
        for line in blocks[g][:3]:
            # A written transformation must not give a piece that reads as a further group.
            if numbers(line) != [int(re.match(r"\d+", e).group()) for e in entries_of(line)]:
                sys.exit("group %d: %s holds a piece the reader takes for a group" % (g, line))

    # Reference: pymatgen's table of maximal subgroups (python3-pymatgen), without the group itself.
    # It names the isomorphic subgroups of index up to 4 as well, which the file keeps in line d).
    from pymatgen.symmetry.groups import SYMM_DATA
    table = SYMM_DATA["maximal_subgroups"]
    reference = os.path.join(root, "tests", "data", "prefs", "maximal-subgroups-pymatgen.txt")
    with open(reference, "w") as f:
        f.write("# group: its maximal subgroups by pymatgen's table, the group itself left out\n")
        for g in range(1, 231):
            f.write("%d:%s\n" % (g, "".join(" %d" % m for m in sorted(set(table[str(g)]) - {g}))))
    for g in range(1, 231):
        isomorphic = set(numbers(blocks[g][3])) & {g, PARTNER.get(g)}
        mine = set(numbers(blocks[g][0]) + numbers(blocks[g][1]) + numbers(blocks[g][2]))
        if set(table[str(g)]) - {g} - isomorphic != mine:
            sys.exit("group %d: pymatgen has %s, the file %s" % (g, sorted(table[str(g)]), sorted(mine)))
    links = {g: set() for g in range(1, 231)}
    for g in range(1, 231):
        for m in numbers(blocks[g][0]) + numbers(blocks[g][1]) + numbers(blocks[g][2]):
            links[g].add(m)
            links[m].add(g)
    if shortest_chains(links) > 6:
        sys.exit("some groups are more than six links apart")
    if [g for g in range(1, 231) if blocks[g][3] == "d);"] != [102]:
        sys.exit("line d) is empty for a group other than 102")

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
