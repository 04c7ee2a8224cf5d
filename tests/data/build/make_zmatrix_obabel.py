#!/usr/bin/python3
"""Gaussian's rules and Open Babel (or ASE) read back the Gaussian jobs Korvix writes for molecules
with atoms in a row on one line, and GAMESS-US's rules its Z-matrix inputs of the same molecules.

zmat-NAME.gjf is the job Korvix composes from zmat-NAME.xyz (see make_zmatrix_molecules.py) with the
Gaussian dialog's start settings, run type Opt and the Z-Matrix box ticked; zmat-NAME.cart.gjf the
same with the box unticked (Cartesian coordinates). The test QCModuleZMatrix.OpenBabelBuildsTheJobBack
checks that the program still writes exactly these texts; to write them anew:

    KORVIX_WRITE_GOLDEN=$PWD <build>/tests/korvix_core_tests \\
        --gtest_filter=QCModuleZMatrix.OpenBabelBuildsTheJobBack      (in this folder)

This script then checks every job by the rules of Gaussian's manual for the molecule section:
a charge and multiplicity line of two integers; Cartesian lines "label x y z"; Z-matrix lines
"label ref r [ref angle [ref dihedral]]" whose labels are an element symbol or X (a dummy atom)
with an optional number, each once, whose references name distinct earlier lines (by label or line
number), whose values are numbers or variables defined once in the sections after the lines; every
bond length above 0, every angle strictly between 0 and 180 degrees, and every dihedral turning
about three reference atoms that are not on one line (their angle between 0.5 and 179.5 degrees,
so that Gaussian can place the atom). The lines are built as Gaussian builds them, and the molecule
(the dummy atoms left out) must be that of zmat-NAME.xyz within 1e-4 A after superposition.

Open Babel (Debian's python3-openbabel, format "gzmat") then builds each Z-matrix job, and ASE's
"gaussian-in" reader reads each Cartesian job (Open Babel reads no Cartesian Gaussian input); the
positions are written to zmat-NAME.built.xyz or zmat-NAME.cart.built.xyz in the atom order of
zmat-NAME.xyz (the job's labels, "F4", carry each atom's number), and must fit within 1e-4 A too.
Open Babel's reader takes references as line numbers only, where Gaussian also takes the labels of
earlier lines: each label is replaced by the number of the line it names, each line's own label by
its element (X stays X, which Open Babel drops after building), and the values of both sections
join its variables.

zmat-NAME.inp is the GAMESS-US input Korvix composes with the Z-Matrix box ticked
(QCModuleZMatrix.GamessInputBuildsBack writes them anew with KORVIX_WRITE_GOLDEN as above): each
is checked by the rules of GAMESS-US's COORD=ZMT input and built, and every distance between two
atoms of each pair of elements must be that of zmat-NAME.xyz within 1e-4 A.

Run in this folder: /usr/bin/python3 make_zmatrix_obabel.py   (prints every fault, exits 1 on one)
"""
import re
import sys

import numpy as np
from ase.data import chemical_symbols
from ase.io import read

NAMES = ['SF6', 'allene', 'propyne', 'CO2', 'acetylene', 'butadiyne', 'cyanogen', 'HCN', 'bent20', 'cluster140']
GAMESS_NAMES = ['CO2', 'acetylene', 'SF6', 'allene', 'propyne', 'bent20']
SYMBOLS = set(chemical_symbols[1:]) | {'X'}
LABEL = re.compile(r'^([A-Z][a-z]?)(\d*)$')


def molecule_section(text):
    """(index of its first line, words of each line of the molecule section, lines of the
    sections after it), after the Link 0 lines, the route section, the title section and the charge
    and multiplicity line."""
    lines = text.split('\n')
    k = 0
    while lines[k].startswith('%'):
        k += 1
    if not lines[k].startswith('#'):
        raise ValueError('no route line: %r' % lines[k])
    while lines[k] != '':
        k += 1
    k += 1
    while lines[k] != '':
        k += 1
    k += 1
    words = lines[k].split()
    if len(words) != 2 or not all(re.match(r'^-?\d+$', w) for w in words):
        raise ValueError('charge and multiplicity line %r' % lines[k])
    k += 1
    start = k
    spec = []
    while k < len(lines) and lines[k].strip() and lines[k].strip() != 'Variables:':
        spec.append(lines[k].split())
        k += 1
    rest = lines[k:]
    if not text.endswith('\n\n'):
        raise ValueError('the input does not end with a blank line')
    return start, spec, rest


