#!/usr/bin/env bash
# Screenshot of the station directory's results window: the real streamplayer on a virtual X
# display, its directory pointed (through the listener's stations.conf) at a fake directory on
# 127.0.0.1 that answers every search with the same made-up stations. Opens the catalogue,
# types "jazz" into the search entry, presses Enter and grabs the results window.
#   streamplayer/tests/display/directory_screenshot.sh [build dir] [out.png]
#       (defaults: build, docs/streamplayer-directory.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(realpath "${1:-$root/build}")
out=$(realpath -m "${2:-$root/docs/streamplayer-directory.png}")
cmake --build "$build" --target streamplayer >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# The fake directory: the search answer for any search, a plain "ok" for a click report.
python3 - "$work/port" >"$work/directory.out" 2>&1 <<'PY' &
import json, sys
from http.server import BaseHTTPRequestHandler, HTTPServer

names = [("Smooth Jazz Example", "Germany", 128, "MP3"),
         ("Радио Джаз (пример)", "Russia", 192, "MP3"),
         ("Jazz Café Example", "France", 128, "AAC"),
         ("Late Night Jazz Example", "United States", 96, "AAC+"),
         ("Джаз-клуб Пример", "Ukraine", 128, "MP3"),
         ("Bebop Example Radio", "Netherlands", 256, "OGG"),
         ("日本のジャズ Example", "日本", 128, "MP3"),
         ("Ελληνική Τζαζ Example", "Ελλάδα", 64, "AAC"),
         ("Nu Jazz Example", "Austria", 320, "MP3"),
         ("Jazz Standards Example", "Italy", 128, "MP3"),
         ("Sigur Rós Jazz Example", "Ísland", 192, "FLAC"),
         ("Latin Jazz Example", "Brazil", 128, "MP3")]
stations = [{"stationuuid": "%08x-0000-4000-8000-000000000000" % i, "name": n, "country": c,
             "bitrate": b, "codec": k, "url_resolved": "http://127.0.0.1:9/%d" % i}
            for i, (n, c, b, k) in enumerate(names)]

class Directory(BaseHTTPRequestHandler):
    def do_GET(self):
        body = json.dumps(stations if self.path.startswith("/json/stations/search")
                          else {"ok": True}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass

server = HTTPServer(("127.0.0.1", 0), Directory)
with open(sys.argv[1], "w") as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
PY
pids+=($!)
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
mkdir -p "$work/config/radioplayers" "$work/run"
echo "directoryBase = http://localhost:$(cat "$work/port")" >"$work/config/radioplayers/stations.conf"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(tr -dc '0-9' <"$work/display")"

(cd "$work/run" && XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb \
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

player=$(window_named Velunara)
sleep 0.5
xdotool mousemove --window "$player" 297 170 click 1 # "Playlist FM"
catalogue=$(window_named Плейлист)
sleep 0.5
xdotool mousemove --window "$catalogue" 100 462 click 1 # the search entry
xdotool type --delay 50 jazz
xdotool key Return
results=$(window_named "Каталог радиостанций")
sleep 1.5
import -window "$results" "$out"
echo "screenshot: $out"
