#!/usr/bin/env bash
# Opens a large CHGCAR (a 200^3 grid, about 138 MB) and a large OUTCAR (a relaxation of 64 atoms in
# 1500 steps, about 122 MB) with two builds of the program side by side, the way a person opens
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
import sys
work = sys.argv[1]
sys.path.insert(0, "bench")
import big_vasp_files
with open(work + "/small/small.xyz", "w") as f:
    f.write("3\nwater\nO 0.0 0.0 0.0\nH 0.757 0.586 0.0\nH -0.757 0.586 0.0\n")
big_vasp_files.write_chgcar(work + "/chgcar/CHGCAR")
big_vasp_files.write_outcar(work + "/outcar/OUTCAR")
PY
printf 'quit\n' > "$work/quit"

python=/usr/bin/python3
source bench/measure.sh

files=(small/small.xyz chgcar/CHGCAR outcar/OUTCAR)
declare -A fig
for f in "${files[@]}"; do
    cat "$work/$f" > /dev/null  # from the page cache, for both builds alike
    : > "$work/old.txt"; : > "$work/new.txt"
    for ((r = 0; r < runs; ++r)); do
        run_korvix "$old" "$work/$f" >> "$work/old.txt"
        run_korvix "$new" "$work/$f" >> "$work/new.txt"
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
