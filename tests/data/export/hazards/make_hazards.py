#!/usr/bin/python3
"""Crystals, a box trajectory and a molecule that carry each hazard a structure writer meets, and
what pymatgen and ASE read from them.

Run with Debian's Python (python3-pymatgen, python3-ase, python3-spglib) in this folder:

    /usr/bin/python3 make_hazards.py

    KORVIX_WRITE_GOLDEN=$PWD <build>/tests/korvix_core_tests --gtest_filter='ExportHazards.*'
        (in this folder) then writes the program's POSCAR and CIF texts of every crystal,
        NAME.written.POSCAR and NAME.written.cif, and

    /usr/bin/python3 make_hazards.py read

reads each with pymatgen and ASE into NAME.written.EXT.READER.expect (the cell's atoms, the
cell's a along x for a CIF), checks them against NAME.ref (prints every fault, exits 1 on one).
The test writes too the FPLO and CrystalMaker texts that name a group other than P1,
NAME.written.fplo and NAME.written.crm, which `read` reads by the format's layout with ASE
expanding the group (the parsers of ../readback/make_readback.py) into
NAME.written.EXT.ase-spacegroup.expect.

The first run writes
  - AgO-C-1.cif: the AgO crystal of AgO_kpath_test.cif described in a C-centred cell of twice its
    volume (a' = a - b, b' = a + b, c' = c) with the four operators of C -1, listing one atom of
    each pair the inversion makes (the C -1 setting: a writer that names group 2 alone halves it);
  - h2-long-axis-POSCAR: an H2 molecule standing across the c face of a 100 A axis above a Cu
    layer (its two H 0.8 A apart, 0.008 apart in cell coordinates);
  - NAME.ref for every structure the C++ test ExportHazards.* opens: the atoms of the cell once as
    pymatgen reads the file (ASE for the box trajectory, at its third step, and the molecule), in
    Cartesian Angstrom, the cell's a along x and b in the xy plane as the program builds a cell from
    its constants (a POSCAR keeps the file's own vectors).

  - NAME.occupancies for a crystal of partly occupied or mixed sites: each atom of NAME.ref with
    the occupancy pymatgen reads for it ("atoms N", then "Symbol x y z occupancy").

Layout of .ref files (the read-back tests' layout):
    vectors ax ay az bx by bz cx cy cz      | cell none
    atoms N
    Symbol x y z
"""
import os
import warnings

import numpy as np
from ase.geometry import cellpar_to_cell
from ase.io import read
from pymatgen.core import Structure

warnings.filterwarnings("ignore")
HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(os.path.dirname(HERE))


def write_ref(path, vectors, symbols, places):
    with open(path, "w") as out:
        if vectors is None:
            out.write("cell none\n")
        else:
            out.write("vectors " + " ".join("%.10f" % v for v in np.asarray(vectors).reshape(9)) + "\n")
        out.write("atoms %d\n" % len(symbols))
        for s, p in zip(symbols, places):
            out.write("%s %.10f %.10f %.10f\n" % (s, p[0], p[1], p[2]))


def crystal_ref(name, path, keep_vectors=False, over_full=False):
    if over_full:
        # A site whose occupancies add up to a little more than 1 is read with them scaled to a
        # sum of 1, keeping their ratios (pymatgen refuses it by default).
        from pymatgen.io.cif import CifParser
        s = CifParser(path, occupancy_tolerance=1.2).get_structures(primitive=False)[0]
    else:
        s = Structure.from_file(path)
    if keep_vectors:
        vectors = s.lattice.matrix
    else:
        vectors = cellpar_to_cell(list(s.lattice.abc) + list(s.lattice.angles))
    # A mixed site (two elements on one place) lists each of its elements at that place.
    symbols, fractions = [], []
    for site in s:
        for element in site.species.elements:
            symbols.append(element.symbol)
            fractions.append(site.frac_coords % 1.0)
    write_ref(os.path.join(HERE, name + ".ref"), vectors, symbols, np.array(fractions) @ vectors)
    # A crystal of partly occupied or mixed sites: each atom of the .ref with its occupancy.
    occupancies = [occ for site in s for occ in site.species.values()]
    if any(occ < 1 for occ in occupancies):
        with open(os.path.join(HERE, name + ".occupancies"), "w") as out:
            out.write("atoms %d\n" % len(symbols))
            for symbol, place, occ in zip(symbols, np.array(fractions) @ vectors, occupancies):
                out.write("%s %.10f %.10f %.10f %.4f\n" % (symbol, place[0], place[1], place[2], occ))


