#!/bin/sh
# Writes a full world (every area and airport bought, a route between each
# pair of neighbouring airports, the tutorial done) into the save store of
# DIR, as the full-world benchmark prepares it, so that the game can be run on
# it, e.g. one hour of play headless as fast as the machine runs it (a script
# is not paced; `--seconds 3600` without one plays in real time, an hour):
#   bench/prepare_full_world.sh /tmp/world
#   build/airroutes --headless --script bench/one_hour.txt --data-dir /tmp/world [--dt 0.1]
# The hour changes the store: copy DIR for each run to start from the same world.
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
    --benchmark_min_time=0.01 >/dev/null 2>&1
"$build/airroutes" prefs get Area_5_LINE_LIST --data-dir "$1" >/dev/null
echo "full world written to $1/prefs.sqlite"
