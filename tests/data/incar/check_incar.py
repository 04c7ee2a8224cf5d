#!/usr/bin/env python3
"""Checks the INCAR and KPOINTS files this program writes against pymatgen's reading of them.

INCAR: each real INCAR here (see README) and its form after the program read and saved it
(NAME.saved, as the tests IncarRecord.RealFilesComeBackWithEveryKey and
VaspJob.SavedIncarKeepsExactlyItsKeys expect it) must hold exactly the keys of the original, each
with the same value: a key the original left to VASP's default must not be added. Keys are
compared in upper case, as VASP reads them in any case.

KPOINTS: the texts the VASP job writes (kpoints-*.expected) must read as the automatic meshes
named in the table below.

Run with Debian's python3-pymatgen: /usr/bin/python3 check_incar.py (prints OK or the faults).
"""
import os
import sys

from pymatgen.io.vasp.inputs import Incar, Kpoints, Kpoints_supported_modes

HERE = os.path.dirname(os.path.abspath(__file__))

INCARS = ["INCAR", "INCAR.2", "INCAR.lobster", "INCAR.lammps", "INCAR.2-lowercase"]

# file -> (style, mesh, shift)
KPOINTS = {
    "kpoints-gamma-666.expected": (Kpoints_supported_modes.Gamma, (6, 6, 6), (0, 0, 0)),
    "kpoints-lammps.expected": (Kpoints_supported_modes.Monkhorst, (15, 15, 15), (0, 0, 0)),
    "kpoints-monkhorst-448.expected": (Kpoints_supported_modes.Monkhorst, (4, 4, 8), (0, 0, 0)),
}

def keys_upper(path):
    """The INCAR's settings by keyword in upper case, as VASP reads keywords in any case."""
    return {key.upper(): value for key, value in Incar.from_file(path).items()}


faults = []
for name in INCARS:
    original = keys_upper(os.path.join(HERE, name))
    saved = keys_upper(os.path.join(HERE, name + ".saved"))
    for key, value in original.items():
        if key not in saved:
            faults.append(f"{name}: {key} lost")
        elif saved[key] != value:
            faults.append(f"{name}: {key} {value!r} became {saved[key]!r}")
    # IALGO overrides ALGO in VASP: a file that chose its algorithm by ALGO must not get one.
    if "ALGO" in original and "IALGO" not in original and "IALGO" in saved:
        faults.append(f"{name}: IALGO added beside ALGO")
    added = sorted(k for k in saved if k not in original)
    if added:
        faults.append(f"{name}: keys added by the save: {' '.join(added)}")
    print(f"{name}: {len(original)} keys, the same in the saved file: {sorted(saved) == sorted(original)}")

for name, (style, mesh, shift) in KPOINTS.items():
    k = Kpoints.from_file(os.path.join(HERE, name))
    if k.style != style:
        faults.append(f"{name}: style {k.style}")
    if tuple(int(v) for v in k.kpts[0]) != mesh:
        faults.append(f"{name}: mesh {k.kpts[0]}")
    if tuple(float(v) for v in k.kpts_shift) != shift:
        faults.append(f"{name}: shift {k.kpts_shift}")

if faults:
    print("\n".join(faults))
    sys.exit(1)
print("OK")
