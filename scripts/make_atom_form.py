#!/usr/bin/python3
"""Writes src/analysis/AtomFormData.cpp: the X-ray form-factor table of the powder pattern.

Each row is f(q) = a1 exp(-b1 q) + a2 exp(-b2 q) + a3 exp(-b3 q) + a4 exp(-b4 q) + c with
q = (sin(theta) / lambda)^2. Seven rows are kept exactly as the program has always stored them
(He, C, O, O-1, Fe, Cu, Lw). Every other neutral row from He to Cf is the International Tables
(1992) fit as Debian's gemmi-dev ships it in /usr/include/gemmi/it92.hpp. Es to No have no fit
there: they are the Cf row scaled so that f(0) equals the atomic number, a stop-gap until a
published fit is taken in. Ion rows other than O-1 are left out: the lookup takes the first row
of an element, so they are never reached.

Run with Debian's Python (python3-ase for the element symbols, gemmi-dev for the header):
    /usr/bin/python3 scripts/make_atom_form.py
"""
import os
import re

from ase.data import chemical_symbols

HEADER = "/usr/include/gemmi/it92.hpp"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "analysis", "AtomFormData.cpp")

# label, Z, a1, b1, a2, b2, a3, b3, a4, b4, c
KEPT = {
    "He": (2, "0.76844", "10.9071", "0.72694", "4.30779", "0.27631", "1.33127", "0.21572", "25.6848", "0.01249"),
    "C": (6, "1.93019", "12.7188", "1.87812", "28.6498", "1.57415", "0.59645", "0.37108", "65.0337", "0.24637"),
    "O": (8, "2.95648", "13.8964", "2.4524", "5.91765", "1.5051", "0.34537", "0.78135", "34.0811", "0.30413"),
    "O-1": (8, "3.22563", "18.4991", "3.01717", "6.6568", "1.42553", "0.40589", "0.90525", "61.1889", "0.42362"),
    "Fe": (26, "11.9185", "4.87394", "7.04848", "0.34023", "3.34326", "15.933", "2.27228", "79.0339", "1.40818"),
    "Cu": (29, "13.9352", "3.97779", "5.84833", "0.44555", "4.64221", "13.3971", "1.44753", "74.1605", "3.11686"),
    "Lw": (103, "36.3813", "0.40165", "33.1999", "3.13608", "16.6469", "13.7255", "3.31406", "119.377", "13.4313"),
}


def read_it92():
    rows = []
    for line in open(HEADER):
        m = re.match(r"\s*\{([^}]*)\},\s*//\s*(\S+)", line)
        if m:
            rows.append((m.group(2), [float(v) for v in m.group(1).split(",")]))
    # Entry 0 is a placeholder; entry Z is element Z.
    assert rows[1][0] == "H" and rows[98][0] == "Cf", rows[:2]
    return rows


def fmt(v):
    return "%.6g" % v


def main():
    it92 = read_it92()
    out = []
    for z in range(2, 104):
        sym = chemical_symbols[z] if z < 103 else "Lw"
        if sym in KEPT:
            row = KEPT[sym]
            out.append((sym, z, list(row[1:]), False))
            if sym == "O":
                out.append(("O-1", 8, list(KEPT["O-1"][1:]), False))
            continue
        if z <= 98:
            assert it92[z][0] == sym, (z, it92[z][0], sym)
            a = it92[z][1]
            vals = [a[0], a[4], a[1], a[5], a[2], a[6], a[3], a[7], a[8]]
            out.append((sym, z, [fmt(v) for v in vals], False))
        else:
            a = it92[98][1]
            scale = z / (a[0] + a[1] + a[2] + a[3] + a[8])
            vals = [a[0] * scale, a[4], a[1] * scale, a[5], a[2] * scale, a[6], a[3] * scale, a[7], a[8] * scale]
            out.append((sym, z, [fmt(v) for v in vals], True))
    with open(OUT, "w") as f:
        f.write("// Written by scripts/make_atom_form.py; edit that script, not this file.\n")
        f.write('#include "analysis/AtomForm.h"\n\n')
        f.write("const kxAtomForm kxAtomFormTable[] = {\n")
        for label, z, vals, stopgap in out:
            note = "  // stop-gap: the Cf fit scaled to f(0) = Z" if stopgap else ""
            f.write('    {"%s", %d, {%s}},%s\n' % (label, z, ", ".join("%sf" % v if "." in v or "e" in v else "%s.0f" % v for v in vals), note))
        f.write("};\n\n")
        f.write("const size_t kxAtomFormRows = sizeof(kxAtomFormTable) / sizeof(kxAtomFormTable[0]);\n")


if __name__ == "__main__":
    main()
