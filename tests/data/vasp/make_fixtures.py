#!/usr/bin/python3
"""Writes the VASP fixtures of the importer tests and, beside each, what ASE reads from it.

Run from anywhere with Debian's Python (python3-ase):  /usr/bin/python3 make_fixtures.py
The C++ tests never run Python; they compare against the committed *.expected files.

POSCAR files are written by ASE in each layout VASP uses (4: no species line, species from the
first line or a POTCAR beside the file; 5: species line; 6.4: species names with "/hash"; one or
three scaling factors, a negative one meaning the volume; selective dynamics; Cartesian).
The volumetric files, OUTCARs and vasprun.xml excerpts are written here in the layouts of VASP 5
and 6 with made-up but consistent numbers; ASE then reads every file and its reading is what the
*.expected files hold. Layout variants that ASE 3.22 cannot read (6.4 species, three or negative
scaling factors) describe the same structure as a file ASE reads, and take that file's numbers.
"""
import io
import os
import shutil

import numpy as np
from ase import Atoms
from ase.constraints import FixAtoms, FixScaled
from ase.io import read, write
from ase.calculators.vasp import VaspChargeDensity

HERE = os.path.dirname(os.path.abspath(__file__))


def path(name):
    return os.path.join(HERE, name)


def fmt(v):
    return repr(float(v))


# --------------------------------------------------------------------------- expected files

def expected_atoms(images, magmoms=None, energies=None):
    """Text of an .expected file for a list of ASE images (one per geometry step)."""
    out = io.StringIO()
    first = images[0]
    out.write('natoms %d\n' % len(first))
    out.write('symbols %s\n' % ' '.join(first.get_chemical_symbols()))
    out.write('steps %d\n' % len(images))
    for k, at in enumerate(images):
        out.write('step %d\n' % k)
        out.write('cell %s\n' % ' '.join(fmt(x) for x in at.cell.array.flatten()))
        for p in at.get_positions():
            out.write('position %s\n' % ' '.join(fmt(x) for x in p))
        calc = at.calc
        if calc is not None:
            try:
                f = calc.get_forces(at)
            except Exception:
                f = None
            if f is not None:
                for v in f:
                    out.write('force %s\n' % ' '.join(fmt(x) for x in v))
            try:
                out.write('free_energy %s\n' % fmt(calc.get_property('free_energy', at)))
            except Exception:
                pass
            mm = calc.results.get('magmoms')
            if mm is not None:
                out.write('magmoms %s\n' % ' '.join(fmt(x) for x in mm))
        if energies is not None:
            out.write('energy_wo_entropy %s\n' % fmt(energies[k]))
    return out.getvalue()


def movable_flags(at):
    flags = np.ones((len(at), 3), dtype=bool)
    for c in at.constraints:
        if isinstance(c, FixAtoms):
            flags[c.index] = False
        elif isinstance(c, FixScaled):
            flags[c.a] = ~np.array(c.mask)
    return flags


def write_expected(name, text):
    with open(path(name + '.expected'), 'w') as fd:
        fd.write(text)


# --------------------------------------------------------------------------- POSCAR family

def rutile():
    # A slightly sheared TiO2 cell: nothing lines up with the axes by accident.
    cell = [[4.6, 0.0, 0.0], [0.15, 4.55, 0.0], [0.1, -0.2, 2.96]]
    u = 0.305
    frac = [[0, 0, 0], [0.5, 0.5, 0.5], [u, u, 0], [-u, -u, 0], [0.5 + u, 0.5 - u, 0.5], [0.5 - u, 0.5 + u, 0.5]]
    at = Atoms('Ti2O4', cell=cell, scaled_positions=frac, pbc=True)
    return at


def poscar_text(at, **kw):
    buf = io.StringIO()
    write(buf, at, format='vasp', **kw)
    return buf.getvalue()