def values_of(rest):
    """The variables and constants after the Z-matrix: name -> value, each defined once."""
    values = {}
    for line in rest:
        line = line.strip()
        if not line or line.endswith(':'):
            continue
        name, _, value = line.partition('=')
        name = name.strip()
        if name in values:
            raise ValueError('variable %s defined twice' % name)
        values[name] = float(value)
    return values


def angle(a, b, c):
    u, v = a - b, c - b
    return np.degrees(np.arccos(np.clip(u @ v / np.linalg.norm(u) / np.linalg.norm(v), -1, 1)))


def place(b, c, d, r, theta, phi):
    """The atom at distance r from b, angle theta to c, dihedral phi about b-c from d."""
    bc = (c - b) / np.linalg.norm(c - b)
    if d is None:
        n = np.cross(bc, [0, 1, 0] if abs(bc[1]) < 0.9 else [1, 0, 0])
    else:
        n = np.cross(d - c, bc)
    n /= np.linalg.norm(n)
    m = np.cross(bc, n)
    t, p = np.radians(theta), np.radians(phi)
    return b + r * (np.cos(t) * bc + np.sin(t) * np.cos(p) * m + np.sin(t) * np.sin(p) * n)


def gaussian_reads(text):
    """(labels of the atoms, their positions) as Gaussian builds them; ValueError names a broken rule."""
    _, spec, rest = molecule_section(text)
    if not spec:
        raise ValueError('no atoms')
    if all(len(row) == 4 for row in spec):  # Cartesian coordinates
        for row in spec:
            m = LABEL.match(row[0])
            if not m or m.group(1) not in SYMBOLS or m.group(1) == 'X':
                raise ValueError('label %s' % row[0])
        return [row[0] for row in spec], np.array([[float(x) for x in row[1:4]] for row in spec])
    values = values_of(rest)
    used = set()

    def value(word):
        sign = -1.0 if word.startswith('-') else 1.0
        name = word.lstrip('+-')
        if re.match(r'^[0-9.]', name):
            return float(word)
        if name not in values:
            raise ValueError('variable %s not defined' % name)
        used.add(name)
        return sign * values[name]

    index, labels, at = {}, [], []
    for i, row in enumerate(spec):
        m = LABEL.match(row[0])
        if not m or m.group(1) not in SYMBOLS:
            raise ValueError('label %s' % row[0])
        if row[0] in index:
            raise ValueError('label %s twice' % row[0])
        want = 1 + 2 * min(i, 3)
        if len(row) not in (want, want + 1) or (len(row) == want + 1 and (i < 3 or row[-1] != '0')):
            raise ValueError('line %d (%s) has %d fields' % (i + 1, row[0], len(row)))
        refs = []
        for w in row[1:want:2]:
            j = int(w) - 1 if w.isdigit() else index.get(w, -1)
            if not 0 <= j < i:
                raise ValueError('line %d (%s) refers to %s, no earlier line' % (i + 1, row[0], w))
            refs.append(j)
        if len(set(refs)) != len(refs):
            raise ValueError('line %d (%s) names a reference twice' % (i + 1, row[0]))
        v = [value(w) for w in row[2:want:2]]
        if i == 0:
            p = np.zeros(3)
        elif i == 1:
            p = at[refs[0]] + [0, 0, v[0]]
        else:
            if not 0 < v[1] < 180:
                raise ValueError('line %d (%s): angle %.6f not strictly between 0 and 180' % (i + 1, row[0], v[1]))
            d = None
            if i >= 3:
                bend = angle(at[refs[0]], at[refs[1]], at[refs[2]])
                if not 0.5 < bend < 179.5:
                    raise ValueError('line %d (%s): dihedral about %s %s %s, which lie on one line (%.4f)'
                                     % (i + 1, row[0], row[1], row[3], row[5], bend))
                d = at[refs[2]]
            p = place(at[refs[0]], at[refs[1]], d, v[0], v[1], v[2] if i >= 3 else 0.0)
        if i >= 1 and not v[0] > 0:
            raise ValueError('line %d (%s): bond length %g' % (i + 1, row[0], v[0]))
        index[row[0]] = i
        at.append(p)
        labels.append(row[0])
    unused = set(values) - used
    if unused:
        raise ValueError('variables never used: %s' % ' '.join(sorted(unused)))
    keep = [k for k, label in enumerate(labels) if not label.startswith('X')]
    return [labels[k] for k in keep], np.array([at[k] for k in keep])


