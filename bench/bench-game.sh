#!/usr/bin/env bash
# The demo game with the bench phase scenes (bench/scenes) added, built into
# OUT/game with the build folder's generated assets and cache copies; the
# measuring scripts play it.
#
#   bench/bench-game.sh BUILD_DIR OUT
set -euo pipefail
build=$1
work=$2
here=$(cd "$(dirname "$0")/.." && pwd)
cp -r "$here/games/demo" "$work/src"
rm -rf "$work/src/.novel-cache"
cp "$here"/bench/scenes/*.txt "$work/src/scenario/"
add=()
for d in "$build"/demo/*.stamp; do
  [ -d "${d%.stamp}" ] && add+=(--add "${d%.stamp}")
done
add+=(--add "$build/demo/music")
cp -r "$build/demo/cache" "$work/cache"
"$build/novel-tool" build --quiet --cache "$work/cache" "${add[@]}" "$work/src" "$work/game"
