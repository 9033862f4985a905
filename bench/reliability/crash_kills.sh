#!/usr/bin/env bash
# Many SIGKILLs while the players save their files (vol.pcs, список.txt, the player page):
#   bench/reliability/crash_kills.sh [kills per file, default 400]
# Runs the crash-safety suite of tests/reliability with that many kills per file (CI runs 35)
# and prints, per file, the kills, the whole results and the half-written new files left.
set -euo pipefail
cd "$(dirname "$0")/../.."
kills=${1:-400}
build=${BUILD:-build-reliability}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target reliability_crash_tests >/dev/null
QT_QPA_PLATFORM=offscreen RELIABILITY_KILLS=$kills \
  "$build/tests/reliability/reliability_crash_tests" 2>&1 | grep -E 'kills|OK|FAILED|Failure'
