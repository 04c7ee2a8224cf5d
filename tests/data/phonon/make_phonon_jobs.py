#!/usr/bin/python3
"""Synthetic phonon jobs and phonopy's frequencies for them.

A simple cubic crystal (a = 3 Angstrom, one Al atom) with central springs to its first (k1) and
second (k2) neighbour shells, in a 4 x 4 x 4 box. The displaced runs hold the exact harmonic
forces of one atom moved by 0.001 of the box along x, y and z. Two jobs differ only in where the
displaced atom (the first of the reference run) sits: at a box corner, and in the middle of the
box, so that its neighbours lie across the box faces in the one and inside the box in the other.

phonopy (Debian's python3-phonopy) gets the same force constants and gives the frequencies, in
THz, along Gamma-X-M-R-Gamma at the q points the program computes: each segment of 10 points
from its start, and the last end point. cubic-<where>/reference.freq holds one line per q point:
its three frequencies, sorted.

Also written: tiny-job/, a job of two species (2 Si, 2 O) whose reference OUTCAR has one force
block and whose two displaced atoms give seven runs in all, for the reading tests.

Run with Debian's Python:
    /usr/bin/python3 tests/data/phonon/make_phonon_jobs.py
"""
import os
import shutil

import numpy as np
from phonopy import Phonopy
from phonopy.structure.atoms import PhonopyAtoms

HERE = os.path.dirname(os.path.abspath(__file__))
A = 3.0
N = 4
BOX = A * N
K1, K2 = 2.0, 0.7  # eV / A^2
MASS = 26.982
DISPLACE = 0.001
SEGMENTS = [((0, 0, 0), (0.5, 0, 0), "G", "X"), ((0.5, 0, 0), (0.5, 0.5, 0), "X", "M"),
            ((0.5, 0.5, 0), (0.5, 0.5, 0.5), "M", "R"), ((0.5, 0.5, 0.5), (0, 0, 0), "R", "G")]
POINTS = 10


def lattice_points():
    return [np.array([i, j, k], float) * A for i in range(N) for j in range(N) for k in range(N)]


def force_constants(pos):
    """Phi[i, s] (3 x 3) of central springs between minimum images, with the sum rule on i = s."""
    m = len(pos)
    phi = np.zeros((m, m, 3, 3))
    for i in range(m):
        for s in range(m):
            if i == s:
                continue
            u = pos[s] - pos[i]
            u -= BOX * np.round(u / BOX)
            r = np.linalg.norm(u)
            k = K1 if abs(r - A) < 1e-6 else K2 if abs(r - A * np.sqrt(2)) < 1e-6 else 0.0
            if k:
                e = u / r
                phi[i, s] = -k * np.outer(e, e)
        phi[i, i] = -phi[i].sum(axis=0)
    return phi


def outcar(path, positions, forces, header=True):
    lines = []
    if header:
        lines += [" POTCAR:    PAW_PBE Al 04Jan2001", "   VRHFIN =Al: s1p2",
                  "   POMASS =   %.3f; ZVAL   =    3.000    mass and valenz" % MASS,
                  "      direct lattice vectors                 reciprocal lattice vectors"]
        for v in np.eye(3) * BOX:
            lines.append("    %12.9f %12.9f %12.9f    %12.9f %12.9f %12.9f" % (tuple(v) + tuple(v / BOX ** 2)))
    lines += [" POSITION                                       TOTAL-FORCE (eV/Angst)",
              " " + "-" * 83]
    # More digits than VASP prints, so that the finite differences carry the springs exactly.
    for p, f in zip(positions, forces):
        lines.append("     %10.5f %10.5f %10.5f      %16.12f %16.12f %16.12f" % (tuple(p) + tuple(f)))
    lines += [" " + "-" * 83, "    total drift:    0.0 0.0 0.0", ""]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(lines))


def job_text(count, species, lattice, displace, segments):
    text = ["PHONON CALC VER. 2.1.0", "SYM FOUND: RG 221 (Sym: O_h)", "PROGRAM: VASP",
            "ATOMSDISPLACE: %g" % displace, "ATOMSCOUNT: %d" % count, "ATOM: " + " ".join(map(str, species)),
            "LATTICE: %g %g %g" % lattice, "START_Q:"]
    for q0, q1, l0, l1, n in segments:
        text.append("%g,%g,%g to %g,%g,%g %s %s %d" % (tuple(q0) + tuple(q1) + (l0, l1, n)))
    text.append("END_Q")
    return "\n".join(text) + "\n"


