#!/usr/bin/env bash
# Screenshots of the my-stations and history windows: the real streamplayer on a virtual X
# display with a made-up list of stations and titles heard in XDG folders of its own. Opens
# each window from the player's context menu (right button, then the keys) and grabs it.
#   streamplayer/tests/display/kept_screenshot.sh [build dir] [out folder]
#       (defaults: build, docs)
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(realpath "${1:-$root/build}")
out=$(realpath -m "${2:-$root/docs}")
cmake --build "$build" --target streamplayer >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/config" "$work/data/radioplayers" "$work/state/radioplayers" "$work/run"
cat >"$work/data/radioplayers/my-stations.m3u" <<'M3U'
#EXTM3U
#EXTINF:-1,Радио Джаз (пример)
http://127.0.0.1:9/jazz
#EXTINF:-1,Smooth Jazz Example
https://127.0.0.1:9/smooth.mp3
#EXTINF:-1,日本のジャズ Example
http://127.0.0.1:9/nihon
#EXTINF:-1,Ελληνική Τζαζ Example
http://127.0.0.1:9/ellada.aac
#EXTINF:-1,FM - Club
http://127.0.0.1:8060
M3U
printf '%s\t%s\t%s\n' \
    "2027-01-04 18:02:11" "Радио Джаз (пример)" "Miles Davis - So What" \
    "2027-01-04 18:11:40" "Радио Джаз (пример)" "Кино - Группа крови" \
    "2027-01-04 18:15:03" "日本のジャズ Example" "上原ひろみ - Place To Be" \
    "2027-01-04 18:21:57" "Smooth Jazz Example" "Sigur Rós - Hoppípolla" \
    "2027-01-04 18:26:30" "Ελληνική Τζαζ Example" "Μάνος Χατζιδάκις - Τα παιδιά του Πειραιά" \
    >"$work/state/radioplayers/history.tsv"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(tr -dc '0-9' <"$work/display")"

(cd "$work/run" && XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb \
    exec "$build/streamplayer/streamplayer") >"$work/player.out" 2>&1 &
pids+=($!)

window_named() {
    local id=""
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "screenshot: no window \"$1\"" >&2; cat "$work/player.out" >&2; exit 1; }
    echo "$id"
}

# Item `$1` of the player's menu; nothing plays, so its first item is disabled and passed over.
menu_item() {
    xdotool mousemove --window "$player" 200 60 click 3
    sleep 0.5
    local downs=$(($1 - 1))
    xdotool key --delay 80 $(printf 'Down %.0s' $(seq "$downs")) Return
}

player=$(window_named Velunara)
sleep 0.5
menu_item 2
stations=$(window_named "Мои станции")
sleep 1
import -window "$stations" "$out/streamplayer-my-stations.png"
menu_item 3
history=$(window_named "История")
sleep 1
import -window "$history" "$out/streamplayer-history.png"
echo "screenshots: $out/streamplayer-my-stations.png $out/streamplayer-history.png"
