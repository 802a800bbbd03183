#!/usr/bin/env bash
# Plays the present_test scene, takes a screenshot through the console and checks it.
#   screenshot_test.sh GAME CHECKER window|offscreen
# "window" runs the windowed build under a virtual X server; "offscreen" runs headless with
# no display at all, as CI does.
set -uo pipefail
game="$1"
checker="$2"
mode="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
picture="$work/present_test.png"
printf 'frames 5\nscene\nscreenshot %s\n' "$picture" >"$work/script.txt"

case "$mode" in
  window)
    output="$(xvfb-run -a "$game" --scene present_test --data-dir "$work/data" --script "$work/script.txt" 2>"$work/err")"
    ;;
  offscreen)
    output="$(env -u DISPLAY -u WAYLAND_DISPLAY "$game" --headless --scene present_test --data-dir "$work/data" \
      --script "$work/script.txt" 2>"$work/err")"
    ;;
  *)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
status=$?
if [ $status -ne 0 ] || [ "$output" != "present_test" ]; then
  echo "the game exited with $status, printing: $output"
  tail -n 20 "$work/err"
  exit 1
fi
"$checker" "$picture"
