#!/usr/bin/python3
"""Writes spacegroup-search.txt: crystals built with ASE's ase.spacegroup.crystal (and a few made
from them: axes turned, origin shifted, a primitive cell, noise), each with spglib's space group
and the settings of that group in which spglib finds the atoms as they stand.

For every crystal the file holds the cell constants, the setting it was built in (group, origin
or cell choice, axis setting: 0 b, 1 c; 0 0 0 when it is only a list of atoms), its independent
atoms, all atoms of the cell wrapped into [0, 1), spglib's number and short symbol, and the
settings (origin index o, axis index a, counted from 0) whose Hall number spglib standardises
with the identity: no change of axes and an origin shift that is a translation of the crystal.
Origin index o is origin choice o + 1 (or cell choice o + 1 of the monoclinic groups); axis index
a is unique axis b, c or a for a = 0, 1, 2, and the hexagonal and rhombohedral axes of the R
groups for a = 0, 1.

Rows named "...-noise5e-3" and "...-noise2e-4" move every atom by that length in Angstrom in a
random direction; their expected group is spglib's at symprec 1e-2, the others at 1e-5.

Run with Debian's python3 (python3-ase, python3-spglib):

    /usr/bin/python3 tests/data/symmetry/make_spacegroup_search.py
"""
import os

import numpy as np
import spglib
from ase.geometry import cellpar_to_cell
from ase.spacegroup import crystal

HERE = os.path.dirname(os.path.abspath(__file__))

A = (0.1373, 0.0617, 0.3211)
B = (0.4129, 0.2283, 0.0871)
ORTHO = [5.21, 6.13, 7.37, 90, 90, 90]
MONO = [5.21, 6.13, 7.37, 90, 103.4, 90]

# name, group, ASE setting, cellpar, symbols, basis
CRYSTALS = [
    ("cu", 225, 1, [3.615] * 3 + [90] * 3, ["Cu"], [(0, 0, 0)]),
    ("nacl", 225, 1, [5.64] * 3 + [90] * 3, ["Na", "Cl"], [(0, 0, 0), (0.5, 0.5, 0.5)]),
    ("cscl", 221, 1, [4.12] * 3 + [90] * 3, ["Cs", "Cl"], [(0, 0, 0), (0.5, 0.5, 0.5)]),
    ("w", 229, 1, [3.165] * 3 + [90] * 3, ["W"], [(0, 0, 0)]),
    ("diamond1", 227, 1, [3.567] * 3 + [90] * 3, ["C"], [(0, 0, 0)]),
    ("diamond2", 227, 2, [3.567] * 3 + [90] * 3, ["C"], [(0.125, 0.125, 0.125)]),
    ("zns", 216, 1, [5.41] * 3 + [90] * 3, ["Zn", "S"], [(0, 0, 0), (0.25, 0.25, 0.25)]),
    ("caf2", 225, 1, [5.463] * 3 + [90] * 3, ["Ca", "F"], [(0, 0, 0), (0.25, 0.25, 0.25)]),
    ("cu2o", 224, 1, [4.27] * 3 + [90] * 3, ["O", "Cu"], [(0, 0, 0), (0.25, 0.25, 0.25)]),
    ("pyrite", 205, 1, [5.417] * 3 + [90] * 3, ["Fe", "S"], [(0, 0, 0), (0.385, 0.385, 0.385)]),
    ("beta-mn", 213, 1, [6.315] * 3 + [90] * 3, ["Mn", "Mn"], [(0.0636, 0.0636, 0.0636), (0.125, 0.2022, 0.4522)]),
    ("rutile", 136, 1, [4.594, 4.594, 2.959, 90, 90, 90], ["Ti", "O"], [(0, 0, 0), (0.3049, 0.3049, 0)]),
    ("anatase1", 141, 1, [3.785, 3.785, 9.514, 90, 90, 90], ["Ti", "O"], [(0, 0.75, 0.125), (0, 0.75, 0.3333)]),
    ("anatase2", 141, 2, [3.785, 3.785, 9.514, 90, 90, 90], ["Ti", "O"], [(0, 0, 0), (0, 0, 0.2083)]),
    ("thcr2si2", 139, 1, [4.04, 4.04, 10.58, 90, 90, 90], ["Th", "Cr", "Si"], [(0, 0, 0), (0, 0.5, 0.25), (0, 0, 0.38)]),
    ("mg", 194, 1, [3.209, 3.209, 5.211, 90, 90, 120], ["Mg"], [(1 / 3, 2 / 3, 0.25)]),
    ("wurtzite", 186, 1, [3.25, 3.25, 5.207, 90, 90, 120], ["Zn", "O"], [(1 / 3, 2 / 3, 0), (1 / 3, 2 / 3, 0.382)]),
    ("wc", 187, 1, [2.906, 2.906, 2.837, 90, 90, 120], ["W", "C"], [(0, 0, 0), (1 / 3, 2 / 3, 0.5)]),
    ("quartz", 152, 1, [4.913, 4.913, 5.405, 90, 90, 120], ["Si", "O"], [(0.4697, 0, 0), (0.4135, 0.2669, 0.1191)]),
    ("corundum", 167, 1, [4.759, 4.759, 12.99, 90, 90, 120], ["Al", "O"], [(0, 0, 0.352), (0.306, 0, 0.25)]),
    ("bi", 166, 1, [4.546, 4.546, 11.862, 90, 90, 120], ["Bi"], [(0, 0, 0.2339)]),
    ("cdi2", 164, 1, [4.24, 4.24, 6.84, 90, 90, 120], ["Cd", "I"], [(0, 0, 0), (1 / 3, 2 / 3, 0.25)]),
    ("pnma", 62, 1, ORTHO, ["Si", "O"], [A, (0.2131, 0.25, 0.4772)]),
    ("cmcm", 63, 1, [2.97, 7.87, 2.93, 90, 90, 90], ["Cr", "B"], [(0, 0.146, 0.25), (0, 0.440, 0.25)]),
    ("p2_12_12_1", 19, 1, ORTHO, ["Si", "O"], [A, B]),
    ("p2_1c-b", 14, 1, MONO, ["Si", "O"], [A, B]),
    ("c2m", 12, 1, MONO, ["Si", "O"], [(0.1373, 0, 0.3211), B]),
    ("p-1", 2, 1, [5.21, 6.13, 7.37, 81.3, 103.4, 95.7], ["Si", "O"], [A, B]),
    ("p1", 1, 1, [5.21, 6.13, 7.37, 81.3, 103.4, 95.7], ["Si", "O"], [A, B]),
]

