#!/usr/bin/env bash
# Screenshot, taken from a virtual X display, of a 282 x 21 player view playing a local station.
#   bench/webview/screenshot.sh [build dir] [out.png]     (defaults: build, docs/webview-playing.png)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
out=$(realpath -m "${2:-docs/webview-playing.png}")
tool=$(realpath "$build/bench/webview/webview_screenshot")

inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<INNER
#!/usr/bin/env bash
set -euo pipefail
scratch=\$(mktemp -d)
trap 'rm -rf "\$scratch"' EXIT
SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$tool" "\$scratch/grab.png" 9 >/dev/null 2>&1 &
pid=\$!
for _ in \$(seq 1 60); do
  geometry=\$(xwininfo -root -tree | sed -n 's/.*"FM radio".* \([0-9]*x[0-9]*+[0-9]*+[0-9]*\) .*/\1/p' | head -n1)
  [ -n "\$geometry" ] && break
  sleep 0.2
done
sleep 6
import -window root -crop "\$geometry" +repage "$out"
wait \$pid
INNER
chmod +x "$inner"
xvfb-run -a -s "-screen 0 1024x768x24" "$inner"
echo "screenshot: $out"
