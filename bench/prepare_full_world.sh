#!/bin/sh
# Writes a full world (every area and airport bought, a route between each
# pair of neighbouring airports, the tutorial done) into the save store of
# DIR, as the full-world benchmark prepares it, so that the game can be run on
# it, e.g. one hour headless:
#   bench/prepare_full_world.sh /tmp/world
#   build/airroutes --headless --seconds 3600 --data-dir /tmp/world
# The benchmark writes the store; one short run of it is enough.
set -eu
if [ $# -ne 1 ]; then
    echo "usage: $0 DIR" >&2
    exit 2
fi
build=${BUILD_DIR:-$(dirname "$0")/../build}
mkdir -p "$1"
rm -f "$1/prefs.sqlite" "$1/prefs.sqlite-wal" "$1/prefs.sqlite-shm"
AIRROUTES_BENCH_WORLD_DIR=$1 "$build/airroutes_bench" --benchmark_filter='^BM_FullWorldFrame$' \
    --benchmark_min_time=0.01 >/dev/null
"$build/airroutes" prefs get Area_5_LINE_LIST --data-dir "$1" >/dev/null
echo "full world written to $1/prefs.sqlite"
