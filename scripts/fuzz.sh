#!/usr/bin/env bash
# Fuzzes every reader: builds the libFuzzer program with clang into build-fuzz/ and runs each target
# for SECONDS (default 60) with a time limit of 1 s per input and a memory limit of 2 GB, then prints
# one line per target: inputs run, coverage (edges), crashes, hangs and out-of-memory.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]     fuzz (all targets, or those named)
#   bash scripts/fuzz.sh --merge [TARGET...]       minimise what the runs found into fuzz/corpus/
#
# Targets run FUZZ_JOBS at a time (default 3); the build uses FUZZ_BUILD_JOBS compile jobs. Inputs
# that crash, hang or run out of memory are kept in build-fuzz/work/found/<target>/. The runs'
# corpora grow in build-fuzz/work/corpus/<target>/; --merge adds to fuzz/corpus/<target>/ those of
# their inputs that reach code which neither the seeds (tests/data) nor the committed corpus reach,
# and commits nothing itself.
set -euo pipefail
cd "$(dirname "$0")/.."

merge=0
seconds=60
if [ "${1:-}" = "--merge" ]; then
  merge=1
  shift
elif [ -n "${1:-}" ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi

if ! command -v clang++-14 >/dev/null || ! compgen -G "/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  apt-get install -y clang-14 libclang-rt-14-dev
fi

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# The precompiled headers are cached too; their defines and time macros are the toolkit's own.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DKORVIX_FUZZ=ON -DKORVIX_TESTS=OFF -DKORVIX_BENCH=OFF >/dev/null
cmake --build build-fuzz --target korvix_fuzz -j "${FUZZ_BUILD_JOBS:-$(nproc)}"

fuzzer="$PWD/build-fuzz/fuzz/korvix_fuzz"
work="$PWD/build-fuzz/work"
# The files each input becomes are written to memory when it can be had; whatever a crash leaves
# there goes with this script.
scratch="$(mktemp -d /dev/shm/korvix-fuzz.XXXXXX 2>/dev/null || mktemp -d "${TMPDIR:-/tmp}/korvix-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
# A smaller quarantine keeps the pauses of recycling it short on a busy machine, and freed memory
# stays with the process: handing it back to the system can stall for seconds there, which the
# per-input time limit would take for a hang of the reader.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=64:allocator_release_to_os_interval_ms=-1}"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <("$fuzzer" --list | cut -d' ' -f1)
fi

seeds_of() {  # seeds_of TARGET FOLDER
  rm -rf "$2"
  mkdir -p "$2"
  "$fuzzer" --target="$1" --seeds="$2" >/dev/null
}

if [ "$merge" = 1 ]; then
  for t in "${targets[@]}"; do
    [ -d "$work/corpus/$t" ] || continue
    kept="$work/merge/$t"
    seeds_of "$t" "$kept"
    mkdir -p "fuzz/corpus/$t"
    cp "fuzz/corpus/$t"/* "$kept/" 2>/dev/null || true
    ls "$kept" >"$work/merge/$t.before"
    # Only what reaches code that the seeds and the committed corpus do not is added.
    "$fuzzer" --target="$t" -merge=1 -timeout=1 -rss_limit_mb=2048 "$kept" "$work/corpus/$t" \
      >"$work/merge/$t.log" 2>&1
    (cd "$kept" && xargs -a "$work/merge/$t.before" rm -f)
    cp "$kept"/* "fuzz/corpus/$t/" 2>/dev/null || true
    rmdir "fuzz/corpus/$t" 2>/dev/null || true
    echo "$t: $(ls "$kept" | wc -l) inputs added, $(ls "fuzz/corpus/$t" 2>/dev/null | wc -l) in fuzz/corpus/$t"
  done
  exit 0
fi

run_one() {  # run_one TARGET
  local t="$1" dict="" found="$work/found/$1" logs="$work/logs/$1"
  seeds_of "$t" "$work/seeds/$t"
  rm -rf "$logs"
  mkdir -p "$work/corpus/$t" "$found" "$logs"
  # Every target gets the absurd numbers of numbers.dict besides the words of its own dictionary.
  local d dicts=(fuzz/dict/numbers.dict)
  d="$("$fuzzer" --list | awk -v t="$t" '$1 == t { print $2 }')"
  [ "$d" != "-" ] && [ -n "$d" ] && dicts+=("fuzz/dict/$d")
  mkdir -p "$work/dicts"
  cat "${dicts[@]}" >"$work/dicts/$t.dict"
  dict="-dict=$work/dicts/$t.dict"
  local corpora=("$work/corpus/$t" "$work/seeds/$t")
  [ -d "fuzz/corpus/$t" ] && corpora+=("fuzz/corpus/$t")
  # A run ends at the first failure; the next one goes on with the time that is left.
  local deadline=$((SECONDS + seconds)) runs=0 cov=0 crash=0 hang=0 oom=0 unconfirmed=0 n=0 left log
  while left=$((deadline - SECONDS)); [ "$left" -gt 0 ]; do
    n=$((n + 1))
    log="$logs/run$n.log"
    local before
    before="$(ls "$found")"
    "$fuzzer" --target="$t" -max_total_time="$left" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$found/" $dict "${corpora[@]}" >"$log" 2>&1 && ended=1 || ended=0
    runs=$((runs + $(sed -nE 's/^stat::number_of_executed_units: ([0-9]+)/\1/p' "$log" | tail -1 | grep . || echo 0)))
    cov="$(grep -oE ' cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || echo "$cov")"
    local fresh=0
    for f in $(comm -13 <(echo "$before") <(ls "$found")); do
      fresh=$((fresh + 1))
      # On a busy machine an input can miss the time limit by waiting for a processor: a hang or
      # an out-of-memory counts only when the input fails again on its own.
      case "$f" in
        timeout-* | oom-*)
          if "$fuzzer" --target="$t" -timeout=1 -rss_limit_mb=2048 "$found/$f" >"$logs/confirm-$f.log" 2>&1; then
            mv -f "$found/$f" "$found/unconfirmed-$f"
            unconfirmed=$((unconfirmed + 1))
            continue
          fi ;;
      esac
      case "$f" in
        timeout-*) hang=$((hang + 1)) ;;
        oom-*) oom=$((oom + 1)) ;;
        *) crash=$((crash + 1)) ;;
      esac
    done
    [ "$ended" = 1 ] && break
    # A failure that left no input behind (the fuzzer itself could not start) ends the target.
    [ "$fresh" = 0 ] && { crash=$((crash + 1)); break; }
  done
  printf '%-20s runs %9s  cov %6s  crashes %s  hangs %s  oom %s' "$t" "$runs" "$cov" "$crash" "$hang" "$oom"
  [ "$unconfirmed" -gt 0 ] && printf '  (%s slow inputs passed on their own)' "$unconfirmed"
  printf '\n'
}
export -f run_one seeds_of
export fuzzer work seconds
mkdir -p "$work/logs" "$work/results"
printf '%s\n' "${targets[@]}" | xargs -P "${FUZZ_JOBS:-3}" -I{} bash -c 'run_one "$1" >"$work/results/$1"' _ {}
for t in "${targets[@]}"; do cat "$work/results/$t"; done
