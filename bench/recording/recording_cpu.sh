#!/usr/bin/env bash
# What recording a station as it is sent costs while it plays: the audio engine holding a
# loopback 128 kbps MP3 station (recording_bench), plain and recording into a temporary folder,
# through a private PulseAudio with a null sink whose CPU and wake-ups count with ours; beside
# mpv on the same station, plain and with --stream-record, as the peer doing the same work.
# Every round runs each pair once, the order within a pair alternating from round to round, so
# the two cases of a pair meet the same machine.
#   bench/recording/recording_cpu.sh [seconds per case] [rounds]      (default 20 s, 6 rounds)
# BENCH_BUILD_DIR     build whose engine is measured (default: build)
# BENCH_STATION_PORT  the loopback Icecast's port (default 8743)
# Prints per case min / median / max of CPU (% of one core, the process and the sound server)
# and wake-ups a second, the median within-round difference recording - plain, and the
# engine's threads while it records.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-20}
rounds=${2:-6}
build=${BENCH_BUILD_DIR:-$root/build}
ticks_per_second=$(getconf CLK_TCK)
settle=3 # seconds after a case has started before it is measured

export LOCAL_STATION_PORT=${BENCH_STATION_PORT:-8743}
source "$root/streamplayer/tests/display/local_station.sh"
source "$root/bench/sound_server.sh"

work=$(mktemp -d)
chmod 755 "$work" # Icecast runs as nobody and writes its logs in here
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    stop_sound_server
    stop_local_station
    [ -n "${KEEP_WORK:-}" ] && echo "kept $work" >&2 && return
    rm -rf "$work"
}
trap cleanup EXIT

cmake --build "$build" --target recording_bench >/dev/null
bench=$(find "$build/bench/recording" -name recording_bench -type f -perm -u+x | head -1)
command -v mpv >/dev/null || { echo "mpv is not installed" >&2; exit 1; }

start_local_station "$work/station"
announce_title "Bench Artist - Bench Title"
start_sound_server pulse "$work/pulse"
export PULSE_SERVER=$sound_server_address
results=$work/results
: >"$results"

# One line per task of process $1: tid, CPU time in ns (schedstat; the clock ticks of stat, in
# ns, where it is missing), context switches, name. A tick is 1/$ticks_per_second s, too coarse
# for the fraction of a per cent that is looked for.
snapshot() {
    local t
    for t in /proc/"$1"/task/*; do
        awk -v tid="${t##*/}" -v name="$(cat "$t/comm" 2>/dev/null)" -v hz="$ticks_per_second" \
            'FILENAME ~ /schedstat$/ { ns = $1; next }
             FILENAME ~ /stat$/ { ticks = $14 + $15; next }
             /^(non)?voluntary_ctxt_switches/ { switches += $2 }
             END { print tid, ns != "" ? ns : ticks * 1e9 / hz, switches, name }' \
            "$t/schedstat" "$t/stat" "$t/status" 2>/dev/null || true
    done
}
server_snapshot() {
    local pid
    for pid in "${sound_server_pids[@]}"; do snapshot "$pid"; done
}

# Measures process $2 (with the sound server) for $seconds; appends
#   case <name> <round> cpu <percent> wakeups <per second>
#   thread <name> <round> <thread> <percent> <per second>
measure() {
    local name=$1 pid=$2 round=$3 before after s_before s_after
    before=$(snapshot "$pid")
    s_before=$(server_snapshot)
    sleep "$seconds"
    after=$(snapshot "$pid")
    s_after=$(server_snapshot)
    kill -0 "$pid" 2>/dev/null || { echo "$name ended while it was measured" >&2; exit 1; }
    awk -v name="$name" -v round="$round" -v pid="$pid" -v s="$seconds" '
        FILENAME == ARGV[1] || FILENAME == ARGV[3] { t0[$1] = $2; w0[$1] = $3; next }
        {
            comm = $4; for (i = 5; i <= NF; i++) comm = comm "_" $i
            side = FILENAME == ARGV[2] ? "us" : "server"
            l = side == "us" ? ($1 == pid ? "main" : comm) : "server:" comm
            dt = $2 - t0[$1]; dw = $3 - w0[$1]
            ticks += dt; switches += dw; lt[l] += dt; lw[l] += dw
        }
        END {
            printf "case %s %d cpu %.3f wakeups %.1f\n", name, round, ticks * 100 / 1e9 / s,
                switches / s
            for (l in lt)
                printf "thread %s %d %s %.3f %.1f\n", name, round, l, lt[l] * 100 / 1e9 / s,
                    lw[l] / s
        }' <(echo "$before") <(echo "$after") <(echo "$s_before") <(echo "$s_after") >>"$results"
    grep "^case $name $round " "$results" | sed 's/^case /  /'
}

