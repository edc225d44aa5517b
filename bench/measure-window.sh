#!/usr/bin/env bash
# CPU per second of animation and peak memory of the engine in a real window
# under Xvfb: four phases (full-screen cross-fades, sprite fades on one
# background, typing, a message window waiting for a click) on each present
# path (plain framebuffer, accelerated texture). The phases are the scenes of
# bench/scenes, added to a copy of the demo game.
#
#   bench/measure-window.sh [BUILD_DIR] [SECONDS_PER_PHASE]
#
# Prints one line per path and phase: CPU % of one core over the measured
# seconds (start-up excluded) and the process's peak resident memory.
set -euo pipefail
build=${1:-build}
secs=${2:-10}
settle=3
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
xvfb=
novel=
cleanup() {
  [ -n "$novel" ] && kill -KILL "$novel" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The demo with the phase scenes (bench/scenes).
bash "$here/bench/bench-game.sh" "$build" "$work"

# Typing: a click every 110 frames, about when the page has been typed out.
: >"$work/clicks.txt"
for f in $(seq 110 110 3000); do
  printf '%d key LBUTTON down\n%d key LBUTTON up\n' "$f" $((f + 2)) >>"$work/clicks.txt"
done
: >"$work/none.txt"

disp=:$((90 + RANDOM % 100))
Xvfb "$disp" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$disp SDL_AUDIODRIVER=dummy

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
printf '%-12s %-9s %8s %10s\n' path phase cpu% maxrss_MiB
for path in framebuffer accelerated; do
  printf '[MainWindow]\nDebugWndAttach=0\nPresent=%s\n' "$path" >"$work/game/Novel.ini"
  for phase in PHFADE PHSPRITE PHTYPE PHIDLE; do
    input="$work/none.txt"
    [ "$phase" = PHTYPE ] && input="$work/clicks.txt"
    "$build/novel" --game "$work/game" --start-scenario "$phase" --input "$input" >/dev/null 2>&1 &
    novel=$!
    sleep "$settle"
    c0=$(cpu "$novel")
    sleep "$secs"
    c1=$(cpu "$novel")
    rss=$(awk '/VmHWM/ {print $2}' "/proc/$novel/status")
    kill -KILL "$novel"
    wait "$novel" 2>/dev/null || true
    novel=
    awk -v p="$path" -v ph="$phase" -v d=$((c1 - c0)) -v t="$ticks" -v s="$secs" -v r="$rss" \
      'BEGIN { printf "%-12s %-9s %7.1f%% %10.1f\n", p, ph, 100 * d / t / s, r / 1024 }'
  done
done
