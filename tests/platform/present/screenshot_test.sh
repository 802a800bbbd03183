#!/usr/bin/env bash
# Plays a scene (present_test unless named), takes a screenshot through the console and
# checks it.
#   screenshot_test.sh GAME CHECKER window|offscreen [sandbox]
# "window" runs the windowed build under a virtual X server; "offscreen" runs headless with
# no display at all, as CI does.
set -uo pipefail
game="$1"
checker="$2"
mode="$3"
scene="${4:-present_test}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
picture="$work/$scene.png"
# The sandbox's car settles on its springs and its camera behind it first.
printf 'frames 60\nscene\nscreenshot %s\n' "$picture" >"$work/script.txt"

case "$mode" in
  window)
    output="$(xvfb-run -a "$game" --scene "$scene" --data-dir "$work/data" --script "$work/script.txt" 2>"$work/err")"
    ;;
  offscreen)
    output="$(env -u DISPLAY -u WAYLAND_DISPLAY "$game" --headless --scene "$scene" --data-dir "$work/data" \
      --script "$work/script.txt" 2>"$work/err")"
    ;;
  *)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
status=$?
if [ $status -ne 0 ] || [ "$output" != "$scene" ]; then
  echo "the game exited with $status, printing: $output"
  tail -n 20 "$work/err"
  exit 1
fi
if [ "$scene" = sandbox ]; then
  "$checker" "$picture" sandbox
else
  "$checker" "$picture"
fi
