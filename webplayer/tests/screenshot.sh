#!/usr/bin/env bash
# webplayer/tests/screenshot.sh [build folder] : the pictures in docs/. Starts the web player
# (hosts on 127.0.0.1) on a virtual X display with a local station for "KISS FM", picks that
# station as a user would, and saves the window playing, then the list window.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target webplayer_loopback >/dev/null
work=$(mktemp -d)
chmod 755 "$work" # the station server runs as nobody
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_local_station 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=../../streamplayer/tests/display/local_station.sh
source "$root/streamplayer/tests/display/local_station.sh"
start_local_station "$work/station"

mkdir -p "$work/program" "$work/home"
cp "$build/webplayer/tests/webplayer_loopback" "$work/program/webplayer"
cp "$root"/webplayer/pages/*.htm "$work/program/"
# The audio engine is a module looked for beside the program.
if [ -f "$build/platform/audio/libradio_audio.so" ]; then
  cp "$build/platform/audio/libradio_audio.so" "$work/program/"
fi
printf 'Radio Sanremo   http://example.net:8000/live\r\nJazz 24         http://example.net/jazz24\r\nMy own station\r\n' \
  | iconv -f UTF-8 -t CP1251 >"$work/home/$(printf 'список.txt')"

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 15 number <&"$fd"
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy

(cd "$work/home" && exec "$work/program/webplayer") &
pids+=($!)
window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^FM radio$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "the window did not show" >&2; exit 1; }
sleep 2
xdotool mousemove --window "$window" 40 267 click 1   # KISS FM
xdotool mousemove --window "$window" 300 250           # out of the way
sleep 5
mkdir -p "$root/docs"
import -window "$window" "$root/docs/webplayer.png"
echo "saved docs/webplayer.png"

xdotool mousemove --window "$window" 235 347 click 1  # "Плейлист"
sleep 2
list=$(xdotool search --onlyvisible --name "$(printf 'Плейлист')" | head -1)
if [ -n "$list" ]; then
  import -window "$list" "$root/docs/webplayer-list.png"
  echo "saved docs/webplayer-list.png"
fi
