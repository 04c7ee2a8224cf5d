#!/usr/bin/env bash
# Long trajectories side by side with ASE: a 100 x 10,000-atom XYZ (about 54 MB) and a
# 1,000 x 10,000-atom XYZ (about 540 MB), made here at run time, opened by the whole program to
# its first picture (a batch script that quits, under Xvfb) and read by ASE
# (ase.io.read(file, index=':')). For each it prints the time and the peak memory beyond
# start-up (a 3-atom XYZ for the program, the bare import for ASE), how both grow from 100 to
# 1,000 frames, and that growth per frame and atom in bytes beside the 24 bytes of three
# doubles. Several programs (two builds, say) are measured in the same run, each beside the same
# ASE figures. Where a program's folder holds bench/bench_TrajectoryPlayer, the player steps
# through the 1,000 frames too and prints the time of a step near the start and near the end.
# The load of the machine is printed before and after. Each figure is the best of RUNS
# (default 2) alternating runs. Not a test.
#   [RUNS=N] bash bench/trajectory_memory.sh [KORVIX...]
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- build/korvix
programs=()
for p in "$@"; do
    p="$(realpath -m "$p")"
    [ -x "$p" ] || { echo "$0: no program $p; build it first: bash scripts/build.sh" >&2; exit 1; }
    programs+=("$p")
done
runs="${RUNS:-2}"
python=/usr/bin/python3
"$python" -c "import ase.io" 2> /dev/null || { echo "$0: needs Debian's python3-ase" >&2; exit 1; }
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
# 10,000 atoms in a periodic box of 48 A, each moving a little from frame to frame.
n = 10000
base = [(rng.uniform(0, 48), rng.uniform(0, 48), rng.uniform(0, 48)) for _ in range(n)]
def frame(k):
    head = "%d\nLattice=\"48.0 0.0 0.0 0.0 48.0 0.0 0.0 0.0 48.0\" Properties=species:S:1:pos:R:3 step=%d pbc=\"T T T\"\n" % (n, k)
    d = 0.01 * k
    return head + "".join("%-2s %15.8f %15.8f %15.8f\n" % (symbols[i % 5], x + d, y - d, z + 0.5 * d)
                          for i, (x, y, z) in enumerate(base))
with open(work + "/traj100.xyz", "w") as short, open(work + "/traj1000.xyz", "w") as long_:
    for k in range(1000):
        text = frame(k)
        if k < 100:
            short.write(text)
        long_.write(text)
PY
printf 'quit\n' > "$work/quit"

source bench/measure.sh

echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
declare -A kt kc km at ac am
for f in small.xyz traj100.xyz traj1000.xyz; do
    : > "$work/a.txt"
    for ((i = 0; i < ${#programs[@]}; ++i)); do : > "$work/k$i.txt"; done
    for ((r = 0; r < runs; ++r)); do
        for ((i = 0; i < ${#programs[@]}; ++i)); do run_korvix "${programs[$i]}" "$work/$f" >> "$work/k$i.txt"; done
        if [ "$f" = small.xyz ]; then run_ase none >> "$work/a.txt"; else run_ase "$work/$f" >> "$work/a.txt"; fi
    done
    for ((i = 0; i < ${#programs[@]}; ++i)); do read -r kt[$i,$f] kc[$i,$f] km[$i,$f] < <(best < "$work/k$i.txt"); done
    read -r at[$f] ac[$f] am[$f] < <(best < "$work/a.txt")
done
echo "Load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

echo "ASE import ${at[small.xyz]} s, $((am[small.xyz] / 1024)) MB"
for ((i = 0; i < ${#programs[@]}; ++i)); do
    echo
    echo "${programs[$i]}"
    echo "Start-up (3-atom XYZ) ${kt[$i,small.xyz]} s, $((km[$i,small.xyz] / 1024)) MB"
    echo "Beyond start-up (wall time; processor time in brackets):"
    printf '%-13s %5s %16s %10s %16s %8s %8s %8s\n' file MB korvix_s korvix_MB ase_s ase_MB speed_x memory_x
    for f in traj100.xyz traj1000.xyz; do
        size=$(( $(stat -c %s "$work/$f") / 1000000 ))
        awk -v f="$f" -v size="$size" -v kt="${kt[$i,$f]}" -v kt0="${kt[$i,small.xyz]}" -v kc="${kc[$i,$f]}" \
            -v kc0="${kc[$i,small.xyz]}" -v km="${km[$i,$f]}" -v km0="${km[$i,small.xyz]}" -v at="${at[$f]}" \
            -v at0="${at[small.xyz]}" -v ac="${ac[$f]}" -v ac0="${ac[small.xyz]}" -v am="${am[$f]}" -v am0="${am[small.xyz]}" 'BEGIN {
            ks = kt - kt0; as = at - at0; kmem = (km - km0) / 1024; amem = (am - am0) / 1024
            printf "%-13s %5d %7.2f (%5.2f) %10.0f %7.2f (%5.2f) %8.0f %8.1f %8.2f\n", f, size, ks, kc - kc0, kmem, as, ac - ac0, amem,
                as / ks, kmem / amem }'
    done
    # Growth from 100 to 1,000 frames: 900 frames of 10,000 atoms.
    awk -v k1="${km[$i,traj100.xyz]}" -v k2="${km[$i,traj1000.xyz]}" -v a1="${am[traj100.xyz]}" -v a2="${am[traj1000.xyz]}" \
        -v kt1="${kt[$i,traj100.xyz]}" -v kt2="${kt[$i,traj1000.xyz]}" -v at1="${at[traj100.xyz]}" -v at2="${at[traj1000.xyz]}" 'BEGIN {
        per = 900 * 10000
        printf "From 100 to 1,000 frames: Korvix +%.0f MB, +%.2f s; ASE +%.0f MB, +%.2f s\n", (k2 - k1) / 1024, kt2 - kt1, (a2 - a1) / 1024, at2 - at1
        printf "Per frame and atom: Korvix %.1f bytes, ASE %.1f bytes (three doubles: 24 bytes)\n", (k2 - k1) * 1024 / per, (a2 - a1) * 1024 / per
    }'
    player="$(dirname "${programs[$i]}")/bench/bench_TrajectoryPlayer"
    if [ -x "$player" ]; then
        echo "Player through the 1,000 frames:"
        HOME="$work/home" LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$player" "$work/traj1000.xyz" 2> /dev/null || true
    fi
done