def numbered_job(text):
    """The Z-matrix job with the references as line numbers, as Open Babel reads them."""
    start, spec, rest = molecule_section(text)
    head = text.split('\n')[:start]
    number = {}
    out = []
    for words in spec:
        number[words[0]] = len(number) + 1
        row = [LABEL.match(words[0]).group(1)]
        for i, w in enumerate(words[1:]):
            row.append(str(number[w]) if i % 2 == 0 and not w.isdigit() else w)
        out.append(' '.join(row))
    variables = ['Variables:'] + [l for l in rest if '=' in l]
    return '\n'.join(head + out + variables) + '\n\n'


def deviation(moved, fixed):
    """Largest distance after the best proper rotation and shift (Kabsch)."""
    a = moved - moved.mean(axis=0)
    b = fixed - fixed.mean(axis=0)
    u, _, vt = np.linalg.svd(a.T @ b)
    d = np.sign(np.linalg.det(u @ vt))
    r = u @ np.diag([1, 1, d]) @ vt
    return np.max(np.linalg.norm(a @ r - b, axis=1))


def in_file_order(labels, positions, count):
    """Positions in the order of the atoms of the .xyz file, by the number each label carries."""
    out = np.full((count, 3), np.nan)
    for label, p in zip(labels, positions):
        out[int(LABEL.match(label).group(2)) - 1] = p
    return out


def gamess_reads(text):
    """(symbols of the atoms, their positions) as GAMESS-US builds its $DATA group with COORD=ZMT:
    after the title and the point group C1, lines "symbol [i r [j angle [k dihedral]]]" whose
    symbols are elements or X (a dummy atom), whose references i, j, k are distinct numbers of
    earlier lines and whose values are numbers or variables; after an empty line the variables
    "NAME= value", each defined once and each used, up to $end. Every angle strictly between 0 and
    180 degrees, every dihedral about three atoms off one line. ValueError names a broken rule."""
    if ' COORD=ZMT ' not in text:
        raise ValueError('no COORD=ZMT')
    lines = text.split('\n')
    k = lines.index(' $DATA') + 2
    if lines[k] != 'C1':
        raise ValueError('point group line %r' % lines[k])
    k += 1
    spec = []
    while lines[k].strip():
        spec.append(lines[k].split())
        k += 1
    values = {}
    while lines[k].strip().lower() != '$end':
        line = lines[k].strip()
        k += 1
        if not line:
            continue
        name, _, value = line.partition('=')
        if name.strip() in values:
            raise ValueError('variable %s defined twice' % name)
        values[name.strip()] = float(value)
    used = set()

    def value(word):
        if re.match(r'^-?[0-9.]', word):
            return float(word)
        if word not in values:
            raise ValueError('variable %s not defined' % word)
        used.add(word)
        return values[word]

    symbols, at = [], []
    for i, row in enumerate(spec):
        if row[0] not in SYMBOLS:
            raise ValueError('symbol %s' % row[0])
        want = 1 + 2 * min(i, 3)
        if len(row) != want:
            raise ValueError('line %d (%s) has %d fields' % (i + 1, row[0], len(row)))
        refs = [int(w) - 1 for w in row[1:want:2]]
        if any(not 0 <= j < i for j in refs) or len(set(refs)) != len(refs):
            raise ValueError('line %d refers to %s' % (i + 1, row[1:want:2]))
        v = [value(w) for w in row[2:want:2]]
        if i == 0:
            p = np.zeros(3)
        elif i == 1:
            p = at[refs[0]] + [0, 0, v[0]]
        else:
            if not 0 < v[1] < 180:
                raise ValueError('line %d: angle %.6f not strictly between 0 and 180' % (i + 1, v[1]))
            d = None
            if i >= 3:
                bend = angle(at[refs[0]], at[refs[1]], at[refs[2]])
                if not 0.5 < bend < 179.5:
                    raise ValueError('line %d: dihedral about atoms on one line (%.4f)' % (i + 1, bend))
                d = at[refs[2]]
            p = place(at[refs[0]], at[refs[1]], d, v[0], v[1], v[2] if i >= 3 else 0.0)
        if i >= 1 and not v[0] > 0:
            raise ValueError('line %d: bond length %g' % (i + 1, v[0]))
        at.append(p)
        symbols.append(row[0])
    if set(values) - used:
        raise ValueError('variables never used: %s' % ' '.join(sorted(set(values) - used)))
    keep = [k for k, s in enumerate(symbols) if s != 'X']
    return [symbols[k] for k in keep], np.array([at[k] for k in keep])