def make_poscars():
    at = rutile()
    # VASP 5: species line, Direct.
    with open(path('POSCAR-vasp5-direct'), 'w') as fd:
        fd.write(poscar_text(at, direct=True, vasp5=True, label='rutile sheared'))
    # VASP 4: no species line, the species named by the first line.
    with open(path('POSCAR-vasp4-species-in-comment'), 'w') as fd:
        fd.write(poscar_text(at, direct=True, vasp5=False, label='Ti O rutile'))
    # VASP 4 with a comment that names no element: the species come from the POTCAR beside it.
    d = path('vasp4-potcar')
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, 'POSCAR'), 'w') as fd:
        fd.write(poscar_text(at, direct=True, vasp5=False, label='relaxed run 12'))
    with open(os.path.join(d, 'POTCAR'), 'w') as fd:
        for sym, date in (('Ti', '08Apr2002'), ('O', '08Apr2002')):
            fd.write('  PAW_PBE %s %s\n' % (sym, date))
            fd.write(' 4.00000000000000000\n')
            fd.write(' parameters from PSCTR are:\n')
            fd.write('   VRHFIN =%s: s2p4\n' % sym)
            fd.write('   LEXCH  = PE\n')
            fd.write('   TITEL  = PAW_PBE %s %s\n' % (sym, date))
            fd.write('   LULTRA =        F    use ultrasoft PP ?\n')
            fd.write(' End of Dataset\n')
    # VASP 6.4: species names followed by "/" and the POTCAR hash.
    text = poscar_text(at, direct=True, vasp5=True, label='rutile sheared')
    lines = text.splitlines(True)
    lines[5] = '   Ti_pv/8ab2e2b8d3ad   O/1a6e9b0f4c21\n'
    with open(path('POSCAR-vasp64-hash'), 'w') as fd:
        fd.write(''.join(lines))
    # Selective dynamics with Cartesian positions.
    sel = rutile()
    sel.set_constraint([FixAtoms(indices=[0]), FixScaled(sel.cell, 2, [False, True, False])])
    with open(path('POSCAR-selective-cartesian'), 'w') as fd:
        fd.write(poscar_text(sel, direct=False, vasp5=True, label='selective'))
    # Negative scaling factor: the cell volume.
    vol = at.get_volume()
    cell_unit = at.cell.array / 2.0
    with open(path('POSCAR-scale-volume'), 'w') as fd:
        fd.write('rutile sheared, volume given\n')
        fd.write('  %.10f\n' % -vol)
        for v in cell_unit:
            fd.write('  %21.16f %21.16f %21.16f\n' % tuple(v))
        fd.write('   Ti   O\n     2     4\nDirect\n')
        for p in at.get_scaled_positions(wrap=False):
            fd.write('  %19.16f %19.16f %19.16f\n' % tuple(p))
    # Three scaling factors, one per Cartesian direction, with Cartesian positions.
    s = np.array([2.0, 0.5, 1.25])
    with open(path('POSCAR-scale-three'), 'w') as fd:
        fd.write('rutile sheared, scaled per direction\n')
        fd.write('  %.4f %.4f %.4f\n' % tuple(s))
        for v in at.cell.array:
            fd.write('  %21.16f %21.16f %21.16f\n' % tuple(v / s))
        fd.write('   Ti   O\n     2     4\nCartesian\n')
        for p in at.get_positions():
            fd.write('  %21.16f %21.16f %21.16f\n' % tuple(p / s))
    # A POSCAR cut inside its positions.
    with open(path('POSCAR-truncated'), 'w') as fd:
        fd.write(''.join(text.splitlines(True)[:10]))

    ref = read(path('POSCAR-vasp5-direct'), format='vasp')
    for name in ('POSCAR-vasp5-direct', 'POSCAR-vasp4-species-in-comment', 'vasp4-potcar/POSCAR',
                 'POSCAR-selective-cartesian'):
        a = read(path(name), format='vasp')
        t = expected_atoms([a])
        for fl in (movable_flags(a) if a.constraints else []):
            t += 'movable %s\n' % ' '.join('1' if x else '0' for x in fl)
        write_expected(name.replace('/', '-'), t)
    # Same structure as POSCAR-vasp5-direct (ASE 3.22 reads neither form itself).
    for name in ('POSCAR-vasp64-hash', 'POSCAR-scale-volume', 'POSCAR-scale-three'):
        write_expected(name, expected_atoms([ref]))


# --------------------------------------------------------------------------- volumetric files

def fortran_e(v, digits, width):
    """Fortran's Ew.d edit: 0.dddddE+xx, and -.dddddE+xx where the leading zero does not fit."""
    if v == 0:
        t = '0.' + '0' * digits + 'E+00'
    else:
        m, e = ('%.*e' % (digits - 1, abs(v))).split('e')
        t = '0.%sE%+03d' % (m.replace('.', ''), int(e) + 1)
        if v < 0:
            t = '-' + t if len(t) + 1 <= width else '-' + t[1:]
    return '%*s' % (width, t)


def grid_values(shape, seed, offset=0.0):
    rng = np.random.default_rng(seed)
    return rng.normal(size=shape) * 3.0 + offset


def write_grid(fd, g, per_line, digits, width):
    flat = g.flatten(order='F')  # x fastest
    for i in range(0, len(flat), per_line):
        fd.write(''.join(' ' + fortran_e(v, digits, width) for v in flat[i:i + per_line]) + '\n')


