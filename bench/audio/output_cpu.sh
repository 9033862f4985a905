#!/usr/bin/env bash
# What the audio output costs where listeners listen: the audio engine alone (audio_bench hold)
# playing a loopback 128 kbps MP3 station through a private PulseAudio with a null sink, beside
# `mpv --ao=pulse` on the same station, counting the sound server's CPU and wake-ups with ours.
# The engine is measured playing, paused, stopped after playing and idle (nothing played yet);
# the same cases with SDL's dummy driver (no sound server) follow in the same rounds.
# Every round runs every case once, so the cases of a round meet the same machine.
#   bench/audio/output_cpu.sh [seconds per case] [rounds]      (default 20 s, 5 rounds)
# BENCH_BUILD_DIR     build whose engine is measured (default: build)
# BASELINE_BUILD_DIR  a second build, measured in the same rounds (before / after)
# CASES               which engine cases (default "playing paused stopped idle")
# DUMMY=0             leave out the dummy-driver column
# Prints per case min / median / max, per thread medians (ours and the sound server's), and
# the latency `pactl list sink-inputs` reports for each playing stream.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-20}
rounds=${2:-5}
build=${BENCH_BUILD_DIR:-$root/build}
baseline=${BASELINE_BUILD_DIR:-}
cases=${CASES:-playing paused stopped idle}
dummy=${DUMMY:-1}
ticks_per_second=$(getconf CLK_TCK)
settle=3 # seconds after a case is set up before it is measured

export LOCAL_STATION_PORT=${BENCH_STATION_PORT:-8741}
export LOCAL_STATION_SIGNAL=moving
source "$root/streamplayer/tests/display/local_station.sh"

begin_local_station_run # $work, $pids, and their end at exit
results=$work/results
: >"$results"

for dir in "$build" $baseline; do
    cmake --build "$dir" --target audio_bench >/dev/null
done
bench_of() { find "$1/bench/audio" -name audio_bench -type f -perm -u+x | head -1; }

# A sound server of our own: its own home and runtime folders, a null sink, anonymous clients
# on a socket only this run uses. Stopped by its PID at the end.
start_sound_server() {
    local home=$work/pulse-home runtime=$work/pulse-runtime
    mkdir -p "$home" "$runtime"
    chmod 700 "$runtime"
    env HOME="$home" XDG_RUNTIME_DIR="$runtime" PULSE_RUNTIME_PATH="$runtime" \
        pulseaudio --daemonize=no --system=no --exit-idle-time=-1 -n --use-pid-file=no \
        --disallow-exit --load="module-null-sink sink_name=bench" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse.socket" \
        >"$work/pulse.out" 2>&1 &
    sound_server=$!
    pids+=($sound_server)
    export PULSE_SERVER=unix:$work/pulse.socket
    local _
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "the sound server did not start; see $work/pulse.out" >&2
    exit 1
}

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

# Measures process $2 and the sound server for $seconds; appends to $results
#   case <name> <round> cpu <percent> wakeups <per second> server <percent> <per second>
#   thread <name> <round> <us|server>:<thread> <percent> <per second>
measure_case() {
    local name=$1 pid=$2 round=$3 before after s_before s_after
    before=$(snapshot "$pid")
    s_before=$(snapshot "$sound_server")
    sleep "$seconds"
    after=$(snapshot "$pid")
    s_after=$(snapshot "$sound_server")
    kill -0 "$pid" 2>/dev/null || {
        echo "$name ended while it was measured; its output:" >&2
        cat "$work/$name.out" >&2 || true
        exit 1
    }
    awk -v name="$name" -v round="$round" -v pid="$pid" -v s="$seconds" -v hz="$ticks_per_second" '
        function label(side, tid, comm) {
            if (side == "us" && tid == pid) return "us:main"
            gsub(/ /, "_", comm)
            return side ":" comm
        }
        FILENAME == ARGV[1] { t0["us", $1] = $2; w0["us", $1] = $3; next }
        FILENAME == ARGV[3] { t0["server", $1] = $2; w0["server", $1] = $3; next }
        {
            side = FILENAME == ARGV[2] ? "us" : "server"
            comm = $4; for (i = 5; i <= NF; i++) comm = comm " " $i
            l = label(side, $1, comm)
            dt = $2 - t0[side, $1]; dw = $3 - w0[side, $1]
            ticks[side] += dt; switches[side] += dw; lt[l] += dt; lw[l] += dw
        }
        END {
            printf "case %s %d cpu %.3f wakeups %.1f server %.3f %.1f\n", name, round,
                ticks["us"] * 100 / hz / s, switches["us"] / s,
                ticks["server"] * 100 / hz / s, switches["server"] / s
            for (l in lt)
                printf "thread %s %d %s %.3f %.1f\n", name, round, l, lt[l] * 100 / hz / s, lw[l] / s
        }' <(echo "$before") <(echo "$after") <(echo "$s_before") <(echo "$s_after") >>"$results"
    grep "^case $name $round " "$results" | sed 's/^case /  /'
}

