#!/usr/bin/env bash
# Zap time and playing CPU of the audio engine beside the server's floor and mpv, on a loopback
# Icecast with a 128 kbps MP3 mount.
#   bench/audio/audio_bench.sh [rounds] [cpu seconds]     (defaults 15 and 60)
# Builds audio_bench into build-audio-bench when needed; Icecast runs on port 18450.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rounds=${1:-15}
seconds=${2:-60}
build=${BENCH_BUILD_DIR:-$root/build-audio-bench}
port=${BENCH_ICECAST_PORT:-18450}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target audio_bench >/dev/null

work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
  "$root/tests/icecast/icecast_fixture.sh" stop "$work" || true
  rm -rf "$work"
}
trap cleanup EXIT
"$root/tests/icecast/icecast_fixture.sh" start "$work" "$port"

export SDL_AUDIODRIVER=dummy
bench="$(find "$build" -name audio_bench -type f -perm -u+x | head -1)"
"$bench" zap "http://127.0.0.1:$port/test.mp3" "$rounds"
"$bench" cpu "http://127.0.0.1:$port/test.mp3" "$seconds"
