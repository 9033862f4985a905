#!/usr/bin/env bash
# bench/webplayer/startup.sh [runs] : start-up of the web player, from the launch of the
# process to the window shown with both views loaded, on a virtual X display (or the current
# one with BENCH_DISPLAY=current). Prints each run and the median; the goal is < 500 ms.
set -euo pipefail
runs=${1:-10}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target webplayer_startup_bench >/dev/null
binary=$build/bench/webplayer/webplayer_startup_bench

xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
if [ "${BENCH_DISPLAY:-}" != current ]; then
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 15 number <&"$fd"
  export DISPLAY=":$number"
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb} SDL_AUDIODRIVER=dummy

totals=()
for i in $(seq "$runs"); do
  launch=$(date +%s%N)
  line=$("$binary" 2>/dev/null)
  read -r _ shown _ loaded _ end status <<<"$line"
  total=$(( (end - launch) / 1000000 ))
  totals+=("$total")
  printf 'run %2d: launch to loaded %4d ms (in main: shown %s ms, loaded %s ms) %s\n' \
    "$i" "$total" "$shown" "$loaded" "$status"
done
median=$(printf '%s\n' "${totals[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
echo "median launch to window shown with both views loaded: $median ms (goal < 500 ms)"