def cubic_job(where, first):
    folder = os.path.join(HERE, "cubic-" + where)
    shutil.rmtree(folder, ignore_errors=True)
    pos = lattice_points()
    # The displaced atom comes first in the runs.
    order = [first] + [i for i in range(len(pos)) if i != first]
    pos = [pos[i] for i in order]
    phi = force_constants(pos)
    outcar(os.path.join(folder, "O_0", "OUTCAR"), pos, np.zeros((len(pos), 3)))
    for axis, name in enumerate("XYZ"):
        u = np.zeros((len(pos), 3))
        u[0, axis] = DISPLACE * BOX
        forces = -np.einsum("sibj,ib->sj", phi.transpose(1, 0, 3, 2), u)
        moved = [p + u[i] for i, p in enumerate(pos)]
        outcar(os.path.join(folder, name + "_1", "OUTCAR"), moved, forces)
    with open(os.path.join(folder, "phonon"), "w") as f:
        f.write(job_text(1, [len(pos)], (A, A, A), DISPLACE,
                         [(q0, q1, l0, l1, POINTS) for q0, q1, l0, l1 in SEGMENTS]))

    # phonopy: the same crystal and force constants.
    unit = PhonopyAtoms(symbols=["Al"], cell=np.eye(3) * A, scaled_positions=[[0, 0, 0]], masses=[MASS])
    ph = Phonopy(unit, supercell_matrix=np.eye(3, dtype=int) * N, primitive_matrix=None)
    spos = ph.supercell.scaled_positions * BOX
    fc = force_constants(list(spos))
    ph.force_constants = fc
    qs = []
    for q0, q1, _, _ in SEGMENTS:
        q0, q1 = np.array(q0, float), np.array(q1, float)
        for t in range(POINTS):
            qs.append(q0 + t * (q1 - q0) / POINTS)
    qs.append(np.array(SEGMENTS[-1][1], float))
    ph.run_qpoints(qs)
    freqs = ph.get_qpoints_dict()["frequencies"]
    with open(os.path.join(folder, "reference.freq"), "w") as f:
        for row in freqs:
            f.write(" ".join("%.10f" % v for v in sorted(row)) + "\n")


def tiny_job():
    folder = os.path.join(HERE, "tiny-job")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    cell = np.eye(3) * 5.0
    pos = [np.array(p, float) for p in ([0, 0, 0], [2.5, 2.5, 0], [1.2, 0, 0], [3.7, 2.5, 0])]
    head = [" VRHFIN =Si: s2p2", "   POMASS =   28.085; ZVAL   =    4.000    mass and valenz",
            " VRHFIN =O: s2p4", "   POMASS =   15.999; ZVAL   =    6.000    mass and valenz",
            "      direct lattice vectors                 reciprocal lattice vectors"]
    head += ["     5.000000000  0.000000000  0.000000000     0.200000000  0.000000000  0.000000000",
             "     0.000000000  5.000000000  0.000000000     0.000000000  0.200000000  0.000000000",
             "     0.000000000  0.000000000  5.000000000     0.000000000  0.000000000  0.200000000"]

    def block(shift, atom, axis, scale):
        out = [" POSITION                                       TOTAL-FORCE (eV/Angst)", " " + "-" * 83]
        for i, p in enumerate(pos):
            q = p.copy()
            if i == atom:
                q[axis] += shift
            f = [0.1 * (i + 1) * scale, -0.05 * (i + 1) * scale, 0.01 * scale]
            out.append("     %10.5f %10.5f %10.5f      %12.8f %12.8f %12.8f" % (tuple(q) + tuple(f)))
        out.append(" " + "-" * 83)
        return out

    def write(sub, lines):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
        with open(os.path.join(folder, sub, "OUTCAR"), "w") as f:
            f.write("\n".join(lines) + "\n")

    write("O_0", head + block(0, -1, 0, 1.0))
    n = 1
    for atom in range(2):
        for axis, name in enumerate("XYZ"):
            n += 1
            # A displaced run with two ionic steps: only the first block counts.
            write("%s_%d" % (name, atom + 1), head + block(0.05, atom, axis, n) + block(0.05, atom, axis, 100))
    with open(os.path.join(folder, "phonon"), "w") as f:
        f.write(job_text(2, [2, 2], (5, 5, 5), 0.01, [((0, 0, 0), (0.5, 0, 0), "G", "X", 10)]))


def main():
    cubic_job("corner", 0)
    cubic_job("middle", 2 * 16 + 2 * 4 + 2)  # the atom at (6, 6, 6)
    tiny_job()


if __name__ == "__main__":
    main()
