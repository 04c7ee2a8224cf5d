#!/usr/bin/env bash
# Reads a spin-polarised, lm-resolved DOSCAR of about 200 MB (written here; 290 atoms, 3001 points)
# with the DOSCAR reader, the file in the page cache, and puts its speed next to the disk's: cat
# reading the file into /dev/null from the cache and, when asked, after the page cache was
# dropped. Dropping it (as root, with KORVIX_DROP_PAGE_CACHE=1) empties the page cache of the
# whole machine, which slows every other program on it for a while: it is never done unasked.
# Medians of RUNS readings each. Not a test.
#   [KORVIX_DROP_PAGE_CACHE=1] bash bench/doscar_read.sh [BENCH_PROGRAM] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
bench="$(realpath -m "${1:-build/bench/bench_PropertyDosBench}")"
[ -x "$bench" ] || { echo "$0: no program $bench; build it first: bash scripts/build.sh && cmake --build build" >&2; exit 1; }
runs="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
doscar="$work/DOSCAR"

/usr/bin/python3 - "$doscar" <<'PY'
import random, sys
rng = random.Random(5)
atoms, nedos = 290, 3001
head = "     20.00000000    -20.00000000   %d      4.50000000      1.00000000\n" % nedos
energies = ["%10.3f" % (-20.0 + 40.0 * i / nedos) for i in range(nedos)]
with open(sys.argv[1], "w") as f:
    f.write("%4d%4d   1   0\n  0.1E+02  0.3E-09\n  1.0E-004\n  CAR\n generated\n" % (atoms, atoms))
    f.write(head)
    for i in range(nedos):
        f.write(energies[i] + "".join("  %.4E" % rng.uniform(0, 2) for _ in range(4)) + "\n")
    for a in range(atoms):
        f.write(head)
        f.write("".join(energies[i] + "".join("  %.4E" % rng.uniform(0, 2) for _ in range(18)) + "\n"
                        for i in range(nedos)))
PY

bytes=$(stat -c %s "$doscar")
mb=$(echo "$bytes / 1000000" | bc -l)
# Seconds taken by a command (its output thrown away).
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The disk: the file read by cat after the page cache was dropped (asked for, and as root), then
# from the cache.
cold=()
if [ "${KORVIX_DROP_PAGE_CACHE:-0}" = 1 ] && [ -w /proc/sys/vm/drop_caches ]; then
  for _ in $(seq "$runs"); do
    sync
    echo 3 >/proc/sys/vm/drop_caches
    cold+=("$(seconds cat "$doscar")")
  done
  cold_median=$(median "${cold[@]}")
  printf 'file %.1f MB; cold cache, cat > /dev/null: median %.3f s = %.0f MB/s (runs: %s)\n' "$mb" "$cold_median" \
    "$(echo "$mb / $cold_median" | bc -l)" "$(printf '%.3f ' "${cold[@]}")"
else
  cold_median=""
  echo "file $(printf '%.1f' "$mb") MB; cold cache: not measured (KORVIX_DROP_PAGE_CACHE=1, as root, drops the" \
    "whole machine's page cache first)"
fi
warm=()
for _ in $(seq "$runs"); do warm+=("$(seconds cat "$doscar")"); done
warm_median=$(median "${warm[@]}")
printf 'warm cache, cat > /dev/null: median %.3f s = %.0f MB/s\n' "$warm_median" "$(echo "$mb / $warm_median" | bc -l)"

# Seconds of the benchmarks matching $1 in the bench program's output (the median where there
# are repetitions), run with the command before it: "$@" is the prefix, e.g. taskset.
timed() {
  local filter=$1
  shift
  if ! "$@" "$bench" --benchmark_filter="$filter" --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_out="$work/out.json" --benchmark_out_format=json \
    >/dev/null 2>"$work/err"; then
    cat "$work/err" >&2
    return 1
  fi
  /usr/bin/python3 -c 'import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name", "median") == "median"]
b = runs[0]
print(b["real_time"] / {"ns": 1e9, "us": 1e6, "ms": 1e3, "s": 1}[b["time_unit"]])' "$work/out.json"
}
report() {
  printf '%s: median %.3f s = %.0f MB/s' "$1" "$2" "$(echo "$mb / $2" | bc -l)"
  if [ -n "$cold_median" ]; then printf '; %.2f x the cold cat' "$(echo "$2 / $cold_median" | bc -l)"; fi
  echo
}
export KORVIX_BENCH_DOSCAR="$doscar"
# The reader, warm cache, read after read in one process: on every core this process may use,
# then on two (as on CI).
report "reader, warm cache, $(nproc) cores" "$(timed '^BM_Doscar/')"
two=()
if command -v taskset >/dev/null && [ "$(nproc)" -gt 2 ]; then
  two=(taskset -c 0,1)
  report "reader, warm cache, 2 cores" "$(timed '^BM_Doscar/' "${two[@]}")"
fi
# The first read of a fresh process, whose curves take memory the process never had.
first=()
for _ in $(seq "$runs"); do first+=("$(runs=1 timed BM_DoscarFirstRead)"); done
report "first read in a fresh process, $(nproc) cores" "$(median "${first[@]}")"
if [ ${#two[@]} -gt 0 ]; then
  first=()
  for _ in $(seq "$runs"); do first+=("$(runs=1 timed BM_DoscarFirstRead "${two[@]}")"); done
  report "first read in a fresh process, 2 cores" "$(median "${first[@]}")"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
