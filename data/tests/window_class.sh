#!/bin/sh
# window_class.sh <program> <window title>: starts the program on a display of its own and
# prints the WM_CLASS of its window, as `xprop` reads it.
program=$1 title=$2
"$program" >/dev/null 2>&1 &
pid=$!
id=
for _ in $(seq 1 150); do
  id=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1)
  [ -n "$id" ] && break
  sleep 0.1
done
[ -n "$id" ] && xprop -id "$id" WM_CLASS
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ -n "$id" ]
