#!/usr/bin/python3
"""Writes the POSCAR/OUTCAR pairs that vorbin's tests read, one folder per case.

The OUTCARs are small but laid out like VASP's own: a header with the POTCAR and ion-count lines,
then per ionic step an "Iteration" block with electronic-step energy lines (which must not be taken
for the step's energy), the cell ("direct lattice vectors"), the position and force block, and the
step's energy block. Numbers come from a seeded generator, so the files are reproducible.

Run:  /usr/bin/python3 tests/data/vorbin/make_fixtures.py   (then make_expected.py)
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))


def frac_to_cart(cell, f):
    return [sum(f[k] * cell[k][j] for k in range(3)) for j in range(3)]


def inverse_transpose(cell):
    # reciprocal vectors without 2 pi: b_k . a_l = delta_kl
    a = cell
    c = [
        [a[1][1] * a[2][2] - a[1][2] * a[2][1], a[1][2] * a[2][0] - a[1][0] * a[2][2], a[1][0] * a[2][1] - a[1][1] * a[2][0]],
        [a[2][1] * a[0][2] - a[2][2] * a[0][1], a[2][2] * a[0][0] - a[2][0] * a[0][2], a[2][0] * a[0][1] - a[2][1] * a[0][0]],
        [a[0][1] * a[1][2] - a[0][2] * a[1][1], a[0][2] * a[1][0] - a[0][0] * a[1][2], a[0][0] * a[1][1] - a[0][1] * a[1][0]],
    ]
    vol = sum(a[0][j] * c[0][j] for j in range(3))
    return [[x / vol for x in row] for row in c], vol


def poscar_text(title, scale, cell, names, counts, frac, flags, names_line=True):
    lines = [title, scale]
    for v in cell:
        lines.append("  %14.9f %14.9f %14.9f" % tuple(v))
    if names_line:
        lines.append("   " + "   ".join(names))
    lines.append("   " + "   ".join(str(n) for n in counts))
    if flags is not None:
        lines.append("Selective dynamics")
    lines.append("Direct")
    for i, f in enumerate(frac):
        line = "  %.9f  %.9f  %.9f" % tuple(f)
        if flags is not None:
            line += "   " + "   ".join("T" if x else "F" for x in flags[i])
        lines.append(line)
    return "\n".join(lines) + "\n"


def energy_block(e, layout):
    free = e - 0.00078
    without = e + 0.00079
    if layout == 8:
        toten = "  free  energy   TOTEN  = %18.8f eV" % free
        line = "  energy  without entropy=%18.8f  energy(sigma->0) =%18.8f" % (without, e)
    else:
        toten = "  free  energy   TOTEN  = %16.6f eV" % free
        line = "  energy  without entropy=%16.6f  energy(sigma->0) =%16.6f" % (without, e)
    return [
        "  FREE ENERGIE OF THE ION-ELECTRON SYSTEM (eV)",
        "  ---------------------------------------------------",
        toten,
        "",
        line,
        "",
    ]


def cell_block(cell):
    recip, vol = inverse_transpose(cell)
    out = [
        " VOLUME and BASIS-vectors are now :",
        " -----------------------------------------------------------------------------",
        "  energy-cutoff  :      400.00",
        "  volume of cell : %11.2f" % vol,
        "      direct lattice vectors                 reciprocal lattice vectors",
    ]
    for k in range(3):
        out.append("  %13.9f%13.9f%13.9f  %13.9f%13.9f%13.9f" % (tuple(cell[k]) + tuple(recip[k])))
    out += ["", "  length of vectors", ""]
    return out


def outcar_text(names, counts, steps, layout, truncate_last_after_atoms=None):
    lines = [
        " vasp.6.3.2 27Jun22 (build Jan 01 2026 00:00:00) complex",
        " ",
        " executed on             LinuxIFC date 2026.01.01  12:00:00",
        " running on    4 total cores",
    ]
    for _ in range(2):
        for n in names:
            lines.append(" POTCAR:    PAW_PBE %s 08Apr2002" % n)
    lines += [
        "   ions per type =  " + "".join("%5d" % c for c in counts),
        "",
    ]
    lines += cell_block(steps[0]["cell"])
    for s_index, s in enumerate(steps):
        lines.append("--------------------------------------- Iteration %6d(   1)  ---------------------------------------" % (s_index + 1))
        for k in range(3):
            e = s["energy"] + 0.5 / (k + 1)
            lines += [
                "  free energy    TOTEN  = %18.8f eV" % (e - 0.001),
                "",
                "  energy without entropy = %18.8f  energy(sigma->0) = %18.8f" % (e + 0.001, e),
            ]
        lines += cell_block(s["cell"])
        lines += [
            " POSITION                                       TOTAL-FORCE (eV/Angst)",
            " -----------------------------------------------------------------------------------",
        ]
        last = s_index == len(steps) - 1
        for i, (x, f) in enumerate(zip(s["positions"], s["forces"])):
            if last and truncate_last_after_atoms is not None and i == truncate_last_after_atoms:
                return "\n".join(lines) + "\n"
            lines.append(" %12.5f %12.5f %12.5f    %13.6f %13.6f %13.6f" % (tuple(x) + tuple(f)))
        lines += [
            " -----------------------------------------------------------------------------------",
            "    total drift:                                0.000001     -0.000002      0.000003",
            "",
        ]
        lines += energy_block(s["energy"], layout)
    return "\n".join(lines) + "\n"


def make_steps(rng, cells, frac0, moves, forces_scale, energies, big_force_atom=None):
    """cells: one cell per step; frac0: start fractional positions; moves[step][atom]: fractional
    move applied before that step (wrapped back into [0, 1))."""
    steps = []
    frac = [list(f) for f in frac0]
    for n, cell in enumerate(cells):
        if n > 0:
            for i in range(len(frac)):
                for k in range(3):
                    frac[i][k] = (frac[i][k] + moves[n][i][k]) % 1.0
        positions = [frac_to_cart(cell, f) for f in frac]
        forces = [[rng.uniform(-forces_scale, forces_scale) for _ in range(3)] for _ in frac]
        if big_force_atom is not None:
            forces[big_force_atom] = [2.5 + 0.1 * n, -1.75, 0.5]
        steps.append({"cell": cell, "positions": positions, "forces": forces, "energy": energies[n]})
    return steps


def small_moves(rng, nsteps, natoms, size):
    return [[[rng.uniform(-size, size) for _ in range(3)] for _ in range(natoms)] for _ in range(nsteps)]


def write_case(name, poscar, outcar):
    d = os.path.join(HERE, name)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "POSCAR"), "w") as fd:
        fd.write(poscar)
    with open(os.path.join(d, "OUTCAR"), "w") as fd:
        fd.write(outcar)


def main():
    rng = random.Random(20261213)

    # A relaxation of a few atoms with selective dynamics: VASP 5 POSCAR, current 8-decimal energy
    # lines, a triclinic cell, a fixed atom with the largest force, atoms free in some directions
    # only, and an atom that crosses the cell boundary between two steps.
    cell = [[4.0, 0.0, 0.0], [0.8, 3.9, 0.0], [0.3, 0.2, 6.5]]
    frac0 = [[0.0, 0.0, 0.0], [0.5, 0.5, 0.1], [0.25, 0.75, 0.3], [0.75, 0.25, 0.45], [0.998, 0.4, 0.6]]
    flags = [[False] * 3, [False, False, True], [True] * 3, [True, True, False], [True] * 3]
    moves = small_moves(rng, 5, 5, 0.01)
    moves[2][4] = [0.006, 0.001, -0.002]  # 0.998 + 0.006 wraps to 0.004
    energies = [-43.17533552, -43.48811276, -43.60200415, -43.61931187, -43.61977402]
    steps = make_steps(rng, [cell] * 5, frac0, moves, 0.4, energies, big_force_atom=0)
    write_case("relax_vasp5_selective",
               poscar_text("CuO slab", "   1.00000000000000", cell, ["Cu", "O"], [3, 2], frac0, flags),
               outcar_text(["Cu", "O"], [3, 2], steps, 8))

    # The same kind of run with a VASP 4 POSCAR (no species line; scale 2 on a half-size cell) and
    # the older 6-decimal energy lines.
    cell = [[5.0, 0.0, 0.0], [0.0, 5.0, 0.0], [0.0, 0.0, 5.0]]
    half = [[2.5, 0.0, 0.0], [0.0, 2.5, 0.0], [0.0, 0.0, 2.5]]
    frac0 = [[0.1, 0.1, 0.1], [0.6, 0.6, 0.1], [0.35, 0.85, 0.5], [0.85, 0.35, 0.5]]
    flags = [[True] * 3, [True] * 3, [False] * 3, [True, False, True]]
    moves = small_moves(rng, 3, 4, 0.02)
    energies = [-21.402217, -21.655031, -21.701164]
    steps = make_steps(rng, [cell] * 3, frac0, moves, 0.3, energies)
    write_case("relax_vasp4_old_energy_layout",
               poscar_text("Si C", "   2.0", half, ["Si", "C"], [2, 2], frac0, flags, names_line=False),
               outcar_text(["Si", "C"], [2, 2], steps, 6))

    # A VASP 6 POSCAR whose species carry a "/hash" and which has no selective dynamics: every
    # atom and direction is free.
    cell = [[5.43, 0.0, 0.0], [0.0, 5.43, 0.0], [0.0, 0.0, 5.43]]
    frac0 = [[0.0, 0.0, 0.0], [0.25, 0.25, 0.25], [0.5, 0.5, 0.0]]
    moves = small_moves(rng, 3, 3, 0.015)
    energies = [-16.26412093, -16.31060224, -16.31533710]
    steps = make_steps(rng, [cell] * 3, frac0, moves, 0.25, energies)
    write_case("relax_vasp6_hashed_species",
               poscar_text("SiGe", "1.0", cell, ["Si/7f3a1c09", "Ge/b29e04d1"], [2, 1], frac0, None),
               outcar_text(["Si", "Ge"], [2, 1], steps, 8))

    # A molecular-dynamics run: many steps, larger moves, atoms crossing the cell faces.
    cell = [[6.0, 0.0, 0.0], [0.0, 6.0, 0.0], [0.0, 0.0, 6.0]]
    frac0 = [[0.02, 0.5, 0.5], [0.97, 0.03, 0.2], [0.5, 0.98, 0.01], [0.3, 0.3, 0.99]]
    moves = small_moves(rng, 12, 4, 0.03)
    energies = [-12.5 + 0.07 * math.sin(0.9 * n) + 0.011 * n for n in range(12)]
    energies = [float("%.8f" % e) for e in energies]
    steps = make_steps(rng, [cell] * 12, frac0, moves, 1.2, energies)
    write_case("md_run",
               poscar_text("Ar4", "1.0", cell, ["Ar"], [4], frac0, None),
               outcar_text(["Ar"], [4], steps, 8))

    # A variable-cell relaxation: the cell shrinks and shears from step to step; displacements are
    # measured in each step's own cell.
    cells = []
    for n in range(4):
        s = 1.0 - 0.012 * n
        cells.append([[round(4.2 * s, 9), 0.0, 0.0], [round(0.05 * n, 9), round(4.2 * s, 9), 0.0],
                      [0.0, 0.0, round(4.2 * (1.0 + 0.01 * n), 9)]])
    frac0 = [[0.0, 0.0, 0.0], [0.5, 0.5, 0.5]]
    moves = small_moves(rng, 4, 2, 0.004)
    energies = [-9.87654321, -9.91234567, -9.92345678, -9.92400001]
    steps = make_steps(rng, cells, frac0, moves, 0.2, energies)
    write_case("variable_cell_relax",
               poscar_text("NaCl", "1.0", cells[0], ["Na", "Cl"], [1, 1], frac0,
                           [[True] * 3, [True] * 3]),
               outcar_text(["Na", "Cl"], [1, 1], steps, 8))

    # A run cut off inside the force block of its last step.
    cell = [[4.5, 0.0, 0.0], [0.0, 4.5, 0.0], [0.0, 0.0, 9.0]]
    frac0 = [[0.1, 0.2, 0.3], [0.4, 0.5, 0.35], [0.7, 0.8, 0.4]]
    flags = [[True] * 3, [True] * 3, [False] * 3]
    moves = small_moves(rng, 4, 3, 0.01)
    energies = [-15.11111111, -15.22222222, -15.25555555, -15.26666666]
    steps = make_steps(rng, [cell] * 4, frac0, moves, 0.3, energies)
    write_case("truncated_final_step",
               poscar_text("TiO2", "1.0", cell, ["Ti", "O"], [1, 2], frac0, flags),
               outcar_text(["Ti", "O"], [1, 2], steps, 8, truncate_last_after_atoms=2))


if __name__ == "__main__":
    main()
