#!/usr/bin/env bash
# bench/streamplayer/zap.sh [rounds]   (default 9)
# Zap time of the whole streamplayer process: a catalogue row clicked -> the first sample of
# its station heard (SDL's disk output), on a fresh Xvfb, against a local ICY server on
# 127.0.0.1:8000 (the port of the rows clicked), with the connections the click made.
# BUILD_DIR           build that is measured (default: build)
# BASELINE_BUILD_DIR  a second build measured first in the same alternating rounds (before /
#                     after), e.g. a build of an earlier commit from a `git worktree`
# Port 8000 is shared with the station suites: run this under `flock /tmp/radio-port8000.lock`.
set -euo pipefail
rounds=${1:-9}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
baseline=${BASELINE_BUILD_DIR:-}
cmake --build "$build" --target streamplayer streamplayer_zap_probe >/dev/null
[ -z "$baseline" ] || cmake --build "$baseline" --target streamplayer >/dev/null
players=()
[ -z "$baseline" ] || players+=(before="$baseline/streamplayer/streamplayer")
players+=(after="$build/streamplayer/streamplayer")
echo "== catalogue row click to first sample =="
"$build/bench/streamplayer/streamplayer_zap_probe" "$rounds" "${players[@]}"
