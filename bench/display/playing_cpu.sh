#!/usr/bin/env bash
# CPU and wake-ups of the whole streamplayer process tree, with the X server's and the sound
# server's shares, in alternating rounds: the window open with nothing ever played; playing a
# local 128 kbps MP3 station with the display running; stopped ("Pause") after playing; and
# mpv on the same stream. Each round runs every case once for every output, so the cases of one
# round meet the same machine.
#   bench/display/playing_cpu.sh [seconds per case] [rounds]      (default 20 s, 5 rounds)
# BENCH_BUILD_DIR     build whose player is measured (default: build)
# BASELINE_BUILD_DIR  a second build, measured in the same rounds (before / after)
# OUTPUTS             outputs to measure (default "dummy pulse", and "pipewire" where PipeWire's
#                     pulse server is installed):
#                       dummy     SDL's dummy driver (the player's own clock), mpv --ao=null
#                       pulse     a private PulseAudio with a null sink that this run starts,
#                                 the player through SDL's pulseaudio driver, mpv --ao=pulse
#                       pipewire  the same through PipeWire's pulse server
# THREADS=0           leaves out the tables per thread (UI, monitor, audio, the server's own)
# The station sends a tone gliding over pink noise, so the bars keep moving. CPU comes from
# /proc/PID/task/*/stat, wake-ups from the tasks' context switches; "total" is process + X
# server + sound server, what the listener's machine spends on the player.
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
source "$root/bench/sound_server.sh"
begin_local_station_run
results=$work/results
: >"$results"
outputs=${OUTPUTS:-dummy $(sound_server_kinds)}

for dir in "$build" $baseline; do
    [ -x "$dir/streamplayer/streamplayer" ] || cmake --build "$dir" --target streamplayer >/dev/null
done

# The process and all its descendants.
tree() {
    local list=("$@") i=0 child
    while [ $i -lt ${#list[@]} ]; do
        for child in $(cat /proc/"${list[$i]}"/task/*/children 2>/dev/null); do list+=("$child"); done
        i=$((i + 1))
    done
    echo "${list[@]}"
}

# One line per task of the trees of processes $@: tid, CPU ticks, context switches, name.
snapshot() {
    local p t
    for p in $(tree "$@"); do
        for t in /proc/"$p"/task/*; do
            awk -v tid="${t##*/}" -v name="$(cat "$t/comm" 2>/dev/null)" \
                'FNR == NR { sub(/.*\) /, ""); ticks = $12 + $13; next }
                 /^(non)?voluntary_ctxt_switches/ { switches += $2 }
                 END { print tid, ticks, switches, name }' "$t/stat" "$t/status" 2>/dev/null || true
        done
    done
}

# Measures process $2's tree (and the X and sound servers) for $seconds; appends to $results
#   case <name> <round> cpu <%> wakeups <per s> x <%> server <%> serverwakeups <per s>
#   thread <name> <round> <thread label> <%> <per s>   (the server's threads as server:<name>)
#   latency <name> <round> <sink-input latency, ms>   (through a sound server)
measure_case() {
    local name=$1 pid=$2 round=$3 before after x_before x_after s_before s_after
    before=$(snapshot "$pid")
    x_before=$(snapshot "$xserver")
    s_before=$(snapshot ${server_pids:-})
    sleep "$seconds"
    after=$(snapshot "$pid")
    x_after=$(snapshot "$xserver")
    s_after=$(snapshot ${server_pids:-})
    kill -0 "$pid" 2>/dev/null || {
        echo "$name ended while it was measured; its output:" >&2
        cat "$work/$name.out" >&2 || true
        exit 1
    }
    sums() { echo "$1" | awk '{ t += $2; w += $3 } END { print t + 0, w + 0 }'; }
    local xs ss
    xs=$(paste -d' ' <(sums "$x_before") <(sums "$x_after"))
    ss=$(paste -d' ' <(sums "$s_before") <(sums "$s_after"))
    awk -v name="$name" -v round="$round" -v pid="$pid" -v s="$seconds" -v hz="$ticks_per_second" \
        -v xs="$xs" -v ss="$ss" '
        function label(tid, comm) {
            if (tid == pid) return "UI"
            if (comm ~ /^(streamplayer|mpv)$/) return "unnamed"
            gsub(/ /, "_", comm)
            return comm
        }
        FNR == 1 { file++ }
        NF == 0 { next }
        file == 1 { t0[$1] = $2; w0[$1] = $3; next }
        file == 3 { st0[$1] = $2; sw0[$1] = $3; next }
        file == 4 {
            comm = $4; for (i = 5; i <= NF; i++) comm = comm "_" $i
            if (!($1 in st0)) next
            slt["server:" comm] += $2 - st0[$1]; slw["server:" comm] += $3 - sw0[$1]
            next
        }
        {
            if (!($1 in t0)) next
            comm = $4; for (i = 5; i <= NF; i++) comm = comm " " $i
            l = label($1, comm)
            dt = $2 - t0[$1]; dw = $3 - w0[$1]
            ticks += dt; switches += dw; lt[l] += dt; lw[l] += dw
        }
        END {
            split(xs, x, " "); split(ss, v, " ")
            printf "case %s %d cpu %.3f wakeups %.1f x %.3f server %.3f serverwakeups %.1f\n",
                name, round, ticks * 100 / hz / s, switches / s, (x[3] - x[1]) * 100 / hz / s,
                (v[3] - v[1]) * 100 / hz / s, (v[4] - v[2]) / s
            for (l in lt)
                printf "thread %s %d %s %.3f %.1f\n", name, round, l, lt[l] * 100 / hz / s, lw[l] / s
            for (l in slt)
                printf "thread %s %d %s %.3f %.1f\n", name, round, l, slt[l] * 100 / hz / s, slw[l] / s
        }' <(echo "$before") <(echo "$after") <(echo "$s_before") <(echo "$s_after") >>"$results"
    grep "^case $name $round " "$results" | sed 's/^case /  /'
}

# The latency the sound server gives the one stream playing into it: buffer + sink, in ms.
note_latency() {
    local name=$1 round=$2
    [ -n "${server_pids:-}" ] || return 0
    sound_server_pactl list sink-inputs 2>/dev/null |
        awk -v name="$name" -v round="$round" '
            /Buffer Latency:/ { b = $3 } /Sink Latency:/ { k = $3 }
            END { if (b != "") printf "latency %s %d %.1f %.1f\n", name, round, b / 1000, k / 1000 }' \
        >>"$results"
}

# The environment that sends a program's sound to output $1.
output_environment() {
    case "$1" in
    dummy) echo "SDL_AUDIODRIVER=dummy" ;;
    *) echo "SDL_AUDIODRIVER=pulseaudio PULSE_SERVER=$sound_server_address" ;;
    esac
}

