#!/usr/bin/env bash
# Opens big files the way a person would (the whole program, a batch script that quits, under
# Xvfb) and prints per file the time and peak memory beyond start-up, which a 3-atom XYZ measures.
# When Debian's python3-ase is installed the same files are read with it, beyond its import, for
# comparison. Each figure is the best of RUNS alternating runs. Not a test.
#   bash bench/open_files.sh [KORVIX] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
korvix="$(realpath -m "${1:-build/korvix}")"
[ -x "$korvix" ] || { echo "$0: no program $korvix; build it first: bash scripts/build.sh" >&2; exit 1; }
runs="${2:-3}"
python=/usr/bin/python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"

"$python" - "$work" <<'PY'
import random, sys
work = sys.argv[1]
rng = random.Random(11)
symbols = ["C", "H", "O", "N", "Si"]

with open(work + "/small.xyz", "w") as f:
    f.write("3\nwater\nO 0.0 0.0 0.0\nH 0.757 0.586 0.0\nH -0.757 0.586 0.0\n")

# One structure of 200,000 atoms in a box of about 130 A.
n = 200000
with open(work + "/big.xyz", "w") as f:
    f.write("%d\nbig box\n" % n)
    for i in range(n):
        f.write("%-2s %21.12f %21.12f %21.12f\n" % (symbols[i % 5], rng.uniform(0, 130), rng.uniform(0, 130), rng.uniform(0, 130)))

# A trajectory: 100 frames of 10,000 atoms with a cell per frame.
n, frames = 10000, 100
base = [(rng.uniform(0, 48), rng.uniform(0, 48), rng.uniform(0, 48)) for _ in range(n)]
with open(work + "/traj.xyz", "w") as f:
    for k in range(frames):
        f.write("%d\nLattice=\"48.0 0.0 0.0 0.0 48.0 0.0 0.0 0.0 48.0\" Properties=species:S:1:pos:R:3 step=%d pbc=\"T T T\"\n" % (n, k))
        lines = []
        for i, (x, y, z) in enumerate(base):
            d = 0.01 * k
            lines.append("%-2s %15.8f %15.8f %15.8f\n" % (symbols[i % 5], x + d, y - d, z + 0.5 * d))
        f.write("".join(lines))

# A charge density on a 200^3 grid, five values a line.
g = 200
with open(work + "/CHGCAR", "w") as f:
    f.write("bench\n1.0\n10.0 0.0 0.0\n0.0 10.0 0.0\n0.0 0.0 10.0\nSi\n2\nDirect\n0.0 0.0 0.0\n0.25 0.25 0.25\n\n")
    f.write("%5d%5d%5d\n" % (g, g, g))
    total = g * g * g
    vals = [" %17.11E" % (rng.random() * 10.0) for _ in range(4096)]
    out, count = [], 0
    while count < total:
        k = min(5, total - count)
        out.append("".join(vals[(count + j) % 4096] for j in range(k)) + "\n")
        count += k
        if len(out) >= 20000:
            f.write("".join(out))
            out = []
    f.write("".join(out))
PY
printf 'quit\n' > "$work/quit"

# Reads "wall cpu max_rss_kB" from the report of /usr/bin/time -v in $work/time.log.
figures() {
    awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; w = s }
        /User time/ { u = $2 } /System time/ { y = $2 } /Maximum resident set size/ { r = $2 }
        END { print w, u + y, r }' "$work/time.log"
}
measure() {
    /usr/bin/time -v "$@" > /dev/null 2> "$work/time.log" || true
    figures
}
best() {  # the lowest wall time, processor time and peak of the runs
    awk 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 < c { c = $2 } NR == 1 || $3 < m { m = $3 } END { print w, c, m }'
}
spread() {  # how far the runs lie apart: highest less lowest of each figure (at least 0.01 s and 1 MB)
    awk '{ for (i = 1; i <= 3; ++i) { if (NR == 1 || $i < lo[i]) lo[i] = $i; if (NR == 1 || $i > hi[i]) hi[i] = $i } }
        END { w = hi[1] - lo[1]; c = hi[2] - lo[2]; m = hi[3] - lo[3]
              printf "%.2f %.2f %d\n", (w < 0.01 ? 0.01 : w), (c < 0.01 ? 0.01 : c), (m < 1024 ? 1024 : m) }'
}
# A figure beyond start-up: the file's less the start-up's; where that is within the start-up's
# own spread between runs (a loaded machine can even make it negative) it is told as "<spread".
beyond() {  # beyond FILE_FIGURE STARTUP_FIGURE SPREAD [SCALE]
    awk -v a="$1" -v b="$2" -v s="$3" -v k="${4:-1}" 'BEGIN { d = a - b
        if (d < s) printf (k == 1 ? "<%.2f" : "<%d"), s / k; else printf (k == 1 ? "%.2f" : "%d"), d / k }'
}

