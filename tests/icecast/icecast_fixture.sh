#!/usr/bin/env bash
# A real Icecast 2 on 127.0.0.1 with one MP3 mount fed by the ffmpeg CLI (a 440 Hz sine at
# 128 kbps), for tests and benchmarks.
#   icecast_fixture.sh start <work folder> <port> [mount]   returns once the mount is live
#   icecast_fixture.sh stop  <work folder>
# Icecast refuses to run as root, so as root it drops to the package's own user, which then
# owns the log folder.
set -euo pipefail

action=${1:?start or stop}
work=${2:?work folder}
port=${3:-18400}
mount=${4:-/test.mp3}
user=icecast2

stop() {
  for name in source icecast; do
    if [ -f "$work/$name.pid" ]; then
      pid=$(cat "$work/$name.pid")
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
      rm -f "$work/$name.pid"
    fi
  done
}

http_get() { # path -> response on stdout, empty when nothing answers
  { exec 3<>"/dev/tcp/127.0.0.1/$port"; } 2>/dev/null || return 0
  printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "$1" >&3
  timeout 2 cat <&3 || true
  exec 3>&-
}

wait_for() { # what, seconds, test...
  local what=$1 seconds=$2
  shift 2
  for _ in $(seq $((seconds * 10))); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  echo "icecast fixture: $what did not come up; see $work/log" >&2
  return 1
}

server_answers() { http_get /status-json.xsl | grep -q '"server_id"'; }
mount_live() { http_get /status-json.xsl | grep -q "\"listenurl\":\"[^\"]*$mount\""; }

start() {
  stop
  mkdir -p "$work/log"
  local security=""
  if [ "$(id -u)" -eq 0 ]; then
    local group
    group=$(id -gn "$user")
    chown -R "$user:$group" "$work/log"
    security="<changeowner><user>$user</user><group>$group</group></changeowner>"
  fi
  cat >"$work/icecast.xml" <<XML
<icecast>
  <location>loopback</location>
  <admin>tests@localhost</admin>
  <hostname>127.0.0.1</hostname>
  <limits>
    <clients>200</clients>
    <sources>4</sources>
    <queue-size>524288</queue-size>
    <client-timeout>30</client-timeout>
    <header-timeout>15</header-timeout>
    <source-timeout>10</source-timeout>
    <burst-on-connect>1</burst-on-connect>
    <burst-size>65535</burst-size>
  </limits>
  <authentication>
    <source-password>sourcepass</source-password>
    <admin-user>admin</admin-user>
    <admin-password>adminpass</admin-password>
  </authentication>
  <listen-socket>
    <port>$port</port>
    <bind-address>127.0.0.1</bind-address>
  </listen-socket>
  <mount type="normal">
    <mount-name>$mount</mount-name>
    <charset>UTF-8</charset>
  </mount>
  <fileserve>1</fileserve>
  <paths>
    <basedir>/usr/share/icecast2</basedir>
    <logdir>$work/log</logdir>
    <webroot>/usr/share/icecast2/web</webroot>
    <adminroot>/usr/share/icecast2/admin</adminroot>
  </paths>
  <logging>
    <accesslog>access.log</accesslog>
    <errorlog>error.log</errorlog>
    <loglevel>2</loglevel>
  </logging>
  <security>
    <chroot>0</chroot>
    $security
  </security>
</icecast>
XML
  setsid icecast2 -c "$work/icecast.xml" >"$work/icecast.out" 2>&1 </dev/null &
  echo $! >"$work/icecast.pid"
  wait_for "icecast on port $port" 10 server_answers

  setsid ffmpeg -nostdin -hide_banner -loglevel error -re \
    -f lavfi -i "sine=frequency=440:sample_rate=44100" -ac 2 \
    -c:a libmp3lame -b:a 128k -content_type audio/mpeg -f mp3 \
    "icecast://source:sourcepass@127.0.0.1:$port$mount" >"$work/source.out" 2>&1 </dev/null &
  echo $! >"$work/source.pid"
  wait_for "mount $mount" 10 mount_live
  # Let the burst buffer fill, so that every listener gets the same start.
  sleep 1
}

case $action in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop <work folder> [port] [mount]" >&2; exit 2 ;;
esac