start_player() { # build name output -> sets $player, $window
    local dir=$1 name=$2 output=$3
    rm -rf "$work/run-$name"
    mkdir -p "$work/run-$name"
    (cd "$work/run-$name" && exec env $(output_environment "$output") QT_QPA_PLATFORM=xcb \
        "$dir/streamplayer/streamplayer") >"$work/$name.out" 2>&1 &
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

press_pause() {
    xdotool mousemove --window "$window" 196 118 click 1
    xdotool mousemove --window "$window" 5 5
}

stop_process() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

player_round() { # build name output round
    local dir=$1 name=$2 output=$3 round=$4
    start_player "$dir" "$output:$name" "$output"
    sleep "$settle"
    measure_case "$output:$name-idle" "$player" "$round"
    play_station
    sleep "$settle"
    note_latency "$output:$name-playing" "$round"
    measure_case "$output:$name-playing" "$player" "$round"
    press_pause
    sleep "$settle"
    measure_case "$output:$name-stopped" "$player" "$round"
    stop_process "$player"
}

mpv_round() { # output round
    local output=$1 ao=pulse
    [ "$output" = dummy ] && ao=null
    env $(output_environment "$output") mpv --no-video --no-config --really-quiet --ao=$ao \
        "$LOCAL_STATION_URL" >"$work/mpv.out" 2>&1 &
    local pid=$!
    pids+=($pid)
    sleep "$settle"
    note_latency "$output:mpv" "$2"
    measure_case "$output:mpv" "$pid" "$2"
    stop_process "$pid"
}

start_local_station "$work/station"
announce_title "Bench - Gliding Tone"
Xvfb "$display_number" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.out" 2>&1 &
xserver=$!
pids+=($xserver)
export DISPLAY=$display_number
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# One sound server per kind for the whole run, as a desktop keeps one; each stopped by PID.
declare -A server_of address_of
for output in $outputs; do
    [ "$output" = dummy ] && continue
    start_sound_server "$output" "$work/sound-$output"
    server_of[$output]="${sound_server_pids[*]}"
    address_of[$output]=$sound_server_address
    pids+=("${sound_server_pids[@]}")
    sound_server_pids=()
done

echo "$rounds rounds of ${seconds} s per case, outputs: $outputs; $(nproc) cores," \
    "station $LOCAL_STATION_URL"
for round in $(seq "$rounds"); do
    echo "round $round"
    for output in $outputs; do
        server_pids=${server_of[$output]:-}
        sound_server_address=${address_of[$output]:-}
        player_round "$build" new "$output" "$round"
        mpv_round "$output" "$round"
        [ -z "$baseline" ] || player_round "$baseline" old "$output" "$round"
    done
done

summary() { # min / median / max of the numbers on stdin, with $1 decimals (default 2)
    sort -g | awk -v d="${1:-2}" '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        f = "%." d "f"
        printf f " / " f " / " f, v[1], m, v[NR] }'
}
median() { summary | awk -F' / ' '{ print $2 }'; }
field() { awk -v c="$1" -v f="$2" '$1 == "case" && $2 == c { print $f }' "$results"; }
total() { awk -v c="$1" '$1 == "case" && $2 == c { print $5 + $9 + $11 }' "$results"; }