def distance_faults(symbols, positions, original):
    """The largest difference between the sorted distances of each pair of elements: the molecule
    built and the file's are one up to turning and shifting when it is small."""
    def table(sy, p):
        out = {}
        for i in range(len(sy)):
            for j in range(i):
                out.setdefault(tuple(sorted((sy[i], sy[j]))), []).append(np.linalg.norm(p[i] - p[j]))
        return {k: np.sort(v) for k, v in out.items()}
    a, b = table(symbols, positions), table(original.get_chemical_symbols(), original.positions)
    if a.keys() != b.keys() or any(len(a[k]) != len(b[k]) for k in a):
        return float('inf')
    return max(np.max(np.abs(a[k] - b[k])) for k in a)


def main():
    from openbabel import pybel
    faults = []
    for name in GAMESS_NAMES:
        original = read('zmat-%s.xyz' % name)
        text = open('zmat-%s.inp' % name).read()
        try:
            symbols, built = gamess_reads(text)
        except ValueError as e:
            faults.append('zmat-%s.inp breaks a rule of GAMESS-US: %s' % (name, e))
            continue
        worst = distance_faults(symbols, built, original)
        print('zmat-%s.inp: %d atoms, %d dummy atoms; built within %.2e A' % (name, len(symbols), text.count('\nX '), worst))
        if not worst < 1e-4:
            faults.append('zmat-%s.inp: GAMESS-US builds it %.3g A away' % (name, worst))
    for name in NAMES:
        original = read('zmat-%s.xyz' % name)
        for stem in ('zmat-%s' % name, 'zmat-%s.cart' % name):
            text = open(stem + '.gjf').read()
            try:
                labels, gaussian = gaussian_reads(text)
            except ValueError as e:
                faults.append('%s.gjf breaks a rule of Gaussian: %s' % (stem, e))
                continue
            if len(labels) != len(original):
                faults.append('%s.gjf: %d atoms for %d' % (stem, len(labels), len(original)))
                continue
            worst = deviation(in_file_order(labels, gaussian, len(original)), original.positions)
            if not worst < 1e-4:
                faults.append('%s.gjf: Gaussian builds it %.3g A away' % (stem, worst))
            if stem.endswith('.cart'):
                built = read(stem + '.gjf', format='gaussian-in').positions
                by = 'ASE'
            else:
                built = np.array([a.coords for a in pybel.readstring('gzmat', numbered_job(text)).atoms], dtype=float)
                by = 'Open Babel'
            if len(built) != len(original):
                faults.append('%s.gjf: %s built %d atoms for %d' % (stem, by, len(built), len(original)))
                continue
            positions = in_file_order(labels, built, len(original))
            worst = deviation(positions, original.positions) if np.all(np.isfinite(positions)) else float('nan')
            print('%s: %d lines, %d dummy atoms; built by %s within %.2e A' %
                  (stem, len(molecule_section(text)[1]), text.count('\nX'), by, worst))
            if not worst < 1e-4:
                faults.append('%s: %s built it back %.3g A away' % (stem, by, worst))
            with open(stem + '.built.xyz', 'w') as out:
                out.write('%d\n' % len(original))
                out.write('positions %s built from %s.gjf, in the atom order of zmat-%s.xyz\n' % (by, stem, name))
                for symbol, p in zip(original.get_chemical_symbols(), positions):
                    out.write('%-2s %20.12f %20.12f %20.12f\n' % (symbol, p[0], p[1], p[2]))
    if faults:
        print('\n'.join(faults))
        sys.exit(1)
    print('OK')


if __name__ == '__main__':
    main()
