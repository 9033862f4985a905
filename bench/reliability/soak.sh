#!/usr/bin/env bash
# Soak runs of both players through their own windows, headless:
#   bench/reliability/soak.sh [rounds, default 1000]
#   1. the stream player switches stations with "Load FM" between two mounts of a local
#      Icecast (tests/icecast/icecast_fixture.sh), the display thread drawing all along;
#   2. the stream player opens and closes the catalogue and the About window;
#   3. the web player clicks its sixteen station links in turn, every station on 127.0.0.1.
# For each: exit code, failed rounds, resident memory at rounds 100 and <rounds> and the growth
# (the web player: its own process, and with the web engine's processes). Target: exit code 0,
# growth under 10 MB. Logs stay in $RESULTS (default /tmp/radio-soak).
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-1000}
build=${BUILD:-build-reliability}
results=${RESULTS:-/tmp/radio-soak}
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy

[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target soak_player soak_web >/dev/null
bin=$build/bench/reliability

rm -rf "$results" && mkdir -p "$results"/{stations,windows,web/program,ice-a,ice-b}
cp webplayer/pages/*.htm webplayer/pages/*.js "$results/web/program/"
fixture=tests/icecast/icecast_fixture.sh
trap '$fixture stop "$results/ice-a"; $fixture stop "$results/ice-b"' EXIT
$fixture start "$results/ice-a" 18410 /a.mp3
$fixture start "$results/ice-b" 18411 /b.mp3

run() { # <name> <folder> <command...>: runs in its folder, keeps its log and exit code
  local name=$1 dir=$2
  shift 2
  (cd "$dir" && "$@" >"$results/$name.log" 2>&1; echo $? >"$results/$name.rc") || true
}

run stations "$results/stations" "$PWD/$bin/soak_player" stations "$rounds" \
  http://127.0.0.1:18410/a.mp3 http://127.0.0.1:18411/b.mp3 &
run windows "$results/windows" "$PWD/$bin/soak_player" windows "$rounds" &
# The same at a person's pace: 30 ms of idle loop after each close. Flat out, the loop never
# idles and Qt's timers (two per window shown, for re-centring) wait until it does; the heap
# grows by about 1.4 kB a window meanwhile.
mkdir -p "$results/windows-paced"
run windows-paced "$results/windows-paced" "$PWD/$bin/soak_player" windows "$rounds" 30 &
run web "$results/web" "$PWD/$bin/soak_web" "$rounds" "$results/web/program" &
wait

figure() { # <log> <round> <field>
  awk -v r="$2" -v f="$3" '$1 == "round" && $2 == r { for (i = 3; i < NF; i += 2) if ($i == f) print $(i + 1) }' "$1"
}
printf '%-14s %5s %7s %12s %12s %10s\n' soak exit failed "kB at 100" "kB at $rounds" growth
for name in stations windows windows-paced web; do
  log=$results/$name.log
  failed=$(sed -n 's/^failed rounds //p' "$log")
  fields=(rss_kb)
  [ "$name" = web ] && fields=(rss_kb tree_kb)
  for field in "${fields[@]}"; do
    a=$(figure "$log" 100 "$field")
    b=$(figure "$log" "$rounds" "$field")
    label=$name
    [ "$field" = tree_kb ] && label="web+engine"
    printf '%-14s %5s %7s %12s %12s %10s\n' "$label" "$(cat "$results/$name.rc")" "${failed:-?}" \
      "${a:-?}" "${b:-?}" "$(( ${b:-0} - ${a:-0} )) kB"
  done
done
