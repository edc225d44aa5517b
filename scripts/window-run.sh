#!/usr/bin/env bash
# The demo in a real window under Xvfb, played from the title: START, the
# story's first line, TITLE from the message window, yes, and the title menu
# again. The X screen is read back at four moments (menu, story, question,
# menu again) and written as PNG pictures, for each of three runs:
#   1x          a 1280 x 1024 screen: the window opens at 800 x 600
#   2x          a 2560 x 1600 screen: the window opens at 1600 x 1200, the
#               largest whole multiple that fits the screen comfortably
#   fullscreen  a 1280 x 1024 screen, Alt+Enter at the start: the picture
#               scaled to the screen with bars above and below
#
#   scripts/window-run.sh [BUILD_DIR] [OUT_DIR]
#
# The game's own --screenshot of a frame marks the moment: once its file is
# there, the X screen is read (the window shows that frame or one just after).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
out=${2:-window-run}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
xvfb=
novel=
cleanup() {
  [ -n "$novel" ] && kill "$novel" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Clicks: START on the menu, the story's TITLE button, yes on the question.
cat >"$work/in.txt" <<'IN'
100 key ESCAPE down
105 key ESCAPE up
597 move 690 389
600 key LBUTTON down
602 key LBUTTON up
997 move 750 503
1000 key LBUTTON down
1002 key LBUTTON up
1197 move 310 300
1200 key LBUTTON down
1202 key LBUTTON up
IN
# Alt+Enter for the full-screen run, before the opening is skipped.
{ echo "60 key LMENU down"; echo "62 key RETURN down"; echo "64 key RETURN up"; echo "66 key LMENU up"; cat "$work/in.txt"; } >"$work/in-full.txt"

# XWD (the Xvfb screen file) to PNG, with Python's standard library only.
xwd2png() {
  python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
f = struct.unpack('>25I', data[:100])
header, width, height, order, bpp, stride, ncolors = f[0], f[4], f[5], f[7], f[11], f[12], f[19]
assert bpp == 32, bpp
pix = data[header + ncolors * 12:]
rows = bytearray()
for y in range(height):
    row = pix[y * stride:y * stride + width * 4]
    rows.append(0)
    if order == 0:  # little-endian 0x00RRGGBB: bytes B G R X
        rgb = bytearray(width * 3)
        rgb[0::3] = row[2::4]; rgb[1::3] = row[1::4]; rgb[2::3] = row[0::4]
    else:
        rgb = bytearray(width * 3)
        rgb[0::3] = row[1::4]; rgb[1::3] = row[2::4]; rgb[2::3] = row[3::4]
    rows += rgb
def chunk(t, b): return struct.pack('>I', len(b)) + t + b + struct.pack('>I', zlib.crc32(t + b) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(bytes(rows), 6)) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)
PY
}

run() {  # name screen input
  local name=$1 screen=$2 input=$3
  rm -rf "$work/game" "$work/fb"
  cp -r "$build/game" "$work/game"
  printf '[ConfigEx]\nAltAndEnter=1\n' >"$work/game/Novel.ini"
  mkdir "$work/fb"
  local disp=:$((90 + RANDOM % 100))
  Xvfb "$disp" -screen 0 "${screen}x24" -fbdir "$work/fb" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  # Frame 450 the menu, 850 the story, 1120 the question, 1420 the menu again.
  local shots="450:menu 850:story 1120:question 1420:back-to-title" marks=()
  for shot in $shots; do marks+=(--screenshot "${shot%%:*}:$work/mark-${shot#*:}.png"); done
  rm -f "$work"/mark-*.png
  DISPLAY=$disp SDL_AUDIODRIVER=dummy "$build/novel" --game "$work/game" --input "$input" --frames 1500 \
    "${marks[@]}" >"$work/$name.log" 2>&1 &
  novel=$!
  for shot in $shots; do
    local what=${shot#*:}
    while [ ! -s "$work/mark-$what.png" ] && kill -0 "$novel" 2>/dev/null; do sleep 0.1; done
    sleep 0.3
    cp "$work/fb/Xvfb_screen0" "$work/shot.xwd"
    xwd2png "$work/shot.xwd" "$out/$name-$what.png"
  done
  wait "$novel" || echo "$name: the game ended with $? (log: $(tail -3 "$work/$name.log"))"
  novel=
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=
  grep -h "Size\|Pos" "$work/game/Novel.ini" | sed "s/^/$name: /" || true
}

run 1x 1280x1024 "$work/in.txt"
run 2x 2560x1600 "$work/in.txt"
run fullscreen 1280x1024 "$work/in-full.txt"
echo "pictures in $out"
