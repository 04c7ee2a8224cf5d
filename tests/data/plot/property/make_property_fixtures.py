#!/usr/bin/python3
"""Writes the DOS, COHP/COOP and LMTO DOS fixtures of the property readers' tests, and the values
the tests expect, taken from Debian's pymatgen (LOBSTER DOSCAR, COHPCAR, COOPCAR, LMTO COPL) and
ASE (VASP DOSCAR) readers rather than from the program itself.

Run with /usr/bin/python3 (python3-pymatgen, python3-ase) from this folder; the outputs are
committed, the tests need no Python.

The files follow the layouts of the programs that write them, with small made-up numbers.
"""
import os
import struct

import numpy as np

os.chdir(os.path.dirname(os.path.abspath(__file__)))
rng = np.random.default_rng(47)


def fmt(values):
    return " ".join(repr(float(v)) for v in values)


# ------------------------------------------------------------------ LOBSTER DOSCARs
EFERMI = -2.89003
NEDOS = 6
ATOMS = [("F", 9, ["2s", "2p_y", "2p_z", "2p_x"]), ("F", 9, ["2s", "2p_y", "2p_z", "2p_x"]),
         ("K", 19, ["3s", "3p_y", "3p_z", "3p_x", "4s"]), ("K", 19, ["3s", "3p_y", "3p_z", "3p_x", "4s"])]

with open("POSCAR.lobster", "w") as f:
    f.write("KF\n1.0\n5.35 0 0\n0 5.35 0\n0 0 5.35\nF K\n2 2\nDirect\n"
            "0 0 0\n0.5 0.5 0\n0.5 0 0\n0 0.5 0\n")


def lobster_doscar(path, spins):
    energies = np.linspace(-6.0, 4.0, NEDOS)
    lines = [f"{len(ATOMS):5d}{len(ATOMS):5d}    1    0",
             "  0.1290473E+02  0.3876700E-09  0.3876700E-09  0.6038000E-09  0.5000000E-15",
             "  1.0000000000000000E-004",
             "  CAR ",
             # word 17 is the Fermi energy, as the LOBSTER line carries it
             "LOBSTER 5.0.0 DOSCAR: Energy is shifted such that the Fermi level lies at 0 eV. "
             f"EFermi is {EFERMI} eV"]
    head = f"     {energies[-1]:.8f}     {energies[0]:.8f}   {NEDOS}     {EFERMI:.8f}     1.00000000"
    lines.append(head)
    total = rng.uniform(0.0, 3.0, (NEDOS, spins))
    integ = np.cumsum(total, axis=0)
    for i in range(NEDOS):
        lines.append(f"  {energies[i]:.5f} " + " ".join(f"{v:.5f}" for v in total[i]) + " " +
                     " ".join(f"{v:.5f}" for v in integ[i]))
    for sym, z, orbs in ATOMS:
        lines.append(head + f"; Z= {z}; " + " ".join(orbs))
        vals = rng.uniform(0.0, 1.0, (NEDOS, len(orbs) * spins))
        for i in range(NEDOS):
            lines.append(f"  {energies[i]:.5f} " + " ".join(f"{v:.5f}" for v in vals[i]))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def lobster_expect(path, spins):
    from pymatgen.io.lobster import Doscar
    from pymatgen.electronic_structure.core import Spin
    d = Doscar(doscar=path, structure_file="POSCAR.lobster")
    spin_list = [Spin.up, Spin.down][:spins]
    out = [f"EFERMI {d.tdos.efermi!r}", "E " + fmt(d.energies[:NEDOS - 1] + d.tdos.efermi)]
    for s, spin in enumerate(spin_list):
        out.append(f"TOT {s} " + fmt(d.tdensities[spin][:NEDOS - 1]))
        out.append(f"ITOT {s} " + fmt(d.itdensities[spin][:NEDOS - 1]))
    for site, pdos in enumerate(d.pdos):
        for orb, per_spin in pdos.items():
            for s, spin in enumerate(spin_list):
                out.append(f"PDOS {site} {orb} {s} " + fmt(per_spin[spin][:NEDOS - 1]))
    with open(path + ".expect", "w") as f:
        f.write("\n".join(out) + "\n")


for name, spins in (("DOSCAR.lobster.nonspin", 1), ("DOSCAR.lobster.spin", 2)):
    lobster_doscar(name, spins)
    lobster_expect(name, spins)

# ------------------------------------------------------------------ COHPCAR / COOPCAR
NPTS = 301
COHP_EF = 9.75576
LABELS = ["Average", "No.1:Fe8->Fe7(2.4950983459044306)", "No.2:Fe8->Fe9(2.4950983459044306)"]


def cohpcar(path, spins, coop):
    energies = np.linspace(-20.0, 10.0, NPTS)
    kind = "COOP" if coop else "COHP"
    lines = [f"{kind}CAR file from LOBSTER. Energy is shifted such that the Fermi level lies at 0 eV.",
             f"       {len(LABELS)}       {spins}     {NPTS}   {energies[0]:.5f}   {energies[-1]:.5f}     {COHP_EF}"]
    lines += LABELS
    vals = rng.uniform(-1.0, 1.0, (NPTS, 2 * len(LABELS) * spins))
    for i in range(NPTS):
        lines.append(f"{energies[i]:.5f}      " + "      ".join(f"{v:.5f}" for v in vals[i]))
    with open(path, "w") as f:
        f.write("\n".join(lines))  # the reader of the checker takes no empty last line