def make_volumetric():
    at = rutile()
    head = poscar_text(at, direct=True, vasp5=True, label='rutile sheared')
    shape = (6, 5, 4)
    total = grid_values(shape, 1, 20.0)
    mag = grid_values(shape, 2)
    # CHGCAR of a spin-polarised run: total density, augmentation occupancies, the moments of the
    # ions, then the magnetisation density and its augmentation occupancies.
    with open(path('CHGCAR-spin'), 'w') as fd:
        fd.write(head)
        fd.write('\n%5d%5d%5d\n' % shape)
        write_grid(fd, total, 5, 11, 17)
        for ion in range(1, 7):
            n = 6 if ion <= 2 else 4
            fd.write('augmentation occupancies%4d%4d\n' % (ion, n))
            vals = [0.5 / (ion + k) for k in range(n)]
            fd.write(''.join(' %12.7E' % x for x in vals) + '\n')
        fd.write(''.join(' %12.6E' % x for x in (0.8, -0.8, 0.0, 0.0, 0.0, 0.0)) + '\n')
        fd.write('%5d%5d%5d\n' % shape)
        write_grid(fd, mag, 5, 11, 17)
        for ion in range(1, 7):
            n = 6 if ion <= 2 else 4
            fd.write('augmentation occupancies%4d%4d\n' % (ion, n))
            vals = [0.01 * (ion - k) for k in range(n)]
            fd.write(''.join(' %12.7E' % x for x in vals) + '\n')
    # ELFCAR: ten values per line, two spin sets, no augmentation.
    elf_up = np.abs(grid_values(shape, 3)) / 10.0
    elf_dn = np.abs(grid_values(shape, 4)) / 10.0
    with open(path('ELFCAR-spin'), 'w') as fd:
        fd.write(head)
        fd.write('\n%5d%5d%5d\n' % shape)
        write_grid(fd, elf_up, 10, 5, 11)
        fd.write('%5d%5d%5d\n' % shape)
        write_grid(fd, elf_dn, 10, 5, 11)
    # LOCPOT of a non-spin-polarised run.
    pot = grid_values(shape, 5, -4.0)
    with open(path('LOCPOT'), 'w') as fd:
        fd.write(head)
        fd.write('\n%5d%5d%5d\n' % shape)
        write_grid(fd, pot, 5, 11, 17)
    # CHG of a molecular-dynamics run: structure and density repeated for two ionic steps, as
    # ASE writes it (ten values per line).
    cd = VaspChargeDensity(None)
    moved = at.copy()
    moved.positions[0] += [0.05, 0.0, 0.0]
    cd.atoms = [at, moved]
    cd.chg = [grid_values(shape, 6, 20.0) / at.get_volume(), grid_values(shape, 7, 20.0) / at.get_volume()]
    cd.write(path('CHG-md-two-steps'), format='chg')
    # Cut inside the magnetisation set: only the total density is complete.
    text = open(path('CHGCAR-spin')).read()
    cut = text.index('augmentation occupancies   6')
    cut = text.index('\n', text.index('%5d%5d%5d\n' % shape, cut) + 20) + 200
    with open(path('CHGCAR-truncated-second-set'), 'w') as fd:
        fd.write(text[:cut])
    first_grid = text.index('%5d%5d%5d\n' % shape) + 16
    with open(path('CHGCAR-truncated-first-set'), 'w') as fd:
        fd.write(text[:first_grid + 300])
    # The first magnetisation value printed as Fortran prints a NaN: the file is refused.
    second_grid = text.index('%5d%5d%5d\n' % shape, text.index('augmentation occupancies   6')) + 16
    with open(path('CHGCAR-spin-nan-in-magnetisation'), 'w') as fd:
        fd.write(text[:second_grid] + ' %17s' % 'NaN' + text[second_grid + 18:])

    for name in ('CHGCAR-spin', 'ELFCAR-spin', 'LOCPOT', 'CHG-md-two-steps'):
        cd = VaspChargeDensity(path(name))
        vol = cd.atoms[-1].get_volume()
        if name.startswith('CHG-'):
            sets = list(cd.chg)  # one density per ionic step
            t = expected_atoms([cd.atoms[0]])
        else:
            sets = [cd.chg[-1]] + ([cd.chgdiff[-1]] if cd.chgdiff else [])
            t = expected_atoms([cd.atoms[-1]])
        t += 'sets %d\n' % len(sets)
        for g in sets:
            raw = g * vol  # ASE divides by the volume; the file holds the values times the volume
            t += 'grid %d %d %d\n' % raw.shape
            t += 'min %s\nmax %s\nsum %s\n' % (fmt(raw.min()), fmt(raw.max()), fmt(raw.sum()))
            for idx in ((0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1), (5, 4, 3), (2, 3, 1)):
                t += 'value %d %d %d %s\n' % (idx + (fmt(raw[idx]),))
        if cd.aug:
            t += 'aug_lines %d\n' % len(cd.aug.splitlines())
            t += 'aug_first %s\n' % cd.aug.splitlines()[0]
        write_expected(name, t)


# --------------------------------------------------------------------------- OUTCAR

def outcar_header(version_line, species, counts, cell, frac, ibrion, potim, isif, ispin, vasp6):
    natoms = sum(counts)
    L = []
    L.append(' ' + version_line)
    L.append('  ')
    L.append(' executed on             LinuxIFC date 2021.03.05  10:21:17')
    L.append(' running on    8 total cores')
    L.append(' distrk:  each k-point on    8 cores,    1 groups')
    L.append(' distr:  one band on NCORES_PER_BAND=   1 cores,    8 groups')
    L.append('')
    L.append('')
    L.append('-' * 104)
    L.append('')
    L.append('')
    L.append(' INCAR:')
    for s, d in species:
        L.append(' POTCAR:    PAW_PBE %s %s' % (s, d))
    L.append('')
    for s, d in species:
        L.append(' POTCAR:    PAW_PBE %s %s' % (s, d))
        L.append('   VRHFIN =%s: s2p4' % s.split('_')[0])
        L.append('   LEXCH  = PE')
        L.append('   EATOM  =   432.3788 eV,   31.7789 Ry')
        L.append('')
        L.append('   TITEL  = PAW_PBE %s %s' % (s, d))
        L.append('   LULTRA =        F    use ultrasoft PP ?')
        if vasp6:
            L.append('   SHA256 = 0f2b8a5ad0b2c2a3c0e0f3f4a5b6c7d8e9f0a1b2c3d4e5f6a7b8c9d0e1f2a3b4 %s/POTCAR' % s)
            L.append('   COPYR  = (c) Copyright 08Apr2002 Georg Kresse')
        L.append('   IUNSCR =        1    unscreen: 0-lin 1-nonlin 2-no')
        L.append('')
    L.append(' Dimension of arrays:')
    L.append('   k-points           NKPTS =      4   k-points in BZ     NKDIM =      4   number of bands    NBANDS=     24')
    L.append('   number of dos      NEDOS =    301   number of ions     NIONS =%7d' % natoms)
    L.append('   non local maximal  LDIM  =      4   non local SUM 2l+1 LMDIM =      8')
    L.append('   total plane-waves  NPLWV =  13824')
    L.append('   max r-space proj   IRMAX =      1   max aug-charges    IRDMAX=   3589')
    L.append('   dimension x,y,z NGX =    24 NGY =   24 NGZ =   24')
    L.append('   dimension x,y,z NGXF=    48 NGYF=   48 NGZF=   48')
    L.append('   support grid    NGXF=    48 NGYF=   48 NGZF=   48')
    L.append('   ions per type = ' + ''.join('%4d' % c for c in counts))
    L.append(' NGX,Y,Z   is equivalent  to a cutoff of  10.27, 10.27, 10.27 a.u.')
    L.append('')
    L.append(' SYSTEM =  unknown system')
    L.append(' POSCAR =  made up for a test')
    L.append('')
    L.append(' Startparameter for this run:')
    L.append('   NWRITE =      2    write-flag & timer')
    L.append('   PREC   = accura    normal or accurate (medium, high low for compatibility)')
    L.append('   ISTART =      0    job   : 0-new  1-cont  2-samecut')
    L.append('   ISPIN  =      %d    spin polarized calculation?' % ispin)
    L.append('')
    L.append(' Ionic relaxation')
    L.append('   EDIFFG = -.1E-01   stopping-criterion for IOM')
    L.append('   NSW    =     20    number of steps for IOM')
    L.append('   NBLOCK =      1;   KBLOCK =     20    inner block; outer block')
    L.append('   IBRION =%7d    ionic relax: 0-MD 1-quasi-New 2-CG' % ibrion)
    L.append('   NFREE  =      1    steps in history (QN), initial steepest desc. (CG)')
    L.append('   ISIF   =%7d    stress and relaxation' % isif)
    L.append('   IWAVPR =     11    prediction:  0-non 1-charg 2-wave 3-comb')
    L.append('   ISYM   =      2    0-nonsym 1-usesym 2-fastsym')
    L.append('   LCORR  =      T    Harris-Foulkes like correction to forces')
    L.append('')
    L.append('   POTIM  = %6.4f    time-step for ionic-motion' % potim)
    L.append('   TEIN   =    0.0    initial temperature')
    L.append('')
    L.append('-' * 104)
    L.append('')
    L.append('')
    L.append(' Lattice vectors:')
    L.append('')
    for i, v in enumerate(cell):
        L.append(' A%d = (%15.10f,%15.10f,%15.10f)' % ((i + 1,) + tuple(v)))
    L.append('')
    L.extend(volume_block(cell))
    L.append(' k-points in units of 2pi/SCALE and weight: Automatically generated mesh')
    L.append(' ')
    L.append(' k-points in reciprocal lattice and weights: Automatically generated mesh')
    for k in ((0, 0, 0), (0.5, 0, 0), (0, 0.5, 0), (0.5, 0.5, 0)):
        L.append('  %12.8f%12.8f%12.8f%15.3f' % (k + (0.25,)))
    L.append('')
    L.append(' position of ions in fractional coordinates (direct lattice) ')
    for p in frac:
        L.append('   %12.9f%12.9f%12.9f' % tuple(p))
    L.append('')
    L.append(' position of ions in cartesian coordinates  (Angst):')
    for p in np.dot(frac, cell):
        L.append('   %12.9f%12.9f%12.9f' % tuple(p))
    L.append('')
    L.append('')
    L.append('-' * 104)
    return L