def make_c_minus_1():
    s = Structure.from_file(os.path.join(HERE, "AgO_kpath_test.cif"))
    a, b, c = s.lattice.matrix
    new = np.array([a - b, a + b, c])
    inv = np.linalg.inv(new)
    # The four atoms of the primitive cell in the centred cell; (1/2, 1/2, 0) makes the other four.
    sites = [(site.species.elements[0].symbol, (site.coords @ inv) % 1.0) for site in s]
    ops = [(1, (0, 0, 0)), (-1, (0, 0, 0)), (1, (0.5, 0.5, 0)), (-1, (0.5, 0.5, 0))]

    def same(p, q):
        d = (p - q + 0.5) % 1.0 - 0.5
        return np.all(np.abs(d) < 1e-4)

    kept = []
    for sym, f in sites:
        images = [(r * f + np.array(t)) % 1.0 for r, t in ops]
        if any(k[0] == sym and any(same(k[1], g) for g in images) for k in kept):
            continue
        kept.append((sym, f))
    from pymatgen.core import Lattice
    lat = Lattice(new)
    lines = [
        "# AgO of AgO_kpath_test.cif in a C-centred cell (make_hazards.py)",
        "data_AgO_C-1",
        "_symmetry_space_group_name_H-M   'C -1'",
        "_cell_length_a   %.8f" % lat.a,
        "_cell_length_b   %.8f" % lat.b,
        "_cell_length_c   %.8f" % lat.c,
        "_cell_angle_alpha   %.8f" % lat.alpha,
        "_cell_angle_beta   %.8f" % lat.beta,
        "_cell_angle_gamma   %.8f" % lat.gamma,
        "loop_",
        " _symmetry_equiv_pos_as_xyz",
        "  'x, y, z'",
        "  '-x, -y, -z'",
        "  'x+1/2, y+1/2, z'",
        "  '-x+1/2, -y+1/2, -z'",
        "loop_",
        " _atom_site_label",
        " _atom_site_type_symbol",
        " _atom_site_fract_x",
        " _atom_site_fract_y",
        " _atom_site_fract_z",
    ]
    for k, (sym, f) in enumerate(kept):
        lines.append("  %s%d %s %.8f %.8f %.8f" % (sym, k + 1, sym, f[0], f[1], f[2]))
    with open(os.path.join(HERE, "AgO-C-1.cif"), "w") as out:
        out.write("\n".join(lines) + "\n")


def make_quartz_left_handed():
    """Quartz (P3_121) in a POSCAR whose c and z fractions are negated: the same atoms on a cell of
    negative determinant, as VASP accepts it. spglib must find group 152 in it (154 would be the
    other enantiomer)."""
    import spglib
    from pymatgen.core import Lattice
    s = Structure.from_spacegroup("P3_121", Lattice.hexagonal(4.916, 5.405), ["Si", "O"],
                                  [[0.4697, 0, 0], [0.4135, 0.2669, 0.1191]])
    m = s.lattice.matrix.copy()
    m[2] = -m[2]
    f = s.frac_coords.copy()
    f[:, 2] = -f[:, 2]
    assert np.linalg.det(m) < 0
    group = spglib.get_symmetry_dataset((m, f, [site.specie.Z for site in s]))["number"]
    assert group == 152, group
    order = ["Si", "O"]
    lines = ["quartz P3_121 on a left-handed cell (c and z negated)", "1.0"]
    lines += ["%.10f %.10f %.10f" % tuple(v) for v in m]
    lines += [" ".join(order), " ".join(str(sum(1 for x in s if x.specie.symbol == e)) for e in order), "Direct"]
    for e in order:
        for site, g in zip(s, f):
            if site.specie.symbol == e:
                lines.append("%.10f %.10f %.10f" % tuple(g))
    with open(os.path.join(HERE, "quartz-left-handed-POSCAR"), "w") as out:
        out.write("\n".join(lines) + "\n")


