#!/usr/bin/env bash
# End-to-end: the real streamplayer under Xvfb, its stations pointed at 127.0.0.1, a local
# Icecast station on port 8000. Clicks "Kiss FM", checks that bars, level strip, title and
# elapsed time move, and saves a screenshot (default docs/streamplayer-playing.png).
#   streamplayer/tests/display/e2e_playing.sh [screenshot.png]
# Builds build-display-e2e (configured with -DSTATION_HOST=127.0.0.1) when it is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
shot=$(realpath -m "${1:-$root/docs/streamplayer-playing.png}")
build=${E2E_BUILD_DIR:-$root/build-display-e2e}
display_number=${E2E_DISPLAY:-:97}
title="Sigur Rós - Ágætis byrjun (日本)"

source "$here/local_station.sh"
build_loopback_player "$build"
begin_local_station_run

start_local_station "$work/station"
announce_title "$title"

start_player_on_display "$display_number"

# "Kiss FM" is the link at (100,138) 70 x 15 in the client area.
xdotool mousemove --window "$window" 130 145 click 1
sleep 4

grab() { import -window "$window" "$1"; }
grab "$work/first.png"
sleep 1.5
grab "$shot"

# What moved between the two pictures: the bars (x 10..395, y 22..91) and the elapsed label;
# what is lit: the level strip at (15,96) and the title label's text at (120,8).
crop_differs() {
    local geometry=$1
    convert "$work/first.png" -crop "$geometry" +repage "$work/a.png"
    convert "$shot" -crop "$geometry" +repage "$work/b.png"
    local d
    d=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)
    [ "${d%% *}" != 0 ]
}
failed=0
crop_differs 386x70+10+22 || { echo "e2e: the bars did not move" >&2; failed=1; }
crop_differs 45x15+318+111 || { echo "e2e: the elapsed label did not count" >&2; failed=1; }
lit=$(convert "$shot" -crop 380x3+15+96 +repage -fuzz 20% -fill white -opaque 'rgb(53,246,12)' \
    -fill black +opaque white -format '%[fx:mean]' info:)
awk -v l="$lit" 'BEGIN { exit !(l > 0.02) }' || { echo "e2e: the level strip is empty" >&2; failed=1; }
bluish=$(convert "$shot" -crop 270x15+120+8 +repage -fuzz 25% -fill white -opaque 'rgb(1,161,254)' \
    -fill black +opaque white -format '%[fx:mean]' info:)
awk -v b="$bluish" 'BEGIN { exit !(b > 0.01) }' || { echo "e2e: no title is shown" >&2; failed=1; }
echo "e2e: screenshot $shot (level strip lit $lit, title text $bluish)"
exit $failed