for output in $outputs; do
    echo
    echo "output $output: whole process tree, min / median / max over $rounds rounds" \
        "(build: $build)"
    printf "  %-12s %-20s %-22s %-20s %-20s %-22s %s\n" case "CPU % of a core" \
        "wake-ups per second" "X server CPU %" "sound server CPU %" "sound server wake-ups" \
        "total CPU % (process + X + sound server)"
    cases="new-idle new-playing new-stopped mpv"
    [ -z "$baseline" ] || cases="$cases old-idle old-playing old-stopped"
    for c in $cases; do
        printf "  %-12s %-20s %-22s %-20s %-20s %-22s %s\n" "$c" "$(field "$output:$c" 5 | summary)" \
            "$(field "$output:$c" 7 | summary 0)" "$(field "$output:$c" 9 | summary)" \
            "$(field "$output:$c" 11 | summary)" "$(field "$output:$c" 13 | summary 0)" \
            "$(total "$output:$c" | summary)"
    done
    ratio() { # playing case -> its total / mpv's total, per round
        awk -v c="$output:$1" -v m="$output:mpv" '
            $1 == "case" && $2 == c { p[$3] = $5 + $9 + $11 }
            $1 == "case" && $2 == m { q[$3] = $5 + $9 + $11 }
            END { for (r in p) if (q[r] > 0) print p[r] / q[r] }' "$results" | summary
    }
    echo "  playing, total / mpv's total, per round: $(ratio new-playing)"
    [ -z "$baseline" ] || echo "  baseline playing / mpv's, per round:      $(ratio old-playing)"
    if grep -q "^latency $output:" "$results"; then
        echo "  latency of the stream in the sound server (pactl list sink-inputs), median ms:"
        for c in new-playing mpv ${baseline:+old-playing}; do
            printf "    %-12s buffer %6s  sink %6s\n" "$c" \
                "$(awk -v c="$output:$c" '$1 == "latency" && $2 == c { print $4 }' "$results" | median)" \
                "$(awk -v c="$output:$c" '$1 == "latency" && $2 == c { print $5 }' "$results" | median)"
        done
    fi
    if [ "${THREADS:-1}" = 1 ]; then
        echo "  per thread, median over rounds: CPU % of one core, wake-ups per second"
        for c in $cases; do
            echo "    $c"
            awk -v c="$output:$c" '$1 == "thread" && $2 == c { print $4 }' "$results" | sort -u |
                while read -r t; do
                    cpu=$(awk -v c="$output:$c" -v t="$t" \
                        '$1 == "thread" && $2 == c && $4 == t { print $5 }' "$results" | median)
                    wake=$(awk -v c="$output:$c" -v t="$t" \
                        '$1 == "thread" && $2 == c && $4 == t { print $6 }' "$results" | median)
                    printf "      %-30s %7s %%  %8s /s\n" "$t" "$cpu" "$wake"
                done
        done
    fi
done
