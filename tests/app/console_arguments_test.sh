#!/usr/bin/env bash
# Every console command checks its arguments: each line below runs alone on the splash scene,
# and a refused one must print one "error: ..." line and make the run exit 1, never abort, hang
# or set something it cannot hold. Lines marked ok show the same commands taking good values.
set -uo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

long="$(printf 'x%.0s' $(seq 1 300))"
printf '{ "objects": [ { "name": "A", "components": [ { "type": "NoSuchType" } ] } ] }' >"$work/unbuildable.json"
printf '{ "objects": [ { "name": "A" } ] }' >"$work/good.json"

# EXPECT <tab> COMMAND LINE
cases="$(cat <<CASES
ok	frames 2
error	frames -1
error	frames 1.5
error	frames 99999999999
error	frames 1000000
error	frames 2 3
ok	advance 0.5
error	advance inf
error	advance nan
error	advance -1
error	advance 1e39
error	advance 1e400
error	advance 100000
error	advance 1 2
ok	set /Canvas/Background:Image.rotation 45
error	set /Canvas/Background:Image.rotation inf
error	set /Canvas/Background:Image.rotation nan
error	set /Canvas/Background:Image.rotation 1e39
error	set /Canvas/Background:Image.rotation -3.5e38
ok	set /Canvas/Title:TextLabel.color 1 0 0 1
error	set /Canvas/Title:TextLabel.color 1 0 1e39 1
error	set /Canvas/Title:TextLabel.color 1 0 0 1 9
ok	set MainMenu.ModeNo 2
error	set MainMenu.ModeNo 4294967301
error	set MainMenu.ModeNo 2 3
ok	teleport /Splash 1 2 3 90
error	teleport /Splash 1e39 0 0
error	teleport /Splash 0 0 0 inf
error	teleport /Splash 1 2 3 4 5
ok	prefs TotalCash 2000
ok	prefs musicvolume 0.5
error	prefs TotalCash 4294967296
error	prefs musicvolume 1.0e39
error	prefs musicvolume nan.
error	prefs TotalCash 1 2
error	prefs TotalCash extra words
ok	timescale 0.5
error	timescale inf
error	timescale nan
error	timescale -1
error	timescale 1e39
error	timescale 1 2
error	touch inf 10
error	touch 10 1e39
error	call MainMenu.GoToScene MainMenu extra
error	get /Splash extra
error	active /Splash extra
error	pos /Splash extra
error	scene now
error	help me
error	log more
error	quit extra words
ok	load $work/good.json
error	load $long
error	load $work/$long.json
error	load $work/unbuildable.json
error	screenshot $work/$long.png
CASES
)"

while IFS=$'\t' read -r expect line; do
  [ -n "$line" ] || continue
  out="$(printf '%s\nframes 1\n' "$line" | timeout 60 "$game" --headless --data-dir "$work/data" 2>"$work/err")"
  status=$?
  shown="${line:0:80}"
  if [ $status -gt 1 ]; then
    fail "'$shown' ended with status $status (crash or hang): $(tail -n 3 "$work/err")"
  elif [ "$expect" = ok ]; then
    [ $status -eq 0 ] || fail "'$shown' should be taken, got: $out"
  else
    [ $status -eq 1 ] || fail "'$shown' should make the run exit 1, got $status"
    [ "$(grep -c '^error: ' <<<"$out")" -eq 1 ] || fail "'$shown' should print one error: line, got: $out"
  fi
done <<<"$cases"

# The same names as flags: a clear message and the usage exit code, never an abort.
for scene in "$long" "$work/$long.json"; do
  echo quit | timeout 60 "$game" --headless --data-dir "$work/data" --scene "$scene" >/dev/null 2>"$work/err"
  status=$?
  [ $status -eq 2 ] || fail "--scene with a ${#scene}-character name should exit 2, got $status: $(tail -n 3 "$work/err")"
done

if [ $failures -ne 0 ]; then
  echo "$failures console argument case(s) failed"
  exit 1
fi
echo "all console argument cases passed"
