"""The big VASP files of the bench scripts, made at run time: a CHGCAR on a 200^3 grid (about
138 MB) and the OUTCAR of a relaxation of 64 atoms in 1,500 steps (about 122 MB), each with the
first line the caller gives."""
import random


def fortran_e(v):
    # E17.11 as VASP writes it: 0.ddddddddddE+xx
    if v == 0:
        return " 0.0000000000E+00"
    m, e = ("%.10E" % abs(v)).split("E")
    digits = m.replace(".", "")[:10]
    return " %s.%sE%+03d" % ("-" if v < 0 else "0", digits, int(e) + 1)


def write_chgcar(path, first_line="generated\n", seed=5):
    rng = random.Random(seed)
    g = 200
    with open(path, "w", encoding="utf-8") as f:
        f.write(first_line)
        f.write("   1.0\n    10.0 0.0 0.0\n    0.0 10.0 0.0\n    0.0 0.0 10.0\n   Si   O\n     4     4\n"
                "Direct\n  0.0 0.0 0.0\n  0.5 0.5 0.0\n  0.5 0.0 0.5\n  0.0 0.5 0.5\n  0.25 0.25 0.25\n"
                "  0.75 0.75 0.25\n  0.75 0.25 0.75\n  0.25 0.75 0.75\n\n  %d  %d  %d\n" % (g, g, g))
        values = [fortran_e(rng.gauss(5.0, 3.0)) for _ in range(4096)]
        total, count, out = g * g * g, 0, []
        while count < total:
            k = min(5, total - count)
            out.append("".join(values[(count + j) % 4096] for j in range(k)) + "\n")
            count += k
            if len(out) >= 20000:
                f.write("".join(out))
                out = []
        f.write("".join(out))


OUTCAR_FIRST_LINE = " vasp.6.3.2 27Jun22 (build Jul 19 2022 13:36:42) complex\n"


def write_outcar(path, first_line=OUTCAR_FIRST_LINE, seed=5):
    rng = random.Random(seed)
    n = 64
    electronic = "".join(
        "    POTLOK:  cpu time    0.0193: real time    0.0193\n"
        "    SETDIJ:  cpu time    0.0035: real time    0.0035\n"
        "    EDDAV:  cpu time    0.1201: real time    0.1203\n"
        "    DOS:  cpu time    0.0011: real time    0.0011\n"
        "    --------------------------------------------\n"
        "      LOOP:  cpu time    0.1592: real time    0.1596\n\n"
        " eigenvalue-minimisations  :   192\n"
        " total energy-change (2. order) :-0.1234567E-03  (-0.3456789E-05)\n"
        " number of electron     256.0000000 magnetization       0.0000000\n\n"
        "  free energy    TOTEN  =      -345.12345678 eV\n\n"
        "  energy without entropy =     -345.12345678  energy(sigma->0) =     -345.12345678\n\n" for _ in range(12))
    bands = " spin component 1\n\n" + "".join(
        " k-point %5d :       0.0000    0.0000    0.0000\n  band No.  band energies     occupation \n" % k
        + "".join("  %5d %11.4f %12.5f\n" % (b, -10 + 0.2 * b, 2.0 if b < 60 else 0.0) for b in range(1, 101)) + "\n"
        for k in range(1, 21))
    with open(path, "w", encoding="utf-8") as f:
        f.write(first_line)
        f.write(" POTCAR:    PAW_PBE Si 05Jan2001\n"
                " POTCAR:    PAW_PBE Si 05Jan2001\n   TITEL  = PAW_PBE Si 05Jan2001\n"
                "   number of dos      NEDOS =    301   number of ions     NIONS =     %d\n"
                "   ions per type =              %d\n" % (n, n))
        for step in range(1, 1501):
            parts = ["--------------------------------------- Iteration %6d(   1)  "
                     "---------------------------------------\n" % step, electronic, bands,
                     "      direct lattice vectors                 reciprocal lattice vectors\n"]
            for i in range(3):
                v = [10.0 if j == i else 0.0 for j in range(3)] + [0.1 if j == i else 0.0 for j in range(3)]
                parts.append("    %12.9f %12.9f %12.9f    %12.9f %12.9f %12.9f\n" % tuple(v))
            parts.append(" POSITION                                       TOTAL-FORCE (eV/Angst)\n"
                         " -----------------------------------------------------------------------------------\n")
            for a in range(n):
                parts.append(" %12.5f %12.5f %12.5f   %13.6f %13.6f %13.6f\n" % (
                    5 + 5 * rng.uniform(-1, 1), 5 + 5 * rng.uniform(-1, 1), 5 + 5 * rng.uniform(-1, 1),
                    rng.uniform(-1, 1), rng.uniform(-1, 1), rng.uniform(-1, 1)))
            e = -345.0 - step * 1e-4
            parts.append(" -----------------------------------------------------------------------------------\n\n"
                         "  FREE ENERGIE OF THE ION-ELECTRON SYSTEM (eV)\n"
                         "  ---------------------------------------------------\n"
                         "  free  energy   TOTEN  =      %14.8f eV\n\n"
                         "  energy  without entropy=  %14.8f  energy(sigma->0) =  %14.8f\n\n" % (e, e, e))
            f.write("".join(parts))
