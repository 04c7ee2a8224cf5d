#!/usr/bin/env bash
# Fuzzes every reader: builds the libFuzzer program with clang into build-fuzz/ and runs each target
# for SECONDS (default 60) with a time limit of 1 s per input and a memory limit of 2 GB, then prints
# one line per target: inputs run, coverage (edges), crashes, timeouts (inputs that went over the
# time limit while fuzzing), hangs (those of them that go over it again when run alone, after the
# fuzzing) and out-of-memory (confirmed alone / seen).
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

run_one() {  # run_one TARGET: fuzzes, then leaves its counts in $work/results/TARGET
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
  : >"$work/suspects/$t"
  # A run ends at the first failure; the next one goes on with the time that is left.
  local deadline=$((SECONDS + seconds)) runs=0 cov=0 crash=0 timeout=0 oom=0 n=0 left log artifact
  while left=$((deadline - SECONDS)); [ "$left" -gt 0 ]; do
    n=$((n + 1))
    log="$logs/run$n.log"
    "$fuzzer" --target="$t" -max_total_time="$left" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$found/" $dict "${corpora[@]}" >"$log" 2>&1 && ended=1 || ended=0
    runs=$((runs + $(sed -nE 's/^stat::number_of_executed_units: ([0-9]+)/\1/p' "$log" | tail -1 | grep . || echo 0)))
    cov="$(grep -oE ' cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || echo "$cov")"
    [ "$ended" = 1 ] && break
    # The kind of failure is the one the fuzzer names, and the input the one it wrote: an input
    # found again is written to the same file as the first time.
    artifact="$(sed -nE 's/.*Test unit written to (.*)$/\1/p' "$log" | tail -1)"
    if [ -z "$artifact" ] || [ ! -f "$artifact" ]; then
      # A failure that left no input behind (the fuzzer itself could not start) ends the target.
      crash=$((crash + 1))
      break
    fi
    if grep -q 'ERROR: libFuzzer: timeout' "$log"; then
      timeout=$((timeout + 1))
      echo "$artifact" >>"$work/suspects/$t"
    elif grep -q 'ERROR: libFuzzer: out-of-memory' "$log"; then
      oom=$((oom + 1))
      echo "$artifact" >>"$work/suspects/$t"
    else
      crash=$((crash + 1))
    fi
  done
  echo "$runs $cov $crash $timeout $oom" >"$work/results/$t"
}
export -f run_one seeds_of
export fuzzer work seconds
mkdir -p "$work/logs" "$work/results" "$work/suspects"
printf '%s\n' "${targets[@]}" | xargs -P "${FUZZ_JOBS:-3}" -I{} bash -c 'run_one "$1"' _ {}

# On a busy machine an input can miss the time limit (or the memory limit) only by waiting for a
# processor: it is a hang (or out of memory) when it fails again run alone, after every run is over,
# on each of three tries.
for t in "${targets[@]}"; do
  read -r runs cov crash timeout oom <"$work/results/$t"
  hang=0 lost=0 passed=0
  for f in $(sort -u "$work/suspects/$t"); do
    [ -f "$f" ] || continue
    confirm="$work/logs/$t/confirm-$(basename "$f").log"
    # Other programs may still keep the processors busy: three tries, any of them within the limit.
    if "$fuzzer" --target="$t" -timeout=1 -rss_limit_mb=2048 "$f" >"$confirm" 2>&1 ||
      "$fuzzer" --target="$t" -timeout=1 -rss_limit_mb=2048 "$f" >"$confirm" 2>&1 ||
      "$fuzzer" --target="$t" -timeout=1 -rss_limit_mb=2048 "$f" >"$confirm" 2>&1; then
      mv -f "$f" "$(dirname "$f")/unconfirmed-$(basename "$f")"
      passed=$((passed + 1))
    elif grep -q 'ERROR: libFuzzer: out-of-memory' "$confirm"; then
      lost=$((lost + 1))
    else
      hang=$((hang + 1))
    fi
  done
  printf '%-20s runs %9s  cov %6s  crashes %s  timeouts %s  hangs %s  oom %s/%s' "$t" "$runs" "$cov" "$crash" \
    "$timeout" "$hang" "$lost" "$oom"
  [ "$passed" -gt 0 ] && printf '  (%s slow inputs passed alone)' "$passed"
  printf '\n'
done
