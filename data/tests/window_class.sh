#!/bin/sh
# window_class.sh <program> <window title>: starts the program on a display of its own and
# prints the WM_CLASS of its window, as `xprop` reads it, then the sizes of its icon
# (_NET_WM_ICON) once the window has one.
program=$1 title=$2
"$program" >/dev/null 2>&1 &
pid=$!
id=
for _ in $(seq 1 150); do
  id=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1)
  [ -n "$id" ] && break
  sleep 0.1
done
if [ -n "$id" ]; then
  xprop -id "$id" WM_CLASS
  for _ in $(seq 1 50); do
    sizes=$(xprop -id "$id" _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
    [ -n "$sizes" ] && break
    sleep 0.1
  done
  echo "icon sizes: $sizes"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ -n "$id" ]