def volume_block(cell):
    cell = np.array(cell)
    rec = np.linalg.inv(cell).T
    L = []
    L.append('  energy-cutoff  :      520.00')
    L.append('  volume of cell :%12.2f' % abs(np.linalg.det(cell)))
    L.append('      direct lattice vectors                 reciprocal lattice vectors')
    for a, b in zip(cell, rec):
        L.append('   %13.9f%13.9f%13.9f   %13.9f%13.9f%13.9f' % (tuple(a) + tuple(b)))
    L.append('')
    L.append('  length of vectors')
    L.append('   %13.9f%13.9f%13.9f   %13.9f%13.9f%13.9f' % (tuple(np.linalg.norm(cell, axis=1)) +
                                                         tuple(np.linalg.norm(rec, axis=1))))
    L.append('')
    L.append('')
    return L


def outcar_step(n, vasp6, cell, pos, forces, e_free, e_wo, e_0, mags=None, md=None):
    L = []
    if vasp6:
        L.append('--------------------------------------- Iteration %6d(   1)  ---------------------------------------' % n)
    else:
        L.append('----------------------------------------- Iteration %4d(   1)  ---------------------------------------' % n)
    L.append('')
    L.append('')
    L.append('    POTLOK:  cpu time    0.0193: real time    0.0193')
    L.append('    SETDIJ:  cpu time    0.0035: real time    0.0035')
    L.append('')
    L.append(' eigenvalue-minimisations  :   192')
    L.append(' total energy-change (2. order) : 0.1234567E+03  (-0.3456789E+03)')
    L.append(' number of electron      32.0000000 magnetization       0.0000000')
    L.append('')
    L.append(' Free energy of the ion-electron system (eV)')
    L.append('  ---------------------------------------------------')
    L.append('  free energy    TOTEN  = %18.8f eV' % (e_free + 7.0))
    L.append('')
    L.append('  energy without entropy = %18.8f  energy(sigma->0) = %18.8f' % (e_wo + 7.0, e_0 + 7.0))
    L.append('')
    L.append('')
    L.append('------------------------ aborting loop because EDIFF is reached ----------------------------------------')
    L.append('')
    if mags is not None:
        for axis, m in zip('xyz', mags):
            L.append(' magnetization (%s)' % axis)
            L.append(' ')
            L.append('# of ion       s       p       d       tot')
            L.append('------------------------------------------')
            for i, v in enumerate(m):
                L.append('%5d%13.3f%8.3f%8.3f%8.3f' % (i + 1, 0.01 * v, 0.02 * v, 0.97 * v, v))
            L.append('--------------------------------------------------')
            L.append('tot  %13.3f%8.3f%8.3f%8.3f' % (0.0, 0.0, 0.0, sum(m)))
            L.append('')
    L.append('')
    L.append('  FORCE on cell =-STRESS in cart. coord.  units (eV):')
    L.append('  Direction    XX          YY          ZZ          XY          YZ          ZX')
    L.append('  --------------------------------------------------------------------------------------')
    L.append('  Total     -0.97843    -0.97843    -0.97843     0.00000     0.00000     0.00000')
    L.append('  in kB      -8.32000    -8.32000    -8.32000     0.00000     0.00000     0.00000')
    L.append('  external pressure =       -8.32 kB  Pullay stress =        0.00 kB')
    L.append('')
    L.append('')
    L.append(' VOLUME and BASIS-vectors are now :')
    L.append(' -----------------------------------------------------------------------------')
    L.extend(volume_block(cell))
    L.append(' FORCES acting on ions')
    L.append('    electron-ion (+dipol)            ewald-force                    non-local-force                 convergence-correction')
    L.append(' -----------------------------------------------------------------------------------------------')
    for f in forces:
        L.append(' %.3E %.3E %.3E   %.3E %.3E %.3E   %.3E %.3E %.3E   %.3E %.3E %.3E' % (tuple(f) * 4))
    L.append(' -----------------------------------------------------------------------------------------------')
    L.append('   -.181E-14 0.000E+00 0.000E+00   0.000E+00 0.000E+00 0.000E+00   0.000E+00 0.000E+00 0.000E+00')
    L.append('')
    L.append('')
    L.append(' POSITION                                       TOTAL-FORCE (eV/Angst)')
    L.append(' -----------------------------------------------------------------------------------')
    for p, f in zip(pos, forces):
        L.append(' %12.5f %12.5f %12.5f   %13.6f %13.6f %13.6f' % (tuple(p) + tuple(f)))
    L.append(' -----------------------------------------------------------------------------------')
    L.append('    total drift:                                0.000001     -0.000000      0.000000')
    L.append('')
    L.append('')
    L.append('-' * 104)
    L.append('')
    L.append('')
    L.append('')
    L.append('  FREE ENERGIE OF THE ION-ELECTRON SYSTEM (eV)')
    L.append('  ---------------------------------------------------')
    L.append('  free  energy   TOTEN  = %18.8f eV' % e_free)
    L.append('')
    L.append('  energy  without entropy= %18.8f  energy(sigma->0) = %18.8f' % (e_wo, e_0))
    L.append(' ')
    if md is not None:
        ekin, temp = md
        L.append('')
        L.append('  ENERGIE OF THE ELECTRON-ION-THERMOSTAT SYSTEM (eV)')
        L.append('  ---------------------------------------------------')
        L.append('% ion-electron   TOTEN  = ' + '%18.8f  see above' % e_free)
        L.append('  kinetic energy EKIN   = %18.8f  (temperature %7.2f K)' % (ekin, temp))
        L.append('  kin. lattice  EKIN_LAT= %18.8f  (temperature    0.00 K)' % 0.0)
        L.append('  total energy   ETOTAL = %18.8f eV' % (e_free + ekin))
        L.append('')
    L.append('')
    L.append('--------------------------------------------------------------------------------------------------------')
    L.append('')
    L.append('')
    L.append('     LOOP+:  cpu time    5.1234: real time    5.2345')
    L.append('')
    return L


