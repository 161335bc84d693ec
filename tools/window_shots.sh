#!/usr/bin/env bash
# Plays the real window under Xvfb with the mouse driven by xdotool and saves
# screenshots: the upgrade view, a route being flown in the route view, a
# crash between two crossing routes, and the missions, CEO, shop and lucky
# wheel windows opened from the main screen's side buttons.
#
#   tools/window_shots.sh [OUT_DIR]      (default: shots/)
#
# Needs Xvfb, xdotool, ImageMagick's `import` and python3, and a built
# build/airroutes (or AIRROUTES_BIN).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${AIRROUTES_BIN:-$here/build/airroutes}"
out="$(mkdir -p "${1:-shots}" && cd "${1:-shots}" && pwd)"
work="$(mktemp -d /tmp/ar-shots-XXXXXX)"

# Xvfb picks a free display and writes its number once it takes clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 600x1000x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
read -r number <"$work/display" || true
[ -n "${number:-}" ] || { echo "window_shots: Xvfb did not start" >&2; exit 1; }
display=":$number"
export DISPLAY="$display"

# A fresh store: "KEY KIND VALUE" per argument after the folder.
prepare() {
  local data="$1"
  shift
  mkdir -p "$data"
  for kv in "$@"; do
    # shellcheck disable=SC2086
    "$bin" prefs set $kv --data-dir "$data" >/dev/null
  done
}

# Window coordinates of airport N at the start, from a headless run on the
# same store (its reference screen is 720 x 1280, the window 540 x 960).
airport_xy() {
  local data="$1" n="$2"
  printf 'frames 2\ndump %s/where.json\n' "$work" >"$work/where.txt"
  cp -r "$data" "$work/probe"
  "$bin" --headless --script "$work/where.txt" --data-dir "$work/probe" >/dev/null
  rm -rf "$work/probe"
  python3 - "$work/where.json" "$n" <<'EOF'
import json, sys
d = json.load(open(sys.argv[1]))
n = int(sys.argv[2])
for area in d["areas"]:
    for a in area["airports"]:
        if a["index"] == n:
            x, y = a["screen"]
            print(round(x * 0.75), round(960 - y * 0.75))
EOF
}

start_game() {
  "$bin" --data-dir "$1" --frames "$2" >"$work/game.log" 2>&1 &
  game=$!
  win=""
  for _ in $(seq 50); do
    win="$(xdotool search --name '^Air Routes$' 2>/dev/null | head -1 || true)"
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "no game window" >&2; exit 1; }
  sleep 1
}

stop_game() {
  wait "$game" || true
  game=""
}

# Press at airport A, drag in small steps, release at airport B.
drag() {
  local a b
  read -r ax ay <<<"$1"
  read -r bx by <<<"$2"
  xdotool mousemove --window "$win" "$ax" "$ay" mousedown 1
  for i in $(seq 1 24); do
    sleep 0.03
    xdotool mousemove --window "$win" $((ax + (bx - ax) * i / 24)) $((ay + (by - ay) * i / 24))
  done
  sleep 0.06
  xdotool mouseup 1
}

shot() { import -window "$win" "$out/$1"; echo "$out/$1"; }

# 1. The upgrade view: the tutorial is done, two airports owned and a route between them.
data="$work/upgrade"
prepare "$data" "Airport_1_2_UNLOCK_STATE string Unlock" "Airport_1_3_UNLOCK_STATE string Unlock" "GUIDE_INDEX int 4"
start_game "$data" 200
sleep 1
shot upgrade_view.png
stop_game

# 2. The route view: a route drawn from airport 1 to airport 2 and its first plane on the way.
data="$work/route"
prepare "$data" "Airport_1_2_UNLOCK_STATE string Unlock" "Airport_1_3_UNLOCK_STATE string Unlock" "GUIDE_INDEX int 3"
p1="$(airport_xy "$data" 1)"
p2="$(airport_xy "$data" 2)"
p3="$(airport_xy "$data" 3)"
start_game "$data" 600
drag "$p1" "$p2"
sleep 0.5
drag "$p1" "$p3"
sleep 3
shot route_view.png
stop_game

# 3. A crash: routes 1-4 and 2-3 cross; drawn 1.5 s apart, their planes meet about 3 s after the second drawing.
data="$work/crash"
prepare "$data" "Airport_1_2_UNLOCK_STATE string Unlock" "Airport_1_3_UNLOCK_STATE string Unlock" \
  "Airport_1_4_UNLOCK_STATE string Unlock" "GUIDE_INDEX int 3"
p1="$(airport_xy "$data" 1)"
p2="$(airport_xy "$data" 2)"
p3="$(airport_xy "$data" 3)"
p4="$(airport_xy "$data" 4)"
start_game "$data" 700
drag "$p1" "$p4"
sleep 1.5
drag "$p2" "$p3"
sleep 3.5
shot crash.png
stop_game

# 4. The side buttons' windows: a route makes the world earn, the side buttons
# show, and each window is opened, shot and closed with the mouse. Button
# points are those of the 540 x 960 window.
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
data="$work/windows"
prepare "$data" "Airport_1_2_UNLOCK_STATE string Unlock" "GUIDE_INDEX int 3" "DIAMOND string 60"
p1="$(airport_xy "$data" 1)"
p2="$(airport_xy "$data" 2)"
start_game "$data" 1500
drag "$p1" "$p2"
sleep 1.5
click 488 322; sleep 1; shot missions_window.png; click 484 258; sleep 0.8
click 50 310; sleep 1; click 416 855; sleep 1; shot ceo_window.png; click 499 99; sleep 0.8
click 488 230; sleep 1; shot shop_window.png; click 493 84; sleep 0.8
click 50 230; sleep 1; shot spin_window.png; click 493 113
stop_game