NUMBERS = {"Cu": 29, "Na": 11, "Cl": 17, "Cs": 55, "W": 74, "C": 6, "Zn": 30, "S": 16, "Ca": 20, "F": 9,
           "O": 8, "Fe": 26, "Mn": 25, "Ti": 22, "Th": 90, "Cr": 24, "Si": 14, "Mg": 12, "Al": 13, "Bi": 83,
           "Cd": 48, "I": 53, "B": 5}


def wrap(f):
    f = np.mod(np.asarray(f, dtype=float), 1.0)
    f[np.abs(f - 1.0) < 1e-9] = 0.0
    return f


def same_sites(f1, z1, f2, z2, tol=1e-4):
    if len(f1) != len(f2):
        return False
    used = [False] * len(f2)
    for p, z in zip(f1, z1):
        hit = False
        for k, (q, y) in enumerate(zip(f2, z2)):
            if used[k] or y != z:
                continue
            d = np.asarray(p) - np.asarray(q)
            d -= np.round(d)
            if np.all(np.abs(d) < tol):
                used[k] = hit = True
                break
        if not hit:
            return False
    return True


def choice_index(choice, number):
    """(origin index, axis index) of a spglib setting choice, None for settings with turned axes."""
    if choice == "":
        return (0, 0)
    if choice in ("1", "2"):
        return (int(choice) - 1, 0)
    if choice == "H":
        return (0, 0)
    if choice == "R":
        return (0, 1)
    if 3 <= number <= 15 and choice[0] in "bca":
        axis = "bca".index(choice[0])
        cell = int(choice[1:]) - 1 if len(choice) > 1 else 0
        return (cell, axis)
    return None