def make_outcars():
    rng = np.random.default_rng(7)
    outs = {}
    # VASP 5.4.4, variable-cell relaxation (ISIF 3) of a spin-polarised FeO cell, two steps.
    cell0 = np.array([[4.30, 0.0, 0.0], [0.10, 4.28, 0.0], [0.0, 0.05, 4.31]])
    frac = np.array([[0, 0, 0], [0.5, 0.5, 0], [0.5, 0, 0.5], [0, 0.5, 0.5]])
    L = outcar_header('vasp.5.4.4.18Apr17-6-g9f103f2a35 (build Mar 14 2019 15:44:55) complex',
                      [('Fe', '06Sep2000'), ('O', '08Apr2002')], [2, 2], cell0, frac, 2, 0.5, 3, 2, False)
    wo = []
    for n in range(2):
        cell = cell0 * (1.0 + 0.01 * n)
        pos = np.dot(frac + rng.normal(scale=0.01, size=frac.shape), cell)
        forces = rng.normal(scale=0.3, size=frac.shape)
        mags = [np.array([3.51 - 0.02 * n, -3.49 + 0.01 * n, 0.012, -0.011])]
        e = -38.3874 - 0.05 * n
        L += outcar_step(n + 1, False, cell, pos, forces, e, e + 0.0021, e + 0.0011, mags=mags)
    outs['OUTCAR-vasp5-relax-spin'] = L
    wo.append([-38.3874 + 0.0021, -38.3874 - 0.05 + 0.0021])
    # VASP 6.3, molecular dynamics of four Si atoms, three steps with temperatures.
    cell0 = np.array([[5.43, 0.0, 0.0], [0.0, 5.43, 0.0], [0.0, 0.0, 5.43]])
    frac = np.array([[0, 0, 0], [0.5, 0.5, 0], [0.5, 0, 0.5], [0, 0.5, 0.5]]) + 0.125
    L = outcar_header('vasp.6.3.2 27Jun22 (build Jul 19 2022 13:36:42) complex',
                      [('Si', '05Jan2001')], [4], cell0, frac, 0, 1.0, 2, 1, True)
    for n in range(3):
        pos = np.dot(frac + rng.normal(scale=0.02, size=frac.shape), cell0)
        forces = rng.normal(scale=0.5, size=frac.shape)
        e = -21.6503 + 0.01 * n
        L += outcar_step(n + 1, True, cell0, pos, forces, e, e - 0.0003, e - 0.0002, md=(0.0512 * (n + 1), 98.9 * (n + 1)))
    outs['OUTCAR-vasp6-md'] = L
    # VASP 6.4, non-collinear single point of a two-atom Fe cell with an O: magnetisation x, y, z.
    cell0 = np.array([[2.87, 0.0, 0.0], [0.0, 2.87, 0.0], [0.0, 0.0, 5.74]])
    frac = np.array([[0, 0, 0], [0.5, 0.5, 0.25], [0, 0, 0.5]])
    L = outcar_header('vasp.6.4.1 05Apr23 (build Jun 02 2023 09:19:02) complex',
                      [('Fe_pv', '02Aug2007'), ('O', '08Apr2002')], [2, 1], cell0, frac, -1, 0.5, 2, 1, True)
    pos = np.dot(frac, cell0)
    forces = rng.normal(scale=0.1, size=frac.shape)
    mags = [np.array([1.2, -1.1, 0.01]), np.array([0.4, 0.3, 0.0]), np.array([1.9, 2.0, -0.02])]
    L += outcar_step(1, True, cell0, pos, forces, -24.1111, -24.1199, -24.1155, mags=mags)
    outs['OUTCAR-vasp64-noncollinear'] = L

    for name, lines in outs.items():
        with open(path(name), 'w') as fd:
            fd.write('\n'.join(lines) + '\n')
    # Cut inside the POSITION block of the second step, and before the first step.
    text = open(path('OUTCAR-vasp5-relax-spin')).read()
    k = text.index('TOTAL-FORCE', text.index('TOTAL-FORCE') + 1)
    with open(path('OUTCAR-truncated-step'), 'w') as fd:
        fd.write(text[:k + 300])
    with open(path('OUTCAR-header-only'), 'w') as fd:
        fd.write(text[:text.index('Iteration') - 60])

    energies_wo = {
        'OUTCAR-vasp5-relax-spin': [-38.3874 + 0.0021, -38.3874 - 0.05 + 0.0021],
        'OUTCAR-vasp6-md': [-21.6503 + 0.01 * n - 0.0003 for n in range(3)],
        'OUTCAR-vasp64-noncollinear': [-24.1199],
    }
    for name in outs:
        images = read(path(name), index=':', format='vasp-out')
        t = expected_atoms(images, energies=energies_wo[name])
        if name == 'OUTCAR-vasp6-md':
            t += 'temperatures %s\n' % ' '.join(fmt(98.9 * (n + 1)) for n in range(3))
        write_expected(name, t)
    images = read(path('OUTCAR-truncated-step'), index=':', format='vasp-out')
    write_expected('OUTCAR-truncated-step', expected_atoms(images))


