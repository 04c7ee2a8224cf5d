#!/usr/bin/env bash
# Reads a spin-polarised, lm-resolved DOSCAR of about 200 MB (written here; 290 atoms, 3001 points)
# with the DOSCAR reader and puts its speed next to the disk's: the best of RUNS readings of the
# file by cat into /dev/null, with the file in the page cache as it is after writing. Not a test.
#   bash bench/doscar_read.sh [BENCH_PROGRAM] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
bench="$(realpath "${1:-build-rel/bench/bench_PropertyDosBench}")"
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
best=""
for _ in $(seq "$runs"); do
  start=$(date +%s.%N)
  cat "$doscar" >/dev/null
  end=$(date +%s.%N)
  t=$(echo "$end - $start" | bc -l)
  if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
done
printf 'file %.1f MB; cat > /dev/null: best %.3f s = %.0f MB/s\n' "$(echo "$bytes / 1000000" | bc -l)" "$best" \
  "$(echo "$bytes / 1000000 / $best" | bc -l)"
KORVIX_BENCH_DOSCAR="$doscar" "$bench" --benchmark_filter=BM_Doscar --benchmark_repetitions="$runs" \
  --benchmark_report_aggregates_only=true
