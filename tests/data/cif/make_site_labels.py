#!/usr/bin/python3
"""Writes site-labels.cif, site-labels-typed.cif and site-labels.expect.

The two CIFs list one site of a P1 cell for every form of site label that the crystal libraries
installed here write (Avogadro's crystals in /usr/share/avogadro2/crystals and Debian's
pymatgen-test-files), and the forms crystallographers write that those libraries lack:

- site-labels.cif has no _atom_site_type_symbol: the label is the only name of the atom.
- site-labels-typed.cif gives every label with its type symbol, in each pairing of label and
  type symbol those libraries write (the type names the element, whatever the label).

A form is a label with its digits taken as one ("O12" and "O3" are one form); the first label met
of each form is kept. site-labels.expect holds, for every site, the element pymatgen reads when
that site stands alone in the file's block:

    <fixture> <label> <element>

Labels that name a ghost or a vacancy (Bq, Va, X) are not listed: they are no atoms, and the
ghost table of the element names tests covers them.

Run with Debian's python3 (python3-pymatgen, pymatgen-test-files):

    /usr/bin/python3 tests/data/cif/make_site_labels.py
"""
import glob
import io
import os
import re
import warnings

from pymatgen.io.cif import CifFile, CifParser

here = os.path.dirname(os.path.abspath(__file__))
libraries = ["/usr/share/avogadro2/crystals", "/usr/share/doc/pymatgen-test-files/examples/test_files"]

# Forms the libraries lack: oxygen of bridges, of hydroxyls and of water, told by a letter after O.
extra_untyped = ["Ob1", "Oll", "Ow1", "Hw1", "Oh", "Ot", "Onb2", "O1A", "Si1_a", "Ca2+", "Wat", "Wat10", "WatX1",
                 "OW1", "HW2", "Cq1"]
extra_typed = [("Ow1", "O"), ("Wat1", "O"), ("Ob1", "O2-")]
no_atom = re.compile(r"^(bq|va|vac|x)([^a-z]|$)", re.I)


def form(text):
    return re.sub(r"\d+", "9", text)


def library_labels():
    untyped, typed = {}, {}
    files = []
    for root in libraries:
        files += sorted(glob.glob(os.path.join(root, "**", "*.cif"), recursive=True))
    for path in files:
        try:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                blocks = CifFile.from_file(path).data.values()
        except Exception:
            continue
        for block in blocks:
            d = block.data
            if "_atom_site_label" not in d:
                continue
            labels = d["_atom_site_label"]
            if "_atom_site_type_symbol" in d:
                for label, symbol in zip(labels, d["_atom_site_type_symbol"]):
                    typed.setdefault((form(label), form(symbol)), (label, symbol))
            else:
                for label in labels:
                    if label not in "?." and not no_atom.match(label):
                        untyped.setdefault(form(label), label)
    return list(untyped.values()), list(typed.values())


header = """data_labels
_cell_length_a 10.0
_cell_length_b 10.0
_cell_length_c 10.0
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
_symmetry_space_group_name_H-M 'P 1'
loop_
_symmetry_equiv_pos_as_xyz
  'x, y, z'
loop_
_atom_site_label
"""


def block(rows, typed):
    text = header
    if typed:
        text += "_atom_site_type_symbol\n"
    text += "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
    for row in rows:
        text += row + "\n"
    return text


def rows_of(sites, typed):
    rows = []
    n = len(sites)
    for i, site in enumerate(sites):
        # Distinct places well inside the cell.
        x = 0.1 + 0.8 * i / max(n, 1)
        y = 0.1 + 0.8 * ((7 * i) % n) / n
        z = 0.1 + 0.8 * ((13 * i) % n) / n
        names = "%-8s %-6s" % site if typed else "%-8s" % site
        rows.append("%s %.6f %.6f %.6f" % (names, x, y, z))
    return rows


def element_alone(text):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        structures = CifParser(io.StringIO(text)).get_structures(primitive=False)
    s = structures[0]
    assert len(s) == 1, text
    return s[0].specie.symbol


def main():
    untyped, typed = library_labels()
    for label in extra_untyped:
        if label not in untyped:
            untyped.append(label)
    for pair in extra_typed:
        if pair not in typed:
            typed.append(pair)
    expect = []
    for name, sites, is_typed in (("site-labels.cif", untyped, False), ("site-labels-typed.cif", typed, True)):
        rows = rows_of(sites, is_typed)
        with open(os.path.join(here, name), "w") as f:
            f.write(block(rows, is_typed))
        for site, row in zip(sites, rows):
            label = site[0] if is_typed else site
            expect.append("%s %s %s" % (name, label, element_alone(block([row], is_typed))))
    with open(os.path.join(here, "site-labels.expect"), "w") as f:
        f.write("# written by make_site_labels.py: the element pymatgen reads for each site standing alone\n")
        f.write("\n".join(expect) + "\n")


main()
