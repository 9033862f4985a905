#!/usr/bin/env bash
# bench/streamplayer/startup.sh [runs] : launch of the whole streamplayer process to its window
# mapped, on a fresh Xvfb (BENCH_DISPLAY=current: the display you are on); then the folder scan
# of 10,000 files. Goals: start-up < 100 ms, scan < 50 ms.
set -euo pipefail
runs=${1:-20}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target streamplayer streamplayer_startup_probe streamplayer_scan_bench \
  >/dev/null
export SDL_AUDIODRIVER=dummy
"$build/bench/streamplayer/streamplayer_startup_probe" "$build/streamplayer/streamplayer" "$runs"
QT_QPA_PLATFORM=offscreen "$build/bench/streamplayer/streamplayer_scan_bench"