stop_process() { # pid [signal]: SDL's audio start-up takes SIGTERM for a quit event of its own
    kill -"${2:-TERM}" "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# The latency the sound server reports for the one stream playing into it.
record_latency() { # name
    pactl list sink-inputs 2>/dev/null | awk -v name="$1" '
        /^[[:space:]]*(Buffer Latency|Sink Latency):/ { v[$1 " " $2] = $3 }
        /^[[:space:]]*Corked:/ { corked = $2 }
        END { printf "latency %s buffer %s sink %s corked %s\n", name,
              v["Buffer Latency:"] + 0, v["Sink Latency:"] + 0, corked }' >>"$results"
}
# Whether the sound server lists a stream at all, and whether it is corked.
record_stream() { # name
    local n corked
    n=$(pactl list short sink-inputs 2>/dev/null | wc -l)
    corked=$(pactl list sink-inputs 2>/dev/null | awk '/Corked: yes/ { c++ } END { print c + 0 }')
    echo "streams $1 $n $corked" >>"$results"
}

engine_case() { # build label case round driver
    local dir=$1 label=$2 state=$3 round=$4 driver=$5 name pid
    name=$label-$state
    [ "$driver" = dummy ] && name=$name-dummy
    SDL_AUDIODRIVER=$driver "$(bench_of "$dir")" hold "$state" "$LOCAL_STATION_URL" 100000 \
        >"$work/$name.out" 2>&1 &
    pid=$!
    pids+=($pid)
    local _
    for _ in $(seq 100); do
        grep -qs ready "$work/$name.out" && break
        sleep 0.1
    done
    sleep "$settle"
    [ "$driver" = dummy ] || record_stream "$name"
    [ "$state$driver" = playingpulseaudio ] && record_latency "$name"
    measure_case "$name" "$pid" "$round"
    stop_process "$pid" KILL
}

mpv_case() { # round
    mpv --no-video --no-config --really-quiet --ao=pulse "$LOCAL_STATION_URL" \
        >"$work/mpv.out" 2>&1 &
    local pid=$!
    pids+=($pid)
    sleep "$settle"
    record_stream mpv
    record_latency mpv
    measure_case mpv "$pid" "$1"
    stop_process "$pid"
    if [ "$dummy" = 1 ]; then
        mpv --no-video --no-config --really-quiet --ao=null "$LOCAL_STATION_URL" \
            >"$work/mpv-null.out" 2>&1 &
        pid=$!
        pids+=($pid)
        sleep "$settle"
        measure_case mpv-null "$pid" "$1"
        stop_process "$pid"
    fi
}

start_sound_server
mkdir -p "$work/station"
start_local_station "$work/station"

echo "$rounds rounds of ${seconds} s per case, $(nproc) cores, station $LOCAL_STATION_URL"
echo "sound server: $(pactl info | awk -F': ' '/^Server Name|^Server Version/ { printf "%s ", $2 }')"
all_cases=""
for round in $(seq "$rounds"); do
    echo "round $round"
    for state in $cases; do
        engine_case "$build" new "$state" "$round" pulseaudio
        [ -z "$baseline" ] || engine_case "$baseline" old "$state" "$round" pulseaudio
    done
    mpv_case "$round"
    if [ "$dummy" = 1 ]; then
        for state in $cases; do
            engine_case "$build" new "$state" "$round" dummy
            [ -z "$baseline" ] || engine_case "$baseline" old "$state" "$round" dummy
        done
    fi
done

summary() { # min / median / max of the numbers on stdin
    sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) { printf "-"; exit }
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.2f / %.2f / %.2f", v[1], m, v[NR] }'
}
median() { summary | awk -F' / ' '{ print ($2 == "" ? "-" : $2) }'; }
field() { awk -v c="$1" -v f="$2" '$1 == "case" && $2 == c { print $f }' "$results"; }
names=$(awk '$1 == "case" { print $2 }' "$results" | awk '!seen[$0]++')

