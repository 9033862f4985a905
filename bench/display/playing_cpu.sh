#!/usr/bin/env bash
# CPU and wake-ups of the whole streamplayer process, with the X server's share, in alternating
# rounds: the window open with nothing playing; the window playing a local 128 kbps MP3 station
# with the display running; `mpv --no-video` on the same stream. Each round runs every case once,
# so the cases of one round meet the same machine.
#   bench/display/playing_cpu.sh [seconds per case] [rounds]      (default 20 s, 5 rounds)
# BENCH_BUILD_DIR     build whose player is measured (default: build)
# BASELINE_BUILD_DIR  a second build, measured in the same rounds (before / after)
# THREADS=1           also a table per thread (the UI thread, the monitor, audio threads...)
# The station sends a tone gliding over pink noise, so the bars keep moving. Audio goes to SDL's
# dummy driver (the player's own clock) and mpv's null output, so neither needs a sound card.
# CPU comes from /proc/PID/task/*/stat, wake-ups from the tasks' context switches.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-20}
rounds=${2:-5}
build=${BENCH_BUILD_DIR:-$root/build}
baseline=${BASELINE_BUILD_DIR:-}
display_number=${BENCH_DISPLAY:-:96}
ticks_per_second=$(getconf CLK_TCK)
settle=3 # seconds after a start before a case is measured

export LOCAL_STATION_PORT=${BENCH_STATION_PORT:-8731}
export LOCAL_STATION_SIGNAL=moving
source "$root/streamplayer/tests/display/local_station.sh"
begin_local_station_run
results=$work/results
: >"$results"

for dir in "$build" $baseline; do
    [ -x "$dir/streamplayer/streamplayer" ] || cmake --build "$dir" --target streamplayer >/dev/null
done

# One line per task of process $1: tid, CPU ticks, context switches, name.
snapshot() {
    local t
    for t in /proc/"$1"/task/*; do
        awk -v tid="${t##*/}" -v name="$(cat "$t/comm" 2>/dev/null)" \
            'FNR == NR { ticks = $14 + $15; next }
             /^(non)?voluntary_ctxt_switches/ { switches += $2 }
             END { print tid, ticks, switches, name }' "$t/stat" "$t/status" 2>/dev/null || true
    done
}

# Measures process $2 (and the X server) for $seconds; appends its figures to $results as
#   case <name> <round> cpu <percent> wakeups <per second> x <percent>
#   thread <name> <round> <thread label> <percent> <per second>
measure_case() {
    local name=$1 pid=$2 round=$3 before after x_before x_after
    before=$(snapshot "$pid")
    x_before=$(snapshot "$xserver")
    sleep "$seconds"
    after=$(snapshot "$pid")
    x_after=$(snapshot "$xserver")
    kill -0 "$pid" 2>/dev/null || {
        echo "$name ended while it was measured; its output:" >&2
        cat "$work/$name.out" >&2 || true
        exit 1
    }
    awk -v name="$name" -v round="$round" -v pid="$pid" -v s="$seconds" -v hz="$ticks_per_second" \
        -v xb="$(echo "$x_before" | awk '{ t += $2 } END { print t }')" \
        -v xa="$(echo "$x_after" | awk '{ t += $2 } END { print t }')" '
        function label(tid, comm) {
            if (tid == pid) return "UI"
            if (comm ~ /^(streamplayer|mpv)$/) return "unnamed"
            gsub(/ /, "_", comm)
            return comm
        }
        FNR == NR { t0[$1] = $2; w0[$1] = $3; next }
        {
            comm = $4; for (i = 5; i <= NF; i++) comm = comm " " $i
            l = label($1, comm)
            dt = $2 - t0[$1]; dw = $3 - w0[$1]
            ticks += dt; switches += dw; lt[l] += dt; lw[l] += dw
        }
        END {
            printf "case %s %d cpu %.3f wakeups %.1f x %.3f\n", name, round,
                ticks * 100 / hz / s, switches / s, (xa - xb) * 100 / hz / s
            for (l in lt)
                printf "thread %s %d %s %.3f %.1f\n", name, round, l, lt[l] * 100 / hz / s, lw[l] / s
        }' <(echo "$before") <(echo "$after") >>"$results"
    grep "^case $name $round " "$results" | sed 's/^case /  /'
}