finish() { # pid; SDL's sound start-up takes SIGTERM for a quit event of its own
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

engine_case() { # mode round
    local mode=$1 round=$2 name=engine-$1 pid folder=$work/recorded-$2-$1
    mkdir -p "$folder"
    SDL_AUDIODRIVER=pulseaudio "$bench" "$LOCAL_STATION_URL" "$mode" $((settle + seconds + 30)) \
        "$folder" >"$work/$name.out" 2>&1 &
    pid=$!
    pids+=($pid)
    local _
    for _ in $(seq 100); do
        grep -qs ready "$work/$name.out" && break
        sleep 0.1
    done
    grep -qs ready "$work/$name.out" || { echo "$name did not start:" >&2; cat "$work/$name.out" >&2; exit 1; }
    sleep "$settle"
    measure "$name" "$pid" "$round"
    finish "$pid"
    [ "$mode" = recording ] && echo "$(du -sb "$folder" | cut -f1)" >>"$work/recorded"
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$folder"
}

mpv_case() { # mode round
    local mode=$1 round=$2 name=mpv-$1 pid file=$work/mpv-$2.mp3 record=()
    [ "$mode" = recording ] && record=(--stream-record="$file")
    mpv --no-config --no-video --really-quiet --ao=pulse "${record[@]}" "$LOCAL_STATION_URL" \
        >"$work/$name.out" 2>&1 &
    pid=$!
    pids+=($pid)
    sleep "$settle"
    measure "$name" "$pid" "$round"
    finish "$pid"
    rm -f "$file"
}

for round in $(seq "$rounds"); do
    echo "round $round"
    if [ $((round % 2)) -eq 1 ]; then order="plain recording"; else order="recording plain"; fi
    for mode in $order; do engine_case "$mode" "$round"; done
    for mode in $order; do mpv_case "$mode" "$round"; done
done

echo
echo "CPU in % of one core (the process and the sound server), wake-ups a second; $rounds rounds of ${seconds} s"
awk '
    /^case / { cpu[$2] = cpu[$2] " " $5; wk[$2] = wk[$2] " " $7; c[$2, $3] = $5; w[$2, $3] = $7
               if ($3 > last) last = $3 }
    /^thread engine-/ { side = $2 == "engine-recording"; seen[$4] = 1
                        tc[side, $4] = tc[side, $4] " " $5; tw[side, $4] = tw[side, $4] " " $6 }
    function stats(list,   n, a, i, j, t) {
        n = split(list, a, " ")
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return sprintf("%8.3f %8.3f %8.3f", a[1], n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2, a[n])
    }
    function median(list,   n, a) { n = split(stats(list), a, " "); return a[2] }
    END {
        printf "%-18s %26s   %26s\n", "", "cpu min / median / max", "wake-ups min / median / max"
        split("engine-plain engine-recording mpv-plain mpv-recording", names, " ")
        for (k = 1; k <= 4; k++) printf "%-18s %s   %s\n", names[k], stats(cpu[names[k]]), stats(wk[names[k]])
        for (p = 0; p < 2; p++) {
            who = p ? "mpv" : "engine"; dc = ""; dw = ""
            for (r = 1; r <= last; r++) {
                dc = dc " " (c[who "-recording", r] - c[who "-plain", r])
                dw = dw " " (w[who "-recording", r] - w[who "-plain", r])
            }
            printf "%-18s %s   %s   (recording - plain, within rounds)\n", who " difference", stats(dc), stats(dw)
        }
        print "\nthe engine by thread, median cpu % and wake-ups a second:"
        printf "  %-28s %17s   %17s\n", "", "plain", "recording"
        for (l in seen)
            printf "  %-28s %8.3f %8.1f   %8.3f %8.1f\n", l, median(tc[0, l]), median(tw[0, l]),
                median(tc[1, l]), median(tw[1, l])
    }' "$results"
echo "bytes the engine recorded in its $((settle + seconds)) s of each round: $(tr '\n' ' ' <"$work/recorded")"