def make_nacl_face_copies():
    """Rock salt as a P1 CIF that lists every face, edge and corner copy of its atoms: 27 entries
    for the 8 atoms of the cell."""
    import itertools
    lines = ["# NaCl listing its face and corner copies (make_hazards.py)", "data_NaCl_P1_copies",
             "_symmetry_space_group_name_H-M   'P 1'", "_symmetry_Int_Tables_number   1",
             "_cell_length_a   5.6402", "_cell_length_b   5.6402", "_cell_length_c   5.6402",
             "_cell_angle_alpha   90", "_cell_angle_beta   90", "_cell_angle_gamma   90",
             "loop_", " _symmetry_equiv_pos_as_xyz", "  'x, y, z'",
             "loop_", " _atom_site_label", " _atom_site_type_symbol", " _atom_site_fract_x",
             " _atom_site_fract_y", " _atom_site_fract_z"]
    for n, p in enumerate(itertools.product((0, 0.5, 1), repeat=3)):
        symbol = "Na" if sum(1 for c in p if c == 0.5) % 2 == 0 else "Cl"
        lines.append("  %s%d %s %.4f %.4f %.4f" % (symbol, n + 1, symbol, p[0], p[1], p[2]))
    with open(os.path.join(HERE, "nacl-p1-copies.cif"), "w") as out:
        out.write("\n".join(lines) + "\n")


def make_srycoo_p1():
    """srycoo.cif as pymatgen writes it in P1: Sr (0.7) and Y (0.3) as two rows on each of 16
    places."""
    from pymatgen.io.cif import CifWriter
    CifWriter(Structure.from_file(os.path.join(HERE, "srycoo.cif"))).write_file(os.path.join(HERE, "srycoo-p1.cif"))


def make_nacl_centred_copies():
    """Rock salt in F m -3 m listing all 8 atoms of its cell: the face-centring repeats each of
    Na and Cl four times over."""
    lines = ["# NaCl in F m -3 m listing the atoms its centring makes (make_hazards.py)", "data_NaCl_Fm-3m_copies",
             "_symmetry_space_group_name_H-M   'F m -3 m'", "_symmetry_Int_Tables_number   225",
             "_cell_length_a   5.6402", "_cell_length_b   5.6402", "_cell_length_c   5.6402",
             "_cell_angle_alpha   90", "_cell_angle_beta   90", "_cell_angle_gamma   90",
             "loop_", " _atom_site_label", " _atom_site_type_symbol", " _atom_site_fract_x",
             " _atom_site_fract_y", " _atom_site_fract_z"]
    na = [(0, 0, 0), (0, 0.5, 0.5), (0.5, 0, 0.5), (0.5, 0.5, 0)]
    for n, p in enumerate(na):
        lines.append("  Na%d Na %.4f %.4f %.4f" % (n + 1, p[0], p[1], p[2]))
    for n, p in enumerate(na):
        lines.append("  Cl%d Cl %.4f %.4f %.4f" % (n + 1, (p[0] + 0.5) % 1, p[1], p[2]))
    with open(os.path.join(HERE, "nacl-fm3m-copies.cif"), "w") as out:
        out.write("\n".join(lines) + "\n")


H2_LONG_AXIS = """H2 standing across the c face of a 100 A axis, on a Cu layer
1.0
3.0 0.0 0.0
0.0 3.0 0.0
0.0 0.0 100.0
Cu H
1 2
Direct
0.0 0.0 0.5
0.5 0.5 0.996
0.5 0.5 0.004
"""


