#!/usr/bin/env bash
# bench/streamplayer/startup.sh [rounds]   (default 15)
# Start-up of the whole streamplayer process, side by side in alternating rounds, on a fresh Xvfb
# (BENCH_DISPLAY=current: the display you are on):
#   1. launch -> window mapped, and -> its first answer (the ping a window manager sends, answered
#      by the same event handling that answers input), against a bare Qt Widgets window of the
#      same size; then how long later pings wait while start-up work goes on, and each thread's
#      CPU time and wake-ups up to the first answer. The same bare window holding the texts of
#      the player's first frame as plain labels ("labelled") shows what Qt's text alone costs.
#   2. launch -> first sample of the "Kiss FM" link clicked (XTEST) the moment the window maps,
#      against mpv's launch -> first sample of the same stream, both heard through a private
#      PulseAudio with a null sink, on a local Icecast at 127.0.0.1:8000 (the port of that
#      station's address).
# Every program runs with that sound server to talk to, as on a desktop.
#   3. the folder scan into the playlist (10,000 and 100,000 files).
# BUILD_DIR           build that is measured (default: build)
# BASELINE_BUILD_DIR  a second build measured in the same rounds (before / after)
# BENCH_OUTPUT=disk   SDL's disk output instead of the sound server (mpv through SDL too)
# Port 8000 is shared with the station suites: run this under `flock /tmp/radio-port8000.lock`.
set -euo pipefail
rounds=${1:-15}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
baseline=${BASELINE_BUILD_DIR:-}
cmake --build "$build" --target streamplayer streamplayer_startup_probe streamplayer_bare_window \
  streamplayer_labelled_window streamplayer_scan_bench >/dev/null
[ -z "$baseline" ] || cmake --build "$baseline" --target streamplayer >/dev/null
probe=$build/bench/streamplayer/streamplayer_startup_probe
players=(streamplayer="$build/streamplayer/streamplayer")
[ -z "$baseline" ] || players+=(baseline="$baseline/streamplayer/streamplayer")

echo "== launch to window mapped and answering =="
"$probe" window "$rounds" bare="$build/bench/streamplayer/streamplayer_bare_window" \
  labelled="$build/bench/streamplayer/streamplayer_labelled_window" "${players[@]}"

echo "== launch to first sample =="
export LOCAL_STATION_PORT=8000
source "$root/streamplayer/tests/display/local_station.sh"
begin_local_station_run
start_local_station "$work/station"
"$probe" first-sample "$rounds" "$LOCAL_STATION_URL" mpv=mpv "${players[@]}"
stop_local_station

echo "== folder scan =="
QT_QPA_PLATFORM=offscreen "$build/bench/streamplayer/streamplayer_scan_bench"
