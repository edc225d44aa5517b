#!/usr/bin/env bash
# The web build in headless Chromium against the desktop engine in a real
# window: CPU per second of the demo idle (a message window waiting for a
# click) and typing (bench/scenes, as measure-window.sh plays them), the
# time to the first picture, and the download size of the web folder.
#
#   bench/measure-web.sh [BUILD_DIR] [SECONDS_PER_PHASE]
#
# Needs the web build (make web). CPU is % of one core over the measured
# seconds, start-up excluded: for the page, every process of the browser
# (page, workers, compositor, audio) together; for the desktop, the engine
# in a window under Xvfb (framebuffer path, SDL's dummy sound driver).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
secs=${2:-10}
settle=4
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
server= browser= novel= xvfb=
cleanup() {
  [ -n "$browser" ] && kill -KILL -- "-$browser" 2>/dev/null || true
  [ -n "$novel" ] && kill -KILL "$novel" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The demo with the phase scenes (bench/scenes).
bash "$here/bench/bench-game.sh" "$build" "$work"
"$build/novel-tool" web "$work/game" "$work/web" >/dev/null

: >"$work/web/clicks.txt"
for f in $(seq 110 110 3000); do
  printf '%d key LBUTTON down\n%d key LBUTTON up\n' "$f" $((f + 2)) >>"$work/web/clicks.txt"
done
: >"$work/web/none.txt"

# Download size: every file, and as a server compressing with gzip sends it.
raw=$(du -cb "$work/web" | tail -1 | cut -f1)
gz=0
while IFS= read -r -d '' f; do
  gz=$((gz + $(gzip -9 -c "$f" | wc -c)))
done < <(find "$work/web" -type f ! -name '*.txt' -print0)
printf 'download: %.1f MiB as files, %.1f MiB gzip-compressed\n' \
  "$(echo "$raw / 1048576" | bc -l)" "$(echo "$gz / 1048576" | bc -l)"

# A static server that sends the isolation headers (the page then needs no
# service worker), on a free loopback port; what a page reports (POST
# /report/NAME) lands in report-NAME.
port=$((20000 + RANDOM % 20000))
python3 - "$work/web" "$port" "$work" >/dev/null 2>&1 <<'EOF' &
import functools, http.server, os, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
        self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        super().end_headers()
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        name = self.path.split('?')[0].rsplit('/', 1)[-1]
        with open(os.path.join(sys.argv[3], 'report-' + name), 'wb') as f:
            f.write(body)
        self.send_response(200)
        self.send_header('Content-Length', '0')
        self.end_headers()
    def log_message(self, *args): pass
Handler.extensions_map['.wasm'] = 'application/wasm'
Handler.extensions_map['.js'] = 'text/javascript'
http.server.ThreadingHTTPServer(('127.0.0.1', int(sys.argv[2])),
                                functools.partial(Handler, directory=sys.argv[1])).serve_forever()
EOF
server=$!
sleep 1

ticks=$(getconf CLK_TCK)
# CPU ticks of a process group (the browser and its helpers).
group_cpu() {
  awk -v g="$1" '{ sub(/^.*\) /, ""); split($0, f, " "); if (f[3] == g) t += f[12] + f[13] } END { print t + 0 }' \
    /proc/[0-9]*/stat 2>/dev/null
}
open_page() {  # query, profile
  setsid chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --autoplay-policy=no-user-gesture-required --user-data-dir="$2" --enable-logging=stderr --v=0 \
    "http://127.0.0.1:$port/index.html?$1" >"$work/chromium.log" 2>&1 &
  browser=$!
}

# Time to the first picture: the page's clock from navigation to the first
# picture of the title screen (first visit, empty cache), as the engine's
# start-up profile counts it; the page reports it after 90 frames.
open_page "profile-startup&frames=90&report=/report" "$work/profile-start"
for _ in $(seq 1 120); do
  [ -f "$work/report-done" ] && break
  sleep 0.5
done
kill -KILL -- "-$browser" 2>/dev/null || true
wait "$browser" 2>/dev/null || true
browser=
grep -h 'startup:\|first picture' "$work/report-log" 2>/dev/null || echo "no start-up report"

printf '%-8s %-9s %8s\n' engine phase cpu%
for phase in PHIDLE PHTYPE; do
  input=none.txt
  [ "$phase" = PHTYPE ] && input=clicks.txt
  open_page "start-scenario=$phase&input=$input" "$work/profile-$phase"
  sleep "$settle"
  c0=$(group_cpu "$browser")
  sleep "$secs"
  c1=$(group_cpu "$browser")
  kill -KILL -- "-$browser" 2>/dev/null || true
  wait "$browser" 2>/dev/null || true
  browser=
  awk -v ph="$phase" -v d=$((c1 - c0)) -v t="$ticks" -v s="$secs" \
    'BEGIN { printf "%-8s %-9s %7.1f%%\n", "web", ph, 100 * d / t / s }'
done

disp=:$((90 + RANDOM % 100))
Xvfb "$disp" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$disp SDL_AUDIODRIVER=dummy
printf '[MainWindow]\nDebugWndAttach=0\nPresent=framebuffer\n' >"$work/game/Novel.ini"
for phase in PHIDLE PHTYPE; do
  input="$work/web/none.txt"
  [ "$phase" = PHTYPE ] && input="$work/web/clicks.txt"
  "$build/novel" --game "$work/game" --start-scenario "$phase" --input "$input" >/dev/null 2>&1 &
  novel=$!
  sleep "$settle"
  c0=$(awk '{print $14 + $15}' "/proc/$novel/stat")
  sleep "$secs"
  c1=$(awk '{print $14 + $15}' "/proc/$novel/stat")
  kill -KILL "$novel"
  wait "$novel" 2>/dev/null || true
  novel=
  awk -v ph="$phase" -v d=$((c1 - c0)) -v t="$ticks" -v s="$secs" \
    'BEGIN { printf "%-8s %-9s %7.1f%%\n", "desktop", ph, 100 * d / t / s }'
done