has_ase=0
"$python" -c "import ase.io" 2> /dev/null && has_ase=1

run_korvix() {
    HOME="$work/home" xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/time -v "$korvix" -s "$work/quit" "$1" > /dev/null 2> "$work/time.log" || true
    figures
}
ase_code() {
    case "$1" in
    *CHGCAR) echo "from ase.calculators.vasp import VaspChargeDensity; VaspChargeDensity('$1')" ;;
    none) echo "import ase.io" ;;
    *) echo "import ase.io; ase.io.read('$1', index=':')" ;;
    esac
}

declare -A kt kc km at ac am
for f in small.xyz big.xyz traj.xyz CHGCAR; do
    : > "$work/k.txt"; : > "$work/a.txt"; : > "$work/i.txt"
    for ((r = 0; r < runs; ++r)); do
        run_korvix "$work/$f" >> "$work/k.txt"
        if ((has_ase)); then
            measure "$python" -c "$(ase_code "$work/$f")" >> "$work/a.txt"
            [ "$f" = small.xyz ] && measure "$python" -c "$(ase_code none)" >> "$work/i.txt"
        fi
    done
    read -r kt[$f] kc[$f] km[$f] < <(best < "$work/k.txt")
    [ "$f" = small.xyz ] && read -r ks_w ks_c ks_m < <(spread < "$work/k.txt")
    if ((has_ase)); then
        read -r at[$f] ac[$f] am[$f] < <(best < "$work/a.txt")
        [ "$f" = small.xyz ] && read -r at[import] ac[import] am[import] < <(best < "$work/i.txt")
    fi
done

# Wall time is what a person waits; on a busy machine the processor time (user + system, all
# threads) is the steadier figure.
echo "Korvix start-up (3-atom XYZ): ${kt[small.xyz]} s wall, ${kc[small.xyz]} s processor, $((km[small.xyz] / 1024)) MB"
((has_ase)) && echo "ASE import: ${at[import]} s wall, ${ac[import]} s processor, $((am[import] / 1024)) MB"
echo "Beyond start-up (a figure within the start-up's own spread between runs is told as <spread):"
printf '%-10s %5s %9s %9s %9s %9s %9s %9s %7s\n' file MB korvix_s korvix_cpu korvix_MB ase_s ase_cpu ase_MB cpu_x
for f in big.xyz traj.xyz CHGCAR; do
    size=$(( $(stat -c %s "$work/$f") / 1000000 ))
    ks="$(beyond "${kt[$f]}" "${kt[small.xyz]}" "$ks_w")"
    kc2="$(beyond "${kc[$f]}" "${kc[small.xyz]}" "$ks_c")"
    kmem="$(beyond "${km[$f]}" "${km[small.xyz]}" "$ks_m" 1024)"
    if ((has_ase)); then
        as="$(awk -v a="${at[$f]}" -v b="${at[import]}" 'BEGIN { printf "%.2f", a - b }')"
        ac2="$(awk -v a="${ac[$f]}" -v b="${ac[import]}" 'BEGIN { printf "%.2f", a - b }')"
        amem=$(( (am[$f] - am[import]) / 1024 ))
        ratio="$(awk -v a="$ac2" -v k="$kc2" 'BEGIN { if (k !~ /^</ && k > 0) printf "%.1fx", a / k; else print "-" }')"
    else
        as=-; ac2=-; amem=-; ratio=-
    fi
    printf '%-10s %5s %9s %9s %9s %9s %9s %9s %7s\n' "$f" "$size" "$ks" "$kc2" "$kmem" "$as" "$ac2" "$amem" "$ratio"
done
