#!/usr/bin/env bash
# Start-up cases of the program that a player or a packager meets.
set -uo pipefail
game="$1"
fixtures="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A wrong flag prints usage and exits 2.
"$game" --headless --no-such-flag </dev/null >"$work/out" 2>"$work/err"
[ $? -eq 2 ] || fail "a wrong flag should exit 2"
grep -q -- "--headless" "$work/err" || fail "a wrong flag should print the usage"

# A bad flag value prints a short error and the usage and exits 2, before anything starts.
for flags in "--seed abc" "--seed 99999999999" "--seed -1" "--dt 0" "--dt abc" "--ads sometimes" "--platform ios"; do
  # shellcheck disable=SC2086
  echo quit | "$game" --headless --data-dir "$work/data" $flags >"$work/out" 2>"$work/err"
  status=$?
  [ $status -eq 2 ] || fail "'$flags' should exit 2, got $status"
  grep -q -- "${flags%% *}" "$work/err" || fail "'$flags' should name the flag: $(head -n 2 "$work/err")"
  grep -q -- "--headless" "$work/err" || fail "'$flags' should print the usage"
done
for flags in "--seed 0" "--seed 4294967295" "--dt 1" "--ads none" "--ads house" "--platform android"; do
  # shellcheck disable=SC2086
  echo quit | "$game" --headless --data-dir "$work/data" $flags >/dev/null 2>&1 || fail "'$flags' should be accepted"
done

# --platform picks what the device reports; --ads none is the absent service, asked nothing.
got="$(printf 'advance 5.2\nads\n' | "$game" --headless --data-dir "$work/data" --ads none 2>/dev/null)"
[ "$got" = "present=0 banner_left=0 banner_right=0 hide_left=0 interstitial=0" ] || fail "--ads none should count nothing, got: $got"

# `load FILE` takes a scene file by its path, as --scene does; the scene is named after the file.
cp "$SD_ASSETS/scenes/sandbox.json" "$work/my_yard.json"
got="$(printf 'load %s\nframes 1\nscene\nload %s/nothing.json\n' "$work/my_yard.json" "$work" | "$game" --headless --data-dir "$work/data" 2>/dev/null)"
[ "$got" = "$(printf "my_yard\nerror: no scene '%s/nothing.json'" "$work")" ] || fail "load FILE should load the file, got: $got"

# `help` lists every command, and every command it lists is used by a test or an e2e script.
tests="$(cd "$fixtures/../.." && pwd)"
commands="$(echo help | "$game" --headless --data-dir "$work/data" 2>/dev/null | cut -d' ' -f1)"
[ "$(echo "$commands" | wc -l)" -ge 20 ] || fail "help should list the commands, got: $commands"
for command in $commands; do
  grep -rqE "^$command( |\$)" "$tests/e2e" --include='*.txt' && continue
  # In C++ tests as run("NAME ..."); in shell tests as a line of echo or printf input.
  grep -rqE "(run|execute)\(\"$command( |\")" "$tests" --include='*.cpp' && continue
  grep -rqE "(echo |printf '|\\\\n)$command( |'|\\\\n|\$)" "$tests" --include='*.sh' && continue
  fail "'$command' is used by no test or e2e script"
done

# The same seed and the same script give the same run, to the byte: on a parking level with
# the city's traffic, and on the sandbox with its AI car.
for case in "gameplay:replay_parking.txt" "sandbox:replay_sandbox.txt"; do
  scene="${case%%:*}"
  script="$fixtures/${case#*:}"
  for run in 1 2; do
    "$game" --headless --data-dir "$work/replay$run" --scene "$scene" --seed 42 --script "$script" \
      >"$work/replay$run.out" 2>/dev/null || fail "$script should run, run $run: $(cat "$work/replay$run.out")"
    rm -rf "$work/replay$run"
  done
  [ "$(wc -l <"$work/replay1.out")" -ge 5 ] || fail "$script should print its positions: $(cat "$work/replay1.out")"
  cmp -s "$work/replay1.out" "$work/replay2.out" || fail "two runs of $script with one seed should match: $(diff "$work/replay1.out" "$work/replay2.out")"
done

