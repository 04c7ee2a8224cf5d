#!/usr/bin/python3
"""Molecules whose Z-matrix the QC-module test writes for a Gaussian job and rebuilds.

Each zmat-NAME.xyz is written with Debian's python3-ase; the test reads the same file twice, once
through the program's file detection (the molecule the Z-matrix is made of) and once as plain
numbers (the positions the rebuilt molecule must reach after superposition).

zmat-SF6.xyz       octahedral SF6 with the two fluorines on the x axis listed first, so that the
                   first three atoms lie on one line.
zmat-allene.xyz    ASE's allene (C3H4_D2d): its three carbons come first and lie on one line.
zmat-propyne.xyz   ASE's propyne (C3H4_C3v): its three carbons and the acetylenic hydrogen come
                   first and lie on one line.
zmat-acetylene.xyz ASE's acetylene (C2H2): every atom on one line.
zmat-CO2.xyz       ASE's carbon dioxide: every atom on one line.
zmat-benzene.xyz   ASE's benzene (C6H6).
zmat-chain.xyz     penta-1,3-diyne H-C#C-C#C-CH3: the linear chain first, from the hydrogen at its
                   end to the methyl carbon, then the three methyl hydrogens (the side group).
zmat-butadiyne.xyz H-C#C-C#C-H along z, in chain order: six atoms on one line.
zmat-cyanogen.xyz  ASE's cyanogen (NCCN): four atoms on one line.
zmat-HCN.xyz       ASE's hydrogen cyanide: three atoms on one line.
zmat-cluster140.xyz 20 CO2 and 20 acetylene molecules (ASE's) in one document, CO2 and acetylene
                   in turn, each turned and placed at random (seeded) in a 14 A cube no nearer
                   than 2.8 A to another: 140 atoms of separate straight molecules.
zmat-bent20.xyz    CH3-C#C-C#C-CH2-CH2-CH2-NH2
                   (20 atoms), as Open Babel builds it from SMILES (its --gen3d geometry, so the
                   triple-bond line is straight only to the force field's precision): six atoms
                   on one line first, then a bent tail.

Run in this folder: /usr/bin/python3 make_zmatrix_molecules.py
"""
import os

import numpy as np
from ase import Atoms
from ase.build import molecule
from ase.io import write


def sf6():
    r = 1.561
    axes = [(r, 0, 0), (-r, 0, 0), (0, r, 0), (0, -r, 0), (0, 0, r), (0, 0, -r)]
    return Atoms('SF6', positions=[(0, 0, 0)] + axes)


def chain():
    # Bond lengths of an ordinary diyne, along z; the methyl group at the far end.
    z = [0.0]
    for d in (1.060, 1.208, 1.376, 1.208, 1.459):  # H-C, C#C, C-C, C#C, C-CH3
        z.append(z[-1] + d)
    positions = [(0, 0, v) for v in z]
    ch, tilt = 1.094, np.radians(180 - 110.5)
    for k in range(3):
        phi = np.radians(20 + 120 * k)  # a turn that puts no hydrogen in a coordinate plane
        positions.append((ch * np.sin(tilt) * np.cos(phi), ch * np.sin(tilt) * np.sin(phi),
                          z[-1] + ch * np.cos(tilt)))
    return Atoms('HC5H3', positions=positions)


def butadiyne():
    z = [0.0]
    for d in (1.060, 1.208, 1.376, 1.208, 1.060):  # H-C, C#C, C-C, C#C, C-H
        z.append(z[-1] + d)
    return Atoms('HC4H', positions=[(0, 0, v) for v in z])


def bent20():
    from openbabel import pybel
    made = pybel.readstring('smi', 'CC#CC#CCCCN')
    made.addh()
    made.make3D()
    symbols = [pybel.ob.GetSymbol(a.atomicnum) for a in made.atoms]
    return Atoms(symbols, positions=[a.coords for a in made.atoms])


def cluster140():
    rng = np.random.default_rng(2)
    out = Atoms()
    while len(out) < 140:
        m = molecule('CO2' if len(out) % 7 == 0 else 'C2H2')
        m.rotate(rng.uniform(0, 360), rng.normal(size=3))
        m.translate(rng.uniform(0, 14, size=3) - m.get_center_of_mass())
        # No atom nearer than 2.8 A to another molecule's.
        if len(out) and np.min(np.linalg.norm(out.positions[:, None] - m.positions[None], axis=2)) < 2.8:
            continue
        out += m
    return out


def main():
    made = {
        'cluster140': cluster140(),
        'SF6': sf6(),
        'allene': molecule('C3H4_D2d'),
        'propyne': molecule('C3H4_C3v'),
        'acetylene': molecule('C2H2'),
        'CO2': molecule('CO2'),
        'benzene': molecule('C6H6'),
        'chain': chain(),
        'butadiyne': butadiyne(),
        'cyanogen': molecule('NCCN'),
        'HCN': molecule('HCN'),
    }
    # Open Babel's 3D build starts from random numbers: the committed bent molecule is kept.
    if not os.path.exists('zmat-bent20.xyz'):
        made['bent20'] = bent20()
    for name, atoms in made.items():
        write('zmat-%s.xyz' % name, atoms, format='xyz')


if __name__ == '__main__':
    main()
