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

if [ $failures -ne 0 ]; then
  echo "$failures start-up case(s) failed"
  exit 1
fi
echo "all start-up cases passed"
