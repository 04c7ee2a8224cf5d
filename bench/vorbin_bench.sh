#!/usr/bin/env bash
# Times vorbin on a generated OUTCAR of about 150 MB (a relaxation of 64 atoms with selective
# dynamics; most of the file is electronic-step output, as in a real run). Prints the size, the
# number of table rows and the wall time. Not a test.
#   bash bench/vorbin_bench.sh [VORBIN] [MEGABYTES]
set -euo pipefail
cd "$(dirname "$0")/.."
vorbin="$(realpath "${1:-build/tools/vorbin/vorbin}")"
megabytes="${2:-150}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" "$megabytes" <<'PY'
import random, sys
work, megabytes = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
n = 64
cell = [[12.0, 0.0, 0.0], [0.0, 12.0, 0.0], [0.0, 0.0, 18.0]]
with open(work + "/POSCAR", "w") as f:
    f.write("bench\n1.0\n12 0 0\n0 12 0\n0 0 18\nSi\n%d\nSelective dynamics\nDirect\n" % n)
    for i in range(n):
        f.write("%.6f %.6f %.6f %s\n" % (rng.random(), rng.random(), rng.random(), "F F F" if i < 16 else "T T T"))
frac = [[rng.random(), rng.random(), rng.random()] for _ in range(n)]
electronic = "".join(
    "DAV: %3d    -0.123456789012E+03   -0.12345E-02   -0.12345E-03  1234   0.123E-01\n"
    "  free energy    TOTEN  =      -123.45678901 eV\n"
    "  energy without entropy =     -123.45678901  energy(sigma->0) =     -123.45678901\n"
    "  Ewald energy   TEWEN  =      -1234.56789012\n  -Hartree energ DENC   =      -2345.67890123\n"
    "  -exchange      EXHF   =         0.00000000\n  -V(xc)+E(xc)   XCENC  =        56.78901234\n"
    "  PAW double counting   =      1234.56789012    -1234.56789012\n"
    "  entropy T*S    EENTRO =        -0.00012345\n  eigenvalues    EBANDS =      -345.67890123\n"
    "  atomic energy  EATOM  =      4567.89012345\n  Solvation  Ediel_sol  =         0.00000000\n"
    "  ---------------------------------------------------\n" % k for k in range(1, 41))
size, step = 0, 0
with open(work + "/OUTCAR", "w") as f:
    f.write(" POTCAR:    PAW_PBE Si 05Jan2001\n   ions per type =   %d\n" % n)
    while size < megabytes * 1000000:
        step += 1
        parts = ["--------------------------------------- Iteration %6d(   1)  ---------------------------------------\n" % step, electronic,
                 "      direct lattice vectors                 reciprocal lattice vectors\n"]
        parts += ["  %13.9f%13.9f%13.9f  %13.9f%13.9f%13.9f\n" % (tuple(v) + (0.0, 0.0, 0.0)) for v in cell]
        parts.append(" POSITION                                       TOTAL-FORCE (eV/Angst)\n"
                     " -----------------------------------------------------------------------------------\n")
        for i in range(n):
            frac[i] = [(x + rng.uniform(-0.002, 0.002)) % 1.0 for x in frac[i]]
            x = [frac[i][k] * cell[k][k] for k in range(3)]
            parts.append(" %12.5f %12.5f %12.5f    %13.6f %13.6f %13.6f\n" % (x[0], x[1], x[2], rng.uniform(-1, 1), rng.uniform(-1, 1), rng.uniform(-1, 1)))
        e = -123.0 - 1.0 / step
        parts.append(" -----------------------------------------------------------------------------------\n\n"
                     "  FREE ENERGIE OF THE ION-ELECTRON SYSTEM (eV)\n  ---------------------------------------------------\n"
                     "  free  energy   TOTEN  = %18.8f eV\n\n"
                     "  energy  without entropy=%18.8f  energy(sigma->0) =%18.8f\n\n" % (e, e, e))
        text = "".join(parts)
        f.write(text)
        size += len(text)
PY

size="$(du -m "$work/OUTCAR" | cut -f1)"
cd "$work"
cat OUTCAR > /dev/null  # from the page cache, as a second run would read it
# The yardstick: cat reading the same bytes.
start="$(date +%s.%N)"
cat OUTCAR > /dev/null
end="$(date +%s.%N)"
catTime="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')"
start="$(date +%s.%N)"
"$vorbin" > table.txt
end="$(date +%s.%N)"
rows="$(($(wc -l < table.txt) - 1))"
vorbinTime="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')"
echo "vorbin: OUTCAR of ${size} MB, ${rows} rows, ${vorbinTime} s; cat: ${catTime} s ($(awk -v a="$vorbinTime" -v b="$catTime" 'BEGIN { printf "%.1f", a / b }') times)"
