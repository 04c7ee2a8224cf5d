#!/usr/bin/python3
"""Reference powder patterns from pymatgen's XRDCalculator for the diffraction tests.

Fe.cif, monoc_1028.cif and CuCl.cif are copied unchanged from Debian's pymatgen-test-files
(/usr/share/doc/pymatgen-test-files/examples/test_files, MIT licence, the pymatgen developers).
Cu, Cu2O, FeO and hexagonal C are made here with pymatgen and written as CIF files with their
operators. So is olivine-mixed, an olivine (Pnma) whose two metal sites each hold magnesium and
iron half and half: the CIF lists both elements of a site on two rows at one place, with their
occupancies, and pymatgen's pattern weighs each element's form factor by its occupancy.

For every structure and wavelength the reference file NAME-LINE.xrd lists pymatgen's peaks, one
line each: 2theta (degrees), intensity (percent of the strongest), d (Angstrom), then the Miller
indices of every reflection family merged into the peak as h,k,l (hexagonal four-index triples
lose their i).

Run with Debian's Python (python3-pymatgen):
    /usr/bin/python3 tests/data/diffraction/make_xrd_reference.py
"""
import os
import shutil

from pymatgen.analysis.diffraction.xrd import XRDCalculator
from pymatgen.core import Lattice, Structure
from pymatgen.io.cif import CifWriter

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = "/usr/share/doc/pymatgen-test-files/examples/test_files"

WAVELENGTHS = {"Cu": 1.540598, "Mo": 0.709300}


def made():
    return {
        "Cu": Structure.from_spacegroup("Fm-3m", Lattice.cubic(3.615), ["Cu"], [[0, 0, 0]]),
        "Cu2O": Structure.from_spacegroup("Pn-3m", Lattice.cubic(4.2696), ["Cu", "O"],
                                          [[0, 0, 0], [0.25, 0.25, 0.25]]),
        "FeO": Structure.from_spacegroup("Fm-3m", Lattice.cubic(4.307), ["Fe", "O"], [[0, 0, 0], [0.5, 0.5, 0.5]]),
        "C-hex": Structure.from_spacegroup("P6_3/mmc", Lattice.hexagonal(2.464, 6.711), ["C", "C"],
                                           [[0, 0, 0.25], [1 / 3, 2 / 3, 0.25]]),
        "olivine-mixed": Structure.from_spacegroup(
            "Pnma", Lattice.orthorhombic(10.26, 6.00, 4.78),
            [{"Mg": 0.5, "Fe": 0.5}, {"Mg": 0.5, "Fe": 0.5}, "Si", "O", "O", "O"],
            [[0, 0, 0], [0.2774, 0.25, 0.9915], [0.0940, 0.25, 0.4265], [0.0913, 0.25, 0.7657],
             [0.4474, 0.25, 0.2215], [0.1628, 0.0331, 0.2777]]),
    }


def write_reference(name, structure, line, wavelength):
    pattern = XRDCalculator(wavelength=wavelength).get_pattern(structure, scaled=True, two_theta_range=(0, 90))
    with open(os.path.join(HERE, "%s-%s.xrd" % (name, line)), "w") as f:
        for x, y, hkls, d in zip(pattern.x, pattern.y, pattern.hkls, pattern.d_hkls):
            families = []
            for fam in hkls:
                idx = fam["hkl"]
                if len(idx) == 4:
                    idx = (idx[0], idx[1], idx[3])
                families.append("%d,%d,%d" % tuple(idx))
            f.write("%.12f %.9f %.9f %s\n" % (x, y, d, " ".join(families)))


def main():
    structures = {}
    for name in ("Fe", "monoc_1028", "CuCl"):
        # The copies are committed; they are refreshed when the package is installed.
        if os.path.exists(os.path.join(SOURCE, name + ".cif")):
            shutil.copyfile(os.path.join(SOURCE, name + ".cif"), os.path.join(HERE, name + ".cif"))
        structures[name] = Structure.from_file(os.path.join(HERE, name + ".cif"))
    for name, s in made().items():
        CifWriter(s, symprec=0.01).write_file(os.path.join(HERE, name + ".cif"))
        # Read back, so that the reference is of exactly the file the test reads.
        structures[name] = Structure.from_file(os.path.join(HERE, name + ".cif"))
    for name, s in structures.items():
        write_reference(name, s, "Cu", WAVELENGTHS["Cu"])
    write_reference("monoc_1028", structures["monoc_1028"], "Mo", WAVELENGTHS["Mo"])
    write_reference("CuCl", structures["CuCl"], "Mo", WAVELENGTHS["Mo"])


if __name__ == "__main__":
    main()
