#!/usr/bin/env bash
# bench/streamplayer/zap.sh [rounds]   (default 10)
# Zap time of the whole streamplayer process on every path a station is started by (quick
# link, catalogue row, directory row, address entry, the media controls' OpenUri): the click
# -> the first sample of its station heard through a private PulseAudio with a null sink (and
# SDL's disk output), beside
# mpv's IPC `loadfile` of the same stream and the floor (a plain socket client's first audio
# byte), on a fresh Xvfb,
# against a local ICY server on 127.0.0.1:8000 (the port of the stations clicked), with the
# connections and the gaps each click brought. Rounds alternate; one warm-up run goes first.
# BUILD_DIR           build that is measured (default: build)
# BASELINE_BUILD_DIR  a second build measured first in the same alternating rounds (before /
#                     after), e.g. a build of an earlier commit from a `git worktree`
# ZAP_PATHS           the paths to run (default "quick catalogue directory address openuri")
# ZAP_OUTPUTS         the outputs, alternating within each round (default "pulse disk": the
#                     sound server, then SDL's disk output, mpv through SDL there)
# Port 8000 is shared with the station suites: run this under `flock /tmp/radio-port8000.lock`,
# or alone on a loopback of its own: `unshare -n sh -c 'ip link set lo up && bench/streamplayer/zap.sh'`
# (as root).
set -euo pipefail
rounds=${1:-10}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
baseline=${BASELINE_BUILD_DIR:-}
cmake --build "$build" --target streamplayer streamplayer_zap_probe >/dev/null
[ -z "$baseline" ] || cmake --build "$baseline" --target streamplayer >/dev/null
players=()
[ -z "$baseline" ] || players+=(before="$baseline/streamplayer/streamplayer")
players+=(after="$build/streamplayer/streamplayer")
echo "== click to first sample, every path =="
"$build/bench/streamplayer/streamplayer_zap_probe" "$rounds" "${players[@]}"
