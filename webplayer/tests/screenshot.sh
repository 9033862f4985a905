#!/usr/bin/env bash
# webplayer/tests/screenshot.sh [build folder] : the pictures in docs/. Starts the web player
# (hosts on 127.0.0.1) on a virtual X display with a local station for "KISS FM", picks that
# station as a user would, and saves the window playing, then the list window, the my-stations
# window and the history window.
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

mkdir -p "$work/program" "$work/home" "$work/data/radioplayers" "$work/state/radioplayers"
# The listener's own folders are the run's: a few stations and titles to show.
export XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
printf '#EXTM3U\n#EXTINF:-1,Radio Paradise\nhttp://stream.example.net/mp3-192\n#EXTINF:-1,Jazz 24\nhttp://example.net/jazz24\n#EXTINF:-1,Радио Ретро\nhttp://example.net:8000/retro\n' \
  >"$work/data/radioplayers/my-stations.m3u"
printf '2027-01-04 09:12:40\tKISS FM\tКино - Группа крови\n2027-01-04 09:16:05\tKISS FM\tSigur Rós - Hoppípolla\n' \
  >"$work/state/radioplayers/history.tsv"
cp "$build/webplayer/tests/webplayer_loopback" "$work/program/webplayer"
cp "$root"/webplayer/pages/*.htm "$work/program/"
# The audio engine is a module looked for beside the program.
if [ -f "$build/lib/radioplayers/libradio_audio.so" ]; then
  cp "$build/lib/radioplayers/libradio_audio.so" "$work/program/"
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

# The context menu of the player window, then its items by keys: KISS FM plays, so the first
# item is on and "Мои станции…" is the second, "История…" the third. Each window shown is then
# put aside, as it opens centred over the player window.
[ -n "$list" ] && xdotool windowmove "$list" 900 0
shot_from_menu() { # <downs> <window name> <file>
  xdotool mousemove --window "$window" 300 250 click 3
  sleep 1
  for _ in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
  sleep 2
  local shown
  shown=$(xdotool search --onlyvisible --name "^$2\$" | head -1) || true
  if [ -n "$shown" ]; then
    import -window "$shown" "$root/docs/$3"
    echo "saved docs/$3"
    xdotool windowmove "$shown" 900 0
  fi
}
shot_from_menu 2 "$(printf 'Мои станции')" webplayer-my-stations.png
shot_from_menu 3 "$(printf 'История')" webplayer-history.png
