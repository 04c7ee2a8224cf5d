#!/usr/bin/python3
"""Gaussian inputs exactly as Open Babel writes them, for opening through File > Open.

Open Babel starts its inputs with the comment line "!Put Keywords Here, check Charge and
Multiplicity." and a route line "#" that does not ask for ZMAT. For ASE's ethanol:
  obabel-cartesian.com   obabel -ogau (Cartesian coordinates)
  obabel-zmat.com        obabel -ogzmat (a Z-matrix with its variables)
and for each <name>.expect, in the layout of the other *.expect files, the Cartesian coordinates
Open Babel holds: for the Z-matrix those it reads back from it (obabel -igzmat -oxyz); Open Babel
cannot read its Cartesian input, so for that one the molecule it wrote (obabel -ixyz -oxyz).

Run with Debian's Python (python3-ase, openbabel):  /usr/bin/python3 make_obabel_inputs.py
"""
import os
import subprocess

from ase.build import molecule
from ase.io import write

here = os.path.dirname(os.path.abspath(__file__))
xyz = os.path.join(here, "ethanol-obabel.xyz")
write(xyz, molecule("CH3CH2OH"), format="xyz", comment="ethanol")
try:
    for name, out_format, back_from in (("obabel-cartesian", "gau", None), ("obabel-zmat", "gzmat", "gzmat")):
        text = subprocess.run(["obabel", "-ixyz", xyz, "-o" + out_format], check=True, capture_output=True,
                              text=True).stdout
        com = os.path.join(here, name + ".com")
        with open(com, "w") as out:
            out.write(text)
        source = ["-i" + back_from, com] if back_from else ["-ixyz", xyz]
        back = subprocess.run(["obabel"] + source + ["-oxyz"], check=True, capture_output=True,
                              text=True).stdout.splitlines()
        count = int(back[0])
        lines = ["cell none", "atoms %d" % count]
        for line in back[2:2 + count]:
            symbol, x, y, z = line.split()[:4]
            lines.append("%s %.12f %.12f %.12f" % (symbol, float(x), float(y), float(z)))
        with open(os.path.join(here, name + ".expect"), "w") as out:
            out.write("\n".join(lines) + "\n")
        print(name, count, "atoms")
finally:
    os.remove(xyz)
