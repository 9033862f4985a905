#!/bin/sh
# The toolkit that the players link holds nothing of what tests drive it with (testing.h): none
# of its files includes testing.h, and none of the functions testing.h declares is defined in it.
#   no_test_seams.sh TOOLKIT_SOURCE_DIR LIBRARY TESTING_LIBRARY_SOURCES...
set -eu
dir=$1
library=$2
shift 2
status=0
for file in "$dir"/*.h "$dir"/*.cpp "$dir"/*/*.h "$dir"/*/*.cpp; do
    name=${file#"$dir"/}
    case "$name" in tests/* | testing.h) continue ;; esac
    case " $* " in *" $name "*) continue ;; esac
    if grep -q '^#include "\(toolkit/\)\{0,1\}testing.h"' "$file"; then
        echo "$name includes testing.h"
        status=1
    fi
done
defined=$(nm -C --defined-only "$library")
calls=$(sed -n 's/^[A-Za-z][A-Za-z0-9_:<>, ]* \([A-Za-z][A-Za-z0-9]*\)(.*/\1/p' "$dir/testing.h")
[ -n "$calls" ] || { echo "no calls found in testing.h"; exit 1; }
for call in $calls; do
    if printf '%s\n' "$defined" | grep -q " T toolkit::$call("; then
        echo "toolkit::$call, declared in testing.h, is defined in $(basename "$library")"
        status=1
    fi
done
exit $status
