# Sourced by the end-to-end run and the display benchmark: a local Icecast server on
# 127.0.0.1:8000 with a 128 kbps MP3 station at /kissfm.mp3 that announces a title.
# LOCAL_STATION_PORT picks another port; LOCAL_STATION_SIGNAL=moving sends a tone that glides
# up and down over the noise, so that every bar keeps moving.
#   start_local_station WORKDIR   start server and source, wait until the mount answers
#   announce_title "TEXT"         set the StreamTitle the server sends
#   stop_local_station            end both (only the processes started here)

LOCAL_STATION_PORT=${LOCAL_STATION_PORT:-8000}
LOCAL_STATION_MOUNT=/kissfm.mp3
LOCAL_STATION_URL="http://127.0.0.1:${LOCAL_STATION_PORT}${LOCAL_STATION_MOUNT}"
local_station_pids=()

start_local_station() {
    local dir=$1
    mkdir -p "$dir/log"
    chmod 755 "$dir"
    chmod 777 "$dir/log"
    cat >"$dir/icecast.xml" <<XML
<icecast>
  <location>loopback</location>
  <admin>nobody@localhost</admin>
  <limits><clients>20</clients><sources>2</sources><burst-on-connect>1</burst-on-connect></limits>
  <authentication>
    <source-password>display-source</source-password>
    <admin-user>admin</admin-user><admin-password>display-admin</admin-password>
  </authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>${LOCAL_STATION_PORT}</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <mount><mount-name>${LOCAL_STATION_MOUNT}</mount-name><charset>UTF-8</charset></mount>
  <paths>
    <basedir>/usr/share/icecast2</basedir><logdir>$dir/log</logdir>
    <webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot>
  </paths>
  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>2</loglevel></logging>
  <security><chroot>0</chroot><changeowner><user>nobody</user><group>nogroup</group></changeowner></security>
</icecast>
XML
    chmod 644 "$dir/icecast.xml"
    icecast2 -c "$dir/icecast.xml" >"$dir/icecast.out" 2>&1 &
    local_station_pids+=($!)
    local i
    for i in $(seq 50); do
        curl -s -o /dev/null "http://127.0.0.1:${LOCAL_STATION_PORT}/" && break
        sleep 0.1
    done
    # Something like music for the bars: a beeping tone over pink noise, the right channel
    # louder than the left so the two level rows differ.
    local tone="sine=frequency=330:beep_factor=3:sample_rate=44100"
    # A tone gliding between 100 and 500 Hz every 4 s (a phase of 2 pi 300 t - 800 cos(pi t / 2)).
    [ "${LOCAL_STATION_SIGNAL:-}" = moving ] &&
        tone="aevalsrc=0.5*sin(2*PI*300*t-800*cos(PI*t/2)):sample_rate=44100"
    ffmpeg -nostdin -loglevel error -re \
        -f lavfi -i "$tone" \
        -f lavfi -i "anoisesrc=colour=pink:amplitude=0.35:sample_rate=44100" \
        -filter_complex "[0][1]amix=inputs=2,volume=2,pan=stereo|c0=0.6*c0|c1=c0,tremolo=f=2:d=0.6" \
        -c:a libmp3lame -b:a 128k -ar 44100 -content_type audio/mpeg -f mp3 \
        "icecast://source:display-source@127.0.0.1:${LOCAL_STATION_PORT}${LOCAL_STATION_MOUNT}" \
        >"$dir/source.out" 2>&1 &
    local_station_pids+=($!)
    for i in $(seq 100); do
        # A live mount never ends: look at the answer's status within half a second.
        [ "$(curl -s -o /dev/null --max-time 0.5 -w '%{http_code}' "$LOCAL_STATION_URL")" = 200 ] &&
            return 0
        sleep 0.1
    done
    echo "local station did not come up; see $dir" >&2
    return 1
}

announce_title() {
    # The mount may answer listeners a moment before the admin interface knows its source.
    local i
    for i in $(seq 30); do
        curl -s -f -o /dev/null -u admin:display-admin -G \
            --data-urlencode "mount=${LOCAL_STATION_MOUNT}" --data-urlencode "mode=updinfo" \
            --data-urlencode "song=$1" --data-urlencode "charset=UTF-8" \
            "http://127.0.0.1:${LOCAL_STATION_PORT}/admin/metadata" &&
            return 0
        sleep 0.2
    done
    echo "local station: the title could not be set" >&2
    return 1
}

stop_local_station() {
    local pid
    for pid in "${local_station_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${local_station_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    local_station_pids=()
}

# The frame of a run against the local station, shared by its scripts:
#   begin_local_station_run   makes $work (readable by the server's user) and an empty $pids,
#                             and on exit ends every process in $pids, the station and $work
#   build_loopback_player DIR builds streamplayer with every station host on 127.0.0.1 into DIR
#   start_player_on_display D starts Xvfb on display D and the player of $build in $work/run;
#                             sets $player and $window, or fails when no window appears
begin_local_station_run() {
    work=$(mktemp -d)
    chmod 755 "$work" # the server drops to user nobody and writes its log below
    pids=()
    trap end_local_station_run EXIT
}

end_local_station_run() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    stop_local_station
    rm -rf "$work"
}

build_loopback_player() {
    local build=$1
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DSTATION_HOST=127.0.0.1 >/dev/null
    fi
    cmake --build "$build" --target streamplayer >/dev/null
}

start_player_on_display() {
    local display_number=$1
    Xvfb "$display_number" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.out" 2>&1 &
    pids+=($!)
    export DISPLAY=$display_number
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

    mkdir -p "$work/run"
    (cd "$work/run" && SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} QT_QPA_PLATFORM=xcb \
        exec "$build/streamplayer/streamplayer") >"$work/player.out" 2>&1 &
    player=$!
    pids+=($player)
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^Velunara$' 2>/dev/null | head -1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || {
        echo "the player window did not appear" >&2
        cat "$work/player.out" >&2
        return 1
    }
    sleep 0.5
}