# A scene file with a broken reference or an unknown field: non-zero, naming file, object, field.
for case in "broken_reference.json:/Panel: Button.onClick" "unknown_field.json:/Hud/Level: TextLabel.txet: unknown field"; do
  file="${case%%:*}"
  want="${case#*:}"
  echo quit | "$game" --headless --data-dir "$work/data" --scene "$fixtures/$file" >"$work/out" 2>"$work/err"
  status=$?
  [ $status -ne 0 ] || fail "$file should refuse to start"
  grep -qF "$file" "$work/err" || fail "$file: the message should name the file: $(cat "$work/err")"
  grep -qF "$want" "$work/err" || fail "$file: the message should name '$want': $(cat "$work/err")"
done

# Settings written by one run are read by the next.
printf 'prefs TotalCash 3000\nprefs musicvolume 0.25\n' | "$game" --headless --data-dir "$work/keep" >/dev/null 2>&1 \
  || fail "writing settings should succeed"
got="$(printf 'prefs TotalCash\nprefs musicvolume\n' | "$game" --headless --data-dir "$work/keep" 2>/dev/null)"
[ "$got" = "$(printf '3000\n0.25')" ] || fail "settings should survive a restart, got: $got"

# A store that cannot be written still shows its cash, says once that changes will not be
# saved, and stays on disk as it was (root needs the immutable flag; skipped where neither works).
store="$work/keep/settings.sqlite"
cp "$store" "$work/store-before"
chmod a-w "$store"
if [ -w "$store" ]; then chattr +i "$store" 2>/dev/null; fi
if ! [ -w "$store" ] || lsattr "$store" 2>/dev/null | grep -q '^....i'; then
  got="$(printf 'prefs TotalCash\nprefs TotalCash 4000\nprefs TotalCash\n' |
    "$game" --headless --data-dir "$work/keep" 2>"$work/err")"
  [ $? -eq 0 ] || fail "a read-only store should not stop the game"
  [ "$got" = "$(printf '3000\n4000')" ] || fail "a read-only store should show its cash, got: $got"
  [ "$(grep -c 'changes will not be saved' "$work/err")" -eq 1 ] || fail "say once that changes are not saved: $(cat "$work/err")"
  chattr -i "$store" 2>/dev/null
  cmp -s "$work/store-before" "$store" || fail "a read-only store should stay as it was"
  ls "$work/keep" | grep -q damaged && fail "a read-only store is not damaged: $(ls "$work/keep")"
  # The player hears it too: the menu, showing the cash, puts up a notice once.
  chattr +i "$store" 2>/dev/null
  got="$(printf 'advance 5.5\nscene\nget /Canvas/Header/Cash/Amount:TextLabel.text\nload MainMenu\nframes 2\nlog\n' |
    "$game" --headless --data-dir "$work/keep" 2>/dev/null)"
  echo "$got" | grep -qx "MainMenu" || fail "the menu should open on a read-only store: $got"
  echo "$got" | grep -qx "3000" || fail "the menu should show the stored cash: $got"
  [ "$(echo "$got" | grep -c '^notice: Progress cannot be saved')" -eq 1 ] \
    || fail "the menu should say once that progress cannot be saved: $got"
  chattr -i "$store" 2>/dev/null
fi
chattr -i "$store" 2>/dev/null
chmod u+w "$store"

# A settings file full of garbage: the game starts, the garbage stays on disk beside the new
# store, and the log says so.
mkdir -p "$work/garbage"
head -c 4096 /dev/urandom >"$work/garbage/settings.sqlite"
cp "$work/garbage/settings.sqlite" "$work/original"
got="$(printf 'scene\nprefs TotalCash\n' | "$game" --headless --data-dir "$work/garbage" 2>"$work/err")"
[ $? -eq 0 ] || fail "a garbage settings file should not stop the game"
[ "$got" = "$(printf 'splash\nabsent')" ] || fail "a fresh store should start, got: $got"
kept="$(ls "$work/garbage" | grep -F 'settings.sqlite.damaged-' | head -n 1)"
[ -n "$kept" ] || fail "the damaged file should be kept beside the new store: $(ls "$work/garbage")"
[ -n "$kept" ] && { cmp -s "$work/original" "$work/garbage/$kept" || fail "the kept file should be unchanged"; }
[ "$(grep -c 'settings.sqlite' "$work/err")" -ge 1 ] || fail "the log should name the damaged file: $(cat "$work/err")"

# A failing command prints error: and the script exits 1, the rest still runs.
got="$(printf 'nonsense\nscene\n' | "$game" --headless --data-dir "$work/data2" 2>/dev/null)"
status=$?
[ $status -eq 1 ] || fail "a failed command should make the exit code 1, got $status"
[ "$got" = "$(printf "error: unknown command 'nonsense'\nsplash")" ] || fail "the rest should still run, got: $got"

