#!/usr/bin/env python3
"""The ledger's column of other readers: whether Debian's ASE and pymatgen read the same atoms,
elements and cell from a file as the program does.

    others.py FILES_LIST DUMPS OPENED > opened.txt

FILES_LIST holds the ledger's name and path of each file; DUMPS the atoms of the shown step of
each file the program opened (korvix_ledger files ... DUMPS); OPENED the ledger's opened lines.
Each opened line is written again with a third column: "ase: same", "ase: differs (cell)",
"ase: reads nothing" and the same for pymatgen. Run when the ledger is rewritten, never in a test.
"""
import multiprocessing
import os
import re
import signal
import sys
import warnings

import numpy as np

TOL = 1e-3  # Angstrom


class Timeout(Exception):
    pass


def _alarm(signum, frame):
    raise Timeout()


def read_dump(path):
    with open(path) as f:
        words = f.read().split()
    if len(words) < 3:
        return None
    i = 1
    if words[1] == "none":
        cell = None
        i = 2
    else:
        cell = np.array([float(w) for w in words[1:10]]).reshape(3, 3)
        i = 10
    n = int(words[i + 1])
    i += 2
    symbols, places = [], []
    for _ in range(n):
        symbols.append(words[i])
        places.append([float(w) for w in words[i + 1:i + 4]])
        i += 4
    return symbols, np.array(places).reshape(-1, 3), cell


def constants(cell):
    a, b, c = (np.linalg.norm(v) for v in cell)
    ang = lambda u, v: np.degrees(np.arccos(np.clip(np.dot(u, v) / np.linalg.norm(u) / np.linalg.norm(v), -1, 1)))
    return np.array([a, b, c, ang(cell[1], cell[2]), ang(cell[0], cell[2]), ang(cell[0], cell[1])])


def folded(symbols, places, cell):
    """Each place of an element once, in cell coordinates within [0, 1)."""
    frac = np.linalg.solve(cell.T, places.T).T
    frac -= np.floor(frac + 1e-6)
    out = []
    for s, f in zip(symbols, frac):
        if not any(t == s and np.all(np.abs(((g - f) + 0.5) % 1.0 - 0.5) < 1e-4) for t, g in out):
            out.append((s, f))
    return out


def compare(mine, other):
    """What differs between the program's atoms and another reader's: '' when nothing."""
    symbols, places, cell = mine
    osym, oplaces, ocell = other
    if (cell is None) != (ocell is None):
        return "cell" if ocell is not None else "no cell"
    if cell is not None:
        if np.any(np.abs(constants(cell) - constants(ocell)) > np.array([TOL] * 3 + [1e-2] * 3)):
            return "cell"
        a, b = folded(symbols, places, cell), folded(osym, oplaces, ocell)
        if len(a) != len(b):
            return "atoms (%d, other %d)" % (len(a), len(b))
        if sorted(s for s, _ in a) != sorted(s for s, _ in b):
            return "elements"
        used = [False] * len(b)
        for s, f in a:
            hit = False
            for k, (t, g) in enumerate(b):
                if used[k] or t != s:
                    continue
                d = ((g - f) + 0.5) % 1.0 - 0.5
                if np.linalg.norm(d @ cell) < 1e-2:
                    used[k] = hit = True
                    break
            if not hit:
                return "places"
        return ""
    if len(symbols) != len(osym):
        return "atoms (%d, other %d)" % (len(symbols), len(osym))
    if sorted(symbols) != sorted(osym):
        return "elements"
    if list(symbols) == list(osym) and len(places):
        d = (places - places.mean(axis=0)) - (oplaces - oplaces.mean(axis=0))
        if np.max(np.abs(d)) > 1e-2:
            return "places"
    return ""


def by_ase(path, steps, shown):
    import ase.io
    images = ase.io.read(path, index=":")
    if not images:
        return None
    atoms = images[shown - 1] if len(images) == steps and 0 < shown <= steps else images[-1]
    cell = np.array(atoms.cell) if atoms.pbc.any() and atoms.cell.volume > 1e-6 else None
    return atoms.get_chemical_symbols(), atoms.get_positions(), cell


def by_pymatgen(path, steps, shown):
    from pymatgen.core import Molecule, Structure
    try:
        s = Structure.from_file(path)
        return [sp.symbol for sp in s.species], s.cart_coords, s.lattice.matrix
    except Exception:
        m = Molecule.from_file(path)
        return [sp.symbol for sp in m.species], m.cart_coords, None


def judge(job):
    name, path, dump, steps, shown = job
    signal.signal(signal.SIGALRM, _alarm)
    mine = read_dump(dump) if dump and os.path.exists(dump) else None
    out = []
    for label, reader in (("ase", by_ase), ("pymatgen", by_pymatgen)):
        signal.alarm(60)
        try:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                other = reader(path, steps, shown)
            if other is None or len(other[0]) == 0:
                out.append(label + ": reads nothing")
            elif mine is None:
                out.append(label + ": reads %d atoms" % len(other[0]))
            else:
                why = compare(mine, other)
                out.append(label + (": same" if not why else ": differs (" + why + ")"))
        except Timeout:
            out.append(label + ": reads nothing (too slow)")
        except BaseException:
            out.append(label + ": reads nothing")
        finally:
            signal.alarm(0)
    return name, ", ".join(out)


def main():
    files_list, dumps, opened = sys.argv[1:4]
    paths = {}
    with open(files_list) as f:
        for line in f:
            name, path = line.rstrip("\n").split("\t", 1)
            paths[name] = path
    lines = []
    with open(opened) as f:
        for line in f:
            lines.append(line.rstrip("\n"))
    jobs = []
    for line in lines:
        name, result = line.split("\t", 1)
        m = re.match(r"steps=(\d+) shown=(\d+)", result)
        steps, shown = (int(m.group(1)), int(m.group(2))) if m else (0, 0)
        dump = os.path.join(dumps, name.replace("/", "%"))
        jobs.append((name, paths.get(name, ""), dump if m else None, steps, shown))
    with multiprocessing.Pool(os.cpu_count()) as pool:
        column = dict(pool.imap_unordered(judge, jobs, chunksize=4))
    for line in lines:
        name = line.split("\t", 1)[0]
        print(line + "\t" + column.get(name, ""))


if __name__ == "__main__":
    main()
