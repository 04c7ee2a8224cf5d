#!/usr/bin/python3
"""Open Babel builds back the Gaussian jobs Korvix writes for molecules whose first atoms lie on one line.

zmat-NAME.gjf is the job Korvix composes from zmat-NAME.xyz (see make_zmatrix_molecules.py) with
the Gaussian dialog's start settings and a Z-matrix measured from the atoms; the test
QCModuleZMatrix.OpenBabelBuildsTheJobBack checks that the program still writes exactly that text.
Open Babel (Debian's python3-openbabel, format "gzmat") reads each job and builds its Cartesian
positions; they are written to zmat-NAME.obabel.xyz in the order of the atoms of zmat-NAME.xyz
(the job's labels, "F4", carry each atom's number), which the test superposes onto the molecule.
Open Babel's reader takes references as line numbers only, where Gaussian also takes the labels
of earlier lines: each label is replaced by the number of the line it names, each line's own
label by its element, and the "Static:" values (Gaussian's constants) join the variables; the
numbers are those of the job.

A Z-matrix Open Babel cannot build (a torsion about three atoms on one line) gives positions that
are not numbers or that do not fit; this script then stops with the fault. It also checks the fit
itself: after the best rotation and shift every atom must lie within 1e-4 A of its place.

Run in this folder: /usr/bin/python3 make_zmatrix_obabel.py
"""
import re
import sys

import numpy as np
from ase.io import read
from openbabel import pybel

NAMES = ['SF6', 'allene', 'propyne']


def first_zmatrix_line(lines):
    """The index of the job's first Z-matrix line: after the route and title sections and the line
    of charge and multiplicity."""
    blanks = 0
    k = 0
    while blanks < 2:
        if lines[k] == '':
            blanks += 1
        k += 1
    return k + 1


def job_labels(text):
    """The atom labels of the Z-matrix lines, in line order."""
    lines = text.split('\n')
    k = first_zmatrix_line(lines)
    labels = []
    while lines[k].strip() and not lines[k].startswith('Variables:'):
        labels.append(lines[k].split()[0])
        k += 1
    return labels


def numbered_job(text):
    """The job with the Z-matrix references as line numbers, as Open Babel reads them."""
    lines = text.split('\n')
    k = first_zmatrix_line(lines)
    out = lines[:k]
    number = {}
    while lines[k].strip() and not lines[k].startswith('Variables:'):
        words = lines[k].split()
        number[words[0]] = len(number) + 1
        row = [re.match(r'[A-Za-z]+', words[0]).group()]
        for i, w in enumerate(words[1:]):
            row.append(str(number[w]) if i % 2 == 0 else w)
        out.append(' '.join(row))
        k += 1
    out.append('Variables:')
    for line in lines[k:]:
        if '=' in line:
            out.append(line)
    return '\n'.join(out) + '\n\n'


def deviation(moved, fixed):
    """Largest distance after the best proper rotation and shift (Kabsch)."""
    a = moved - moved.mean(axis=0)
    b = fixed - fixed.mean(axis=0)
    u, _, vt = np.linalg.svd(a.T @ b)
    d = np.sign(np.linalg.det(u @ vt))
    r = u @ np.diag([1, 1, d]) @ vt
    return np.max(np.linalg.norm(a @ r - b, axis=1))


def main():
    faults = []
    for name in NAMES:
        text = open('zmat-%s.gjf' % name).read()
        built = pybel.readstring('gzmat', numbered_job(text))
        line_positions = np.array([atom.coords for atom in built.atoms], dtype=float)
        original = read('zmat-%s.xyz' % name)
        labels = job_labels(text)
        if len(labels) != len(original) or len(line_positions) != len(original):
            faults.append('%s: %d lines, %d atoms built, %d atoms' % (name, len(labels), len(line_positions),
                                                                      len(original)))
            continue
        positions = np.zeros((len(original), 3))
        for label, p in zip(labels, line_positions):
            positions[int(re.search(r'\d+$', label).group()) - 1] = p
        worst = deviation(positions, original.positions) if np.all(np.isfinite(positions)) else float('nan')
        print('%s: largest distance after superposition %.2e A' % (name, worst))
        if not worst < 1e-4:
            faults.append('%s: built back %.3g A away' % (name, worst))
        with open('zmat-%s.obabel.xyz' % name, 'w') as out:
            out.write('%d\n' % len(original))
            out.write('positions Open Babel built from zmat-%s.gjf, in the atom order of zmat-%s.xyz\n' % (name, name))
            for symbol, p in zip(original.get_chemical_symbols(), positions):
                out.write('%-2s %20.12f %20.12f %20.12f\n' % (symbol, p[0], p[1], p[2]))
    if faults:
        print('\n'.join(faults))
        sys.exit(1)
    print('OK')


if __name__ == '__main__':
    main()