# --------------------------------------------------------------------------- vasprun.xml

def vasprun(version, species, counts, steps, kpts, eig, dos, vasp6):
    """steps: list of (cell, frac, forces, e_fr, e_wo, e_0)."""
    natoms = sum(counts)
    symbols = [s for s, c in zip(species, counts) for _ in range(c)]
    L = []
    L.append('<?xml version="1.0" encoding="ISO-8859-1"?>')
    L.append('<modeling>')
    L.append(' <generator>')
    L.append('  <i name="program" type="string">vasp </i>')
    L.append('  <i name="version" type="string">%s </i>' % version)
    L.append('  <i name="subversion" type="string">18Apr17-6-g9f103f2a35 (build Mar 14 2019 15:44:55) complex            parallel </i>')
    L.append('  <i name="platform" type="string">LinuxIFC </i>')
    L.append('  <i name="date" type="string">2021 03 05 </i>')
    L.append('  <i name="time" type="string">10:21:17 </i>')
    L.append(' </generator>')
    L.append(' <incar>')
    L.append('  <i type="string" name="PREC">accurate</i>')
    L.append('  <i name="ENCUT">    520.00000000</i>')
    L.append('  <i type="int" name="ISPIN">     2</i>')
    L.append('  <v name="MAGMOM">      3.00000000     -3.00000000      0.00000000      0.00000000</v>')
    L.append('  <i type="int" name="IBRION">     2</i>')
    L.append(' </incar>')
    L.append(' <kpoints>')
    L.append('  <generation param="Gamma">')
    L.append('   <v type="int" name="divisions">       2        1        1 </v>')
    L.append('   <v name="usershift">      0.00000000       0.00000000       0.00000000 </v>')
    L.append('  </generation>')
    L.append('  <varray name="kpointlist" >')
    for k in kpts:
        L.append('   <v> %16.8f %16.8f %16.8f </v>' % tuple(k))
    L.append('  </varray>')
    L.append('  <varray name="weights" >')
    for k in kpts:
        L.append('   <v> %16.8f </v>' % (1.0 / len(kpts)))
    L.append('  </varray>')
    L.append(' </kpoints>')
    L.append(' <parameters>')
    L.append('  <separator name="general" >')
    L.append('   <i type="string" name="SYSTEM">unknown system</i>')
    L.append('   <i type="logical" name="LCOMPAT"> F  </i>')
    L.append('  </separator>')
    L.append('  <separator name="electronic" >')
    L.append('   <i type="string" name="PREC">accurate</i>')
    L.append('   <i name="ENMAX">    520.00000000</i>')
    L.append('   <i name="SIGMA">      0.05000000</i>')
    L.append('   <i type="int" name="IALGO">    38</i>')
    L.append('  </separator>')
    L.append(' </parameters>')
    L.append(' <atominfo>')
    L.append('  <atoms>%8d </atoms>' % natoms)
    L.append('  <types>%8d </types>' % len(species))
    L.append('  <array name="atoms" >')
    L.append('   <dimension dim="1">ion</dimension>')
    L.append('   <field type="string">element</field>')
    L.append('   <field type="int">atomtype</field>')
    L.append('   <set>')
    for i, s in enumerate(symbols):
        t = [k for k, (sp, c) in enumerate(zip(species, counts)) if sp == s][0] + 1
        L.append('    <rc><c>%-2s</c><c>%4d</c></rc>' % (s, t))
    L.append('   </set>')
    L.append('  </array>')
    L.append('  <array name="atomtypes" >')
    L.append('   <dimension dim="1">type</dimension>')
    L.append('   <field type="int">atomspertype</field>')
    L.append('   <field type="string">element</field>')
    L.append('   <field>mass</field>')
    L.append('   <field>valence</field>')
    L.append('   <field type="string">pseudopotential</field>')
    L.append('   <set>')
    for s, c in zip(species, counts):
        L.append('    <rc><c>%4d</c><c>%-2s</c><c>     55.84700000</c><c>      8.00000000</c><c>  PAW_PBE %s 06Sep2000                  </c></rc>' % (c, s, s))
    L.append('   </set>')
    L.append('  </array>')
    L.append(' </atominfo>')

    def structure(cell, frac, name=None):
        S = [' <structure name="%s" >' % name if name else '  <structure>']
        ind = ' ' if name else '  '
        S.append(ind + ' <crystal>')
        S.append(ind + '  <varray name="basis" >')
        for v in cell:
            S.append(ind + '   <v> %16.8f %16.8f %16.8f </v>' % tuple(v))
        S.append(ind + '  </varray>')
        S.append(ind + '  <i name="volume"> %16.8f </i>' % abs(np.linalg.det(cell)))
        S.append(ind + '  <varray name="rec_basis" >')
        for v in np.linalg.inv(cell).T:
            S.append(ind + '   <v> %16.8f %16.8f %16.8f </v>' % tuple(v))
        S.append(ind + '  </varray>')
        S.append(ind + ' </crystal>')
        S.append(ind + ' <varray name="positions" >')
        for p in frac:
            S.append(ind + '  <v> %16.8f %16.8f %16.8f </v>' % tuple(p))
        S.append(ind + ' </varray>')
        S.append(ind + '</structure>')
        return S

    L += structure(steps[0][0], steps[0][1], 'initialpos')
    for n, (cell, frac, forces, efr, ewo, e0) in enumerate(steps):
        L.append(' <calculation>')
        for scf in range(2):
            L.append('  <scstep>')
            L.append('   <time name="dav"> %8.2f %8.2f</time>' % (0.43, 0.45))
            L.append('   <energy>')
            L.append('    <i name="alphaZ"> %16.8f </i>' % 131.4387)
            L.append('    <i name="e_fr_energy"> %16.8f </i>' % (efr + 1.0 - scf))
            L.append('    <i name="e_wo_entrp"> %16.8f </i>' % (ewo + 1.0 - scf))
            L.append('    <i name="e_0_energy"> %16.8f </i>' % (e0 + 1.0 - scf))
            L.append('   </energy>')
            L.append('  </scstep>')
        L += structure(cell, frac)
        L.append('  <varray name="forces" >')
        for f in forces:
            L.append('   <v> %16.8f %16.8f %16.8f </v>' % tuple(f))
        L.append('  </varray>')
        L.append('  <varray name="stress" >')
        for r in range(3):
            L.append('   <v> %16.8f %16.8f %16.8f </v>' % tuple(1.5 * np.eye(3)[r]))
        L.append('  </varray>')
        L.append('  <energy>')
        L.append('   <i name="e_fr_energy"> %16.8f </i>' % efr)
        L.append('   <i name="e_wo_entrp"> %16.8f </i>' % ewo)
        L.append('   <i name="e_0_energy"> %16.8f </i>' % e0)
        L.append('  </energy>')
        L.append('  <time name="totalsc"> %8.2f %8.2f</time>' % (6.12, 6.45))
        if n == len(steps) - 1:
            L.append('  <eigenvalues>')
            L.append('   <array>')
            L.append('    <dimension dim="1">band</dimension>')
            L.append('    <dimension dim="2">kpoint</dimension>')
            L.append('    <dimension dim="3">spin</dimension>')
            L.append('    <field>eigene</field>')
            L.append('    <field>occ</field>')
            L.append('    <set>')
            for s in range(eig.shape[0]):
                L.append('     <set comment="spin %d">' % (s + 1))
                for k in range(eig.shape[1]):
                    L.append('      <set comment="kpoint %d">' % (k + 1))
                    for b in range(eig.shape[2]):
                        L.append('       <r> %10.4f %10.4f </r>' % (eig[s, k, b], 1.0 if eig[s, k, b] < 0 else 0.0))
                    L.append('      </set>')
                L.append('     </set>')
            L.append('    </set>')
            L.append('   </array>')
            L.append('  </eigenvalues>')
            if vasp6:
                L.append('  <separator name="orbital magnetization" >')
                L.append('   <v name="MAGMOM">      0.00000000      0.00000000      0.00000000</v>')
                L.append('  </separator>')
            L.append('  <dos>')
            L.append('   <i name="efermi"> %16.8f </i>' % dos['efermi'])
            L.append('   <total>')
            L.append('    <array>')
            L.append('     <dimension dim="1">gridpoints</dimension>')
            L.append('     <dimension dim="2">spin</dimension>')
            L.append('     <field>energy</field>')
            L.append('     <field>total</field>')
            L.append('     <field>integrated</field>')
            L.append('     <set>')
            for s in range(dos['total'].shape[0]):
                L.append('      <set comment="spin %d">' % (s + 1))
                for row in dos['total'][s]:
                    L.append('       <r> %10.4f %10.4f %10.4f </r>' % tuple(row))
                L.append('      </set>')
            L.append('     </set>')
            L.append('    </array>')
            L.append('   </total>')
            if 'partial' in dos:
                L.append('   <partial>')
                L.append('    <array>')
                L.append('     <dimension dim="1">gridpoints</dimension>')
                L.append('     <dimension dim="2">spin</dimension>')
                L.append('     <dimension dim="3">ion</dimension>')
                L.append('     <field>energy</field>')
                L.append('     <field>    s</field>')
                L.append('     <field>    p</field>')
                L.append('     <field>    d</field>')
                L.append('     <set>')
                for i in range(dos['partial'].shape[0]):
                    L.append('      <set comment="ion %d">' % (i + 1))
                    for s in range(dos['partial'].shape[1]):
                        L.append('       <set comment="spin %d">' % (s + 1))
                        for row in dos['partial'][i, s]:
                            L.append('        <r> %10.4f %10.4f %10.4f %10.4f </r>' % tuple(row))
                        L.append('       </set>')
                    L.append('      </set>')
                L.append('     </set>')
                L.append('    </array>')
                L.append('   </partial>')
            L.append('  </dos>')
        L.append(' </calculation>')
    L += structure(steps[-1][0], steps[-1][1], 'finalpos')
    L.append('</modeling>')
    return '\n'.join(L) + '\n'


