#!/usr/bin/env bash
# Start-up of the whole program against a Python import of ASE, measured alternately in one run:
# korvix opens a 3-atom XYZ with a script that quits, on one Xvfb display started beforehand (so
# the X server's own start is not counted), and `python3 -c "import ase.io"` runs between them.
# Prints the median wall time and the peak resident memory of each, their ratio, and one
# start-up broken down by stage (KORVIX_STARTUP_TIMES). When bench_startup_floor was built beside
# the program (bench/gui/startup_floor.cpp: GLUT, a window with a menu bar and one view that
# draws one picture) it runs in the same rounds: the floor that the widget library and OpenGL
# set under any start-up on this machine. Not a test.
#   bash bench/startup.sh [KORVIX] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
korvix="$(realpath "${1:-build-rel/korvix}")"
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

# "wall_s max_rss_kB" of one run.
measure() {
    /usr/bin/time -f "%e %M" -o "$work/t" "$@" > /dev/null 2>&1 || true
    cat "$work/t"
}
has_ase=0
"$python" -c "import ase.io" 2> /dev/null && has_ase=1

has_floor=0
[ -x "$floor" ] && has_floor=1

measure "$korvix" -s "$work/quit" "$work/small.xyz" > /dev/null  # the preference folder is made once
: > "$work/k"; : > "$work/p"; : > "$work/f"
for ((r = 0; r < runs; ++r)); do
    measure "$korvix" -s "$work/quit" "$work/small.xyz" >> "$work/k"
    ((has_ase)) && measure "$python" -c "import ase.io" >> "$work/p"
    ((has_floor)) && measure "$floor" >> "$work/f"
done
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
kw=$(cut -d' ' -f1 "$work/k" | median)
km=$(cut -d' ' -f2 "$work/k" | sort -n | tail -1)
echo "korvix, 3-atom XYZ, script that quits: median ${kw} s, peak ${km} kB resident ($runs runs)"
if ((has_ase)); then
    pw=$(cut -d' ' -f1 "$work/p" | median)
    pm=$(cut -d' ' -f2 "$work/p" | sort -n | tail -1)
    echo "python3 -c \"import ase.io\":         median ${pw} s, peak ${pm} kB resident"
    awk -v k="$kw" -v p="$pw" 'BEGIN { if (p > 0) printf "ratio korvix / python import: %.2f\n", k / p }'
else
    echo "python3-ase is not installed: no comparison"
fi
if ((has_floor)); then
    fw=$(cut -d' ' -f1 "$work/f" | median)
    fm=$(cut -d' ' -f2 "$work/f" | sort -n | tail -1)
    echo "floor (GLUT, window, menu bar, one view, one picture): median ${fw} s, peak ${fm} kB resident"
    if ((has_ase)); then
        awk -v f="$fw" -v p="$pw" 'BEGIN { if (p > 0) printf "ratio floor / python import: %.2f\n", f / p }'
    fi
fi
echo
KORVIX_STARTUP_TIMES=1 "$korvix" -s "$work/quit" "$work/small.xyz" 2>&1 > /dev/null | grep -A40 "start-up" || true
