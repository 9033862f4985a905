#!/bin/sh
# hidden_trees.sh <build tree> <source tree> <working folder> <program> [VAR=value ...]
# Runs the program in a mount namespace of its own in which the build and source trees are
# empty, so that nothing can be found through them, in the working folder, with the given
# environment and no session bus.
build=$1 source=$2 folder=$3 program=$4
shift 4
for tree in "$build" "$source"; do
  if [ -d "$tree" ]; then mount -t tmpfs tmpfs "$tree" || exit 97; fi
done
cd "$folder" || exit 98
exec env -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$@" "$program"
