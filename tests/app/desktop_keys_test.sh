#!/usr/bin/env bash
# The desktop's keys on a real window under a virtual X server, pressed through X as a player
# presses them: Esc pauses a parking level and Enter resumes it, losing the focus pauses it,
# F11 and Alt+Enter toggle fullscreen, Enter presses START in the menu and Esc goes back from
# the mode panel.
#   desktop_keys_test.sh GAME     (inside xvfb-run, with xdotool)
set -uo pipefail
game="$1"
work="$(mktemp -d)"
fifo="$work/commands"
mkfifo "$fifo"
# No adverts: the keys are what is tested here, not a card coming up over the pause menu.
"$game" --ads none --data-dir "$work/data" --script "$fifo" >"$work/out" 2>"$work/err" &
game_pid=$!
sleep 100000 >"$fifo" &  # keeps the script open between commands
holder_pid=$!
cleanup() {
  kill "$holder_pid" 2>/dev/null
  kill "$game_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
say() { for command in "$@"; do echo "$command" >"$fifo"; done; }
# Sends commands whose last one prints one line, and sets `got` to that line once printed.
printed=0
ask() {
  say "$@"
  printed=$((printed + 1))
  for _ in $(seq 600); do
    if [ "$(wc -l <"$work/out")" -ge "$printed" ]; then
      got="$(sed -n "${printed}p" "$work/out")"
      return
    fi
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  got="(nothing printed; stderr: $(tail -n 3 "$work/err"))"
}
png_width() { od -An -tu1 -j16 -N4 "$1" 2>/dev/null | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}'; }
# Through XTEST to the focused window, so that modifiers count as a keyboard's would.
key() { xdotool windowfocus --sync "$window" 2>/dev/null; xdotool key "$1"; }

ask "set MainMenu.ModeNo 1" "set Level_Selection.parkinglevel 0" "load gameplay" "frames 20" "active /Canvas/PauseMenu"
[ "$got" = false ] || fail "the pause menu should start hidden: $got"
window="$(xdotool search --sync --name "Siren Drive" | head -n 1)"

key Escape
ask "frames 10" "active /Canvas/PauseMenu"
[ "$got" = true ] || fail "Esc should open the pause menu: $got"
ask "timescale"
[ "$got" = 0 ] || fail "Esc should pause the level: $got"
key Return
ask "frames 10" "active /Canvas/PauseMenu"
[ "$got" = false ] || fail "Enter should press RESUME: $got"
ask "timescale"
[ "$got" = 1 ] || fail "Enter should resume the level: $got"

# The focus goes elsewhere (to the screen's root window): the level waits in its pause menu.
xdotool windowfocus --sync "$window"
say "frames 5"
xdotool windowfocus "$(xdotool search --maxdepth 0 --name "" | head -n 1)"
ask "frames 10" "active /Canvas/PauseMenu"
[ "$got" = true ] || fail "losing the focus should pause the level: $got"
key Escape
ask "frames 10" "active /Canvas/PauseMenu"
[ "$got" = false ] || fail "Esc should resume from the pause menu: $got"

key F11
ask "frames 10" "screenshot $work/full.png" "scene"
[ "$got" = gameplay ] || fail "the game should still run: $got"
[ "$(png_width "$work/full.png")" -gt 1280 ] || fail "F11 should fill the screen, got $(png_width "$work/full.png") wide"
key alt+Return
ask "frames 10" "active /Canvas/PauseMenu"
[ "$got" = false ] || fail "Alt+Enter should press no button"
# (A window that leaves fullscreen keeps its size on a display without a window manager: the
# log tells what the toggles did, at the end.)

ask "load MainMenu" "frames 5" "scene"
[ "$got" = MainMenu ] || fail "the menu should load: $got"
key Return
ask "advance 1.5" "active /Canvas/ModePanel"
[ "$got" = true ] || fail "Enter should press START: $got"
key Escape
ask "advance 1.5" "active /Canvas/MainPanel"
[ "$got" = true ] || fail "Esc should go back from the mode panel: $got"
say log quit
wait "$game_pid"
toggles="$(tail -n +$((printed + 1)) "$work/out" | grep -x -e "window: fullscreen" -e "window: windowed" | tr '\n' ' ')"
[ "$toggles" = "window: fullscreen window: windowed " ] || fail "F11 should turn fullscreen on and Alt+Enter off: $toggles"

if [ $failures -ne 0 ]; then
  echo "$failures desktop key case(s) failed"
  exit 1
fi
echo "all desktop key cases passed"