def main():
    make_c_minus_1()
    make_quartz_left_handed()
    make_nacl_face_copies()
    make_srycoo_p1()
    make_nacl_centred_copies()
    crystal_ref("quartz-left-handed", os.path.join(HERE, "quartz-left-handed-POSCAR"), keep_vectors=True)
    # pymatgen refuses a file whose sites overlap; ASE reads the cell's 8 atoms (each copy once).
    nacl = read(os.path.join(HERE, "nacl-p1-copies.cif"))
    nacl.wrap()
    vectors = cellpar_to_cell(nacl.cell.cellpar())
    write_ref(os.path.join(HERE, "nacl-p1-copies.ref"), vectors, nacl.get_chemical_symbols(),
              nacl.get_scaled_positions() @ vectors)
    # pymatgen refuses the face-centred copies as overlapping sites too; ASE reads the 8 atoms.
    nacl = read(os.path.join(HERE, "nacl-fm3m-copies.cif"))
    nacl.wrap()
    vectors = cellpar_to_cell(nacl.cell.cellpar())
    write_ref(os.path.join(HERE, "nacl-fm3m-copies.ref"), vectors, nacl.get_chemical_symbols(),
              nacl.get_scaled_positions() @ vectors)
    # Two atoms of one element bonded across a face of a long axis: 0.8 A apart, 0.008 apart in
    # cell coordinates.
    with open(os.path.join(HERE, "h2-long-axis-POSCAR"), "w") as out:
        out.write(H2_LONG_AXIS)
    crystal_ref("h2-long-axis", os.path.join(HERE, "h2-long-axis-POSCAR"), keep_vectors=True)
    crystal_ref("hydromagnesite", os.path.join(HERE, "hydromagnesite-CONTCAR"), keep_vectors=True)
    crystal_ref("neb1-04", os.path.join(HERE, "neb1-04-POSCAR"), keep_vectors=True)
    crystal_ref("TiO2-outside", os.path.join(DATA, "vasp", "POSCAR-vasp5-direct"), keep_vectors=True)
    for name in ("P24Ru4H252C296S24N16", "Cod_2100513", "Li10GeP2S12", "site_type_symbol_test", "srycoo",
                 "Cod_4115344", "srycoo-p1", "Mg2Al2SiO9H4-Amesite", "MgAl2O4-Spinel"):
        crystal_ref(name, os.path.join(HERE, name + ".cif"))
    crystal_ref("CoFeNiAs3-Skutterudite", os.path.join(HERE, "CoFeNiAs3-Skutterudite.cif"), over_full=True)
    for name in ("AgO_kpath_test", "AgO-C-1", "nosymm", "Cu7Te5", "ICSD_170"):
        crystal_ref(name, os.path.join(HERE, name + ".cif"))
    crystal_ref("C26H16BeN2O2S2", os.path.join(DATA, "cif", "C26H16BeN2O2S2.cif"))
    # The box trajectory at its third step, as ASE reads that frame.
    box = read(os.path.join(DATA, "export", "roundtrip", "nacl-box.xyz"), index=2)
    cell = box.cell.array
    frac = box.get_scaled_positions(wrap=True)
    write_ref(os.path.join(HERE, "nacl-box-step3.ref"), cell, box.get_chemical_symbols(), frac @ cell)
    mol = read(os.path.join(DATA, "export", "readback", "ethanol.xyz"))
    write_ref(os.path.join(HERE, "ethanol.ref"), None, mol.get_chemical_symbols(), mol.positions)


# The precision (Angstrom) a reading of a written text is held to where the file states its places
# more coarsely than 2e-4 A: amesite gives 0.1667 for the 1/6 its centring makes 0.6667 of, which
# the program reads as 2/3 and pymatgen as written (3.1e-4 A apart on its 9.2 A axis).
PRECISION = {"Mg2Al2SiO9H4-Amesite": 5e-4}


