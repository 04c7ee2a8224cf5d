#!/usr/bin/python3
"""Writes, for each fixture folder, the table vorbin must print ("expected"), from what ASE reads.

ASE reads the OUTCAR (energies extrapolated to sigma -> 0, raw forces, positions and each step's
cell) and the POSCAR (selective-dynamics flags). The table is then built with vorbin's rules:
  - one row per ionic step that has both its force block and its energy; a step cut off before its
    energy gives no row;
  - |F|: the largest force length over atoms with at least one free direction (-100 when none);
  - max{Fi}: the largest absolute force component along a free direction (-100 when none);
  - max{d}: the largest displacement of a movable atom since the previous step, with each
    fractional difference reduced to the nearest image (halves away from zero) and turned back
    into Cartesian with the step's own cell;
  - layout: "I5,4X,F12.6,12X,2F11.6" for step 1, "I5,4X,2F12.6,3F11.6" after it; a number that
    does not fit its field prints as asterisks.
The arithmetic follows the same order of operations as vorbin, so the six printed decimals agree
exactly.

ASE 3.22 takes neither a "/hash" after a species name nor reads POSCARs with one; the script
hands ASE a copy with the suffixes removed (the numbers are untouched).

Run:  /usr/bin/python3 tests/data/vorbin/make_expected.py
"""
import math
import os
import re
import shutil
import tempfile

import ase.io
from ase.constraints import FixAtoms, FixScaled

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = "  step       energy      d_energy      |F|      max{Fi}     max{d}"
TWO_PI = 2.0 * 3.14159265358979323846


def field_f(x, w, d=6):
    if math.isnan(x):
        s = "NaN"
    elif math.isinf(x):
        s = "-Infinity" if x < 0 else "Infinity"
    else:
        s = "%.*f" % (d, x)
        if len(s) > w and s.startswith("0."):
            s = s[1:]
        elif len(s) > w and s.startswith("-0."):
            s = "-" + s[2:]
    return "*" * w if len(s) > w else s.rjust(w)


def field_i(n, w):
    s = "%d" % n
    return "*" * w if len(s) > w else s.rjust(w)


def free_flags(poscar_atoms, natoms):
    """Per atom and Cartesian direction: may it move? (no selective dynamics: all free)"""
    free = [[True, True, True] for _ in range(natoms)]
    for c in poscar_atoms.constraints:
        if isinstance(c, FixAtoms):
            for i in c.index:
                free[int(i)] = [False, False, False]
        elif isinstance(c, FixScaled):
            indices = getattr(c, "index", None)
            if indices is None:
                indices = [c.a]
            for i in (indices if hasattr(indices, "__iter__") else [indices]):
                mask = c.mask if len(c.mask) == 3 else c.mask[0]
                free[int(i)] = [not bool(m) for m in mask]
    return free


def reciprocal(cell):
    a = [list(map(float, v)) for v in cell]

    def cross(u, v):
        return [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]

    c = [cross(a[1], a[2]), cross(a[2], a[0]), cross(a[0], a[1])]
    volume = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2]
    return a, [[TWO_PI * c[k][j] / volume for j in range(3)] for k in range(3)]


def fractional(b, x):
    return [(b[k][0] * x[0] + b[k][1] * x[1] + b[k][2] * x[2]) / TWO_PI for k in range(3)]


def nearest_integer(x):
    return math.copysign(math.floor(abs(x) + 0.5), x)


def table(case_dir):
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(case_dir, "POSCAR")) as fd:
            poscar = re.sub(r"([A-Za-z]+)/[0-9A-Za-z]+", r"\1", fd.read())
        with open(os.path.join(tmp, "POSCAR"), "w") as fd:
            fd.write(poscar)
        shutil.copy(os.path.join(case_dir, "OUTCAR"), os.path.join(tmp, "OUTCAR"))
        steps = ase.io.read(os.path.join(tmp, "OUTCAR"), index=":", format="vasp-out")
        start = ase.io.read(os.path.join(tmp, "POSCAR"), format="vasp")

    free = free_flags(start, len(start))
    rows = [HEADER]
    previous = None
    shown = 0.0
    for n, atoms in enumerate(steps, start=1):
        energy = float(atoms.get_potential_energy())
        forces = atoms.get_forces(apply_constraint=False)
        a, b = reciprocal(atoms.cell)
        max_f = -100.0
        max_free = -100.0
        max_d = 0.0
        current = []
        for i, (x, f) in enumerate(zip(atoms.positions, forces)):
            x = [float(v) for v in x]
            f = [float(v) for v in f]
            length = math.sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2])
            movable = any(free[i])
            if movable:
                for d in range(3):
                    if free[i][d]:
                        max_free = max(max_free, abs(f[d]))
                max_f = max(max_f, length)
            fr = fractional(b, x)
            if previous is not None and movable:
                df = [fr[k] - previous[i][k] for k in range(3)]
                df = [v - nearest_integer(v) for v in df]
                c = [df[0] * a[0][j] + df[1] * a[1][j] + df[2] * a[2][j] for j in range(3)]
                max_d = max(max_d, math.sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]))
            current.append(fr)
        previous = current
        if n == 1:
            rows.append(field_i(n, 5) + " " * 4 + field_f(energy, 12) + " " * 12 + field_f(max_f, 11) + field_f(max_free, 11))
        else:
            rows.append(field_i(n, 5) + " " * 4 + field_f(energy, 12) + field_f(energy - shown, 12)
                        + field_f(max_f, 11) + field_f(max_free, 11) + field_f(max_d, 11))
        shown = energy
    return "\n".join(rows) + "\n"


def main():
    for name in sorted(os.listdir(HERE)):
        case_dir = os.path.join(HERE, name)
        if os.path.isfile(os.path.join(case_dir, "OUTCAR")) and os.path.isfile(os.path.join(case_dir, "POSCAR")):
            with open(os.path.join(case_dir, "expected"), "w") as fd:
                fd.write(table(case_dir))


if __name__ == "__main__":
    main()
