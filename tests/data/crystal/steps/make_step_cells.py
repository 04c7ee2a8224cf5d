#!/usr/bin/python3
"""Writes two trajectories whose cell changes from step to step and, for each step, what the
crystal module and the space-group finder must show when that step is shown.

- vasprun-lifepo4-relax.xml: cut from vasprun.xml of Debian's pymatgen-test-files (the pymatgen
  project's test files, MIT licence), a variable-cell relaxation of LiFePO4 with 29 ionic steps,
  to its ionic steps 1, 15 and 29; of each only its last electronic step is kept, and the
  eigenvalues, densities of states and projections are left out. pymatgen reads the steps back.
- OUTCAR-rutile-breathing: a VASP 5 OUTCAR of a variable-cell relaxation of rutile TiO2
  (P4_2/mnm) in its own cell, three steps whose a, c and oxygen parameter x differ, written with
  the OUTCAR layout of tests/data/vasp/make_fixtures.py. ASE reads the steps back.

For every step step-cells.txt holds the cell (a, b, c, alpha, beta, gamma), the atoms in fractional
coordinates folded into [0, 1) and the space group spglib finds at the finder's default accuracy
0.001; 0 where the step's cell is not that group's own cell (the finder searches in the axes it
is given; any cell is one of a triclinic group).

Run from this folder: /usr/bin/python3 make_step_cells.py
"""
import os
import sys

import numpy
import spglib
from ase.io import read
from pymatgen.core import Lattice, Structure
from pymatgen.io.ase import AseAtomsAdaptor
from pymatgen.io.vasp import Vasprun

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'vasp'))
from make_fixtures import outcar_header, outcar_step  # noqa: E402

SRC = '/usr/share/doc/pymatgen-test-files/examples/test_files'
KEEP = (1, 15, 29)
DROP = ('eigenvalues', 'dos', 'projected')


def cut_vasprun(src, dst):
    out = []
    calc = 0
    block = []
    inside = False
    with open(src, encoding='latin-1') as fd:
        lines = fd.readlines()
    for line in lines:
        s = line.strip()
        if s.startswith('<calculation>'):
            inside = True
            calc += 1
            block = [line]
            continue
        if inside:
            block.append(line)
            if s.startswith('</calculation>'):
                inside = False
                if calc in KEEP:
                    out.extend(trim(block))
            continue
        out.append(line)
    with open(dst, 'w', encoding='latin-1') as fd:
        fd.writelines(out)


def trim(block):
    """One calculation with its last electronic step only and without the large result blocks."""
    scsteps = []
    kept = []
    skip = None
    i = 0
    while i < len(block):
        line = block[i]
        s = line.strip()
        if skip:
            if s.startswith('</' + skip):
                skip = None
            i += 1
            continue
        if line.startswith('  <scstep>'):
            j = i
            while not block[j].startswith('  </scstep>'):
                j += 1
            scsteps.append((len(kept), block[i:j + 1]))
            kept.append(None)
            i = j + 1
            continue
        tag = s[1:].split('>')[0].split(' ')[0] if s.startswith('<') and not s.startswith('</') else ''
        if line.startswith('  <') and tag in DROP:
            skip = tag
            i += 1
            continue
        kept.append(line)
        i += 1
    last = scsteps[-1][0] if scsteps else -1
    result = []
    for k, line in enumerate(kept):
        if line is None:
            if k == last:
                result.extend(scsteps[-1][1])
            continue
        result.append(line)
    return result


def rutile_outcar(dst):
    steps = [Structure.from_spacegroup('P4_2/mnm', Lattice.tetragonal(a, c), ['Ti', 'O'], [[0, 0, 0], [x, x, 0]])
             for a, c, x in ((4.594, 2.959, 0.3053), (4.65, 2.99, 0.31), (4.52, 2.93, 0.30))]
    species = [('Ti', '08Apr2002'), ('O', '08Apr2002')]
    counts = [2, 4]
    first = steps[0]
    L = outcar_header('vasp.5.4.4.18Apr17-6-g9f103f2a35 (build Mar 14 2019 15:44:55) complex', species, counts,
                      first.lattice.matrix, first.frac_coords, 2, 0.5, 3, 1, False)
    for n, st in enumerate(steps):
        e = -52.71 - 0.02 * n
        L += outcar_step(n + 1, False, st.lattice.matrix, st.cart_coords, numpy.zeros((len(st), 3)), e, e, e)
    with open(dst, 'w') as fd:
        fd.write('\n'.join(L) + '\n')


def describe(name, structures, fd):
    fd.write('source %s %d\n' % (name, len(structures)))
    for n, st in enumerate(structures, 1):
        a, b, c = st.lattice.abc
        al, be, ga = st.lattice.angles
        data = spglib.get_symmetry_dataset((st.lattice.matrix, st.frac_coords, [s.specie.Z for s in st]),
                                           symprec=1e-3)
        own = data['number'] <= 2 or numpy.allclose(data['transformation_matrix'], numpy.eye(3))
        fd.write('step %d atoms %d group %d\n' % (n, len(st), data['number'] if own else 0))
        fd.write('cell %.6f %.6f %.6f %.6f %.6f %.6f\n' % (a, b, c, al, be, ga))
        for site in st:
            f = [x - numpy.floor(x) for x in site.frac_coords]
            f = [0.0 if abs(x - 1) < 1e-6 else x for x in f]
            fd.write('atom %s %.6f %.6f %.6f\n' % (site.specie.symbol, f[0], f[1], f[2]))


def main():
    vasprun = os.path.join(HERE, 'vasprun-lifepo4-relax.xml')
    outcar = os.path.join(HERE, 'OUTCAR-rutile-breathing')
    cut_vasprun(os.path.join(SRC, 'vasprun.xml'), vasprun)
    rutile_outcar(outcar)
    run = Vasprun(vasprun, parse_dos=False, parse_eigen=False, parse_potcar_file=False)
    images = [AseAtomsAdaptor.get_structure(a) for a in read(outcar, index=':', format='vasp-out')]
    with open(os.path.join(HERE, 'step-cells.txt'), 'w') as fd:
        describe('vasprun-lifepo4-relax.xml', run.structures, fd)
        describe('OUTCAR-rutile-breathing', images, fd)


if __name__ == '__main__':
    main()
