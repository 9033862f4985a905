#!/usr/bin/env bash
# CPU, wake-ups and memory of the web player's whole process tree (the program and every
# browser process it starts) on a virtual X display, beside streamplayer on the same stream:
#   bench/webplayer/cpu.sh [seconds] [rounds]            (default 60 s, 5 rounds)
# Scenarios: idle (idle page), playing a 128 kbps loopback station (indicator page), stopped
# after playing, minimised while playing (the window unmapped, as a window manager iconifies;
# Xvfb has none); streamplayer playing the same station, and a bare web view with the player's
# engine flags drawing 43 bars on a canvas at 20 fps ("canvas", nothing playing), are the
# references. Each round runs every program once per scenario, in turn, so the programs
# alternate within one run.
#   BUILD_DIR       build folder (default build); its webplayer_loopback is "new"
#   OLD_WEBPLAYER   a second web player binary to alternate with, e.g. one built from an older
#   OLD_PAGES       commit, and the folder of its display pages
#   SCENARIOS       the scenarios to run (default "idle playing stopped minimised")
#   OUTPUT          pulse (default): sound goes to a private PulseAudio with a null sink that
#                   this run starts, whose CPU and wake-ups are counted ("server"); dummy: SDL's
#                   dummy driver, no sound server
# Prints one line per measurement, then min/median/max per program and scenario, then the
# median share of each thread (by process and thread name) with its wake-ups. The X server's
# and sound servers' shares are shown apart (our drawing and our sound cause them); "total" adds
# them to the tree.
# Port 8000 (the loopback stations') is shared with the station suites: run this under
# `flock /tmp/radio-port8000.lock`.
set -euo pipefail
seconds=${1:-60}
rounds=${2:-5}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${BUILD_DIR:-$root/build}")
cmake --build "$build" --target webplayer_loopback bench_streamplayer_loopback \
  webplayer_bare_canvas >/dev/null
ticks=$(getconf CLK_TCK)

source "$root/streamplayer/tests/display/local_station.sh"
source "$root/bench/sound_server.sh"
begin_local_station_run
start_local_station "$work/station"
output=${OUTPUT:-pulse}
server_pids=
if [ "$output" = dummy ]; then
  export SDL_AUDIODRIVER=dummy
else
  start_sound_server "$output" "$work/sound"
  server_pids="${sound_server_pids[*]}"
  pids+=("${sound_server_pids[@]}")
  export SDL_AUDIODRIVER=pulseaudio PULSE_SERVER=$sound_server_address
fi

programs=("new|$build/webplayer/tests/webplayer_loopback|$root/webplayer/pages")
if [ -n "${OLD_WEBPLAYER:-}" ]; then
  programs+=("old|$OLD_WEBPLAYER|${OLD_PAGES:?OLD_PAGES names the old display pages}")
fi
streamplayer=$build/bench/webplayer/bench_streamplayer_loopback
canvas=$build/bench/webplayer/webplayer_bare_canvas

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pids+=("$xvfb")
read -r -t 15 number <&"$fd"
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb

# The process and all its descendants.
tree() {
  local list=("$1") i=0 child
  while [ $i -lt ${#list[@]} ]; do
    for child in $(cat /proc/"${list[$i]}"/task/*/children 2>/dev/null); do list+=("$child"); done
    i=$((i + 1))
  done
  echo "${list[@]}"
}
# Clock ticks (user + system) of every process of the tree, each with its threads.
tree_ticks() {
  local total=0 pid
  for pid in $(tree "$1"); do
    total=$((total + $(awk '{ print $14 + $15 }' /proc/"$pid"/stat 2>/dev/null || echo 0)))
  done
  echo $total
}
# Context switches of every thread of the tree: its wake-ups.
tree_switches() {
  local total=0 pid
  for pid in $(tree "$1"); do
    total=$((total + $(cat /proc/"$pid"/task/*/status 2>/dev/null |
      awk '/ctxt_switches/ { s += $2 } END { print s + 0 }')))
  done
  echo $total
}
tree_pss_kb() {
  local total=0 pid
  for pid in $(tree "$1"); do
    total=$((total + $(awk '/^Pss:/ { print $2 }' /proc/"$pid"/smaps_rollup 2>/dev/null || echo 0)))
  done
  echo $total
}
ticks_of() { awk '{ print $14 + $15 }' /proc/"$1"/stat; }
# The sound server's ticks and its threads' switches (0 0 without one).
server_figures() {
  local t=0 s=0 pid
  for pid in $server_pids; do
    t=$((t + $(tree_ticks "$pid"))) s=$((s + $(tree_switches "$pid")))
  done
  echo "$t $s"
}
# "process:thread ticks switches" for every thread name of the tree, threads of one name summed.
tree_threads() {
  local pid task name
  for pid in $(tree "$1"); do
    name=$(tr ' ' _ 2>/dev/null </proc/"$pid"/comm) || continue
    for task in /proc/"$pid"/task/*; do
      printf '%s:%s %s %s\n' "$name" "$(tr ' ' _ 2>/dev/null <"$task"/comm)" \
        "$(sed 's/.*) //' "$task"/stat 2>/dev/null | awk '{ print $12 + $13 }')" \
        "$(awk '/ctxt_switches/ { s += $2 } END { print s + 0 }' "$task"/status 2>/dev/null)"
    done
  done | awk 'NF == 3 { t[$1] += $2; s[$1] += $3 } END { for (n in t) print n, t[n], s[n] }' | sort
}

wait_window() {
  local name=$1 w=""
  for _ in $(seq 150); do
    w=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1) || true
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}

# The audio engine is a module that the programs look for beside themselves.
with_module() {
  local module=$build/lib/radioplayers/libradio_audio.so
  [ -f "$module" ] && cp "$module" "$1/" || true
}

results=$work/results
threads=$work/threads
: >"$results"
: >"$threads"

# run LABEL SCENARIO BINARY PAGES
run() {
  local label=$1 scenario=$2 binary=$3 pages=$4 program window
  rm -rf "$work/program" "$work/home"
  mkdir -p "$work/program" "$work/home"
  if [ "$label" = streamplayer ]; then
    cp "$binary" "$work/program/streamplayer"
    with_module "$work/program"
    (cd "$work/home" && exec "$work/program/streamplayer") >"$work/program.out" 2>&1 &
    program=$!
    window=$(wait_window '^Velunara$')
  elif [ "$label" = canvas ]; then
    (cd "$work/home" && exec "$binary") >"$work/program.out" 2>&1 &
    program=$!
    window=$(wait_window '^bare canvas$')
  else
    cp "$binary" "$work/program/webplayer"
    cp "$pages"/*.htm "$work/program/"
    cp "$pages"/*.js "$work/program/" 2>/dev/null || true # older pages have no script files
    [ "$label" = old ] || with_module "$work/program"
    (cd "$work/home" && exec "$work/program/webplayer") >"$work/program.out" 2>&1 &
    program=$!
    window=$(wait_window '^FM radio$')
  fi
  pids+=("$program")
  [ -n "$window" ] || { echo "no window for $label" >&2; cat "$work/program.out" >&2; exit 1; }
  sleep 2
  case "$label/$scenario" in
  streamplayer/*) xdotool mousemove --window "$window" 130 145 click 1 ;; # "Kiss FM"
  canvas/* | */idle) ;;
  *) xdotool mousemove --window "$window" 40 267 click 1 ;; # "KISS FM"
  esac
  xdotool mousemove --window "$window" 300 395 # out of the way of the links' hover
  sleep 4
  case "$scenario" in
  stopped) xdotool mousemove --window "$window" 160 347 click 1 mousemove --window "$window" 300 395; sleep 2 ;;
  minimised) xdotool windowunmap "$window"; sleep 2 ;;
  esac
  local t0 s0 x0 t1 s1 x1 pss v0 v1
  tree_threads "$program" >"$work/threads0"
  for pid in $server_pids; do tree_threads "$pid"; done | sed 's/^/server:/' >>"$work/threads0"
  t0=$(tree_ticks "$program"); s0=$(tree_switches "$program"); x0=$(ticks_of "$xvfb")
  v0=$(server_figures)
  sleep "$seconds"
  t1=$(tree_ticks "$program"); s1=$(tree_switches "$program"); x1=$(ticks_of "$xvfb")
  v1=$(server_figures)
  tree_threads "$program" >"$work/threads1"
  for pid in $server_pids; do tree_threads "$pid"; done | sed 's/^/server:/' >>"$work/threads1"
  sort -o "$work/threads0" "$work/threads0"
  sort -o "$work/threads1" "$work/threads1"
  join "$work/threads0" "$work/threads1" |
    awk -v l="$label" -v sc="$scenario" -v hz="$ticks" -v d="$seconds" \
      '{ print l, sc, $1, ($4 - $2) * 100 / hz / d, ($5 - $3) / d }' >>"$threads"
  pss=$(tree_pss_kb "$program")
  local procs
  procs=$(tree "$program" | wc -w)
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  sleep 1
  local vt vs
  read -r vt vs <<<"$(paste -d' ' <(echo "$v0") <(echo "$v1") | awk '{ print $3 - $1, $4 - $2 }')"
  awk -v l="$label" -v sc="$scenario" -v t="$((t1 - t0))" -v s="$((s1 - s0))" \
      -v x="$((x1 - x0))" -v hz="$ticks" -v d="$seconds" -v p="$pss" -v n="$procs" \
      -v vt="$vt" -v vs="$vs" \
      'BEGIN { printf "%-12s %-9s cpu %6.2f %%  wake-ups %6.0f /s  X %5.2f %%  pss %4.0f MB  server %5.2f %% %6.0f /s  total %6.2f %%  (%d processes)\n",
               l, sc, t * 100 / hz / d, s / d, x * 100 / hz / d, p / 1024,
               vt * 100 / hz / d, vs / d, (t + x + vt) * 100 / hz / d, n }' | tee -a "$results"
}