def make_vaspruns():
    rng = np.random.default_rng(11)
    cell0 = np.array([[4.30, 0.0, 0.0], [0.10, 4.28, 0.0], [0.0, 0.05, 4.31]])
    frac0 = np.array([[0, 0, 0], [0.5, 0.5, 0], [0.5, 0, 0.5], [0, 0.5, 0.5]])
    steps = []
    for n in range(3):
        cell = cell0 * (1 + 0.005 * n)
        frac = frac0 + rng.normal(scale=0.01, size=frac0.shape)
        forces = rng.normal(scale=0.2, size=frac0.shape)
        e = -38.3874 - 0.03 * n
        steps.append((cell, frac, forces, e, e + 0.0021, e + 0.0011))
    kpts = np.array([[0, 0, 0], [0.5, 0, 0]])
    eig = np.sort(rng.normal(scale=4.0, size=(2, 2, 5)), axis=2)
    epts = np.linspace(-10, 5, 6)
    total = np.stack([np.stack([epts, np.abs(rng.normal(size=6)), np.cumsum(np.abs(rng.normal(size=6)))], axis=1)
                      for _ in range(2)])
    dos = {'efermi': 5.62297616, 'total': total}
    text5 = vasprun('5.4.4.18Apr17-6-g9f103f2a35', ['Fe', 'O'], [2, 2], steps, kpts, eig, dos, False)
    with open(path('vasprun-vasp5-relax.xml'), 'w') as fd:
        fd.write(text5)
    np.savetxt(path('vasprun-vasp5-relax.eigen'), eig.reshape(-1), fmt='%.4f')

    # VASP 6: single point of three atoms with a partial DOS.
    cell = np.array([[2.87, 0.0, 0.0], [0.0, 2.87, 0.0], [0.0, 0.0, 5.74]])
    frac = np.array([[0, 0, 0], [0.5, 0.5, 0.25], [0, 0, 0.5]])
    steps6 = [(cell, frac, rng.normal(scale=0.1, size=frac.shape), -24.1111, -24.1199, -24.1155)]
    eig6 = np.sort(rng.normal(scale=4.0, size=(1, 2, 4)), axis=2)
    total6 = np.stack([np.stack([epts, np.abs(rng.normal(size=6)), np.cumsum(np.abs(rng.normal(size=6)))], axis=1)])
    partial6 = np.abs(rng.normal(size=(3, 1, 6, 4)))
    partial6[:, :, :, 0] = epts
    dos6 = {'efermi': 3.25, 'total': total6, 'partial': partial6}
    text6 = vasprun('6.3.2', ['Fe', 'O'], [2, 1], steps6, kpts, eig6, dos6, True)
    with open(path('vasprun-vasp6-single.xml'), 'w') as fd:
        fd.write(text6)

    # Cut inside the third calculation, and inside the atom information.
    k = text5.index('<calculation>', text5.index('<calculation>', text5.index('<calculation>') + 1) + 1)
    with open(path('vasprun-truncated.xml'), 'w') as fd:
        fd.write(text5[:k + 700])
    k = text5.index('<array name="atoms"')
    with open(path('vasprun-truncated-atominfo.xml'), 'w') as fd:
        fd.write(text5[:k + 200])

    for name, st in (('vasprun-vasp5-relax.xml', steps), ('vasprun-vasp6-single.xml', steps6)):
        images = read(path(name), index=':', format='vasp-xml')
        t = expected_atoms(images, energies=[s[4] for s in st])
        write_expected(name, t)
    images = read(path('vasprun-truncated.xml'), index=':', format='vasp-xml')
    write_expected('vasprun-truncated.xml', expected_atoms(images))


