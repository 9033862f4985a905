#!/usr/bin/env bash
# Figures of the web view layer, headless (offscreen) and on a virtual X display:
#   bench/webview/run.sh [build dir]
# startup: ms from opening the web player's window with its two views to both pages loaded;
# memory: resident memory summed over the process and the engine's helper processes, with the
# two views and one station playing from a local in-process server.
set -euo pipefail
cd "$(dirname "$0")/../.."
bench=$(realpath "${1:-build}/bench/webview/webview_bench")
export SDL_AUDIODRIVER=dummy

echo "== offscreen"
QT_QPA_PLATFORM=offscreen "$bench" startup 10 2>/dev/null
QT_QPA_PLATFORM=offscreen "$bench" memory 2>/dev/null

inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
printf '#!/bin/sh\nQT_QPA_PLATFORM=xcb "%s" startup 10 2>/dev/null\nQT_QPA_PLATFORM=xcb "%s" memory 2>/dev/null\n' \
  "$bench" "$bench" >"$inner"
chmod +x "$inner"
echo "== virtual X display (Xvfb)"
xvfb-run -a -s "-screen 0 1024x768x24" "$inner"
