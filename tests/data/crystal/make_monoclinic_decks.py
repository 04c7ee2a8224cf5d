#!/usr/bin/python3
"""Writes CRYSTAL decks whose cell has a monoclinic angle or a centring of a triclinic group, and
what pymatgen expands from the same cell, symbol and independent atoms:

- natrite-c2m.d12 (and natrite-c2m/INPUT) and natrite.expect: Na2CO3 (natrite) in C2/m (group 12, b unique), a = 8.92,
  b = 5.245, c = 6.05, beta = 101.35, given by its number; CRYSTAL reads the one free angle of a
  monoclinic group as the angle about its unique axis, here beta;
- pyrophyllite-c-1.d12 (and pyrophyllite-c-1/INPUT) and pyrophyllite-c-1.expect: nine independent sites in the pyrophyllite
  cell (a = 5.160, b = 8.966, c = 9.347, 91.18, 100.46, 89.64) named "C -1": P-1 with the
  centring (1/2, 1/2, 0), 36 atoms. pymatgen has no C-1 symbol, so the centred copies are given to
  it beside the independent sites and P-1 is expanded.

The sites are of the average structures, rounded; what matters is that both programs expand the
same ones. Run from this directory with Debian's python: /usr/bin/python3 make_monoclinic_decks.py
"""
import os
import sys

from pymatgen.core import Lattice, Structure
from pymatgen.io.ase import AseAtomsAdaptor

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from import_expect import write_expect  # noqa: E402

Z = {"Na": 11, "C": 6, "O": 8, "Al": 13, "Si": 14}


def deck(name, title, flags, group, lattice, sites):
    """Writes the deck twice: as name.d12, opened by its "crystal torino" title, and as name/INPUT,
    a CRYSTAL deck by its file name, read by the other of the two deck readers."""
    lines = [title, "CRYSTAL", flags, group, lattice, str(len(sites))]
    lines += ["%d %.4f %.4f %.4f" % (Z[e], *p) for e, p in sites]
    os.makedirs(os.path.join(here, name), exist_ok=True)
    for path in (name + ".d12", os.path.join(name, "INPUT")):
        with open(os.path.join(here, path), "w") as f:
            f.write("\n".join(lines) + "\nEND\nEND\n")


natrite = [("Na", (0.0, 0.0, 0.0)), ("Na", (0.0, 0.0, 0.5)), ("Na", (0.1706, 0.5, 0.7488)),
           ("C", (0.1646, 0.5, 0.2486)), ("O", (0.1015, 0.5, 0.0497)), ("O", (0.1956, 0.2936, 0.3358))]
deck("natrite-c2m", "natrite crystal torino", "0 0 0", "12", "8.92 5.245 6.05 101.35", natrite)
s = Structure.from_spacegroup(12, Lattice.monoclinic(8.92, 5.245, 6.05, 101.35), [e for e, _ in natrite],
                              [p for _, p in natrite])
assert len(s) == 24, len(s)
write_expect(os.path.join(here, "natrite.expect"), AseAtomsAdaptor.get_atoms(s))
co = sorted(round(s[i].distance(s[j]), 3) for i in range(len(s)) for j in range(len(s))
            if s[i].specie.symbol == "C" and s[j].specie.symbol == "O" and s[i].distance(s[j]) < 1.6)
print("natrite C-O:", sorted(set(co)))

pyrophyllite = [("Al", (0.4966, 0.1668, 0.0001)), ("Si", (0.7446, 0.0080, 0.2764)),
                ("Si", (0.7464, 0.3315, 0.2743)), ("O", (0.6920, 0.1681, 0.3443)),
                ("O", (0.0349, 0.9433, 0.3336)), ("O", (0.5278, 0.9014, 0.3329)),
                ("O", (0.6994, 0.0003, 0.1086)), ("O", (0.7012, 0.3308, 0.1063)),
                ("O", (0.1936, 0.1707, 0.1017))]
cell = (5.160, 8.966, 9.347, 91.18, 100.46, 89.64)
deck("pyrophyllite-c-1", "pyrophyllite crystal torino", "1 0 0", "C -1", "%.3f %.3f %.3f %.2f %.2f %.2f" % cell,
     pyrophyllite)
centred = pyrophyllite + [(e, (p[0] + 0.5, p[1] + 0.5, p[2])) for e, p in pyrophyllite]
s = Structure.from_spacegroup("P-1", Lattice.from_parameters(*cell), [e for e, _ in centred], [p for _, p in centred])
assert len(s) == 36, len(s)
write_expect(os.path.join(here, "pyrophyllite-c-1.expect"), AseAtomsAdaptor.get_atoms(s))