def read_written():
    import glob
    import sys
    from ase.io import read as ase_read
    faults = []
    for path in sorted(glob.glob(os.path.join(HERE, "*.written.*"))):
        if path.endswith(".expect"):
            continue
        name = os.path.basename(path).split(".written.")[0]
        # A column written with the CIF panel's "Set P1" has the crystal of its file.
        if name.endswith("-setP1"):
            name = name[:-len("-setP1")]
        is_cif = path.endswith(".cif")
        ext = path.split(".written.")[1]
        if ext in ("fplo", "crm"):
            # A text that names a group: read by the format's layout, ASE expanding the group in
            # the setting the format defines (../readback/make_readback.py).
            sys.path.insert(0, os.path.join(os.path.dirname(HERE), "readback"))
            import make_readback
            ref = make_readback.standard(make_readback.read_structure(os.path.join(HERE, name + ".ref")))
            got = make_readback.standard(make_readback.read_with("ase-spacegroup", path, ext))
            make_readback.write_structure(path + ".ase-spacegroup.expect", *got)
            found = make_readback.same_crystal(ref, got, 5e-3)
            faults += ["%s by ase-spacegroup: %s" % (os.path.basename(path), f) for f in found]
            print("%s by ase-spacegroup: %d atoms" % (os.path.basename(path), len(got[0])))
            continue
        ref = open(os.path.join(HERE, name + ".ref")).read().split("\n")
        ref_vectors = np.array([float(v) for v in ref[0].split()[1:]]).reshape(3, 3)
        ref_atoms = [l.split() for l in ref[2:] if l.strip()]
        for reader in ("pymatgen", "ase"):
            if reader == "pymatgen":
                s = Structure.from_file(path)
                # A mixed site lists each of its elements at its place, as the .ref does.
                symbols = [e.symbol for site in s for e in site.species.elements]
                frac = np.array([site.frac_coords % 1.0 for site in s for e in site.species.elements])
                par = list(s.lattice.abc) + list(s.lattice.angles)
                vectors = cellpar_to_cell(par) if is_cif else s.lattice.matrix
            else:
                a = ase_read(path)
                symbols = a.get_chemical_symbols()
                frac = a.get_scaled_positions(wrap=True)
                vectors = cellpar_to_cell(a.cell.cellpar()) if is_cif else a.cell.array
            write_ref(path + "." + reader + ".expect", vectors, symbols, frac @ vectors)
            if name == "quartz-left-handed":
                # The hand of the crystal: spglib on the reader's own cell finds P3_121 (152), not
                # its mirror image P3_221 (154).
                import spglib
                if reader == "pymatgen":
                    cell = (s.lattice.matrix, s.frac_coords, [site.specie.Z for site in s])
                else:
                    cell = (a.cell.array, a.get_scaled_positions(), a.get_atomic_numbers())
                group = spglib.get_symmetry_dataset(cell, symprec=1e-3)["number"]
                print("%s by %s: space group %d" % (os.path.basename(path), reader, group))
                if group != 152:
                    faults.append("%s by %s: space group %d, not 152" % (os.path.basename(path), reader, group))
            if is_cif and np.linalg.det(ref_vectors) < 0:
                # Constants make a right-handed cell: on -a, -b, -c of a left-handed reference the
                # atoms of the same crystal stand at -f.
                frac = -frac
            # Each atom of the reference has one of its element at its place, modulo the cell;
            # where the reference holds mixed sites (several elements on one place) a text
            # without occupancies (a POSCAR) holds one atom a site, of one of its elements.
            inv = np.linalg.inv(ref_vectors)
            ref_frac = [np.array([float(x) for x in xyz]) @ inv for _, *xyz in ref_atoms]
            sites = []
            for (sym, *_), f in zip(ref_atoms, ref_frac):
                for site in sites:
                    d = (site[0] - f + 0.5) % 1.0 - 0.5
                    if np.linalg.norm(d @ ref_vectors) < 1e-3:
                        site[1].add(sym)
                        break
                else:
                    sites.append([f, {sym}])
            if len(sites) < len(ref_atoms) and len(symbols) == len(sites):
                worst = 0.0
                for sym, f in zip(symbols, frac):
                    best = np.inf
                    for site in sites:
                        if sym in site[1]:
                            d = (site[0] - f + 0.5) % 1.0 - 0.5
                            best = min(best, np.linalg.norm(d @ ref_vectors))
                    worst = max(worst, best)
                print("%s by %s: %d atoms on %d sites, within %.2e A" % (os.path.basename(path), reader, len(symbols), len(sites), worst))
                if not worst < PRECISION.get(name, 2e-4):
                    faults.append("%s by %s: an atom %.3g A from its site" % (os.path.basename(path), reader, worst))
                continue
            if len(symbols) != len(ref_atoms):
                faults.append("%s by %s: %d atoms for %d" % (os.path.basename(path), reader, len(symbols), len(ref_atoms)))
                continue
            inv = np.linalg.inv(ref_vectors)
            worst = 0.0
            for sym, *xyz in ref_atoms:
                f = np.array([float(x) for x in xyz]) @ inv
                d = (frac - f + 0.5) % 1.0 - 0.5
                dist = np.linalg.norm(d @ ref_vectors, axis=1)
                dist[[k for k, t in enumerate(symbols) if t != sym]] = np.inf
                worst = max(worst, dist.min())
            print("%s by %s: %d atoms, within %.2e A" % (os.path.basename(path), reader, len(symbols), worst))
            if not worst < PRECISION.get(name, 2e-4):
                faults.append("%s by %s: an atom %.3g A from its place" % (os.path.basename(path), reader, worst))
    if faults:
        print("\n".join(faults))
        sys.exit(1)
    print("OK")


if __name__ == "__main__":
    import sys
    if sys.argv[1:] == ["read"]:
        read_written()
    else:
        main()
