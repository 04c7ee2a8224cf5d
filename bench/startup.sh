#!/usr/bin/env bash
# Start-up of the whole program against a Python import of ASE, measured alternately in one run:
# korvix opens a 3-atom XYZ with a script that quits, on one Xvfb display started beforehand (so
# the X server's own start is not counted), and `python3 -c "import ase.io"` runs between them.
# Prints the median wall time, the median processor time (user and system, all threads) and the
# peak resident memory of each, their ratio, the load average before and after, and one start-up
# broken down by stage (KORVIX_STARTUP_TIMES). When bench_startup_floor was built beside the
# program (bench/gui/startup_floor.cpp: GLUT, a window with a menu bar and one view that draws
# one picture) it runs in the same rounds: the floor that the widget library and OpenGL set under
# any start-up on this machine; so do its two lower floors, without GLUT ("no-glut") and without
# OpenGL ("no-gl"). On a shared machine the wall time is mostly waiting for a processor: compare
# the processor times too. Not a test.
#   bash bench/startup.sh [KORVIX] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
korvix="$(realpath -m "${1:-build/korvix}")"
[ -x "$korvix" ] || { echo "$0: no program $korvix; build it first: bash scripts/build.sh" >&2; exit 1; }
runs="${2:-10}"
floor="$(dirname "$korvix")/bench/bench_startup_floor"
# Debian's interpreter, where python3-ase is installed (not whatever python3 comes first on PATH).
python=/usr/bin/python3
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home"
printf '3\nwater\nO 0.0 0.0 0.0\nH 0.757 0.586 0.0\nH -0.757 0.586 0.0\n' > "$work/small.xyz"
printf 'quit\n' > "$work/quit"

# A display of our own for the whole run.
display=""
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1280x1024x24 +extension GLX +render -noreset > /dev/null 2>&1 &
xvfb_pid=$!
sleep 1
export DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 HOME="$work/home"

# "wall_s max_rss_kB cpu_s" of one run.
measure() {
    /usr/bin/time -f "%e %M %U %S" -o "$work/t" "$@" > /dev/null 2>&1 || true
    awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }' "$work/t"
}
has_ase=0
"$python" -c "import ase.io" 2> /dev/null && has_ase=1

has_floor=0
[ -x "$floor" ] && has_floor=1

measure "$korvix" -s "$work/quit" "$work/small.xyz" > /dev/null  # the preference folder is made once
: > "$work/k"; : > "$work/p"; : > "$work/f"; : > "$work/g"; : > "$work/w"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for ((r = 0; r < runs; ++r)); do
    measure "$korvix" -s "$work/quit" "$work/small.xyz" >> "$work/k"
    ((has_ase)) && measure "$python" -c "import ase.io" >> "$work/p"
    if ((has_floor)); then
        measure "$floor" full >> "$work/f"
        measure "$floor" no-glut >> "$work/g"
        measure "$floor" no-gl >> "$work/w"
    fi
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# "median_wall median_cpu peak_rss" of one program's runs.
summary() { echo "$(cut -d' ' -f1 "$1" | median) $(cut -d' ' -f3 "$1" | median) $(cut -d' ' -f2 "$1" | sort -n | tail -1)"; }
line() {
    read -r w c m <<< "$(summary "$2")"
    printf "%-52s median %5.3f s, processor %5.2f s, peak %6d kB resident\n" "$1" "$w" "$c" "$m"
}
echo "$runs alternating runs; load average before: $load_before, after: $load_after"
line "korvix, 3-atom XYZ, script that quits:" "$work/k"
if ((has_ase)); then
    line "python3 -c \"import ase.io\":" "$work/p"
    read -r kw kc _ <<< "$(summary "$work/k")"
    read -r pw pc _ <<< "$(summary "$work/p")"
    awk -v k="$kw" -v p="$pw" -v kc="$kc" -v pc="$pc" \
        'BEGIN { if (p > 0 && pc > 0) printf "ratio korvix / python import: %.2f (processor time %.2f)\n", k / p, kc / pc }'
else
    echo "python3-ase is not installed: no comparison"
fi
if ((has_floor)); then
    line "floor (GLUT, window, menu bar, one view, picture):" "$work/f"
    line "floor without GLUT (window, menu bar, one view):" "$work/g"
    line "floor without OpenGL (window, menu bar, a panel):" "$work/w"
    if ((has_ase)); then
        for pair in "f:floor" "g:floor without GLUT" "w:floor without OpenGL"; do
            read -r fw _ _ <<< "$(summary "$work/${pair%%:*}")"
            awk -v f="$fw" -v p="$pw" -v n="${pair#*:}" 'BEGIN { if (p > 0) printf "ratio %s / python import: %.2f\n", n, f / p }'
        done
    fi
fi
echo
KORVIX_STARTUP_TIMES=1 "$korvix" -s "$work/quit" "$work/small.xyz" 2>&1 > /dev/null | grep -A40 "start-up" || true