echo
echo "min / median / max over $rounds rounds (new: $build${baseline:+, old: $baseline})"
printf "  %-22s %-22s %-22s %-22s %-22s %s\n" case "CPU % of one core" "wake-ups/s" \
    "sound server CPU %" "sound server wake/s" "process + server CPU %"
for c in $names; do
    printf "  %-22s %-22s %-22s %-22s %-22s %s\n" "$c" "$(field "$c" 5 | summary)" \
        "$(field "$c" 7 | summary)" "$(field "$c" 9 | summary)" "$(field "$c" 10 | summary)" \
        "$(awk -v c="$c" '$1 == "case" && $2 == c { print $5 + $9 }' "$results" | summary)"
done
ratio() { # case peer -> (process + server) / the peer's, per round
    awk -v c="$1" -v m="$2" '$1 == "case" && $2 == c { p[$3] = $5 + $9 }
                   $1 == "case" && $2 == m { q[$3] = $5 + $9 }
                   END { for (r in p) if (q[r] > 0) print p[r] / q[r] }' "$results" | summary
}
echo "  playing (process + sound server) / mpv --ao=pulse's, per round:"
for c in new-playing old-playing; do
    echo "$names" | grep -qx "$c" && echo "    $c: $(ratio "$c" mpv)"
done
if [ "$dummy" = 1 ]; then
    echo "  playing with the dummy driver / mpv --ao=null's, per round:"
    for c in new-playing-dummy old-playing-dummy; do
        echo "$names" | grep -qx "$c" && echo "    $c: $(ratio "$c" mpv-null)"
    done
fi

echo
echo "streams on the sound server while measured (sink inputs, of which corked), per round"
for c in $names; do
    line=$(awk -v c="$c" '$1 == "streams" && $2 == c { printf "%s/%s ", $3, $4 }' "$results")
    [ -z "$line" ] || printf "  %-22s %s\n" "$c" "$line"
done
echo "latency of the playing stream (pactl list sink-inputs: buffer + sink, us), median"
for c in $names; do
    b=$(awk -v c="$c" '$1 == "latency" && $2 == c { print $4 }' "$results" | median)
    k=$(awk -v c="$c" '$1 == "latency" && $2 == c { print $6 }' "$results" | median)
    [ "$b" = - ] || printf "  %-22s buffer %8s  sink %8s\n" "$c" "$b" "$k"
done

echo
echo "per thread, median over rounds: CPU % of one core, wake-ups per second"
for c in $names; do
    echo "  $c"
    awk -v c="$c" '$1 == "thread" && $2 == c { print $4 }' "$results" | sort -u |
        while read -r t; do
            cpu=$(awk -v c="$c" -v t="$t" '$1 == "thread" && $2 == c && $4 == t { print $5 }' \
                "$results" | median)
            wake=$(awk -v c="$c" -v t="$t" '$1 == "thread" && $2 == c && $4 == t { print $6 }' \
                "$results" | median)
            printf "    %-28s %7s %%  %8s /s\n" "$t" "$cpu" "$wake"
        done
done
