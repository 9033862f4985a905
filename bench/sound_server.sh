# Sourced by the benchmarks: a private sound server with a null sink, so that a player plays
# through what a listener's desktop runs and its cost can be counted, without a sound card and
# without touching anyone's own server. Everything lives in a folder of the caller's.
#   sound_server_kinds              the kinds installed here: "pulse" (PulseAudio), "pipewire"
#                                   (PipeWire's pulse server)
#   start_sound_server KIND DIR     starts one in DIR; sets sound_server_pids (its processes),
#                                   sound_server_address (a PULSE_SERVER value) and
#                                   sound_server_monitor (the null sink's monitor source);
#                                   fails when it does not answer within 15 s
#   sound_server_pactl ARGS...      pactl against it
#   stop_sound_server               ends the processes started here, by PID
sound_server_pids=()
sound_server_address=
sound_server_monitor=radio_bench.monitor

sound_server_kinds() {
    local kinds=()
    command -v pulseaudio >/dev/null && command -v pactl >/dev/null && kinds+=(pulse)
    command -v pipewire >/dev/null && command -v pipewire-pulse >/dev/null &&
        command -v wireplumber >/dev/null && command -v dbus-daemon >/dev/null && kinds+=(pipewire)
    echo "${kinds[@]}"
}

sound_server_pactl() {
    pactl --server="$sound_server_address" "$@"
}

# The private folders a server of either kind is told to keep to.
sound_server_environment() {
    local dir=$1
    mkdir -p "$dir/home" "$dir/runtime"
    chmod 700 "$dir/runtime"
    echo "HOME=$dir/home XDG_RUNTIME_DIR=$dir/runtime PULSE_RUNTIME_PATH=$dir/runtime" \
        "XDG_CONFIG_HOME=$dir/home/.config XDG_STATE_HOME=$dir/home/.state"
}

start_sound_server() {
    local kind=$1 dir=$2 environment
    environment=$(sound_server_environment "$dir")
    sound_server_address="unix:$dir/runtime/native"
    case "$kind" in
    pulse)
        # Anonymous clients on a socket only this run knows; as root it still runs as a user's
        # server would (--system=no).
        env $environment pulseaudio --daemonize=no --system=no --exit-idle-time=-1 -n \
            --use-pid-file=no --disallow-exit \
            --load="module-null-sink sink_name=radio_bench" \
            --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/runtime/native" \
            >"$dir/server.out" 2>&1 &
        sound_server_pids+=($!)
        ;;
    pipewire)
        # A session bus of its own (the session manager will not start without one), the
        # daemon, its session manager (which links streams to the sink) and the pulse server,
        # whose socket goes where PULSE_RUNTIME_PATH says.
        dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/runtime/bus" \
            >"$dir/dbus.out" 2>&1 &
        sound_server_pids+=($!)
        environment="$environment DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/runtime/bus"
        local program
        for program in pipewire wireplumber pipewire-pulse; do
            sleep 0.3
            env $environment "$program" >"$dir/$program.out" 2>&1 &
            sound_server_pids+=($!)
        done
        ;;
    *)
        echo "sound server: no kind $kind" >&2
        return 1
        ;;
    esac
    local i
    for i in $(seq 150); do
        if sound_server_pactl info >/dev/null 2>&1; then
            [ "$kind" = pulse ] || sound_server_pactl load-module module-null-sink \
                sink_name=radio_bench >/dev/null || return 1
            sound_server_pactl set-default-sink radio_bench >/dev/null 2>&1 || true
            return 0
        fi
        sleep 0.1
    done
    echo "sound server $kind did not answer; see $dir" >&2
    return 1
}

stop_sound_server() {
    local pid
    for pid in "${sound_server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${sound_server_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    sound_server_pids=()
}
