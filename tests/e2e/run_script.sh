#!/usr/bin/env bash
# Plays one console script headless with a fresh data folder and compares its output.
# A script may start with "# flags: ..." lines naming extra command-line flags.
set -uo pipefail
game="$1"
script="$2"
expected="${script%.txt}.expected"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

flags=$(sed -n 's/^# flags: //p' "$script" | tr '\n' ' ')
# shellcheck disable=SC2086
actual="$("$game" --headless --data-dir "$data" --script "$script" $flags 2>"$data/stderr.log")"
status=$?
if [ "$status" -ne 0 ]; then
  echo "script exited with $status; its output:"
  echo "$actual"
  echo "--- standard error (last lines) ---"
  tail -n 30 "$data/stderr.log"
  exit 1
fi
if [ -f "$expected" ]; then
  if ! diff -u "$expected" <(printf '%s\n' "$actual"); then
    echo "output differs from $(basename "$expected")"
    exit 1
  fi
fi
exit 0
