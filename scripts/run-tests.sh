#!/usr/bin/env bash
# Builds the test configuration (sanitized: see README) into build-test/ and runs every
# test: the core tier with no display, the GUI tier in real windows under Xvfb with Mesa's
# software OpenGL. Extra arguments go to ctest (for example -R NAME or -L core).
#
# Each test program runs as a few processes (its shards); every test is also registered alone
# under its gtest name with the label "one". A full run leaves those out; a run that names tests
# (-R NAME) selects among all of them, so `-R GLCanvasSmoke` runs the GLCanvasSmoke tests alone.
set -euo pipefail
cd "$(dirname "$0")/.."
# Every program of the test configuration is built; benchmarks are left out: under the sanitizers
# their figures mean nothing (`cmake --build build` builds them beside the programs).
KORVIX_BUILD=all bash scripts/build.sh build-test -DKORVIX_SANITIZE=ON -DKORVIX_BENCH=OFF
jobs="${KORVIX_JOBS:-$(nproc 2>/dev/null || echo 2)}"
export LIBGL_ALWAYS_SOFTWARE=1
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
select=(-LE one)
for arg in "$@"; do
  case "$arg" in
    -R|-R*|--tests-regex|-I|-I*|--tests-information) select=() ;;
  esac
done
exec xvfb-run -a -s "-screen 0 1600x1200x24 +extension GLX +render -noreset" \
  ctest --test-dir build-test --output-on-failure -j "$jobs" "${select[@]}" "$@"
