#!/usr/bin/env bash
# Configures Korvix into build/ (or the folder given as first argument) and builds the programs,
# korvix and vorbin; further arguments go to CMake's configure step. The test and benchmark
# programs are configured too but built only with KORVIX_BUILD=all (scripts/run-tests.sh sets it)
# or by `cmake --build DIR` afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
# KORVIX_JOBS caps the parallel jobs, for machines shared with other builds.
jobs="${KORVIX_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# Paths relative to the checkout, so that several checkouts share one compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# The precompiled headers are cached too; their defines and time macros are the toolkit's own.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
if [ "${KORVIX_BUILD:-programs}" = all ]; then
  cmake --build "$dir" -j "$jobs"
else
  cmake --build "$dir" -j "$jobs" --target korvix vorbin
fi
