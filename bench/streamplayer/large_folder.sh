#!/usr/bin/env bash
# bench/streamplayer/large_folder.sh [rounds]   (default 10)
# The stream player started with its track list in a folder of 100,000 audio files, against the
# same player with its list in an empty folder and a bare Qt window of the same size, in
# alternating rounds on a fresh Xvfb (BENCH_DISPLAY=current: the display you are on): launch ->
# window mapped and -> its first answer, each thread's CPU time and wake-ups up to that answer,
# and the resident memory at the answer and at its most (streamplayer_startup_probe window).
# Each player starts in a fresh folder whose vol.pcs names a file of its list's folder and the
# position 50,000, as a listener's last session leaves it.
# BUILD_DIR           build that is measured (default: build)
# BASELINE_BUILD_DIR  a second build measured in the same rounds (before / after)
# FILES               how many files the large folder holds (default 100000)
set -euo pipefail
rounds=${1:-10}
files=${FILES:-100000}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${BUILD_DIR:-$root/build}")
baseline=${BASELINE_BUILD_DIR:+$(realpath "$BASELINE_BUILD_DIR")}
cmake --build "$build" --target streamplayer streamplayer_startup_probe \
  streamplayer_bare_window >/dev/null
[ -z "$baseline" ] || cmake --build "$baseline" --target streamplayer >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/sp-large-folder-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty" "$work/large" "$work/run"
# A music collection's names: Latin and Cyrillic, numbers of several widths, either case.
(cd "$work/large" && awk -v n="$files" 'BEGIN {
  for (i = 0; i < n; ++i) {
    k = i % 4
    if (k == 0) printf "Artist %d - Album %d - %02d Song title %d.mp3\n", i % 997, i % 89, i % 23, i
    else if (k == 1) printf "Исполнитель %d - Песня номер %d.mp3\n", i % 613, i
    else if (k == 2) printf "%05d The Band Live at the Hall.MP3\n", i
    else printf "Recording %d (take %d).wav\n", i, i % 7
  }
}' | xargs -d '\n' touch)

# A program that starts the player with its list in folder $1: vol.pcs is cp1251.
wrapper() {
  local name=$1 player=$2 folder=$3
  cat >"$work/run/$name" <<SH
#!/bin/sh
printf 'Громкость = 50\r\nПуть = %s/x.mp3\r\nПозиция = 50000\r\n' '$folder' |
  iconv -f UTF-8 -t CP1251 >vol.pcs
exec '$player'
SH
  chmod +x "$work/run/$name"
}
wrapper empty "$build/streamplayer/streamplayer" "$work/empty"
wrapper large "$build/streamplayer/streamplayer" "$work/large"
programs=(empty="$work/run/empty" large="$work/run/large")
if [ -n "$baseline" ]; then
  wrapper empty-before "$baseline/streamplayer/streamplayer" "$work/empty"
  wrapper large-before "$baseline/streamplayer/streamplayer" "$work/large"
  programs+=(empty-before="$work/run/empty-before" large-before="$work/run/large-before")
fi

echo "== launch to window mapped and answering, list of $files files against an empty one =="
"$build/bench/streamplayer/streamplayer_startup_probe" window "$rounds" "${programs[@]}" \
  bare="$build/bench/streamplayer/streamplayer_bare_window"