# --------------------------------------------------------------------------- INCAR with images

def make_images():
    d = path('neb')
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    with open(os.path.join(d, 'INCAR'), 'w') as fd:
        fd.write('SYSTEM = hop of one O\nIBRION = 3 ; POTIM = 0\nIMAGES = 2   ! two images between the ends\n'
                 'SPRING = -5\nISPIN = 2\nMAGMOM = 2*3.0 -1.5 3*0\nRWIGS = 1.30 0.82\n')
    base = rutile()
    images = []
    for i in range(4):
        at = base.copy()
        at.positions[2] += np.array([0.1, 0.05, 0.0]) * i
        images.append(at)
        os.makedirs(os.path.join(d, '%02d' % i))
        write(os.path.join(d, '%02d' % i, 'POSCAR'), at, format='vasp', direct=True, vasp5=True, label='image')
    # A finished inner image also has a CONTCAR, which is the newer geometry.
    moved = images[1].copy()
    moved.positions[2] += [0.0, 0.0, 0.2]
    write(os.path.join(d, '01', 'CONTCAR'), moved, format='vasp', direct=True, vasp5=True, label='image')
    images[1] = read(os.path.join(d, '01', 'CONTCAR'), format='vasp')
    images = [images[1] if i == 1 else read(os.path.join(d, '%02d' % i, 'POSCAR'), format='vasp') for i in range(4)]
    write_expected('neb-INCAR', expected_atoms(images))


if __name__ == '__main__':
    make_poscars()
    make_volumetric()
    make_outcars()
    make_vaspruns()
    make_images()
