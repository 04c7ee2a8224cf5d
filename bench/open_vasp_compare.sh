#!/usr/bin/env bash
# Opens a large CHGCAR (a 200^3 grid, about 145 MB) and a large OUTCAR (a relaxation of 64 atoms in
# 1500 steps, about 120 MB) with two builds of the program side by side, the way a person opens
# them (the whole program, a batch script that quits, under Xvfb), and prints for each file and
# build the wall time, processor time and peak memory beyond start-up (which a 3-atom XYZ
# measures). The runs of the two builds alternate; each figure is the best of RUNS. Not a test.
#   bash bench/open_vasp_compare.sh OLD_KORVIX NEW_KORVIX [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: $0 OLD_KORVIX NEW_KORVIX [RUNS]" >&2; exit 1; }
old="$(realpath -m "$1")"
new="$(realpath -m "$2")"
runs="${3:-3}"
for k in "$old" "$new"; do
    [ -x "$k" ] || { echo "$0: no program $k" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/chgcar" "$work/outcar" "$work/small"

/usr/bin/python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
rng = random.Random(5)

with open(work + "/small/small.xyz", "w") as f:
    f.write("3\nwater\nO 0.0 0.0 0.0\nH 0.757 0.586 0.0\nH -0.757 0.586 0.0\n")

def fortran_e(v):
    # E17.11 as VASP writes it: 0.ddddddddddE+xx
    if v == 0:
        return " 0.0000000000E+00"
    m, e = ("%.10E" % abs(v)).split("E")
    digits = m.replace(".", "")[:10]
    return " %s.%sE%+03d" % ("-" if v < 0 else "0", digits, int(e) + 1)

g = 200
with open(work + "/chgcar/CHGCAR", "w") as f:
    f.write("generated\n   1.0\n    10.0 0.0 0.0\n    0.0 10.0 0.0\n    0.0 0.0 10.0\n   Si   O\n     4     4\n"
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
with open(work + "/outcar/OUTCAR", "w") as f:
    f.write(" vasp.6.3.2 27Jun22 (build Jul 19 2022 13:36:42) complex\n POTCAR:    PAW_PBE Si 05Jan2001\n"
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
PY
printf 'quit\n' > "$work/quit"

# "wall cpu max_rss_kB" of one run of KORVIX on FILE.
run() {
    HOME="$work/home" xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/time -v "$1" -s "$work/quit" "$2" \
        > /dev/null 2> "$work/time.log" || true
    awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; w = s }
        /User time/ { u = $2 } /System time/ { y = $2 } /Maximum resident set size/ { r = $2 }
        END { print w, u + y, r }' "$work/time.log"
}
best() {  # the lowest wall time, processor time and peak of the runs
    awk 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 < c { c = $2 } NR == 1 || $3 < m { m = $3 } END { print w, c, m }'
}

files=(small/small.xyz chgcar/CHGCAR outcar/OUTCAR)
declare -A fig
for f in "${files[@]}"; do
    cat "$work/$f" > /dev/null  # from the page cache, for both builds alike
    : > "$work/old.txt"; : > "$work/new.txt"
    for ((r = 0; r < runs; ++r)); do
        run "$old" "$work/$f" >> "$work/old.txt"
        run "$new" "$work/$f" >> "$work/new.txt"
    done
    fig[old,$f]="$(best < "$work/old.txt")"
    fig[new,$f]="$(best < "$work/new.txt")"
done

echo "old: $old"
echo "new: $new"
echo "Beyond start-up (3-atom XYZ), best of $runs alternating runs:"
printf '%-8s %5s  %8s %8s %8s  %8s %8s %8s\n' file MB old_s old_cpu old_MB new_s new_cpu new_MB
for f in chgcar/CHGCAR outcar/OUTCAR; do
    read -r ow oc om <<< "${fig[old,$f]}"
    read -r nw nc nm <<< "${fig[new,$f]}"
    read -r sow soc som <<< "${fig[old,small/small.xyz]}"
    read -r snw snc snm <<< "${fig[new,small/small.xyz]}"
    printf '%-8s %5d  %8.2f %8.2f %8d  %8.2f %8.2f %8d\n' "$(basename "$f")" "$(( $(stat -c %s "$work/$f") / 1000000 ))" \
        "$(awk -v a="$ow" -v b="$sow" 'BEGIN { print a - b }')" "$(awk -v a="$oc" -v b="$soc" 'BEGIN { print a - b }')" \
        $(( (om - som) / 1024 )) \
        "$(awk -v a="$nw" -v b="$snw" 'BEGIN { print a - b }')" "$(awk -v a="$nc" -v b="$snc" 'BEGIN { print a - b }')" \
        $(( (nm - snm) / 1024 ))
done
