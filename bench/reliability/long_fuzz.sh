#!/usr/bin/env bash
# Long libFuzzer runs of every fuzz target, several at once.
#   bench/reliability/long_fuzz.sh [seconds per target, default 600] [target ...]
# Builds the clang fuzz build in build-reliability-fuzz/, copies each committed corpus into a
# scratch folder (the committed one is never written), runs the targets in parallel and
# prints one line per target: executions, corpus size, coverage, result. Logs, grown corpora
# and any crash inputs stay in $RESULTS (default /tmp/radio-long-fuzz).
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-600}
shift || true
build=${BUILD:-build-reliability-fuzz}
results=${RESULTS:-/tmp/radio-long-fuzz}

[ -f "$build/build.ninja" ] ||
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DRADIO_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_all >/dev/null

declare -A corpus=(
  [fuzz_png]=png [fuzz_jpeg]=jpeg [fuzz_settings]=settings [fuzz_numbers]=numbers
  [fuzz_icy_title]=icy_title [fuzz_id3v1]=id3v1 [fuzz_m3u]=m3u [fuzz_pls]=pls [fuzz_asx]=asx
  [fuzz_list_lines]=list_lines)
# The stand-in reads at most 64 KiB of a playlist: let those inputs grow that far. A PNG chunk
# may claim 2 GB, and libpng allocates what it claims (reported): EXTRA_PNG can lift the limit
# (e.g. "-malloc_limit_mb=4096 -rss_limit_mb=4096") to search on past it.
declare -A extra=([fuzz_m3u]=-max_len=65536 [fuzz_pls]=-max_len=65536 [fuzz_asx]=-max_len=65536
  [fuzz_png]=${EXTRA_PNG:-})
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${!corpus[@]}")

rm -rf "$results" && mkdir -p "$results"
for t in "${targets[@]}"; do
  bin=$(find "$build" -name "$t" -type f -perm -u+x | head -1)
  [ -n "$bin" ] || { echo "$t: not built" >&2; continue; }
  mkdir -p "$results/$t/corpus"
  cp tests/fuzz/corpus/"${corpus[$t]}"/* "$results/$t/corpus/" 2>/dev/null || true
  (
    cd "$results/$t"
    rc=0
    ASAN_OPTIONS=detect_leaks=1 "$OLDPWD/$bin" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$results/$t/" \
      ${extra[$t]:-} corpus >log 2>&1 || rc=$?
    echo $rc >rc
  ) &
done
wait

printf '%-16s %12s %8s %8s %s\n' target execs corpus cov result
for t in "${targets[@]}"; do
  log="$results/$t/log"
  [ -f "$log" ] || continue
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  files=$(find "$results/$t/corpus" -type f | wc -l)
  rc=$(cat "$results/$t/rc" 2>/dev/null || echo '?')
  crashes=$(find "$results/$t" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'timeout-*' \
    -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'oom-*' | wc -l)
  result=ok
  [ "$rc" = 0 ] && [ "$crashes" = 0 ] || result="FAILED (exit $rc, $crashes artefacts)"
  printf '%-16s %12s %8s %8s %s\n' "$t" "${execs:-?}" "$files" "${cov:-?}" "$result"
done
