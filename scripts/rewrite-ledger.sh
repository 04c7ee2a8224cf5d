#!/usr/bin/env bash
# Rewrites the real-file ledger (tests/ledger/opened.txt, pages.txt, written.txt) from what the
# program of this checkout makes of the files, in the sanitised test build that the tests check
# it with, and records whether ASE and pymatgen read the same (python3-ase, python3-pymatgen).
# Review every changed line in `git diff tests/ledger` before committing it: each must be a mend.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${KORVIX_JOBS:-$(nproc 2>/dev/null || echo 2)}"
[ -f build-test/build.ninja ] || bash scripts/build.sh build-test -DKORVIX_SANITIZE=ON -DKORVIX_BENCH=OFF
cmake --build build-test -j "$jobs" --target korvix_ledger
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
LC_ALL=C bash tests/ledger/ledger.sh rewrite "$PWD/build-test/tests/ledger" "$PWD/build-test/tests/korvix_ledger"
