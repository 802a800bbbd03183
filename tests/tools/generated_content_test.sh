#!/usr/bin/env bash
# The generated content is what its generators write: the gameplay scene, its prefabs and the
# generated e2e scripts are made afresh in a temporary folder and compared with the committed
# files. A file edited by hand (or a generator changed and not re-run) fails here, naming it.
set -uo pipefail
repo="$1"
if ! command -v python3 >/dev/null 2>&1; then
  echo "skipped: python3 is not installed, so the generators cannot run"
  exit 77
fi
fresh="$(mktemp -d)"
trap 'rm -rf "$fresh"' EXIT
mkdir -p "$fresh/assets/prefabs" "$fresh/assets/scenes" "$fresh/tests/e2e"

for generator in gameplay_scene e2e_scripts career_e2e racing_e2e; do
  [ -f "$repo/tools/scenes/$generator.py" ] || continue
  if ! SD_GENERATE_INTO="$fresh" python3 "$repo/tools/scenes/$generator.py" >"$fresh/$generator.log" 2>&1; then
    echo "FAIL: tools/scenes/$generator.py failed:"
    cat "$fresh/$generator.log"
    exit 1
  fi
  rm -f "$fresh/$generator.log"
done

failures=0
written=0
while IFS= read -r -d '' file; do
  relative="${file#"$fresh"/}"
  written=$((written + 1))
  if [ ! -f "$repo/$relative" ]; then
    echo "FAIL: $relative is generated but not committed"
    failures=$((failures + 1))
  elif ! cmp -s "$file" "$repo/$relative"; then
    echo "FAIL: $relative differs from what its generator writes (edited by hand, or the generator not re-run):"
    diff -u "$repo/$relative" "$file" | head -n 20
    failures=$((failures + 1))
  fi
done < <(find "$fresh" -type f -print0)

# The generator's own prefab families: one committed but no longer written is left over.
for file in "$repo"/assets/prefabs/{city,level,hud,panel}_*.json; do
  [ -f "$file" ] || continue
  relative="assets/prefabs/$(basename "$file")"
  if [ ! -f "$fresh/$relative" ]; then
    echo "FAIL: $relative is committed but no generator writes it any more"
    failures=$((failures + 1))
  fi
done

if [ "$written" -lt 3 ]; then
  echo "FAIL: the generators wrote only $written files"
  exit 1
fi
if [ "$failures" -ne 0 ]; then
  echo "$failures generated file(s) out of step; re-run the generators under tools/scenes"
  exit 1
fi
echo "all $written generated files match their generators"