def cohp_expect(path, spins, coop):
    from pymatgen.io.lobster import Cohpcar
    from pymatgen.electronic_structure.core import Spin
    c = Cohpcar(are_coops=coop, filename=path)
    out = [f"EFERMI {c.efermi!r}", "E " + fmt(c.energies)]
    keys = ["average", "1", "2"]
    for j, key in enumerate(keys):
        for s, spin in enumerate([Spin.up, Spin.down][:spins]):
            out.append(f"V {j} {s} " + fmt(c.cohp_data[key]["COHP"][spin]))
            out.append(f"I {j} {s} " + fmt(c.cohp_data[key]["ICOHP"][spin]))
    with open(path + ".expect", "w") as f:
        f.write("\n".join(out) + "\n")


cohpcar("COHPCAR.lobster", 2, False)
cohp_expect("COHPCAR.lobster", 2, False)
cohpcar("COOPCAR.lobster", 1, True)
cohp_expect("COOPCAR.lobster", 1, True)

# ------------------------------------------------------------------ LMTO COPL
COPL_PTS = 801
energies = np.linspace(-0.8, 3.2, COPL_PTS)
copl_labels = ["Fe-1/Fe-1-tr(-1,-1,-1) :  2.482 Ang.", "Fe-1/Fe-1-tr(0,0,-1) :  2.866 Ang."]
lines = ["Fe bcc, COPL", f"  2   1  {COPL_PTS}  -0.80000   3.20000   0.33000"] + copl_labels
vals = rng.uniform(-0.5, 0.5, (COPL_PTS, 4))
for i in range(COPL_PTS):
    lines.append(f"{energies[i]:.5f}  " + "  ".join(f"{v:.5f}" for v in vals[i]))
with open("COPL", "w") as f:
    f.write("\n".join(lines) + "\n")
from pymatgen.io.lmto import LMTOCopl  # noqa: E402
c = LMTOCopl("COPL", to_eV=False)
out = [f"EFERMI {c.efermi!r}", "E " + fmt(c.energies)]
for j, key in enumerate(["Fe1-Fe1", "Fe1-Fe1-1"]):
    out.append(f"V {j} 0 " + fmt(c.cohp_data[key]["COHP"][list(c.cohp_data[key]["COHP"])[0]]))
    out.append(f"I {j} 0 " + fmt(c.cohp_data[key]["ICOHP"][list(c.cohp_data[key]["ICOHP"])[0]]))
with open("COPL.expect", "w") as f:
    f.write("\n".join(out) + "\n")

# ------------------------------------------------------------------ VASP DOSCARs (ASE)
def vasp_doscar(path, natoms, total_cols, site_cols, nedos=8):
    energies = np.linspace(-8.0, 6.0, nedos)
    head = f"  {energies[-1]:.8f}  {energies[0]:.8f}  {nedos}  1.23450000  1.00000000"
    lines = [f"{natoms:4d}{natoms:4d}   1   0", "  0.1E+02  0.3E-09  0.3E-09  0.6E-09  0.5E-15",
             "  1.0E-004", "  CAR", " unknown system", head]
    tot = rng.uniform(0, 2, (nedos, total_cols - 1))
    for i in range(nedos):
        lines.append(f" {energies[i]:.3f} " + " ".join(f"{v:.4E}" for v in tot[i]))
    for _ in range(natoms):
        lines.append(head)
        site = rng.uniform(0, 1, (nedos, site_cols - 1))
        for i in range(nedos):
            lines.append(f" {energies[i]:.3f} " + " ".join(f"{v:.4E}" for v in site[i]))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    from ase.calculators.vasp import VaspDos
    d = VaspDos(path)
    out = []
    for col, row in enumerate(d._total_dos):
        out.append(f"T {col} " + fmt(row[:nedos - 1]))
    for a, site in enumerate(d._site_dos):
        for col, row in enumerate(site):
            out.append(f"S {a} {col} " + fmt(row[:nedos - 1]))
    with open(path + ".expect", "w") as f:
        f.write("\n".join(out) + "\n")


vasp_doscar("DOSCAR.lm.nonspin", 2, 3, 10)
vasp_doscar("DOSCAR.spd.spin", 2, 5, 7)

# ------------------------------------------------------------------ LMTO binary DOS
LMTO_VALUES = np.round(rng.uniform(0.0, 5.0, 2 * 3 * 2 * 201), 6)
LMTO_VALUES[5] = -0.005    # kept
LMTO_VALUES[7] = -0.02     # faulty
LMTO_VALUES[11] = 10001.0  # faulty


def lmto_binary(path, marker):
    n_sets, n_sub, n_spin, npts = 2, 3, 2, 201
    emin, emax, ef = -1.0, 0.5, -0.1
    m = "<i" if marker == 4 else "<q"

    def record(payload):
        return struct.pack(m, len(payload)) + payload + struct.pack(m, len(payload))
    data = record(struct.pack("<i", 3))
    data += record(struct.pack("<iiiiddd", n_sets, n_sub, n_spin, npts, emin, emax, ef))
    data += record(b"Fe1 O2  ")
    data += record(struct.pack(f"<{len(LMTO_VALUES)}d", *LMTO_VALUES))
    with open(path, "wb") as f:
        f.write(data)


lmto_binary("DOS.lmto4", 4)
lmto_binary("DOS.lmto8", 8)
# The values as written, class by class, orbital by orbital, spin by spin, point by point.
with open("DOS.lmto.expect", "w") as f:
    f.write("L " + fmt(LMTO_VALUES) + "\n")