start_player() { # build name -> sets $player, $window
    local dir=$1 name=$2
    rm -rf "$work/run-$name"
    mkdir -p "$work/run-$name"
    (cd "$work/run-$name" && SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb \
        exec "$dir/streamplayer/streamplayer") >"$work/$name.out" 2>&1 &
    player=$!
    pids+=($player)
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --pid "$player" --onlyvisible --name '^Velunara$' 2>/dev/null |
            head -1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || {
        echo "the player window did not appear" >&2
        cat "$work/$name.out" >&2
        exit 1
    }
}

# Types the station's address into the address entry and presses "Load FM".
play_station() {
    xdotool mousemove --window "$window" 260 196 click 1
    xdotool key --window "$window" ctrl+a
    xdotool type --window "$window" --delay 2 "$LOCAL_STATION_URL"
    xdotool mousemove --window "$window" 367 170 click 1
    xdotool mousemove --window "$window" 5 5 # off the links: no hover colour
}

stop_process() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

player_round() { # build name round
    local dir=$1 name=$2 round=$3
    start_player "$dir" "$name"
    sleep "$settle"
    measure_case "$name-idle" "$player" "$round"
    play_station
    sleep "$settle"
    measure_case "$name-playing" "$player" "$round"
    stop_process "$player"
}

mpv_round() {
    mpv --no-video --no-config --really-quiet --ao=null "$LOCAL_STATION_URL" >"$work/mpv.out" 2>&1 &
    local pid=$!
    pids+=($pid)
    sleep "$settle"
    measure_case mpv "$pid" "$1"
    stop_process "$pid"
}

start_local_station "$work/station"
announce_title "Bench - Gliding Tone"
Xvfb "$display_number" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.out" 2>&1 &
xserver=$!
pids+=($xserver)
export DISPLAY=$display_number
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

echo "$rounds rounds of ${seconds} s per case, $(nproc) cores, station $LOCAL_STATION_URL"
for round in $(seq "$rounds"); do
    echo "round $round"
    player_round "$build" new "$round"
    mpv_round "$round"
    [ -z "$baseline" ] || player_round "$baseline" old "$round"
done

summary() { # min / median / max of the numbers on stdin
    sort -g | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.2f / %.2f / %.2f", v[1], m, v[NR] }'
}
field() { awk -v c="$1" -v f="$2" '$1 == "case" && $2 == c { print $f }' "$results"; }

echo
echo "whole process, min / median / max over $rounds rounds (build: $build)"
printf "  %-14s %-26s %-26s %-22s %s\n" case "CPU % of one core" "wake-ups per second" \
    "X server CPU %" "process + X server"
cases="new-idle new-playing mpv"
[ -z "$baseline" ] || cases="$cases old-idle old-playing"
for c in $cases; do
    printf "  %-14s %-26s %-26s %-22s %s\n" "$c" "$(field "$c" 5 | summary)" \
        "$(field "$c" 7 | summary)" "$(field "$c" 9 | summary)" \
        "$(awk -v c="$c" '$1 == "case" && $2 == c { print $5 + $9 }' "$results" | summary)"
done
ratio() { # playing case -> (process + X) / mpv's (process + X), per round
    awk -v c="$1" '$1 == "case" && $2 == c { p[$3] = $5 + $9 }
                   $1 == "case" && $2 == "mpv" { m[$3] = $5 + $9 }
                   END { for (r in p) if (m[r] > 0) print p[r] / m[r] }' "$results" | summary
}
echo "  playing (process + X server) / mpv's, per round: $(ratio new-playing)"
[ -z "$baseline" ] || echo "  baseline playing / mpv's, per round:               $(ratio old-playing)"

if [ "${THREADS:-0}" = 1 ]; then
    echo
    echo "per thread, median over rounds: CPU % of one core, wake-ups per second"
    for c in $cases; do
        echo "  $c"
        awk -v c="$c" '$1 == "thread" && $2 == c { print $4 }' "$results" | sort -u |
            while read -r t; do
                cpu=$(awk -v c="$c" -v t="$t" '$1 == "thread" && $2 == c && $4 == t { print $5 }' \
                    "$results" | summary | awk -F' / ' '{ print $2 }')
                wake=$(awk -v c="$c" -v t="$t" '$1 == "thread" && $2 == c && $4 == t { print $6 }' \
                    "$results" | summary | awk -F' / ' '{ print $2 }')
                printf "    %-22s %7s %%  %8s /s\n" "$t" "$cpu" "$wake"
            done
    done
fi