for round in $(seq "$rounds"); do
  echo "-- round $round"
  for scenario in ${SCENARIOS:-idle playing stopped minimised}; do
    for entry in "${programs[@]}"; do
      IFS='|' read -r label binary pages <<<"$entry"
      run "$label" "$scenario" "$binary" "$pages"
    done
    if [ "$scenario" = playing ]; then
      run streamplayer playing "$streamplayer" ""
      run canvas playing "$canvas" ""
    fi
  done
done

echo
echo "over $seconds s, $rounds rounds ($(nproc) cores), output $output; CPU in % of one core, min / median / max:"
for key in $(awk '{ print $1 "/" $2 }' "$results" | sort -u); do
  label=${key%/*} scenario=${key#*/}
  cpu=$(awk -v l="$label" -v s="$scenario" '$1 == l && $2 == s { print $4 }' "$results" | sort -n)
  wake=$(awk -v l="$label" -v s="$scenario" '$1 == l && $2 == s { print $7 }' "$results" | sort -n)
  pss=$(awk -v l="$label" -v s="$scenario" '$1 == l && $2 == s { print $13 }' "$results" | sort -n)
  server=$(awk -v l="$label" -v s="$scenario" '$1 == l && $2 == s { print $16 }' "$results" | sort -n)
  swake=$(awk -v l="$label" -v s="$scenario" '$1 == l && $2 == s { print $18 }' "$results" | sort -n)
  x=$(awk -v l="$label" -v s="$scenario" '$1 == l && $2 == s { print $10 }' "$results" | sort -n)
  total=$(awk -v l="$label" -v s="$scenario" '$1 == l && $2 == s { print $21 }' "$results" | sort -n)
  n=$(echo "$cpu" | wc -l) mid=$(( ($(echo "$cpu" | wc -l) + 1) / 2 ))
  printf '  %-12s %-9s tree %6s / %6s / %6s   wake-ups %6s /s   pss %4s MB   X %5s   server %5s %% %5s /s   total %6s / %6s / %6s\n' \
    "$label" "$scenario" \
    "$(echo "$cpu" | head -1)" "$(echo "$cpu" | sed -n "${mid}p")" "$(echo "$cpu" | tail -1)" \
    "$(echo "$wake" | sed -n "${mid}p")" "$(echo "$pss" | sed -n "${mid}p")" \
    "$(echo "$x" | sed -n "${mid}p")" "$(echo "$server" | sed -n "${mid}p")" \
    "$(echo "$swake" | sed -n "${mid}p")" \
    "$(echo "$total" | head -1)" "$(echo "$total" | sed -n "${mid}p")" "$(echo "$total" | tail -1)"
done
# Round by round: the web player playing over the bare canvas view, the tree alone and in total.
canvas_ratio() { # field
  awk -v f="$1" '$2 == "playing" && $1 == "new" { p[++np] = $f }
                 $2 == "playing" && $1 == "canvas" { c[++nc] = $f }
                 END { for (i = 1; i <= np && i <= nc; ++i) if (c[i] > 0) print p[i] / c[i] }' \
    "$results" | sort -g | awk '{ v[NR] = $1 } END {
      if (NR) printf "%.2f / %.2f / %.2f", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
echo "  web player playing / bare canvas view, per round (min / median / max): tree" \
  "$(canvas_ratio 4), total $(canvas_ratio 21)"

echo
echo "per thread (process:thread), median over the rounds, where it takes 0.1 % or more:"
for key in $(awk '{ print $1 "/" $2 }' "$results" | sort -u); do
  label=${key%/*} scenario=${key#*/}
  echo "  $label $scenario"
  awk -v l="$label" -v s="$scenario" '$1 == l && $2 == s { print $3, $4, $5 }' "$threads" |
    sort -k1,1 -k2,2n | awk '
      { name[NR] = $1; cpu[NR] = $2; wake[NR] = $3 }
      END {
        for (i = 1; i <= NR; i = j) {
          for (j = i; j <= NR && name[j] == name[i]; ++j) {}
          m = i + int((j - i - 1) / 2)
          if (cpu[m] >= 0.1) printf "    %6.2f %%  %6.0f wake-ups/s  %s\n", cpu[m], wake[m], name[i]
        }
      }' | sort -rn
done