def settings_as_given(lattice, frac, numbers, group, symprec):
    """Settings of `group` in which spglib finds the atoms with identity axes and no real shift."""
    if group <= 2:
        return [(0, 0)]  # one setting; spglib's own triclinic cell is a reduced one
    out = []
    for hall in range(1, 531):
        t = spglib.get_spacegroup_type(hall)
        if t["number"] != group:
            continue
        idx = choice_index(t["choice"], group)
        if idx is None:
            continue
        ds = spglib.get_symmetry_dataset((lattice, frac, numbers), symprec=symprec, hall_number=hall)
        if ds is None or ds["number"] != group:
            continue
        if not np.allclose(ds["transformation_matrix"], np.eye(3), atol=1e-6):
            continue
        shifted = wrap(frac + ds["origin_shift"])
        if same_sites(shifted, numbers, frac, numbers):
            out.append(idx)
    return out


def write_crystal(out, name, cellpar, setting, indep, frac, numbers, symprec):
    lattice = cellpar_to_cell(cellpar)
    ds = spglib.get_symmetry_dataset((lattice, frac, numbers), symprec=symprec)
    number = ds["number"]
    symbol = spglib.get_spacegroup_type(ds["hall_number"])["international_short"]
    given = settings_as_given(lattice, frac, numbers, number, symprec)
    out.append(f"crystal {name}")
    out.append("cell " + " ".join(f"{v:.6f}" for v in cellpar))
    out.append("setting {} {} {}".format(*setting))
    out.append(f"independent {len(indep)}")
    for z, f in indep:
        out.append(f"{z} {f[0]:.10f} {f[1]:.10f} {f[2]:.10f}")
    out.append(f"atoms {len(frac)}")
    for z, f in zip(numbers, frac):
        out.append(f"{z} {f[0]:.10f} {f[1]:.10f} {f[2]:.10f}")
    out.append(f"expect {number} {symbol}")
    out.append(f"settings {len(given)} " + " ".join(f"{o} {a}" for o, a in given))


def main():
    out = ["# Written by make_spacegroup_search.py; do not edit."]
    built = {}
    for name, group, setting, cellpar, symbols, basis in CRYSTALS:
        atoms = crystal(symbols, basis, spacegroup=group, setting=setting, cellpar=cellpar, primitive_cell=False)
        frac = wrap(atoms.get_scaled_positions())
        numbers = [NUMBERS[s] for s in atoms.get_chemical_symbols()]
        indep = [(NUMBERS[s], wrap(b)) for s, b in zip(symbols, basis)]
        lattice = cellpar_to_cell(cellpar)
        given = settings_as_given(lattice, frac, numbers, group, 1e-5)
        # The crystal path needs the setting the file would name; the first one spglib accepts.
        o, a = given[0] if given else (setting - 1, 0)
        built[name] = (cellpar, frac, numbers)
        write_crystal(out, name, cellpar, (group, o + 1, a), indep, frac, numbers, 1e-5)

    # P2_1/c with c unique: the b-unique crystal with its axes turned (a, b, c) -> (c, a, b).
    cellpar, frac, numbers = built["p2_1c-b"]
    turned = [cellpar[2], cellpar[0], cellpar[1], 90, 90, cellpar[4]]
    tfrac = wrap(frac[:, [2, 0, 1]])
    write_crystal(out, "p2_1c-c", turned, (0, 0, 0), [], tfrac, numbers, 1e-5)

    # Rows where the search is expected to differ from spglib.
    cellpar, frac, numbers = built["nacl"]
    write_crystal(out, "nacl-shifted", cellpar, (0, 0, 0), [], wrap(frac + np.array([0.1, 0.2, 0.3])), numbers, 1e-5)
    # Primitive rhombohedral cell of copper: a = b = c, all angles 60.
    a = 3.615 / np.sqrt(2)
    write_crystal(out, "cu-primitive", [a, a, a, 60, 60, 60], (0, 0, 0), [], np.zeros((1, 3)), [29], 1e-5)
    rng = np.random.default_rng(7)
    for size, tag in ((5e-3, "5e-3"), (2e-4, "2e-4")):
        cellpar, frac, numbers = built["rutile"]
        lattice = cellpar_to_cell(cellpar)
        step = rng.normal(size=(len(frac), 3))
        cart = frac @ lattice + size * step / np.linalg.norm(step, axis=1)[:, None]
        noisy = wrap(cart @ np.linalg.inv(lattice))
        write_crystal(out, f"rutile-noise{tag}", cellpar, (0, 0, 0), [], noisy, numbers, 1e-2)

    with open(os.path.join(HERE, "spacegroup-search.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
