#!/usr/bin/env bash
# CPU and memory of the whole streamplayer process while it plays a local 128 kbps MP3 station
# with the display running, beside `mpv --no-video` on the same stream.
#   bench/display/playing_cpu.sh [seconds]        (default 60)
# Uses build-display-e2e (configured with -DSTATION_HOST=127.0.0.1, built when missing), Xvfb and the
# local Icecast station of streamplayer/tests/display/local_station.sh.
# Audio goes to SDL's dummy driver and mpv's null output, so neither needs a sound card.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
build=${E2E_BUILD_DIR:-$root/build-display-e2e}
display_number=${BENCH_DISPLAY:-:96}
ticks=$(getconf CLK_TCK)

source "$root/streamplayer/tests/display/local_station.sh"
build_loopback_player "$build"
begin_local_station_run

# utime + stime of a process and its threads, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
# Percent of one core that process $1 used over $seconds.
measure() {
    local pid=$1 before after
    before=$(cpu_ticks "$pid")
    sleep "$seconds"
    after=$(cpu_ticks "$pid")
    awk -v a="$after" -v b="$before" -v t="$ticks" -v s="$seconds" \
        'BEGIN { printf "%.2f", (a - b) * 100 / t / s }'
}

start_local_station "$work/station"
announce_title "Bench - Steady Signal"

SDL_AUDIODRIVER=dummy start_player_on_display "$display_number"
xdotool mousemove --window "$window" 130 145 click 1 # "Kiss FM"
sleep 3
player_cpu=$(measure "$player")
kill -0 "$player" 2>/dev/null || {
    echo "the player ended while it played; its output:" >&2
    cat "$work/player.out" >&2
    exit 1
}
player_rss=$(rss_kb "$player")
kill "$player"

mpv --no-video --no-config --really-quiet --ao=null "$LOCAL_STATION_URL" >"$work/mpv.out" 2>&1 &
mpv_pid=$!
pids+=($mpv_pid)
sleep 3
mpv_cpu=$(measure "$mpv_pid")
mpv_rss=$(rss_kb "$mpv_pid")

echo "over ${seconds} s of a 128 kbps MP3 stream ($(nproc) cores):"
echo "  streamplayer (display running): ${player_cpu} % of one core, resident ${player_rss} kB"
echo "  mpv --no-video:                 ${mpv_cpu} % of one core, resident ${mpv_rss} kB"
awk -v p="$player_cpu" -v m="$mpv_cpu" 'BEGIN { if (m > 0) printf "  ratio: %.2f x mpv\n", p / m }'