# No display and no --headless: say so, point at --headless, exit non-zero instead of running unseen.
# A scene that does not exist is told first, before any window is tried.
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$game" --data-dir "$work/nd" "$@" </dev/null; }
nodisplay >"$work/out" 2>"$work/err"
status=$?
[ $status -ne 0 ] && [ $status -ne 124 ] || fail "without a display the game should exit non-zero, got $status"
grep -q "no display found" "$work/err" || fail "without a display the game should say so: $(cat "$work/err")"
grep -q -- "--headless" "$work/err" || fail "without a display the game should suggest --headless: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" -le 3 ] || fail "without a display only our own lines should show: $(cat "$work/err")"
nodisplay --scene nosuch >"$work/out" 2>"$work/err"
[ $? -eq 2 ] || fail "--scene nosuch should exit 2"
grep -q "no scene 'nosuch'" "$work/err" || fail "--scene nosuch should name the scene: $(cat "$work/err")"
grep -q "no display" "$work/err" && fail "--scene nosuch should be told before a window is tried: $(cat "$work/err")"

# Flag values out of range name the range.
for dt in 0 -1 abc 5; do
  "$game" --headless --dt "$dt" </dev/null >"$work/out" 2>"$work/err"
  [ $? -eq 2 ] || fail "--dt $dt should exit 2"
  grep -q "from 0.0001 to 1 second" "$work/err" || grep -q "number of seconds" "$work/err" \
    || fail "--dt $dt should name the allowed range: $(head -n 1 "$work/err")"
done

# Without HOME the game says where it keeps the settings.
mkdir -p "$work/nohome"
got="$(cd "$work/nohome" && printf 'prefs TotalCash\n' | env -u HOME -u XDG_DATA_HOME "$game" --headless 2>"$work/err")"
[ "$got" = "absent" ] || fail "without HOME the game should still run, got: $got"
grep -qF "HOME is not set" "$work/err" || fail "without HOME the game should say so: $(cat "$work/err")"
grep -qF "$work/nohome/siren-drive-data" "$work/err" || fail "without HOME the game should name its folder: $(cat "$work/err")"
[ -f "$work/nohome/siren-drive-data/settings.sqlite" ] || fail "the settings should be where the message says"

# The debug log (the career countdown's line every frame) goes to `log` and the log file; the
# terminal hears it only with --verbose.
script='advance 0.2\nlog\n'
got="$(printf "$script" | "$game" --headless --data-dir "$work/quiet" --scene gameplay 2>"$work/err")"
echo "$got" | grep -qx "True" || fail "the console's log should hold the countdown's line: $got"
grep -qx "True" "$work/err" && fail "without --verbose the debug log should stay off the terminal"
grep -qx "True" "$work/quiet/siren-drive.log" || fail "the log file should hold the debug log"
printf "$script" | "$game" --headless --verbose --data-dir "$work/loud" --scene gameplay >/dev/null 2>"$work/err"
grep -qx "True" "$work/err" || fail "with --verbose the debug log should reach the terminal"

# Headless maps none of the window's, sound's or GL's libraries until the first screenshot asks
# for a picture; then they come, with the media module, and the shot is taken.
mkfifo "$work/commands"
"$game" --headless --data-dir "$work/data" --script "$work/commands" >"$work/out" 2>"$work/err" &
pid=$!
exec 3>"$work/commands"
media_maps() { grep -cE "libSDL2|libepoxy|libasound|siren-drive-media" "/proc/$pid/maps"; }
wait_lines() { for _ in $(seq 300); do [ "$(wc -l <"$work/out")" -ge "$1" ] && return; sleep 0.1; done; }
printf 'advance 0.5\nscene\n' >&3
wait_lines 1
[ "$(media_maps)" -eq 0 ] || fail "a headless run should map no SDL, GL or sound library before a screenshot"
printf 'screenshot %s\nscene\n' "$work/shot.png" >&3
wait_lines 2
[ "$(media_maps)" -gt 0 ] || fail "a screenshot should load the media module"
exec 3>&-
wait $pid || fail "the headless run with a screenshot should succeed: $(tail -n 2 "$work/err")"
[ -s "$work/shot.png" ] || fail "the headless screenshot should be written"

if [ $failures -ne 0 ]; then
  echo "$failures start-up case(s) failed"
  exit 1
fi
echo "all start-up cases passed"
